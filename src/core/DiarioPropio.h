#pragma once
// Whether the write-ahead log or the rollback journal beside the station's
// database file is that file's own, decided before SQLite opens the file.
//
// SQLite plays back whatever log or hot journal lies beside a file under its
// name, and the log carries no name of the file it was written for: another
// station's log copied beside the file, or an older log of this very file,
// would be applied as if it were the file's and take sales away or ruin it.
// What a log does carry is its identity in its own header (a write-ahead
// log's salts, drawn anew each time SQLite begins the log again; a
// journal's nonce), and the station writes that identity in its mark
// (MarcaBase.h) before the log's first byte reaches the disk, every time a
// log begins (CapaDiarios.h watches SQLite do it, whatever the reason), and
// notes it as copied into the file when it is. The file itself carries a
// number of the run in its header (its application id), new at every start,
// which the mark holds too. So, at the next start:
//   - a log whose identity is the one noted, beside the file the mark names,
//     is the file's own: SQLite applies it;
//   - a log noted as copied into the file already is set aside, renamed in
//     the station folder (never deleted): all it holds is in the file;
//   - any other (another station's, an older one, or one the station cannot
//     show to be its own: its mark missing, damaged, of an earlier version,
//     or a disk that lost a write) is left where it is, untouched, for the
//     start-up to read from a scratch copy and decide (LecturaDiario.h).

#include <QList>
#include <QString>

#include "core/MarcaBase.h"

class Conexion;

namespace DiarioPropio {

struct Apartado {
    QString original;  // the log's or journal's name ("VelqaPos.db-wal")
    QString nuevo;     // the name it was given beside the file
    bool bRegistro;    // a write-ahead log (else a rollback journal)
};

struct Revision {
    QList<Apartado> apartados;     // set aside: copied into the file already
    bool bRegistroPropio = false;  // the file's own log, not empty, lies beside it (SQLite reads it)
    bool bDiarioPropio = false;    // the file's own hot journal lies beside it (SQLite plays it back)
    // A log or journal that cannot be shown to be the file's own, left as
    // it lies: its name, its identity, and why, in words that follow "que
    // la caja no puede asegurar que sea suyo: ".
    QString sDudoso;
    bool bDudosoRegistro = true;
    MarcaBase::Identidad dudoso;
    QString sMotivo;
    // One that could not be set aside (the file must not be opened then):
    // its name and the system's reason in Spanish.
    QString sNoApartado, sCausa;
};

// Looks at the log and the journal beside the file, sets aside those that
// were copied into it already, and names the one it cannot judge; one whose
// identity is `aceptado` (the start-up decided to apply it) counts as the
// file's own.
Revision Revisar(const QString& rutaBase, const MarcaBase::Identidad& aceptado = {});

// Sets aside the file's log (bRegistro) or journal: renamed beside it,
// never deleted, the folder synced. False with the reason in Spanish.
bool Apartar(const QString& rutaBase, bool bRegistro, QString* nuevo, QString* causa);

// From now on the logs of the file at `rutaBase` are watched and their
// identities noted in its mark (the database object calls it when it opens
// the station's file). Watching another file ends the watch of the one
// before.
void Vigilar(const QString& rutaBase);
// The start-up decided to apply a log it could not show to be the file's
// own: it is the file's current log from now on.
void Aceptar(const QString& rutaBase, const MarcaBase::Identidad& identidad);

// The file, open on `cnn` and found whole, marked with a new number of this
// run: in its mark first, then in its header, copied into the file with its
// log (the log then noted as copied, in the background: Esperar). False
// with the reason in Spanish when it could not be: the station must not
// run then; *bDiscoLleno tells when the disk was full (no fault of the
// file's).
bool Marcar(Conexion& cnn, const QString& rutaBase, QString* causa = nullptr, bool* bDiscoLleno = nullptr);

// Waits for a write of the mark left to the background; false (logged) when
// it failed, *bDiscoLleno telling when the disk was full.
bool Esperar(bool* bDiscoLleno = nullptr);

// The small file beside the database that holds the mark.
QString RutaMarca(const QString& rutaBase);

}  // namespace DiarioPropio
