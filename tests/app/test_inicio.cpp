#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "EscritorRetenido.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaRapidaPrueba.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "app/EstacionDemo.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/ArchivoIni.h"
#include "core/Entorno.h"
#include "core/EsperaCentral.h"
#include "core/FinPrograma.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "loyalty/frmCliente.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/VentaRapida.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "reports/other/ReporteStock.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "till/CuadreCaja.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {

QString LeerTexto(const QString& ruta) { return QString::fromUtf8(Leer(ruta)); }

void CrearUsuario(EstacionPrueba& e, const QString& nombre, const QString& clave, int ultimo) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi, cUserFlag) VALUES (?, ?, '3', 1, ?)",
               {nombre, ClaveGuardada(clave), ultimo});
}

void Teclear(QWidget* w, const QString& texto) {
    for (const QChar ch : texto) QTest::keyClick(w, ch.toLatin1());
}

}  // namespace

class TestInicio : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // The whole start-up up to the sign-in form, over both head-office
    // engines; then three wrong passwords end the program.
    void inicioCompleto_data() { FilasMotores(); }
    void inicioCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
            e.Ejecutar(c, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
            e.Ejecutar(c,
                       "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cDocSerie, cDocCodigo) "
                       "VALUES (1, 70, '01', 'B01', 10)");
            e.Ejecutar(c,
                       "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocSerie, cDocCodigo) "
                       "VALUES ('01', 3, 'PA1', 4)");
            // The till's advance-sale boleta 12, above its tickets.
            e.Ejecutar(c,
                       "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) "
                       "VALUES (1, '02', 'B01', '000012', '01')");
            // Of the two tickets the station holds open, an earlier closing
            // of the till counted the first; the second is only held there
            // (re-sent with its day).
            e.Ejecutar(c,
                       "INSERT INTO FilaContada (cCajaCodi, cCuenta, nClaveEnvio, cEntrega) "
                       "VALUES ('01', 'Z', 555, 'Z:999')");
            e.Ejecutar(c,
                       "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cProdCode, nClaveEnvio) "
                       "VALUES (2, 81, '01', 101, 556)");
            objDBAdmin.CerrarBD(c);
        }
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cProdCode, cOperFlagAbierto, nClaveEnvio) "
                   "VALUES (1, 80, '01', 101, 1, 555), (2, 81, '01', 101, 1, 556)");
        EscribirConfiguracion(e);
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = NULL");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) "
                   "VALUES ('02', 5, 9, 'B01'), ('12', 1, 2, 'PA1')");
        CrearUsuario(e, "cajero", "c1", 1);
        e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
                   {"super", ClaveGuardada("s1")});
        QDir(e.carpetaTrabajo()).removeRecursively();  // created again by the start-up
        sCaja.clear();
        // The head office holds an operation of the till the file lacks: a
        // supervisor lets the till go on with it.
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        RespondedorCierre supervisor;

        // The start-up's synchronisation runs with the sign-in form on
        // screen beside its window, which leaves the input to the form.
        bool ingresoDebajo = false, entradaAlIngreso = false;
        Sincronizacion::UsarAlTerminar([&](frmUpdt& w, bool) {
            ingresoDebajo = frmPassword::Existente() && frmPassword::Existente()->isVisible();
            entradaAlIngreso = !w.isModal() && !QApplication::activeModalWidget() &&
                               QApplication::activeWindow() == frmPassword::Existente();
        });
        auto restaurar = qScopeGuard([] { Sincronizacion::UsarAlTerminar({}); });
        QStringList antesDeFirmar;
        bool carpetaCreada = false, candado = false;
        QString usuarioPropuesto;
        const int r = CorrerMain([&](frmPassword* f) {
            antesDeFirmar = e.mensajes.Textos();
            e.mensajes.Limpiar();
            carpetaCreada = QDir(e.carpetaTrabajo()).exists();
            candado = QFile::exists(e.carpeta() + "/velqapos.lock");
            usuarioPropuesto = f->txtUsuario->selectedText();
            QVERIFY(QTest::qWaitForWindowActive(f));
            f->txtUsuario->clear();  // an empty name is not counted
            QTest::keyClick(f->txtUsuario, Qt::Key_Return);
            Teclear(f->txtUsuario, "cajero");
            for (const char* clave : {"x", "y", "z"}) {
                f->txtPassword->clear();
                Teclear(f->txtPassword, clave);
                QTest::keyClick(f->txtPassword, Qt::Key_Return);
            }
        });
        QCOMPARE(r, 0);
        QVERIFY(bProgramaTerminado);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 (QStringList{"Ingresar Usuario", "Password no válido", "Password no válido", "Password no válido"}));
        QVERIFY(!cnnLocal.Abierta());

        // What the start-up did before the sign-in form appeared.
        QCOMPARE(supervisor.motivos.size(), 1);
        QVERIFY2(antesDeFirmar.value(0).contains(QString::fromUtf8("es anterior al último trabajo de la caja 01: la "
                                                                   "central tiene de esta caja 1 documento u operación "
                                                                   "que ella no tiene:\n    Documento PA1-000004\n")),
                 qPrintable(antesDeFirmar.join("\n")));
        for (const QString& m : antesDeFirmar) {
            QVERIFY2(!m.contains("No se pudo") && m != "Error", qPrintable(m));
        }
        QVERIFY(carpetaCreada);
        QCOMPARE(Modo(e.carpetaTrabajo()), 0700);
        QVERIFY(candado);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));  // released at the end
        QCOMPARE(usuarioPropuesto, QString("cajero"));
        QCOMPARE(Pantallas::Abiertas().value(0), QString("frmSplash"));
        QVERIFY(ingresoDebajo);
        QVERIFY(entradaAlIngreso);
        QCOMPARE(sCaja, QString("01"));
        QCOMPARE(nIGV, 0.18);
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "nIGV"), QString("0.18"));
        QCOMPARE(sIdZ1, QString("1"));  // the start-up run's Z1 header at the head office
        QVERIFY(bSincronizarMaestros);
        QVERIFY(!bOmitirZ1Servidor);
        QVERIFY(!bConectadoCliente);
        QVERIFY(cnnLogistica.Abierta());  // opened by the start-up and left open

        Conexion local;
        QVERIFY(objDBAdmin.AbrirBD(local, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        QCOMPARE(e.Valor(local, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 0);
        QCOMPARE(e.Valor(local, "SELECT Caja FROM CONFIGURACION").toString(), QString("01"));
        // The numbering brought up with a placeholder of a code of its own,
        // past the station's highest (81) and the head office's; the
        // advance-sale one at the head office's highest code of the till (3).
        QCOMPARE(e.Valor(local, "SELECT nDocCodigo || '/' || cOperCode FROM Config_Documento WHERE cTipoDoc = '02'")
                     .toString(),
                 QString("12/82"));
        QCOMPARE(e.Columna(local,
                           "SELECT cOperCode || '|' || cOperFlagAbierto FROM Operacion WHERE cProdCode = 101 "
                           "ORDER BY cOperCode"),
                 (QStringList{"80|0", "81|1"}));
        QCOMPARE(e.Valor(local, "SELECT nDocCodigo || '/' || cOperCode FROM Config_Documento WHERE cTipoDoc = '12'")
                     .toString(),
                 QString("4/3"));
        objDBAdmin.CerrarBD(local);
    }

    // Run again while the program runs (shift change): the running copy is
    // not refused, and a new sign-in form comes up.
    void reentrada() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        int segunda = -1;
        bool nuevaFirma = false;
        const int r = CorrerMain([&](frmPassword* f) {
            f->hide();
            segunda = Main(*qApp);
            nuevaFirma = frmPassword::Existente() && frmPassword::Existente()->isVisible();
            QTest::keyClick(frmPassword::Existente()->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(segunda, 0);
        QVERIFY(nuevaFirma);
        QCOMPARE(r, 0);
        MostrarAvisosDebidos();
        QVERIFY(!e.mensajes.Textos().contains("La aplicación ya se encuentra en uso"));
    }

    // A second copy started while one runs: only the message; the running
    // copy and its lock are untouched.
    void segundaCopia() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath("../velqapos");
        QVERIFY2(QFile::exists(programa), qPrintable(programa));
        QProcess primera;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELQAPOS_HOME", e.carpeta());
        env.insert("VELQAPOS_TEMP", e.carpetaTrabajo());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        primera.setProcessEnvironment(env);
        primera.start(programa, {});
        auto terminar = qScopeGuard([&] {
            primera.kill();
            primera.waitForFinished();
        });
        QVERIFY(primera.waitForStarted());
        // The lock is the station folder's: a copy with a work folder of its
        // own is a second copy all the same.
        const QString candado = e.carpeta() + "/velqapos.lock";
        const QString otroTrabajo = e.carpeta() + "/otro-trabajo";
        qputenv("VELQAPOS_TEMP", otroTrabajo.toLocal8Bit());
        // The lock file is created first and written after: wait for its
        // content.
        QTRY_VERIFY_WITH_TIMEOUT(!LeerTexto(candado).isEmpty(), 120000);
        const QString contenido = LeerTexto(candado);

        QCOMPARE(Main(*qApp), 1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{"La aplicación ya se encuentra en uso"});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
        QCOMPARE(frmPassword::Existente(), nullptr);
        QTest::qWait(200);
        QCOMPARE(primera.state(), QProcess::Running);
        QCOMPARE(LeerTexto(candado), contenido);

        // A copy that ends without letting its lock go (killed) leaves the
        // file but no lock: the next copy gets past the check (and stops at
        // the next step here, the local database taken away), and removes
        // the file as it ends.
        primera.kill();
        QVERIFY(primera.waitForFinished());
        // Its start-up read the fonts on a thread from its first moment,
        // and no thread but the main one touched Qt before the application.
        QVERIFY(!primera.readAllStandardError().contains("not created in the main() thread"));
        QVERIFY(QFile::exists(candado));
        QFile::remove(e.carpeta() + "/VelqaPos.db");
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{"Base de Datos VelqaPos.db no existe en la ruta de la aplicación"});
        QVERIFY(!QFile::exists(candado));
        QVERIFY(!QFile::exists(e.carpetaTrabajo() + "/velqapos.lock"));
    }

    // A TXK.cfg written on Windows (Windows-1252, LF line ends, a comment
    // with accents): the whole start-up leaves every byte of it.
    void configuracionWindows1252() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
            e.Ejecutar(c, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
            objDBAdmin.CerrarBD(c);
        }
        EscribirConfiguracion(e);
        QString texto = LeerTexto(e.archivoConfig());
        texto.replace("\r\n", "\n");
        texto.prepend(QString::fromUtf8("; Almacén de la caja – Señor Núñez\n"));
        texto.replace("PorcServ=10\n", "PorcServ=10\nnIGV=0.18\nDFlag=Ñ\n");
        const QByteArray bytes = AWindows1252(texto);
        QVERIFY(QString::fromUtf8(bytes) != texto);  // no valid UTF-8
        {
            QFile f(e.archivoConfig());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
        QCOMPARE(r, 0);
        QCOMPARE(sDFlag, QString::fromUtf8("Ñ"));
        QFile f(e.archivoConfig());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // The demonstration station as a new user meets it: the printers are
    // print files in the station folder, so a sale on the quick register
    // leaves its ticket there, and what the printer object prints on the
    // alternate printer goes to that one's file.
    void estacionDemoImprime() {
        EstacionPrueba e;
        const QString carpeta = QDir(e.carpeta()).filePath("demo");
        QString error;
        QVERIFY2(EstacionDemo::Crear(carpeta, "clave", nullptr, &error), qPrintable(error));
        qputenv("VELQAPOS_HOME", carpeta.toLocal8Bit());
        Entorno::UsarImpresion(nullptr);  // the station's own printers, no recorder
        const QString ticketera = carpeta + "/ticketera.prn", alterna = carpeta + "/ticketera-alterna.prn";
        int operaciones = 0;
        bool impresoAlterna = false;
        const int r = CorrerMain([&](frmPassword* f) {
            sUsuario = "admin";
            {
                frmCajaRegistradora caja;
                caja.show();
                if (QTest::qWaitForWindowActive(&caja)) {
                    QTest::keyClick(&caja, Qt::Key_F1);
                    caja.iTipoVenta = VentaCash;
                    QWidget* foco = QApplication::focusWidget();
                    QTest::keyClick(foco ? foco : &caja, Qt::Key_Return, Qt::ControlModifier);
                    operaciones = e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt();
                }
            }
            SeleccionarImpresora(sImpresoraAlterna);
            impresoAlterna = ImprimirEnImpresoraActual({QString::fromUtf8("RETIRO DE PRUEBA Ñ")});
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" | ")));
        QCOMPARE(operaciones, 2);  // the product line and the payment
        QFile t(ticketera);
        QVERIFY(t.open(QIODevice::ReadOnly));
        const QByteArray bytes = t.readAll();
        QVERIFY(bytes.startsWith("\x1b\x40"));  // the printer's reset, then the ticket
        QVERIFY(bytes.contains("DIVERSIONES DEL PACIFICO S.A.C."));
        QVERIFY(bytes.contains("GASEOSA PERSONAL"));
        QVERIFY(impresoAlterna);
        QFile a(alterna);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("RETIRO DE PRUEBA \xd1\r\n \r\n \r\n"));
    }

    // The demonstration's papers name the venue whole: its header lines on
    // the reconciliation's copy (centred on column 14, where a line of 31
    // characters used to lose its first two). Every RUC it seeds (the
    // venue's on the header, the suppliers' codes) is a valid one.
    void estacionDemoCabeceraYRucs() {
        EstacionPrueba e;
        const QString carpeta = QDir(e.carpeta()).filePath("demo");
        QString error;
        QVERIFY2(EstacionDemo::Crear(carpeta, "clave", nullptr, &error), qPrintable(error));
        Conexion local, central;
        QVERIFY(objDBAdmin.AbrirBD(local, "Driver=QSQLITE;Data Source=" + carpeta + "/VelqaPos.db"));
        QVERIFY(objDBAdmin.AbrirBD(central, "Driver=QSQLITE;Data Source=" + carpeta + "/Logistica.db"));
        const QStringList cabecera =
            e.Columna(local, "SELECT sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea");
        const QStringList copia =
            CuadreCaja::TextoCopia(cabecera, e.reloj.ahora, {}, "000001").split("\r\n").mid(0, cabecera.size());
        for (int i = 0; i < cabecera.size(); ++i)
            QVERIFY2(copia[i].trimmed() == cabecera[i].trimmed(), qPrintable(copia[i] + " | " + cabecera[i]));
        QVERIFY(copia.contains("DIVERSIONES DEL PACIFICO S.A.C."));
        QStringList rucs = e.Columna(central, "SELECT cCodProve FROM Proveedor");
        static const QRegularExpression kRuc(QStringLiteral("RUC (\\d+)"));
        for (const QString& linea : cabecera)
            if (const auto m = kRuc.match(linea); m.hasMatch()) rucs << m.captured(1);
        QVERIFY(rucs.size() > 1);
        for (const QString& ruc : rucs) QVERIFY2(MotivoRucInvalido(ruc).isEmpty(), qPrintable(ruc));
        objDBAdmin.CerrarBD(local);
        objDBAdmin.CerrarBD(central);
    }

    // The demonstration station leads nowhere dead: after the start-up (whose
    // synchronisation brings the head office's master data down) the quick
    // register finds a loyalty card, also once the customer has earned points;
    // discounts are offered; a new loyalty customer is saved through the
    // customer screen (its place lists are filled); a future-sale factura with
    // the detracción is saved through the advance-sale window (credit types
    // and banks listed); and the stock listing has lines.
    void estacionDemoSinCallejones() {
        EstacionPrueba e;
        const QString carpeta = QDir(e.carpeta()).filePath("demo");
        QString error;
        QVERIFY2(EstacionDemo::Crear(carpeta, "clave", nullptr, &error), qPrintable(error));
        qputenv("VELQAPOS_HOME", carpeta.toLocal8Bit());
        Entorno::UsarImpresion(nullptr);
        Conexion cli, central;
        QVERIFY(objDBAdmin.AbrirBD(cli, "Driver=QSQLITE;Data Source=" + carpeta + "/Cliente.db"));
        QVERIFY(objDBAdmin.AbrirBD(central, "Driver=QSQLITE;Data Source=" + carpeta + "/Logistica.db"));
        int tarjetaNueva = -1, tarjetaConPuntos = -1, departamentos = 0, bancos = 0;
        QString descuentos, cliente, credito, total;
        bool clienteGrabado = false, stock = false;
        const int r = CorrerMain([&](frmPassword* f) {
            sUsuario = "admin";
            sPerfilUsuario = "1";
            QVector<ClienteTarjeta> c;
            ConsultarTarjeta(NumeroTarjeta("1"), 1, &c, true);
            tarjetaNueva = c.size();
            e.Ejecutar(cli, "UPDATE Cliente SET cTranCode = 2 WHERE cClieCode = 1");
            ConsultarTarjeta(NumeroTarjeta("1"), 1, &c, true);
            tarjetaConPuntos = c.size();
            descuentos = sDFlag;
            {
                frmCliente nuevo;
                nuevo.iEditar = 0;
                nuevo.show();
                departamentos = nuevo.dcbDepartamento->count();
                nuevo.txtTarjeta->setText("6");
                QTest::keyClicks(nuevo.txtApellidos, "ramirez soto");
                QTest::keyClicks(nuevo.txtNombres, "carlos");
                nuevo.cboTip->setCurrentIndex(0);
                QTest::mouseClick(nuevo.cmdEstandar[0], Qt::LeftButton);
                clienteGrabado = nuevo.result() == QDialog::Accepted;
            }
            {
                nTipoCambio = 3.75;
                frmCajaFacturacionPagos v;
                v.Form_Load();
                v.show();
                QTest::keyClicks(v.txtLocal, "1");
                QTest::keyClicks(v.txtTarjeta, "4");
                QTest::keyClick(v.txtTarjeta, Qt::Key_Return);
                cliente = v.txtNombres->toPlainText();
                bancos = v.dcbBanco->count();
                v.cboTipoDocumento->setCurrentIndex(0);
                v.cboMoneda->setCurrentIndex(0);
                v.dcbTipoCredito->setCurrentIndex(v.dcbTipoCredito->findText("COLEGIOS"));
                credito = v.dcbTipoCredito->currentText();
                v.txtRUC->setText("20550123453");
                QAbstractItemModel* m = v.TDGFacturacion->model();
                m->setData(m->index(0, colCatalogo), "000010");
                m->setData(m->index(0, colCantidad), "30");
                total = v.txtSoles->text();
                QTest::mouseClick(v.cmdGrabarFactura, Qt::LeftButton);
            }
            stock = ImprimirListadoSaldos().Grabado();
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QCOMPARE(tarjetaNueva, 1);
        QCOMPARE(tarjetaConPuntos, 1);
        QCOMPARE(descuentos, QString("S"));
        QVERIFY(departamentos > 1);
        QVERIFY2(clienteGrabado, qPrintable(e.mensajes.Textos().join(" | ")));
        QCOMPARE(e.Valor(cli,
                         "SELECT sClieApel || ' ' || sClieName || ' ' || cDepaCode || '/' || cProvCode FROM "
                         "Cliente WHERE cClieCode = 6 AND IdLocal = 1")
                     .toString(),
                 QString("RAMIREZ SOTO CARLOS 150/10"));
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Tarjeta WHERE nTarjNumb = '00000006'").toInt(), 1);
        QCOMPARE(cliente, QString("COLEGIO PARTICULAR SANTA ROSA DE LIMA"));
        QCOMPARE(credito, QString("COLEGIOS"));
        QVERIFY(bancos >= 2);
        QCOMPARE(total, QString("750.00"));
        QCOMPARE(e.Valor(central,
                         "SELECT TipoDoc || ' ' || DscCliente || ' ' || TotVta || ' ' || bTieneDetraccion "
                         "FROM Venta01")
                     .toString(),
                 QString("01 COLEGIO PARTICULAR SANTA ROSA DE LIMA 750 1"));
        QCOMPARE(e.Valor(central, "SELECT Estado FROM Detraccion").toString(), QString("P"));
        QVERIFY(stock);
        const QString listado = QString::fromLatin1(Leer(carpeta + "/ticketera.prn"));
        QVERIFY(listado.contains("LISTADO DE SALDOS"));
        QVERIFY(listado.contains("000001  GASEOSA PERSONAL  UND"));
        objDBAdmin.CerrarBD(cli);
        objDBAdmin.CerrarBD(central);
    }

    void faltaCaja() {
        EstacionPrueba e;
        e.EscribirConfig("[PARAMETROS]\r\nAlmacen=A1\r\nPorcServ=10\r\n");
        QCOMPARE(Main(*qApp), 1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{"Debe ingresar parámetro de Caja en archivo de Configuración"});
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // The head office out of reach (its SQLite file gone, its PostgreSQL
    // server refusing connections): the till cannot recover its numbering,
    // so it does not start, and says so in one box, naming why and what to
    // do; the IGV rate keeps its value; the sign-in form, on screen since
    // the splash, goes without signing anyone in.
    void centralInaccesible_data() { FilasMotores(); }
    void centralInaccesible() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        EscribirConfiguracion(e);
        if (motor == Motor::SQLite) QFile::remove(e.carpeta() + "/Logistica.db");
        else ServidorPrueba::Cortar(sConnectStringLogistica, true);
        auto volver = qScopeGuard([&] {
            if (motor == Motor::PostgreSQL) ServidorPrueba::Cortar(sConnectStringLogistica, false);
        });
        nIGV = 0.18;
        QCOMPARE(Main(*qApp), 1);
        const QString nombre = motor == Motor::SQLite ? "SQLITE" : "POSTGRESQL";
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se pudo conectar a la BD de Logistica en " + nombre +
                             QString::fromUtf8(". La caja no puede iniciar hasta que la central responda: al iniciar "
                                               "recupera de la central la numeración de sus documentos, para no "
                                               "repetir un número ya usado. Revise la conexión con la central y "
                                               "vuelva a abrir el sistema.")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Exclamacion);
        QCOMPARE(nIGV, 0.18);
        QCOMPARE(frmPassword::Existente(), nullptr);
        QCOMPARE(Pantallas::Abiertas(), QStringList{"frmSplash"});
        QVERIFY(!bProgramaTerminado);
        QVERIFY(LogErrores(e).contains("Inicio: no se pudo conectar a la central"));
    }

    // The embedded head office held by a writer of another process that
    // commits nothing and only touches the file's log every half second:
    // touching is no progress, so the start-up pays that writer one bound in
    // all, whichever of its steps meet it (counted by the waits that ran
    // out, not timed: it paid a whole minute when the log's times counted),
    // and tells it once.
    void escritorHija() {
        CAIDA_SOLO_EN_HIJA();
        EscritorRetenido::EnHija();
    }
    void centralRetenidaConToques() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        CrearUsuario(e, "cajero", "c1", 1);
        EscritorRetenido::Escritor escritor("escritorHija", e.carpeta() + "/Logistica.db", 500);
        QVERIFY(escritor.Retenido());
        // The synchronisation's window, left with an error, closes at once.
        Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
        auto restaurar = qScopeGuard([] { Sincronizacion::UsarAlTerminar({}); });
        const int antes = EsperaCentral::PlazosAgotados();
        const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f, Qt::Key_Escape); });
        const int plazos = EsperaCentral::PlazosAgotados() - antes;
        const QString visto = QString("%1 plazos agotados: ").arg(plazos) + e.mensajes.Textos().join(" | ");
        QCOMPARE(r, 0);
        // It waited the writer out once, on its own clock: one whole bound,
        // every later step that met the writer going on from it.
        QVERIFY2(plazos == 1, qPrintable(visto));
        // Told once: the head office busy (the synchronisation's), what
        // stays owed going with the next one.
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY2(e.mensajes.Ultimo().contains(QString::fromUtf8("ocupada por otro programa o por otra caja")),
                 qPrintable(visto));
    }

    // The sign-in form is on screen while the start-up still works (here
    // its synchronisation): what the cashier types there stays, and what
    // ends the form waits until the start-up has ended. An "Aceptar" with a
    // wrong password is counted then, after the synchronisation; an Esc
    // ends the program then, not half way through the start-up.
    void ingresoMientrasTrabajaElInicio() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        CrearUsuario(e, "cajero", "c1", 1);
        for (const bool esc : {false, true}) {
            e.mensajes.Limpiar();
            // A window already on screen (a query left open by a shift
            // change) takes no input while the start-up works.
            QLineEdit consulta;
            consulta.show();
            QStringList duranteElInicio;
            bool sincronizando = false, abierta = false, consultaApartada = false;
            Sincronizacion::UsarAlTerminar([&](frmUpdt&, bool) {
                frmPassword* f = frmPassword::Existente();
                QVERIFY(f && f->isVisible());
                QVERIFY(frmPassword::EnEsperaDelInicio());
                QTest::keyClicks(&consulta, "x");
                consultaApartada = !consulta.isEnabled() && consulta.text().isEmpty();
                f->txtUsuario->clear();
                Teclear(f->txtUsuario, "cajero");
                if (esc) {
                    QTest::keyClick(f, Qt::Key_Escape);
                } else {
                    Teclear(f->txtPassword, "mala");
                    QTest::keyClick(f->txtPassword, Qt::Key_Return);
                }
                sincronizando = frmPassword::Existente() == f && f->isVisible() && f->nIntentos == 0;
                abierta = cnnLocal.Abierta() && !bProgramaTerminado;
                duranteElInicio = e.mensajes.Textos();
            });
            auto restaurar = qScopeGuard([] { Sincronizacion::UsarAlTerminar({}); });
            QString usuario;
            const int r = CorrerMain([&](frmPassword* f) {
                usuario = f->txtUsuario->text();
                QTest::keyClick(f, Qt::Key_Escape);
            });
            QCOMPARE(r, 0);
            QVERIFY(consultaApartada);
            QVERIFY(consulta.isEnabled());
            QVERIFY(sincronizando);
            QVERIFY(abierta);
            QVERIFY(duranteElInicio.isEmpty());
            QVERIFY(bProgramaTerminado);
            if (esc) {
                QVERIFY(usuario.isEmpty());  // (the form ended before CorrerMain saw it)
                MostrarAvisosDebidos();
                QVERIFY(e.mensajes.Textos().isEmpty());
            } else {
                QCOMPARE(usuario, QString("cajero"));
                MostrarAvisosDebidos();
                QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Password no válido")});
            }
        }
    }

    // TXK.cfg naming the station's own database as the head office: the
    // start-up stops naming the key, before the head office's tables or its
    // IGV rate are looked for there.
    void centralEsLaBaseLocal() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        QString texto = LeerTexto(e.archivoConfig());
        texto.replace(QRegularExpression("DataBase=[^\r]*"), "DataBase=VelqaPos.db");
        e.EscribirConfig(texto);
        nIGV = 0.18;
        QCOMPARE(Main(*qApp), 1);
        // The file's path is the error log's.
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La clave DataBase (sección INICIO de TXK.cfg) nombra la base de datos "
                                               "de esta caja como la base de datos central (Logística): indique en "
                                               "ella el archivo de la base de datos central (Logística) y vuelva a "
                                               "iniciar el sistema.")});
        QVERIFY(LogErrores(e).contains(e.carpeta() + "/VelqaPos.db"));
        QCOMPARE(nIGV, 0.18);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('parametro', 'EsquemaVelqaPos')")
                     .toInt(),
                 0);
    }

    void estadoCierre_data() {
        QTest::addColumn<QVariant>("antes");
        QTest::addColumn<QVariant>("despues");
        QTest::newRow("nulo") << QVariant() << QVariant(0);
        QTest::newRow("terminado") << QVariant(6) << QVariant(0);
        QTest::newRow("a medias") << QVariant(3) << QVariant(3);
        QTest::newRow("primer paso") << QVariant(1) << QVariant(1);
        QTest::newRow("sin cierre") << QVariant(0) << QVariant(0);
    }
    void estadoCierre() {
        QFETCH(QVariant, antes);
        QFETCH(QVariant, despues);
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {antes});
        QVERIFY(RepararEstadoCierre());
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), despues.toInt());
        QVERIFY(!e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").isNull());
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The station stopped on a sale whose commit's sync the disk failed
    // (through the real library); the disk kept it. The next start says so
    // before the sign-in and, asked, prints its ticket rebuilt from its
    // rows, which never printed; told once.
    void grabacionInciertaAlIniciar() {
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        // A station that has run: its start-up has recorded the file, whose
        // own log is then played back at the next start.
        objDBAdmin.CerrarBD(cnnLocal);
        QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        Entorno::UsarMensajes(&e.mensajes);
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        e.Ejecutar(cnnLocal,
                   "UPDATE CONFIGURACION SET sImpresora = 'TICKETERA', nFlagCortaPapel = 1, PuertoPrinter = ?",
                   {puerto});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo) VALUES ('A1', 7, 'GASEOSA', 'GASEOSA', 3.5, 1, 1)");
        // The boletas' numbering row made: the sale is the one commit.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 0, '001', '', '2026-12-12', '')");
        sCaja = "01";
        sTurno = "1";
        sAlmacen = "A1";
        sImpresora = "TICKETERA";
        nFlagCortaPapel = 1;
        bProgramaTerminado = false;
        CorteLuz::Fallar("VelqaPos.db-wal", CorteLuz::Fallo::Sincronizacion);
        {
            auto restaurar = qScopeGuard([] { CorteLuz::Reponer(); });
            VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{7, "GASEOSA", 1, 3.50, Servicio::No}});
            Pago pago;
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            QVERIFY(!GrabarComoFormulario(g));
        }
        QCOMPARE(CorteLuz::Fallados(), 1);
        QVERIFY(bProgramaTerminado);
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.Ultimo().startsWith(QString::fromUtf8("No se sabe si la venta 001-000001 quedó grabada")),
                 qPrintable(e.mensajes.Textos().join(" | ")));
        QVERIFY(Leer(puerto).isEmpty());

        Entorno::UsarMensajes(&e.mensajes);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QStringList antesDeFirmar;
        const int r = CorrerMain([&](frmPassword* f) {
            antesDeFirmar = e.mensajes.Textos();
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QVERIFY2(antesDeFirmar.contains(QString::fromUtf8("La venta 001-000001 quedó grabada, pero su ticket no se "
                                                          "imprimió. ¿Desea imprimirlo ahora?")),
                 qPrintable(antesDeFirmar.join(" | ")));
        const QString papel = QString::fromLatin1(Leer(puerto));
        QCOMPARE(papel.count("TICKET NRO: 001-000001"), 1);
        QVERIFY2(papel.contains("GASEOSA"), qPrintable(papel));
        QVERIFY(!QFile::exists(e.carpeta() + "/GrabacionIncierta.json"));
    }

    void estadoCierreSinFila() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "DELETE FROM CONFIGURACION");
        QVERIFY(RepararEstadoCierre());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CONFIGURACION").toInt(), 0);
    }

    void igvSinParametro() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        sArchivoConfig = e.archivoConfig();
        nIGV = 0.18;
        LeerIGV();
        QCOMPARE(nIGV, 0.0);
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "nIGV"), QString("0"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT nIGV FROM CONFIGURACION").toString(), QString("0"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void puntosSinBaseClientes() {
        EstacionPrueba e;
        sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + e.carpeta() + "/NoExiste.db";
        SincronizarPuntosInicio();
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se guardaran "
                             "temporalmente hasta que se restablesca la conexión."});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QVERIFY(!bConectadoCliente);
    }

    void fechaSistema_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("paralela");
        QTest::addColumn<bool>("central");
        QTest::addColumn<bool>("valida");
        // the clock of the fixture says 2026-12-12 10:30
        QTest::newRow("ayer") << "2026-12-11 18:00:00"
                              << "" << true << true;
        QTest::newRow("manana") << "2026-12-13 08:00:00"
                                << "" << true << false;
        QTest::newRow("hoy mas tarde") << "2026-12-12 23:00:00"
                                       << "2026-12-12 23:59:00" << true << true;
        QTest::newRow("paralela manana") << "2026-12-01 08:00:00"
                                         << "2026-12-13 00:00:00" << true << false;
        QTest::newRow("sin operaciones") << ""
                                         << "" << true << true;
        QTest::newRow("sin central") << "2027-01-01 08:00:00"
                                     << "" << false << true;
    }
    void fechaSistema() {
        QFETCH(QString, operacion);
        QFETCH(QString, paralela);
        QFETCH(bool, central);
        QFETCH(bool, valida);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        if (!central) QFile::remove(e.carpeta() + "/Logistica.db");
        if (!operacion.isEmpty()) {
            e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, dOperFech) VALUES (1, ?)", {operacion});
            e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, dOperFech) VALUES (2, '2020-01-01 00:00:00')");
        }
        if (!paralela.isEmpty())
            e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, dOperFech) VALUES (1, ?)", {paralela});
        QCOMPARE(ValidarFechaSistema(), valida);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(cnnLogistica.Abierta(), central);  // the station's kept connection
    }
};

QTEST_MAIN(TestInicio)
#include "test_inicio.moc"
