#include "registers/quick/frmVuelto.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Utilidades.h"

frmVuelto::frmVuelto(Soles iTotalVenta, QWidget* parent)
    : QDialog(parent), m_calculo(iTotalVenta, Dinero::TipoCambio::DeDecimal(nTipoCambio)) {
    setObjectName("frmVuelto");
    setWindowTitle("Pago en Efectivo");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QFont fuente("Courier New", 10);
    fuente.setStyleHint(QFont::Monospace);
    fuente.setBold(true);

    auto* grid = new QGridLayout;
    auto caja = [&](QLineEdit*& c, const char* nombre, const QString& etiqueta, bool editable, int fila) {
        c = new QLineEdit(this);
        c->setObjectName(nombre);
        c->setAlignment(Qt::AlignRight);
        c->setFont(fuente);
        auto* l = new QLabel(etiqueta, this);
        l->setBuddy(c);
        if (!editable) {
            c->setReadOnly(true);
            c->setFocusPolicy(Qt::NoFocus);
            c->setStyleSheet("QLineEdit { background-color: #ffffe1; }");
        }
        grid->addWidget(l, fila, 0);
        grid->addWidget(c, fila, 1);
    };
    caja(txtTotal, "txtTotal", "Total(S/.):", false, 0);
    caja(txtTotalDolares, "txtTotalDolares", "Total(U$):", false, 1);
    caja(txtEfectivo, "txtEfectivo", "Efectivo(&S/.):", true, 2);
    caja(txtEfectivoDolares, "txtEfectivoDolares", "Efectivo(&U$):", true, 3);
    caja(txtVueltoDolares, "txtVueltoDolares", "&Vuelto(U$):", true, 4);
    caja(txtVuelto, "txtVuelto", "Vuelto(S/.):", false, 5);

    cmdCalcular = new QPushButton("Ca&lcular", this);
    cmdAceptar = new QPushButton("&Aceptar", this);
    cmdSalir = new QPushButton("&Salir", this);
    cmdCalcular->setObjectName("cmdCalcular");
    cmdAceptar->setObjectName("cmdAceptar");
    cmdSalir->setObjectName("cmdSalir");
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {cmdCalcular, cmdAceptar, cmdSalir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(botones);

    setTabOrder(txtEfectivo, txtEfectivoDolares);
    setTabOrder(txtEfectivoDolares, txtVueltoDolares);
    // The cash boxes drop no key: "-5" or "1,23" typed is refused as it
    // stands, never taken for 5 or 123.
    for (QLineEdit* c : {txtEfectivo, txtEfectivoDolares, txtVueltoDolares}) c->installEventFilter(this);
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    connect(cmdCalcular, &QPushButton::clicked, this, &frmVuelto::CalculoVuelto_);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmVuelto::cmdAceptar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmVuelto::cmdSalir_Click);

    Mostrar();
    txtEfectivo->setFocus();
    txtEfectivo->selectAll();
}

void frmVuelto::Leer() {
    m_calculo.txtEfectivo = txtEfectivo->text();
    m_calculo.txtEfectivoDolares = txtEfectivoDolares->text();
    m_calculo.txtVueltoDolares = txtVueltoDolares->text();
    m_calculo.txtVuelto = txtVuelto->text();
}

void frmVuelto::Mostrar() {
    txtTotal->setText(m_calculo.txtTotal);
    txtTotalDolares->setText(m_calculo.txtTotalDolares);
    txtEfectivo->setText(m_calculo.txtEfectivo);
    txtEfectivoDolares->setText(m_calculo.txtEfectivoDolares);
    txtVueltoDolares->setText(m_calculo.txtVueltoDolares);
    txtVuelto->setText(m_calculo.txtVuelto);
}

void frmVuelto::CalculoVuelto_() {
    // "Calcular" leaves the box in focus as Enter does, and works out
    // nothing from a box that holds no amount.
    if (QLineEdit* caja = CajaPorSalir()) {
        SalirDeCaja(caja);
        return;
    }
    Leer();
    if (const QString sMensaje = m_calculo.MotivoCajas(); !sMensaje.isEmpty()) {
        MsgBox(sMensaje, Icono::Ninguno);
        return;
    }
    m_calculo.Calcular();
    Mostrar();
}

