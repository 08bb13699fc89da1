// Printer ports and print files: a port that refuses bytes or takes none
// never holds the station, and on a machine shared with other accounts a
// port is written only when it is a file the station's user owns or a device
// named as one, judged on what was opened (no link followed); every print
// file the station writes is readable by its user alone.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "InicioPrueba.h"
#include "Prueba.h"
#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/RegistroErrores.h"
#include "ui/Avisos.h"

namespace {

const QByteArray kReset("\x1b\x40\r\n");
// Four lines holding CR LF, then the paper cut.
const QByteArray kFinal = QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + QByteArray("\x1d\x56\x01\r\n", 5);

// The port a print reaches by way of `via`: the main printer's
// (PuertoPrinter: "principal", "reporte"), the alternate printer's (its
// printer's port: "alterna"), or a print-file printer's file ("archivo",
// printed through the printer object); TICKETERA is then the current
// printer.
void PonerPuerto(EstacionPrueba& e, const QString& via, const QString& puerto) {
    sImpresora = sImpresoraAlterna = "TICKETERA";
    if (via == "archivo") {
        e.EscribirConfig("[ImpresorasArchivo]\r\nTICKETERA=" + puerto + "\r\n");
        Entorno::UsarImpresion(nullptr);
    } else if (via == "alterna") {
        e.impresion.puertos["TICKETERA"] = puerto;
    } else {
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
    }
    SeleccionarImpresora("TICKETERA");
}

// A pipe (FIFO) standing as a printer's port, and a reader of it: opened
// and reading nothing, or reading on a thread of its own whatever comes.
class Tubo {
public:
    explicit Tubo(const QString& ruta) : m_ruta(ruta) {
        m_creado = ::mkfifo(QFile::encodeName(ruta).constData(), 0600) == 0;
    }
    ~Tubo() {
        Parar();
        if (m_fd >= 0) ::close(m_fd);
        QFile::remove(m_ruta);
    }
    bool Creado() const { return m_creado; }
    // Holds the pipe open for reading, without reading.
    bool Abrir() {
        if (m_fd < 0) m_fd = ::open(QFile::encodeName(m_ruta).constData(), O_RDONLY | O_NONBLOCK);
        return m_fd >= 0;
    }
    // Reads everything that comes, from now on.
    bool Leer() {
        if (!Abrir()) return false;
        m_parar = false;
        m_hilo = std::thread([this] {
            char buf[65536];
            while (!m_parar) {
                struct pollfd p = {m_fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                if (n > 0) {
                    QMutexLocker bloqueo(&m_mutex);
                    m_leido.append(buf, int(n));
                } else {
                    ::usleep(5000);  // no writer for now
                }
            }
        });
        return true;
    }
    // Stops reading once what is in the pipe was read.
    void Parar() {
        if (!m_hilo.joinable()) return;
        ::usleep(200000);
        m_parar = true;
        m_hilo.join();
    }
    QByteArray Leido() {
        QMutexLocker bloqueo(&m_mutex);
        return m_leido;
    }

private:
    QString m_ruta;
    bool m_creado = false;
    int m_fd = -1;
    std::thread m_hilo;
    std::atomic<bool> m_parar{false};
    QMutex m_mutex;
    QByteArray m_leido;
};

// A terminal of another account (a pseudo-terminal given to "nobody"): its
// device and what reaches its other end.
class TerminalAjena {
public:
    TerminalAjena() {
        m_maestro = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_maestro < 0 || ::grantpt(m_maestro) != 0 || ::unlockpt(m_maestro) != 0) return;
        m_ruta = QString::fromLocal8Bit(::ptsname(m_maestro));
        // The other end held open, as the account's shell would.
        m_esclavo = ::open(QFile::encodeName(m_ruta).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        m_ajena = ::chown(QFile::encodeName(m_ruta).constData(), UsuarioAjeno(), UsuarioAjeno()) == 0;
    }
    ~TerminalAjena() {
        if (m_esclavo >= 0) ::close(m_esclavo);
        if (m_maestro >= 0) ::close(m_maestro);
    }
    bool Lista() const { return m_esclavo >= 0 && m_ajena; }
    QString Ruta() const { return m_ruta; }
    // What was written on the account's terminal.
    QByteArray Recibido() const {
        QByteArray r;
        char buf[4096];
        struct pollfd p = {m_maestro, POLLIN, 0};
        while (::poll(&p, 1, 100) > 0) {
            const ssize_t n = ::read(m_maestro, buf, sizeof buf);
            if (n <= 0) break;
            r.append(buf, int(n));
        }
        return r;
    }

private:
    int m_maestro = -1;
    int m_esclavo = -1;
    bool m_ajena = false;
    QString m_ruta;
};

QString PuertoRechazado(const QString& impresora, const QString& motivo) {
    return QString::fromUtf8("No se pudo imprimir: la impresora ") + impresora +
           QString::fromUtf8(" no se puede usar, su puerto de impresión ") + motivo +
           QString::fromUtf8(". Avise al encargado de sistemas.");
}

const char* const kEnlace = "es un enlace a otra ubicación";

}  // namespace

class TestPuertos : public QObject {
    Q_OBJECT
private slots:
    // A port that refuses the bytes (a full device, /dev/full) fails the
    // print: told once, in Spanish, and the print is not taken for done;
    // the same print goes out once the port takes bytes again.
    void puertoQueRechazaBytes_data() {
        QTest::addColumn<bool>("reporte");
        QTest::newRow("ticket") << false;
        QTest::newRow("reporte") << true;
    }
    void puertoQueRechazaBytes() {
        QFETCH(bool, reporte);
        EstacionPrueba e;
        Impresoras::UsarPausa([](int) {});
        sImpresora = "TICKETERA";
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = '/dev/full'");
        auto imprimir = [&] {
            return reporte ? ImprimirReporte({"a", "b"}, 1, 1, "RptXOZ") : ImprimirTicket("X", 1, "t");
        };
        QVERIFY(!imprimir());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo imprimir en la impresora principal: el disco está lleno. "
                                               "Revise que esté encendida, conectada y con papel.")});
        const QString puerto = e.carpetaTrabajo() + "/puerto.bin";
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        e.mensajes.Limpiar();
        QVERIFY(imprimir());
        QCOMPARE(Leer(puerto), reporte ? kReset + "a\r\nb\r\n" + kFinal : kReset + "X\r\n" + kFinal);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // A port that takes no bytes never holds the station: a pipe nobody
    // reads fails at once, and one whose reader stops reading (more than the
    // pipe holds is sent) is given up after the bound. The cashier is told
    // once, and the same print goes out whole once the port reads again: on
    // the main and the alternate printer's port, for a report, and on a
    // print-file printer.
    void puertoQueNoRecibe_data() {
        QTest::addColumn<QString>("via");  // principal, alterna, reporte, archivo
        QTest::addColumn<bool>("lector");  // a reader holds the pipe open and reads nothing
        QTest::newRow("principal, nadie lee") << "principal" << false;
        QTest::newRow("principal, lector parado") << "principal" << true;
        QTest::newRow("alterna, nadie lee") << "alterna" << false;
        QTest::newRow("alterna, lector parado") << "alterna" << true;
        QTest::newRow("reporte, nadie lee") << "reporte" << false;
        QTest::newRow("reporte, lector parado") << "reporte" << true;
        QTest::newRow("impresora de archivo, nadie lee") << "archivo" << false;
        QTest::newRow("impresora de archivo, lector parado") << "archivo" << true;
    }
    void puertoQueNoRecibe() {
        QFETCH(QString, via);
        QFETCH(bool, lector);
        EstacionPrueba e;
        Impresoras::UsarPausa([](int) {});
        Entorno::UsarEsperaPuerto(300);
        auto restaurar = qScopeGuard([] { Entorno::UsarEsperaPuerto(0); });
        const QString puerto = e.carpetaTrabajo() + "/tubo";
        Tubo tubo(puerto);
        QVERIFY(tubo.Creado());
        if (lector) QVERIFY(tubo.Abrir());
        const QString texto(200000, 'x');  // more than a pipe holds
        PonerPuerto(e, via, puerto);
        auto imprimir = [&] {
            if (via == "reporte") return ImprimirReporte({texto, "fin"}, 1, 1, "RptXOZ");
            if (via == "archivo") return ImprimirEnImpresoraActual({texto});
            return ImprimirTicket(texto, via == "alterna" ? 2 : 1, "t");
        };
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!imprimir());
        QVERIFY2(reloj.elapsed() < PlazoHolgado(Entorno::EsperaPuerto()), qPrintable(QString::number(reloj.elapsed())));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        if (via == "archivo") {
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("No se pudo imprimir en la impresora TICKETERA. Verifique "
                                                            "que esté instalada, encendida y con papel."));
        } else {
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Ultimo(),
                     QString::fromUtf8("No se pudo imprimir en la impresora ") +
                         (via == "alterna" ? "alterna" : "principal") + ": " +
                         (lector ? QString::fromUtf8("el dispositivo dejó de recibir los datos; revise que esté "
                                                     "conectado, encendido y con papel.")
                                 : QString::fromUtf8("el dispositivo no está conectado. Revise que esté encendida, "
                                                     "conectada y con papel.")));
        }

        // The port reads again: the same print goes out whole (the usual
        // bound: a loaded machine may keep the reader waiting a moment).
        e.mensajes.Limpiar();
        Entorno::UsarEsperaPuerto(0);
        QVERIFY(tubo.Leer());
        QVERIFY(imprimir());
        tubo.Parar();
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        const QByteArray x = texto.toLatin1();
        const QByteArray esperado = via == "archivo"   ? x + "\r\n \r\n \r\n"
                                    : via == "reporte" ? kReset + x + "\r\nfin\r\n" + kFinal
                                                       : kReset + x + "\r\n" + kFinal;
        const QByteArray recibido = tubo.Leido();
        QVERIFY2(recibido.endsWith(esperado), qPrintable(QString::number(recibido.size())));
    }

    // A port may not name the station's database, under any name, nor a
    // file of the station folder that is not a print file; devices, print
    // files and files elsewhere are ports.
    void puertoDeLaEstacion_data() {
        QTest::addColumn<QString>("puerto");  // "@": the station folder
        QTest::addColumn<QString>("motivo");  // empty: the print goes out
        const QString base = "es la base de datos de la caja";
        const QString propio = QString::fromUtf8(
            "es un archivo de la carpeta de la caja que no es de impresión (en "
            "ella solo se imprime en archivos .prn)");
        QTest::newRow("la base de datos") << "@/VelqaPos.db" << base;
        QTest::newRow("un enlace a la base") << "enlace" << base;
        QTest::newRow("otro nombre de la base, .prn") << "duro" << base;
        QTest::newRow("TXK.cfg") << "@/TXK.cfg" << propio;
        QTest::newRow("el registro de errores") << "@/Err_20261212.log" << propio;
        QTest::newRow("la carpeta misma") << "@"
                                          << "es una carpeta";
        QTest::newRow("archivo de impresion") << "@/ticketera.prn"
                                              << "";
        QTest::newRow("carpeta de trabajo") << "@/trabajo/puerto.bin"
                                            << "";
        QTest::newRow("dispositivo") << "/dev/null"
                                     << "";
        // A file is a port only where the station's own files would be: in a
        // folder no other account may change, itself the station user's, no
        // link, closed to others' writes.
        QTest::newRow("en una carpeta que otros escriben")
            << "abierta" << QString::fromUtf8("está en una carpeta que otros usuarios del equipo pueden cambiar");
        QTest::newRow("en la carpeta temporal compartida")
            << "compartida" << QString::fromUtf8("está en una carpeta que otros usuarios del equipo pueden cambiar");
        QTest::newRow("un enlace plantado") << "plantado" << QString::fromUtf8("es un enlace a otra ubicación");
        QTest::newRow("un archivo de otra cuenta")
            << "ajeno" << QString::fromUtf8("es un archivo de otro usuario del equipo");
        QTest::newRow("un archivo que otros escriben")
            << "escribible" << QString::fromUtf8("es un archivo en el que otros usuarios del equipo pueden escribir");
        QTest::newRow("un archivo propio fuera de la caja") << "propio"
                                                            << "";
    }
    void puertoDeLaEstacion() {
        QFETCH(QString, puerto);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        QTemporaryDir fuera;
        const QString base = e.carpeta() + "/VelqaPos.db";
        e.EscribirConfig("[PARAMETROS]\r\nCaja=01\r\n");
        RegistrarError("antes");
        // A port the test itself put there (a name of the database).
        const bool bPuesto = puerto == "enlace" || puerto == "duro";
        if (puerto == "enlace") {
            puerto = fuera.path() + "/lp0";
            QVERIFY(QFile::link(base, puerto));
        } else if (puerto == "duro") {
            puerto = fuera.path() + "/ticket.prn";
            if (::link(QFile::encodeName(base).constData(), QFile::encodeName(puerto).constData()) != 0)
                QSKIP("La carpeta temporal está en otro disco que la de la caja");
        }
        // What another account could have left there, and what a print must
        // not touch.
        QString otro;
        QByteArray otroAntes;
        if (puerto == "abierta") {
            QVERIFY(QFile::setPermissions(fuera.path(), QFileDevice::Permissions(0x7777)));
            puerto = fuera.path() + "/lp0";
        } else if (puerto == "compartida") {
            puerto = QDir::tempPath() + "/velqapos-puerto-" + QString::number(::getpid()) + ".bin";
            QFile::remove(puerto);
        } else if (puerto == "plantado") {
            otro = fuera.path() + "/propio.txt";
            QFile f(otro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("del cajero");
            f.close();
            otroAntes = Leer(otro);
            puerto = fuera.path() + "/lp0";
            QVERIFY(QFile::link(otro, puerto));
        } else if (puerto == "ajeno" || puerto == "escribible") {
            const bool ajeno = puerto == "ajeno";
            puerto = fuera.path() + "/lp0";
            QFile f(puerto);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            if (!ajeno) QVERIFY(::chmod(QFile::encodeName(puerto).constData(), 0666) == 0);
            else if (::chown(QFile::encodeName(puerto).constData(), 65534, 65534) != 0)
                QSKIP("Sin permiso para dar el archivo a otra cuenta");
            otro = puerto;
            otroAntes = Leer(otro);
        } else if (puerto == "propio") {
            puerto = fuera.path() + "/lp0";
        }
        puerto.replace("@", e.carpeta());
        sImpresora = "TICKETERA";
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        const QByteArray antes = Leer(base), config = Leer(e.archivoConfig());
        const bool impreso = ImprimirTicket("X", 1, "t");
        MostrarAvisosDebidos();
        QCOMPARE(impreso, motivo.isEmpty());
        QVERIFY(Leer(base) == antes);
        QCOMPARE(Leer(e.archivoConfig()), config);
        if (!otro.isEmpty()) QCOMPARE(Leer(otro), otroAntes);
        if (impreso) {
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
            if (!puerto.startsWith("/dev/")) QCOMPARE(Leer(puerto), kReset + "X\r\n" + kFinal);
        } else {
            // The printer named, why it cannot be used, no path; the path in
            // the error log.
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("No se pudo imprimir: la impresora principal no se puede usar, su "
                                                   "puerto de impresión ") +
                                 motivo + QString::fromUtf8(". Avise al encargado de sistemas.")});
            QVERIFY(LogErrores(e).contains(puerto));
            if (otro.isEmpty() && !bPuesto && !puerto.contains(e.carpeta())) QVERIFY(!QFile::exists(puerto));
        }
        if (puerto.startsWith(QDir::tempPath() + "/velqapos-puerto-")) QFile::remove(puerto);
    }

    // A link another account plants in the shared temporary folder at the
    // name the configuration gives the port, to a device (its own terminal,
    // /dev/null): refused and told, on every way a print reaches a port (the
    // main printer's ticket and report, the alternate printer's port, a
    // print-file printer), and nothing reaches the device. Another account's
    // terminal named itself is refused too; /dev/null named itself is a
    // device the configuration names.
    void enlacePlantado_data() {
        QTest::addColumn<QString>("destino");  // "terminal": another account's; else a device's path
        QTest::addColumn<bool>("enlace");      // through a link planted in the shared temporary folder
        QTest::addColumn<QString>("via");      // principal, reporte, alterna, archivo
        for (const char* via : {"principal", "reporte", "alterna", "archivo"}) {
            QTest::newRow(qPrintable(QString("enlace a /dev/null, ") + via)) << "/dev/null" << true << via;
            QTest::newRow(qPrintable(QString("enlace a una terminal ajena, ") + via)) << "terminal" << true << via;
        }
        QTest::newRow("terminal ajena nombrada") << "terminal" << false << "principal";
        QTest::newRow("/dev/null nombrado") << "/dev/null" << false << "principal";
    }
    void enlacePlantado() {
        QFETCH(QString, destino);
        QFETCH(bool, enlace);
        QFETCH(QString, via);
        EstacionPrueba e;
        Impresoras::UsarPausa([](int) {});
        TerminalAjena terminal;
        if (destino == "terminal") {
            if (!terminal.Lista()) QSKIP("Sin terminal que dar a otra cuenta");
            destino = terminal.Ruta();
        }
        QString puerto = destino;
        if (enlace) {
            puerto = QDir::tempPath() + "/velqapos-lp-" + QString::number(::getpid());
            QFile::remove(puerto);
            QVERIFY(QFile::link(destino, puerto));
        }
        auto quitar = qScopeGuard([&] {
            if (enlace) QFile::remove(puerto);
        });
        PonerPuerto(e, via, puerto);
        const bool impreso = via == "reporte"   ? ImprimirReporte({"Z"}, 1, 0, "RptXOZ")
                             : via == "archivo" ? ImprimirEnImpresoraActual({"X"})
                                                : ImprimirTicket("X", via == "alterna" ? 2 : 1, "t");
        MostrarAvisosDebidos();
        const bool aceptado = !enlace && destino == "/dev/null";
        QCOMPARE(impreso, aceptado);
        if (aceptado) {
            QVERIFY(e.mensajes.mostrados.isEmpty());
            return;
        }
        const QString motivo =
            enlace ? QString::fromUtf8(kEnlace) : QString::fromUtf8("es un dispositivo de otro usuario del equipo");
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{via == "archivo"
                                 ? QString::fromUtf8("No se pudo imprimir en la impresora TICKETERA. Verifique que "
                                                     "esté instalada, encendida y con papel.")
                                 : PuertoRechazado(via == "alterna" ? "alterna" : "principal", motivo)});
        if (destino != "/dev/null") QCOMPARE(terminal.Recibido(), QByteArray());
        // Where it led, in the error log only.
        QVERIFY(LogErrores(e).contains(puerto));
    }

    // The port judged on what is opened, not on its path a moment before:
    // a link, another account's terminal, another account's file or the
    // station's database under another name, put at the port's name after
    // any look at it, is refused on opening; nothing is written through it.
    // A file of the station user's others could read is opened and made its
    // user's alone.
    void juzgadoAlAbrir_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");  // empty: opened
        QTest::newRow("enlace a un archivo propio") << "enlace" << QString::fromUtf8(kEnlace);
        QTest::newRow("terminal ajena") << "terminal"
                                        << QString::fromUtf8("es un dispositivo de otro usuario del equipo");
        QTest::newRow("archivo ajeno") << "ajeno" << QString::fromUtf8("es un archivo de otro usuario del equipo");
        QTest::newRow("otro nombre de la base") << "base" << QString::fromUtf8("es la base de datos de la caja");
        QTest::newRow("archivo propio que otros leen") << "propio"
                                                       << "";
    }
    void juzgadoAlAbrir() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        QTemporaryDir fuera;
        const QString propio = fuera.filePath("propio.txt");
        QVERIFY(ArchivosPropios::Escribir(propio, "del cajero", ArchivosPropios::Modo::Reemplazar));
        QString puerto = fuera.filePath("lp0");
        TerminalAjena terminal;
        if (caso == "enlace") {
            QVERIFY(QFile::link(propio, puerto));
        } else if (caso == "terminal") {
            if (!terminal.Lista()) QSKIP("Sin terminal que dar a otra cuenta");
            puerto = terminal.Ruta();
        } else if (caso == "ajeno") {
            QVERIFY(QFile::rename(propio, puerto));
            QCOMPARE(::chown(QFile::encodeName(puerto).constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        } else if (caso == "base") {
            if (::link(QFile::encodeName(e.carpeta() + "/VelqaPos.db").constData(),
                       QFile::encodeName(e.carpeta() + "/ticket.prn").constData()) != 0)
                QFAIL("no se pudo dar otro nombre a la base");
            puerto = e.carpeta() + "/ticket.prn";
        } else {
            QVERIFY(QFile::rename(propio, puerto));
            QCOMPARE(::chmod(QFile::encodeName(puerto).constData(), 0644), 0);
        }
        // What a file at the port held (a device is not read).
        const QString archivo = caso == "enlace" ? propio : caso == "terminal" ? QString() : puerto;
        const QByteArray antes = archivo.isEmpty() ? QByteArray() : Leer(archivo);
        int error = 0;
        QString dicho;
        const int fd = ArchivosPropios::AbrirPuerto(puerto, &error, &dicho);
        if (fd >= 0) ::close(fd);
        QCOMPARE(dicho, motivo);
        QCOMPARE(fd >= 0, motivo.isEmpty());
        if (caso == "propio") QCOMPARE(Modo(puerto), 0600);
        if (!archivo.isEmpty()) QCOMPARE(Leer(archivo), antes);
        if (caso == "terminal") QCOMPARE(terminal.Recibido(), QByteArray());
        // The whole writing refuses it the same, and says why.
        if (motivo.isEmpty()) return;
        QString causa;
        QVERIFY(!Entorno::EscribirEnPuerto(puerto, "X", &causa));
        QCOMPARE(causa, motivo);
    }

    // Every print file the station writes is its user's alone (0600), a
    // receipt another account could read before included: the ticket's and
    // the report's files and the report's dated copy in the work folder, the
    // drawer's file, and a print-file printer's file in the station folder,
    // which others may look into.
    void archivosDeImpresionSoloDelUsuario() {
        EstacionPrueba e;
        Impresoras::UsarPausa([](int) {});
        QCOMPARE(::chmod(QFile::encodeName(e.carpeta()).constData(), 0755), 0);
        const QString trabajo = e.carpetaTrabajo();
        const QString ticketera = e.carpeta() + "/ticketera.prn";
        // Left readable by all by an earlier version, or a copy.
        for (const QString& f : {trabajo + "/t.prn", ticketera}) {
            QVERIFY(ArchivosPropios::Escribir(f, "recibo anterior\r\n", ArchivosPropios::Modo::Reemplazar));
            QCOMPARE(::chmod(QFile::encodeName(f).constData(), 0644), 0);
        }
        sImpresora = sImpresoraAlterna = "TICKETERA";
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {ticketera});
        QVERIFY(ImprimirTicket("X", 1, "t"));
        QVERIFY(ImprimirReporte({"a", "b"}, 1, 1, "RptXOZ"));
        AbrirGaveta("EPSON");
        e.EscribirConfig("[ImpresorasArchivo]\r\nTICKETERA=ticketera.prn\r\n");
        Entorno::UsarImpresion(nullptr);
        SeleccionarImpresora("TICKETERA");
        QVERIFY(ImprimirEnImpresoraActual({"Y"}));
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        const QStringList archivos{trabajo + "/t.prn", trabajo + "/RptXOZ.prn",
                                   trabajo + "/RptXOZ_" + e.reloj.ahora.toString("ddMMyyyy") + ".prn",
                                   trabajo + "/textfile.prn", ticketera};
        for (const QString& f : archivos) QVERIFY2(Modo(f) == 0600, qPrintable(f));
        if (!LeeOtraCuenta(e.archivoConfig())) QSKIP("Sin setpriv ni otra cuenta para leer como ella");
        for (const QString& f : archivos) QVERIFY2(!LeeOtraCuenta(f), qPrintable(f));
    }
};

QTEST_MAIN(TestPuertos)
#include "test_puertos.moc"
