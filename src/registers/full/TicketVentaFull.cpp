#include "registers/full/TicketVentaFull.h"

#include <cmath>

#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString kEslogan = QStringLiteral("...LA FINCA MARELA ES EL LUGAR!!!");
const QString kCabeceraColumnas = QStringLiteral("Producto         Cant Precio  SubTotal ");

QString Izquierda(const QString& t, int n) { return (t + QString(qMax(0, n), ' ')).left(qMax(0, n)); }
QString Importe(double v) { return FormatoNumero(v, Formato::kDosDecimales); }
QString Plano(double v) { return QString::number(v, 'g', 15); }
double NumeroCaja(const QString& t) { return TotalesVentaFull::Monto(t); }
// A box's text in "0.00" when it is a number, else as it is.
QString TextoCaja(const QString& t) { return TotalesVentaFull::FormatearTexto(t); }

QString Linea(const QString& etiqueta, double v) { return LineaImporteFull(etiqueta, Importe(v)); }

}  // namespace

QString CentradaFull(const QString& texto) { return CentradaRecibo(texto); }

QString LineaImporteFull(const QString& etiqueta, const QString& importe) {
    return Izquierda(etiqueta, 23) + AlinearDerecha(importe, qMax(15, int(importe.size())));
}

QString LineaItemFull(const QString& descripcion, const QString& cantidad, double precio, double importe) {
    const QString p = Importe(precio), a = Importe(importe);
    const int exceso = qMax(0, int(cantidad.size()) - 4) + qMax(0, int(p.size()) - 6) + qMax(0, int(a.size()) - 9);
    return Izquierda(TextoImprimible(descripcion), 16 - exceso) + ' ' +
           AlinearDerecha(cantidad, qMax(4, int(cantidad.size()))) + ' ' + AlinearDerecha(p, qMax(6, int(p.size()))) +
           ' ' + AlinearDerecha(a, qMax(9, int(a.size())));
}

QString LineaDescuentoFull(double porcentaje, double importe) {
    return Izquierda("*Dscto " + Plano(std::fabs(porcentaje)) + " %", 16) + ' ' + QString(11, ' ') + ' ' +
           AlinearDerecha(Importe(importe), 9);
}

