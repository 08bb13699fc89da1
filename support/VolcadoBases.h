#pragma once
// The stored rows of a test station's three databases (the station's own, the
// head office and the customer database) written out as text, so that the
// same seeded day recorded by two builds can be compared row by row
// (scripts/comparar-dias.sh).
//
// Each row is one line "table|column=value|...", the columns in the order of
// their names, the lines of a table sorted. A value is written as the engine
// holds it: a REAL with the 17 significant digits that tell one double from
// another (0.30000000000000004 is not 0.3), a PostgreSQL NUMERIC as its own
// text, a date as ISO text. The comparison leaves out the few values that
// differ between two runs of the same build (random delivery keys, the
// server's clock, salted hashes, the run's mark).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class EstacionPrueba;

namespace VolcadoBases {

// The rows of every table of an open database, as above.
QStringList Volcar(QSqlDatabase db);

// The three databases of the station, under the headings "== local",
// "== central" and "== clientes", written to `archivo`. False (with *error)
// when one could not be opened or read.
bool VolcarEstacion(EstacionPrueba& e, const QString& archivo, QString* error);

}  // namespace VolcadoBases
