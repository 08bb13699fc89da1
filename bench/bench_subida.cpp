// The upload of a closed shift of 20,000 rows (6,000 tickets of three lines,
// 1,000 advance-sale operations with one product line each), of ten times and
// of fifty times as many, to a head office on the loopback PostgreSQL. Each
// size runs in a fresh process of its own (this program started again), so
// that its peak resident memory is its own. The upload, its floor and the
// pipe below run in turns, three rounds of one of each, the first of a
// round moving round by round; each ratio is printed with its spread over
// the rounds (lowest, median, highest) and its goal holds on the median.
//
// Its floor is the whole job done bare, in a fresh process too, on
// connections opened beforehand: the rows owed read from the station with
// the sqlite3 C API a batch at a time (as many rows a batch as the upload),
// each batch written as COPY text straight from the stored values, sent by
// COPY FROM STDIN into the head-office tables in a transaction of its own
// (libpq), and then marked sent at the station in a local transaction
// (synchronous FULL), the same durability as the upload's; the closing
// summary with its lines likewise. Goals: within 2x of the floor, and the
// memory at 1,000,000 rows within 1.2x of that at 20,000. Every row must
// reach the head office exactly once, also after a second run.
//
// A second floor is the pipe an administrator would run by hand: for each
// table the upload writes rows into (the ticket lines, the advance-sale
// operations and their product lines, the closing summary and its lines),
// the sqlite3 command-line program prints the rows owed as tab-separated
// text, in the head office's columns and forms (the head office's line
// numbers after the till's, the public's customer fields), into
// `psql -c "\copy TABLE (columns) FROM STDIN"`, one table after the other,
// timed whole from the start of the first program to the end of the last,
// into the same emptied head-office tables, which end with the same rows as
// the upload leaves. It marks nothing at the station and keeps no batch
// apart (one transaction a table), and leaves out the run's Z1 header and
// its synchronisation note (a row each): less than the upload's work.
// Goal: within 1.5x of it.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PgDesnudo.h"
#include "PlanesConsulta.h"
#include "PorTamanos.h"
#include "ProcesoNuevo.h"
#include "Recursos.h"
#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

namespace {

constexpr int kLineasPorTicket = 3;
// Rounds of the upload, its floor and the pipe, each round one of each.
constexpr int kRondas = 3;

struct Tamano {
    int tickets, operaciones, veces;
    qlonglong Filas() const { return qlonglong(tickets) * kLineasPorTicket + operaciones; }
};

Tamano DeFilas(qlonglong filas) {
    const int operaciones = int(filas / 20);
    return {int((filas - operaciones) / kLineasPorTicket), operaciones, filas > 500000 ? 1 : filas > 50000 ? 2 : 5};
}

bool Sql(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const bool bien = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!bien) std::fprintf(stderr, "%s: %s\n", sql, error);
    sqlite3_free(error);
    return bien;
}

