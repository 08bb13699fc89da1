#pragma once
// The advance-sale recordings as their tabs run them, for the tests that
// drive a till's day: an invoice (the head office writes it first), a
// payment on account in cash, a consumption note and a liquidation, on
// GASEOSA (product 101) at 5.00 for customer 12 of premises 1 ("PEREZ ANA",
// card 00000012). Each tells what it told the cashier (Mostrar) and says
// whether it was stored.

#include <QDate>
#include <QStringList>

#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/Documento.h"

namespace ventafutura {

// A tab's grid holding `cantidad` GASEOSA at 5.00.
inline void Gaseosas(ModeloGrillaVentaFutura& filas, int cantidad) {
    GrillaVentaFutura grilla{&filas};
    grilla.Reiniciar();
    const int f = filas.RecordCount() > 0 && grilla.Codigo(0).isEmpty() ? 0 : grilla.AgregarLinea();
    filas.FijarCelda(f, colCodigo, "000101");
    filas.FijarCelda(f, colDescripcion, "GASEOSA");
    filas.FijarCelda(f, colCantidad, QString::number(cantidad));
    filas.FijarCelda(f, colPrecio, "5.00");
    filas.FijarCelda(f, colSigno, "-");
    filas.FijarCelda(f, colPorcentaje, "0.00");
    filas.FijarCelda(f, colMarcaServicio, "NO");
    grilla.CalculaTotales();
}

// A boleta ("BADE") or, with a RUC, a factura ("FADE") of `cantidad`
// GASEOSA on credit type '01', issued `fecha`: stored, or pending.
inline bool Factura(const QDate& fecha, int cantidad = 2, const QString& sRuc = QString()) {
    ModeloGrillaVentaFutura filas;
    Gaseosas(filas, cantidad);
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = sRuc.isEmpty() ? 1 : 0;
    p.iMoneda = 0;
    p.txtTarjeta = "00000012";
    p.txtLocal = "1";
    p.txtNombres = "PEREZ ANA";
    p.txtRUC = sRuc;
    p.sTipoCredito = "01";
    p.dFechaEmision = fecha;
    p.gfax = &filas;
    GrabacionFacturaVentaFutura g(p);
    const Desenlace d = g.Grabar();
    Mostrar(d);
    return d.fin == Desenlace::Fin::Grabado || d.fin == Desenlace::Fin::Pendiente;
}

// A payment in cash of `monto` soles, paid `fecha`, on the head office's
// invoice `doc` of customer 12, whose balance the tab shows as `saldo`.
inline bool PagoEnEfectivo(const Documento& doc, const QDate& fecha, const QString& monto,
                           const QString& saldo = QStringLiteral("2000.00"),
                           const QString& saldoDolares = QStringLiteral("571.43")) {
    PantallaPago p;
    p.sFormaPago = "01";
    p.sDscFormaPago = "Efectivo";
    p.dFechaPago = fecha;
    p.sTipoDocTexto = doc.sTipo == "01" ? "FADE" : "BADE";
    p.P_TipoDoc = doc.sTipo;
    p.P_cSerieDoc = doc.sSerie;
    p.lblNroDocumento2 = doc.NumeroTexto();
    p.P_cClienteCode = "12";
    p.P_IdLocal = "1";
    p.P_DscCliente = "PEREZ ANA";
    p.lblSaldoSoles = saldo;
    p.lblSaldoDolares = saldoDolares;
    p.cboMoneda1 = "SOLES";
    p.txtMontoSoles = monto;
    GrabacionPagoAdelantado g(p);
    return g.Grabar();
}

// A consumption note of `cantidad` GASEOSA on the invoice of head-office
// key nCodVta, whose total is `total`; *nOperCode, when given, gets its
// local operation code.
inline bool NotaConsumo(qint64 nCodVta, Soles total, int cantidad, qint64* nOperCode = nullptr) {
    ModeloGrillaVentaFutura filas;
    Gaseosas(filas, cantidad);
    PantallaNotaConsumo p;
    p.gfax2 = &filas;
    p.NC_cCodVta = QString::number(nCodVta);
    p.NC_DscCliente = "PEREZ ANA";
    p.NC_cClienteCode = "12";
    p.NC_IdLocal = "1";
    p.NC_TotVta = total;
    p.txtNombres = "PEREZ ANA";
    GrabacionNotaConsumo g(p);
    const Desenlace d = g.Grabar();
    Mostrar(d);
    if (nOperCode) *nOperCode = g.nOperCode;
    return d.Grabado();
}

// The liquidation of the invoice of head-office key nCodVta against its
// notes (their local operation codes), nothing taken in cash.
inline bool Liquidacion(const Documento& factura, qint64 nCodVta, const QList<qint64>& notas) {
    PantallaLiquidacion p;
    p.sTipoDocTexto = factura.sTipo == "01" ? "FADE" : "BADE";
    p.txtTXL = QString::number(nCodVta);
    p.facturas = {p.txtTXL};
    for (const qint64 n : notas) p.operaciones << QString::number(n);
    p.txtTotalPA = p.txtSolesLQ = p.txtDolaresLQ = "0.00";
    p.txtEfectivoSolesLQ = p.txtEfectivoDolaresLQ = "0.00";
    p.txtTarjeta = "12";
    p.txtLocal = "1";
    p.txtNombres = "PEREZ ANA";
    GrabacionLiquidacion g(p);
    const bool grabada = g.Grabar();
    Mostrar(g.desenlace);
    return grabada;
}

}  // namespace ventafutura
