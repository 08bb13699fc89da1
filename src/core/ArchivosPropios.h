#pragma once
// The station's own files and folders, on a machine shared with other
// accounts.
//
// The work folder belongs to the station's user alone: made with owner-only
// rights, and refused when it is a link, not a folder, another user's, or
// writable by others, or when a folder above it may be changed by others
// (who could put another folder in its place). "Writable by others" is
// judged on the mode bits and on the POSIX access-control list alike: an
// entry that grants write to another account, or to a group another account
// belongs to, as far as the list's mask lets it, counts as the group or
// others' bit would. Every folder the station
// makes (the work folder and its parents, the photo folders, the demo's
// station folder) is owner-only whatever the session's umask; the station
// folder is refused when others may write in it or change a folder above
// it, and its own files are made owner-only at the start. Files are deleted
// and moved only inside a folder of the station's own held open, never
// through a link. A file the station writes (print files, the drawer's
// file, numbering logs, the X-1 workbook, the error log, the single-copy
// lock) is never reached through a link: a link, or a file with a second
// name (a hard link), at its path is removed and the file made anew, with
// owner-only rights. System errors are told in Spanish, never in the system's
// own words.

#include <QByteArray>
#include <QList>
#include <QString>

namespace ArchivosPropios {

enum class Modo {
    Reemplazar,  // written from the start, what it held is dropped
    Agregar,     // written at its end
    Conservar,   // opened for reading and writing, its content kept (the lock)
};

// Opens (creating it with owner-only rights when missing) a file the station
// writes, without following a link at its path. Gives the descriptor, or -1
// with the system's error number in *error.
int Abrir(const QString& ruta, Modo modo, int* error = nullptr);
// Writes every byte to a descriptor (again after a partial write or an
// interrupted call). False with the system's error number in *error.
bool EscribirTodo(int fd, const QByteArray& datos, int* error = nullptr);
// Opens, writes and closes (the close's own failure counted: a full disk
// may be told only then). False with the error in Spanish in *causa.
bool Escribir(const QString& ruta, const QByteArray& datos, Modo modo, QString* causa = nullptr);
// Replaces a file of the station's own whole: the new content written to a
// file beside it and synced, put in its place, the folder synced; a power
// cut leaves the old content or the new, never part of either. False with
// the error in Spanish in *causa.
bool EscribirEntero(const QString& ruta, const QByteArray& datos, QString* causa = nullptr);
// Syncs a folder: a file made, moved or deleted in it is on the disk for
// good. False when it could not be.
bool SincronizarCarpeta(const QString& carpeta);
// An empty file of the station's own at the path, for a writer that opens
// it by its name (the X-1 workbook). False with the error in Spanish.
bool Preparar(const QString& ruta, QString* causa = nullptr);

// Makes a folder and each missing folder above it, every one with
// owner-only rights whatever the session's umask; a folder that exists is
// left as it is. False with the system's error number in *error.
bool CrearCarpeta(const QString& carpeta, int* error = nullptr);
// Why a folder may not hold the station's files, in words that follow its
// name ("es un enlace a otra ubicación", ...): a link, not a folder, another
// user's, or writable by others; with bPadres, also a folder above it that
// others may change (writable by them without the sticky bit of /tmp, or
// another user's: "está dentro de una carpeta que ..."). Empty when it may;
// "no existe" for a missing one. The path of the folder to blame (this one
// or the one above) goes to *donde, for the error log.
QString MotivoCarpetaAjena(const QString& carpeta, bool bPadres = false, QString* donde = nullptr);
// A folder of the station's own made when missing (CrearCarpeta) or checked
// as it stands (MotivoCarpetaAjena, its parents included with bPadres).
// With NoCreada or Ajena, *motivo holds the system's error or the reason,
// in words that follow the folder's name (and *donde the folder to blame).
enum class EstadoCarpeta { Propia, NoCreada, Ajena };
EstadoCarpeta PrepararCarpeta(const QString& carpeta, bool bPadres, QString* motivo, QString* donde = nullptr);

// The work folder made when missing (its parents too, every one owner-only)
// or checked as it stands, its parents included. False with the message for
// the cashier, which says which folder in words (no path) and what to do,
// and in *detalle the same with the paths, for the error log.
bool PrepararCarpetaTrabajo(const QString& carpeta, QString* mensaje, QString* detalle = nullptr);
// The station folder (VELQAPOS_HOME, else the executable's) is refused when
// others may write in it, when another account owns it, or when a folder
// above it may be changed by others (as for the work folder; above the link
// that leads to it and above where it really is): they could take its
// database away, put files in it, or move it aside while the station runs.
// False with the message for the cashier (no path) and in *detalle the same
// with the paths, for the error log.
bool ComprobarCarpetaEstacion(const QString& carpeta, QString* mensaje, QString* detalle = nullptr);
// The folder of a database file of the station's that is not in the station
// folder (an embedded head office's or customer database's SQLite file),
// judged as the station folder is: whoever else may write in it could take
// the database away or put a file of their own at its name or its logs'.
// `nombre` names the database in the cashier's words ("la base de datos
// central"). False with the message (no path) and *detalle with the paths.
bool ComprobarCarpetaBase(const QString& archivo, const QString& nombre, QString* mensaje, QString* detalle = nullptr);
// A file as a message to the cashier names it: its name, and "de la carpeta
// de la caja" when it is there; never its path.
QString NombreDeArchivo(const QString& ruta);

// Makes a file of the station's own (its configuration, its databases and
// their logs, its error log) readable and writable by its user alone,
// whatever rights a copy left it (an access-control list letting others
// read or write it is taken away): the rights are set on the file opened,
// never through a link at its path. True when no other account may read or
// change it afterwards (a missing file too; a link the station's user set
// up, to a file already closed to others, is left as it is; the
// administrator's file closed to others that the station's user may read
// and write, through a group, too). False with the reason, in words that
// follow the file's name, when it cannot be so: another account's file (the
// administrator's that the station's user cannot write included: SQLite
// would take its log for a damaged database), a link to a file others may
// read or change, or rights the system would not change. What is no file (a
// folder, a pipe) holds no data: left to whatever opens it.
bool HacerSoloDelDueno(const QString& ruta, QString* motivo = nullptr);
// HacerSoloDelDueno on each path; false with the message for the cashier,
// which names the first file that could not be made so (NombreDeArchivo),
// and in *detalle the same with its path, for the error log.
bool PrepararArchivosPropios(const QStringList& rutas, QString* mensaje, QString* detalle = nullptr);

// A folder of the station's own held open to list, delete and move the
// files in it by name: it opens only when its path is no link and the
// folder is the station user's, and what it does stays in that very folder
// (another folder or a link put at its path afterwards changes nothing). A
// link in it is deleted or moved as a link, its target never touched.
class CarpetaAbierta {
public:
    explicit CarpetaAbierta(const QString& carpeta);
    ~CarpetaAbierta();
    CarpetaAbierta(const CarpetaAbierta&) = delete;
    CarpetaAbierta& operator=(const CarpetaAbierta&) = delete;
    // False with the system's error number in Error() (ELOOP: a link;
    // EPERM: another user's folder).
    bool Abierta() const { return m_fd >= 0; }
    int Error() const { return m_error; }
    QString Ruta() const { return m_ruta; }

