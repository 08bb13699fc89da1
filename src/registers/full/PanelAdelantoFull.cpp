/*
 * Builds the advance payment widgets as one tab page and two frames, and carries the operator's
 * input between them, the search dialog and the recording. A payment picked in the dialog comes
 * back to TomarBusqueda, which fills both the tab and the frame of the picked payment. The amount
 * typed is read by LeerPago, while Copiar hands on the operation code and the gloss. The gloss
 * lives in two boxes joined by a one-way signal: txtGlosa1 overwrites txtGlosa, and txtGlosa is
 * the one Copiar reads.
 */
#include "registers/full/PanelAdelantoFull.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/Entorno.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/full/TotalesVentaFull.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Controles.h"

using namespace CajaFull;

PanelAdelantoFull::PanelAdelantoFull(QWidget* ventana, ReceptorBusqueda& receptor)
    : QObject(ventana), m_ventana(ventana), m_receptor(receptor) {
    // The tab.
    m_pagina = new QWidget;
    txtTX = Caja(m_pagina, "txtTX");
    cmdPagoAdelantado = Boton(m_pagina, "cmdPagoAdelantado", "...");
    txtEstado = Caja(m_pagina, "txtEstado");
    txtEstado->setText("INGRESADO");
    SoloLectura(txtEstado);
    // As long as OperacionParalela.sGlosa at the head office, where it goes.
    txtGlosa = Caja(m_pagina, "txtGlosa", 255);
    auto* gPago = new QGridLayout(m_pagina);
    gPago->addWidget(new QLabel("Ver Pago Adelantado:", m_pagina), 0, 0);
    auto* filaTX = new QHBoxLayout;
    filaTX->addWidget(txtTX);
    filaTX->addWidget(cmdPagoAdelantado);
    gPago->addLayout(filaTX, 0, 1);
    gPago->addWidget(new QLabel("Estado:", m_pagina), 1, 0);
    gPago->addWidget(txtEstado, 1, 1);
    gPago->addWidget(new QLabel("Glosa:", m_pagina), 2, 0);
    gPago->addWidget(txtGlosa, 2, 1);
    gPago->setRowStretch(3, 1);

    // "Datos de Pago Adelantado" (placed by the window).
    frapade = new QGroupBox("Datos de Pago Adelantado");
    frapade->setObjectName("frapade");
    txtPADE = Caja(frapade, "txtPADE");
    SoloLectura(txtPADE);
    cmdBuscaPago = Boton(frapade, "cmdBuscaPago", "ALT+&P");
    txtGlosa1 = Caja(frapade, "txtGlosa1");
    txtimportepago = Caja(frapade, "txtimportepago");
    SoloLectura(txtimportepago);
    Label26 = new QLabel(" S/.", frapade);
    Label26->setObjectName("Label26");
    auto* gPade = new QGridLayout(frapade);
    gPade->addWidget(new QLabel("PAGO", frapade), 0, 0);
    gPade->addWidget(txtPADE, 0, 1);
    gPade->addWidget(cmdBuscaPago, 0, 2);
    gPade->addWidget(new QLabel("GLOSA", frapade), 1, 0);
    gPade->addWidget(txtGlosa1, 1, 1, 1, 2);
    gPade->addWidget(Label26, 2, 0);
    gPade->addWidget(txtimportepago, 2, 1);

    // The advance payment's amounts (placed by the window).
    fraPagoAdelantado = new QGroupBox;
    fraPagoAdelantado->setObjectName("fraPagoAdelantado");
    txtPagoAdelantado = Caja(fraPagoAdelantado, "txtPagoAdelantado");
    txtPADEDolares = Caja(fraPagoAdelantado, "txtPADEDolares");
    auto* lblPagoAdelantado = new QLabel("&PAGO ADELANTADO:", fraPagoAdelantado);
    lblPagoAdelantado->setBuddy(txtPagoAdelantado);
    auto* gPA = new QGridLayout(fraPagoAdelantado);
    gPA->addWidget(lblPagoAdelantado, 0, 0, 1, 2);
    gPA->addWidget(new QLabel("S/.", fraPagoAdelantado), 1, 0);
    gPA->addWidget(txtPagoAdelantado, 1, 1);
    gPA->addWidget(new QLabel("US$", fraPagoAdelantado), 2, 0);
    gPA->addWidget(txtPADEDolares, 2, 1);

    for (QLineEdit* c : {txtPagoAdelantado, txtPADEDolares, txtimportepago})
        c->setMinimumWidth(AnchoPara(c, "99,999.99"));
    for (QLineEdit* c : {txtPagoAdelantado, txtPADEDolares}) c->setText("0.00");

    connect(cmdBuscaPago, &QPushButton::clicked, this, &PanelAdelantoFull::cmdBuscaPago_Click);
    // Both buttons open the same search, and a choice made from either fills txtTX and txtPADE
    // alike.
    connect(cmdPagoAdelantado, &QPushButton::clicked, this, &PanelAdelantoFull::cmdBuscaPago_Click);
    // The note's gloss is the operation's.
    connect(txtGlosa1, &QLineEdit::textChanged, txtGlosa, &QLineEdit::setText);
}

// Changes texts only; which frames are visible stays with OcultarParaTipo, MostrarPagoElegido and
// NuevoImporte.
void PanelAdelantoFull::Reiniciar() {
    txtPagoAdelantado->setText("0.00");
    txtimportepago->setText("0.00");
    // txtGlosa is cleared by name as well, because textChanged fires only when txtGlosa1 really
    // changes: a gloss typed straight into the tab would otherwise stay.
    for (QLineEdit* c : {txtPADE, txtGlosa1, txtGlosa, txtTX}) c->clear();
}

