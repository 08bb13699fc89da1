// The loyalty customer screen's photo through a real capture program, on
// the real customer database of both engines: the capture moved under the
// next number, the refusals, a file step that fails and the links that are
// never followed.
#include <sys/stat.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "Clientes.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "core/Utilidades.h"
#include "loyalty/FotoCliente.h"
#include "loyalty/frmCliente.h"

using namespace clientes;

namespace {

bool ProcesoVivo(const QString& archivoPid) {
    QFile f(archivoPid);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const int pid = f.readAll().toInt();
    return pid > 0 && ::kill(pid, 0) == 0;
}

// The capture program of the customer database's Configuracion: the test
// program, prefix CLI, extension jpg, the last photo number given.
void ConfigurarCaptura(Clientes& c, const QString& programa, const QVariant& ultimo) {
    c.e.Ejecutar(c.cli,
                 "INSERT INTO Configuracion (sWebCName, sWebCRout, sFotoPref, sFotoExte, nUFotNumb) "
                 "VALUES ('Captura', ?, 'CLI', 'jpg', ?)",
                 {programa, ultimo});
}

}  // namespace

class TestFotoCliente : public QObject {
    Q_OBJECT
private slots:
    void init() { nTeclaAnterior = 0; }

    // The photo through a real capture program: the highest capture of the
    // configured extension is moved under the next number, the number is
    // recorded and the program closed; refusals start nothing.
    void foto_data() { FilasMotores(); }
    void foto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        auto f = Abrir();
        // 60 ticks must leave the capture program time to start and save
        // its picture on a busy machine.
        f->nIntervaloFoto = 100;

