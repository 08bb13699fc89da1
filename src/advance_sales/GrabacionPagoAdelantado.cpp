#include "advance_sales/GrabacionPagoAdelantado.h"

#include <cmath>

#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/NumeracionVentaFutura.h"
#include "advance_sales/PasosVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dialecto.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/FilasMemoria.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/ProcedimientosCentral.h"
#include "core/TopeNumeracion.h"
#include "core/Version.h"
#include "core/cfgAdmin.h"
#include "motor/SaldoPago.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/quick/Numeracion.h"

namespace {

// The kind of a payment on account by its form of payment: cash ('01') is a
// PADE, any other form a PADV.
TipoOperacion TipoPago(const QString& sFormaPago) {
    return sFormaPago == "01" ? TipoOperacion::PagoEfectivo : TipoOperacion::PagoOtraForma;
}

const char* const kTipoPago = "PAGO";

template <class M>
QString Dos(Dinero::Monto<M> m) {
    return Dinero::Texto(m, Formato::kDosDecimales);
}

// The day's rate every payment is credited at.
Dinero::TipoCambio TasaDelDia() { return Dinero::TipoCambio::DeDecimal(nTipoCambio); }

// The least a payment can be.
constexpr double kPagoMinimo = 0.01;
// A payment: from a cent to the one bound of an amount, in whole cents.
constexpr LimitesImporte kLimitesPago{kPagoMinimo, Formato::kMontoMaximo, 2};

QVariant TextoONulo(const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }

// ---- the head office's side -------------------------------------------------

// The payment stored in its series' turn (TurnoSerie, held from here to the
// commit) by one statement, the head office deciding its number and item:
// the number the station took, when no till stored it first, else the
// series' highest plus one; the item, the paid document's highest plus one,
// voided payments included (never reused).
bool InsertarPago(Conexion& central, const QString& sCaja, qint64 nCodigo, const QJsonObject& c, QString*) {
    const QString sSerie = c["cSerieDocPago"].toString();
    const QString numero =
        "CASE WHEN (SELECT COUNT(*) FROM Pagos WHERE cSerieDocPago = ? AND NroDocPago = ?) = 0 THEN ? ELSE (SELECT " +
        Dialecto::CerosIzquierda(central, "s.siguiente", 6) + " FROM (SELECT COALESCE(MAX(" +
        Dialecto::NumeroEntero(central, "NroDocPago") +
        "), 0) + 1 AS siguiente FROM Pagos WHERE cSerieDocPago = ?) s) END";
    if (!objDBAdmin.EjecutarSentencia(
            central,
            Sentencia("INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                      "FechaPago, Monto, Moneda, nTipoCambio, IdTarjeta, IdBanco, NroCtaBancaria, NroOperacion, "
                      "NroCertificadoRetencion, NroDepositoDetraccion, cClieCode, idLocal, bEsPagoDetraccion, "
                      "cCodCaja, cCodOperLocal) VALUES (?, " +
                          numero +
                          ", ?, ?, ?, (SELECT COALESCE(MAX(NroItem), 0) + 1 FROM Pagos WHERE TipoDoc = ? AND "
                          "cSerieDoc = ? AND NroDoc = ?), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?)",
                      {sSerie,
                       sSerie,
                       c["NroDocPago"].toString(),
                       c["NroDocPago"].toString(),
                       sSerie,
                       c["TipoDoc"].toString(),
                       c["cSerieDoc"].toString(),
                       c["NroDoc"].toString(),
                       c["TipoDoc"].toString(),
                       c["cSerieDoc"].toString(),
                       c["NroDoc"].toString(),
                       c["FormaPago"].toString(),
                       c["FechaPago"].toString(),
                       c["Monto"].toDouble(),
                       c["Moneda"].toString(),
                       c["nTipoCambio"].toDouble(),
                       TextoONulo(c["IdTarjeta"].toString()),
                       TextoONulo(c["IdBanco"].toString()),
                       TextoONulo(c["NroCtaBancaria"].toString()),
                       TextoONulo(c["NroOperacion"].toString()),
                       TextoONulo(c["NroCertificadoRetencion"].toString()),
                       c["cClieCode"].toInt(),
                       c["idLocal"].toInt(),
                       c["bEsPagoDetraccion"].toInt(),
                       sCaja,
                       nCodigo}),
            true))
        return false;
    return c["bEsPagoDetraccion"].toInt() != 1 ||
           objDBAdmin.EjecutarSentencia(
               central,
               Sentencia("UPDATE Detraccion SET Estado = 'C' WHERE SerieDoc = ? AND NroDoc = ?",
                         {c["cSerieDoc"].toString(), c["NroDoc"].toString()}),
               true);
}

// The head office's own check of a payment, inside its transaction with
// the paid document's row held (payments on it, and its liquidation, take
// turns on that row alone), so that what another till paid on it meanwhile
// counts: the amount must be one a payment may have, and the paid document
// must still be valid and owe at least that much in the payment's currency.
EnvioCentral::Admision AdmitirPago(Conexion& central, const QJsonObject& c, QString* sMotivo) {
    const double nDecimal = c["Monto"].toDouble();
    const bool dolares = c["Moneda"].toString() == "E";
    if (!std::isfinite(nDecimal) || nDecimal > Formato::kMontoMaximo ||
        Soles::DeDecimal(nDecimal) < Soles::Centimos(1)) {
        *sMotivo = MensajeRango(CajaMonto(dolares), kPagoMinimo, Formato::kMontoMaximo);
        return EnvioCentral::Admision::Rechazado;
    }
    Recordset fila;
    if (central.motor() == Motor::PostgreSQL &&
        !objDBAdmin.EjecutarConsulta(central,
                                     Sentencia("SELECT cCodVta FROM Venta01 WHERE TipoDoc = ? AND cSerieDoc = ? AND " +
                                                   Dialecto::NumeroEntero(central, "NroDoc") + " = ? FOR UPDATE",
                                               {c["TipoDoc"].toString(), c["cSerieDoc"].toString(),
                                                c["NroDoc"].toString().trimmed().toLongLong()}),
                                     fila))
        return EnvioCentral::Admision::Fallo;
    const QString documento = Documento::DeFila(c["cSerieDoc"], c["NroDoc"]).Texto();
    bool vigente = false, documentoEnDolares = false;
    double saldo = 0, saldoUSD = 0;
    // A type the head office does not issue names no valid document.
    const std::optional<TipoDocumento> tipoDoc = TipoDocumentoDe(c["TipoDoc"].toString());
    if (tipoDoc && !ProcedimientosCentral::SaldoDocumento(central, *tipoDoc, c["cSerieDoc"].toString(),
                                                          c["NroDoc"].toString().trimmed().toLongLong(), &vigente,
                                                          &saldo, &saldoUSD, &documentoEnDolares))
        return EnvioCentral::Admision::Fallo;
    if (!vigente) {
        *sMotivo = "el documento " + documento + QString::fromUtf8(" ya no está vigente en la central.");
        return EnvioCentral::Admision::Rechazado;
    }
    // What it owes in the payment's currency at the rate the payment is
    // credited at.
    const SaldoPago::Saldo s =
        SaldoPago::SaldoDocumento(documentoEnDolares, Soles::DeDecimal(saldo), Dolares::DeDecimal(saldoUSD),
                                  Dinero::TipoCambio::DeDecimal(c["nTipoCambio"].toDouble()));
    const qint64 disponible = dolares ? s.nDolares.centimos() : s.nSoles.centimos();
    if (Soles::DeDecimal(nDecimal).centimos() > disponible) {
        *sMotivo = "el saldo del documento " + documento + " en la central es " + (dolares ? "US$ " : "S/. ") +
                   Dinero::Texto(disponible, Formato::kMiles) +
                   QString::fromUtf8(
                       " (otra caja registró un pago). El monto a pagar no debe ser mayor que el "
                       "saldo.");
        return EnvioCentral::Admision::Rechazado;
    }
    return EnvioCentral::Admision::Admitido;
}

// The payment as the head office numbered it and as the station took it (a
// payment recorded by an earlier version carries only the first).
Documento PagoCentral(const QJsonObject& c) {
    return Documento{DocumentoDe(TipoPago(c["FormaPago"].toString()), false).value(), c["cSerieDocPago"].toString(),
                     Documento::LeerNumero(c["NroDocPago"].toString())};
}
Documento PagoLocal(const QJsonObject& c) {
    Documento local = PagoCentral(c);
    if (c.contains("NroDocPagoLocal")) local.nNumero = Documento::LeerNumero(c["NroDocPagoLocal"].toString());
    return local;
}

// The station's rows take the number the head office gave, when it is not
// the one the station took: the advance operation (the only one of the
// series with the number taken, which passed every other's), and the
// counter when it is behind it.
bool NumeroFinalPago(const QJsonObject& c) {
    const Documento final = PagoCentral(c);
    const Documento local = PagoLocal(c);
    if (final == local) return true;
    return objDBAdmin.EjecutarSentencia(
               cnnLocal,
               Sentencia("UPDATE OperacionParalela SET cDocCodigo = ? WHERE cDocTipo = ? AND cDocSerie = ? "
                         "AND cDocCodigo = ?",
                         {final.nNumero, Valor(*final.tipo), final.sSerie, local.nNumero}),
               true) &&
           objDBAdmin.EjecutarSentencia(cnnLocal,
                                        Sentencia("UPDATE Config_Documento SET nDocCodigo = ? "
                                                  "WHERE cTipoDoc = ? AND nDocCodigo < ?",
                                                  {final.nNumero, Valor(*final.tipo), final.nNumero}),
                                        true);
}

// The ticket with the number the head office gave.
QString TicketFinalPago(const QJsonObject& c, const QString& sTicket) {
    QString ticket = sTicket;
    if (PagoCentral(c) != PagoLocal(c))
        ticket.replace(PasosVentaFutura::LineaNumeroTicketCuenta(PagoLocal(c)),
                       PasosVentaFutura::LineaNumeroTicketCuenta(PagoCentral(c)));
    return ticket;
}

}  // namespace

