/*
 * Works out the points still to reach the customer database in two steps. The local database first
 * gives the sum of the undelivered rows, their delivery keys and the number of owed reversals.
 * With neither keys nor reversals that sum is the answer. Otherwise one query at the customer
 * database finds what must come off: rows already there under those keys, and points of documents
 * awaiting reversal.
 */
#include "loyalty/PuntosPorEntregar.h"

#include <QStringList>
#include <cmath>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {

// The false keeps a failure from the cashier, so the log entry written here is its trace.
bool Consultar(Conexion& cnn, const Sentencia& s, Recordset& rs) {
    if (objDBAdmin.EjecutarConsulta(cnn, s, rs, false)) return true;
    RegistrarError("Puntos: " + s.sql + " - " + objDBAdmin.UltimoError());
    return false;
}

// Goes through double because a sum may arrive as a decimal; text that is no number, such as an
// empty one, counts as 0.
qlonglong Entero(const QVariant& v) { return std::llround(ValidaNulo(v).toDouble()); }

// Marks "?, ?, ..." for n values.
QString Marcas(qsizetype n) {
    QStringList m;
    m.fill(QStringLiteral("?"), n);
    return m.join(", ");
}

}  // namespace

bool PuntosPorEntregar(Conexion& cnnCliente, const QString& sTarjeta, const QVariant& idLocal, qlonglong nCliente,
                       qlonglong& nPuntos) {
    nPuntos = 0;
    // Without a premises nothing can be matched, which counts as owing nothing and not as a
    // failure.
    if (idLocal.isNull()) return true;
    const QString tarjeta = sTarjeta.trimmed();
    // Card "1234" becomes "00001234". Reversals are looked up under both forms, the queued rows
    // under the padded one.
    const QString ocho = tarjeta.size() < 8 ? tarjeta.rightJustified(8, '0') : tarjeta;
    // The rows owed and the reversals owed of the card, in one look.
    const QString extornos = QStringLiteral(
        "FROM Extorno_Punto WHERE cSincroFlag = 0 AND nTarjNumb IN (?, ?) AND (IdLocal IS NULL OR IdLocal = ?)");
    Recordset rs;
    // The values follow the order of the marks in the text: the first three belong to the reversal
    // count, which stands before the outer WHERE. Being an aggregate, the query gives one row even
    // when nothing matches.
    if (!Consultar(cnnLocal,
                   Sentencia("SELECT SUM(nPuntCant) AS Puntos, group_concat(nClaveEnvio) AS Claves, "
                             "(SELECT COUNT(*) " +
                                 extornos +
                                 ") AS Extornos FROM Acumulacion_Punto WHERE cSincroFlag = 0 AND IdLocal = ? "
                                 "AND (cClieCode = ? OR (cClieCode IS NULL AND nTarjNumb = ?))",
                             {tarjeta, ocho, idLocal, idLocal, nCliente, ocho}),
                   rs))
        return false;
    qlonglong debidos = rs.Eof() ? 0 : Entero(rs["Puntos"]);
    QVariantList claves;
    // group_concat skips Nulls, so a row without a key counts in the sum but cannot be looked up
    // at the customer database.
    if (!rs.Eof())
        for (const QString& c : ValidaNulo(rs["Claves"]).split(',', Qt::SkipEmptyParts)) claves << c.toLongLong();
    const bool bExtornos = !rs.Eof() && Entero(rs["Extornos"]) > 0;
    if (claves.isEmpty() && !bExtornos) {
        nPuntos = debidos;
        return true;
    }

    // At the customer database: the owed rows it holds already, and the
    // points there of the documents whose reversal is owed.
    QString entregados = QStringLiteral("0");
    QVariantList valores;
    if (!claves.isEmpty()) {
        entregados = "(SELECT SUM(nPuntCant) FROM Acumulacion_Punto WHERE cCajaCodi = ? AND nClaveEnvio IN (" +
                     Marcas(claves.size()) + "))";
        valores << sCaja << claves;
    }
    QString extornados = QStringLiteral("0");
    if (bExtornos) {
        Recordset docs;
        if (!Consultar(cnnLocal,
                       Sentencia("SELECT cDocTipo, cDocSerie, cDocCodigo " + extornos, {tarjeta, ocho, idLocal}), docs))
            return false;
        QStringList documentos;
        QVariantList valoresDocs;
        for (docs.MoveFirst(); !docs.Eof(); docs.MoveNext()) {
            documentos << QStringLiteral("(cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ?)");
            valoresDocs << ValidaNulo(docs["cDocTipo"]) << ValidaNulo(docs["cDocSerie"]) << docs["cDocCodigo"];
        }
        // An empty list would leave "AND ()", which is not valid SQL; the literal 0 then stays in
        // its place.
        if (!documentos.isEmpty()) {
            extornados =
                "(SELECT SUM(nPuntCant) FROM Acumulacion_Punto WHERE cClieCode = ? AND IdLocal = ? AND nTarjNumb IN "
                "(?, ?) AND (" +
                documentos.join(" OR ") + "))";
            valores << nCliente << idLocal << tarjeta << ocho << valoresDocs;
        }
    }
    Recordset central;
    if (!Consultar(cnnCliente,
                   Sentencia("SELECT " + entregados + " AS Entregados, " + extornados + " AS Extornados", valores),
                   central))
        return false;
    // With 30 owed, 10 already there and 5 to be reversed, 15 remain. The result is negative when
    // reversals outweigh the rows: 0 owed and 5 to reverse gives -5.
    if (!central.Eof()) debidos -= Entero(central["Entregados"]) + Entero(central["Extornados"]);
    nPuntos = debidos;
    return true;
}