// The closed shift, written bare in one transaction (not measured): tickets
// of three lines (one in ten by card), advance-sale operations with one
// product line, the closing summary with two lines.
bool Poblar(sqlite3* db, const Tamano& t) {
    if (!Sql(db, "BEGIN")) return false;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, "
                       "nProdCant, nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, "
                       "cDocCodigo, cCajaCodi, cTurnoCodi, nServicio, nClaveEnvio) VALUES (?, 'ana', ?, 1, '01', ?, ?, "
                       "5.5, '2026-12-12 09:15:00', 1, 0, '02', 'B01', ?, '005', '1', 0.5, random())",
                       -1, &st, nullptr);
    bool bien = st != nullptr;
    for (int ticket = 1; bien && ticket <= t.tickets; ++ticket) {
        const QByteArray tarjeta =
            ticket % 10 == 0 ? QString("%1").arg(ticket % 50 + 1, 8, 10, QChar('0')).toLatin1() : QByteArray();
        for (int l = 0; bien && l < kLineasPorTicket; ++l) {
            sqlite3_bind_int(st, 1, ticket);
            sqlite3_bind_text(st, 2, tarjeta.constData(), int(tarjeta.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, 1 + (ticket * 7 + l) % 300);
            sqlite3_bind_int(st, 4, 1 + l);
            sqlite3_bind_int(st, 5, ticket);
            bien = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    sqlite3_stmt* op = nullptr;
    sqlite3_stmt* linea = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, "
                       "nMontoSoles, sGlosa, cEstado, cCajaCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, "
                       "cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo, nClaveEnvio) VALUES (?, 22, "
                       "'2026-12-12 09:30:00', '', 1, 40, 'PAGO A CUENTA', '1', '005', 'ana', 0, 0, 0, '12', 'P01', ?, "
                       "random())",
                       -1, &op, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                       "nProdPrecUnit, nDscto, nServicio, nItem) VALUES (?, '01', ?, 2, 10, 0, 0, 1)",
                       -1, &linea, nullptr);
    bien = bien && op && linea;
    for (int o = 1; bien && o <= t.operaciones; ++o) {
        sqlite3_bind_int(op, 1, o);
        sqlite3_bind_int(op, 2, o);
        sqlite3_bind_int(linea, 1, o);
        sqlite3_bind_int(linea, 2, 1 + o % 300);
        bien = sqlite3_step(op) == SQLITE_DONE && sqlite3_reset(op) == SQLITE_OK &&
               sqlite3_step(linea) == SQLITE_DONE && sqlite3_reset(linea) == SQLITE_OK;
    }
    sqlite3_finalize(op);
    sqlite3_finalize(linea);
    return bien &&
           Sql(db,
               "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, "
               "CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, nClaveEnvio) VALUES (1, '005', 20000, "
               "99000, '2026-12-12', 'B01-1/B01-6000', '', 'Z1: 000001', 0, 0, 0, 0, random())") &&
           Sql(db,
               "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES "
               "(1, '005', 1, 57, 'GASEOSA', 3), (1, '005', 2, 58, 'AGUA', 1)") &&
           Sql(db, "COMMIT");
}

const char* const kVaciarCentral =
    "TRUNCATE Operacion, OperacionParalela, OperacionParalelaProducto, CabeceraZ, DetalleZ, TDETALLEZ1, TCABECERAZ1, "
    "TSINCRONIZACION";

// Back to the shift as closed, nothing sent (not measured).
bool Reponer(PGconn* pg, sqlite3* db) {
    PGresult* r = PQexec(pg, kVaciarCentral);
    const bool vaciada = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return vaciada && Sql(db, "BEGIN") && Sql(db, "UPDATE Operacion SET cFlagSincronizacion = '0'") &&
           Sql(db, "UPDATE OperacionParalela SET cFlagSincronizacion = NULL") &&
           Sql(db, "UPDATE CabeceraZ SET bFlagSincro = 0") && Sql(db, "UPDATE DetalleZ SET bFlagSincro = 0") &&
           Sql(db, "COMMIT");
}

// Every row at the head office exactly once and every local mark set.
bool UnaVez(const Tamano& t) {
    const qlonglong lineas = qlonglong(t.tickets) * kLineasPorTicket;
    const bool bien =
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT cOperIdCaja) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT nClaveEnvio) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalela") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT cOperCode) FROM OperacionParalela") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalelaProducto") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM CabeceraZ") == 1 &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM DetalleZ") == 2 &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cFlagSincronizacion = '1'") == lineas &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1'") ==
            t.operaciones &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 1") == 1;
    if (!bien) std::fprintf(stderr, "filas en la central o marcas locales distintas de lo esperado\n");
    return bien;
}

// ---- the floor: the whole job on the bare libraries ----------------------------------------------