void RegistrarEnvioPagoAdelantado() {
    EnvioCentral envio;
    // The series' turn is held by the payments of that series only, from
    // the statement that numbers the payment to the commit; the paid
    // document's balance is checked before it, on the document's row held
    // (AdmitirPago).
    envio.SerieNumeracion = [](const QJsonObject& c) { return c["cSerieDocPago"].toString(); };
    // Found, the payment takes the number the head office gave; the one the
    // station took stays beside it (a payment recorded by an earlier
    // version carries only the first).
    envio.Buscar = [buscar = PasosVentaFutura::BuscarPorClaveLocal(
                        "SELECT NroItem, NroDocPago FROM Pagos WHERE cCodCaja = ? AND cCodOperLocal = ?")](
                       Conexion& central, const QString& sCajaPago, qint64 nCodigo, bool* existe, QString* sClave,
                       QJsonObject* contenido) {
        if (contenido && !contenido->contains("NroDocPagoLocal"))
            contenido->insert("NroDocPagoLocal", contenido->value("NroDocPago"));
        return buscar(central, sCajaPago, nCodigo, existe, sClave, contenido);
    };
    envio.Admitir = AdmitirPago;
    envio.sMaximoCodigo = "SELECT MAX(cCodOperLocal) FROM Pagos WHERE cCodCaja = ?";
    envio.Insertar = InsertarPago;
    envio.CompletarLocal = NumeroFinalPago;
    envio.TicketFinal = TicketFinalPago;
    // "PADE PA1-000003": the label the station gave, the head office's number.
    envio.DescripcionFinal = [](const QJsonObject& c, const QString& sDescripcion) {
        return sDescripcion.section(QLatin1Char(' '), 0, 0) + " " + PagoCentral(c).Texto();
    };
    GrabacionCentralLocal::RegistrarEnvio(kTipoPago, envio);
}

