#include "registers/full/PanelPagoFull.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/Entorno.h"
#include "core/Globales.h"
#include "motor/CalculoVuelto.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/VentaRapida.h"
#include "ui/Controles.h"

using namespace CajaFull;

PanelPagoFull::PanelPagoFull(QWidget* ventana, FilasVentaFull& filas)
    : QObject(ventana), m_ventana(ventana), m_filas(filas) {
    // Cash and change (placed by the window).
    frmVuelto = new QGroupBox;
    frmVuelto->setObjectName("frmVuelto");
    txtEfectivoSoles = Caja(frmVuelto, "txtEfectivoSoles");
    txtEfectivoDolares = Caja(frmVuelto, "txtEfectivoDolares");
    txtVueltoSoles = Caja(frmVuelto, "txtVueltoSoles");
    txtVueltoDolares = Caja(frmVuelto, "txtVueltoDolares");
    SoloLectura(txtVueltoSoles);
    auto* lblEfectivo = new QLabel("&Efectivo:", frmVuelto);
    lblEfectivo->setBuddy(txtEfectivoSoles);
    auto* gVuelto = new QGridLayout(frmVuelto);
    gVuelto->addWidget(new QLabel("(S/.)", frmVuelto), 0, 1);
    gVuelto->addWidget(new QLabel("(U$)", frmVuelto), 0, 2);
    gVuelto->addWidget(lblEfectivo, 1, 0);
    gVuelto->addWidget(txtEfectivoSoles, 1, 1);
    gVuelto->addWidget(txtEfectivoDolares, 1, 2);
    gVuelto->addWidget(new QLabel("Vuelto:", frmVuelto), 2, 0);
    gVuelto->addWidget(txtVueltoSoles, 2, 1);
    gVuelto->addWidget(txtVueltoDolares, 2, 2);

    // Totals.
    fraTotal = new QGroupBox;
    fraTotal->setObjectName("fraTotal");
    txtSoles = Caja(fraTotal, "txtSoles");
    txtDolares = Caja(fraTotal, "txtDolares");
    SoloLectura(txtSoles);
    SoloLectura(txtDolares);
    QFont grande = txtSoles->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    txtSoles->setFont(grande);
    txtDolares->setFont(grande);
    auto* gTotal = new QGridLayout(fraTotal);
    gTotal->addWidget(new QLabel("S/.", fraTotal), 0, 0);
    gTotal->addWidget(txtSoles, 0, 1);
    gTotal->addWidget(new QLabel("U$", fraTotal), 1, 0);
    gTotal->addWidget(txtDolares, 1, 1);

    cmdVoucher = Boton(nullptr, "cmdVoucher", "&VOUCHER");
    cmdVoucher->setToolTip("Emitir voucher al liquidar");

    // The cash and change boxes take a five-digit amount, the totals a
    // six-digit one.
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares})
        c->setMinimumWidth(AnchoPara(c, "99,999.99"));
    for (QLineEdit* c : {txtSoles, txtDolares}) c->setMinimumWidth(AnchoPara(c, "999,999.99"));
    // The cash boxes drop no key: "-5" or "1,23" typed is refused as it
    // stands, never taken for 5 or 123.
    AbrirCaja(txtEfectivoSoles, false);
    AbrirCaja(txtEfectivoDolares, false);
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares, txtSoles, txtDolares})
        c->setText("0.00");

    connect(cmdVoucher, &QPushButton::clicked, this, &PanelPagoFull::voucherPulsado);
}

void PanelPagoFull::FijarTipoVenta(int tipo) {
    m_tipoVenta = tipo;
    m_totales.iTipoVenta = tipo;
}

void PanelPagoFull::LeerCajas() {
    m_totales.txtSoles = txtSoles->text();
    m_totales.txtDolares = txtDolares->text();
    m_totales.txtEfectivoSoles = txtEfectivoSoles->text();
    m_totales.txtEfectivoDolares = txtEfectivoDolares->text();
    m_totales.txtVueltoSoles = txtVueltoSoles->text();
    m_totales.txtVueltoDolares = txtVueltoDolares->text();
    m_totales.tagEfectivo = txtEfectivoSoles->property("Tag").toString();
    m_totales.iTipoVenta = m_tipoVenta;
}

void PanelPagoFull::MostrarCajas() {
    FijarCaja(txtSoles, m_totales.txtSoles);
    FijarCaja(txtDolares, m_totales.txtDolares);
    FijarCaja(txtEfectivoSoles, m_totales.txtEfectivoSoles);
    FijarCaja(txtEfectivoDolares, m_totales.txtEfectivoDolares);
    FijarCaja(txtVueltoSoles, m_totales.txtVueltoSoles);
    FijarCaja(txtVueltoDolares, m_totales.txtVueltoDolares);
}

TotalesVentaFull& PanelPagoFull::Totales() {
    LeerCajas();
    return m_totales;
}

void PanelPagoFull::CalculaTotales() {
    LeerCajas();
    m_totales.CalculaTotales(m_filas);
    MostrarCajas();
}

void PanelPagoFull::CalculaVuelto() {
    LeerCajas();
    m_totales.CalculaVuelto();
    MostrarCajas();
}

