// The moment a window is first painted on screen, for the start-up
// benchmark's programs (the station's and the floor's, which links Qt alone):
// the end of the event during which the window received its first paint,
// so that its children are painted and the window flushed too (the
// window's own paint event comes before its children's). And the moment
// the sign-in window takes input: a key posted to it, through its window
// as the window system hands keys over (held by a modal window, waiting
// while the program does not serve its event loop), as soon as it is
// painted, and its arrival at a control of the window.
//
// Run under valgrind's callgrind, the programs dump the instructions they
// ran at each of those two moments (the first dump counts from the start).
#pragma once

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLatin1String>
#include <QWidget>
#include <QWindow>

#include "ProcesoNuevo.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VELQAPOS_VOLCAR_INSTRUCCIONES(nombre) CALLGRIND_DUMP_STATS_AT(nombre)
#else
#define VELQAPOS_VOLCAR_INSTRUCCIONES(nombre) ((void)0)
#endif

namespace Medicion {

class PintadoVentana : public QObject {
public:
    explicit PintadoVentana(const char* ventana) : m_ventana(QLatin1String(ventana)) {}
    double momento = 0;
    QWidget* ventana = nullptr;  // the window painted
    void Armar() {
        momento = 0;
        m_visto = false;
        ventana = nullptr;
    }
    // Called by the application around every event it delivers.
    void Entrada() { ++m_profundidad; }
    void Salida() {
        if (--m_profundidad == 0 && m_visto && momento == 0) momento = RelojMonotono();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // A paint off screen (a window drawn into a picture) is no paint.
        if (!m_visto && e->type() == QEvent::Paint && o->objectName() == m_ventana && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isVisible()) {
            m_visto = true;
            ventana = static_cast<QWidget*>(o);
        }
        return false;
    }

private:
    QLatin1String m_ventana;
    int m_profundidad = 0;
    bool m_visto = false;
};

// The application, telling the sign-in form's and the splash's watchers
// where each event's delivery ends.
class AplicacionMedida : public QApplication {
public:
    AplicacionMedida(int& argc, char** argv) : QApplication(argc, argv) {
        installEventFilter(&pintado);
        installEventFilter(&splash);
    }
    PintadoVentana pintado{"frmPassword"};
    PintadoVentana splash{"frmSplash"};
    // The moment the key posted to the sign-in window when it was painted
    // reached one of its controls (0 before).
    double entrada = 0;
    bool notify(QObject* o, QEvent* e) override {
        if (entrada == 0 && m_teclaEnviada && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(e)->key() == kTecla && o->isWidgetType()) {
            entrada = RelojMonotono();
            VELQAPOS_VOLCAR_INSTRUCCIONES("entrada");
        }
        pintado.Entrada();
        splash.Entrada();
        const bool r = QApplication::notify(o, e);
        pintado.Salida();
        splash.Salida();
        if (pintado.momento > 0 && !m_teclaEnviada && pintado.ventana && pintado.ventana->windowHandle()) {
            m_teclaEnviada = true;
            VELQAPOS_VOLCAR_INSTRUCCIONES("ingreso");
            // A key no control acts on (no text, no shortcut).
            QCoreApplication::postEvent(pintado.ventana->windowHandle(),
                                        new QKeyEvent(QEvent::KeyPress, kTecla, Qt::NoModifier));
        }
        return r;
    }
    // Armed again for another start-up in the same process.
    void Armar() {
        pintado.Armar();
        splash.Armar();
        entrada = 0;
        m_teclaEnviada = false;
    }

private:
    static constexpr int kTecla = Qt::Key_F35;
    bool m_teclaEnviada = false;
};

}  // namespace Medicion
