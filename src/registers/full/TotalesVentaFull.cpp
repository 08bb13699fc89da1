/*
 * Works out the total, the proposed cash and the change of a sale from the grid's lines and the
 * amounts typed. A grid change enters through CalculaTotales, a typed box through Teclear, and
 * both lead to CalculaVuelto, which settles the cash in soles before the change that depends on
 * it. The figures are fields shared by these steps; the cash and change steps leave them untouched
 * while a box is refused or the dollar change is not below the dollar cash.
 */
#include "registers/full/TotalesVentaFull.h"

#include "core/Formato.h"
#include "core/Globales.h"
#include "registers/full/FilasVentaFull.h"

using Dinero::Porcentaje;

QString TotalesVentaFull::NombreCaja(Caja caja) {
    switch (caja) {
    case Caja::EfectivoSoles: return QStringLiteral("Efectivo (S/.)");
    case Caja::EfectivoDolares: return QStringLiteral("Efectivo (U$)");
    case Caja::VueltoDolares: break;
    }
    return QStringLiteral("Vuelto (U$)");
}

Dinero::TipoCambio TotalesVentaFull::Tasa() { return Dinero::TipoCambio::DeDecimal(nTipoCambio); }

QVector<DetalleVenta> TotalesVentaFull::LineasDe(const FilasVentaFull& filas) { return filas.Lineas(); }

MotorVenta::Venta TotalesVentaFull::Venta(const QVector<DetalleVenta>& lineas, TipoOperacion tipo) {
    MotorVenta::Venta v;
    v.lineas = lineas;
    v.tasas = MotorVenta::TasasEstacion();
    // Only a sale, an O/C and a consumption note take the service.
    const bool conServicio = tipo == TipoOperacion::Efectivo || tipo == TipoOperacion::Tarjeta ||
                             tipo == TipoOperacion::OrdenConsumo || tipo == TipoOperacion::NotaConsumo;
    if (!conServicio) v.tasas.servicio = Porcentaje();
    return v;
}

void TotalesVentaFull::FijarSoles(Soles total) {
    // The same total is no change: a cash amount typed in soles survives
    // the recomputations that run before it is read.
    if (total == nSoles) return;
    nSoles = total;
    // The typed mark is not looked at here, so a new total replaces even a cash amount the cashier
    // typed.
    ProponeEfectivo();
}

void TotalesVentaFull::FijarDolares(Soles total) {
    const Dinero::TipoCambio t = Tasa();
    if (!t.Valido()) return;
    const Dolares d = Dinero::EnDolares(total, t);
    nDolares = d < Dolares() ? -d : d;
}

void TotalesVentaFull::CalculaTotales(FilasVentaFull& filas) {
    // A liquidation's total does not come from the grid, so the lines are left out and the total
    // already set is kept.
    if (tipo == TipoOperacion::LiquidacionPagos) {
        CalculaVuelto();
        return;
    }
    const MotorVenta::Venta venta = VentaDe(filas);
    importes = MotorVenta::Calcular(venta);
    // The engine's figures into the rows it read (a row whose cells hold no
    // figures keeps its own).
    int l = 0;
    // The engine has amounts only for the readable rows, hence the second index: with row 1 of 0,
    // 1 and 2 unreadable, its amounts 0 and 1 go to rows 0 and 2.
    for (int i = 0; i < filas.Filas(); ++i)
        if (filas.Legible(i)) filas.MostrarImportes(i, importes.lineas[l++]);
    const Soles total = importes.nVenta < Soles() ? -importes.nVenta : importes.nVenta;
    FijarSoles(total);
    FijarDolares(total);
    CalculaVuelto();
}

QString TotalesVentaFull::Tomar(Caja caja, const QString& texto) {
    QString sMensaje;
    if (caja == Caja::EfectivoSoles) {
        const std::optional<Soles> m = Dinero::LeerCaja<Dinero::MonedaSoles>(texto, NombreCaja(caja), &sMensaje);
        if (m) nEfectivoSoles = *m;
    } else {
        const std::optional<Dolares> m = Dinero::LeerCaja<Dinero::MonedaDolares>(texto, NombreCaja(caja), &sMensaje);
        if (m) (caja == Caja::EfectivoDolares ? nEfectivoDolares : nVueltoDolares) = *m;
    }
    return sMensaje;
}

