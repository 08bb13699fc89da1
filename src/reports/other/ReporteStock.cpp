#include "reports/other/ReporteStock.h"

#include "core/Pantallas.h"
#include "core/frmPrincipal.h"

void mnuRptStock_Click(frmPrincipal& principal) { MostrarNoDisponible("Reporte Stock", &principal); }
