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
