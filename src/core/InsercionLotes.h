#pragma once
// Many rows of one table written in a few round trips.

#include <QList>

#include "core/BaseDatos.h"

// Runs INSERT statements of the form "INSERT INTO t (...) VALUES (?, ...)" as
// multi-row INSERTs (consecutive ones with the same text together, up to the
// bound values the engine takes well in one statement), so a batch of rows
// costs a few round trips. False at the first refusal (told to the user with
// flagMensaje, as EjecutarSentencia tells it).
bool InsertarEnLotes(Conexion& cnn, const QList<Sentencia>& filas, bool flagMensaje = false);