bool TotalesVentaFull::CajasLegibles() const { return !bCajaRechazada && MotivoVueltoDolares().isEmpty(); }

QString TotalesVentaFull::MotivoVueltoDolares(bool bEfectivo) const {
    // A zero dollar change passes even with no dollars received. Otherwise it must stay strictly
    // below them: 20.00 out of 50.00 passes, 20.00 out of 20.00 is refused.
    if (nVueltoDolares <= Dolares() || nVueltoDolares < nEfectivoDolares) return QString();
    return bEfectivo
               ? NombreCaja(Caja::EfectivoDolares) +
                     QString::fromUtf8(": el efectivo en dólares debe ser mayor que el vuelto en dólares (U$ %1).")
                         .arg(Formatear(nVueltoDolares))
               : NombreCaja(Caja::VueltoDolares) +
                     QString::fromUtf8(
                         ": el vuelto en dólares debe ser menor que el efectivo recibido en dólares (U$ %1).")
                         .arg(Formatear(nEfectivoDolares));
}

void TotalesVentaFull::CalculaVuelto() {
    if (!CajasLegibles()) return;
    const Dinero::TipoCambio t = Tasa();
    Pago p = PagoActual();
    // Dollars that cover the sale leave nothing to pay in soles.
    if (nSoles <= p.DolaresEnSoles()) nEfectivoSoles = Soles();
    // The proposal is what the dollars leave to pay in soles, never below zero: with no change
    // given, a total of 100.00 and 20 dollars at 3.50 propose 30.00. A typed cash is left alone.
    if (CalculaCaja() && !bEfectivoTecleado) {
        const Soles propuesta = MotorPago::PorPagarSoles(nSoles, nEfectivoDolares, nVueltoDolares, nVueltoSoles, t);
        nEfectivoSoles = propuesta < Soles() ? Soles() : propuesta;
    }
    CalculaVueltoSoles();
}

void TotalesVentaFull::ProponeEfectivo() {
    if (!CalculaCaja() || !CajasLegibles()) return;
    nEfectivoSoles = MotorPago::PorPagarSoles(nSoles, nEfectivoDolares, nVueltoDolares, Soles(), Tasa());
    nVueltoSoles = Soles();
}

void TotalesVentaFull::CalculaVueltoSoles() {
    if (!CalculaCaja() || !CajasLegibles()) return;
    nVueltoSoles = MotorPago::VueltoSoles(nEfectivoSoles, nEfectivoDolares, nVueltoDolares, nSoles, Tasa());
}

QString TotalesVentaFull::Teclear(Caja caja, const QString& texto) {
    // Marked before the reading, so a refused text counts as typed too and CalculaVuelto stops
    // proposing the cash.
    if (caja == Caja::EfectivoSoles) bEfectivoTecleado = true;
    const QString sMensaje = Tomar(caja, texto);
    if (!sMensaje.isEmpty()) return sMensaje;
    if (caja == Caja::EfectivoSoles) SalirEfectivoSoles();
    else if (caja == Caja::EfectivoDolares) SalirEfectivoDolares();
    else SalirVueltoDolares();
    return QString();
}

void TotalesVentaFull::SalirEfectivoSoles() {
    // The change is refreshed first because CalculaVuelto reads nVueltoSoles when it proposes the
    // cash.
    CalculaVueltoSoles();
    CalculaVuelto();
}

void TotalesVentaFull::SalirEfectivoDolares() { CalculaVuelto(); }

void TotalesVentaFull::SalirVueltoDolares() { CalculaVuelto(); }

Pago TotalesVentaFull::PagoActual() const {
    Pago p;
    p.tipo = tipo;
    p.tipoCambio = Tasa();
    p.nEfectivoSoles = nEfectivoSoles;
    p.nEfectivoDolares = nEfectivoDolares;
    p.nVueltoSoles = nVueltoSoles;
    p.nVueltoDolares = nVueltoDolares;
    return p;
}
