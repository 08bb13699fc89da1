#pragma once
// The ticket of a future-sale factura or boleta: 39 columns, lines joined by
// CR LF, beginning with an empty line and ending with the slogan. It prints
// the engine's figures of the document (motor/Venta.h).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "advance_sales/PasosVentaFutura.h"
#include "core/Dinero.h"
#include "core/Documento.h"
#include "motor/Venta.h"

struct DatosTicketFactura : PasosVentaFutura::PieTicket {
    QStringList aCabecera;  // ticket header lines (empty ones are skipped)
    bool bFactura = true;   // false: boleta
    bool bDolares = false;
    QString sTipoDocTexto;    // "FADE" or "BADE"
    QString sNombre;          // the customer's name (a boleta prints it)
    QString sRuc;             // a factura prints it
    Documento documento;      // its type, series and number: "TK NRO: B01-000123"
    QString sSerieImpresora;  // serial of printer 1
    Dinero::TipoCambio tasa;  // the station's rate (a dollar document's label)
    // The lines, and what the engine made of them (MotorVenta::Calcular):
    // each line's amount, IGV and service to the cent, the document's
    // figures their sums, the ones Venta01 stores.
    MotorVenta::Venta venta;
    MotorVenta::ImportesVenta importes;
    Dolares nTotalDolares;  // a dollar document's total (Venta01.TotVtaUSD)
    QString sPorcServ;
    bool bDetraccion = false;
    QString sCuentaDetraccion;
    Soles nMontoDetraccion;
};

// The ticket text: its lines add up to its TOTAL.
QString TextoTicketFacturaVentaFutura(const DatosTicketFactura& d);

// Field rules of the advance-sale tickets.
QString IzquierdaTicket(const QString& s, int ancho);  // padded, cut to its first characters
QString DerechaTicket(const QString& s, int ancho);    // padded on the left, cut to its last characters
QString CentradaTicket(const QString& s);
QString ImporteTicket(Soles x);  // "0.00"
// The products' heading and rule of the invoice and note tickets.
QString CabeceraProductosTicket();
// One line of those tickets: description, quantity, the price charged (a
// surcharge included, to the cent) and the line's amount as the engine has
// it; a discount adds its "*Dscto" line (the amount less quantity x price),
// so the lines add to the TOTAL.
QString LineaProductoTicket(const DetalleVenta& d, Soles nImporte);
QString LineaImporteTicket(const QString& etiqueta, Soles x);
// The units' line (" ITEM  3.00").
QString LineaItemsTicket(qint64 nUnidades);
