#pragma once
// How a till waits for the others at an embedded central database (a
// SQLite file the tills share: the head office, the customer database).
//
// The file is written by one transaction at a time. Every write transaction
// takes the file's write lock first (Conexion::IniciarTransaccion begins
// IMMEDIATE there), so none fails half way because another till committed
// after it read (SQLite answers that at once, without waiting). The wait for
// the lock lasts as long as the tills ahead go on: each commit another
// connection makes (the file's log grows or is written again) starts it
// anew, so a till queueing behind live tills waits its turn. A writer that
// holds the file and makes no progress for kSinAvanceMs (a till frozen
// inside a write) ends the wait as "busy", the same bound as a numbering
// step (core/NumeracionCentral.h). A wait that begins right after one that
// ran out, with nothing written since, goes on from it: a run of steps (a
// synchronisation, a closing) pays one frozen writer those few seconds once,
// not once per step. However much the file moves, no statement waits longer
// than kEsperaCentralSQLiteMs (core/BaseDatos.h).

#include <QString>

class QSqlDatabase;

namespace EsperaCentral {

constexpr int kSinAvanceMs = 5000;

// Sets that wait on an open connection to a central SQLite file (its path).
void VigilarArchivo(const QSqlDatabase& db, const QString& archivo);

}  // namespace EsperaCentral
