#pragma once
// Whether the write-ahead log or the rollback journal beside the station's
// database file is that file's own, decided before SQLite opens the file.
//
// SQLite plays back whatever log or hot journal lies beside a file under its
// name, and neither carries the identity of the file it was written for: a
// file restored from a copy (or brought from another station) beside the log
// of a run that crashed would get that run's pages and be ruined. So the
// station marks its file at every start, once the file is found whole and
// its log copied in: a number of that run, new each time, in the file's
// header (its application id) and in a small file beside it
// (VelqaPos.db-marca), both synced. A log or hot journal lies beside the file
// rightly only while the file's header holds a number the small file holds;
// any other is set aside, renamed in the station folder (never deleted), and
// the file is left as it is.

#include <QList>
#include <QString>
#include <thread>

class Conexion;

namespace DiarioPropio {

struct Apartado {
    QString original;  // the log's or journal's name ("VelqaPos.db-wal")
    QString nuevo;     // the name it was given beside the file
    bool bRegistro;    // a write-ahead log (else a rollback journal)
};

struct Revision {
    QList<Apartado> apartados;     // set aside
    bool bRegistroPropio = false;  // the file's own log, not empty, lies beside it (SQLite reads it)
    bool bDiarioPropio = false;    // the file's own hot journal lies beside it (SQLite plays it back)
    // One that could not be set aside (the file must not be opened then):
    // its name and the system's reason in Spanish.
    QString sNoApartado, sCausa;
};

// Looks at the log and the journal beside the file and sets aside those that
// cannot be shown to be its own.
Revision Revisar(const QString& rutaBase);

// A mark made in the background where it can be. Comenzar, before SQLite
// opens the file: a new number is drawn and written beside the file, with
// every number that may stand in its header until the new one is copied in
// (the ones the small file holds, and the one in the header on the disk),
// on a thread of its own while the file is opened and judged. Marcar then
// waits for that write, puts the number in the header, and leaves the last
// write (the small file holding the new number alone, synced with its
// folder) to the thread while the caller reads what it needs: it must be on
// the disk before anything writes to the database, which Esperar() waits
// for (the destructor too).
class MarcaEnCurso {
public:
    MarcaEnCurso() = default;
    MarcaEnCurso(const MarcaEnCurso&) = delete;
    MarcaEnCurso& operator=(const MarcaEnCurso&) = delete;
    ~MarcaEnCurso() { Esperar(); }
    void Comenzar(const QString& rutaBase);
    // True once the last write is on the disk; false (logged) when a write
    // could not be made, or when nothing was started.
    bool Esperar();

private:
    friend bool Marcar(Conexion& cnn, const QString& rutaBase, MarcaEnCurso* enCurso);
    std::thread m_hilo;
    QString m_ruta;
    quint32 m_nueva = 0;
    QList<quint32> m_escritas;  // what the first write put beside the file
    bool m_bien = false;
    QString m_error;
};

// The file, open on `cnn` and found whole, marked with a new number of this
// run: written beside it and in its header, and its log copied in. False
// (logged) when it could not be: a log left by a crash of this run would
// then be set aside by the next start. With `enCurso`, its first write is
// the one Comenzar started, when it holds the number now in the header, and
// the last write is left to it (MarcaEnCurso::Esperar tells how it ended);
// without, every write is done before returning.
bool Marcar(Conexion& cnn, const QString& rutaBase, MarcaEnCurso* enCurso = nullptr);

// The small file beside the database that holds the numbers.
QString RutaMarca(const QString& rutaBase);

}  // namespace DiarioPropio
