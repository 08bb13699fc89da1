/*
 * Voids an advance-sale invoice or payment at the head office and then undoes its trace at the
 * station. CargarDocumento reads the live document, ValidarAnulacion gives an early answer, and
 * Anular hands the work to GrabacionCentralLocal. That engine is given three hooks:
 * AdmitirAnulacion repeats the checks under a row lock, InsertarAnulacion marks and records the
 * void, and ExtornarOperacion reverses the local operation. The hooks know the document through
 * the JSON started by Contenido and completed in Anular, so its keys must agree across these
 * functions.
 */
#include "advance_sales/AnulacionCtaCte.h"

#include "advance_sales/PasosVentaFutura.h"

#include <QJsonObject>

#include "core/CorrelativosImpresion.h"
#include "core/Dialecto.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/TipoOperacion.h"
#include "core/TopeNumeracion.h"

namespace AnulacionCtaCte {

namespace {

// Anular passes this same key to Grabar that RegistrarEnvioAnulacionCtaCte registers the hooks
// under; the two must stay equal.
const char* const kTipoEnvio = "ANULACION_CTACTE";
const QString CRLF = QStringLiteral("\r\n");

// The factura or boleta type of a kind: "0" and the index plus one.
QString TipoDocFactura(int iTipo) { return "0" + QString::number(iTipo + 1); }

// Digits only (after trimming); false otherwise.
bool Digitos(const QString& t, qint64& valor) {
    // An empty text would pass the loop below untouched, so it is refused here.
    if (t.isEmpty()) return false;
    // Compares with the ASCII digits, so a sign, a decimal point or a digit of another script is
    // refused.
    for (const QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    // Digits alone can still overflow: a number of 20 digits does not fit in a qint64, ok stays
    // false and the caller treats it as invalid.
    bool ok = false;
    valor = t.toLongLong(&ok);
    return ok;
}

// Runs a COUNT query. False means the query failed and leaves *n untouched; a count of zero
// returns true, so callers can tell "none" from "not known".
bool Contar(Conexion& cnn, const Sentencia& s, qint64* n) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) return false;
    *n = rs.Eof() ? 0 : ValidaNulo(rs[0]).toLongLong();
    return true;
}

// Accepts two stored forms. Eight characters without a hyphen are read as yyyyMMdd, so "20261212"
// is 12 December 2026; anything else goes through LeerFechaBD.
QDate FechaDe(const QVariant& v) {
    const QString t = ValidaNulo(v);
    if (t.size() == 8 && !t.contains('-')) return QDate::fromString(t, "yyyyMMdd");
    return LeerFechaBD(v).date();
}

// The consumption notes and liquidations linked to an invoice and not
// voided, at the head office (every station's uploaded ones) and at this
// station (those not uploaded yet).
// The invoice's sale code and the two types are bound (NotasVivas).
const QString kNotasVivas =
    " WHERE cOperCodeRela = ? AND COALESCE(cOperCodeAnul, 0) = 0 AND (cDocTipo = ? OR "
    "(cDocTipo = ? AND sGlosa LIKE '%REF. SIST. LOGISTICA%'))";
// The values follow the order of the placeholders in kNotasVivas. Swapping the two types would
// apply the sGlosa condition to liquidations instead of consumption notes.
QVariantList NotasVivas(qint64 nCodVta) {
    return {nCodVta, Valor(TipoDocumento::LiquidacionPagos), Valor(TipoDocumento::NotaConsumo)};
}

// ---- the head office's side -------------------------------------------------

// The head office's check of a void, with the voided document's row held
// until the commit (PostgreSQL; a SQLite head office is written by one
// transaction at a time): a payment on the invoice and its liquidation hold
// the same row, so what they store meanwhile is seen or waited for; two
// voids of one payment take turns on the payment's row. Nothing else of the
// head office waits for the void.
EnvioCentral::Admision AdmitirAnulacion(Conexion& central, const QJsonObject& c, QString* sMotivo) {
    if (central.motor() == Motor::PostgreSQL) {
        Recordset filas;
        // Takes the lock before Verificar counts anything. Counting first would leave a gap in
        // which a payment could be stored after the count and before the lock. A payment is found
        // by series and number, an invoice by its sale code.
        const Sentencia retener = c["iTipo"].toInt() == PADE
                                      ? Sentencia("SELECT NroItem FROM Pagos WHERE cSerieDocPago = ? AND " +
                                                      Dialecto::NumeroEntero(central, "NroDocPago") + " = ? FOR UPDATE",
                                                  {c["sSerie"].toString(), c["nNumero"].toVariant().toLongLong()})
                                      : Sentencia("SELECT cCodVta FROM Venta01 WHERE cCodVta = ? FOR UPDATE",
                                                  {c["nCodVta"].toVariant().toLongLong()});
        if (!objDBAdmin.EjecutarConsulta(central, retener, filas)) return EnvioCentral::Admision::Fallo;
    }
    // A check that could not be completed becomes Fallo, not Rechazado: a failed query says
    // nothing about the document, and sMotivo is filled just for a rejection.
    switch (Verificar(central, c, sMotivo)) {
    case Verificacion::Valido: return EnvioCentral::Admision::Admitido;
    case Verificacion::Rechazado: return EnvioCentral::Admision::Rechazado;
    case Verificacion::NoVerificado: break;
    }
    return EnvioCentral::Admision::Fallo;
}

// Stamps the document as voided and then logs the void in AnulacionCtaCte. A false return from
// either step means the void must not be kept, so both belong to the caller's transaction.
bool InsertarAnulacion(Conexion& central, const QString& sCaja, qint64 nCodigo, const QJsonObject& c, QString* sClave) {
    const int iTipo = c["iTipo"].toInt();
    const QString ahora = Dialecto::AhoraSQL(central);
    int filas = 0;
    // The FechaAnulacion IS NULL condition keeps an earlier void's date from being overwritten and
    // makes the row count tell whether this call did the voiding.
    const bool ok =
        iTipo == PADE
            ? objDBAdmin.EjecutarSentencia(
                  central,
                  Sentencia("UPDATE Pagos SET FechaAnulacion = " + ahora + " WHERE cSerieDocPago = ? AND " +
                                Dialecto::NumeroEntero(central, "NroDocPago") + " = ? AND FechaAnulacion IS NULL",
                            {c["sSerie"].toString(), c["nNumero"].toVariant().toLongLong()}),
                  true, &filas)
            : objDBAdmin.EjecutarSentencia(central,
                                           Sentencia("UPDATE Venta01 SET FechaAnulacion = " + ahora +
                                                         " WHERE cCodVta = ? AND FechaAnulacion IS NULL",
                                                     {c["nCodVta"].toVariant().toLongLong()}),
                                           true, &filas);
    // Zero rows means that no live document was left to stamp, so no void is logged for it.
    if (!ok || filas == 0) return false;
    // cCodCaja and cCodOperLocal are the pair that the Buscar hook looks up to find a void already
    // stored. Payments are logged as "PA"; an invoice of kind 0 is logged as "01" and kind 1 as
    // "02".
    if (!objDBAdmin.EjecutarSentencia(
            central,
            Sentencia("INSERT INTO AnulacionCtaCte (cCodCaja, cCodOperLocal, TipoDoc, cSerieDoc, NroDoc, cCodVta, "
                      "FechaAnulacion, cSupervisor) VALUES (?, ?, ?, ?, ?, ?, " +
                          ahora + ", ?)",
                      {sCaja, nCodigo, iTipo == PADE ? QString("PA") : TipoDocFactura(iTipo), c["sSerie"].toString(),
                       c["sNumero"].toString(), c["nCodVta"].toVariant().toLongLong(), c["sSupervisor"].toString()}),
            true))
        return false;
    *sClave = "0";  // the void ticket's file name
    return true;
}

// ---- the station's side, once the head office voided the payment -------------

// The local reversal of the payment's advance-sale operation, inside the
// transaction that marks the void done: all of it or nothing.
bool ExtornarOperacion(const QJsonObject& c) {
    // Zero comes from Anular for invoices, and for payments without a single matching local
    // operation. There is nothing to reverse then, which counts as success.
    const qint64 nOper = c["cOperCode"].toVariant().toLongLong();
    if (nOper == 0) return true;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT cOperTipo, cOperCodeRela FROM OperacionParalela "
                                               "WHERE cOperCode = ? AND cEstado = '1' AND cOperFlagAbierto = 1",
                                               {nOper}),
                                     rs))
        return false;
    if (rs.Eof()) return true;  // closed by a Z report or no longer valid: nothing to reverse
    const QVariant vTipo = rs["cOperTipo"];
    const qint64 nRela = ValidaNulo(rs["cOperCodeRela"]).toLongLong();
    qint64 nNuevo = 0;
    // The reversal is an operation of its own and needs its own code, which the original row will
    // point to.
    if (!TopeNumeracion::SiguienteCodigoOperacion(true, &nNuevo, nullptr)) return false;
    // Records the reversal with the original's type but in state '0', with the date, register,
    // shift and user that Anular put in the content rather than the current ones.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi, "
                      "cTurnoCodi, cUserDesc) VALUES (?, ?, ?, 'ANULACION', '0', ?, ?, ?)",
                      {nNuevo, vTipo, c["dOperFech"].toString(), c["sCaja"].toString(), c["sTurno"].toString(),
                       c["sUsuario"].toString()}),
            true))
        return false;
    // Takes the original out of force and links it to its reversal through cOperCodeAnul. The link
    // needs nNuevo, so the code is drawn before this step.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE OperacionParalela SET cEstado = '0', cOperCodeAnul = ? WHERE cOperCode = ?",
                      {nNuevo, nOper}),
            true))
        return false;
    // Removes the operation's still open rows in Operacion, limited to consumption orders and
    // liquidations; rows with cOperFlagAbierto other than 1 stay.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("DELETE FROM Operacion WHERE cOperCode = ? AND cOperFlagAbierto = 1 "
                      "AND cDocTipo IN (?, ?)",
                      {nOper, Valor(TipoDocumento::OrdenConsumo), Valor(TipoDocumento::LiquidacionPagos)}),
            true))
        return false;
    // The nRela test matters: 0 is the value written for "no related operation", so running these
    // statements with 0 would touch operations that have no link to this payment.
    if ((EsTipo(vTipo, TipoOperacion::OrdenConsumo) || EsTipo(vTipo, TipoOperacion::Liquidacion)) && nRela != 0) {
        if (!objDBAdmin.EjecutarSentencia(cnnLocal,
                                          Sentencia("UPDATE OperacionParalela SET cEstado = '1', cOperCodeRela = 0 "
                                                    "WHERE cOperCodeRela = ? AND cOperTipo <> ?",
                                                    {nRela, Valor(TipoOperacion::OrdenConsumo)}),
                                          true) ||
            !objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("DELETE FROM OperacionParalela WHERE cOperCode = ? AND cOperFlagAbierto = 1", {nRela}),
                true) ||
            !objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("DELETE FROM Operacion WHERE cOperCode = ? AND cOperFlagAbierto = 1", {nRela}),
                true))
            return false;
    }
    return true;
}

}  // namespace

