// The bare floor of a recording: everything one run of it did on its
// databases (noted by clsDBAdmin::AnotarSentencias: queries, statements and
// the transactions around them, in order) done again on the bare client
// libraries, the sqlite3 C API and libpq, on connections opened beforehand
// and kept open, each SQLite statement prepared once, each PostgreSQL
// statement sent with its values as protocol parameters in one round trip.
// The work goes to copies of the databases (a database the run reached is
// mapped to its copy by the name the notes give it), so both start alike.
#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdio>
#include <string>
#include <vector>

#include "SqliteDirecto.h"
#include "core/BaseDatos.h"

namespace Medicion {

class RepeticionDesnuda {
public:
    using Nota = clsDBAdmin::SentenciaEjecutada;

    RepeticionDesnuda() = default;
    RepeticionDesnuda(const RepeticionDesnuda&) = delete;
    RepeticionDesnuda& operator=(const RepeticionDesnuda&) = delete;
    ~RepeticionDesnuda() {
        for (PGconn* c : m_pg) PQfinish(c);
    }

    // The SQLite database the notes call `base` is done on the file `ruta`,
    // opened with the station's settings (synchronous FULL; the journal the
    // file keeps: a write-ahead log, the station's own and a central one
    // alike).
    bool UsarSQLite(const QString& base, const QString& ruta) {
        SqliteDirecto b;
        if (!b.Abrir(ruta, true)) return Fallo("sqlite3_open_v2", b.Error().toUtf8().constData());
        m_indice.insert(Clave(Motor::SQLite, base), {Motor::SQLite, int(m_sqlite.size())});
        m_sqlite.push_back(std::move(b));
        return true;
    }

    // The PostgreSQL database the notes call `base` is done on the database
    // `copia` of the server at 127.0.0.1:puerto.
    bool UsarPostgreSQL(const QString& base, const QString& copia, const QString& puerto) {
        const QByteArray info = QString("host=127.0.0.1 port=%1 dbname=%2 user=postgres").arg(puerto, copia).toUtf8();
        PGconn* c = PQconnectdb(info.constData());
        if (PQstatus(c) != CONNECTION_OK) {
            Fallo("PQconnectdb", PQerrorMessage(c));
            PQfinish(c);
            return false;
        }
        m_indice.insert(Clave(Motor::PostgreSQL, base), {Motor::PostgreSQL, int(m_pg.size())});
        m_pg.push_back(c);
        return true;
    }

    // Does the noted work again, in order. False at the first failure (told
    // on stderr).
    bool Repetir(const QList<Nota>& notas) {
        for (const Nota& n : notas) {
            const auto it = m_indice.constFind(Clave(n.motor, n.base));
            if (it == m_indice.constEnd()) return Fallo("sin copia para", n.base.toUtf8().constData());
            const bool bien = it->motor == Motor::SQLite ? EnSQLite(m_sqlite[size_t(it->indice)], n)
                                                         : EnPostgreSQL(m_pg[size_t(it->indice)], n);
            if (!bien) return false;
        }
        return true;
    }

private:
    struct Destino {
        Motor motor;
        int indice;
    };

    static QString Clave(Motor m, const QString& base) { return QString::number(int(m)) + "|" + base; }

    static bool Fallo(const char* que, const char* detalle) {
        std::fprintf(stderr, "piso: %s: %s\n", que, detalle);
        return false;
    }

    static bool EnSQLite(SqliteDirecto& b, const Nota& n) {
        const char* fija = n.tipo == Nota::Inicio         ? "BEGIN"
                           : n.tipo == Nota::Confirmacion ? "COMMIT"
                           : n.tipo == Nota::Deshacer     ? "ROLLBACK"
                                                          : nullptr;
        const bool bien = fija ? b.Sql(fija) : b.Ejecutar(n.sentencia);
        return bien ? true : Fallo(fija ? fija : "sqlite3_step", b.Error().toUtf8().constData());
    }

    // "?" marks outside quoted text become $1, $2...
    static QByteArray Parametrizar(const QString& sql) {
        QString r;
        r.reserve(sql.size() + 16);
        bool comillas = false;
        int n = 0;
        for (QChar c : sql) {
            if (c == '\'') comillas = !comillas;
            if (c == '?' && !comillas) r += "$" + QString::number(++n);
            else r += c;
        }
        return r.toUtf8();
    }

    bool EnPostgreSQL(PGconn* c, const Nota& n) {
        const char* fija = n.tipo == Nota::Inicio         ? "BEGIN"
                           : n.tipo == Nota::Confirmacion ? "COMMIT"
                           : n.tipo == Nota::Deshacer     ? "ROLLBACK"
                                                          : nullptr;
        PGresult* r = nullptr;
        if (fija) {
            r = PQexec(c, fija);
        } else {
            QByteArray& sql = m_sqlPg[n.sentencia.sql];
            if (sql.isEmpty()) sql = Parametrizar(n.sentencia.sql);
            const QVariantList& v = n.sentencia.valores;
            std::vector<QByteArray> textos(size_t(v.size()));
            std::vector<const char*> valores(size_t(v.size()), nullptr);
            for (int i = 0; i < v.size(); ++i)
                if (!v[i].isNull()) {
                    textos[size_t(i)] = SqliteDirecto::Texto(v[i]).toUtf8();
                    valores[size_t(i)] = textos[size_t(i)].constData();
                }
            r = PQexecParams(c, sql.constData(), int(v.size()), nullptr, valores.data(), nullptr, nullptr, 0);
            if (PQresultStatus(r) == PGRES_TUPLES_OK)
                for (int f = 0; f < PQntuples(r); ++f)
                    for (int k = 0; k < PQnfields(r); ++k) PQgetvalue(r, f, k);  // the values read
        }
        const ExecStatusType e = PQresultStatus(r);
        const bool bien = e == PGRES_COMMAND_OK || e == PGRES_TUPLES_OK;
        if (!bien) Fallo(n.sentencia.sql.toUtf8().constData(), PQresultErrorMessage(r));
        PQclear(r);
        return bien;
    }

    std::vector<SqliteDirecto> m_sqlite;
    std::vector<PGconn*> m_pg;
    QHash<QString, Destino> m_indice;
    QHash<QString, QByteArray> m_sqlPg;
};

}  // namespace Medicion
