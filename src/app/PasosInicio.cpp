/*
 * Marks gather in one process-wide list, created on first use and handed out by value.
 */
#include "app/PasosInicio.h"

#include <QtGlobal>
#include <ctime>

namespace PasosInicio {
namespace {

QList<QPair<const char*, double>>& Lista() {
    static QList<QPair<const char*, double>> l;
    return l;
}

bool Activos() {
    // Read once, at the first mark; set but empty counts as off.
    static const bool activos = !qEnvironmentVariableIsEmpty("VELQAPOS_PASOS_INICIO");
    return activos;
}

}  // namespace

void Marcar(const char* paso) {
    if (!Activos()) return;
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // 2 s and 500000000 ns give 2500.0.
    Lista().append({paso, double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6});
}

QList<QPair<const char*, double>> Marcados() { return Lista(); }

}  // namespace PasosInicio
