// What each paper of a seeded day must show, worked out from the day's
// ledger (support/DiaSembrado.h) with the ledger's own integer arithmetic:
// the tickets, the reprints, the X, the X-1, the Z1 and the Z; and how a
// paper and a report are read back into figures to compare with them.
#pragma once

#include <QRegularExpression>
#include <tuple>

#include "DiaSembrado.h"
#include "Prueba.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace PapelesDelLibro {

using namespace DiaSembrado;

// ---- reading a paper ----------------------------------------------------------

// The figures of a paper: its item lines (quantity, unit price, amount) and
// its amount lines by label (the text before the amount, blanks collapsed).
struct Cifras {
    QList<std::tuple<qint64, qint64, qint64>> items;  // quantity in units, the rest in cents
    QList<QPair<QString, qint64>> montos;
};

inline qint64 LeerCentavos(QString t) {
    t.remove(',');
    const bool negativo = t.startsWith('-');
    if (negativo) t.remove(0, 1);
    if (!t.contains('.')) t += ".00";
    const int punto = t.indexOf('.');
    const qint64 c = t.left(punto).toLongLong() * 100 + t.mid(punto + 1).toLongLong();
    return negativo ? -c : c;
}

inline Cifras LeerPapel(const QString& papel) {
    static const QRegularExpression item(
        QStringLiteral("^(.*\\S)\\s+(-?\\d+)\\s+(-?[\\d,]*\\d\\.\\d\\d)\\s+(-?[\\d,]*\\d\\.\\d\\d)$"));
    static const QRegularExpression monto(QStringLiteral("^(.*?)(?:^|\\s|\\*)(-?[\\d,]*\\d\\.\\d\\d)$"));
    Cifras c;
    for (QString l : papel.split(QRegularExpression("[\\r\\n\\f]+"))) {
        l = l.trimmed();
        auto m = item.match(l);
        if (m.hasMatch()) {
            c.items << std::make_tuple(m.captured(2).toLongLong(), LeerCentavos(m.captured(3)),
                                       LeerCentavos(m.captured(4)));
            continue;
        }
        m = monto.match(l);
        if (m.hasMatch()) {
            QString etiqueta = m.captured(1).simplified();
            while (etiqueta.endsWith('*')) etiqueta.chop(1);
            c.montos << qMakePair(etiqueta.trimmed(), LeerCentavos(m.captured(2)));
        }
    }
    return c;
}

// The differences between what a paper shows and what the ledger says it
// must show, as lines for the failure message.
inline QStringList Comparar(const QString& papel, const Cifras& esperado, const QString& que) {
    const Cifras leido = LeerPapel(papel);
    QStringList d;
    auto texto = [](const QList<QPair<QString, qint64>>& l) {
        QStringList t;
        for (const auto& [e, v] : l) t << e + " " + Texto(v);
        std::sort(t.begin(), t.end());
        return t;
    };
    auto items = [](QList<std::tuple<qint64, qint64, qint64>> l) {
        QStringList t;
        for (const auto& [q, p, a] : l) t << QString("%1 x %2 = %3").arg(q).arg(Texto(p), Texto(a));
        std::sort(t.begin(), t.end());
        return t;
    };
    if (texto(leido.montos) != texto(esperado.montos))
        d << que + ": importes " + texto(leido.montos).join("; ") + "\n   esperados " +
                 texto(esperado.montos).join("; ");
    if (items(leido.items) != items(esperado.items))
        d << que + ": items " + items(leido.items).join("; ") + "\n   esperados " + items(esperado.items).join("; ");
    if (!d.isEmpty()) d << papel;
    return d;
}

// ---- what each paper must show, from the ledger ----------------------------

using Item = std::tuple<qint64, qint64, qint64>;

// An item as the registers print it: a surcharge raises the price shown, a
// discount stands on a line of its own (the percentage and its amount).
inline void ItemConPorcentaje(Cifras& c, const Linea& l) {
    const Fraccion precio =
        l.porcentaje > 0 ? Fraccion(__int128(l.precio) * (100 + l.porcentaje), 100) : Fraccion(l.precio);
    c.items << Item{l.cantidad, Centavos(precio), Centavos(precio * Fraccion(l.cantidad))};
    if (l.porcentaje < 0)
        c.montos << qMakePair(QString("*Dscto %1 %").arg(-l.porcentaje),
                              Centavos(Fraccion(__int128(l.cantidad) * l.precio * l.porcentaje, 100)));
}

