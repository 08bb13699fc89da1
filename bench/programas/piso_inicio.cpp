// bench_inicio's floor: a program of Qt Widgets alone, linking no library
// of the station, started by the benchmark as a fresh process: it shows a
// sign-in window like the station's and waits for its first paint on
// screen. What any Qt program pays to get there: loading Qt's libraries,
// the platform plugin, the font configuration and Qt's font database, the
// window laid out with its texts measured, painted and flushed.
#include <QApplication>

#include "PintadoVentana.h"
#include "ProcesoNuevo.h"
#include "VentanaIngresoQt.h"

int main(int argc, char** argv) {
    const double inicio = Medicion::InicioHijo(Medicion::ArgumentosHijo(argc, argv));
    const double enMain = Medicion::RelojMonotono();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Medicion::AplicacionMedida app(argc, argv);
    return Medicion::MedirVentanaIngresoQt(app, inicio, enMain);
}
