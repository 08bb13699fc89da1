// The Z1 detail of a closing period of 20,000 operation rows (two days, two
// warehouses, boletas and facturas, consumption orders) recorded at the
// station and sent to the head office on the loopback PostgreSQL: header,
// rows and totals in one head-office transaction. It must take at most twice the time of its local
// query plus one INSERT of all its rows (in one transaction) on a connection
// already open.
#include <QApplication>
#include <cstdio>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "till/CierreCaja.h"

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

// The floor: the local query, then all its rows in one INSERT, committed.
int QueryEInsercion(Conexion& c) {
    Recordset rs;
    if (!LeerDetalleZ1(rs)) return -1;
    QStringList marcas;
    QVariantList valores;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        marcas << "(?, ?, ?, ?, ?, ?, ?, ?)";
        valores << 1 << rs["cCajaCodi"].toString()
                << QDateTime(QDate::fromString(rs["dDia"].toString().left(10), Qt::ISODate), QTime(0, 0))
                << rs["cAlmaCode"].toString() << rs["cDocTipo"].toString() << rs["cProdCode"].toString()
                << rs["cant"].toDouble() << rs["precio"].toDouble();
    }
    const bool ok = c.IniciarTransaccion() &&
                    objDBAdmin.EjecutarSentencia(
                        c, Sentencia("INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cdocTipo, "
                                     "cProdCode, nProdCant, nMonto) VALUES " +
                                         marcas.join(", "),
                                     valores)) &&
                    c.ConfirmarTransaccion();
    return ok ? rs.RecordCount() : -1;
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
    int filas = 0;
    const Medicion::Medida piso = Medicion::Medir(
        15, [&](int) { filas = QueryEInsercion(c); }, 1, [&](int) { VaciarCentral(c); });
    bool enviado = true;
    const Medicion::Medida detalle = Medicion::Medir(
        15, [&](int) { enviado = GenerarZ1(true) && enviado; }, 1, [&](int) { VaciarCentral(c); });
    Recordset rs;
    objDBAdmin.EjecutarConsulta(c, "SELECT COUNT(*) FROM TDETALLEZ1", rs);
    std::printf("filas del detalle: %d (en la central: %s)\n", filas, qPrintable(rs[0].toString()));
    bool bien = Medicion::Informar("detalle Z1 (20.000 filas, central PostgreSQL)", detalle, piso, 2.0);
    if (!enviado || filas <= 0 || rs[0].toInt() != filas) {
        std::printf("  el detalle no llegó entero a la central\n");
        bien = false;
    }
    objDBAdmin.CerrarBD(c);
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}
