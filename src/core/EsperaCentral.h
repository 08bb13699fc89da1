#pragma once
// How a till waits for the others at an embedded central database (a
// SQLite file the tills share: the head office, the customer database).
//
// The file is written by one transaction at a time. Every write transaction
// takes the file's write lock first (Conexion::IniciarTransaccion begins
// IMMEDIATE there), so none fails half way because another till committed
// after it read (SQLite answers that at once, without waiting). The wait for
// the lock lasts as long as the tills ahead go on, and "going on" is what the
// waiting connection can see of their work, never a file's times:
//  - a commit: the file's data version, as SQLite gives it to the waiting
//    connection at each try, changes with every commit another connection
//    makes and with nothing else (a holder that only touches the file's log,
//    or writes pages it never commits, changes nothing);
//  - the lock passing on: the process that holds the log's write lock, as the
//    system lists its file locks (/proc/locks), is another one.
// Each starts the bound again. A writer that holds the file and shows neither
// for kSinAvanceMs (a till frozen or stopped inside a write) ends the wait as
// "busy" (Fin::SinAvance), the same bound as a numbering step
// (core/NumeracionCentral.h). A wait on a connection whose last wait ran out
// that way, with the same process holding the lock and nothing committed
// since, goes on from it: the connection's run of steps (a synchronisation, a
// closing, whatever it prints between its head-office steps) pays one frozen
// writer those few seconds once, not once per step. However much the file
// moves, no statement waits longer than kEsperaCentralSQLiteMs
// (core/BaseDatos.h): a wait that ends there ends as a queue too long
// (Fin::ColaLarga), the tills ahead going on all along.

#include <QString>

class QSqlDatabase;

namespace EsperaCentral {

constexpr int kSinAvanceMs = 5000;

// Sets that wait on an open connection to a central SQLite file (its path).
void VigilarArchivo(const QSqlDatabase& db, const QString& archivo);

// How the last wait of a connection ended.
enum class Fin {
    Ninguna,    // it did not run out (or the connection never waited)
    SinAvance,  // the writer ahead showed no progress for kSinAvanceMs
    ColaLarga,  // the tills ahead went on, past kEsperaCentralSQLiteMs in all
};
Fin UltimoFin(const QSqlDatabase& db);

// The time this process has spent waiting on central files, in all (load
// figures and tests: what a run paid the writers ahead).
qint64 MilisegundosEsperados();

// How many waits of this process ran out on a writer that showed no
// progress for a whole kSinAvanceMs of their own, as the station's own clock
// counted it; a wait that goes on from an earlier one and ends with it is
// not counted. What a run paid frozen writers, in bounds, whatever the
// machine's load stretched around it (tests).
int PlazosAgotados();

}  // namespace EsperaCentral
