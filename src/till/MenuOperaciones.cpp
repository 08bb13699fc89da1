#include "till/MenuOperaciones.h"

#include "core/Entorno.h"
#include "core/Globales.h"
#include "reports/other/ExportacionX1.h"
#include "till/CierreCaja.h"
#include "till/VentanaCaja.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"
#include "ui/frmAutorizarOperacion.h"

// The registers, the reports, the reconciliation (menu mode), the operation
// query, the Excel export, the shift change and the closing ("Reporte Z").
// Items 1, 6, 8, 16 and 17 need a supervisor; a refusal ends silently.
void mnuOperaciones_Hijo_Click(VentanaCaja& principal, int Index, const QString& sMotivo) {
    PrepararOperacion(principal);
    switch (Index) {
    case 1:
        if (MsgBox(QString::fromUtf8("Esta Operación Cambiará el Turno") + QChar(13) + " Desea Continuar?",
                   Icono::Pregunta, Botones::SiNo, "Confirmar Cambio de Turno", 2) != Respuesta::Si)
            break;
        if (AutorizarSupervisor(principal, QString::fromUtf8("Cambio de turno: autorice el paso al turno siguiente.")))
            CambioTurno(principal);
        break;
    case 3:
        if (nTipoCambio != 0) Pantallas::Abrir("frmCajaRegistradora", principal.Ventana());
        break;
    case 4:
        if (nTipoCambio != 0) Pantallas::Abrir("frmCajaRegistradoraFull", principal.Ventana());
        break;
    case 6: ReporteXAutorizado(principal, sMotivo); break;
    case 7:
        principal.CerrarHabilitado() = false;
        Pantallas::Abrir("frmCuadre", principal.Ventana());
        break;
    case 8: CierreDeCaja(principal); break;
    case 15: Pantallas::Abrir("frmOperacionParalelaConsulta", principal.Ventana()); break;
    case 16:
        if (AutorizarSupervisor(principal)) principal.ReportesEspeciales1(TipoOperacion::ReporteX, "X", true, false);
        break;
    case 17:
        if (AutorizarSupervisor(principal)) Mostrar(ExportaX1aExcel());
        break;
    default: break;  // separators and the close-out items 10 to 14
    }
}