QString ValidarPago(const PantallaPago& p) {
    if (p.P_NroDoc.trimmed().isEmpty()) return "Seleccione el documento (BADE o FADE)";
    // What is owed is in the invoice's own currency.
    const SaldoPago::Saldo saldo =
        SaldoPago::SaldoDocumento(p.sMonedaDocumento == "DOLARES", p.nSaldoSoles, p.nSaldoDolares, TasaDelDia());
    if (saldo.bDolares ? saldo.nDolares.EsCero() : saldo.nSoles.EsCero())
        return "Ya no hay saldo por cancelar para este documento";
    if (p.sDscFormaPago.isEmpty() && p.sFormaPago.isEmpty()) return "Ingrese la Forma de Pago";
    if (p.sFormaPago != "01" && p.sFormaPago != "02" && p.sFormaPago != "03" && p.sFormaPago != "04")
        return QString::fromUtf8("Forma de pago desconocida: ") + p.sFormaPago;
    if (p.sFormaPago == "02" && p.sTarjeta.isEmpty()) return "Seleccione Tarjeta";
    if (p.sFormaPago == "03" && p.txtNroCertificadoRetencion.isEmpty()) return "Ingrese Nro.Cert.Retencion";
    if (p.sFormaPago == "04") {
        if (p.sBanco.isEmpty()) return "Seleccione Banco";
        if (p.txtNroCuenta.isEmpty()) return "Ingrese Nro Cuenta";
        if (p.txtNroOperacion.isEmpty()) return "Ingrese Nro Operacion";
    }
    // The references typed go to the head office as they stand, or not at all.
    const QString sTexto =
        RevisarTextosCajas({{p.sFormaPago == "03" ? p.txtNroCertificadoRetencion : QString(), "Nro Cert. Retencion"},
                            {p.sFormaPago == "04" ? p.txtNroCuenta : QString(), "Nro Cuenta"},
                            {p.sFormaPago == "04" ? p.txtNroOperacion : QString(), "Nro Operacion"}});
    if (!sTexto.isEmpty()) return sTexto;
    if (p.cboMoneda1.isEmpty()) return "Seleccione moneda";
    if (p.cboMoneda1 != "SOLES" && p.cboMoneda1 != "DOLARES") return "Moneda desconocida: " + p.cboMoneda1;
    const bool dolares = p.cboMoneda1 == "DOLARES";
    const QString monto = dolares ? p.txtMontoDolares : p.txtMontoSoles;
    if (monto.isEmpty()) return "Ingrese monto del pago";
    double nMonto = 0;
    QString sMensaje;
    if (!LeerMontoCaja(monto, CajaMonto(dolares), &nMonto, &sMensaje, kLimitesPago)) return sMensaje;
    // In the other currency, at the day's rate the payment is credited at
    // (what the tab shows).
    const bool mayor = dolares ? Dinero::LeerMonto<Dinero::MonedaDolares>(monto).value_or(Dolares()) > saldo.nDolares
                               : Dinero::LeerMonto<Dinero::MonedaSoles>(monto).value_or(Soles()) > saldo.nSoles;
    if (mayor) return "El monto a pagar no debe ser mayor que el saldo";
    return QString();
}