// The same on the sale engine's papers (the full register's sale and O/C):
// the discount printed is the line's amount to the cent less quantity x
// price, so that the items add up to the total printed.
inline void ItemDelMotor(Cifras& c, const Linea& l) {
    if (l.porcentaje >= 0) {
        ItemConPorcentaje(c, l);
        return;
    }
    const qint64 bruto = l.cantidad * l.precio;
    c.items << Item{l.cantidad, l.precio, bruto};
    c.montos << qMakePair(QString("*Dscto %1 %").arg(-l.porcentaje), Centavos(l.Importe()) - bruto);
}

inline qint64 Unidades(const QList<Linea>& l) {
    qint64 u = 0;
    for (const Linea& x : l) u += x.cantidad;
    return u * 100;  // printed as an amount: 3 units read 3.00
}

// Each line's IGV and service in cents, as a tax document keeps them: of
// what the line printed.
inline qint64 IgvPorLinea(const QList<Linea>& l) {
    qint64 s = 0;
    for (const Linea& x : l) s += x.IgvImpreso();
    return s;
}
inline qint64 ServicioPorLinea(const QList<Linea>& l) {
    qint64 s = 0;
    for (const Linea& x : l) s += x.ServicioImpreso();
    return s;
}

inline void Monto(Cifras& c, const QString& etiqueta, qint64 v) { c.montos << qMakePair(etiqueta, v); }

// The cash handed over and given back, as both registers print them.
inline void Cobro(Cifras& c, const Venta& v, bool bEfectivo) {
    if (bEfectivo && v.efectivo > 0) Monto(c, "EFECTIVO(S/)", v.efectivo);
    if (v.dolares > 0) Monto(c, "EFECTIVO(U$)", v.dolares);
    if (v.vuelto != 0) Monto(c, "VUELTO(S/)", v.vuelto);
    if (v.vueltoDolares != 0) Monto(c, "VUELTO(U$)", v.vueltoDolares);
}

// A sale's ticket. On a factura VALOR VTA, IGV and SERVICIO add up to the
// TOTAL: the IGV and the service of each line in cents.
inline Cifras TicketVenta(const Venta& v) {
    Cifras c;
    const qint64 igv = IgvPorLinea(v.lineas), serv = ServicioPorLinea(v.lineas);
    if (v.rapida) {
        for (const Linea& l : v.lineas) c.items << Item{l.cantidad, l.precio, l.cantidad * l.precio};
        if (v.factura) {
            Monto(c, "VALOR VTA", v.total - igv - serv);
            Monto(c, "IGV", igv);
            if (serv > 0) Monto(c, "SERVICIO10 %", serv);
            Monto(c, "TOTAL", v.total);
        } else {
            Monto(c, v.tarjeta ? "VOUCHER" : v.conVuelto ? "TOTAL VTA" : "EFECTIVO", v.total);
            if (serv > 0) Monto(c, "SERVICIO10 %", serv);
        }
        if (v.conVuelto) Cobro(c, v, true);
    } else {
        for (const Linea& l : v.lineas) ItemDelMotor(c, l);
        if (v.factura) {
            Monto(c, "VALOR VTA", v.total - igv - serv);
            Monto(c, "IGV", igv);
        }
        Monto(c, "TOTAL VTA", v.total);
        if (serv > 0) Monto(c, "SERVICIO(10 %)", serv);
        if (v.tarjeta) Monto(c, "VISA", v.total);
        else Cobro(c, v, true);
    }
    Monto(c, "ITEM", Unidades(v.lineas));
    return c;
}

inline Cifras TicketOrden(const OrdenConsumo& o) {
    Cifras c;
    for (const Linea& l : o.lineas) ItemDelMotor(c, l);
    Monto(c, "VALOR VTA", o.total);
    if (ServicioPorLinea(o.lineas) > 0) Monto(c, "SERVICIO(10 %)", ServicioPorLinea(o.lineas));
    if (o.efectivo > 0) Monto(c, "EFECTIVO(S/)", o.efectivo);
    if (o.vuelto != 0) Monto(c, "VUELTO(S/)", o.vuelto);
    Monto(c, "ITEM", Unidades(o.lineas));
    return c;
}

// An advance-sale invoice's ticket, on the engine: each line's amount, IGV
// and service to the cent, the document's their sums; its lines add up to
// its total.
inline Cifras TicketFactura(const Factura& f) {
    Cifras c;
    for (const Linea& l : f.lineas) ItemDelMotor(c, l);
    const QString doc = QString(f.factura ? "FADE" : "BADE") + (f.dolares ? "(U$)" : "(S/)");
    if (f.factura) {
        Monto(c, "VALOR VTA", f.total - f.igv - f.servicio);
        Monto(c, "IGV", f.igv);
        if (f.servicio > 0) Monto(c, "SERVICIO(10 %)", f.servicio);
        Monto(c, "TOTAL VTA", f.total);
    } else {
        Monto(c, "VALOR VTA", f.total);
        if (f.servicio > 0) Monto(c, "SERVICIO(10 %)", f.servicio);
    }
    Monto(c, doc, f.dolares ? f.totalDolares : f.total);
    Monto(c, "ITEM", Unidades(f.lineas));
    return c;
}

