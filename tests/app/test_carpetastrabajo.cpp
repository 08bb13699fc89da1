// The station's folder and its working folder at start-up: who may write
// them, what the umask makes of them, links planted in them, relative paths.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include "InicioPrueba.h"
#include "Prueba.h"
#include "app/EstacionDemo.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/RegistroErrores.h"
#include "registers/quick/Numeracion.h"
#include "reports/other/ExportacionX1.h"
#include "ui/Pantallas.h"

namespace {

// The group of another account (its own group): writing granted to it is
// granted to that account.
gid_t GrupoCompartido() {
    ::setpwent();
    gid_t r = gid_t(-1);
    while (const passwd* p = ::getpwent())
        if (p->pw_uid != ::geteuid() && p->pw_gid != ::getegid()) {
            r = p->pw_gid;
            break;
        }
    ::endpwent();
    return r;
}

// The user's own group when no other account belongs to it.
bool GrupoPropioSolo() {
    ::setpwent();
    bool solo = true;
    while (const passwd* p = ::getpwent())
        if (p->pw_uid != ::geteuid() && p->pw_gid == ::getegid()) solo = false;
    ::endpwent();
    const group* g = ::getgrgid(::getegid());
    const passwd* yo = ::getpwuid(::geteuid());
    for (char** m = g ? g->gr_mem : nullptr; m && *m; ++m)
        if (!yo || QByteArray(*m) != yo->pw_name) solo = false;
    return solo;
}

}  // namespace

