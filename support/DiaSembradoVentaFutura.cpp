// The advance-sale steps of a seeded day (DiaEnCurso.h): an invoice of the
// workspace, a payment on account on one, a consumption note on one, the
// liquidation of an invoice against its notes, each recorded through the
// workspace's own recording classes and written into the ledger with what
// its paper printed.
#include <cmath>

#include "DiaEnCurso.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/Globales.h"

namespace DiaSembrado {

namespace {

// The lines typed into an advance-sale grid, one by one, as the cashier
// types them (the totals worked out after each).
void Teclear(ModeloGrillaVentaFutura& filas, GrillaVentaFutura& grilla, const QList<Linea>& lineas) {
    for (const Linea& l : lineas) {
        const Producto& p = ProductoDe(l.producto);
        int f = filas.RecordCount() - 1;
        if (f < 0 || !grilla.Codigo(f).isEmpty()) f = grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(p.codigo, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, p.corta);
        filas.FijarCelda(f, colCantidad, QString::number(l.cantidad));
        filas.FijarCelda(f, colPrecio, Texto(l.precio));
        filas.FijarCelda(f, colSigno, l.porcentaje > 0 ? "+" : "-");
        filas.FijarCelda(f, colPorcentaje, QString::number(std::abs(l.porcentaje)) + ".00");
        filas.FijarCelda(f, colMarcaServicio, p.servicio ? "SI" : "NO");
        grilla.CalculaTotales();
    }
}

}  // namespace

// ---- advance sales ----
bool DiaEnCurso::FacturaDelDia(bool enDolares) {
    intento = "FacturaDelDia";
    Factura fa;
    fa.factura = Moneda(50);
    fa.dolares = Moneda(40) || enDolares;
    fa.tasa = int(std::lround(nTipoCambio * 1000));
    fa.lineas = Lineas(false, true, 30);
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla{&filas};
    Teclear(filas, grilla, fa.lineas);
    // Each line's amount, IGV and service to the cent, the invoice's
    // figures their sums.
    fa.total = SumaImpresa(fa.lineas);
    fa.totalDolares = Centavos(Fraccion(fa.total) * Fraccion(1000, fa.tasa));
    for (const Linea& l : fa.lineas) {
        fa.igv += l.IgvImpreso();
        fa.servicio += l.ServicioImpreso();
    }
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = fa.factura ? 0 : 1;
    p.iMoneda = fa.dolares ? 1 : 0;
    p.txtTarjeta = "00000123";
    p.txtLocal = "1";
    p.txtNombres = "COLEGIO SAN JOSE";
    p.txtRUC = fa.factura ? kRuc : QString();
    p.sTipoCredito = "01";
    p.dFechaEmision = e.reloj.ahora.date();
    p.gfax = &filas;
    GrabacionFacturaVentaFutura g(p);
    g.Autorizar = [](QString& s) {
        s = "super";
        return true;
    };
    if (!g.Grabar().Grabado()) return false;
    fa.codVta = g.sCodVta.toLongLong();
    fa.serie = g.documento.sSerie;
    fa.numero = int(g.documento.nNumero);
    fa.ticket = Papel();
    libro.facturas << fa;
    libro.pasos << QString("factura %1 %2-%3").arg(fa.codVta).arg(fa.serie).arg(fa.numero);
    return true;
}

void DiaEnCurso::Saldo(int i, qint64* soles, qint64* dolares) const {
    const Factura& f = libro.facturas[i];
    *soles = f.total;
    *dolares = f.totalDolares;
    for (const Pago& p : libro.pagos)
        if (p.factura == i && !p.anulado) {
            *soles -= p.soles;
            *dolares -= p.usd;
        }
}
qint64 DiaEnCurso::SaldoPropio(int i) const {
    qint64 s = 0, d = 0;
    Saldo(i, &s, &d);
    return libro.facturas[i].dolares ? d : s;
}

bool DiaEnCurso::PagoDelDia(int factura, bool saldar) {
    intento = "PagoDelDia";
    Pago pg;
    if (factura < 0) {
        QList<int> abiertas;
        for (int i = kFacturasIntactas; i < libro.facturas.size(); ++i)
            if (!libro.facturas[i].liquidada && SaldoPropio(i) >= 100) abiertas << i;
        if (abiertas.isEmpty()) return FacturaDelDia();
        pg.factura = abiertas[Entre(0, abiertas.size() - 1)];
    } else {
        pg.factura = factura;
    }
    const Factura& fa = libro.facturas[pg.factura];
    pg.efectivo = Moneda(70);
    pg.dolares = Moneda(40) || saldar;
    qint64 saldoSoles = 0, saldoDolares = 0;
    Saldo(pg.factura, &saldoSoles, &saldoDolares);
    const qint64 propio = fa.dolares ? saldoDolares : saldoSoles;
    // A part of the balance (at times all of it) in the invoice's
    // currency, converted down to what the payment's currency can pay.
    qint64 parte = saldar || (factura < 0 && Moneda(30)) ? propio : std::max<qint64>(100, propio * Entre(20, 80) / 100);
    qint64 monto = 0;
    if (pg.dolares == fa.dolares) monto = parte;
    else if (pg.dolares) monto = Centavos(ADolares(parte, libro.tasa) - Fraccion(1, 2));  // rounded down
    else monto = Centavos(ASoles(parte, libro.tasa) - Fraccion(1, 2));
    if (pg.dolares) monto = std::min(monto, saldoDolares);
    else monto = std::min(monto, saldoSoles);
    if (monto < 1) return FacturaDelDia();
    if (pg.dolares) {
        pg.usd = monto;
        pg.soles = Centavos(ASoles(monto, libro.tasa));
    } else {
        pg.soles = monto;
        pg.usd = Centavos(ADolares(monto, libro.tasa));
    }
    pg.saldo = std::max<qint64>(0, fa.dolares ? saldoDolares - pg.usd : saldoSoles - pg.soles);
    PantallaPago p;
    p.sFormaPago = pg.efectivo ? "01" : "02";
    p.sDscFormaPago = pg.efectivo ? "Efectivo" : "Tarjeta";
    p.sTarjeta = pg.efectivo ? QString() : "VI";
    p.dFechaPago = e.reloj.ahora.date();
    p.P_TipoDoc = fa.factura ? TipoDocumento::Factura : TipoDocumento::Boleta;
    p.P_cSerieDoc = fa.serie;
    p.P_NroDoc = QString("%1").arg(fa.numero, 6, 10, QChar('0'));
    p.P_cClienteCode = "123";
    p.P_IdLocal = "1";
    p.P_DscCliente = "COLEGIO SAN JOSE";
    // As the tab shows them: what is owed, never below 0.
    p.nSaldoSoles = Soles::Centimos(std::max<qint64>(0, saldoSoles));
    p.nSaldoDolares = Dolares::Centimos(std::max<qint64>(0, saldoDolares));
    p.sMonedaDocumento = fa.dolares ? "DOLARES" : "SOLES";
    p.cboMoneda1 = pg.dolares ? "DOLARES" : "SOLES";
    (pg.dolares ? p.txtMontoDolares : p.txtMontoSoles) = Texto(monto);
    GrabacionPagoAdelantado g(p);
    if (!g.Grabar() || g.resultado() != GrabacionCentralLocal::Resultado::Grabado) return false;
    pg.codigo = int(g.nOperCode);
    pg.serie = g.documento.sSerie;
    pg.numero = int(g.documento.nNumero);
    pg.ticket = Papel();
    libro.pagos << pg;
    libro.pasos
        << QString("pago %1 %2-%3 de %4-%5").arg(pg.codigo).arg(pg.serie).arg(pg.numero).arg(fa.serie).arg(fa.numero);
    return true;
}

Fraccion DiaEnCurso::Consumido(int i) const {
    Fraccion c;
    for (const Nota& n : libro.notas)
        if (n.factura == i) c += Fraccion(SumaImpresa(n.lineas));
    return c;
}

bool DiaEnCurso::NotaDelDia() {
    intento = "NotaDelDia";
    QList<int> abiertas;
    for (int i = kFacturasIntactas; i < libro.facturas.size(); ++i)
        if (!libro.facturas[i].liquidada) abiertas << i;
    if (abiertas.isEmpty()) return FacturaDelDia();
    Nota n;
    n.factura = abiertas[Entre(0, abiertas.size() - 1)];
    const Factura& fa = libro.facturas[n.factura];
    n.lineas = Lineas(false, true, 3);
    // At times two or three lines, each with a discount: each line prints
    // to the cent, and its liquidation adds what they printed (their exact
    // amounts added may round to another cent).
    if (Moneda(40)) {
        while (n.lineas.size() < 2) n.lineas = Lineas(false, false, 3);
        for (Linea& x : n.lineas) x.porcentaje = -Entre(1, 25);
    }
    const qint64 queda = fa.total - Centavos(Consumido(n.factura));
    // Less than one line's worth: the invoice is consumed; liquidate it.
    while (!n.lineas.isEmpty() && SumaImpresa(n.lineas) > queda) n.lineas.removeLast();
    if (n.lineas.isEmpty()) return LiquidacionDelDia();
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla{&filas};
    grilla.Reiniciar();
    Teclear(filas, grilla, n.lineas);
    PantallaNotaConsumo p;
    p.gfax2 = &filas;
    p.NC_cCodVta = QString::number(fa.codVta);
    p.NC_DscCliente = "COLEGIO SAN JOSE";
    p.NC_cClienteCode = "123";
    p.NC_IdLocal = "1";
    p.NC_TotVta = Soles::Centimos(fa.total);
    p.txtNombres = p.NC_DscCliente;
    GrabacionNotaConsumo g(p);
    g.Autorizar = [](QString& s) {
        s = "super";
        return true;
    };
    if (!g.Grabar().Grabado()) return false;
    n.codigo = int(g.nOperCode);
    n.serie = g.documento.sSerie;
    n.numero = int(g.documento.nNumero);
    n.ticket = Papel();
    libro.notas << n;
    libro.pasos << QString("nota %1 de %2-%3").arg(n.codigo).arg(fa.serie).arg(fa.numero);
    return true;
}

bool DiaEnCurso::LiquidacionDelDia() {
    intento = "LiquidacionDelDia";
    QList<int> conNotas;
    for (int i = 0; i < libro.facturas.size(); ++i) {
        if (libro.facturas[i].liquidada) continue;
        for (const Nota& n : libro.notas)
            if (n.factura == i && !n.liquidada) {
                conNotas << i;
                break;
            }
    }
    if (conNotas.isEmpty()) return NotaDelDia();
    Liquidacion lq;
    lq.factura = conNotas[Entre(0, conNotas.size() - 1)];
    Factura& fa = libro.facturas[lq.factura];
    QStringList montos;
    PantallaLiquidacion p;
    for (int i = 0; i < libro.notas.size(); ++i)
        if (libro.notas[i].factura == lq.factura && !libro.notas[i].liquidada) {
            lq.notas << i;
            lq.consumido += Fraccion(SumaImpresa(libro.notas[i].lineas));
            p.operaciones << QString::number(libro.notas[i].codigo);
            montos << Texto(SumaImpresa(libro.notas[i].lineas));
        }
    for (const Pago& pg : libro.pagos)
        if (pg.factura == lq.factura && !pg.anulado) lq.pagado += pg.soles;
    const TotalesLiquidacion t =
        CalcularTotalesLiquidacion({Texto(lq.pagado)}, montos, Dinero::TipoCambio::DeDecimal(nTipoCambio));
    // What is due as the paper prints it (what the notes printed, less
    // what was paid). The cashier takes nothing when the customer has a
    // credit; else the exact amount, soles with change or whole dollars
    // with change. The change, in soles, is the cash beyond what is due
    // (the dollars at the day's rate, to the cent).
    const qint64 debe = Centavos(lq.consumido) - lq.pagado;
    if (debe > 0) {
        const int r = Entre(1, 100);
        if (r <= 35) lq.efectivo = debe;
        else if (r <= 65) lq.efectivo = SolesConVuelto(debe);
        else lq.dolares = DolaresConVuelto(debe);
    }
    lq.vuelto = std::max<qint64>(0, lq.efectivo + Centavos(ASoles(lq.dolares, libro.tasa)) - debe);
    p.sTipoDocTexto = fa.factura ? "FADE" : "BADE";
    p.txtTXL = QString::number(fa.codVta);
    p.facturas = {p.txtTXL};
    p.sDocFactura = fa.serie + "-" + QString("%1").arg(fa.numero, 6, 10, QChar('0'));
    p.txtTotalPA = t.sTotalPA;
    p.txtSolesLQ = t.sSoles;
    p.txtDolaresLQ = t.sDolares;
    p.txtEfectivoSolesLQ = Texto(lq.efectivo);
    p.txtEfectivoDolaresLQ = Texto(lq.dolares);
    p.txtLocal = "1";
    p.txtNombres = "COLEGIO SAN JOSE";
    if (!ValidarLiquidacion(p).isEmpty()) return false;
    GrabacionLiquidacion g(p);
    if (!g.Grabar() || g.resultado() != GrabacionCentralLocal::Resultado::Grabado) return false;
    lq.codigo = int(g.nOperCode);
    lq.ticket = Papel();
    fa.liquidada = true;
    for (int i : lq.notas) libro.notas[i].liquidada = true;
    libro.liquidaciones << lq;
    libro.pasos << QString("liquida %1-%2 (%3)").arg(fa.serie).arg(fa.numero).arg(lq.codigo);
    return true;
}

}  // namespace DiaSembrado
