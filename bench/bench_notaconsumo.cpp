// Consumption notes on the embedded engine (SQLite station and head office):
// - the amount consumed of an invoice with 20,000 notes in the station's
//   history (all of them its own, uploaded too), 500 live ones and 1,000 of
//   other tills at the head office: under 16 ms (median), its floor its two
//   readings (the station's notes, the head office's by till) run bare on
//   the sqlite3 C API, their rows read;
// - a 10-line note recorded (checks, authorisation not needed, the amount
//   read again at both ends, numbering, ticket text, one transaction):
//   within 3x of its statements alone run in one transaction. Its ticket is
//   not printed (alternate printer flag 2), so the figure is the recording.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "Medicion.h"
#include "SinMensajes.h"
#include "SqliteDirecto.h"
#include "advance_sales/ConsumoVentaFutura.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

namespace {

const char* const kInsertNota =
    "INSERT INTO %1 (cOperCode, cOperTipo, cDocTipo, sGlosa, cCajaCodi, cOperCodeRela, nMontoSoles, cEstado, "
    "cOperCodeAnul, cDocSerie, cDocCodigo, dOperFech) VALUES (?, 21, '11', 'REF. SIST. LOGISTICA', '05', ?, 0.01, ?, "
    "0, 'NC1', ?, '2026-10-01 10:00:00')";

// Invoice 7: 20,000 notes of this till in history (liquidated), uploaded;
// 500 live ones; 1,000 notes of till 09 at the head office; and as many
// notes of other invoices, so that the index has to choose.
bool Poblar(Conexion& central) {
    {
        TransaccionLocal t;
        for (int i = 1; i <= 20000; ++i)
            if (!objDBAdmin.EjecutarSentencia(
                    cnnLocal, Sentencia(QString(kInsertNota).arg("OperacionParalela_Historico"), {i, 7, "2", i})))
                return false;
        for (int i = 20001; i <= 20500; ++i)
            objDBAdmin.EjecutarSentencia(cnnLocal,
                                         Sentencia(QString(kInsertNota).arg("OperacionParalela"), {i, 7, "1", i}));
        for (int i = 20501; i <= 40500; ++i)
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia(QString(kInsertNota).arg("OperacionParalela_Historico"), {i, 8, "2", i}));
        objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE OperacionParalela_Historico SET cFlagSincronizacion = '1'");
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, "
                                     "cSerieDoc, cUserDesc, observacion) VALUES ('11', 20500, 20500, 'NC1', "
                                     "'', '')");
        if (!t.Confirmar()) return false;
    }
    if (!central.IniciarTransaccion()) return false;
    const QString insert =
        "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, cDocTipo, sGlosa, cOperCodeRela, "
        "nMontoSoles, cEstado, cOperCodeAnul) VALUES (?, ?, 21, '11', 'REF. SIST. LOGISTICA', ?, 0.01, ?, 0)";
    for (int i = 1; i <= 20000; ++i) objDBAdmin.EjecutarSentencia(central, Sentencia(insert, {"05", i, 7, "2"}));
    for (int i = 1; i <= 1000; ++i) objDBAdmin.EjecutarSentencia(central, Sentencia(insert, {"09", i, 7, "1"}));
    for (int i = 1001; i <= 20000; ++i) objDBAdmin.EjecutarSentencia(central, Sentencia(insert, {"09", i, 8, "1"}));
    return central.ConfirmarTransaccion();
}

