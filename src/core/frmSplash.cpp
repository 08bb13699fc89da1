/*
 * Builds the start-up splash window and runs it for a fixed time. The constructor lays out the
 * pictures, a dividing line and the version label inside one frame; Mostrar creates the window on
 * the stack, keeps it up through a local event loop and closes it before returning.
 */
#include "core/frmSplash.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/ImagenesPrograma.h"
#include "core/Version.h"


frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      lblAcercaDe(9, nullptr) {
    setObjectName("frmSplash");
    // Mostrar owns the window as a local variable, so closing it must not also delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    fraSplash = new QFrame(this);
    fraSplash->setObjectName("fraSplash");
    fraSplash->setFrameShape(QFrame::Box);
    Image1 = new QLabel(fraSplash);
    Image1->setObjectName("Image1");
    Image1->setPixmap(QPixmap::fromImage(ImagenesPrograma::Computadora(64)));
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
    // The vector has nine slots so that index 8 exists; slots 0 to 7 stay null and must not be
    // used unchecked.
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

void frmSplash::Mostrar(int milisegundos) {
    frmSplash splash;
    splash.show();
    splash.raise();
    // The pause runs as a timer, so the splash gets painted whenever the
    // window system asks; what the user types meanwhile waits for the
    // sign-in form.
    QEventLoop espera;
    // The timer is armed before exec because its quit is what ends the loop; with 1000 the window
    // stays for about one second.
    QTimer::singleShot(milisegundos, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    splash.close();
}