// The order is part of the contract, since Etiqueta uses iTipo as an index into this list.
QStringList Tipos() { return {"FADE", "BADE", "PADE"}; }

// Finds the live document and fills doc for the screen and for the later void. The result tells
// apart missing input, a number that is not digits, a head office that could not be read and a
// document that does not exist or is already voided.
Carga CargarDocumento(int iTipo, const QString& sSerie, const QString& sNumero, Documento& doc) {
    // Cleared before the first check, so that a call that does not reach Cargado cannot leave the
    // previous document ready to be voided.
    doc = Documento();
    const QString serie = sSerie.trimmed();
    const QString numero = sNumero.trimmed();
    if (iTipo < FADE || iTipo > PADE || serie.isEmpty() || numero.isEmpty()) return Carga::Vacia;
    qint64 n = 0;
    // The queries compare n, not the typed text: "0000123" becomes 123. The trimmed text is kept
    // apart in sNumero.
    if (!Digitos(numero, n)) return Carga::NumeroInvalido;
    Conexion* central = CentralMantenida(true);
    if (!central) return Carga::Fallo;
    Recordset rs;
    // A payment can span several rows of Pagos, told apart by NroItem, so it is searched by the
    // payment's own series and number and not by those of the invoice it pays.
    if (iTipo == PADE) {
        if (!objDBAdmin.EjecutarConsulta(
                *central,
                Sentencia(
                    "SELECT P.cSerieDoc AS \"cSerieDoc\", P.NroDoc AS \"NroDoc\", "
                    "(SELECT vDscTipoPago FROM tipoformapago WHERE cCodTipoPago = P.FormaPago) AS \"Forma Pago\", "
                    "P.FechaPago AS \"Fecha\", P.Monto AS \"Monto\", "
                    "CASE P.Moneda WHEN 'N' THEN 'Soles' WHEN 'E' THEN 'Dolares' END AS \"Moneda\" "
                    "FROM Pagos P WHERE P.cSerieDocPago = ? AND " +
                        Dialecto::NumeroEntero(*central, "P.NroDocPago") +
                        " = ? "
                        "AND P.FechaAnulacion IS NULL ORDER BY P.NroItem",
                    {serie, n}),
                rs))
            return Carga::Fallo;
        // These are integer divisions, so 1000 / 15 gives 66. There is one width for each of the
        // six displayed columns.
        doc.aAnchos = {1000 / 15, 1000 / 15, 1000 / 15, 1000 / 15, 1000 / 15, 1000 / 15};
    } else {
        if (!objDBAdmin.EjecutarConsulta(
                *central,
                Sentencia("SELECT DscCliente AS \"Cliente\", "
                          "CASE IdLocal WHEN 1 THEN 'Sur' WHEN 2 THEN 'Norte' END AS \"Local\", "
                          "CASE cCodMoneda WHEN 'N' THEN 'Soles' WHEN 'E' THEN 'Dolares' END AS \"Moneda\", "
                          "TotVta AS \"TotVta\", TotVtaUSD AS \"TotVtaUSD\", fechaemision AS \"FechaEmision\", "
                          "cCodVta AS \"cCodVta\" FROM Venta01 WHERE TipoDoc = ? AND cSerieDoc = ? "
                          "AND " +
                              Dialecto::NumeroEntero(*central, "NroDoc") +
                              " = ? AND FechaAnulacion IS NULL ORDER BY cCodVta",
                          {TipoDocFactura(iTipo), serie, n}),
                rs))
            return Carga::Fallo;
        // Six widths for seven selected columns: cCodVta comes last in the query and is not
        // displayed.
        doc.aAnchos = {3000 / 15, 700 / 15, 700 / 15, 750 / 15, 750 / 15, 1200 / 15};
    }
    if (rs.Eof()) return Carga::NoExiste;
    doc.iTipo = iTipo;
    doc.sSerie = serie;
    doc.sNumero = numero;
    doc.nNumero = n;
    // The limit of six keeps cCodVta out of the captions and the rows; it is read by name further
    // down. A new displayed column must go before it, with the widths and both limits adjusted.
    for (int i = 0; i < 6; ++i) doc.aCaptions << rs.NombreCampo(i);
    for (const auto& fila : rs.Filas()) doc.aFilas << fila.mid(0, 6);
    // The reads by name below take the current row, which is the lowest NroItem for a payment and
    // the lowest cCodVta for an invoice.
    rs.MoveFirst();
    if (iTipo == PADE) {
        doc.nMonto = ValidaNulo(rs["Monto"]).toDouble();
        doc.dFecha = FechaDe(rs["Fecha"]);
    } else {
        doc.nMonto = ValidaNulo(rs["TotVta"]).toDouble();
        doc.dFecha = FechaDe(rs["FechaEmision"]);
        // The sale code identifies the invoice from here on: the lock, the update and the search
        // for linked notes use it, not the series and number.
        doc.nCodVta = ValidaNulo(rs["cCodVta"]).toLongLong();
    }
    doc.sMoneda = ValidaNulo(rs["Moneda"]);
    return Carga::Cargado;
}

