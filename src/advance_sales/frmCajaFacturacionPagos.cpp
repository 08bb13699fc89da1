/*
 * Builds the advance-sale window out of four tab base classes and runs what they share. The
 * constructor creates the tab pages, lets each base fill its own, then copies button pointers and
 * installs the event filter over the finished widgets. Form_Load must follow before the window is
 * shown: it resets the grids, loads the lists and computes the totals. While the window runs,
 * function keys arrive through the event filter and go to the lines of the current tab, and
 * closing passes through reject(), which asks the tabs for unsaved data.
 */
#include "advance_sales/frmCajaFacturacionPagos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "advance_sales/AnulacionCtaCte.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/ListasVentaFutura.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "ui/Controles.h"

using VentaFutura::LlenarLista;
using VentaFutura::Nombrar;

namespace {

// Does not own the window, which lives on the stack of Abrir; the constructor sets it and the
// destructor clears it, so Actual() gives null once the window is gone.
frmCajaFacturacionPagos* g_actual = nullptr;

}  // namespace

frmCajaFacturacionPagos* frmCajaFacturacionPagos::Actual() { return g_actual; }

void frmCajaFacturacionPagos::Abrir(QWidget* padre) {
    frmCajaFacturacionPagos dlg(padre);
    dlg.Form_Load();
    dlg.exec();
}

// The tabs receive this window as their interface, so VentanaVentaFutura must stay ahead of them
// in the base list to be constructed first. The cast names that interface because *this is also a
// PestanaFactura and would match its copy constructor too.
frmCajaFacturacionPagos::frmCajaFacturacionPagos(QWidget* parent)
    : QDialog(parent),
      PestanaFactura(static_cast<VentanaVentaFutura&>(*this)),
      PestanaPagos(*this, *this),
      PestanaNotaConsumo(*this, *this),
      PestanaLiquidacion(*this, *this) {
    g_actual = this;
    setObjectName("frmCajaFacturacionPagos");
    setWindowTitle("Modulo de Venta Futura");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    SSTab1 = Nombrar(new QTabWidget(this), "SSTab1");
    // The order fixes the tab indexes tested in the focus, activation and key code: 0 is the
    // invoice and 2 the consumption note.
    const char* const titulos[4] = {"Facturacion", "Pagos a Cuenta", "Nota de Consumo", "Liquidacion"};
    QWidget* tabs[4];
    for (int i = 0; i < 4; ++i) {
        tabs[i] = new QWidget(SSTab1);
        SSTab1->addTab(tabs[i], titulos[i]);
    }
    ConstruirFacturacion(tabs[0]);
    ConstruirPagos(tabs[1]);
    ConstruirNotaConsumo(tabs[2]);
    ConstruirLiquidacion(tabs[3]);
    // Copies of pointers, so they must be taken after the pages are built. Index 1 stays null in
    // both arrays.
    CmdAddArt[2] = lineasFactura.cmdAgregar;
    CmdDelArt[2] = lineasFactura.cmdEliminar;
    CmdAddArt[0] = lineasNota.cmdAgregar;
    CmdDelArt[0] = lineasNota.cmdEliminar;
    for (QPushButton* salir : {cmdSalir, Command3, Command1})
        connect(salir, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdSalir_Click);
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1);
    TamanoInicial(this, 1200, 700);

    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged and would move the focus during construction.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) txtTarjeta->setFocus();
        else if (tab == 2) cboTipoDocumento2->setFocus();
    });
    // The function keys act whatever control has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Push buttons in a dialog are auto-default, so Enter in a text box would press one of them.
    // This loop, like the filter above, reaches only widgets that exist now; one created later
    // needs both set by hand.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

frmCajaFacturacionPagos::~frmCajaFacturacionPagos() {
    // The comparison keeps the destruction of an older window from clearing the pointer to a newer
    // one.
    if (g_actual == this) g_actual = nullptr;
}

// ---- opening --------------------------------------------------------------------

void frmCajaFacturacionPagos::Form_Load() {
    InicializarListasLiquidacion();
    grilla->Reiniciar();
    grilla2->Reiniciar();
    DTPFechaEmision->setDate(Hoy());
    DTPFechaPago->setDate(Hoy());
    CargarListas();
    OcultarCamposPago();
    CargarReglaPuntos();
    SSTab1->setCurrentIndex(0);
    CalculaTotales();
    CalculaTotales2();
    // Documents a previous recording left half way are finished now.
    CompletarPendientesVentaFutura();
}

