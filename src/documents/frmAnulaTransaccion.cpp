/*
 * Shows a stored document as a rebuilt ticket and voids it on request. Loading ends in
 * MuestraTransaccion, which gathers the form's fields, has the ticket built and keeps it in
 * m_ticket and in the screen's pieces. cmdAnular_Click later hands that same ticket to
 * AnulacionDocumento, together with the values remembered at load time. The two steps are tied by
 * m_nCodigoCargado: a void starts only while the code box still names the loaded document.
 */
#include "documents/frmAnulaTransaccion.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/Documento.h"
#include "core/Entorno.h"
#include "documents/AnulacionDocumento.h"
#include "documents/EntregasAnulacion.h"
#include "loyalty/ServicioPuntos.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

frmAnulaTransaccion::frmAnulaTransaccion(QWidget* parent) : FormularioDocumento(PantallaDocumento::Anulacion, parent) {
    setObjectName("frmAnulaTransaccion");
    setWindowTitle(QString::fromUtf8("Anula Transacción"));
    txtsupervisor = new QLineEdit(this);
    txtsupervisor->setObjectName("txtsupervisor");
    txtsupervisor->hide();
    cmdAnular = NuevoBoton(this, "cmdAnular", "&Anular");
    chkAlterno->setFont(QFont("Tahoma"));

    Disponer(cmdAnular);

    AplicarFiltroTecla(txtTransaccion, {4});
    txtTransaccion->installEventFilter(this);
    connect(cmdAnular, &QPushButton::clicked, this, &frmAnulaTransaccion::cmdAnular_Click);
}

// Enter and loss of focus both load the typed code. Enter is consumed here, so the box and the
// base filter do not handle it a second time; a focus change is still passed on.
bool frmAnulaTransaccion::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtTransaccion) {
        const bool enter =
            evento->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Return ||
                                                   static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Enter);
        if (enter || evento->type() == QEvent::FocusOut) CargaTransaccion();
        if (enter) return true;
    }
    return FormularioDocumento::eventFilter(objeto, evento);
}

void frmAnulaTransaccion::Form_Load() {
    EntregarPuntosPendientes();
    EntregarAnulacionesPagoPendientes(false);
    bCargando = true;
    Busca_operacion();
    bCargando = false;
}

void frmAnulaTransaccion::MuestraTransaccion() {
    DatosAnulacion d;
    d.bAlterno = chkAlterno->isChecked();
    ConsultaDocumentos::LeerCodigo(txtTransaccion->text(), d.nCodigo);
    d.tipo = tipo;
    d.dFechaOper = dFechaOper;
    d.aLineas = aLineas;
    d.nEfectivoDoc = nEfectivoDoc;
    d.nVueltoDoc = nVueltoDoc;
    d.sSerie = txtSerie->text();
    d.sNumero = txtNumero->text();
    // Starting from the last ticket, and for a sale from the screen's sIdLocalPuntos, means that a
    // value the builder leaves alone keeps what it had instead of going blank.
    TicketAnulacion t = m_ticket;
    if (!d.bAlterno) t.sIdLocalPuntos = sIdLocalPuntos;
    if (!ArmarTicketAnulacion(d, t)) {
        // Without its ticket the document cannot be voided.
        AlRechazarCarga();
        return;
    }
    GuardarTicket(t);
}

void frmAnulaTransaccion::GuardarTicket(const TicketAnulacion& t) {
    m_ticket = t;
    sTextoCabecera = t.sTextoCabecera;
    sTextoCuerpo = t.sTextoCuerpo;
    sTextoTotales = t.sTextoTotales;
    sTextoDocumento = t.sTextoDocumento;
    sTarjetaPuntos = t.sTarjetaPuntos;
    dFechaPuntos = t.dFechaPuntos;
    nTotalPuntos = t.nTotalPuntos;
    // The premises belong to sales only, so an advance-sale ticket leaves the screen's value as it
    // was.
    if (!chkAlterno->isChecked()) sIdLocalPuntos = t.sIdLocalPuntos;
    MostrarTexto(t.Texto());
}

// A loaded code of 0 means that nothing is loaded, so a typed 0 must not match it. With 1520
// loaded and 1521 in the box, the result is false and the button goes off as a side effect.
bool frmAnulaTransaccion::CargadoVigente() {
    qint64 nCodigo = 0;
    if (ConsultaDocumentos::LeerCodigo(txtTransaccion->text(), nCodigo) && nCodigo == m_nCodigoCargado &&
        m_nCodigoCargado != 0)
        return true;
    cmdAnular->setEnabled(false);
    return false;
}

void frmAnulaTransaccion::cmdAnular_Click() {
    if (!cmdAnular->isEnabled() || !CargadoVigente()) return;
    // Code, series and number come from what was remembered at load, so later edits of the series
    // and number boxes do not reach the void.
    DocumentoAnular doc;
    doc.bAlterno = chkAlterno->isChecked();
    doc.nCodigo = m_nCodigoCargado;
    doc.tipo = tipo;
    doc.tipoDoc = TipoDocumentoDe(m_sTipoCargado);
    doc.cDocSerie = m_sSerieCargada;
    doc.cDocCodigo = m_sNumeroCargado;
    doc.aLineas = aLineas;
    doc.ticket = m_ticket;
    AnulacionDocumento anulacion(doc);
    anulacion.Autorizar = [this](QString& sSupervisor) {
        return PedirAutorizacion(*this, this, QString(), &sSupervisor);
    };
    anulacion.ConfirmarLiquidacion = [] {
        return MsgBox(QString::fromUtf8("Este es un documento proveniente de una Liquidación \r"
                                        "Al Anular el documento se anulara la liquidación \r"
                                        "Desea Continuar?"),
                      Icono::Pregunta, Botones::SiNo, QString::fromUtf8("Confirmación"), 2) == Respuesta::Si;
    };
    // What the void did is told once it is over (and its ticket printed).
    const Desenlace d = anulacion.Anular();
    Mostrar(d);
    // A cancelled void leaves the button on for another try; any other outcome turns it off.
    if (d.fin == Desenlace::Fin::Cancelado) return;
    cmdAnular->setEnabled(false);
    // Zeroing the loaded code makes CargadoVigente refuse the document that was just voided.
    if (d.Grabado()) {
        sTarjetaPuntos.clear();
        m_ticket.sTarjetaPuntos.clear();
        m_nCodigoCargado = 0;
        // The code is read from doc because m_nCodigoCargado is already 0 here.
        const QString documento =
            m_sSerieCargada.trimmed().isEmpty()
                ? "la transacción " + QString::number(doc.nCodigo)
                : "el documento " + TextoDocumento(m_sSerieCargada, m_sNumeroCargado.trimmed().toLongLong());
        MsgBox(QString::fromUtf8("Se anuló ") + documento + ".", Icono::Informacion);
    }
}
