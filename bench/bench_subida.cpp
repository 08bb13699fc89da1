// The upload of a closed shift of 20,000 rows (6,000 tickets of three lines,
// 1,000 advance-sale operations with one product line each) to a head office
// on the loopback PostgreSQL: it must take at most three times one batched
// insert of the same rows (multi-row INSERTs in one transaction), and leave
// every row at the head office exactly once, also after a second run.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "support/CentralPg.h"
#include "support/EstacionMedicion.h"
#include "support/Medicion.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

namespace {

constexpr int kTickets = 6000;
constexpr int kLineasPorTicket = 3;
constexpr int kOperaciones = 1000;

void Poblar() {
    TransaccionLocal t;
    const QString linea =
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, "
        "nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, "
        "cTurnoCodi, nServicio) VALUES (?, 'ana', ?, 1, '01', ?, ?, 5.5, '2026-12-12 09:15:00', 1, 0, '02', 'B01', ?, "
        "'005', '1', 0.5)";
    for (int ticket = 1; ticket <= kTickets; ++ticket) {
        const QString tarjeta = ticket % 10 == 0 ? QString("%1").arg(ticket % 50 + 1, 8, 10, QChar('0')) : QString();
        for (int l = 0; l < kLineasPorTicket; ++l)
            objDBAdmin.EjecutarSentencia(cnnLocal,
                                         Sentencia(linea, {ticket, tarjeta, 1 + (ticket * 7 + l) % 300, 1 + l, ticket}));
    }
    for (int op = 1; op <= kOperaciones; ++op) {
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
                            {kTickets * kLineasPorTicket, kOperaciones}));
    objDBAdmin.EjecutarSentencia(cnnLocal, "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES "
                                           "(1, '005', 1, 57, 'GASEOSA', 3), (1, '005', 2, 58, 'AGUA', 1)");
    t.Confirmar();
}

// Back to the shift as closed, nothing sent.
void Reponer() {
    objDBAdmin.EjecutarSentencia(cnnLogistica,
                                 "TRUNCATE Operacion, OperacionParalela, OperacionParalelaProducto, CabeceraZ, "
                                 "DetalleZ, TDETALLEZ1, TCABECERAZ1, TSINCRONIZACION");
    TransaccionLocal t;
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE Operacion SET cFlagSincronizacion = '0'");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE OperacionParalela SET cFlagSincronizacion = NULL");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE CabeceraZ SET bFlagSincro = 0");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE DetalleZ SET bFlagSincro = 0");
    t.Confirmar();
}

// Every row at the head office exactly once and every local mark set.
bool UnaVez() {
    const qlonglong lineas = kTickets * kLineasPorTicket;
    const bool bien =
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT cOperIdCaja) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalela") == kOperaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT cOperCode) FROM OperacionParalela") == kOperaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM OperacionParalelaProducto") == kOperaciones &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(DISTINCT nClaveEnvio) FROM Operacion") == lineas &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM CabeceraZ") == 1 &&
        Medicion::Contar(cnnLogistica, "SELECT COUNT(*) FROM DetalleZ") == 2 &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cFlagSincronizacion = '1'") == lineas &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1'") == kOperaciones &&
        Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 1") == 1;
    if (!bien) std::fprintf(stderr, "filas en la central o marcas locales distintas de lo esperado\n");
    return bien;
}

// The floor: the same head-office rows (the values the upload sends, built
// beforehand) in one transaction, as multi-row INSERTs.
QList<QList<Sentencia>> LotesDelPiso() {
    SubidaTurnos::ClientesPorTarjeta clientes;
    QList<Sentencia> operaciones, paralelas, productos;
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM Operacion ORDER BY cOperID", rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        operaciones << SubidaTurnos::InsertarOperacion(
            rs, rs.Posicion() + 1, clientes.Buscar(ValidaNulo(rs["nTarjNumb"]), ValidaNulo(rs["IdLocal"])), sCaja,
            "0");
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM OperacionParalela ORDER BY cOperCode", rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        paralelas << SubidaTurnos::InsertarOperacionParalela(rs, clientes.Buscar("", "0"), sCaja, "0");
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM OperacionParalelaProducto ORDER BY cOperCode", rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        productos << SubidaTurnos::InsertarProductoParalela(rs, rs["cOperCode"], QVariant(), sCaja);
    return {operaciones, paralelas, productos};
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
    Poblar();

    const QList<QList<Sentencia>> lotes = LotesDelPiso();
    std::unique_ptr<frmUpdt> ventana;
    bool subidas = true;
    const auto subida = Medicion::Medir(
        5,
        [&](int) {
            sIdZ1.clear();
            subidas = SubidaTurnos::SubirTurnosCerrados(*ventana) && subidas;
        },
        1,
        [&](int) {
            Reponer();
            ventana = std::make_unique<frmUpdt>();
        });
    bool bien = subidas && UnaVez();
    // A second run finds everything sent: nothing goes twice.
    ventana = std::make_unique<frmUpdt>();
    bien = SubidaTurnos::SubirTurnosCerrados(*ventana) && bien;
    bien = UnaVez() && bien;

    bool insertados = true;
    const auto piso = Medicion::Medir(
        5,
        [&](int) {
            TransaccionLocal t(cnnLogistica);
            bool ok = true;
            for (const auto& l : lotes) ok = ok && SubidaTurnos::InsertarEnLotes(cnnLogistica, l);
            insertados = ok && t.Confirmar() && insertados;
        },
        1, [&](int) { Reponer(); });
    if (!insertados) std::fprintf(stderr, "el piso no pudo insertar: %s\n", qPrintable(objDBAdmin.UltimoError()));

    bien = Medicion::Informar("subida de 20.000 filas (PostgreSQL)", subida, piso, 3.0) && bien && insertados;
    ventana.reset();
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}