// A payment's ticket: the amount in its currency; the invoice's balance in
// the invoice's own currency, 0.00 when nothing is owed.
inline Cifras TicketPago(const Pago& p, const Factura& f) {
    Cifras c;
    Monto(c, QString(p.efectivo ? "Efectivo" : "TARJETA") + (p.dolares ? " US$" : " S/."), p.dolares ? p.usd : p.soles);
    Monto(c, f.dolares ? "Saldo x pagar (US$)" : "Saldo x pagar (S/)", p.saldo);
    return c;
}

inline Cifras TicketNota(const Nota& n) {
    Cifras c;
    for (const Linea& l : n.lineas) ItemDelMotor(c, l);
    Monto(c, "TOTAL S/.", SumaImpresa(n.lineas));
    Monto(c, "ITEM", Unidades(n.lineas));
    return c;
}

// A liquidation's ticket: each note's lines as the note printed them, its
// subtotal the note's total; what is due is what the notes printed less
// what was paid.
inline Cifras TicketLiquidacion(const Liquidacion& q, const Libro& libro) {
    Cifras c;
    qint64 unidades = 0;
    for (int i : q.notas) {
        const Nota& n = libro.notas[i];
        for (const Linea& l : n.lineas) ItemDelMotor(c, l);
        Monto(c, "AV./ITEM", SumaImpresa(n.lineas));
        unidades += Unidades(n.lineas);
    }
    Monto(c, "SUB/TOTL", Centavos(q.consumido));
    Monto(c, "FADE/BADE", q.pagado);
    // What is due is the two figures above it as printed.
    Monto(c, "TOT-PAGAR", Centavos(q.consumido) - q.pagado);
    if (q.efectivo > 0) Monto(c, "EFECTIVO(S/)", q.efectivo);
    if (q.dolares > 0) Monto(c, "EFECTIVO(U$)", q.dolares);
    if (q.vuelto != 0) Monto(c, "VUELTO(S/)", q.vuelto);
    Monto(c, "ITEM", unidades);
    return c;
}

// The void ticket: the document's lines as sold, its service part, its
// total.
inline Cifras TicketAnulacion(const Anulacion& a, const Libro& libro) {
    Cifras c;
    if (a.tipo == Anulacion::Venta) {
        const Venta& v = libro.ventas[a.indice];
        qint64 servicio = 0;
        for (const Linea& l : v.lineas) {
            c.items << Item{l.cantidad, l.precio, l.Centimos()};
            servicio += l.ServicioImpreso();
        }
        if (servicio != 0) Monto(c, "%SERVICIO", servicio);
        Monto(c, "CASH/TL", SumaImpresa(v.lineas));
        Monto(c, "ITEM", Unidades(v.lineas));
    } else if (a.tipo == Anulacion::Orden) {
        const OrdenConsumo& o = libro.ordenes[a.indice];
        for (const Linea& l : o.lineas) {
            c.items << Item{l.cantidad, l.precio, l.cantidad * l.precio};
            if (l.porcentaje != 0) Monto(c, "%Dscto", l.porcentaje * 100);
        }
        if (o.vuelto == 0) {
            Monto(c, "CASH/TL", SumaImpresa(o.lineas));
        } else {
            Monto(c, "SUB/TOTL", SumaImpresa(o.lineas));
            Monto(c, "EFECTIVO", o.efectivo);
            Monto(c, "VUELTO", o.vuelto);
        }
        Monto(c, "ITEM", Unidades(o.lineas));
    } else {
        const Pago& p = libro.pagos[a.indice];
        Monto(c, p.dolares ? "CASH/TL $" : "CASH/TL S/.", p.dolares ? p.usd : p.soles);
        Monto(c, "ITEM", 0);
    }
    return c;
}

// The reprint: the lines as sold; a factura's net, IGV, service and total
// adding up (each line's IGV and service to the cent), any other sale its
// total.
inline Cifras TicketReimpresion(const Venta& v) {
    Cifras c;
    qint64 igv = 0, servicio = 0;
    for (const Linea& l : v.lineas) {
        c.items << Item{l.cantidad, l.precio, l.Centimos()};
        igv += l.IgvImpreso();
        servicio += l.ServicioImpreso();
    }
    const qint64 total = SumaImpresa(v.lineas);
    if (v.factura) {
        Monto(c, "VALOR VTA", total - igv - servicio);
        Monto(c, "IGV", igv);
        if (servicio > 0) Monto(c, "SERVICIO10 %", servicio);
        Monto(c, "TOTAL", total);
    } else {
        Monto(c, v.tarjeta ? "VOUCHER" : "VALOR VTA.", total);
    }
    Monto(c, "ITEM", Unidades(v.lineas));
    return c;
}

