// A seeded day of the till (support/DiaSembrado.h) checked figure by
// figure against the ledger of what the cashier commanded: every ticket and
// reprint, the X, the X-1, the X-1 workbook, the reconciliation with the
// cash counted above or below the drawer, the accounts at the head office,
// the dated X/Z and X-1/Z1 of the day (the Z and the Z1's figures: one shift,
// one day), then the closing run from the main window: the Z1, the Z, the
// reconciliation's stored lines and both its papers. Each figure is worked
// out here from the ledger with the ledger's own integer arithmetic (never
// the station's functions). Where a report's rule makes a figure that is
// not the whole money, the check names the rule.
//
// A few seeds run on both engines here; VELQAPOS_SEMILLAS (how many) and
// VELQAPOS_SEMILLA (the first) run others (scripts/dia-sembrado.sh runs a
// hundred).
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>

#include "DiaSembrado.h"
#include "LibroXlsx.h"
#include "LibrosCajas.h"
#include "PapelesDelLibro.h"
#include "Prueba.h"
#include "VolcadoBases.h"
#include "advance_sales/ConsultaCtaCte.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "reports/other/ExportacionX1.h"
#include "reports/shift/ContextoReporte.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"
#include "till/CuadreCaja.h"

using namespace DiaSembrado;
using namespace PapelesDelLibro;

namespace {

// ---- the reconciliation ---------------------------------------------------------

// The reconciliation's lines by the ledger, each label with its figures:
// the whole drawer (the registers' cash rows, the O/Cs' and the
// liquidations', the payments on account in cash), the card vouchers (sales
// and payments by card), the withdrawals, the cash counted and the shortage
// (positive) or surplus. The copy shows the voucher in soles only.
QList<QPair<QString, QList<qint64>>> LineasCuadre(const Cuentas& c, bool bCopia) {
    const Libro& libro = c.libro;
    const qint64 voucher = Centavos(c.Voucher()) + c.PagosSoles(false), voucherDolares = c.PagosDolares(false);
    const qint64 caja = c.EfectivoFilas() + c.PagosSoles(true), cajaDolares = c.DolaresFilas() + c.PagosDolares(true);
    const qint64 drw = CajaSoles(libro), drwDolares = CajaDolares(libro);
    return {{"PAGOS", {c.Retiros()}},
            {"VOUCHER", bCopia ? QList<qint64>{voucher} : QList<qint64>{voucher, voucherDolares}},
            {"ENTREG.", {}},
            {"APERTURA", {libro.aperturaSoles, libro.aperturaDolares}},
            {"CASH", {caja, cajaDolares}},
            {"CASH-DRW", {drw, drwDolares}},
            {"CAJA", {libro.contadoSoles, libro.contadoDolares}},
            {"FALT/SOB", {drw - libro.contadoSoles, drwDolares - libro.contadoDolares}}};
}

// The figures after each label of the reconciliation's lines.
QStringList CompararLineasCuadre(const QStringList& impresas, const QList<QPair<QString, QList<qint64>>>& debidas,
                                 const QString& que) {
    static const QRegularExpression numero(QStringLiteral("-?[\\d,]*\\d(?:\\.\\d\\d)?"));
    QStringList d;
    for (const auto& [etiqueta, valores] : debidas) {
        QList<qint64> leidos;
        int veces = 0;
        for (const QString& l : impresas)
            if (l.left(8).trimmed() == etiqueta) {
                ++veces;
                for (auto it = numero.globalMatch(l.mid(8)); it.hasNext();)
                    leidos << LeerCentavos(it.next().captured(0));
            }
        if (veces != 1 || leidos != valores) {
            QStringList t;
            for (qint64 v : valores) t << Texto(v);
            d << que + " " + etiqueta + ": " + impresas.join(" | ") + "; esperado " + t.join(" ");
        }
    }
    return d;
}

// The reconciliation before the closing, box by box, with the cash the
// cashier will count, and its printed lines.
QStringList Cuadre(const Cuentas& c) {
    const Libro& libro = c.libro;
    CifrasCuadre leidas;
    if (!CuadreCaja::Leer(&leidas).Grabado()) return {"el cuadre no se calculó"};
    JuegoCuadre j = leidas.juego[0];
    j.txtCaja = Texto(libro.contadoSoles, true);
    j.txtCajaDolares = Texto(libro.contadoDolares, true);
    CuadreCaja::CalcularFaltSob(&j);
    QMap<QString, QList<qint64>> debidas;
    for (const auto& [etiqueta, valores] : LineasCuadre(c, false)) debidas[etiqueta] = valores;
    const QList<std::tuple<const char*, QString, qint64>> cajas{
        {"PAGOS", j.txtPagos, debidas["PAGOS"][0]},
        {"VOUCHER", j.txtVoucher, debidas["VOUCHER"][0]},
        {"VOUCHER US$", j.txtVoucherDolares, debidas["VOUCHER"][1]},
        {"APERTURA", j.txtapersoles, debidas["APERTURA"][0]},
        {"APERTURA US$", j.txtaperdolares, debidas["APERTURA"][1]},
        {"CASH", j.txtCash, debidas["CASH"][0]},
        {"CASH US$", j.txtCashDolares, debidas["CASH"][1]},
        {"CASH-DRW", j.txtCashDRW, debidas["CASH-DRW"][0]},
        {"CASH-DRW US$", j.txtCashDRWDolares, debidas["CASH-DRW"][1]},
        {"FALT/SOB", j.txtFALTSOB, debidas["FALT/SOB"][0]},
        {"FALT/SOB US$", j.txtFALTSOBDolares, debidas["FALT/SOB"][1]}};
    QStringList d;
    for (const auto& [que, caja, debido] : cajas)
        if (LeerCentavos(caja) != debido) d << QString("cuadre %1: %2, esperado %3").arg(que, caja, Texto(debido));
    d << CompararLineasCuadre(CuadreCaja::LineasCuadreZ1(j, QString()), LineasCuadre(c, false), "cuadre impreso");
    return d;
}

// The lines of a paper, each without its line break and trailing blanks.
QStringList LineasPapel(const QString& papel) {
    QStringList l;
    for (const QString& x : papel.split(QRegularExpression("\\r?\\n"))) {
        QString t = x;
        while (t.endsWith(' ') || t.endsWith('\r')) t.chop(1);
        l << t;
    }
    return l;
}

// The closing's reconciliation: its twelve stored lines, the same on the
// "CUADRE CAJA Z1" paper; the copy "CUADRE CAJA"; each with the ledger's
// figures and the cash counted.
QStringList CuadreCierre(const Cuentas& c) {
    const Libro& libro = c.libro;
    QStringList d;
    if (libro.lineasCuadre.size() != 12) d << "CUADRE_CAJA: " + libro.lineasCuadre.join(" | ");
    QStringList guardadas;
    for (QString l : libro.lineasCuadre) {
        while (l.endsWith(' ')) l.chop(1);
        guardadas << l;
    }
    if (!LineasPapel(libro.papelCuadre).join("\n").contains(guardadas.join("\n")))
        d << "papel CUADRE CAJA Z1 distinto de lo guardado:\n" + libro.papelCuadre + "\n" + guardadas.join("\n");
    d << CompararLineasCuadre(libro.lineasCuadre, LineasCuadre(c, false), "CUADRE_CAJA");
    d << CompararLineasCuadre(LineasPapel(libro.papelCopia), LineasCuadre(c, true), "copia CUADRE CAJA");
    return d;
}

// ---- the X-1 workbook ---------------------------------------------------------------

// A cell's number against an amount (cents as a fraction): the workbook
// holds what the documents' lines printed, added.
bool Igual(const QVariant& celda, const Fraccion& centavos) {
    return celda.typeId() == QMetaType::Double &&
           std::fabs(celda.toDouble() - double(centavos.n) / double(centavos.d) / 100.0) < 1e-6;
}

QString Celda(const QVariant& v) {
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 6) : v.toString();
}

