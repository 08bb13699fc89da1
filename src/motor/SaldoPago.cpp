#include "motor/SaldoPago.h"

#include <algorithm>

namespace SaldoPago {

using Dinero::TipoCambio;

Soles EnSolesDelPago(Dolares saldo, TipoCambio t) {
    if (saldo <= Dolares()) return Soles();
    return Abono(saldo, t);
}

Dolares EnDolaresDelPago(Soles saldo, TipoCambio t) {
    if (saldo <= Soles() || !t.Valido()) return Dolares();
    // The nearest cent of dollars, less a cent while its soles pass the
    // balance.
    Dolares d = Abono(saldo, t);
    while (d > Dolares() && Abono(d, t) > saldo) d -= Dolares::Centimos(1);
    return d;
}

double Abono(double nMonto, bool bDolares, double nTipoCambio) {
    const TipoCambio t = TipoCambio::DeDecimal(nTipoCambio);
    return bDolares ? Abono(Dolares::DeDecimal(nMonto), t).Decimal() : Abono(Soles::DeDecimal(nMonto), t).Decimal();
}

double EnMonedaDelPago(double nSaldo, bool bDocumentoDolares, bool bPagoDolares, double nTipoCambio) {
    const TipoCambio t = TipoCambio::DeDecimal(nTipoCambio);
    if (bDocumentoDolares == bPagoDolares) return std::max(0.0, Soles::DeDecimal(nSaldo).Decimal());
    return bDocumentoDolares ? EnSolesDelPago(Dolares::DeDecimal(nSaldo), t).Decimal()
                             : EnDolaresDelPago(Soles::DeDecimal(nSaldo), t).Decimal();
}

}  // namespace SaldoPago
