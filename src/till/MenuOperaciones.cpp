#include "till/MenuOperaciones.h"

#include "core/Globales.h"
#include "core/Pantallas.h"
#include "core/frmPrincipal.h"

// So far the registers, the reconciliation (menu mode) and the operation
// query open from here; the shift change, the shift reports, the closing and
// the Excel export are told as not available yet.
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
    case 6: MostrarNoDisponible("ReportesEspeciales", &principal); break;
    case 7:
        principal.bCerrar = false;
        Pantallas::Abrir("frmCuadre", &principal);
        break;
    case 8: MostrarNoDisponible("Reporte Z", &principal); break;
    case 15: Pantallas::Abrir("frmOperacionParalelaConsulta", &principal); break;
    case 16: MostrarNoDisponible("ReportesEspeciales1", &principal); break;
    case 17: MostrarNoDisponible("ExportaX1aExcel", &principal); break;
    default: break;  // separators and the close-out items 10 to 14
    }
}
