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
// takes the record away; only a run that ends with the database closed and
// no damage found writes it again. Damage met while running (any statement
// answered "corrupt" or "not a database") is the database object's to stop
// the station (BaseDatos.h).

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
// Records the file as the program leaves it (its connections closed).
void Recordar(const QString& rutaBase);
// Takes the record away (damage found).
void Olvidar(const QString& rutaBase);
}  // namespace VerificacionBase
