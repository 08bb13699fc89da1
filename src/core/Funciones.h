#pragma once
// Small shared procedures on which the database access rests: templates with
// "$" placeholders, field values as text, quotes of typed text, record and
// file tests; the daily error log (RegistroErrores.h) comes with them.

#include <QString>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/RegistroErrores.h"

// Fills the "$" marks of an SQL template, in order, with the values: each
// value is bound as a parameter (texts trimmed); the quotes the template puts
// around a "$" go, and so does CONVERT(DATETIME,'$'). A Null value (or the
// text "NULL" in an unquoted place) becomes the word Null without its quotes.
// More marks than values: the error is logged and owed to the cashier
// (AvisosDebidos), and the statement is empty.
Sentencia ReemplazarParametros(const QString& plantilla, const QVariantList& valores);

// The same rules giving plain text, for templates that are not SQL
// (connection strings).
QString ReemplazarParametrosTexto(const QString& plantilla, const QVariantList& valores);

// A field value as trimmed text; Null or empty gives an empty text.
QString ValidaNulo(const QVariant& valor);

// Turns each single quote into  ' + Chr(39) + '  (for SQL text of the old
// local dialect; bound values need nothing of the kind).
QString ReemplazarComilla(const QVariant& valor);

// True when the query on the head-office connection returns rows; the
// message that goes with the outcome, when it is not empty, is owed to the
// cashier (AvisosDebidos: the window that asked shows it). A query that
// failed (its failure owed already) gives false and, when asked, sets
// *bFallo.
bool ExisteRegistro(const Sentencia& sSQL, const QString& mensajeSinFilas, const QString& mensajeConFilas,
                    bool* bFallo = nullptr);

// True when a normal file of that (trimmed) path exists; otherwise, with
// mostrar, the message is owed to the cashier.
bool ExisteArchivo(const QString& ruta, const QString& mensaje, bool mostrar);

// False when the computer's date lies before the day of the newest stored
// operation (only checked while the head office is reachable).
bool ValidarFechaSistema();
