/*
 * Edits one card type, with a code and a description, in the mode held by iEditar. The base edit
 * form drives the work through the overrides here: they fill the boxes, check them, supply the
 * statement to run and update the row of the list. A new code is checked against both the head
 * office and the local table before it is accepted.
 */
#include "masters/FrmTablas_sub.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmListaMaestro.h"
#include "ui/Controles.h"

FrmTablas_sub::FrmTablas_sub(QWidget* parent) : frmEdicionMaestro(parent, "FrmTablas_sub", QString()) {
    txtcod = new QLineEdit(this);
    txtcod->setObjectName("txtcod");
    txtcod->setMaxLength(10);  // the head office's column
    txtDes = new QLineEdit(this);
    txtDes->setObjectName("txtDes");
    txtDes->setMaxLength(50);
    // Everything typed goes in capitals.
    AplicarFiltroTecla(txtcod, {2});
    AplicarFiltroTecla(txtDes, {2});
    lblcod = new QLabel(QString::fromUtf8("Código"), this);
    lblcod->setObjectName("lblcod");
    lblcod->setBuddy(txtcod);
    lblDes = new QLabel(QString::fromUtf8("Descripción"), this);
    lblDes->setObjectName("lblDes");
    lblDes->setBuddy(txtDes);
    Formulario()->addRow(lblcod, txtcod);
    Formulario()->addRow(lblDes, txtDes);
    // Second names for the base form's standard buttons; cmdEstandar[0] saves and cmdEstandar[1]
    // leaves.
    cmdGrabar = cmdEstandar[0];
    cmdSalir = cmdEstandar[1];
    resize(380, 140);
}

QString FrmTablas_sub::CaptionModo() const {
    switch (iEditar) {
    case frmListaMaestro::ModoNuevo: return "Crear Nuevo";
    case frmListaMaestro::ModoEditar: return "Modificar";
    default: return "Consulta";
    }
}

void FrmTablas_sub::PrepararNuevo() {
    // If the query fails the proposal is empty, and Validar then asks for a code.
    txtcod->setText(SiguienteCodigoTarjeta());
    txtDes->clear();
}

void FrmTablas_sub::CargarRegistro(const QString& sClave) {
    txtcod->setText(sClave);
    // The description is taken from the selected row of the list, without a new query, so it shows
    // what the list last loaded. With no list or no selected row the box stays empty.
    QTreeWidgetItem* fila = frmLista ? frmLista->FilaSeleccionada() : nullptr;
    txtDes->setText(fila ? fila->text(1) : QString());
}

QWidget* FrmTablas_sub::CajaClave() const { return txtcod; }

QList<std::pair<QWidget*, QString>> FrmTablas_sub::CajasTexto() const {
    return {{txtcod, QString::fromUtf8("Código")}, {txtDes, QString::fromUtf8("Descripción")}};
}

// Leaves out the code box, which CajaClave hands over separately.
QList<QWidget*> FrmTablas_sub::ControlesEntrada() const { return {txtDes}; }

void FrmTablas_sub::BloquearControles() {
    if (iEditar == frmListaMaestro::ModoVer) cmdGrabar->setEnabled(false);
}

// Stops at the first problem and puts the focus on the box concerned. The code is checked only for
// a new card type; a change keeps the code it was opened with and needs just a description.
bool FrmTablas_sub::Validar() {
    const QString sCodigo = txtcod->text().trimmed();
    if (iEditar == frmListaMaestro::ModoNuevo) {
        if (sCodigo.isEmpty()) {
            MsgBox("Debe ingresar Codigo", Icono::Informacion, Botones::Aceptar, QString::fromUtf8("Atención"));
            txtcod->setFocus();
            return false;
        }
        bool bFallo = false;
        // A false result can mean either that the code is free or that the query failed; bFallo
        // tells the two apart.
        if (ExisteRegistro(ConsultaTipoTarjeta(sCodigo), QString(), "Se Registro Anteriormente", &bFallo)) {
            txtcod->setFocus();
            return false;
        }
        if (bFallo) return false;  // the head office could not answer: nothing is saved
        // A code the station already has would be refused by the table.
        Recordset rs;
        // A failed local query also stops the saving, since it leaves open whether the code is
        // taken.
        if (!LeerTipoTarjeta(sCodigo, rs)) return false;
        if (!rs.Eof()) {
            MsgBox("Se Registro Anteriormente", Icono::Critico, Botones::Aceptar, "Si Found");
            txtcod->setFocus();
            return false;
        }
    }
    if (txtDes->text().trimmed().isEmpty()) {
        MsgBox("Debe ingresar Descripcion", Icono::Informacion, Botones::Aceptar, QString::fromUtf8("Atención"));
        txtDes->setFocus();
        return false;
    }
    return true;
}

Sentencia FrmTablas_sub::SentenciaGrabar() {
    // Modes other than ModoNuevo fall through to the update; in view mode BloquearControles has
    // disabled the save button.
    if (iEditar == frmListaMaestro::ModoNuevo) return NuevoTipoTarjeta(txtcod->text(), txtDes->text());
    return CambioTipoTarjeta(txtcod->text(), txtDes->text());
}

QString FrmTablas_sub::ClaveFila() const { return txtcod->text().trimmed(); }

// Writes column 1, the same one CargarRegistro reads back when the row is opened again. The code
// in column 0 is not touched here.
void FrmTablas_sub::LlenarFila(QTreeWidgetItem* fila) { fila->setText(1, txtDes->text().trimmed()); }
