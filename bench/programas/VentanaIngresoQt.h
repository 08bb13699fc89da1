// The window bench_inicio's floor shows: a sign-in window made with Qt
// alone, like the station's (its title, a frame with two labelled boxes and
// two buttons), laid out before it shows; and the floor's whole run.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

// The floor in a fresh process started at `inicio` (main reached at
// `enMain`): the window shown, its first paint waited for, both moments
// told to the benchmark.
inline int MedirVentanaIngresoQt(AplicacionMedida& app, double inicio, double enMain) {
    QDialog* ventana = VentanaIngresoQt();
    ventana->show();
    while (app.pintado.momento == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    InformarAlPadre("main", enMain - inicio);
    InformarAlPadre("ingreso", app.pintado.momento - inicio);
    delete ventana;
    return 0;
}

}  // namespace Medicion
