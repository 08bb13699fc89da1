/*
 * Composes the ticket of an advance-sale factura or boleta as one text, with column helpers that
 * the consumption note's ticket uses too. TextoTicketFacturaVentaFutura copies the data, cleans
 * its texts and appends six blocks in order: head, rate label, products, totals, count with
 * detracción, and footer. A line break opens each block, so an empty one still leaves its space.
 * The document's totals are printed as the engine gives them and are not added up again here.
 */
#include "advance_sales/TicketFacturaVentaFutura.h"

#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Formato.h"
#include "registers/full/TicketVentaFull.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kEslogan = QStringLiteral("...LA FINCA MARELA ES EL LUGAR!!!");
}  // namespace

// Padding by the full width before the cut gives exactly ancho characters whatever the length:
// "IGV" in 5 becomes "IGV" and two spaces, and an empty text becomes blanks.
QString IzquierdaTicket(const QString& s, int ancho) { return (TextoImprimible(s) + QString(ancho, ' ')).left(ancho); }

// The cut keeps the right-hand end, so the column must be wide enough for the figure: "1234.50" in
// 6 would come out as "234.50".
QString DerechaTicket(const QString& s, int ancho) { return (QString(ancho, ' ') + TextoImprimible(s)).right(ancho); }

QString CentradaTicket(const QString& s) { return CentradaRecibo(s); }

QString ImporteTicket(Soles x) { return Dinero::Texto(x, Formato::kDosDecimales); }

QString CabeceraProductosTicket() {
    return "Producto         Cant Precio  SubTotal " + kCRLF + QString(39, '-') + kCRLF;
}

// The sign of nDscto picks the layout: above zero is a surcharge, shown inside the unit price;
// below zero is a discount, shown on a line of its own; zero prints the plain line.
QString LineaProductoTicket(const DetalleVenta& d, Soles nImporte) {
    // The registers' item block: a figure wider than its column keeps every
    // digit (a price of 1,234.50 printed as "234.50").
    const QString cantidad = QString::number(d.nCantidad);
    const Soles bruto = d.nPrecio * d.nCantidad;
    if (d.nDscto.centesimas() > 0) {
        // The rounded price is only for show; the amount printed beside it is nImporte. With 10%
        // on 3.33 the price is 3.663, printed as 3.66, and three units at 3.66 would give 10.98,
        // which need not be the engine's figure.
        const Soles precio = Dinero::ConPorcentaje(d.nPrecio, d.nDscto).Redondeado();
        return LineaItemFull(d.sProdDesc, cantidad, precio, nImporte) + kCRLF;
    }
    // The item line carries the amount before the discount, and the next line the negative
    // difference. Three units at 10.00 with an nImporte of 27.00 print 30.00 and then -3.00, which
    // add up to 27.00.
    QString linea = LineaItemFull(d.sProdDesc, cantidad, d.nPrecio, bruto) + kCRLF;
    if (d.nDscto.centesimas() < 0) linea += LineaDescuentoFull(d.nDscto, nImporte - bruto) + kCRLF;
    return linea;
}

QString LineaImporteTicket(const QString& etiqueta, Soles x) {
    // 23 and 15 make 38 characters, within the ticket's 39 columns.
    return IzquierdaTicket(etiqueta, 23) + DerechaTicket(ImporteTicket(x), 15);
}

QString LineaItemsTicket(qint64 nUnidades) {
    // Units are turned into hundredths to share the money format: 3 becomes 300 and prints as
    // "3.00".
    return IzquierdaTicket(" ITEM", 23) + DerechaTicket(Dinero::Texto(nUnidades * 100, Formato::kDosDecimales), 15);
}