inline QStringList Tickets(const Libro& libro) {
    QStringList d;
    for (const Venta& v : libro.ventas)
        d << Comparar(v.ticket, TicketVenta(v), QString("venta %1-%2").arg(v.serie).arg(v.numero));
    for (const OrdenConsumo& o : libro.ordenes)
        d << Comparar(o.ticket, TicketOrden(o), QString("O/C %1-%2").arg(o.serie).arg(o.numero));
    for (const Factura& f : libro.facturas)
        d << Comparar(f.ticket, TicketFactura(f), QString("factura %1-%2").arg(f.serie).arg(f.numero));
    for (const Pago& p : libro.pagos)
        d << Comparar(p.ticket, TicketPago(p, libro.facturas[p.factura]),
                      QString("pago %1-%2").arg(p.serie).arg(p.numero));
    for (const Nota& n : libro.notas)
        d << Comparar(n.ticket, TicketNota(n), QString("nota %1-%2").arg(n.serie).arg(n.numero));
    for (const Liquidacion& q : libro.liquidaciones)
        d << Comparar(q.ticket, TicketLiquidacion(q, libro), QString("liquidacion %1").arg(q.codigo));
    for (const Anulacion& a : libro.anulaciones)
        d << Comparar(a.ticket, TicketAnulacion(a, libro), QString("anulacion %1 %2").arg(int(a.tipo)).arg(a.indice));
    for (int i = 0; i < libro.retiros.size(); ++i) {
        Cifras c;
        Monto(c, "PAGO", libro.retiros[i]);
        d << Comparar(libro.papelesRetiro[i], c, QString("retiro %1").arg(i + 1));
    }
    for (const Reimpresion& r : libro.reimpresiones)
        d << Comparar(r.ticket, TicketReimpresion(libro.ventas[r.venta]),
                      QString("reimpresion %1-%2").arg(libro.ventas[r.venta].serie).arg(libro.ventas[r.venta].numero));
    return d;
}

// ---- reading a report -----------------------------------------------------------

// One figure of a report: its section (the last title), its label (the text
// before it; a continuation line takes the label of the line above, a count
// is marked "#") and its value (cents, or a count).
struct Figura {
    QString seccion, etiqueta;
    qint64 valor;
};

inline QList<Figura> LeerReporte(const QString& texto) {
    static const QRegularExpression cuenta(QStringLiteral("^(\\S.*?)\\s+(\\d{7,})$"));
    static const QRegularExpression monto(QStringLiteral("^(.*?)(?:\\(|\\*|\\s|^)(-?[\\d,]*\\d\\.\\d\\d)\\)?$"));
    static const QRegularExpression rango(QStringLiteral("^RANGO \\[ (\\d*) --- (\\d*) \\]$"));
    static const QStringList titulos{"IGV FACTURA",
                                     "IGV BOLETA",
                                     "TOTAL IGV",
                                     "TICKETS",
                                     "TICKETS -- BOLETA TOTAL TRANSACC.",
                                     "TICKETS -- FACTURA TOTAL TRANSACC.",
                                     "NOTAS DE CONSUMO X VENTA FUTURA"};
    QList<Figura> f;
    QString seccion, anterior;
    static const QRegularExpression moneda(QStringLiteral("(S/\\.|US\\$)(?=\\d)"));
    for (const QString& cruda : texto.split(QRegularExpression("[\\r\\n\\f]+"))) {
        // A listed payment's currency stands right before its amount.
        const QString l = QString(cruda).replace(moneda, "\\1 ").simplified();
        if (l.isEmpty() || l.count('=') == l.size() || l.count('-') == l.size()) continue;
        if (l.contains("CHECK") || titulos.contains(l) || l.startsWith("SERVICIOS (") ||
            l.startsWith("SERV PARALELO(")) {
            seccion = l;
            anterior.clear();
            continue;
        }
        if (l == "Producto Cant.") {
            seccion += " | productos";
            continue;
        }
        if (l == "Glosa Tarjeta Importe") {
            seccion += " | lista";
            continue;
        }
        auto m = rango.match(l);
        if (m.hasMatch()) {
            f << Figura{seccion, "RANGO desde", m.captured(1).toLongLong()}
              << Figura{seccion, "RANGO hasta", m.captured(2).toLongLong()};
            continue;
        }
        m = cuenta.match(l);
        if (m.hasMatch()) {
            anterior = m.captured(1);
            f << Figura{seccion, anterior + "#", m.captured(2).toLongLong()};
            continue;
        }
        m = monto.match(l);
        if (!m.hasMatch()) continue;
        QString etiqueta = m.captured(1).trimmed();
        while (etiqueta.endsWith('*') || etiqueta.endsWith('(')) etiqueta = etiqueta.chopped(1).trimmed();
        if (etiqueta.isEmpty() || etiqueta == "S/." || etiqueta == "US$")
            etiqueta = (anterior + " " + etiqueta).trimmed();
        else anterior = etiqueta;
        f << Figura{seccion, etiqueta, LeerCentavos(m.captured(2))};
    }
    return f;
}