// The rows of a block of a sheet, from a title in column `col` to the first
// empty row: each row's cells as text.
QList<QStringList> Bloque(const HojaX1& h, int desde, int columnas) {
    QList<QStringList> filas;
    for (int f = desde; !h.Celda(f, 1).isNull() || !h.Celda(f, 2).isNull() || !h.Celda(f, 4).isNull(); ++f) {
        QStringList fila;
        for (int c = 1; c <= columnas; ++c) fila << Celda(h.Celda(f, c));
        filas << fila;
    }
    return filas;
}

int FilaDe(const HojaX1& h, int col, const QString& texto, int desde = 1) {
    for (int f = desde; f < desde + 2000; ++f)
        if (h.Celda(f, col).toString() == texto) return f;
    return -1;
}

QString Num(const Fraccion& centavos) {
    return QString::number(double(centavos.n) / double(centavos.d) / 100.0, 'f', 6);
}

QStringList Ordenadas(QList<QStringList> filas) {
    QStringList t;
    for (const QStringList& f : filas) t << f.join(" | ");
    std::sort(t.begin(), t.end());
    return t;
}

QStringList CompararFilas(const QString& que, const QList<QStringList>& leidas, const QList<QStringList>& debidas) {
    const QStringList a = Ordenadas(leidas), b = Ordenadas(debidas);
    if (a == b) return {};
    QStringList d{"libro " + que + ":"};
    for (const QString& x : a)
        if (!b.contains(x)) d << "  en el libro: " + x;
    for (const QString& x : b)
        if (!a.contains(x)) d << "  esperada:    " + x;
    return d;
}

// A line's net unit price and amount, as the workbook lists the advance
// operations' lines (the price with its percentage applied).
Fraccion PrecioNeto(const Linea& l) { return Fraccion(__int128(l.precio) * (100 + l.porcentaje), 100); }

