// The Z1 detail of a closing period of 20,000 operation rows (two days, two
// warehouses, boletas and facturas, consumption orders) recorded at the
// station and sent to the head office on the loopback PostgreSQL, as the
// closing's first step does it (GenerarZ1): the detail recorded in one
// local transaction with the closing's next state, then its header, rows
// and totals in one head-office transaction, then the detail marked
// delivered in a second local transaction.
//
// Its floor is the same work done bare, on the sqlite3 C API (the station's
// file, with the station's durability: write-ahead log, synchronous FULL)
// and libpq, on connections opened beforehand: the period's lines read, each
// line's amount worked out in integers and written with the key it is
// counted by, and the detail grouped from them (each group's sum rounded once
// to the cent), with their header and the closing's state, and committed (what
// the recording rule asks before anything goes out: the detail stored as
// owed); the lines' keys counted at the head office (under their unique
// index, so that a local database restored from a copy never gets its rows
// counted twice), the detail sent by COPY under a header that carries the
// station's key (its unique index turns a second delivery away) and the
// totals, all committed there; then the detail marked delivered and its
// lines' keys dropped, committed at the station. Goal: within 2x of the
// floor. Shown beside it: the floor without the lines' keys (the detail
// alone, stored, sent and marked), and the station's two halves.
#include <libpq-fe.h>

#include <QApplication>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PgDesnudo.h"
#include "SqliteDirecto.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "sync/DetalleZ1.h"

namespace {

constexpr int kFilasVenta = 19000;
constexpr int kFilasAdelantadas = 1000;

void Poblar() {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        for (const char* almacen : {"01", "02"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit) "
                                    "VALUES (?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), 1.5 * p}));
    for (int i = 1; i <= kFilasVenta; ++i) {
        const bool pago = i % 3 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cAlmaCode, "
                      "cProdCode, nProdCant, nProdPrecUnit, nDscto, nMontoSoles, cOperFlagAnula, cCajaCodi, "
                      "cTurnoCodi, dOperFech) VALUES (?, 1, ?, 'B001', ?, ?, ?, ?, ?, ?, ?, ?, '05', '1', ?)",
                      {(i + 2) / 3, i % 5 ? "02" : "01", (i + 2) / 3, i % 2 ? "01" : "02", pago ? 0 : 1 + i % 200,
                       pago ? 1 : 1 + i % 4, pago ? 0.0 : 2.5, i % 13 ? 0 : -10, pago ? 30.0 : 0.0, i % 41 == 0 ? 1 : 0,
                       i <= kFilasVenta / 2 ? "2026-12-11 18:00:00" : "2026-12-12 10:00:00"}));
    }
    for (int i = 1; i <= kFilasAdelantadas / 4; ++i) {
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cCajaCodi, "
                                "cOperCodeAnul, dOperFech) VALUES (?, ?, '1', ?, '05', 0, '2026-12-12 11:00:00')",
                                {i, 20 + i % 2, i % 2 ? "11" : "10"}));
        for (int l = 0; l < 3; ++l)
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, "
                                    "nProdCant, nProdPrecUnit, nDscto) VALUES (?, '01', ?, 2, 10, 0)",
                                    {i, 1 + (i + l) % 200}));
    }
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE CONFIGURACION SET cOperId = 0, cOperIdP = 0");
    t.Confirmar();
}

// The detail recorded and sent by the previous run, taken away at both ends
// (the rows it counted too) so that each run records and sends it.
void VaciarCentral(Conexion& c) {
    objDBAdmin.EjecutarSentencia(c, "DELETE FROM TDETALLEZ1");
    objDBAdmin.EjecutarSentencia(c, "DELETE FROM TCABECERAZ1");
    objDBAdmin.EjecutarSentencia(c, "DELETE FROM FilaContada");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM EnvioZ1Fila");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM EnvioZ1Detalle");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM EnvioZ1");
}

