/*
 * Builds and runs the screen that creates, edits, deletes or shows one user, with iEditar choosing
 * the mode. The constructor lays out the boxes and loads the profiles; PrepararNuevo then sets a
 * new user's defaults, while CargarRegistro fills the boxes from a stored user. Validar checks the
 * permission and the boxes, and SentenciaGrabar turns the same boxes into the statement without
 * repeating those checks, so Validar must have passed first. The globals sUsuario, sPerfilUsuario
 * and sPassUsuario describe the signed-in user: they decide who may change what, and
 * DespuesDeGrabar keeps the password among them current.
 */
#include "masters/frmUsuario.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "core/Contrasena.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmListaMaestro.h"
#include "ui/Controles.h"

// Empty at the start, so ListaDestino gives no list until a frmUsuarioLista has been built.
QString sFormularioOrigen;

// The profile is compared as a number: "1", " 1 " and "01" all pass, while an empty or non-numeric
// profile is refused through the numero flag.
bool UsuarioEsSupervisor() {
    bool numero = false;
    const double perfil = sPerfilUsuario.trimmed().toDouble(&numero);
    return numero && perfil == 1;
}

namespace {
// The buddy makes the label's & shortcut move the focus to its box; without it the underlined
// letter would do nothing.
QLabel* Etiqueta(const QString& texto, QWidget* caja, const char* nombre, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setBuddy(caja);
    return l;
}

// The limit also cuts text set by code, so a stored value longer than largo would be shown, and
// saved again, shortened.
QLineEdit* Caja(const char* nombre, int largo, QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setMaxLength(largo);
    return c;
}
}  // namespace

frmUsuario::frmUsuario(QWidget* parent) : frmEdicionMaestro(parent, "frmUsuario", "Usuario") {
    txtUsuario = Caja("txtUsuario", 15, this);
    txtPassword = Caja("txtPassword", 15, this);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtReingresarPassword = Caja("txtReingresarPassword", 15, this);
    txtReingresarPassword->setEchoMode(QLineEdit::Password);
    dcbPerfil = new QComboBox(this);
    dcbPerfil->setObjectName("dcbPerfil");
    dcbPerfil->setEditable(false);
    txtApellidos = Caja("txtApellidos", 50, this);
    AplicarFiltroTecla(txtApellidos, {2});
    txtNombres = Caja("txtNombres", 50, this);
    AplicarFiltroTecla(txtNombres, {2});

    lblUsuario = Etiqueta("&Usuario", txtUsuario, "lblUsuario", this);
    lblPassword = Etiqueta("&Password", txtPassword, "lblPassword", this);
    lblReingresarPassword = Etiqueta("&Reingresar Password", txtReingresarPassword, "lblReingresarPassword", this);
    lblPerfil = Etiqueta("Per&fil", dcbPerfil, "lblPerfil", this);
    lblApellidos = Etiqueta("Ape&llidos", txtApellidos, "lblApellidos", this);
    lblNombres = Etiqueta("&Nombres", txtNombres, "lblNombres", this);
    Formulario()->addRow(lblUsuario, txtUsuario);
    Formulario()->addRow(lblPassword, txtPassword);
    Formulario()->addRow(lblReingresarPassword, txtReingresarPassword);
    Formulario()->addRow(lblPerfil, dcbPerfil);
    Formulario()->addRow(lblApellidos, txtApellidos);
    Formulario()->addRow(lblNombres, txtNombres);

    fraActivo = new QGroupBox(this);
    fraActivo->setObjectName("fraActivo");
    // The index is the state itself, 1 for active and 0 for inactive, and the code that loads and
    // saves relies on that. Sharing fraActivo as parent makes the two buttons exclude each other.
    optActivo[0] = new QRadioButton("Inactivo", fraActivo);
    optActivo[1] = new QRadioButton("Activo", fraActivo);
    auto* estado = new QHBoxLayout(fraActivo);
    // Runs 1 then 0 so that "Activo" is placed first.
    for (int i : {1, 0}) {
        optActivo[i]->setObjectName(QString("optActivo_%1").arg(i));
        estado->addWidget(optActivo[i]);
    }
    Cuerpo()->addWidget(fraActivo);
    resize(420, 300);

    // The profiles must be in the combo before a record is loaded, because CargarRegistro looks
    // the user's code up among its items.
    CargarPerfiles();
}