QStringList LibroX1Dia(const Cuentas& c, const LibroX1& lx) {
    const Libro& libro = c.libro;
    QStringList d;
    const HojaX1& con = lx.consolidado;
    // Sales by product: the rows of the period, voided tickets and their
    // voids included, which cancel out.
    {
        QMap<int, std::pair<qint64, Fraccion>> porProducto;
        for (const Venta& v : libro.ventas)
            for (const Linea& l : v.lineas) {
                auto& x = porProducto[l.producto];
                if (!v.anulada) {
                    x.first += l.cantidad;
                    x.second += Fraccion(l.Centimos());
                }
            }
        QList<QStringList> debidas;
        for (auto it = porProducto.cbegin(); it != porProducto.cend(); ++it) {
            const Producto& p = ProductoDe(it.key());
            debidas << QStringList{p.corta, Num(Fraccion(it.value().first * 100)), Num(Fraccion(p.precio)),
                                   Num(it.value().second)};
        }
        d << CompararFilas("ventas", Bloque(con, 3, 4), debidas);
    }
    // O/Cs and notes not liquidated, by product and percentage.
    // Their net unit price to the cent, and the sum of what their lines
    // printed.
    auto porLinea = [](const QList<const QList<Linea>*>& listas) {
        QMap<QPair<int, int>, std::pair<qint64, qint64>> m;
        for (const QList<Linea>* l : listas)
            for (const Linea& x : *l) {
                auto& g = m[{x.producto, x.porcentaje}];
                g.first += x.cantidad;
                g.second += x.Centimos();
            }
        QList<QStringList> filas;
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            const Producto& p = ProductoDe(it.key().first);
            Linea x{p.codigo, 1, p.precio, it.key().second, p.servicio};
            filas << QStringList{p.corta, Num(Fraccion(it.value().first * 100)), Num(Fraccion(x.Centimos())),
                                 Num(Fraccion(it.value().second))};
        }
        return filas;
    };
    QList<const QList<Linea>*> ordenes, notas;
    for (const OrdenConsumo* o : c.Ordenes()) ordenes << &o->lineas;
    for (const Nota& n : libro.notas)
        if (!n.liquidada) notas << &n.lineas;
    const int fo = FilaDe(con, 1, "Ordenes de Consumo ");
    if (ordenes.isEmpty() != (fo < 0)) d << "libro: bloque de O/C";
    if (fo > 0) d << CompararFilas("O/C", Bloque(con, fo + 2, 4), porLinea(ordenes));
    const int fn = FilaDe(con, 1, "Articulos en N/C sin Liquidar ");
    if (notas.isEmpty() != (fn < 0)) d << "libro: bloque de N/C";
    if (fn > 0) d << CompararFilas("N/C", Bloque(con, fn + 2, 4), porLinea(notas));

    // Totals. "Total en soles" and "Total en dolares" count the cash rows of
    // Operacion (the registers', the O/Cs', the liquidations'): neither the
    // opening nor the payments on account, which the workbook lists apart.
    const int ft = FilaDe(con, 1, "TOTALES ");
    qint64 itemsOC = 0;
    Fraccion oc;
    for (const OrdenConsumo* o : c.Ordenes())
        for (const Linea& l : o->lineas) {
            itemsOC += l.cantidad;
            oc += Fraccion(l.Centimos());
        }
    const QList<std::tuple<QString, int, Fraccion>> totales{{"Total en vouchers tickets", 0, c.Voucher()},
                                                            {"Total en efectivo en vouchers", 0, Fraccion()},
                                                            {"Total solo voucher", 0, c.Voucher()},
                                                            {"Total en voucher en liquidacion", 0, c.Voucher()},
                                                            {"Total en dolares", 0, Fraccion(c.DolaresFilas())},
                                                            {"Total en soles", 0, Fraccion(c.EfectivoFilas())}};
    if (ft < 0 || con.Celda(ft + 1, 2).toString() != "O/C" ||
        con.Celda(ft + 1, 3).toString() != QString("%1").arg(itemsOC, 7, 10, QChar('0')) ||
        !Igual(con.Celda(ft + 2, 3), oc))
        d << "libro O/C: " + Celda(con.Celda(ft + 1, 3)) + " " + Celda(con.Celda(ft + 2, 3)) + ", esperado " +
                 QString::number(itemsOC) + " " + Num(oc);
    for (const auto& [etiqueta, n, debido] : totales) {
        const int f = FilaDe(con, 2, etiqueta, std::max(1, ft));
        if (f < 0 || !Igual(con.Celda(f, 3), debido))
            d << "libro " + etiqueta + ": " + (f < 0 ? QString("no está") : Celda(con.Celda(f, 3))) + ", esperado " +
                     Num(debido);
    }

    // The detailed sheet: every sale line, valid and voided; every line of
    // the O/Cs and notes; every payment on account, valid and voided.
    const HojaX1& det = lx.detallado;
    QList<QStringList> leidas, debidas;
    for (int f = 3; f < 3000; ++f) {
        // Empty rows, the headings and the titles between the blocks left out.
        if (det.Celda(f, 1).isNull() && det.Celda(f, 2).isNull() && det.Celda(f, 4).isNull()) continue;
        if (det.Celda(f, 1).toString() == "Tipo Doc." || det.Celda(f, 2).toString() == "Serie" ||
            det.Celda(f, 4).toString() == "Operaciones Paralelas ")
            continue;
        QStringList fila;
        for (int col = 1; col <= 8; ++col) fila << Celda(det.Celda(f, col));
        leidas << fila;
    }
    auto numero = [](int n) { return QString("%1").arg(n, 7, 10, QChar('0')); };
    for (const Venta& v : libro.ventas)
        for (const Linea& l : v.lineas) {
            QString etiqueta = v.tarjeta ? "VOUCHER" : "VTA EN EFECTIVO";
            if (v.anulada) etiqueta = v.tarjeta ? "VOUCHER Anulada " : "VTA EN EFECTIVO Anulada";
            debidas << QStringList{v.factura ? "FAC" : "BOL",
                                   v.serie,
                                   numero(v.numero),
                                   ProductoDe(l.producto).corta,
                                   Num(Fraccion(l.cantidad * 100)),
                                   Num(Fraccion(l.precio)),
                                   Num(Fraccion(l.Centimos())),
                                   etiqueta};
        }
    for (const OrdenConsumo& o : libro.ordenes)
        for (const Linea& l : o.lineas)
            debidas << (o.anulada ? QStringList{"", o.serie, numero(o.numero), ProductoDe(l.producto).corta, "0", "0",
                                                "0", "ANULACION"}
                                  : QStringList{"", o.serie, numero(o.numero), ProductoDe(l.producto).corta,
                                                Num(Fraccion(l.cantidad * 100)), Num(Fraccion(Centavos(PrecioNeto(l)))),
                                                Num(Fraccion(l.Centimos())), "ORDEN DE CONSUMO"});
    for (const Nota& n : libro.notas)
        for (const Linea& l : n.lineas)
            debidas << QStringList{"NC",
                                   n.serie,
                                   numero(n.numero),
                                   ProductoDe(l.producto).corta,
                                   Num(Fraccion(l.cantidad * 100)),
                                   Num(Fraccion(Centavos(PrecioNeto(l)))),
                                   Num(Fraccion(l.Centimos())),
                                   n.liquidada ? "NC LIQUIDADAS" : "NC SIN LIQUIDAR "};
    for (const Pago& p : libro.pagos)
        debidas << QStringList{
            "",
            p.serie,
            numero(p.numero),
            "",
            p.anulado ? "" : "00000123",
            Num(Fraccion(p.soles)),
            "",
            p.anulado ? (p.efectivo ? "PADE ANULADO" : "PADV   ANULADO") : (p.efectivo ? "PADE " : "PADV ")};
    d << CompararFilas("detallado", leidas, debidas);
    d.removeAll(QString());
    return d;
}

