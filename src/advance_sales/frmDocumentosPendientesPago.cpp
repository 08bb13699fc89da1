/*
 * Offers documents with a balance to pay and loads the chosen one into frmPadre. Consultar()
 * rebuilds the query's rows with the balance in the other currency recomputed at the rate held in
 * nTipoCambio. Field positions tie the query, the three constants, Columnas() and Elegir()
 * together, so they must change as one.
 */
#include "advance_sales/frmDocumentosPendientesPago.h"

#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "motor/SaldoPago.h"

namespace {
// The list's columns the balances are worked out from.
constexpr int kMoneda = 8, kRestante = 11, kRestanteUSD = 12;
}  // namespace

frmDocumentosPendientesPago::frmDocumentosPendientesPago(QWidget* parent) : frmDocumentosPendientes(parent) {
    setObjectName("frmDocumentosPendientesPago");
    setWindowTitle("Docs Pendientes de Pago");
}

bool frmDocumentosPendientesPago::Consultar(Conexion& cnn, Recordset& rs) {
    if (!ProcedimientosCentral::usp_sel_ListadoDocumentosPendientesPago(cnn, tipoDoc, rs)) return false;
    // Each document owes in its own currency; its other balance is listed as
    // the payments tab shows it: what a payment in that currency may take
    // at the day's rate.
    Recordset listado;
    listado.Definir(rs.Campos());
    for (QVector<QVariant> fila : rs.Filas()) {
        // A document in DOLARES that owes 100 in field 12 gets field 11 computed from that 100;
        // with another currency text, field 11 is the source and field 12 is replaced.
        const bool dolares = ValidaNulo(fila[kMoneda]) == "DOLARES";
        fila[dolares ? kRestante : kRestanteUSD] = SaldoPago::EnMonedaDelPago(
            fila[dolares ? kRestanteUSD : kRestante].toDouble(), dolares, !dolares, nTipoCambio);
        listado.Agregar(fila);
    }
    // Assigned after the loop, since the loop still reads rs.Filas().
    rs = listado;
    return true;
}

QVector<ColumnaPendiente> frmDocumentosPendientesPago::Columnas() const {
    return {{"", 0, false, false, true},
            {"Serie", 800},
            {"Numero", 1000},
            {"Fec Emision", 1200, false, true},
            {"Local", 1000},
            {"Cliente", 3200},
            {"", 0, false, false, true},
            {"", 0, false, false, true},
            {"", 0},
            {"Total Vta", 1350, true},
            {"Total Vta USD", 1350, true},
            {"M. Restante", 1450, true},
            {"M. Restante USD", 1450, true}};
}

void frmDocumentosPendientesPago::Elegir(const Recordset& rs) {
    if (!frmPadre) return;
    // Comes before the assignments, so whatever it clears cannot wipe the new document's fields.
    frmPadre->LimpiarPagos();
    frmPadre->P_TipoDoc = ValidaNulo(rs[0]);
    frmPadre->P_cSerieDoc = ValidaNulo(rs[1]);
    frmPadre->P_NroDoc = ValidaNulo(rs[2]);
    frmPadre->P_DscCliente = ValidaNulo(rs[5]);
    frmPadre->P_cClienteCode = ValidaNulo(rs[6]);
    frmPadre->P_IdLocal = ValidaNulo(rs[7]);
    frmPadre->P_Moneda = ValidaNulo(rs[8]);
    frmPadre->P_MontoRestante = rs[11].toDouble();
    frmPadre->P_MontoRestanteUSD = rs[12].toDouble();
    frmPadre->CargarPagos(frmPadre->P_TipoDoc, frmPadre->P_cSerieDoc, frmPadre->P_NroDoc, frmPadre->P_Moneda,
                          frmPadre->P_MontoRestante, frmPadre->P_MontoRestanteUSD);
}
