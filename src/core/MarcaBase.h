#pragma once
// The small file beside the station's database (VelqaPos.db-marca) that
// says which write-ahead log or rollback journal may lie beside the file
// and be applied to it, and which file that is.
//
// It holds: the numbers that may stand in the file's header (its
// application id, new at every start: the file's own mark); the identity of
// the log or journal the station's file has now, as that log carries it in
// its own header (a write-ahead log's two salts, new each time SQLite
// begins the log anew; a journal's random nonce and the file's size when it
// began); and the identities of the last logs and journals that were
// copied into the file whole, which are never applied again. A log is the
// file's own only when the file's header holds one of the numbers and the
// log's identity is the one written here.
//
// Two copies of the content, each in a sector of its own with a counter
// and a checksum: a write replaces the older copy and is synced, so a power
// cut leaves the newer whole copy or the one before it, never half of one.
// The file is 1,024 bytes; anything else at its path (missing, another
// size, junk, a folder, a pipe, a second name) shows nothing. A file of the
// version before this one (a text of numbers) is read for its numbers only.

#include <QByteArray>
#include <QList>
#include <QString>

namespace MarcaBase {

constexpr int kRanura = 512;
constexpr int kRanuras = 2;
// The identities of logs copied into the file kept, the newest first.
constexpr int kPlegados = 40;
constexpr int kCorridas = 4;

enum class Clase : quint8 { Ninguna = 0, Registro = 1, Diario = 2 };

// A log or journal as its own header names it: 8 bytes.
struct Identidad {
    Clase clase = Clase::Ninguna;
    QByteArray id;
    bool Vacia() const { return clase == Clase::Ninguna; }
    bool operator==(const Identidad& o) const { return clase == o.clase && (Vacia() || id == o.id); }
    bool operator!=(const Identidad& o) const { return !(*this == o); }
};

// The identity a log or journal carries in its first bytes (those given):
// a write-ahead log's salts (bytes 16 to 23), a journal's nonce and initial
// size (bytes 12 to 19). Empty when the bytes are too few.
Identidad IdentidadDe(Clase clase, const QByteArray& cabecera);
// For the error log: "registro 1a2b3c4d5e6f7a8b".
QString Texto(const Identidad& i);

struct Contenido {
    quint64 secuencia = 0;
    QList<quint32> corridas;
    Identidad actual;
    QList<Identidad> plegados;
};

enum class Estado {
    Valida,       // one copy at least whole
    Anterior,     // the numbers of the previous version, no identities
    Falta,        // nothing at its path
    Danada,       // a file that shows nothing (junk, another size, both copies torn)
    NoEsArchivo,  // a folder, a pipe, a link, a file with a second name
};

struct Lectura {
    Estado estado = Estado::Falta;
    Contenido contenido;
};

// Reads the file at `ruta` without following a link and without opening
// anything that is no plain file (a pipe never holds the reader).
Lectura Leer(const QString& ruta);

// The copy of `c` for its counter (c.secuencia), kRanura bytes, and where
// it goes in the file.
QByteArray Ranura(const Contenido& c);
qint64 Posicion(quint64 secuencia);

// Whether what stands at the path can be written in place as the mark (a
// plain file of the station's user with one name, no bigger than the mark);
// false for anything else, which is put aside before the mark is made.
bool UtilizableEnSuLugar(const QString& ruta);

}  // namespace MarcaBase
