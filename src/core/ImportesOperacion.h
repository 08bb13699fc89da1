#pragma once
// The SQL pieces the readers of stored operation lines share: one product
// row per code and the void-row rule. A line's money is read through the
// engine (motor/FilaGuardada.h), never worked out in SQL.

#include <QString>

namespace ImportesOperacion {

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
