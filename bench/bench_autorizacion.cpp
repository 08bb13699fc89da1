// A supervisor's authorisation on the offscreen platform: the dialog opened
// by the step that asks for it (PedirAutorizacion), user and password typed,
// "Aceptar" clicked; measured from the click to the authorised step's start
// (PedirAutorizacion returning), and from the click to the dialog hidden.
// Floor: the password's check alone (the stored hash verified by libsodium,
// slow on purpose), in the same process. Goals: the step within 1.2x of the
// check; the dialog hidden under 50 ms after the click (median).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "EstacionMedicion.h"
#include "Medicion.h"
#include "Recursos.h"
#include "core/Contrasena.h"
#include "core/Globales.h"
#include "ui/frmAutorizarOperacion.h"

namespace {

constexpr int kVeces = 15;

class Llamador : public ReceptorAutorizacion {
public:
    QLineEdit txtsupervisor;
    QLineEdit* CajaSupervisor() override { return &txtsupervisor; }
};

// Notes the moment the dialog is hidden.
class Oculto : public QObject {
public:
    QElapsedTimer* reloj = nullptr;
    double ms = -1;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && reloj && ms < 0) ms = reloj->nsecsElapsed() / 1e6;
        return QObject::eventFilter(o, e);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    if (!estacion.Lista()) {
        std::fprintf(stderr, "preparación: %s\n", qPrintable(estacion.Error()));
        return 2;
    }
    const QString hash = Contrasena::Hash("clave-del-supervisor");
    Recordset rs;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES "
                                "('super', ?, '1', 1)",
                                {hash}))) {
        std::fprintf(stderr, "usuario: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }

    QWidget ventana;  // the screen that asks for the authorisation
    ventana.resize(800, 600);
    ventana.show();
    QCoreApplication::processEvents();

    std::vector<double> hastaPaso, hastaOculto, pisos;
    bool bien = true;
    for (int i = -2; i < kVeces; ++i) {
        Llamador llamador;
        QElapsedTimer reloj;
        Oculto oculto;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmAutorizarOperacion*>(QApplication::activeModalWidget());
            if (!d) return;
            d->txtUsuario->setText("super");
            d->txtPassword->setText("clave-del-supervisor");
            oculto.reloj = &reloj;
            d->installEventFilter(&oculto);
            reloj.start();
            d->cmdAceptar->click();
        });
        const bool concedida = PedirAutorizacion(llamador, &ventana);
        const double ms = reloj.nsecsElapsed() / 1e6;  // the authorised step starts here
        QElapsedTimer r;
        r.start();
        const bool verificada = Contrasena::Verificar("clave-del-supervisor", hash);
        const double piso = r.nsecsElapsed() / 1e6;
        if (!concedida || !verificada || estacion.mensajes.mostrados > 0) {
            std::fprintf(stderr, "la autorización no se concedió (%s)\n", qPrintable(estacion.mensajes.ultimo));
            return 1;
        }
        if (i < 0) continue;
        hastaPaso.push_back(ms);
        hastaOculto.push_back(oculto.ms);
        pisos.push_back(piso);
    }
    std::printf("autorización de supervisor (%d veces); piso: la verificación de la clave sola\n", kVeces);
    bien &= Medicion::Informar("Aceptar hasta el paso autorizado", Medicion::Resumir(hastaPaso),
                               Medicion::Resumir(pisos), 1.2);
    bien &= Medicion::InformarTiempo("Aceptar hasta el dialogo oculto", Medicion::Resumir(hastaOculto), 50);
    std::printf("memoria pico: %.1f MB\n", Medicion::PicoMemoriaMb());
    return bien ? 0 : 1;
}