QString CajaMonto(bool bDolares) { return bDolares ? QStringLiteral("Monto $/.") : QStringLiteral("Monto S/."); }

QString TextoTicketPago(const DatosTicketPago& datos) {
    const QString CRLF = "\r\n";
    // The data as a line holds it (no line break nor printer command).
    DatosTicketPago t = datos;
    HacerImprimibles({&t.sDscFormaPago, &t.pagado.sSerie});
    QString texto, bloque;
    auto flush = [&] {
        texto += CRLF + bloque;
        bloque.clear();
    };
    PasosVentaFutura::AperturaTicketCuenta a = t;
    a.sEtiqueta = EtiquetaOperacion(t.tipo);
    PasosVentaFutura::AbrirTicketCuenta(texto, bloque, a);
    bloque = QString(39, '-');
    flush();
    // The payment line: form of payment and amount in the payment's currency.
    const QString dsc = t.tipo == TipoOperacion::PagoEfectivo ? t.sDscFormaPago : t.sDscFormaPago.toUpper();
    const QString izquierda = (" " + dsc + QString(19, ' ')).left(19);
    const QString monto = t.abono.bDolares ? "US$ " + Dos(t.abono.nDolares) : "S/. " + Dos(t.abono.nSoles);
    const QString derecha = (QString(19, ' ') + monto).right(19);
    bloque = izquierda + derecha;
    // Closing lines.
    flush();
    texto += CRLF + bloque + CRLF;
    bloque.clear();
    const QString saldo =
        (QString(t.saldo.bDolares ? "  Saldo x pagar (US$) " : "  Saldo x pagar (S/) ") + QString(23, ' ')).left(23) +
        (QString(15, ' ') + (t.saldo.bDolares ? Dos(t.saldo.nDolares) : Dos(t.saldo.nSoles))).right(15);
    bloque = saldo + CRLF + "  Ref: " + (t.pagado.tipo == TipoDocumento::Factura ? "FADE " : "BADE ") +
             t.pagado.Texto() + CRLF + CRLF;
    bloque += PasosVentaFutura::LineasCierreTicketCuenta(t);
    flush();
    return TextoRecibo(texto);
}

GrabacionPagoAdelantado::GrabacionPagoAdelantado(const PantallaPago& pantalla) : m_p(pantalla) {}

bool GrabacionPagoAdelantado::Grabar() {
    // Every failure the database object meets is held and told among the
    // recording's notices.
    const AvisosBDRetenidos todo;
    desenlace = GrabacionCentralLocal::ConFalloRetenido(Recorrer(), todo);
    return desenlace.fin != Desenlace::Fin::NoGrabado;
}

