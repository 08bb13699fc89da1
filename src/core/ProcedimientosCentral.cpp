/*
 * Runs the head office's procedures as SQL with bound values on the connection the caller passes,
 * answering with a bool and handing results back through parameters. The Z1 functions are tied
 * together by the header id: creating the header returns it as text, and totalling and grouping
 * parse that text and work on the detail rows stored under it. For balances, SQL only picks the
 * documents and their payments; Pagado adds the payments up and Saldo takes them off the totals,
 * so the listing and the single-document query share the same arithmetic.
 */
#include "core/ProcedimientosCentral.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariant>

#include "core/AvisosDebidos.h"
#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Dinero.h"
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
        RegistrarError("usp_Log_Saldos: fecha no válida - " + sFechaInicio + " " + sFechaFin);
        AvisosDebidos::Deber(Icono::Informacion,
                             QString::fromUtf8("No se pudo leer el saldo de los artículos: las fechas del reporte no "
                                               "son válidas."));
        return false;
    }
    // Movements before the start day make the opening balance; those from
    // the start day to the end day (whole days) make the period's exits.
    const QDateTime desde(inicio, QTime(0, 0));
    // The upper limit is the midnight after the end day and is compared with "<". For 20240131 it
    // is 1 February 00:00, so a movement at 23:59 on the 31st still counts.
    const QDateTime hasta(fin.addDays(1), QTime(0, 0));
    // One pass gives both figures, so WHERE has no lower date limit: the earlier rows are needed
    // for the opening balance. With 10 in and 4 out before the start, then 3 out and 1 in during
    // the period, saldoanterior is 6 and saldos 2, leaving 4. The left joins keep movements whose
    // article or unit has no row, and MAX only lets the descriptions be selected while grouping by
    // code.
    QString sql =
        "SELECT m.cCodArtic AS ccodidart, MAX(a.vDscartic) AS descarticulo, MAX(u.vDscCrta) AS unidmed, "
        "SUM(CASE WHEN m.dFecha < ? THEN COALESCE(m.nIngreso, 0) - COALESCE(m.nSalida, 0) ELSE 0 END) "
        "AS saldoanterior, "
        "SUM(CASE WHEN m.dFecha >= ? THEN COALESCE(m.nSalida, 0) - COALESCE(m.nIngreso, 0) ELSE 0 END) AS saldos "
        "FROM MovimientoAlmacen m "
        "LEFT JOIN Articulo a ON a.cCodArtic = m.cCodArtic "
        "LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida "
        "WHERE m.cCodAlmac = ? AND m.dFecha < ?";
    // Values follow the order of the markers: the two CASE limits, the warehouse, the upper limit.
    // Each optional filter below appends its text and its value together to keep that match.
    QVariantList valores{desde, desde, sAlmacen.trimmed(), hasta};
    const QString articulo = sArticulo.trimmed();
    if (!articulo.isEmpty() && articulo != "*") {
        sql += " AND m.cCodArtic = ?";
        valores << articulo;
    }
    // Filtering on a column of Articulo also drops movements whose article is not found, since a
    // null line equals nothing; without a line they stay in the result.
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
    // If the sequence gives 41 while the highest stored id is 57, GREATEST takes 58. The sequence
    // itself only moved to 41, so later calls go on using the highest plus one until it catches
    // up. An empty table on SQLite gives 1.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, sql, rs)) return false;
    const qlonglong id = rs["idZ1"].toLongLong();
    // A missing sCierre is stored as NULL, not as empty text: nulls do not clash under a unique
    // key, whereas two headers of one till with empty text would.
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia(
                "INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, dFecha, nidEstado, cCierre) VALUES (?, ?, " +
                    Dialecto::AhoraSQL(cnn) + ", ?, ?)",
                {id, sCaja, nNumero, sCierre.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sCierre)}),
            flagMensaje))
        return false;
    // Set only once the header is stored; after a false the caller's text is unchanged.
    sIdZ1 = QString::number(id);
    return true;
}

// ---- spr_promediar_montos_z1 ---------------------------------------------------

