/*
 * Works out what a payment's cash is worth in soles and what change it calls for, and compares
 * payments. Every mixed-currency sum goes through one conversion of the dollars kept, so
 * VueltoSoles, PorPagarSoles and Neto agree to the cent: a change taken from VueltoSoles makes
 * Cuadra hold.
 */
#include "motor/Pago.h"

#include "core/Formato.h"
#include "motor/SaldoPago.h"

Soles Pago::DolaresEnSoles() const { return Dinero::EnSoles(nEfectivoDolares - nVueltoDolares, tipoCambio); }

// S/ 20.00 and US$ 10.00 at 3.75, with S/ 7.50 given back, come to 50.00. Cards are not counted.
Soles Pago::Neto() const { return nEfectivoSoles + DolaresEnSoles() - nVueltoSoles; }

Soles Pago::Tarjetas() const {
    Soles suma;
    for (const PagoTarjeta& t : tarjetas) suma += t.nMonto;
    return suma;
}

bool Pago::operator==(const Pago& o) const {
    // The card counts are compared here so that the loop below can index both lists; the same
    // cards in another order are not equal.
    if (tipo != o.tipo || nEfectivoSoles != o.nEfectivoSoles || nEfectivoDolares != o.nEfectivoDolares ||
        nVueltoSoles != o.nVueltoSoles || nVueltoDolares != o.nVueltoDolares || tipoCambio != o.tipoCambio ||
        tarjetas.size() != o.tarjetas.size())
        return false;
    for (int i = 0; i < tarjetas.size(); ++i)
        if (tarjetas[i].sCodigo != o.tarjetas[i].sCodigo || tarjetas[i].sDescripcion != o.tarjetas[i].sDescripcion ||
            tarjetas[i].nMonto != o.tarjetas[i].nMonto)
            return false;
    return true;
}

QString TextoTipoCambio(Dinero::TipoCambio t) {
    // 3750 thousandths print as 3.75, 3725 as 3.725.
    if (t.milesimas() % 10 != 0) return FormatoUnidades(t.milesimas(), 3, QStringLiteral("###,##0.000"));
    return FormatoUnidades(t.milesimas() / 10, 2, QStringLiteral("###,##0.00"));
}

namespace MotorPago {

Soles VueltoSoles(Soles nEfectivoSoles, Dolares nEfectivoDolares, Dolares nVueltoDolares, Soles nTotal,
                  Dinero::TipoCambio t) {
    return nEfectivoSoles + Dinero::EnSoles(nEfectivoDolares - nVueltoDolares, t) - nTotal;
}

Soles PorPagarSoles(Soles nTotal, Dolares nEfectivoDolares, Dolares nVueltoDolares, Soles nVueltoSoles,
                    Dinero::TipoCambio t) {
    return nTotal - Dinero::EnSoles(nEfectivoDolares - nVueltoDolares, t) + nVueltoSoles;
}

bool Cuadra(const Pago& p, Soles nTotal) { return p.Neto() == nTotal; }

Abono AbonoCuenta(const Pago& p) {
    Abono a;
    // Any dollars received make it a dollar payment.
    a.bDolares = p.nEfectivoDolares > Dolares();
    a.nSoles = a.bDolares ? SaldoPago::Abono(p.nEfectivoDolares, p.tipoCambio) : p.nEfectivoSoles;
    a.nDolares = a.bDolares ? p.nEfectivoDolares : SaldoPago::Abono(p.nEfectivoSoles, p.tipoCambio);
    return a;
}

}  // namespace MotorPago
