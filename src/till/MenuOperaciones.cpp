#include "till/MenuOperaciones.h"

#include "core/Globales.h"
#include "core/Pantallas.h"
#include "core/frmAutorizarOperacion.h"
#include "core/frmPrincipal.h"
#include "reports/other/ExportacionX1.h"

namespace {
// Supervisor authorisation of a report command; true when granted.
bool AutorizarSupervisor(frmPrincipal& principal) {
    principal.bAcceso = false;
    frmAutorizarOperacion dlg(&principal);
    dlg.frmPadre = &principal;
    dlg.exec();
    return principal.bAcceso;
}
}  // namespace

// The registers, the reports, the reconciliation (menu mode), the operation
// query and the Excel export open from here; the shift change and the
// closing are told as not available yet.
void mnuOperaciones_Hijo_Click(frmPrincipal& principal, int Index) {
    principal.bAcceso = false;
    principal.nIntentoReporte = 0;
    if (nTipoCambio == 0) principal.CapturaTipoCambio();
    switch (Index) {
    case 1: MostrarNoDisponible("CambioTurno", &principal); break;
    case 3:
        if (nTipoCambio != 0) Pantallas::Abrir("frmCajaRegistradora", &principal);
        break;
    case 4:
        if (nTipoCambio != 0) Pantallas::Abrir("frmCajaRegistradoraFull", &principal);
        break;
    case 6:
        if (AutorizarSupervisor(principal)) principal.ReportesEspeciales(10, "X", true, false);
        break;
    case 7:
        principal.bCerrar = false;
        Pantallas::Abrir("frmCuadre", &principal);
        break;
    case 8: MostrarNoDisponible("Reporte Z", &principal); break;
    case 15: Pantallas::Abrir("frmOperacionParalelaConsulta", &principal); break;
    case 16:
        if (AutorizarSupervisor(principal)) principal.ReportesEspeciales1(10, "X", true, false);
        break;
    case 17: ExportaX1aExcel(); break;
    default: break;  // separators and the close-out items 10 to 14
    }
}
