/*
 * Plays a till's working day from a seed on a test station and keeps beside the program a ledger,
 * the Libro, of what the day should hold. Preparar comes first: it sets the globals and tables and
 * opens the till. Jugar then draws and runs the steps, and Cerrar and ImprimirFecha take the
 * closing's papers and the reports by date. A document enters the ledger only after the program
 * stored it, together with the paper it printed. Amounts are whole cents and rates thousandths.
 * All steps read the same printer queues, so each must collect its own paper before the next one
 * prints.
 */
#include "DiaSembrado.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <memory>

#include <QLineEdit>

#include "ComoFormulario.h"
#include "DiaEnCurso.h"
#include "RespondedorCierre.h"
#include "app/frmPrincipal.h"
#include "core/CorrelativosImpresion.h"
#include "core/FilasMemoria.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "documents/AnulacionDocumento.h"
#include "documents/ConsultaDocumentos.h"
#include "documents/TicketDocumento.h"
#include "motor/CalculoVuelto.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/frmPago.h"
#include "reports/other/ReportesFecha.h"
#include "sync/Sincronizacion.h"
#include "sync/SincronizarFecha.h"
#include "till/AperturaCaja.h"

namespace DiaSembrado {

// ---- arithmetic -----------------------------------------------------------------

namespace {
// Euclid on the absolute values. Two zeros give 1 instead of 0, so the result can be divided by;
// with one zero it gives the other number, which makes 0/5 reduce to 0/1.
__int128 Mcd(__int128 a, __int128 b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const __int128 t = a % b;
        a = b;
        b = t;
    }
    return a == 0 ? 1 : a;
}
}  // namespace

// Keeps every fraction in lowest terms with the sign in the numerator: 6/-4 becomes -3/2. Centavos
// counts on that, as it looks for the sign in n alone. The denominator must not be zero.
Fraccion::Fraccion(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 g = Mcd(num, den);
    n = num / g;
    d = den / g;
}
// The four operations cross-multiply and leave the reducing to the constructor, which keeps the
// terms small within 128 bits: 1/2 + 1/3 is 5/6.
Fraccion Fraccion::operator+(const Fraccion& o) const { return Fraccion(n * o.d + o.n * d, d * o.d); }
Fraccion Fraccion::operator-(const Fraccion& o) const { return Fraccion(n * o.d - o.n * d, d * o.d); }
Fraccion Fraccion::operator*(const Fraccion& o) const { return Fraccion(n * o.n, d * o.d); }
// A negative divisor puts a negative number in the denominator, which the constructor turns round.
// The divisor must not be zero.
Fraccion Fraccion::operator/(const Fraccion& o) const { return Fraccion(n * o.d, d * o.n); }

// Rounds in integers only, with no floating point: for 5/2 it computes (10 + 2) / 4 = 3, for 7/3
// (14 + 3) / 6 = 2, and -5/2 gives -3 because the sign is put back at the end.
qint64 Centavos(const Fraccion& f) {
    const __int128 a = f.n < 0 ? -f.n : f.n;
    const __int128 r = (2 * a + f.d) / (2 * f.d);  // halves away from zero
    return qint64(f.n < 0 ? -r : r);
}

// The sign is set aside first because -5 / 100 is 0 in integers and would lose it: -5 gives
// "-0.05". With bMiles, 123450 gives "1,234.50".
QString Texto(qint64 c, bool bMiles) {
    const qint64 a = c < 0 ? -c : c;
    QString entero = QString::number(a / 100);
    // Commas go in from the right, so the positions still to come do not move; stopping above 0
    // keeps "123" from getting a leading comma.
    if (bMiles)
        for (int i = entero.size() - 3; i > 0; i -= 3) entero.insert(i, ',');
    return (c < 0 ? "-" : "") + entero + "." + QString::number(a % 100).rightJustified(2, '0');
}

// Rates are soles per dollar in thousandths: 100 cents of a dollar at 3500 are 350 céntimos, and
// ADolares takes 350 back to 100. Both stay exact; only Centavos rounds.
Fraccion ASoles(qint64 dolares, int tasa) { return Fraccion(__int128(dolares) * tasa, 1000); }
Fraccion ADolares(qint64 soles, int tasa) { return Fraccion(__int128(soles) * 1000, tasa); }

// The percentage is signed, a discount below zero and a surcharge above: 3 units at 575 with -15
// are 1725 * 85 / 100 = 1466.25 cents, which Centimos rounds to 1466.
Fraccion Linea::Importe() const { return Fraccion(__int128(cantidad) * precio * (100 + porcentaje), 100); }
qint64 Linea::Centimos() const { return Centavos(Importe()); }
// The tax is taken out of the already rounded line, whose price includes it: 18 parts of 118, or
// of 128 when the line also carries 10 of service. A line of 350 without service holds 53; one of
// 1290 with service holds 181, and 101 of service.
qint64 Linea::IgvImpreso() const { return Centavos(Fraccion(Centimos()) * Fraccion(18, servicio ? 128 : 118)); }
qint64 Linea::ServicioImpreso() const { return servicio ? Centavos(Fraccion(Centimos()) * Fraccion(10, 128)) : 0; }

// Adds the lines unrounded. Two lines of 1466.25 make 2932.5 here, while SumaImpresa, which rounds
// each line first, makes 2932. The sales and orders below take SumaImpresa as their total.
Fraccion Suma(const QList<Linea>& l) {
    Fraccion s;
    for (const Linea& x : l) s += x.Importe();
    return s;
}

qint64 SumaImpresa(const QList<Linea>& l) {
    qint64 s = 0;
    for (const Linea& x : l) s += x.Centimos();
    return s;
}

// ---- products -----------------------------------------------------------------

