// The station's start-up up to the sign-in form on screen, on a demonstration
// station (embedded head-office and customer databases): lock, local
// database and its schema, configuration, IGV, loyalty upload, closing
// state, numbering, printers, pending documents, master-data
// synchronisation, the splash window (without its one-second pause) and the
// sign-in form shown. Goal: a median under 50 ms.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/EstacionDemo.h"
#include "core/Globales.h"
#include "core/Inicio.h"
#include "core/Pantallas.h"
#include "core/frmPassword.h"
#include "core/frmSplash.h"
#include "support/Medicion.h"
#include "support/SinMensajes.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString trabajo = QDir(dir.path()).filePath("trabajo");
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", trabajo.toLocal8Bit());
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);
    bool creada = false;
    QString error;
    if (!EstacionDemo::Crear(dir.path(), "clave", &creada, &error)) {
        std::fprintf(stderr, "estación: %s\n", qPrintable(error));
        return 2;
    }
    Pantallas::RegistrarTodas();
    // The splash window is shown as at start-up, without its pause.
    Pantallas::Registrar("frmSplash", [](QWidget*) { frmSplash::Mostrar(0); });

    bool bien = true;
    const Medicion::Medida m = Medicion::Medir(
        30,
        [&](int) {
            bien = EjecutarInicio() && frmPassword::Instancia()->isVisible() && bien;
            frmPassword::Instancia()->hide();
        },
        3);
    objDBAdmin.CerrarBD(cnnLocal);
    objDBAdmin.CerrarBD(cnnLogistica);
    if (!bien || mensajes.mostrados > 0) {
        std::fprintf(stderr, "el inicio no llegó limpio al ingreso (%d mensajes: %s)\n", mensajes.mostrados,
                     qPrintable(mensajes.ultimo));
        return 2;
    }
    return Medicion::InformarTiempo("inicio hasta el formulario de ingreso", m, 50) ? 0 : 1;
}