bool spr_promediar_montos_z1(Conexion& cnn, const QString& sIdZ1, bool flagMensaje) {
    bool ok = false;
    // Text that is not a whole number, or is empty, ends here before any SQL runs. Without the
    // check it would turn into id 0.
    const qlonglong id = sIdZ1.trimmed().toLongLong(&ok);
    if (!ok) return false;
    // The totals are worked out afresh from the rows, not added to the stored ones, so a second
    // run gives the same figures. The id is bound three times, once per marker.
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
    // The same expression goes into the select list and GROUP BY, so that sales at 09:15 and 18:40
    // fall into one group and the selected day is exactly what is grouped.
    const QString dia = Dialecto::SoloFecha(cnn, "dOperFech");
    Recordset grupos;
    // The sums have to be read before the delete, because the rows it removes are their only
    // source.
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
    // The returns below leave without Confirmar, which alone makes the delete and the inserts
    // stand as one change.
    if (!t.Abierta()) return false;
    if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia("DELETE FROM TDETALLEZ1 WHERE nidZ1 = ?", {id}), flagMensaje))
        return false;
    // Two lines of one product, 2 for 10.00 and 3 for 15.00, with the same till, day, warehouse
    // and document type come back as one row of 5 for 25.00. dOperFech now holds the day, and only
    // the columns listed here are carried over.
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
    // Adds a row on each call instead of updating one. The time is an SQL expression within the
    // text, so only the till is bound.
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("INSERT INTO TSINCRONIZACION (cCajaCodi, dFecha) VALUES (?, " + Dialecto::AhoraSQL(cnn) + ")",
                  {sCaja}),
        flagMensaje);
}

// ---- spr_limpiar_caja_dia ----------------------------------------------------------

bool spr_limpiar_caja_dia(Conexion& cnn, const QString& sCaja, const QDate& dia, const QList<qint64>& claves,
                          int* nRetiradas, bool flagMensaje) {
    // Cleared first because the loop adds to it; with no keys the function returns true with 0 and
    // touches nothing.
    if (nRetiradas) *nRetiradas = 0;
    // The keys in groups, each bound: a day of a till holds few.
    for (qsizetype desde = 0; desde < claves.size(); desde += 500) {
        // 1200 keys go as 500, 500 and 200, since mid stops at the end of the list. This bounds
        // the markers of a statement, which the engines limit.
        const QList<qint64> grupo = claves.mid(desde, 500);
        QStringList marcas;
        QVariantList valores{sCaja};
        for (const qint64 k : grupo) {
            marcas << "?";
            valores << k;
        }
        // Both deletes use this same condition, so the product lines removed are those of the
        // operations removed.
        QString donde = " WHERE cCajaCodi = ? AND nClaveEnvio IN (" + marcas.join(", ") + ")";
        if (dia.isValid()) {
            donde += " AND dOperFech >= ? AND dOperFech < ?";
            valores << QDateTime(dia, QTime(0, 0)) << QDateTime(dia.addDays(1), QTime(0, 0));
        }
        int n = 0;
        // The product lines go first: they are found through their operations, and once those were
        // deleted the subquery would match nothing and the lines would remain. The till is bound
        // once more in front, for the outer marker. Only the second delete fills n, so operations
        // are counted, not lines.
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
        // If a later group fails, the count of the earlier ones stays here although the function
        // returns false.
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

// A document number as a whole number: one with letters (stored by another
// program) is no number and matches none.
QString Numero(const Conexion& cnn, const char* columna) { return Dialecto::NumeroEntero(cnn, columna); }

// What the valid payments of a document credit it, in soles and in dollars:
// each payment in its currency, and in the other at its own rate by the one
// conversion, to the cent. SQL only reads the payments: the money is worked
// out here.
struct Pagado {
    // The same payments expressed in each currency, not two amounts to be added together.
    Soles soles;
    Dolares dolares;
    void Acreditar(const QVariant& moneda, const QVariant& monto, const QVariant& tasa) {
        const Dinero::TipoCambio t = Dinero::TipoCambio::DeColumna(tasa);
        // "E" marks dollars; any other value, null included, counts as soles. At 3.75 soles per
        // dollar, a payment of 100.00 dollars adds 100.00 to dolares and 375.00 to soles.
        if (moneda.toString() == QLatin1String("E")) {
            const Dolares d = Dolares::DeColumna(monto);
            dolares += d;
            soles += Dinero::EnSoles(d, t);
        } else {
            const Soles m = Soles::DeColumna(monto);
            soles += m;
            dolares += Dinero::EnDolares(m, t);
        }
    }
};

// The valid payments of the documents of a type (of one series and number
// when given), by series and number.
bool PagosPorDocumento(Conexion& cnn, TipoDocumento tipo, const QString* sSerieDoc, const qint64* nNroDoc,
                       QHash<QPair<QString, qint64>, Pagado>& pagos) {
    QString sql = "SELECT p.cSerieDoc, " + Numero(cnn, "p.NroDoc") +
                  " AS nNro, p.Moneda, p.Monto, p.nTipoCambio FROM Pagos p WHERE p.FechaAnulacion IS NULL"
                  " AND p.TipoDoc = ?";
    QVariantList valores{Valor(tipo)};
    // The filter needs both series and number; with just one of them, all payments of the type are
    // read.
    if (sSerieDoc && nNroDoc) {
        sql += " AND p.cSerieDoc = ? AND " + Numero(cnn, "p.NroDoc") + " = ?";
        valores << *sSerieDoc << *nNroDoc;
    }
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, valores), rs)) return false;
    for (const QVector<QVariant>& f : rs.Filas()) {
        // A null number would read as 0 and credit the payment to document 0 of the series.
        if (f[1].isNull()) continue;
        pagos[{f[0].toString(), f[1].toLongLong()}].Acreditar(f[2], f[3], f[4]);
    }
    return true;
}