// ---- the accounts at the head office ------------------------------------------------

// What the payments picker offers and what the account query shows: each
// invoice's balance in both currencies (each payment converted once, to the
// cent), a liquidated one owing nothing and offered no more; the customer's
// debt.
QStringList CuentasCentral(const Libro& libro) {
    QStringList d;
    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return {"sin central"};
    QStringList ofrecidas, debidas;
    for (const TipoDocumento tipo : {TipoDocumento::Factura, TipoDocumento::Boleta}) {
        Recordset rs;
        if (!ProcedimientosCentral::usp_sel_ListadoDocumentosPendientesPago(central, tipo, rs)) return {"picker"};
        for (; !rs.Eof(); rs.MoveNext())
            ofrecidas << ValidaNulo(rs["cSerieDoc"]) + "-" + ValidaNulo(rs["NroDoc"]) + " " +
                             Texto(qRound64(rs["MontoRestante"].toDouble() * 100)) + " " +
                             Texto(qRound64(rs["MontoRestanteUSD"].toDouble() * 100));
    }
    qint64 deuda = 0;
    QStringList estados, estadosDebidos;
    for (int i = 0; i < libro.facturas.size(); ++i) {
        const Factura& f = libro.facturas[i];
        qint64 soles = f.total, dolares = f.totalDolares;
        for (const Pago& p : libro.pagos)
            if (p.factura == i && !p.anulado) {
                soles -= p.soles;
                dolares -= p.usd;
            }
        const qint64 propio = f.dolares ? dolares : soles;
        if (!f.liquidada && propio > 0)
            debidas << f.serie + "-" + QString("%1").arg(f.numero, 6, 10, QChar('0')) + " " + Texto(soles) + " " +
                           Texto(dolares);
        // A dollar invoice owes its dollar balance, in soles at the day's
        // rate a payment in soles is credited at, whatever rate each payment
        // was converted at.
        if (!f.liquidada) deuda += f.dolares ? Centavos(ASoles(dolares, libro.tasa)) : soles;
        estadosDebidos << QString("%1 %2")
                              .arg(f.numero, 6, 10, QChar('0'))
                              .arg(f.liquidada || propio == 0 ? "Cancelado" : "Pendiente");
    }
    std::sort(ofrecidas.begin(), ofrecidas.end());
    std::sort(debidas.begin(), debidas.end());
    if (ofrecidas != debidas)
        d << "pendientes de pago: " + ofrecidas.join("; ") + "\n   esperados " + debidas.join("; ");
    CuentaCorriente cc;
    if (!ConsultaCtaCte::Cargar(central, cc)) return {"cuenta corriente"};
    for (const VentaCtaCte& v : cc.aVentas) estados << v.NroDoc + " " + v.sEstado;
    std::sort(estados.begin(), estados.end());
    std::sort(estadosDebidos.begin(), estadosDebidos.end());
    if (estados != estadosDebidos)
        d << "estados: " + estados.join("; ") + "\n   esperados " + estadosDebidos.join("; ");
    for (const ClienteCtaCte& k : cc.aClientes)
        if (qRound64(k.nTotDeuda * 100) != deuda)
            d << "deuda del cliente: " + QString::number(k.nTotDeuda, 'f', 2) + ", esperada " + Texto(deuda);
    objDBAdmin.CerrarBD(central);
    return d;
}