const QList<Producto>& Productos() {
    // Prices are in cents and the last number is the quick register's key, 0 for a product without
    // one; Preparar writes only the others to the keyboard table. The table is static, so the
    // references ProductoDe gives out stay valid.
    static const QList<Producto> p{
        {11, "GASEOSA", "GASEOSA 500 ML", "C11", 350, false, 1},
        {12, "HAMBURGUESA", "HAMBURGUESA CLASICA", "C12", 1290, true, 2},
        {13, "FICHA", "FICHA DE JUEGO", "C13", 100, false, 3},
        {14, "HELADO", "HELADO DE VAINILLA", "C14", 575, false, 4},
        {15, "PIZZA", "PIZZA FAMILIAR", "C15", 2745, true, 5},
        {16, "CUMPLEANOS", "PAQUETE CUMPLEANOS", "C16", 123450, true, 0},
        {17, "PASEO ESCOLAR", "PASEO ESCOLAR DE UN DIA", "C17", 8530, false, 0},
        {18, "CAFE", "CAFE AMERICANO", "C18", 420, true, 6},
    };
    return p;
}

// Always has a product to refer to: a code outside the table gives the first one.
const Producto& ProductoDe(int codigo) {
    for (const Producto& p : Productos())
        if (p.codigo == codigo) return p;
    return Productos().first();
}

// ---- papers -------------------------------------------------------------------

namespace {
// What each queue had given when the day last asked (a new station starts
// from nothing).
QMap<const EstacionPrueba*, QMap<QString, int>> g_leidos;
}  // namespace

// Gives what each queue received since the last call for this station and marks it as read. A
// second call in a row gives nothing, so the same call also serves to throw away papers nobody
// wants, as Preparar and Cerrar do.
QStringList PapelesNuevos(EstacionPrueba& e) {
    QStringList papeles;
    QMap<QString, int>& ya = g_leidos[&e];
    for (auto it = e.impresion.colas.cbegin(); it != e.impresion.colas.cend(); ++it) {
        // The mark is a count of bytes: with 500 read and 820 in the queue, the last 320 are new.
        const QByteArray nuevo = it.value().mid(ya.value(it.key()));
        ya[it.key()] = it.value().size();
        // Each paper starts with the printer's reset and ends with its cut.
        for (QByteArray p : nuevo.split('\x1b')) {
            // Splitting at the escape byte removed it, so a reset leaves only its "@" at the front
            // of the piece.
            if (p.startsWith('@')) p = p.mid(1);
            const int corte = p.indexOf("\x1dV");
            // What follows the cut command is not part of the paper's text.
            if (corte >= 0) p = p.left(corte);
            const QString t = DesdeWindows1252(p);
            // Pieces with nothing but blanks, such as the empty one before the first reset, are
            // not papers.
            if (!t.trimmed().isEmpty()) papeles << t;
        }
    }
    return papeles;
}

// ---- what every step draws ------------------------------------------------------

const QString kRuc = QStringLiteral("20512345671");

// Every draw comes from the seeded generator in a fixed order, so adding, removing or moving one
// changes the rest of the day for every seed.
QList<Linea> DiaEnCurso::Lineas(bool soloTeclas, bool conPorcentaje, int cantidadMaxima) {
    QList<int> codigos;
    for (const Producto& p : Productos())
        if (!soloTeclas || p.tecla) codigos << p.codigo;
    QList<Linea> l;
    const int n = Entre(1, 3);
    for (int i = 0; i < n && !codigos.isEmpty(); ++i) {
        // The code is taken out of the list as it is drawn, so a product cannot appear on two
        // lines of one document.
        const int c = codigos.takeAt(Entre(0, codigos.size() - 1));
        const Producto& p = ProductoDe(c);
        Linea x;
        x.producto = c;
        // A product above 100000 cents is sold one at a time, and then no quantity is drawn.
        x.cantidad = p.precio > 100000 ? 1 : Entre(1, cantidadMaxima);
        x.precio = p.precio;
        x.servicio = p.servicio;
        // Where percentages are allowed, about 30 lines in 100 carry one: three in four of these a
        // discount of 1 to 25, the rest a surcharge of 1 to 15.
        if (conPorcentaje && Moneda(30)) x.porcentaje = Moneda(75) ? -Entre(1, 25) : Entre(1, 15);
        l << x;
    }
    return l;
}

// The next multiple of the step strictly above the total, so there is change even on a round
// amount: 1290 is paid with 2000, 1000 with 2000, and 2000, where the step is already 5000, with
// 5000. At times one step more is handed over.
qint64 DiaEnCurso::SolesConVuelto(qint64 total) {
    const qint64 paso = total < 2000 ? 1000 : total < 10000 ? 5000 : 10000;
    return (total / paso + 1) * paso + (Moneda(30) ? paso : 0);
}
// Goes up a dollar at a time until the rounded value in soles reaches the total: at 3500, 300
// cents are worth 1050 and 400 are worth 1400, so 1290 needs 400 before the extra dollars.
qint64 DiaEnCurso::DolaresConVuelto(qint64 total) {
    // Whole dollars that cover the total, one or two more at times.
    qint64 d = 100;
    while (Centavos(ASoles(d, libro.tasa)) < total) d += 100;
    return d + 100 * Entre(0, 2);
}

namespace {

// ---- the station ----------------------------------------------------------------

struct Jornada : DiaEnCurso {
    // What the cashier hands over for a cash sale of `total`: the exact
    // amount, soles with change, or dollars with change.
    enum class Cobro { Exacto, Soles, Dolares };
    // Of 100 sales about 35 are paid exactly, 35 in soles with change and 30 in dollars.
    Cobro ElegirCobro() {
        const int r = Entre(1, 100);
        return r <= 35 ? Cobro::Exacto : r <= 70 ? Cobro::Soles : Cobro::Dolares;
    }
    // Whole dollars of the change given back in dollars (at times none),
    // the rest of it in soles.
    qint64 VueltoDolares(qint64 dolares, qint64 total) {
        // Finds the most whole dollars that can go back while those kept still cover the total;
        // multiplying both sides avoids rounding. With 600 handed over for 1290 at 3500, keeping
        // 400 is enough (1400) and keeping 300 is not (1050), so d ends at 200 and one or two
        // dollars may go back.
        qint64 d = 0;
        while (d + 100 < dolares && __int128(dolares - d - 100) * libro.tasa >= __int128(total) * 1000) d += 100;
        return d > 0 && Moneda(60) ? 100 * Entre(1, int(d / 100)) : 0;
    }
    // A sale paid in dollars: what is handed over and given back.
    void CobroDolares(Venta& v) {
        // Needs v.total set, and the three lines depend on each other in this order. For 1290 at
        // 3500, with 600 handed over and 100 given back, the 500 kept are worth 1750 and the
        // change in soles is 460, rounded once on the difference.
        v.dolares = DolaresConVuelto(v.total);
        v.vueltoDolares = VueltoDolares(v.dolares, v.total);
        v.vuelto = Centavos(ASoles(v.dolares - v.vueltoDolares, libro.tasa) - Fraccion(v.total));
    }

