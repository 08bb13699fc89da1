#include "core/Dialecto.h"

QString Dialecto::AhoraSQL(const Conexion& cnn) {
    return cnn.motor() == Motor::PostgreSQL ? "LOCALTIMESTAMP(0)" : "datetime('now','localtime')";
}

QString Dialecto::SoloFecha(const Conexion& cnn, const QString& expresion) {
    return cnn.motor() == Motor::PostgreSQL ? "CAST(" + expresion + " AS DATE)"
                                            : "date(" + expresion + ")";
}

QString Dialecto::Concatenar(const QStringList& expresiones) { return expresiones.join(" || "); }

QString Dialecto::Limite(int filas) { return QString(" LIMIT %1").arg(filas); }

QString Dialecto::Real(const QString& expresion) { return "CAST(" + expresion + " AS REAL)"; }

QString Dialecto::Como(const Conexion& cnn) {
    return cnn.motor() == Motor::PostgreSQL ? QStringLiteral(" ILIKE ? ESCAPE '\\'")
                                            : QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString Dialecto::TextoLiteralComo(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c == '\\' || c == '%' || c == '_') r += '\\';
        r += c;
    }
    return r;
}
