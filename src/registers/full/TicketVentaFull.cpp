/*
 * Turns the values gathered for one recording into the receipt's plain text. TextoTicketFull
 * copies the data, makes its texts printable, then builds heading, label, items, totals and footer
 * as separate strings and joins them at the end. The sale type steers it: it picks the item loop,
 * the source of the total and the payment lines. Order matters between blocks, as the item loops
 * also add up the units and the liquidation subtotal that the count and the totals print. The line
 * helpers share one layout of 38 characters.
 */
#include "registers/full/TicketVentaFull.h"

#include <cmath>

#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString kEslogan = QStringLiteral("...LA FINCA MARELA ES EL LUGAR!!!");
const QString kCabeceraColumnas = QStringLiteral("Producto         Cant Precio  SubTotal ");

QString Izquierda(const QString& t, int n) { return (t + QString(qMax(0, n), ' ')).left(qMax(0, n)); }
template <class M>
QString Importe(Dinero::Monto<M> v) {
    return Dinero::Texto(v, Formato::kDosDecimales);
}

template <class M>
QString Linea(const QString& etiqueta, Dinero::Monto<M> v) {
    return LineaImporteFull(etiqueta, Importe(v));
}
// A count goes through the same kind of formatting as the amounts: the value is scaled by 100 to
// match its two decimals, so 3 units are passed as 300.
QString Linea(const QString& etiqueta, qint64 unidades) {
    return LineaImporteFull(etiqueta, FormatoUnidades(unidades * 100, 2, Formato::kDosDecimales));
}

}  // namespace

QString CentradaFull(const QString& texto) { return CentradaRecibo(texto); }

QString LineaImporteFull(const QString& etiqueta, const QString& importe) {
    // 23 characters of label and 15 of amount make the 38 of the line. A longer amount widens its
    // own field, so the line grows instead of the figure losing digits.
    return Izquierda(etiqueta, 23) + AlinearDerecha(importe, qMax(15, int(importe.size())));
}

QString LineaItemFull(const QString& descripcion, const QString& cantidad, Soles precio, Soles importe) {
    const QString p = Importe(precio), a = Importe(importe);
    // What each number needs beyond its column is taken from the description, which keeps the line
    // at 38 characters: a quantity of 5 characters and a price of 7 give an excess of 1 + 1 = 2,
    // and the description gets 14 instead of 16. Past an excess of 16 the description is empty and
    // the line grows.
    const int exceso = qMax(0, int(cantidad.size()) - 4) + qMax(0, int(p.size()) - 6) + qMax(0, int(a.size()) - 9);
    return Izquierda(TextoImprimible(descripcion), 16 - exceso) + ' ' +
           AlinearDerecha(cantidad, qMax(4, int(cantidad.size()))) + ' ' + AlinearDerecha(p, qMax(6, int(p.size()))) +
           ' ' + AlinearDerecha(a, qMax(9, int(a.size())));
}

QString LineaDescuentoFull(Dinero::Porcentaje porcentaje, Soles importe) {
    // The percentage as typed, without its sign ("12.5").
    const qint64 c = porcentaje.centesimas() < 0 ? -porcentaje.centesimas() : porcentaje.centesimas();
    const QString p = Dinero::Texto(Dinero::Porcentaje::Centesimas(c));
    // The 11 blanks stand for the quantity (4), a separator and the price (6), so the discount's
    // amount falls under the amount column of the item line above it.
    return Izquierda("*Dscto " + p + " %", 16) + ' ' + QString(11, ' ') + ' ' + AlinearDerecha(Importe(importe), 9);
}

namespace {

// A line's block on the ticket: its item line and, for a discount, the
// discount's line. A surcharge shows in the price (the price with it, to the
// cent); the line's amount is always the engine's, so the block adds to it.
QString BloqueLinea(const DetalleVenta& d, Soles importe, const QString& cantidad) {
    const Soles bruto = d.nPrecio * d.nCantidad;
    // A positive percentage is a surcharge, a negative one a discount. The surcharged price is
    // rounded only to be shown; the amount is not worked out again from it, so price times
    // quantity may differ from it by cents.
    if (d.nDscto.centesimas() > 0) {
        const Soles precio = Dinero::ConPorcentaje(d.nPrecio, d.nDscto).Redondeado();
        return LineaItemFull(d.sProdDesc, cantidad, precio, importe) + "\r\n";
    }
    QString b = LineaItemFull(d.sProdDesc, cantidad, d.nPrecio, bruto) + "\r\n";
    // The item line carries the gross and this line the difference down to the engine's amount: 3
    // units at 10.00 with an amount of 27.00 print 30.00 and then -3.00.
    if (d.nDscto.centesimas() < 0) b += LineaDescuentoFull(d.nDscto, importe - bruto) + "\r\n";
    return b;
}

}  // namespace

