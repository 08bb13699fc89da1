/*
 * Writes the SQL fragments that differ between PostgreSQL and SQLite, chosen by the connection's
 * engine, along with a few that serve both. Expressions are pasted into the SQL as they come, so
 * they must be column names or SQL of the program's own; values typed by a user go in through the
 * ? marks.
 */
#include "core/Dialecto.h"

QString Dialecto::AhoraSQL(const Conexion& cnn) {
    return cnn.motor() == Motor::PostgreSQL ? "LOCALTIMESTAMP(0)" : "datetime('now','localtime')";
}

QString Dialecto::NumeroEntero(const Conexion& cnn, const QString& expresion) {
    // On PostgreSQL a cast of text that is not a number fails the whole statement, so such text
    // gives NULL instead. Eighteen digits always fit a BIGINT.
    return cnn.motor() == Motor::PostgreSQL
               ? "(CASE WHEN " + expresion + " ~ '^[0-9]{1,18}$' THEN CAST(" + expresion + " AS BIGINT) END)"
               : "CAST(" + expresion + " AS INTEGER)";
}

QString Dialecto::NoEsEntero(const Conexion& cnn, const QString& expresion) {
    if (cnn.motor() == Motor::PostgreSQL) return "(CAST(" + expresion + " AS TEXT) !~ '^-?[0-9]{1,18}$')";
    // SQLite types each value, not the column: integers and nulls pass, and text passes only if it
    // is 1 to 18 digits.
    return "(typeof(" + expresion + ") NOT IN ('integer', 'null') AND NOT (typeof(" + expresion + ") = 'text' AND " +
           expresion + " <> '' AND " + expresion + " NOT GLOB '*[^0-9]*' AND length(" + expresion + ") <= 18))";
}

QString Dialecto::CerosIzquierda(const Conexion& cnn, const QString& expresion, int digitos) {
    if (cnn.motor() == Motor::PostgreSQL) {
        const QString texto = "CAST(" + expresion + " AS TEXT)";
        // LPAD cuts text longer than the width, hence GREATEST: with 6 digits, 42 gives 000042 and
        // 1234567 stays whole.
        return QString("LPAD(%1, GREATEST(%2, LENGTH(%1)), '0')").arg(texto).arg(digitos);
    }
    return "printf('%0" + QString::number(digitos) + "d', " + expresion + ")";
}

QString Dialecto::SoloFecha(const Conexion& cnn, const QString& expresion) {
    return cnn.motor() == Motor::PostgreSQL ? "CAST(" + expresion + " AS DATE)" : "date(" + expresion + ")";
}

QString Dialecto::Concatenar(const QStringList& expresiones) { return expresiones.join(" || "); }

QString Dialecto::Limite(int filas) { return QString(" LIMIT %1").arg(filas); }

// Keeps a division from being done in integers: 7 / 2 gives 3, 7 * 1.0 / 2 gives 3.5.
QString Dialecto::Real(const QString& expresion) { return "(" + expresion + " * 1.0)"; }

QString Dialecto::Como(const Conexion& cnn) {
    // PostgreSQL's LIKE tells capitals from small letters, while SQLite's ignores the case of
    // ASCII letters by default; ILIKE brings them closer.
    return cnn.motor() == Motor::PostgreSQL ? QStringLiteral(" ILIKE ? ESCAPE '\\'")
                                            : QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString Dialecto::TextoLiteralComo(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        // The escape character is itself escaped, so 50%_a becomes 50\%\_a and matches only that
        // text.
        if (c == '\\' || c == '%' || c == '_') r += '\\';
        r += c;
    }
    return r;
}

QString Dialecto::UnAnioMenosUnDia(const Conexion& cnn, const QString& expresion) {
    // PostgreSQL stops at the month's last day: 2024-02-29 plus a year is 2025-02-28, less a day
    // 2025-02-27. The SQLite branch below gives the same date.
    if (cnn.motor() == Motor::PostgreSQL) return "(" + expresion + " + INTERVAL '1 year' - INTERVAL '1 day')";
    // SQLite rolls 29 February + 1 year over to 1 March: step back a day
    // first in that case, as the year is then added to the 28th.
    return "(CASE WHEN strftime('%m-%d', " + expresion + ") = '02-29' THEN datetime(" + expresion +
           ", '-1 day', '+1 year', '-1 day') ELSE datetime(" + expresion + ", '+1 year', '-1 day') END)";
}

QString Dialecto::Mes(const Conexion& cnn, const QString& expresion) {
    return cnn.motor() == Motor::PostgreSQL ? "CAST(EXTRACT(MONTH FROM " + expresion + ") AS INTEGER)"
                                            : "CAST(strftime('%m', " + expresion + ") AS INTEGER)";
}

QString Dialecto::Anio(const Conexion& cnn, const QString& expresion) {
    return cnn.motor() == Motor::PostgreSQL ? "CAST(EXTRACT(YEAR FROM " + expresion + ") AS INTEGER)"
                                            : "CAST(strftime('%Y', " + expresion + ") AS INTEGER)";
}

QString Dialecto::TextoRecortado(const QString& expresion) { return "TRIM(CAST(" + expresion + " AS TEXT))"; }

QString Dialecto::ComoPatron(const QString& expresion) { return "UPPER(" + expresion + ") LIKE UPPER(?) ESCAPE '\\'"; }

QString Dialecto::PatronContiene(const QString& texto) { return "%" + TextoLiteralComo(texto) + "%"; }

QString Dialecto::FilasDeLista(const Conexion& cnn) {
    // The whole list travels as one bound parameter, the text ListaJson makes, such as [3,7]; an
    // empty list is [] and gives no rows.
    return cnn.motor() == Motor::PostgreSQL
               ? QStringLiteral("SELECT CAST(value AS BIGINT) AS value FROM json_array_elements_text(CAST(? AS json))")
               : QStringLiteral("SELECT value FROM json_each(?)");
}

QString Dialecto::ListaJson(const QList<qlonglong>& numeros) {
    QStringList texto;
    texto.reserve(numeros.size());
    for (qlonglong n : numeros) texto << QString::number(n);
    return "[" + texto.join(',') + "]";
}
