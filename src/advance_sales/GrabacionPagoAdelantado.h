#pragma once
// Recording of a payment on account against a future-sale factura or boleta
// (PADE in cash, PADV by card, retention certificate or bank deposit): the
// number (PA1/PV1), the ticket on the alternate printer, the station's
// OperacionParalela row and the head office's Pagos row (with the
// detracción marked paid for the deposit to the detracción account), through
// GrabacionCentralLocal: the station's part pending, the head office's
// transaction, the station's part done, then the paper.
//
// Every till numbers its payments in the same two series, so the number the
// station takes (checked against the head office's highest, read without
// holding anything) is the one stored only when no other till stored it
// first: the head office's short transaction gives the next free one then,
// and the station's rows and the ticket take it before the paper prints.
//
// Plain class: the workspace fills it from its payments tab; tests run it
// without a window.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/PasosVentaFutura.h"
#include "core/Dinero.h"
#include "motor/Pago.h"
#include "motor/SaldoPago.h"

class FilasMemoria;

// What the recording reads from the payments tab (and the invoice tab).
struct PantallaPago {
    QString sFormaPago;     // bound code of dcbFormaPago: '01'..'04'
    QString sDscFormaPago;  // its shown text
    QDate dFechaPago;
    // The invoice chosen in the picker (factura or boleta), as the head
    // office's row holds it: the payment's row stores it, its ticket prints it.
    std::optional<TipoDocumento> P_TipoDoc;
    QString P_cSerieDoc, P_NroDoc, P_cClienteCode, P_IdLocal, P_DscCliente;
    // What the document owes, as the tab read it from its stored rows: in
    // its own currency (sMonedaDocumento) the one that counts, the other
    // is worked out at the day's rate.
    Soles nSaldoSoles;
    Dolares nSaldoDolares;
    QString sMonedaDocumento;            // lblMoneda: the invoice's currency, "SOLES" / "DOLARES"
    QString sTarjeta;                    // bound code of dcbTarjeta ('02')
    QString txtNroCertificadoRetencion;  // ('03')
    QString sBanco;                      // bound code of dcbBanco ('04')
    QString txtNroCuenta, txtNroOperacion;
    QString cboMoneda1;  // "SOLES" / "DOLARES"
    QString txtMontoSoles, txtMontoDolares;
    QString txtRUC, txtNombres;
    bool bEsDetraccion = false;          // chkEsDetraccion shown: bank '02' deposit
    const FilasMemoria* gfax = nullptr;  // the invoice tab's grid (authorisation)
};

// The tab's checks: empty when the payment may be recorded, else the
// message to show. The amount of the chosen currency must be a plain number
// from 0.01 to Formato::kMontoMaximo (no sign, exponent, "nan" or "inf"),
// not above the balance shown.
QString ValidarPago(const PantallaPago& p);
// The name of the amount box of a currency, as the messages give it.
QString CajaMonto(bool bDolares);

class GrabacionPagoAdelantado : public GrabacionCentralLocal::DocumentoGrabado {
public:
    explicit GrabacionPagoAdelantado(const PantallaPago& pantalla);

    // True when stored (or pending and finished later). False when nothing
    // was stored. Opens no box: `desenlace` says how it ended and what to
    // tell, for the tab to show. Once stored, the number and the ticket are
    // the ones the head office gave.
    bool Grabar();

    TipoOperacion tipo = TipoOperacion::PagoEfectivo;  // PADE or PADV
    qint64 nOperCode = 0;
    // The payment as typed (its amount the cash of its currency, the day's
    // rate) and as the engine credits it in both currencies.
    Pago pago;
    MotorPago::Abono abono;
    QString sItem;  // the head office's NroItem, once stored

private:
    Desenlace Recorrer();
    PantallaPago m_p;
};

// Ticket of a payment: opening, payment line and closing lines.
struct DatosTicketPago : PasosVentaFutura::AperturaTicketCuenta, PasosVentaFutura::PieTicket {
    TipoOperacion tipo = TipoOperacion::PagoEfectivo;  // PADE or PADV
    QString sDscFormaPago;
    MotorPago::Abono abono;  // printed in the currency it was made in
    // The balance to pay after this payment, printed in the invoice's own
    // currency.
    SaldoPago::Saldo saldo;
    // The document paid, as the payment's row stores it ("Ref: FADE
    // 005-000003").
    Documento pagado;
};
QString TextoTicketPago(const DatosTicketPago& t);

void RegistrarEnvioPagoAdelantado();