QString TextoTicketFacturaVentaFutura(const DatosTicketFactura& datos) {
    // The data as a line holds it (no line break nor printer command).
    DatosTicketFactura d = datos;
    // Product descriptions are not in this list; the products loop cleans each one just before
    // printing it.
    HacerImprimibles({&d.sTipoDocTexto, &d.sNombre, &d.sRuc, &d.documento.sSerie, &d.sSerieImpresora, &d.sPorcServ,
                      &d.sCuentaDetraccion, &d.sSupervisor, &d.sUsuario, &d.sCaja, &d.sTurno, &d.sVersion,
                      &d.sCorrelativo});
    QString texto;

    // 1. Head.
    QString cabeza;
    for (const QString& linea : d.aCabecera)
        if (!linea.trimmed().isEmpty()) cabeza += CentradaTicket(linea) + kCRLF;
    if (!d.bFactura) {
        if (!d.sNombre.trimmed().isEmpty()) cabeza += kCRLF + " NOMBRE: " + d.sNombre.trimmed().toUpper() + kCRLF;
    } else {
        // A factura leaves two ruled blanks for the name instead of printing sNombre. The second
        // is indented 9 spaces, the length of " NOMBRE: ", so both rules start in the same column.
        cabeza += kCRLF + " NOMBRE: " + QString(28, '_');
        cabeza += kCRLF + kCRLF + QString(9, ' ') + QString(28, '_') + kCRLF;
        cabeza += kCRLF + " RUC Cliente: " + d.sRuc.trimmed() + kCRLF;
    }
    cabeza += kCRLF + " TK NRO: " + d.documento.Texto() + " NS:" + d.sSerieImpresora;
    texto += kCRLF + cabeza;

    // 2. Exchange-rate label of a dollar document (the rate to the cent).
    QString etiqueta;
    // The rate is held in thousandths and rescaled to hundredths for the label: 3750 becomes 375,
    // printed as "3.75". A soles document leaves the label empty but keeps the block's line
    // breaks.
    if (d.bDolares)
        etiqueta =
            CentradaTicket("U$(TC: " + Dinero::Texto(Dinero::Reescalar(d.tasa.milesimas(), 3, 2), "###,##0.00") + ")") +
            kCRLF;
    texto += kCRLF + etiqueta + kCRLF;

    // 3. Products: each line's amount as the engine has it.
    QString productos = CabeceraProductosTicket();
    // Lines and amounts are paired by position, so both lists must be in the same order; testing
    // both sizes keeps the index inside each.
    for (int i = 0; i < d.venta.lineas.size() && i < d.importes.lineas.size(); ++i) {
        HacerImprimibles({&d.venta.lineas[i].sProdDesc});
        productos += LineaProductoTicket(d.venta.lineas[i], d.importes.lineas[i].nImporte);
    }
    productos += QString(39, '-');
    texto += kCRLF + productos;

    // 4. Totals: the sums of the lines' figures, the ones the document is
    // stored with.
    const Soles T = d.importes.nVenta;
    const Soles I = d.importes.nIGV;
    const Soles V = d.importes.nServicio;
    QString totales;
    const QString lineaServicio = " SERVICIO(" + d.sPorcServ + " %)";
    // A factura separates the value and the IGV from the total. A boleta shows no tax line: its
    // VALOR VTA carries nVenta, the figure a factura prints as TOTAL VTA.
    if (d.bFactura) {
        totales += LineaImporteTicket(" VALOR VTA", d.importes.nValorVenta) + kCRLF;
        totales += LineaImporteTicket(" IGV", I) + kCRLF;
        if (V > Soles()) totales += LineaImporteTicket(lineaServicio, V) + kCRLF;
        totales += LineaImporteTicket(" TOTAL VTA", T) + kCRLF + kCRLF;
    } else {
        totales += LineaImporteTicket(" VALOR VTA", T) + kCRLF;
        if (V > Soles()) totales += LineaImporteTicket(lineaServicio, V) + kCRLF;
    }
    // The figures above are in soles even for a dollar document; this closing line is the one in
    // the document's own currency, marked (U$) or (S/). A total of zero leaves the line out.
    const QString total = d.bDolares ? Dinero::Texto(d.nTotalDolares, Formato::kDosDecimales) : ImporteTicket(T);
    if (d.bDolares ? d.nTotalDolares > Dolares() : T > Soles())
        totales += IzquierdaTicket(" " + d.sTipoDocTexto.trimmed() + (d.bDolares ? "(U$)" : "(S/)"), 23) +
                   DerechaTicket(total, 15) + kCRLF;
    texto += kCRLF + totales;

    // 5. Count and detracción.
    QString cuenta;
    if (d.importes.nItems > 0) cuenta += LineaItemsTicket(d.importes.nItems);
    if (d.bDetraccion)
        cuenta += kCRLF + kCRLF + " OPERACION AFECTA A LA DETRACCION " + kCRLF + " NRO CTA BN: " + d.sCuentaDetraccion +
                  kCRLF + " Monto S/." + ImporteTicket(d.nMontoDetraccion);
    texto += kCRLF + cuenta + kCRLF;

    // 6. Footer.
    QString pie = QString(9, ' ') + FechaTicket(d.dFecha) + kCRLF;
    if (d.bAcceso) pie += "       SUPERVISOR: " + d.sSupervisor + kCRLF;
    // The user name is cut to 10 characters to leave room for the till, shift and version on the
    // same line.
    pie += "   " + d.sUsuario.left(10) + "  Cj:" + d.sCaja + " T:" + d.sTurno + " v" + d.sVersion;
    pie += kCRLF + "         Correlativo: " + d.sCorrelativo;
    pie += kCRLF + kCRLF + "   " + kEslogan;
    texto += kCRLF + pie;
    return TextoRecibo(texto);
}
