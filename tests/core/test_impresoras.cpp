#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QScopeGuard>
#include "Prueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/LimpiezaImpresion.h"
#include "core/Utilidades.h"
#include "registers/quick/TicketVentaRapida.h"
#include "reports/shift/BufferReporte.h"
#include "reports/shift/LineasReporte.h"
#include "ui/Avisos.h"
#include "ui/EntornoQt.h"
#include "ui/frmAvanceImpresion.h"

namespace {

QString LogDeHoy(EstacionPrueba& e) { return QString::fromUtf8(Leer(QDir(e.carpeta()).filePath("Err_20261212.log"))); }

const QByteArray kReset("\x1b\x40\r\n");
// Four lines holding CR LF, then the paper cut.
const QByteArray kFinal = QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + QByteArray("\x1d\x56\x01\r\n", 5);

// Records what goes to a device under /dev instead of opening it.
class GrabadoraDispositivos : public ImpresionGrabada {
public:
    bool EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString* error) override {
        if (!puerto.startsWith("/dev/")) return ImpresionGrabada::EnviarAPuerto(puerto, datos, error);
        colas[puerto].append(datos);
        return true;
    }
};

}  // namespace

class TestImpresoras : public QObject {
    Q_OBJECT
private slots:
    // The print system's list of printers is asked once: choosing the
    // printer for every sale asks nothing more, until a print fails or the
    // printer settings are read again.
    void listaDeImpresorasGuardada() {
        EstacionPrueba e;
        sImpresora = "TICKETERA";
        sImpresoraAlterna = "ALTERNA";
        for (int i = 0; i < 6; ++i) SeleccionarImpresora(i % 2 ? "ALTERNA" : "TICKETERA");
        QCOMPARE(ImpresoraActual(), QString("ALTERNA"));
        QCOMPARE(e.impresion.consultasInstaladas, 1);

        // A printer installed since is found after a print that failed.
        e.impresion.instaladas << "NUEVA";
        SeleccionarImpresora("NUEVA");
        QCOMPARE(ImpresoraActual(), QString("ALTERNA"));
        SeleccionarImpresora("TICKETERA");
        e.impresion.puertosCaidos << "LPT1";
        QVERIFY(!ImprimirTicket("X", 1, "fallido"));
        SeleccionarImpresora("NUEVA");
        QCOMPARE(ImpresoraActual(), QString("NUEVA"));
        QCOMPARE(e.impresion.consultasInstaladas, 2);

        // The printer settings read again (start-up, the printer screen).
        LeerImpresoras();
        SeleccionarImpresora("TICKETERA");
        QCOMPARE(e.impresion.consultasInstaladas, 3);
    }

    // The work folder stays bounded whatever the number of tickets: the
    // newest print files stay and older ones go as new ones come (those of
    // an earlier run too); a report's dated copies past their days go; other
    // files are left alone.
    void carpetaAcotada() {
        EstacionPrueba e;
        sImpresora = "TICKETERA";
        SeleccionarImpresora("TICKETERA");
        const QDir trabajo(e.carpetaTrabajo());
        auto crear = [&](const QString& nombre, int segundosAntes) {
            QFile f(trabajo.filePath(nombre));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.setFileTime(QDateTime::currentDateTime().addSecs(-segundosAntes), QFileDevice::FileModificationTime);
        };
        for (int i = 1; i <= 60; ++i) crear(QString("%1.prn").arg(i), 1000 - i);  // an earlier run's tickets
        crear("RptXOZ_01102026.prn", 0);                                          // 72 days before today
        crear("RptXOZ_20112026.prn", 0);                                          // 22 days before
        crear("B0102.log", 5000);
        LimpiezaImpresion::Reiniciar();  // a new run
        for (int i = 1; i <= 120; ++i) QVERIFY(ImprimirTicket("T", 1, QString::number(1000 + i)));
        QStringList tickets = trabajo.entryList({"*.prn"}, QDir::Files);
        tickets.removeAll("RptXOZ_20112026.prn");
        QCOMPARE(tickets.size(), LimpiezaImpresion::kArchivosRecientes);
        for (int i = 1071; i <= 1120; ++i) QVERIFY(tickets.contains(QString("%1.prn").arg(i)));
        QVERIFY(!trabajo.exists("RptXOZ_01102026.prn"));
        QVERIFY(trabajo.exists("RptXOZ_20112026.prn"));
        QVERIFY(trabajo.exists("B0102.log"));

        // A report keeps today's dated copy; its block file counts as a
        // recent print file.
        Impresoras::UsarPausa([](int) {});
        QVERIFY(ImprimirReporte({"a", "b"}, 1, 1, "RptXOZ"));
        QVERIFY(trabajo.exists("RptXOZ_12122026.prn"));
        QVERIFY(trabajo.exists("RptXOZ.prn"));
        QVERIFY(!trabajo.exists("1071.prn"));
        QCOMPARE(trabajo.entryList({"*.prn"}, QDir::Files).size(), LimpiezaImpresion::kArchivosRecientes + 2);
    }

