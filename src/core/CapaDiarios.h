#pragma once
// The station's watcher in the layer under SQLite (core/CapaSqlite.h) over
// the write-ahead log and the rollback journal of one database file, the
// station's own: it tells (Avisos) before SQLite writes the header of a log
// or journal begun anew, so that its identity is on the disk before any of
// its content; and after a log is copied into the file whole and emptied
// (cut to nothing, or deleted), or a journal is done with. Whatever SQLite
// does with its logs (a checkpoint of its own, a log begun at the first
// write after one, a log made for a file opened again) passes through here,
// so no log of the file can hold a commit the station did not note first.
//
// It stands above a test's watcher, whichever is set first, and lets
// everything else pass untouched. The mark itself is written through the
// layer beneath it (Inferior), as the database's own files are.

#include <QByteArray>
#include <QString>

struct sqlite3_vfs;

namespace CapaDiarios {

struct Avisos {
    // The log (bRegistro) or journal of the watched file begins anew with
    // the header `cabecera` (the bytes about to be written at its start):
    // SQLITE_OK lets it go on; any other code stops the write with it
    // (SQLite then fails the statement): SQLITE_FULL when the mark found the
    // disk full, so nothing reached the log and the commit is known not
    // done; an I/O error otherwise.
    int (*comienza)(bool bRegistro, const QByteArray& cabecera) = nullptr;
    // The log or journal was emptied or deleted after being copied into the
    // file (a log) or after its transaction ended (a journal).
    void (*plegado)(bool bRegistro) = nullptr;
};

// Installs the layer (once) and watches the database file at `rutaBase`
// from now on (any other file is no longer watched).
void Vigilar(const QString& rutaBase, const Avisos& avisos);

// The layer beneath this watcher: where the mark is written. Null before
// Vigilar.
sqlite3_vfs* Inferior();

}  // namespace CapaDiarios
