// The moment a window is first painted on screen, for the start-up
// benchmark's programs (the station's and the floor's, which links Qt alone):
// the end of the event during which the window received its first paint,
// so that its children are painted and the window flushed too (the
// window's own paint event comes before its children's).
#pragma once

#include <QApplication>
#include <QEvent>
#include <QLatin1String>
#include <QWidget>

#include "ProcesoNuevo.h"

namespace Medicion {

class PintadoVentana : public QObject {
public:
    explicit PintadoVentana(const char* ventana) : m_ventana(QLatin1String(ventana)) {}
    double momento = 0;
    void Armar() {
        momento = 0;
        m_visto = false;
    }
    // Called by the application around every event it delivers.
    void Entrada() { ++m_profundidad; }
    void Salida() {
        if (--m_profundidad == 0 && m_visto && momento == 0) momento = RelojMonotono();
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
    bool notify(QObject* o, QEvent* e) override {
        pintado.Entrada();
        splash.Entrada();
        const bool r = QApplication::notify(o, e);
        pintado.Salida();
        splash.Salida();
        return r;
    }
};

}  // namespace Medicion
