#pragma once
// What an advance-sale invoice owes in the currency a payment on it is made
// in, and what a payment is credited at in the other currency: the one
// keeper of both for the payments tab and its picker, the station's and the
// head office's refusal of a payment above the debt, the crediting of a
// payment and the account query.
//
// An invoice owes in its own currency (a dollar invoice its dollars, a soles
// invoice its soles). A payment in the other currency is credited at the
// rate it is taken at (the day's), each payment to the cent, half up on the
// decimal value, as the head office sums them (ProcedimientosCentral). So
// what such an invoice owes in the payment's currency follows the rate of
// the payment, not the rate the invoice was issued at.

namespace SaldoPago {

// A payment of nMonto in its currency (dollars when bDolares), credited in
// the other at nTipoCambio soles per dollar, to the cent; 0 without a rate.
double Abono(double nMonto, bool bDolares, double nTipoCambio);

// What an invoice whose balance in its own currency is nSaldo (dollars when
// bDocumentoDolares) owes in the currency of a payment (dollars when
// bPagoDolares) credited at nTipoCambio: the most a payment may be without
// being credited above the debt, to the cent.
// - The invoice's own currency: its balance.
// - A dollar invoice paid in soles: its dollars at the rate, which a payment
//   of that amount is credited at exactly (for any rate of a sol or more).
// - A soles invoice paid in dollars: the most whole cents of dollars whose
//   soles at the rate do not pass the balance (a cent or two of soles may be
//   left to pay in soles).
// A balance of 0 or less, and another currency without a rate, owe 0.
double EnMonedaDelPago(double nSaldo, bool bDocumentoDolares, bool bPagoDolares, double nTipoCambio);

}  // namespace SaldoPago
