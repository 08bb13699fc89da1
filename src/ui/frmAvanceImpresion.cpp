/*
 * Shows the progress of a report sent to the printer in blocks and makes the waits between them.
 * VentanaAvance receives the calls: Pausa creates the window the first time it is needed and
 * waits, Enviado moves the bar on. A report that never pauses therefore shows no window.
 */
#include "ui/frmAvanceImpresion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Entorno.h"

// At least one block is assumed, because a QProgressBar with range 0 to 0 turns into a busy
// indicator.
frmAvanceImpresion::frmAvanceImpresion(int nBloques, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_bloques(qMax(1, nBloques)) {
    setObjectName("frmAvanceImpresion");
    setWindowTitle(QString::fromUtf8(TITULO_APLICACION));
    setWindowModality(Qt::ApplicationModal);
    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName("lblMensaje");
    prgBloques = new QProgressBar(this);
    prgBloques->setObjectName("prgBloques");
    prgBloques->setRange(0, m_bloques);
    prgBloques->setTextVisible(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblMensaje);
    v->addWidget(prgBloques);
    // Measured with the last block's text (for 12 blocks, \"bloque 12 de 12\"), so the label keeps
    // its width as the number gains digits.
    lblMensaje->setMinimumWidth(lblMensaje->fontMetrics().horizontalAdvance(Texto(m_bloques, m_bloques)) + 40);
    MostrarBloque(1);
}

QString frmAvanceImpresion::Texto(int nBloque, int nBloques) {
    return QString::fromUtf8("Imprimiendo… bloque %1 de %2").arg(nBloque).arg(nBloques);
}

void frmAvanceImpresion::MostrarBloque(int nBloque) {
    lblMensaje->setText(Texto(nBloque, m_bloques));
    prgBloques->setValue(nBloque);
}

void frmAvanceImpresion::keyPressEvent(QKeyEvent* e) { e->ignore(); }

// Refuses only close requests; hide(), which ~VentanaAvance uses, still works.
void frmAvanceImpresion::closeEvent(QCloseEvent* e) { e->ignore(); }

namespace {

class VentanaAvance : public AvanceImpresion::Vista {
public:
    explicit VentanaAvance(int nBloques) : m_bloques(nBloques) {}

    void Enviado(int nBloque) override {
        if (m_ventana) m_ventana->MostrarBloque(nBloque);
        // Lets windows repaint between blocks while leaving clicks and keys waiting.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    void Pausa(int nBloque, int milisegundos) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QThread::msleep(static_cast<unsigned long>(milisegundos));
            return;
        }
        if (!m_ventana) {
            m_ventana = std::make_unique<frmAvanceImpresion>(m_bloques, QApplication::activeWindow());
            m_ventana->show();
        }
        m_ventana->MostrarBloque(nBloque);
        // The loop is the timer's context object and what it stops, so the wait lasts about
        // `milisegundos` while events are still handled.
        QEventLoop bucle;
        QTimer::singleShot(milisegundos, &bucle, &QEventLoop::quit);
        bucle.exec();
    }

    ~VentanaAvance() override {
        if (m_ventana) m_ventana->hide();
    }

private:
    int m_bloques;
    std::unique_ptr<frmAvanceImpresion> m_ventana;
};

}  // namespace

std::unique_ptr<AvanceImpresion::Vista> VistaAvanceImpresion(int nBloques) {
    return std::make_unique<VentanaAvance>(nBloques);
}
