#include "advance_sales/TicketFacturaVentaFutura.h"

#include <cmath>

#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Formato.h"
#include "registers/full/TicketVentaFull.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kEslogan = QStringLiteral("...LA FINCA MARELA ES EL LUGAR!!!");
}  // namespace

QString IzquierdaTicket(const QString& s, int ancho) { return (TextoImprimible(s) + QString(ancho, ' ')).left(ancho); }

QString DerechaTicket(const QString& s, int ancho) { return (QString(ancho, ' ') + TextoImprimible(s)).right(ancho); }

QString CentradaTicket(const QString& s) { return CentradaRecibo(s); }

QString ImporteTicket(double x) { return FormatoNumero(x, Formato::kDosDecimales); }

QString NumeroPlano(double x) { return QString::number(x, 'g', 15); }

QString CabeceraProductosTicket() {
    return "Producto         Cant Precio  SubTotal " + kCRLF + QString(39, '-') + kCRLF;
}

QString LineaProductoTicket(const QString& sDescripcion, double q, double p, double r) {
    const double cobrado = r > 0 ? p + p * r / 100 : p;
    // The registers' item line: a figure wider than its column keeps every
    // digit (a price of 1,234.50 printed as "234.50").
    QString linea =
        LineaItemFull(sDescripcion, NumeroPlano(q), Soles::DeDecimal(cobrado), Soles::DeDecimal(q * cobrado)) + kCRLF;
    if (r < 0) linea += LineaDescuentoFull(Dinero::Porcentaje::DeDecimal(r), Soles::DeDecimal(q * p * r / 100)) + kCRLF;
    return linea;
}

QString LineaImporteTicket(const QString& etiqueta, double x) {
    return IzquierdaTicket(etiqueta, 23) + DerechaTicket(ImporteTicket(x), 15);
}

QString TextoTicketFacturaVentaFutura(const DatosTicketFactura& datos, bool* bInconsistente) {
    if (bInconsistente) *bInconsistente = false;
    // The data as a line holds it (no line break nor printer command).
    DatosTicketFactura d = datos;
    HacerImprimibles({&d.sTipoDocTexto, &d.sNombre, &d.sRuc, &d.sSerie, &d.sSerieImpresora, &d.sPorcServ,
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
        cabeza += kCRLF + " NOMBRE: " + QString(28, '_');
        cabeza += kCRLF + kCRLF + QString(9, ' ') + QString(28, '_') + kCRLF;
        cabeza += kCRLF + " RUC Cliente: " + d.sRuc.trimmed() + kCRLF;
    }
    cabeza += kCRLF + " TK NRO: " + TextoDocumento(d.sSerie, d.nNumero) + " NS:" + d.sSerieImpresora;
    texto += kCRLF + cabeza;

    // 2. Exchange-rate label of a dollar document.
    QString etiqueta;
    if (d.bDolares) etiqueta = CentradaTicket("U$(TC: " + FormatoNumero(d.nTipoCambio, "###,##0.00") + ")") + kCRLF;
    texto += kCRLF + etiqueta + kCRLF;

    // 3. Products.
    QString productos = CabeceraProductosTicket();
    double U = 0, I = 0, V = 0, B = 0;
    const double servicio = LeerPorcentaje(d.sPorcServ);
    for (const LineaTicketFactura& l : d.lineas) {
        const double q = l.nCantidad, p = l.nPrecio, r = l.nPorcentaje;
        productos += LineaProductoTicket(l.sDescripcion, q, p, r);
        U += q;
        if (d.bFactura) {
            I += l.nIgv;
            if (l.bServicio) V += l.nServicio;
        } else {
            V += l.nServicio;
            B += l.bServicio ? (q * p + q * p * r / 100) / (1 + d.nIGV + servicio / 100) : q * p;
        }
    }
    productos += QString(39, '-');
    texto += kCRLF + productos;

    // 4. Totals. The document carries one IGV and one service total: those
    // it is stored with.
    const double T = d.nTotalSoles;
    if (d.bFactura) {
        I = d.nIgvDocumento;
        V = d.nServicioDocumento;
    }
    QString totales;
    const QString lineaServicio = " SERVICIO(" + d.sPorcServ + " %)";
    if (d.bFactura) {
        totales += LineaImporteTicket(" VALOR VTA", T - I - V) + kCRLF;
        totales += LineaImporteTicket(" IGV", I) + kCRLF;
        if (V > 0) totales += LineaImporteTicket(lineaServicio, V) + kCRLF;
        totales += LineaImporteTicket(" TOTAL VTA", T) + kCRLF + kCRLF;
    } else {
        const double D = T - NumeroPlano(B).toDouble();
        // Money is rounded once, half up, to the cent.
        if (Soles::DeDecimal(B + D) != Soles::DeDecimal(T) && bInconsistente) *bInconsistente = true;
        totales += LineaImporteTicket(" VALOR VTA", T) + kCRLF;
        if (V > 0) totales += LineaImporteTicket(lineaServicio, V) + kCRLF;
    }
    if (d.nTotalDocumento > 0)
        totales += IzquierdaTicket(" " + d.sTipoDocTexto.trimmed() + (d.bDolares ? "(U$)" : "(S/)"), 23) +
                   DerechaTicket(ImporteTicket(d.nTotalDocumento), 15) + kCRLF;
    texto += kCRLF + totales;

    // 5. Count and detracción.
    QString cuenta;
    if (U > 0) cuenta += LineaImporteTicket(" ITEM", U);
    if (d.bDetraccion)
        cuenta += kCRLF + kCRLF + " OPERACION AFECTA A LA DETRACCION " + kCRLF + " NRO CTA BN: " + d.sCuentaDetraccion +
                  kCRLF + " Monto S/." + ImporteTicket(d.nMontoDetraccion);
    texto += kCRLF + cuenta + kCRLF;

    // 6. Footer.
    QString pie = QString(9, ' ') + FechaTicket(d.dFecha) + kCRLF;
    if (d.bAcceso) pie += "       SUPERVISOR: " + d.sSupervisor + kCRLF;
    pie += "   " + d.sUsuario.left(10) + "  Cj:" + d.sCaja + " T:" + d.sTurno + " v" + d.sVersion;
    pie += kCRLF + "         Correlativo: " + d.sCorrelativo;
    pie += kCRLF + kCRLF + "   " + kEslogan;
    texto += kCRLF + pie;
    return TextoRecibo(texto);
}
