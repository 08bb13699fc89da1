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
// and libpq, on connections opened beforehand: the period read and its
// lines, each line's amount worked out to the cent in plain integers and
// written with the key it is counted by, and the detail grouped from them
// (each group the sum of its lines), with their period, header and the
// closing's state, and committed (what
// the recording rule asks before anything goes out: the detail stored as
// owed); the lines' keys counted at the head office (under their unique
// index, so that a local database restored from a copy never gets its rows
// counted twice), the detail sent by COPY under a header that carries the
// station's key (its unique index turns a second delivery away) and the
// totals, all committed there; then the detail marked delivered and its
// lines' keys dropped, committed at the station. Goal: within 2x of the
// floor. Shown beside it: the floor without the lines' keys (the detail
// alone, stored, sent and marked), and the station's two halves. The detail
// and its floor take turns; the first of each is compared (the same rows at
// both ends).
#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "CentralPg.h"
#include "CifrasDesnudas.h"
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
constexpr int kVeces = 15;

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

// What a detail left, its keys and moments aside: at the station the
// detail's rows, its period and marks and the closing's state; at the head
// office its header's state and totals, its rows and the lines' keys it
// counted.
QStringList Rastro(Conexion& central) {
    QStringList r;
    const auto leer = [&](Conexion& cnn, const char* sql) {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(cnn, sql, rs);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            for (int k = 0; k < rs.FieldCount(); ++k) fila << rs[k].toString();
            r << fila.join(" ");
        }
    };
    leer(cnnLocal,
         "SELECT cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto FROM EnvioZ1Detalle ORDER BY "
         "cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode");
    leer(cnnLocal, "SELECT cCajaCodi, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, cSincroFlag FROM EnvioZ1");
    leer(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1Fila");
    leer(cnnLocal, "SELECT iCierreCaja FROM Configuracion");
    leer(central, "SELECT cCajaCodi, nidEstado, nCantidadTotal, nMontoTotal FROM TCABECERAZ1");
    leer(central,
         "SELECT cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode, nProdCant, nMonto FROM TDETALLEZ1 ORDER BY "
         "cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode");
    leer(central, "SELECT cCajaCodi, cCuenta, COUNT(*) FROM FilaContada GROUP BY cCajaCodi, cCuenta");
    return r;
}