// The statements of one 10-line note, bare, in one transaction.
void SoloSentencias(Conexion& central, qint64 codigo) {
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, SentenciaConsumoLocal(9), rs);
    objDBAdmin.EjecutarConsulta(central, SentenciaConsumoCentral(9), rs);
    TransaccionLocal t;
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT MAX(cOperCode) AS maximo FROM OperacionParalela", rs);
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT  * FROM Config_Documento WHERE cTipoDoc = '11'", rs);
    objDBAdmin.EjecutarConsulta(cnnLocal,
                                "SELECT MAX(cDocCodigo) AS maximo FROM OperacionParalela WHERE cDocTipo = '11'", rs);
    objDBAdmin.EjecutarConsulta(cnnLocal,
                                "SELECT MAX(cDocCodigo) AS maximo FROM OperacionParalela WHERE cDocTipo = '11'", rs);
    objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT idct + 1 as cod, maxid FROM _tmp1 WHERE prn=?", {2}), rs);
    objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE _tmp1 set idct=idct WHERE prn=?", {2}));
    objDBAdmin.EjecutarSentencia(
        cnnLocal, Sentencia("UPDATE Config_Documento SET cUserDesc = ? WHERE cTipoDoc = '11'", {"cajero"}));
    objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cDocTipo, sGlosa, cOperCodeRela, nMontoSoles) "
                  "VALUES (?, 0, '99', 'PISO', 0, 0)",
                  {codigo}));
    for (int i = 0; i < 10; ++i)
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, "
                                "nProdCant, nProdPrecUnit, nDscto, nServicio) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                {"A1", codigo, i + 1, 1.0, 1.0, 0.0, 0.0}));
    t.Confirmar();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    Medicion::SinMensajes mensajes(true);
    Entorno::UsarMensajes(&mensajes);
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    const QString logistica = QDir(dir.path()).filePath("Logistica.db");
    const QString cliente = QDir(dir.path()).filePath("Cliente.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !Esquema::CrearBaseSQLite(logistica, Esquema::kLogistica, &error) ||
        !Esquema::CrearBaseSQLite(cliente, Esquema::kCliente, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "bases: %s\n", qPrintable(error));
        return 2;
    }
    sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + logistica;
    sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + cliente;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sAlmacen = "A1";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.5;
    nFlagCortaPapelALT = 2;
    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica) || !Poblar(central)) {
        std::fprintf(stderr, "no se pudo poblar\n");
        return 2;
    }

    bool bien = true;
    // The amount consumed: 20,500 of the station's notes and 1,000 of till
    // 09 (its 20,000 uploaded copies are not counted twice).
    bool ok = false;
    const Soles monto = ObtenerMontoConsumido("7", &ok, &central);
    std::printf("monto consumido: %s (%s)\n", qPrintable(Dinero::Texto(monto)), ok ? "leido" : "NO LEIDO");
    if (!ok || monto != Soles::Centimos(21500)) bien = false;
    const auto consumo = Medicion::Medir(41, [&](int) { ObtenerMontoConsumido("7", &ok, &central); });
    Medicion::SqliteDirecto localDesnuda, centralDesnuda;
    if (!localDesnuda.Abrir(base) || !centralDesnuda.Abrir(logistica)) return 2;
    const auto suma = Medicion::Medir(41, [&](int) {
        localDesnuda.Ejecutar(SentenciaConsumoLocal(7));
        centralDesnuda.Ejecutar(SentenciaConsumoCentral(7));
    });
    bien = Medicion::Informar("monto consumido (20.000 notas en historico)", consumo, suma, 0, 16) && bien;

    // A 10-line note against invoice 9 (no notes yet).
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla(&filas);
    grilla.Reiniciar();
    for (int i = 0; i < 10; ++i) {
        const int f = i == 0 ? 0 : grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(i + 1, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, QString("PRODUCTO %1").arg(i + 1));
        filas.FijarCelda(f, colCantidad, "1.00");
        filas.FijarCelda(f, colPrecio, "1.00");
        filas.FijarCelda(f, colSigno, "-");
        filas.FijarCelda(f, colPorcentaje, "0.00");
        filas.FijarCelda(f, colMarcaServicio, i % 2 ? "SI" : "NO");
    }
    grilla.CalculaTotales();
    PantallaNotaConsumo p;
    p.gfax2 = &filas;
    p.NC_cCodVta = "9";
    p.NC_DscCliente = "COLEGIO";
    p.NC_cClienteCode = "123";
    p.NC_TotVta = Soles::DeDecimal(1e9);
    int grabadas = 0;
    const auto nota = Medicion::Medir(31, [&](int) {
        GrabacionNotaConsumo g(p);
        if (g.Grabar().Grabado()) ++grabadas;
    });
    qint64 codigo = 900000;
    const auto piso = Medicion::Medir(31, [&](int) { SoloSentencias(central, ++codigo); });
    if (grabadas != 32 || mensajes.mostrados != 0) {
        std::fprintf(stderr, "notas grabadas: %d, mensajes: %d\n", grabadas, mensajes.mostrados);
        bien = false;
    }
    bien = Medicion::Informar("nota de consumo de 10 lineas", nota, piso, 3) && bien;
    objDBAdmin.CerrarBD(central);
    return bien ? 0 : 1;
}
