// The upload of a closed shift of 20,000 rows (6,000 tickets of three lines,
// 1,000 advance-sale operations with one product line each) and of ten times
// as many, to a head office on the loopback PostgreSQL. Its floors are the
// bare work on libpq, on a connection of its own opened beforehand: the same
// head-office rows (the values the upload sends, built beforehand) sent in
// one transaction by COPY FROM STDIN, the goal (within 3x), and by
// multi-row INSERTs with the values as protocol parameters, shown beside it.
// Every row must reach the head office exactly once, also after a second run.
#include <libpq-fe.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

namespace {

constexpr int kLineasPorTicket = 3;

struct Tamano {
    int tickets, operaciones, veces;
    const char* nombre;
    const char* nombreInsert;
};

void Poblar(const Tamano& t) {
    TransaccionLocal tr;
    for (const char* tabla : {"Operacion", "OperacionParalela", "OperacionParalelaProducto", "CabeceraZ", "DetalleZ"})
        objDBAdmin.EjecutarSentencia(cnnLocal, QString("DELETE FROM ") + tabla);
    const QString linea =
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, "
        "nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, "
        "cTurnoCodi, nServicio) VALUES (?, 'ana', ?, 1, '01', ?, ?, 5.5, '2026-12-12 09:15:00', 1, 0, '02', 'B01', ?, "
        "'005', '1', 0.5)";
    for (int ticket = 1; ticket <= t.tickets; ++ticket) {
        const QString tarjeta = ticket % 10 == 0 ? QString("%1").arg(ticket % 50 + 1, 8, 10, QChar('0')) : QString();
        for (int l = 0; l < kLineasPorTicket; ++l)
            objDBAdmin.EjecutarSentencia(cnnLocal,
                                         Sentencia(linea, {ticket, tarjeta, 1 + (ticket * 7 + l) % 300, 1 + l, ticket}));
    }
    for (int op = 1; op <= t.operaciones; ++op) {
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
                      "sGlosa, cEstado, cCajaCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cOperFlagAbierto, "
                      "cDocTipo, cDocSerie, cDocCodigo) VALUES (?, 22, '2026-12-12 09:30:00', '', 1, 40, "
                      "'PAGO A CUENTA', '1', '005', 'ana', 0, 0, 0, '12', 'P01', ?)",
                      {op, op}));
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                                "nProdPrecUnit, nDscto, nServicio, nItem) VALUES (?, '01', ?, 2, 10, 0, 0, 1)",
                                {op, 1 + op % 300}));
    }
    objDBAdmin.EjecutarSentencia(
        cnnLocal, Sentencia("INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, "
                            "RangoTKFAC, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) VALUES "
                            "(1, '005', 20000, 99000, '2026-12-12', 'B01-1/B01-6000', '', 'Z1: 000001', 0, ?, 0, ?)",
                            {t.tickets * kLineasPorTicket, t.operaciones}));
    objDBAdmin.EjecutarSentencia(cnnLocal, "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES "
                                           "(1, '005', 1, 57, 'GASEOSA', 3), (1, '005', 2, 58, 'AGUA', 1)");
    tr.Confirmar();
}

const char* const kVaciarCentral =
    "TRUNCATE Operacion, OperacionParalela, OperacionParalelaProducto, CabeceraZ, DetalleZ, TDETALLEZ1, TCABECERAZ1, "
    "TSINCRONIZACION";

// Back to the shift as closed, nothing sent.
void Reponer() {
    objDBAdmin.EjecutarSentencia(cnnLogistica, kVaciarCentral);
    TransaccionLocal t;
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE Operacion SET cFlagSincronizacion = '0'");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE OperacionParalela SET cFlagSincronizacion = NULL");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE CabeceraZ SET bFlagSincro = 0");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE DetalleZ SET bFlagSincro = 0");
    t.Confirmar();
}