// Builds the part of the content that Verificar needs. Anular adds the station's data on top,
// while ValidarAnulacion sends it as it is.
QJsonObject Contenido(const Documento& doc) {
    QJsonObject c;
    c["iTipo"] = doc.iTipo;
    c["sSerie"] = doc.sSerie;
    c["sNumero"] = doc.sNumero;
    // JSON numbers are doubles, which hold integers exactly up to 9007199254740992 (2 to the
    // 53rd). Readers turn them back with toVariant().toLongLong().
    c["nNumero"] = static_cast<double>(doc.nNumero);
    c["nCodVta"] = static_cast<double>(doc.nCodVta);
    return c;
}

// Decides whether the document can be voided, in this order: already voided, not found, live
// payments, live notes. The first obstacle found gives the message. It runs once without a lock
// for ValidarAnulacion and again inside AdmitirAnulacion. A failed count ends in NoVerificado,
// never in Valido.
Verificacion Verificar(Conexion& central, const QJsonObject& c, QString* sMotivo) {
    const int iTipo = c["iTipo"].toInt();
    const QString serie = c["sSerie"].toString();
    const qint64 n = c["nNumero"].toVariant().toLongLong();
    const qint64 nCodVta = c["nCodVta"].toVariant().toLongLong();
    auto rechazar = [&](const QString& motivo) {
        *sMotivo = motivo;
        return Verificacion::Rechazado;
    };
    qint64 anulados = 0, vigentes = 0;
    if (iTipo == PADE) {
        if (!Contar(central,
                    Sentencia("SELECT COUNT(*) FROM Pagos WHERE cSerieDocPago = ? AND " +
                                  Dialecto::NumeroEntero(central, "NroDocPago") + " = ? AND FechaAnulacion IS NOT NULL",
                              {serie, n}),
                    &anulados) ||
            !Contar(central,
                    Sentencia("SELECT COUNT(*) FROM Pagos WHERE cSerieDocPago = ? AND " +
                                  Dialecto::NumeroEntero(central, "NroDocPago") + " = ? AND FechaAnulacion IS NULL",
                              {serie, n}),
                    &vigentes))
            return Verificacion::NoVerificado;
        // Tested before the live count, because a voided payment normally has no live rows and
        // would otherwise be reported as nonexistent. One voided row is enough to refuse.
        if (anulados > 0) return rechazar("El documento seleccionado ya se encuentra anulado");
        if (vigentes == 0) return rechazar(QString::fromUtf8("Documento no existe o no es válido"));
        return Verificacion::Valido;
    }
    const QString tipoDoc = TipoDocFactura(iTipo);
    // The voided count goes by type, series and number, while the live count also demands the sale
    // code, so a different sale that now bears the same number does not pass for the loaded one.
    if (!Contar(central,
                Sentencia("SELECT COUNT(*) FROM Venta01 WHERE TipoDoc = ? AND cSerieDoc = ? "
                          "AND " +
                              Dialecto::NumeroEntero(central, "NroDoc") + " = ? AND FechaAnulacion IS NOT NULL",
                          {tipoDoc, serie, n}),
                &anulados) ||
        !Contar(central,
                Sentencia("SELECT COUNT(*) FROM Venta01 WHERE cCodVta = ? AND TipoDoc = ? AND cSerieDoc = ? "
                          "AND " +
                              Dialecto::NumeroEntero(central, "NroDoc") + " = ? AND FechaAnulacion IS NULL",
                          {nCodVta, tipoDoc, serie, n}),
                &vigentes))
        return Verificacion::NoVerificado;
    if (anulados > 0) return rechazar("El documento seleccionado ya se encuentra anulado");
    if (vigentes == 0) return rechazar(QString::fromUtf8("Documento no existe o no es válido"));
    qint64 pagos = 0;
    // Looks for payments through the invoice's type, series and number, as Pagos stores them in
    // TipoDoc, cSerieDoc and NroDoc. Voided payments do not block, so voiding the payments first
    // clears the way for the invoice.
    if (!Contar(
            central,
            Sentencia("SELECT COUNT(*) FROM Pagos WHERE cSerieDoc = ? AND " +
                          Dialecto::NumeroEntero(central, "NroDoc") + " = ? AND TipoDoc = ? AND FechaAnulacion IS NULL",
                      {serie, n, tipoDoc}),
            &pagos))
        return Verificacion::NoVerificado;
    if (pagos > 0)
        return rechazar("El documento seleccionado no se puede anular por presentar Pagos asociados sin anular.");
    qint64 notasCentral = 0, notasLocales = 0;
    // The local count skips rows with cFlagSincronizacion '1', which the head office count already
    // covers. A NULL flag is taken as '0' and counted, so a note not yet uploaded still blocks the
    // void.
    if (!Contar(central, Sentencia("SELECT COUNT(*) FROM OperacionParalela" + kNotasVivas, NotasVivas(nCodVta)),
                &notasCentral) ||
        !Contar(cnnLocal,
                Sentencia("SELECT COUNT(*) FROM OperacionParalela" + kNotasVivas +
                              " AND COALESCE(cFlagSincronizacion, '0') <> '1'",
                          NotasVivas(nCodVta)),
                &notasLocales))
        return Verificacion::NoVerificado;
    if (notasCentral + notasLocales > 0)
        return rechazar(
            "El documento seleccionado no se puede anular por presentar Notas de Consumo asociadas "
            "sin anular.");
    return Verificacion::Valido;
}

