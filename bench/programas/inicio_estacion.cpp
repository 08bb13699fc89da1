// The station's start-up as bench_inicio measures it, in a fresh process
// built as the station's program is (every floor's objects in it, nothing of
// the tests): prepared as the program's main and Main prepare it, it runs
// the start-up (lock, the splash window and its one-second pause, the
// sign-in form painted and taking input; then, beneath it, the station's
// files, local database and its schema, configuration, IGV, loyalty upload,
// closing state, numbering, printers, pending documents, synchronisation)
// and reports its moments to the benchmark: the form painted, the form
// taking input (a key posted to it when painted arrives), the start-up's
// work all done. The pause runs in full, as at the station, and only the
// part of it spent asleep is taken off: the work done inside it counts.
//
// With the argument "ventana" it shows instead the floor's window made with
// Qt alone, in this program: the difference with the floor's own program is
// what loading the station's program (its code, Qt Sql, Qt Print Support,
// sqlite3, libsodium) costs.
//
// With VELQAPOS_REGISTRO_SENTENCIAS naming a file, the statements the
// start-up runs on each SQLite file are recorded there (RegistroSentencias.h),
// for the floor to replay them bare.
#include <QApplication>

#include "PintadoVentana.h"
#include "ProcesoNuevo.h"
#include "Recursos.h"
#include "RegistroSentencias.h"
#include "SinMensajes.h"
#include "VentanaIngresoQt.h"
#include "app/Inicio.h"
#include "app/InicioAdelantado.h"
#include "app/PasosInicio.h"
#include "app/frmSplash.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Globales.h"

int main(int argc, char** argv) {
    const QStringList argumentos = Medicion::ArgumentosHijo(argc, argv);
    const double inicio = Medicion::InicioHijo(argumentos);
    const double enMain = Medicion::RelojMonotono();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool soloVentana = argumentos.value(1) == "ventana";
    if (!soloVentana) InicioAdelantado::Comenzar();  // as the program's main does
    Medicion::AplicacionMedida app(argc, argv);
    if (soloVentana) return Medicion::MedirVentanaIngresoQt(app, inicio, enMain);
    const QByteArray registro = qgetenv("VELQAPOS_REGISTRO_SENTENCIAS");
    if (!registro.isEmpty() && !Medicion::RegistroSentencias::Comenzar(registro)) return 1;
    const double conAplicacion = Medicion::RelojMonotono();
    QApplication::setApplicationName(QString::fromUtf8(TITULO_APLICACION));
    Medicion::SinMensajes mensajes(true);
    Entorno::UsarMensajes(&mensajes);
    PrepararPrograma();
    const double preparado = Medicion::RelojMonotono();
    const bool bien = EjecutarInicio();
    const double utilizable = Medicion::RelojMonotono();
    Medicion::RegistroSentencias::Parar();
    if (!bien || app.pintado.momento == 0 || app.splash.momento == 0 || app.entrada == 0 || mensajes.mostrados > 0)
        return 1;
    Medicion::InformarAlPadre("main", enMain - inicio);
    Medicion::InformarAlPadre("aplicacion", conAplicacion - inicio);
    Medicion::InformarAlPadre("splash", app.splash.momento - inicio);
    Medicion::InformarAlPadre("ingreso", app.pintado.momento - inicio - frmSplash::EsperaOciosa());
    Medicion::InformarAlPadre("entrada", app.entrada - inicio - frmSplash::EsperaOciosa());
    Medicion::InformarAlPadre("pausa_trabajada", frmSplash::kPausa - frmSplash::EsperaOciosa());
    Medicion::InformarAlPadre("completo", utilizable - inicio - frmSplash::EsperaOciosa());
    Medicion::InformarAlPadre("memoria", Medicion::PicoMemoriaMb());
    // Each step's end (VELQAPOS_PASOS_INICIO), numbered in their order; the
    // steps after the splash's pause has begun have its idle sleep taken off.
    Medicion::InformarAlPadre("paso_00_preparado", preparado - inicio);
    int n = 0;
    bool enPausa = false;
    for (const auto& paso : PasosInicio::Marcados()) {
        const double momento = paso.second - inicio - (enPausa ? frmSplash::EsperaOciosa() : 0);
        if (QByteArray(paso.first) == "ingreso_preparado") enPausa = true;
        const QByteArray nombre = "paso_" + QByteArray::number(++n).rightJustified(2, '0') + "_" + paso.first;
        Medicion::InformarAlPadre(nombre.constData(), momento);
    }
    objDBAdmin.CerrarBD(cnnLocal);
    return 0;
}
