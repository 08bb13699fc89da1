#pragma once
// What the tests of the start-up share: the station's TXK.cfg over the
// fixture's central databases, the real Main run until the sign-in form
// shows, a file's rights, and another account of the machine.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "Prueba.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/Globales.h"

// A part ("User ID", "Password", ...) of a connection string.
inline QString Parte(const QString& cadena, const QString& clave) {
    for (const QString& trozo : cadena.split(';'))
        if (trozo.section('=', 0, 0).trimmed().compare(clave, Qt::CaseInsensitive) == 0) return trozo.section('=', 1);
    return QString();
}

// TXK.cfg of a station whose central databases are the ones the fixture made,
// for till `caja` and warehouse `almacen`.
inline void EscribirConfiguracion(EstacionPrueba& e, const QString& caja = QStringLiteral("01"),
                                  const QString& almacen = QStringLiteral("A1")) {
    auto seccion = [](const QString& cadena, const char* usuario, const char* clave, const char* base,
                      const char* servidor, const char* motor) {
        return QString("%1=%2\r\n%3=%4\r\n%5=%6\r\n%7=%8\r\n%9=%10\r\n")
            .arg(usuario, Parte(cadena, "User ID"), clave, Parte(cadena, "Password"), base,
                 Parte(cadena, "Initial Catalog"), servidor, Parte(cadena, "Data Source"), motor,
                 Parte(cadena, "Driver") == "QPSQL" ? "POSTGRESQL" : "SQLITE");
    };
    e.EscribirConfig(
        "[INICIO]\r\n" + seccion(sConnectStringLogistica, "UserName", "PassWord", "DataBase", "DataServer", "Motor") +
        "[PARAMETROS]\r\nCaja=" + caja + "\r\nAlmacen=" + almacen +
        "\r\nPorcServ=10\r\n"
        "[SQLServer]\r\n" +
        seccion(sConnectStringCliente, "UserSQL", "PwdUserSQL", "BaseDatosSQL", "ServidorSQL", "MotorSQL") +
        "IdionaSQLServer=ENGLISH\r\n");
}

// Runs the real Main. alMostrarse runs once the sign-in form is on screen,
// the start-up's work beneath it has ended and the program's event loop
// runs (the form shows while the start-up still works and processes events
// of its own, before that loop); it must end the sign-in so the program
// ends. Main ends by itself when the start-up stops short of the form; a
// program still running without the form taking input after ten minutes,
// a margin no load of the machine crosses, is hung: the test fails there,
// naming the form, and Main is made to end (99).
inline int CorrerMain(const std::function<void(frmPassword*)>& alMostrarse) {
    bool visto = false;
    QTimer sondeo;
    sondeo.setInterval(10);
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        frmPassword* f = frmPassword::Existente();
        if (visto || !f || !f->isVisible() || frmPassword::EnEsperaDelInicio() ||
            QThread::currentThread()->loopLevel() == 0)
            return;
        visto = true;
        sondeo.stop();
        alMostrarse(f);
    });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [] {
        const frmPassword* f = frmPassword::Existente();
        const char* como = !f || !f->isVisible()              ? "no llegó a mostrarse"
                           : frmPassword::EnEsperaDelInicio() ? "estaba en pantalla, el inicio sin terminar"
                                                              : "estaba en pantalla, el programa sin su bucle";
        QTest::qFail(qPrintable(QString::fromUtf8("El formulario de ingreso no tomó la entrada en diez minutos: ") +
                                QString::fromUtf8(como)),
                     __FILE__, __LINE__);
        QCoreApplication::exit(99);
    });
    sondeo.start();
    limite.start(10 * 60 * 1000);
    const int r = Main(*qApp);
    sondeo.stop();
    limite.stop();
    return r;
}

// The rights of a file or folder as the system keeps them (0700...).
inline int Modo(const QString& ruta) {
    struct stat st;
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Another account of the machine (the tests run as root: "nobody").
inline uid_t UsuarioAjeno() {
    const passwd* p = ::getpwnam("nobody");
    return p ? p->pw_uid : 65534;
}

// Whether another account ("nobody", through setpriv) can read the file;
// false too where no such account can be taken.
inline bool LeeOtraCuenta(const QString& ruta) {
    const QString uid = QString::number(UsuarioAjeno());
    QProcess p;
    p.start("setpriv", {"--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--", "cat", ruta});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An entry of a POSIX access-control list ("u:nobody:rwx", "m::r-x") set on
// a file or folder with setfacl (Debian's package acl). False where the tool
// or the file system has none: the test is skipped then.
inline bool DarAcceso(const QString& ruta, const QString& entrada) {
    QProcess p;
    p.start("setfacl", {"-m", entrada, ruta});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Whether the other account ("nobody", through setpriv) really creates a
// file in the folder (removed afterwards): the folders above it, up to the
// first one not the test's own, let it pass through (an entry of their
// lists), as a machine's own folders would.
inline bool EscribeOtraCuenta(const QString& carpeta) {
    const QString uid = QString::number(UsuarioAjeno());
    for (QString arriba = QFileInfo(carpeta).absolutePath(); arriba != "/"; arriba = QFileInfo(arriba).absolutePath()) {
        struct stat st;
        if (::stat(QFile::encodeName(arriba).constData(), &st) != 0 || st.st_uid != ::geteuid() ||
            (st.st_mode & S_ISVTX))
            break;
        DarAcceso(arriba, "u:" + uid + ":x");
    }
    const QString prueba = carpeta + "/otra-cuenta";
    QProcess p;
    p.start("setpriv", {"--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--", "touch", prueba});
    const bool escrito = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    QFile::remove(prueba);
    return escrito;
}

// A station ready for the real start-up: central databases on SQLite, its
// TXK.cfg, and the fixture's own connection to its database closed.
inline void EstacionParaArrancar(EstacionPrueba& e) {
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    EscribirConfiguracion(e);
    objDBAdmin.CerrarBD(cnnLocal);
}
