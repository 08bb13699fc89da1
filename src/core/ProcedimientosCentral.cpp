#include "core/ProcedimientosCentral.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "core/BaseDatos.h"

namespace ProcedimientosCentral {

namespace {
// The premises of the venue by their id.
const char* const kLocalVenta =
    "CASE v.IdLocal WHEN 1 THEN 'SUR' WHEN 2 THEN 'NORTE' ELSE '' END";
}  // namespace

// ---- usp_sel_ListadoDocumentosPendientesPago --------------------------------
bool usp_sel_ListadoDocumentosPendientesPago(Conexion& cnn, const QString& sTipoDoc, Recordset& rs) {
    // Valid payments of each document, in soles and in dollars.
    const QString pagos =
        "SELECT p.TipoDoc, p.cSerieDoc, CAST(p.NroDoc AS INTEGER) AS nNro,"
        " SUM(CASE WHEN p.Moneda = 'E' THEN p.Monto * p.nTipoCambio ELSE p.Monto END) AS PagadoSoles,"
        " SUM(CASE WHEN p.Moneda = 'E' THEN p.Monto"
        "          WHEN p.nTipoCambio IS NULL OR p.nTipoCambio = 0 THEN 0"
        "          ELSE p.Monto / p.nTipoCambio END) AS PagadoDolares"
        " FROM Pagos p WHERE p.FechaAnulacion IS NULL"
        " GROUP BY p.TipoDoc, p.cSerieDoc, CAST(p.NroDoc AS INTEGER)";
    const QString restante = "(v.TotVta - COALESCE(g.PagadoSoles, 0))";
    const QString restanteUSD = "(v.TotVtaUSD - COALESCE(g.PagadoDolares, 0))";
    const QString sql =
        "SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, v.FechaEmision, " + QString(kLocalVenta) +
        " AS Local, v.DscCliente, v.cClienteCode, v.IdLocal,"
        " CASE v.cCodMoneda WHEN 'E' THEN 'DOLARES' ELSE 'SOLES' END AS Moneda,"
        " v.TotVta, v.TotVtaUSD, " + restante + " AS MontoRestante, " + restanteUSD +
        " AS MontoRestanteUSD"
        " FROM Venta01 v LEFT JOIN (" + pagos + ") g"
        " ON g.TipoDoc = v.TipoDoc AND g.cSerieDoc = v.cSerieDoc AND g.nNro = CAST(v.NroDoc AS INTEGER)"
        " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL"
        " AND ((v.cCodMoneda = 'E' AND " + restanteUSD + " > 0.005)"
        "   OR (COALESCE(v.cCodMoneda, 'N') <> 'E' AND " + restante + " > 0.005))"
        " ORDER BY v.cSerieDoc, CAST(v.NroDoc AS INTEGER)";
    return objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {sTipoDoc}), rs);
}

// ---- usp_sel_ListadoDocumentosPendientesNC ----------------------------------
bool usp_sel_ListadoDocumentosPendientesNC(Conexion& cnn, const QString& sTipoDoc, Recordset& rs) {
    const QString sql =
        "SELECT v.cCodVta, v.TipoDoc,"
        " CASE v.TipoDoc WHEN '01' THEN 'FADE' WHEN '02' THEN 'BADE' ELSE v.TipoDoc END AS TipoDocumento,"
        " v.cSerieDoc, v.NroDoc, v.cClienteCode, v.IdLocal, " + QString(kLocalVenta) +
        " AS Local, v.DscCliente, v.cCodMoneda, v.TotVta, v.TotVtaUSD, v.bTieneDetraccion,"
        " COALESCE(t.vDscTipoCredito, '') AS TipoCredito, v.FechaEmision"
        " FROM Venta01 v LEFT JOIN TipoCredito t ON t.cCodTipoCredito = v.cCodTipoCredito"
        " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND COALESCE(v.bLiquidado, 0) = 0"
        " ORDER BY v.cSerieDoc, CAST(v.NroDoc AS INTEGER)";
    return objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {sTipoDoc}), rs);
}

}  // namespace ProcedimientosCentral
