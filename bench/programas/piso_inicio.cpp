// bench_inicio's floor: a program of Qt Widgets alone, linking no library
// of the station, started by the benchmark as a fresh process.
//
// With "entero", the station's whole start-up work done bare
// (TrabajoInicioPiso.h): the same lock, the same checks of the same files,
// the run mark written beside the database with the same syncs, TXK.cfg
// read, and the statements the station's own start-up ran, in their order
// on the same kind of files (a copy of the same station), through the
// sqlite3 C API; then a splash window like the station's painted, and a
// sign-in window like the station's painted. That is the benchmark's floor.
//
// Without it, the splash and the sign-in window alone, painted and taking
// input: what any Qt program pays to get there (Qt's libraries, the platform
// plugin, the font configuration and Qt's font database, the windows laid
// out, painted and flushed, the event loop served): the goal's floor.
#include <QApplication>

#include "PintadoVentana.h"
#include "ProcesoNuevo.h"
#include "TrabajoInicioPiso.h"
#include "VentanaIngresoQt.h"

int main(int argc, char** argv) {
    const QStringList argumentos = Medicion::ArgumentosHijo(argc, argv);
    const double inicio = Medicion::InicioHijo(argumentos);
    const double enMain = Medicion::RelojMonotono();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Medicion::AplicacionMedida app(argc, argv);
    if (argumentos.value(1) != "entero") return Medicion::MedirVentanaIngresoQt(app, inicio, enMain);

    Medicion::TrabajoInicioPiso trabajo(argumentos.value(2), argumentos.value(3), argumentos.value(4));
    if (!trabajo.Hacer()) return 1;
    const double hecho = Medicion::RelojMonotono();
    QWidget* splash = Medicion::VentanaSplashQt();
    splash->show();
    while (app.splash.momento == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QDialog* ventana = Medicion::VentanaIngresoQt();
    ventana->show();
    while (app.entrada == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    splash->close();
    QCoreApplication::processEvents();
    const double cerrado = Medicion::RelojMonotono();
    Medicion::InformarAlPadre("main", enMain - inicio);
    Medicion::InformarAlPadre("trabajo", hecho - inicio);
    Medicion::InformarAlPadre("splash", app.splash.momento - inicio);
    Medicion::InformarAlPadre("ingreso", app.pintado.momento - inicio);
    Medicion::InformarAlPadre("entrada", app.entrada - inicio);
    Medicion::InformarAlPadre("cerrado", cerrado - inicio);
    Medicion::InformarAlPadre("sentencias", trabajo.sentencias);
    Medicion::InformarAlPadre("errores", trabajo.errores);
    delete ventana;
    delete splash;
    trabajo.Terminar();
    return 0;
}
