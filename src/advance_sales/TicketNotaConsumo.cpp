/*
 * Composes the ticket of a consumption note, from the shared opening through products, total and
 * unit count to the shared closing lines. The product and amount lines come from the invoice
 * ticket's helpers, so a change to those alters both tickets.
 */
#include "advance_sales/TicketNotaConsumo.h"

#include "advance_sales/TicketFacturaVentaFutura.h"
#include "core/Formato.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
}

QString TextoTicketNotaConsumo(const DatosTicketNota& d) {
    // 1. Head: customer, name or the invoice-style block, number; 2. label.
    QString texto, cabeza;
    // Copies just the opening part of the data, so the serial and label can be changed while d
    // stays as received.
    PasosVentaFutura::AperturaTicketCuenta a = d;
    // With both serials equal, the opening prints the alternate printer's whichever of the two it
    // picks.
    a.sSerieImpresora1 = a.sSerieImpresora2;
    a.sEtiqueta = "N/C";
    PasosVentaFutura::AbrirTicketCuenta(texto, cabeza, a);

    // 3. Products: each line's amount as the engine has it.
    QString productos = CabeceraProductosTicket();
    for (int i = 0; i < d.venta.lineas.size() && i < d.importes.lineas.size(); ++i) {
        // A copy, because cleaning the description writes to it.
        DetalleVenta l = d.venta.lineas[i];
        HacerImprimibles({&l.sProdDesc});
        productos += LineaProductoTicket(l, d.importes.lineas[i].nImporte);
    }
    productos += QString(39, '-');
    texto += kCRLF + productos;

    // 4. Total, 5. count of units.
    texto += kCRLF + LineaImporteTicket(" TOTAL S/.", d.importes.nVenta);
    texto += kCRLF + (d.importes.nItems > 0 ? LineaItemsTicket(d.importes.nItems) : QString()) + kCRLF;

    // 6. Footer.
    texto += kCRLF + PasosVentaFutura::LineasCierreTicketCuenta(d);
    return TextoRecibo(texto);
}
