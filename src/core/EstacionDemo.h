#pragma once
// A demonstration station on the embedded databases: TXK.cfg, the local
// database and the head-office and customer databases as SQLite files in the
// station folder, with a few products on the register keys, ticket header
// lines, the points rule, the IGV parameter and one supervisor.

#include <QString>

namespace EstacionDemo {
// Creates the station in `carpeta` when it holds no local database yet.
// Returns false with *error on failure; *creada tells whether anything was
// created. The supervisor "admin" gets `claveAdmin`.
bool Crear(const QString& carpeta, const QString& claveAdmin, bool* creada, QString* error);
}  // namespace EstacionDemo