// The X-1 workbook as written and read back: the file holds every cell the
// export worked out, the same figure in each.
QStringList LibroEscrito(const LibroX1& lx, const QString& ruta) {
    if (!LibroXlsx::Disponible()) return {};
    if (!EscribirLibroX1(lx, ruta)) return {"el libro no se escribió"};
    QStringList d;
    const HojaX1* hojas[2] = {&lx.consolidado, &lx.detallado};
    for (int n = 0; n < 2; ++n) {
        const QMap<QString, QVariant> leidas = LibroXlsx::Hoja(ruta, n + 1);
        QMap<QString, QVariant> debidas;
        // An empty text is written as a blank cell, which reads back as none.
        for (auto it = hojas[n]->celdas.cbegin(); it != hojas[n]->celdas.cend(); ++it)
            if (it.value().typeId() == QMetaType::Double || !it.value().toString().isEmpty())
                debidas[QString(QChar('A' + it.key().second - 1)) + QString::number(it.key().first)] = it.value();
        for (auto it = debidas.cbegin(); it != debidas.cend(); ++it) {
            const QVariant v = leidas.value(it.key());
            // A number is written in the decimal form that reads back as
            // itself to the last digit the file keeps.
            const bool igual =
                it.value().typeId() == QMetaType::Double
                    ? v.typeId() == QMetaType::Double && std::fabs(v.toDouble() - it.value().toDouble()) <=
                                                             1e-12 * std::max(1.0, std::fabs(it.value().toDouble()))
                    : v.toString() == it.value().toString();
            if (!igual)
                d << QString("libro escrito, hoja %1 %2: %3, esperado %4")
                         .arg(n + 1)
                         .arg(it.key(), Celda(v), Celda(it.value()));
        }
        if (leidas.size() != debidas.size())
            d << QString("libro escrito, hoja %1: %2 celdas, esperadas %3")
                     .arg(n + 1)
                     .arg(leidas.size())
                     .arg(debidas.size());
    }
    return d;
}

// The Z1's closing summary: its quantity and amount (sales and O/Cs) and the
// products of its listing (the notes not yet liquidated too).
QStringList ResumenZ1(EstacionPrueba& e, const Cuentas& c) {
    QStringList d;
    qint64 items = c.Items();
    Fraccion monto = c.Ventas();
    QMap<int, qint64> productos = c.ProductosVenta();
    for (const OrdenConsumo* o : c.Ordenes())
        for (const Linea& l : o->lineas) {
            items += l.cantidad;
            monto += Fraccion(l.Centimos());
            productos[l.producto] += l.cantidad;
        }
    for (const Nota& n : c.libro.notas)
        if (!n.liquidada)
            for (const Linea& l : n.lineas) productos[l.producto] += l.cantidad;
    const QStringList cabecera =
        e.Columna(cnnLocal, "SELECT CantidadTotal || ' ' || printf('%.6f', MontoTotal) FROM CabeceraZ");
    const QString debida = QString("%1.0 %2").arg(items).arg(Num(monto));
    if (cabecera != QStringList{debida}) d << "CabeceraZ: " + cabecera.join("; ") + ", esperada " + debida;
    QStringList detalle = e.Columna(cnnLocal, "SELECT CodProd || ' ' || Cantidad FROM DetalleZ WHERE Cantidad <> 0");
    QStringList detalleDebido;
    for (auto it = productos.cbegin(); it != productos.cend(); ++it)
        if (it.value() != 0) detalleDebido << QString("%1 %2.0").arg(it.key()).arg(it.value());
    detalle.sort();
    detalleDebido.sort();
    if (detalle != detalleDebido) d << "DetalleZ: " + detalle.join("; ") + ", esperado " + detalleDebido.join("; ");
    return d;
}

