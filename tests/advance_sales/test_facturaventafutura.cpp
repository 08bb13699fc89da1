// Recording a future-sale invoice, on both head-office engines: from the
// main window's menu to the stored factura with its print file; the number
// and the detracción; a head office that fails half-way; a station whose
// last commit fails, finished once; two stations saving at the same time;
// the invoice tab's checks.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include "DialogoModal.h"
#include "PapelPrueba.h"
#include "Prueba.h"
#include "VentaRapidaPrueba.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/NumeracionVentaFutura.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "app/RegistroPantallas.h"
#include "app/frmPrincipal.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "motor/FilaGuardada.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {

// The recording run as the invoice tab runs it: its notices shown once it is
// over; true when the tab may be cleared (stored, or pending and finished
// later).
bool GrabarFactura(GrabacionFacturaVentaFutura& g) {
    const Desenlace d = g.Grabar();
    Mostrar(d);
    return d.fin == Desenlace::Fin::Grabado || d.fin == Desenlace::Fin::Pendiente;
}

QString Puerto(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("puerto.bin"); }

// A station of till 05 with its central databases on an engine: products
// (2 flagged for the detracción), parameters DETRS 700 and DETRP 10, one
// credit type, a customer with card 123 in premises 1; the main printer
// prints files to a port that is a file of the work folder.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    sCaja = "05";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.35;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Puerto(e)});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    const struct {
        int codigo;
        const char* nombre;
        const char* catalogo;
        double precio;
        int servicio, detraccion;
    } productos[] = {{1, "GASEOSA", "1.1.11", 5, 0, 0},
                     {2, "BUS ESCOLAR", "2.2.22", 700, 0, 1},
                     {3, "CUMPLEANOS", "3.3.33", 128, 1, 0},
                     {4, "CARAMELO", "4.4.44", 0.10, 0, 0}};
    for (const auto& p : productos)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, cFlagDetracc) "
                   "VALUES ('01', ?, ?, ?, ?, 1, 1, 0, 0, ?, ?, ?)",
                   {p.codigo, p.nombre, p.nombre, p.precio, p.servicio, p.catalogo, p.detraccion});
    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
    e.Ejecutar(central, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('DETRS', 700, NULL)");
    e.Ejecutar(central, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('DETRP', 10, NULL)");
    e.Ejecutar(central, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('CTABN', NULL, '00-123-456789')");
    e.Ejecutar(central, "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES ('01', 'COLEGIOS')");
    objDBAdmin.CerrarBD(central);
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    e.Ejecutar(cli, "INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES (1, 'INSCRIPCION')");
    e.Ejecutar(cli, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'SUR', 1)");
    e.Ejecutar(cli, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (2, 'NORTE', 1)");
    e.Ejecutar(cli,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, cTranCode, nPuntCant, nTickCant) "
               "VALUES (77, 1, 'COLEGIO', 'SAN JOSE', 1, 0, 0)");
    e.Ejecutar(cli,
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, IdLocal) "
               "VALUES (77, '00000123', 1, ?, ?, 1)",
               {QDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2027, 1, 1), QTime())});
    objDBAdmin.CerrarBD(cli);
    return true;
}

// An invoice tab in memory: lines (product code, description, quantity,
// price, signed percentage, service) with their totals.
struct Factura {
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla{&filas};
    PantallaFacturaVentaFutura p;

    Factura(int tipo, int moneda) {
        p.iTipoDocumento = tipo;
        p.iMoneda = moneda;
        p.txtTarjeta = "00000123";
        p.txtLocal = "1";
        p.txtNombres = "COLEGIO SAN JOSE";
        p.txtRUC = "20123456786";
        p.sTipoCredito = "01";
        p.dFechaEmision = QDate(2026, 12, 12);
        p.gfax = &filas;
    }
    Factura& Linea(int codigo, const QString& desc, double q, double precio, double porcentaje = 0,
                   bool servicio = false) {
        const int f = grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(codigo, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, desc);
        filas.FijarCelda(f, colCantidad, QString::number(q, 'f', 2));
        filas.FijarCelda(f, colPrecio, QString::number(precio, 'f', 2));
        filas.FijarCelda(f, colSigno, porcentaje > 0 ? "+" : "-");
        filas.FijarCelda(f, colPorcentaje, QString::number(std::abs(porcentaje), 'f', 2));
        filas.FijarCelda(f, colMarcaServicio, servicio ? "SI" : "NO");
        grilla.CalculaTotales();
        return *this;
    }
};

// The whole state a failed recording must leave as it found it.
QStringList Estado(EstacionPrueba& e) {
    return {
        Central(e, "SELECT COUNT(*) FROM Venta01").toString(),
        Central(e, "SELECT COUNT(*) FROM Venta02").toString(),
        Central(e, "SELECT COUNT(*) FROM Detraccion").toString(),
        e.Columna(cnnLocal, "SELECT cTipoDoc || ':' || nDocCodigo || ':' || cSerieDoc FROM Config_Documento").join(","),
        e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toString(),
        e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral").toString()};
}

}  // namespace

