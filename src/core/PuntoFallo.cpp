#include "core/PuntoFallo.h"

#include <QtGlobal>
#include <csignal>
#include <unistd.h>

namespace {
int LimiteDelEntorno() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELQAPOS_FALLO_TRAS_ESCRITURA", &ok);
    return ok && n > 0 ? n : 0;
}
int g_escrituras = 0;
}  // namespace

void PuntoFallo::TrasEscritura() {
    static const int limite = LimiteDelEntorno();
    ++g_escrituras;
    if (limite > 0 && g_escrituras >= limite) ::kill(::getpid(), SIGKILL);
}

int PuntoFallo::Escrituras() { return g_escrituras; }
