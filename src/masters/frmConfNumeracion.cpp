/*
 * A small dialog that takes one starting number, checks it and hands it to InicializarNumeracion.
 * The accept button runs ValidarNumero first, and only a number that passes goes on to be stored.
 * Neither outcome closes the dialog; that is left to the exit button.
 */
#include "masters/frmConfNumeracion.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "masters/ConfiguracionEstacion.h"
#include "ui/Controles.h"

frmConfNumeracion::frmConfNumeracion(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConfNumeracion");
    setWindowTitle(QString::fromUtf8("Inicializacion de Numeración de Comprobantes"));
    fraNumero = new QGroupBox(QString::fromUtf8("Número de Comprobante"), this);
    fraNumero->setObjectName("fraNumero");
    txtNumero = new QLineEdit(fraNumero);
    txtNumero->setObjectName("txtNumero");
    txtNumero->setMaxLength(9);  // drops no key: "-5" typed is refused, never taken for 5
    lblNumero = new QLabel(QString::fromUtf8("Número:"), fraNumero);
    lblNumero->setObjectName("lblNumero");
    lblNumero->setBuddy(txtNumero);
    auto* marco = new QHBoxLayout(fraNumero);
    marco->addWidget(lblNumero);
    marco->addWidget(txtNumero);

    cmdAceptar = NuevoBoton(this, "cmdAceptar", "&Inicializar", true);
    cmdSalir = NuevoBoton(this, "cmdSalir", "&Salir");
    auto* barra = BarraBotones({cmdAceptar, cmdSalir});
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(fraNumero);
    raiz->addLayout(barra);
    resize(380, 130);

    connect(cmdAceptar, &QPushButton::clicked, this, &frmConfNumeracion::cmdAceptar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmConfNumeracion::cmdSalir_Click);
}

// Passes the box's raw text to the check, together with the field name and the text for a number
// that is zero or negative. The result alone decides whether cmdAceptar_Click goes on.
bool frmConfNumeracion::ValidarNumero() {
    return ValidarNumeroInicial(txtNumero->text(), QString::fromUtf8("Número"),
                                "El numero ingresado no puede ser menor o igual que cero");
}

void frmConfNumeracion::cmdAceptar_Click() {
    if (!ValidarNumero()) return;
    // The number is trimmed here, after the check. The confirmation appears only when the call
    // reports success, and the dialog stays open so another number can be entered.
    if (InicializarNumeracion(txtNumero->text().trimmed()))
        MsgBox(QString::fromUtf8("Se inicializó la numeración de comprobantes en forma satisfactoria"), Icono::Ninguno);
}

void frmConfNumeracion::cmdSalir_Click() { reject(); }
