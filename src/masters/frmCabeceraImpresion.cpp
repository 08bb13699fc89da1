/*
 * Supplies the parts of the shared edit dialog that are specific to one numbered line of text. The
 * base class decides when each override runs: it fills the boxes on opening, asks for the
 * statement on saving, then copies the key and text back to the list row. The two boxes hold all
 * the state in between, so the number that goes into the statement is the one read back from the
 * read-only box.
 */
#include "masters/frmCabeceraImpresion.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmListaMaestro.h"
#include "ui/Controles.h"

frmCabeceraImpresion::frmCabeceraImpresion(QWidget* parent)
    : frmEdicionMaestro(parent, "frmCabeceraImpresion", QString::fromUtf8("Cabecera de Impresión")) {
    txtLinea = new QLineEdit(this);
    txtLinea->setObjectName("txtLinea");
    txtLinea->setMaxLength(15);
    CajaClaveNumerada(txtLinea);
    txtDescripcion = new QLineEdit(this);
    txtDescripcion->setObjectName("txtDescripcion");
    txtDescripcion->setMaxLength(60);
    AplicarFiltroTecla(txtDescripcion, {2});
    lblLinea = new QLabel(QString::fromUtf8("Línea"), this);
    lblLinea->setObjectName("lblLinea");
    lblLinea->setBuddy(txtLinea);
    lblDescripcion = new QLabel(QString::fromUtf8("Descripción "), this);
    lblDescripcion->setObjectName("lblDescripcion");
    lblDescripcion->setBuddy(txtDescripcion);
    Formulario()->addRow(lblLinea, txtLinea);
    Formulario()->addRow(lblDescripcion, txtDescripcion);
    resize(520, 140);
}

QString frmCabeceraImpresion::CaptionModo() const {
    switch (iEditar) {
    case 0: return QString::fromUtf8("Nueva Línea");
    case 1: return QString::fromUtf8("Editar Línea");
    case 2: return QString::fromUtf8("Borrar Línea");
    default: return QString::fromUtf8("Ver Línea");
    }
}

void frmCabeceraImpresion::PrepararNuevo() {
    const int nLinea = SiguienteLineaCabecera();
    // A next number of zero or less is not shown, and the read-only box then stays empty.
    if (nLinea > 0) txtLinea->setText(QString::number(nLinea));
    txtDescripcion->clear();
}

void frmCabeceraImpresion::CargarRegistro(const QString& sClave) {
    Recordset rs;
    // A key that is not a number converts to 0. A failed read or an absent row returns before
    // either box is touched.
    if (!LeerLineaCabecera(sClave.trimmed().toLongLong(), rs) || rs.Eof()) return;
    txtLinea->setText(ValidaNulo(rs["cCabeLinea"]));
    txtDescripcion->setText(ValidaNulo(rs["sCabeDescripcion"]));
}

QWidget* frmCabeceraImpresion::CajaClave() const { return txtLinea; }

QList<std::pair<QWidget*, QString>> frmCabeceraImpresion::CajasTexto() const {
    return {{txtDescripcion, QString::fromUtf8("Descripción")}};
}

QList<QWidget*> frmCabeceraImpresion::ControlesEntrada() const { return {txtDescripcion}; }

// The default branch is the delete. View mode cannot reach it, because cmdEstandar_Click closes
// the dialog before asking for a statement.
Sentencia frmCabeceraImpresion::SentenciaGrabar() {
    const qlonglong nLinea = txtLinea->text().trimmed().toLongLong();
    const QString sTexto = txtDescripcion->text().trimmed();
    switch (iEditar) {
    case frmListaMaestro::ModoNuevo: return NuevaLineaCabecera(nLinea, sTexto);
    case frmListaMaestro::ModoEditar: return CambioLineaCabecera(nLinea, sTexto);
    default: return BorradoLineaCabecera(nLinea);
    }
}

QString frmCabeceraImpresion::ClaveFila() const { return txtLinea->text().trimmed(); }

// Column 0 is written by the base class from ClaveFila, so only column 1 is set here, trimmed just
// as SentenciaGrabar trims it.
void frmCabeceraImpresion::LlenarFila(QTreeWidgetItem* fila) { fila->setText(1, txtDescripcion->text().trimmed()); }
