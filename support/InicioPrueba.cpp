/*
 * Builds a station's configuration text from the connection strings held in the globals, and runs
 * the real Main while a timer polls for the sign-in form and hands it to the caller's callback.
 */
#include "InicioPrueba.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include "Prueba.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/Globales.h"

namespace {
// Cuts at the first "=" only, so "Password=a=b" yields "a=b"; an absent key yields a null string.
QString Parte(const QString& cadena, const QString& clave) {
    for (const QString& trozo : cadena.split(';'))
        if (trozo.section('=', 0, 0).trimmed().compare(clave, Qt::CaseInsensitive) == 0) return trozo.section('=', 1);
    return QString();
}
}  // namespace

void EscribirConfiguracion(EstacionPrueba& e, const QString& caja, const QString& almacen) {
    auto seccion = [](const QString& cadena, const char* usuario, const char* clave, const char* base,
                      const char* servidor, const char* motor) {
        // One arg() call fills all ten places at once, so a "%1" inside a password is not
        // substituted again.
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

int CorrerMain(const std::function<void(frmPassword*)>& alMostrarse) {
    bool visto = false;
    QTimer sondeo;
    sondeo.setInterval(10);
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        frmPassword* f = frmPassword::Existente();
        // Events processed during start-up can fire this timer at loop level 0, too early for the
        // callback.
        if (visto || !f || !f->isVisible() || QThread::currentThread()->loopLevel() == 0) return;
        visto = true;
        // Stopped before the callback, which may run an event loop of its own.
        sondeo.stop();
        alMostrarse(f);
    });
    QTimer limite;
    limite.setSingleShot(true);
    // Bounds the wait at one minute.
    QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    sondeo.start();
    limite.start(60000);
    const int r = Main(*qApp);
    sondeo.stop();
    limite.stop();
    return r;
}
