#include "app/frmSplash.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/PasosInicio.h"
#include "core/Entorno.h"
#include "core/Version.h"
#include "ui/ImagenesPrograma.h"

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), lblAcercaDe(9, nullptr) {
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

namespace {
double g_esperaOciosa = 0;  // ms of the last pause spent asleep
}  // namespace

double frmSplash::EsperaOciosa() { return g_esperaOciosa; }

void frmSplash::Mostrar(int milisegundos, const std::function<void()>& duranteLaPausa,
                        const std::function<void()>& alTerminar) {
    using Reloj = std::chrono::steady_clock;
    const auto ms = [](Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    g_esperaOciosa = 0;
    frmSplash splash;
    splash.show();
    splash.raise();
    QCoreApplication::processEvents();  // painted before the pause starts
    PasosInicio::Marcar("splash_pintado");
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(milisegundos);
    if (duranteLaPausa) duranteLaPausa();
    PasosInicio::Marcar("ingreso_preparado");
    // The pause runs as a timer, so the splash gets painted whenever the
    // window system asks; what the user types meanwhile waits for the
    // sign-in form. The event loop wakes up late by a millisecond or more:
    // its timer stops short of the end, and the last moment is slept out.
    const auto margen = std::chrono::milliseconds(3);
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(fin - margen - std::chrono::steady_clock::now());
    if (resta.count() > 0) {
        QEventLoop espera;
        QTimer reloj;
        reloj.setTimerType(Qt::PreciseTimer);
        reloj.setSingleShot(true);
        QObject::connect(&reloj, &QTimer::timeout, &espera, &QEventLoop::quit);
        // Asleep: from the moment the loop blocks until it wakes (a wake
        // after the pause's end is the station's own delay, not the pause).
        Reloj::time_point dormido{};
        QAbstractEventDispatcher* despachador = QAbstractEventDispatcher::instance();
        const QMetaObject::Connection antes = QObject::connect(despachador, &QAbstractEventDispatcher::aboutToBlock,
                                                               [&dormido] { dormido = Reloj::now(); });
        const QMetaObject::Connection despues =
            QObject::connect(despachador, &QAbstractEventDispatcher::awake, [&dormido, &ms, fin] {
                if (dormido != Reloj::time_point{} && dormido < fin)
                    g_esperaOciosa += ms(std::min(Reloj::now(), fin) - dormido);
                dormido = {};
            });
        reloj.start(int(resta.count()));
        espera.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(antes);
        QObject::disconnect(despues);
    }
    const auto antesDeDormir = Reloj::now();
    std::this_thread::sleep_until(fin);
    if (antesDeDormir < fin) g_esperaOciosa += ms(fin - antesDeDormir);
    if (alTerminar) {
        alTerminar();
        QCoreApplication::processEvents();
    }
    splash.close();
}