// The floor, on the bare libraries: the period read (past the last
// detail's end, or the last closing's marks), its lines read with their
// keys, quantities, prices and percentages; each line's amount worked out to
// the cent in plain integers (support/CifrasDesnudas.h) and each group's sum
// of them. With bClaves the lines are kept with their keys and amounts
// beside the detail and their keys counted at the head office, as the
// station does; without, only the detail goes. *enviadas: the rows sent.
bool PisoDesnudo(Medicion::SqliteDirecto& db, PGconn* pg, bool bClaves, int* enviadas) {
    const qlonglong clave = qlonglong(QRandomGenerator::global()->generate64() & 0x7FFFFFFFFFFFFFFFULL);
    const QByteArray entrega = "Z1:" + QByteArray::number(clave);
    // 1. Stored as owed, with the closing's next state.
    if (!db.Sql("BEGIN")) return false;
    sqlite3_stmt* lee = nullptr;
    sqlite3_stmt* escribe = nullptr;
    QVariant desde, desdeP;
    qlonglong hasta = 0, hastaP = 0;
    bool pendiente = false;
    bool bien = sqlite3_prepare_v2(db.db(),
                                   "SELECT (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion), (SELECT "
                                   "COALESCE(MAX(cOperCode), 0) FROM OperacionParalela), (SELECT cOperIdFin FROM "
                                   "EnvioZ1 ORDER BY nEnvio DESC LIMIT 1), (SELECT cOperIdPFin FROM EnvioZ1 ORDER BY "
                                   "nEnvio DESC LIMIT 1), cZ1PendOperId, cZ1PendOperIdP, cOperId, cOperIdP FROM "
                                   "Configuracion",
                                   -1, &lee, nullptr) == SQLITE_OK &&
                sqlite3_step(lee) == SQLITE_ROW;
    if (bien) {
        hasta = sqlite3_column_int64(lee, 0);
        hastaP = sqlite3_column_int64(lee, 1);
        // The first pair of ends that is set: the last detail's, a pending
        // one's, the closing's.
        for (int c = 2; c <= 6 && desde.isNull(); c += 2)
            if (sqlite3_column_type(lee, c) != SQLITE_NULL && sqlite3_column_type(lee, c + 1) != SQLITE_NULL) {
                desde = sqlite3_column_int64(lee, c);
                desdeP = sqlite3_column_int64(lee, c + 1);
                pendiente = c == 4;
            }
    }
    sqlite3_finalize(lee);
    lee = nullptr;
    bien = bien && db.Ejecutar(Sentencia("INSERT INTO EnvioZ1 (nClaveEnvio, cCajaCodi, dFecha, cOperIdIni, "
                                         "cOperIdFin, cOperIdPIni, cOperIdPFin, cSincroFlag) VALUES (?, '05', "
                                         "'2026-12-12 20:00:00', ?, ?, ?, ?, 0)",
                                         {clave, desde, hasta, desdeP, hastaP}));
    const qlonglong nEnvio = sqlite3_last_insert_rowid(db.db());
    struct Grupo {
        double cantidad = 0;
        qint64 centimos = 0;
    };
    std::map<std::tuple<QByteArray, QByteArray, QByteArray, QByteArray, long long>, Grupo> grupos;
    // The sale lines not voided and the product lines of valid consumption
    // orders and notes (or of note documents), of products this station has,
    // each with the key it is counted by.
    const bool acotado = !desde.isNull();
    const QByteArray lineas =
        QByteArray(
            "SELECT (SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = o.cOperCode), "
            "o.cCajaCodi, date(o.dOperFech), o.cAlmaCode, o.cDocTipo, o.cProdCode, o.nProdCant, "
            "o.nProdPrecUnit, o.nDscto FROM Operacion o WHERE o.cProdCode <> 0 AND EXISTS (SELECT 1 FROM "
            "Producto p WHERE p.cProdCode = o.cProdCode) AND ") +
        (acotado ? "o.cOperID > ?1" : "o.cOperFlagAbierto = 1 AND ?1 IS NULL") +
        " AND o.cOperID <= ?2 AND o.cOperFlagAnula = 0 UNION ALL SELECT o.nClaveEnvio, o.cCajaCodi, "
        "date(o.dOperFech), d.cAlmaCode, o.cDocTipo, d.cProdCode, d.nProdCant, d.nProdPrecUnit, d.nDscto FROM "
        "OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = o.cOperCode WHERE d.cProdCode <> 0 "
        "AND EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = d.cProdCode) AND " +
        (acotado ? "o.cOperCode > ?3" : "o.cOperFlagAbierto = 1 AND ?3 IS NULL") +
        " AND o.cOperCode <= ?4 AND o.cOperCodeAnul = 0 AND ((o.cEstado = '1' AND o.cOperTipo IN (20, 21)) OR "
        "o.cDocTipo = '11')";
    bien = bien && sqlite3_prepare_v2(db.db(), lineas.constData(), -1, &lee, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db.db(),
                              "INSERT INTO EnvioZ1Fila (nEnvio, nClaveEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo, "
                              "cProdCode, nProdCant, nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              -1, &escribe, nullptr) == SQLITE_OK;
    if (bien) {
        Medicion::SqliteDirecto::Enlazar(lee, 1, desde);
        sqlite3_bind_int64(lee, 2, hasta);
        Medicion::SqliteDirecto::Enlazar(lee, 3, desdeP);
        sqlite3_bind_int64(lee, 4, hastaP);
    }
    auto texto = [](sqlite3_stmt* st, int c) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    while (bien && sqlite3_step(lee) == SQLITE_ROW) {
        const double cantidad = sqlite3_column_double(lee, 6);
        const qint64 centimos =
            Medicion::ImporteLinea(cantidad, sqlite3_column_double(lee, 7), sqlite3_column_double(lee, 8));
        Grupo& g = grupos[{texto(lee, 1), texto(lee, 2), texto(lee, 3), texto(lee, 4), sqlite3_column_int64(lee, 5)}];
        g.cantidad += cantidad;
        g.centimos += centimos;
        if (!bClaves) continue;
        sqlite3_bind_int64(escribe, 1, nEnvio);
        sqlite3_bind_value(escribe, 2, sqlite3_column_value(lee, 0));
        for (int c = 1; c <= 5; ++c) sqlite3_bind_value(escribe, c + 2, sqlite3_column_value(lee, c));
        sqlite3_bind_double(escribe, 8, cantidad);
        sqlite3_bind_double(escribe, 9, double(centimos) / 100);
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
        sqlite3_bind_double(escribe, 8, double(g.centimos) / 100);
        bien = sqlite3_step(escribe) == SQLITE_DONE && sqlite3_reset(escribe) == SQLITE_OK;
    }
    sqlite3_finalize(escribe);
    bien = bien &&
           (!pendiente ||
            db.Ejecutar(Sentencia("UPDATE Configuracion SET cZ1PendOperId = NULL, cZ1PendOperIdP = NULL"))) &&
           db.Ejecutar(Sentencia("UPDATE Configuracion SET iCierreCaja = 2")) && db.Sql("COMMIT");
    if (!bien) {
        db.Sql("ROLLBACK");
        return false;
    }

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
                         "FROM unnest($1::bigint[]) k ON CONFLICT (cCajaCodi, cCuenta, nClaveEnvio) DO NOTHING",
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
    // The detail and its floor in turns, each from a station and a head
    // office without it (untimed); the first of each unmeasured and
    // compared: the same detail stored and marked at the station, the same
    // header, rows and counted keys at the head office.
    int filas = 0, filasSinClaves = 0;
    bool enviado = true, pisoBien = true, igual = true;
    std::vector<double> detalle, piso, pisoSinClaves;
    for (int i = -1; i < kVeces; ++i) {
        VaciarCentral(c);
        QElapsedTimer r;
        r.start();
        enviado = GenerarZ1(true) && enviado;
        const double msDetalle = r.nsecsElapsed() / 1e6;
        const QStringList rastro = i < 0 ? Rastro(c) : QStringList();
        VaciarCentral(c);
        r.restart();
        pisoBien = PisoDesnudo(db, pg, true, &filas) && pisoBien;
        const double msPiso = r.nsecsElapsed() / 1e6;
        if (i < 0) {
            const QStringList rastroPiso = Rastro(c);
            igual = rastro == rastroPiso;
            for (int k = 0; !igual && k < std::max(rastro.size(), rastroPiso.size()); ++k)
                if (rastro.value(k) != rastroPiso.value(k)) {
                    std::printf("  el piso no grabó lo mismo: %s | %s\n", qPrintable(rastro.value(k)),
                                qPrintable(rastroPiso.value(k)));
                    break;
                }
        }
        VaciarCentral(c);
        r.restart();
        pisoBien = PisoDesnudo(db, pg, false, &filasSinClaves) && pisoBien;
        const double msSinClaves = r.nsecsElapsed() / 1e6;
        if (i < 0) continue;
        detalle.push_back(msDetalle);
        piso.push_back(msPiso);
        pisoSinClaves.push_back(msSinClaves);
    }
    // Its two halves, for reference: the detail recorded at the station, and
    // its delivery (head office and mark).
    const Medicion::Medida grabado = Medicion::Medir(
        kVeces, [&](int) { enviado = GrabarDetalleZ1(2) && enviado; }, 1, [&](int) { VaciarCentral(c); });
    const Medicion::Medida entrega = Medicion::Medir(
        kVeces, [&](int) { enviado = EntregarDetallesZ1() && enviado; }, 1,
        [&](int) {
            VaciarCentral(c);
            enviado = GrabarDetalleZ1(2) && enviado;
        });
    db.Cerrar();
    PQfinish(pg);
    Recordset rs;
    objDBAdmin.EjecutarConsulta(c, "SELECT COUNT(*) FROM TDETALLEZ1", rs);
    std::printf("filas del detalle: %d (en la central: %s)\n", filas, qPrintable(rs[0].toString()));
    bool bien = Medicion::Informar("detalle Z1 (20.000 filas, central PostgreSQL)", Medicion::Resumir(detalle),
                                   Medicion::Resumir(piso), 2.0);
    Medicion::Informar("  piso sin las claves de las líneas", Medicion::Resumir(detalle),
                       Medicion::Resumir(pisoSinClaves), 0);
    Medicion::InformarReferencia("  grabado en la estación", grabado);
    Medicion::InformarReferencia("  entregado a la central y marcado", entrega);
    if (!pisoBien) {
        std::printf("  el piso falló\n");
        bien = false;
    }
    if (!enviado || filas <= 0 || filasSinClaves != filas || rs[0].toInt() != filas) {
        std::printf("  el detalle no llegó entero a la central\n");
        bien = false;
    }
    bien = bien && igual;
    objDBAdmin.CerrarBD(c);
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}
