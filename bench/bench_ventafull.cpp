// The full register's sale of 5 lines paid in cash with its print file,
// recorded by the register's own recording class, against its floor: one
// transaction on the bare sqlite3 C API writing the same rows (numbering row, print
// correlative, the five line rows and the payment row, the ticket kept for a
// reprint) with statements prepared once, with the station's connection
// settings. Embedded head office with 20,000 sales of this till. Goal: within
// 3x of the floor.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "ComoFormulario.h"
#include "Medicion.h"
#include "PisoVenta.h"
#include "SinMensajes.h"
#include "VentaFullPrueba.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/Numeracion.h"

namespace {

// Counts timed rounds only: the loop in main starts at -5, so 505 sales are recorded and 500
// measured.
constexpr int kVentas = 500;
constexpr int kLineas = 5;
// Used twice in Preparar, and both must agree: it is the number of head-office rows and also the
// last number in Config_Documento. The station's numbering therefore starts level with the head
// office, both at 20000.
constexpr int kFilasCentral = 20000;

// Prints the database error with its SQL before returning false, so a chain of calls joined by &&
// stops at the first failing statement and names it.
bool Ejecutar(Conexion& cnn, const Sentencia& s) {
    if (objDBAdmin.EjecutarSentencia(cnn, s)) return true;
    std::fprintf(stderr, "%s - %s\n", qPrintable(objDBAdmin.UltimoError()), qPrintable(s.sql));
    return false;
}

// Builds the three database files, sets the register's globals, then fills the station and the
// head office. The globals come before the rows because the Venta01 insert binds sCaja. On false,
// main gives up with exit code 2.
bool Preparar(const QString& carpeta) {
    QString error;
    const QString base = QDir(carpeta).filePath("VelqaPos.db");
    const QString logistica = QDir(carpeta).filePath("Logistica.db");
    const QString cliente = QDir(carpeta).filePath("Cliente.db");
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !Esquema::CrearBaseSQLite(logistica, Esquema::kLogistica, &error) ||
        !Esquema::CrearBaseSQLite(cliente, Esquema::kCliente, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "bases: %s\n", qPrintable(error));
        return false;
    }
    sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + logistica;
    sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + cliente;
    sAlmacen = "01";
    sUsuario = "CAJERO";
    sCaja = "05";
    sTurno = "01";
    nTipoCambio = 3.5;
    nIGV = 0.18;
    sPorcServ = "10";
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    nPuntImpo = 10;
    nPuntCant = 1;
    bModoFueraLinea = false;
    Impresoras::Reiniciar();

    TransaccionLocal t;
    // The printer port is a plain file in the same folder, so the ticket's bytes need no device.
    bool ok =
        Ejecutar(cnnLocal, Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', "
                                     "PuertoPrinter = ?",
                                     {QDir(carpeta).filePath("puerto.prn")})) &&
        Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')") &&
        Ejecutar(cnnLocal, Sentencia("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, "
                                     "cUserDesc, dUltAct, observacion) VALUES ('02', 0, ?, 'B01', '', "
                                     "'2026-12-01', '')",
                                     {kFilasCentral}));
    // Products 11 to 15 at 2.50, 5.00, 7.50, 10.00 and 12.50; the loop ends at the first insert
    // that fails.
    for (int p = 1; ok && p <= kLineas; ++p)
        ok = Ejecutar(cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, "
                                          "cProdEstd, nActivo, cFlagServicio) VALUES ('01', ?, ?, ?, 1, 1, 0)",
                                          {10 + p, QString("PRODUCTO %1").arg(p), 2.5 * p}));
    // The short circuit means the transaction is confirmed only if all the statements above
    // succeeded.
    if (!ok || !t.Confirmar()) return false;

    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
    TransaccionLocal tc(central);
    // The recursive query counts i from 1 to 20000 and a single INSERT turns each i into a boleta
    // of till 05, with i as its code and, as text, its document number.
    ok = Ejecutar(central, Sentencia("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                     "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, "
                                     "cCodOperLocal) SELECT i, '02', 'B01', CAST(i AS VARCHAR(10)), ?, 10, i FROM n",
                                     {kFilasCentral, sCaja})) &&
         tc.Confirmar();
    // Reached after a failed insert too, because ok is returned only afterwards.
    objDBAdmin.CerrarBD(central);
    return ok;
}

}  // namespace

// Exits with 0 when the goal is met, 1 when it is missed, and 2 when the setup or a sale fails.
int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform on construction; a platform already
    // set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    sArchivoConfig = QDir(dir.path()).filePath("TXK.cfg");
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);
    if (!Preparar(dir.path())) return 2;
    PisoVenta piso;
    QString error;
    if (!piso.Abrir(QDir(dir.path()).filePath("Piso.db"), &error)) {
        std::fprintf(stderr, "piso: %s\n", qPrintable(error));
        return 2;
    }

    std::vector<double> ventas, pisos;
    // Holds the previous round's ticket, which the floor stores in its next transaction. It is
    // empty only in the first round, which is not measured.
    QString texto;
    bool bien = true;
    // Rounds -5 to -1 warm up both sides. Floor and sale alternate, so a slow spell of the machine
    // weighs on both.
    for (int i = -5; i < kVentas && bien; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        bien = piso.Venta(i + 10, kLineas, texto);
        const double msPiso = reloj.nsecsElapsed() / 1e6;

        // The grid and the boxes as the window leaves them for a cash sale
        // paid with its exact total.
        FilasVentaFull f;
        PantallaVentaFull p;
        Medicion::LlenarVentaFull(kLineas, f, p);
        GrabacionVentaFull g(p);
        // Restarted only now, so that filling the grid and building the recorder stay out of the
        // sale's time.
        reloj.restart();
        // A failed floor skips the sale, and a sale that was recorded but not printed also ends
        // the loop.
        bien = bien && GrabarComoFormulario(g) && g.bImpreso;
        const double msVenta = reloj.nsecsElapsed() / 1e6;
        texto = g.sTexto;
        if (i >= 0) {
            ventas.push_back(msVenta);
            pisos.push_back(msPiso);
        }
    }
    piso.Cerrar();
    objDBAdmin.CerrarBD(cnnLocal);
    objDBAdmin.CerrarBD(cnnCliente);
    // A single message shown during the run voids all the timings, even if each sale reported
    // success.
    if (!bien || mensajes.mostrados > 0) {
        std::fprintf(stderr, "la venta no se grabó limpia (%d mensajes: %s)\n", mensajes.mostrados,
                     qPrintable(mensajes.ultimo));
        return 2;
    }
    std::printf("%d ventas de %d líneas con su archivo de impresión, Venta01 con %d filas de la caja\n", kVentas,
                kLineas, kFilasCentral);
    return Medicion::Informar("venta de la caja completa", Medicion::Resumir(ventas), Medicion::Resumir(pisos), 3) ? 0
                                                                                                                   : 1;
}
