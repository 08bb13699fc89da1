#pragma once
// What an advance-sale invoice owes in the currency a payment on it is made
// in, and what a payment is credited at in the other currency: the one
// keeper of both for the payments tab and its picker, the station's and the
// head office's refusal of a payment above the debt, the crediting of a
// payment, the liquidation and the account query.
//
// An invoice owes in its own currency (a dollar invoice its dollars, a soles
// invoice its soles). A payment in the other currency is credited at the
// rate it is taken at (the day's), each payment to the cent by the one
// conversion (core/Dinero.h). So what such an invoice owes in the payment's
// currency follows the rate of the payment, not the rate the invoice was
// issued at.

#include "core/Dinero.h"

namespace SaldoPago {

// A payment in one currency as it is credited in the other.
inline Soles Abono(Dolares monto, Dinero::TipoCambio t) { return Dinero::EnSoles(monto, t); }
inline Dolares Abono(Soles monto, Dinero::TipoCambio t) { return Dinero::EnDolares(monto, t); }

// What an invoice owing `saldo` in its own currency owes in the other, the
// most a payment in that currency may be without being credited above the
// debt:
// - a dollar invoice paid in soles: its dollars at the rate, which a payment
//   of that amount is credited at exactly (for any rate of a sol or more);
// - a soles invoice paid in dollars: the most whole cents of dollars whose
//   soles at the rate do not pass the balance (a cent or two of soles may be
//   left to pay in soles).
// A balance of 0 or less, and a rate that is none, owe 0.
Soles EnSolesDelPago(Dolares saldo, Dinero::TipoCambio t);
Dolares EnDolaresDelPago(Soles saldo, Dinero::TipoCambio t);

// The same for the screens that still keep amounts as doubles: a payment
// of nMonto in its currency (dollars when bDolares) credited in the other at
// nTipoCambio; what an invoice whose balance in its own currency is nSaldo
// (dollars when bDocumentoDolares) owes in the currency of a payment
// (dollars when bPagoDolares), its own balance when they are the same.
double Abono(double nMonto, bool bDolares, double nTipoCambio);
double EnMonedaDelPago(double nSaldo, bool bDocumentoDolares, bool bPagoDolares, double nTipoCambio);

}  // namespace SaldoPago
