/*
 * Gives callers a registration function that at present registers no screen.
 */
#include "reports/other/RegistroReportesOtros.h"

#include "core/Pantallas.h"

void RegistrarPantallasReportesOtros() {}
