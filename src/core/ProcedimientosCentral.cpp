#include "core/ProcedimientosCentral.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Grabacion.h"

namespace ProcedimientosCentral {

// ---- usp_Log_Saldos ----------------------------------------------------------

bool usp_Log_Saldos(Conexion& cnn, const QString& sFechaInicio, const QString& sFechaFin, const QString& sArticulo,
                    const QString& sLinea, int nFlag1, int nFlag2, const QString& sAlmacen, Recordset& rs) {
    Q_UNUSED(nFlag1);
    Q_UNUSED(nFlag2);
    const QDate inicio = QDate::fromString(sFechaInicio.trimmed(), "yyyyMMdd");
    const QDate fin = QDate::fromString(sFechaFin.trimmed(), "yyyyMMdd");
    if (!inicio.isValid() || !fin.isValid()) {
        MsgBox("usp_Log_Saldos: fecha no válida - " + sFechaInicio + " " + sFechaFin, Icono::Informacion);
        return false;
    }
    // Movements before the start day make the opening balance; those from
    // the start day to the end day (whole days) make the period's exits.
    const QDateTime desde(inicio, QTime(0, 0));
    const QDateTime hasta(fin.addDays(1), QTime(0, 0));
    QString sql =
        "SELECT m.cCodArtic AS ccodidart, MAX(a.vDscartic) AS descarticulo, MAX(u.vDscCrta) AS unidmed, "
        "SUM(CASE WHEN m.dFecha < ? THEN COALESCE(m.nIngreso, 0) - COALESCE(m.nSalida, 0) ELSE 0 END) "
        "AS saldoanterior, "
        "SUM(CASE WHEN m.dFecha >= ? THEN COALESCE(m.nSalida, 0) - COALESCE(m.nIngreso, 0) ELSE 0 END) AS saldos "
        "FROM MovimientoAlmacen m "
        "LEFT JOIN Articulo a ON a.cCodArtic = m.cCodArtic "
        "LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida "
        "WHERE m.cCodAlmac = ? AND m.dFecha < ?";
    QVariantList valores{desde, desde, sAlmacen.trimmed(), hasta};
    const QString articulo = sArticulo.trimmed();
    if (!articulo.isEmpty() && articulo != "*") {
        sql += " AND m.cCodArtic = ?";
        valores << articulo;
    }
    if (!sLinea.trimmed().isEmpty()) {
        sql += " AND a.CCODLINEA = ?";
        valores << sLinea.trimmed();
    }
    sql += " GROUP BY m.cCodArtic ORDER BY m.cCodArtic";
    return objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, valores), rs);
}

// ---- spr_insertar_cabecera_z1 ------------------------------------------------

bool spr_insertar_cabecera_z1(Conexion& cnn, const QString& sCaja, int nNumero, QString& sIdZ1, bool flagMensaje,
                              const QString& sCierre) {
    // Tills closing at the same moment each take a different id. On
    // PostgreSQL the id comes from the head office's sequence, which hands
    // out numbers outside any transaction: no till waits for another's
    // detail to commit (a header stored by other means beyond the sequence
    // is stepped over). A SQLite head office is a file written by one at a
    // time, so the highest plus one is safe there.
    const QString sql = cnn.motor() == Motor::PostgreSQL
                            ? QStringLiteral(
                                  "SELECT GREATEST(nextval('seq_TCABECERAZ1'), "
                                  "(SELECT COALESCE(MAX(nidZ1), 0) + 1 FROM TCABECERAZ1)) AS idZ1")
                            : QStringLiteral("SELECT COALESCE(MAX(nidZ1), 0) + 1 AS idZ1 FROM TCABECERAZ1");
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, sql, rs)) return false;
    const qlonglong id = rs["idZ1"].toLongLong();
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia(
                "INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, dFecha, nidEstado, cCierre) VALUES (?, ?, " +
                    Dialecto::AhoraSQL(cnn) + ", ?, ?)",
                {id, sCaja, nNumero, sCierre.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sCierre)}),
            flagMensaje))
        return false;
    sIdZ1 = QString::number(id);
    return true;
}

