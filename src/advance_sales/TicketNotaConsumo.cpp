#include "advance_sales/TicketNotaConsumo.h"

#include <cmath>

#include "advance_sales/TicketFacturaVentaFutura.h"
#include "core/Formato.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
}

QString TextoTicketNotaConsumo(const DatosTicketNota& d) {
    QString texto;

    // 1. Head: customer, name or the invoice-style block, number.
    QString cabeza;
    const QString codigo = d.sClienteCode.trimmed();
    if (!codigo.isEmpty()) cabeza += kCRLF + " COD.TARJ.: " + ("00000000" + codigo).right(8) + " ";
    if (!d.txtRUC.trimmed().isEmpty()) {
        cabeza += kCRLF + " NOMBRE: " + QString(28, '_');
        cabeza += kCRLF + kCRLF + QString(9, ' ') + QString(28, '_') + kCRLF;
        cabeza += kCRLF + " RUC Cliente: " + d.txtRUC.trimmed() + kCRLF;
    } else if (!codigo.isEmpty()) {
        cabeza += kCRLF + " NOMBRE: " + d.sNombre + kCRLF;
    } else if (!d.txtNombres.trimmed().isEmpty()) {
        cabeza += kCRLF + " NOMBRE: " + d.sNombre.trimmed().toUpper() + kCRLF;
    }
    cabeza += kCRLF + " TK NRO: " + d.sSerie + "-" + ("000000" + QString::number(d.nNumero)).right(6) + " NS:" +
              d.sSerieImpresora2;
    texto += kCRLF + cabeza;

    // 2. Label.
    texto += kCRLF + QString(18, ' ') + "N/C" + kCRLF + kCRLF;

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
    QString pie = QString(9, ' ') + FechaTicket(d.dFecha) + kCRLF;
    if (d.bAcceso) pie += "       SUPERVISOR: " + d.sSupervisor + kCRLF;
    pie += "   " + d.sUsuario.left(10) + "  Cj:" + d.sCaja + " T:" + d.sTurno + " v" + d.sVersion;
    pie += kCRLF + "         Correlativo: " + d.sCorrelativo;
    texto += kCRLF + pie;
    return texto;
}
