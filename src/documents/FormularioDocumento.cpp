/*
 * Common part of the dialogs that reprint or void a document: it searches, loads and shows one. A
 * search or the newest document fills the boxes through Llenar, CargaTransaccion reads the code
 * back from the hidden txtTransaccion, and a successful load is recorded in m_nCodigoCargado. That
 * code is 0 while no document is loaded, and the action button depends on it. Disponer has to be
 * called once with the action button, since the constructor creates the controls but no layout.
 */
#include "documents/FormularioDocumento.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "ui/Controles.h"

namespace {
const char* const kSinCoincidencias = "No existen coincidencias para el documento";
// Covers both Enter keys: Key_Return is the main one and Key_Enter the one on the numeric pad.
bool EsEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

FormularioDocumento::FormularioDocumento(PantallaDocumento pantalla, QWidget* parent)
    : QDialog(parent), m_pantalla(pantalla) {
    lblDocumento = new QLabel("&Documento:", this);
    lblSerie = new QLabel("&Serie", this);
    lblNumero = new QLabel(QString::fromUtf8("&Número"), this);
    txtSerie = new QLineEdit(this);
    txtSerie->setObjectName("txtSerie");
    txtNumero = new QLineEdit(this);
    txtNumero->setObjectName("txtNumero");
    lblSerie->setBuddy(txtSerie);
    lblNumero->setBuddy(txtNumero);
    lblDocumento->setBuddy(txtSerie);
    txttipo = new QLineEdit(this);
    txttipo->setObjectName("txttipo");
    txttipo->hide();
    // Hidden, yet part of the flow: it carries the operation code from Llenar to CargaTransaccion,
    // and HabilitarTrasBusqueda compares it with the loaded code.
    txtTransaccion = new QLineEdit(this);
    txtTransaccion->setObjectName("txtTransaccion");
    txtTransaccion->hide();
    chkAlterno = new QCheckBox("&O/C, NC , PADE,  PADV", this);
    chkAlterno->setObjectName("chkAlterno");
    txtTexto = new QPlainTextEdit(this);
    txtTexto->setObjectName("txtTexto");
    txtTexto->setReadOnly(true);
    txtTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fijo("Courier New", 10);
    fijo.setStyleHint(QFont::TypeWriter);
    txtTexto->setFont(fijo);
    txtTexto->setMinimumSize(360, 380);
    cmdBuscar = NuevoBoton(this, "cmdBuscar", "&Buscar");
    cmdSalir = NuevoBoton(this, "cmdSalir", "&Salir");

    connect(cmdBuscar, &QPushButton::clicked, this, &FormularioDocumento::BuscarDocumento);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    // toggled fires for changes made by code too, so the setChecked in eventFilter switches the
    // family of documents just as a click does.
    connect(chkAlterno, &QCheckBox::toggled, this, &FormularioDocumento::chkAlterno_Cambio);
    // The number drops no key: "-5" typed is refused as no number, never
    // taken for document 5.
    for (QWidget* w :
         {static_cast<QWidget*>(txtNumero), static_cast<QWidget*>(txtSerie), static_cast<QWidget*>(chkAlterno)})
        w->installEventFilter(this);
}

bool FormularioDocumento::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtNumero || objeto == txtSerie) {
        if (EsEnter(evento)) {
            BuscarDocumento();
            // The key is consumed here; passed on, it could also press the dialog's default
            // button.
            return true;
        }
        if (objeto == txtNumero && evento->type() == QEvent::FocusOut) {
            // Leaving the box by the keyboard or the mouse searches; a message
            // box or another window taking the focus does not.
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if ((razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::MouseFocusReason ||
                 razon == Qt::OtherFocusReason) &&
                !txtNumero->text().trimmed().isEmpty())
                BuscarDocumento();
        }
    } else if (objeto == chkAlterno && EsEnter(evento)) {
        chkAlterno->setChecked(!chkAlterno->isChecked());
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// The new layout belongs to the dialog, so this can run only once. The button given is placed
// beside cmdSalir.
void FormularioDocumento::Disponer(QPushButton* cmdAccion) {
    auto* busqueda = new QGridLayout;
    busqueda->addWidget(lblDocumento, 1, 0);
    busqueda->addWidget(lblSerie, 0, 1);
    busqueda->addWidget(lblNumero, 0, 2);
    busqueda->addWidget(txtSerie, 1, 1);
    busqueda->addWidget(txtNumero, 1, 2);
    busqueda->addWidget(cmdBuscar, 1, 3);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(busqueda);
    raiz->addWidget(chkAlterno);
    raiz->addWidget(txtTexto);
    raiz->addLayout(BarraBotones({cmdAccion, cmdSalir}));
}

// m_sTexto keeps the text with its own line ends; only the copy on screen is changed. The pair
// "\r\n" must be replaced before the single '\r', or each such line end would show as two.
void FormularioDocumento::MostrarTexto(const QString& sTexto) {
    m_sTexto = sTexto;
    QString visible = sTexto;
    visible.replace("\r\n", "\n");
    visible.replace('\r', '\n');
    txtTexto->setPlainText(visible);
}

void FormularioDocumento::VaciarTexto() {
    m_sTexto.clear();
    txtTexto->clear();
}

// The code is written with a "0" in front, which LeerCodigo reads back unchanged in value: 1234
// becomes "01234" and then 1234 again. Nothing is loaded until CargaTransaccion is called.
void FormularioDocumento::Llenar(const DocumentoHallado& doc) {
    txttipo->setText(doc.tipoDoc ? Codigo(*doc.tipoDoc) : QString());
    txtSerie->setText(doc.cDocSerie);
    txtNumero->setText(doc.cDocCodigo);
    txtTransaccion->setText("0" + QString::number(doc.cOperCode));
}

void FormularioDocumento::BuscarDocumento() {
    // A message box or a disabled button can move the focus while a search runs, and the focus
    // leaving txtNumero would start another one inside it. The flag blocks that, so every path
    // must reach the line that clears it at the end.
    if (m_bBuscando) return;
    m_bBuscando = true;
    QVector<DocumentoHallado> hallados;
    const auto r =
        ConsultaDocumentos::Buscar(m_pantalla, chkAlterno->isChecked(), txtSerie->text(), txtNumero->text(), hallados);
    // A failed query matches neither branch: it has already been told, and what was loaded before
    // stays as it was.
    if (r == ConsultaDocumentos::Busqueda::NumeroInvalido) {
        MsgBox(QString::fromUtf8("El número de documento solo admite dígitos."), Icono::Ninguno);
    } else if (r == ConsultaDocumentos::Busqueda::Hallados) {
        if (hallados.isEmpty()) {
            MsgBox(kSinCoincidencias, Icono::Ninguno);
            VaciarTexto();
            txtTransaccion->clear();
            AlRechazarCarga();
            BotonAccion()->setEnabled(false);
        } else {
            // Only a single match is loaded. With several, the boxes stay as typed and the button
            // depends on whether the document loaded earlier still matches the hidden code.
            if (hallados.size() == 1) {
                Llenar(hallados.first());
                CargaTransaccion();
            }
            BotonAccion()->setEnabled(HabilitarTrasBusqueda());
        }
    }
    m_bBuscando = false;
}

// When there is no sale to show it returns without a message and leaves the boxes as they are.
// AlHallarUltimaVenta runs after the boxes are filled and before the load.
void FormularioDocumento::Busca_operacion() {
    DocumentoHallado doc;
    if (!ConsultaDocumentos::UltimaVenta(m_pantalla, doc)) return;
    Llenar(doc);
    AlHallarUltimaVenta(doc);
    CargaTransaccion();
}

void FormularioDocumento::Busca_operparalela() {
    DocumentoHallado doc;
    if (!ConsultaDocumentos::UltimaOperacionParalela(doc)) return;
    Llenar(doc);
    CargaTransaccion();
}

void FormularioDocumento::chkAlterno_Cambio(bool marcado) {
    // What was loaded belongs to the other family of documents: it is no
    // longer the one to print or void.
    VaciarTexto();
    txtTransaccion->clear();
    // Set to 0 before searching, so that a nonzero code after it proves that this search loaded a
    // document. Otherwise the check at the end disables the button.
    m_nCodigoCargado = 0;
    if (marcado) {
        txttipo->clear();
        txtNumero->clear();
        txtSerie->clear();
        // The newest advance-sale document, loaded once (its refusals and
        // messages are told once).
        Busca_operparalela();
    } else {
        Busca_operacion();
    }
    if (m_nCodigoCargado == 0) AlRechazarCarga();
}

// True only if the hidden code is the one loaded: with 1234 loaded, "01234" passes, while an empty
// box or another code does not.
bool FormularioDocumento::HabilitarTrasBusqueda() const {
    qint64 nCodigo = 0;
    return m_nCodigoCargado != 0 && ConsultaDocumentos::LeerCodigo(txtTransaccion->text(), nCodigo) &&
           nCodigo == m_nCodigoCargado;
}

void FormularioDocumento::AlRechazarCarga() {
    m_nCodigoCargado = 0;
    BotonAccion()->setEnabled(false);
}

// Works on dFechaOper and bConDolares, so both must already belong to the new document. Without a
// rate for that day, nTipoCambioDoc keeps its previous value.
void FormularioDocumento::CapturaTipoCambio() {
    double nTipo = 0;
    if (ConsultaDocumentos::TipoCambioDelDia(dFechaOper.date(), nTipo)) nTipoCambioDoc = nTipo;
    else if (bConDolares)  // only a document in dollars needs the rate
        MsgBox(QString::fromUtf8("Para registrar ventas en dólares debe registrar el tipo de cambio"), Icono::Ninguno);
}

// An empty or unreadable code ends the load in silence. Each refusal passes through
// AlRechazarCarga, which sets the loaded code to 0. The form's type, date and lines are replaced
// only after a full load, so after a refusal they may still be those of the previous document.
void FormularioDocumento::CargaTransaccion() {
    qint64 nCodigo = 0;
    if (!ConsultaDocumentos::LeerCodigo(txtTransaccion->text(), nCodigo)) return;
    const bool bAlterno = chkAlterno->isChecked();
    DocumentoCargado doc;
    using ConsultaDocumentos::Carga;
    const Carga r = ConsultaDocumentos::Cargar(m_pantalla, bAlterno, nCodigo, doc);
    const bool anulacion = m_pantalla == PantallaDocumento::Anulacion;
    switch (r) {
    case Carga::Fallo:
    case Carga::YaAnulado: AlRechazarCarga(); return;
    case Carga::SinFilas:
        // While bCargando is set, a missing document gives no message, but the text and the code
        // are still cleared.
        if (!bCargando)
            MsgBox(QString::fromUtf8(anulacion ? "El número de transacción no existe o ya ha sido cerrada."
                                               : "El número de transacción no existe."),
                   Icono::Ninguno);
        VaciarTexto();
        txtTransaccion->clear();
        AlRechazarCarga();
        return;
    case Carga::NoEsVenta:
        MsgBox(QString::fromUtf8("No es una transacción de venta."), Icono::Ninguno);
        AlRechazarCarga();
        return;
    case Carga::EsAnulacion:
        MsgBox(QString::fromUtf8("Esta es una transacción de anulación. No puede ser anulada"), Icono::Ninguno);
        AlRechazarCarga();
        return;
    case Carga::EsLiquidacion:
        // The one refusal that still updates the form: the cash and change of the liquidation are
        // kept.
        nEfectivoDoc = doc.nEfectivoDoc;
        nVueltoDoc = doc.nVueltoDoc;
        MsgBox(QString::fromUtf8("Esta es una transacción de liquidación. No puede ser anulada"), Icono::Ninguno);
        BotonAccion()->setEnabled(false);
        AlRechazarCarga();
        return;
    case Carga::Cargado: break;
    }
    tipo = doc.tipo;
    dFechaOper = doc.dFechaOper;
    aLineas = doc.aLineas;
    nLineas = aLineas.size();
    bConDolares = doc.bConDolares;
    if (bAlterno) {
        nEfectivoDoc = doc.nEfectivoDoc;
        nVueltoDoc = doc.nVueltoDoc;
    }
    // The order matters: the document is recorded first, the rate is looked up with its date, and
    // the text is shown last, when all its data is in place.
    RecordarCargado(nCodigo);
    CapturaTipoCambio();
    MuestraTransaccion();
}

// Copies the boxes as they stand at the load, so later typing does not alter what is held about
// the loaded document. Llenar must therefore have filled them before.
void FormularioDocumento::RecordarCargado(qint64 nCodigo) {
    m_nCodigoCargado = nCodigo;
    m_sTipoCargado = txttipo->text().trimmed();
    m_sSerieCargada = txtSerie->text().trimmed();
    m_sNumeroCargado = txtNumero->text().trimmed();
}
