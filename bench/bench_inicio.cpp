// The station's start-up up to the sign-in form painted on screen, on a
// demonstration station (embedded head-office and customer databases),
// against the same whole work done bare by a program of Qt alone.
//
// Cold: fresh processes, one after another, each started by this program
// (the time counted from the moment it was started: loading the program and
// its libraries included). The station's start-up runs in inicio_estacion,
// a program built as the station's program is (every floor's objects in
// it; nothing of the tests), prepared as the program's main and Main
// prepare it: lock, local database and its schema, configuration, IGV, loyalty
// upload, closing state, numbering, printers, pending documents, the splash
// window and its one-second pause, and the sign-in form painted: the form
// and every control on it drawn and the window flushed, not only the start
// of the form's own paint. The pause runs in full, as at the station, and
// only the part of it the station spent asleep is taken off the times: the
// work done inside it (the sign-in form made ready, the splash painted)
// counts, and so does whatever the end of the pause or the form's showing
// take. The moment the splash is painted (the first window the cashier
// sees) is shown too. The master synchronisation runs after the form is
// painted, beneath its own window, before the form takes any input: the
// time to that point is shown as "formulario utilizable".
//
// The floor is piso_inicio "entero", a program of Qt Widgets and the sqlite3
// C API alone that links no library of the station, doing the start-up's
// whole work bare on its own copy of the same station (TrabajoInicioPiso.h):
//  - the same lock (the system's lock on velqapos.lock, the process number
//    written in it), the station folder and those above it looked at, the
//    station's own files (TXK.cfg, the database, its logs and mark, the
//    error logs) and the central SQLite files with their logs made
//    owner-only through the folder held open, the work folder made;
//  - the database judged before SQLite opens it: the "found whole at the
//    last end" file read and removed, its header and mark read, its logs
//    looked at, its size checked against its header;
//  - the run mark: the small file beside the database rewritten, synced,
//    moved into place and its folder synced, twice (before the header's
//    number, and after it is copied into the file), each on a thread while
//    the work goes on, as the station does;
//  - TXK.cfg read whole;
//  - every statement the station's start-up ran on each SQLite file until
//    its sign-in form was painted, in their order, on the same kind of
//    connection (read-only or not) and with the same values: recorded in
//    the set-up from the station's own run (RegistroSentencias.h, sqlite3's
//    own trace of each connection: pragmas, the probe's rolled-back write,
//    the header's number and the log copied into the file, the schema's and
//    configuration's statements, the numbering's queries...), replayed
//    through sqlite3_prepare/step with every value of every row read;
//  - a splash window like the station's painted (its size, a picture and a
//    title drawn), then a sign-in window like the station's painted.
// It leaves out: the one-second pause (the station's idle sleep is taken off
// its own times), the station's messages and error log (a clean start writes
// none), and the demonstration's PostgreSQL (it has none: the central
// databases are the embedded SQLite files, replayed above). The same
// program without "entero" shows the sign-in window alone, Qt and nothing
// else: kept as a reference figure, with no goal. Between the two, the same
// window shown by inicio_estacion (the station's program loaded, nothing of
// the start-up run) tells what loading that program costs.
// Warm: the start-up run again in this process. Goal: the cold start-up,
// counted whole, within 1.3x of the floor (median).
//
// Where a cold start spends its time: the station's start-up runs with
// VELQAPOS_PASOS_INICIO set, tells the moment each of its steps ended
// (app/PasosInicio.h), and each step's median is printed, from the end of the
// step before (the first from the application made; the steps after the
// splash's pause began have its idle sleep taken off).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <vector>

