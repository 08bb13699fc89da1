#pragma once
// The ticket of a full-register recording: plain text for the receipt roll,
// lines joined by CR LF, block by block (heading, label, items, totals,
// count, footer). Built once the document number is final, from the values
// the recording gathered; building it writes nothing.

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/Dinero.h"
#include "core/TipoOperacion.h"
#include "motor/Pago.h"
#include "motor/Venta.h"

// The stored product lines of one consumption note a liquidation settles.
struct NotaTicketFull {
    qint64 nCodigo = 0;
    QVector<DetalleVenta> lineas;
};

struct DatosTicketFull {
    TipoOperacion tipo = TipoOperacion::Efectivo;
    bool bFactura = false;
    QString sRuc;
    QString sTarjeta;  // 8 digits, "" without a card
    QString sNombres;  // the name box as typed
    QStringList aCabecera;
    QString sSerie;
    int nNumero = 0;
    QString sNroSerieImpresora;
    Dinero::TipoCambio tipoCambio;
    // The sale's lines at its rates: the items and the figures printed are
    // the engine's (MotorVenta::Calcular).
    MotorVenta::Venta venta;
    QVector<NotaTicketFull> notas;  // LIQPAD
    // Totals and payment.
    Soles nTotal;    // the sale's total (a liquidation's: what is left to pay)
    Soles nTotalPA;  // a liquidation's advance payments
    Pago pago;       // cash, change and cards, as stored
    bool bLiquidaNC = false;
    // What the liquidation that a follow-up sale settles was paid with.
    Pago pagoLiquidacion;
    Soles nPadeLiquidacion;
    bool bVoucher = false;          // a card voucher was accepted
    bool bAdelantoDolares = false;  // PADE / PADV paid in dollars
    Soles nAdelantoSoles;
    Dolares nAdelantoDolares;
    QString sPorcServ;
    // Footer.
    int nPuntosGanados = 0;
    int nSaldoPuntos = -1;  // -1: no balance really read
    QDateTime dFecha;
    bool bAcceso = false;
    QString sSupervisor;
    QString sUsuario, sCaja, sTurno, sVersion;
    QString sCorrelativo;
};

// The whole ticket, each line printable and cut to the receipt's width
// (TextoRecibo). *nSubtotalLiq receives a liquidation's subtotal (the sum
// of its notes' line amounts).
QString TextoTicketFull(const DatosTicketFull& d, Soles* nSubtotalLiq = nullptr);

// Line formats of the full-register ticket.
QString CentradaFull(const QString& texto);
QString LineaImporteFull(const QString& etiqueta, const QString& importe);
// Description (16, printable), quantity (4), price (6), amount (9); a
// number wider than its column takes the room from the description, never
// its own digits.
QString LineaItemFull(const QString& descripcion, const QString& cantidad, Soles precio, Soles importe);
QString LineaDescuentoFull(Dinero::Porcentaje porcentaje, Soles importe);