// ---- spr_promediar_montos_z1 ---------------------------------------------------

bool spr_promediar_montos_z1(Conexion& cnn, const QString& sIdZ1, bool flagMensaje) {
    bool ok = false;
    const qlonglong id = sIdZ1.trimmed().toLongLong(&ok);
    if (!ok) return false;
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("UPDATE TCABECERAZ1 SET "
                  "nCantidadTotal = (SELECT COALESCE(SUM(d.nProdCant), 0) FROM TDETALLEZ1 d WHERE d.nidZ1 = ?), "
                  "nMontoTotal = (SELECT COALESCE(SUM(d.nMonto), 0) FROM TDETALLEZ1 d WHERE d.nidZ1 = ?) "
                  "WHERE nidZ1 = ?",
                  {id, id, id}),
        flagMensaje);
}

// ---- spr_agrupar_z1 ------------------------------------------------------------

bool spr_agrupar_z1(Conexion& cnn, const QString& sIdZ1, bool flagMensaje) {
    bool ok = false;
    const qlonglong id = sIdZ1.trimmed().toLongLong(&ok);
    if (!ok) return false;
    const QString dia = Dialecto::SoloFecha(cnn, "dOperFech");
    Recordset grupos;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT cCajaCodi, " + dia +
                          " AS dDia, cAlmaCode, cdocTipo, cProdCode, "
                          "SUM(nProdCant) AS nProdCant, SUM(nMonto) AS nMonto FROM TDETALLEZ1 WHERE nidZ1 = ? "
                          "GROUP BY cCajaCodi, " +
                          dia + ", cAlmaCode, cdocTipo, cProdCode",
                      {id}),
            grupos))
        return false;
    // The single lines and the grouped ones never stand side by side.
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return false;
    if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia("DELETE FROM TDETALLEZ1 WHERE nidZ1 = ?", {id}), flagMensaje))
        return false;
    for (grupos.MoveFirst(); !grupos.Eof(); grupos.MoveNext()) {
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode, "
                          "nProdCant, nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          {id, grupos["cCajaCodi"], grupos["dDia"], grupos["cAlmaCode"], grupos["cdocTipo"],
                           grupos["cProdCode"], grupos["nProdCant"], grupos["nMonto"]}),
                flagMensaje))
            return false;
    }
    return t.Confirmar();
}

// ---- spr_inserta_sincronizacion ----------------------------------------------------

bool spr_inserta_sincronizacion(Conexion& cnn, const QString& sCaja, bool flagMensaje) {
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("INSERT INTO TSINCRONIZACION (cCajaCodi, dFecha) VALUES (?, " + Dialecto::AhoraSQL(cnn) + ")",
                  {sCaja}),
        flagMensaje);
}

// ---- spr_limpiar_caja_dia ----------------------------------------------------------

bool spr_limpiar_caja_dia(Conexion& cnn, const QString& sCaja, const QDate& dia, const QList<qint64>& claves,
                          int* nRetiradas, bool flagMensaje) {
    if (nRetiradas) *nRetiradas = 0;
    // The keys in groups, each bound: a day of a till holds few.
    for (qsizetype desde = 0; desde < claves.size(); desde += 500) {
        const QList<qint64> grupo = claves.mid(desde, 500);
        QStringList marcas;
        QVariantList valores{sCaja};
        for (const qint64 k : grupo) {
            marcas << "?";
            valores << k;
        }
        QString donde = " WHERE cCajaCodi = ? AND nClaveEnvio IN (" + marcas.join(", ") + ")";
        if (dia.isValid()) {
            donde += " AND dOperFech >= ? AND dOperFech < ?";
            valores << QDateTime(dia, QTime(0, 0)) << QDateTime(dia.addDays(1), QTime(0, 0));
        }
        int n = 0;
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("DELETE FROM OperacionParalelaProducto WHERE cCajaCodi = ? AND nClaveEnvio IN (SELECT "
                          "nClaveEnvio FROM OperacionParalela" +
                              donde + ")",
                          QVariantList{sCaja} + valores),
                flagMensaje) ||
            !objDBAdmin.EjecutarSentencia(cnn, Sentencia("DELETE FROM OperacionParalela" + donde, valores), flagMensaje,
                                          &n))
            return false;
        if (nRetiradas) *nRetiradas += n;
    }
    return true;
}