class TestCarpetasTrabajo : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // A lock file that cannot be made is no second copy: told as what
    // stopped it, here a path too long.
    void carpetaDeCajaSinEscritura() {
        EstacionPrueba e;
        // A station folder whose lock file's path is one the system refuses
        // (too long), for any user.
        QString estacion = e.carpeta();
        while (estacion.size() < 4090 - 201) estacion += "/" + QString(200, 'c');
        estacion += "/" + QString(4090 - estacion.size() - 1, 'c');
        QCOMPARE(estacion.size(), 4090);
        QVERIFY(QDir().mkpath(estacion));
        qputenv("VELQAPOS_HOME", estacion.toLocal8Bit());
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La caja no se inició: la ruta de la carpeta de la caja es demasiado "
                                               "larga. Avise al encargado de sistemas para que la ponga en una carpeta "
                                               "de ruta más corta.")});
    }

    // A work folder that is not the station user's own is refused before
    // anything is written in it or in the database, with a message that
    // names it: another account's, one others may write in, a link, a file.
    void carpetaTrabajoAjena_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("de otro usuario") << "ajena"
                                         << "pertenece a otro usuario del equipo";
        QTest::newRow("escribible por otros") << "abierta"
                                              << "permite escribir a otros usuarios del equipo";
        QTest::newRow("enlace a otra carpeta") << "enlace"
                                               << "es un enlace a otra ubicación";
        QTest::newRow("un archivo") << "archivo"
                                    << "no es una carpeta";
        QTest::newRow("con lista de acceso") << "lista"
                                             << "permite escribir a otros usuarios del equipo";
    }
    void carpetaTrabajoAjena() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString trabajo = e.carpetaTrabajo(), otra = e.carpeta() + "/otra";
        QVERIFY(QDir(trabajo).removeRecursively());
        const QByteArray nativa = QFile::encodeName(trabajo);
        if (caso == "ajena") {
            QVERIFY(QDir().mkdir(trabajo));
            QCOMPARE(::chown(nativa.constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        } else if (caso == "abierta") {
            QVERIFY(QDir().mkdir(trabajo));
            QCOMPARE(::chmod(nativa.constData(), 0777), 0);
        } else if (caso == "enlace") {
            QVERIFY(QDir().mkdir(otra));
            QVERIFY(QFile::link(otra, trabajo));
        } else if (caso == "lista") {
            QVERIFY(QDir().mkdir(trabajo));
            QCOMPARE(::chmod(nativa.constData(), 0700), 0);
            if (!DarAcceso(trabajo, "u:" + QString::number(UsuarioAjeno()) + ":rwx"))
                QSKIP("Sin listas de acceso en este equipo (setfacl, paquete acl)");
            QVERIFY(EscribeOtraCuenta(trabajo));
        } else {
            QFile f(trabajo);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        objDBAdmin.CerrarBD(cnnLocal);
        const QByteArray base = Leer(e.carpeta() + "/VelqaPos.db");
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"La carpeta de trabajo " + motivo +
                             ": no se usó. Avise al encargado de sistemas para que la borre o indique otra, solo de "
                             "este usuario, en VELQAPOS_TEMP."});
        // Its path is the error log's.
        QVERIFY2(QString::fromUtf8(Leer(e.carpeta() + "/Err_20261212.log")).contains(trabajo),
                 qPrintable(QString::fromUtf8(Leer(e.carpeta() + "/Err_20261212.log"))));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(QDir(caso == "enlace" ? otra : trabajo).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        QVERIFY(Leer(e.carpeta() + "/VelqaPos.db") == base);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // A folder others may write in is refused before anything is written,
    // naming it: the station folder writable by all or by a group another
    // account belongs to (it could take the database away), the work folder
    // inside a folder others may write in or another user's (they could put
    // another folder in its place after the start-up). A group of the user
    // alone, and the sticky /tmp, take nothing from anyone.
    void carpetasQueOtrosModifican_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");  // in words: the folders' paths go to the error log
        const QString caja = QString::fromUtf8(
            "La carpeta de la caja permite escribir a otros usuarios del equipo: no se usó. Avise al encargado de "
            "sistemas para que deje escribir en ella solo al usuario de la caja.");
        const QString trabajo = QString::fromUtf8(
            "La carpeta de trabajo está dentro de una carpeta %1: no se usó. Avise al encargado de sistemas para que "
            "la borre o indique otra, solo de este usuario, en VELQAPOS_TEMP.");
        QTest::newRow("caja escribible por todos") << "caja 0777" << caja;
        QTest::newRow("caja de un grupo compartido") << "caja grupo" << caja;
        QTest::newRow("caja de un grupo propio") << "caja grupo propio"
                                                 << "";
        // The same through an access-control list granting another account
        // (or its group) write, which it really uses; a list whose mask
        // leaves no write grants none.
        QTest::newRow("caja con lista de acceso") << "caja lista" << caja;
        QTest::newRow("caja con lista de acceso de un grupo") << "caja lista grupo" << caja;
        QTest::newRow("caja con lista de acceso sin escritura") << "caja lista mascara"
                                                                << "";
        // An entry for the station's own account or for the system's
        // administrator, on a folder of a group others belong to: the
        // list's mask then stands in the mode's group bits, but the group's
        // own entry grants nothing, and nobody else may write.
        QTest::newRow("caja con lista de acceso de su usuario") << "caja lista propia"
                                                                << "";
        QTest::newRow("caja con lista de acceso del administrador") << "caja lista root"
                                                                    << "";
        QTest::newRow("trabajo bajo carpeta con lista de acceso de su usuario") << "padre lista propia"
                                                                                << "";
        QTest::newRow("trabajo bajo carpeta abierta")
            << "padre 0777" << trabajo.arg(QString::fromUtf8("en la que otros usuarios del equipo pueden escribir"));
        QTest::newRow("trabajo bajo carpeta de grupo compartido")
            << "padre grupo" << trabajo.arg(QString::fromUtf8("en la que otros usuarios del equipo pueden escribir"));
        QTest::newRow("trabajo bajo carpeta con lista de acceso")
            << "padre lista" << trabajo.arg(QString::fromUtf8("en la que otros usuarios del equipo pueden escribir"));
        QTest::newRow("trabajo bajo carpeta ajena")
            << "padre ajeno" << trabajo.arg(QString::fromUtf8("que pertenece a otro usuario del equipo"));
        QTest::newRow("trabajo bajo carpeta con sticky") << "padre sticky"
                                                         << "";
    }
    void carpetasQueOtrosModifican() {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        const gid_t grupo = GrupoCompartido();
        const bool propia = caso.endsWith(" propia") || caso.endsWith(" root");
        if ((caso.endsWith(" grupo") || propia) && grupo == gid_t(-1)) QSKIP("Sin otra cuenta en el equipo");
        if (caso.endsWith("grupo propio") && !GrupoPropioSolo()) QSKIP("El grupo del usuario tiene otros miembros");
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        objDBAdmin.CerrarBD(cnnLocal);
        const QString arriba = e.carpeta() + "/arriba";
        const QByteArray estacion = QFile::encodeName(e.carpeta()), padre = QFile::encodeName(arriba);
        if (caso.startsWith("padre")) {
            QVERIFY(QDir().mkdir(arriba));
            qputenv("VELQAPOS_TEMP", padre + "/trabajo");
        }
        if (caso == "caja 0777") QCOMPARE(::chmod(estacion.constData(), 0777), 0);
        if (caso == "caja grupo") {
            QCOMPARE(::chown(estacion.constData(), ::geteuid(), grupo), 0);
            QCOMPARE(::chmod(estacion.constData(), 0770), 0);
        }
        if (caso == "caja grupo propio") QCOMPARE(::chmod(estacion.constData(), 0770), 0);
        if (caso == "padre 0777") QCOMPARE(::chmod(padre.constData(), 0777), 0);
        if (caso == "padre grupo") {
            QCOMPARE(::chown(padre.constData(), ::geteuid(), grupo), 0);
            QCOMPARE(::chmod(padre.constData(), 0775), 0);
        }
        if (caso == "padre ajeno") QCOMPARE(::chown(padre.constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        if (caso == "padre sticky") QCOMPARE(::chmod(padre.constData(), 01777), 0);
        if (caso.contains(" lista")) {
            const QString ajeno = QString::number(UsuarioAjeno());
            const QString carpeta = caso.startsWith("padre") ? arriba : e.carpeta();
            if (propia) {
                const QByteArray nativa = QFile::encodeName(carpeta);
                QCOMPARE(::chown(nativa.constData(), ::geteuid(), grupo), 0);
                QCOMPARE(::chmod(nativa.constData(), 0700), 0);
            }
            const QString entrada = caso.endsWith("grupo")     ? "g:" + ajeno + ":rwx"
                                    : caso.endsWith("mascara") ? "u:" + ajeno + ":rwx,m::r-x"
                                    : caso.endsWith("propia")  ? "u:" + QString::number(::geteuid()) + ":rwx"
                                    : caso.endsWith("root")    ? QString("u:0:rwx")
                                                               : "u:" + ajeno + ":rwx";
            if (!DarAcceso(carpeta, entrada)) QSKIP("Sin listas de acceso en este equipo (setfacl, paquete acl)");
            // The mode's group bits are the list's mask now.
            if (propia) QCOMPARE(Modo(carpeta) & 070, 070);
            // The other account really writes in it, or (the mask, an entry
            // of the station's own) does not.
            QCOMPARE(EscribeOtraCuenta(carpeta), !caso.endsWith("mascara") && !propia);
        }
        auto volver = qScopeGuard([&] { ::chmod(estacion.constData(), 0700); });
        const QByteArray bd = Leer(e.carpeta() + "/VelqaPos.db");
        if (mensaje.isEmpty()) {
            const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
            QCOMPARE(r, 0);
            QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
            return;
        }
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(Leer(e.carpeta() + "/VelqaPos.db") == bd);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
        QVERIFY(!QFile::exists(arriba + "/trabajo"));
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // Whatever the session's umask (000, or 002 with a group of its own),
    // every folder the station makes is its user's alone: the work folder
    // and the folders above it it makes (the cache folder too), the demo's
    // station folder and the folders above it; and every file it makes
    // there is readable by its user only.
    void carpetasPropiasConCualquierUmask_data() {
        QTest::addColumn<int>("mascara");
        QTest::newRow("umask 000") << 0;
        QTest::newRow("umask 002") << 02;
    }
    void carpetasPropiasConCualquierUmask() {
        QFETCH(int, mascara);
        const QByteArray temp = qgetenv("VELQAPOS_TEMP"), cache = qgetenv("XDG_CACHE_HOME"), casa = qgetenv("HOME");
        const mode_t anterior = ::umask(mode_t(mascara));
        auto volver = qScopeGuard([&] {
            ::umask(anterior);
            qputenv("VELQAPOS_TEMP", temp);
            if (cache.isNull()) qunsetenv("XDG_CACHE_HOME");
            else qputenv("XDG_CACHE_HOME", cache);
            qputenv("HOME", casa);
        });
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        qunsetenv("VELQAPOS_TEMP");
        qunsetenv("XDG_CACHE_HOME");
        qputenv("HOME", QFile::encodeName(dir.path() + "/casa"));
        QVERIFY(QDir().mkdir(dir.path() + "/casa"));
        QCOMPARE(::chmod(QFile::encodeName(dir.path() + "/casa").constData(), 0755), 0);
        QString mensaje;
        QVERIFY2(CrearCarpetaTrabajo(&mensaje), qPrintable(mensaje));
        QCOMPARE(Modo(dir.path() + "/casa/.cache"), 0700);
        QCOMPARE(Modo(dir.path() + "/casa/.cache/velqapos"), 0700);
        qputenv("VELQAPOS_TEMP", QFile::encodeName(dir.path() + "/a/b/trabajo"));
        QVERIFY2(CrearCarpetaTrabajo(&mensaje), qPrintable(mensaje));
        for (const char* c : {"/a", "/a/b", "/a/b/trabajo"}) QCOMPARE(Modo(dir.path() + c), 0700);

        const QString demo = dir.path() + "/demo/estacion";
        QString error;
        QVERIFY2(EstacionDemo::Crear(demo, "clave", nullptr, &error), qPrintable(error));
        QCOMPARE(Modo(dir.path() + "/demo"), 0700);
        QCOMPARE(Modo(demo), 0700);
        for (const char* f : {"/TXK.cfg", "/VelqaPos.db", "/Logistica.db", "/Cliente.db"})
            QCOMPARE(Modo(demo + f), 0600);
        QString texto;
        QVERIFY(ArchivosPropios::ComprobarCarpetaEstacion(demo, &texto));
    }

    // Without VELQAPOS_TEMP the work folder is the user's own cache folder,
    // which no other account can make first; without a home, a name with
    // the user's number in the temporary folder. Made with owner-only rights.
    void carpetaTrabajoPredeterminada() {
        const QByteArray temp = qgetenv("VELQAPOS_TEMP"), cache = qgetenv("XDG_CACHE_HOME"), casa = qgetenv("HOME");
        auto volver = qScopeGuard([&] {
            qputenv("VELQAPOS_TEMP", temp);
            if (cache.isNull()) qunsetenv("XDG_CACHE_HOME");
            else qputenv("XDG_CACHE_HOME", cache);
            qputenv("HOME", casa);
        });
        QTemporaryDir dir;
        qunsetenv("VELQAPOS_TEMP");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path() + "/cache"));
        QCOMPARE(CarpetaTrabajo(), dir.path() + "/cache/velqapos");
        qputenv("XDG_CACHE_HOME", "relativa");  // not absolute: not used
        qputenv("HOME", QFile::encodeName(dir.path()));
        QCOMPARE(CarpetaTrabajo(), dir.path() + "/.cache/velqapos");
        QString mensaje;
        QVERIFY(CrearCarpetaTrabajo(&mensaje));
        QCOMPARE(Modo(CarpetaTrabajo()), 0700);
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("HOME");
        QCOMPARE(CarpetaTrabajo(), QDir::tempPath() + "/velqapos-" + QString::number(::geteuid()));
    }

    // Links another account planted before the start-up under the names of
    // the station's own files: the lock (station folder) pointing at the
    // station's database; a ticket's print file, the drawer's file, a
    // numbering log, the X-1 workbook and the error log pointing at another
    // file; a second name (hard link) of that file as a print file. None is
    // followed: the database is not cut, the other file keeps every byte,
    // and each name ends up a file of the station's own, readable by it only.
    void enlacesPlantados() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db", victima = e.carpeta() + "/victima.txt";
        {
            QFile f(victima);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("lo que otro guarda\n");
        }
        const QString trabajo = e.carpetaTrabajo();
        const QString libro = trabajo + "/ReporteX1_20261212_103000.xlsx";
        const QStringList plantados{trabajo + "/77.prn", trabajo + "/textfile.prn", trabajo + "/NUM0230.log", libro,
                                    e.carpeta() + "/Err_20261212.log"};
        auto plantar = [&](const QString& enlace, const QString& destino) {
            QVERIFY(QFile::link(destino, enlace));
            QCOMPARE(::lchown(QFile::encodeName(enlace).constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        };
        plantar(e.carpeta() + "/velqapos.lock", base);
        for (const QString& p : plantados) plantar(p, victima);
        QCOMPARE(::link(QFile::encodeName(victima).constData(), QFile::encodeName(trabajo + "/duro.prn").constData()),
                 0);

        const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
        QCOMPARE(r, 0);
        QVERIFY(QFileInfo(base).size() > 8192);
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, CadenaConexionLocal(base)));
            QCOMPARE(e.Valor(c, "PRAGMA quick_check").toString(), QString("ok"));
            objDBAdmin.CerrarBD(c);
        }
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base)));
        nFlagCortaPapel = 1;
        sImpresora = "TICKETERA";
        QVERIFY(ImprimirTicket("VENTA", 1, "77"));
        QVERIFY(ImprimirTicket("VENTA", 1, "duro"));
        AbrirGaveta("EPSON");
        QString sLog;
        Documento numero{TipoDocumento::Boleta, "B01", 30};
        QVERIFY(CorregirNumeroDocumento(numero, 40, sLog, "NUM", false));
        QString error;
        QVERIFY2(EscribirLibroX1(LibroX1(), libro, &error), qPrintable(error));
        RegistrarError("anotado");

        QCOMPARE(Leer(victima), QByteArray("lo que otro guarda\n"));
        for (const QString& p : plantados + QStringList{trabajo + "/duro.prn"}) {
            const QFileInfo i(p);
            QVERIFY2(i.isFile() && !i.isSymLink(), qPrintable(p));
            QCOMPARE(i.ownerId(), uint(::geteuid()));
            QCOMPARE(Modo(p), 0600);
        }
        QVERIFY(Leer(trabajo + "/77.prn").contains("VENTA"));
        QVERIFY(LogErrores(e).contains("anotado"));
    }

    // A station folder given relative to the current folder works as the
    // absolute one.
    void carpetaRelativa() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString antes = QDir::currentPath();
        auto volver = qScopeGuard([&] { QDir::setCurrent(antes); });
        const QFileInfo carpeta(e.carpeta());
        QVERIFY(QDir::setCurrent(carpeta.absolutePath()));
        qputenv("VELQAPOS_HOME", carpeta.fileName().toLocal8Bit());
        QCOMPARE(CarpetaEstacion(), carpeta.absoluteFilePath());
        bool firma = false;
        const int r = CorrerMain([&](frmPassword* f) {
            firma = true;
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QVERIFY(firma);
        QCOMPARE(sArchivoConfig, carpeta.absoluteFilePath() + "/TXK.cfg");
        QCOMPARE(sCaja, QString("01"));
    }
};

QTEST_MAIN(TestCarpetasTrabajo)
#include "test_carpetastrabajo.moc"