inline QStringList CompararReporte(const QString& texto, const QList<Figura>& esperado, const QString& que) {
    auto lista = [](const QList<Figura>& l) {
        QStringList t;
        for (const Figura& x : l)
            t << x.seccion + " / " + x.etiqueta + " = " +
                     (x.etiqueta.endsWith('#') || x.etiqueta.startsWith("RANGO") ? QString::number(x.valor)
                                                                                 : Texto(x.valor));
        std::sort(t.begin(), t.end());
        return t;
    };
    const QStringList leido = lista(LeerReporte(texto)), debido = lista(esperado);
    if (leido == debido) return {};
    QStringList d{que + ":"};
    for (const QString& x : leido)
        if (!debido.contains(x)) d << "  impreso:  " + x;
    for (const QString& x : debido)
        if (!leido.contains(x)) d << "  esperado: " + x;
    d << texto;
    return d;
}

// ---- the day's figures, from the ledger -----------------------------------------

// What the ledger says of the day, each figure by the ledger's arithmetic.
// A paper adds what its documents printed: each line's amount, IGV and
// service to the cent (Linea::Centimos, IgvImpreso, ServicioImpreso), so a
// rounding moved between a line and its group shows.
struct Cuentas {
    const Libro& libro;

    QList<const Venta*> Vigentes() const {
        QList<const Venta*> v;
        for (const Venta& x : libro.ventas)
            if (!x.anulada) v << &x;
        return v;
    }
    QList<const OrdenConsumo*> Ordenes() const {
        QList<const OrdenConsumo*> o;
        for (const OrdenConsumo& x : libro.ordenes)
            if (!x.anulada) o << &x;
        return o;
    }
    Fraccion Ventas() const {
        Fraccion s;
        for (const Venta* v : Vigentes()) s += Fraccion(SumaImpresa(v->lineas));
        return s;
    }
    qint64 Items() const {
        qint64 u = 0;
        for (const Venta* v : Vigentes())
            for (const Linea& l : v->lineas) u += l.cantidad;
        return u;
    }
    int Tarjetas() const {
        int n = 0;
        for (const Venta* v : Vigentes()) n += v->tarjeta;
        return n;
    }
    Fraccion Voucher() const {
        Fraccion s;
        for (const Venta* v : Vigentes())
            if (v->tarjeta) s += Fraccion(SumaImpresa(v->lineas));
        return s;
    }
    int Nulos() const {
        int n = 0;
        for (const Venta& v : libro.ventas) n += v.anulada;
        return n;
    }
    Fraccion MontoNulos() const {
        Fraccion s;
        for (const Venta& v : libro.ventas)
            if (v.anulada) s = s - Fraccion(SumaImpresa(v.lineas));
        return s;
    }
    // The registers' cash: boletas and facturas paid in cash, less change.
    qint64 EfectivoRegistro() const {
        qint64 c = 0;
        for (const Venta* v : Vigentes()) c += v->efectivo - v->vuelto;
        return c;
    }
    qint64 DolaresRegistro() const {
        qint64 c = 0;
        for (const Venta* v : Vigentes()) c += v->dolares - v->vueltoDolares;
        return c;
    }
    // Every cash row of the day: the registers', the O/Cs', the liquidations'
    // (in soles and in dollars).
    qint64 EfectivoFilas() const {
        qint64 c = EfectivoRegistro();
        for (const OrdenConsumo* o : Ordenes()) c += o->efectivo - o->vuelto;
        for (const Liquidacion& q : libro.liquidaciones) c += q.efectivo - q.vuelto;
        return c;
    }
    qint64 DolaresFilas() const {
        qint64 c = DolaresRegistro();
        for (const Liquidacion& q : libro.liquidaciones) c += q.dolares;
        return c;
    }
    qint64 Retiros() const {
        qint64 r = 0;
        for (qint64 x : libro.retiros) r += x;
        return r;
    }
    QList<const Pago*> Pagos(bool efectivo) const {
        QList<const Pago*> p;
        for (const Pago& x : libro.pagos)
            if (!x.anulado && x.efectivo == efectivo) p << &x;
        return p;
    }
    // Payments of a kind in the currency they were taken in.
    qint64 PagosSoles(bool efectivo) const {
        qint64 s = 0;
        for (const Pago* p : Pagos(efectivo))
            if (!p->dolares) s += p->soles;
        return s;
    }
    qint64 PagosDolares(bool efectivo) const {
        qint64 s = 0;
        for (const Pago* p : Pagos(efectivo))
            if (p->dolares) s += p->usd;
        return s;
    }
    // Their soles figure (the soles of a payment in dollars at its rate).
    qint64 PagosEnSoles(bool efectivo) const {
        qint64 s = 0;
        for (const Pago* p : Pagos(efectivo)) s += p->soles;
        return s;
    }
    // Products sold on the registers (not voided), by code.
    QMap<int, qint64> ProductosVenta() const {
        QMap<int, qint64> m;
        for (const Venta* v : Vigentes())
            for (const Linea& l : v->lineas) m[l.producto] += l.cantidad;
        return m;
    }
    // The IGV and service of the register sales (not voided): facturas,
    // boletas.
    Fraccion Igv(bool factura) const {
        Fraccion s;
        for (const Venta* v : Vigentes())
            if (v->factura == factura)
                for (const Linea& l : v->lineas) s += Fraccion(l.IgvImpreso());
        return s;
    }
    Fraccion ServicioVentas() const {
        Fraccion s;
        for (const Venta* v : Vigentes())
            for (const Linea& l : v->lineas) s += Fraccion(l.ServicioImpreso());
        return s;
    }
};