void PanelPagoFull::Reiniciar() {
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares, txtSoles, txtDolares})
        FijarCaja(c, "0.00");
}

void PanelPagoFull::ReiniciarEfectivo() {
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares}) FijarCaja(c, "0.00");
}

void PanelPagoFull::AbrirEfectivoSoles(bool abierta) { AbrirCaja(txtEfectivoSoles, abierta); }
void PanelPagoFull::AbrirEfectivoDolares(bool abierta) { AbrirCaja(txtEfectivoDolares, abierta); }

void PanelPagoFull::MostrarEfectivo(bool mostrar) { frmVuelto->setVisible(mostrar); }
void PanelPagoFull::MostrarTotal(bool mostrar) { fraTotal->setVisible(mostrar); }
void PanelPagoFull::MostrarVoucher(bool mostrar) { cmdVoucher->setVisible(mostrar); }

void PanelPagoFull::MostrarLiquidacion(double totalPA, double totalNC, double tipoCambio) {
    LeerCajas();
    m_totales.FijarSoles(TotalesVentaFull::Formatear(totalNC - totalPA));
    // With no rate the dollar total keeps its text.
    if (tipoCambio != 0) m_totales.txtDolares = TotalesVentaFull::Formatear((totalNC - totalPA) / tipoCambio);
    m_totales.txtEfectivoSoles = m_totales.txtEfectivoDolares = m_totales.txtVueltoDolares = m_totales.txtVueltoSoles =
        "0.00";
    MostrarCajas();
    AbrirCaja(txtEfectivoSoles, m_totales.txtSoles != "0.00");
    m_totales.CalculaVuelto();
    MostrarCajas();
}

void PanelPagoFull::OlvidarTecleo() { txtEfectivoSoles->setProperty("Tag", QString()); }

QString PanelPagoFull::NombreCaja(QLineEdit* caja) const {
    return caja == txtEfectivoSoles     ? QStringLiteral("Efectivo (S/.)")
           : caja == txtEfectivoDolares ? QStringLiteral("Efectivo (U$)")
                                        : QStringLiteral("Vuelto (U$)");
}

QString PanelPagoFull::MotivoCaja(QLineEdit* caja) const {
    const bool calculada = caja == txtEfectivoSoles && caja->property("Tag").toString() != "1";
    return CalculoVuelto::MotivoCaja(caja->text(), NombreCaja(caja), calculada);
}

QString PanelPagoFull::RechazoAlSalir(QLineEdit* caja, QLineEdit** mala) const {
    QList<QLineEdit*> orden{caja};
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares})
        if (c != caja) orden << c;
    for (QLineEdit* c : orden) {
        const QString sMensaje = MotivoCaja(c);
        if (sMensaje.isEmpty()) continue;
        *mala = c;
        return sMensaje;
    }
    // A dollar change that reaches the dollar cash is told on the dollar box
    // left (the change when the soles cash was), never set back to 0.00.
    QLineEdit* dolar = caja == txtEfectivoDolares ? caja : txtVueltoDolares;
    const QString sMensaje = CalculoVuelto::MotivoVueltoDolares(txtEfectivoDolares->text(), txtVueltoDolares->text(),
                                                                NombreCaja(dolar), dolar == txtVueltoDolares);
    if (!sMensaje.isEmpty()) *mala = dolar;
    return sMensaje;
}

bool PanelPagoFull::CajaValida(QLineEdit* caja) const {
    const QString sMensaje = MotivoCaja(caja);
    if (sMensaje.isEmpty()) return true;
    MsgBox(sMensaje, Icono::Ninguno);
    return false;
}

bool PanelPagoFull::CajasValidas() {
    // Told as such before its leading digits are taken for an amount; a
    // dollar change that reaches the dollar cash likewise.
    for (QLineEdit* caja : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares}) {
        if (CajaValida(caja)) continue;
        if (caja->isEnabled() && caja->isVisible()) VolverACaja(caja);
        return false;
    }
    const QString sMensaje = CalculoVuelto::MotivoVueltoDolares(txtEfectivoDolares->text(), txtVueltoDolares->text(),
                                                                NombreCaja(txtVueltoDolares), true);
    if (sMensaje.isEmpty()) return true;
    MsgBox(sMensaje, Icono::Ninguno);
    if (txtVueltoDolares->isEnabled() && txtVueltoDolares->isVisible()) VolverACaja(txtVueltoDolares);
    return false;
}

void PanelPagoFull::VolverACaja(QLineEdit* caja) {
    // Moving the focus back from inside a handler must not run it again.
    const bool antes = m_enSalida;
    m_enSalida = true;
    caja->setFocus(Qt::OtherFocusReason);
    caja->selectAll();
    m_enSalida = antes;
}

bool PanelPagoFull::SalirValida(QLineEdit* caja) {
    if (m_enSalida) return false;
    QLineEdit* mala = caja;
    const QString sMensaje = RechazoAlSalir(caja, &mala);
    if (sMensaje.isEmpty()) return true;
    MsgBox(sMensaje, Icono::Ninguno);
    VolverACaja(mala);
    return false;
}

