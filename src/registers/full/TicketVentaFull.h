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

#include "core/Documento.h"

// One line of the item grid as the ticket reads it.
struct ItemTicketFull {
    QString sDescripcion;
    double q = 0;       // "Cant."
    double p = 0;       // "Prec.Unit."
    double d = 0;       // signed percentage: + surcharge, - discount
    QString sServicio;  // "SI" / "NO"
    double nServ = 0;   // "Serv" cell
    double nIgv = 0;    // "Igv" cell
};

// The stored product lines of one consumption note a liquidation settles.
struct NotaTicketFull {
    qint64 nCodigo = 0;
    struct Linea {
        QString sDescripcion;
        double q = 0, p = 0, d = 0;
    };
    QVector<Linea> lineas;
};

struct DatosTicketFull {
    int iTipoOper = 1;  // 1, 2, 5, 20, 21, 22, 23, 24
    bool bFactura = false;
    QString sRuc;
    QString sTarjeta;  // 8 digits, "" without a card
    QString sNombres;  // the name box as typed
    QStringList aCabecera;
    Documento documento;  // its type, series and number: "TK NRO: B01-000123"
    QString sNroSerieImpresora;
    double nTipoCambio = 0;
    QVector<ItemTicketFull> items;
    QVector<NotaTicketFull> notas;  // LIQPAD
    // Totals and payment.
    QString txtSoles, txtTotalPA, txtEfectivoSoles, txtEfectivoDolares;
    double iEfectivo = 0, iEfectivoDolares = 0, iVuelto = 0, iVueltoDolares = 0;
    bool bLiquidaNC = false;
    QString txtliqefectivosoles, txtliqefectivodolares, txtliqpade, txtliqvueltosoles, ttxliqvueltodolares;
    QVector<QPair<QString, QString>> tarjetas;  // descrip, Pago
    bool bVoucher = false;                      // piEmitevoucher = 1
    bool bAdelantoDolares = false;              // PADE / PADV paid in dollars
    double nMontoAdelanto = 0;
    QString sPorcServ;
    double nIGV = 0;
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
// of its notes' product amounts).
QString TextoTicketFull(const DatosTicketFull& d, double* nSubtotalLiq = nullptr);

// Line formats of the full-register ticket.
QString CentradaFull(const QString& texto);
QString LineaImporteFull(const QString& etiqueta, const QString& importe);
// Description (16, printable), quantity (4), price (6), amount (9); a
// number wider than its column takes the room from the description, never
// its own digits.
QString LineaItemFull(const QString& descripcion, const QString& cantidad, double precio, double importe);
QString LineaDescuentoFull(double porcentaje, double importe);
