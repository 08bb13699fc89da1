#pragma once
// The ticket of a quick-register sale: plain text for a receipt 39
// characters wide, lines joined by CR LF. The recording builds it in two
// parts: the top (header and customer lines) before the document number is
// checked, the rest once the number is final.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Formato.h"
#include "motor/Pago.h"
#include "registers/quick/VentaRapida.h"

// Width of a ticket line.
constexpr int ANCHO_TICKET = ANCHO_RECIBO;

// ---- building blocks shared by the tickets -----------------------------------

// A text centred on the receipt: preceded by (40 - L) \ 2 blanks; a text
// wider than the receipt prints whole.
QString LineaCentrada(const QString& texto);
// The mark a reprinted ticket of a voided document carries, centred.
inline const QString kMarcaAnulado = QStringLiteral("*** ANULADO ***");
// A label cut or filled to 23 characters and an amount ("###,###,##0.00")
// right-aligned in 15. An amount never loses a digit: a wider one takes the
// room it needs from the label (the line stays within the receipt's 39).
QString LineaTotal(const QString& etiqueta, double importe, const QString& patron = QStringLiteral("###,###,##0.00"));
QString LineaTotal(const QString& etiqueta, Soles importe);
QString LineaTotal(const QString& etiqueta, Dolares importe);
// A sale line: description (18, printable), quantity (4), unit price (6),
// subtotal (7).
// Figures never lose digits: wider ones shorten the description instead, and
// the line stays within the receipt's 39 characters.
QString LineaItem(const DetalleVenta& d);
// The same line with the quantity as printed and the line's own amount (a
// stored line with its percentage: the reprint and the void tickets).
QString LineaItem(const QString& sProdDesc, const QString& sCantidad, double nPrecio, double nImporte);
// 39 dashes.
QString LineaRegla();

// ---- amounts of a sale --------------------------------------------------------

// The sale of these lines at the rates given (the station's:
// MotorVenta::TasasEstacion).
MotorVenta::Venta VentaDeLineas(const QVector<DetalleVenta>& aDetalle, const MotorVenta::Tasas& tasas);
// The sale engine's figures of those lines (MotorVenta::Calcular): the
// recording works them out once, and its rows, its points and its ticket
// read them.
MotorVenta::ImportesVenta ImportesVentaRapida(const QVector<DetalleVenta>& aDetalle, const MotorVenta::Tasas& tasas);

// ---- the quick-register ticket ------------------------------------------------

struct DatosTicketRapida {
    QStringList aCabecera;   // header lines, in order
    QString sRuc;            // trimmed RUC of a factura
    QString sTarjeta;        // 8-digit card number, "" without a card
    QString sNombreCliente;  // the card customer's name
    QString sCliente;        // the name typed in the register's name box
    Documento documento;     // its type, series and number: "TK NRO: B01-000123"
    QString sNroSerieImpresora;
    int iTipoVenta = VentaCash;
    QVector<DetalleVenta> aDetalle;      // the lines, from 0
    MotorVenta::ImportesVenta importes;  // of those lines (ImportesVentaRapida)
    QString sPorcServ;                   // the service percentage as printed
    double nTipoCambio = 0;
    Pago pago;               // cash received and change of a "C/VUELTO" sale
    int nSaldoPuntos = -1;   // the card's balance; -1 when its customer is unknown
    int nPuntosGanados = 0;  // points earned by this sale
    QDateTime dFecha;
    QString sUsuario, sCaja, sTurno;
    QString sVersion;      // "major.minor.revision"
    QString sCorrelativo;  // six digits
};

// Lines of the top of the ticket: empty line, header, customer lines.
QStringList LineasCabeceraTicketRapida(const DatosTicketRapida& d);
// Lines from " TK NRO" to the closing slogan.
QStringList LineasCuerpoTicketRapida(const DatosTicketRapida& d);
// The whole ticket as one text (CR LF between lines, none after the last).
QString TextoTicketRapida(const DatosTicketRapida& d);

// "(sáb) 12/12/2026 10:30" as the tickets print the day and time.
QString FechaTicket(const QDateTime& fecha);
