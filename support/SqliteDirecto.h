// The bare sqlite3 C API under the benchmarks' floors: a connection of its
// own to a database file, each statement prepared once and kept, its values
// bound as the station's connection binds them, every row stepped and every
// column read in the type it holds. The query floors, the sale floor
// (PisoVenta.h) and the floors written by hand (PisoEscrito.h) all run on
// it.
#pragma once

#include <sqlite3.h>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>

#include "core/BaseDatos.h"

namespace Medicion {

class SqliteDirecto {
public:
    SqliteDirecto() = default;
    SqliteDirecto(const SqliteDirecto&) = delete;
    SqliteDirecto& operator=(const SqliteDirecto&) = delete;
    SqliteDirecto(SqliteDirecto&& o) noexcept : m_db(o.m_db), m_sentencias(std::move(o.m_sentencias)) {
        o.m_db = nullptr;
        o.m_sentencias.clear();
    }
    ~SqliteDirecto() { Cerrar(); }

    // Opens the file. bComoEstacion: with the station's settings for writing
    // (a busy wait, synchronous FULL on the journal the file keeps: the
    // write-ahead log of a station's file); otherwise the
    // library's defaults, as a read needs.
    bool Abrir(const QString& ruta, bool bComoEstacion = false) {
        if (sqlite3_open_v2(ruta.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        if (bComoEstacion) {
            sqlite3_busy_timeout(m_db, 20000);
            Sql("PRAGMA synchronous = FULL");
        }
        return true;
    }
    void Cerrar() {
        for (sqlite3_stmt* s : std::as_const(m_sentencias)) sqlite3_finalize(s);
        m_sentencias.clear();
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
    }
    QString Error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(); }

    // Runs a statement to its end (prepared the first time its text is
    // seen); false on an error. `filas`, when given, receives the number of
    // rows.
    bool Ejecutar(const Sentencia& s, int* filas = nullptr) {
        sqlite3_stmt*& st = m_sentencias[s.sql];
        if (!st) {
            const QByteArray sql = s.sql.toUtf8();
            if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
                SQLITE_OK) {
                m_sentencias.remove(s.sql);
                return false;
            }
        }
        for (int i = 0; i < s.valores.size(); ++i) Enlazar(st, i + 1, s.valores[i]);
        int n = 0, rc;
        volatile double suma = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: suma = suma + double(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: suma = suma + sqlite3_column_double(st, c); break;
                case SQLITE_NULL: break;
                default: suma = suma + sqlite3_column_bytes(st, c);
                }
            }
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (filas) *filas = n;
        return rc == SQLITE_DONE;
    }

    // Statements without values: a transaction's BEGIN and COMMIT, a pragma.
    bool Sql(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db() const { return m_db; }

    // A value bound as the station's connection binds it to SQLite: dates as
    // sortable text, yes/no as 1 and 0.
    static void Enlazar(sqlite3_stmt* st, int i, const QVariant& v) {
        if (v.isNull()) {
            sqlite3_bind_null(st, i);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: sqlite3_bind_int64(st, i, v.toLongLong()); return;
        case QMetaType::Bool: sqlite3_bind_int64(st, i, v.toBool() ? 1 : 0); return;
        case QMetaType::Double:
        case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); return;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray t = Texto(v).toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }

    // A value as text, as the floors send it to either engine.
    static QString Texto(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::QDateTime: return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd");
        case QMetaType::QTime: return v.toTime().toString("HH:mm:ss");
        case QMetaType::Bool: return v.toBool() ? "true" : "false";
        case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
        default: return v.toString();
        }
    }

private:
    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_sentencias;
};

}  // namespace Medicion
