/*
 * Keeps the exit request, loop mark and restart function as process-wide state; nothing here
 * resets a recorded end.
 */
#include "core/FinPrograma.h"

#include <QCoreApplication>

bool bProgramaTerminado = false;
int nCodigoSalida = 0;

namespace {
bool g_enBucle = false;            // the start-up's event loop is running
std::function<void()> g_reinicio;  // the start-up run again
}  // namespace

bool FinPrograma::BucleEnMarcha() { return g_enBucle; }
void FinPrograma::MarcarBucle(bool bEnMarcha) { g_enBucle = bEnMarcha; }
void FinPrograma::UsarReinicio(std::function<void()> f) { g_reinicio = std::move(f); }

void ReiniciarPrograma() {
    if (g_reinicio) g_reinicio();
}

void TerminarPrograma(int codigo) {
    bProgramaTerminado = true;
    nCodigoSalida = codigo;
    // Qt's exit does not affect a loop started later, so an earlier request survives only in the
    // two globals.
    if (g_enBucle) QCoreApplication::exit(codigo);
}
