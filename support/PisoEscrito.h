// The plumbing of a floor written by hand: the station's file opened as the
// station writes it (synchronous FULL on its write-ahead log), the
// PostgreSQL databases it reaches opened beforehand, each read prepared once
// and kept (a row at a time, or one whole number), a failure told on stderr,
// and the paper's bytes written to a port that is a file. The floors of the
// card sale, the advance payment and invoice and the shift reports stand on
// it; what each does with it (its queries, writes and paper) is its own.
#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "SqliteDirecto.h"

namespace Medicion {

class PisoEscrito {
public:
    PisoEscrito() = default;
    PisoEscrito(const PisoEscrito&) = delete;
    PisoEscrito& operator=(const PisoEscrito&) = delete;
    ~PisoEscrito() {
        for (sqlite3_stmt* s : std::as_const(m_lecturas)) sqlite3_finalize(s);
        for (sqlite3_stmt* s : std::as_const(m_compuestas)) sqlite3_finalize(s);
        for (PGconn* c : m_pg) PQfinish(c);
    }

    // The station's file, opened as the station writes it.
    bool AbrirLocal(const QString& ruta) { return m_local.Abrir(ruta, true) || Fallo("local", m_local.Error()); }
    // A PostgreSQL database of the server at 127.0.0.1:puerto; null when it
    // cannot be opened (told).
    PGconn* AbrirPg(const QString& base, const QString& puerto) {
        const QByteArray info = QString("host=127.0.0.1 port=%1 dbname=%2 user=postgres").arg(puerto, base).toUtf8();
        PGconn* c = PQconnectdb(info.constData());
        m_pg.push_back(c);
        if (PQstatus(c) == CONNECTION_OK) return c;
        Fallo("PQconnectdb", QString::fromUtf8(PQerrorMessage(c)));
        return nullptr;
    }

    SqliteDirecto& Local() { return m_local; }
    sqlite3* db() const { return m_local.db(); }

