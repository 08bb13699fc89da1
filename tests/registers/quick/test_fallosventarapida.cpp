// A quick-register sale meeting faults: an insert that fails half-way,
// two station processes on one station folder, a damaged database, a
// commit the disk fails, a write lock another program holds, and the
// central databases going away while the cashier sells.
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "Caida.h"
#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "GrabacionRapida.h"
#include "Prueba.h"
#include "VentaRapidaPrueba.h"
#include "app/Inicio.h"
#include "core/CorrelativosImpresion.h"
#include "core/Documento.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "documents/GrabacionInciertaInicio.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"
#include "registers/quick/TicketVentaRapida.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/frmVuelto.h"
#include "ui/Avisos.h"

using namespace grabacion_rapida;

class TestFallosVentaRapida : public QObject {
    Q_OBJECT
private slots:
    void init() { Caja::Permitir(); }

    // An insert that fails half-way (the payment row) leaves no part of the
    // sale stored, prints nothing and records no points; once the fault is
    // gone the same sale is stored whole under the same number, with its
    // points.
    void falloAMitad() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        ClienteConTarjeta(e);
        Conexion cli;
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla_pago BEFORE INSERT ON Operacion WHEN NEW.cProdCode = 0 "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");

        VentaRapida venta = VentaRapidaEnMemoria(
            VentaCash, {{101, "GASEOSA", 2, 3.50, Servicio::No}, {102, "POLLO", 1, 16.50, Servicio::No}});
        Pago pago;
        const PantallaVentaRapida pantalla{"", "1", "1234", "1", "", 1, "PEREZ LUIS"};
        GrabacionVentaRapida g(venta, pantalla, pago);
        QVERIFY(!GrabarComoFormulario(g));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 122);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperCode FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 0);
        QCOMPARE(e.mensajes.Textos().last(),
                 QString::fromUtf8("La venta no se grabó. ") + AvisoEscritura(e, "local (VelqaPos.db)"));
        QVERIFY(LogErrores(e).contains("disco lleno"));
        // Nothing printed, the drawer shut, the print correlative not taken.
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("1.prn")));
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("textfile.prn")));
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 0);
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 0);
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente").toInt(), 10);
        objDBAdmin.CerrarBD(cli);

        e.Ejecutar(cnnLocal, "DROP TRIGGER falla_pago");
        e.mensajes.Limpiar();
        GrabacionVentaRapida otra(venta, pantalla, pago);
        QVERIFY(GrabarComoFormulario(otra));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        const QList<Fila> filas = Filas();
        QCOMPARE(filas.size(), 3);
        MismoDocumento(filas, 1, "02", "B01", 123);
        for (const Fila& f : filas) {
            QCOMPARE(f.nTarjNumb, QString("00001234"));
            QCOMPARE(f.IdLocal.toInt(), 1);
        }
        // 23.50 soles earn 2 points on a balance of 10.
        const QStringList l = otra.sTexto.split("\r\n");
        QVERIFY(l.contains("         Correlativo: 000001"));
        QVERIFY(l.contains(" COD.TARJ.: 00001234 "));
        QVERIFY(l.contains(" NOMBRE: PEREZ LUIS"));
        QVERIFY(l.contains(" UD. ACUMULO: 2 PUNTOS"));
        QVERIFY(l.contains(" TIENE ACUMULADO: 12 PUNTOS"));
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cDocCodigo = 123").toInt(), 1);
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente").toInt(), 12);
        objDBAdmin.CerrarBD(cli);
    }

    // Two station processes started at one moment on one station folder,
    // each with a work folder of its own, each to ring up 40 cash sales:
    // the single-copy lock lets one of them run, the other is refused, and
    // every sale has an operation code of its own.
    void ventasHija() {
        CAIDA_SOLO_EN_HIJA();
        qputenv("VELQAPOS_TEMP", QFile::encodeName(Caida::Parametro("trabajo")));
        // Lines to and from the parent, as they come (a buffered read or
        // write would wait for more than the other side sends).
        auto decir = [](const QByteArray& linea) { QVERIFY(::write(1, linea.constData(), size_t(linea.size())) > 0); };
        auto esperarLinea = [] {
            char c = 0;
            while (::read(0, &c, 1) == 1 && c != '\n') {
            }
        };
        esperarLinea();  // both children go at once
        QString mensaje;
        if (!EsCopiaUnica(&mensaje)) {
            decir("rechazada: " + mensaje.toUtf8() + "\n");
            return;
        }
        Caida::EstacionHija e;
        PonerValores();
        for (int i = 0; i < 40; ++i) {
            VentaRapida venta = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
            Pago pago;
            GrabacionVentaRapida g(venta, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            QVERIFY(GrabarComoFormulario(g));
        }
        decir("vendidas\n");
        esperarLinea();  // the lock is held until the parent has heard both
    }
    void dosProcesosEnUnaEstacion() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Producto(e, 101, "GASEOSA", 3.50);
        objDBAdmin.CerrarBD(cnnLocal);
        QList<QProcess*> hijas;
        auto limpiar = qScopeGuard([&] {
            for (QProcess* h : hijas) {
                h->kill();
                h->waitForFinished(5000);
                delete h;
            }
        });
        for (const char* trabajo : {"trabajo-a", "trabajo-b"}) {
            QVERIFY(QDir().mkpath(e.carpeta() + "/" + trabajo));
            auto* h = new QProcess;
            hijas << h;
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert("VELQAPOS_CAIDA_HIJA", "1");
            entorno.insert("VELQAPOS_CAIDA_CARPETA", e.carpeta());
            entorno.insert("VELQAPOS_CAIDA_LOGISTICA", sConnectStringLogistica);
            entorno.insert("VELQAPOS_CAIDA_CLIENTE", sConnectStringCliente);
            entorno.insert("VELQAPOS_CAIDA_P_trabajo", e.carpeta() + "/" + trabajo);
            h->setProcessEnvironment(entorno);
            h->start(QCoreApplication::applicationFilePath(), {"ventasHija"});
            QVERIFY(h->waitForStarted(10000));
        }
        for (QProcess* h : hijas) h->write("ya\n");
        // Each child's answer among the test program's own lines.
        QStringList respuestas;
        for (QProcess* h : hijas) {
            QString respuesta;
            QByteArray salida;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    salida += h->readAllStandardOutput();
                    for (const QByteArray& l : salida.split('\n'))
                        if (l.startsWith("rechazada: ") || l == "vendidas") respuesta = QString::fromUtf8(l);
                    return !respuesta.isEmpty() || h->state() == QProcess::NotRunning;
                }(),
                120000);
            QVERIFY2(!respuesta.isEmpty(), salida.constData());
            respuestas << respuesta;
        }
        respuestas.sort();
        QCOMPARE(respuestas,
                 (QStringList{QString::fromUtf8("rechazada: La aplicación ya se encuentra en uso"), "vendidas"}));
        for (QProcess* h : hijas) {
            if (h->state() != QProcess::NotRunning) {
                h->write("fin\n");
                QVERIFY(h->waitForFinished(60000));
            }
            QCOMPARE(h->exitStatus(), QProcess::NormalExit);
            QCOMPARE(h->exitCode(), 0);
        }
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion").toInt(), 40);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cProdCode = 101").toInt(), 40);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cDocCodigo) FROM Operacion").toInt(), 40);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
    }

    // A statement that finds the station's database damaged (a page of the
    // numbering table overwritten while the station is closed) stops the
    // station: one message, the connection closed, the program ending, and
    // not one more byte written to the file, by this sale or the next.
    void baseDanadaDetieneLaCaja() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        const QString base = e.carpeta() + "/VelqaPos.db";
        const PaginaBase pagina = HojaEnMedio(e, cnnLocal, "Config_Documento");
        QVERIFY(pagina.numero > 1);
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(SobrescribirPagina(base, pagina));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base)));
        const QByteArray antes = Leer(base);
        bProgramaTerminado = false;
        for (int venta = 0; venta < 2; ++venta) {
            VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
            Pago pago;
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            QVERIFY(!GrabarComoFormulario(g));
        }
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La base de datos local (VelqaPos.db) está dañada: la caja se detiene "
                                               "y no grabará nada más en ella. "
                                               "Restáurela desde una copia de seguridad o avise al encargado de "
                                               "sistemas (el detalle quedó en el archivo Err_20261212.log).")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(objDBAdmin.BaseLocalDanada());
        QVERIFY(!cnnLocal.Abierta());
        QVERIFY(bProgramaTerminado);
        QVERIFY(Leer(base) == antes);
        QVERIFY(e.impresion.colas.isEmpty());
        QVERIFY(!QFile::exists(base + ".verificada"));
        bProgramaTerminado = false;
    }

    // The disk fails the sale's commit, through the real library: the sync
    // of the log (what was written stays on the disk) or its write (nothing
    // of it reaches the disk). Either way the station cannot know whether
    // the sale is stored, and says so once, naming it, prints nothing and
    // stops; no sale is recorded until it is started again. Started again,
    // it tells what the disk kept: the sale stored, whose ticket, rebuilt
    // from its rows, it prints when asked (the next sale takes the following
    // number), or not stored (the next sale takes its number).
    void sincronizacionFallida_data() {
        QTest::addColumn<int>("fallo");
        QTest::addColumn<bool>("guardada");
        QTest::newRow("sincronización, el disco la guardó") << int(CorteLuz::Fallo::Sincronizacion) << true;
        QTest::newRow("escritura, el disco no la guardó") << int(CorteLuz::Fallo::Escritura) << false;
    }
    void sincronizacionFallida() {
        QFETCH(int, fallo);
        QFETCH(bool, guardada);
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Producto(e, 101, "GASEOSA", 3.50);
        QVERIFY(UsarRegistroPrevio(cnnLocal));
        const QString base = e.carpeta() + "/VelqaPos.db";
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        auto vender = [] {
            VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
            Pago pago;
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            return GrabarComoFormulario(g);
        };
        bProgramaTerminado = false;
        auto restaurar = qScopeGuard([] {
            CorteLuz::Reponer();
            bProgramaTerminado = false;
        });
        CorteLuz::Fallar("VelqaPos.db-wal", CorteLuz::Fallo(fallo));
        QVERIFY(!vender());
        CorteLuz::Reponer();
        QCOMPARE(CorteLuz::Fallados(), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8(
                     "No se sabe si la venta B01-000123 quedó grabada: el disco de la caja no confirmó la grabación "
                     "(el detalle quedó en el archivo Err_20261212.log). No se imprimió nada. La caja se cierra y no "
                     "grabará nada más hasta que se vuelva a iniciar: al iniciarla dirá si la venta B01-000123 quedó "
                     "grabada.")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(objDBAdmin.GrabacionLocalIncierta());
        QVERIFY(bProgramaTerminado);
        QVERIFY(!cnnLocal.Abierta());
        QVERIFY(Leer(puerto).isEmpty());
        // Nothing more is recorded, nor told, before the restart.
        QVERIFY(!vender());
        QCOMPARE(e.mensajes.mostrados.size(), 1);

        // Started again: the file as the disk kept it.
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base)));
        Entorno::UsarMensajes(&e.mensajes);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cDocCodigo = 123").toInt() > 0, guardada);
        if (guardada) {
            QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("La venta B01-000123 quedó grabada, pero su "
                                                                        "ticket no se imprimió. ¿Desea imprimirlo "
                                                                        "ahora?")});
            const QString papel = QString::fromLatin1(Leer(puerto));
            QCOMPARE(papel.count("TICKET NRO: B01-000123"), 1);
            QVERIFY2(papel.contains("GASEOSA") && papel.contains("3.50"), qPrintable(papel));
        } else {
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("La venta B01-000123 no quedó grabada: vuelva a registrarla.")});
            QVERIFY(Leer(puerto).isEmpty());
        }
        // Told once: the note is gone.
        QVERIFY(!GrabacionIncierta::AvisarAlIniciar());
        e.mensajes.Limpiar();
        QVERIFY(vender());
        QCOMPARE(e.Valor(cnnLocal, "SELECT MAX(cDocCodigo) FROM Operacion").toInt(), guardada ? 124 : 123);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion").toInt(), guardada ? 2 : 1);
        QVERIFY(!objDBAdmin.GrabacionLocalIncierta());
    }

    // Another program holding a write lock on the station's database: the
    // sale waits a few seconds, not a minute, and is refused with one
    // message; nothing stored; once the lock is gone the same sale records.
    void baseBloqueadaUnAviso() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        QSqlDatabase otro = QSqlDatabase::addDatabase("QSQLITE", "otro_programa");
        otro.setDatabaseName(e.carpeta() + "/VelqaPos.db");
        QVERIFY(otro.open());
        QVERIFY(QSqlQuery(otro).exec("BEGIN EXCLUSIVE"));
        VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
        Pago pago;
        QElapsedTimer reloj;
        reloj.start();
        {
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            QVERIFY(!GrabarComoFormulario(g));
        }
        // The station's file waits 3 s for another program's lock.
        QVERIFY2(reloj.elapsed() < PlazoHolgado(3000),
                 qPrintable(QString::number(reloj.elapsed()) + " ms: " + e.mensajes.Textos().join(" | ")));
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY2(e.mensajes.Ultimo().contains(QString::fromUtf8("está ocupada por otro programa o por otra caja")),
                 qPrintable(e.mensajes.Ultimo()));
        QVERIFY(QSqlQuery(otro).exec("ROLLBACK"));
        otro.close();
        otro = QSqlDatabase();
        QSqlDatabase::removeDatabase("otro_programa");
        QCOMPARE(Filas().size(), 0);
        e.mensajes.Limpiar();
        GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
        QVERIFY(GrabarComoFormulario(g));
        QCOMPARE(Filas().size(), 2);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The head office and the customer database stop answering for a while
    // (their sessions ended and new ones refused, or their files away) as
    // the cashier goes on selling in cash and by card: every sale is
    // recorded, and the cashier is told once of each outage and once that
    // each server answers again, however many sales ran between (tried
    // again at each one, or at most once per pause). Once the customer
    // database answers, the next card sale is online again and delivers
    // what the outage queued: the customer database ends with every card
    // sale's points, as a ledger of the sales made says.
    void caidaAvisadaUnaVez_data() { FilasMotores(); }
    void caidaAvisadaUnaVez() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        ClienteConTarjeta(e);
        int ventas = 0, conTarjeta = 0;
        auto vender = [&](bool tarjeta) {
            VentaRapida venta = VentaRapidaEnMemoria(
                VentaCash, {{101, "GASEOSA", 2, 3.50, Servicio::No}, {102, "POLLO", 1, 16.50, Servicio::No}});
            Pago pago;
            const PantallaVentaRapida pantalla{"", "1", tarjeta ? "1234" : "", tarjeta ? "1" : "", "", tarjeta ? 1 : -1,
                                               ""};
            GrabacionVentaRapida g(venta, pantalla, pago);
            QVERIFY(GrabarComoFormulario(g));
            ++ventas;
            conTarjeta += tarjeta;
        };
        auto intentos = [&](const char* base) { return LogErrores(e).count(QString("No se pudo abrir ") + base); };
        vender(false);
        vender(true);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));

        // Both stop answering: a long pause, then none.
        UsarPausaReintento(60000);
        ServidorPrueba::Cortar(sConnectStringLogistica, true);
        ServidorPrueba::Cortar(sConnectStringCliente, true);
        for (int i = 0; i < 8; ++i) vender(i % 2 == 1);
        QVERIFY(ServidorCaido(BaseConexion::Central) && ServidorCaido(BaseConexion::Clientes));
        QCOMPARE(intentos("la base de datos central"), 1);
        QCOMPARE(intentos("la base de datos de clientes"), 1);
        UsarPausaReintento(0);
        for (int i = 0; i < 4; ++i) vender(i % 2 == 1);
        QVERIFY(intentos("la base de datos central") > 1);
        QVERIFY(intentos("la base de datos de clientes") > 1);
        QStringList textos = e.mensajes.Textos();
        QCOMPARE(textos.size(), 2);
        // The engine is named as TXK.cfg names it.
        QVERIFY2(textos[0].startsWith(QString("No se pudo conectar a la BD de Logistica en ") +
                                      (motor == Motor::PostgreSQL ? "POSTGRESQL" : "SQLITE") + ". \n"),
                 qPrintable(textos[0]));
        QCOMPARE(textos[1], QString::fromUtf8("No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se "
                                              "guardaran temporalmente hasta que se restablesca la conexión."));
        // Queued, not lost.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(),
                 conTarjeta - 1);

        // Both answer again: told once each; the next card sale is online.
        ServidorPrueba::Cortar(sConnectStringLogistica, false);
        ServidorPrueba::Cortar(sConnectStringCliente, false);
        vender(false);
        vender(true);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
        vender(true);
        vender(false);
        QVERIFY(!ServidorCaido(BaseConexion::Central) && !ServidorCaido(BaseConexion::Clientes));
        textos = e.mensajes.Textos().mid(2);
        QCOMPARE(textos, (QStringList{QString::fromUtf8(kVueltaCentral), QString::fromUtf8(kVueltaClientes)}));

        // Every sale recorded; every card sale's 2 points at the customer
        // database.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion").toInt(), ventas);
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cClieCode = 5").toInt(), conTarjeta);
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente").toInt(), 10 + 2 * conTarjeta);
        objDBAdmin.CerrarBD(cli);
    }
};

QTEST_MAIN(TestFallosVentaRapida)
#include "test_fallosventarapida.moc"