// The closing's Z1 detail for the head office: by document type and
// product, the units and the amount of the lines counted (sales not voided,
// O/Cs not voided, every consumption note), each line as its document
// printed it: a rounding moved between a line and its group shows here.
QStringList DetalleZ1(EstacionPrueba& e, const Cuentas& c) {
    QMap<QPair<QString, int>, std::pair<qint64, qint64>> debido;
    auto agregar = [&](const QString& tipo, const QList<Linea>& lineas) {
        for (const Linea& l : lineas) {
            auto& g = debido[{tipo, l.producto}];
            g.first += l.cantidad;
            g.second += l.Centimos();
        }
    };
    for (const Venta* v : c.Vigentes()) agregar(v->factura ? "01" : "02", v->lineas);
    for (const OrdenConsumo* o : c.Ordenes()) agregar("10", o->lineas);
    for (const Nota& n : c.libro.notas) agregar("11", n.lineas);
    QStringList debidas;
    for (auto it = debido.cbegin(); it != debido.cend(); ++it)
        debidas << QString("%1 %2 %3 %4")
                       .arg(it.key().first)
                       .arg(it.key().second)
                       .arg(it.value().first)
                       .arg(Num(Fraccion(it.value().second)));
    QStringList leidas =
        e.Columna(cnnLocal,
                  "SELECT cDocTipo || ' ' || cProdCode || ' ' || CAST(SUM(nProdCant) AS INTEGER) || ' ' || "
                  "printf('%.6f', SUM(nMonto)) FROM EnvioZ1Detalle GROUP BY cDocTipo, cProdCode");
    leidas.sort();
    debidas.sort();
    if (leidas == debidas) return {};
    return {"detalle Z1: " + leidas.join("; ") + "\n   esperado " + debidas.join("; ")};
}

// The kinds of work a day did, read from its ledger: what the suite's seeds
// must cover between them (each listed in the day's brief).
QSet<QString> Trabajos(const Libro& libro) {
    QSet<QString> t;
    for (const Venta& v : libro.ventas) {
        const QString r = v.rapida ? "rapida" : "completa";
        t << r + (v.factura ? " factura" : " boleta");
        t << r + (v.tarjeta       ? " con tarjeta"
                  : v.dolares > 0 ? " en dolares con vuelto"
                  : v.vuelto > 0  ? " en soles con vuelto"
                                  : " en soles exactos");
        if (v.vueltoDolares > 0) t << r + " con vuelto en dolares";
        for (const Linea& l : v.lineas) {
            if (l.servicio) t << r + " con servicio";
            if (l.porcentaje < 0) t << r + " con descuento";
            if (l.porcentaje > 0) t << r + " con recargo";
        }
        if (v.anulada) t << r + " anulada";
    }
    for (const OrdenConsumo& o : libro.ordenes) {
        t << (o.vuelto > 0 ? "O/C con vuelto" : "O/C");
        if (o.anulada) t << "O/C anulada";
    }
    for (const Factura& f : libro.facturas)
        t << QString(f.factura ? "FADE" : "BADE") + (f.dolares ? " en dolares" : " en soles");
    for (const Pago& p : libro.pagos) {
        t << QString(p.efectivo ? "pago en efectivo" : "pago con tarjeta") + (p.dolares ? " en dolares" : " en soles");
        if (p.anulado) t << "pago anulado";
        // Paid in dollars on a soles invoice, or the other way.
        const Factura& f = libro.facturas[p.factura];
        if (p.dolares != f.dolares) t << "pago en otra moneda";
        if (f.dolares && !p.anulado && f.tasa != libro.tasa) t << "factura en dolares pagada a otra tasa";
    }
    for (int i = 0; i < libro.facturas.size(); ++i) {
        const Factura& f = libro.facturas[i];
        qint64 dolares = f.totalDolares;
        bool otraTasa = false;
        for (const Pago& p : libro.pagos)
            if (p.factura == i && !p.anulado) {
                dolares -= p.usd;
                otraTasa = otraTasa || f.tasa != libro.tasa;
            }
        if (f.dolares && otraTasa && dolares == 0 && !f.liquidada) t << "factura en dolares cancelada a otra tasa";
    }
    if (!libro.notas.isEmpty()) t << "nota de consumo";
    for (const Liquidacion& q : libro.liquidaciones) {
        if (q.efectivo > 0) t << "liquidacion que cobra";
        if (q.dolares > 0) t << "liquidacion en dolares";
        if (q.vuelto > 0) t << "liquidacion que devuelve";
        // Two or more discounted note lines whose exact amounts added round
        // to another cent than what they printed.
        Fraccion exacto;
        qint64 impreso = 0;
        int descontadas = 0;
        for (int i : q.notas) {
            exacto += Suma(libro.notas[i].lineas);
            impreso += SumaImpresa(libro.notas[i].lineas);
            for (const Linea& l : libro.notas[i].lineas) descontadas += l.porcentaje < 0;
        }
        if (descontadas >= 2 && Centavos(exacto) != impreso) t << "liquidacion de descuentos redondeados";
    }
    for (const Reimpresion& r : libro.reimpresiones)
        t << (libro.ventas[r.venta].factura ? "reimpresion de factura" : "reimpresion de boleta");
    if (!libro.retiros.isEmpty()) t << "retiro";
    if (!libro.retirosRechazados.isEmpty()) t << "retiro mayor que la caja";
    if (libro.cajaBajoCero) t << "caja bajo cero";
    if (libro.contadoSoles != CajaSoles(libro)) t << (libro.contadoSoles < CajaSoles(libro) ? "faltante" : "sobrante");
    if (libro.reenvios) t << "reenvio";
    if (libro.reenviosCortados) t << "reenvio cortado";
    if (libro.anuladaTrasReenvio) t << "anulada tras reenvio";
    return t;
}

