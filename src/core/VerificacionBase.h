#pragma once
// Whether the station's database file is whole, checked at start-up at a
// cost that does not grow with every start.
//
// SQLite's quick check reads every page of the file: about a second and a
// half for a database of 400,000 operation rows (86 MB). The station runs it
// only when the file may have changed outside it: a file the program closed
// whole is recorded (its device, inode, size and change times) beside it,
// and a start that finds the file exactly as recorded skips the check. Any
// other start runs it: after a crash, a power cut or a kill, a copy or a
// restore, a file written by another program, or a first start. Starting
// takes the record away; only a run that ends with the database closed, no
// damage met and the file found whole once more as it is left writes it
// again: another program may have written a page while the station ran,
// which no statement of the run read (SQLite keeps the pages it read in
// memory), so the end checks the file as it lies on the disk. Damage met
// while running (any statement answered "corrupt" or "not a database") is
// the database object's to stop the station (BaseDatos.h).

#include <QString>

class Conexion;

namespace VerificacionBase {
// Whether the file is as the program left it at its last clean end. The
// record is removed either way.
bool SinCambios(const QString& rutaBase);
// The quick check of the whole file on the open connection: false when it
// finds damage or cannot run (*danada true for damage; the details go to
// the error log).
bool Comprobar(Conexion& cnn, bool* danada);
// Records the file as the program leaves it (its connections closed),
// once a quick check of it as it lies on the disk (a connection of its own,
// reading nothing from memory) finds it whole; nothing is recorded
// otherwise. False when it was not recorded.
bool Recordar(const QString& rutaBase);
// Takes the record away (damage found).
void Olvidar(const QString& rutaBase);

// The query that counts the station's own tables in a SQLite database: 3 in
// a station's database (the central databases have none of them, or one
// of their names only).
extern const char* const kConsultaTablasPropias;
constexpr int kTablasPropias = 3;
// Whether a SQLite file is a station's database (this one's or another
// station's), judged by its tables; read on a read-only connection of its
// own, the file left unchanged. False for a file SQLite cannot read.
bool EsBaseDeEstacion(const QString& ruta);
}  // namespace VerificacionBase