// When the read fails the combo stays empty, and Validar then stops at the missing profile.
void frmUsuario::CargarPerfiles() {
    dcbPerfil->clear();
    Recordset rs;
    if (!LeerPerfiles(rs)) return;
    for (; !rs.Eof(); rs.MoveNext()) dcbPerfil->addItem(ValidaNulo(rs["sPerfDesc"]), rs["cPerfCode"].toString());
    // A combo selects its first item by itself when filled; this undoes that, so no profile counts
    // as chosen until one is set.
    dcbPerfil->setCurrentIndex(-1);
}

QString frmUsuario::PerfilElegido() const {
    return dcbPerfil->currentIndex() < 0 ? QString() : dcbPerfil->currentData().toString();
}

QString frmUsuario::CaptionModo() const {
    switch (iEditar) {
    case 0: return "Nuevo Usuario";
    case 1: return "Editar Usuario";
    case 2: return "Borrar Usuario";
    default: return "Usuario";
    }
}

// Only a new user gets a preselected profile, the first one read; an existing user's comes from
// the record.
void frmUsuario::PrepararNuevo() {
    optActivo[1]->setChecked(true);
    if (dcbPerfil->count() > 0) dcbPerfil->setCurrentIndex(0);
}

// If the read fails or the user is no longer there, the boxes are left as they were.
void frmUsuario::CargarRegistro(const QString& sClave) {
    Recordset rs;
    if (!LeerUsuario(sClave, rs) || rs.Eof()) return;
    txtUsuario->setText(ValidaNulo(rs["sUserDesc"]));
    // The stored value is a hash: the boxes stay blank, and blank keeps it.
    txtPassword->clear();
    txtReingresarPassword->clear();
    if (iEditar == frmListaMaestro::ModoEditar) {
        txtPassword->setPlaceholderText("(sin cambios)");
        txtReingresarPassword->setPlaceholderText("(sin cambios)");
    }
    // A code that is not among the profiles gives index -1: nothing is selected, and Validar asks
    // for a profile before an edit can be saved.
    dcbPerfil->setCurrentIndex(dcbPerfil->findData(rs["cPerfCode"].toString()));
    txtApellidos->setText(ValidaNulo(rs["sUserApel"]));
    txtNombres->setText(ValidaNulo(rs["sUserName"]));
    // Anything other than 1 in the column is shown as inactive.
    optActivo[ValidaNulo(rs["cUserActi"]).toDouble() == 1 ? 1 : 0]->setChecked(true);
}

QWidget* frmUsuario::CajaClave() const { return txtUsuario; }

QList<std::pair<QWidget*, QString>> frmUsuario::CajasTexto() const {
    return {{txtUsuario, "Usuario"},
            {txtPassword, "Password"},
            {txtReingresarPassword, "Reingresar Password"},
            {txtApellidos, "Apellidos"},
            {txtNombres, "Nombres"}};
}

QList<QWidget*> frmUsuario::ControlesEntrada() const {
    return {txtPassword, txtReingresarPassword, dcbPerfil, txtApellidos, txtNombres};
}

QList<QWidget*> frmUsuario::ControlesOpcion() const { return {optActivo[0], optActivo[1]}; }

// An exact comparison in which upper and lower case count.
bool frmUsuario::EsUsuarioActual() const { return txtUsuario->text().trimmed() == sUsuario; }

// The row selected in the list tells whose record this is. The password and the names stay open,
// since users may edit those for themselves.
void frmUsuario::BloquearControles() {
    // Nobody changes their own profile or switches themselves off.
    if (iEditar == frmListaMaestro::ModoEditar && frmLista && frmLista->ClaveSeleccionada() == sUsuario) {
        DeshabilitarControl(dcbPerfil, true);
        for (QRadioButton* o : optActivo) DeshabilitarControl(o, false);
    }
}

// Returns false so that Validar can tell the message, move the focus and refuse in one statement.
// foco is null when no box can mend the refusal.
bool frmUsuario::Falla(const QString& mensaje, QWidget* foco) {
    MsgBox(mensaje, Icono::Informacion);
    if (foco) foco->setFocus();
    return false;
}