// With frapade hidden, FaltaPagoElegido answers false, so a type that needs no picked payment is
// not held up by the empty txtPADE.
void PanelAdelantoFull::OcultarParaTipo() {
    fraPagoAdelantado->setVisible(false);
    txtPADE->clear();
    txtimportepago->setText("0.00");
    txtGlosa1->clear();
    txtTX->clear();
    txtGlosa->clear();
    frapade->setVisible(false);
}

void PanelAdelantoFull::MostrarPagoElegido() { frapade->setVisible(true); }

// Leaves frapade and txtPADE untouched; a payment picked earlier is emptied by OcultarParaTipo.
void PanelAdelantoFull::NuevoImporte(bool mostrar) {
    fraPagoAdelantado->setVisible(mostrar);
    txtTX->clear();
    txtGlosa->clear();
    txtPagoAdelantado->setText("0.00");
    txtPADEDolares->setText("0.00");
}

// The receiver and the kind of search are set before Inicio and exec. Nothing is read from the
// dialog afterwards, since the choice arrives through the receiver.
void PanelAdelantoFull::cmdBuscaPago_Click() {
    frmBusquedaArticulos dlg(m_ventana);
    dlg.frmPadre = &m_receptor;
    dlg.pOpcion = "PagoAdelantado";
    dlg.Inicio();
    dlg.exec();
}

// Takes the code from column 0, the amount from column 7 and the currency from column 8. A column
// the row lacks reads as an empty string, so a short row gives blanks instead of an index error.
void PanelAdelantoFull::TomarBusqueda(const QStringList& fila) {
    const QString codigo = fila.value(0);
    txtTX->setText(codigo);
    txtPADE->setText(codigo);
    QVector<OperacionVinculada> ops;
    QString glosa;
    // The row is used for code, amount and currency only; name and gloss come from a fresh read of
    // the operation. If that read fails or finds nothing, the gloss is left blank and the rest of
    // the choice still stands.
    if (LeerOperacionVinculada(codigo.toLongLong(), &ops) && !ops.isEmpty())
        glosa = ops[0].sNombre + " - " + ops[0].sGlosa;
    // This also writes txtGlosa through the signal, so the picked payment's name and gloss become
    // the gloss that Copiar hands over.
    txtGlosa1->setText(glosa);
    txtimportepago->setText(fila.value(7));
    // Only "1" shows soles; any other value, a missing column included, shows dollars.
    Label26->setText(fila.value(8) == "1" ? "S/." : "US$");
}

// isHidden tells whether the frame itself was hidden, whereas isVisible would also be false while
// a parent is not on screen.
bool PanelAdelantoFull::FaltaPagoElegido() const { return !frapade->isHidden() && txtPADE->text().isEmpty(); }

QString PanelAdelantoFull::PagoAdelantado() const { return txtPagoAdelantado->text(); }

// An empty result means the amount was refused and the operator already told, so a caller has only
// to stop. bDolares picks the box that gets the focus, after the message is closed.
std::optional<Pago> PanelAdelantoFull::LeerPago() {
    QString sMensaje;
    bool bDolares = false;
    const std::optional<Pago> p =
        LeerPagoAdelantado(txtPagoAdelantado->text(), txtPADEDolares->text(), &sMensaje, &bDolares);
    if (!p) {
        MsgBox(sMensaje, Icono::Ninguno);
        EnfocarImporte(bDolares);
    }
    return p;
}

// Writes just these two fields and leaves the others of p as they are. A blank operation box gives
// 0 without going through CodigoDeTexto.
void PanelAdelantoFull::Copiar(PantallaVentaFull& p) const {
    p.nPagoNota = txtTX->text().trimmed().isEmpty() ? 0 : CodigoDeTexto(txtTX->text());
    p.txtGlosa = txtGlosa->text();
}

void PanelAdelantoFull::EnfocarImporte(bool dolares) {
    (dolares ? txtPADEDolares : txtPagoAdelantado)->setFocus(Qt::OtherFocusReason);
}

void PanelAdelantoFull::EnfocarOperacion(Qt::FocusReason razon) { txtTX->setFocus(razon); }

bool PanelAdelantoFull::EscribeTexto(const QObject* objeto) const { return objeto == txtGlosa || objeto == txtGlosa1; }

// Returns false in every case, so Qt still does its own focus handling for the box. The cast holds
// because the line above lets through only the two amount boxes, both QLineEdit.
bool PanelAdelantoFull::Evento(QObject* objeto, QEvent* evento) {
    if (objeto != txtPagoAdelantado && objeto != txtPADEDolares) return false;
    auto* c = static_cast<QLineEdit*>(objeto);
    if (evento->type() == QEvent::FocusIn) {
        // One amount or the other: the other goes to "0.00"; the whole text
        // is selected, so what is typed at once replaces it.
        (c == txtPagoAdelantado ? txtPADEDolares : txtPagoAdelantado)->setText("0.00");
        c->selectAll();
        // Selected a second time once the event loop runs, because a mouse click places the cursor
        // after FocusIn and would drop the first selection. With c as context the call is dropped
        // if the box is gone by then.
        QTimer::singleShot(0, c, [c] { c->selectAll(); });
    } else if (evento->type() == QEvent::FocusOut) {
        // An amount shown as such; what is none stays as typed, for the
        // recording to tell.
        QString sMensaje;
        if (const auto m = Dinero::LeerCaja<Dinero::MonedaSoles>(c->text(), QString(), &sMensaje, false))
            c->setText(TotalesVentaFull::Formatear(*m));
    }
    return false;
}