// An early answer for the user. It holds no lock, so it can be out of date by the time Anular
// runs; the check that decides is the one in AdmitirAnulacion.
Verificacion ValidarAnulacion(const Documento& doc, QString* sMotivo) {
    Conexion* central = CentralMantenida(true);
    if (!central) return Verificacion::NoVerificado;
    return Verificar(*central, Contenido(doc), sMotivo);
}

// Gives the local operation of a payment, or 0 when the number is invalid, the query fails, or the
// match is not unique. Anular takes 0 as no operation to reverse.
qint64 BuscarDocumento(const QString& sSerie, const QString& sNumero) {
    qint64 n = 0;
    if (!Digitos(sNumero.trimmed(), n)) return 0;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT DISTINCT cDocTipo, cDocSerie, cDocCodigo, cOperCode FROM OperacionParalela "
                      "WHERE (cOperFlagAbierto = 1 OR cEstado = '1') AND cDocSerie = ? AND cDocCodigo = ?",
                      {sSerie.trimmed(), n}),
            rs))
        return 0;
    // DISTINCT folds repeated rows of one operation into one, so a count above 1 means different
    // operations or document types share the number, and none is chosen.
    if (rs.RecordCount() != 1) return 0;
    rs.MoveFirst();
    return ValidaNulo(rs["cOperCode"]).toLongLong();
}