    struct Entrada {
        QString nombre;
        bool bComun = false;    // a regular file with this one name
        bool bEnlace = false;   // a symbolic link
        qint64 modificado = 0;  // last change, in nanoseconds since 1970
    };
    // The files of the folder (no folders, no "." or ".."); links too.
    QList<Entrada> Archivos() const;
    // What stands at a name (no link followed); false when nothing does.
    bool Estado(const QString& nombre, Entrada* entrada) const;
    // Deletes a file or a link by its name (never a folder). False with the
    // system's error number.
    bool Borrar(const QString& nombre, int* error = nullptr) const;
    // Deletes an empty folder of it by its name (never a link). False with
    // the system's error number (ENOTEMPTY: something is left in it).
    bool BorrarCarpeta(const QString& nombre, int* error = nullptr) const;
    // Moves a file by its name into another open folder (or this one) under
    // a new name, replacing what had that name. False with the error.
    bool Mover(const QString& nombre, const CarpetaAbierta& destino, const QString& nuevo, int* error = nullptr) const;

private:
    QString m_ruta;
    int m_fd = -1;
    int m_error = 0;
};

// A system error (errno) in plain Spanish: "el disco está lleno", ...
QString TextoError(int codigo);

// Whether two paths name one file (links followed; a second name of it too).
bool MismoArchivo(const QString& a, const QString& b);

// Whether a print port that is a path may be written: a device (a receipt
// printer's line) named as one, at its own name under /dev, the system's or
// the station user's (never another account's terminal); never a link;
// never the station's database, under any name; in the station folder (and
// beneath it) only a print file, whose name ends in ".prn", or a file of the
// work folder; and a file (or a pipe) only where the station's own files
// would be: in a folder MotivoCarpetaAjena takes (its parents included),
// itself the station user's and closed to others' writes (a missing one is
// made owner-only when written). So no setting sends a print onto the
// station's database, its configuration or its logs, nor into a file or
// device another account made, can read or has turned into a link. False
// with the reason in words that follow "the port" and name no path
// (*motivo), and the same with the path for the error log (*detalle).
bool PuertoPermitido(const QString& ruta, QString* motivo = nullptr, QString* detalle = nullptr);
// Opens a print port that is a path, to append to it without waiting, and
// judges what was opened (its descriptor, not its path a moment before):
// no link followed at its name, a device as PuertoPermitido takes one,
// else a file or pipe of the station
// user's that is not its database, a file then closed to every other
// account (receipts are read by the station alone). The descriptor, or -1
// with the system's error number in *error and, for a port refused, the
// reason in *motivo (PuertoPermitido's words; empty for a system error).
int AbrirPuerto(const QString& ruta, int* error = nullptr, QString* motivo = nullptr);

}  // namespace ArchivosPropios
