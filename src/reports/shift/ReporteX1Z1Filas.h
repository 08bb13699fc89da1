#pragma once
// The rows a Z1's closing summary is stored with (CabeceraZFila): what each
// row of the period adds to the summary, under the key it is counted by.
// To its totals the sales' and consumption orders' items and amounts, to its
// product's line every product line it lists (the figures of section 01 for
// the whole period); and every other document the closing's reports count
// (payments on account, voids, withdrawals), adding nothing, so the head
// office knows each as counted (CerrarContadas). The upload takes off what
// the head office counted already (a local database restored from a copy
// closes the copy's sales again).

#include <QString>

#include "reports/shift/LineasReporte.h"

namespace ReporteX1Z1Filas {

// The rows of the summary IdZ nIdZ of till sCajaRep over the period (clauses
// on Operacion o and OperacionParalela o), written on the station's
// connection inside the summary's open transaction. False on a failure,
// told by the database object.
bool Grabar(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep);

// The same rows as four statements, one per kind of row, in the order they
// are stored: [0] the sale lines, [1] the advance-sale product lines, [2]
// one row per operation code of Operacion, [3] one per OperacionParalela
// row. Each key is the one ClaveVentaContada gives.
QList<Sentencia> Sentencias(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep);

// What Grabar reads the rows of Operacion with: one pass over the period
// (the period's values bound first), its columns the operation code, its
// key, whether the row is a sale line the summary lists, and the line's
// product (when the station has it), quantity, items and amount; then the
// rows of each code the period found, counted on the index of codes
// (BETWEEN the smallest and the largest code), to tell the codes whose other
// rows lie outside the period.
QString PasadaVentas(const Clausula& oper);
extern const QString kCuentaCodigos;

}  // namespace ReporteX1Z1Filas