    // ---- quick register ----
    bool VentaRapidaDelDia() {
        // Each step first writes its name here, for Jugar's failure message. When a void or a
        // reprint falls back on a quick sale, the name becomes the quick sale's.
        intento = "VentaRapidaDelDia";
        Venta v;
        v.rapida = true;
        // Only products with a key, since this register sells by keys, and no percentages.
        v.lineas = Lineas(true, false, 4);
        v.factura = Moneda(30);
        VentaRapida r;
        r.bVentaIniciada = true;
        for (const Linea& l : v.lineas) {
            const Producto& p = ProductoDe(l.producto);
            DetalleVenta d;
            d.sAlmacen = "01";
            d.nProdCode = p.codigo;
            d.sProdDesc = p.larga;
            d.nPrecio = Soles::Centimos(p.precio);
            d.nCantidad = l.cantidad;
            d.sTipo = "NO";
            d.servicio = p.servicio ? Servicio::Si : Servicio::No;
            r.aDetalle << d;
        }
        // The expected total comes from the ledger's own arithmetic; the program's total is the
        // one the change dialog below works from.
        v.total = SumaImpresa(v.lineas);
        // About 25 in 100 go by card, 20 are exact cash and 55 have change, half of those in soles
        // and half in dollars.
        const int tipo = Entre(1, 100);
        Cobro cobro = Cobro::Exacto;
        if (tipo <= 25) {
            v.tarjeta = true;
            r.iTipoVenta = VentaVoucher;
        } else if (tipo <= 45) {
            r.iTipoVenta = VentaCash;
            v.efectivo = v.total;
        } else {
            v.conVuelto = true;
            r.iTipoVenta = VentaConVuelto;
            cobro = Moneda(50) ? Cobro::Soles : Cobro::Dolares;
            if (cobro == Cobro::Soles) {
                v.efectivo = SolesConVuelto(v.total);
                v.vuelto = v.efectivo - v.total;
            } else {
                CobroDolares(v);
            }
        }
        PantallaVentaRapida pantalla{v.factura ? kRuc : QString(),
                                     QString::number(v.lineas.last().cantidad),
                                     QString(),
                                     QString(),
                                     QString(),
                                     -1,
                                     QString()};
        ::Pago pago;
        GrabacionVentaRapida g(r, pantalla, pago);
        // The change dialog as the cashier fills it.
        g.PedirVuelto = [&](::Pago& p) {
            // Each amount is typed and its field then left, in the order of the form, because the
            // leaving handlers do the dialog's calculation.
            CalculoVuelto c(r.iTotalVenta, Dinero::TipoCambio::DeDecimal(nTipoCambio));
            if (cobro == Cobro::Soles) {
                c.txtEfectivo = Texto(v.efectivo);
                c.SalirEfectivo();
            } else {
                c.txtEfectivo = "0.00";
                c.SalirEfectivo();
                c.txtEfectivoDolares = Texto(v.dolares);
                c.SalirEfectivoDolares();
                if (v.vueltoDolares > 0) {
                    c.txtVueltoDolares = Texto(v.vueltoDolares);
                    c.SalirVueltoDolares();
                }
            }
            // Text coming back from Aceptar is a refusal, and the dialog then counts as not
            // accepted.
            if (!c.Aceptar().isEmpty()) return false;
            p = c.pago;
            return true;
        };
        // A sale that was not stored leaves the ledger untouched, and Jugar reports it.
        if (!GrabarComoFormulario(g)) return false;
        // Code, series and number exist only after the saving, so they are copied from it now.
        v.codigo = g.nCodigo;
        v.serie = g.documento.sSerie;
        v.numero = int(g.documento.nNumero);
        // Read at once, or this ticket would be taken as part of the next step's paper.
        v.ticket = Papel();
        libro.ventas << v;
        libro.pasos << QString("rapida %1 %2-%3").arg(v.codigo).arg(v.serie).arg(v.numero);
        return true;
    }

    // ---- full register ----
    static void Filas(FilasVentaFull& f, const QList<Linea>& l) {
        using C = FilasVentaFull;
        // The table gets its size before any cell is set.
        f.Dimensionar(l.size());
        for (int i = 0; i < l.size(); ++i) {
            const Producto& p = ProductoDe(l[i].producto);
            f.Fijar(i, C::ColCodigo, QString("%1").arg(p.codigo, 6, 10, QChar('0')));
            f.Fijar(i, C::ColDescripcion, p.corta);
            f.Fijar(i, C::ColCantidad, QString::number(l[i].cantidad));
            f.Fijar(i, C::ColPrecio, Texto(l[i].precio));
            // The sign and the size of the percentage go in separate columns: -15 is "-" and
            // "15.00", and no percentage at all is "-" and "0.00".
            f.Fijar(i, C::ColSigno, l[i].porcentaje > 0 ? "+" : "-");
            f.Fijar(i, C::ColPorcentaje, QString::number(std::abs(l[i].porcentaje)) + ".00");
            f.Fijar(i, C::ColServicio, p.servicio ? "SI" : "NO");
        }
    }

    // The authorisation, if asked for, is written on the screen p as the cashier's supervisor
    // would; the callback refers to p, which must last until the saving ends.
    bool GrabarFull(PantallaVentaFull& p, GrabacionVentaFull& g) {
        g.PedirAutorizacion = [&p] {
            p.txtsupervisor = "super";
            return true;
        };
        return GrabarComoFormulario(g);
    }

