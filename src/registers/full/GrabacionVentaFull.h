#pragma once
// Recording of a full-register sale or advance operation: authorisation of
// discounts, the change check, operation code and document number, the
// ticket, the rows of Operacion / OperacionParalela / OperacionParalelaProducto,
// a liquidation's links, and the loyalty points. Plain class: it receives the
// sale's lines, its payment and its totals as the sale engine's values
// (motor/Venta.h, motor/Pago.h), never a box's text, and stores and prints
// those very figures; tests run it without a window.
//
// The station's recording rule: the numbering, every row, a liquidation's
// updates and the print correlative go in one local transaction; the paper
// is printed only after the commit (a paper that fails to print leaves a
// stored recording that can be printed again); a failure before the commit
// stores nothing. The recording opens no box: it returns its outcome
// (core/Desenlace.h) with the reasons, which the register shows once it is
// over. The points follow the commit.

#include <QList>
#include <QString>
#include <QVector>
#include <functional>

#include "core/Desenlace.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "motor/Pago.h"
#include "motor/Venta.h"
#include "registers/full/TicketVentaFull.h"

class FilasVentaFull;
class TotalesVentaFull;

// What the recording takes from the register. It writes back only what a
// recorded operation leaves for the next one (the liquidation's follow-up)
// and the cash it fills for an exact payment.
struct PantallaVentaFull {
    // The sale type: Efectivo, Tarjeta (VOUCHER), OrdenConsumo, NotaConsumo,
    // PagoEfectivo (PADE), PagoOtraForma (PADV), LiquidacionPagos (LIQPAD).
    TipoOperacion tipo = TipoOperacion::Efectivo;
    bool bVoucher = false;  // a card voucher was accepted for it
    bool bLiquidaNC = false;
    int nIdClienteLocal = 0;
    QString txtRUC, txtTarjeta, txtLocal, txtNombres;
    int nLocalNombre = 0;  // the premises txtNombres was looked up at (0: typed, or none)
    // The sale: the grid's lines, its totals and its payment (cash, change
    // and cards; for PADE and PADV the amount paid, in soles or in dollars).
    QVector<DetalleVenta> lineas;
    Soles nTotal;
    Dolares nTotalDolares;
    Pago pago;
    // A liquidation's: the advance payments it settles (their sum), and what
    // a recorded liquidation leaves for the sale document that follows it:
    // its code, its advance amount and its payment.
    Soles nTotalPA;
    qint64 nLiquidacion = 0;
    Soles nPadeLiquidacion;
    Pago pagoLiquidacion;
    // The advance payment an N/C draws on (its code).
    qint64 nPagoNota = 0;
    QString txtGlosa, txtsupervisor;
    // Codes of the linked operations (first and second list), in list order.
    QList<qint64> aOperaciones0, aOperaciones1;

    // The lines, totals and payment as the totals left them.
    void TomarTotales(const TotalesVentaFull& t, const FilasVentaFull& filas);
};

// The amount of a payment on account as its two boxes hold it (soles, or
// dollars): each read by the one reading of a box of money (an empty box is
// 0), and one of them above 0. The payment (cash in soles, or in dollars) or
// the message naming the box; *bDolares tells which box it names.
std::optional<Pago> LeerPagoAdelantado(const QString& sSoles, const QString& sDolares, QString* sMensaje,
                                       bool* bDolares);

class GrabacionVentaFull {
public:
    explicit GrabacionVentaFull(PantallaVentaFull& pantalla);

    // The supervisor's authorisation: true when granted (the supervisor's
    // name is then in pantalla.txtsupervisor).
    std::function<bool()> PedirAutorizacion;
    // An advance payment by other means equal to the one recorded just
    // before it: true to record it again. Asked by the register (without it,
    // nothing is recorded).
    std::function<bool()> ConfirmarRepetido;
    // The supervisor authorised this sale (in and out: an earlier attempt's
    // authorisation is asked again).
    bool bAcceso = false;

    // Runs the recording: Grabado when the operation is stored; otherwise
    // the notices say why (none when the cashier declined a question).
    Desenlace Grabar();

    // What the run gave.
    TipoOperacion tipo = TipoOperacion::Efectivo;   // the operation's kind
    TipoDocumento tipoDoc = TipoDocumento::Boleta;  // the document the kind issues (DocumentoDe)
    Documento documento;                            // as the numbering gave it: type, series and number
    QString sRuc;
    int nCodigo = 0;
    QString sTexto;  // the ticket
    bool bImpreso = false;
    // The payment stored and printed.
    Pago pago;
    int nProducto = -1;

private:
    bool EscribirParalela(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha, Soles nSubtotalLiq);
    bool EscribirVenta(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha);

    PantallaVentaFull& m_p;
    Soles m_totalSoles;
    Dolares m_totalDolares;
    int m_moneda = 0;
    QString m_sLog;
};
