#pragma once
// The money of a stored operation line, written once for every reader: the
// reports (X, Z, X-1, Z1, dated), the Z1 detail, the reconciliation, the
// X-1 workbook, the reprint and the void.
//
// A product line of Operacion or OperacionParalelaProducto holds a quantity,
// a unit price with IGV and service included, a percentage nDscto added to
// the line's amount (a discount is negative: -10 takes 10 % off) and the
// service percentage nServicio it carries (0 or empty when none). An empty
// percentage counts as 0, never as a line that drops out of a sum.

#include <QString>

namespace ImportesOperacion {

// The line's amount, as SQL over the table alias `a`:
// quantity x price + quantity x price x nDscto / 100.
QString Importe(const QString& a);
// The service part of the line's amount: amount / (1 + IGV + service/100) x
// service / 100. Binds the IGV rate once (one "?").
QString Servicio(const QString& a);
// The IGV part: amount / (1 + IGV + service/100) x IGV. Binds the IGV rate
// twice (two "?").
QString Igv(const QString& a);

// The same three in code, on a line's values, computed in the same order as
// the SQL above so that a sum of them is the same to the last digit (an empty
// nDscto or nServicio passed as 0): the amount, quantity x price + quantity
// x price x nDscto / 100; its service part and its IGV part at the rate nIgv.
double Importe(double nCantidad, double nPrecio, double nDscto);
double Servicio(double nImporte, double nServicio, double nIgv);
double Igv(double nImporte, double nServicio, double nIgv);

// One row per product code of Producto, however many warehouse rows hold it
// (short and long description, price, catalogue code): join it instead of
// Producto where a line must count once.
QString ProductoPorCodigo();
// The same row for one product code (bound once), none when no warehouse row
// holds it: short description and catalogue code.
QString ProductoDeCodigo();

// The rows of Operacion (alias `a`) that void a sale: flagged, with a
// product, naming the voided sale, which came before them. The rows of a
// voided sale issued for a liquidation also carry the flag and a code (their
// liquidation's, from the other table's sequence); a later row voids them,
// so they are not void rows themselves. The later row is looked up by the
// index of the code it voids whatever statistics the database holds (with
// them, the planner took the range of later codes instead, a read of the
// rest of the table for every flagged row). Station's database only.
QString CondicionFilaAnulacion(const QString& a);

}  // namespace ImportesOperacion
