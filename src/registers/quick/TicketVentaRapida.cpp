/*
 * Builds the text lines of the quick sale's ticket from data already worked out; nothing here
 * reads the database or prints. The line builders lay out a text column followed by right-aligned
 * figures, and they share one rule through AnchoTexto and Columna: a figure that outgrows its
 * column takes room from the text. The header and body functions choose lines by document type,
 * sale type, payment and card, then pass them through AlAncho. TextoTicketRapida joins the two
 * parts, header first.
 */
#include "registers/quick/TicketVentaRapida.h"

#include <QLocale>
#include <algorithm>

#include "core/Documento.h"
#include "core/Formato.h"

namespace {

const QString kPatronImporte = QStringLiteral("###,###,##0.00");
const QString kEslogan = QStringLiteral("...LA FINCA MARELA ES EL LUGAR!!!");

// Padding before cutting makes the result exactly ancho characters long, whether the text is
// shorter or longer; a width of 0 gives an empty text.
QString Rellenar(const QString& texto, int ancho) { return (texto + QString(ancho, ' ')).left(ancho); }

// Lines fit the receipt by giving up blanks only (LineaRecibo): a name or a
// serial wider than the paper prints whole. A control character of their
// data (a line break, a printer command) is a blank.
QStringList AlAncho(QStringList lineas) {
    for (QString& l : lineas) l = LineaRecibo(l);
    return lineas;
}

}  // namespace

QString LineaCentrada(const QString& texto) { return CentradaRecibo(texto); }

// A figure right-aligned in its column; a wider figure keeps every digit and
// takes the room it needs from the text column beside it (see below).
QString Columna(const QString& cifra, int ancho) {
    return cifra.size() >= ancho ? cifra : AlinearDerecha(cifra, ancho);
}

// Width left for the text column of a line whose figures are `exceso`
// characters wider than their columns: the one spare column of the receipt
// first, then the text's own characters.
int AnchoTexto(int ancho, int lineaNormal, int exceso) {
    const int libre = ANCHO_TICKET - lineaNormal;
    // With a normal line of 38 on a receipt of 39 there is one spare column: a figure 3 characters
    // too wide takes 2 from a label of 23, leaving 21, and 21 + 18 = 39. The outer max keeps the
    // width from going negative when the figures need more than the whole text column.
    return std::max(0, ancho - std::max(0, exceso - libre));
}

namespace {
QString LineaTotalCifra(const QString& etiqueta, const QString& cifra) {
    const int exceso = std::max(0, int(cifra.size()) - 15);
    return Rellenar(etiqueta, AnchoTexto(23, 38, exceso)) + Columna(cifra, 15);
}
// Declared ahead because both LineaItem overloads call it before its body; the unnamed namespace
// reopened further down is the same one within this source.
QString LineaItemCifras(const QString& sProdDesc, const QString& cantidad, const QString& precio,
                        const QString& subtotal);
}  // namespace

QString LineaTotal(const QString& etiqueta, double importe, const QString& patron) {
    return LineaTotalCifra(etiqueta, FormatoNumero(importe, patron));
}

QString LineaTotal(const QString& etiqueta, Soles importe) {
    return LineaTotalCifra(etiqueta, Dinero::Texto(importe, kPatronImporte));
}

QString LineaTotal(const QString& etiqueta, Dolares importe) {
    return LineaTotalCifra(etiqueta, Dinero::Texto(importe, kPatronImporte));
}

// The subtotal is the amount the line computes for itself; the other overload prints the amount it
// is given, without multiplying.
QString LineaItem(const DetalleVenta& d) {
    return LineaItemCifras(d.sProdDesc, QString::number(d.nCantidad), Dinero::Texto(d.nPrecio, kPatronImporte),
                           Dinero::Texto(d.Importe(), kPatronImporte));
}

