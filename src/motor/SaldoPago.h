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

// An invoice's balance as the payments tab shows it and a payment on it is
// checked against: what it owes in its own currency (dollars when bDolares)
// and, in the other, what a payment in that currency may take at the rate
// (EnSolesDelPago, EnDolaresDelPago). Nothing owed is 0.
struct Saldo {
    bool bDolares = false;
    Soles nSoles;
    Dolares nDolares;
    // What it still owes in its own currency once a payment credited at
    // these amounts is taken (MotorPago::Abono), never below 0.
    Soles SolesTras(Soles abono) const { return Dinero::Mayor(Soles(), nSoles - abono); }
    Dolares DolaresTras(Dolares abono) const { return Dinero::Mayor(Dolares(), nDolares - abono); }
};
// The balance of an invoice owing `propio` in its own currency (the soles
// or the dollars, as bDolares says; the other is worked out at `t`).
Saldo SaldoDocumento(bool bDolares, Soles nSoles, Dolares nDolares, Dinero::TipoCambio t);

}  // namespace SaldoPago
