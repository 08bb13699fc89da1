/*
 * Asks for the opening cash in soles and dollars and opens the till with it. Mostrar keeps a
 * single window that does not block the caller; the event filter tidies each amount as the focus
 * leaves its box. The handler of "Grabar" reads both boxes again, calls AperturarCaja and, once
 * that succeeds, switches the current till window to the open state. A refused amount or a failed
 * opening leaves the window up with what was typed.
 */
#include "till/FrmApertura.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Puntero.h"
#include "till/AperturaCaja.h"
#include "till/VentanaCaja.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"

FrmApertura::FrmApertura(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmApertura");
    setWindowTitle(QString::fromUtf8("Información de Apertura de Caja"));
    Label1 = new QLabel("Ingrese Importe Inicial de Caja", this);
    Label2 = new QLabel("Importe Soles", this);
    Label3 = new QLabel("Importe Dolares", this);
    txtimporsoles = new QLineEdit("0.00", this);
    TxtImporDolares = new QLineEdit("0.00", this);
    CmdGrabar = new QPushButton("&Grabar", this);
    Command1 = new QPushButton("&Cancelar", this);
    Label1->setObjectName("Label1");
    Label2->setObjectName("Label2");
    Label3->setObjectName("Label3");
    txtimporsoles->setObjectName("txtimporsoles");
    TxtImporDolares->setObjectName("TxtImporDolares");
    CmdGrabar->setObjectName("CmdGrabar");
    Command1->setObjectName("Command1");
    for (QLineEdit* caja : {txtimporsoles, TxtImporDolares}) {
        caja->setAlignment(Qt::AlignRight);
        caja->installEventFilter(this);
    }
    // Enter presses no button: only "Grabar" stores.
    CmdGrabar->setAutoDefault(false);
    Command1->setAutoDefault(false);

    auto* g = new QGridLayout;
    g->addWidget(Label2, 0, 0);
    g->addWidget(Label3, 0, 1);
    g->addWidget(txtimporsoles, 1, 0);
    g->addWidget(TxtImporDolares, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdGrabar);
    botones->addWidget(Command1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addLayout(g);
    v->addLayout(botones);
    setTabOrder(txtimporsoles, TxtImporDolares);
    setTabOrder(TxtImporDolares, CmdGrabar);
    setTabOrder(CmdGrabar, Command1);
    connect(CmdGrabar, &QPushButton::clicked, this, &FrmApertura::cmdGrabar_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmApertura::Command1_Click);
}

void FrmApertura::Mostrar(QWidget* padre) {
    // The window deletes itself on closing, and QPointer then turns null by itself, so the next
    // call builds a fresh one with both amounts at "0.00". A plain pointer would be left dangling.
    static QPointer<FrmApertura> ventana;
    if (!ventana) {
        ventana = new FrmApertura(padre ? padre : VentanaPrincipal());
        ventana->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Also brings forward a window that was already open, keeping the amounts typed in it.
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

// Watches the focus of both amount boxes. The event itself is not swallowed here: it goes on to
// the base class, so the box still handles its own focus change.
bool FrmApertura::eventFilter(QObject* objeto, QEvent* evento) {
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (caja && evento->type() == QEvent::FocusIn) {
        // After the click that gave the focus, so the click does not undo it.
        QTimer::singleShot(0, caja, &QLineEdit::selectAll);
    } else if (caja && evento->type() == QEvent::FocusOut) {
        // What is no opening amount stays as typed: "Grabar" tells it.
        bool ok = false;
        const double valor = LeerImporte(caja->text(), &ok, kLimitesMonto);
        if (ok) caja->setText(FormatoNumero(valor, Formato::kMiles));
    }
    return QDialog::eventFilter(objeto, evento);
}

// The boxes are read in order and the first one refused ends the handler, before AperturarCaja is
// reached.
void FrmApertura::cmdGrabar_Click() {
    // The opening cash is an amount like any other: within the one bound,
    // no sign, whole cents; an empty box is 0.
    if (!MontoDeCaja(txtimporsoles, Label2->text(), &nImporSoles) ||
        !MontoDeCaja(TxtImporDolares, Label3->text(), &nImporDolares))
        return;
    PunteroEspera();
    const ResultadoApertura r = AperturarCaja(Soles::DeDecimal(nImporSoles), Dolares::DeDecimal(nImporDolares));
    // Restored before the outcome is looked at, so no message box appears under the wait pointer.
    PunteroNormal();
    switch (r.estado) {
    case ResultadoApertura::CierrePendiente:
        MsgBox(QString::fromUtf8("No se puede aperturar la caja: hay un cierre de caja pendiente. "
                                 "Complete primero el Reporte Z."),
               Icono::Informacion, Botones::Aceptar, "Mensaje");
        // Returns without closing, as a failure does: the cashier can try again or cancel.
        return;
    case ResultadoApertura::Fallida:
        MsgBox("No se pudo aperturar la Caja." + (r.sAviso.isEmpty() ? QString() : " " + r.sAviso), Icono::Informacion,
               Botones::Aceptar, "Mensaje");
        return;
    case ResultadoApertura::Aperturada: break;
    }
    MsgBox("Se ha aperturado la caja.", Icono::Ninguno);
    // There may be no current till window. The opening already stands by now, so only the refresh
    // of buttons and menus is skipped.
    VentanaCaja* principal = VentanaCajaActual();
    if (principal) {
        principal->HabilitarBotonesCaja(true);
        principal->ProcesoCaja(true);
    }
    // The two flags are tested apart because either kind of operation may have been closed; only
    // this one enables the resending of the earlier day's sales.
    if (r.bCerroOperaciones) {
        MsgBox(kMensajeOperacionesAnteriores, Icono::Informacion, Botones::Aceptar, "Mensaje");
        if (principal) principal->HabilitarSincronizarDiaAnterior();
    }
    if (r.bCerroParalelas) MsgBox(kMensajeOperacionesAnteriores, Icono::Informacion, Botones::Aceptar, "Mensaje");
    close();
}

void FrmApertura::Command1_Click() { close(); }
