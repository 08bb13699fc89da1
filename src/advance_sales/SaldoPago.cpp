#include "advance_sales/SaldoPago.h"

#include <cmath>

#include "core/Formato.h"

namespace SaldoPago {

namespace {
double Centavos(double v) { return RedondearComercial(v, 2); }
}  // namespace

double Abono(double nMonto, bool bDolares, double nTipoCambio) {
    if (!(nTipoCambio > 0)) return 0;
    return Centavos(bDolares ? nMonto * nTipoCambio : nMonto / nTipoCambio);
}

double EnMonedaDelPago(double nSaldo, bool bDocumentoDolares, bool bPagoDolares, double nTipoCambio) {
    const double saldo = Centavos(nSaldo);
    if (saldo <= 0) return 0;
    if (bDocumentoDolares == bPagoDolares) return saldo;
    if (!(nTipoCambio > 0)) return 0;
    if (bDocumentoDolares) return Abono(saldo, true, nTipoCambio);
    // Soles owed, paid in dollars: the nearest cent of dollars, less a cent
    // while its soles pass the balance.
    long long centavos = std::llround(saldo / nTipoCambio * 100);
    while (centavos > 0 && Abono(double(centavos) / 100, true, nTipoCambio) > saldo) --centavos;
    return double(centavos) / 100;
}

}  // namespace SaldoPago