// ---- QRDTXKMOVIVNTA_REPROCESA ------------------------------------------------------

bool QRDTXKMOVIVNTA_REPROCESA(Conexion& cnn, const QDate& dia, bool flagMensaje) {
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("INSERT INTO TREPROCESOVENTA (dFecha, dProceso) VALUES (?, " + Dialecto::AhoraSQL(cnn) + ")",
                  {QDateTime(dia, QTime(0, 0))}),
        flagMensaje);
}

namespace {
// The premises of the document by its id, as text: the pickers show it by
// the name the customer database gives it.
const char* const kLocalVenta = "CAST(v.IdLocal AS VARCHAR(10))";
// A payment's amount in soles: a payment in dollars at its own rate, to the
// cent as the station stores it (half up on the decimal value: SQLite's
// ROUND reads the decimal value, PostgreSQL's works on the exact NUMERIC).
const char* const kPagoSoles = "ROUND(CASE WHEN p.Moneda = 'E' THEN p.Monto * p.nTipoCambio ELSE p.Monto END, 2)";
}  // namespace

// ---- usp_sel_ListadoDocumentosPendientesPago --------------------------------

namespace {
// A document number as a whole number: one with letters (stored by another
// program) is no number and matches none.
QString Numero(const Conexion& cnn, const char* columna) { return Dialecto::NumeroEntero(cnn, columna); }

// Valid payments of each document, in soles and in dollars.
QString PagadoPorDocumento(const Conexion& cnn) {
    return "SELECT p.TipoDoc, p.cSerieDoc, " + Numero(cnn, "p.NroDoc") + " AS nNro, SUM(" + kPagoSoles +
           ") AS PagadoSoles,"
           " SUM(CASE WHEN p.Moneda = 'E' THEN p.Monto"
           "          WHEN p.nTipoCambio IS NULL OR p.nTipoCambio = 0 THEN 0"
           "          ELSE ROUND(" +
           Dialecto::Real("p.Monto") +
           " / p.nTipoCambio, 2) END) AS PagadoDolares"
           " FROM Pagos p WHERE p.FechaAnulacion IS NULL";
}
QString AgrupadoPorDocumento(const Conexion& cnn) {
    return " GROUP BY p.TipoDoc, p.cSerieDoc, " + Numero(cnn, "p.NroDoc");
}
const char* const kRestante = "(v.TotVta - COALESCE(g.PagadoSoles, 0))";
const char* const kRestanteUSD = "(v.TotVtaUSD - COALESCE(g.PagadoDolares, 0))";
QString UnionPagos(const Conexion& cnn) {
    return " ON g.TipoDoc = v.TipoDoc AND g.cSerieDoc = v.cSerieDoc AND g.nNro = " + Numero(cnn, "v.NroDoc");
}
}  // namespace

bool usp_sel_ListadoDocumentosPendientesPago(Conexion& cnn, const QString& sTipoDoc, Recordset& rs) {
    const QString restante = kRestante;
    const QString restanteUSD = kRestanteUSD;
    const QString sql = "SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, v.FechaEmision, " + QString(kLocalVenta) +
                        " AS Local, v.DscCliente, v.cClienteCode, v.IdLocal,"
                        " CASE v.cCodMoneda WHEN 'E' THEN 'DOLARES' ELSE 'SOLES' END AS Moneda,"
                        " v.TotVta, v.TotVtaUSD, " +
                        restante + " AS MontoRestante, " + restanteUSD +
                        " AS MontoRestanteUSD"
                        " FROM Venta01 v LEFT JOIN (" +
                        PagadoPorDocumento(cnn) + AgrupadoPorDocumento(cnn) + ") g" + UnionPagos(cnn) +
                        " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND COALESCE(v.bLiquidado, 0) = 0"
                        " AND ((v.cCodMoneda = 'E' AND " +
                        restanteUSD +
                        " > 0.005)"
                        "   OR (COALESCE(v.cCodMoneda, 'N') <> 'E' AND " +
                        restante +
                        " > 0.005))"
                        " ORDER BY v.cSerieDoc, " +
                        Numero(cnn, "v.NroDoc");
    return objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {sTipoDoc}), rs);
}

