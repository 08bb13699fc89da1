/*
 * Decides whether a supervisor lets an operation go on, and leaves the answer in the calling form.
 * PedirAutorizacion clears the receiver's bAcceso, links the receiver to the dialog through
 * frmPadre and runs it modally. Aceptar checks in turn that the user exists, is active, gave the
 * right password and has profile 1; just the last success sets bAcceso. Since the dialog hides
 * itself during the password check, a refusal has to ask for a new modal loop through m_reabrir.
 */
#include "ui/frmAutorizarOperacion.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Contrasena.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "core/Usuarios.h"

frmAutorizarOperacion::frmAutorizarOperacion(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAutorizarOperacion");
    setWindowTitle(QString::fromUtf8(" Caja Registradora - Autorizaciòn"));
    Frame1 = new QGroupBox(this);
    lblMotivo = new QLabel(this);
    lblMotivo->setObjectName("lblMotivo");
    lblMotivo->setWordWrap(true);
    lblMotivo->setVisible(false);
    Label1 = new QLabel("INGRESE SU USUARIO Y CLAVE PARA AUTORIZAR LA OPERACION", Frame1);
    Label2 = new QLabel("Usuario:", Frame1);
    Label3 = new QLabel("Password:", Frame1);
    txtUsuario = new QLineEdit(Frame1);
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdAceptar = new QPushButton("&Aceptar", Frame1);
    cmdCancelar = new QPushButton("&Cancelar", Frame1);
    // Neither button answers Enter or Esc.
    cmdAceptar->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);
    Frame1->setObjectName("Frame1");
    Label1->setObjectName("Label1");
    Label2->setObjectName("Label2");
    Label3->setObjectName("Label3");
    txtUsuario->setObjectName("txtUsuario");
    txtPassword->setObjectName("txtPassword");
    cmdAceptar->setObjectName("cmdAceptar");
    cmdCancelar->setObjectName("cmdCancelar");
    auto* g = new QGridLayout(Frame1);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Label2, 1, 0);
    g->addWidget(txtUsuario, 1, 1);
    g->addWidget(Label3, 2, 0);
    g->addWidget(txtPassword, 2, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    g->addLayout(botones, 3, 0, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblMotivo);
    v->addWidget(Frame1);
    setTabOrder(txtUsuario, txtPassword);
    setTabOrder(txtPassword, cmdAceptar);
    setTabOrder(cmdAceptar, cmdCancelar);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmAutorizarOperacion::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmAutorizarOperacion::cmdCancelar_Click);
}

void frmAutorizarOperacion::MostrarMotivo(const QString& sMotivo) {
    lblMotivo->setText(sMotivo);
    lblMotivo->setVisible(!sMotivo.isEmpty());
}

void frmAutorizarOperacion::cmdAceptar_Click() {
    Recordset rs;
    // A lookup that fails leaves the dialog open as it was; a lookup that finds nobody is told
    // apart by Eof below.
    if (!Usuarios::PorNombre(txtUsuario->text().trimmed(), rs)) return;
    if (rs.Eof()) {
        MsgBox("Usuario no válido", Icono::Informacion);
        txtUsuario->setFocus();
        return;
    }
    // Both numbers are read here, but a bad profile (ok2) is told only after the password has
    // proved right.
    bool ok1 = false, ok2 = false;
    const int activo = ValidaNulo(rs["cUserActi"]).toInt(&ok1);
    const int perfil = ValidaNulo(rs["cPerfCode"]).toInt(&ok2);
    if (!ok1) {
        MsgBox("No coinciden los tipos", Icono::Informacion);
        return;
    }
    if (activo != 1) {
        MsgBox("Usuario no activo. Contactar al supervisor.", Icono::Informacion);
        txtPassword->setFocus();
        return;
    }
    // The password's check is slow on purpose: the dialog closes at once and
    // the busy pointer shows while it runs; a refusal opens it again with
    // its message.
    m_reabrir = false;
    // Hiding a dialog ends its exec() loop once this slot returns, which is why a refusal needs
    // Reabrir.
    hide();
    // Painted at once because no events are handled while the password is checked, and the hidden
    // dialog would leave its mark on the window below.
    if (QWidget* debajo = parentWidget()) debajo->window()->repaint();
    bool bien = false;
    {
        // The inner block ends the wait pointer before a refusal can show its message.
        const CursorEspera espera;
        bien = Contrasena::Verificar(txtPassword->text().trimmed(), ValidaNulo(rs["sUserPass"]));
    }
    // Shows the dialog again under its message; show() starts no modal loop, so m_reabrir tells
    // PedirAutorizacion to call exec() once more.
    auto negar = [this](const QString& mensaje, QLineEdit* foco) {
        m_reabrir = true;
        show();
        MsgBox(mensaje, Icono::Informacion);
        if (foco) foco->setFocus();
    };
    if (!bien) return negar("Password no válido", txtPassword);
    if (!ok2) return negar("No coinciden los tipos", nullptr);
    if (perfil != 1)
        return negar(QString::fromUtf8("Usuario no autorizado. Sólo el SUPERVISOR puede autorizar esta operación"),
                     txtUsuario);
    // The name goes in before accept(), because done() leaves bAcceso alone only for an accepted
    // result.
    if (frmPadre) {
        if (QLineEdit* caja = frmPadre->CajaSupervisor()) caja->setText(txtUsuario->text());
        frmPadre->bAcceso = true;
    }
    // The step authorised follows under the busy pointer.
    PunteroEsperaHastaTerminar();
    accept();
}

void frmAutorizarOperacion::cmdCancelar_Click() {
    if (frmPadre) frmPadre->bAcceso = false;
    reject();
}

// Clearing m_reabrir ends the loop in PedirAutorizacion: after a wrong password and then Cancelar,
// the second exec() is the last.
void frmAutorizarOperacion::done(int r) {
    // Only an authorisation given now grants: however the dialog is closed
    // otherwise, the caller is left without access, so it never acts on the
    // answer of an earlier request.
    if (frmPadre && r != QDialog::Accepted) frmPadre->bAcceso = false;
    m_reabrir = false;
    QDialog::done(r);
}

void frmAutorizarOperacion::keyPressEvent(QKeyEvent* e) {
    // Enter and Esc press no button here.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

bool PedirAutorizacion(ReceptorAutorizacion& receptor, QWidget* padre, const QString& sMotivo, QString* sSupervisor) {
    receptor.bAcceso = false;
    {
        // The dialog lives only in this block; its answer outlives it in the receiver.
        frmAutorizarOperacion dlg(padre);
        dlg.frmPadre = &receptor;
        dlg.MostrarMotivo(sMotivo);
        // Open again after a refusal the password's check closed it for.
        do dlg.exec();
        while (dlg.Reabrir());
    }
    // Filled after a refusal too, with whatever the box then holds, so the return value alone
    // tells whether access was given.
    if (sSupervisor) *sSupervisor = receptor.CajaSupervisor()->text();
    return receptor.bAcceso;
}
