// The floor of a query of the station's database: the same statement run on
// the sqlite3 C API, on a connection of its own to the same file (the
// library's default settings, as the station's connection has them):
// prepared, its values bound, every row stepped and every column read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

#include "core/BaseDatos.h"

namespace Medicion {

class SqliteDirecto {
public:
    SqliteDirecto() = default;
    SqliteDirecto(const SqliteDirecto&) = delete;
    SqliteDirecto& operator=(const SqliteDirecto&) = delete;
    ~SqliteDirecto() {
        if (m_db) sqlite3_close(m_db);
    }

    bool Abrir(const QString& ruta) {
        return sqlite3_open_v2(ruta.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    }
    QString Error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(); }

    // Runs a statement to its end; false on an error. `filas`, when given,
    // receives the number of rows.
    bool Ejecutar(const Sentencia& s, int* filas = nullptr) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = s.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) return false;
        for (int i = 0; i < s.valores.size(); ++i) Enlazar(st, i + 1, s.valores[i]);
        int n = 0, rc;
        volatile double suma = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) suma = suma + sqlite3_column_bytes(st, c);
                else suma = suma + sqlite3_column_double(st, c);
            }
        }
        sqlite3_finalize(st);
        if (filas) *filas = n;
        return rc == SQLITE_DONE;
    }

    // Statements without values, e.g. a transaction of prepared inserts.
    bool Sql(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db() const { return m_db; }

    static void Enlazar(sqlite3_stmt* st, int i, const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(st, i);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            v.isNull() ? sqlite3_bind_null(st, i) : sqlite3_bind_int64(st, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            v.isNull() ? sqlite3_bind_null(st, i) : sqlite3_bind_double(st, i, v.toDouble());
            break;
        default: {
            if (v.isNull()) {
                sqlite3_bind_null(st, i);
                break;
            }
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace Medicion
