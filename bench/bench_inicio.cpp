// The station's start-up up to the sign-in form painted on screen, on a
// demonstration station (embedded head-office and customer databases):
// lock, local database and its schema, configuration, IGV, loyalty upload,
// closing state, numbering, printers, pending documents, the splash window
// and its one-second pause, and the sign-in form painted: the form and
// every control on it drawn and the window flushed, not only the start of
// the form's own paint. The pause runs in full, as at the station, and only
// the part of it the station spent asleep is taken off the times: the work
// done inside it (the sign-in form made ready, the splash painted) counts,
// and so does whatever the end of the pause or the form's showing take. The
// moment the splash is painted (the first window the cashier sees) is shown
// too. The
// master synchronisation runs after the form is painted, beneath its own
// window, before the form takes any input: the time to that point is shown
// as "formulario utilizable".
//
// Cold: a fresh process each time (this program started again, prepared as
// the program's main and Main prepare it and running its start-up; loading
// the program and its libraries included), beside its floor: the same
// program started again showing one window sized to its line of text (what
// loading the libraries and Qt's first window with text cost any program:
// the font configuration and Qt's font database read, the text measured,
// the window painted). Warm: the start-up run again in one process. Goal:
// the cold start-up, counted whole, within 1.3x of that floor (median).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "Medicion.h"
#include "Memoria.h"
#include "ProcesoNuevo.h"
#include "SinMensajes.h"
#include "app/EstacionDemo.h"
#include "app/Inicio.h"
#include "app/InicioAdelantado.h"
#include "app/frmPassword.h"
#include "app/frmSplash.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Pantallas.h"