QString TextoTicketFull(const DatosTicketFull& datos, double* nSubtotalLiq) {
    // The data as a line holds it: no line break or printer command of a
    // name or a description reaches the paper.
    DatosTicketFull d = datos;
    HacerImprimibles({&d.sRuc,
                      &d.sTarjeta,
                      &d.sNombres,
                      &d.documento.sSerie,
                      &d.sNroSerieImpresora,
                      &d.txtSoles,
                      &d.txtTotalPA,
                      &d.txtEfectivoSoles,
                      &d.txtEfectivoDolares,
                      &d.txtliqefectivosoles,
                      &d.txtliqefectivodolares,
                      &d.txtliqpade,
                      &d.txtliqvueltosoles,
                      &d.ttxliqvueltodolares,
                      &d.sPorcServ,
                      &d.sSupervisor,
                      &d.sUsuario,
                      &d.sCaja,
                      &d.sTurno,
                      &d.sVersion,
                      &d.sCorrelativo});
    for (ItemTicketFull& item : d.items) HacerImprimibles({&item.sDescripcion, &item.sServicio});
    for (NotaTicketFull& nota : d.notas)
        for (NotaTicketFull::Linea& linea : nota.lineas) HacerImprimibles({&linea.sDescripcion});
    for (auto& tarjeta : d.tarjetas) HacerImprimibles({&tarjeta.first, &tarjeta.second});
    const int t = d.iTipoOper;
    const bool venta = t == 1 || t == 2 || t == 5;
    const bool adelanto = t >= 20 && t <= 24;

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
    if (venta && t != 2) {
        const double dolares = d.bVoucher && d.bLiquidaNC ? NumeroCaja(d.txtliqefectivodolares) : d.iEfectivoDolares;
        if (dolares > 0) etiqueta = "U$(TC: " + FormatoNumero(d.nTipoCambio, "###,##0.00") + ")";
    } else if (t == 2) {
        etiqueta = "VOUCHER";
    } else {
        static const QStringList nombres{"O/C", "N/C", "PADE", "PADV", "LIQPAD"};
        etiqueta = nombres.value(t - 20);
    }
    const QString bloqueEtiqueta = etiqueta.isEmpty() ? QString() : CentradaFull(etiqueta) + CRLF;

    // ---- items ----
    QString items;
    double unidades = 0, S = 0, igv = 0, V = 0, subtotalLiq = 0;
    const double servicio = LeerPorcentaje(d.sPorcServ);
    if (t == 22 || t == 23) {
        items = LineaRegla();
    } else if (t == 24) {
        items = kCabeceraColumnas + CRLF + LineaRegla() + CRLF;
        double ultima = 0;
        for (const NotaTicketFull& n : d.notas) {
            items += "TX" + QString::number(n.nCodigo) + CRLF;
            double suma = 0;
            for (const NotaTicketFull::Linea& l : n.lineas) {
                const double q = RedondearBancario(l.q, 0);
                double p = l.p;
                if (l.d > 0) p = p + p * l.d / 100;
                items += LineaItemFull(l.sDescripcion, QString::number(qint64(q)), p, q * p) + CRLF;
                if (l.d < 0) {
                    items += LineaDescuentoFull(l.d, q * p * l.d / 100) + CRLF;
                    p = p + p * l.d / 100;
                }
                suma += q * p;
                unidades += q;
                ultima = q;
            }
            items += "\r" + Linea(" AV./ITEM", ultima) + CRLF;
            subtotalLiq += suma;
        }
        items += LineaRegla();
    } else {
        items = kCabeceraColumnas + CRLF + LineaRegla() + CRLF;
        for (const ItemTicketFull& it : d.items) {
            double p = it.p;
            if (it.d > 0) p = p + p * it.d / 100;
            items += LineaItemFull(it.sDescripcion, Plano(it.q), p, it.q * p) + CRLF;
            unidades += it.q;
            if (it.d < 0) items += LineaDescuentoFull(it.d, it.q * p * it.d / 100) + CRLF;
            S += it.nServ;
            if (d.bFactura) igv += it.nIgv;
            V += it.sServicio.trimmed() == "SI" ? it.q * it.p * (1 + it.d / 100) / (1 + d.nIGV + servicio / 100)
                                                : it.q * it.p;
        }
        items += LineaRegla();
    }
    if (nSubtotalLiq) *nSubtotalLiq = subtotalLiq;

    // ---- totals ----
    const double T = NumeroCaja(d.txtSoles);
    const QString etiquetaServicio = " SERVICIO(" + QString(d.sPorcServ).remove(QChar(' ')) + " %)";
    QString tot;
    auto impuestos = [&] {
        if (d.bFactura) {
            tot += Linea(" VALOR VTA", T - igv - S) + CRLF;
            tot += Linea(" IGV", igv) + CRLF;
            if (S > 0) tot += Linea(etiquetaServicio, S) + CRLF;
            tot += Linea(" TOTAL VTA", T) + CRLF + CRLF;
        } else {
            tot += Linea(" TOTAL VTA", T) + CRLF;
            if (S > 0) tot += Linea(etiquetaServicio, S) + CRLF;
        }
    };
    double sumaTarjetas = 0;
    auto tarjetas = [&] {
        for (const auto& c : d.tarjetas) {
            const double pago = LeerImporte(c.second);
            sumaTarjetas += pago;
            tot += Linea(" " + c.first, pago) + CRLF;
        }
    };
    auto liquidacion = [&](bool llenar) {
        auto caja = [&](const QString& texto) { return llenar && texto.trimmed().isEmpty() ? QString("0.00") : texto; };
        const QString es = caja(d.txtliqefectivosoles), ed = caja(d.txtliqefectivodolares), pa = caja(d.txtliqpade),
                      vs = caja(d.txtliqvueltosoles), vd = caja(d.ttxliqvueltodolares);
        if (NumeroCaja(es) > 0) tot += LineaImporteFull(" EFECTIVO(S/)", TextoCaja(es)) + CRLF;
        if (NumeroCaja(ed) > 0) tot += LineaImporteFull(" EFECTIVO(U$)", TextoCaja(ed)) + CRLF;
        if (NumeroCaja(pa) > 0) tot += LineaImporteFull(" PADE/PADV", TextoCaja(pa)) + CRLF;
        if (NumeroCaja(vs) != 0) tot += LineaImporteFull(" VUELTO(S/)", TextoCaja(vs)) + CRLF;
        if (NumeroCaja(vd) != 0) tot += LineaImporteFull(" VUELTO(U$)", TextoCaja(vd));
    };
    auto vueltos = [&] {
        if (d.iVuelto != 0) tot += Linea(" VUELTO(S/)", d.iVuelto) + CRLF;
        if (d.iVueltoDolares != 0) tot += Linea(" VUELTO(U$)", d.iVueltoDolares);
    };
    switch (t) {
    case 1:
    case 5:
        impuestos();
        if (!d.bLiquidaNC) {
            if (d.iEfectivo > 0) tot += Linea(" EFECTIVO(S/)", d.iEfectivo) + CRLF;
            if (d.iEfectivoDolares > 0) tot += Linea(" EFECTIVO(U$)", d.iEfectivoDolares) + CRLF;
            vueltos();
        } else {
            if (d.bVoucher) tarjetas();
            liquidacion(true);
        }
        break;
    case 2:
        if (!d.bFactura) {
            const double Vtexto = QString::number(V, 'g', 15).toDouble();
            const double X = T - Vtexto;
            // Money is rounded once, half up, to the cent.
            if (Soles::DeDecimal(T) != Soles::DeDecimal(Vtexto + X)) MsgBox("Inconsistencia de Datos", Icono::Ninguno);
        }
        impuestos();
        tarjetas();
        if (!d.bLiquidaNC) {
            if (T - sumaTarjetas > 0) tot += Linea(" EFECTIVO S/.", T - sumaTarjetas) + CRLF;
        } else {
            liquidacion(true);
        }
        break;
    case 20:
        tot += LineaImporteFull(" VALOR VTA", TextoCaja(d.txtSoles)) + CRLF;
        if (S > 0) tot += Linea(etiquetaServicio, S) + CRLF;
        if (!d.bLiquidaNC) {
            if (d.iEfectivo > 0) tot += LineaImporteFull(" EFECTIVO(S/)", TextoCaja(d.txtEfectivoSoles)) + CRLF;
            if (d.iEfectivoDolares > 0)
                tot += LineaImporteFull(" EFECTIVO(U$)", TextoCaja(d.txtEfectivoDolares)) + CRLF;
            vueltos();
        } else {
            // Blank boxes count as 0.00 here too.
            liquidacion(true);
        }
        break;
    case 21: tot += LineaImporteFull(" TOTAL S/.", TextoCaja(d.txtSoles)); break;
    case 22:
    case 23:
        tot += Izquierda(t == 22 ? " CASH/TL" : " TARJETA", 19) +
               AlinearDerecha((d.bAdelantoDolares ? "US$ " : "S/. ") + Importe(d.nMontoAdelanto), 19);
        break;
    case 24:
        tot += Linea(" SUB/TOTL", subtotalLiq) + CRLF;
        tot += LineaImporteFull(" PADE/PADV", d.txtTotalPA) + CRLF;
        tot += LineaImporteFull(" TOT-PAGAR", d.txtSoles) + CRLF;
        if (d.iEfectivo > 0) tot += Linea(" EFECTIVO(S/)", d.iEfectivo) + CRLF;
        if (d.iEfectivoDolares > 0) tot += Linea(" EFECTIVO(U$)", d.iEfectivoDolares) + CRLF;
        if (d.bVoucher) tarjetas();
        vueltos();
        break;
    default: break;
    }

    // ---- count ----
    const QString cuenta = unidades > 0 ? Linea(" ITEM", unidades) : QString();

    // ---- footer ----
    QString pie;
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
    ticket += CRLF + cab;
    ticket += CRLF + bloqueEtiqueta + CRLF;
    ticket += CRLF + items;
    ticket += CRLF + tot;
    ticket += CRLF + cuenta + CRLF;
    ticket += CRLF + pie;
    // Each line cut to the paper: a long name never runs onto a second line.
    return TextoRecibo(ticket);
}
