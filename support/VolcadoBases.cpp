/*
 * Turns databases into sorted plain text, so that equal contents read the same whatever order the
 * engine returns tables, columns and rows in. VolcarEstacion opens the station's three databases
 * one after another; for each, Volcar takes the table names from Tablas and writes every row as
 * one line, its values passed through Texto. The file is opened only once all three have been
 * read, so a database that does not open leaves an earlier dump untouched.
 */
#include "VolcadoBases.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "Prueba.h"
#include "core/Globales.h"

namespace VolcadoBases {

namespace {

// NULL is tested first because toString() would make it an empty string, the same as an empty
// text. Seventeen significant digits tell any two different doubles apart: 0.1 gives
// 0.10000000000000001.
QString Texto(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Float: return QString::number(double(v.toFloat()), 'g', 17);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray: return "x'" + QString::fromLatin1(v.toByteArray().toHex()) + "'";
    default: break;
    }
    return v.toString();
}

QStringList Tablas(QSqlDatabase db) {
    QSqlQuery q(db);
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    q.exec(sqlite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
                  : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                   "current_schema() AND table_type = 'BASE TABLE'"));
    QStringList t;
    while (q.next()) t << q.value(0).toString();
    // Compared without case, since PostgreSQL folds unquoted names to lower case and SQLite keeps
    // them as created.
    std::sort(t.begin(), t.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return t;
}

}  // namespace

QStringList Volcar(QSqlDatabase db) {
    QStringList lineas;
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    for (const QString& tabla : Tablas(db)) {
        QSqlQuery q(db);
        // PostgreSQL's NUMERIC as its exact text; SQLite's REAL as the double
        // it is (its text would show only 15 digits).
        q.setNumericalPrecisionPolicy(sqlite ? QSql::LowPrecisionDouble : QSql::HighPrecision);
        // Quoted, so a name with capitals is found in PostgreSQL too. A table that can't be read
        // leaves an ERROR line and the dump goes on.
        if (!q.exec("SELECT * FROM \"" + tabla + "\"")) {
            lineas << tabla + "|ERROR " + q.lastError().text();
            continue;
        }
        const QSqlRecord r = q.record();
        QList<int> orden;
        for (int i = 0; i < r.count(); ++i) orden << i;
        // Sorts positions, not values: columns (nPrecio, cCodigo) give orden 1, 0, and q.value(i)
        // still reads each from its own place.
        std::sort(orden.begin(), orden.end(),
                  [&r](int a, int b) { return r.fieldName(a).toLower() < r.fieldName(b).toLower(); });
        QStringList filas;
        while (q.next()) {
            QString l = tabla.toLower();
            for (int i : orden) {
                const QString columna = r.fieldName(i).toLower();
                l += '|' + columna + '=' + Texto(q.value(i));
            }
            filas << l;
        }
        // The SELECT has no ORDER BY; repeated rows all stay.
        std::sort(filas.begin(), filas.end());
        lineas << filas;
    }
    return lineas;
}

bool VolcarEstacion(EstacionPrueba& e, const QString& archivo, QString* error) {
    const QList<QPair<QString, QString>> bases{
        {"local", "Driver=QSQLITE;Initial Catalog=" + QDir(e.carpeta()).filePath("VelqaPos.db")},
        {"central", sConnectStringLogistica},
        {"clientes", sConnectStringCliente}};
    QStringList texto;
    for (const auto& [nombre, cadena] : bases) {
        const QString conexion = "volcado_" + nombre;
        {
            QSqlDatabase db = ConexionDirecta(cadena, conexion);
            if (!db.open()) {
                if (error) *error = nombre + ": " + db.lastError().text();
                // The handle must be let go before removeDatabase, which this early return calls
                // while still inside the block; on the normal path the closing brace does it.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(conexion);
                return false;
            }
            texto << "== " + nombre << Volcar(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(conexion);
    }
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write((texto.join('\n') + '\n').toUtf8()) < 0) {
        if (error) *error = archivo + ": " + f.errorString();
        return false;
    }
    return true;
}

}  // namespace VolcadoBases
