/*
 * Specialises the shared pending-documents picker for liquidation. Consultar() fetches the rows of
 * the type in tipoDoc, Columnas() lays them out by field position, and Elegir() passes on the
 * first field alone, leaving the receiver to load the rest.
 */
#include "advance_sales/frmDocumentosPendientesLQ.h"

#include "advance_sales/ListasVentaFutura.h"
#include "core/Funciones.h"

frmDocumentosPendientesLQ::frmDocumentosPendientesLQ(QWidget* parent) : frmDocumentosPendientes(parent) {
    setObjectName("frmDocumentosPendientesLQ");
    setWindowTitle("Docs Pendientes Liquidacion");
}

bool frmDocumentosPendientesLQ::Consultar(Conexion& cnn, Recordset& rs) {
    return ListasVentaFutura::PendientesLiquidacion(cnn, tipoDoc, rs);
}

QVector<ColumnaPendiente> frmDocumentosPendientesLQ::Columnas() const {
    // Hidden entries keep the positions in step: without the first two, "Serie" would stand over
    // field 0.
    const ColumnaPendiente oculta{"", 0, false, false, true};
    return {oculta,
            oculta,
            {"Serie", 1100},
            {"Numero", 1100},
            {"Fec Emision", 1200, false, true},
            {"Local", 1500},
            {"Cliente", 3200},
            oculta,
            oculta,
            {"Moneda", 1100},
            {"Total Vta", 1200, true},
            {"Total Vta USD", 1200, true}};
}

void frmDocumentosPendientesLQ::Elegir(const Recordset& rs) {
    if (!frmPadre) return;
    frmPadre->TomarDocumentoLiquidacion(ValidaNulo(rs[0]));
}
