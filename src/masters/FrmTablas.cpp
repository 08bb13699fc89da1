/*
 * Shows the card types in a list and opens FrmTablas_sub to add, change or view one. The base list
 * form supplies the widgets and the editing flow; this class renames them, fills the rows and puts
 * its own check in front of two buttons. Double click and Enter both lead to the view mode through
 * Lista_DblClick.
 */
#include "masters/FrmTablas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/FrmTablas_sub.h"
#include "ui/Controles.h"

namespace {
frmListaMaestro::Opciones OpcionesTablas() {
    frmListaMaestro::Opciones o;
    o.nombre = "FrmTablas";
    o.caption = QString();
    o.titulo = "TIPOS DE TARJETA";
    o.nombreLista = "grddatos";
    o.botones = QStringList{"Nuevo", "Modifica", "Borrar", "Consulta"};
    o.ancho = 480;
    o.alto = 360;
    return o;
}
}  // namespace

FrmTablas::FrmTablas(QWidget* parent) : frmListaMaestro(parent, OpcionesTablas()) {
    // No widget is created here: these members are second names for those the base form built, so
    // they are valid only after its constructor has run.
    lblTit2 = lblTitulo;
    lblTit2->setObjectName("lblTit2");
    grddatos = m_lista;
    cmdAdicionar = cmdEditar[ModoNuevo];
    cmdAdicionar->setObjectName("cmdAdicionar");
    cmdModificar = cmdEditar[ModoEditar];
    cmdModificar->setObjectName("cmdModificar");
    CmdVer = cmdEditar[ModoVer];
    CmdVer->setObjectName("CmdVer");
    cmdEditar[ModoBorrar]->hide();  // card types are not deleted
    cmdSalir->setText("Salir");
    // The base form's own click handling is removed first. Otherwise one click would run it as
    // well as the slot below, passing by the check in HayFilas.
    for (QPushButton* b : {cmdModificar, CmdVer}) disconnect(b, &QPushButton::clicked, this, nullptr);
    connect(cmdModificar, &QPushButton::clicked, this, &FrmTablas::cmdModificar_Click);
    connect(CmdVer, &QPushButton::clicked, this, &FrmTablas::CmdVer_Click);
    // Without this the list's key presses would not reach eventFilter through this form's own
    // request.
    grddatos->installEventFilter(this);
    // 800 and 4000 twips of a list 340 pixels wide.
    Inicio({{"Codigo", 0.16, ColumnaIzquierda}, {QString::fromUtf8("Descripción"), 0.78, ColumnaIzquierda}});
}

void FrmTablas::LlenarLista() {
    // Cleared before the query, so a failed read leaves an empty list and not stale rows.
    grddatos->clear();
    Recordset rs;
    if (!LeerTiposTarjeta(rs)) return;
    for (; !rs.Eof(); rs.MoveNext()) {
        auto* fila = new QTreeWidgetItem(grddatos);
        fila->setText(0, ValidaNulo(rs["cod_tar"]));
        fila->setText(1, ValidaNulo(rs["descrip"]));
        AlinearFila(fila);
    }
}

void FrmTablas::ManejarControles() {
    // The base form goes first, so that the two calls below have the last word on these buttons.
    frmListaMaestro::ManejarControles();
    HabilitarControl(cmdModificar, false);
    HabilitarControl(CmdVer, false);
}

bool FrmTablas::HayFilas() {
    // Goes by the selected row, not by the number of rows.
    if (FilaSeleccionada()) return true;
    MsgBox("No Existen registros.....", Icono::Informacion, Botones::Aceptar, "Mensaje");
    return false;
}

void FrmTablas::cmdModificar_Click() {
    if (HayFilas()) cmdEditar_Click(ModoEditar);
}

void FrmTablas::CmdVer_Click() {
    if (HayFilas()) cmdEditar_Click(ModoVer);
}

void FrmTablas::Lista_DblClick() {
    // An empty list is ignored silently here, unlike the buttons, which show a notice.
    if (grddatos->topLevelItemCount() > 0) cmdEditar_Click(ModoVer);
}

bool FrmTablas::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grddatos && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Lista_DblClick();
            // Returning true consumes the key, so the list does not act on it as well. Key_Enter
            // is the one on the numeric keypad.
            return true;
        }
    }
    return frmListaMaestro::eventFilter(objeto, evento);
}

EdicionMaestro* FrmTablas::CrearEdicion() { return new FrmTablas_sub(this); }