    // The totals box and the cash typed, for a sale of the kind given.
    PantallaVentaFull Pantalla(FilasVentaFull& f, TipoOperacion tipo, Cobro cobro, qint64 efectivo, qint64 dolares,
                               qint64 vueltoDolares = 0) {
        using Caja = TotalesVentaFull::Caja;
        // The totals are worked out from the rows, so Filas must have filled f before. An exact
        // payment types nothing and keeps what the totals box proposes.
        TotalesVentaFull t;
        t.tipo = tipo;
        t.CalculaTotales(f);
        if (cobro == Cobro::Soles) {
            t.Teclear(Caja::EfectivoSoles, Texto(efectivo));
        } else if (cobro == Cobro::Dolares) {
            t.Teclear(Caja::EfectivoDolares, Texto(dolares));
            if (vueltoDolares > 0) {
                t.Teclear(Caja::VueltoDolares, Texto(vueltoDolares));
                // The focus is then on the cash in soles, which shows a
                // proposal: the cashier types what was handed in soles.
                t.Teclear(Caja::EfectivoSoles, "0.00");
            }
        }
        PantallaVentaFull p;
        p.TomarTotales(t, f);
        return p;
    }

    bool VentaFullDelDia() {
        intento = "VentaFullDelDia";
        Venta v;
        v.rapida = false;
        v.lineas = Lineas(false, true, 5);
        v.factura = Moneda(30);
        v.tarjeta = Moneda(25);
        v.total = SumaImpresa(v.lineas);
        // A card sale draws no way of paying, so the draws that follow differ from those of a cash
        // sale.
        Cobro cobro = v.tarjeta ? Cobro::Exacto : ElegirCobro();
        if (!v.tarjeta) {
            if (cobro == Cobro::Exacto) v.efectivo = v.total;
            if (cobro == Cobro::Soles) {
                v.efectivo = SolesConVuelto(v.total);
                v.vuelto = v.efectivo - v.total;
            }
            if (cobro == Cobro::Dolares) CobroDolares(v);
        }
        FilasVentaFull f;
        Filas(f, v.lineas);
        PantallaVentaFull p = Pantalla(f, v.tarjeta ? TipoOperacion::Tarjeta : TipoOperacion::Efectivo, cobro,
                                       v.efectivo, v.dolares, v.vueltoDolares);
        if (v.factura) p.txtRUC = kRuc;
        std::shared_ptr<FilasMemoria> tarjeta;
        if (v.tarjeta) {
            // The card payment reaches the saving through the global rsPagoTarjeta, one row for
            // the whole total, not through the screen.
            tarjeta = std::make_shared<FilasMemoria>(QStringList{"descrip", "Pago", "SD", "cod_tar"});
            tarjeta->Agregar({"VISA", Texto(v.total), "Soles", "3"});
            rsPagoTarjeta = tarjeta;
            p.bVoucher = true;
        }
        GrabacionVentaFull g(p);
        const bool ok = GrabarFull(p, g);
        // Cleared before the result is looked at, so that a failed saving does not leave card rows
        // for the next sale either.
        rsPagoTarjeta.reset();
        if (!ok) return false;
        v.codigo = g.nCodigo;
        v.serie = g.documento.sSerie;
        v.numero = int(g.documento.nNumero);
        v.ticket = Papel();
        libro.ventas << v;
        libro.pasos << QString("full %1 %2-%3").arg(v.codigo).arg(v.serie).arg(v.numero);
        return true;
    }

    bool OrdenDelDia() {
        // An order is paid in soles only, about 60 in 100 with change and the rest exactly, and
        // like a sale it is written down only once stored.
        intento = "OrdenDelDia";
        OrdenConsumo o;
        o.lineas = Lineas(false, true, 4);
        o.total = SumaImpresa(o.lineas);
        const bool conVuelto = Moneda(60);
        o.efectivo = conVuelto ? SolesConVuelto(o.total) : o.total;
        o.vuelto = o.efectivo - o.total;
        FilasVentaFull f;
        Filas(f, o.lineas);
        PantallaVentaFull p =
            Pantalla(f, TipoOperacion::OrdenConsumo, conVuelto ? Cobro::Soles : Cobro::Exacto, o.efectivo, 0);
        p.txtNombres = "COLEGIO SAN JOSE";
        GrabacionVentaFull g(p);
        if (!GrabarFull(p, g)) return false;
        o.codigo = g.nCodigo;
        o.serie = g.documento.sSerie;
        o.numero = int(g.documento.nNumero);
        o.ticket = Papel();
        libro.ordenes << o;
        libro.pasos << QString("O/C %1 %2-%3").arg(o.codigo).arg(o.serie).arg(o.numero);
        return true;
    }

    // ---- void and reprint ----
    bool Anular(bool bAlterno, qint64 codigo, TipoDocumento docTipo, const QString& serie, int numero) {
        // Voids as the screen does: load the document, build its ticket, then run the void. The
        // lines, type and amounts come from what was loaded; the series and number come from the
        // ledger. The callers pass bAlterno true for orders and payments on account and false for
        // sales.
        DocumentoCargado c;
        if (ConsultaDocumentos::Cargar(PantallaDocumento::Anulacion, bAlterno, codigo, c) !=
            ConsultaDocumentos::Carga::Cargado)
            return false;
        DatosAnulacion d;
        d.bAlterno = bAlterno;
        d.nCodigo = codigo;
        d.tipo = c.tipo;
        d.dFechaOper = c.dFechaOper;
        d.aLineas = c.aLineas;
        d.nEfectivoDoc = c.nEfectivoDoc;
        d.nVueltoDoc = c.nVueltoDoc;
        d.sSerie = serie;
        d.sNumero = QString::number(numero);
        DocumentoAnular doc;
        doc.bAlterno = bAlterno;
        doc.nCodigo = codigo;
        doc.tipo = c.tipo;
        doc.tipoDoc = docTipo;
        doc.cDocSerie = serie;
        doc.cDocCodigo = QString::number(numero);
        doc.aLineas = c.aLineas;
        // The ticket goes into doc, so it has to be ready before the void is made from doc.
        if (!ArmarTicketAnulacion(d, doc.ticket)) return false;
        AnulacionDocumento a(doc);
        // The supervisor "super" is the user Preparar creates, and every confirmation is answered
        // yes.
        a.Autorizar = [](QString& s) {
            s = "super";
            return true;
        };
        a.ConfirmarLiquidacion = [] { return true; };
        return AnularComoFormulario(a);
    }

