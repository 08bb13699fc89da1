/*
 * Lists the users with their profile, full name and active state, and decides what the signed-in
 * user may do with the selected row. LlenarLista puts the user name in column 0, and the
 * permission checks and the activation statement read it back from there. The Permitir methods
 * tell the user the reason for a refusal and return false. The window also keeps sFormularioOrigen
 * set, which frmUsuario reads to find the list it should update.
 */
#include "masters/frmUsuarioLista.h"

#include <QEvent>
#include <QTreeWidget>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmUsuario.h"
#include "ui/Controles.h"

namespace {
frmListaMaestro::Opciones OpcionesUsuario() {
    frmListaMaestro::Opciones o;
    o.nombre = "frmUsuarioLista";
    o.caption = QString::fromUtf8("Relación de Usuarios");
    o.titulo = "Usuarios";
    o.nombreLista = "lvwUsuario";
    o.activar = true;
    o.ancho = 640;
    o.alto = 400;
    return o;
}

// With no row selected the answer is false, so callers may pass the selection unchecked.
bool EsUsuarioActual(const QTreeWidgetItem* fila) { return fila && fila->text(0) == sUsuario; }

// Users other than the supervisor may only look at the list and change
// their own row.
bool SoloSupervisor() {
    if (UsuarioEsSupervisor()) return true;
    MsgBox(QString::fromUtf8("Sólo el SUPERVISOR puede modificar los usuarios"), Icono::Informacion);
    return false;
}
}  // namespace

frmUsuarioLista::frmUsuarioLista(QWidget* parent) : frmListaMaestro(parent, OpcionesUsuario()) {
    // LlenarLista works through this pointer, so it is set before Inicio.
    lvwUsuario = m_lista;
    sFormularioOrigen = "frmUsuarioLista";
    Inicio(
        {{"Usuario", 0.25, ColumnaIzquierda}, {"Perfil", 0.20, ColumnaIzquierda}, {"Nombre", 0.54, ColumnaIzquierda}});
}

// The marker is renewed whenever the window is shown or activated, and the event still goes on to
// the base class for its normal handling.
bool frmUsuarioLista::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) sFormularioOrigen = "frmUsuarioLista";
    return frmListaMaestro::event(e);
}

void frmUsuarioLista::LlenarLista() {
    lvwUsuario->clear();
    Recordset rs;
    if (!LeerUsuarios(rs)) return;
    for (; !rs.Eof(); rs.MoveNext()) {
        auto* fila = new QTreeWidgetItem(lvwUsuario);
        fila->setText(0, ValidaNulo(rs["sUserDesc"]));
        fila->setText(1, ValidaNulo(rs["sPerfDesc"]));
        fila->setText(2, ValidaNulo(rs["sUserApel"]) + " " + ValidaNulo(rs["sUserName"]));
        PonerImagen(fila, ValidaNulo(rs["cUserActi"]).toDouble() == 1 ? ImagenActivo : ImagenInactivo);
        AlinearFila(fila);
    }
}

void frmUsuarioLista::lvwUsuario_Click() { ActualizarCaptionActivar(); }

EdicionMaestro* frmUsuarioLista::CrearEdicion() { return new frmUsuario(this); }

// The order matters: deleting oneself is refused even to a supervisor, viewing is open to
// everyone, and one's own row may be edited. What remains, such as a new user or another user's
// row, takes a supervisor.
bool frmUsuarioLista::PermitirEdicion(int Index) {
    QTreeWidgetItem* fila = FilaSeleccionada();
    if (Index == ModoBorrar && EsUsuarioActual(fila)) {
        MsgBox("El usuario no puede borrarse a si mismo", Icono::Informacion);
        return false;
    }
    if (Index == ModoVer) return true;
    if (Index == ModoEditar && EsUsuarioActual(fila)) return true;
    return SoloSupervisor();
}

// Only switching oneself off has its own refusal; any other change of state, activating one's own
// row included, depends on the supervisor check.
bool frmUsuarioLista::PermitirActivacion(QTreeWidgetItem* fila, bool bActivar) {
    if (!bActivar && EsUsuarioActual(fila)) {
        MsgBox("El usuario no puede desactivarse a si mismo", Icono::Informacion);
        return false;
    }
    return SoloSupervisor();
}

// Needs a row: fila is read directly and must not be null.
Sentencia frmUsuarioLista::SentenciaActivacion(QTreeWidgetItem* fila, int nEstado) {
    return ActivacionUsuario(fila->text(0), nEstado);
}