QLineEdit* frmVuelto::CajaPorSalir() {
    QLineEdit* caja = CajaTecleada(focusWidget());
    if (!caja) caja = m_cajaPendiente;
    m_cajaPendiente = nullptr;
    return caja;
}

QLineEdit* frmVuelto::CajaTecleada(QWidget* w) const {
    auto* caja = qobject_cast<QLineEdit*>(w);
    return caja && (caja == txtEfectivo || caja == txtEfectivoDolares || caja == txtVueltoDolares) ? caja : nullptr;
}

bool frmVuelto::SalirDeCaja(QLineEdit* caja) {
    // Moving the focus from inside the handler must not run it once more.
    if (m_enSalida) return true;
    m_enSalida = true;
    // A box that holds no amount within the bound (a sign, an exponent, a
    // comma out of its place, a fraction of a cent, a figure past
    // 9,999,999.99), this one or another, or a dollar change that reaches
    // the dollars received, is told and kept, never read as something else
    // nor replaced: nothing is worked out from it. The soles cash may hold
    // the calculation's own negative figure while the cashier has typed
    // nothing into it (told at "Aceptar").
    const bool calculada = caja == txtEfectivo && !caja->isModified() && !m_calculo.EfectivoTecleado();
    Leer();
    using Caja = CalculoVuelto::Caja;
    const Caja propia = caja == txtEfectivo          ? Caja::Efectivo
                        : caja == txtEfectivoDolares ? Caja::EfectivoDolares
                                                     : Caja::VueltoDolares;
    Caja mala = propia;
    const QString sMensaje = m_calculo.SalirDe(propia, calculada, &mala);
    if (!sMensaje.isEmpty()) {
        MsgBox(sMensaje, Icono::Ninguno);
        QLineEdit* enmendar = mala == Caja::Efectivo          ? txtEfectivo
                              : mala == Caja::EfectivoDolares ? txtEfectivoDolares
                                                              : txtVueltoDolares;
        enmendar->setFocus();
        enmendar->selectAll();
        m_enSalida = false;
        return false;
    }
    Mostrar();
    if (caja != txtEfectivo) {
        txtEfectivo->selectAll();
        txtEfectivo->setFocus();
    }
    m_enSalida = false;
    return true;
}

void frmVuelto::cmdAceptar_Click() {
    // An amount typed into a box not yet left counts as if it had been left
    // (Ctrl+Enter, the button's mnemonic): the figures accepted are always
    // those worked out from every amount typed.
    QLineEdit* caja = CajaPorSalir();
    if (caja && !SalirDeCaja(caja)) return;
    Leer();
    if (const QString sMensaje = m_calculo.Aceptar(); !sMensaje.isEmpty()) {
        MsgBox(sMensaje, Icono::Ninguno);
        return;
    }
    Mostrar();
    pago = m_calculo.pago;
    bVuelto = true;
    accept();
}

void frmVuelto::cmdSalir_Click() { reject(); }

bool frmVuelto::eventFilter(QObject* objeto, QEvent* evento) {
    QLineEdit* caja = CajaTecleada(qobject_cast<QWidget*>(objeto));
    const bool editable = caja != nullptr;
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::ControlModifier && objeto == focusWidget()) {
            // Ctrl+Enter accepts, the box in focus left first.
            cmdAceptar_Click();
            return true;
        }
        if (enter && mods == Qt::NoModifier && editable) {
            SalirDeCaja(caja);
            return true;
        }
    } else if (evento->type() == QEvent::FocusIn && editable) {
        QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
    } else if (evento->type() == QEvent::FocusOut && editable) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(evento)->reason();
        QWidget* destino = QApplication::focusWidget();
        if (r == Qt::MouseFocusReason && (destino == cmdCalcular || destino == cmdAceptar)) {
            // The button's own step leaves the box, after the click: one
            // message for a box it refuses, not one for the press and one
            // for the click.
            m_cajaPendiente = caja;
        } else if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && isVisible()) {
            SalirDeCaja(caja);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