    bool AnulacionDelDia() {
        intento = "AnulacionDelDia";
        // Gathers all documents that can still be voided and draws one evenly among them, so a
        // kind with more documents is drawn more often.
        QList<Anulacion> posibles;
        for (int i = 0; i < libro.ventas.size(); ++i)
            if (!libro.ventas[i].anulada) posibles << Anulacion{Anulacion::Venta, i, {}};
        for (int i = 0; i < libro.ordenes.size(); ++i)
            if (!libro.ordenes[i].anulada) posibles << Anulacion{Anulacion::Orden, i, {}};
        // Payments on a liquidated invoice stay, and so do those on invoices 0 and 1, which the
        // account query is compared with at the end.
        for (int i = 0; i < libro.pagos.size(); ++i)
            if (!libro.pagos[i].anulado && !libro.facturas[libro.pagos[i].factura].liquidada &&
                libro.pagos[i].factura >= kFacturasIntactas)
                posibles << Anulacion{Anulacion::PagoCuenta, i, {}};
        // With nothing to void, the step becomes a quick sale, so it still does something.
        if (posibles.isEmpty()) return VentaRapidaDelDia();
        Anulacion a = posibles[Entre(0, posibles.size() - 1)];
        bool ok = false;
        if (a.tipo == Anulacion::Venta) {
            Venta& v = libro.ventas[a.indice];
            ok = Anular(false, v.codigo, v.factura ? TipoDocumento::Factura : TipoDocumento::Boleta, v.serie, v.numero);
            v.anulada = ok;
            // ventasAlReenviar is how many sales the ledger had at the last completed re-send, so
            // a lower index was already sent: after a re-send with 5 sales, voiding index 4 sets
            // the mark and index 5 does not. Once set it stays.
            libro.anuladaTrasReenvio |= ok && a.indice < libro.ventasAlReenviar;
            libro.pasos << QString("anula venta %1").arg(v.codigo);
        } else if (a.tipo == Anulacion::Orden) {
            OrdenConsumo& o = libro.ordenes[a.indice];
            ok = Anular(true, o.codigo, TipoDocumento::OrdenConsumo, o.serie, o.numero);
            o.anulada = ok;
            libro.anuladaTrasReenvio |= ok && a.indice < libro.ordenesAlReenviar;
            libro.pasos << QString("anula O/C %1").arg(o.codigo);
        } else {
            Pago& p = libro.pagos[a.indice];
            ok = Anular(true, p.codigo, p.efectivo ? TipoDocumento::PagoEfectivo : TipoDocumento::PagoOtraForma,
                        p.serie, p.numero);
            p.anulado = ok;
            libro.pasos << QString("anula pago %1 %2-%3").arg(p.codigo).arg(p.serie).arg(p.numero);
        }
        // The lines above log the void even when it failed, so the failure message can name the
        // document.
        if (!ok) return false;
        a.ticket = Papel();
        libro.anulaciones << a;
        return true;
    }

    bool ReimpresionDelDia() {
        intento = "ReimpresionDelDia";
        if (libro.ventas.isEmpty()) return VentaRapidaDelDia();
        Reimpresion r;
        // Any sale of the day may be drawn, a voided one too.
        r.venta = Entre(0, libro.ventas.size() - 1);
        const Venta& v = libro.ventas[r.venta];
        DocumentoCargado c;
        if (ConsultaDocumentos::Cargar(PantallaDocumento::Reimpresion, false, v.codigo, c) !=
            ConsultaDocumentos::Carga::Cargado)
            return false;
        DatosReimpresion d;
        d.nCodigo = v.codigo;
        d.tipo = c.tipo;
        // The sales in the ledger were all made at today's rate, since Jugar puts it back before
        // the first one.
        d.nTipoCambioDoc = nTipoCambio;
        d.aLineas = c.aLineas;
        d.idLocal = "1";
        QString tarjeta;
        if (!ArmarTicketReimpresion(d, r.ticket, tarjeta)) return false;
        // The reprint screen prints the text as it shows it.
        if (!ImprimirSegunRuta(r.ticket, 1, QString())) return false;
        // Until here the field held the text sent to print; the ledger keeps what came out of the
        // printer.
        r.ticket = Papel();
        libro.reimpresiones << r;
        libro.pasos << QString("reimprime %1").arg(v.codigo);
        return true;
    }

    // ---- withdrawal ----
    // Up to the cash the drawer holds by the ledger, at times all of it; at
    // times beyond it, which the station refuses, storing nothing.
    bool RetiroDelDia() {
        intento = "RetiroDelDia";
        // The limit comes from the ledger, not from the program, so the two have to agree on the
        // drawer for the step to pass.
        const qint64 caja = CajaSoles(libro);
        const int r = Entre(1, 100);
        // With less than one sol in the drawer there is no valid amount to draw, so the attempt is
        // made one to be refused.
        const bool rechazado = r <= 20 || caja < 100;
        // With 12345 in the drawer, a refused amount is between 12346 and 15345 and a full one
        // 12345. A part at 50 per cent is 6172, cut down to whole soles, 6100, and never under
        // 100.
        const qint64 monto = rechazado ? std::max<qint64>(0, caja) + Entre(1, 3000)
                             : r <= 40 ? caja
                                       : std::max<qint64>(100, (caja * Entre(10, 90) / 100) / 100 * 100);
        frmPago f;
        f.txtMonto->setText(Texto(monto));
        // Both counts are taken before the click, so that only this withdrawal's slip and messages
        // are judged.
        const int impresos = e.impresion.impresos.size();
        const int mensajes = e.mensajes.mostrados.size();
        f.cmdAceptar_Click();
        if (rechazado) {
            // Refused with its message, nothing asked nor printed.
            const QStringList dichos = e.mensajes.Textos().mid(mensajes);
            if (f.result() == QDialog::Accepted || e.impresion.impresos.size() != impresos || dichos.size() != 1 ||
                !dichos[0].startsWith(QString::fromUtf8("No cuenta con saldo suficiente")))
                return false;
            // Kept apart from the accepted ones, so CajaSoles does not subtract it.
            libro.retirosRechazados << monto;
            libro.pasos << QString("retiro rechazado %1").arg(Texto(monto));
            return true;
        }
        // Accepted means exactly one new slip, as one print too many is a failure as well.
        if (f.result() != QDialog::Accepted || e.impresion.impresos.size() != impresos + 1) return false;
        libro.retiros << monto;
        // The slip prints on the printer object.
        libro.papelesRetiro << e.impresion.impresos.last().lineas.join("\n");
        libro.pasos << QString("retiro %1").arg(Texto(monto));
        return true;
    }

