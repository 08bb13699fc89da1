#pragma once
// The few places where the SQL of the two engines differs. Everything else
// is written once, in SQL both run; dates always go in as bound values.

#include <QString>
#include <QStringList>

#include "core/BaseDatos.h"

namespace Dialecto {
// The database's current date and time, as an SQL expression.
QString AhoraSQL(const Conexion& cnn);
// The date part (no time) of a date-time column or expression.
QString SoloFecha(const Conexion& cnn, const QString& expresion);
// Text concatenation of the given SQL expressions.
QString Concatenar(const QStringList& expresiones);
// Row limit clause, appended at the end of a SELECT.
QString Limite(int filas);
// A number expression forced to divide as a real number.
QString Real(const QString& expresion);
// A case-insensitive match of an expression against one bound pattern whose
// escape character is '\': " LIKE ? ESCAPE '\'" (" ILIKE ..." on PostgreSQL).
QString Como(const Conexion& cnn);
// Typed text made literal inside such a pattern: '%', '_' and '\' escaped.
QString TextoLiteralComo(const QString& texto);
}  // namespace Dialecto