inline QString Tasa(int tasa) { return QString::number(tasa / 1000.0, 'g', 15); }

// The IGV and service appendix. The head office's part adds the IGV of the
// advance-sale invoices issued under the series B<till> and F<till>
// (B05, F05): the day's invoices are numbered in the till's series 005, so
// by that rule they add nothing.
inline void Apendice(QList<Figura>& f, const Cuentas& c, bool bOrdenes) {
    f << Figura{"IGV FACTURA", "TOTAL", Centavos(c.Igv(true))} << Figura{"IGV BOLETA", "TOTAL", Centavos(c.Igv(false))}
      << Figura{"TOTAL IGV", "TOTAL", Centavos(c.Igv(true) + c.Igv(false))}
      << Figura{"SERVICIOS ( 10 % )", "TOTAL", Centavos(c.ServicioVentas())};
    if (bOrdenes) {
        Fraccion s;
        for (const OrdenConsumo* o : c.Ordenes())
            for (const Linea& l : o->lineas) s += Fraccion(l.ServicioImpreso());
        f << Figura{"SERV PARALELO( 10 % )", "TOTAL", Centavos(s)};
    }
}

// The X report (and the Z, `letra` "Z"): the register sales only. Its
// CASH-DRW counts the registers' cash only (boletas and facturas), and its
// withdrawals are capped at that cash plus the opening, so it is not the
// whole drawer: the rule of the X and Z.
inline QList<Figura> ReporteX(const Cuentas& c, const QString& letra) {
    const Libro& libro = c.libro;
    QList<Figura> f;
    const QString s1 = letra + " CHECK 01", s2 = letra + " CHECK TOTAL TRANSACCIONES 02",
                  s3 = letra + " CHECK TOTALES 03";
    f << Figura{s1, "TOTAL", c.Items() * 100} << Figura{s1, "TOTAL", Centavos(c.Ventas())};
    const QMap<int, qint64> productos = c.ProductosVenta();
    for (auto it = productos.cbegin(); it != productos.cend(); ++it)
        if (it.value() > 0) {
            const Producto& p = ProductoDe(it.key());
            f << Figura{s1 + " | productos", p.catalogo + " " + p.corta.left(17).trimmed(), it.value() * 100};
        }
    if (!c.Vigentes().isEmpty())
        f << Figura{s2, "TICKET#", c.Vigentes().size()} << Figura{s2, "TICKET", Centavos(c.Ventas())};
    if (c.Tarjetas()) f << Figura{s2, "VOUCHER VTA#", c.Tarjetas()} << Figura{s2, "VOUCHER VTA", Centavos(c.Voucher())};
    const qint64 caja = c.EfectivoRegistro() + libro.aperturaSoles;
    const qint64 retiros = std::min(c.Retiros(), std::max<qint64>(0, caja));
    if (retiros > 0) f << Figura{s2, "RECAUDACION#", libro.retiros.size()} << Figura{s2, "RECAUDACION", retiros};
    if (libro.aperturaSoles > 0) f << Figura{s3, "APERT. S/", libro.aperturaSoles};
    if (libro.aperturaDolares > 0) f << Figura{s3, "APERT. $", libro.aperturaDolares};
    if (caja - retiros != 0) f << Figura{s3, "CASH-DRW S/.", caja - retiros};
    const qint64 dolares = c.DolaresRegistro() + libro.aperturaDolares;
    if (dolares != 0) f << Figura{s3, "CASH-DRW$(TC S/. " + Tasa(libro.tasa) + ")", dolares};
    if (c.Tarjetas()) f << Figura{s3, "VOUCHER", Centavos(c.Voucher())};
    if (c.Nulos()) f << Figura{s3, "NULOS TK#", c.Nulos()} << Figura{s3, "NULOS TK", Centavos(c.MontoNulos())};
    Apendice(f, c, false);
    return f;
}