    // ---- the supervisor's re-send of today ----
    // From the main window's "SFecha" as "admin"; with `cortarTras`, the
    // head office stops once that many documents went, and answers again
    // right after. The one message it showed; empty when it showed none or
    // more than one.
    QString Reenviar(int cortarTras) {
        // The user and profile are globals, so they are saved here and put back before returning;
        // the following steps run as the cashier again.
        const QString usuario = sUsuario, perfil = sPerfilUsuario;
        sUsuario = "admin";
        sPerfilUsuario = "1";
        bool cortada = false;
        if (cortarTras > 0)
            ReenvioDia::UsarTrasDocumento([&](int n) {
                // Called after each document; with fewer documents than cortarTras the cut does
                // not happen and the re-send simply finishes.
                if (n != cortarTras) return;
                ServidorPrueba::Cortar(sConnectStringLogistica, true);
                cortada = true;
            });
        // Queued before the button is pressed, because the date is asked for while the button's
        // action runs.
        e.mensajes.entradas.enqueue(e.reloj.ahora.toString("dd/MM/yyyy"));
        QStringList dichos;
        {
            frmPrincipal w;
            w.Form_Load();
            // Counted after Form_Load, so that only the messages of the re-send are looked at.
            const int antes = e.mensajes.mostrados.size();
            w.Boton(18)->trigger();
            dichos = e.mensajes.Textos().mid(antes);
        }
        // The hook refers to this function's local variables and must be taken off before it
        // returns.
        ReenvioDia::UsarTrasDocumento({});
        if (cortada) {
            ServidorPrueba::Cortar(sConnectStringLogistica, false);
            // Tried again at once: the supervisor does not wait five seconds.
            UsarPausaReintento(0);
        }
        sUsuario = usuario;
        sPerfilUsuario = perfil;
        return dichos.size() == 1 ? dichos[0] : QString();
    }

    // Draws from its own generator, so re-sends do not shift the numbers the till's steps get from
    // theirs.
    bool ReenvioDelDia(QRandomGenerator& reenvios) {
        intento = "ReenvioDelDia";
        // About 35 in 100 are cut, after 1 to 3 documents; 0 means no cut.
        const int cortarTras = reenvios.bounded(100) < 35 ? 1 + int(reenvios.bounded(3u)) : 0;
        const QString fecha = e.reloj.ahora.toString("dd/MM/yyyy");
        const QString terminado = "Proceso Terminado. Caja:" + sCaja + ";Fecha:" + fecha + ";";
        QString m = Reenviar(cortarTras);
        // An interrupted re-send is run once more without a cut, and that second run must finish
        // like any other.
        if (m.startsWith(QString::fromUtf8("El reenvío del día ") + fecha + " de la caja " + sCaja +
                         QString::fromUtf8(" se interrumpió"))) {
            ++libro.reenviosCortados;
            libro.pasos << "reenvio cortado";
            m = Reenviar(0);
        }
        // Sent, whatever it holds: no customer is looked up on this day
        // and the head office refuses nothing.
        if (!m.startsWith(terminado) || m.contains("No se enviaron") || m.contains(QString::fromUtf8("no aceptó"))) {
            libro.pasos << "reenvio: " + m;
            return false;
        }
        ++libro.reenvios;
        // Marks how much of the ledger has been sent; AnulacionDelDia compares its indices with
        // these sizes.
        libro.ventasAlReenviar = libro.ventas.size();
        libro.ordenesAlReenviar = libro.ordenes.size();
        libro.pasos << "reenvio";
        return true;
    }

    // The cash the cashier counts at the closing: a little above or below
    // what the drawer holds (never below nothing), in soles and in dollars.
    void Contar() {
        // Off by 1 to 5000 cents either way, and held at zero: 3000 in the drawer less 4000 counts
        // as 0.
        auto contado = [this](qint64 caja) {
            const qint64 d = Entre(1, 5000) * (Moneda(50) ? 1 : -1);
            return std::max<qint64>(0, caja + d);
        };
        libro.contadoSoles = contado(CajaSoles(libro));
        libro.contadoDolares = contado(CajaDolares(libro));
    }
};

}  // namespace