// A document's balance in soles and in dollars: its totals less what its
// payments credit.
struct Saldo {
    Soles soles;
    Dolares dolares;
    bool bDolares = false;
    // It still owes in its own currency.
    bool Pendiente() const { return bDolares ? dolares > Dolares() : soles > Soles(); }
};
Saldo SaldoDe(const QVariant& totVta, const QVariant& totVtaUSD, const QVariant& moneda, const Pagado& pagado) {
    Saldo s;
    s.soles = Soles::DeColumna(totVta) - pagado.soles;
    s.dolares = Dolares::DeColumna(totVtaUSD) - pagado.dolares;
    s.bDolares = moneda.toString() == QLatin1String("E");
    return s;
}
}  // namespace

// ---- usp_sel_ListadoDocumentosPendientesPago --------------------------------

bool usp_sel_ListadoDocumentosPendientesPago(Conexion& cnn, TipoDocumento tipo, Recordset& rs) {
    // cCodMoneda and nNro, positions 11 and 12, serve the calculation below and are not copied to
    // the listing. Ordering by the whole number puts 9 before 10, which text order would not.
    const QString sql = "SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, v.FechaEmision, " + QString(kLocalVenta) +
                        " AS Local, v.DscCliente, v.cClienteCode, v.IdLocal,"
                        " CASE v.cCodMoneda WHEN 'E' THEN 'DOLARES' ELSE 'SOLES' END AS Moneda,"
                        " v.TotVta, v.TotVtaUSD, v.cCodMoneda, " +
                        Numero(cnn, "v.NroDoc") +
                        " AS nNro"
                        " FROM Venta01 v"
                        " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND COALESCE(v.bLiquidado, 0) = 0"
                        " ORDER BY v.cSerieDoc, " +
                        Numero(cnn, "v.NroDoc");
    Recordset documentos;
    QHash<QPair<QString, qint64>, Pagado> pagos;
    if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {Valor(tipo)}), documentos) ||
        !PagosPorDocumento(cnn, tipo, nullptr, nullptr, pagos))
        return false;
    Recordset listado;
    listado.Definir({"TipoDoc", "cSerieDoc", "NroDoc", "FechaEmision", "Local", "DscCliente", "cClienteCode", "IdLocal",
                     "Moneda", "TotVta", "TotVtaUSD", "MontoRestante", "MontoRestanteUSD"});
    for (const QVector<QVariant>& f : documentos.Filas()) {
        // A document without a whole number matches no payment, so its full total counts as owed.
        const Pagado pagado = f[12].isNull() ? Pagado() : pagos.value({f[1].toString(), f[12].toLongLong()});
        const Saldo saldo = SaldoDe(f[9], f[10], f[11], pagado);
        if (!saldo.Pendiente()) continue;
        listado.Agregar({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], saldo.soles.Decimal(),
                         saldo.dolares.Decimal()});
    }
    // rs is replaced only at the end; when a query fails it keeps what the caller had.
    rs = listado;
    return true;
}

