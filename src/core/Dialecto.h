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
// A number expression that divides as a decimal on both engines; every
// division of money or rates in SQL goes through it. SQLite divides two
// integers as integers, and a NUMERIC column holds 700.00 as the integer
// 700 (700 / 3 gives 233); PostgreSQL's NUMERIC divides exactly and stays
// so (its REAL is a four-byte float, so no cast to it).
QString Real(const QString& expresion);
// A case-insensitive match of an expression against one bound pattern whose
// escape character is '\': " LIKE ? ESCAPE '\'" (" ILIKE ..." on PostgreSQL).
QString Como(const Conexion& cnn);
// Typed text made literal inside such a pattern: '%', '_' and '\' escaped.
QString TextoLiteralComo(const QString& texto);
// A date one year later less one day (a loyalty card's validity). The year
// is added first and a 29 February falls back to the 28th, so a card issued
// on 29/02/2024 runs until 27/02/2025 on either engine.
QString UnAnioMenosUnDia(const Conexion& cnn, const QString& expresion);
// Month (1 to 12) and four-digit year of a date expression, as numbers.
QString Mes(const Conexion& cnn, const QString& expresion);
QString Anio(const Conexion& cnn, const QString& expresion);
// A document number held as text, as a whole number: on PostgreSQL a text
// that is not one gives Null (CAST would refuse the whole query), on SQLite
// its leading number. The head office's index of the highest factura or
// boleta number of a till is built on this very expression.
QString NumeroEntero(const Conexion& cnn, const QString& expresion);
// True where a document number, held as a number or as text, is no whole
// number: a text that is not one ("1a", "") or a fraction (2.5). Null is
// neither. A head office edited by hand may hold such a value where SQLite
// lets a column hold any value.
QString NoEsEntero(const Conexion& cnn, const QString& expresion);
// A whole number expression as text of at least `digitos` digits, zeros in
// front (57 gives "000057" for six); a longer number keeps every digit.
QString CerosIzquierda(const Conexion& cnn, const QString& expresion, int digitos);
// A code as text without surrounding blanks, so a number and a text of the
// same digits compare equal.
QString TextoRecortado(const QString& expresion);
// Case-insensitive match of an expression against a bound pattern made by
// PatronContiene (wildcards of the typed text are escaped with '\').
QString ComoPatron(const QString& expresion);
// The pattern of a typed text found anywhere: its % and _ match themselves.
QString PatronContiene(const QString& texto);
// A list of whole numbers bound as one value (JSON text, ListaJson) read as
// rows of one column, "value": a subquery for "IN (...)" or "FROM (...)".
QString FilasDeLista(const Conexion& cnn);
QString ListaJson(const QList<qlonglong>& numeros);
}  // namespace Dialecto
