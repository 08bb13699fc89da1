/*
 * Runs the sign-in dialog, from its off-screen preparation to the hand-over to the main window. A
 * button press goes to cmdEstandar_Click, which checks the user through ValidarUsuario and closes
 * with accept(); Esc and the close box go through reject(). Both ways end in done(), where
 * bUsuarioValido, not the dialog's result code, decides between opening the main window and ending
 * the program. While the start-up is working, two file-level variables hold back the closing
 * requests, and TerminarInicio replays the last one.
 */
#include "app/frmPassword.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "core/Contrasena.h"
#include "core/Entorno.h"
#include "core/FinPrograma.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Usuarios.h"
#include "masters/DatosMaestros.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"

namespace {

// Holds the current form. A QPointer turns null by itself when the form is destroyed, so
// Instancia() then builds another instead of returning a dangling pointer.
QPointer<frmPassword>& Actual() {
    static QPointer<frmPassword> f;
    return f;
}

// Hourglass pointer while a step runs.
struct RelojArena {
    // Qt stacks override cursors, so instances may nest. The destructor undoes one level on every
    // way out of the scope, early returns included.
    RelojArena() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojArena() { QApplication::restoreOverrideCursor(); }
};

const char* const kErrorTipos = "No coinciden los tipos";

// While the start-up works beneath the form, and what the cashier asked for
// meanwhile: 0 Aceptar, 1 Cancelar, -1 nothing.
bool g_esperaInicio = false;
int g_pedido = -1;

}  // namespace

frmPassword::frmPassword(QWidget* parent) : QDialog(parent) {
    RelojArena reloj;
    setObjectName("frmPassword");
    setWindowTitle("Nombre y Password de Usuario");
    fraPassword = new QGroupBox(this);
    lblLabels[0] = new QLabel("&Usuario", fraPassword);
    lblLabels[1] = new QLabel("&Password", fraPassword);
    txtUsuario = new QLineEdit(fraPassword);
    txtPassword = new QLineEdit(fraPassword);
    txtUsuario->setMaxLength(15);
    txtPassword->setMaxLength(15);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels[0]->setBuddy(txtUsuario);
    lblLabels[1]->setBuddy(txtPassword);
    cmdEstandar[0] = new QPushButton("&Aceptar", fraPassword);
    cmdEstandar[1] = new QPushButton("&Cancelar", fraPassword);
    cmdEstandar[0]->setDefault(true);  // Enter; Esc cancels the dialog
    cmdEstandar[1]->setAutoDefault(false);

    fraPassword->setObjectName("fraPassword");
    lblLabels[0]->setObjectName("lblLabels_0");
    lblLabels[1]->setObjectName("lblLabels_1");
    txtUsuario->setObjectName("txtUsuario");
    txtPassword->setObjectName("txtPassword");
    cmdEstandar[0]->setObjectName("cmdEstandar_0");
    cmdEstandar[1]->setObjectName("cmdEstandar_1");

    auto* g = new QGridLayout(fraPassword);
    g->addWidget(lblLabels[0], 0, 0);
    g->addWidget(txtUsuario, 0, 1);
    g->addWidget(lblLabels[1], 1, 0);
    g->addWidget(txtPassword, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdEstandar[0]);
    botones->addWidget(cmdEstandar[1]);
    auto* v = new QVBoxLayout(this);
    v->addWidget(fraPassword);
    v->addLayout(botones);
    setTabOrder(txtUsuario, txtPassword);
    setTabOrder(txtPassword, cmdEstandar[0]);
    setTabOrder(cmdEstandar[0], cmdEstandar[1]);
    connect(cmdEstandar[0], &QPushButton::clicked, this, [this] { cmdEstandar_Click(0); });
    connect(cmdEstandar[1], &QPushButton::clicked, this, [this] { cmdEstandar_Click(1); });

    // Form_Load
    bUsuarioValido = false;
    nIntentos = 0;
    // With the local database still closed the field stays empty, and ProponerUltimoUsuario can
    // fill it later.
    if (cnnLocal.Abierta()) CargarUltimoUsuario();
}

frmPassword::~frmPassword() {
    // A form that is not the current one leaves the pointer alone, so destroying it does not lose
    // the form in use.
    if (Actual() == this) Actual() = nullptr;
}

frmPassword* frmPassword::Instancia() {
    if (!Actual()) Actual() = new frmPassword;
    return Actual();
}

frmPassword* frmPassword::Existente() { return Actual(); }

void frmPassword::Preparar() {
    frmPassword* f = Instancia();
    // A form already on screen needs no preparation, and resizing it would disturb the user.
    if (f->isVisible()) return;
    f->ensurePolished();
    if (f->layout()) f->layout()->activate();
    // The attribute is set once a widget has been given an explicit size; such a size is kept.
    if (!f->testAttribute(Qt::WA_Resized)) f->adjustSize();
    AnchoComoSuTitulo(f);
    // Asking for the identifier makes Qt create the native window now rather than at the first
    // show.
    f->winId();
    QImage ensayo(f->size(), QImage::Format_ARGB32_Premultiplied);
    // The picture is thrown away; the drawing is done for what it loads.
    f->render(&ensayo);
}

void frmPassword::CargarUltimoUsuario() {
    if (const std::optional<QString> ultimo = Usuarios::Ultimo()) {
        txtUsuario->setText(*ultimo);
        txtUsuario->selectAll();
    }
}

void frmPassword::EsperarInicio() {
    g_esperaInicio = true;
    // Clears a request left from an earlier start-up, so it cannot be replayed in this one.
    g_pedido = -1;
}

