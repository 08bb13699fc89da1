// The bare libpq under the benchmarks' floors: a statement without values
// run to its end, and a COPY FROM STDIN of text already written. Both tell
// a failure on stderr.
#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <cstdio>

namespace Medicion {

inline bool ComandoPg(PGconn* pg, const char* sql) {
    PGresult* r = PQexec(pg, sql);
    const bool bien = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!bien) std::fprintf(stderr, "piso: %s: %s", sql, PQerrorMessage(pg));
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