    // A ticket in print-file mode to a port that is a plain file: reset, the
    // text, four lines of CR LF and the cut, in the printers' code page.
    void ticketEnArchivo() {
        EstacionPrueba e;
        const QString puerto = QDir(e.carpeta()).filePath("puerto.prn");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        sImpresora = "TICKETERA";
        sImpresoraAlterna = "ALTERNA";
        SeleccionarImpresora("TICKETERA");
        QVERIFY(ImprimirTicket(QString::fromUtf8("BOLETA B01-000123\r\nAÑO 2026  S/. 10.00"), 1, " 000123 "));
        const QByteArray esperado =
            kReset + QByteArray("BOLETA B01-000123\r\nA\xd1O 2026  S/. 10.00") + "\r\n" + kFinal;
        QCOMPARE(Leer(puerto), esperado);
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("000123.prn")), esperado);
        QCOMPARE(sPuertoPrinter, puerto);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY2(LogDeHoy(e).contains("p:1;kPAR_IMPRESORA:TICKETERA;printer.Port:TICKETERA;psPuertoPrint:" + puerto +
                                      ";kPAR_IMPRESORA_ALTERNA:ALTERNA;NameArchivo:" +
                                      QDir(e.carpetaTrabajo()).filePath("000123.prn") + ";"),
                 qPrintable(LogDeHoy(e)));
    }

    // The same through the station's own port writer (no recorder).
    void ticketEnArchivoSinGrabadora() {
        EstacionPrueba e;
        Entorno::UsarImpresion(nullptr);
        const QString puerto = QDir(e.carpeta()).filePath("puerto.prn");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        sImpresora = "TICKETERA";
        QVERIFY(ImprimirTicket("TOTAL", 1, "t1"));
        QVERIFY(ImprimirTicket("OTRO", 1, "t2"));  // a port takes one print after the other
        QCOMPARE(Leer(puerto), kReset + "TOTAL\r\n" + kFinal + kReset + "OTRO\r\n" + kFinal);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // Where each printer's print file goes.
    void destinos_data() {
        QTest::addColumn<int>("impresora");
        QTest::addColumn<QString>("nombre");         // sImpresora / sImpresoraAlterna
        QTest::addColumn<QString>("puertoActual");   // port of the current printer
        QTest::addColumn<QString>("puertoPrinter");  // PuertoPrinter
        QTest::addColumn<QString>("destino");        // "@" = the file port.bin
        QTest::newRow("principal sin puerto") << 1 << "TICKETERA"
                                              << "TICKETERA"
                                              << ""
                                              << "LPT1";
        QTest::newRow("principal con puerto") << 1 << "TICKETERA"
                                              << "TICKETERA"
                                              << "LPT2"
                                              << "LPT2";
        QTest::newRow("principal a archivo") << 1 << "TICKETERA"
                                             << "TICKETERA"
                                             << "@"
                                             << "@";
        QTest::newRow("principal en red") << 1 << "\\\\CAJA1\\TICKET"
                                          << "TICKETERA"
                                          << "LPT2"
                                          << "\\\\CAJA1\\TICKET";
        QTest::newRow("principal serie") << 1 << "TICKETERA"
                                         << "COM1"
                                         << "LPT2"
                                         << "COM1";
        QTest::newRow("principal dispositivo serie") << 1 << "TICKETERA"
                                                     << "/dev/ttyS0"
                                                     << "@"
                                                     << "/dev/ttyS0";
        QTest::newRow("alterna puerto propio") << 2 << "TICKETERA"
                                               << "LPT2:"
                                               << "@"
                                               << "LPT2";
        QTest::newRow("alterna cola") << 2 << "TICKETERA"
                                      << "TICKETERA"
                                      << "LPT3"
                                      << "TICKETERA";
        QTest::newRow("alterna a archivo") << 2 << "TICKETERA"
                                           << "@"
                                           << ""
                                           << "@";
        QTest::newRow("alterna en red") << 2 << "\\\\CAJA1\\OTRA"
                                        << "COM2"
                                        << ""
                                        << "\\\\CAJA1\\OTRA";
    }
    void destinos() {
        QFETCH(int, impresora);
        QFETCH(QString, nombre);
        QFETCH(QString, puertoActual);
        QFETCH(QString, puertoPrinter);
        QFETCH(QString, destino);
        // The recorder outlives the station, whose teardown still prints
        // through it.
        GrabadoraDispositivos grabadora;
        EstacionPrueba e;
        Entorno::UsarImpresion(&grabadora);
        const QString archivo = QDir(e.carpeta()).filePath("puerto.prn");
        auto real = [&](QString s) { return s == "@" ? archivo : s; };
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {real(puertoPrinter)});
        sImpresora = sImpresoraAlterna = nombre;
        grabadora.puertos["TICKETERA"] = real(puertoActual);
        SeleccionarImpresora("TICKETERA");
        QVERIFY(ImprimirTicket("X", impresora, ""));
        const QByteArray esperado = kReset + "X\r\n" + kFinal;
        if (destino == "@") {
            QCOMPARE(Leer(archivo), esperado);
            QVERIFY(grabadora.colas.isEmpty());
        } else {
            QCOMPARE(grabadora.colas.keys(), QStringList{destino});
            QCOMPARE(grabadora.colas[destino], esperado);
        }
        // An empty name is the file textfile.prn.
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("textfile.prn")), esperado);
    }

    // Three blocks of 5000, 5000 and 120 characters: reset only before the
    // first, cut only after the last, 34, 34 and 1 seconds of pause, each
    // after its block went out; the dated copy holds the whole report.
    void reporteEnBloques() {
        EstacionPrueba e;
        sImpresora = "TICKETERA";
        QList<int> pausas;
        QList<int> enviadoAlPausar;
        Impresoras::UsarPausa([&](int ms) {
            pausas << ms;
            enviadoAlPausar << e.impresion.colas.value("LPT1").size();
        });
        const QStringList bloques{QString(5000, 'a'), QString(5000, 'b'), QString(120, 'c'), "no va"};
        QVERIFY(ImprimirReporte(bloques, 1, 2, "RptXOZ"));
        QCOMPARE(pausas, (QList<int>{34000, 34000, 1000}));
        const QByteArray b0 = kReset + QByteArray(5000, 'a') + "\r\n";
        const QByteArray b1 = QByteArray(5000, 'b') + "\r\n";
        const QByteArray b2 = QByteArray(120, 'c') + "\r\n" + kFinal;
        QCOMPARE(enviadoAlPausar,
                 (QList<int>{int(b0.size()), int(b0.size() + b1.size()), int(b0.size() + b1.size() + b2.size())}));
        QCOMPARE(e.impresion.colas["LPT1"], b0 + b1 + b2);
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("RptXOZ_12122026.prn")), b0 + b1 + b2);
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("RptXOZ.prn")), b2);  // the last block
        QCOMPARE(LogDeHoy(e).count("p:1;kPAR_IMPRESORA:TICKETERA;printer.Port:TICKETERA;psPuertoPrint:;"), 3);
    }

    // A single block gets both the reset and the cut.
    void reporteDeUnBloque() {
        EstacionPrueba e;
        QList<int> pausas;
        Impresoras::UsarPausa([&](int ms) { pausas << ms; });
        sImpresoraAlterna = "ALTERNA";
        SeleccionarImpresora("ALTERNA");
        QVERIFY(ImprimirReporte({QString(150, 'z')}, 2, 0, "RptX1OZ1"));
        QCOMPARE(e.impresion.colas["ALTERNA"], kReset + QByteArray(150, 'z') + "\r\n" + kFinal);
        QCOMPARE(pausas, QList<int>{2000});
    }

    // A report to a printer queue keeps the pause after each block (here one
    // second each), but as a timer: the event loop turns meanwhile, a modal
    // window that cannot be closed says which block is printing, a print
    // asked for during the wait is refused, and the bytes are those of a
    // report sent in one go. Once done, the window is gone.
    void reporteEnColaSinCongelar() {
        EstacionPrueba e;
        sImpresora = "TICKETERA";
        Impresoras::UsarPausa({});
        QWidget principal;
        principal.show();
        QStringList vistos;
        int vueltas = 0;
        bool modal = false, ticket = true;
        QTimer t;
        t.setInterval(20);
        QObject::connect(&t, &QTimer::timeout, [&] {
            ++vueltas;
            auto* v = qobject_cast<frmAvanceImpresion*>(QApplication::activeModalWidget());
            if (!v) return;
            modal = v->isVisible() && v->windowModality() == Qt::ApplicationModal;
            if (!vistos.contains(v->lblMensaje->text())) vistos << v->lblMensaje->text();
            QTest::keyClick(v, Qt::Key_Escape);
            v->close();
            if (vistos.size() == 1 && ticket) ticket = ImprimirTicket("OTRO", 1, "otro");
        });
        t.start();
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(ImprimirReporte({"a", "b"}, 1, 1, "RptXOZ"));
        const qint64 ms = reloj.elapsed();
        t.stop();
        QVERIFY2(ms >= 2000, qPrintable(QString::number(ms)));
        QVERIFY(vueltas >= 10);
        QVERIFY(modal);
        QCOMPARE(vistos, (QStringList{QString::fromUtf8("Imprimiendo… bloque 1 de 2"),
                                      QString::fromUtf8("Imprimiendo… bloque 2 de 2")}));
        QVERIFY(!ticket);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Espere a que termine la impresión en curso.")});
        QCOMPARE(e.impresion.colas["LPT1"], kReset + "a\r\nb\r\n" + kFinal);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!AvanceImpresion::EnCurso());
    }

    // A port that is a file (or a device) takes each block at once: no pause.
    void reporteEnArchivoSinPausa() {
        EstacionPrueba e;
        sImpresora = "TICKETERA";
        const QString puerto = QDir(e.carpeta()).filePath("puerto.prn");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        QList<int> pausas;
        Impresoras::UsarPausa([&](int ms) { pausas << ms; });
        QVERIFY(ImprimirReporte({QString(5000, 'a'), "b"}, 1, 1, "RptXOZ"));
        QVERIFY(pausas.isEmpty());
        QCOMPARE(Leer(puerto), kReset + QByteArray(5000, 'a') + "\r\nb\r\n" + kFinal);
    }

    void gaveta_data() {
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("SAMSUNG") << "SAMSUNG" << QByteArray("\x1b\x70\x30\x37\x79\r\n", 7);
        QTest::newRow("epson en minusculas") << " epson " << QByteArray("\x1b\x70\x00\x19\xfa\r\n", 7);
        QTest::newRow("START") << "Start" << QByteArray("\x1b\x07\x0b\x37\x07\r\n", 7);
        QTest::newRow("STAR") << "STAR" << QByteArray();
        QTest::newRow("vacia") << "" << QByteArray();
    }
    void gaveta() {
        QFETCH(QString, marca);
        QFETCH(QByteArray, bytes);
        EstacionPrueba e;
        const QString puerto = QDir(e.carpeta()).filePath("puerto.prn");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        AbrirGaveta(marca);
        // Always to LPT1, whatever port is configured; nothing for an unknown brand.
        if (bytes.isEmpty()) QVERIFY(e.impresion.colas.isEmpty());
        else QCOMPARE(e.impresion.colas, (QMap<QString, QByteArray>{{"LPT1", bytes}}));
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("textfile.prn")), bytes);
        QVERIFY(!QFile::exists(puerto));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The drawer on a print system that does not answer (an lp that never
    // ends): each sale's paper is held a moment at most and its ticket
    // printed, and the drawer that did not open is told once. An lp that
    // takes the kick again makes it count as working, so a later failure
    // (lp refusing it) is told again.
    void gavetaSinRespuesta() {
        EstacionPrueba e;
        Entorno::UsarImpresion(nullptr);
        sImpresora = "TICKETERA";
        nFlagCortaPapel = 1;
        const QString puerto = QDir(e.carpeta()).filePath("puerto.prn");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'S', PRINTER = 'EPSON', PuertoPrinter = ?", {puerto});
        QTemporaryDir bin;
        const QString lp = QDir(bin.path()).filePath("lp");
        auto programa = [&](const QByteArray& cuerpo) {
            QFile f(lp);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("#!/bin/sh\n" + cuerpo + "\n");
            f.close();
            QFile::setPermissions(lp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
        const auto restaurar = qScopeGuard([&] { qputenv("PATH", path); });
        auto venta = [&](int n) {
            QElapsedTimer reloj;
            reloj.start();
            QVERIFY(ImprimirVentaGrabada("VENTA " + QString::number(n), 1, "venta", "Reimprima el ticket."));
            QVERIFY2(reloj.elapsed() < PlazoHolgado(Entorno::EsperaGaveta()),
                     qPrintable(QString::number(reloj.elapsed())));
        };
        const QString noAbrio = QString::fromUtf8(
            "No se abrió la gaveta de dinero (LPT1): el sistema de impresión no respondió; revise que la cola "
            "exista y la impresora esté encendida. Ábrala con su llave. No se volverá a avisar hasta que la "
            "gaveta abra de nuevo.");
        programa("exec sleep 600");
        for (int n = 1; n <= 3; ++n) venta(n);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{noAbrio});
        QCOMPARE(QString::fromLatin1(Leer(puerto)).count("VENTA "), 3);

        programa("exit 0");
        venta(4);
        programa("echo 'lp: cola desconocida' >&2\nexit 1");
        venta(5);
        venta(6);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 (QStringList{noAbrio, QString::fromUtf8("No se abrió la gaveta de dinero (LPT1): el sistema de "
                                                         "impresión no aceptó el trabajo; revise que la cola exista y "
                                                         "la impresora esté encendida. Ábrala con su llave. No se "
                                                         "volverá a avisar hasta que la gaveta abra de nuevo.")}));
        QVERIFY(LogDeHoy(e).contains("lp -d LPT1: lp: cola desconocida"));
        QCOMPARE(QString::fromLatin1(Leer(puerto)).count("VENTA "), 6);
    }

    // A print that fails is told to the cashier and never taken for done.
    void fallosSeAvisan() {
        EstacionPrueba e;
        sImpresora = "TICKETERA";
        const QString noHay = QDir(e.carpeta()).filePath("no-existe/puerto.bin");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {noHay});
        QVERIFY(!ImprimirTicket("X", 1, "t"));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo imprimir en la impresora principal: "));
        QVERIFY(!e.mensajes.Ultimo().contains(e.carpeta()));
        QVERIFY(LogErrores(e).contains(noHay));

        // A report stops at the block that did not go out.
        e.mensajes.Limpiar();
        QList<int> pausas;
        Impresoras::UsarPausa([&](int ms) { pausas << ms; });
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = 'LPT1'");
        e.impresion.puertosCaidos << "LPT1";
        QVERIFY(!ImprimirReporte({"a", "b"}, 1, 1, "RptXOZ"));
        QVERIFY(pausas.isEmpty());
        // Which printer and what to check; the port and the file go to the
        // error log only.
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo imprimir en la impresora principal: el puerto no responde. "
                                               "Revise que esté encendida, conectada y con papel.")});
        QVERIFY(LogErrores(e).contains("RptXOZ.prn no llegó al puerto LPT1"));

        // A print file that cannot be created.
        e.mensajes.Limpiar();
        QDir(e.carpetaTrabajo()).mkdir("bloqueado.prn");
        QVERIFY(!ImprimirTicket("X", 1, "bloqueado"));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo preparar la impresión: la carpeta de trabajo no guardó el "
                                               "archivo de impresión (es una carpeta). Avise al encargado de "
                                               "sistemas.")});
        QVERIFY(LogErrores(e).contains(e.carpetaTrabajo() + "/bloqueado.prn (es una carpeta)"));

        // The printer object on a printer that is not installed.
        e.mensajes.Limpiar();
        SeleccionarImpresora("ALTERNA");
        e.impresion.instaladas.removeAll("ALTERNA");
        QVERIFY(!ImprimirEnImpresoraActual({"hola"}));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se pudo imprimir en la impresora ALTERNA. Verifique que esté instalada, "
                             "encendida y con papel."});
    }

    // The printer-object route: the text, two lines holding a blank, in
    // Courier New 8 on the current printer; flags other than 0 and 1 print
    // nothing.
    void rutaPorIndicador() {
        EstacionPrueba e;
        sImpresora = "TICKETERA";
        sImpresoraAlterna = "ALTERNA";
        SeleccionarImpresora("ALTERNA");
        nFlagCortaPapelALT = 0;
        QVERIFY(ImprimirSegunRuta("UNO\r\nDOS", 2, "x"));
        QCOMPARE(e.impresion.impresos.size(), 1);
        QCOMPARE(e.impresion.impresos[0].impresora, QString("ALTERNA"));
        QCOMPARE(e.impresion.impresos[0].lineas, (QStringList{"UNO", "DOS", " ", " "}));
        QCOMPARE(e.impresion.impresos[0].fuente, QString("Courier New"));
        QCOMPARE(e.impresion.impresos[0].puntos, 8);
        nFlagCortaPapelALT = 1;
        QVERIFY(ImprimirSegunRuta("UNO", 2, "x"));
        QCOMPARE(e.impresion.colas["ALTERNA"], kReset + "UNO\r\n" + kFinal);
        nFlagCortaPapel = 3;
        e.impresion.colas.clear();
        QVERIFY(ImprimirSegunRuta("UNO", 1, "x"));
        QCOMPARE(e.impresion.impresos.size(), 1);
        QVERIFY(e.impresion.colas.isEmpty());
        // A report printed through the object: each block one print.
        QVERIFY(ImprimirEnImpresoraActual({"A\r\nB", "C"}));
        QCOMPARE(e.impresion.impresos[1].lineas, (QStringList{"A", "B", "C", " ", " "}));
    }

    void leerImpresoras_data() {
        QTest::addColumn<QVariant>("impresora");
        QTest::addColumn<QVariant>("alterna");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QVariant>("flagAlt");
        QTest::addColumn<QString>("esperadaImpresora");
        QTest::addColumn<QString>("esperadaAlterna");
        QTest::addColumn<int>("esperadoFlag");
        QTest::addColumn<int>("esperadoFlagAlt");
        QTest::addColumn<int>("mensajes");
        QTest::newRow("guardadas") << QVariant(" EPSON ") << QVariant("ALTERNA") << QVariant(1) << QVariant(0)
                                   << "EPSON"
                                   << "ALTERNA" << 1 << 0 << 0;
        QTest::newRow("vacias: la actual") << QVariant() << QVariant("") << QVariant(0) << QVariant(1) << "TICKETERA"
                                           << "TICKETERA" << 0 << 1 << 0;
        // A station whose printers were never set has no flags: they count as 0.
        QTest::newRow("sin indicadores") << QVariant("EPSON") << QVariant() << QVariant() << QVariant() << "EPSON"
                                         << "TICKETERA" << 0 << 0 << 0;
        // A flag that is not a number is told, counts as 0, and the shift
        // code is still read.
        QTest::newRow("indicador malo") << QVariant("EPSON") << QVariant("ALTERNA") << QVariant("si") << QVariant(1)
                                        << "EPSON"
                                        << "ALTERNA" << 0 << 1 << 1;
    }
    void leerImpresoras() {
        QFETCH(QVariant, impresora);
        QFETCH(QVariant, alterna);
        QFETCH(QVariant, flag);
        QFETCH(QVariant, flagAlt);
        EstacionPrueba e;
        e.Ejecutar(cnnLocal,
                   "UPDATE CONFIGURACION SET sImpresora = ?, sImpresoraAlterna = ?, nFlagCortaPapel = ?, "
                   "nFlagCortaPapelALT = ?, cCodiTurno = '0007'",
                   {impresora, alterna, flag, flagAlt});
        sTurno = "viejo";
        LeerImpresoras();
        QTEST(sImpresora, "esperadaImpresora");
        QTEST(sImpresoraAlterna, "esperadaAlterna");
        QTEST(nFlagCortaPapel, "esperadoFlag");
        QTEST(nFlagCortaPapelALT, "esperadoFlagAlt");
        QCOMPARE(sTurno, QString("0007"));
        MostrarAvisosDebidos();
        QTEST(int(e.mensajes.mostrados.size()), "mensajes");
    }

    // A queue's device is asked of the print system once, and asked again
    // when the printer settings are loaded anew (a fake lpstat counts).
    void puertoDeColaGuardado() {
        EstacionPrueba e;
        Entorno::UsarImpresion(nullptr);
        QTemporaryDir bin;
        const QString llamadas = QDir(bin.path()).filePath("llamadas");
        const QString dispositivo = QDir(bin.path()).filePath("dispositivo");
        auto escribir = [](const QString& ruta, const QByteArray& texto) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto);
        };
        escribir(dispositivo, "serial:/dev/ttyS9");
        const QString lpstat = QDir(bin.path()).filePath("lpstat");
        escribir(lpstat, ("#!/bin/sh\necho \"$1\" >> '" + llamadas + "'\necho \"device for COLA: $(cat '" +
                          dispositivo + "')\"\n")
                             .toUtf8());
        QFile::setPermissions(lpstat, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);

        InterfazImpresion& impresion = Entorno::Impresion();
        QCOMPARE(impresion.PuertoImpresora("COLA"), QString("/dev/ttyS9"));
        escribir(dispositivo, "parallel:/dev/lp1");
        QCOMPARE(impresion.PuertoImpresora("COLA"), QString("/dev/ttyS9"));
        QCOMPARE(Leer(llamadas), QByteArray("-vCOLA\n"));
        LeerImpresoras();
        QCOMPARE(impresion.PuertoImpresora("COLA"), QString("/dev/lp1"));
        QCOMPARE(impresion.PuertoImpresora("COLA"), QString("/dev/lp1"));
        QCOMPARE(Leer(llamadas), QByteArray("-vCOLA\n-vCOLA\n"));
        qputenv("PATH", path);
        impresion.OlvidarPuertos();
    }

    void seleccionarImpresora() {
        EstacionPrueba e;
        QCOMPARE(ImpresoraActual(), QString("TICKETERA"));  // the system's default
        SeleccionarImpresora("alterna");                    // letter case counts
        QCOMPARE(ImpresoraActual(), QString("TICKETERA"));
        SeleccionarImpresora("ALTERNA");
        QCOMPARE(ImpresoraActual(), QString("ALTERNA"));
        SeleccionarImpresora("NINGUNA");
        QCOMPARE(ImpresoraActual(), QString("ALTERNA"));
        // The empty names read at start-up take the current printer.
        LeerImpresoras();
        QCOMPARE(sImpresora, QString("ALTERNA"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The printer object itself, printing into a PDF file read back as text.
    void objetoImpresoraEnPdf() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdffonts = QStandardPaths::findExecutable("pdffonts");
        if (pdftotext.isEmpty() || pdffonts.isEmpty()) {
            if (!qEnvironmentVariableIsEmpty("CI")) QFAIL("Falta poppler-utils (pdftotext)");
            QSKIP("Falta poppler-utils (pdftotext)");
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath("ticket.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const QStringList lineas{QString::fromUtf8("CAJA 01   BOLETA B01-000123"), "PRODUCTO        1     10.00",
                                 QString::fromUtf8("TOTAL S/.            10.00"), " ", " "};
        QVERIFY(EntornoQt::PintarLineas(printer, lineas, FUENTE_IMPRESION, PUNTOS_IMPRESION));
        QProcess p;
        p.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (int i = 0; i < 3; ++i) QVERIFY2(texto.contains(lineas[i]), qPrintable(texto));
        QVERIFY(texto.indexOf("CAJA 01") < texto.indexOf("PRODUCTO"));
        QVERIFY(texto.indexOf("PRODUCTO") < texto.indexOf("TOTAL"));
        p.start(pdffonts, {pdf});
        QVERIFY(p.waitForFinished(30000));
        const QString fuentes = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(fuentes.contains("LiberationMono") || fuentes.contains("CourierNew") || fuentes.contains("Courier"),
                 qPrintable(fuentes));
    }

    void textoParaImpresora() {
        QCOMPARE(TextoParaImpresora(QString::fromUtf8("ñÑáÉ€ S/.")), QByteArray("\xf1\xd1\xe1\xc9\x80 S/."));
        QCOMPARE(TextoParaImpresora(QString::fromUtf8("→")), QByteArray("?"));
        // Only its line breaks reach the printer as control codes.
        QCOMPARE(
            TextoParaImpresora(QString("a\x1b@b\tc\r\nd") + QChar(0) + QChar(0x7f) + QChar(0x85) + QChar(0x9b) + "e"),
            QByteArray("a@b c\r\nde"));
    }

    // A work folder on a full disk: the print file cannot be written whole,
    // which is told (never found out on paper) and the print not taken for
    // done. A small file system of its own (needs the right to mount one).
    void carpetaDeTrabajoLlena() {
        EstacionPrueba e;
        const QString trabajo = e.carpetaTrabajo();
        QProcess montar;
        montar.start("mount", {"-t", "tmpfs", "-o", "size=16k,mode=0700", "tmpfs", trabajo});
        if (!montar.waitForFinished(10000) || montar.exitStatus() != QProcess::NormalExit || montar.exitCode() != 0)
            QSKIP("Sin permiso para montar un sistema de archivos pequeño (tmpfs)");
        auto desmontar = qScopeGuard([&] { QProcess::execute("umount", {trabajo}); });
        sImpresora = "TICKETERA";
        const QString puerto = e.carpeta() + "/puerto.prn";
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        QVERIFY(!ImprimirTicket(QString(40000, 'x'), 1, "grande"));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo preparar la impresión: la carpeta de trabajo no guardó el "
                                               "archivo de impresión (el disco está lleno). Avise al encargado de "
                                               "sistemas.")});
        QVERIFY(!QFile::exists(puerto));
        // The report's dated copy on the same disk.
        e.mensajes.Limpiar();
        Impresoras::UsarPausa([](int) {});
        QVERIFY(!ImprimirReporte({QString(9000, 'a'), QString(9000, 'b')}, 1, 1, "RptXOZ"));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().contains(QString::fromUtf8("(el disco está lleno).")));
        QVERIFY(!e.mensajes.Ultimo().contains(trabajo));
    }

    // Names and lines of the data carrying control characters (a drawer
    // code, a paper cut, a line break that would forge a total line) reach
    // no printer: the paper holds the station's own reset and cut once each,
    // no other control byte, and no line the data began.
    void caracteresDeControl_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("ticket") << "ticket";
        QTest::newRow("reporte") << "reporte";
        QTest::newRow("objeto impresora") << "objeto";
    }
    void caracteresDeControl() {
        QFETCH(QString, ruta);
        EstacionPrueba e;
        Impresoras::UsarPausa([](int) {});
        const QString veneno = QString("JUAN") + QChar(0x1b) + "p" + QChar(0) + QChar(0x19) + QChar(0xfa) +
                               "\r\nFALSO 0.00\n" + QChar(0x1d) + "V" + QChar(1) + QChar(0x7f) + QChar(0x85) +
                               QChar(0x2028) + "FALSO";
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, ?)", {veneno});
        DatosTicketRapida d;
        CargarCabeceraImpresion();
        d.aCabecera = aCabeceraImpresion;
        d.sTarjeta = "00000001";
        d.sNombreCliente = veneno;
        d.aDetalle << DetalleVenta{};
        d.aDetalle[0].sProdDesc = veneno;
        d.aDetalle[0].nCantidad = 1;
        d.aDetalle[0].nPrecio = Soles::DeDecimal(5);
        d.sUsuario = veneno;
        const QString texto = TextoTicketRapida(d);
        sImpresora = "TICKETERA";
        const QString puerto = e.carpetaTrabajo() + "/puerto.bin";
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        QStringList lineas;
        if (ruta == "ticket") {
            QVERIFY(ImprimirTicket(texto, 1, "t"));
        } else if (ruta == "reporte") {
            BufferReporte b;
            // The shift reports' lines that carry data: header, printer
            // serial, user, till and shift.
            for (const QString& l : aCabeceraImpresion) b.AgregarLineaBloque(LineasReporte::LineaCabecera(l));
            b.AgregarLineaBloque(LineasReporte::LineaFecha(Ahora(), veneno));
            b.AgregarLineaBloque(LineasReporte::LineaUsuario(veneno, Ahora()));
            b.AgregarLineaBloque(LineasReporte::LineaEstacion(veneno, veneno));
            QVERIFY(ImprimirReporte(b.aBloques(), 1, b.UltimoBloque(), "RptXOZ"));
        } else {
            nFlagCortaPapel = 0;
            QVERIFY(ImprimirEnImpresoraActual({texto}));
            lineas = e.impresion.impresos.value(0).lineas;
        }
        if (ruta != "objeto") {
            const QByteArray papel = Leer(puerto);
            QVERIFY(papel.startsWith(kReset));
            QVERIFY(papel.endsWith(kFinal));
            const QByteArray cuerpo = papel.mid(kReset.size(), papel.size() - kReset.size() - kFinal.size());
            for (const char c : cuerpo) {
                const uchar u = uchar(c);
                QVERIFY2(u == '\r' || u == '\n' || (u >= 0x20 && u != 0x7f), qPrintable(QString::number(u, 16)));
            }
            QVERIFY(!cuerpo.contains("\r\n\r\n\r\n\r\n\r\n"));  // no forged run of cuts' line feeds
            lineas = QString::fromLatin1(cuerpo).split("\r\n");
        }
        QVERIFY(lineas.size() > 1);
        for (const QString& l : lineas) {
            QVERIFY2(!l.trimmed().startsWith("FALSO"), qPrintable(l));
            for (const QChar c : l) QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f, qPrintable(l));
        }
    }
};

QTEST_MAIN(TestImpresoras)
#include "test_impresoras.moc"
