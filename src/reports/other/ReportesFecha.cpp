#include "reports/other/ReportesFecha.h"

#include "core/Pantallas.h"
#include "core/frmPrincipal.h"

void ReportesEspecialesFecha(frmPrincipal& principal, const QString&, bool) {
    MostrarNoDisponible("ReportesEspecialesFecha", &principal);
}

void ReportesEspeciales1Fecha(frmPrincipal& principal, const QString&, bool) {
    MostrarNoDisponible("ReportesEspeciales1Fecha", &principal);
}