QString TextoTicketFull(const DatosTicketFull& datos, Soles* nSubtotalLiq) {
    // The data as a line holds it: no line break or printer command of a
    // name or a description reaches the paper.
    DatosTicketFull d = datos;
    HacerImprimibles({&d.sRuc, &d.sTarjeta, &d.sNombres, &d.documento.sSerie, &d.sNroSerieImpresora, &d.sPorcServ,
                      &d.sSupervisor, &d.sUsuario, &d.sCaja, &d.sTurno, &d.sVersion, &d.sCorrelativo});
    for (DetalleVenta& linea : d.venta.lineas) HacerImprimibles({&linea.sProdDesc});
    for (NotaTicketFull& nota : d.notas)
        for (DetalleVenta& linea : nota.lineas) HacerImprimibles({&linea.sProdDesc});
    for (PagoTarjeta& tarjeta : d.pago.tarjetas) HacerImprimibles({&tarjeta.sDescripcion});
    using T = TipoOperacion;
    const T t = d.tipo;
    const bool venta = t == T::Efectivo || t == T::Tarjeta;
    const bool adelanto = EsOperacionParalela(t);

    // ---- heading ----
    QString cab;
    if (venta)
        for (const QString& l : d.aCabecera)
            if (!l.trimmed().isEmpty()) cab += CentradaFull(l) + CRLF;
    if (!d.sTarjeta.isEmpty()) {
        cab += CRLF + " COD.TARJ.: " + d.sTarjeta + " ";
        if (!d.bFactura) cab += CRLF + " NOMBRE: " + d.sNombres + CRLF;
    } else if (!d.bFactura && !d.sNombres.trimmed().isEmpty()) {
        cab += CRLF + " NOMBRE: " + d.sNombres.trimmed().toUpper() + CRLF;
    }
    const QString raya(28, '_');
    if (d.bFactura) {
        cab += CRLF + " NOMBRE: " + raya;
        cab += CRLF + CRLF + QString(9, ' ') + raya + CRLF;
        cab += CRLF + " RUC Cliente: " + d.sRuc + CRLF;
    }
    cab += CRLF + " TK NRO: " + d.documento.Texto() + " NS:" + d.sNroSerieImpresora;

    // ---- label ----
    QString etiqueta;
    if (t == T::Efectivo) {
        // Cash in dollars is labelled with the exchange rate. A follow-up sale paid with a voucher
        // looks for those dollars in the liquidation's payment, not in its own.
        const Dolares dolares =
            d.bVoucher && d.bLiquidaNC ? d.pagoLiquidacion.nEfectivoDolares : d.pago.nEfectivoDolares;
        if (dolares > Dolares()) etiqueta = "U$(TC: " + TextoTipoCambio(d.tipoCambio) + ")";
    } else if (t == T::Tarjeta) {
        etiqueta = "VOUCHER";
    } else {
        etiqueta = EtiquetaOperacion(t);
    }
    const QString bloqueEtiqueta = etiqueta.isEmpty() ? QString() : CentradaFull(etiqueta) + CRLF;

    // ---- items ----
    QString items;
    qint64 unidades = 0;
    Soles subtotalLiq;
    const MotorVenta::ImportesVenta importes = MotorVenta::Calcular(d.venta);
    if (EsPagoAdelantado(t)) {
        items = LineaRegla();
    } else if (t == T::LiquidacionPagos) {
        items = kCabeceraColumnas + CRLF + LineaRegla() + CRLF;
        for (const NotaTicketFull& n : d.notas) {
            items += "TX" + QString::number(n.nCodigo) + CRLF;
            qint64 ultima = 0;
            for (const DetalleVenta& l : n.lineas) {
                const Soles importe = l.Importe();
                items += BloqueLinea(l, importe, QString::number(l.nCantidad));
                subtotalLiq += importe;
                unidades += l.nCantidad;
                ultima = l.nCantidad;
            }
            items += "\r" + Linea(" AV./ITEM", ultima) + CRLF;
        }
        items += LineaRegla();
    } else {
        items = kCabeceraColumnas + CRLF + LineaRegla() + CRLF;
        for (int i = 0; i < d.venta.lineas.size(); ++i) {
            const DetalleVenta& l = d.venta.lineas[i];
            // The engine's amounts are taken by position, so importes.lineas must run parallel to
            // d.venta.lineas; Calcular was given that same list.
            items += BloqueLinea(l, importes.lineas[i].nImporte, QString::number(l.nCantidad));
            unidades += l.nCantidad;
        }
        items += LineaRegla();
    }
    // Zero for the types other than LIQPAD, since only the notes' loop adds to it; a null pointer
    // means the caller does not want it.
    if (nSubtotalLiq) *nSubtotalLiq = subtotalLiq;

    // ---- totals ----
    // The engine's figures: the sale's total, its IGV (a factura's) and its
    // service, each the sum of its lines'.
    const Soles T_ =
        t == T::Efectivo || t == T::Tarjeta || t == T::OrdenConsumo || t == T::NotaConsumo ? importes.nVenta : d.nTotal;
    const Soles S = importes.nServicio;
    const Soles igv = d.bFactura ? importes.nIGV : Soles();
    const QString etiquetaServicio = " SERVICIO(" + QString(d.sPorcServ).remove(QChar(' ')) + " %)";
    QString tot;
    auto impuestos = [&] {
        if (d.bFactura) {
            // The net value is what remains of the total, so the printed lines add up to it: a
            // total of 128.00 with IGV 18.00 and service 10.00 gives 100.00.
            tot += Linea(" VALOR VTA", T_ - igv - S) + CRLF;
            tot += Linea(" IGV", igv) + CRLF;
            if (S > Soles()) tot += Linea(etiquetaServicio, S) + CRLF;
            tot += Linea(" TOTAL VTA", T_) + CRLF + CRLF;
        } else {
            tot += Linea(" TOTAL VTA", T_) + CRLF;
            if (S > Soles()) tot += Linea(etiquetaServicio, S) + CRLF;
        }
    };
    auto tarjetas = [&] {
        for (const PagoTarjeta& c : d.pago.tarjetas) tot += Linea(" " + c.sDescripcion, c.nMonto) + CRLF;
    };
    // The payment of the liquidation a follow-up sale settles.
    auto liquidacion = [&] {
        const Pago& p = d.pagoLiquidacion;
        if (p.nEfectivoSoles > Soles()) tot += Linea(" EFECTIVO(S/)", p.nEfectivoSoles) + CRLF;
        if (p.nEfectivoDolares > Dolares()) tot += Linea(" EFECTIVO(U$)", p.nEfectivoDolares) + CRLF;
        if (d.nPadeLiquidacion > Soles()) tot += Linea(" PADE/PADV", d.nPadeLiquidacion) + CRLF;
        if (!p.nVueltoSoles.EsCero()) tot += Linea(" VUELTO(S/)", p.nVueltoSoles) + CRLF;
        if (!p.nVueltoDolares.EsCero()) tot += Linea(" VUELTO(U$)", p.nVueltoDolares);
    };
    auto efectivo = [&] {
        if (d.pago.nEfectivoSoles > Soles()) tot += Linea(" EFECTIVO(S/)", d.pago.nEfectivoSoles) + CRLF;
        if (d.pago.nEfectivoDolares > Dolares()) tot += Linea(" EFECTIVO(U$)", d.pago.nEfectivoDolares) + CRLF;
    };
    auto vueltos = [&] {
        if (!d.pago.nVueltoSoles.EsCero()) tot += Linea(" VUELTO(S/)", d.pago.nVueltoSoles) + CRLF;
        // No line end after the dollar change: it closes the totals block, and the joining below
        // starts the next block on a new line.
        if (!d.pago.nVueltoDolares.EsCero()) tot += Linea(" VUELTO(U$)", d.pago.nVueltoDolares);
    };
    switch (t) {
    case T::Efectivo:
        impuestos();
        if (!d.bLiquidaNC) {
            efectivo();
            vueltos();
        } else {
            if (d.bVoucher) tarjetas();
            liquidacion();
        }
        break;
    case T::Tarjeta:
        impuestos();
        tarjetas();
        if (!d.bLiquidaNC) {
            // What the cards leave uncovered counts as cash: a total of 100.00 with 80.00 on cards
            // prints 20.00. Cards that reach the total print no cash line.
            const Soles resto = T_ - d.pago.Tarjetas();
            if (resto > Soles()) tot += Linea(" EFECTIVO S/.", resto) + CRLF;
        } else {
            liquidacion();
        }
        break;
    case T::OrdenConsumo:
        tot += Linea(" VALOR VTA", T_) + CRLF;
        if (S > Soles()) tot += Linea(etiquetaServicio, S) + CRLF;
        if (!d.bLiquidaNC) {
            efectivo();
            vueltos();
        } else {
            liquidacion();
        }
        break;
    case T::NotaConsumo: tot += Linea(" TOTAL S/.", T_); break;
    case T::PagoEfectivo:
    case T::PagoOtraForma:
        // Both halves are 19 wide, again 38 in all, because the amount carries its currency in
        // front. One currency is printed, the one the advance was paid in.
        tot += Izquierda(t == T::PagoEfectivo ? " CASH/TL" : " TARJETA", 19) +
               AlinearDerecha(
                   d.bAdelantoDolares ? "US$ " + Importe(d.nAdelantoDolares) : "S/. " + Importe(d.nAdelantoSoles), 19);
        break;
    case T::LiquidacionPagos:
        tot += Linea(" SUB/TOTL", subtotalLiq) + CRLF;
        tot += Linea(" PADE/PADV", d.nTotalPA) + CRLF;
        tot += Linea(" TOT-PAGAR", d.nTotal) + CRLF;
        efectivo();
        if (d.bVoucher) tarjetas();
        vueltos();
        break;
    case T::Liquidacion:  // a liquidation's settling is sold as cash or card (bLiquidaNC)
    case T::AnulaProducto:
    case T::Retiro:
    case T::ReporteX:
    case T::ReporteZ:
    case T::Numeracion: break;  // no sale of the register
    }

    // ---- count ----
    const QString cuenta = unidades > 0 ? Linea(" ITEM", unidades) : QString();

    // ---- footer ----
    QString pie;
    // Points are told only when the balance is known and the new one is not negative: 15 earned on
    // 120 print 15 and 135, while a balance of -1 means none was read and prints nothing.
    if (!d.sTarjeta.isEmpty() && d.nPuntosGanados > 0 && d.nSaldoPuntos != -1 &&
        d.nSaldoPuntos + d.nPuntosGanados >= 0) {
        pie += " UD. ACUMULO: " + QString::number(d.nPuntosGanados) + " PUNTOS" + CRLF;
        pie += " TIENE ACUMULADO: " + QString::number(d.nSaldoPuntos + d.nPuntosGanados) + " PUNTOS" + CRLF + CRLF;
    }
    pie += QString(9, ' ') + FechaTicket(d.dFecha) + CRLF;
    if (d.bAcceso) pie += "       SUPERVISOR: " + d.sSupervisor + CRLF;
    pie += "   " + d.sUsuario.left(10) + "  Cj:" + d.sCaja + " T:" + d.sTurno + " v" + d.sVersion;
    pie += CRLF + "         Correlativo: " + d.sCorrelativo;
    if (!adelanto) pie += CRLF + CRLF + "   " + kEslogan;

    QString ticket;
    // Each block is preceded by a line end, so one left empty still leaves a blank line, and a
    // block that ends without one does not run into the next.
    ticket += CRLF + cab;
    ticket += CRLF + bloqueEtiqueta + CRLF;
    ticket += CRLF + items;
    ticket += CRLF + tot;
    ticket += CRLF + cuenta + CRLF;
    ticket += CRLF + pie;
    // Each line cut to the paper: a long name never runs onto a second line.
    return TextoRecibo(ticket);
}
