// The bare libpq under the benchmarks' floors: a statement without values
// run to its end, a statement with its values sent as protocol parameters in
// one round trip (its first value or its first row kept), and a COPY FROM STDIN of text already written. Each tells
// a failure on stderr.
#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <QList>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace Medicion {

inline bool ComandoPg(PGconn* pg, const char* sql) {
    PGresult* r = PQexec(pg, sql);
    const bool bien = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!bien) std::fprintf(stderr, "piso: %s: %s", sql, PQerrorMessage(pg));
    PQclear(r);
    return bien;
}

// A statement with its values (text; a null QByteArray is NULL), every row
// read; `primero`, when given, receives the first row's first value.
inline bool SentenciaPg(PGconn* pg, const char* sql, std::initializer_list<QByteArray> valores,
                        QByteArray* primero = nullptr) {
    std::vector<const char*> v;
    v.reserve(valores.size());
    for (const QByteArray& x : valores) v.push_back(x.isNull() ? nullptr : x.constData());
    PGresult* r = PQexecParams(pg, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    const ExecStatusType e = PQresultStatus(r);
    const bool bien = e == PGRES_COMMAND_OK || e == PGRES_TUPLES_OK;
    if (!bien) std::fprintf(stderr, "piso: %s: %s", sql, PQerrorMessage(pg));
    if (bien && e == PGRES_TUPLES_OK) {
        for (int f = 0; f < PQntuples(r); ++f)
            for (int k = 0; k < PQnfields(r); ++k) PQgetvalue(r, f, k);  // the values read
        if (primero)
            *primero = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    }
    PQclear(r);
    return bien;
}

// A statement with its values whose first row's values go to `fila` (none:
// `fila` empty).
inline bool FilaPg(PGconn* pg, const char* sql, std::initializer_list<QByteArray> valores, QList<QByteArray>& fila) {
    std::vector<const char*> v;
    v.reserve(valores.size());
    for (const QByteArray& x : valores) v.push_back(x.isNull() ? nullptr : x.constData());
    PGresult* r = PQexecParams(pg, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    const bool bien = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!bien) std::fprintf(stderr, "piso: %s: %s", sql, PQerrorMessage(pg));
    fila.clear();
    if (bien && PQntuples(r) > 0)
        for (int k = 0; k < PQnfields(r); ++k)
            fila << (PQgetisnull(r, 0, k) ? QByteArray() : QByteArray(PQgetvalue(r, 0, k)));
    PQclear(r);
    return bien;
}

inline bool CopiarPg(PGconn* pg, const QByteArray& sql, const QByteArray& datos) {
    PGresult* r = PQexec(pg, sql.constData());
    bool bien = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    bien = bien && PQputCopyData(pg, datos.constData(), int(datos.size())) == 1 && PQputCopyEnd(pg, nullptr) == 1;
    r = PQgetResult(pg);
    bien = bien && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!bien) std::fprintf(stderr, "piso: COPY: %s", PQerrorMessage(pg));
    PQclear(r);
    while ((r = PQgetResult(pg))) PQclear(r);
    return bien;
}

}  // namespace Medicion
