/*
 * Defines a registration call whose body is empty: it changes nothing.
 */
#include "reports/shift/RegistroReportesTurno.h"

#include "core/Pantallas.h"

void RegistrarPantallasReportesTurno() {}
