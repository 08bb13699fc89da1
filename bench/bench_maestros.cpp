// The full master copy (no last synchronisation date) from a head office on
// the loopback PostgreSQL into an empty station: 20,000 rows (15,000
// articles and 5,000 customers), ten times and fifty times as many. Each
// size runs in a fresh process of its own (this program started again), so
// that its peak resident memory is its own.
//
// Its floor, in a fresh process too, is the bare work on the client
// libraries on connections opened beforehand: the same head-office queries
// read with libpq a few thousand rows at a time (a cursor), and their rows
// inserted into the station's tables with the sqlite3 C API (one prepared
// statement per table) in one transaction with synchronous FULL, as the
// copy commits. The copy does more than that floor: it also looks every
// product up at the head office for its activation. Goals: within 2x of the
// floor, the memory at 1,000,000 rows within 1.2x of that at 20,000, and
// every row at the station.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PgDesnudo.h"
#include "PorTamanos.h"
#include "ProcesoNuevo.h"
#include "Recursos.h"
#include "SinMensajes.h"
#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "core/TrabajoMasivo.h"
#include "sync/DescargaMaestros.h"
#include "sync/frmUpdt.h"

namespace {

struct Tamano {
    int articulos, clientes, veces;
};

Tamano DeFilas(qlonglong filas) {
    const int clientes = int(filas / 4);
    return {int(filas - clientes), clientes, filas > 500000 ? 1 : filas > 50000 ? 2 : 5};
}

const char* const kArticulos =
    "SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, "
    "A.bswCtrlStck, P.vRazSocPrv, A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida, "
    "(SELECT L.vDscLinea FROM Linea L WHERE L.CCODLINEA = A.CCODLINEA) AS Linea, "
    "COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic "
    "AND B.nNumItem = (SELECT MAX(C.nNumItem) FROM ArticuloPrecioVenta C "
    "WHERE C.cCodArtic = A.cCodArtic)), 0) AS nCostoArt, A.bFlagDetracc "
    "FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve "
    "WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1 ORDER BY A.cCodArtic";

// The head office's catalogue, sent by COPY (not measured, by the parent).
bool PoblarCentral(const Tamano& t) {
    // The rows are made inside the transaction: the session's bounds for a
    // till do not apply to this setting up.
    const TrabajoMasivo masivo(cnnLogistica);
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
           pg.Ejecutar(
               "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta) VALUES ('UND', 'UNIDAD', 'UN'), "
               "('CJA', 'CAJA', 'CJ')") &&
           pg.Copiar(
               "COPY Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, bswensamb, bswCtrlStck, "
               "cFlagCanje, nPtosxItem, nFlagServ, cUndSalida, bFlagDetracc, cCodProve, CCODLINEA, bFlagVenta, "
               "bFlagDesc, dFechCrea) FROM STDIN",
               articulos) &&
           pg.Copiar("COPY ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) FROM STDIN", precios) &&
           pg.Copiar(
               "COPY Cliente (cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, "
               "cDistCode, sClieTelf, sClieMail, dNacmDate, nPuntCant, nTickCant, dFechCrea) FROM STDIN",
               clientes) &&
           tr.Confirmar() && pg.Ejecutar("VACUUM ANALYZE");
}

void Vaciar() {
    TransaccionLocal t;
    for (const char* tabla : {"Producto", "Cliente", "Tarjeta", "UNIDADMEDIDA", "MarcaCatalogo"})
        objDBAdmin.EjecutarSentencia(cnnLocal, QString("DELETE FROM ") + tabla);
    t.Confirmar();
}

// One query's rows, read through a cursor a few thousand at a time and
// inserted with one prepared statement; `columnas` picks the result's
// columns in the statement's order, `fijo` (when not null) is bound first.
bool Copiar(PGconn* pg, sqlite3* db, const char* consulta, const char* insercion, const std::vector<int>& columnas,
            const char* fijo) {
    sqlite3_stmt* st = nullptr;
    bool bien = Medicion::ComandoPg(pg, (QByteArray("DECLARE filas NO SCROLL CURSOR FOR ") + consulta).constData()) &&
                sqlite3_prepare_v2(db, insercion, -1, &st, nullptr) == SQLITE_OK;
    for (int filas = 1; bien && filas > 0;) {
        PGresult* r = PQexec(pg, "FETCH 5000 FROM filas");
        bien = PQresultStatus(r) == PGRES_TUPLES_OK;
        filas = bien ? PQntuples(r) : 0;
        for (int f = 0; bien && f < filas; ++f) {
            int p = 1;
            if (fijo) sqlite3_bind_text(st, p++, fijo, -1, SQLITE_STATIC);
            for (int c : columnas) {
                if (PQgetisnull(r, f, c)) sqlite3_bind_null(st, p++);
                else sqlite3_bind_text(st, p++, PQgetvalue(r, f, c), PQgetlength(r, f, c), SQLITE_STATIC);
            }
            bien = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        PQclear(r);
    }
    if (!bien) std::fprintf(stderr, "piso: %s %s\n", PQerrorMessage(pg), sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return Medicion::ComandoPg(pg, "CLOSE filas") && bien;
}

bool Piso(PGconn* pg, sqlite3* db) {
    bool bien = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK && Medicion::ComandoPg(pg, "BEGIN");
    bien =
        bien &&
        Copiar(pg, db, "SELECT cUndmedid, vDscundmd, vDscCrta FROM UnidadMedida",
               "INSERT INTO UNIDADMEDIDA (cUndmedid, vDscundmd, vDscCrta) VALUES (?, ?, ?)", {0, 1, 2}, nullptr) &&
        Copiar(pg, db, kArticulos,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "vDescProv, cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, sDescLinea, cFlagDetracc) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {0, 1, 3, 13, 4, 7, 8, 9, 10, 11, 2, 12, 14}, "A1") &&
        Copiar(pg, db, "SELECT * FROM Cliente ORDER BY cClieCode",
               "INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, cDistCode, "
               "sDepaDesc, sProvDesc, sDistDesc, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, sClieRout, "
               "nPuntCant, nTickCant) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19}, nullptr) &&
        Copiar(pg, db, "SELECT cClieCode, nTarjNumb, cTarjActi, dEmisDate, sUserDesc FROM Tarjeta ORDER BY nTarjNumb",
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, sUserDesc) VALUES (?, ?, ?, ?, ?)",
               {0, 1, 2, 3, 4}, nullptr);
    Medicion::ComandoPg(pg, "COMMIT");
    return sqlite3_exec(db, bien ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && bien;
}

// Every row at the station.
bool Copiados(const Tamano& t) {
    const bool bien =
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Producto WHERE cAlmaCode = 'A1'") == t.articulos &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Cliente") == t.clientes &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM UNIDADMEDIDA") == 2 &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Producto WHERE nProdPrecUnit > 0 AND sDescLinea <> ''") ==
            t.articulos;
    if (!bien) std::fprintf(stderr, "la copia no dejó todas las filas en la estación\n");
    return bien;
}

// One size, in this fresh process: the copy (`piso`: its floor) `veces`
// times after one run not measured; its times and peak memory go to the
// parent.
int Hijo(int argc, char** argv, const QStringList& argumentos) {
    const bool bPiso = argumentos.value(1) == "piso";
    const Tamano t = DeFilas(argumentos.value(2).toLongLong());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    if (!estacion.Lista()) return 2;
    // The head office the parent filled.
    sConnectStringLogistica = argumentos.value(3);
    if (!objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica)) return 2;
    sCaja = "005";
    sAlmacen = "A1";
    // The floor's own connections, opened beforehand.
    Medicion::ConexionesPiso c;
    if (!c.Abrir()) return 2;

    // The peak of the copies themselves (emptying the station between runs
    // holds every row id it deletes).
    Medicion::Corridas corridas;
    std::unique_ptr<frmUpdt> ventana;
    const bool bien = corridas.Correr(
        t.veces, true,
        [&] {
            Vaciar();
            if (!bPiso) ventana = std::make_unique<frmUpdt>();
            return true;
        },
        [&] { return bPiso ? Piso(c.pg, c.db) : DescargaMaestros::Descargar(*ventana, QDateTime()); },
        [&] { return Copiados(t) && (bPiso || ventana->LineasConError() == 0); });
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
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);
    bool bien = true;
    double memoriaBase = 0;
    for (const qlonglong filas : {20000LL, 200000LL, 1000000LL}) {
        // The head office, filled here: the children's memory is the copy's.
        Medicion::CentralPg central;
        if (!central.Lista() || !objDBAdmin.AbrirBD(cnnLogistica, central.CadenaConexion()) ||
            !PoblarCentral(DeFilas(filas))) {
            std::fprintf(stderr, "central: %s %s\n", qPrintable(central.Error()), qPrintable(objDBAdmin.UltimoError()));
            return 2;
        }
        objDBAdmin.CerrarBD(cnnLogistica);
        const QString n = QString::number(filas);
        const auto copia = Medicion::CorrerHijo({"copia", n, central.CadenaConexion()},
                                                QProcessEnvironment::systemEnvironment(), 1800000);
        const auto piso = Medicion::CorrerHijo({"piso", n, central.CadenaConexion()},
                                               QProcessEnvironment::systemEnvironment(), 1800000);
        if (!copia.contains("mediana") || !piso.contains("mediana")) return 2;
        const Tamano t = DeFilas(filas);
        const QByteArray nombre =
            QString("copia de maestros %1 + %2 vs su piso").arg(t.articulos).arg(t.clientes).toUtf8();
        bien = Medicion::InformarTamano(nombre.constData(), copia, piso, 2.0, memoriaBase) && bien;
    }
    return bien ? 0 : 1;
}