    // A read of the station's file, prepared the first time its text is
    // seen (a literal: its address is its key), its values bound
    // (SqliteDirecto::Enlazar); step it with
    // sqlite3_step and give it back with Soltar. Null on an error (told).
    sqlite3_stmt* Leer(const char* sql, std::initializer_list<QVariant> valores = {}) {
        sqlite3_stmt*& st = m_lecturas[sql];
        if (!st && sqlite3_prepare_v3(m_local.db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            m_lecturas.remove(sql);
            Fallo(sql, m_local.Error());
            return nullptr;
        }
        int i = 0;
        for (const QVariant& v : valores) SqliteDirecto::Enlazar(st, ++i, v);
        return st;
    }
    // The same for a read whose text is put together at run time (a
    // period's clause in it), prepared the first time the text is seen.
    sqlite3_stmt* Leer(const QByteArray& sql, const QVariantList& valores) {
        sqlite3_stmt*& st = m_compuestas[sql];
        if (!st && sqlite3_prepare_v3(m_local.db(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                      nullptr) != SQLITE_OK) {
            m_compuestas.remove(sql);
            Fallo(sql.constData(), m_local.Error());
            return nullptr;
        }
        for (int i = 0; i < valores.size(); ++i) SqliteDirecto::Enlazar(st, i + 1, valores[i]);
        return st;
    }
    static void Soltar(sqlite3_stmt* st) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    // The first column of the first row as a whole number (0 for none).
    qint64 Entero(const char* sql, std::initializer_list<QVariant> valores = {}) {
        sqlite3_stmt* st = Leer(sql, valores);
        if (!st) return 0;
        const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        Soltar(st);
        return n;
    }
    // A printer's next print correlative (1 past its limit), moved on in the
    // transaction open, if any (`prn` 1 the main printer, 2 the alternate);
    // 0 on a failure (told).
    qint64 Correlativo(int prn) {
        qint64 correlativo = 1;
        if (sqlite3_stmt* q = Leer("SELECT idct + 1, maxid FROM _tmp1 WHERE prn = ?", {prn})) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                if (sqlite3_column_type(q, 0) != SQLITE_NULL) correlativo = sqlite3_column_int64(q, 0);
                if (sqlite3_column_type(q, 1) != SQLITE_NULL && correlativo > sqlite3_column_int64(q, 1))
                    correlativo = 1;
            }
            Soltar(q);
        }
        return m_local.Ejecutar(Sentencia("UPDATE _tmp1 SET idct = ? WHERE prn = ?", {correlativo, prn}))
                   ? correlativo
                   : qint64(Fallo("correlativo", m_local.Error()));
    }
    // A printer's Z counter (_Tmp1): its last Z number, its limit (0: none)
    // and its accumulated total in céntimos.
    struct ContadorZ {
        qint64 ultimo = 0, limite = 0, acumulado = 0;
    };
    ContadorZ LeerContadorZ(int prn) {
        ContadorZ c;
        if (sqlite3_stmt* q = Leer("SELECT idz, maxid, Imac FROM _Tmp1 WHERE prn = ?", {prn})) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                c.ultimo = sqlite3_column_int64(q, 0);
                c.limite = sqlite3_column_type(q, 1) == SQLITE_NULL ? 0 : sqlite3_column_int64(q, 1);
                c.acumulado = std::llround(sqlite3_column_double(q, 2) * 100.0);
            }
            Soltar(q);
        }
        return c;
    }
    // A text column as Qt text.
    static QString Texto(sqlite3_stmt* st, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                 sqlite3_column_bytes(st, c));
    }

    // A failure, told on stderr; false.
    static bool Fallo(const char* donde, const QString& error) {
        std::fprintf(stderr, "piso %s: %s\n", donde, qPrintable(error));
        return false;
    }
    // The local part failed: its transaction undone, the failure told.
    bool FalloLocal() {
        const QString e = m_local.Error();
        m_local.Sql("ROLLBACK");
        return Fallo("local", e);
    }

    // The paper's bytes added to the port, a file (or written to a print
    // file afresh: bAgregar false).
    static bool Papel(const QString& puerto, const QByteArray& bytes, bool bAgregar = true) {
        QFile f(puerto);
        return f.open(bAgregar ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(bytes) == bytes.size();
    }

    // A report's blocks printed as the station prints them to a port that
    // is a file: the printer reset before the first, the paper fed and cut
    // after the last; each block to the report's print file (written
    // afresh), to the day's copy and to the port. `todo`, when given,
    // receives every byte sent.
    static bool ImprimirBloques(const QStringList& bloques, const QString& archivo, const QString& copia,
                                const QString& puerto, QByteArray* todo = nullptr);
    // The same for a report whose paper the station keeps (its row of _Tmp,
    // `filaZ`; 0: none): marked sent before the blocks and printed after
    // them, each mark committed.
    bool ImprimirCierre(qint64 filaZ, const QStringList& bloques, const QString& archivo, const QString& copia,
                        const QString& puerto, QByteArray* todo) {
        const auto marcar = [&](int estado) {
            return !filaZ ||
                   m_local.Ejecutar(Sentencia("UPDATE _Tmp SET bImpreso = ? WHERE rowid = ?", {estado, filaZ})) ||
                   FalloLocal();
        };
        return marcar(2) && ImprimirBloques(bloques, archivo, copia, puerto, todo) && marcar(1);
    }

private:
    SqliteDirecto m_local;
    std::vector<PGconn*> m_pg;
    QHash<const char*, sqlite3_stmt*> m_lecturas;
    QHash<QByteArray, sqlite3_stmt*> m_compuestas;
};

// The paper's lines in blocks of 101, as the printer takes them.
class PapelDesnudo {
public:
    void Linea(const QString& l) {
        if (m_bloques.isEmpty() || m_lineas == 101) {
            m_bloques << QString();
            m_lineas = 0;
        }
        m_bloques.last() += l;
        if (++m_lineas < 101) m_bloques.last() += "\r\n";
    }
    const QStringList& Bloques() const { return m_bloques; }

private:
    QStringList m_bloques;
    int m_lineas = 0;
};

inline bool PisoEscrito::ImprimirBloques(const QStringList& bloques, const QString& archivo, const QString& copia,
                                         const QString& puerto, QByteArray* todo) {
    for (int i = 0; i < bloques.size(); ++i) {
        QByteArray datos;
        if (i == 0) datos += "\x1b@\r\n";
        datos += bloques[i].toLatin1() + "\r\n";
        if (i == bloques.size() - 1)
            datos += QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + QByteArray("\x1d\x56\x01", 3) + "\r\n";
        if (!Papel(archivo, datos, false) || !Papel(copia, datos, i > 0) || !Papel(puerto, datos))
            return Fallo("papel", puerto);
        if (todo) *todo += datos;
    }
    return true;
}

// Reads the tables a paper reads whole, untimed, so that the program and its
// floor both start on a warm page cache: `consultas`, each read to its end.
inline void Calentar(sqlite3* db, std::initializer_list<const char*> consultas) {
    for (const char* sql : consultas) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        while (q && sqlite3_step(q) == SQLITE_ROW) {
        }
        sqlite3_finalize(q);
    }
}

}  // namespace Medicion