namespace {

// Notes the moment a window (by its object name) is first painted after
// Armar(): the end of the event during which the window received its first
// paint, so that its children are painted and the window flushed too (the
// window's own paint event comes before its children's).
class PintadoIngreso : public QObject {
public:
    explicit PintadoIngreso(const char* ventana = "frmPassword") : m_ventana(QLatin1String(ventana)) {}
    double momento = 0;
    void Armar() {
        momento = 0;
        m_visto = false;
    }
    // Called by the application around every event it delivers.
    void Entrada() { ++m_profundidad; }
    void Salida() {
        if (--m_profundidad == 0 && m_visto && momento == 0) momento = Medicion::RelojMonotono();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // A paint off screen (a window drawn into a picture) is no paint.
        if (!m_visto && e->type() == QEvent::Paint && o->objectName() == m_ventana && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isVisible())
            m_visto = true;
        return false;
    }

private:
    QLatin1String m_ventana;
    int m_profundidad = 0;
    bool m_visto = false;
};

// The application, telling PintadoIngreso where each event's delivery ends.
class AplicacionMedida : public QApplication {
public:
    AplicacionMedida(int& argc, char** argv) : QApplication(argc, argv) {}
    PintadoIngreso pintado;
    PintadoIngreso splash{"frmSplash"};
    bool notify(QObject* o, QEvent* e) override {
        pintado.Entrada();
        splash.Entrada();
        const bool r = QApplication::notify(o, e);
        pintado.Salida();
        splash.Salida();
        return r;
    }
};

// The program prepared as Main prepares it, its splash pause included (the
// pause is taken off the times below).
void RegistrarPantallas() { PrepararPrograma(); }

// The floor of the cold start: this same program started again, with its
// libraries, showing one window holding a line of text, sized to it (as the
// sign-in form lays out its texts before it shows), and waiting for its
// first paint.
int HijoPiso(int argc, char** argv, const QStringList& argumentos) {
    const double inicio = Medicion::InicioHijo(argumentos);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionMedida app(argc, argv);
    PintadoIngreso& pintado = app.pintado;
    app.installEventFilter(&pintado);
    QLabel ventana("Nombre y Password de Usuario");
    ventana.setObjectName("frmPassword");
    ventana.setMinimumSize(400, 220);
    ventana.show();
    while (pintado.momento == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Medicion::InformarAlPadre("ingreso", pintado.momento - inicio);
    return 0;
}

int Hijo(int argc, char** argv, const QStringList& argumentos) {
    if (argumentos.value(1) == "piso") return HijoPiso(argc, argv, argumentos);
    const double inicio = Medicion::InicioHijo(argumentos);
    const double enMain = Medicion::RelojMonotono();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    InicioAdelantado::Comenzar();  // as the program's main does
    AplicacionMedida app(argc, argv);
    const double conAplicacion = Medicion::RelojMonotono();
    QApplication::setApplicationName(QString::fromUtf8(TITULO_APLICACION));
    Medicion::SinMensajes mensajes(true);
    Entorno::UsarMensajes(&mensajes);
    PintadoIngreso& pintado = app.pintado;
    app.installEventFilter(&pintado);
    app.installEventFilter(&app.splash);
    RegistrarPantallas();
    const bool bien = EjecutarInicio();
    const double utilizable = Medicion::RelojMonotono();
    if (!bien || pintado.momento == 0 || app.splash.momento == 0 || mensajes.mostrados > 0) return 1;
    Medicion::InformarAlPadre("main", enMain - inicio);
    Medicion::InformarAlPadre("aplicacion", conAplicacion - inicio);
    Medicion::InformarAlPadre("splash", app.splash.momento - inicio);
    Medicion::InformarAlPadre("ingreso", pintado.momento - inicio - frmSplash::EsperaOciosa());
    Medicion::InformarAlPadre("pausa_trabajada", frmSplash::kPausa - frmSplash::EsperaOciosa());
    Medicion::InformarAlPadre("utilizable", utilizable - inicio - frmSplash::EsperaOciosa());
    Medicion::InformarAlPadre("memoria", Medicion::MemoriaPicoMB());
    objDBAdmin.CerrarBD(cnnLocal);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList hijo = Medicion::ArgumentosHijo(argc, argv);
    if (!hijo.isEmpty()) return Hijo(argc, argv, hijo);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionMedida app(argc, argv);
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

    // Cold: fresh processes, one after another.
    std::vector<double> ingresoFrio, utilizableFrio, mainFrio, aplicacionFrio, pisoFrio, splashFrio, trabajada, memoria;
    for (int i = -2; i < 20; ++i) {
        const QMap<QString, double> piso = Medicion::CorrerHijo({"piso"}, QProcessEnvironment::systemEnvironment());
        const QMap<QString, double> m = Medicion::CorrerHijo({}, QProcessEnvironment::systemEnvironment());
        if (!m.contains("ingreso") || !piso.contains("ingreso")) return 2;
        if (i < 0) continue;
        pisoFrio.push_back(piso.value("ingreso"));
        ingresoFrio.push_back(m.value("ingreso"));
        mainFrio.push_back(m.value("main"));
        aplicacionFrio.push_back(m.value("aplicacion"));
        splashFrio.push_back(m.value("splash"));
        trabajada.push_back(m.value("pausa_trabajada"));
        memoria.push_back(m.value("memoria"));
        utilizableFrio.push_back(m.value("utilizable"));
    }

    // Warm: the start-up run again in this process.
    RegistrarPantallas();
    PintadoIngreso& pintado = app.pintado;
    app.installEventFilter(&pintado);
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
    Medicion::InformarReferencia("  proceso cargado (main)", Medicion::Resumir(mainFrio));
    Medicion::InformarReferencia("  QApplication creada", Medicion::Resumir(aplicacionFrio));
    Medicion::InformarReferencia("  splash pintado", Medicion::Resumir(splashFrio));
    Medicion::InformarReferencia("  trabajo dentro de la pausa", Medicion::Resumir(trabajada));
    const bool meta = Medicion::Informar("inicio hasta el ingreso, proceso nuevo, entero",
                                         Medicion::Resumir(ingresoFrio), Medicion::Resumir(pisoFrio), 1.3);
    Medicion::InformarReferencia("  formulario utilizable, proceso nuevo", Medicion::Resumir(utilizableFrio));
    Medicion::InformarReferencia("inicio hasta el ingreso, mismo proceso", Medicion::Resumir(ingresoTibio));
    Medicion::InformarReferencia("  formulario utilizable, mismo proceso", Medicion::Resumir(utilizableTibio));
    std::printf("memoria pico de un proceso nuevo hasta el ingreso: %.1f MB\n", Medicion::Resumir(memoria).mediana);
    return meta ? 0 : 1;
}