// One field of COPY text from a column of the row read (escaped; NULL: \N).
void Campo(QByteArray& copia, sqlite3_stmt* st, int col) {
    if (sqlite3_column_type(st, col) == SQLITE_NULL) {
        copia += "\\N";
        return;
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const int n = sqlite3_column_bytes(st, col);
    for (int i = 0; i < n; ++i) {
        switch (t[i]) {
        case '\\': copia += "\\\\"; break;
        case '\t': copia += "\\t"; break;
        case '\n': copia += "\\n"; break;
        case '\r': copia += "\\r"; break;
        default: copia += t[i];
        }
    }
}

// The keys of a batch marked sent at the station, in one local transaction.
bool Marcar(sqlite3* db, const char* sql, const QByteArray& claves) {
    sqlite3_stmt* st = nullptr;
    bool bien = Sql(db, "BEGIN") && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    const QByteArray lista = "[" + claves + "]";
    bien = bien && sqlite3_bind_text(st, 1, lista.constData(), int(lista.size()), SQLITE_STATIC) == SQLITE_OK &&
           sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return Sql(db, bien ? "COMMIT" : "ROLLBACK") && bien;
}

bool Piso(PGconn* pg, sqlite3* db, int porLote) {
    const QByteArray limite = " LIMIT " + QByteArray::number(porLote);
    // Tickets: the head office numbers its rows after the till's highest.
    PGresult* r = PQexec(pg, "SELECT COALESCE(MAX(cOperID), 0) FROM Operacion WHERE cCajaCodi = '005'");
    qlonglong siguiente = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
    PQclear(r);
    if (siguiente < 0) return false;
    sqlite3_stmt* st = nullptr;
    const QByteArray lectura =
        "SELECT cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, "
        "cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, nMontoDolares, cTurnoCodi, nDscto, nServicio, "
        "cDocCodigo, cDocSerie, cDocTipo, cRuc, IdLocal, nClaveEnvio FROM Operacion WHERE "
        "COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0 AND cOperFlagAbierto = 0 AND cOperID > ? "
        "ORDER BY cOperID" +
        limite;
    if (sqlite3_prepare_v2(db, lectura.constData(), -1, &st, nullptr) != SQLITE_OK) return false;
    qlonglong despues = 0;
    bool bien = true;
    for (;;) {
        QByteArray copia, claves;
        int filas = 0;
        sqlite3_bind_int64(st, 1, despues);
        while (sqlite3_step(st) == SQLITE_ROW) {
            copia += QByteArray::number(++siguiente);
            for (int c = 1; c <= 13; ++c) {
                copia += '\t';
                Campo(copia, st, c);
            }
            copia += "\t005\t0";
            for (int c = 14; c <= 16; ++c) {
                copia += '\t';
                Campo(copia, st, c);
            }
            copia +=
                "\t0\tP\xc3\xba"
                "blico en General";
            for (int c = 17; c <= 20; ++c) {
                copia += '\t';
                Campo(copia, st, c);
            }
            copia += "\t0\t";
            Campo(copia, st, 21);
            copia += '\t';
            Campo(copia, st, 0);
            copia += '\t';
            Campo(copia, st, 22);
            copia += '\n';
            despues = sqlite3_column_int64(st, 0);
            if (filas++) claves += ',';
            claves += QByteArray::number(despues);
        }
        sqlite3_reset(st);
        if (filas == 0) break;
        bien = Medicion::ComandoPg(pg, "BEGIN") &&
               Medicion::CopiarPg(
                   pg,
                   "COPY Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, "
                   "nMontoDolares, cCajaCodi, cFlagSincronizacion, cTurnoCodi, nDscto, nServicio, cCodiCLie, "
                   "vDescClie, cDocCodigo, cDocSerie, cDocTipo, cRuc, iTipoCliente, IdLocal, cOperIdCaja, "
                   "nClaveEnvio) FROM STDIN",
                   copia) &&
               Medicion::ComandoPg(pg, "COMMIT") &&
               Marcar(db,
                      "UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperID IN (SELECT value FROM "
                      "json_each(?))",
                      claves);
        if (!bien || filas < porLote) break;
    }
    sqlite3_finalize(st);
    if (!bien) return false;

    // Advance-sale operations with their product lines.
    sqlite3_stmt* ops = nullptr;
    sqlite3_stmt* lineas = nullptr;
    const QByteArray lecturaOps =
        "SELECT cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, "
        "nVueltoSoles, sGlosa, cEstado, cTurnoCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cDocCodigo, cDocSerie, "
        "cDocTipo, nClaveEnvio FROM OperacionParalela WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND "
        "cOperFlagAbierto = 0 AND COALESCE(cOperCodeAnul, 0) = 0 AND cOperCode > ? ORDER BY cOperCode" +
        limite;
    if (sqlite3_prepare_v2(db, lecturaOps.constData(), -1, &ops, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "SELECT p.cOperCode, p.cAlmaCode, p.cProdCode, p.nProdCant, p.nProdPrecUnit, p.nDscto, "
                           "p.nServicio, p.nItem, p.cSupervisor, o.nClaveEnvio FROM OperacionParalelaProducto p JOIN "
                           "OperacionParalela o ON o.cOperCode = p.cOperCode WHERE p.cProdCode <> 0 AND p.cOperCode "
                           "IN (SELECT value FROM json_each(?))",
                           -1, &lineas, nullptr) != SQLITE_OK)
        return false;
    despues = 0;
    for (;;) {
        QByteArray copia, copiaLineas, claves;
        int filas = 0;
        sqlite3_bind_int64(ops, 1, despues);
        while (sqlite3_step(ops) == SQLITE_ROW) {
            copia += "005";
            for (int c = 0; c <= 10; ++c) {
                copia += '\t';
                Campo(copia, ops, c);
            }
            copia += "\t0";
            for (int c = 11; c <= 14; ++c) {
                copia += '\t';
                Campo(copia, ops, c);
            }
            copia +=
                "\t0\tP\xc3\xba"
                "blico en General\t0";
            for (int c = 15; c <= 18; ++c) {
                copia += '\t';
                Campo(copia, ops, c);
            }
            copia += '\n';
            despues = sqlite3_column_int64(ops, 0);
            if (filas++) claves += ',';
            claves += QByteArray::number(despues);
        }
        sqlite3_reset(ops);
        if (filas == 0) break;
        const QByteArray lista = "[" + claves + "]";
        sqlite3_bind_text(lineas, 1, lista.constData(), int(lista.size()), SQLITE_STATIC);
        while (sqlite3_step(lineas) == SQLITE_ROW) {
            copiaLineas += "005";
            for (int c = 0; c <= 9; ++c) {
                copiaLineas += '\t';
                Campo(copiaLineas, lineas, c);
            }
            copiaLineas += '\n';
        }
        sqlite3_reset(lineas);
        bien =
            Medicion::ComandoPg(pg, "BEGIN") &&
            Medicion::CopiarPg(
                pg,
                "COPY OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, "
                "nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cFlagSincronizacion, "
                "cTurnoCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cCodiCLie, vDescClie, iTipoCliente, "
                "cDocCodigo, cDocSerie, cDocTipo, nClaveEnvio) FROM STDIN",
                copia) &&
            Medicion::CopiarPg(pg,
                               "COPY OperacionParalelaProducto (cCajaCodi, cOperCode, cAlmaCode, cProdCode, nProdCant, "
                               "nProdPrecUnit, nDscto, nServicio, nItem, cSupervisor, nClaveEnvio) FROM STDIN",
                               copiaLineas) &&
            Medicion::ComandoPg(pg, "COMMIT") &&
            Marcar(db,
                   "UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode IN (SELECT value "
                   "FROM json_each(?))",
                   claves);
        if (!bien || filas < porLote) break;
    }
    sqlite3_finalize(ops);
    sqlite3_finalize(lineas);

    // The closing summary and its lines.
    return bien && Medicion::ComandoPg(pg, "BEGIN") &&
           Medicion::ComandoPg(
               pg,
               "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, "
               "CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, nClaveEnvio) VALUES (1, '005', "
               "20000, 99000, '2026-12-12', 'B01-1/B01-6000', '', 'Z1: 000001', 0, 0, 0, 0, 1)") &&
           Medicion::ComandoPg(pg,
                               "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES "
                               "(1, '005', 1, 57, 'GASEOSA', 3), (1, '005', 2, 58, 'AGUA', 1)") &&
           Medicion::ComandoPg(pg, "COMMIT") && Sql(db, "BEGIN") && Sql(db, "UPDATE CabeceraZ SET bFlagSincro = 1") &&
           Sql(db, "UPDATE DetalleZ SET bFlagSincro = 1") && Sql(db, "COMMIT");
}

// ---- the second floor: sqlite3 | psql \copy, table by table ---------------------------------------------

// The rows owed of each table as the sqlite3 program prints them, in the
// head office's columns, and the \copy that takes them.
struct Tuberia {
    const char* seleccion;
    const char* copia;
};

const Tuberia kTuberias[] = {
    {"SELECT row_number() OVER (ORDER BY cOperCode, cOperID), cOperCode, trim(cUserDesc), trim(nTarjNumb), "
     "trim(cAlmaCode), cProdCode, nProdCant, nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, "
     "cOperFlagAbierto, nMontoDolares, '005', '0', trim(cTurnoCodi), nDscto, COALESCE(nServicio, 0), '0', "
     "'P\xc3\xba"
     "blico en General', cDocCodigo, trim(cDocSerie), trim(cDocTipo), trim(cRuc), 0, IdLocal, cOperID, "
     "nClaveEnvio FROM Operacion WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0 AND "
     "cOperFlagAbierto = 0 ORDER BY cOperCode, cOperID",
     "\\copy Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
     "dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, nMontoDolares, cCajaCodi, "
     "cFlagSincronizacion, cTurnoCodi, nDscto, nServicio, cCodiCLie, vDescClie, cDocCodigo, cDocSerie, cDocTipo, cRuc, "
     "iTipoCliente, IdLocal, cOperIdCaja, nClaveEnvio) FROM STDIN"},
    {"SELECT '005', cOperCode, cOperTipo, dOperFech, trim(nTarjNumb), nMoneda, nMontoSoles, nMontoDolares, "
     "nEfectivoSoles, nVueltoSoles, trim(sGlosa), trim(cEstado), '0', trim(cTurnoCodi), trim(cUserDesc), "
     "cOperCodeRela, "
     "COALESCE(cOperCodeAnul, 0), '0', 'P\xc3\xba"
     "blico en General', 0, cDocCodigo, trim(cDocSerie), trim(cDocTipo), "
     "nClaveEnvio FROM OperacionParalela WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cOperFlagAbierto = 0 "
     "AND COALESCE(cOperCodeAnul, 0) = 0 ORDER BY cOperCode",
     "\\copy OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
     "nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cFlagSincronizacion, cTurnoCodi, cUserDesc, "
     "cOperCodeRela, cOperCodeAnul, cCodiCLie, vDescClie, iTipoCliente, cDocCodigo, cDocSerie, cDocTipo, nClaveEnvio) "
     "FROM STDIN"},
    {"SELECT '005', p.cOperCode, trim(p.cAlmaCode), p.cProdCode, p.nProdCant, p.nProdPrecUnit, p.nDscto, "
     "COALESCE(p.nServicio, 0), COALESCE(p.nItem, 0), trim(p.cSupervisor), o.nClaveEnvio FROM "
     "OperacionParalelaProducto p JOIN OperacionParalela o ON o.cOperCode = p.cOperCode WHERE p.cProdCode <> 0 AND "
     "COALESCE(o.cFlagSincronizacion, '0') <> '1' AND o.cOperFlagAbierto = 0 AND COALESCE(o.cOperCodeAnul, 0) = 0 "
     "ORDER BY p.cOperCode, p.nItem",
     "\\copy OperacionParalelaProducto (cCajaCodi, cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, "
     "nServicio, nItem, cSupervisor, nClaveEnvio) FROM STDIN"},
    {"SELECT IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, cOperIdIni, cOperIdFin, "
     "cOperIdPIni, cOperIdPFin, nClaveEnvio, CodigoRepZ FROM CabeceraZ WHERE bFlagSincro = 0 ORDER BY IdZ",
     "\\copy CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, cOperIdIni, "
     "cOperIdFin, cOperIdPIni, cOperIdPFin, nClaveEnvio, CodigoRepZ) FROM STDIN"},
    {"SELECT IdZ, Caja, nItem, CodProd, DscProd, Cantidad FROM DetalleZ WHERE bFlagSincro = 0 ORDER BY IdZ, nItem",
     "\\copy DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) FROM STDIN"},
};

// Every table's pipe, one after the other: sqlite3's output is psql's input
// (two processes joined by a pipe, no shell between).
bool Tubo() {
    const QString base = cnnLocal.db().databaseName();
    const QStringList conexion{"-X", "-q",        "-v", "ON_ERROR_STOP=1",
                               "-h", "127.0.0.1", "-p", QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT")),
                               "-U", "postgres",  "-d", cnnLogistica.db().databaseName()};
    for (const Tuberia& t : kTuberias) {
        QProcess lector, copia;
        lector.setStandardOutputProcess(&copia);
        lector.setProcessChannelMode(QProcess::SeparateChannels);
        copia.setProcessChannelMode(QProcess::ForwardedChannels);
        lector.start("sqlite3", {"-batch", "-readonly", "-noheader", "-list", "-separator", "\t", "-nullvalue", "\\N",
                                 base, QString::fromUtf8(t.seleccion)});
        copia.start("psql", conexion + QStringList{"-c", QString::fromUtf8(t.copia)});
        const bool bien = lector.waitForFinished(-1) && copia.waitForFinished(-1) &&
                          lector.exitStatus() == QProcess::NormalExit && lector.exitCode() == 0 &&
                          copia.exitStatus() == QProcess::NormalExit && copia.exitCode() == 0;
        if (!bien) {
            std::fprintf(stderr, "tubería: %s %s\n", lector.readAllStandardError().constData(), t.copia);
            return false;
        }
    }
    return true;
}

// The pipe left at the head office the rows the upload leaves there.
bool MismasFilas(const Tamano& t) {
    const qlonglong lineas = qlonglong(t.tickets) * kLineasPorTicket;
    const bool bien =
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT cOperID) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT nClaveEnvio) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalela") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalelaProducto") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM CabeceraZ") == 1 &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM DetalleZ") == 2;
    if (!bien) std::fprintf(stderr, "la tubería dejó en la central otras filas que la subida\n");
    return bien;
}

