// The windows bench_inicio's floor shows: a sign-in window made with Qt
// alone, like the station's (its title, a frame with two labelled boxes and
// two buttons), laid out before it shows; a splash window like the
// station's (its size, a framed picture drawn and a title drawn in a large
// bold font, a line and a label); and the floor's runs: a Qt program showing
// the splash, then the sign-in window painted and taking input.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "PintadoVentana.h"
#include "ProcesoNuevo.h"

namespace Medicion {

inline QDialog* VentanaIngresoQt() {
    auto* ventana = new QDialog;
    ventana->setObjectName("frmPassword");
    ventana->setWindowTitle("Nombre y Password de Usuario");
    auto* marco = new QGroupBox(ventana);
    auto* usuario = new QLineEdit(marco);
    auto* clave = new QLineEdit(marco);
    clave->setEchoMode(QLineEdit::Password);
    auto* etiquetaUsuario = new QLabel("&Usuario", marco);
    etiquetaUsuario->setBuddy(usuario);
    auto* etiquetaClave = new QLabel("&Password", marco);
    etiquetaClave->setBuddy(clave);
    auto* rejilla = new QGridLayout(marco);
    rejilla->addWidget(etiquetaUsuario, 0, 0);
    rejilla->addWidget(usuario, 0, 1);
    rejilla->addWidget(etiquetaClave, 1, 0);
    rejilla->addWidget(clave, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(new QPushButton("&Aceptar", ventana));
    botones->addWidget(new QPushButton("&Cancelar", ventana));
    auto* v = new QVBoxLayout(ventana);
    v->addWidget(marco);
    v->addLayout(botones);
    return ventana;
}

inline QWidget* VentanaSplashQt() {
    auto* ventana = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ventana->setObjectName("frmSplash");
    auto* marco = new QFrame(ventana);
    marco->setFrameShape(QFrame::Box);
    QImage equipo(64, 64, QImage::Format_ARGB32_Premultiplied);
    equipo.fill(Qt::transparent);
    {
        QPainter p(&equipo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(48, 48, 48), 2));
        p.setBrush(QColor(96, 96, 96));
        p.drawRoundedRect(QRectF(4, 6, 56, 40), 4, 4);
        QLinearGradient vidrio(QPointF(8, 10), QPointF(56, 42));
        vidrio.setColorAt(0, QColor(90, 160, 230));
        vidrio.setColorAt(1, QColor(0, 0, 128));
        p.setPen(Qt::NoPen);
        p.setBrush(vidrio);
        p.drawRect(QRectF(9, 11, 46, 30));
        p.setBrush(QColor(96, 96, 96));
        p.drawRoundedRect(QRectF(16, 54, 32, 6), 2, 2);
    }
    QImage titulo(300, 60, QImage::Format_ARGB32_Premultiplied);
    titulo.fill(Qt::transparent);
    {
        QPainter p(&titulo);
        QFont f = ventana->font();
        f.setPointSize(26);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 128));
        p.drawText(titulo.rect(), Qt::AlignCenter, "VelqaPos");
    }
    auto* imagen1 = new QLabel(marco);
    imagen1->setPixmap(QPixmap::fromImage(equipo));
    auto* imagen2 = new QLabel(marco);
    imagen2->setPixmap(QPixmap::fromImage(titulo));
    auto* linea = new QFrame(marco);
    linea->setFrameShape(QFrame::HLine);
    linea->setLineWidth(2);
    auto* version = new QLabel(QString::fromUtf8("Versión 1.0"), marco);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(imagen1);
    arriba->addWidget(imagen2, 1);
    auto* v = new QVBoxLayout(marco);
    v->addLayout(arriba);
    v->addWidget(linea);
    v->addWidget(version);
    auto* exterior = new QVBoxLayout(ventana);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(marco);
    ventana->setFixedSize(420, 160);
    return ventana;
}

// The floor in a fresh process started at `inicio` (main reached at
// `enMain`): the splash shown and painted, then the sign-in window shown,
// painted and taking input (AplicacionMedida's key), the splash closed; the
// moments told to the benchmark.
inline int MedirVentanaIngresoQt(AplicacionMedida& app, double inicio, double enMain) {
    QWidget* splash = VentanaSplashQt();
    splash->show();
    while (app.splash.momento == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QDialog* ventana = VentanaIngresoQt();
    ventana->show();
    while (app.entrada == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    splash->close();
    QCoreApplication::processEvents();
    InformarAlPadre("main", enMain - inicio);
    InformarAlPadre("splash", app.splash.momento - inicio);
    InformarAlPadre("ingreso", app.pintado.momento - inicio);
    InformarAlPadre("entrada", app.entrada - inicio);
    delete ventana;
    delete splash;
    return 0;
}

}  // namespace Medicion