bool Preparar(EstacionPrueba& e, Motor motor, quint32 semilla, Libro& libro) {
    // The marks are kept by the station's address, which a later station may get again; without
    // this it would skip the start of its papers.
    g_leidos.remove(&e);
    if (!e.CrearCentrales(motor)) return false;
    static const int tasas[] = {3500, 3600, 3725};
    libro = Libro{};
    // The seed also picks the rate: seed 7 gives 7 % 3 = 1, so 3600, and the program's own global
    // becomes 3.6.
    libro.tasa = tasas[semilla % 3];
    sCaja = "05";
    sTurno = "01";
    sUsuario = "cajero";
    sAlmacen = "01";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = libro.tasa / 1000.0;
    sImpresora = "TICKETERA";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    nPuntImpo = 10;
    nPuntCant = 1;
    sNroSerieImpresora1 = "MQ0001";
    sNroSerieImpresora2 = "MQ0002";
    // The printer's pauses are replaced by nothing, so the day does not wait for them.
    Impresoras::UsarPausa([](int) {});
    e.reloj.ahora = QDateTime(QDate(2026, 12, 12), QTime(8, 0));
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2026-12-12', ?)",
               {nTipoCambio});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    // The supervisor who authorises the closing.
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
               {"super", ClaveGuardada("s1")});
    for (const Producto& p : Productos()) {
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cFlagServicio, cCodCatalogo) VALUES ('01', ?, ?, ?, ?, 1, 1, ?, ?)",
                   {p.codigo, p.larga, p.corta, p.precio / 100.0, p.servicio ? 1 : 0, p.catalogo});
        // An update, so the rows of these keys must already be in the keyboard table.
        if (p.tecla)
            e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = ?, sTeclDesc = ? WHERE cTeclCode = ?",
                       {p.codigo, p.corta, p.tecla});
    }
    // Leaves the till with no shift and in state 6, the state Cerrar expects to find again after
    // the closing.
    e.Ejecutar(cnnLocal,
               "UPDATE CONFIGURACION SET cCodiTurno = NULL, iCierreCaja = 6, cOperId = 0, cOperIdP = 0, "
               "GAVETA = 'N'");
    static const qint64 soles[] = {0, 10000, 25000}, dolares[] = {0, 2000};
    // Used for the opening cash only; Jugar seeds its own generators, so the opening does not
    // affect the steps.
    QRandomGenerator azar(semilla);
    libro.aperturaSoles = soles[azar.bounded(3)];
    libro.aperturaDolares = dolares[azar.bounded(2)];
    if (AperturarCaja(Soles::Centimos(libro.aperturaSoles), Dolares::Centimos(libro.aperturaDolares)).estado !=
        ResultadoApertura::Aperturada) {
        QTest::qFail("La apertura del día no se guardó", __FILE__, __LINE__);
        return false;
    }
    // The papers of the opening are read and dropped, so that the first step does not collect
    // them.
    PapelesNuevos(e);
    return !QTest::currentTestFailed();
}

bool Jugar(EstacionPrueba& e, quint32 semilla, int pasos, Libro& libro) {
    // The same seed and number of steps give the same day. The sums wrap around as unsigned
    // numbers, which does no harm to a seed.
    Jornada j{{e, QRandomGenerator(semilla * 7919u + 1u), libro, QString()}};
    // Two invoices of the evening before in dollars, at that day's lower
    // rate: paid today, their dollars are worth more soles than they were
    // issued for. Nothing is consumed on them nor their payments voided, so
    // the account query shows what they still owe at the end.
    const QDateTime hoy = e.reloj.ahora;
    // From today's 8:00, a day back and ten hours on: 18:00 of the evening before.
    e.reloj.ahora = hoy.addDays(-1).addSecs(10 * 3600);
    // 0.15 lower than today's: 3.350 when the day's rate is 3500.
    nTipoCambio = (libro.tasa - 150) / 1000.0;
    for (int i = 0; i < 2; ++i)
        if (!j.FacturaDelDia(true)) {
            QTest::qFail("La factura del día anterior no se grabó", __FILE__, __LINE__);
            return false;
        }
    e.reloj.ahora = hoy;
    // Must be back before the payments, which are to be converted at today's rate.
    nTipoCambio = libro.tasa / 1000.0;
    // The dollar invoices of the evening before paid first thing at today's
    // rate, the first one all of it, the second a part: the account query
    // shows what each owes.
    if (!j.PagoDelDia(0, true) || !j.PagoDelDia(1)) {
        QTest::qFail("El pago de la factura del día anterior no se grabó", __FILE__, __LINE__);
        return false;
    }
    // A second generator decides the re-sends and their cuts, so the steps stay those the seed
    // gives without them.
    QRandomGenerator reenvios(semilla * 104729u + 7u);
    for (int paso = 0; paso < pasos; ++paso) {
        // About 8 steps in 100 have a re-send before them; it is not counted as a step.
        if (reenvios.bounded(100) < 8 && !j.ReenvioDelDia(reenvios)) {
            QTest::qFail(qPrintable(QString("Semilla %1, reenvío antes del paso %2: %3")
                                        .arg(semilla)
                                        .arg(paso)
                                        .arg(libro.pasos.last())),
                         __FILE__, __LINE__);
            return false;
        }
        // Three minutes pass per step, so 100 steps take five hours from 8:00.
        e.reloj.ahora = e.reloj.ahora.addSecs(180);
        // Out of 100: 20 quick sales, 20 full, 5 orders, 7 voids, 5 reprints, 8 invoices, 12
        // payments, 10 notes, 7 liquidations and 6 withdrawals. Voids and reprints with nothing to
        // work on add to the quick sales.
        const int r = j.Entre(1, 100);
        bool ok = false;
        // Lets the failure message show only what this step logged.
        const int antes = libro.pasos.size();
        if (r <= 20) ok = j.VentaRapidaDelDia();
        else if (r <= 40) ok = j.VentaFullDelDia();
        else if (r <= 45) ok = j.OrdenDelDia();
        else if (r <= 52) ok = j.AnulacionDelDia();
        else if (r <= 57) ok = j.ReimpresionDelDia();
        else if (r <= 65) ok = j.FacturaDelDia();
        else if (r <= 77) ok = j.PagoDelDia();
        else if (r <= 87) ok = j.NotaDelDia();
        else if (r <= 94) ok = j.LiquidacionDelDia();
        else ok = j.RetiroDelDia();
        // Change in soles for dollar sales can empty the drawer below zero. The day goes on, and
        // the ledger remembers that it happened.
        if (ok && CajaSoles(libro) < 0) libro.cajaBajoCero = true;
        if (!ok) {
            QTest::qFail(
                qPrintable(QString("Semilla %1, paso %2 (%3) no se grabó (%4); mensajes: %5")
                               .arg(semilla)
                               .arg(paso)
                               .arg(j.intento, libro.pasos.mid(antes).join(", "), e.mensajes.Textos().join(" | "))),
                __FILE__, __LINE__);
            return false;
        }
    }
    // Last, because the count starts from what the finished ledger says the drawer holds; Cerrar
    // types it.
    j.Contar();
    return true;
}

