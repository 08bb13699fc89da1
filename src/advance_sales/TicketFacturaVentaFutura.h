#pragma once
// The ticket of a future-sale factura or boleta: 39 columns, lines joined by
// CR LF, beginning with an empty line and ending with the slogan.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "advance_sales/PasosVentaFutura.h"
#include "core/Documento.h"

struct LineaTicketFactura {
    QString sDescripcion;
    double nCantidad = 0;
    double nPrecio = 0;
    double nPorcentaje = 0;  // signed: + surcharge, - discount
    bool bServicio = false;  // the line bears the service charge ("SI")
    double nServicio = 0;    // the line's service part as the grid shows it
    double nIgv = 0;         // the line's IGV part as the grid shows it
};

struct DatosTicketFactura : PasosVentaFutura::PieTicket {
    QStringList aCabecera;  // ticket header lines (empty ones are skipped)
    bool bFactura = true;   // false: boleta
    bool bDolares = false;
    QString sTipoDocTexto;    // "FADE" or "BADE"
    QString sNombre;          // the customer's name (a boleta prints it)
    QString sRuc;             // a factura prints it
    Documento documento;      // its type, series and number: "TK NRO: B01-000123"
    QString sSerieImpresora;  // serial of printer 1
    double nTipoCambio = 0;
    QVector<LineaTicketFactura> lineas;
    double nTotalSoles = 0;      // T
    double nTotalDocumento = 0;  // X: T, or the dollar total
    // The document's IGV, the one Venta01 stores (factura).
    double nIgvDocumento = 0;
    double nServicioDocumento = 0;  // the service total Venta01 stores
    QString sPorcServ;
    double nIGV = 0;
    bool bDetraccion = false;
    QString sCuentaDetraccion;
    double nMontoDetraccion = 0;
};

// The ticket text. *bInconsistente: a boleta whose lines do not add up to
// its total (the cashier is told; the ticket is the same).
QString TextoTicketFacturaVentaFutura(const DatosTicketFactura& d, bool* bInconsistente = nullptr);

// Field rules of the advance-sale tickets.
QString IzquierdaTicket(const QString& s, int ancho);  // padded, cut to its first characters
QString DerechaTicket(const QString& s, int ancho);    // padded on the left, cut to its last characters
QString CentradaTicket(const QString& s);
QString ImporteTicket(double x);  // "0.00"
QString NumeroPlano(double x);    // 2, 1.5, 12.25
// The products' heading and rule of the invoice and note tickets.
QString CabeceraProductosTicket();
// One product of those tickets: description, quantity, the price charged
// (a surcharge r > 0 included) and its subtotal; a discount (r < 0) adds its
// "*Dscto" line.
QString LineaProductoTicket(const QString& sDescripcion, double q, double p, double r);
QString LineaImporteTicket(const QString& etiqueta, double x);