// Every row at the head office exactly once and every local mark set.
bool UnaVez(const Tamano& t) {
    const qlonglong lineas = qlonglong(t.tickets) * kLineasPorTicket;
    const bool bien =
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT cOperIdCaja) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalela") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT cOperCode) FROM OperacionParalela") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalelaProducto") == t.operaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT nClaveEnvio) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM CabeceraZ") == 1 &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM DetalleZ") == 2 &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cFlagSincronizacion = '1'") == lineas &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1'") ==
            t.operaciones &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 1") == 1;
    if (!bien) std::fprintf(stderr, "filas en la central o marcas locales distintas de lo esperado\n");
    return bien;
}

// The head-office rows of one table, as the upload sends them: its columns
// and each row's values in the server's text form (null: no value).
struct Tabla {
    QByteArray nombre, columnas;
    int nColumnas = 0;
    std::vector<std::vector<QByteArray>> filas;
    std::vector<std::vector<bool>> nulos;
    QByteArray copia;  // the rows as COPY text
};

void Agregar(Tabla& t, const Sentencia& s) {
    if (t.nombre.isEmpty()) {
        const int a = s.sql.indexOf('('), b = s.sql.indexOf(')');
        t.nombre = s.sql.mid(12, a - 12).trimmed().toUtf8();
        t.columnas = s.sql.mid(a + 1, b - a - 1).toUtf8();
        t.nColumnas = int(s.valores.size());
    }
    std::vector<QByteArray> f(size_t(s.valores.size()));
    std::vector<bool> n(size_t(s.valores.size()));
    NativoPg::FilasCopia copia;
    for (int i = 0; i < s.valores.size(); ++i) {
        n[size_t(i)] = !NativoPg::TextoDeValor(s.valores[i], f[size_t(i)]);
        copia.Campo(s.valores[i]);
    }
    copia.FinFila();
    t.copia += copia.Datos();
    t.filas.push_back(std::move(f));
    t.nulos.push_back(std::move(n));
}

// The floor's rows: built beforehand from the local rows with the upload's
// own value forms (customers looked up as it does).
std::vector<Tabla> TablasDelPiso() {
    SubidaTurnos::ClientesPorTarjeta clientes;
    std::vector<Tabla> tablas(3);
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM Operacion ORDER BY cOperID", rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        Agregar(tablas[0], SubidaTurnos::InsertarOperacion(
                               rs, rs.Posicion() + 1,
                               clientes.Buscar(ValidaNulo(rs["nTarjNumb"]), ValidaNulo(rs["IdLocal"])), sCaja, "0"));
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM OperacionParalela ORDER BY cOperCode", rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        Agregar(tablas[1], SubidaTurnos::InsertarOperacionParalela(rs, clientes.Buscar("", "0"), sCaja, "0"));
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM OperacionParalelaProducto ORDER BY cOperCode", rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        Agregar(tablas[2], SubidaTurnos::InsertarProductoParalela(rs, rs["cOperCode"], rs["cOperCode"], sCaja));
    return tablas;
}

bool Comando(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const bool bien = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!bien) std::fprintf(stderr, "%s: %s", sql, PQerrorMessage(c));
    PQclear(r);
    return bien;
}

// Floor 1: every table by COPY FROM STDIN in one transaction.
bool PisoCopia(PGconn* c, const std::vector<Tabla>& tablas) {
    bool bien = Comando(c, "BEGIN");
    for (const Tabla& t : tablas) {
        const QByteArray sql = "COPY " + t.nombre + " (" + t.columnas + ") FROM STDIN";
        PGresult* r = PQexec(c, sql.constData());
        bien = bien && PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        bien = bien && PQputCopyData(c, t.copia.constData(), int(t.copia.size())) == 1 && PQputCopyEnd(c, nullptr) == 1;
        r = PQgetResult(c);
        bien = bien && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!bien) std::fprintf(stderr, "COPY %s: %s", t.nombre.constData(), PQerrorMessage(c));
        PQclear(r);
        while ((r = PQgetResult(c))) PQclear(r);
    }
    return Comando(c, "COMMIT") && bien;
}