Desenlace GrabacionPagoAdelantado::Recorrer() {
    RegistrarEnvioPagoAdelantado();
    if (!Empezar(ValidarPago(m_p))) return desenlace;
    tipo = TipoPago(m_p.sFormaPago);
    const bool dolares = m_p.cboMoneda1 == "DOLARES";
    // Amounts: the typed one as typed (thousands separators dropped), the
    // other what the engine credits it at, at the day's rate.
    pago = Pago();
    pago.tipo = tipo;
    pago.tipoCambio = TasaDelDia();
    if (dolares)
        pago.nEfectivoDolares = Dinero::LeerMonto<Dinero::MonedaDolares>(m_p.txtMontoDolares).value_or(Dolares());
    else pago.nEfectivoSoles = Dinero::LeerMonto<Dinero::MonedaSoles>(m_p.txtMontoSoles).value_or(Soles());
    abono = MotorPago::AbonoCuenta(pago);
    const QString sTarjeta =
        m_p.P_cClienteCode.trimmed().isEmpty() ? QString() : ("00000000" + m_p.P_cClienteCode.trimmed()).right(8);

    // Authorisation: only a percentage left on the invoice tab's lines asks for it.
    bool conPorcentaje = false;
    if (m_p.gfax)
        for (int i = 0; i < m_p.gfax->RecordCount(); ++i) {
            const QVariant v = m_p.gfax->Celda(i, colPorcentaje);
            if (!v.isNull() && NumeroInicial(v.toString()) != 0) conPorcentaje = true;
        }
    if (!AutorizarPorcentaje(conPorcentaje, "No se grabó el pago: el supervisor no autorizó la operación."))
        return desenlace;

    Desenlace motivo;
    Conexion* pCentral = GrabacionCentralLocal::Central("No se grabó el pago.", motivo);
    if (!pCentral) return motivo;
    Conexion& central = *pCentral;
    AbrirGavetaConfigurada();

    const QDateTime ahora = Ahora();
    // Stored as the station stores every date, so the upload, the history
    // move and the reports read it back.
    const QString sFechaOper = FechaBD(ahora);
    auto parteLocal = [&](DocumentoCentral& doc, QList<Sentencia>& deshacer, Desenlace& motivo) {
        // One failure, one message: the database object's is told in it.
        const AvisosBDRetenidos avisos;
        auto noGrabado = [&] {
            motivo.NoGrabado(QString::fromUtf8("No se grabó el pago."), avisos.Aviso());
            return false;
        };
        if (QString tope; !TopeNumeracion::SiguienteCodigoOperacion(true, &nOperCode, &tope)) {
            motivo.Rechazar(Icono::Informacion, tope);
            return noGrabado();
        }

        // A PADV that repeats the operation recorded just before it (same
        // type, minute, card, amounts) is a double press: nothing is stored.
        if (tipo == TipoOperacion::PagoOtraForma) {
            PagoAdelantadoNuevo nuevo;
            nuevo.tipo = tipo;
            nuevo.dFecha = ahora;
            nuevo.sTarjeta = sTarjeta;
            nuevo.nMoneda = dolares ? 2 : 1;
            nuevo.nMontoSoles = abono.nSoles;
            nuevo.nMontoDolares = abono.nDolares;
            nuevo.nEfectivoSoles = abono.nSoles;
            bool repite = false;
            if (!RepitePagoAnterior(nOperCode, nuevo, &repite)) return noGrabado();
            if (repite) {
                motivo.Rechazar(Icono::Informacion, "El pago repite la operación " + QString::number(nOperCode - 1) +
                                                        " grabada en este mismo minuto con el mismo monto. No se "
                                                        "grabó el pago.");
                return false;
            }
        }

        ContadorAnterior anterior;
        QString sLog;
        // PADE or PADV: each its own document.
        const TipoDocumento tipoDoc = DocumentoDe(tipo, false).value();
        const auto numerado = NumerarPagoAdelantado(tipoDoc, central, sLog, motivo, &anterior);
        if (!numerado) return noGrabado();
        documento = *numerado;
        deshacer << PasosVentaFutura::DeshacerNumeracion(documento, anterior, tipoDoc);

        // A correlative once taken stays taken, stored or not.
        const QString sCorrelativo = GenerarCorrelativoImpresion(2);

        // Not sent yet, a PADE as a PADV: the closing's upload sends both.
        // Amount and cash columns alike hold the payment in both currencies
        // (nMoneda says which one it was made in).
        PasosVentaFutura::FilaOperacionParalela fila(nOperCode, tipo, sFechaOper, sTarjeta, documento);
        fila.nMoneda = dolares ? 2 : 1;
        fila.Montos(abono.nSoles, abono.nDolares);
        fila.Caja(abono.nSoles, abono.nDolares);
        if (!PasosVentaFutura::InsertarOperacionParalela(fila, &deshacer)) return noGrabado();

        QJsonObject c;
        c["cSerieDocPago"] = documento.sSerie;
        c["NroDocPago"] = documento.NumeroTexto();
        // The number taken here: the head office may give the next free one.
        c["NroDocPagoLocal"] = documento.NumeroTexto();
        c["TipoDoc"] = m_p.P_TipoDoc ? Codigo(*m_p.P_TipoDoc) : QString();
        c["cSerieDoc"] = m_p.P_cSerieDoc;
        c["NroDoc"] = m_p.P_NroDoc;
        c["FormaPago"] = m_p.sFormaPago;
        c["FechaPago"] = m_p.dFechaPago.toString("yyyyMMdd");
        c["Monto"] = dolares ? abono.nDolares.Decimal() : abono.nSoles.Decimal();
        c["Moneda"] = dolares ? "E" : "N";
        c["nTipoCambio"] = pago.tipoCambio.Decimal();
        c["IdTarjeta"] = m_p.sFormaPago == "02" ? m_p.sTarjeta : QString();
        c["IdBanco"] = m_p.sFormaPago == "04" ? m_p.sBanco : QString();
        c["NroCtaBancaria"] = m_p.sFormaPago == "04" ? m_p.txtNroCuenta : QString();
        c["NroOperacion"] = m_p.sFormaPago == "04" ? m_p.txtNroOperacion : QString();
        c["NroCertificadoRetencion"] = m_p.sFormaPago == "03" ? m_p.txtNroCertificadoRetencion : QString();
        c["cClieCode"] = m_p.P_cClienteCode.trimmed().toInt();
        c["idLocal"] = m_p.P_IdLocal.trimmed().toInt();
        c["bEsPagoDetraccion"] = m_p.bEsDetraccion ? 1 : 0;

        DatosTicketPago t;
        t.tipo = tipo;
        PasosVentaFutura::LlenarAperturaCuenta(t, sTarjeta, m_p.txtRUC, m_p.P_DscCliente, m_p.txtNombres, documento);
        t.sDscFormaPago = m_p.sDscFormaPago;
        t.abono = abono;
        // What the invoice still owes, in its own currency (a dollar invoice
        // paid at a later rate owes nothing in dollars, though its soles
        // balance at the issue rate goes below zero); nothing owed is 0.00.
        const SaldoPago::Saldo antes = SaldoPago::SaldoDocumento(m_p.sMonedaDocumento == "DOLARES", m_p.nSaldoSoles,
                                                                 m_p.nSaldoDolares, pago.tipoCambio);
        t.saldo = antes;
        t.saldo.nSoles = antes.SolesTras(abono.nSoles);
        t.saldo.nDolares = antes.DolaresTras(abono.nDolares);
        // The document it pays as its row stores it.
        t.pagado = Documento::DeFila(c["cSerieDoc"].toString(), c["NroDoc"].toString(),
                                     TipoDocumentoDe(c["TipoDoc"].toString()));
        PasosVentaFutura::LlenarPie(t, ahora, bAcceso, sSupervisor, sCorrelativo);
        sTexto = TextoTicketPago(t);

        doc.contenido = c;
        doc.sTicket = sTexto;
        doc.nImpresora = 2;
        doc.sDescripcion = PasosVentaFutura::Descripcion(EtiquetaOperacion(tipo), documento);
        doc.sClase = EtiquetaOperacion(tipo);
        // Its operation takes the head office's number when it is finished.
        doc.operaciones = {nOperCode};
        return true;
    };

    QJsonObject guardado;
    Desenlace d = GrabacionCentralLocal::Grabar(kTipoPago, central, parteLocal, &sItem, &guardado);
    if (d.Grabado()) {
        // As stored and printed.
        documento.nNumero = PagoCentral(guardado).nNumero;
        sTexto = TicketFinalPago(guardado, sTexto);
    }
    return d;
}