// bVigente, nSaldo and nSaldoUSD must point to something, as they are written unchecked; only
// bDolares may be null. After a false none of them has been set. A fully paid document that is not
// liquidated still gives *bVigente true.
bool SaldoDocumento(Conexion& cnn, TipoDocumento tipo, const QString& sSerieDoc, qint64 nNroDoc, bool* bVigente,
                    double* nSaldo, double* nSaldoUSD, bool* bDolares) {
    const QString sql =
        "SELECT v.TotVta, v.TotVtaUSD, v.cCodMoneda FROM Venta01 v"
        " WHERE v.TipoDoc = ? AND v.cSerieDoc = ? AND " +
        Numero(cnn, "v.NroDoc") +
        " = ?"
        " AND v.FechaAnulacion IS NULL AND COALESCE(v.bLiquidado, 0) = 0";
    Recordset rs;
    QHash<QPair<QString, qint64>, Pagado> pagos;
    if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {Valor(tipo), sSerieDoc, nNroDoc}), rs) ||
        !PagosPorDocumento(cnn, tipo, &sSerieDoc, &nNroDoc, pagos))
        return false;
    *bVigente = !rs.Eof();
    // The columns are read only when there is a row; otherwise both balances are zero and the
    // document counts as one in soles.
    const Saldo saldo =
        *bVigente ? SaldoDe(rs["TotVta"], rs["TotVtaUSD"], rs["cCodMoneda"], pagos.value({sSerieDoc, nNroDoc}))
                  : Saldo();
    *nSaldo = saldo.soles.Decimal();
    *nSaldoUSD = saldo.dolares.Decimal();
    if (bDolares) *bDolares = saldo.bDolares;
    return true;
}

// ---- usp_sel_ListadoDocumentosPendientesNC ----------------------------------
bool usp_sel_ListadoDocumentosPendientesNC(Conexion& cnn, TipoDocumento tipo, Recordset& rs) {
    // Payments play no part here, so a fully paid document is still listed until it is liquidated.
    // The two CASE markers come before the one in WHERE, hence the order factura, boleta, tipo.
    const QString sql =
        "SELECT v.cCodVta, v.TipoDoc,"
        " CASE v.TipoDoc WHEN ? THEN 'FADE' WHEN ? THEN 'BADE' ELSE v.TipoDoc END AS TipoDocumento,"
        " v.cSerieDoc, v.NroDoc, v.cClienteCode, v.IdLocal, " +
        QString(kLocalVenta) +
        " AS Local, v.DscCliente, v.cCodMoneda, v.TotVta, v.TotVtaUSD, v.bTieneDetraccion,"
        " COALESCE(t.vDscTipoCredito, '') AS TipoCredito, v.FechaEmision"
        " FROM Venta01 v LEFT JOIN TipoCredito t ON t.cCodTipoCredito = v.cCodTipoCredito"
        " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND COALESCE(v.bLiquidado, 0) = 0"
        " ORDER BY v.cSerieDoc, " +
        Numero(cnn, "v.NroDoc");
    return objDBAdmin.EjecutarConsulta(
        cnn, Sentencia(sql, {Valor(TipoDocumento::Factura), Valor(TipoDocumento::Boleta), Valor(tipo)}), rs);
}

bool PagadoDocumento(Conexion& cnn, qint64 nCodVta, double& nPagadoSoles) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn,
                                     Sentencia("SELECT p.Moneda, p.Monto, p.nTipoCambio FROM Pagos p JOIN Venta01 v"
                                               " ON p.TipoDoc = v.TipoDoc AND p.cSerieDoc = v.cSerieDoc"
                                               " AND " +
                                                   Numero(cnn, "p.NroDoc") + " = " + Numero(cnn, "v.NroDoc") +
                                                   " WHERE v.cCodVta = ? AND p.FechaAnulacion IS NULL",
                                               {nCodVta}),
                                     rs))
        return false;
    Pagado pagado;
    for (const QVector<QVariant>& f : rs.Filas()) pagado.Acreditar(f[0], f[1], f[2]);
    nPagadoSoles = pagado.soles.Decimal();
    return true;
}

}  // namespace ProcedimientosCentral