// Runs the closing from the main window's menu with the amounts Contar drew. It sorts the papers
// into fields of the ledger that must still be empty, so each closing needs a ledger fresh from
// Preparar.
bool Cerrar(EstacionPrueba& e, Libro& libro) {
    // Anything still unread is dropped, so that what is sorted below comes from the closing.
    PapelesNuevos(e);
    e.reloj.ahora = e.reloj.ahora.addSecs(600);
    Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
    // Has to exist, with its amounts, before the menu is triggered, since the closing asks for
    // them while it runs.
    RespondedorCierre r;
    r.sContado = Texto(libro.contadoSoles, true);
    r.sContadoDolares = Texto(libro.contadoDolares, true);
    {
        frmPrincipal w;
        w.Form_Load();
        w.show();
        w.mnuOperaciones_Hijo[8]->trigger();
    }
    Sincronizacion::UsarAlTerminar({});
    libro.pasos << "cierre";
    // Finished means one reconciliation, no more and no fewer, and the till back in state 6.
    if (r.nCuadres != 1 || e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt() != 6) {
        QTest::qFail(qPrintable("El cierre no terminó; mensajes: " + e.mensajes.Textos().join(" | ")), __FILE__,
                     __LINE__);
        return false;
    }
    // Each paper by what it is: the Z1 and the reconciliation on the
    // alternate printer, the Z and the reconciliation's copy on the main one.
    for (const QString& p : PapelesNuevos(e)) {
        // The order matters: "CUADRE CAJA" is also found in "CUADRE CAJA Z1", so the longer text
        // is tried first. "Rep. Z:" cannot match "Rep. Z1:" because of the colon.
        QString* papel = p.contains("Rep. Z1:")         ? &libro.papelZ1
                         : p.contains("Rep. Z:")        ? &libro.papelZ
                         : p.contains("CUADRE CAJA Z1") ? &libro.papelCuadre
                         : p.contains("CUADRE CAJA")    ? &libro.papelCopia
                                                        : nullptr;
        // An unknown paper fails, and so does a second one of the same kind, whose field is
        // already filled.
        if (!papel || !papel->isEmpty()) {
            QTest::qFail(qPrintable("Un papel que el cierre no imprime:\n" + p), __FILE__, __LINE__);
            return false;
        }
        *papel = p;
    }
    libro.lineasCuadre = e.Columna(cnnLocal, "SELECT dCuadreDetalle FROM CUADRE_CAJA ORDER BY dCuadreID, dCuadreLinea");
    return true;
}

// Prints the Z and the Z1 of the whole day as "admin" and keeps both papers. The cashier's user is
// put back before the result is judged, so a failure does not leave "admin" behind.
bool ImprimirFecha(EstacionPrueba& e, Libro& libro) {
    PapelesNuevos(e);
    const QString usuario = sUsuario, perfil = sPerfilUsuario;
    sUsuario = "admin";
    sPerfilUsuario = "1";
    const int antes = e.mensajes.mostrados.size();
    // As the main window's buttons run them: the whole day, not a shift.
    QStringList papeles;
    QStringList dichos;
    // The Z first and then the Z1; the two places in papeles rely on this order.
    for (const bool bZ1 : {false, true}) {
        const QString dia = e.reloj.ahora.toString("dd/MM/yyyy");
        const PreguntaFecha pregunta = [&dia] { return std::optional<QString>(dia); };
        EstadoReportes ctx;
        const Desenlace d = bZ1 ? ReportesEspeciales1Fecha(ctx, pregunta, "Z", false)
                                : ReportesEspecialesFecha(ctx, pregunta, "Z", false);
        // A report that was not stored leaves an empty text, which the check below looks for; one
        // that was stored but printed nothing is caught the same way.
        papeles << (d.Grabado() ? PapelesNuevos(e).join("\f") : QString());
        for (const Desenlace::Aviso& a : ctx.intentos.avisos + d.avisos) dichos << a.sTexto;
    }
    sUsuario = usuario;
    sPerfilUsuario = perfil;
    libro.pasos << "reportes por fecha";
    // Joins the messages shown in boxes with the notices the reports gave back; a single one of
    // either makes the step fail.
    dichos = e.mensajes.Textos().mid(antes) + dichos;
    if (papeles.contains(QString()) || !dichos.isEmpty()) {
        QTest::qFail(qPrintable("Los reportes por fecha no se imprimieron; mensajes: " + dichos.join(" | ")), __FILE__,
                     __LINE__);
        return false;
    }
    libro.papelFechaZ = papeles[0];
    libro.papelFechaZ1 = papeles[1];
    return true;
}

// Cash in soles by the ledger: what came in less the change given, without voided documents, cards
// or payments in dollars. A sale paid in dollars still counts here through its change: 460 given
// back in soles lowers the drawer by 460.
qint64 CajaSoles(const Libro& libro) {
    qint64 c = libro.aperturaSoles;
    for (const Venta& v : libro.ventas)
        if (!v.anulada && !v.tarjeta) c += v.efectivo - v.vuelto;
    for (const OrdenConsumo& o : libro.ordenes)
        if (!o.anulada) c += o.efectivo - o.vuelto;
    for (const Pago& p : libro.pagos)
        if (!p.anulado && p.efectivo && !p.dolares) c += p.soles;
    for (const Liquidacion& l : libro.liquidaciones) c += l.efectivo - l.vuelto;
    for (qint64 r : libro.retiros) c -= r;
    return c;
}

// The same for dollars: a sale with 600 handed over and 100 given back adds 500. Orders and
// withdrawals are in soles only, so they do not appear.
qint64 CajaDolares(const Libro& libro) {
    qint64 c = libro.aperturaDolares;
    for (const Venta& v : libro.ventas)
        if (!v.anulada && !v.tarjeta) c += v.dolares - v.vueltoDolares;
    for (const Pago& p : libro.pagos)
        if (!p.anulado && p.efectivo && p.dolares) c += p.usd;
    for (const Liquidacion& l : libro.liquidaciones) c += l.dolares;
    return c;
}

}  // namespace DiaSembrado
