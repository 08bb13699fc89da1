/*
 * Dialog that voids one document of the customer's account. A document has to be loaded and pass
 * its checks before it can be voided; m_doc holds what was loaded and m_verificado whether the
 * checks passed, and both are reset together whenever the grid is emptied. For a PADE the caller's
 * static fields name the document, which is loaded as the dialog opens; for other types the
 * cashier types series and number. Accepting then asks for confirmation and a supervisor before
 * the void is sent.
 */
#include "advance_sales/frmAnularTransaccionCtaCte.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

// Input shared by all instances: it must be set before Abrir, and keeps its values after the
// dialog closes.
QString frmAnularTransaccionCtaCte::sNroSerie;
QString frmAnularTransaccionCtaCte::sNroDoc;
int frmAnularTransaccionCtaCte::iTipo = 0;

namespace {
template <class W>
W* Nombrado(W* w, const QString& nombre) {
    w->setObjectName(nombre);
    return w;
}
}  // namespace

frmAnularTransaccionCtaCte::frmAnularTransaccionCtaCte(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAnularTransaccionCtaCte");
    setWindowTitle("Anular Documento");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    cboTipoDocumento = Nombrado(new QComboBox(this), "cboTipoDocumento");
    txtSerie = Nombrado(new QLineEdit(this), "txtSerie");
    txtNumero = Nombrado(new QLineEdit(this), "txtNumero");
    cmdCargar = NuevoBoton(this, "cmdCargar", "Cargar Doc.");
    dgdDetalle = Nombrado(new QTableView(this), "dgdDetalle");
    m_modelo = new QStandardItemModel(this);
    dgdDetalle->setModel(m_modelo);
    dgdDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdDetalle->setSelectionBehavior(QAbstractItemView::SelectRows);
    cmdAceptar = NuevoBoton(this, "cmdAceptar", "Aceptar");
    cmdSalir = NuevoBoton(this, "cmdSalir", "Cancelar");
    txtsupervisor = Nombrado(new QLineEdit(this), "txtsupervisor");
    // Stays hidden: it carries the supervisor from the authorisation to the void, and the cashier
    // does not type in it.
    txtsupervisor->setVisible(false);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Tipo Documento:", this), 0, 0);
    g->addWidget(cboTipoDocumento, 0, 1);
    g->addWidget(new QLabel("Serie:", this), 0, 2);
    g->addWidget(txtSerie, 0, 3);
    g->addWidget(new QLabel(QString::fromUtf8("Número:"), this), 0, 4);
    g->addWidget(txtNumero, 0, 5);
    g->addWidget(cmdCargar, 0, 6);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(dgdDetalle, 1);
    v->addLayout(BarraBotones({cmdAceptar, cmdSalir}));
    resize(720, 260);

    connect(cboTipoDocumento, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        txtSerie->clear();
        txtNumero->clear();
        // Clearing the boxes from code does not emit textEdited, so the two handlers below would
        // not unload the document; it has to be done here.
        VaciarGrilla();
    });
    // The void acts on the document loaded: a change of the boxes unloads it.
    connect(txtSerie, &QLineEdit::textEdited, this, [this] { VaciarGrilla(); });
    connect(txtNumero, &QLineEdit::textEdited, this, [this] { VaciarGrilla(); });
    connect(cmdCargar, &QPushButton::clicked, this, &frmAnularTransaccionCtaCte::CargarDocumento);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmAnularTransaccionCtaCte::cmdAceptar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmAnularTransaccionCtaCte::cmdSalir_Click);
}

void frmAnularTransaccionCtaCte::Abrir(QWidget* padre) {
    frmAnularTransaccionCtaCte w(padre);
    w.InicializarFormulario();
    // A reject() issued before exec() would not stop the dialog from showing, so the checks leave
    // this property as a mark.
    if (w.property("cerrado").toBool()) return;  // closed by a check as it opened
    w.exec();
}

// Grid, document and check result go together; leaving m_verificado set would let the next
// document skip its checks.
void frmAnularTransaccionCtaCte::VaciarGrilla() {
    m_modelo->clear();
    m_doc = AnulacionCtaCte::Documento();
    m_verificado = false;
}

void frmAnularTransaccionCtaCte::InicializarFormulario() {
    cboTipoDocumento->clear();
    cboTipoDocumento->addItems(AnulacionCtaCte::Tipos());
    // Filling the list and selecting the type can fire the change handler, which clears series and
    // number, so the boxes are filled only after this.
    cboTipoDocumento->setCurrentIndex(iTipo);
    cboTipoDocumento->setEnabled(false);
    // Other types stop here with the boxes enabled, and the document is loaded with the button.
    if (iTipo != AnulacionCtaCte::PADE) return;
    txtSerie->setText(sNroSerie);
    txtNumero->setText(sNroDoc);
    txtSerie->setEnabled(false);
    txtNumero->setEnabled(false);
    cmdCargar->setEnabled(false);
    CargarDocumento();
    // Whatever the load found, the already-void check runs.
    if (!m_doc.Cargado()) {
        QString motivo;
        AnulacionCtaCte::Documento d;
        // Built by hand from the caller's values because the load gave no document. It serves for
        // this check alone and never reaches m_doc, so it cannot be voided.
        d.iTipo = iTipo;
        d.sSerie = sNroSerie.trimmed();
        d.sNumero = sNroDoc.trimmed();
        d.nNumero = d.sNumero.toLongLong();
        // The reason is recognised by its exact text: changing the wording where it is produced
        // means changing it here too. Other rejections are passed over, and the dialog opens with
        // nothing loaded.
        if (AnulacionCtaCte::ValidarAnulacion(d, &motivo) == AnulacionCtaCte::Verificacion::Rechazado &&
            motivo == "El documento seleccionado ya se encuentra anulado") {
            MsgBox(motivo, Icono::Informacion, Botones::Aceptar, "Mensaje");
            setProperty("cerrado", true);
            reject();
        }
    }
}

