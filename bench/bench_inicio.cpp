// The station's start-up up to the sign-in form painted on screen and
// taking input, on a demonstration station (embedded head-office and
// customer databases), against a program of Qt alone that shows a splash
// and a sign-in window, painted and taking input: what the cashier waits
// for before typing, against what any Qt program pays to get there.
//
// Cold: fresh processes, one after another, each started by this program
// (the time counted from the moment it was started: loading the program and
// its libraries included), taken in turns with its floors. The station's
// start-up runs in inicio_estacion, a program built as the station's
// program is (every floor's objects in it; nothing of the tests), prepared
// as the program's main and Main prepare it: the lock, the splash window and
// its one-second pause, the sign-in form painted; from then on the form
// takes input while the rest of the start-up works beneath it (the
// station's files made its own, local database and its schema, run mark,
// configuration, IGV, loyalty upload, closing state, numbering, printers,
// pending documents, the master synchronisation), and signs nobody in
// before that has ended. The moment the form takes input is the moment a
// key posted to it as it is painted (through its window, as the window
// system hands keys over) reaches one of its controls
// (support/PintadoVentana.h): painted is not enough, the program must be
// serving its event loop. The pause runs in full, as at the station, and
// only the part of it the station spent asleep is taken off the times: the
// work done inside it counts.
//
// The goal's floor is piso_inicio without arguments: Qt Widgets alone, the
// same splash and sign-in windows (bench/programas/VentanaIngresoQt.h),
// painted, and the same key taken. Goal: the station's form taking input
// within 1.3x of it (median), in wall time and, where valgrind is installed,
// in instructions (callgrind's count from the process's start to the key
// taken, a median of three runs each: the machine's load does not stretch
// it).
//
// The second column, for reference: the station's start-up with all its
// work done (the synchronisation included) against the same whole work done
// bare, piso_inicio "entero", a program of Qt Widgets and the sqlite3 C API
// alone that links no library of the station, on its own copy of the same
// station (TrabajoInicioPiso.h):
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
//  - every statement the station's start-up ran on each SQLite file, in
//    their order, on the same kind of connection (read-only or not) and with
//    the same values: recorded in the set-up from the station's own run
//    (RegistroSentencias.h, sqlite3's own trace of each connection: pragmas,
//    the probe's rolled-back write, the header's number and the log copied
//    into the file, the schema's, configuration's and synchronisation's
//    statements, the numbering's queries...), replayed through
//    sqlite3_prepare/step with every value of every row read;
//  - a splash window like the station's painted, then a sign-in window like
//    the station's painted and taking input.
// It leaves out: the one-second pause (the station's idle sleep is taken off
// its own times), the station's messages and error log (a clean start writes
// none), the synchronisation's window, and the demonstration's PostgreSQL
// (it has none: the central databases are the embedded SQLite files,
// replayed above). Between the floors, the Qt-only windows shown by
// inicio_estacion (the station's program loaded, nothing of the start-up
// run) tell what loading that program costs.
// Warm: the start-up run again in this process, for reference.
//
// Where a cold start spends its time: the station's start-up runs with
// VELQAPOS_PASOS_INICIO set, tells the moment each of its steps ended
// (app/PasosInicio.h), and each step's median is printed, from the end of the
// step before (the first from the application made; the steps after the
// splash's pause began have its idle sleep taken off).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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