// The permission comes first, then deletion, which needs no box contents, then the boxes, and the
// database lookup last. bPropio holds only in edit mode, so creating or deleting takes a
// supervisor even when the name in the box is the user's own.
bool frmUsuario::Validar() {
    const bool bPropio = iEditar == frmListaMaestro::ModoEditar && EsUsuarioActual();
    if (!bPropio && !UsuarioEsSupervisor())
        return Falla(QString::fromUtf8("Sólo el SUPERVISOR puede modificar los usuarios"), nullptr);
    if (iEditar == frmListaMaestro::ModoBorrar) {
        if (EsUsuarioActual()) return Falla("El usuario no puede borrarse a si mismo", nullptr);
        return true;
    }
    const QString sUser = txtUsuario->text().trimmed();
    // The password is trimmed here and in SentenciaGrabar alike; both must treat spaces the same
    // way, or the text checked would differ from the text hashed.
    const QString sClave = txtPassword->text().trimmed();
    const QString sRepeticion = txtReingresarPassword->text().trimmed();
    if (sUser.isEmpty()) return Falla("Ingresar Nombre de Usuario", txtUsuario);
    // A user signs in with a password checked against its hash: a new user
    // without one could never sign in.
    if (iEditar == frmListaMaestro::ModoNuevo && sClave.isEmpty())
        return Falla("Ingresar Password de Usuario", txtPassword);
    if (!sClave.isEmpty() && sRepeticion.isEmpty())
        return Falla("Reingresar Password de Usuario", txtReingresarPassword);
    // Two blank boxes are equal and pass, which is how an edit leaves the password alone. A
    // repetition typed without a password is caught here too.
    if (sClave != sRepeticion) return Falla("Password reingresado incorrecto", txtReingresarPassword);
    if (PerfilElegido().isEmpty()) return Falla("Seleccionar Perfil", dcbPerfil);
    if (txtApellidos->text().trimmed().isEmpty()) return Falla("Ingresar Apellidos", txtApellidos);
    if (txtNombres->text().trimmed().isEmpty()) return Falla("Ingresar Nombres", txtNombres);
    if (iEditar == frmListaMaestro::ModoNuevo) {
        Recordset rs;
        // A failed lookup refuses the save, because it cannot show that the name is free.
        if (!LeerUsuario(sUser, rs)) return false;
        if (!rs.Eof()) return Falla("El usuario " + sUser + " ya existe", txtUsuario);
    }
    return true;
}

// Deletion needs only the name and leaves before any hashing. Otherwise a blank password box
// leaves sHash empty.
Sentencia frmUsuario::SentenciaGrabar() {
    UsuarioMaestro u;
    u.sUsuario = txtUsuario->text().trimmed();
    if (iEditar == frmListaMaestro::ModoBorrar) return BorradoUsuario(u.sUsuario);
    const QString sClave = txtPassword->text().trimmed();
    if (!sClave.isEmpty()) {
        u.sHash = Contrasena::Hash(sClave);
        // An empty hash also stands for a password left blank, so a failed hash must not go on as
        // if nothing had been typed. An empty statement is returned instead.
        if (u.sHash.isEmpty()) {
            MsgBox("No se pudo proteger el password del usuario", Icono::Informacion);
            return Sentencia();
        }
    }
    u.sPerfil = PerfilElegido();
    u.sApellidos = txtApellidos->text().trimmed();
    u.sNombres = txtNombres->text().trimmed();
    u.nActivo = optActivo[1]->isChecked() ? 1 : 0;
    return iEditar == frmListaMaestro::ModoNuevo ? NuevoUsuario(u) : CambioUsuario(u);
}

QString frmUsuario::ClaveFila() const { return txtUsuario->text().trimmed(); }

// Columns 1 and 2 and the image must match what frmUsuarioLista::LlenarLista writes, or a saved
// row would look different until the next refill.
void frmUsuario::LlenarFila(QTreeWidgetItem* fila) {
    fila->setText(1, dcbPerfil->currentText());
    fila->setText(2, txtApellidos->text().trimmed() + " " + txtNombres->text().trimmed());
    frmListaMaestro::PonerImagen(
        fila, optActivo[1]->isChecked() ? frmListaMaestro::ImagenActivo : frmListaMaestro::ImagenInactivo);
}

frmListaMaestro* frmUsuario::ListaDestino() const {
    return sFormularioOrigen == "frmUsuarioLista" ? frmLista : nullptr;
}

void frmUsuario::DespuesDeGrabar() {
    // The users' list (the only one that opens this screen) shows the
    // activate caption of the row just saved.
    if (frmLista) frmLista->ActualizarCaptionActivar();
    // When users change their own password, the session's copy follows it. A blank box changed
    // nothing, so the copy stays.
    const QString sClave = txtPassword->text().trimmed();
    if (iEditar == frmListaMaestro::ModoEditar && EsUsuarioActual() && !sClave.isEmpty() && sClave != sPassUsuario)
        sPassUsuario = sClave;
}