void frmAnularTransaccionCtaCte::CargarDocumento() {
    using AnulacionCtaCte::Carga;
    AnulacionCtaCte::Documento doc;
    const Carga c =
        AnulacionCtaCte::CargarDocumento(cboTipoDocumento->currentIndex(), txtSerie->text(), txtNumero->text(), doc);
    // The previous document is dropped whatever the load returned, so after a failed load Accept
    // has nothing to act on.
    VaciarGrilla();
    switch (c) {
    case Carga::Vacia:
    // These two results add no message here.
    case Carga::Fallo: return;
    case Carga::NumeroInvalido:
        MsgBox(QString::fromUtf8("Valor de Numero no válido"), Icono::Informacion, Botones::Aceptar, "Mensaje");
        txtNumero->setFocus();
        return;
    case Carga::NoExiste:
        MsgBox(QString::fromUtf8("Documento no existe o no es válido"), Icono::Informacion, Botones::Aceptar,
               "Mensaje");
        return;
    case Carga::Cargado: break;
    }
    m_doc = doc;
    m_modelo->setHorizontalHeaderLabels(doc.aCaptions);
    const bool pago = doc.iTipo == AnulacionCtaCte::PADE;
    for (const auto& fila : doc.aFilas) {
        QList<QStandardItem*> items;
        for (int i = 0; i < fila.size(); ++i) {
            QString texto = ValidaNulo(fila[i]);
            const QString campo = doc.aCaptions.value(i);
            // The column's caption decides the format, so renaming a caption changes how its
            // values show. Amounts get two decimals; a payment's eight-character Fecha is
            // rearranged from yyyymmdd to dd/mm/yyyy, and one of another length is shown as it
            // came.
            if (campo == "TotVta" || campo == "TotVtaUSD" || campo == "Monto")
                texto = FormatoNumero(fila[i].toDouble(), Formato::kDosDecimales);
            else if (campo == "FechaEmision" && !texto.isEmpty())
                texto = FormatoFecha(LeerFechaBD(fila[i]), "dd/mm/yyyy");
            else if (pago && campo == "Fecha" && texto.size() == 8)
                texto = texto.mid(6, 2) + "/" + texto.mid(4, 2) + "/" + texto.left(4);
            items << new QStandardItem(texto);
        }
        m_modelo->appendRow(items);
    }
    for (int i = 0; i < doc.aAnchos.size(); ++i) dgdDetalle->setColumnWidth(i, doc.aAnchos[i]);
    // The result can be ignored: m_verificado keeps it for the Accept button, and a rejection
    // closes the dialog by itself.
    ValidarAnulacion();
}

// Tells apart three outcomes. A pass sets m_verificado; a rejection is final and closes the
// dialog; a check that could not be made leaves the document loaded, so Accept can try it again.
bool frmAnularTransaccionCtaCte::ValidarAnulacion() {
    m_verificado = false;
    if (!m_doc.Cargado()) return false;
    QString motivo;
    switch (AnulacionCtaCte::ValidarAnulacion(m_doc, &motivo)) {
    case AnulacionCtaCte::Verificacion::Valido: m_verificado = true; return true;
    case AnulacionCtaCte::Verificacion::Rechazado:
        MsgBox(motivo, Icono::Informacion, Botones::Aceptar, "Mensaje");
        // The mark serves a rejection during opening, which Abrir reads before exec(); once the
        // dialog is running, reject() alone closes it.
        setProperty("cerrado", true);
        reject();
        return false;
    case AnulacionCtaCte::Verificacion::NoVerificado: break;
    }
    MsgBox(QString::fromUtf8("No se pudo comprobar el documento en la central: no se anulará."), Icono::Exclamacion,
           Botones::Aceptar, "Mensaje");
    return false;
}

void frmAnularTransaccionCtaCte::cmdAceptar_Click() {
    if (!m_doc.Cargado()) {
        MsgBox("Debe cargar el documento a anular", Icono::Informacion, Botones::Aceptar, "Mensaje");
        return;
    }
    // A document whose checks could not run is not voided.
    if (!m_verificado && !ValidarAnulacion()) return;
    if (MsgBox("Esta seguro de anular el documento?", Icono::Pregunta, Botones::SiNo, "Confirme") != Respuesta::Si)
        return;
    // Emptied first so that a name from an earlier authorisation cannot go with this void.
    txtsupervisor->clear();
    // Without authorisation the dialog stays open with the document still loaded and checked.
    if (!PedirAutorizacion(*this, this)) return;
    const AnulacionCtaCte::Resultado r = AnulacionCtaCte::Anular(m_doc, txtsupervisor->text().trimmed());
    Mostrar(r.desenlace);
    if (r.desenlace.Grabado())
        MsgBox(QString::fromUtf8("Se anuló el documento!"), Icono::Informacion, Botones::Aceptar, "Mensaje");
    // Closes whether or not the void was stored; the outcome has been shown by then, and a further
    // try means opening the dialog again.
    accept();
}

void frmAnularTransaccionCtaCte::cmdSalir_Click() { reject(); }