QString LineaItem(const QString& sProdDesc, const QString& cantidad, double nPrecio, double nImporte) {
    return LineaItemCifras(sProdDesc, cantidad, FormatoNumero(nPrecio, kPatronImporte),
                           FormatoNumero(nImporte, kPatronImporte));
}

namespace {
QString LineaItemCifras(const QString& sProdDesc, const QString& cantidad, const QString& precio,
                        const QString& subtotal) {
    // Each column's excess is counted on its own and never below 0, so a short quantity lends no
    // room to a wide price. A price of 1,250.00 (8 in 6) and a subtotal of 12,500.00 (9 in 7)
    // exceed by 4: the description drops from 18 to 15 and the line is 39 long.
    const int exceso = std::max(0, int(cantidad.size()) - 4) + std::max(0, int(precio.size()) - 6) +
                       std::max(0, int(subtotal.size()) - 7);
    // The description is made printable before it is cut, so the cut counts the characters that
    // will really print.
    return Rellenar(TextoImprimible(sProdDesc), AnchoTexto(18, 38, exceso)) + ' ' + Columna(cantidad, 4) + ' ' +
           Columna(precio, 6) + ' ' + Columna(subtotal, 7);
}
}  // namespace

QString LineaRegla() { return QString(ANCHO_TICKET, '-'); }

QString FechaTicket(const QDateTime& fecha) {
    // The locale is fixed so that the day name does not follow the language of the machine.
    const QLocale es(QLocale::Spanish, QLocale::Peru);
    return "(" + es.dayName(fecha.date().dayOfWeek(), QLocale::ShortFormat) + ") " + FormatoFecha(fecha, "dd/mm/yyyy") +
           " " + FormatoFecha(fecha, "hh:nn");
}

// Sets only the lines and the rates; the other fields of the sale keep their defaults.
MotorVenta::Venta VentaDeLineas(const QVector<DetalleVenta>& aDetalle, const MotorVenta::Tasas& tasas) {
    MotorVenta::Venta v;
    v.lineas = aDetalle;
    v.tasas = tasas;
    return v;
}

MotorVenta::ImportesVenta ImportesVentaRapida(const QVector<DetalleVenta>& aDetalle, const MotorVenta::Tasas& tasas) {
    return MotorVenta::Calcular(VentaDeLineas(aDetalle, tasas));
}

QStringList LineasCabeceraTicketRapida(const DatosTicketRapida& d) {
    QStringList l;
    l << QString();
    // Blank header entries are skipped, so they leave no gap on the paper.
    for (const QString& c : d.aCabecera)
        if (!c.trimmed().isEmpty()) l << LineaCentrada(c);
    l << QString();
    const bool tarjeta = !d.sTarjeta.isEmpty();
    if (tarjeta) l << " COD.TARJ.: " + d.sTarjeta + " ";
    // The order of these cases decides the name: a factura prints ruled lines and the RUC even
    // with a card, a card's customer wins over the name typed, and with neither there is no name
    // line.
    if (d.documento.tipo == TipoDocumento::Factura) {
        l << " NOMBRE: " + QString(28, '_') << QString() << QString(9, ' ') + QString(28, '_') << QString()
          << " RUC Cliente: " + d.sRuc.trimmed() << QString();
    } else if (tarjeta) {
        l << " NOMBRE: " + d.sNombreCliente << QString();
    } else if (!d.sCliente.trimmed().isEmpty()) {
        l << " NOMBRE: " + d.sCliente.trimmed().toUpper() << QString();
    }
    return AlAncho(l);
}