class PruebaFacturaVentaFutura : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // From "Venta Futura" > "Operaciones": the card looked up, the document
    // chosen, a line typed by its catalogue code, saved; then Venta01,
    // Venta02 and the print file as stored, the tab cleared.
    void delMenuALaFacturaGrabada_data() { FilasMotores(); }
    void delMenuALaFacturaGrabada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        sPerfilUsuario = "1";
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, 3.35)", {QDate(2026, 12, 12)});
        Pantallas::RegistrarTodas();
        frmPrincipal w;
        w.Form_Load();
        w.show();
        bool visto = false;
        QStringList tras;
        AlAbrirseModal<frmCajaFacturacionPagos>(
            [&](frmCajaFacturacionPagos* f) {
                QCOMPARE(f->windowTitle(), QString("Modulo de Venta Futura"));
                QCOMPARE(f->SSTab1->currentIndex(), 0);
                // An unknown card is told and emptied; card 123 finds its customer.
                QTest::keyClicks(f->txtTarjeta, "999");
                QTest::keyClick(f->txtTarjeta, Qt::Key_Return);
                QCOMPARE(e.mensajes.Ultimo(),
                         QString("El Código de cliente no existe o la tarjeta se encuentra inactiva"));
                QVERIFY(f->txtTarjeta->text().isEmpty());
                QTest::keyClicks(f->txtTarjeta, "123");
                QTest::keyClick(f->txtTarjeta, Qt::Key_Return);
                QCOMPARE(f->txtTarjeta->text(), QString("00000123"));
                QCOMPARE(f->txtNombres->toPlainText(), QString("COLEGIO SAN JOSE"));
                QCOMPARE(f->dcbLocal->currentText(), QString("SUR"));
                f->cboTipoDocumento->setCurrentIndex(0);
                f->cboMoneda->setCurrentIndex(0);
                f->dcbTipoCredito->setCurrentIndex(f->dcbTipoCredito->findText("COLEGIOS"));
                f->txtRUC->setText("20123456786");
                QAbstractItemModel* m = f->TDGFacturacion->model();
                QVERIFY(m->setData(m->index(0, colCatalogo), "33"));
                QVERIFY(m->setData(m->index(0, colCantidad), "2"));
                QCOMPARE(f->txtSoles->text(), QString("256.00"));
                QCOMPARE(f->txtDolares->text(), QString("76.42"));
                QTest::mouseClick(f->cmdGrabarFactura, Qt::LeftButton);
                tras << f->txtTarjeta->text() << f->txtSoles->text() << f->cboTipoDocumento->currentText()
                     << QString::number(f->gfax->RecordCount());
                QTest::mouseClick(f->cmdSalir, Qt::LeftButton);
            },
            &visto);
        w.mnuOperCtaCte->trigger();
        QVERIFY(visto);
        QCOMPARE(tras, (QStringList{"", "0.00", "", "1"}));

        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(c, "SELECT * FROM Venta01", rs));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs["cCodVta"].toInt(), 1);
        QCOMPARE(rs["TipoDoc"].toString(), QString("01"));
        QCOMPARE(rs["cSerieDoc"].toString(), QString("005"));
        QCOMPARE(rs["NroDoc"].toString(), QString("000001"));
        QCOMPARE(rs["cCodCaja"].toString(), QString("05"));
        QCOMPARE(rs["cClienteCode"].toString(), QString("00000123"));
        QCOMPARE(rs["IdLocal"].toInt(), 1);
        QCOMPARE(rs["DscCliente"].toString(), QString("COLEGIO SAN JOSE"));
        QCOMPARE(rs["TotVta"].toDouble(), 256.0);
        QCOMPARE(rs["Serv"].toDouble(), 20.0);
        QCOMPARE(rs["Igv"].toDouble(), 36.0);
        QCOMPARE(rs["ValorVta"].toDouble(), 200.0);
        QCOMPARE(rs["cCodMoneda"].toString(), QString("N"));
        QCOMPARE(rs["cCodTipoCredito"].toString(), QString("01"));
        QCOMPARE(rs["bTieneDetraccion"].toInt(), 0);
        QCOMPARE(rs["bLiquidado"].toInt(), 0);
        QVERIFY(rs["FechaAnulacion"].isNull());
        QVERIFY(objDBAdmin.EjecutarConsulta(c, "SELECT * FROM Venta02", rs));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs["NroItem"].toInt(), 1);
        QCOMPARE(rs["cCodartic"].toString(), QString("3"));
        QCOMPARE(rs["nQtdVendida"].toInt(), 2);
        QCOMPARE(rs["nPrecioOrig"].toDouble(), 128.0);
        QCOMPARE(rs["nServicio"].toDouble(), 10.0);
        objDBAdmin.CerrarBD(c);
        // The counter row '02' now exists for the next document.
        QCOMPARE(e.Valor(cnnLocal, "SELECT cSerieDoc || '-' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")
                     .toString(),
                 QString("005-1"));
        // Printed once stored: the print file, and the same bytes on the port.
        const QByteArray archivo = Leer(QDir(e.carpetaTrabajo()).filePath("1.prn"));
        QVERIFY(archivo.startsWith("\x1b@"));
        QVERIFY(archivo.contains(" TK NRO: 005-000001 NS:MQ0001\r\n"));
        QVERIFY(archivo.contains("CUMPLEANOS          2 128.00    256.00\r\n"));
        QVERIFY(archivo.contains(" IGV                             36.00\r\n"));
        QCOMPARE(Leer(Puerto(e)), archivo);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cEstado || sClaveCentral FROM GrabacionCentral").toString(), QString("C1"));
    }

    // The number: 7 is stored '000007' (a factura another program stored
    // under a number with letters counts as none); the detracción: a flagged factura
    // equal to DETRS carries none, one cent more a 'P' row of total × DETRP
    // / 100; never a boleta; a missing currency or an unreadable parameter
    // stores nothing and says so.
    void numeroYDetraccion_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("detraccion");
        for (auto [motor, nombre] : {std::pair{Motor::SQLite, "sqlite"}, std::pair{Motor::PostgreSQL, "postgresql"}}) {
            QTest::addRow("%s factura igual al minimo", nombre) << int(motor) << 0 << 700.0 << "";
            // 10 % of 700.01, to the cent (70.001).
            QTest::addRow("%s factura un centimo mas", nombre) << int(motor) << 0 << 700.01 << "P:70:0.1";
            QTest::addRow("%s boleta", nombre) << int(motor) << 1 << 900.0 << "";
        }
    }
    void numeroYDetraccion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, tipo);
        QFETCH(double, precio);
        QFETCH(QString, detraccion);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 6, '005', '', '2026-12-01', '')");
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta) "
                        "VALUES (90, '01', 'F09', 'F-0007', '09', 10)");
        Factura f(tipo, 1);
        f.Linea(1, "GASEOSA", 1, 0).Linea(2, "BUS ESCOLAR", 1, precio);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(GrabarFactura(g));
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(Central(e, "SELECT NroDoc FROM Venta01 WHERE cCodCaja = '05'").toString(), QString("000007"));
        QCOMPARE(Central(e, "SELECT cCodMoneda FROM Venta01 WHERE cCodCaja = '05'").toString(), QString("E"));
        const QVariant fila = Central(e,
                                      "SELECT Estado || ':' || CAST(MontoDetracc AS VARCHAR(20)) || ':' || "
                                      "CAST(PorcDetracc AS VARCHAR(20)) FROM Detraccion WHERE NroDoc = '000007'");
        QString leida = fila.toString();
        // Trailing zeros of the engine's decimals aside.
        leida.replace(QRegularExpression("(\\.\\d*?)0+(?=:|$)"), "\\1");
        leida.replace(QRegularExpression("\\.(?=:|$)"), "");
        QCOMPARE(leida, detraccion);
        QCOMPARE(Central(e, "SELECT bTieneDetraccion FROM Venta01 WHERE cCodCaja = '05'").toInt(),
                 detraccion.isEmpty() ? 0 : 1);
        QCOMPARE(g.sTexto.contains("OPERACION AFECTA A LA DETRACCION"), !detraccion.isEmpty());
    }

    // The advance-sale invoices share the boletas' numbering, in the till's
    // own series: another till's invoices at the head office (its series,
    // its numbers) move nothing here, so the invoice takes the till's next
    // number without a word, and the boletas sold once the head office
    // stops answering go on after it, never back under it. Each number is
    // printed once, none skipped.
    void boletasTrasFacturaSinCentral() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta) "
                        "VALUES (90, '01', '009', '000004', '09', 10)");
        auto boleta = [&]() {
            VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{1, "GASEOSA", 1, 5}});
            Pago pago;
            pago.nEfectivoSoles = v.iTotalVenta;
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            return g.Grabar().Grabado() ? g.documento.Texto(Documento::kSinCeros) : QString();
        };
        QStringList impresos;
        for (int i = 0; i < 3; ++i) impresos << boleta();
        QCOMPARE(impresos, (QStringList{"005-1", "005-2", "005-3"}));
        QVERIFY(e.mensajes.mostrados.isEmpty());

        Factura f(0, 0);
        f.Linea(1, "GASEOSA", 1, 5);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(GrabarFactura(g));
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        impresos << g.documento.Texto(Documento::kSinCeros);
        QCOMPARE(impresos.last(), QString("005-4"));
        QVERIFY(e.mensajes.Textos().filter("numeración").isEmpty());

        // The head office stops answering: the till's own numbers go on.
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        impresos << boleta() << boleta();
        QCOMPARE(impresos.mid(4), (QStringList{"005-5", "005-6"}));
        QVERIFY(e.mensajes.Textos().filter("numeración").isEmpty());
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 6);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cDocCodigo) FROM Operacion WHERE cProdCode <> 0").toInt(), 5);
    }

    // Data of the head office or of the tab that would break the paper's
    // lines: a description holding CR LF and a tab prints on its one item
    // line, a long customer name whole on its line; every line of the print
    // file that blanks can fit fits its 39 characters, none carries a control
    // byte.
    void lineasDelPapel() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Factura f(1, 0);
        f.p.txtNombres = "ana\r\nmaria " + QString(120, 'x');
        f.Linea(1, "PAQ\r\nTOTAL\t0.00    1  50.00", 1, 50);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(GrabarFactura(g));
        const QByteArray archivo = Leer(QDir(e.carpetaTrabajo()).filePath("1.prn"));
        QVERIFY2(LineaFueraDelPapel(archivo).isEmpty(), qPrintable(LineaFueraDelPapel(archivo)));
        QVERIFY(archivo.contains("\r\n NOMBRE: ANA  MARIA " + QByteArray(120, 'X') + "\r\n"));
        QVERIFY(archivo.contains("\r\nPAQ  TOTAL 0.00     1  50.00     50.00\r\n"));
        QCOMPARE(Leer(Puerto(e)), archivo);
    }

    void nadaSeGrabaSinDatosLegibles() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        const QStringList antes = Estado(e);
        // No currency: told, nothing stored, the tab kept (false).
        Factura sinMoneda(0, -1);
        sinMoneda.Linea(1, "GASEOSA", 1, 5);
        GrabacionFacturaVentaFutura g1(sinMoneda.p);
        QVERIFY(!GrabarFactura(g1));
        QCOMPARE(e.mensajes.Ultimo(), QString("Ingrese la Moneda"));
        // DETRP unreadable on a factura that carries the detracción.
        EjecutarCentral(e, "UPDATE parametro SET nmonto1 = NULL WHERE cCodParam = 'DETRP'");
        Factura f(0, 0);
        f.Linea(2, "BUS ESCOLAR", 2, 700);
        GrabacionFacturaVentaFutura g2(f.p);
        e.mensajes.Limpiar();
        QVERIFY(!GrabarFactura(g2));
        // One box: what was not stored, and why.
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo leer la detracción en la central. No se grabó el documento. "
                                               "El parámetro DETRP de la central no tiene un valor válido.")});
        // A quantity that rounds to 0.
        Factura cero(1, 0);
        cero.Linea(1, "GASEOSA", 0.4, 5);
        GrabacionFacturaVentaFutura g3(cero.p);
        QVERIFY(!GrabarFactura(g3));
        QCOMPARE(Estado(e), antes);
    }

    // A line with a percentage needs a supervisor: refused, nothing is
    // stored or printed and the tab stays; granted, the ticket names him.
    // Without a percentage nobody is asked.
    void autorizacion() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        const QStringList antes = Estado(e);
        Factura f(1, 0);
        f.Linea(1, "GASEOSA", 2, 5, -5);
        int preguntas = 0;
        GrabacionFacturaVentaFutura negada(f.p);
        negada.Autorizar = [&](QString&) {
            ++preguntas;
            return false;
        };
        QVERIFY(!GrabarFactura(negada));
        QCOMPARE(Estado(e), antes);
        QVERIFY(Leer(Puerto(e)).isEmpty());
        GrabacionFacturaVentaFutura dada(f.p);
        dada.Autorizar = [&](QString& supervisor) {
            ++preguntas;
            supervisor = "super";
            return true;
        };
        QVERIFY(GrabarFactura(dada));
        QVERIFY(dada.sTexto.contains("\r\n       SUPERVISOR: super\r\n"));
        QCOMPARE(Central(e, "SELECT nDescuento FROM Venta02").toDouble(), -5.0);
        Factura sin(1, 0);
        sin.Linea(1, "GASEOSA", 2, 5);
        GrabacionFacturaVentaFutura libre(sin.p);
        libre.Autorizar = [&](QString&) {
            ++preguntas;
            return false;
        };
        QVERIFY(GrabarFactura(libre));
        QVERIFY(!libre.sTexto.contains("SUPERVISOR"));
        QCOMPARE(preguntas, 2);
    }

    // Ticket and Venta01 show the engine's IGV, each line's to the cent: two
    // lines of 0.10 give 0.02 each, 0.04.
    void unSoloIgv() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Factura f(0, 0);
        f.Linea(4, "CARAMELO", 1, 0.10).Linea(4, "CARAMELO", 1, 0.10);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(GrabarFactura(g));
        QCOMPARE(Central(e, "SELECT Igv FROM Venta01").toDouble(), 0.04);
        QVERIFY(g.sTexto.contains(" IGV                              0.04\r\n"));
        QVERIFY(g.sTexto.contains(" VALOR VTA                        0.16\r\n"));
    }

    // A table of invoices on the engine, on both engines: three lines at
    // 1.00, six at 2.50, with and without service, lines with a percentage,
    // a boleta in dollars. The ticket's lines add to its TOTAL; its VALOR
    // VTA, IGV and service add to it too; Venta01 stores the ticket's
    // figures; and all of them equal what the test works out itself, line
    // by line to the cent. No box opens while it records.
    void tablaDeFacturas_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("caso");
        const char* nombres[] = {
            "tres a 1.00",     "seis a 2.50",      "tres a 1.00 con servicio", "seis a 2.50 con servicio, boleta",
            "con porcentajes", "boleta en dolares"};
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (int c = 0; c < 6; ++c)
                QTest::newRow(qPrintable(QString("%1 %2").arg(m == Motor::SQLite ? "sqlite" : "pg", nombres[c])))
                    << int(m) << c;
    }
    void tablaDeFacturas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, caso);
        struct L {
            int q;
            qint64 precio;      // céntimos
            qint64 porcentaje;  // hundredths, signed
            bool servicio;
        };
        QList<L> lineas;
        int tipo = 0, moneda = 0;
        switch (caso) {
        case 0: lineas = {{1, 100, 0, false}, {1, 100, 0, false}, {1, 100, 0, false}}; break;
        case 1:
            for (int i = 0; i < 6; ++i) lineas << L{1, 250, 0, false};
            break;
        case 2: lineas = {{1, 100, 0, true}, {1, 100, 0, true}, {1, 100, 0, true}}; break;
        case 3:
            tipo = 1;
            for (int i = 0; i < 6; ++i) lineas << L{1, 250, 0, true};
            break;
        case 4: lineas = {{3, 1005, -1250, true}, {2, 250, 1000, false}, {1, 100, 0, false}}; break;
        case 5:
            tipo = 1;
            moneda = 1;
            lineas = {{3, 1005, -1250, false}, {6, 250, 0, true}};
            break;
        }
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Factura f(tipo, moneda);
        for (const L& l : lineas)
            f.Linea(1, "GASEOSA", l.q, l.precio / 100.0, (l.porcentaje < 0 ? -1 : 1) * qAbs(l.porcentaje) / 100.0,
                    l.servicio);

        // The test's own figures: a line's amount to the cent (halves away
        // from zero), its IGV and service inside it at 18 % and 10 %.
        auto redondo = [](qint64 n, qint64 d) { return (2 * n + (n < 0 ? -d : d)) / (2 * d); };
        qint64 total = 0, igv = 0, servicio = 0;
        QList<qint64> importes;
        for (const L& l : lineas) {
            const qint64 importe = redondo(l.q * l.precio * (10000 + l.porcentaje), 10000);
            const qint64 base = 11800 + (l.servicio ? 1000 : 0);
            importes << importe;
            total += importe;
            igv += redondo(importe * 1800, base);
            servicio += l.servicio ? redondo(importe * 1000, base) : 0;
        }

        e.mensajes.Limpiar();
        GrabacionFacturaVentaFutura g(f.p);
        g.Autorizar = [](QString& s) {
            s = "super";
            return true;
        };
        const Desenlace d = g.Grabar();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" | ")));
        QVERIFY2(d.Grabado() && d.avisos.isEmpty(), qPrintable(d.Texto()));

        // The ticket: each item's subtotal and each discount add to the TOTAL.
        const QStringList papel = g.sTexto.split("\r\n");
        auto cifra = [](const QString& linea) { return Dinero::LeerCifra(linea.section(' ', -1)); };
        auto centimos = [&](const QString& linea) {
            const Dinero::CifraLeida c = cifra(linea);
            qint64 u = c.unidades;
            for (int i = c.escala; i < 2; ++i) u *= 10;
            return c.negativa ? -u : u;
        };
        auto figura = [&](const QString& etiqueta) -> qint64 {
            for (const QString& l : papel)
                if (l.startsWith(etiqueta + " ")) return centimos(l);
            return -1;
        };
        const int desde = papel.indexOf(QString(39, '-')) + 1;
        qint64 suma = 0;
        int items = 0;
        for (int i = desde; i < papel.size() && papel[i] != QString(39, '-'); ++i) {
            suma += centimos(papel[i]);
            if (!papel[i].startsWith("*Dscto")) ++items;
        }
        QCOMPARE(items, lineas.size());
        QCOMPARE(suma, total);
        if (tipo == 0) {
            QCOMPARE(figura(" TOTAL VTA"), total);
            QCOMPARE(figura(" IGV"), igv);
            QCOMPARE(figura(" VALOR VTA") + figura(" IGV") + (servicio ? figura(" SERVICIO(10 %)") : 0), total);
        } else {
            QCOMPARE(figura(" VALOR VTA"), total);
        }
        if (servicio) QCOMPARE(figura(" SERVICIO(10 %)"), servicio);
        const qint64 dolares = redondo(total * 1000, 3350);
        QCOMPARE(figura(moneda ? " BADE(U$)" : tipo ? " BADE(S/)" : " FADE(S/)"), moneda ? dolares : total);

        // The head office's rows: the ticket's figures, each line's amount
        // given back by the engine from the stored line.
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(central, "SELECT ValorVta, Igv, Serv, TotVta, TotVtaUSD FROM Venta01", rs));
        QCOMPARE(Soles::DeColumna(rs["TotVta"]).centimos(), total);
        QCOMPARE(Soles::DeColumna(rs["Igv"]).centimos(), igv);
        QCOMPARE(Soles::DeColumna(rs["Serv"]).centimos(), servicio);
        QCOMPARE(Soles::DeColumna(rs["ValorVta"]).centimos(), total - igv - servicio);
        QCOMPARE(Dolares::DeColumna(rs["TotVtaUSD"]).centimos(), dolares);
        QVERIFY(objDBAdmin.EjecutarConsulta(
            central, "SELECT nQtdVendida, nPrecioOrig, nDescuento, nServicio FROM Venta02 ORDER BY NroItem", rs));
        QCOMPARE(rs.RecordCount(), lineas.size());
        int i = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++i) {
            const MotorVenta::FilaGuardada fila = MotorVenta::FilaGuardada::DeColumnas(
                rs["nQtdVendida"], rs["nPrecioOrig"], rs["nDescuento"], rs["nServicio"]);
            QCOMPARE(MotorVenta::ImporteFila(fila).centimos(), importes[i]);
        }
        objDBAdmin.CerrarBD(central);
    }

    // The third Venta02 insert fails: nothing stored at either end, the
    // cashier told, no paper.
    void terceraLineaFalla_data() { FilasMotores(); }
    void terceraLineaFalla() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e, motor == Motor::SQLite
                               ? "CREATE TRIGGER falla_item3 BEFORE INSERT ON Venta02 WHEN NEW.NroItem = 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'falla item 3'); END"
                               : "ALTER TABLE Venta02 ADD CONSTRAINT sin_item3 CHECK (NroItem <> 3)");
        const QStringList antes = Estado(e);
        Factura f(0, 0);
        f.Linea(1, "GASEOSA", 1, 5).Linea(3, "CUMPLEANOS", 1, 128, 0, true).Linea(1, "GASEOSA", 3, 5);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(!GrabarFactura(g));
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::NoGrabado);
        QCOMPARE(Estado(e), antes);
        // One message: what was not stored and why, in Spanish.
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString("No se grabó el documento FADE: la central no lo pudo guardar. ") +
                             (motor == Motor::SQLite
                                  ? AvisoEscritura(e, "central")
                                  : QString::fromUtf8("No se pudo grabar en la base de datos central: un dato es "
                                                      "demasiado largo o no es válido. Revise lo ingresado y vuelva a "
                                                      "intentarlo."))});
        QVERIFY(Leer(Puerto(e)).isEmpty());
        // With the fault gone the same tab is stored with the same number.
        EjecutarCentral(
            e, motor == Motor::SQLite ? "DROP TRIGGER falla_item3" : "ALTER TABLE Venta02 DROP CONSTRAINT sin_item3");
        GrabacionFacturaVentaFutura otra(f.p);
        QVERIFY(GrabarFactura(otra));
        QCOMPARE(Central(e, "SELECT NroDoc FROM Venta01").toString(), QString("000001"));
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta02").toInt(), 3);
    }

    // The station's last commit fails after the head office's: the head
    // office holds the invoice and only the station's note of it waits (told
    // so, nothing to record again), no paper yet; the next opening finishes
    // it once.
    void confirmacionLocalFalla_data() { FilasMotores(); }
    void confirmacionLocalFalla() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla_completo BEFORE UPDATE ON GrabacionCentral WHEN NEW.cEstado = 'C' "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        Factura f(1, 0);
        f.Linea(1, "GASEOSA", 2, 5);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(GrabarFactura(g));  // pending: the tab may be cleared
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Pendiente);
        QVERIFY2(e.mensajes.Ultimo().startsWith(QString::fromUtf8("El documento BADE 005-000001 quedó grabado en la "
                                                                  "central, pero la caja no pudo anotarlo")),
                 qPrintable(e.mensajes.Ultimo()));
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta01").toInt(), 1);
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);
        QVERIFY(Leer(Puerto(e)).isEmpty());

        e.Ejecutar(cnnLocal, "DROP TRIGGER falla_completo");
        QCOMPARE(CompletarPendientesVentaFutura(true), 1);
        QCOMPARE(CompletarPendientesVentaFutura(true), 0);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta01").toInt(), 1);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta02").toInt(), 1);
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(e.mensajes.Ultimo(), QString("Se completó la grabación del documento pendiente BADE 005-000001."));
        // Printed once, now.
        QCOMPARE(Leer(Puerto(e)).count("TK NRO: 005-000001"), 1);

        // A document left pending before the head office had it is stored
        // by the completion.
        e.Ejecutar(cnnLocal, "UPDATE GrabacionCentral SET cEstado = 'P', nCodigo = 9");
        EjecutarCentral(e, "DELETE FROM Venta02");
        EjecutarCentral(e, "DELETE FROM Venta01");
        QCOMPARE(CompletarPendientesVentaFutura(false), 1);
        QCOMPARE(Central(e, "SELECT cCodOperLocal FROM Venta01").toInt(), 9);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta02").toInt(), 1);
    }

    // Two stations saving at once get different cCodVta: another station's
    // invoice is being stored (its transaction open) when this one saves.
    void dosEstacionesALaVez_data() { FilasMotores(); }
    void dosEstacionesALaVez() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        QSemaphore enCurso;
        const QString cadena = sConnectStringLogistica;
        QThread* otra = QThread::create([cadena, &enCurso] {
            {
                QSqlDatabase db = ConexionDirecta(cadena, "otra_estacion");
                if (db.open()) {
                    QSqlQuery q(db);
                    q.exec(db.driverName() == "QSQLITE" ? "BEGIN IMMEDIATE" : "BEGIN");
                    // The invoices' turn, as a station takes it.
                    if (db.driverName() != "QSQLITE") {
                        q.prepare("SELECT pg_advisory_xact_lock(?)");
                        q.addBindValue(GrabacionCentralLocal::ClaveTurnoSerie("FACTURA", "cCodVta"));
                        q.exec();
                    }
                    q.exec(
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cCodOperLocal) "
                        "VALUES (1, '02', '007', '000001', '07', 1)");
                    enCurso.release();
                    QThread::msleep(700);
                    q.exec("COMMIT");
                } else {
                    enCurso.release();
                }
            }
            QSqlDatabase::removeDatabase("otra_estacion");
        });
        otra->start();
        enCurso.acquire();
        Factura f(1, 0);
        f.Linea(1, "GASEOSA", 1, 5);
        GrabacionFacturaVentaFutura g(f.p);
        const bool grabada = GrabarFactura(g);
        otra->wait();
        delete otra;
        QVERIFY(grabada);
        QCOMPARE(g.sCodVta, QString("2"));
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        QCOMPARE(e.Columna(c, "SELECT cCodCaja || ':' || cCodVta FROM Venta01 ORDER BY cCodVta"),
                 (QStringList{"07:1", "05:2"}));
        objDBAdmin.CerrarBD(c);
    }

    // Another till stopped while it holds the invoices' turn: this till's
    // invoice waits a few seconds at most, leaves both ends as they were
    // and says that another till holds the numbering.
    void turnoDeCajaDetenida() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::PostgreSQL));
        Conexion otra;
        QVERIFY(CajaDetenidaEnTurno(otra, "FACTURA", "cCodVta"));
        const QStringList antes = Estado(e);
        e.mensajes.Limpiar();
        QElapsedTimer reloj;
        reloj.start();
        Factura f(1, 0);
        f.Linea(1, "GASEOSA", 1, 5);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(!GrabarFactura(g));
        // Head-office sessions give up a lock after 5 s.
        QVERIFY2(reloj.elapsed() < PlazoHolgado(5000), qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(Estado(e), antes);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se grabó el documento BADE: otra caja tiene tomado el turno de "
                             "numeración en la central y aún no lo libera. Vuelva a intentarlo en unos segundos."});
        QVERIFY(Leer(Puerto(e)).isEmpty());
        objDBAdmin.CerrarBD(otra);
    }

    // An invoice takes turns with other invoices only, from its key's reading
    // to its commit: another till liquidating an invoice (its row updated,
    // not yet committed) keeps it waiting for nothing (the station gives up
    // on a lock after 3 s here).
    void sinEsperarOtrasEscrituras() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::PostgreSQL));
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta) "
                        "VALUES (1, '01', '007', '000001', '07', 100)");
        Conexion* central = nullptr;
        Conexion otra;
        QVERIFY(CentralYOtraCaja(central, otra));
        QVERIFY(objDBAdmin.EjecutarSentencia(
            otra, Sentencia("UPDATE Venta01 SET bLiquidado = 1, cCajaLiquidacion = '07' WHERE cCodVta = 1")));
        Factura f(1, 0);
        f.Linea(1, "GASEOSA", 1, 5);
        GrabacionFacturaVentaFutura g(f.p);
        QVERIFY(GrabarFactura(g));
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(g.sCodVta, QString("2"));
        otra.DeshacerTransaccion();
        objDBAdmin.CerrarBD(otra);
        QVERIFY(objDBAdmin.EjecutarSentencia(*central, Sentencia("SET lock_timeout = 0")));
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta02 WHERE cCodVta = 2").toInt(), 1);
    }

    // The tab refuses in turn what is missing; a flagged BADE needs no RUC.
    void validacion() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        frmCajaFacturacionPagos f;
        f.Form_Load();
        e.mensajes.Limpiar();
        auto intento = [&] {
            e.mensajes.Limpiar();
            const bool ok = f.ValidarFactura();
            return ok ? QString("ok") : e.mensajes.Ultimo();
        };
        QCOMPARE(intento(), QString("Ingrese correctamente el cliente"));
        f.txtTarjeta->setText("00000123");
        f.txtLocal->setText("1");
        f.txtNombres->setPlainText("COLEGIO");
        QCOMPARE(intento(), QString("Ingrese correctamente el cliente"));  // no premises chosen
        f.dcbLocal_SetBoundText("1");
        QCOMPARE(intento(), QString("Ingrese el Tipo Documento"));
        f.cboTipoDocumento->setCurrentIndex(0);
        QCOMPARE(intento(), QString("Ingrese el Tipo Credito"));
        f.dcbTipoCredito->setCurrentIndex(0);
        QCOMPARE(intento(), QString("Ingrese el RUC del cliente"));
        // A RUC whose check digit does not match: the invoice is refused, and
        // so are the other tabs' documents, which print the same RUC.
        const QString invalido = QString::fromUtf8(
            "El RUC 12345678901 no es válido: su último dígito no corresponde a los anteriores. Revise el número.");
        f.txtRUC->setText("12345678901");
        QCOMPARE(intento(), invalido);
        for (const auto& otra : std::initializer_list<std::function<bool()>>{[&] { return f.ValidarPago(); },
                                                                             [&] { return f.ValidarNotaConsumo(); },
                                                                             [&] { return f.ValidarLiquidacion(); }}) {
            e.mensajes.Limpiar();
            QVERIFY(!otra());
            QCOMPARE(e.mensajes.Textos(), QStringList{invalido});
        }
        f.txtRUC->setText("20550123453");
        QCOMPARE(intento(), QString::fromUtf8("Debe registrar un artìculo."));
        f.txtRUC->clear();
        f.cboTipoDocumento->setCurrentIndex(1);
        // The empty line of the new tab: its defaults, then the message.
        QCOMPARE(intento(), QString("Debe registrar un artìculo."));
        QCOMPARE(f.gfax->Celda(0, colItem).toString(), QString("1"));
        QCOMPARE(f.gfax->Celda(0, colCantidad).toString(), QString("1.00"));
        f.gfax->FijarCelda(0, colCodigo, "000001");
        QCOMPARE(intento(), QString("ok"));
        // Cleared: everything but the supervisor's answer.
        f.LimpiarFactura();
        QVERIFY(f.txtTarjeta->text().isEmpty() && f.dcbLocal->currentText().isEmpty());
        QCOMPARE(f.cboTipoDocumento->currentIndex(), -1);
        QCOMPARE(f.gfax->RecordCount(), 1);
        QVERIFY(f.gfax->Celda(0, colCodigo).isNull());
    }

    // A name or RUC holding a control character (a NUL pasted in, at which
    // the head office would cut it) is refused naming its box, which takes
    // the focus; the recording refuses it by itself too, storing nothing.
    void textosConControl() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        const QString sinControl = QString::fromUtf8(
            ": tiene caracteres de control (no visibles, como los que deja un texto pegado). Bórrelo y vuelva a "
            "escribirlo.");
        frmCajaFacturacionPagos f;
        f.Form_Load();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtTarjeta->setText("00000123");
        f.txtLocal->setText("1");
        f.dcbLocal_SetBoundText("1");
        f.txtNombres->setPlainText(QString("COLEGIO") + QChar(0) + "SAN JOSE");
        e.mensajes.Limpiar();
        QVERIFY(!f.ValidarFactura());
        QCOMPARE(e.mensajes.Textos(), QStringList{"Nombres" + sinControl});
        QTRY_VERIFY(f.txtNombres->hasFocus());
        f.txtNombres->setPlainText("COLEGIO\nSAN JOSE");  // a box of several lines
        f.txtRUC->setText("2012345\t789");
        e.mensajes.Limpiar();
        QVERIFY(!f.ValidarFactura());
        QCOMPARE(e.mensajes.Textos(), QStringList{"RUC Cliente" + sinControl});
        QTRY_VERIFY(f.txtRUC->hasFocus());

        const QStringList antes = Estado(e);
        Factura factura(0, 0);
        factura.Linea(1, "GASEOSA", 1, 5);
        factura.p.txtNombres = QChar(0) + QString("COLEGIO");
        GrabacionFacturaVentaFutura g(factura.p);
        e.mensajes.Limpiar();
        QVERIFY(!GrabarFactura(g));
        QCOMPARE(e.mensajes.Textos(), QStringList{"Nombres" + sinControl});
        QCOMPARE(Estado(e), antes);
        QVERIFY(Leer(Puerto(e)).isEmpty());
    }

    // Esc on an empty window closes it; once something is typed (a card, a
    // line, a payment's amount) it asks first, and "No" keeps everything.
    void escapePreguntaAntesDePerder() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        {
            frmCajaFacturacionPagos f;
            f.Form_Load();
            f.show();
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(e.mensajes.mostrados.isEmpty());
            QVERIFY(!f.isVisible());
        }
        const struct {
            const char* caso;
            std::function<void(frmCajaFacturacionPagos&)> escribir;
        } casos[] = {
            {"tarjeta", [](frmCajaFacturacionPagos& f) { QTest::keyClicks(f.txtTarjeta, "123"); }},
            {"linea", [](frmCajaFacturacionPagos& f) { f.gfax->FijarCelda(0, colCodigo, "000001"); }},
            {"pago",
             [](frmCajaFacturacionPagos& f) {
                 f.cboMoneda1->setCurrentIndex(0);
                 QTest::keyClicks(f.txtMontoSoles, "50");
             }},
        };
        for (const auto& c : casos) {
            frmCajaFacturacionPagos f;
            f.Form_Load();
            f.show();
            c.escribir(f);
            e.mensajes.Limpiar();
            e.mensajes.respuestas.enqueue(Respuesta::No);
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY2(f.isVisible(), c.caso);
            QCOMPARE(
                e.mensajes.Textos(),
                QStringList{QString::fromUtf8("Se perderán los datos ingresados que no se grabaron. ¿Desea salir?")});
            e.mensajes.respuestas.enqueue(Respuesta::Si);
            f.cmdSalir->click();
            QVERIFY2(!f.isVisible(), c.caso);
        }
    }

    // F5 on the invoice tab adds a line and opens the product search, whose
    // choice fills it; F5 on the payments tab, F2 off tab 0 and a function key
    // with Shift do nothing.
    void teclasDeFuncion() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        frmCajaFacturacionPagos f;
        f.Form_Load();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        bool visto = false;
        AlAbrirseModal<frmBusquedaArticulos>(
            [](frmBusquedaArticulos* d) {
                d->txtBuscar->setText("CUMPLEANOS");
                d->cmdBuscar_Click();
                d->lvwListado->setCurrentItem(d->lvwListado->topLevelItem(0));
                d->cmdSeleccionar_Click();
            },
            &visto);
        QTest::keyClick(f.txtTarjeta, Qt::Key_F5);
        QVERIFY(visto);
        QCOMPARE(f.gfax->Celda(0, colCodigo).toString(), QString("000003"));
        QCOMPARE(f.gfax->Celda(0, colDescripcion).toString(), QString("CUMPLEANOS"));
        QCOMPARE(f.txtSoles->text(), QString("128.00"));
        QCOMPARE(f.TDGFacturacion->currentIndex().column(), int(colCantidad));

        // Any search that opened now would be seen and closed.
        visto = false;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<frmBusquedaArticulos*>(QApplication::activeModalWidget())) {
                visto = true;
                d->close();
            }
        });
        vigia.start(5);
        QTest::keyClick(f.txtTarjeta, Qt::Key_F5, Qt::ShiftModifier);
        f.SSTab1->setCurrentIndex(1);
        QTest::keyClick(f.cboTipoDocumento1, Qt::Key_F5);
        QTest::keyClick(f.cboTipoDocumento1, Qt::Key_F2);
        QTest::qWait(20);
        QVERIFY(!visto);
        QCOMPARE(f.gfax->RecordCount(), 1);
    }

    // The cash fields after a line is deleted.
    void normalizarEfectivo() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        frmCajaFacturacionPagos f;
        nTipoCambio = 2;
        f.txtEfectivoDolares->setText("10.00");
        f.txtVueltoDolares->setText("10");
        f.txtEfectivoSoles->setText("5.00");
        f.txtSoles->setText("100.00");
        f.NormalizarEfectivo();
        QCOMPARE(f.txtVueltoDolares->text(), QString("0.00"));
        QCOMPARE(f.txtEfectivoSoles->text(), QString("5.00"));  // 100 > 10 × 2
        f.txtEfectivoDolares->setText("50.00");
        f.NormalizarEfectivo();
        QCOMPARE(f.txtEfectivoSoles->text(), QString("0.00"));  // 100 is not above 100
    }
};

QTEST_MAIN(PruebaFacturaVentaFutura)
#include "test_facturaventafutura.moc"
