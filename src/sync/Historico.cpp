/*
 * Moves settled rows from the live tables to their history tables and purges old history.
 * PasarAHistorico first works out one cutoff day per live table with FechaLimite and reads the
 * history column lists with Columnas. From these it builds a fixed list of parameterised
 * statements, then runs them in order inside one local transaction. The first failure returns
 * before the commit, and the outcome goes back as a bool.
 */
#include "sync/Historico.h"

#include <QSqlRecord>
#include <QStringList>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/TipoDocumento.h"
#include "sync/frmUpdt.h"

namespace Historico {

namespace {

// The columns a history table has (the live ones, by name).
QString Columnas(const QString& tablaHistorica) {
    // The same list names the target and the source columns of each copy, so columns pair by name,
    // not position. Every history column must therefore exist in the live table too; a live column
    // that history lacks is dropped in the move.
    const QSqlRecord r = cnnLocal.db().record(tablaHistorica);
    QStringList c;
    for (int i = 0; i < r.count(); ++i) c << r.fieldName(i);
    return c.join(", ");
}

// The day as the stored dates compare with it: rows dated before it are
// those before the start of that day.
QString Dia(const QDate& d) { return d.toString("yyyy-MM-dd"); }

}  // namespace

QDate FechaLimite(const char* tabla) {
    QDate limite(1800, 1, 1);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     QString("SELECT DISTINCT date(dOperFech) AS fechalimite FROM %1 "
                                             "WHERE dOperFech IS NOT NULL ORDER BY 1 DESC LIMIT 8")
                                         .arg(tabla),
                                     rs))
        return limite;
    if (rs.RecordCount() > 0) {
        // Days come newest first, so the last row is the oldest of at most eight. With sales on 1
        // to 10 June the limit is 3 June, and only 1 and 2 June lie before it.
        rs.MoveLast();
        const QDateTime d = LeerFechaBD(rs["fechalimite"]);
        if (d.isValid()) limite = d.date();
    }
    return limite;
}

bool PasarAHistorico(frmUpdt& w) {
    w.InsertaLinea("Depurando transacciones Historicas");
    const QString limOper = Dia(FechaLimite("Operacion"));
    const QString limPar = Dia(FechaLimite("OperacionParalela"));
    w.InsertaLinea(QString::fromUtf8("Eliminando operaciones Históricas"));

    const QString colOper = Columnas("Operacion_Historico");
    const QString colPar = Columnas("OperacionParalela_Historico");
    const QString colProd = Columnas("OperacionParalelaProductoHist");
    // Nothing owed moves: not a row the head office lacks, nor one no
    // closing's Z1 detail has counted yet (a row closed after its closing's
    // detail was recorded is counted by the next closing's).
    const QString contadaP = " AND cOperCode <= (SELECT COALESCE(MAX(cOperIdPFin), 9000000000000000000) FROM EnvioZ1)";
    // MAX over an empty EnvioZ1 is NULL, and comparing with NULL would let no row through; the
    // huge fallback lifts the restriction instead.
    const QString contada = " AND cOperID <= (SELECT COALESCE(MAX(cOperIdFin), 9000000000000000000) FROM EnvioZ1)";
    // Must select the same operations as condPar, or product lines would part from their
    // operation. A NULL cEstado or cDocTipo makes the test NULL, so that row stays live.
    const QString paralelas =
        "SELECT cOperCode FROM OperacionParalela WHERE cFlagSincronizacion = '1' AND dOperFech < ? "
        "AND NOT (cEstado = '1') AND NOT (cDocTipo IN (?, ?))" +
        contadaP;
    const QString condPar =
        " WHERE cFlagSincronizacion = '1' AND dOperFech < ? AND NOT (cEstado = '1') "
        "AND NOT (cDocTipo IN (?, ?))" +
        contadaP;
    // The payments on account (PADE, PADV) are not moved.
    const QVariantList pagos = Valores({TipoDocumento::PagoEfectivo, TipoDocumento::PagoOtraForma});
    const QString condOper = " WHERE cFlagSincronizacion = '1' AND cDocTipo <> ? AND dOperFech < ?" + contada;
    // Values bind by position: document type first, then date, the reverse of the
    // OperacionParalela conditions.
    const QVariantList oper{Valor(TipoDocumento::Factura), limOper};
    const QString tresMeses = Dia(Hoy().addMonths(-3));
    const QString viejas = "SELECT cOperCode FROM OperacionParalela_Historico WHERE dOperFech < ?";

    // Order matters: product lines are found through their operation, so they are copied and
    // deleted before it, in the live tables and in the purge alike.
    const Sentencia pasos[] = {
        {"INSERT INTO OperacionParalelaProductoHist (" + colProd + ") SELECT " + colProd +
             " FROM OperacionParalelaProducto WHERE cOperCode IN (" + paralelas + ")",
         QVariantList{limPar} + pagos},
        {"DELETE FROM OperacionParalelaProducto WHERE cOperCode IN (" + paralelas + ")", QVariantList{limPar} + pagos},
        {"INSERT INTO OperacionParalela_Historico (" + colPar + ") SELECT " + colPar + " FROM OperacionParalela" +
             condPar,
         QVariantList{limPar} + pagos},
        {"DELETE FROM OperacionParalela" + condPar, QVariantList{limPar} + pagos},
        {"INSERT INTO Operacion_Historico (" + colOper + ") SELECT " + colOper + " FROM Operacion" + condOper, oper},
        {"DELETE FROM Operacion" + condOper, oper},
        {"DELETE FROM OperacionParalelaProductoHist WHERE cOperCode IN (" + viejas + ")", {tresMeses}},
        {"DELETE FROM OperacionParalela_Historico WHERE dOperFech < ?", {tresMeses}},
        {"DELETE FROM Operacion_Historico WHERE dOperFech < ?", {tresMeses}},
    };
    TransaccionLocal t(cnnLocal);
    if (!t.Abierta()) return false;
    for (const Sentencia& s : pasos)
        if (!objDBAdmin.EjecutarSentencia(cnnLocal, s, true)) return false;
    return t.Confirmar();
}

}  // namespace Historico
