#pragma once
// Power cuts for the tests: a watcher in the one layer under SQLite
// (core/CapaSqlite.h), beneath the station's own, that keeps every database
// file's writes since its last sync and, at a chosen write or sync, ends the
// process as a power cut would leave the disk: the writes not yet synced
// dropped (all of them, a random part, or the last one torn by 512-byte
// sectors), and the folder as its last sync left it (a journal or log
// created since is gone again, one deleted since is back). Only files SQLite
// opens as a database, journal or write-ahead log are followed (the station's
// mark of its logs among them, written as a journal is); the station's other
// files (papers, logs) are written for good, as a printer's paper is.
//
// Two models of the folder: "sincronizada" (a file created or deleted is in
// the folder for good only once the folder is synced: SQLite syncs it at the
// first sync of a journal or log it created, and on deleting a journal only
// with synchronous = EXTRA) and "inmediata" (every creation and deletion is
// for good at once).
//
// Instead of a cut, the chosen write or sync may fail with an I/O error
// (SQLITE_IOERR_WRITE, SQLITE_IOERR_TRUNCATE, SQLITE_IOERR_FSYNC), once; or
// the disk may fill up there. The disk fills one way, in a child as in a
// test's own process: from that write or sync on, every write of a followed
// file (in a test's own process: of those whose name begins as the test
// chose) fails as the system's layer fails it on a full disk (SQLITE_FULL),
// until the process ends or the test calls Reponer. The process goes on.
//
// The watcher is set by the environment of a crash test's child process
// (Caida.h): Instalar() in the child reads it; nothing in the station's own
// code knows of it.
//
// A test may also set it in its own process (InstalarEnProceso), with no
// cut and nothing kept: every write and sync goes straight to the system's
// layer, except the one a test chooses to fail (Fallar), which the real
// library then reports as it reports a failing disk.

#include <QMap>
#include <QString>

namespace CorteLuz {

enum class Modo {
    Todo,        // every unsynced write dropped
    Parte,       // each unsynced write kept or dropped at random
    Rasgado,     // the unsynced writes kept but the last, torn by sectors
    ErrorES,     // no cut: the chosen write or sync fails with an I/O error
    DiscoLleno,  // no cut: from the chosen event on, every write finds the disk full
};
enum class Carpeta { Sincronizada, Inmediata };

struct Corte {
    int evento = 0;  // the write or sync (1, 2, ...) where it happens; 0: none
    Modo modo = Modo::Todo;
    Carpeta carpeta = Carpeta::Sincronizada;
    quint32 semilla = 1;
};

// The environment that sets the layer in a child process.
QMap<QString, QString> Entorno(const Corte& corte);
// In the child: the watcher set in the layer under SQLite when the
// environment asks for it (before any database is opened). True when set.
bool Instalar();
// In the child: the writes and syncs counted so far.
int Eventos();
// The line a child writes on its error output when the power was cut (its
// exit code is kCodigoSalida), and the one with its count of events
// ("VELQAPOS_CORTE eventos N") at its normal end.
extern const char* const kAvisoCorte;
extern const char* const kAvisoEventos;
constexpr int kCodigoSalida = 86;
// In the child: writes the count line (called at the end of the operation).
void InformarEventos();
// In the child, after an I/O error: the process ends there, its files left
// as they lie (a log with a commit whose sync failed included), as a stop
// right after would leave them. Nothing when no error was asked for.
void TerminarTrasError();

// ---- in the test's own process ----------------------------------------------

// The watcher set in the layer under SQLite for the files opened from now
// on (those open already go on without it). True when set.
bool InstalarEnProceso();
enum class Fallo {
    Sincronizacion,  // SQLITE_IOERR_FSYNC at a sync that makes a commit durable (a log's: the one after a
                     // frame that ends a transaction), the sync not made (what was written stays written)
    Escritura,       // SQLITE_IOERR_WRITE, the write not made
    DiscoLleno,      // the disk full from that write on (see above): SQLITE_FULL, the write not made
};
// The nth write or sync (1: the next) of the file named `archivo`
// ("VelqaPos.db-wal") fails once; the rest goes on as ever. DiscoLleno: the
// disk fills at the nth write of any file whose name begins so
// ("VelqaPos.db": the file, its journal, its log and its mark), for those
// files, until Reponer.
void Fallar(const QString& archivo, Fallo fallo, int n = 1);
// No more failures.
void Reponer();
// The failures given since the last Fallar.
int Fallados();

QString NombreModo(Modo modo);
QString NombreCarpeta(Carpeta carpeta);

}  // namespace CorteLuz