// One size, in this fresh process: the upload (`piso`: its floor; `tubo`:
// the pipe) `veces` times after one run not measured; its times and peak
// memory go to the parent.
int Hijo(int argc, char** argv, const QStringList& argumentos) {
    const bool bPiso = argumentos.value(1) == "piso";
    const bool bTubo = argumentos.value(1) == "tubo";
    const Tamano t = DeFilas(argumentos.value(2).toLongLong());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    Medicion::CentralPg cliente(Esquema::kCliente, "_cliente");
    if (!Medicion::UsarCentral(estacion, central) || !cliente.Lista()) return 2;
    sConnectStringCliente = cliente.CadenaConexion();
    if (!objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica)) return 2;
    sCaja = "005";
    sTurno = "1";
    sUsuario = "cajero";
    bOmitirZ1Servidor = false;

    // The bare connections, opened beforehand (the station's settings).
    Medicion::ConexionesPiso c;
    if (!c.Abrir()) return 2;
    PGconn* pg = c.pg;
    sqlite3* db = c.db;
    Medicion::ComandoPg(pg, "SET synchronous_commit = on");
    if (!Poblar(db, t)) return 2;

    // The peak of the runs themselves (putting the shift back between runs
    // is not theirs). One run not measured first, but for the largest size.
    Medicion::Corridas corridas;
    std::unique_ptr<frmUpdt> ventana;
    bool bien = corridas.Correr(
        t.veces, t.veces > 1,
        [&] {
            if (!bPiso && !bTubo) ventana = std::make_unique<frmUpdt>();
            sIdZ1.clear();
            return Reponer(pg, db);
        },
        [&] {
            return bTubo   ? Tubo()
                   : bPiso ? Piso(pg, db, SubidaTurnos::FilasPorLote(Motor::PostgreSQL))
                           : SubidaTurnos::SubirTurnosCerrados(*ventana);
        },
        [&] { return bTubo ? MismasFilas(t) : UnaVez(t); });
    if (!bPiso && !bTubo && bien) {
        // A second run finds everything sent: nothing goes twice. Its
        // statements (the upload's, finding nothing owed) read with their
        // indexes; the faults are told on stderr and counted for the parent.
        frmUpdt ventana;
        const PlanesConsulta::Registro registro;
        bien = SubidaTurnos::SubirTurnosCerrados(ventana) && UnaVez(t);
        corridas.memoria = std::max(corridas.memoria, Medicion::PicoMemoriaMb());
        const QStringList faltas = PlanesConsulta::Faltas(cnnLocal, registro.Sentencias());
        for (const QString& f : faltas) std::fprintf(stderr, "lectura sin su índice: %s\n", qPrintable(f));
        Medicion::InformarAlPadre("faltas_plan", double(faltas.size()));
    }
    objDBAdmin.CerrarBD(cnnLogistica);
    if (!bien) return 1;
    Medicion::InformarCorridas(corridas);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList hijo = Medicion::ArgumentosHijo(argc, argv);
    if (!hijo.isEmpty()) return Hijo(argc, argv, hijo);
    QCoreApplication app(argc, argv);
    bool bien = true;
    double memoriaBase = 0;
    // Sizes named on the command line run alone (by hand, to look at one).
    QList<qlonglong> tamanos{20000, 200000, 1000000};
    if (argc > 1) {
        tamanos.clear();
        for (int i = 1; i < argc; ++i) tamanos << QByteArray(argv[i]).toLongLong();
    }
    for (const qlonglong filas : std::as_const(tamanos)) {
        const QString n = QString::number(filas);
        // The upload, its floor and the pipe in turns, kRondas rounds, the
        // one to go first moving round by round: a drift of the machine's
        // load falls on all three alike. Each round gives its two ratios;
        // the goals hold on their medians, and the spread is printed.
        const char* const kClases[] = {"subida", "piso", "tubo"};
        std::vector<QMap<QString, double>> rondas[3];
        for (int ronda = 0; ronda < kRondas; ++ronda)
            for (int k = 0; k < 3; ++k) {
                const int c = (ronda + k) % 3;
                const auto m = Medicion::CorrerHijo({kClases[c], n}, QProcessEnvironment::systemEnvironment(), 1800000);
                if (!m.contains("mediana")) return 2;
                if (m.value("faltas_plan") > 0) {
                    std::printf("  planes (subida): %.0f lectura(s) sin su índice  FUERA DE META\n",
                                m.value("faltas_plan"));
                    bien = false;
                }
                rondas[c].push_back(m);
            }
        std::vector<double> vsPiso, vsTubo;
        for (int ronda = 0; ronda < kRondas; ++ronda) {
            const double subida = rondas[0][ronda].value("mediana");
            vsPiso.push_back(subida / rondas[1][ronda].value("mediana"));
            vsTubo.push_back(subida / rondas[2][ronda].value("mediana"));
            std::printf("  ronda %d: subida %.1f ms, piso %.1f ms (%.2fx), tubería %.1f ms (%.2fx)\n", ronda + 1,
                        subida, rondas[1][ronda].value("mediana"), vsPiso.back(), rondas[2][ronda].value("mediana"),
                        vsTubo.back());
        }
        // Each kind's figures over the rounds: the median of its medians and
        // p95s, the highest peak of memory, the median CPU.
        QMap<QString, double> figuras[3];
        for (int c = 0; c < 3; ++c) {
            std::vector<double> medianas, p95, cpu;
            for (const auto& m : rondas[c]) {
                medianas.push_back(m.value("mediana"));
                p95.push_back(m.value("p95"));
                cpu.push_back(m.value("cpu"));
                figuras[c]["memoria"] = std::max(figuras[c].value("memoria"), m.value("memoria"));
            }
            figuras[c]["mediana"] = Medicion::Resumir(medianas).mediana;
            figuras[c]["p95"] = Medicion::Resumir(p95).mediana;
            figuras[c]["cpu"] = Medicion::Resumir(cpu).mediana;
        }
        const QByteArray nombre = QString("subida de %1 filas vs su piso").arg(filas).toUtf8();
        bien = Medicion::InformarTamano(nombre.constData(), figuras[0], figuras[1], 0, memoriaBase) && bien;
        const QByteArray vsTuboNombre = QString("subida de %1 filas vs sqlite3 | psql").arg(filas).toUtf8();
        Medicion::Informar(vsTuboNombre.constData(), {figuras[0].value("mediana"), figuras[0].value("p95")},
                           {figuras[2].value("mediana"), figuras[2].value("p95")}, 0);
        bien = Medicion::InformarRondas("  su razón al piso", vsPiso, 2.0) && bien;
        bien = Medicion::InformarRondas("  su razón a la tubería", vsTubo, 1.5) && bien;
    }
    return bien ? 0 : 1;
}