QStringList LineasCuerpoTicketRapida(const DatosTicketRapida& d) {
    const bool factura = d.documento.tipo == TipoDocumento::Factura;
    const MotorVenta::ImportesVenta& t = d.importes;
    const QString servicio = " SERVICIO" + d.sPorcServ.trimmed() + " %";
    QStringList l;
    l << " TK NRO: " + d.documento.Texto() + " NS:" + d.sNroSerieImpresora;
    // At most one of these two lines prints: dollars received take precedence, because the rate
    // applied must then appear.
    if (d.pago.nEfectivoDolares > Dolares())
        l << LineaCentrada("U$(TC: " + TextoTipoCambio(Dinero::TipoCambio::DeDecimal(d.nTipoCambio)) + ")");
    else if (d.iTipoVenta == VentaVoucher) l << LineaCentrada("VOUCHER");
    l << QString() << "Producto           Cant. Precio SubTot." << LineaRegla();
    for (const DetalleVenta& linea : d.aDetalle) l << LineaItem(linea);
    l << LineaRegla();

    // The " ITEM" line follows a boleta's payment line (with no service line
    // under it) or the dollar change directly; every other block leaves an
    // empty line before it.
    bool pegadoAItem = false;
    // A factura breaks the total into value and IGV; the other documents show a single total
    // labelled by sale type. In both, the service line appears only when its amount is above 0.
    if (factura) {
        l << LineaTotal(" VALOR VTA", t.nValorVenta) << LineaTotal(" IGV", t.nIGV);
        if (t.nServicio > Soles()) l << LineaTotal(servicio, t.nServicio);
        l << LineaTotal(" TOTAL", t.nVenta) << QString();
    } else {
        if (d.iTipoVenta == VentaCash) {
            l << QString() << LineaTotal(" EFECTIVO", t.nVenta);
            pegadoAItem = true;
        } else if (d.iTipoVenta == VentaVoucher) {
            l << QString() << LineaTotal(" VOUCHER", t.nVenta);
            pegadoAItem = true;
        } else if (d.iTipoVenta == VentaConVuelto) {
            l << LineaTotal(" TOTAL VTA", t.nVenta);
        }
        if (t.nServicio > Soles()) {
            l << LineaTotal(servicio, t.nServicio);
            pegadoAItem = false;
        }
    }
    if (d.iTipoVenta == VentaConVuelto) {
        // Each amount handed over or back that is not 0, in its currency.
        const auto pago = [&](const QString& etiqueta, auto importe) {
            if (importe.EsCero()) return;
            l << LineaTotal(etiqueta, importe);
            // Each amount printed overwrites the flag, so the last one decides; a zero amount
            // returns earlier and leaves it as it was. With change in both currencies the dollar
            // line comes last and the flag ends true.
            pegadoAItem = etiqueta == " VUELTO(U$)";
        };
        pago(" EFECTIVO(S/)", d.pago.nEfectivoSoles);
        pago(" EFECTIVO(U$)", d.pago.nEfectivoDolares);
        pago(" VUELTO(S/)", d.pago.nVueltoSoles);
        pago(" VUELTO(U$)", d.pago.nVueltoDolares);
    }
    if (!pegadoAItem) l << QString();
    l << LineaTotal(" ITEM", double(t.nItems), "###,##0.00") << QString();

    if (!d.sTarjeta.isEmpty()) {
        const int total = d.nSaldoPuntos + d.nPuntosGanados;
        // The test for -1 is needed beside the one on the total: an unknown balance of -1 plus 1
        // point earned gives 0, which would pass as a real total. A balance of 120 with 5 points
        // earned prints 125.
        if (total >= 0 && d.nPuntosGanados >= 1 && d.nSaldoPuntos != -1) {
            l << " UD. ACUMULO: " + QString::number(d.nPuntosGanados) + " PUNTOS"
              << " TIENE ACUMULADO: " + QString::number(total) + " PUNTOS" << QString();
        }
    }
    l << QString(9, ' ') + FechaTicket(d.dFecha);
    l << "   " + d.sUsuario.left(10) + "  Cj:" + d.sCaja + "T:" + d.sTurno + " v" + d.sVersion;
    l << "         Correlativo: " + d.sCorrelativo << QString() << "   " + kEslogan;
    return AlAncho(l);
}

QString TextoTicketRapida(const DatosTicketRapida& d) {
    return (LineasCabeceraTicketRapida(d) + LineasCuerpoTicketRapida(d)).join("\r\n");
}