#include "Medicion.h"
#include "PintadoVentana.h"
#include "ProcesoNuevo.h"
#include "SinMensajes.h"
#include "app/EstacionDemo.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "app/frmSplash.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Globales.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Medicion::AplicacionMedida app(argc, argv);
    // Static, so that it goes after the start-up's lock file is released.
    static QTemporaryDir dir;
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

    // The floor's record of the statements: the station started once as it
    // is, then once recording, and its folder copied for the floor.
    const QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    static QTemporaryDir dirPiso;
    const QString registro = QDir(dirPiso.path()).filePath("sentencias.txt");
    const QString carpetaPiso = QDir(dirPiso.path()).filePath("estacion");
    QProcessEnvironment grabando = entorno;
    grabando.insert("VELQAPOS_REGISTRO_SENTENCIAS", registro);
    if (!Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {}, entorno).contains("ingreso") ||
        !Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {}, grabando).contains("ingreso") ||
        !QDir().mkpath(carpetaPiso) ||
        !QFile::setPermissions(carpetaPiso, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "no se pudo preparar el piso\n");
        return 2;
    }
    for (const QString& nombre : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        if (nombre == "velqapos.lock") continue;
        if (!QFile::copy(QDir(dir.path()).filePath(nombre), QDir(carpetaPiso).filePath(nombre))) {
            std::fprintf(stderr, "no se pudo copiar %s para el piso\n", qPrintable(nombre));
            return 2;
        }
    }
    const QStringList argumentosPiso{"entero", carpetaPiso, QDir(dirPiso.path()).filePath("trabajo"), registro};

    // Cold: fresh processes, one after another.
    std::vector<double> pisoEntero, pisoTrabajo, pisoSplash, ingresoFrio, utilizableFrio, mainFrio, aplicacionFrio,
        pisoFrio, bibliotecasFrio, splashFrio, trabajada, memoria, pisoMain;
    // The station's start-up tells the end of each of its steps.
    QProcessEnvironment conPasos = entorno;
    conPasos.insert("VELQAPOS_PASOS_INICIO", "1");
    std::map<QString, std::vector<double>> pasos;
    for (int i = -2; i < 20; ++i) {
        const QMap<QString, double> entero = Medicion::CorrerPrograma(VELQAPOS_PISO_INICIO, argumentosPiso, entorno);
        const QMap<QString, double> piso = Medicion::CorrerPrograma(VELQAPOS_PISO_INICIO, {}, entorno);
        const QMap<QString, double> bibliotecas =
            Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {"ventana"}, entorno);
        const QMap<QString, double> m = Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {}, conPasos);
        if (!m.contains("ingreso") || !piso.contains("ingreso") || !bibliotecas.contains("ingreso") ||
            !entero.contains("ingreso"))
            return 2;
        // A replay in which a statement failed is not the station's work.
        if (entero.value("errores") != 0 || entero.value("sentencias") == 0) {
            std::fprintf(stderr, "el piso no repitió las sentencias del inicio (%.0f de %.0f fallaron)\n",
                         entero.value("errores"), entero.value("sentencias"));
            return 2;
        }
        if (i < 0) continue;
        pisoEntero.push_back(entero.value("ingreso"));
        pisoTrabajo.push_back(entero.value("trabajo"));
        pisoSplash.push_back(entero.value("splash"));
        pisoFrio.push_back(piso.value("ingreso"));
        pisoMain.push_back(piso.value("main"));
        bibliotecasFrio.push_back(bibliotecas.value("ingreso"));
        ingresoFrio.push_back(m.value("ingreso"));
        mainFrio.push_back(m.value("main"));
        aplicacionFrio.push_back(m.value("aplicacion"));
        splashFrio.push_back(m.value("splash"));
        trabajada.push_back(m.value("pausa_trabajada"));
        memoria.push_back(m.value("memoria"));
        utilizableFrio.push_back(m.value("utilizable"));
        double antes = m.value("aplicacion");
        for (auto p = m.constBegin(); p != m.constEnd(); ++p) {
            if (!p.key().startsWith("paso_")) continue;
            pasos[p.key()].push_back(p.value() - antes);
            antes = p.value();
        }
    }

    // Warm: the start-up run again in this process.
    PrepararPrograma();
    Medicion::PintadoVentana& pintado = app.pintado;
    std::vector<double> ingresoTibio, utilizableTibio;
    bool bien = true;
    for (int i = -3; i < 30 && bien; ++i) {
        pintado.Armar();
        const double inicio = Medicion::RelojMonotono();
        bien = EjecutarInicio() && frmPassword::Instancia()->isVisible() && pintado.momento > 0;
        const double fin = Medicion::RelojMonotono();
        frmPassword::Instancia()->hide();
        if (i < 0) continue;
        ingresoTibio.push_back(pintado.momento - inicio - frmSplash::EsperaOciosa());
        utilizableTibio.push_back(fin - inicio - frmSplash::EsperaOciosa());
    }
    objDBAdmin.CerrarBD(cnnLocal);
    objDBAdmin.CerrarBD(cnnLogistica);
    if (!bien || mensajes.mostrados > 0) {
        std::fprintf(stderr, "el inicio no llegó limpio al ingreso (%d mensajes: %s)\n", mensajes.mostrados,
                     qPrintable(mensajes.ultimo));
        return 2;
    }
    Medicion::InformarReferencia("el piso: el mismo trabajo a secas, hasta su ingreso", Medicion::Resumir(pisoEntero));
    Medicion::InformarReferencia("  su trabajo antes de las ventanas", Medicion::Resumir(pisoTrabajo));
    Medicion::InformarReferencia("  su splash pintado", Medicion::Resumir(pisoSplash));
    Medicion::InformarReferencia("ventana de Qt sola (referencia, sin meta)", Medicion::Resumir(pisoFrio));
    Medicion::InformarReferencia("  su proceso cargado (main)", Medicion::Resumir(pisoMain));
    Medicion::Informar("  la misma con las bibliotecas de la estación", Medicion::Resumir(bibliotecasFrio),
                       Medicion::Resumir(pisoFrio), 0);
    Medicion::InformarReferencia("  proceso cargado (main)", Medicion::Resumir(mainFrio));
    Medicion::InformarReferencia("  QApplication creada", Medicion::Resumir(aplicacionFrio));
    Medicion::InformarReferencia("  splash pintado", Medicion::Resumir(splashFrio));
    Medicion::InformarReferencia("  trabajo dentro de la pausa", Medicion::Resumir(trabajada));
    // Each step of the start-up, from the end of the one before (the first
    // from the application made; the pause's idle sleep taken off).
    for (const auto& p : pasos) {
        const QByteArray nombre = "    paso " + p.first.mid(8).toUtf8();
        Medicion::InformarReferencia(nombre.constData(), Medicion::Resumir(p.second));
    }
    const bool meta = Medicion::Informar("inicio hasta el ingreso, proceso nuevo, entero",
                                         Medicion::Resumir(ingresoFrio), Medicion::Resumir(pisoEntero), 1.3);
    Medicion::Informar("  frente a la ventana de Qt sola (referencia, sin meta)", Medicion::Resumir(ingresoFrio),
                       Medicion::Resumir(pisoFrio), 0);
    Medicion::InformarReferencia("  formulario utilizable, proceso nuevo", Medicion::Resumir(utilizableFrio));
    Medicion::InformarReferencia("inicio hasta el ingreso, mismo proceso", Medicion::Resumir(ingresoTibio));
    Medicion::InformarReferencia("  formulario utilizable, mismo proceso", Medicion::Resumir(utilizableTibio));
    std::printf("memoria pico de un proceso nuevo hasta el ingreso: %.1f MB\n", Medicion::Resumir(memoria).mediana);
    return meta ? 0 : 1;
}