bool PanelPagoFull::VueltoNegativo(bool soloDolares) const {
    return VentaRapida::ValorCantidad(txtVueltoDolares->text()) < 0 ||
           (!soloDolares && VentaRapida::ValorCantidad(txtVueltoSoles->text()) < 0);
}

bool PanelPagoFull::EfectivoNegativo(bool soloSoles) const {
    return VentaRapida::ValorCantidad(txtEfectivoSoles->text()) < 0 ||
           (!soloSoles && VentaRapida::ValorCantidad(txtEfectivoDolares->text()) < 0);
}

void PanelPagoFull::Copiar(PantallaVentaFull& p) const {
    p.txtSoles = txtSoles->text();
    p.txtDolares = txtDolares->text();
    p.txtEfectivoSoles = txtEfectivoSoles->text();
    p.txtEfectivoDolares = txtEfectivoDolares->text();
    p.txtVueltoSoles = txtVueltoSoles->text();
    p.txtVueltoDolares = txtVueltoDolares->text();
}

void PanelPagoFull::EnfocarEfectivo(Qt::FocusReason razon) { txtEfectivoSoles->setFocus(razon); }
void PanelPagoFull::EnfocarVueltoDolares(Qt::FocusReason razon) { txtVueltoDolares->setFocus(razon); }

bool PanelPagoFull::PedirVoucher(int tipoVenta, const QString& pagoAdelantado, QString* efectivo, QString* vuelto) {
    FrmCajaVoucher dlg(m_ventana);
    dlg.iTipoVenta = tipoVenta;
    dlg.sSoles = txtSoles->text();
    dlg.sDolares = txtDolares->text();
    dlg.sPagoAdelantado = pagoAdelantado;
    dlg.exec();
    if (!bVoucherAceptado) return false;
    txtEfectivoSoles->setText(dlg.sEfectivoSoles);
    txtVueltoSoles->setText(dlg.sVueltoSoles);
    *efectivo = dlg.sEfectivoSoles;
    *vuelto = dlg.sVueltoSoles;
    m_voucherEmitido = true;
    return true;
}

void PanelPagoFull::DescartarVoucher() {
    m_voucherEmitido = false;
    rsPagoTarjeta.reset();
    bVoucherAceptado = false;
}

void PanelPagoFull::MarcarTecleo(QObject* objeto, QKeyEvent* k) {
    if (objeto == txtEfectivoSoles && !k->text().isEmpty()) txtEfectivoSoles->setProperty("Tag", QStringLiteral("1"));
}

void PanelPagoFull::SalirEfectivo(QObject* caja) {
    LeerCajas();
    if (caja == txtEfectivoSoles) m_totales.SalirEfectivoSoles();
    else m_totales.SalirEfectivoDolares();
    MostrarCajas();
}

bool PanelPagoFull::Evento(QObject* objeto, QEvent* evento) {
    if (objeto != txtEfectivoSoles && objeto != txtEfectivoDolares && objeto != txtVueltoDolares) return false;
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!enter) return false;
        // A box that holds no amount is told and kept: nothing is worked
        // out from it.
        if (!SalirValida(static_cast<QLineEdit*>(objeto))) return true;
        if (objeto != txtVueltoDolares) {
            SalirEfectivo(objeto);
        } else {
            CalculaVuelto();
            txtEfectivoSoles->setFocus(Qt::OtherFocusReason);
            txtEfectivoSoles->selectAll();
        }
        return true;
    }
    case QEvent::FocusIn: {
        // The whole text is selected at once, so the first key typed
        // replaces it (never "0.0025"), and again once a click that gave
        // the focus has placed its cursor.
        auto* c = static_cast<QLineEdit*>(objeto);
        // Back on a box just refused, nothing is worked out: the figures
        // would rewrite what the cashier has to mend.
        if (!m_enSalida) {
            if (objeto == txtEfectivoDolares) CalculaTotales();
            else CalculaVuelto();
        }
        c->selectAll();
        QTimer::singleShot(0, c, [c] { c->selectAll(); });
        return false;
    }
    case QEvent::FocusOut: {
        if (m_enSalida) return false;
        auto* caja = static_cast<QLineEdit*>(objeto);
        // A button of the screen taking the focus (a click, Ctrl+Enter)
        // tells a box that holds no amount through its own step (the
        // recording checks every box): one message, not one for leaving
        // the box and one for the step. Tab onto it leaves the box as ever.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        const bool aBoton = razon != Qt::TabFocusReason && razon != Qt::BacktabFocusReason &&
                            qobject_cast<QPushButton*>(QApplication::focusWidget());
        QLineEdit* mala = caja;
        if (aBoton ? !RechazoAlSalir(caja, &mala).isEmpty() : !SalirValida(caja)) return false;
        if (objeto != txtVueltoDolares) {
            SalirEfectivo(objeto);
        } else {
            CalculaVuelto();
            QTimer::singleShot(0, this, [this] {
                txtEfectivoSoles->setFocus(Qt::OtherFocusReason);
                txtEfectivoSoles->selectAll();
            });
        }
        return false;
    }
    default: return false;
    }
}
