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

void PanelPagoFull::FijarTipoVenta(TipoOperacion tipo) {
    m_tipoVenta = tipo;
    m_totales.tipo = tipo;
}

TotalesVentaFull::Caja PanelPagoFull::CajaDe(QLineEdit* caja) const {
    return caja == txtEfectivoSoles     ? TotalesVentaFull::Caja::EfectivoSoles
           : caja == txtEfectivoDolares ? TotalesVentaFull::Caja::EfectivoDolares
                                        : TotalesVentaFull::Caja::VueltoDolares;
}

bool PanelPagoFull::Tecleada(QLineEdit* caja) const { return caja->text() != caja->property("Mostrado").toString(); }

void PanelPagoFull::LeerCajas() {
    m_totales.tipo = m_tipoVenta;
    m_totales.bEfectivoTecleado = txtEfectivoSoles->property("Tag").toString() == "1";
    m_totales.bCajaRechazada = false;
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares}) {
        if (!Tecleada(c)) continue;
        if (m_totales.Tomar(CajaDe(c), c->text()).isEmpty()) c->setProperty("Mostrado", c->text());
        else m_totales.bCajaRechazada = true;
    }
}

void PanelPagoFull::MostrarCajas() {
    using T = TotalesVentaFull;
    FijarCaja(txtSoles, T::Formatear(m_totales.nSoles));
    FijarCaja(txtDolares, T::Formatear(m_totales.nDolares));
    FijarCaja(txtVueltoSoles, T::Formatear(m_totales.nVueltoSoles));
    const QPair<QLineEdit*, QString> cajas[] = {{txtEfectivoSoles, T::Formatear(m_totales.nEfectivoSoles)},
                                                {txtEfectivoDolares, T::Formatear(m_totales.nEfectivoDolares)},
                                                {txtVueltoDolares, T::Formatear(m_totales.nVueltoDolares)}};
    for (const auto& [caja, texto] : cajas) {
        // What the cashier typed and the reading refused stays to be mended.
        if (!MotivoCaja(caja).isEmpty()) continue;
        FijarCaja(caja, texto);
        caja->setProperty("Mostrado", texto);
    }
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
    m_totales.nSoles = Soles();
    m_totales.nDolares = Dolares();
    ReiniciarEfectivo();
}

void PanelPagoFull::ReiniciarEfectivo() {
    m_totales.nEfectivoSoles = m_totales.nVueltoSoles = Soles();
    m_totales.nEfectivoDolares = m_totales.nVueltoDolares = Dolares();
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares}) c->setProperty("Mostrado", QString());
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares, txtSoles, txtDolares})
        FijarCaja(c, "0.00");
    MostrarCajas();
}

void PanelPagoFull::AbrirEfectivoSoles(bool abierta) { AbrirCaja(txtEfectivoSoles, abierta); }
void PanelPagoFull::AbrirEfectivoDolares(bool abierta) { AbrirCaja(txtEfectivoDolares, abierta); }

void PanelPagoFull::MostrarEfectivo(bool mostrar) { frmVuelto->setVisible(mostrar); }
void PanelPagoFull::MostrarTotal(bool mostrar) { fraTotal->setVisible(mostrar); }
void PanelPagoFull::MostrarVoucher(bool mostrar) { cmdVoucher->setVisible(mostrar); }

void PanelPagoFull::MostrarLiquidacion(Soles totalPA, Soles totalNC) {
    LeerCajas();
    const Soles total = totalNC - totalPA;
    m_totales.FijarSoles(total);
    // With no rate the dollar total keeps its figure; a liquidation's keeps
    // its sign.
    if (TotalesVentaFull::Tasa().Valido()) m_totales.nDolares = Dinero::EnDolares(total, TotalesVentaFull::Tasa());
    m_totales.nEfectivoSoles = m_totales.nVueltoSoles = Soles();
    m_totales.nEfectivoDolares = m_totales.nVueltoDolares = Dolares();
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares}) c->setText(QString());
    MostrarCajas();
    AbrirCaja(txtEfectivoSoles, !m_totales.nSoles.EsCero());
    m_totales.CalculaVuelto();
    MostrarCajas();
}

void PanelPagoFull::OlvidarTecleo() { txtEfectivoSoles->setProperty("Tag", QString()); }

QString PanelPagoFull::NombreCaja(QLineEdit* caja) const { return TotalesVentaFull::NombreCaja(CajaDe(caja)); }

QString PanelPagoFull::MotivoCaja(QLineEdit* caja) const {
    // The figure shown there is the calculation's own (a negative proposal
    // too); what the cashier typed is read strictly.
    if (!Tecleada(caja)) return QString();
    TotalesVentaFull prueba = m_totales;
    return prueba.Tomar(CajaDe(caja), caja->text());
}

QString PanelPagoFull::RechazoAlSalir(QLineEdit* caja, QLineEdit** mala) const {
    QList<QLineEdit*> orden{caja};
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares})
        if (c != caja) orden << c;
    TotalesVentaFull prueba = m_totales;
    for (QLineEdit* c : orden) {
        const QString sMensaje = MotivoCaja(c);
        if (!sMensaje.isEmpty()) {
            *mala = c;
            return sMensaje;
        }
        if (Tecleada(c)) prueba.Tomar(CajaDe(c), c->text());
    }
    // A dollar change that reaches the dollar cash is told on the dollar box
    // left (the change when the soles cash was), never set back to 0.00.
    QLineEdit* dolar = caja == txtEfectivoDolares ? caja : txtVueltoDolares;
    const QString sMensaje = prueba.MotivoVueltoDolares(dolar == txtEfectivoDolares);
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
    LeerCajas();
    const QString sMensaje = m_totales.MotivoVueltoDolares();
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
    return m_totales.nVueltoDolares < Dolares() || (!soloDolares && m_totales.nVueltoSoles < Soles());
}

bool PanelPagoFull::EfectivoNegativo(bool soloSoles) const {
    return m_totales.nEfectivoSoles < Soles() || (!soloSoles && m_totales.nEfectivoDolares < Dolares());
}

void PanelPagoFull::Copiar(PantallaVentaFull& p) const {
    p.nTotal = m_totales.nSoles;
    p.nTotalDolares = m_totales.nDolares;
    p.pago = m_totales.PagoActual();
}

void PanelPagoFull::EnfocarEfectivo(Qt::FocusReason razon) { txtEfectivoSoles->setFocus(razon); }
void PanelPagoFull::EnfocarVueltoDolares(Qt::FocusReason razon) { txtVueltoDolares->setFocus(razon); }

bool PanelPagoFull::PedirVoucher(TipoOperacion tipoVenta, const QString& pagoAdelantado, Soles* efectivo,
                                 Soles* vuelto) {
    FrmCajaVoucher dlg(m_ventana);
    dlg.tipoVenta = tipoVenta;
    dlg.sSoles = txtSoles->text();
    dlg.sDolares = txtDolares->text();
    dlg.sPagoAdelantado = pagoAdelantado;
    dlg.exec();
    if (!bVoucherAceptado) return false;
    // The dialog's figures, as it wrote them.
    m_totales.nEfectivoSoles = Dinero::LeerMonto<Dinero::MonedaSoles>(dlg.sEfectivoSoles, true).value_or(Soles());
    m_totales.nVueltoSoles = Dinero::LeerMonto<Dinero::MonedaSoles>(dlg.sVueltoSoles, true).value_or(Soles());
    txtEfectivoSoles->setText(QString());
    MostrarCajas();
    *efectivo = m_totales.nEfectivoSoles;
    *vuelto = m_totales.nVueltoSoles;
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