void frmPassword::TerminarInicio(bool bien) {
    g_esperaInicio = false;
    // Takes the request and empties the slot in one step. The waiting flag is already down by now;
    // otherwise the replayed click would be stored again instead of carried out.
    const int pedido = std::exchange(g_pedido, -1);
    frmPassword* f = Existente();
    // The form is the timer's context object, so the call is dropped if the form is destroyed
    // first. With request 1 the replay runs the cancel branch; with -1, or after a failed
    // start-up, nothing is scheduled.
    if (bien && f && pedido >= 0) QTimer::singleShot(0, f, [f, pedido] { f->cmdEstandar_Click(pedido); });
}

bool frmPassword::EnEsperaDelInicio() { return g_esperaInicio; }

void frmPassword::ProponerUltimoUsuario() {
    // setText clears the modified mark and typing sets it. A cashier who typed a name and erased
    // it therefore keeps an empty field.
    if (txtUsuario->text().isEmpty() && !txtUsuario->isModified()) CargarUltimoUsuario();
}

void frmPassword::reject() {
    if (g_esperaInicio) {
        // Recorded as a Cancelar. The base class is not called, so the form stays open until the
        // start-up ends.
        g_pedido = 1;
        return;
    }
    QDialog::reject();
}

void frmPassword::cmdEstandar_Click(int Index) {
    if (g_esperaInicio) {
        // A later request replaces an earlier one: Aceptar followed by Esc leaves 1, and the form
        // is then cancelled.
        g_pedido = Index;
        return;
    }
    if (Index == 1) {
        reject();
        return;
    }
    {
        // The inner block ends the hourglass before accept() runs, since done() opens the main
        // window and shows messages.
        RelojArena reloj;
        if (txtUsuario->text().trimmed().isEmpty()) {
            MsgBox("Ingresar Usuario", Icono::Informacion);
            txtUsuario->setFocus();
            return;
        }
        if (ValidarUsuario()) bUsuarioValido = true;
    }
    // A wrong attempt below the limit leaves the form open. After the third counted failure
    // nIntentos is 3 and the form is accepted with bUsuarioValido still false, which done() treats
    // as the end of the program.
    if (bUsuarioValido || nIntentos >= 3) accept();
}

bool frmPassword::ValidarUsuario() {
    const QString usuario = txtUsuario->text().trimmed();
    const QString clave = txtPassword->text().trimmed();
    Recordset rs;
    if (!Usuarios::PorNombre(usuario, rs)) return false;  // not counted
    // Counted before the checks, so an unknown name, an inactive user and a wrong password each
    // use up one attempt. An empty name never gets this far.
    ++nIntentos;
    if (rs.Eof()) {
        MsgBox("Usuario no válido", Icono::Informacion);
        txtUsuario->setFocus();
        return false;
    }
    bool esNumero = false;
    // The flag tells a real 0, which means a user who is not active, from a value that is no
    // number; toInt gives 0 for both.
    const int activo = ValidaNulo(rs["cUserActi"]).toInt(&esNumero);
    if (!esNumero) {
        MsgBox(kErrorTipos, Icono::Informacion);
        return false;
    }
    if (activo != 1) {
        MsgBox("Usuario no activo. Contactar al supervisor.", Icono::Informacion);
        txtPassword->setFocus();
        return false;
    }
    if (!Contrasena::Verificar(clave, ValidaNulo(rs["sUserPass"]))) {
        MsgBox("Password no válido", Icono::Informacion);
        txtPassword->setFocus();
        return false;
    }
    // The session globals are set after every check has passed, so a failed attempt leaves them
    // untouched. The main window reads the profile and the user name when it loads, hence they
    // must be set before done() opens it.
    sPerfilUsuario = ValidaNulo(rs["cPerfCode"]);
    sUsuario = usuario;
    sPassUsuario = clave;
    MarcarUltimoUsuario();
    return true;
}

void frmPassword::MarcarUltimoUsuario() { Usuarios::MarcarUltimo(txtUsuario->text().trimmed()); }

void frmPassword::MostrarAlmacen() {
    // Without a central connection the message falls back to the warehouse code, so sign-in goes
    // on when the central is down. A failed read and a missing warehouse also end in a message
    // alone.
    if (Conexion* cnn = CentralMantenida(false)) {
        QString descripcion;
        bool existe = false;
        if (!DescripcionAlmacen(*cnn, sAlmacen, &descripcion, &existe)) {
            MsgBox("No se pudo leer el almacén de la caja.", Icono::Informacion);
        } else if (!existe) {
            MsgBox("El almacén " + sAlmacen + " no existe en la central.", Icono::Informacion);
        } else {
            MsgBox("El almacen seteado por defecto para esta caja es: " + descripcion, Icono::Ninguno);
        }
    } else {
        MsgBox("El codigo de almacen seteado por defecto para esta caja es: " + sAlmacen, Icono::Ninguno);
    }
}

void frmPassword::done(int r) {
    // The messages and windows opened below can let another closing request in; the guard keeps
    // the ending from running twice.
    if (m_cerrando) return;
    m_cerrando = true;
    // Remembered before the pointer is cleared, because the last line needs to know whether this
    // was the shared form.
    const bool unica = Actual() == this;
    if (unica) Actual() = nullptr;  // the next start-up loads a fresh form
    if (!bUsuarioValido) {
        objDBAdmin.CerrarBD(cnnLocal);
        TerminarPrograma(0);
        QDialog::done(r);
    } else {
        // The main window opens while this form still exists, so the warehouse message appears
        // over a station already running.
        Pantallas::Abrir("frmPrincipal", nullptr);
        MostrarAlmacen();
        QDialog::done(r);
    }
    // Deletion is deferred because this code usually runs inside a click handler of the form's own
    // button. A form created outside Instancia() is left to its creator.
    if (unica) deleteLater();
}
