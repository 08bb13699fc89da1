/*
 * Takes back the points of a voided document in two stages. RegistrarExtornoPuntos reverses the
 * local records not yet synchronised and queues a row in Extorno_Punto with cSincroFlag 0.
 * EntregarExtornos later reads those rows, oldest first, repeats the reversal on the given
 * connection in one transaction per row, and then sets the local flag to 1. Both stages share
 * FiltroPuntos, which selects the records, and Extornar, which lowers the balances and deletes the
 * records. Extornar needs a surrounding transaction: a balance lowered without its records deleted
 * would be lowered again on a retry.
 */
#include "loyalty/ExtornoPuntos.h"

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {

// The two forms a card number may be stored in: as typed and with the
// eight digits the points records use.
QVariantList FormasTarjeta(const QString& sTarjeta) {
    // 1234 gives 1234 and 00001234. A number of eight or more characters comes twice, so the list
    // still fills both placeholders of the IN condition.
    const QString t = sTarjeta.trimmed();
    return {t, t.size() < 8 ? t.rightJustified(8, '0') : t};
}

// The filter of a document's points records of one card (and location).
QString FiltroPuntos(const QVariant& idLocal, QVariantList& valores, const QString& cDocTipo, const QString& cDocSerie,
                     const QVariant& nDocCodigo, const QString& sTarjeta) {
    // The values must follow the order of the placeholders in the filter; the optional location
    // goes last in both.
    valores = {cDocTipo, cDocSerie, nDocCodigo};
    valores << FormasTarjeta(sTarjeta);
    QString filtro = " WHERE cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ? AND nTarjNumb IN (?, ?)";
    if (!idLocal.isNull() && !ValidaNulo(idLocal).isEmpty()) {
        filtro += " AND IdLocal = ?";
        valores << idLocal;
    }
    return filtro;
}

// Text that is not an integer, empty text included, gives a null of type int: FiltroPuntos then
// leaves the location out of the filter, and the queued row stores NULL.
QVariant Local(const QString& sIdLocal) {
    bool ok = false;
    const int n = sIdLocal.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<int>());
}

// Takes back the points of the matching records on one connection and
// deletes them (the caller holds the transaction).
bool Extornar(Conexion& cnn, const QString& filtro, const QVariantList& valores, const QString& sCondicionExtra,
              bool bMensaje = true) {
    // The totals are read before the delete because they come from the very records it removes.
    // Two records of 30 and 20 points for one customer lower the balance once, by 50.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT cClieCode, IdLocal, SUM(nPuntCant) AS Puntos FROM Acumulacion_Punto" + filtro +
                          sCondicionExtra + " GROUP BY cClieCode, IdLocal",
                      valores),
            rs, bMensaje))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const qlonglong puntos = ValidaNulo(rs["Puntos"]).toDouble();
        // A total of zero leaves the balance alone, but its records still go in the delete below.
        if (puntos == 0) continue;
        if (!objDBAdmin.EjecutarSentencia(cnn,
                                          Sentencia("UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) - ? "
                                                    "WHERE cClieCode = ? AND IdLocal = ?",
                                                    {puntos, rs["cClieCode"], rs["IdLocal"]}),
                                          bMensaje))
            return false;
    }
    // Uses the same filter, extra condition and values as the SELECT, so that the records deleted
    // are those subtracted; the two statements must change together.
    return objDBAdmin.EjecutarSentencia(
        cnn, Sentencia("DELETE FROM Acumulacion_Punto" + filtro + sCondicionExtra, valores), bMensaje);
}

}  // namespace

bool RegistrarExtornoPuntos(const QString& sTarjeta, const QString& sIdLocal, const QString& cDocTipo,
                            const QString& cDocSerie, qint64 nDocCodigo, qint64 nCodigoAnulacion,
                            const QDateTime& ahora) {
    QVariantList valores;
    const QString filtro = FiltroPuntos(Local(sIdLocal), valores, cDocTipo, cDocSerie, nDocCodigo, sTarjeta);
    // Limited to records still waiting to be sent; the others are reversed through the row queued
    // below.
    if (!Extornar(cnnLocal, filtro, valores, " AND cSincroFlag = 0")) return false;
    // If a row with the same key is already queued, it is replaced and becomes pending again.
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("INSERT OR REPLACE INTO Extorno_Punto (cDocTipo, cDocSerie, cDocCodigo, nTarjNumb, IdLocal, "
                  "cCajaCodi, cOperCodeAnula, dFecha, cSincroFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                  {cDocTipo, cDocSerie, nDocCodigo, sTarjeta.trimmed(), Local(sIdLocal), sCaja, nCodigoAnulacion,
                   FechaBD(ahora)}),
        true);
}

Entrega EntregarExtornos(Conexion& cnn, bool* bSinAnotar) {
    if (bSinAnotar) *bSinAnotar = false;
    Recordset pendientes;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM Extorno_Punto WHERE cSincroFlag = 0 ORDER BY dFecha",
                                     pendientes, false))
        return Entrega::Fallo;
    if (pendientes.Eof()) return Entrega::Nada;
    for (pendientes.MoveFirst(); !pendientes.Eof(); pendientes.MoveNext()) {
        QVariantList valores;
        const QString filtro = FiltroPuntos(pendientes["IdLocal"], valores, ValidaNulo(pendientes["cDocTipo"]),
                                            ValidaNulo(pendientes["cDocSerie"]), pendientes["cDocCodigo"],
                                            ValidaNulo(pendientes["nTarjNumb"]));
        if (!cnn.IniciarTransaccion()) return Entrega::Fallo;
        // The local mark waits for this commit, since marking first would lose the reversal if the
        // commit failed. The first failure stops the loop: rows delivered before it keep their
        // mark, while this one and the later ones stay pending.
        if (!Extornar(cnn, filtro, valores, QString(), false) || !cnn.ConfirmarTransaccion()) {
            cnn.DeshacerTransaccion();
            return Entrega::Fallo;
        }
        // Delivered again (the mark below failed), the reversal finds no
        // records left there and changes nothing.
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE Extorno_Punto SET cSincroFlag = 1 WHERE cDocTipo = ? AND cDocSerie = ? "
                          "AND cDocCodigo = ?",
                          {pendientes["cDocTipo"], pendientes["cDocSerie"], pendientes["cDocCodigo"]}),
                false)) {
            if (bSinAnotar) *bSinAnotar = true;
            return Entrega::Fallo;
        }
    }
    return Entrega::Entregado;
}
