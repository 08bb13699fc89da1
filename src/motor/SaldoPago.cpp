/*
 * Converts an invoice's balance between currencies, with SaldoDocumento flooring the owed side at
 * 0 before working out the other.
 */
#include "motor/SaldoPago.h"

namespace SaldoPago {

using Dinero::TipoCambio;

Soles EnSolesDelPago(Dolares saldo, TipoCambio t) {
    if (saldo <= Dolares()) return Soles();
    return Abono(saldo, t);
}

// S/ 10.00 at 3.75 gives 2.67, worth 10.01 and so too much; 2.66, worth 9.98, is returned.
Dolares EnDolaresDelPago(Soles saldo, TipoCambio t) {
    if (saldo <= Soles() || !t.Valido()) return Dolares();
    // The nearest cent of dollars, less a cent while its soles pass the
    // balance.
    Dolares d = Abono(saldo, t);
    while (d > Dolares() && Abono(d, t) > saldo) d -= Dolares::Centimos(1);
    return d;
}

Saldo SaldoDocumento(bool bDolares, Soles nSoles, Dolares nDolares, TipoCambio t) {
    Saldo s;
    s.bDolares = bDolares;
    if (bDolares) {
        s.nDolares = Dinero::Mayor(Dolares(), nDolares);
        s.nSoles = EnSolesDelPago(s.nDolares, t);
    } else {
        s.nSoles = Dinero::Mayor(Soles(), nSoles);
        s.nDolares = EnDolaresDelPago(s.nSoles, t);
    }
    return s;
}

}  // namespace SaldoPago