QString Etiqueta(int iTipo, const QString& sSerie) {
    if (iTipo == FADE || iTipo == BADE) return Tipos().value(iTipo);
    // Payments are told apart by their series, in either case: "PA01" and "pa01" give PADE,
    // another series gives PADV.
    return sSerie.toUpper().startsWith("PA") ? "PADE" : "PADV";
}

QString TextoTicket(const DatosTicket& datos) {
    // The data as a line holds it (no line break nor printer command).
    DatosTicket t = datos;
    // Changes the fields in place through pointers, which is why it works on the copy t. It has to
    // run before the text is assembled, as the lines below insert these fields directly.
    HacerImprimibles({&t.sEtiqueta, &t.sMoneda, &t.sSerie, &t.sNumero, &t.sSupervisor, &t.sUsuario, &t.sCaja, &t.sTurno,
                      &t.sVersion, &t.sCorrelativo});
    auto centrado = [](const QString& s) { return CentradaRecibo(s); };
    const QString titulo = centrado("TRANSACCION ANULADA");
    QString s;
    // Blank header lines are dropped, so a partly filled header leaves no gaps on the paper.
    for (const QString& linea : t.aCabecera)
        if (!linea.trimmed().isEmpty()) s += centrado(linea) + CRLF;
    s += CRLF;
    s += QString(13, ' ') + FormatoFecha(t.dFecha, "dd/mm/yyyy (ddd)") + CRLF;
    s += titulo + CRLF;
    s += QString(13, ' ') + FormatoFecha(t.dFechaDocumento, "dd/mm/yyyy (ddd)") + CRLF;
    s += QString(18, ' ') + t.sEtiqueta + CRLF;
    s += QString(39, '-') + CRLF;
    s += CRLF;
    // The currency sign takes three characters in both cases. With the 9 of the label and the 26
    // of the amount the line is 38 wide, the same as the ITEM line below with 9 and 29, so both
    // figures end in the same column.
    s += "CASH/TL  " + QString(t.sMoneda == "Dolares" ? "$  " : "S/.") +
         AlinearDerecha("*" + FormatoNumero(t.nMonto, "###,###,##0.00"), 26) + CRLF;
    s += "   ITEM  " + AlinearDerecha("*" + FormatoNumero(1, "###,##0.00"), 29) + CRLF;
    s += CRLF;
    s += QString(10, ' ') + "Documento:" + TextoDocumento(t.sSerie.toUpper(), t.sNumero.toLongLong(), 7) + CRLF;
    s += CRLF;
    s += titulo + CRLF;
    s += CRLF;
    s += " " + t.sUsuario.left(10) + " " + FormatoFecha(t.dFecha, "hh:nn") + " " + CRLF;
    s += "Supervisor: " + t.sSupervisor.left(10) + " " + CRLF;
    s += "CAJA: " + t.sCaja + "   TURNO: " + t.sTurno + CRLF;
    s += "Correlativo: " + t.sCorrelativo;
    return TextoRecibo(s);
}

