#pragma once
// The station's own files and folders, on a machine shared with other
// accounts.
//
// The work folder belongs to the station's user alone: made with owner-only
// rights, and refused when it is a link, not a folder, another user's, or
// writable by others. A file the station writes (print files, the drawer's
// file, numbering logs, the X-1 workbook, the error log, the single-copy
// lock) is never reached through a link: a link, or a file with a second
// name (a hard link), at its path is removed and the file made anew, with
// owner-only rights. System errors are told in Spanish, never in the system's
// own words.

#include <QByteArray>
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
// An empty file of the station's own at the path, for a writer that opens
// it by its name (the X-1 workbook). False with the error in Spanish.
bool Preparar(const QString& ruta, QString* causa = nullptr);

// The work folder made when missing (its parents too, its own rights
// owner-only) or checked as it stands. False with the message for the
// cashier, which names the folder and what to do.
bool PrepararCarpetaTrabajo(const QString& carpeta, QString* mensaje);

// A system error (errno) in plain Spanish: "el disco está lleno", ...
QString TextoError(int codigo);

// Whether a print port that is a file path may be written (links followed):
// never the station's database, under any name; in the station folder (and
// beneath it) only a print file, whose name ends in ".prn", or a file of the
// work folder; anywhere else, any file or device. So no setting sends a print
// onto the station's database, its configuration or its logs. False with
// the reason.
bool PuertoPermitido(const QString& ruta, QString* motivo = nullptr);

}  // namespace ArchivosPropios
