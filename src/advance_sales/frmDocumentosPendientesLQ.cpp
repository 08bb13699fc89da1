#include "advance_sales/frmDocumentosPendientesLQ.h"

#include "core/Dialecto.h"
#include "core/Funciones.h"

frmDocumentosPendientesLQ::frmDocumentosPendientesLQ(QWidget* parent) : frmDocumentosPendientes(parent) {
    setObjectName("frmDocumentosPendientesLQ");
    setWindowTitle("Docs Pendientes Liquidacion");
}

bool frmDocumentosPendientesLQ::Consultar(Conexion& cnn, Recordset& rs) {
    return objDBAdmin.EjecutarConsulta(
        cnn,
        Sentencia("SELECT v.cCodVta, v.TipoDoc, v.cSerieDoc, v.NroDoc, v.FechaEmision,"
                  " CAST(v.IdLocal AS VARCHAR(10)) AS Local,"
                  " v.DscCliente, v.cClienteCode, v.IdLocal,"
                  " CASE v.cCodMoneda WHEN 'N' THEN 'SOLES' WHEN 'E' THEN 'DOLARES' END AS Moneda,"
                  " v.TotVta, v.TotVtaUSD FROM Venta01 v"
                  " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND v.bLiquidado = 0"
                  " ORDER BY v.cSerieDoc, " +
                      Dialecto::NumeroEntero(cnn, "v.NroDoc"),
                  {sTipoDoc}),
        rs);
}

QVector<ColumnaPendiente> frmDocumentosPendientesLQ::Columnas() const {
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
