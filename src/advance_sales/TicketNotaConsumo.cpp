#include "advance_sales/TicketNotaConsumo.h"

#include <cmath>

#include "advance_sales/TicketFacturaVentaFutura.h"
#include "core/Formato.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
}

QString TextoTicketNotaConsumo(const DatosTicketNota& d) {
    // 1. Head: customer, name or the invoice-style block, number; 2. label.
    QString texto, cabeza;
    PasosVentaFutura::AperturaTicketCuenta a = d;
    a.sSerieImpresora1 = a.sSerieImpresora2;
    a.sEtiqueta = "N/C";
    PasosVentaFutura::AbrirTicketCuenta(texto, cabeza, a);

    // 3. Products.
    QString productos = CabeceraProductosTicket();
    double U = 0;
    for (const LineaTicketNota& l : d.lineas) {
        productos += LineaProductoTicket(l.sDescripcion, l.nCantidad, l.nPrecio, l.nPorcentaje);
        U += l.nCantidad;
    }
    productos += QString(39, '-');
    texto += kCRLF + productos;

    // 4. Total, 5. count of units.
    texto += kCRLF + LineaImporteTicket(" TOTAL S/.", d.nTotal);
    texto += kCRLF + (U > 0 ? LineaImporteTicket(" ITEM", U) : QString()) + kCRLF;

    // 6. Footer.
    texto += kCRLF + PasosVentaFutura::LineasCierreTicketCuenta(d);
    return TextoRecibo(texto);
}