// The X-1 report (and the Z1, `letra` "Z1"): the register sales with the
// O/Cs, the consumption notes not yet liquidated, the payments on account
// and, in CASH-DRW, every cash row and payment in cash: the whole drawer.
inline QList<Figura> ReporteX1(const Cuentas& c, const QString& letra) {
    const Libro& libro = c.libro;
    QList<Figura> f;
    const QString s1 = letra + " CHECK 01";
    Fraccion oc;
    qint64 itemsOC = 0;
    QMap<int, qint64> productos = c.ProductosVenta();
    for (const OrdenConsumo* o : c.Ordenes())
        for (const Linea& l : o->lineas) {
            oc += Fraccion(l.Centimos());
            itemsOC += l.cantidad;
            productos[l.producto] += l.cantidad;
        }
    Fraccion notas;
    qint64 itemsNotas = 0;
    QMap<int, qint64> productosNotas;
    for (const Nota& n : libro.notas)
        if (!n.liquidada)
            for (const Linea& l : n.lineas) {
                notas += Fraccion(l.Centimos());
                itemsNotas += l.cantidad;
                productos[l.producto] += l.cantidad;
                productosNotas[l.producto] += l.cantidad;
            }
    f << Figura{s1, "TOTAL", (c.Items() + itemsOC) * 100} << Figura{s1, "TOTAL", Centavos(c.Ventas() + oc)};
    for (auto it = productos.cbegin(); it != productos.cend(); ++it) {
        const Producto& p = ProductoDe(it.key());
        if (it.value() != 0)
            f << Figura{s1 + " | productos", p.catalogo + " " + p.larga.left(17).trimmed(), it.value() * 100};
    }
    if (itemsNotas > 0) {
        const QString sn = letra + " CHECK NC S/LIQUIDAR";
        f << Figura{sn, "TOTAL", itemsNotas * 100} << Figura{sn, "TOTAL", Centavos(notas)};
        for (auto it = productosNotas.cbegin(); it != productosNotas.cend(); ++it) {
            const Producto& p = ProductoDe(it.key());
            f << Figura{sn + " | productos", p.catalogo + " " + p.larga.left(17).trimmed(), it.value() * 100};
        }
    }
    // 02 to 09: the payments of each kind; none is liquidated (a liquidation
    // settles the notes of its invoice) nor voided only at the head office.
    const char* titulos[2][4] = {
        {"CHECK PADE 02", "CHECK PADE LIQ Dia 03", "CHECK PADE LIQ 04", "CHECK PADE ANULADOS 05"},
        {"CHECK PADV 06", "CHECK PADV LIQ Dia 07", "CHECK PADV LIQ 08", "CHECK PADV ANULADOS 09"}};
    for (int k = 0; k < 2; ++k) {
        const bool efectivo = k == 0;
        const QString s = letra + " " + titulos[k][0];
        f << Figura{s, "TOTAL", c.Pagos(efectivo).size() * 100} << Figura{s, "TOTAL S/.", c.PagosEnSoles(efectivo)};
        for (const Pago* p : c.Pagos(efectivo))
            f << Figura{s + " | lista", QString("cajero 00000123 ") + (p->dolares ? "US$" : "S/."),
                        p->dolares ? p->usd : p->soles};
        for (int j = 1; j < 4; ++j)
            f << Figura{letra + " " + titulos[k][j], "TOTAL", 0} << Figura{letra + " " + titulos[k][j], "TOTAL S/.", 0};
    }
    const QString s10 = letra + " CHECK TOTAL TRANSACCIONES 10", s11 = letra + " CHECK TOTALES 11";
    if (!c.Vigentes().isEmpty())
        f << Figura{s10, "TICKET#", c.Vigentes().size()} << Figura{s10, "TICKET", Centavos(c.Ventas())};
    for (int k = 0; k < 2; ++k) {
        const bool efectivo = k == 0;
        const QString e = efectivo ? "PADE" : "PADV";
        if (!c.Pagos(efectivo).isEmpty())
            f << Figura{s10, e + "#", c.Pagos(efectivo).size()} << Figura{s10, e + " S/.", c.PagosSoles(efectivo)}
              << Figura{s10, e + " US$", c.PagosDolares(efectivo)};
    }
    if (itemsOC != 0) f << Figura{s10, "O/C#", itemsOC} << Figura{s10, "O/C", Centavos(oc)};
    if (c.Tarjetas())
        f << Figura{s10, "VOUCHER VTA#", c.Tarjetas()} << Figura{s10, "VOUCHER VTA", Centavos(c.Voucher())};
    // The withdrawals as they were made; the drawer as the money that moved
    // left it, below zero when a liquidation handed change back after them.
    if (c.Retiros() > 0)
        f << Figura{s10, "RECAUDACION#", libro.retiros.size()} << Figura{s10, "RECAUDACION", c.Retiros()};
    if (libro.aperturaSoles > 0) f << Figura{s11, "APERT. S/", libro.aperturaSoles};
    if (libro.aperturaDolares > 0) f << Figura{s11, "APERT. US$", libro.aperturaDolares};
    if (CajaSoles(libro) != 0) f << Figura{s11, "CASH-DRW S/.", CajaSoles(libro)};
    if (CajaDolares(libro) != 0) f << Figura{s11, "CASH-DRW$(TC S/. " + Tasa(libro.tasa) + ")", CajaDolares(libro)};
    if (c.Tarjetas()) f << Figura{s11, "VOUCHER", Centavos(c.Voucher())};
    if (c.PagosSoles(false) != 0) f << Figura{s11, "PADEV S/.", c.PagosSoles(false)};
    if (c.PagosDolares(false) != 0) f << Figura{s11, "PADEV US$", c.PagosDolares(false)};
    int ordenesNulas = 0;
    qint64 montoOrdenesNulas = 0;
    for (const OrdenConsumo& o : libro.ordenes)
        if (o.anulada) {
            ++ordenesNulas;
            montoOrdenesNulas += o.total;
        }
    if (ordenesNulas) f << Figura{s11, "NULOS OC#", ordenesNulas} << Figura{s11, "NULOS OC", -montoOrdenesNulas};
    if (c.Nulos()) f << Figura{s11, "NULOS TK#", c.Nulos()} << Figura{s11, "NULOS TK", Centavos(c.MontoNulos())};
    Apendice(f, c, true);
    return f;
}