// The head office's books of the till against the station's, row by row,
// after the day's re-sends, voids and closing (the many-tills day's
// comparison): ticket lines, advance-sale operations with their lines,
// invoices and the liquidated ones, closing summaries with their lines,
// points, each with its customer. Its checks that hold only for the
// many-tills day (payments in soles, no discounts nor voided payments) are
// left out.
QStringList LibrosCentral(EstacionPrueba& e) {
    Carga::Dia d;
    d.carpeta = e.carpetaTrabajo();
    Conexion l, c;
    QStringList fallas;
    if (!objDBAdmin.AbrirBD(l, sConnectStringLogistica) || !objDBAdmin.AbrirBD(c, sConnectStringCliente))
        return {"no abren las bases centrales"};
    const Carga::ClientesDeTarjetas clientes(c);
    QMap<QString, int> libro;
    Carga::CompararCaja(d, sCaja, cnnLocal, l, c, clientes, fallas, libro);
    objDBAdmin.CerrarBD(l);
    objDBAdmin.CerrarBD(c);
    QStringList propias;
    for (const QString& f : std::as_const(fallas))
        for (const char* que :
             {"línea de ticket ", "operación de venta futura ", "factura de venta futura ", "factura liquidada ",
              "resumen de cierre ", "línea de resumen de cierre ", "registro de puntos "})
            if (f.startsWith(QString::fromUtf8(que))) propias << f;
    return propias;
}

}  // namespace

class TestDiaSembrado : public QObject {
    Q_OBJECT

    QList<quint32> Semillas(QList<quint32> porDefecto) {
        const int n = qEnvironmentVariableIntValue("VELQAPOS_SEMILLAS");
        if (n <= 0) return porDefecto;
        const quint32 desde = quint32(qEnvironmentVariableIntValue("VELQAPOS_SEMILLA"));
        QList<quint32> s;
        for (int i = 0; i < n; ++i) s << desde + quint32(i);
        return s;
    }

