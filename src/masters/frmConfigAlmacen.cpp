/*
 * Lets the user pick a warehouse from a fixed list and stores it as this station's own. The list
 * is filled once, at the end of the constructor, and the choice is read only when the accept
 * button is pressed.
 */
#include "masters/frmConfigAlmacen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "masters/ConfiguracionEstacion.h"
#include "ui/Controles.h"

frmConfigAlmacen::frmConfigAlmacen(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConfigAlmacen");
    setWindowTitle("Configuracion de Almacen");
    dcbAlmacen = new QComboBox(this);
    dcbAlmacen->setObjectName("dcbAlmacen");
    dcbAlmacen->setEditable(false);
    cmdGrabar = NuevoBoton(this, "cmdGrabar", "&Aceptar", true);
    cmdSalir = NuevoBoton(this, "cmdSalir", "&Salir");
    auto* barra = BarraBotones({cmdGrabar, cmdSalir});
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(dcbAlmacen);
    raiz->addLayout(barra);
    resize(380, 110);

    connect(cmdGrabar, &QPushButton::clicked, this, &frmConfigAlmacen::cmdGrabar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmConfigAlmacen::cmdSalir_Click);
    CargarAlmacenes(dcbAlmacen);
}

void frmConfigAlmacen::cmdGrabar_Click() {
    // When the store fails, the dialog stays open with the choice intact. The message and accept()
    // are reached only after a success.
    if (!GrabarAlmacenEstacion(AlmacenElegido(dcbAlmacen))) return;
    MsgBox(QString::fromUtf8("Se actualizó el almacen por defecto para esta caja!"), Icono::Informacion);
    accept();
}

void frmConfigAlmacen::cmdSalir_Click() { reject(); }