        const QString sinConfig = QString::fromUtf8(
            "No se ha definido configuración para el uso de la aplicación del WebCam. Consultar a su proveedor de "
            "servicios.");
        f->cmdFoto_Click();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{sinConfig});
        ConfigurarCaptura(c, c.e.carpeta() + "/no-existe", 41);
        const QString datos = QDir(c.e.carpeta()).filePath("datos.txt");
        QFile(datos).open(QIODevice::WriteOnly);
        const QString ruta = QString::fromUtf8(
            "Ruta de la aplicación del WebCam definida en la configuración no es "
            "válida. Consultar a su proveedor de servicios.");
        const QList<std::tuple<QString, QString, QString>> refusals{
            {c.e.carpeta() + "/no-existe", "CLI", ruta},
            {datos, "CLI", ruta},  // not executable
            {VELQAPOS_CAPTURA_PRUEBA, "../CLI",
             QString::fromUtf8("El prefijo o la extensión de las fotos definidos en "
                               "la configuración no son válidos. Consultar a su "
                               "proveedor de servicios.")}};
        for (const auto& [programa, prefijo, mensaje] : refusals) {
            c.e.Ejecutar(c.cli, "UPDATE Configuracion SET sWebCRout = ?, sFotoPref = ?", {programa, prefijo});
            c.e.mensajes.Limpiar();
            f->cmdFoto_Click();
            QCOMPARE(c.e.mensajes.Textos(), QStringList{mensaje});
            QVERIFY(!f->Timer->isActive());
        }
        c.e.Ejecutar(c.cli, "UPDATE Configuracion SET sFotoPref = 'CLI'");

        // A capture left from before is cleared; the program saves two
        // pictures of the extension (one in capitals) and one of another.
        const QString nuevas = CarpetaFotosNuevas(), fotos = CarpetaFotos();
        QDir().mkpath(nuevas);
        QDir().mkpath(fotos);
        QFile(nuevas + "/CLI900.jpg").open(QIODevice::WriteOnly);
        QFile viejo(fotos + "/CLI042.jpg");
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("vieja");
        viejo.close();
        const QString pid = QDir(c.e.carpeta()).filePath("captura.pid");
        qputenv("VELQAPOS_CAPTURA_PID", pid.toLocal8Bit());
        qputenv("VELQAPOS_CAPTURA_ESPERA", "100");
        qputenv("VELQAPOS_CAPTURA_ARCHIVOS", "CLI004.jpg,CLI015.JPG,CLI099.png");
        c.e.mensajes.Limpiar();
        f->cmdFoto_Click();
        QVERIFY(f->Timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!f->Timer->isActive(), 60000);
        QVERIFY(c.e.mensajes.mostrados.isEmpty());
        QCOMPARE(f->captura.sRutaFoto, QDir(fotos).filePath("CLI042.jpg"));
        QCOMPARE(f->fraFoto->title(), QString("CLI042.jpg"));
        QVERIFY(!f->imgFoto->pixmap().isNull());
        QCOMPARE(c.Valor("SELECT nUFotNumb FROM Configuracion").toInt(), 42);
        QVERIFY(!ProcesoVivo(pid));
        QStringList quedan = QDir(nuevas).entryList(QDir::Files);
        quedan.sort();
        QCOMPARE(quedan, (QStringList{"CLI004.jpg", "CLI099.png"}));

        // The saved customer keeps the photo's path.
        Escribir(f->txtApellidos, "foto");
        Escribir(f->txtNombres, "con");
        f->cmdEstandar_Click(0);
        QCOMPARE(c.Valor("SELECT sClieRout FROM Cliente").toString(), QDir(fotos).filePath("CLI042.jpg"));

        // No picture within the 60 ticks: the program is closed and nothing
        // recorded; closing the screen closes a program still running.
        qputenv("VELQAPOS_CAPTURA_ARCHIVOS", "CLI7.jpg");
        QFile::remove(pid);
        auto g = Abrir();
        g->nIntervaloFoto = 100;
        g->cmdFoto_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!g->Timer->isActive(), 60000);
        QCOMPARE(g->captura.nTicks, CapturaFoto::kTicksMaximos);
        QVERIFY(g->captura.sRutaFoto.isEmpty());
        QCOMPARE(c.Valor("SELECT nUFotNumb FROM Configuracion").toInt(), 42);
        QVERIFY(QFile::exists(pid));
        QVERIFY(!ProcesoVivo(pid));
        QFile::remove(pid);
        g->nIntervaloFoto = 1000;
        g->cmdFoto_Click();
        QTRY_VERIFY_WITH_TIMEOUT(ProcesoVivo(pid), 60000);
        g->reject();
        QVERIFY(!ProcesoVivo(pid));
        qunsetenv("VELQAPOS_CAPTURA_ARCHIVOS");
        qunsetenv("VELQAPOS_CAPTURA_PID");
        qunsetenv("VELQAPOS_CAPTURA_ESPERA");
    }

    // A file step that fails is told and ends the run: nothing recorded,
    // the capture program closed, the screen usable.
    void fotoSinCarpeta() {
        Clientes c;
        QVERIFY(c.Preparar(Motor::SQLite));
        ConfigurarCaptura(c, VELQAPOS_CAPTURA_PRUEBA, QVariant());
        QFile ocupa(CarpetaFotos());  // a file where the photo folder should be
        QVERIFY(ocupa.open(QIODevice::WriteOnly));
        ocupa.close();
        const QString pid = QDir(c.e.carpeta()).filePath("captura.pid");
        qputenv("VELQAPOS_CAPTURA_PID", pid.toLocal8Bit());
        qputenv("VELQAPOS_CAPTURA_ARCHIVOS", "CLI000.jpg");
        auto f = Abrir();
        f->nIntervaloFoto = 100;
        f->cmdFoto_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Timer->isActive(), 60000);
        QCOMPARE(c.e.mensajes.Textos(),
                 QStringList{"No se pudo crear la carpeta " + QDir::toNativeSeparators(CarpetaFotos()) + "."});
        QVERIFY(c.Valor("SELECT nUFotNumb FROM Configuracion").isNull());
        QVERIFY(QFile::exists(CarpetaFotosNuevas() + "/CLI000.jpg"));
        QVERIFY(!ProcesoVivo(pid));
        qunsetenv("VELQAPOS_CAPTURA_ARCHIVOS");
        qunsetenv("VELQAPOS_CAPTURA_PID");
    }

    // Nothing is deleted or moved through a link, and a run clears only the
    // capture program's pictures: a "Fotos Nuevas" that is a link to another
    // folder is refused and that folder left whole; inside a real one, a
    // link named as a picture goes as a link (its target untouched) and is
    // never taken over, and other files stay. The photo folders are the
    // station user's alone whatever the session's umask.
    void fotoSinEnlaces() {
        Clientes c;
        QVERIFY(c.Preparar(Motor::SQLite));
        ConfigurarCaptura(c, VELQAPOS_CAPTURA_PRUEBA, 41);
        qputenv("VELQAPOS_CAPTURA_ARCHIVOS", "");  // the program saves nothing by itself
        QTemporaryDir fuera;
        auto ajeno = [&](const QString& nombre) {
            QFile f(fuera.filePath(nombre));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(nombre.toUtf8());
        };
        for (const char* nombre : {"CLI001.jpg", "CLI777.jpg", "notas.txt"}) ajeno(nombre);
        auto intactos = [&] {
            QStringList quedan = QDir(fuera.path()).entryList(QDir::Files);
            quedan.sort();
            QCOMPARE(quedan, (QStringList{"CLI001.jpg", "CLI777.jpg", "notas.txt"}));
            for (const QString& nombre : quedan) QCOMPARE(Leer(fuera.filePath(nombre)), nombre.toUtf8());
        };

        // The folder itself a link.
        QVERIFY(QFile::link(fuera.path(), CarpetaFotosNuevas()));
        {
            CapturaFoto captura;
            QVERIFY(!captura.Iniciar(c.cli));
            QVERIFY(!captura.EnCurso());
        }
        QCOMPARE(c.e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La carpeta ") + CarpetaFotosNuevas() +
                             QString::fromUtf8(" es un enlace a otra ubicación: no se usó para la foto. Avise al "
                                               "encargado de sistemas.")});
        intactos();
        QVERIFY(QFile::remove(CarpetaFotosNuevas()));

        // Links inside the folders the station makes, under an umask that
        // would let anyone write.
        const mode_t umaskAnterior = ::umask(0);
        auto restaurar = qScopeGuard([&] { ::umask(umaskAnterior); });
        c.e.mensajes.Limpiar();
        {
            CapturaFoto captura;
            QVERIFY(captura.Iniciar(c.cli));  // makes "Fotos Nuevas"
            captura.Cerrar();
        }
        const QString nuevas = CarpetaFotosNuevas();
        QVERIFY(QFile::link(fuera.filePath("CLI001.jpg"), nuevas + "/CLI900.jpg"));
        QVERIFY(QFile::link(fuera.filePath("CLI777.jpg"), nuevas + "/CLI950.jpg"));
        QFile propio(nuevas + "/leeme.txt");
        QVERIFY(propio.open(QIODevice::WriteOnly));
        propio.close();
        CapturaFoto captura;
        QVERIFY(captura.Iniciar(c.cli));
        QVERIFY(!QFileInfo(nuevas + "/CLI900.jpg").isSymLink() && !QFileInfo::exists(nuevas + "/CLI900.jpg"));
        QVERIFY(!QFileInfo::exists(nuevas + "/CLI950.jpg"));
        QVERIFY(QFileInfo::exists(nuevas + "/leeme.txt"));
        intactos();
        // A link saved as the picture is no picture; the plain file is.
        QVERIFY(QFile::link(fuera.filePath("CLI777.jpg"), nuevas + "/CLI999.jpg"));
        QCOMPARE(captura.Paso(c.cli), CapturaFoto::Resultado::Esperando);
        QFile foto(nuevas + "/CLI005.jpg");
        QVERIFY(foto.open(QIODevice::WriteOnly));
        foto.write("foto");
        foto.close();
        QCOMPARE(captura.Paso(c.cli), CapturaFoto::Resultado::Tomada);
        QCOMPARE(captura.sRutaFoto, CarpetaFotos() + "/CLI042.jpg");
        QCOMPARE(Leer(captura.sRutaFoto), QByteArray("foto"));
        QVERIFY(QFileInfo(nuevas + "/CLI999.jpg").isSymLink());
        intactos();
        for (const QString& carpeta : {nuevas, CarpetaFotos()}) {
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(carpeta).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
        QVERIFY(c.e.mensajes.mostrados.isEmpty());
        qunsetenv("VELQAPOS_CAPTURA_ARCHIVOS");
    }
};

QTEST_MAIN(TestFotoCliente)
#include "test_fotocliente.moc"
