// The future-sale invoice killed after each of its writes, on both
// head-office engines (the shared crash harness): a child process records
// one invoice and is killed right after its Nth write, for every N until it
// runs to its end; each time the parent finishes what was left
// pending, as the next opening of the workspace does, and finds the data
// whole: the invoice at the head office once or not at all, the number
// taken exactly when it is there, nothing left pending, at most one paper.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Caida.h"
#include "Prueba.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"

namespace {

void Globales() {
    sCaja = "05";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.35;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
}

QString Puerto() { return QDir(CarpetaTrabajo()).filePath("puerto.bin"); }

bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    Globales();
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Puerto()});
    for (auto [codigo, detraccion] : {std::pair{1, 0}, std::pair{2, 1}})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo, "
                   "cFlagDetracc) VALUES ('01', ?, 'P', 1, 1, 1, ?)",
                   {codigo, detraccion});
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return false;
    e.Ejecutar(c, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('DETRS', 700)");
    e.Ejecutar(c, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('DETRP', 10)");
    e.Ejecutar(c, "INSERT INTO parametro (cCodParam, vtexto1) VALUES ('CTABN', '00-1')");
    objDBAdmin.CerrarBD(c);
    return true;
}

}  // namespace

class PruebaCaidaFactura : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // The child: one invoice of two lines, one of them subject to the
    // detracción above the threshold (so Detraccion is written too).
    void facturaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Globales();
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura grilla(&filas);
        for (auto [codigo, precio] : {std::pair{1, 5.0}, std::pair{2, 800.0}}) {
            const int f = grilla.AgregarLinea();
            filas.FijarCelda(f, colCodigo, QString("%1").arg(codigo, 6, 10, QChar('0')));
            filas.FijarCelda(f, colDescripcion, codigo == 1 ? "GASEOSA" : "BUS ESCOLAR");
            filas.FijarCelda(f, colCantidad, "1.00");
            filas.FijarCelda(f, colPrecio, QString::number(precio, 'f', 2));
            filas.FijarCelda(f, colSigno, "-");
            filas.FijarCelda(f, colPorcentaje, "0.00");
            filas.FijarCelda(f, colMarcaServicio, "NO");
        }
        grilla.CalculaTotales();
        PantallaFacturaVentaFutura p;
        p.iTipoDocumento = 0;
        p.iMoneda = 0;
        p.txtTarjeta = "00000123";
        p.txtLocal = "1";
        p.txtNombres = "COLEGIO SAN JOSE";
        p.txtRUC = "20123456786";
        p.sTipoCredito = "01";
        p.dFechaEmision = QDate(2026, 12, 12);
        p.gfax = &filas;
        GrabacionFacturaVentaFutura g(p);
        QVERIFY(g.Grabar().Grabado());
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
    }

    void muertaTrasCadaEscritura_data() { FilasMotores(); }
    void muertaTrasCadaEscritura() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        auto preparar = [&](int) {
            // Back to the station before the invoice.
            Conexion central;
            QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
            for (const char* tabla : {"Venta02", "Venta01", "Detraccion"})
                e.Ejecutar(central, QString("DELETE FROM ") + tabla);
            objDBAdmin.CerrarBD(central);
            e.Ejecutar(cnnLocal, "DELETE FROM GrabacionCentral");
            e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento");
            e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idct = 0");
            QFile::remove(Puerto());
        };
        auto comprobar = [&](int n, Caida::Fin fin) {
            // The next opening of the workspace (or the next start-up).
            CompletarPendientesVentaFutura();
            const QString contexto = QString("muerta tras la escritura %1").arg(n);
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
            const int ventas = e.Valor(c, "SELECT COUNT(*) FROM Venta01").toInt();
            const int lineas = e.Valor(c, "SELECT COUNT(*) FROM Venta02").toInt();
            const int detracciones = e.Valor(c, "SELECT COUNT(*) FROM Detraccion").toInt();
            objDBAdmin.CerrarBD(c);
            QVERIFY2(lineas == 2 * ventas && detracciones == ventas, qPrintable(contexto));
            QVERIFY2(ventas == 0 || ventas == 1, qPrintable(contexto));
            QVERIFY2(GrabacionCentralLocal::Pendientes() == 0, qPrintable(contexto));
            const int numero = e.Valor(cnnLocal, "SELECT COALESCE(MAX(nDocCodigo), 0) FROM Config_Documento").toInt();
            QVERIFY2(numero == ventas, qPrintable(contexto));
            QVERIFY2(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'").toInt() == ventas,
                     qPrintable(contexto));
            QVERIFY2(Leer(Puerto()).count("TK NRO: 005-000001") <= ventas, qPrintable(contexto));
            if (fin == Caida::Fin::Terminada) QCOMPARE(Leer(Puerto()).count("TK NRO: 005-000001"), 1);
        };
        int muertes = 0;
        QVERIFY(Caida::Recorrer("facturaHija", preparar, comprobar, {}, &muertes));
        // Every write of the three steps was a kill point.
        QVERIFY2(muertes >= 10, qPrintable(QString::number(muertes)));
    }
};

QTEST_MAIN(PruebaCaidaFactura)
#include "test_caidafactura.moc"