// Floor 2: every table by multi-row INSERTs of up to 100 rows, values as
// protocol parameters, in one transaction.
bool PisoInsert(PGconn* c, const std::vector<Tabla>& tablas) {
    bool bien = Comando(c, "BEGIN");
    for (const Tabla& t : tablas) {
        for (size_t i = 0; bien && i < t.filas.size(); i += 100) {
            const size_t fin = std::min(t.filas.size(), i + 100);
            QByteArray sql = "INSERT INTO " + t.nombre + " (" + t.columnas + ") VALUES ";
            std::vector<const char*> valores;
            int n = 0;
            for (size_t k = i; k < fin; ++k) {
                sql += k == i ? "(" : ",(";
                for (int col = 0; col < t.nColumnas; ++col) {
                    sql += (col ? ",$" : "$") + QByteArray::number(++n);
                    valores.push_back(t.nulos[k][size_t(col)] ? nullptr : t.filas[k][size_t(col)].constData());
                }
                sql += ')';
            }
            PGresult* r =
                PQexecParams(c, sql.constData(), n, nullptr, valores.data(), nullptr, nullptr, 0);
            bien = PQresultStatus(r) == PGRES_COMMAND_OK;
            if (!bien) std::fprintf(stderr, "INSERT %s: %s", t.nombre.constData(), PQerrorMessage(c));
            PQclear(r);
        }
    }
    return Comando(c, "COMMIT") && bien;
}

bool Medir(const Tamano& t, PGconn* bare) {
    Poblar(t);
    std::unique_ptr<frmUpdt> ventana;
    bool subidas = true;
    const auto subida = Medicion::Medir(
        t.veces,
        [&](int) {
            sIdZ1.clear();
            subidas = SubidaTurnos::SubirTurnosCerrados(*ventana) && subidas;
        },
        1,
        [&](int) {
            Reponer();
            ventana = std::make_unique<frmUpdt>();
        });
    bool bien = subidas && UnaVez(t);
    // A second run finds everything sent: nothing goes twice.
    ventana = std::make_unique<frmUpdt>();
    bien = SubidaTurnos::SubirTurnosCerrados(*ventana) && bien;
    bien = UnaVez(t) && bien;
    ventana.reset();

    const std::vector<Tabla> tablas = TablasDelPiso();
    bool copiadas = true, insertadas = true;
    const auto copia =
        Medicion::Medir(t.veces, [&](int) { copiadas = PisoCopia(bare, tablas) && copiadas; }, 1,
                        [&](int) { Comando(bare, kVaciarCentral); });
    const auto insert =
        Medicion::Medir(t.veces, [&](int) { insertadas = PisoInsert(bare, tablas) && insertadas; }, 1,
                        [&](int) { Comando(bare, kVaciarCentral); });
    bien = Medicion::Informar(t.nombre, subida, copia, 3.0) && bien && copiadas;
    Medicion::Informar(t.nombreInsert, subida, insert, 0);
    return bien && insertadas;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    Medicion::CentralPg cliente(Esquema::kCliente, "_cliente");
    if (!Medicion::UsarCentral(estacion, central)) return 2;
    if (!cliente.Lista()) {
        std::fprintf(stderr, "preparación: %s\n", qPrintable(cliente.Error()));
        return 2;
    }
    sConnectStringCliente = cliente.CadenaConexion();
    if (!objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica)) return 2;
    sCaja = "005";
    sTurno = "1";
    sUsuario = "cajero";
    bOmitirZ1Servidor = false;

    // The floors' own connection, opened beforehand.
    const QByteArray info = QString("host=127.0.0.1 port=%1 dbname=%2 user=postgres")
                                .arg(QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT")), cnnLogistica.db().databaseName())
                                .toUtf8();
    PGconn* bare = PQconnectdb(info.constData());
    if (PQstatus(bare) != CONNECTION_OK) {
        std::fprintf(stderr, "PQconnectdb: %s", PQerrorMessage(bare));
        PQfinish(bare);
        return 2;
    }
    Comando(bare, "SET synchronous_commit = on");

    bool bien = Medir({6000, 1000, 5, "subida de 20.000 filas vs COPY", "subida de 20.000 filas vs INSERT"}, bare);
    bien = Medir({60000, 10000, 3, "subida de 200.000 filas vs COPY", "subida de 200.000 filas vs INSERT"}, bare) &&
           bien;
    PQfinish(bare);
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}
