// The station's own folder and files on a machine shared with other
// accounts: a station folder another account could move aside, and files a
// copy left readable by all or another account owns, found at the start-up.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "InicioPrueba.h"
#include "Prueba.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "ui/Pantallas.h"

class TestArchivosCaja : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // The station folder where another account could move it aside, or put
    // a folder of its own in its place, while the station runs: inside a
    // folder others may write in without the sticky bit of /tmp, or one
    // another account owns (where the link to it stands, or where it really
    // is), or the folder itself another account's. Refused before anything
    // is written, in words (the paths of the folder and of the one above it
    // to blame go to the error log). A run of this account on another
    // account's folder (the administrator's on the cashier's) leaves nothing
    // in it: no lock, no error log the cashier's station could not append
    // to.
    void carpetaDeCajaQueOtrosPuedenMover_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");  // "#": the folder above; empty: accepted
        const QString abierta =
            QString::fromUtf8("está dentro de una carpeta en la que otros usuarios del equipo pueden escribir");
        QTest::newRow("bajo carpeta abierta") << "abierta" << abierta;
        QTest::newRow("bajo carpeta ajena")
            << "ajena" << QString::fromUtf8("está dentro de una carpeta que pertenece a otro usuario del equipo");
        QTest::newRow("enlace puesto en carpeta abierta") << "enlace en abierta" << abierta;
        QTest::newRow("enlace a carpeta bajo carpeta abierta") << "enlace a abierta" << abierta;
        QTest::newRow("de otro usuario") << "propia ajena" << QString::fromUtf8("pertenece a otro usuario del equipo");
        QTest::newRow("bajo carpeta con lista de acceso") << "lista" << abierta;
        QTest::newRow("bajo carpeta con sticky") << "sticky"
                                                 << "";
    }
    void carpetaDeCajaQueOtrosPuedenMover() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        // A copy of the station in a folder below `arriba` (or a link there
        // to the fixture's own folder).
        const QString arriba = e.carpeta() + "/arriba";
        QVERIFY(QDir().mkdir(arriba));
        QString estacion = arriba + "/caja";
        if (caso == "enlace en abierta") {
            QVERIFY(QFile::link(e.carpeta(), estacion));
        } else {
            QVERIFY(QDir().mkdir(estacion));
            QCOMPARE(::chmod(QFile::encodeName(estacion).constData(), 0700), 0);
            for (const char* f : {"/VelqaPos.db", "/TXK.cfg"}) QVERIFY(QFile::copy(e.carpeta() + f, estacion + f));
        }
        if (caso == "enlace a abierta") {
            QVERIFY(QFile::link(estacion, e.carpeta() + "/enlace"));
            estacion = e.carpeta() + "/enlace";
        }
        const QByteArray padre = QFile::encodeName(arriba);
        if (caso == "abierta" || caso.startsWith("enlace")) QCOMPARE(::chmod(padre.constData(), 0777), 0);
        if (caso == "sticky") QCOMPARE(::chmod(padre.constData(), 01777), 0);
        if (caso == "lista") {
            // Another account given write in the folder above by its
            // access-control list, which it really uses.
            if (!DarAcceso(arriba, "u:" + QString::number(UsuarioAjeno()) + ":rwx"))
                QSKIP("Sin listas de acceso en este equipo (setfacl, paquete acl)");
            QVERIFY(EscribeOtraCuenta(arriba));
        }
        if (caso == "ajena") QCOMPARE(::chown(padre.constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        if (caso == "propia ajena")
            QCOMPARE(::chown(QFile::encodeName(estacion).constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        qputenv("VELQAPOS_HOME", QFile::encodeName(estacion));
        const QByteArray bd = Leer(estacion + "/VelqaPos.db");
        const QStringList antes = QDir(estacion).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (motivo.isEmpty()) {
            const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
            QCOMPARE(r, 0);
            QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
            return;
        }
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"La carpeta de la caja " + motivo +
                             QString::fromUtf8(": no se usó. Avise al encargado de sistemas para que la ponga en una "
                                               "carpeta en la que solo el usuario de la caja (o el administrador del "
                                               "equipo) pueda escribir.")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(Leer(estacion + "/VelqaPos.db") == bd);
        QVERIFY(!QFile::exists(estacion + "/velqapos.lock"));
        QCOMPARE(frmPassword::Existente(), nullptr);
        if (caso == "propia ajena") {
            // Nothing written in another account's folder.
            QCOMPARE(QDir(estacion).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
            return;
        }
        // The paths are the error log's.
        const QString registro = QString::fromUtf8(Leer(estacion + "/Err_20261212.log"));
        QVERIFY2(registro.contains(estacion) && registro.contains(arriba), qPrintable(registro));
    }

    // A station copied under umask 022 (its files readable by every
    // account, TXK.cfg left at 0666): the start-up makes its own files
    // owner-only before it reads them (the configuration, the local
    // database, the error logs, the embedded central databases), so
    // another account that read the head office's password in TXK.cfg
    // before can read none of them after; the log SQLite writes beside the
    // database while the station runs is owner-only too. A file whose
    // access-control list lets another account read it (the customer
    // database here) loses the list.
    void archivosDeCajaSoloDelUsuario() {
        EstacionPrueba e;
        EstacionParaArrancar(e);
        const QString c = e.carpeta();
        // Others may look into the station folder, not write in it.
        QCOMPARE(::chmod(QFile::encodeName(c).constData(), 0755), 0);
        QVERIFY(ArchivosPropios::Escribir(c + "/Err_20261201.log", "anterior\n", ArchivosPropios::Modo::Agregar));
        const QStringList archivos{"/TXK.cfg", "/VelqaPos.db", "/Logistica.db", "/Cliente.db", "/Err_20261201.log"};
        for (const QString& f : archivos)
            QCOMPARE(::chmod(QFile::encodeName(c + f).constData(), f == "/TXK.cfg" ? 0666 : 0644), 0);
        QCOMPARE(::chmod(QFile::encodeName(c + "/Cliente.db").constData(), 0600), 0);
        const bool lista = DarAcceso(c + "/Cliente.db", "u:" + QString::number(UsuarioAjeno()) + ":r");
        const bool otraCuenta = LeeOtraCuenta(c + "/TXK.cfg");
        if (lista && otraCuenta) QVERIFY(LeeOtraCuenta(c + "/Cliente.db"));
        int modoRegistro = -1;
        const int r = CorrerMain([&](frmPassword* f) {
            modoRegistro = Modo(c + "/VelqaPos.db-wal");
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        for (const QString& f : archivos) QCOMPARE(Modo(c + f), 0600);
        QVERIFY(modoRegistro == -1 || modoRegistro == 0600);
        QVERIFY(::getxattr(QFile::encodeName(c + "/Cliente.db").constData(), "system.posix_acl_access", nullptr, 0) <
                0);
        if (!otraCuenta) QSKIP("Sin setpriv ni otra cuenta para leer como ella");
        for (const QString& f : archivos) QVERIFY2(!LeeOtraCuenta(c + f), qPrintable(f));
    }

    // A file of the station's that cannot be made its user's alone stops the
    // start-up, naming it: another account's (TXK.cfg, an error log, the
    // embedded head office), or a link to a file others may read. A link to
    // a file closed to others (an installer's choice) is used as it is.
    void archivosDeCajaAjenos_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");  // empty: accepted
        const QString ajeno = QString::fromUtf8("pertenece a otro usuario del equipo");
        QTest::newRow("configuracion de otro usuario") << "TXK.cfg"
                                                       << "ajeno" << ajeno;
        QTest::newRow("registro de errores de otro usuario") << "Err_20261201.log"
                                                             << "ajeno" << ajeno;
        // Today's, which the station would append to all day.
        QTest::newRow("registro de errores de hoy de otro usuario") << "Err_20261212.log"
                                                                    << "ajeno" << ajeno;
        QTest::newRow("central de otro usuario") << "Logistica.db"
                                                 << "ajeno" << ajeno;
        QTest::newRow("configuracion enlazada a archivo abierto")
            << "TXK.cfg"
            << "enlace 0644"
            << QString::fromUtf8("es un enlace a un archivo que otros usuarios del equipo pueden leer o modificar");
        QTest::newRow("configuracion enlazada a archivo propio") << "TXK.cfg"
                                                                 << "enlace 0600"
                                                                 << "";
    }
    void archivosDeCajaAjenos() {
        QFETCH(QString, archivo);
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        const QString ruta = e.carpeta() + "/" + archivo;
        if (!QFile::exists(ruta))
            QVERIFY(ArchivosPropios::Escribir(ruta, "anterior\n", ArchivosPropios::Modo::Agregar));
        if (caso == "ajeno") QCOMPARE(::chown(QFile::encodeName(ruta).constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        if (caso.startsWith("enlace")) {
            QVERIFY(QDir(e.carpeta()).mkdir("otra"));
            const QString real = e.carpeta() + "/otra/" + archivo;
            QVERIFY(QFile::rename(ruta, real));
            QCOMPARE(::chmod(QFile::encodeName(real).constData(), caso == "enlace 0644" ? 0644 : 0600), 0);
            QVERIFY(QFile::link(real, ruta));
        }
        if (motivo.isEmpty()) {
            const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
            QCOMPARE(r, 0);
            QCOMPARE(sCaja, QString("01"));
            // Read through the link, never written through it: the rate the
            // start-up writes back is told as not saved.
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("No se guardó el valor de nIGV en el archivo de configuración de la "
                                                   "caja (TXK.cfg): es un enlace a otro archivo. Avise al encargado "
                                                   "de sistemas.")});
            return;
        }
        QCOMPARE(Main(*qApp), 1);
        // Named in words: the file's name and where it is, its path in the
        // error log.
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"El archivo " + archivo + " de la carpeta de la caja " + motivo +
                             QString::fromUtf8(": la caja no se inició. Avise al encargado de sistemas para que solo "
                                               "el usuario de la caja pueda leerlo y modificarlo.")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QCOMPARE(frmPassword::Existente(), nullptr);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
        if (archivo.startsWith("Err_")) return;  // the log takes nothing: the path goes to the standard error
        QVERIFY2(QString::fromUtf8(Leer(e.carpeta() + "/Err_20261212.log")).contains(ruta),
                 qPrintable(QString::fromUtf8(Leer(e.carpeta() + "/Err_20261212.log"))));
    }

    // A lock file another account left in the station folder (owner-only,
    // as every copy makes it) is told as what it is, not as a folder the
    // user cannot write in; it is left as it is, and nothing else is
    // written. Held by a copy that still runs, it is a copy in use.
    void candadoDeOtraCuenta_data() {
        QTest::addColumn<bool>("tomado");
        QTest::newRow("suelto") << false;
        QTest::newRow("tomado por una copia") << true;
    }
    void candadoDeOtraCuenta() {
        QFETCH(bool, tomado);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        const QString candado = e.carpeta() + "/velqapos.lock";
        QVERIFY(ArchivosPropios::Escribir(candado, "4242\n", ArchivosPropios::Modo::Reemplazar));
        const QByteArray nativa = QFile::encodeName(candado);
        QCOMPARE(::chown(nativa.constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        QCOMPARE(::chmod(nativa.constData(), 0600), 0);
        QFile otraCopia(candado);
        if (tomado) {
            QVERIFY(otraCopia.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(otraCopia.handle(), LOCK_EX | LOCK_NB), 0);
        }
        QCOMPARE(Main(*qApp), 1);
        const QString ajeno = QString::fromUtf8(
            "La caja no se inició: el archivo de bloqueo de la carpeta de la caja, que impide abrir el sistema dos "
            "veces, pertenece a otro usuario del equipo (quedó de una vez que el sistema se abrió con esa cuenta). "
            "Avise al encargado de sistemas para que lo borre y vuelva a abrir el sistema.");
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{tomado ? QString::fromUtf8("La aplicación ya se encuentra en uso") : ajeno});
        QCOMPARE(frmPassword::Existente(), nullptr);
        struct stat st;
        QCOMPARE(::stat(nativa.constData(), &st), 0);
        QCOMPARE(st.st_uid, UsuarioAjeno());
        QCOMPARE(Leer(candado), QByteArray("4242\n"));
        QVERIFY(!e.mensajes.Textos().first().contains(e.carpeta()));
    }
};

QTEST_MAIN(TestArchivosCaja)
#include "test_archivoscaja.moc"
