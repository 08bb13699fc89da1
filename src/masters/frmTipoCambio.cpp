/*
 * Edits the exchange rate of one day, with the date as the key. The boxes are filled from today's
 * date or from the stored row, and every reading of the rate goes through LeerTasa, so leaving the
 * box, checking, saving and updating the list row all apply one rule. Validar guards the save: it
 * checks the date and the rate, looks for a second rate on the same day and asks about unusual
 * values.
 */
#include "masters/frmTipoCambio.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmListaMaestro.h"
#include "ui/Controles.h"

frmTipoCambio::frmTipoCambio(QWidget* parent) : frmEdicionMaestro(parent, "frmTipoCambio", "Tipo de Cambio") {
    txtFecha = new QLineEdit(this);
    txtFecha->setObjectName("txtFecha");
    txtFecha->setMaxLength(15);
    txtTC = new QLineEdit(this);
    txtTC->setObjectName("txtTC");
    txtTC->setMaxLength(15);
    // The rate is read as typed or pasted, no key dropped or changed:
    // "3,745" is refused, never taken for 3.745 or 3.75.
    AlSalirDeCaja(txtTC, [this] { txtTC_LostFocus(); });
    lblFecha = new QLabel("Fecha", this);
    lblFecha->setObjectName("lblFecha");
    lblFecha->setBuddy(txtFecha);
    lblTC = new QLabel("Tipo Cambio", this);
    lblTC->setObjectName("lblTC");
    lblTC->setBuddy(txtTC);
    Formulario()->addRow(lblFecha, txtFecha);
    Formulario()->addRow(lblTC, txtTC);
    resize(300, 140);
}

QString frmTipoCambio::CaptionModo() const {
    switch (iEditar) {
    case 0: return "Nuevo Tipo Cambio";
    case 1: return "Editar Tipo Cambio";
    case 2: return "Borrar Tipo Cambio";
    default: return "Ver Tipo Cambio";
    }
}

void frmTipoCambio::PrepararNuevo() {
    txtFecha->setText(FormatoFecha(Hoy(), "dd/mm/yyyy"));
    txtTC->clear();
}

// The key is the date text of the list row. If it is no date, or the day has no row, the method
// returns with the boxes unchanged.
void frmTipoCambio::CargarRegistro(const QString& sClave) {
    const QDate dia = LeerFechaTecleada(sClave);
    if (!dia.isValid()) return;
    Recordset rs;
    if (!LeerTipoCambio(DiaTipoCambio(dia), rs) || rs.Eof()) return;
    const QDateTime leido = LeerFechaBD(rs["dTipoCambFech"]);
    // A stored date that cannot be read is shown as its raw text instead of an empty box.
    txtFecha->setText(leido.isValid() ? FormatoFecha(leido.date(), "dd/mm/yyyy") : ValidaNulo(rs["dTipoCambFech"]));
    txtTC->setText(TextoTipoCambio(ValidaNulo(rs["nTipoCambMont"]).toDouble()));
}

QWidget* frmTipoCambio::CajaClave() const { return txtFecha; }

QList<std::pair<QWidget*, QString>> frmTipoCambio::CajasTexto() const { return {{txtFecha, "Fecha"}}; }

QList<QWidget*> frmTipoCambio::ControlesEntrada() const { return {txtTC}; }

namespace {
const char* const kCajaTC = "Tipo Cambio";
}  // namespace

// Returns false when the text breaks the rule; the reason goes to sMensaje, and callers that want
// no message pass null.
bool frmTipoCambio::LeerTasa(double* nTasa, QString* sMensaje) const {
    return LeerNumeroCaja(txtTC->text(), QString::fromUtf8(kCajaTC), kReglaTipoCambio, nTasa, sMensaje);
}

void frmTipoCambio::txtTC_LostFocus() {
    // A rate shown with its decimals, all of them: nothing typed is rounded.
    double v = 0;
    if (LeerTasa(&v, nullptr)) txtTC->setText(TextoTipoCambio(v));
}

bool frmTipoCambio::Validar() {
    const QDate dia = LeerFechaTecleada(txtFecha->text());
    if (!dia.isValid()) {
        MsgBox(QString::fromUtf8("Ingrese un tipo de fecha válido."), Icono::Ninguno);
        return false;
    }
    // A rate is refused as typed, naming the box, when it is to be written
    // (a stored row can still be deleted).
    double nTasa = 0;
    QString sMensaje;
    // A deletion writes no rate, so neither the rule nor the confirmation applies to it. The date
    // must still be valid and the rate box filled.
    const bool bEscribe = iEditar != frmListaMaestro::ModoBorrar;
    if (txtTC->text().trimmed().isEmpty()) {
        MsgBox("Ingrese el tipo de cambio.", Icono::Ninguno);
        return false;
    }
    if (bEscribe && !LeerTasa(&nTasa, &sMensaje)) {
        MsgBox(sMensaje, Icono::Ninguno);
        txtTC->setFocus();
        txtTC->selectAll();
        return false;
    }
    // Only a new rate can collide with another one of its day; an edit works on the row that
    // already exists.
    if (iEditar == frmListaMaestro::ModoNuevo) {
        const int nFilas = ContarTiposCambio(dia);
        // A negative count means the rows could not be counted, so the save stops without claiming
        // that the day is taken.
        if (nFilas < 0) return false;
        if (nFilas > 0) {
            MsgBox(QString::fromUtf8("Ya existe un tipo de cambio registrado para el día ") +
                       FormatoFecha(dia, "dd/mm/yyyy") + ".",
                   Icono::Ninguno);
            return false;
        }
    }
    // A rate far from the usual (a slip of the decimal point) is stored only
    // when the cashier confirms it.
    if (bEscribe) {
        // An empty question means the rate is within the usual range and is stored without asking.
        // Any answer but yes cancels the save and keeps the screen's values.
        const QString pregunta = PreguntaTipoCambio(nTasa, dia);
        if (!pregunta.isEmpty() &&
            MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, "Confirmar Tipo de Cambio", 2) != Respuesta::Si)
            return false;
    }
    return true;
}

// The date is turned into the same day text that CargarRegistro searches with, so the statement
// reaches the row that was loaded.
Sentencia frmTipoCambio::SentenciaGrabar() {
    const QString sDia = DiaTipoCambio(LeerFechaTecleada(txtFecha->text()));
    double nTasa = 0;
    LeerTasa(&nTasa, nullptr);  // stored as typed, its three decimals kept
    switch (iEditar) {
    case frmListaMaestro::ModoNuevo: return NuevoTipoCambio(sDia, nTasa);
    case frmListaMaestro::ModoEditar: return CambioTipoCambio(sDia, nTasa);
    // The deletion uses the day alone, so a stored rate that LeerTasa refuses does not matter
    // here.
    default: return BorradoTipoCambio(sDia);
    }
}

QString frmTipoCambio::ClaveFila() const { return txtFecha->text().trimmed(); }

// Only the rate is written; the date in column 0 is the row's key, which ClaveFila supplies.
void frmTipoCambio::LlenarFila(QTreeWidgetItem* fila) {
    double nTasa = 0;
    LeerTasa(&nTasa, nullptr);
    fila->setText(1, TextoTipoCambio(nTasa, true));
}
