#include "masters/frmTipoCambio.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Utilidades.h"
#include "masters/DatosMaestros.h"
#include "masters/frmListaMaestro.h"

frmTipoCambio::frmTipoCambio(QWidget* parent) : frmEdicionMaestro(parent, "frmTipoCambio", "Tipo de Cambio") {
    txtFecha = new QLineEdit(this);
    txtFecha->setObjectName("txtFecha");
    txtFecha->setMaxLength(15);
    txtTC = new QLineEdit(this);
    txtTC->setObjectName("txtTC");
    txtTC->setMaxLength(15);
    // A comma typed is the rate's decimal point.
    AplicarFiltroTecla(txtTC, {5, 1});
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

void frmTipoCambio::CargarRegistro(const QString& sClave) {
    const QDate dia = LeerFechaTecleada(sClave);
    if (!dia.isValid()) return;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     ReemplazarParametros(" SELECT dTipoCambFech, nTipoCambMont FROM Tipo_Cambio"
                                                          " WHERE date(dTipoCambFech) = '$'",
                                                          {DiaTipoCambio(dia)}),
                                     rs) ||
        rs.Eof())
        return;
    const QDateTime leido = LeerFechaBD(rs["dTipoCambFech"]);
    txtFecha->setText(leido.isValid() ? FormatoFecha(leido.date(), "dd/mm/yyyy") : ValidaNulo(rs["dTipoCambFech"]));
    txtTC->setText(FormatoNumero(ValidaNulo(rs["nTipoCambMont"]).toDouble(), Formato::kDosDecimales));
}

QWidget* frmTipoCambio::CajaClave() const { return txtFecha; }

QList<QWidget*> frmTipoCambio::ControlesEntrada() const { return {txtTC}; }

void frmTipoCambio::txtTC_LostFocus() {
    bool ok = false;
    const double v = LeerTipoCambio(txtTC->text(), &ok);
    if (ok) txtTC->setText(FormatoNumero(v, Formato::kDosDecimales));
}

bool frmTipoCambio::Validar() {
    const QDate dia = LeerFechaTecleada(txtFecha->text());
    if (!dia.isValid()) {
        MsgBox(QString::fromUtf8("Ingrese un tipo de fecha válido."), Icono::Ninguno);
        return false;
    }
    // A rate that is no finite number above zero is no rate: refused as an
    // empty one when it is to be written (a stored row can still be deleted).
    bool ok = false;
    const double nTasa = LeerTipoCambio(txtTC->text(), &ok);
    const bool bEscribe = iEditar != frmListaMaestro::ModoBorrar;
    if (txtTC->text().trimmed().isEmpty() || (bEscribe && !ok)) {
        MsgBox("Ingrese el tipo de cambio.", Icono::Ninguno);
        return false;
    }
    if (iEditar == frmListaMaestro::ModoNuevo) {
        const int nFilas = ContarTiposCambio(dia);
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
        const QString pregunta = PreguntaTipoCambio(RedondearComercial(nTasa, 2), dia);
        if (!pregunta.isEmpty() &&
            MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, "Confirmar Tipo de Cambio", 2) != Respuesta::Si)
            return false;
    }
    return true;
}

Sentencia frmTipoCambio::SentenciaGrabar() {
    const QString sDia = DiaTipoCambio(LeerFechaTecleada(txtFecha->text()));
    bool ok = false;
    const double nTasa = RedondearComercial(LeerTipoCambio(txtTC->text(), &ok), 2);
    switch (iEditar) {
    case frmListaMaestro::ModoNuevo:
        return ReemplazarParametros("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('$', $)",
                                    {sDia, nTasa});
    case frmListaMaestro::ModoEditar:
        return ReemplazarParametros("UPDATE Tipo_Cambio SET nTipoCambMont = $ WHERE date(dTipoCambFech) = '$'",
                                    {nTasa, sDia});
    default: return ReemplazarParametros("DELETE FROM Tipo_Cambio WHERE date(dTipoCambFech) = '$'", {sDia});
    }
}

QString frmTipoCambio::ClaveFila() const { return txtFecha->text().trimmed(); }

void frmTipoCambio::LlenarFila(QTreeWidgetItem* fila) {
    bool ok = false;
    fila->setText(1, FormatoNumero(LeerTipoCambio(txtTC->text(), &ok), "###,###,##0.00"));
}
