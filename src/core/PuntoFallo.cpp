#include "core/PuntoFallo.h"

#include <unistd.h>
#include <QtGlobal>
#include <csignal>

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
    if (limite > 0 && g_escrituras >= limite) {
        // One line on the error output first, so that whoever started the
        // process can tell this kill from a real crash.
        static const char aviso[] = "VELQAPOS_FALLO_TRAS_ESCRITURA alcanzado\n";
        [[maybe_unused]] const ssize_t escrito = ::write(2, aviso, sizeof aviso - 1);
        ::kill(::getpid(), SIGKILL);
    }
}

void PuntoFallo::TrasPapel() {
    static const bool conPapel = qEnvironmentVariableIntValue("VELQAPOS_FALLO_CON_PAPEL") == 1;
    if (conPapel) TrasEscritura();
}

int PuntoFallo::Escrituras() { return g_escrituras; }