// The floor, on the bare libraries: `filas` reads the period's lines with
// their keys, quantities, prices and percentages (the period itself, a
// lookup of three highest numbers, read once beforehand); each line's amount
// is worked out exact in ten-thousandths of a cent and each group's sum
// rounded once, in plain integers. With bClaves the lines are kept with
// their keys and amounts beside the detail and their keys counted at the
// head office, as the station does; without, only the detail goes.
// *enviadas: the rows sent.
bool PisoDesnudo(Medicion::SqliteDirecto& db, PGconn* pg, const Sentencia& filas, bool bClaves, int* enviadas) {
    const qlonglong clave = qlonglong(QRandomGenerator::global()->generate64() & 0x7FFFFFFFFFFFFFFFULL);
    const QByteArray entrega = "Z1:" + QByteArray::number(clave);
    // 1. Stored as owed, with the closing's next state.
    bool bien =
        db.Sql("BEGIN") && db.Ejecutar(Sentencia("INSERT INTO EnvioZ1 (nClaveEnvio, cCajaCodi, dFecha, cSincroFlag) "
                                                 "VALUES (?, '05', '2026-12-12 20:00:00', 0)",
                                                 {clave}));
    const qlonglong nEnvio = sqlite3_last_insert_rowid(db.db());
    struct Grupo {
        double cantidad = 0;
        long long unidades = 0;
    };
    std::map<std::tuple<QByteArray, QByteArray, QByteArray, QByteArray, long long>, Grupo> grupos;
    sqlite3_stmt* lee = nullptr;
    sqlite3_stmt* escribe = nullptr;
    const QByteArray sql = filas.sql.toUtf8();
    bien = bien && sqlite3_prepare_v2(db.db(), sql.constData(), -1, &lee, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db.db(),
                              "INSERT INTO EnvioZ1Fila (nEnvio, nClaveEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo, "
                              "cProdCode, nProdCant, nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              -1, &escribe, nullptr) == SQLITE_OK;
    for (int i = 0; bien && i < filas.valores.size(); ++i)
        sqlite3_bind_int64(lee, i + 1, filas.valores[i].toLongLong());
    auto texto = [](sqlite3_stmt* st, int c) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    while (bien && sqlite3_step(lee) == SQLITE_ROW) {
        const double cantidad = sqlite3_column_double(lee, 6);
        const long long centimos = std::llround(sqlite3_column_double(lee, 7) * 100);
        const long long pct = std::llround(sqlite3_column_double(lee, 8) * 100);
        const long long unidades = std::llround(cantidad) * centimos * (10000 + pct);
        Grupo& g = grupos[{texto(lee, 1), texto(lee, 2), texto(lee, 3), texto(lee, 4), sqlite3_column_int64(lee, 5)}];
        g.cantidad += cantidad;
        g.unidades += unidades;
        if (!bClaves) continue;
        sqlite3_bind_int64(escribe, 1, nEnvio);
        sqlite3_bind_value(escribe, 2, sqlite3_column_value(lee, 0));
        for (int c = 1; c <= 5; ++c) sqlite3_bind_value(escribe, c + 2, sqlite3_column_value(lee, c));
        sqlite3_bind_double(escribe, 8, cantidad);
        sqlite3_bind_double(escribe, 9, double(unidades) / 1000000.0);
        bien = sqlite3_step(escribe) == SQLITE_DONE && sqlite3_reset(escribe) == SQLITE_OK;
    }
    sqlite3_finalize(lee);
    sqlite3_finalize(escribe);
    escribe = nullptr;
    bien = bien && sqlite3_prepare_v2(db.db(),
                                      "INSERT INTO EnvioZ1Detalle (nEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo, "
                                      "cProdCode, nProdCant, nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                      -1, &escribe, nullptr) == SQLITE_OK;
    for (auto it = grupos.begin(); bien && it != grupos.end(); ++it) {
        const auto& [k, g] = *it;
        sqlite3_bind_int64(escribe, 1, nEnvio);
        sqlite3_bind_text(escribe, 2, std::get<0>(k).constData(), int(std::get<0>(k).size()), SQLITE_STATIC);
        sqlite3_bind_text(escribe, 3, std::get<1>(k).constData(), int(std::get<1>(k).size()), SQLITE_STATIC);
        sqlite3_bind_text(escribe, 4, std::get<2>(k).constData(), int(std::get<2>(k).size()), SQLITE_STATIC);
        sqlite3_bind_text(escribe, 5, std::get<3>(k).constData(), int(std::get<3>(k).size()), SQLITE_STATIC);
        sqlite3_bind_int64(escribe, 6, std::get<4>(k));
        sqlite3_bind_double(escribe, 7, g.cantidad);
        // Half a cent up, once.
        sqlite3_bind_double(escribe, 8, double((g.unidades + (g.unidades >= 0 ? 5000 : -5000)) / 10000) / 100.0);
        bien = sqlite3_step(escribe) == SQLITE_DONE && sqlite3_reset(escribe) == SQLITE_OK;
    }
    sqlite3_finalize(escribe);
    bien = bien && db.Ejecutar(Sentencia("UPDATE Configuracion SET iCierreCaja = 2")) && db.Sql("COMMIT");
    if (!bien) return false;

    // 2. Read back and sent under its key, with its totals (and the lines'
    // keys counted there).
    sqlite3_stmt* st = nullptr;
    QByteArray claves = "{";
    if (bClaves) {
        if (sqlite3_prepare_v2(db.db(),
                               "SELECT DISTINCT nClaveEnvio FROM EnvioZ1Fila WHERE nEnvio = ? AND nClaveEnvio IS NOT "
                               "NULL",
                               -1, &st, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_int64(st, 1, nEnvio);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (claves.size() > 1) claves += ',';
            claves += QByteArray::number(sqlite3_column_int64(st, 0));
        }
        sqlite3_finalize(st);
    }
    claves += '}';
    if (sqlite3_prepare_v2(db.db(),
                           "SELECT cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto "
                           "FROM EnvioZ1Detalle WHERE nEnvio = ? ORDER BY rowid",
                           -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, nEnvio);
    QByteArray copia;
    double cantidad = 0, monto = 0;
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        copia += "@";  // the header's id, known once it is made
        for (int c = 0; c < 7; ++c) {
            copia += '\t';
            const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            copia += texto ? QByteArray(texto) : QByteArray("\\N");
        }
        copia += '\n';
        cantidad += sqlite3_column_double(st, 5);
        monto += sqlite3_column_double(st, 6);
        ++n;
    }
    sqlite3_finalize(st);
    if (!Medicion::ComandoPg(pg, "BEGIN")) return false;
    const QByteArray cabecera =
        "INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, dFecha, nidEstado, cCierre, nCantidadTotal, nMontoTotal) VALUES "
        "(nextval('seq_TCABECERAZ1'), '05', now(), -1, '" +
        entrega + "', " + QByteArray::number(cantidad, 'f', 2) + ", " + QByteArray::number(monto, 'f', 2) +
        ") ON CONFLICT DO NOTHING RETURNING nidZ1";
    PGresult* r = PQexec(pg, cabecera.constData());
    bien = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    const QByteArray id = bien ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    PQclear(r);
    if (bien && bClaves) {
        const char* valores[2] = {claves.constData(), entrega.constData()};
        r = PQexecParams(pg,
                         "INSERT INTO FilaContada (cCajaCodi, cCuenta, nClaveEnvio, cEntrega) SELECT '05', 'Z1', k, $2 "
                         "FROM unnest($1::bigint[]) k ON CONFLICT (nClaveEnvio, cCajaCodi, cCuenta) DO NOTHING",
                         2, nullptr, valores, nullptr, nullptr, 0);
        bien = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!bien) std::fprintf(stderr, "FilaContada: %s", PQerrorMessage(pg));
        PQclear(r);
    }
    if (bien) {
        copia.replace("@", id);
        bien = Medicion::CopiarPg(pg,
                                  "COPY TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode, "
                                  "nProdCant, nMonto) FROM STDIN",
                                  copia);
    }
    if (!Medicion::ComandoPg(pg, bien ? "COMMIT" : "ROLLBACK") || !bien) return false;

    // 3. Marked delivered (the lines' keys are the head office's now).
    if (!db.Sql("BEGIN") || !db.Ejecutar(Sentencia("UPDATE EnvioZ1 SET cSincroFlag = 1 WHERE nEnvio = ?", {nEnvio})) ||
        (bClaves && !db.Ejecutar(Sentencia("DELETE FROM EnvioZ1Fila WHERE nEnvio = ?", {nEnvio}))) || !db.Sql("COMMIT"))
        return false;
    *enviadas = n;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    if (!Medicion::UsarCentral(estacion, central)) return 2;
    sCaja = "05";
    Poblar();

    Conexion c;
    objDBAdmin.AbrirBD(c, sConnectStringLogistica);
    Medicion::SqliteDirecto db;
    const QByteArray info = QString("host=127.0.0.1 port=%1 dbname=%2 user=postgres")
                                .arg(QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT")), c.db().databaseName())
                                .toUtf8();
    PGconn* pg = PQconnectdb(info.constData());
    if (PQstatus(pg) != CONNECTION_OK || !db.Abrir(cnnLocal.db().databaseName(), true)) {
        std::fprintf(stderr, "conexiones del piso: %s %s\n", PQerrorMessage(pg), qPrintable(db.Error()));
        return 2;
    }
    int filas = 0, filasSinClaves = 0;
    Sentencia lineas;
    bool pisoBien = ConsultaDetalleZ1(&lineas);
    const Medicion::Medida piso = Medicion::Medir(
        15, [&](int) { pisoBien = PisoDesnudo(db, pg, lineas, true, &filas) && pisoBien; }, 1,
        [&](int) { VaciarCentral(c); });
    const Medicion::Medida pisoSinClaves = Medicion::Medir(
        15, [&](int) { pisoBien = PisoDesnudo(db, pg, lineas, false, &filasSinClaves) && pisoBien; }, 1,
        [&](int) { VaciarCentral(c); });
    db.Cerrar();
    PQfinish(pg);
    if (!pisoBien) {
        std::fprintf(stderr, "el piso falló: %s\n", qPrintable(db.Error()));
        return 2;
    }
    bool enviado = true;
    const Medicion::Medida detalle = Medicion::Medir(
        15, [&](int) { enviado = GenerarZ1(true) && enviado; }, 1, [&](int) { VaciarCentral(c); });
    // Its two halves, for reference: the detail recorded at the station, and
    // its delivery (head office and mark).
    const Medicion::Medida grabado = Medicion::Medir(
        15, [&](int) { enviado = GrabarDetalleZ1(2) && enviado; }, 1, [&](int) { VaciarCentral(c); });
    const Medicion::Medida entrega = Medicion::Medir(
        15, [&](int) { enviado = EntregarDetallesZ1() && enviado; }, 1,
        [&](int) {
            VaciarCentral(c);
            enviado = GrabarDetalleZ1(2) && enviado;
        });
    Recordset rs;
    objDBAdmin.EjecutarConsulta(c, "SELECT COUNT(*) FROM TDETALLEZ1", rs);
    std::printf("filas del detalle: %d (en la central: %s)\n", filas, qPrintable(rs[0].toString()));
    bool bien = Medicion::Informar("detalle Z1 (20.000 filas, central PostgreSQL)", detalle, piso, 2.0);
    Medicion::Informar("  piso sin las claves de las líneas", detalle, pisoSinClaves, 0);
    Medicion::InformarReferencia("  grabado en la estación", grabado);
    Medicion::InformarReferencia("  entregado a la central y marcado", entrega);
    if (!enviado || filas <= 0 || filasSinClaves != filas || rs[0].toInt() != filas) {
        std::printf("  el detalle no llegó entero a la central\n");
        bien = false;
    }
    objDBAdmin.CerrarBD(c);
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}
