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
}  // namespace Dialecto
