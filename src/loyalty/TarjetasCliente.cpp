/*
 * Reads and changes the Tarjeta rows of a customer code and premises. The reader fills a list of
 * FilaTarjeta, the expiry test works on one such row without touching the database, and the
 * writers send bound UPDATE statements. Each UPDATE sets bFlagSincro to 0 and stamps dUltOper. The
 * writers with two statements hold a TransaccionLocal and return before Confirmar as soon as one
 * statement fails.
 */
#include "loyalty/TarjetasCliente.h"

#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

namespace {
// Text that is not a whole number, blank text included, becomes 0 and not null, so the query then
// compares with customer 0.
QVariant Codigo(const QString& sCodigo) { return sCodigo.trimmed().toLongLong(); }
}  // namespace

bool LeerTarjetas(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, QList<FilaTarjeta>& tarjetas) {
    // Cleared before the query, so a failed reading cannot leave the rows of another customer in
    // the list.
    tarjetas.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT nTarjNumb, dEmisDate, dCaduDate, sUserDesc, dUltOper, cTarjActi FROM Tarjeta "
                      "WHERE cClieCode = ? AND IdLocal = ? ORDER BY dEmisDate DESC, nTarjNumb DESC",
                      {Codigo(sCodigo), nIdLocal}),
            rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaTarjeta t;
        t.sTarjeta = ValidaNulo(rs["nTarjNumb"]);
        t.dEmision = LeerFechaBD(rs["dEmisDate"]);
        t.dCaducidad = LeerFechaBD(rs["dCaduDate"]);
        t.sUsuario = ValidaNulo(rs["sUserDesc"]);
        t.dUltOper = LeerFechaBD(rs["dUltOper"]);
        t.bActiva = ValidaNulo(rs["cTarjActi"]).toDouble() == 1;
        tarjetas << t;
    }
    return true;
}

bool TarjetaVencida(const FilaTarjeta& t, const QDate& hoy) {
    // Only the date counts, not the hour: a card that expires on 10 March at 08:00 is still good
    // all that day and due from 11 March.
    return !t.bActiva || !t.dCaducidad.isValid() || t.dCaducidad.date() < hoy;
}

bool RenovarTarjeta(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, const QString& sTarjeta) {
    // One clock reading serves both statements, so dEmisDate and dUltOper hold the same moment.
    const QDateTime ahora = Ahora();
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return false;
    // The order follows the last three placeholders of both statements; the SET values go in front
    // of it.
    const QVariantList clave{sTarjeta.trimmed(), nIdLocal, Codigo(sCodigo)};
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia("UPDATE Tarjeta SET cTarjActi = 1, dEmisDate = ?, dUltOper = ?, nUltOper = 1, sUserDesc = ?, "
                      "bFlagSincro = 0 WHERE nTarjNumb = ? AND IdLocal = ? AND cClieCode = ?",
                      QVariantList{ahora, ahora, sUsuario} + clave),
            true))
        return false;
    // Must run second: the expiry is computed by the database from the dEmisDate just stored. A
    // card issued on 10 March 2025 expires on 9 March 2026.
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia("UPDATE Tarjeta SET dCaduDate = " + Dialecto::UnAnioMenosUnDia(cnn, "dEmisDate") +
                          ", bFlagSincro = 0, dUltOper = ? WHERE nTarjNumb = ? AND IdLocal = ? AND cClieCode = ?",
                      QVariantList{ahora} + clave),
            true))
        return false;
    return t.Confirmar();
}

bool DesactivarTarjetas(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal) {
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("UPDATE Tarjeta SET cTarjActi = 0, dUltOper = ?, nUltOper = 0, sUserDesc = ?, bFlagSincro = 0 "
                  "WHERE cClieCode = ? AND IdLocal = ?",
                  {Ahora(), sUsuario, Codigo(sCodigo), nIdLocal}),
        true);
}

bool CambiarEstadoTarjeta(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, const QString& sTarjeta,
                          bool bActivar) {
    const QDateTime ahora = Ahora();
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return false;
    // Switches off the chosen card too, which the next statement turns on again. In the reverse
    // order the card just activated would end up inactive.
    if (bActivar &&
        !objDBAdmin.EjecutarSentencia(cnn,
                                      Sentencia("UPDATE Tarjeta SET cTarjActi = 0, bFlagSincro = 0, dUltOper = ? "
                                                "WHERE cClieCode = ? AND IdLocal = ?",
                                                {ahora, Codigo(sCodigo), nIdLocal}),
                                      true))
        return false;
    // Both sides are trimmed in SQL, so padding in the column or in the list text does not prevent
    // the match.
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia("UPDATE Tarjeta SET cTarjActi = ?, bFlagSincro = 0, dUltOper = ? WHERE " +
                          Dialecto::TextoRecortado("nTarjNumb") + " = " + Dialecto::TextoRecortado("?") +
                          " AND IdLocal = ?",
                      {bActivar ? 1 : 0, ahora, sTarjeta, nIdLocal}),
            true))
        return false;
    return t.Confirmar();
}