void frmCajaFacturacionPagos::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The event type must be tested first: setWindowTitle in the constructor raises a change event
    // before SSTab1 is assigned. ActivationChange also comes when the window loses activation,
    // hence isActiveWindow.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || SSTab1->currentIndex() != 0) return;
    QWidget* foco = QApplication::focusWidget();
    // The ancestor test covers a cell editor inside the grid, which would otherwise lose the focus
    // when the user returns from another window.
    if (foco && (foco == TDGFacturacion || TDGFacturacion->isAncestorOf(foco))) return;
    txtTarjeta->setFocus();
}

void frmCajaFacturacionPagos::CargarListas() {
    for (QComboBox* c : {cboTipoDocumento, cboTipoDocumento1, cboTipoDocumento2, cboTipoDocumento3}) {
        c->clear();
        c->addItems({"FADE", "BADE"});
        // Adding items to an empty combo selects the first one, so the reset to -1 has to come
        // after addItems to leave the type unchosen.
        c->setCurrentIndex(-1);
    }
    for (QComboBox* c : {cboMoneda, cboMoneda1}) {
        c->clear();
        c->addItems({"SOLES", "DOLARES"});
        c->setCurrentIndex(-1);
    }
    // The premises from the customer database's kept connection, whose
    // outage is told once however many screens meet it.
    Recordset rs;
    Conexion* clientes = ClienteMantenida(true);
    // Leaves at the first missing connection: without the customer database the four head-office
    // lists are not filled either, while the fixed type and currency lists above are already in
    // place.
    if (!clientes) return;
    if (ListasVentaFutura::Locales(*clientes, rs)) LlenarLista(dcbLocal, rs);
    SoltarBDCliente();
    Conexion* central = CentralMantenida(true);
    if (!central) return;
    using L = ListasVentaFutura::Lista;
    const std::pair<QComboBox*, L> listas[] = {
        {dcbTipoCredito, L::TipoCredito}, {dcbFormaPago, L::FormaPago}, {dcbBanco, L::Banco}, {dcbTarjeta, L::Tarjeta}};
    for (const auto& [lista, cual] : listas) {
        if (!ListasVentaFutura::Leer(*central, cual, rs)) break;
        LlenarLista(lista, rs);
    }
}

void frmCajaFacturacionPagos::CargarReglaPuntos() {
    bAcceso = false;
    txtsupervisor->clear();
    bVoucherAceptado = false;
    // The leading :: selects the free function; without it the name would resolve to this member.
    // A failure that gives no reason passes without a message.
    if (QString motivo; !::CargarReglaPuntos(motivo) && !motivo.isEmpty()) MsgBox(motivo, Icono::Informacion);
}

void frmCajaFacturacionPagos::cmdSalir_Click() { reject(); }

bool frmCajaFacturacionPagos::HayDatosSinGrabar() const {
    return FacturaSinGrabar() || PagoSinGrabar() || NotaSinGrabar() || LiquidacionSinGrabar();
}

// Returning without calling the base keeps the window open. QDialog routes Esc and the close box
// here as well, so the question is asked in one place.
void frmCajaFacturacionPagos::reject() {
    if (HayDatosSinGrabar() && !ConfirmarSalidaSinGrabar()) return;
    QDialog::reject();
}

bool frmCajaFacturacionPagos::AutorizarSupervisor(QString& supervisor) {
    return PedirAutorizacion(*this, this, QString(), &supervisor);
}

// ---- keys -------------------------------------------------------------------

bool frmCajaFacturacionPagos::eventFilter(QObject* objeto, QEvent* evento) {
    // A key press the control ignores travels on to its parent, whose filter sees it again;
    // without the focus test below, one F5 could add several lines.
    if (evento->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* k = static_cast<QKeyEvent*>(evento);
        auto* w = qobject_cast<QWidget*>(objeto);
        // Once per key: on the widget that has the focus.
        if (w && w == QApplication::focusWidget()) Form_KeyDown(k->key(), k->modifiers());
    }
    return QDialog::eventFilter(objeto, evento);  // the key still reaches the control
}

void frmCajaFacturacionPagos::Form_KeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
    if (bBusquedaVisible) return;
    if (modificadores & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
    const int tab = SSTab1->currentIndex();
    if (tecla == Qt::Key_F2 && tab == 0) {
        txtBuscaCliente_Click();
    } else if (tecla == Qt::Key_F5 && (tab == 0 || tab == 2)) {
        // F5 on tab 0 works on the invoice lines and on tab 2 on the note lines. The line is added
        // before the product search starts.
        LineasVentaFutura& lineas = tab == 0 ? lineasFactura : lineasNota;
        lineas.Agregar();
        lineas.BuscarProducto();
    }
}
