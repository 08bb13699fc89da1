/*
 * Builds the dialog that stores the next operation code, the station's warehouse and the service
 * percentage. Each tick box switches its own entry on and off. Saving has two phases: the values
 * in play are checked first, then the steps write them in the order numbering, warehouse,
 * percentage. bGrabacionOk links the steps, because each leaves its result there and the next runs
 * only while it is true. The dialog closes as accepted after the last step succeeds.
 */
#include "masters/frmParametros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/cfgAdmin.h"
#include "masters/ConfiguracionEstacion.h"
#include "ui/Controles.h"

frmParametros::frmParametros(QWidget* parent) : QDialog(parent) {
    setObjectName("frmParametros");
    setWindowTitle("Parametros");
    chkNumeracion = new QCheckBox(QString::fromUtf8("Numeración"), this);
    chkNumeracion->setObjectName("chkNumeracion");
    txtNumeracion = new QLineEdit(this);
    txtNumeracion->setObjectName("txtNumeracion");
    txtNumeracion->setMaxLength(9);
    txtNumeracion->setEnabled(false);
    chkAlmacen = new QCheckBox(QString::fromUtf8("Almacén"), this);
    chkAlmacen->setObjectName("chkAlmacen");
    dcbAlmacen = new QComboBox(this);
    dcbAlmacen->setObjectName("dcbAlmacen");
    dcbAlmacen->setEditable(false);
    dcbAlmacen->setEnabled(false);
    txtServicio = new QLineEdit(this);
    txtServicio->setObjectName("txtServicio");
    txtServicio->setMaxLength(9);
    // The number boxes drop no key: what is typed or pasted is read as it
    // stands ("-5" is refused, never taken for 5).
    lblServicio = new QLabel("% Servicio", this);
    lblServicio->setObjectName("lblServicio");
    lblServicio->setBuddy(txtServicio);

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(chkNumeracion, 0, 0);
    rejilla->addWidget(txtNumeracion, 0, 1);
    rejilla->addWidget(chkAlmacen, 1, 0);
    rejilla->addWidget(dcbAlmacen, 1, 1);
    rejilla->addWidget(lblServicio, 2, 0);
    rejilla->addWidget(txtServicio, 2, 1);

    cmdGrabar = NuevoBoton(this, "cmdGrabar", "Grabar", true);
    cmdCerrar = NuevoBoton(this, "cmdCerrar", "Cerrar");
    auto* barra = BarraBotones({cmdGrabar, cmdCerrar});
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rejilla);
    raiz->addStretch();
    raiz->addLayout(barra);
    resize(400, 170);

    // The signal toggled also fires when code changes a tick, so an entry follows its box either
    // way. Both boxes start unticked, which matches the entries disabled above.
    connect(chkNumeracion, &QCheckBox::toggled, this, &frmParametros::chkNumeracion_Click);
    connect(chkAlmacen, &QCheckBox::toggled, this, &frmParametros::chkAlmacen_Click);
    connect(cmdGrabar, &QPushButton::clicked, this, &frmParametros::cmdGrabar_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &frmParametros::cmdCerrar_Click);

    // The percentage is filled in only if the warehouses could be loaded; otherwise its box stays
    // empty and cmdGrabar_Click checks that empty text.
    if (CargarAlmacenes(dcbAlmacen)) {
        txtServicio->setText(sPorcServ);
        bGrabacionOk = true;
    }
}

void frmParametros::chkNumeracion_Click() { txtNumeracion->setEnabled(chkNumeracion->isChecked()); }

void frmParametros::chkAlmacen_Click() { dcbAlmacen->setEnabled(chkAlmacen->isChecked()); }

bool frmParametros::ValidarNumeracion() {
    return ValidarNumeroInicial(
        txtNumeracion->text(), QString::fromUtf8("Numeración"),
        QString::fromUtf8("El numero ingresado en Numeración no puede ser menor o igual que cero"));
}

// Checks the number again because this method is public and can run without cmdGrabar_Click. The
// flag is lowered first so that a refused number counts as a failed step.
void frmParametros::GrabarNumeracion() {
    bGrabacionOk = false;
    if (!ValidarNumeracion()) return;
    // A placeholder row that could not be stored is no success.
    bGrabacionOk = InicializarNumeracion(txtNumeracion->text().trimmed());
}

void frmParametros::GrabarAlmacen() { bGrabacionOk = GrabarAlmacenEstacion(AlmacenElegido(dcbAlmacen)); }

void frmParametros::GrabarServicio() { bGrabacionOk = GrabarPorcentajeServicio(txtServicio->text()); }

void frmParametros::cmdGrabar_Click() {
    bGrabacionOk = true;
    // What was typed is checked before anything is written, so that a bad
    // percentage does not leave the numbering or the warehouse changed.
    // So is a configuration file that would refuse the percentage or the
    // warehouse (a link, a second name).
    auto grabable = [](const QString& clave, const QString& valor) {
        // An empty reason means the value can be written; any other is shown here, so the caller
        // needs only the boolean.
        const QString sNoGrabable = MotivoConfigNoGrabable("PARAMETROS", clave, sArchivoConfig, valor);
        if (!sNoGrabable.isEmpty()) MsgBox(sNoGrabable, Icono::Exclamacion);
        return sNoGrabable.isEmpty();
    };
    // The first refusal ends the chain and the later checks do not run. With both boxes unticked,
    // only the percentage is checked and stored.
    if ((chkNumeracion->isChecked() && !ValidarNumeracion()) || !ValidarPorcentajeServicio(txtServicio->text()) ||
        !grabable("PorcServ", txtServicio->text().trimmed()) ||
        (chkAlmacen->isChecked() && !grabable("Almacen", AlmacenElegido(dcbAlmacen)))) {
        bGrabacionOk = false;
        return;
    }
    if (chkNumeracion->isChecked()) GrabarNumeracion();
    // Each step overwrites the flag, so it must be tested before the next one, or a later success
    // would hide an earlier failure. If the warehouse fails, the percentage is not written and the
    // dialog stays open.
    if (chkAlmacen->isChecked() && bGrabacionOk) GrabarAlmacen();
    if (bGrabacionOk) GrabarServicio();
    if (!bGrabacionOk) return;
    MsgBox(QString::fromUtf8("Se guardó la configuración satisfactoriamente"), Icono::Ninguno);
    accept();
}

void frmParametros::cmdCerrar_Click() { reject(); }