// Describes this kind of void to the engine. Anular calls it before Grabar, so the hooks are in
// place when the void is recorded.
void RegistrarEnvioAnulacionCtaCte() {
    EnvioCentral envio;
    // Searches by the same register and local code that InsertarAnulacion writes, so a void that
    // already reached the head office can be recognized.
    envio.Buscar =
        PasosVentaFutura::BuscarPorClaveLocal("SELECT 0 FROM AnulacionCtaCte WHERE cCodCaja = ? AND cCodOperLocal = ?");
    envio.sMaximoCodigo = "SELECT MAX(cCodOperLocal) FROM AnulacionCtaCte WHERE cCodCaja = ?";
    envio.Admitir = AdmitirAnulacion;
    // Admitir and Insertar work on the head office connection they are given; CompletarLocal works
    // on cnnLocal.
    envio.Insertar = InsertarAnulacion;
    envio.CompletarLocal = ExtornarOperacion;
    GrabacionCentralLocal::RegistrarEnvio(kTipoEnvio, envio);
}

Resultado Anular(const Documento& doc, const QString& sSupervisor) {
    RegistrarEnvioAnulacionCtaCte();
    Resultado r;
    // A document that was not loaded returns the default result, before the head office is
    // contacted or a print correlative is used.
    if (!doc.Cargado()) return r;
    // Every failure the database object meets is held and told among the
    // void's notices.
    const AvisosBDRetenidos todo;
    Conexion* pCentral = GrabacionCentralLocal::Central(QString(), r.desenlace);
    if (!pCentral) return r;
    Conexion& central = *pCentral;
    // Looked up before recording, because the code travels in the content and ExtornarOperacion
    // reads it from there. Invoices get 0, so they cause no local reversal.
    r.nOperCode = doc.iTipo == PADE ? BuscarDocumento(doc.sSerie, doc.sNumero) : 0;
    // Taken once, so the ticket and the dOperFech of the reversal carry the same moment.
    const QDateTime ahora = Ahora();
    // Supplies the station's part of the record: the ticket text and the content the hooks will
    // read. It captures r by reference, so the ticket text also reaches the caller. Returning
    // false reports that this part could not be prepared.
    auto parteLocal = [&](DocumentoCentral& d, QList<Sentencia>&, Desenlace&) {
        const QString sCorrelativo = GenerarCorrelativoImpresion(1);
        if (sCorrelativo.isEmpty()) return false;  // told
        CargarCabeceraImpresion();
        DatosTicket t;
        t.aCabecera = aCabeceraImpresion;
        t.dFechaDocumento = doc.dFecha;
        t.sEtiqueta = Etiqueta(doc.iTipo, doc.sSerie);
        t.sMoneda = doc.sMoneda;
        t.nMonto = doc.nMonto;
        t.sSerie = doc.sSerie;
        t.sNumero = doc.sNumero;
        PasosVentaFutura::LlenarPie(t, ahora, true, sSupervisor, sCorrelativo);
        r.sTexto = TextoTicket(t);
        QJsonObject c = Contenido(doc);
        // These keys are read by name in InsertarAnulacion and ExtornarOperacion. A misspelled
        // cOperCode would read as 0 there, and the reversal would be skipped without an error.
        c["cOperCode"] = static_cast<double>(r.nOperCode);
        c["sSupervisor"] = sSupervisor;
        c["sCaja"] = sCaja;
        c["sTurno"] = sTurno;
        c["sUsuario"] = sUsuario;
        c["dOperFech"] = FechaBD(ahora);
        d.contenido = c;
        d.sTicket = r.sTexto;
        d.nImpresora = 1;
        d.sDescripcion =
            TextoDocumento(doc.sSerie.toUpper(), doc.sNumero.toLongLong(), 7) + QString::fromUtf8(" (anulación)");
        // The payment's operation, reversed here when the void is finished.
        if (r.nOperCode != 0) d.operaciones = {r.nOperCode};
        return true;
    };
    r.desenlace =
        GrabacionCentralLocal::ConFalloRetenido(GrabacionCentralLocal::Grabar(kTipoEnvio, central, parteLocal), todo);
    return r;
}

}  // namespace AnulacionCtaCte