    // The differences found are printed whole (the day's steps first, once);
    // the papers that differ are named when the day ends.
    QStringList m_fallas;
    QSet<QString> m_trabajos;  // what the days run so far did
    void Verificar(const Libro& libro, const char* que, const QStringList& diferencias) {
        if (diferencias.isEmpty()) return;
        if (m_fallas.isEmpty()) qWarning().noquote() << "Pasos del día:" << libro.pasos.join(", ");
        for (const QString& d : diferencias) qWarning().noquote() << d;
        m_fallas << QString("%1 (%2)").arg(QString::fromLatin1(que)).arg(diferencias.size());
    }

private slots:
    void dia_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<quint32>("semilla");
        const QList<quint32> semillas = Semillas({1, 2, 3, 4});
        for (quint32 s : semillas) {
            QTest::newRow(qPrintable(QString("sqlite %1").arg(s))) << int(Motor::SQLite) << s;
            if (s <= 2 || qEnvironmentVariableIsSet("VELQAPOS_SEMILLAS"))
                QTest::newRow(qPrintable(QString("postgresql %1").arg(s))) << int(Motor::PostgreSQL) << s;
        }
    }
    void dia() {
        const Motor motor = MOTOR_DE_LA_FILA();
        QFETCH(quint32, semilla);
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Libro libro;
        m_fallas.clear();
        QVERIFY(Preparar(e, motor, semilla, libro));
        QVERIFY(Jugar(e, semilla, 60, libro));
        Verificar(libro, "tickets", Tickets(libro));
        Verificar(libro, "cuentas", CuentasCentral(libro));
        // No card and no issuer are the empty text on every row, as the
        // readers compare them.
        Verificar(libro, "vacios",
                  e.Columna(cnnLocal,
                            "SELECT 'fila con Null: ' || cOperCode || ' ' || cOperTipo || ' ' || "
                            "COALESCE(cDocTipo, '-') FROM Operacion WHERE cOperTipo IN (1, 2, 5) AND "
                            "(nTarjNumb IS NULL OR cEmisor IS NULL)"));

        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
        const QString x = PapelesNuevos(e).join("\f");
        QVERIFY(ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
        const QString x1 = PapelesNuevos(e).join("\f");
        const Cuentas c{libro};
        Verificar(libro, "X", CompararReporte(x, ReporteX(c, "X"), "X"));
        Verificar(libro, "X-1", CompararReporte(x1, ReporteX1(c, "X1"), "X-1"));
        Verificar(libro, "cuadre", Cuadre(c));
        LibroX1 lx;
        QVERIFY(ConstruirLibroX1(lx));
        Verificar(libro, "libro X-1", LibroX1Dia(c, lx));
        Verificar(libro, "libro X-1 escrito", LibroEscrito(lx, QDir(e.carpetaTrabajo()).filePath("x1.xlsx")));
        QVERIFY(ImprimirFecha(e, libro));
        Verificar(libro, "Z por fecha", CompararReporte(libro.papelFechaZ, ReporteZ(c), "Z por fecha"));
        Verificar(libro, "Z1 por fecha", CompararReporte(libro.papelFechaZ1, ReporteZ1(c), "Z1 por fecha"));
        QVERIFY(Cerrar(e, libro));
        Verificar(libro, "Z1", CompararReporte(libro.papelZ1, ReporteZ1(c), "Z1"));
        Verificar(libro, "resumen Z1", ResumenZ1(e, c));
        Verificar(libro, "detalle Z1", DetalleZ1(e, c));
        Verificar(libro, "Z", CompararReporte(libro.papelZ, ReporteZ(c), "Z"));
        Verificar(libro, "cuadre del cierre", CuadreCierre(c));
        Verificar(libro, "central", LibrosCentral(e));
        // The liquidations' kinds on each engine.
        for (const QString& k : Trabajos(libro)) {
            m_trabajos << k;
            if (k.startsWith("liquidacion"))
                m_trabajos << k + (motor == Motor::SQLite ? " en sqlite" : " en postgresql");
        }
        // The day's stored rows, for comparing two builds (scripts/comparar-dias.sh).
        if (const QString carpeta = qEnvironmentVariable("VELQAPOS_VOLCADO"); !carpeta.isEmpty()) {
            const QString archivo = QDir(carpeta).filePath(
                QString("%1-%2.txt").arg(motor == Motor::SQLite ? "sqlite" : "postgresql").arg(semilla));
            QString error;
            QVERIFY2(VolcadoBases::VolcarEstacion(e, archivo, &error), qPrintable(error));
        }
        QVERIFY2(m_fallas.isEmpty(), qPrintable("Difieren del libro: " + m_fallas.join(", ")));
    }

    // The suite's seeds between them do every kind of work of a day, so that
    // each paper and figure above is checked at least once: a change to the
    // day that stops doing one fails here, not silently.
    void cobertura() {
        if (qEnvironmentVariableIsSet("VELQAPOS_SEMILLAS")) QSKIP("otras semillas: la cobertura es de las del suite");
        QStringList faltan;
        for (const QString r : {"rapida", "completa"}) {
            for (const char* x :
                 {" factura", " boleta", " con tarjeta", " en dolares con vuelto", " con vuelto en dolares",
                  " en soles con vuelto", " en soles exactos", " con servicio", " anulada"})
                faltan << r + x;
        }
        faltan << "completa con descuento"
               << "completa con recargo"
               << "O/C"
               << "O/C con vuelto"
               << "O/C anulada"
               << "FADE en soles"
               << "FADE en dolares"
               << "BADE en soles"
               << "BADE en dolares"
               << "pago en efectivo en soles"
               << "pago en efectivo en dolares"
               << "pago con tarjeta en soles"
               << "pago con tarjeta en dolares"
               << "pago anulado"
               << "pago en otra moneda"
               << "nota de consumo"
               << "liquidacion que cobra"
               << "liquidacion que devuelve"
               << "liquidacion en dolares en sqlite"
               << "liquidacion en dolares en postgresql"
               << "liquidacion de descuentos redondeados en sqlite"
               << "liquidacion de descuentos redondeados en postgresql"
               << "reimpresion de factura"
               << "reimpresion de boleta"
               << "retiro"
               << "retiro mayor que la caja"
               << "caja bajo cero"
               << "faltante"
               << "sobrante"
               << "factura en dolares pagada a otra tasa"
               << "factura en dolares cancelada a otra tasa"
               << "reenvio"
               << "reenvio cortado"
               << "anulada tras reenvio";
        faltan.erase(
            std::remove_if(faltan.begin(), faltan.end(), [this](const QString& k) { return m_trabajos.contains(k); }),
            faltan.end());
        QVERIFY2(faltan.isEmpty(), qPrintable("El día no hizo: " + faltan.join(", ")));
    }
};

QTEST_MAIN(TestDiaSembrado)
#include "test_diasembrado.moc"
