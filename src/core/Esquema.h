#pragma once
// The schemas of the three databases are SQL files of the project (built into
// the program as resources) applied statement by statement. They can be
// applied any number of times: tables are created when missing, and columns
// that a later version adds are added once.

#include <QString>

#include "core/BaseDatos.h"

namespace Esquema {
// Resource names of the schema files.
inline const QString kLocal = QStringLiteral(":/schema/local.sql");
inline const QString kLogistica = QStringLiteral(":/schema/logistica.sql");
inline const QString kCliente = QStringLiteral(":/schema/cliente.sql");

// The statements of a schema file, without comments.
QStringList Sentencias(const QString& archivo);
// Applies a schema file on an open connection (a statement preceded by the
// comment line "-- solo SQLITE" or "-- solo POSTGRESQL" only on that
// engine); false (with the failing statement and the driver's text in
// *error) when a statement fails. A SQLite database that had this very
// schema applied is left as it is.
bool Aplicar(Conexion& cnn, const QString& archivo, QString* error = nullptr);
// The central schemas end by recording a mark of their latest version in
// their table EsquemaVelqaPos. Applies the file when the database lacks that
// mark (a database made by an earlier version of the station), so that the
// station's start-up brings an existing head office or customer database up
// to date; one query when it is.
bool AplicarSiFalta(Conexion& cnn, const QString& archivo, const QString& sMarca, QString* error = nullptr);
inline const QString kMarcaCentral = QStringLiteral("claves-de-envio");
// The head office's latest mark (its own: the customer database keeps the one above).
inline const QString kMarcaLogistica = QStringLiteral("clave-contadas-por-caja");
// Creates an empty SQLite database file readable by its owner only (nothing
// happens when it exists) and applies the schema.
bool CrearBaseSQLite(const QString& ruta, const QString& archivoEsquema, QString* error = nullptr);
}  // namespace Esquema
