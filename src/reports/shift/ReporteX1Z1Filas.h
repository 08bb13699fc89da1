#pragma once
// What a Z1's closing summary counted (ResumenContado, one row of
// CabeceraZContada per summary): the key of every document the closing's
// reports count (sales, consumption orders and notes, payments on account,
// voids, withdrawals), so the head office knows each as counted
// (CerrarContadas); and what each line adds to the summary: to its totals
// the sales' and consumption orders' items and amounts, to its product's
// line every product line it lists (the figures of section 01 for the whole
// period). The upload takes off what the head office counted already (a
// local database restored from a copy closes the copy's sales again).

#include <QString>
#include <vector>

#include "core/ResumenContado.h"
#include "reports/shift/LineasReporte.h"

namespace ReporteX1Z1Filas {

// What the summary counts over the period: the documents' keys (a line
// without a key counts nothing: it is left out) and the lines' parts.
struct Contado {
    std::vector<qint64> claves;
    std::vector<ResumenContado::Aporte> aportes;
};

// Read over the period (clauses on Operacion o and OperacionParalela o):
// with bPasada, the rows of Operacion in one pass over the period (a
// statement per kind of row would look each key up again for every row),
// the rest by the statements; without it all by the statements. False on a
// failure, told by the database object.
bool Reunir(const Clausula& oper, const Clausula& paralela, Contado& c, bool bPasada = true);

// What the summary IdZ nIdZ of till sCajaRep counts, read and written on the
// station's connection inside the summary's open transaction, in one row
// under the summary's delivery key. False on a failure, told by the
// database object.
bool Grabar(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep);

// The statements that define what is counted, one per kind of row: [0] the
// sale lines and [1] the advance-sale product lines (columns: the key, the
// product when the summary lists it, quantity, items, amount), [2] the key
// of each operation code of Operacion, [3] of each OperacionParalela row.
// Each sale's key is the one ClaveVentaContada gives.
QList<Sentencia> Sentencias(const Clausula& oper, const Clausula& paralela);

// What Reunir reads the rows of Operacion with: one pass over the period
// (the period's values bound first), its columns the operation code, its
// key, whether the row is a sale line the summary lists, and the line's
// product (when the station has it), quantity, items and amount; then the
// rows of each code the period found, counted on the index of codes
// (BETWEEN the smallest and the largest code), to tell the codes whose other
// rows lie outside the period.
QString PasadaVentas(const Clausula& oper);
extern const QString kCuentaCodigos;

}  // namespace ReporteX1Z1Filas