namespace {

// Instructions a program ran from its start to its sign-in form painted and
// to that form taking input (callgrind's dumps at those moments, see
// PintadoVentana.h); 0 when not counted.
struct Instrucciones {
    double ingreso = 0, entrada = 0;
};
Instrucciones ContarInstrucciones(const QString& valgrind, const QString& programa,
                                  const QProcessEnvironment& entorno) {
    // VELQAPOS_CALLGRIND naming a folder keeps the counts there, for
    // callgrind_annotate (the last run of each program).
    QTemporaryDir salida;
    const QString carpeta = qEnvironmentVariable("VELQAPOS_CALLGRIND", salida.path());
    const QString archivo = QDir(carpeta).filePath(QFileInfo(programa).fileName() + ".cg");
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(valgrind, {"--tool=callgrind", "--callgrind-out-file=" + archivo, programa, "--hijo",
                       QString::number(Medicion::RelojMonotono(), 'f', 3)});
    Instrucciones r;
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return r;
    // Each dump counts from the one before: ".1" up to the form painted,
    // ".2" from there to the key taken.
    const auto total = [&archivo](int parte) {
        QFile f(archivo + "." + QString::number(parte));
        if (!f.open(QIODevice::ReadOnly)) return 0.0;
        for (const QByteArray& linea : f.readAll().split('\n'))
            if (linea.startsWith("totals:")) return linea.mid(7).trimmed().toDouble();
        return 0.0;
    };
    r.ingreso = total(1);
    const double resto = total(2);
    r.entrada = r.ingreso > 0 && resto > 0 ? r.ingreso + resto : 0;
    return r;
}

}  // namespace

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
    // is, its folder kept as it stood then, and started once more recording.
    // The floor replays that run on the folder kept, put back before each of
    // its runs: the synchronisation's statements store rows under the keys
    // that run took.
    const QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    static QTemporaryDir dirPiso;
    const QString registro = QDir(dirPiso.path()).filePath("sentencias.txt");
    const QString carpetaPiso = QDir(dirPiso.path()).filePath("estacion");
    const QString carpetaAntes = QDir(dirPiso.path()).filePath("antes");
    const auto copiar = [](const QString& desde, const QString& hacia) {
        QDir destino(hacia);
        if (!destino.exists() && !QDir().mkpath(hacia)) return false;
        if (!QFile::setPermissions(hacia, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
        for (const QString& nombre : destino.entryList(QDir::Files | QDir::Hidden))
            if (!destino.remove(nombre)) return false;
        for (const QString& nombre : QDir(desde).entryList(QDir::Files | QDir::Hidden)) {
            if (nombre == "velqapos.lock") continue;
            if (!QFile::copy(QDir(desde).filePath(nombre), destino.filePath(nombre))) {
                std::fprintf(stderr, "no se pudo copiar %s para el piso\n", qPrintable(nombre));
                return false;
            }
        }
        return true;
    };
    QProcessEnvironment grabando = entorno;
    grabando.insert("VELQAPOS_REGISTRO_SENTENCIAS", registro);
    if (!Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {}, entorno).contains("ingreso") ||
        !copiar(dir.path(), carpetaAntes) ||
        !Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {}, grabando).contains("ingreso")) {
        std::fprintf(stderr, "no se pudo preparar el piso\n");
        return 2;
    }
    const QStringList argumentosPiso{"entero", carpetaPiso, QDir(dirPiso.path()).filePath("trabajo"), registro};

    // Cold: fresh processes, one after another, in turns.
    std::vector<double> pisoEntero, pisoTrabajo, pisoQt, pisoQtIngreso, pisoQtMain, bibliotecasFrio, entradaFrio,
        ingresoFrio, completoFrio, mainFrio, aplicacionFrio, splashFrio, trabajada, memoria;
    // The station's start-up tells the end of each of its steps.
    QProcessEnvironment conPasos = entorno;
    conPasos.insert("VELQAPOS_PASOS_INICIO", "1");
    std::map<QString, std::vector<double>> pasos;
    for (int i = -2; i < 20; ++i) {
        if (!copiar(carpetaAntes, carpetaPiso)) return 2;
        const QMap<QString, double> entero = Medicion::CorrerPrograma(VELQAPOS_PISO_INICIO, argumentosPiso, entorno);
        const QMap<QString, double> piso = Medicion::CorrerPrograma(VELQAPOS_PISO_INICIO, {}, entorno);
        const QMap<QString, double> bibliotecas =
            Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {"ventana"}, entorno);
        const QMap<QString, double> m = Medicion::CorrerPrograma(VELQAPOS_INICIO_ESTACION, {}, conPasos);
        if (!m.contains("entrada") || !piso.contains("entrada") || !bibliotecas.contains("entrada") ||
            !entero.contains("entrada"))
            return 2;
        // A replay in which a statement failed is not the station's work.
        if (entero.value("errores") != 0 || entero.value("sentencias") == 0) {
            std::fprintf(stderr, "el piso no repitió las sentencias del inicio (%.0f de %.0f fallaron)\n",
                         entero.value("errores"), entero.value("sentencias"));
            return 2;
        }
        if (i < 0) continue;
        pisoEntero.push_back(entero.value("entrada"));
        pisoTrabajo.push_back(entero.value("trabajo"));
        pisoQt.push_back(piso.value("entrada"));
        pisoQtIngreso.push_back(piso.value("ingreso"));
        pisoQtMain.push_back(piso.value("main"));
        bibliotecasFrio.push_back(bibliotecas.value("entrada"));
        entradaFrio.push_back(m.value("entrada"));
        ingresoFrio.push_back(m.value("ingreso"));
        completoFrio.push_back(m.value("completo"));
        mainFrio.push_back(m.value("main"));
        aplicacionFrio.push_back(m.value("aplicacion"));
        splashFrio.push_back(m.value("splash"));
        trabajada.push_back(m.value("pausa_trabajada"));
        memoria.push_back(m.value("memoria"));
        double antes = m.value("aplicacion");
        for (auto p = m.constBegin(); p != m.constEnd(); ++p) {
            if (!p.key().startsWith("paso_")) continue;
            pasos[p.key()].push_back(p.value() - antes);
            antes = p.value();
        }
    }

    // Instructions, where valgrind is installed: the station's and the Qt
    // floor's, each from the process's start to its form painted and to the
    // key taken.
    std::vector<double> instrEntrada, instrIngreso, instrPisoEntrada, instrPisoIngreso;
    const QString valgrind = QStandardPaths::findExecutable("valgrind");
    if (!valgrind.isEmpty()) {
        for (int i = 0; i < 3; ++i) {
            const Instrucciones estacion = ContarInstrucciones(valgrind, VELQAPOS_INICIO_ESTACION, entorno);
            const Instrucciones piso = ContarInstrucciones(valgrind, VELQAPOS_PISO_INICIO, entorno);
            if (estacion.entrada <= 0 || piso.entrada <= 0) {
                std::fprintf(stderr, "callgrind no contó las instrucciones\n");
                return 2;
            }
            instrEntrada.push_back(estacion.entrada / 1e6);
            instrIngreso.push_back(estacion.ingreso / 1e6);
            instrPisoEntrada.push_back(piso.entrada / 1e6);
            instrPisoIngreso.push_back(piso.ingreso / 1e6);
        }
    }

    // Warm: the start-up run again in this process.
    PrepararPrograma();
    std::vector<double> ingresoTibio, completoTibio;
    bool bien = true;
    for (int i = -3; i < 30 && bien; ++i) {
        app.Armar();
        const double inicio = Medicion::RelojMonotono();
        bien = EjecutarInicio() && frmPassword::Instancia()->isVisible() && app.pintado.momento > 0;
        const double fin = Medicion::RelojMonotono();
        frmPassword::Instancia()->hide();
        if (i < 0) continue;
        ingresoTibio.push_back(app.pintado.momento - inicio - frmSplash::EsperaOciosa());
        completoTibio.push_back(fin - inicio - frmSplash::EsperaOciosa());
    }
    objDBAdmin.CerrarBD(cnnLocal);
    objDBAdmin.CerrarBD(cnnLogistica);
    if (!bien || mensajes.mostrados > 0) {
        std::fprintf(stderr, "el inicio no llegó limpio al ingreso (%d mensajes: %s)\n", mensajes.mostrados,
                     qPrintable(mensajes.ultimo));
        return 2;
    }
    Medicion::InformarReferencia("ventana de Qt sola: splash e ingreso utilizable", Medicion::Resumir(pisoQt));
    Medicion::InformarReferencia("  su ingreso pintado", Medicion::Resumir(pisoQtIngreso));
    Medicion::InformarReferencia("  su proceso cargado (main)", Medicion::Resumir(pisoQtMain));
    Medicion::Informar("  la misma con las bibliotecas de la estación", Medicion::Resumir(bibliotecasFrio),
                       Medicion::Resumir(pisoQt), 0);
    Medicion::InformarReferencia("inicio: proceso cargado (main)", Medicion::Resumir(mainFrio));
    Medicion::InformarReferencia("  QApplication creada", Medicion::Resumir(aplicacionFrio));
    Medicion::InformarReferencia("  splash pintado", Medicion::Resumir(splashFrio));
    Medicion::InformarReferencia("  trabajo dentro de la pausa", Medicion::Resumir(trabajada));
    Medicion::InformarReferencia("  ingreso pintado", Medicion::Resumir(ingresoFrio));
    // Each step of the start-up, from the end of the one before (the first
    // from the application made; the pause's idle sleep taken off).
    for (const auto& p : pasos) {
        const QByteArray nombre = "    paso " + p.first.mid(8).toUtf8();
        Medicion::InformarReferencia(nombre.constData(), Medicion::Resumir(p.second));
    }
    bool meta = Medicion::Informar("inicio hasta el ingreso utilizable, proceso nuevo", Medicion::Resumir(entradaFrio),
                                   Medicion::Resumir(pisoQt), 1.3);
    if (!instrEntrada.empty()) {
        std::printf("%-44s %8.1f M instrucciones | piso %8.1f M | %.2fx%s\n",
                    "  en instrucciones, hasta el ingreso utilizable", Medicion::Resumir(instrEntrada).mediana,
                    Medicion::Resumir(instrPisoEntrada).mediana,
                    Medicion::Resumir(instrEntrada).mediana / Medicion::Resumir(instrPisoEntrada).mediana,
                    Medicion::Resumir(instrEntrada).mediana <= 1.3 * Medicion::Resumir(instrPisoEntrada).mediana
                        ? ""
                        : "  FUERA DE META");
        std::printf("%-44s %8.1f M instrucciones | piso %8.1f M | %.2fx\n", "  hasta el ingreso pintado",
                    Medicion::Resumir(instrIngreso).mediana, Medicion::Resumir(instrPisoIngreso).mediana,
                    Medicion::Resumir(instrIngreso).mediana / Medicion::Resumir(instrPisoIngreso).mediana);
        meta = meta && Medicion::Resumir(instrEntrada).mediana <= 1.3 * Medicion::Resumir(instrPisoEntrada).mediana;
    } else {
        std::printf("  (sin valgrind: las instrucciones no se cuentan)\n");
    }
    Medicion::Informar("inicio con todo su trabajo hecho (referencia)", Medicion::Resumir(completoFrio),
                       Medicion::Resumir(pisoEntero), 0);
    Medicion::InformarReferencia("  el piso entero: su trabajo antes de las ventanas", Medicion::Resumir(pisoTrabajo));
    Medicion::InformarReferencia("inicio hasta el ingreso, mismo proceso", Medicion::Resumir(ingresoTibio));
    Medicion::InformarReferencia("  con todo su trabajo hecho, mismo proceso", Medicion::Resumir(completoTibio));
    std::printf("memoria pico de un proceso nuevo hasta el final del inicio: %.1f MB\n",
                Medicion::Resumir(memoria).mediana);
    return meta ? 0 : 1;
}
