#pragma once
// Bulk work on a central PostgreSQL database: the master copy, an upload, a
// report's reading of whole days, a benchmark's own setting up. A head-office
// session bounds what a till may hold (core/BaseDatos: a statement ends
// after 5 minutes, a transaction left idle for a minute is ended), so that a
// till frozen half way lets go of a turn another till waits for. Bulk work
// holds no turn, and a copy of a million articles reads for longer than
// that: while an object of this class lives, its connection's session runs
// without those two bounds (its wait for a lock stays bounded). When the
// last one on the connection ends, the session's own bounds are back; a
// session whose bounds cannot be put back is closed, so that whatever uses it
// next opens it anew with them.
//
// Nothing happens on a SQLite database or a connection that is not open.

#include "core/BaseDatos.h"

class TrabajoMasivo {
public:
    explicit TrabajoMasivo(Conexion& cnn);
    ~TrabajoMasivo();
    TrabajoMasivo(const TrabajoMasivo&) = delete;
    TrabajoMasivo& operator=(const TrabajoMasivo&) = delete;

private:
    Conexion& m_cnn;
    QString m_nombre;  // the session it changed (empty: none)
};