bool SaldoDocumento(Conexion& cnn, const QString& sTipoDoc, const QString& sSerieDoc, qint64 nNroDoc, bool* bVigente,
                    double* nSaldo, double* nSaldoUSD, bool* bDolares) {
    const QString sql = "SELECT " + QString(kRestante) + " AS MontoRestante, " + kRestanteUSD +
                        " AS MontoRestanteUSD, v.cCodMoneda FROM Venta01 v LEFT JOIN (" + PagadoPorDocumento(cnn) +
                        " AND p.TipoDoc = ? AND p.cSerieDoc = ? AND " + Numero(cnn, "p.NroDoc") + " = ?" +
                        AgrupadoPorDocumento(cnn) + ") g" + UnionPagos(cnn) +
                        " WHERE v.TipoDoc = ? AND v.cSerieDoc = ? AND " + Numero(cnn, "v.NroDoc") +
                        " = ?"
                        " AND v.FechaAnulacion IS NULL AND COALESCE(v.bLiquidado, 0) = 0";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {sTipoDoc, sSerieDoc, nNroDoc, sTipoDoc, sSerieDoc, nNroDoc}),
                                     rs))
        return false;
    *bVigente = !rs.Eof();
    *nSaldo = *bVigente ? rs["MontoRestante"].toDouble() : 0;
    *nSaldoUSD = *bVigente ? rs["MontoRestanteUSD"].toDouble() : 0;
    if (bDolares) *bDolares = *bVigente && ValidaNulo(rs["cCodMoneda"]) == "E";
    return true;
}

// ---- usp_sel_ListadoDocumentosPendientesNC ----------------------------------
bool usp_sel_ListadoDocumentosPendientesNC(Conexion& cnn, const QString& sTipoDoc, Recordset& rs) {
    const QString sql =
        "SELECT v.cCodVta, v.TipoDoc,"
        " CASE v.TipoDoc WHEN '01' THEN 'FADE' WHEN '02' THEN 'BADE' ELSE v.TipoDoc END AS TipoDocumento,"
        " v.cSerieDoc, v.NroDoc, v.cClienteCode, v.IdLocal, " +
        QString(kLocalVenta) +
        " AS Local, v.DscCliente, v.cCodMoneda, v.TotVta, v.TotVtaUSD, v.bTieneDetraccion,"
        " COALESCE(t.vDscTipoCredito, '') AS TipoCredito, v.FechaEmision"
        " FROM Venta01 v LEFT JOIN TipoCredito t ON t.cCodTipoCredito = v.cCodTipoCredito"
        " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND COALESCE(v.bLiquidado, 0) = 0"
        " ORDER BY v.cSerieDoc, " +
        Numero(cnn, "v.NroDoc");
    return objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {sTipoDoc}), rs);
}

bool PagadoDocumento(Conexion& cnn, qint64 nCodVta, double& nPagadoSoles) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn,
                                     Sentencia("SELECT SUM(" + QString(kPagoSoles) +
                                                   ") AS Pagado FROM Pagos p JOIN Venta01 v"
                                                   " ON p.TipoDoc = v.TipoDoc AND p.cSerieDoc = v.cSerieDoc"
                                                   " AND " +
                                                   Numero(cnn, "p.NroDoc") + " = " + Numero(cnn, "v.NroDoc") +
                                                   " WHERE v.cCodVta = ? AND p.FechaAnulacion IS NULL",
                                               {nCodVta}),
                                     rs))
        return false;
    nPagadoSoles = rs.Eof() ? 0.0 : ValidaNulo(rs["Pagado"]).toDouble();
    return true;
}

}  // namespace ProcedimientosCentral
