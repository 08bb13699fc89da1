#include "app/frmSplash.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "core/Entorno.h"
#include "core/ImagenesPrograma.h"
#include "core/Version.h"


frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      lblAcercaDe(9, nullptr) {
    setObjectName("frmSplash");
    setAttribute(Qt::WA_DeleteOnClose, false);
    fraSplash = new QFrame(this);
    fraSplash->setObjectName("fraSplash");
    fraSplash->setFrameShape(QFrame::Box);
    Image1 = new QLabel(fraSplash);
    Image1->setObjectName("Image1");
    Image1->setPixmap(QPixmap::fromImage(ImagenesPrograma::Computadora(kLadoComputadora)));
    Image2 = new QLabel(fraSplash);
    Image2->setObjectName("Image2");
    Image2->setPixmap(QPixmap::fromImage(ImagenesPrograma::Rotulo(font())));
    Shape1 = new QFrame(fraSplash);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameShape(QFrame::HLine);
    Shape1->setLineWidth(2);
    auto* lbl = new QLabel(fraSplash);
    lbl->setObjectName("lblAcercaDe_8");
    lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAcercaDe[8] = lbl;

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Image1);
    arriba->addWidget(Image2, 1);
    auto* v = new QVBoxLayout(fraSplash);
    v->addLayout(arriba);
    v->addWidget(Shape1);
    v->addWidget(lbl);
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(fraSplash);
    setFixedSize(420, 160);

    // On loading: the version line (the window is already topmost).
    lbl->setText(lbl->text() + " " + TextoVersion());
}

void frmSplash::Mostrar(int milisegundos, const std::function<void()>& duranteLaPausa,
                       const std::function<void()>& alTerminar) {
    frmSplash splash;
    splash.show();
    splash.raise();
    QCoreApplication::processEvents();  // painted before the pause starts
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(milisegundos);
    if (duranteLaPausa) duranteLaPausa();
    // The pause runs as a timer, so the splash gets painted whenever the
    // window system asks; what the user types meanwhile waits for the
    // sign-in form. The event loop wakes up late by a millisecond or more:
    // its timer stops short of the end, and the last moment is slept out.
    const auto margen = std::chrono::milliseconds(3);
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fin - margen -
                                                                            std::chrono::steady_clock::now());
    if (resta.count() > 0) {
        QEventLoop espera;
        QTimer reloj;
        reloj.setTimerType(Qt::PreciseTimer);
        reloj.setSingleShot(true);
        QObject::connect(&reloj, &QTimer::timeout, &espera, &QEventLoop::quit);
        reloj.start(int(resta.count()));
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    std::this_thread::sleep_until(fin);
    if (alTerminar) {
        alTerminar();
        QCoreApplication::processEvents();
    }
    splash.close();
}
