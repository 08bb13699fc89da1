// The full master copy (no last synchronisation date) from a head office on
// the loopback PostgreSQL into an empty station, at 50,000 articles (and
// 25,000 customers) and ten times as many. Its floor is the bare work on the
// client libraries, on connections of its own opened beforehand: the same
// head-office queries read with libpq, and their rows inserted into the
// station's tables with the sqlite3 C API (one prepared statement per table,
// one transaction). Goal: within 3x, and every row at the station.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "sync/DescargaMaestros.h"
#include "sync/frmUpdt.h"

namespace {

struct Tamano {
    int articulos, clientes, veces;
    const char* nombre;
};

const char* const kArticulos =
    "SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, "
    "A.bswCtrlStck, P.vRazSocPrv, A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida, "
    "(SELECT L.vDscLinea FROM Linea L WHERE L.CCODLINEA = A.CCODLINEA) AS Linea, "
    "COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic "
    "AND B.nNumItem = (SELECT MAX(C.nNumItem) FROM ArticuloPrecioVenta C "
    "WHERE C.cCodArtic = A.cCodArtic)), 0) AS nCostoArt, A.bFlagDetracc "
    "FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve "
    "WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1 ORDER BY A.cCodArtic";

// The head office's catalogue, sent by COPY (not measured).
bool PoblarCentral(const Tamano& t) {
    TransaccionLocal tr(cnnLogistica);
    NativoPg::Sesion pg(cnnLogistica);
    NativoPg::FilasCopia articulos, precios, clientes;
    for (int i = 1; i <= t.articulos; ++i) {
        const QString codigo = QString("%1").arg(i, 6, 10, QChar('0'));
        articulos.Fila({codigo, QString("ARTICULO %1").arg(i), QString("CAT%1").arg(i), QString("ART %1").arg(i), 1, 0,
                        0, 0, 1, 0, "UND", 0, i % 5 ? "P1" : "P2", i % 3 ? "L1" : "L2", 1, 0, "2026-01-01"});
        precios.Fila({codigo, 1, 1.5 + i % 100});
    }
    for (int i = 1; i <= t.clientes; ++i)
        clientes.Fila({i, 1, QString("APELLIDO %1").arg(i), QString("NOMBRE %1").arg(i), QString("CALLE %1").arg(i), 15,
                       1, 1, QString("9%1").arg(i, 8, 10, QChar('0')), "cliente@correo.pe", "1990-05-01", i % 700, 0,
                       "2026-01-01"});
    return pg.Ejecutar("TRUNCATE Articulo, ArticuloPrecioVenta, Cliente, Linea, Proveedor, UnidadMedida") &&
           pg.Ejecutar("INSERT INTO Linea VALUES ('L1', 'BEBIDAS'), ('L2', 'JUEGOS')") &&
           pg.Ejecutar("INSERT INTO Proveedor VALUES ('P1', 'PROVEEDOR UNO'), ('P2', 'PROVEEDOR DOS')") &&
           pg.Ejecutar("INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta) VALUES ('UND', 'UNIDAD', 'UN'), "
                       "('CJA', 'CAJA', 'CJ')") &&
           pg.Copiar("COPY Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, bswensamb, bswCtrlStck, "
                     "cFlagCanje, nPtosxItem, nFlagServ, cUndSalida, bFlagDetracc, cCodProve, CCODLINEA, bFlagVenta, "
                     "bFlagDesc, dFechCrea) FROM STDIN",
                     articulos) &&
           pg.Copiar("COPY ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) FROM STDIN", precios) &&
           pg.Copiar("COPY Cliente (cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, "
                     "cDistCode, sClieTelf, sClieMail, dNacmDate, nPuntCant, nTickCant, dFechCrea) FROM STDIN",
                     clientes) &&
           pg.Ejecutar("ANALYZE") && tr.Confirmar();
}

void Vaciar() {
    TransaccionLocal t;
    for (const char* tabla : {"Producto", "Cliente", "Tarjeta", "UNIDADMEDIDA"})
        objDBAdmin.EjecutarSentencia(cnnLocal, QString("DELETE FROM ") + tabla);
    t.Confirmar();
}

// One query's rows, read whole with libpq and inserted with one prepared
// statement; `columnas` picks the result's columns in the statement's order,
// `fijo` (when not null) is bound first.
bool Copiar(PGconn* pg, sqlite3* db, const char* consulta, const char* insercion, const std::vector<int>& columnas,
            const char* fijo) {
    PGresult* r = PQexec(pg, consulta);
    bool bien = PQresultStatus(r) == PGRES_TUPLES_OK;
    sqlite3_stmt* st = nullptr;
    bien = bien && sqlite3_prepare_v2(db, insercion, -1, &st, nullptr) == SQLITE_OK;
    const int filas = bien ? PQntuples(r) : 0;
    for (int f = 0; bien && f < filas; ++f) {
        int p = 1;
        if (fijo) sqlite3_bind_text(st, p++, fijo, -1, SQLITE_STATIC);
        for (int c : columnas) {
            if (PQgetisnull(r, f, c))
                sqlite3_bind_null(st, p++);
            else
                sqlite3_bind_text(st, p++, PQgetvalue(r, f, c), PQgetlength(r, f, c), SQLITE_STATIC);
        }
        bien = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (!bien) std::fprintf(stderr, "piso: %s %s\n", PQerrorMessage(pg), sqlite3_errmsg(db));
    sqlite3_finalize(st);
    PQclear(r);
    return bien;
}

bool Piso(PGconn* pg, sqlite3* db) {
    bool bien = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    bien = bien &&
           Copiar(pg, db, kArticulos,
                  "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                  "vDescProv, cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, sDescLinea, cFlagDetracc) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {0, 1, 3, 13, 4, 7, 8, 9, 10, 11, 2, 12, 14}, "A1") &&
           Copiar(pg, db, "SELECT * FROM Cliente ORDER BY cClieCode",
                  "INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, cDistCode, "
                  "sDepaDesc, sProvDesc, sDistDesc, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, sClieRout, "
                  "nPuntCant, nTickCant) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19}, nullptr);
    return sqlite3_exec(db, bien ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && bien;
}

bool Medir(const Tamano& t, PGconn* pg, sqlite3* db) {
    if (!PoblarCentral(t)) {
        std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return false;
    }
    std::unique_ptr<frmUpdt> ventana;
    bool copiadas = true;
    const auto copia = Medicion::Medir(
        t.veces, [&](int) { copiadas = DescargaMaestros::Descargar(*ventana, QString()) && copiadas; }, 1,
        [&](int) {
            Vaciar();
            ventana = std::make_unique<frmUpdt>();
        });
    copiadas = copiadas &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Producto WHERE cAlmaCode = 'A1'") == t.articulos &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Cliente") == t.clientes &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM UNIDADMEDIDA") == 2 &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Producto WHERE nProdPrecUnit > 0 AND sDescLinea <> ''") ==
                   t.articulos;
    if (!copiadas) std::fprintf(stderr, "la copia no dejo todas las filas en la estacion\n");
    ventana.reset();

    bool leidas = true;
    const auto piso =
        Medicion::Medir(t.veces, [&](int) { leidas = Piso(pg, db) && leidas; }, 1, [&](int) { Vaciar(); });
    leidas = leidas && Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Producto") == t.articulos;
    return Medicion::Informar(t.nombre, copia, piso, 3.0) && copiadas && leidas;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    if (!Medicion::UsarCentral(estacion, central)) return 2;
    if (!objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica)) return 2;
    sCaja = "005";
    sAlmacen = "A1";

    // The floor's own connections, opened beforehand.
    const QByteArray info = QString("host=127.0.0.1 port=%1 dbname=%2 user=postgres")
                                .arg(QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT")), cnnLogistica.db().databaseName())
                                .toUtf8();
    PGconn* pg = PQconnectdb(info.constData());
    sqlite3* db = nullptr;
    if (PQstatus(pg) != CONNECTION_OK ||
        sqlite3_open_v2(cnnLocal.db().databaseName().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
        std::fprintf(stderr, "conexiones del piso: %s\n", PQerrorMessage(pg));
        PQfinish(pg);
        sqlite3_close(db);
        return 2;
    }
    sqlite3_busy_timeout(db, 20000);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);

    bool bien = Medir({50000, 25000, 5, "copia de maestros 50.000 + 25.000 (PostgreSQL)"}, pg, db);
    bien = Medir({500000, 250000, 2, "copia de maestros 500.000 + 250.000 (PostgreSQL)"}, pg, db) && bien;
    PQfinish(pg);
    sqlite3_close(db);
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}