// The Z block of both closing reports: the range of the ticket numbers
// (voided ones too), and each document type's lines (a count of lines, not
// of tickets) and amount.
inline void BloqueTickets(QList<Figura>& f, const Cuentas& c) {
    int desde = 0, hasta = 0;
    for (const Venta& v : c.libro.ventas) {
        if (!desde || v.numero < desde) desde = v.numero;
        hasta = std::max(hasta, v.numero);
    }
    f << Figura{"TICKETS", "RANGO desde", desde} << Figura{"TICKETS", "RANGO hasta", hasta};
    for (const bool factura : {false, true}) {
        const QString s = factura ? "TICKETS -- FACTURA TOTAL TRANSACC." : "TICKETS -- BOLETA TOTAL TRANSACC.";
        int lineas = 0;
        Fraccion monto;
        for (const Venta* v : c.Vigentes())
            if (v->factura == factura) {
                lineas += v->lineas.size();
                monto += Fraccion(SumaImpresa(v->lineas));
            }
        f << Figura{s, "TICKET#", lineas} << Figura{s, "TICKET", Centavos(monto)};
    }
}

// The Z: the X's figures with the Z block, and the running total (the
// station's first Z: the day's sales).
inline QList<Figura> ReporteZ(const Cuentas& c) {
    QList<Figura> f = ReporteX(c, "Z");
    BloqueTickets(f, c);
    f << Figura{"SERVICIOS ( 10 % )", "Total acumulado:", Centavos(c.Ventas())};
    return f;
}

// The Z1: the X-1's figures, the Z block with every consumption note's
// products (liquidated ones too), the running total (sales and O/Cs).
inline QList<Figura> ReporteZ1(const Cuentas& c) {
    QList<Figura> f = ReporteX1(c, "Z1");
    BloqueTickets(f, c);
    QMap<QString, qint64> notas;
    for (const Nota& n : c.libro.notas)
        for (const Linea& l : n.lineas) {
            const Producto& p = ProductoDe(l.producto);
            notas[p.catalogo + " " + p.corta] += l.cantidad;
        }
    for (auto it = notas.cbegin(); it != notas.cend(); ++it)
        f << Figura{"NOTAS DE CONSUMO X VENTA FUTURA | productos", it.key(), it.value() * 100};
    Fraccion total = c.Ventas();
    for (const OrdenConsumo* o : c.Ordenes()) total += Fraccion(SumaImpresa(o->lineas));
    f << Figura{"SERV PARALELO( 10 % )", "Total acumulado:", Centavos(total)};
    return f;
}

}  // namespace PapelesDelLibro
