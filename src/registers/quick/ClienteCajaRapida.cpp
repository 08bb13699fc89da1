/*
 * Looks up loyalty cards, customers, premises and the points rule, and checks the RUC before a
 * sale. The card and the rule use the shared connection cnnCliente after trying to connect it,
 * while the customer and premises queries open and close a connection of their own. Results go out
 * through pointers that are cleared first, and the return value tells whether the question could
 * be answered, not whether something was found. The points rule is the exception: it lands in
 * globals and has a local copy to fall back on.
 */
#include "registers/quick/ClienteCajaRapida.h"

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "loyalty/ServicioPuntos.h"

namespace {

// A rule column as a whole number; false when it holds nothing.
bool EnteroRegla(const QVariant& valor, double* n) {
    const QString t = ValidaNulo(valor);
    bool ok = false;
    const double v = LeerImporte(t, &ok);
    // An empty or unreadable column leaves *n untouched.
    if (t.isEmpty() || !ok) return false;
    *n = RedondearBancario(v, 0);
    return true;
}

// Takes the rule of the first row; sMotivo, why a row cannot be taken.
bool TomarRegla(Recordset& rs, QString& sMotivo) {
    if (rs.RecordCount() == 0) {
        sMotivo = QString::fromUtf8("Reglas en relación a los puntos no han sido establecidos");
        return false;
    }
    rs.MoveFirst();
    // Collected in locals first, so that a rule with one bad column does not leave the globals
    // half old and half new.
    double impoMaxi = 0, puntImpo = 0, puntCant = 0;
    if (!EnteroRegla(rs["nImpoMaxi"], &impoMaxi) || !EnteroRegla(rs["nPuntImpo"], &puntImpo) ||
        !EnteroRegla(rs["nPuntCant"], &puntCant)) {
        sMotivo = QString::fromUtf8("Uso no válido de Null");
        return false;
    }
    nImpoMaxi = impoMaxi;
    nPuntImpo = puntImpo;
    nPuntCant = puntCant;
    return true;
}

}  // namespace

// "1234" becomes "00001234", a longer "1234567890" keeps "34567890", and a blank text gives eight
// zeros.
QString NumeroTarjeta(const QString& sTexto) { return ("00000000" + sTexto.trimmed()).right(8); }

bool ConsultarTarjeta(const QString& sTarjeta, int nLocal, QVector<ClienteTarjeta>* clientes, bool bConTransaccion) {
    // Emptied before anything can fail, so the caller does not see the customers of an earlier
    // card.
    clientes->clear();
    // Tried again while its server does not answer, at most once every few
    // seconds; the cashier is told once per outage.
    ConectarBDCliente(true);
    // Offline: nothing to ask.
    if (!bConectadoCliente || !cnnCliente.Abierta()) return false;
    // An active card whose expiry day is today or later (of a customer with
    // a transaction type, when asked).
    QString plantilla = bConTransaccion ? QString(
                                              "SELECT a.cClieCode, sClieApel,sClieName, dNacmDate,c.IdLocal, "
                                              "nPuntCant, nTickCant, dUltTDate, sTranDesc "
                                              "FROM Cliente a, Transaccion b, Tarjeta c "
                                              "WHERE a.cTranCode = b.cTranCode AND ")
                                        : QString(
                                              "SELECT a.cClieCode, sClieApel,sClieName, dNacmDate,c.IdLocal, "
                                              "nPuntCant, nTickCant, dUltTDate "
                                              "FROM Cliente a, Tarjeta c WHERE ");
    // This tail is shared by both queries, so each must name its tables a and c and end where a
    // condition can follow.
    plantilla += " (c.cTarjActi=1 and " + Dialecto::SoloFecha(cnnCliente, "c.dCaduDate") +
                 ">=$) and "
                 "a.cClieCode = c.cClieCode AND a.IdLocal=c.IdLocal AND "
                 "nTarjNumb = '$'";
    // The values fill the $ marks in order: today, the card, then the premises. A new mark in the
    // text needs its value at the same position here.
    QVariantList valores{Hoy(), sTarjeta};
    // With another value of nLocal the customers of all premises are searched, and one card can
    // then give several rows.
    if (nLocal == 1 || nLocal == 2) {
        plantilla += "    AND a.IdLocal = $ ";
        valores << nLocal;
    }
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnCliente, ReemplazarParametros(plantilla, valores), rs)) return false;
    // No row leaves the list empty and still returns true, which is how a caller tells an unknown
    // card from a failed query.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ClienteTarjeta c;
        c.cClieCode = ValidaNulo(rs["cClieCode"]);
        c.IdLocal = ValidaNulo(rs["IdLocal"]).toInt();
        c.sClieApel = ValidaNulo(rs["sClieApel"]);
        c.sClieName = ValidaNulo(rs["sClieName"]);
        clientes->append(c);
    }
    return true;
}

bool ConsultarClienteLocal(qint64 nCodigo, int nIdLocal, bool* encontrado, QString* sNombre) {
    *encontrado = false;
    sNombre->clear();
    Conexion cnn;
    if (!objDBAdmin.AbrirBD(cnn, sConnectStringCliente, false)) return false;
    Recordset rs;
    const bool ok = objDBAdmin.EjecutarConsulta(
        cnn, Sentencia("SELECT * FROM cliente WHERE cClieCode=? AND IdLocal=?", {nCodigo, nIdLocal}), rs);
    // A customer that does not exist is no failure: the result stays true and *encontrado false.
    if (ok && !rs.Eof()) {
        *encontrado = true;
        *sNombre = ValidaNulo(rs["sClieApel"]) + " " + ValidaNulo(rs["sClieName"]);
    }
    // The row has been read by now, and the connection is closed after a failed query as well.
    objDBAdmin.CerrarBD(cnn);
    return ok;
}

bool LeerLocales(QVector<QPair<int, QString>>* locales) {
    locales->clear();
    Conexion cnn;
    if (!objDBAdmin.AbrirBD(cnn, sConnectStringCliente, false)) return false;
    Recordset rs;
    const bool ok = objDBAdmin.EjecutarConsulta(cnn, "SELECT idlocal,dsclocal FROM local", rs);
    // A failed query skips the rows but still reaches the close below, and the list stays empty.
    for (rs.MoveFirst(); ok && !rs.Eof(); rs.MoveNext())
        locales->append({ValidaNulo(rs["idlocal"]).toInt(), ValidaNulo(rs["dsclocal"])});
    objDBAdmin.CerrarBD(cnn);
    return ok;
}

bool CargarReglaPuntos(QString& sMotivo) {
    // Cleared so that a failed query returns no reason from an earlier call.
    sMotivo.clear();
    ConectarBDCliente(true);
    Recordset rs;
    if (bConectadoCliente && cnnCliente.Abierta()) {
        if (!objDBAdmin.EjecutarConsulta(cnnCliente, "SELECT * FROM Regla_Punto", rs)) return false;
        // A missing or incomplete rule in the customer database ends the load here. The local copy
        // is not tried and not overwritten, since it is saved only after a whole rule was taken.
        if (!TomarRegla(rs, sMotivo)) return false;
        SoltarBDCliente();
        GuardarCopiaReglaPuntos();
        return true;
    }
    // Reached only without a connection to the customer database; a query that failed on it has
    // already returned above.
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM Regla_Punto", rs)) return false;
    return TomarRegla(rs, sMotivo);
}

// Blanks alone count as no RUC. Any other text goes to the check untrimmed.
QString MotivoRucVenta(const QString& sRUC) { return sRUC.trimmed().isEmpty() ? QString() : MotivoRucInvalido(sRUC); }
