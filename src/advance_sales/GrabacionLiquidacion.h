#pragma once
// Liquidation of a future-sale factura or boleta against the consumption
// notes recorded on it (LIQPAD, series LQ1): the number, the ticket on the
// alternate printer (the notes' products listed), the station's rows (the
// LIQPAD row, the cash row when cash is taken, the notes marked liquidated)
// and the head office's Venta01.bLiquidado, through GrabacionCentralLocal:
// the station's part pending, the head office's transaction, the station's
// part done (with the points queued), then the paper. The change is what
// the customer paid beyond what was consumed (CifrasLiquidacion); a
// liquidation that takes cash or hands out change writes its cash row and
// opens the drawer once stored.
//
// Plain functions and a plain class: the workspace's "Liquidacion" tab fills
// them; tests run them without a window.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/PasosVentaFutura.h"
#include "core/Dinero.h"
#include "motor/Venta.h"

// What the recording reads from the liquidation tab (and the invoice tab's
// customer block).
struct PantallaLiquidacion {
    QString sTipoDocTexto;                         // cboTipoDocumento3: "FADE" / "BADE"
    QString txtTXL;                                // the invoice code box
    QStringList facturas;                          // codes of the rows of lvwTX(0)
    QString sDocFactura;                           // its "Doc" column: "005-000003"
    QStringList operaciones;                       // codes of the rows of lvwTX(1)
    QString txtTotalPA, txtSolesLQ, txtDolaresLQ;  // shown; the recording works its own out
    QString txtEfectivoSolesLQ, txtEfectivoDolaresLQ;
    QString txtRUC, txtTarjeta, txtLocal, txtNombres, txtSoles;
};

// The checks of the save button: empty when the liquidation may be
// recorded, else the message to show.
QString ValidarLiquidacion(const PantallaLiquidacion& p);

// The tab's four totals: what was paid on the listed invoice (its valid
// payments on account, in soles) and the listed operations' "Total(S/.)";
// the balance is what was consumed less what was paid (negative: in the
// customer's favour).
struct TotalesLiquidacion {
    QString sTotalPA, sTotalNC, sSoles, sDolares;
};
TotalesLiquidacion CalcularTotalesLiquidacion(const QStringList& pagadoFactura, const QStringList& totalesOperaciones,
                                              Dinero::TipoCambio tipoCambio);

// One listed operation and its product lines, as its note stored them.
struct LineaLiquidacion {
    QString sDescripcion;
    int nCantidad = 0;
    Soles nPrecio;
    Dinero::Porcentaje nPorcentaje;  // added to the price; below 0 a discount
    // The line as the engine reads a stored line (motor/FilaGuardada.h),
    // and what it came to on its note's paper: quantity x price with its
    // percentage, to the cent.
    DetalleVenta Detalle() const;
    Soles Importe() const;
};
struct OperacionLiquidada {
    qint64 nOperCode = 0;
    QList<LineaLiquidacion> lineas;
    // What the note came to: its lines as it printed them, added (its TOTAL,
    // the nMontoSoles of its row). The tab's "Total(S/.)", the ticket's
    // AV./ITEM and the liquidation's figures all take it from here.
    Soles Subtotal() const;
};

// What the listed operations consumed: their subtotals added (the listing
// total the ticket prints and the LIQPAD row stores). Two lines of 7.33 less
// 10 % printed 6.60 each come to 13.20, as their note said, not the 13.19
// of their exact amounts added.
Soles TotalLiquidado(const QList<OperacionLiquidada>& operaciones);

// A liquidation's money as its paper prints it and its rows store it, each
// figure to the cent and worked out from the others as printed: what was
// consumed (the listing's total), what was paid on account, what is due
// (consumed less paid; below 0 in the customer's favour) and its dollars at
// the day's rate (the LIQPAD row stores them), the cash taken
// in soles and in dollars, the dollars in soles at the day's rate, and the
// change: the cash taken less what is due, never below 0. The change is
// never money the customer did not pay: an invoice of 880 paid 500 on
// account with 220 consumed gives back 280, not the 660 the invoice total
// less the consumption would say.
struct CifrasLiquidacion {
    Soles nConsumido, nPagado, nAPagar;
    Dolares nAPagarDolares;
    Soles nEfectivoSoles;
    Dolares nEfectivoDolares;
    Soles nDolaresEnSoles;
    Soles nVuelto;
};
CifrasLiquidacion CalcularCifrasLiquidacion(Soles nConsumido, Soles nPagado, Soles nEfectivoSoles,
                                            Dolares nEfectivoDolares, Dinero::TipoCambio tipoCambio);

// The product lines of a stored operation, in the order they were stored;
// each line once, whatever the register keys or the product table hold
// (a product missing there shows its code). False when the query failed.
bool LeerLineasOperacion(qint64 nOperCode, QList<LineaLiquidacion>& lineas);

// The opening's name is the invoice tab's names box (txtNombres).
struct DatosTicketLiquidacion : PasosVentaFutura::AperturaTicketCuenta, PasosVentaFutura::PieTicket {
    QList<OperacionLiquidada> operaciones;
    QString txtTotalPA, txtSolesLQ;
    Soles nEfectivoSoles, nVueltoSoles;
    Dolares nEfectivoDolares;
};
// The ticket; *nTotal gets the listing's total (TotalLiquidado: the LIQPAD
// row stores it), *nItems the quantities listed.
QString TextoTicketLiquidacion(const DatosTicketLiquidacion& t, Soles* nTotal = nullptr, double* nItems = nullptr);

// Asks no supervisor.
class GrabacionLiquidacion : public GrabacionCentralLocal::DocumentoGrabado {
public:
    explicit GrabacionLiquidacion(const PantallaLiquidacion& pantalla);

    // True when stored (or pending and finished later). False when nothing
    // was stored: the tab keeps what it holds. Opens no box: `desenlace`
    // says how it ended and what to tell, for the tab to show.
    bool Grabar();

    qint64 nOperCode = 0;
    qint64 nCodVta = 0;  // the listed invoice
    Soles nTotalListado;
    Soles nEfectivoSoles, nVueltoSoles;
    Dolares nEfectivoDolares;

private:
    Desenlace Recorrer();
    PantallaLiquidacion m_p;
};

void RegistrarEnvioLiquidacion();
