#include "registers/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Pantallas.h"
#include "core/Utilidades.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/ListaProductosBusqueda.h"
#include "registers/quick/frmBusquedaArticulos.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/VentaRapida.h"

namespace {

using C = FilasVentaFull;

const char* const kMensajeFecha =
    "La fecha del sistema no puede ser posterior a al ultima operacion realizada...Verifique!!";

frmCajaRegistradoraFull* gActual = nullptr;

struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

QLineEdit* Caja(QWidget* padre, const QString& nombre, int largo = 0) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    if (largo > 0) c->setMaxLength(largo);
    return c;
}

QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

// A read-only box in the tool-tip background colour.
void SoloLectura(QLineEdit* c) {
    c->setReadOnly(true);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    c->setPalette(p);
}

// A cash box that takes typing (white) or is locked (tool-tip colour).
void AbrirCaja(QLineEdit* c, bool abierta) {
    c->setReadOnly(!abierta);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, abierta ? QColor(Qt::white) : QApplication::palette().color(QPalette::ToolTipBase));
    c->setPalette(p);
    c->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace

frmCajaRegistradoraFull* frmCajaRegistradoraFull::Actual() { return gActual; }

frmCajaRegistradoraFull::frmCajaRegistradoraFull(QWidget* parent) : QDialog(parent) {
    gActual = this;
    setObjectName("frmCajaRegistradoraFull");
    setWindowTitle(QString::fromUtf8(" Caja Registradora - Versión FULL "));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    gfax = new FilasVentaFull(this);
    gfax->setObjectName("gfax");

    // " Datos de la Caja "
    fraCaja = new QGroupBox(" Datos de la Caja ", this);
    txtCajero = Caja(fraCaja, "txtCajero", 8);
    txtCaja = Caja(fraCaja, "txtCaja", 8);
    txtTurno = Caja(fraCaja, "txtTurno", 8);
    for (QLineEdit* c : {txtCajero, txtCaja, txtTurno}) SoloLectura(c);
    auto* gCaja = new QGridLayout(fraCaja);
    gCaja->addWidget(new QLabel("Cajero:", fraCaja), 0, 0);
    gCaja->addWidget(txtCajero, 0, 1);
    gCaja->addWidget(new QLabel("Caja:", fraCaja), 1, 0);
    gCaja->addWidget(txtCaja, 1, 1);
    gCaja->addWidget(new QLabel("Turno:", fraCaja), 2, 0);
    gCaja->addWidget(txtTurno, 2, 1);

    // " Datos de la Venta "
    fraVenta = new QGroupBox(" Datos de la Venta ", this);
    txtRUC = Caja(fraVenta, "txtRUC", 11);
    cboTipoVenta = new QComboBox(fraVenta);
    cboTipoVenta->setObjectName("cboTipoVenta");
    txtTC = Caja(fraVenta, "txtTC", 8);
    SoloLectura(txtTC);
    auto* lblRUC = new QLabel("&RUC:", fraVenta);
    lblRUC->setBuddy(txtRUC);
    auto* lblTipo = new QLabel("Tip&o:", fraVenta);
    lblTipo->setBuddy(cboTipoVenta);
    auto* gVenta = new QGridLayout(fraVenta);
    gVenta->addWidget(lblRUC, 0, 0);
    gVenta->addWidget(txtRUC, 0, 1);
    gVenta->addWidget(lblTipo, 1, 0);
    gVenta->addWidget(cboTipoVenta, 1, 1);
    gVenta->addWidget(new QLabel("T.C.:", fraVenta), 2, 0);
    gVenta->addWidget(txtTC, 2, 1);

    // " Datos del Cliente "
    fraCliente = new QGroupBox(" Datos del Cliente ", this);
    txtTarjeta = Caja(fraCliente, "txtTarjeta", 8);
    txtBuscaCliente = Boton(fraCliente, "txtBuscaCliente", ".F2.");
    txtNombres = Caja(fraCliente, "txtNombres");
    lblLocal = new QLabel("&Local:", fraCliente);
    lblLocal->setObjectName("lblLocal");
    dcbLocal = new QComboBox(fraCliente);
    dcbLocal->setObjectName("dcbLocal");
    lblLocal->setBuddy(dcbLocal);
    txtLocal = Caja(fraCliente, "txtLocal", 1);
    txtLocal->setFixedWidth(30);
    auto* lblTarjeta = new QLabel("Nro. &Tarjeta:", fraCliente);
    lblTarjeta->setBuddy(txtTarjeta);
    auto* lblNombres = new QLabel("&Nombres:", fraCliente);
    lblNombres->setBuddy(txtNombres);
    auto* gCliente = new QGridLayout(fraCliente);
    gCliente->addWidget(lblTarjeta, 0, 0);
    auto* filaTarjeta = new QHBoxLayout;
    filaTarjeta->addWidget(txtTarjeta);
    filaTarjeta->addWidget(txtLocal);
    filaTarjeta->addWidget(txtBuscaCliente);
    gCliente->addLayout(filaTarjeta, 0, 1);
    gCliente->addWidget(lblNombres, 1, 0);
    gCliente->addWidget(txtNombres, 1, 1);
    gCliente->addWidget(lblLocal, 2, 0);
    gCliente->addWidget(dcbLocal, 2, 1);

    // The tab control.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    auto* tabArticulos = new QWidget;
    TDBGrid1 = new QTableView(tabArticulos);
    TDBGrid1->setObjectName("TDBGrid1");
    TDBGrid1->setModel(gfax);
    TDBGrid1->setTabKeyNavigation(true);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
    TDBGrid1->horizontalHeader()->setSectionsClickable(true);
    TDBGrid1->setMinimumSize(760, 220);
    CmdAddArt = Boton(tabArticulos, "CmdAddArt", "A&dicionar");
    CmdDelArt = Boton(tabArticulos, "CmdDelArt", "E&liminar");
    auto* vArt = new QVBoxLayout(tabArticulos);
    vArt->addWidget(TDBGrid1, 1);
    auto* filaArt = new QHBoxLayout;
    filaArt->addWidget(CmdAddArt);
    filaArt->addWidget(CmdDelArt);
    filaArt->addStretch();
    vArt->addLayout(filaArt);
    SSTab1->addTab(tabArticulos, QString::fromUtf8(" Artículos "));

    auto* tabPago = new QWidget;
    txtTX = Caja(tabPago, "txtTX");
    cmdPagoAdelantado = Boton(tabPago, "cmdPagoAdelantado", "...");
    txtEstado = Caja(tabPago, "txtEstado");
    txtEstado->setText("INGRESADO");
    SoloLectura(txtEstado);
    // As long as OperacionParalela.sGlosa at the head office, where it goes.
    txtGlosa = Caja(tabPago, "txtGlosa", 255);
    auto* gPago = new QGridLayout(tabPago);
    gPago->addWidget(new QLabel("Ver Pago Adelantado:", tabPago), 0, 0);
    auto* filaTX = new QHBoxLayout;
    filaTX->addWidget(txtTX);
    filaTX->addWidget(cmdPagoAdelantado);
    gPago->addLayout(filaTX, 0, 1);
    gPago->addWidget(new QLabel("Estado:", tabPago), 1, 0);
    gPago->addWidget(txtEstado, 1, 1);
    gPago->addWidget(new QLabel("Glosa:", tabPago), 2, 0);
    gPago->addWidget(txtGlosa, 2, 1);
    gPago->setRowStretch(3, 1);
    SSTab1->addTab(tabPago, "Pago Adelantado");

    auto* tabLiq = new QWidget;
    auto* vLiq = new QVBoxLayout(tabLiq);
    const char* const etiquetas[2] = {"PADE/PADV:", "N/C:"};
    for (int i = 0; i < 2; ++i) {
        auto* marco = new QGroupBox(tabLiq);
        txtTXL[i] = Caja(marco, QString("txtTXL(%1)").arg(i));
        cmdTXL[i] = Boton(marco, QString("cmdTXL(%1)").arg(i), "...");
        CmdAdd[i] = Boton(marco, QString("CmdAdd(%1)").arg(i), "+");
        CmdDel[i] = Boton(marco, QString("CmdDel(%1)").arg(i), "-");
        lvwTX[i] = new QTreeWidget(marco);
        lvwTX[i]->setObjectName(QString("lvwTX(%1)").arg(i));
        lvwTX[i]->setRootIsDecorated(false);
        lvwTX[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        lvwTX[i]->setMinimumHeight(90);
        auto* fila = new QHBoxLayout;
        fila->addWidget(new QLabel(etiquetas[i], marco));
        fila->addWidget(txtTXL[i]);
        fila->addWidget(cmdTXL[i]);
        fila->addWidget(CmdAdd[i]);
        fila->addWidget(CmdDel[i]);
        fila->addStretch();
        auto* v = new QVBoxLayout(marco);
        v->addLayout(fila);
        v->addWidget(lvwTX[i], 1);
        vLiq->addWidget(marco, 1);
    }
    txtTotalPA = Caja(tabLiq, "txtTotalPA");
    txtTotalNC = Caja(tabLiq, "txtTotalNC");
    txtTotalPA->setText("0.00");
    txtTotalNC->setText("0.00");
    SoloLectura(txtTotalPA);
    SoloLectura(txtTotalNC);
    auto* filaTot = new QHBoxLayout;
    filaTot->addWidget(new QLabel("Total PADE/PADV (S/.):", tabLiq));
    filaTot->addWidget(txtTotalPA);
    filaTot->addWidget(new QLabel("Total N/C (S/.):", tabLiq));
    filaTot->addWidget(txtTotalNC);
    vLiq->addLayout(filaTot);
    SSTab1->addTab(tabLiq, QString::fromUtf8(" Liquidación de Pago - N/C"));

    // "Datos de Pago Adelantado"
    frapade = new QGroupBox("Datos de Pago Adelantado", this);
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

    // Cash and change.
    frmVuelto = new QGroupBox(this);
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
    fraTotal = new QGroupBox(this);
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

    // Advance payment amounts.
    fraPagoAdelantado = new QGroupBox(this);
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

    // Buttons.
    cmdVoucher = Boton(this, "cmdVoucher", "&VOUCHER");
    cmdVoucher->setToolTip("Emitir voucher al liquidar");
    cmdCambio = Boton(this, "cmdCambio", QString());
    cmdCambio->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    cmdCambio->setToolTip("Ir a Caja Registradora");
    const char* const captions[5] = {"&Cancelar ", "Caja &Registradora", "&AC/TC", "&Salir", "&Imprimir Tickets"};
    for (int i = 0; i < 5; ++i) {
        cmdTecla[i] = Boton(this, QString("cmdTecla(%1)").arg(i), captions[i]);
        connect(cmdTecla[i], &QPushButton::clicked, this, [this, i] { cmdTecla_Click(i); });
    }

    // Hidden boxes.
    txtsupervisor = Caja(this, "txtsupervisor");
    txtLiq = Caja(this, "txtLiq");
    txtliqpade = Caja(this, "txtliqpade");
    txtliqefectivosoles = Caja(this, "txtliqefectivosoles");
    txtliqefectivodolares = Caja(this, "txtliqefectivodolares");
    txtliqvueltosoles = Caja(this, "txtliqvueltosoles");
    ttxliqvueltodolares = Caja(this, "ttxliqvueltodolares");
    for (QLineEdit* c : {txtsupervisor, txtLiq, txtliqpade, txtliqefectivosoles, txtliqefectivodolares,
                         txtliqvueltosoles, ttxliqvueltodolares})
        c->setVisible(false);

    // Arrangement.
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(fraCaja);
    arriba->addWidget(fraVenta);
    arriba->addWidget(fraCliente, 1);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(frapade);
    derecha->addWidget(frmVuelto);
    derecha->addWidget(fraTotal);
    derecha->addWidget(fraPagoAdelantado);
    auto* botonesVoucher = new QHBoxLayout;
    botonesVoucher->addWidget(cmdVoucher);
    botonesVoucher->addWidget(new QLabel("SPACE", this));
    botonesVoucher->addWidget(cmdCambio);
    derecha->addLayout(botonesVoucher);
    derecha->addStretch();
    // The cash, totals and advance-payment column keeps to its figures' width;
    // the rest goes to the item grid.
    auto* panelDerecho = new QWidget(this);
    panelDerecho->setLayout(derecha);
    derecha->setContentsMargins(0, 0, 0, 0);
    auto* medio = new QHBoxLayout;
    medio->addWidget(SSTab1, 1);
    medio->addWidget(panelDerecho);
    auto* abajo = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        if (i == 2) abajo->addWidget(new QLabel("CTRL+ENTER", this));
        abajo->addWidget(cmdTecla[i]);
    }
    abajo->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addLayout(medio, 1);
    v->addLayout(abajo);

    // Every figure readable at the window's opening size, which fits a
    // 1366 x 768 screen: the cash and change boxes take a five-digit amount,
    // the totals a six-digit one, and the grid's columns their titles and
    // figures, the description taking the width that is left. The service
    // and IGV a line contains are worked out for the totals and the ticket,
    // not typed: their columns stay out of sight.
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares})
        c->setMinimumWidth(AnchoPara(c, "99,999.99"));
    for (QLineEdit* c : {txtSoles, txtDolares}) c->setMinimumWidth(AnchoPara(c, "999,999.99"));
    for (QLineEdit* c : {txtPagoAdelantado, txtPADEDolares, txtimportepago}) c->setMinimumWidth(AnchoPara(c, "99,999.99"));
    panelDerecho->setMaximumWidth(2 * AnchoPara(txtEfectivoSoles, "99,999.99") + AnchoPara(this, "Efectivo:") + 40);
    AnchosGrilla(TDBGrid1,
                 {{C::ColItem, "999"}, {C::ColCodigo, "000000"}, {C::ColCatalogo, "000000"}, {C::ColF5, "F5"},
                  {C::ColUM, "UND"}, {C::ColCantidad, "9,999.00"}, {C::ColPrecio, "99,999.00"},
                  {C::ColSigno, "Recar(S/.)"}, {C::ColPorcentaje, "100.00"}, {C::ColSubTotal, "999,999.00"},
                  {C::ColCanje, "VNTA"}, {C::ColPuntos, "9999"}, {C::ColServicio, "SI"}},
                 C::ColDescripcion);
    TDBGrid1->setColumnHidden(FilasVentaFull::ColServ, true);
    TDBGrid1->setColumnHidden(FilasVentaFull::ColIgv, true);
    TamanoInicial(this, 1340, 700);

    // Key filters.
    AplicarFiltroTecla(txtTarjeta, {4});
    AplicarFiltroTecla(txtRUC, {4});
    AplicarFiltroTecla(txtEfectivoSoles, {1});
    AplicarFiltroTecla(txtEfectivoDolares, {1});
    AbrirCaja(txtEfectivoSoles, false);
    AbrirCaja(txtEfectivoDolares, false);
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares, txtSoles,
                         txtDolares, txtPagoAdelantado, txtPADEDolares})
        c->setText("0.00");

    // The screen sees every key first, also those of the grid's editors.
    qApp->installEventFilter(this);

    // Signals.
    gfax->Recalcular = [this] { CalculaTotales(); };
    connect(cboTipoVenta, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_mostrando) cboTipoVenta_Click();
    });
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                if (anterior.isValid() && anterior.row() != actual.row()) gfax->DefectosFila(anterior.row());
            });
    connect(TDBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == FilasVentaFull::ColF5) BuscarProducto();
    });
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        gfax->Ordenar(col);
    });
    connect(CmdAddArt, &QPushButton::clicked, this, &frmCajaRegistradoraFull::CmdAddArt_Click);
    connect(CmdDelArt, &QPushButton::clicked, this, &frmCajaRegistradoraFull::CmdDelArt_Click);
    connect(cmdCambio, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdCambio_Click);
    connect(cmdVoucher, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdVoucher_Click);
    connect(txtBuscaCliente, &QPushButton::clicked, this, &frmCajaRegistradoraFull::txtBuscaCliente_Click);
    connect(cmdBuscaPago, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdBuscaPago_Click);
    connect(cmdPagoAdelantado, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdBuscaPago_Click);
    for (int i = 0; i < 2; ++i) {
        connect(CmdAdd[i], &QPushButton::clicked, this, [this, i] { CmdAdd_Click(i); });
        connect(CmdDel[i], &QPushButton::clicked, this, [this, i] { CmdDel_Click(i); });
        connect(cmdTXL[i], &QPushButton::clicked, this, [this, i] { cmdTXL_Click(i); });
    }
    connect(txtGlosa1, &QLineEdit::textChanged, txtGlosa, &QLineEdit::setText);
    connect(txtTarjeta, &QLineEdit::returnPressed, this, &frmCajaRegistradoraFull::ConsultarTarjeta);
    connect(txtLocal, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = txtLocal->text().trimmed().toInt(&ok);
        if (ok && (n == 1 || n == 2)) ConsultarTarjeta();
    });
    connect(dcbLocal, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_mostrando) dcbLocal_Change();
    });

    Form_Load();
}

frmCajaRegistradoraFull::~frmCajaRegistradoraFull() {
    qApp->removeEventFilter(this);
    if (gActual == this) gActual = nullptr;
}

void frmCajaRegistradoraFull::Abrir(QWidget* padre) {
    TraspasoCajaFull t = TomarTraspasoCajaFull();
    // One register on screen at a time.
    if (gActual) {
        frmCajaRegistradoraFull* anterior = gActual;
        gActual = nullptr;
        anterior->hide();
        anterior->deleteLater();
    }
    if (t.bDesdeCajaRapida) {
        auto* f = new frmCajaRegistradoraFull(padre);
        f->setAttribute(Qt::WA_DeleteOnClose);
        if (f->bFinPrograma) {
            f->deleteLater();
            return;
        }
        f->TomarTraspaso(t);
        f->CalculaTotales();
        f->Inicio();
        f->show();
        return;
    }
    frmCajaRegistradoraFull f(padre);
    if (f.bFinPrograma) return;
    f.Inicio();
    f.m_modal = true;
    f.exec();
}

void frmCajaRegistradoraFull::TomarTraspaso(const TraspasoCajaFull& t) {
    bSincronizaPantalla = t.bSincronizaPantalla;
    if (!t.bSincronizaPantalla) return;
    nProducto = t.nProducto;
    txtTarjeta->setText(t.txtTarjeta);
    txtNombres->setText(t.txtNombres);
    iTipoVenta = t.iTipoVenta;
    m_totales.iTipoVenta = iTipoVenta;
    gfax->TomarFilasRapida(t.gfax);
}

TotalesVentaFull& frmCajaRegistradoraFull::Totales() {
    LeerCajas();
    return m_totales;
}

// ---- loading and reset ----------------------------------------------------------

void frmCajaRegistradoraFull::Form_Load() {
    if (!frmCajaRegistradora::ValidarFecha()) {
        TerminarPorFecha(kMensajeFecha);
        return;
    }
    for (int i = 0; i < 2; ++i)
        objListAdmin.InicializarLista(lvwTX[i], TitulosLista(i), AnchosLista(i), AlineacionesLista(i), 3);
    if (!bSincronizaPantalla) gfax->Reiniciar();
    // DFlag "S": discounts and surcharges are offered (the percentage column
    // shows and takes typing); otherwise the column is hidden.
    TDBGrid1->setColumnHidden(FilasVentaFull::ColPorcentaje, sDFlag.toUpper() != "S");
    ListaProductosBusqueda::Local().Precargar(cnnLocal);  // the search dialog's list, in the background
}

void frmCajaRegistradoraFull::LlenarTipoVenta() {
    m_mostrando = true;
    cboTipoVenta->clear();
    cboTipoVenta->addItems({"EFECTIVO", "VOUCHER", "O/C", "N/C", "PADE", "PADV", "LIQPAD", "ANULAR TRANSACCION",
                            "RECAUDACION - PAGO"});
    cboTipoVenta->setCurrentIndex(-1);
    cboTipoVenta->setEnabled(true);
    m_mostrando = false;
}

void frmCajaRegistradoraFull::Inicio() {
    CursorOcupado ocupado;
    // The follow-up of a liquidation ends here: no later O/C links to it.
    if (bLiquidaNC) LimpiarLiquidacion();
    bLiquidaNC = false;
    bAcceso = false;
    txtsupervisor->clear();
    lvwTX[0]->clear();
    lvwTX[1]->clear();
    bVoucherAceptado = false;
    LlenarTipoVenta();
    LlenarComboLocal();
    lblLocal->setVisible(true);
    dcbLocal->setVisible(true);
    txtTC->setText(QString::number(nTipoCambio, 'g', 15));
    gfax->PermitirEdicion(true);
    CmdAddArt->setVisible(true);
    CmdDelArt->setVisible(true);
    if (bSincronizaPantalla) {
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(1);
        m_mostrando = false;
        cboTipoVenta_Click();
        MostrarGrilla();
        bSincronizaPantalla = false;
    } else {
        txtTarjeta->clear();
        txtNombres->clear();
        for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares, txtSoles,
                             txtDolares})
            FijarCaja(c, "0.00");
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(0);
        m_mostrando = false;
        cboTipoVenta_Click();
        // A voucher accepted with a liquidation pays the sale that follows.
        if (!(iTipoVenta == 1 && piEmitevoucher == 1)) DescartarVoucher();
    }
    txtCajero->setText(sUsuario);
    txtCaja->setText(sCaja);
    txtTurno->setText(sTurno);
    txtPagoAdelantado->setText("0.00");
    txtimportepago->setText("0.00");
    for (QLineEdit* c : {txtPADE, txtGlosa1, txtGlosa, txtTX, txtRUC, txtLocal}) c->clear();
    dcbLocal_SetBoundValue(-1);
    CargarReglaPuntos();
}

void frmCajaRegistradoraFull::LimpiarLiquidacion() {
    for (QLineEdit* c : {txtLiq, txtliqpade, txtliqefectivosoles, txtliqefectivodolares, txtliqvueltosoles,
                         ttxliqvueltodolares})
        c->clear();
}

void frmCajaRegistradoraFull::MostrarGrilla() {
    TDBGrid1->setModel(gfax);
    TDBGrid1->viewport()->update();
}

// ---- sale types ---------------------------------------------------------------------

void frmCajaRegistradoraFull::cboTipoVenta_Click() {
    const int pos = cboTipoVenta->currentIndex();
    if (pos < 0) return;
    int t = pos + 1;
    if (bLiquidaNC && t == 2) t = 3;
    if (t >= 3) ++t;
    iTipoVenta = t;
    LeerCajas();
    m_totales.iTipoVenta = t;
    if (bLiquidaNC) return;

    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares})
        FijarCaja(c, "0.00");
    SSTab1->setTabVisible(0, true);
    SSTab1->setTabEnabled(0, true);
    for (int i = 1; i <= 2; ++i) {
        SSTab1->setTabVisible(i, false);
        SSTab1->setTabEnabled(i, false);
    }
    fraPagoAdelantado->setVisible(false);
    txtPADE->clear();
    txtimportepago->setText("0.00");
    txtGlosa1->clear();
    txtTX->clear();
    txtGlosa->clear();
    frapade->setVisible(false);
    fraTotal->setVisible(true);
    SSTab1->setCurrentIndex(0);
    if (t == 1 || t == 2) {
        txtRUC->setEnabled(true);
    } else {
        txtRUC->clear();
        txtRUC->setEnabled(false);
    }
    cmdVoucher->setVisible(false);

    switch (t) {
    case 1:
    case 4:
        frmVuelto->setVisible(true);
        AbrirCaja(txtEfectivoSoles, true);
        AbrirCaja(txtEfectivoDolares, true);
        if (t == 1) {
            CalculaTotales();
            MostrarGrilla();
        }
        break;
    case 2: frmVuelto->setVisible(false); break;
    case 5:
        AbrirCaja(txtEfectivoSoles, true);
        AbrirCaja(txtEfectivoDolares, false);
        frapade->setVisible(true);
        CalculaTotales();
        MostrarGrilla();
        frmVuelto->setVisible(false);
        break;
    case 6:
    case 7:
        frmVuelto->setVisible(false);
        fraPagoAdelantado->setVisible(true);
        txtTX->clear();
        txtGlosa->clear();
        txtPagoAdelantado->setText("0.00");
        txtPADEDolares->setText("0.00");
        SSTab1->setTabVisible(1, true);
        SSTab1->setTabEnabled(1, true);
        SSTab1->setCurrentIndex(1);
        SSTab1->setTabVisible(0, false);
        SSTab1->setTabEnabled(0, false);
        fraTotal->setVisible(false);
        break;
    case 8:
        frmVuelto->setVisible(true);
        fraPagoAdelantado->setVisible(false);
        txtTX->clear();
        txtGlosa->clear();
        txtPagoAdelantado->setText("0.00");
        txtPADEDolares->setText("0.00");
        cmdVoucher->setVisible(true);
        SSTab1->setTabVisible(2, true);
        SSTab1->setTabEnabled(2, true);
        SSTab1->setCurrentIndex(2);
        SSTab1->setTabVisible(0, false);
        SSTab1->setTabEnabled(0, false);
        fraTotal->setVisible(true);
        AbrirCaja(txtEfectivoDolares, true);
        break;
    case 9:
    case 10:
        Pantallas::Abrir(t == 9 ? "frmAnulaTransaccion" : "frmPago", this);
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(0);
        m_mostrando = false;
        cboTipoVenta_Click();
        return;
    default: break;
    }
    TDBGrid1->setEnabled(SSTab1->isTabVisible(0) && SSTab1->isTabEnabled(0));
}

// ---- totals ---------------------------------------------------------------------------

void frmCajaRegistradoraFull::FijarCaja(QLineEdit* caja, const QString& texto) {
    if (caja->text() != texto) caja->setText(texto);
}

void frmCajaRegistradoraFull::LeerCajas() {
    m_totales.txtSoles = txtSoles->text();
    m_totales.txtDolares = txtDolares->text();
    m_totales.txtEfectivoSoles = txtEfectivoSoles->text();
    m_totales.txtEfectivoDolares = txtEfectivoDolares->text();
    m_totales.txtVueltoSoles = txtVueltoSoles->text();
    m_totales.txtVueltoDolares = txtVueltoDolares->text();
    m_totales.tagEfectivo = txtEfectivoSoles->property("Tag").toString();
    m_totales.iTipoVenta = iTipoVenta;
}

void frmCajaRegistradoraFull::MostrarCajas() {
    FijarCaja(txtSoles, m_totales.txtSoles);
    FijarCaja(txtDolares, m_totales.txtDolares);
    FijarCaja(txtEfectivoSoles, m_totales.txtEfectivoSoles);
    FijarCaja(txtEfectivoDolares, m_totales.txtEfectivoDolares);
    FijarCaja(txtVueltoSoles, m_totales.txtVueltoSoles);
    FijarCaja(txtVueltoDolares, m_totales.txtVueltoDolares);
}

void frmCajaRegistradoraFull::CalculaTotales() {
    LeerCajas();
    m_totales.CalculaTotales(*gfax);
    MostrarCajas();
}

void frmCajaRegistradoraFull::CalculaVuelto() {
    LeerCajas();
    m_totales.CalculaVuelto();
    MostrarCajas();
}

// ---- grid ---------------------------------------------------------------------------------

void frmCajaRegistradoraFull::CmdAddArt_Click() {
    const QModelIndex actual = TDBGrid1->currentIndex();
    int fila = actual.isValid() ? actual.row() : 0;
    if (actual.isValid() && !gfax->Texto(actual.row(), FilasVentaFull::ColCodigo).trimmed().isEmpty())
        fila = gfax->Filas();
    TDBGrid1->setCurrentIndex(gfax->index(qMin(fila, gfax->rowCount() - 1), FilasVentaFull::ColCodigo));
    TDBGrid1->setFocus();
}

void frmCajaRegistradoraFull::CmdDelArt_Click() {
    const QModelIndex actual = TDBGrid1->currentIndex();
    if (actual.isValid() && actual.row() < gfax->Filas()) gfax->BorrarFila(actual.row());
    const QModelIndex despues = TDBGrid1->currentIndex();
    if (despues.isValid()) TDBGrid1->setCurrentIndex(gfax->index(despues.row(), FilasVentaFull::ColCodigo));
    CalculaTotales();
    TDBGrid1->setFocus();
}

void frmCajaRegistradoraFull::BuscarProducto() {
    CalculaTotales();
    lcProdCode.clear();
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = "Producto";
    dlg.Inicio();
    dlg.exec();
    if (!lcProdCode.trimmed().isEmpty()) {
        QModelIndex actual = TDBGrid1->currentIndex();
        int fila = actual.isValid() ? actual.row() : 0;
        if (fila >= gfax->Filas()) fila = gfax->AgregarFila();
        gfax->LlenarDesdeBusqueda(fila, lcProdCode, lsCodCatalogo, lsProdDescCrta, lnProdPrecUnit, lsCanje, lsPtos,
                                  lsServ);
        TDBGrid1->setCurrentIndex(gfax->index(fila, FilasVentaFull::ColCantidad));
        CalculaTotales();
    }
    TDBGrid1->viewport()->update();
}

void frmCajaRegistradoraFull::AlternarTituloSigno() { gfax->AlternarTituloSigno(); }

// ---- the search dialog's hand-back ------------------------------------------------------

void frmCajaRegistradoraFull::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion == "Cliente") {
        txtTarjeta->setText(fila.value(0));
        txtNombres->setText(fila.value(2));
        txtLocal->setText(fila.value(1));
        dcbLocal_SetBoundValue(fila.value(1).toInt());
    } else if (pOpcion == "PagoAdelantado") {
        const QString codigo = fila.value(0);
        txtTX->setText(codigo);
        txtPADE->setText(codigo);
        QVector<OperacionVinculada> ops;
        QString glosa;
        if (LeerOperacionVinculada(codigo.toLongLong(), &ops) && !ops.isEmpty())
            glosa = ops[0].sNombre + " - " + ops[0].sGlosa;
        txtGlosa1->setText(glosa);
        txtimportepago->setText(fila.value(7));
        Label26->setText(fila.value(8) == "1" ? "S/." : "US$");
    } else if (pOpcion == "Liquidacion0" || pOpcion == "Liquidacion1") {
        const int i = pOpcion == "Liquidacion0" ? 0 : 1;
        txtTXL[i]->setText(("000000" + fila.value(0)).right(6));
        CmdAdd_Click(i);
    } else if (pOpcion == "Producto") {
        lcProdCode = CodigoProductoSeisDigitos(fila.value(0));
        lsCodCatalogo = fila.value(1);
        lsProdDesc = fila.value(2);
        lsProdDescCrta = fila.value(3);
        lnProdPrecUnit = fila.value(4);
        lsCanje = fila.value(7);
        lsPtos = fila.value(8);
        lsServ = fila.value(9);
    }
}

// ---- buttons ---------------------------------------------------------------------------

void frmCajaRegistradoraFull::TerminarPorFecha(const QString& mensaje) {
    MsgBox(mensaje, Icono::Informacion, Botones::Aceptar, "Mensaje");
    bFinPrograma = true;
    if (isVisible()) reject();
    if (frmCajaRegistradora::FinalizarPrograma) frmCajaRegistradora::FinalizarPrograma();
}

bool frmCajaRegistradoraFull::FechaValidaEnBoton() {
    if (frmCajaRegistradora::ValidarFecha()) return true;
    TerminarPorFecha(QString(kMensajeFecha) + "\n" + "El sistema se cerrara!!!");
    return false;
}

void frmCajaRegistradoraFull::DescartarVoucher() {
    piEmitevoucher = 0;
    rsPagoTarjeta.reset();
    bVoucherAceptado = false;
}

void frmCajaRegistradoraFull::Cerrar() {
    DescartarVoucher();
    if (m_modal) done(QDialog::Rejected);
    else close();
}

bool frmCajaRegistradoraFull::PreguntaLiquidacion() {
    return MsgBox(QString::fromUtf8("Debe Emitir un documento de venta para la Liquidación") + "\n" +
                      "Se emitirá una Boleta de Venta " + "\n" + "Desea continuar?",
                  Icono::Pregunta, Botones::SiNo, QString::fromUtf8("Liquidación")) == Respuesta::Si;
}

void frmCajaRegistradoraFull::cmdTecla_Click(int Index) {
    if (!FechaValidaEnBoton()) return;
    if ((Index == 0 || Index == 3) && bLiquidaNC) {
        if (!PreguntaLiquidacion()) return;
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(0);
        m_mostrando = false;
        cboTipoVenta_Click();
        if (Index == 0) GrabarVentaFull();
        else Guardar();
        return;
    }
    switch (Index) {
    case 0:
        DescartarVoucher();
        gfax->Reiniciar();
        MostrarGrilla();
        Inicio();
        break;
    case 1: cmdCambio_Click(); return;
    case 2: Guardar(); break;
    case 3: Cerrar(); return;
    case 4: Pantallas::Abrir("frmReimpresion", this); break;
    default: break;
    }
    txtEfectivoSoles->setProperty("Tag", QString());
}

void frmCajaRegistradoraFull::Guardar() {
    bVoucherAceptado = false;
    auto voucher = [this] {
        FrmCajaVoucher dlg(this);
        dlg.iTipoVenta = iTipoVenta;
        dlg.sSoles = txtSoles->text();
        dlg.sDolares = txtDolares->text();
        dlg.sPagoAdelantado = txtPagoAdelantado->text();
        dlg.exec();
        if (!bVoucherAceptado) return;
        txtEfectivoSoles->setText(dlg.sEfectivoSoles);
        txtVueltoSoles->setText(dlg.sVueltoSoles);
        txtliqefectivosoles->setText(dlg.sEfectivoSoles);
        txtliqvueltosoles->setText(dlg.sVueltoSoles);
        piEmitevoucher = 1;
    };
    if (iTipoVenta == 2 || iTipoVenta == 7) {
        if (piEmitevoucher != 1) voucher();
        else bVoucherAceptado = true;
    } else {
        bVoucherAceptado = true;
    }
    if (!bVoucherAceptado) return;
    if (!ValidarVenta()) return;
    GrabarVentaFull();
    piEmitevoucher = 0;
    rsPagoTarjeta.reset();
    bVoucherAceptado = false;
}

void frmCajaRegistradoraFull::cmdVoucher_Click() {
    piEmitevoucher = 0;
    FrmCajaVoucher dlg(this);
    dlg.iTipoVenta = iTipoVenta;
    dlg.sSoles = txtSoles->text();
    dlg.sDolares = txtDolares->text();
    dlg.sPagoAdelantado = txtPagoAdelantado->text();
    dlg.exec();
    if (!bVoucherAceptado) return;
    txtEfectivoSoles->setText(dlg.sEfectivoSoles);
    txtVueltoSoles->setText(dlg.sVueltoSoles);
    txtliqefectivosoles->setText(dlg.sEfectivoSoles);
    txtliqvueltosoles->setText(dlg.sVueltoSoles);
    piEmitevoucher = 1;
    if (ValidarVenta()) GrabarVentaFull();
}

void frmCajaRegistradoraFull::cmdCambio_Click() {
    if (!cmdCambio->isEnabled()) return;
    // Nothing of the pending sale goes to the quick register; it opens once
    // this screen's own event loop (if any) has ended, so switching back and
    // forth never piles modal loops up.
    QPointer<QWidget> padre = parentWidget();
    Cerrar();
    QTimer::singleShot(0, qApp, [padre] { Pantallas::Abrir("frmCajaRegistradora", padre.data()); });
}

void frmCajaRegistradoraFull::closeEvent(QCloseEvent* e) {
    DescartarVoucher();
    QDialog::closeEvent(e);
}

// ---- keys ---------------------------------------------------------------------------------

bool frmCajaRegistradoraFull::Form_KeyDown(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Space:
            if (!cmdCambio->isEnabled() || iTipoVenta == 6 || iTipoVenta == 7) return false;
            cmdCambio_Click();
            return true;
        case Qt::Key_F2: txtBuscaCliente_Click(); return true;
        case Qt::Key_F3: AlternarTituloSigno(); return true;
        case Qt::Key_F5:
            if (TDBGrid1->isEnabled()) {
                CmdAddArt_Click();
                BuscarProducto();
            }
            return true;
        case Qt::Key_F1:
        case Qt::Key_F4:
        case Qt::Key_F6:
        case Qt::Key_F7:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F10:
        case Qt::Key_F11:
        case Qt::Key_F12: return true;
        default: return false;
        }
    }
    if (mods == Qt::ShiftModifier && key >= Qt::Key_F1 && key <= Qt::Key_F12) return true;
    if (mods == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        cmdTecla[2]->setFocus(Qt::OtherFocusReason);
        cmdTecla_Click(2);
        return true;
    }
    if (mods == Qt::AltModifier) {
        auto foco = [](QWidget* w) {
            w->setFocus(Qt::ShortcutFocusReason);
            return true;
        };
        switch (key) {
        case Qt::Key_V: return foco(txtVueltoDolares);
        case Qt::Key_R: return foco(txtRUC);
        case Qt::Key_E: return foco(txtEfectivoSoles);
        case Qt::Key_T: return foco(txtTarjeta);
        case Qt::Key_X: return foco(txtTX);
        case Qt::Key_1:
        case Qt::Key_2:
        case Qt::Key_3: SSTab1->setCurrentIndex(key - Qt::Key_1); return true;
        case Qt::Key_F4: close(); return true;
        default: return false;
        }
    }
    return false;
}

bool frmCajaRegistradoraFull::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Only this screen's own widgets (not another window's).
    if (!w || !(w == this || isAncestorOf(w))) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::ShortcutOverride: {
        // The screen's hot keys win over the captions' access keys.
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->modifiers() & Qt::AltModifier) {
            const int key = k->key();
            if (key == Qt::Key_V || key == Qt::Key_R || key == Qt::Key_E || key == Qt::Key_T || key == Qt::Key_X ||
                key == Qt::Key_1 || key == Qt::Key_2 || key == Qt::Key_3) {
                k->accept();
                return true;
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == txtEfectivoSoles && !k->text().isEmpty())
            txtEfectivoSoles->setProperty("Tag", QStringLiteral("1"));
        try {
            if (Form_KeyDown(k)) return true;
        } catch (...) {
            return true;  // errors of the hot keys are ignored
        }
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (objeto == txtLocal) {
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint() && t != "1" && t != "2" && t != " ") return true;
        }
        if (enter) {
            if (objeto == txtEfectivoSoles) {
                LeerCajas();
                m_totales.SalirEfectivoSoles();
                MostrarCajas();
                return true;
            }
            if (objeto == txtEfectivoDolares) {
                LeerCajas();
                m_totales.SalirEfectivoDolares();
                MostrarCajas();
                return true;
            }
            if (objeto == txtVueltoDolares) {
                CalculaVuelto();
                txtEfectivoSoles->setFocus(Qt::OtherFocusReason);
                txtEfectivoSoles->selectAll();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn: {
        // The whole text is selected at once, so the first key typed
        // replaces it (never "0.0025"), and again once a click that gave
        // the focus has placed its cursor.
        auto seleccionar = [](QLineEdit* c) {
            c->selectAll();
            QTimer::singleShot(0, c, [c] { c->selectAll(); });
        };
        if (objeto == txtEfectivoSoles) {
            CalculaVuelto();
            seleccionar(txtEfectivoSoles);
        } else if (objeto == txtEfectivoDolares) {
            CalculaTotales();
            seleccionar(txtEfectivoDolares);
        } else if (objeto == txtVueltoDolares) {
            CalculaVuelto();
            seleccionar(txtVueltoDolares);
        } else if (objeto == txtPagoAdelantado) {
            txtPADEDolares->setText("0.00");
            seleccionar(txtPagoAdelantado);
        } else if (objeto == txtPADEDolares) {
            txtPagoAdelantado->setText("0.00");
            seleccionar(txtPADEDolares);
        } else if (objeto == txtNombres || objeto == txtGlosa || objeto == txtGlosa1) {
            cmdCambio->setEnabled(false);
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(evento)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) break;
        if (objeto == txtEfectivoSoles) {
            LeerCajas();
            m_totales.SalirEfectivoSoles();
            MostrarCajas();
        } else if (objeto == txtEfectivoDolares) {
            LeerCajas();
            m_totales.SalirEfectivoDolares();
            MostrarCajas();
        } else if (objeto == txtVueltoDolares) {
            CalculaVuelto();
            QTimer::singleShot(0, this, [this] {
                txtEfectivoSoles->setFocus(Qt::OtherFocusReason);
                txtEfectivoSoles->selectAll();
            });
        } else if (objeto == txtPagoAdelantado || objeto == txtPADEDolares) {
            auto* c = static_cast<QLineEdit*>(objeto);
            c->setText(TotalesVentaFull::FormatearTexto(c->text()));
        } else if (objeto == txtNombres || objeto == txtGlosa || objeto == txtGlosa1) {
            cmdCambio->setEnabled(true);
        } else if (objeto == txtTarjeta) {
            if (!txtTarjeta->text().trimmed().isEmpty()) txtTarjeta->setText(NumeroTarjeta(txtTarjeta->text()));
        } else if (objeto == txtTXL[0] || objeto == txtTXL[1]) {
            auto* c = static_cast<QLineEdit*>(objeto);
            if (!c->text().trimmed().isEmpty()) c->setText(("000000" + c->text().trimmed()).right(6));
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCajaRegistradoraFull::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return;  // Esc does not close the register
    QDialog::keyPressEvent(e);
}

// ---- customer, card and premises ------------------------------------------------------------

void frmCajaRegistradoraFull::LlenarComboLocal() {
    QVector<QPair<int, QString>> locales;
    if (!LeerLocales(&locales)) return;
    m_mostrando = true;
    dcbLocal->clear();
    for (const auto& l : locales) dcbLocal->addItem(l.second, l.first);
    dcbLocal->setCurrentIndex(-1);
    m_mostrando = false;
}

int frmCajaRegistradoraFull::dcbLocal_BoundValue() const {
    return dcbLocal->currentIndex() < 0 ? -1 : dcbLocal->currentData().toInt();
}

void frmCajaRegistradoraFull::dcbLocal_SetBoundValue(int idLocal) {
    const int i = dcbLocal->findData(idLocal);
    if (i == dcbLocal->currentIndex()) return;  // the premises shown: no change
    dcbLocal->setCurrentIndex(i);
}

void frmCajaRegistradoraFull::ConsultarTarjeta() {
    if (txtTarjeta->text().trimmed().isEmpty()) {
        txtNombres->clear();
        dcbLocal_SetBoundValue(-1);
        return;
    }
    const QString tarjeta = NumeroTarjeta(txtTarjeta->text());
    bool ok = false;
    int local = txtLocal->text().trimmed().toInt(&ok);
    if (!ok || local < -32768 || local > 32767) local = 0;
    txtTarjeta->setText(tarjeta);
    QVector<ClienteTarjeta> clientes;
    if (!::ConsultarTarjeta(tarjeta, local, &clientes, false)) return;
    if (clientes.isEmpty()) {
        txtTarjeta->clear();
        txtNombres->clear();
        txtLocal->clear();
        dcbLocal_SetBoundValue(-1);
        MsgBox(QString::fromUtf8("El Código de cliente no existe o la tarjeta se encuentra inactiva"), Icono::Ninguno);
        txtTarjeta->setFocus(Qt::OtherFocusReason);
    } else if (clientes.size() == 1) {
        txtNombres->setText(clientes[0].NombreCompleto());
        txtLocal->setText(QString::number(clientes[0].IdLocal));
        dcbLocal_SetBoundValue(clientes[0].IdLocal);
    } else if (clientes.size() == 2) {
        // The card at both premises and no premises number: the search.
        txtNombres->clear();
        lblLocal->setVisible(true);
        dcbLocal->setVisible(true);
        dcbLocal_SetBoundValue(-1);
        txtBuscaCliente_Click();
    }
}

void frmCajaRegistradoraFull::txtBuscaCliente_Click() {
    frmBusquedaArticulos::BuscarClientes(this, this, txtTarjeta->text());
    // With no card the name is typed by hand.
    const bool aMano = txtTarjeta->text().trimmed().isEmpty();
    txtNombres->setEnabled(aMano);
    txtNombres->setReadOnly(!aMano);
}

void frmCajaRegistradoraFull::dcbLocal_Change() {
    // A cleared list (bound value -1) keeps the premises id 0 and looks
    // nothing up.
    nIdClienteLocal = qMax(0, dcbLocal_BoundValue());
    BuscarClientePorCodigo(nIdClienteLocal);
}

void frmCajaRegistradoraFull::BuscarClientePorCodigo(int nIdLocal) {
    const QString texto = txtTarjeta->text().trimmed();
    if (texto.isEmpty() || nIdLocal == 0) return;
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok) {
        MsgBox(QString::fromUtf8("El número de tarjeta no es válido: escriba solo dígitos."), Icono::Ninguno);
        return;
    }
    if (codigo == 0) return;
    bool encontrado = false;
    QString nombre;
    if (!ConsultarClienteLocal(codigo, nIdLocal, &encontrado, &nombre)) {
        MsgBox(QString::fromUtf8("No se pudo consultar el cliente en la Base de Datos Cliente."), Icono::Ninguno);
        return;
    }
    txtNombres->setText(encontrado ? nombre : QString());
}

// ---- linked advance operations ----------------------------------------------------------------

namespace {

qint64 CodigoDeTexto(const QString& texto) { return qint64(RedondearBancario(VentaRapida::ValorCantidad(texto), 0)); }

bool EnLista(QTreeWidget* lista, qint64 codigo) {
    for (int r = 0; r < lista->topLevelItemCount(); ++r)
        if (CodigoDeTexto(lista->topLevelItem(r)->text(0)) == codigo) return true;
    return false;
}

}  // namespace

void frmCajaRegistradoraFull::AgregarOperacion(int Index, const OperacionVinculada& op) {
    auto* item = new QTreeWidgetItem(op.Columnas(Index));
    const QVector<int> alineaciones = AlineacionesLista(Index);
    for (int c = 0; c < alineaciones.size(); ++c)
        item->setTextAlignment(c, alineaciones[c] == ColumnaDerecha  ? Qt::AlignRight | Qt::AlignVCenter
                                  : alineaciones[c] == ColumnaCentro ? Qt::AlignCenter
                                                                      : Qt::AlignLeft | Qt::AlignVCenter);
    lvwTX[Index]->addTopLevelItem(item);
}

void frmCajaRegistradoraFull::CmdAdd_Click(int Index) {
    if (Index < 0 || Index > 1) return;
    if (txtTXL[Index]->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("Debe ingresar el código de transacción."), Icono::Ninguno);
        txtTXL[Index]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const qint64 codigo = CodigoDeTexto(txtTXL[Index]->text());
    if (EnLista(lvwTX[Index], codigo)) {
        MsgBox(QString::fromUtf8("El código de transacciòn ya existe."), Icono::Ninguno);
        return;
    }
    QVector<OperacionVinculada> ops;
    bool agregado = false;
    if (LeerOperacionVinculada(codigo, &ops)) {
        for (const OperacionVinculada& op : ops) {
            // Advance payments in the first list, consumption notes in the
            // second: anything else would be liquidated as what it is not.
            if (!TipoAdmitidoEnLista(Index, op.cOperTipo)) {
                MsgBox(Index == 0 ? QString::fromUtf8("La operación %1 no es un pago adelantado (PADE o PADV).").arg(codigo)
                                  : QString::fromUtf8("La operación %1 no es una nota de consumo (N/C).").arg(codigo),
                       Icono::Ninguno);
                continue;
            }
            AgregarOperacion(Index, op);
            agregado = true;
        }
    }
    if (agregado && Index == 0 && LeerOperacionesDeAdelanto(codigo, &ops)) {
        for (const OperacionVinculada& op : ops)
            if (TipoAdmitidoEnLista(1, op.cOperTipo) && !EnLista(lvwTX[1], op.cOperCode)) AgregarOperacion(1, op);
    }
    CalculaTotalesTX();
}

void frmCajaRegistradoraFull::CmdDel_Click(int Index) {
    if (Index < 0 || Index > 1 || lvwTX[Index]->topLevelItemCount() == 0) return;
    // Nothing selected: nothing removed.
    QTreeWidgetItem* item = lvwTX[Index]->currentItem();
    if (!item || !item->isSelected()) return;
    const qint64 codigo = CodigoDeTexto(item->text(0));
    delete item;
    if (Index == 0) {
        for (int r = lvwTX[1]->topLevelItemCount() - 1; r >= 0; --r)
            if (CodigoDeTexto(lvwTX[1]->topLevelItem(r)->text(6)) == codigo) delete lvwTX[1]->takeTopLevelItem(r);
    }
    CalculaTotalesTX();
}

void frmCajaRegistradoraFull::cmdTXL_Click(int Index) {
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = QString("Liquidacion%1").arg(Index);
    dlg.Inicio();
    dlg.exec();
}

void frmCajaRegistradoraFull::cmdBuscaPago_Click() {
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = "PagoAdelantado";
    dlg.Inicio();
    dlg.exec();
}

void frmCajaRegistradoraFull::CalculaTotalesTX() {
    auto suma = [](QTreeWidget* lista) {
        double s = 0;
        for (int r = 0; r < lista->topLevelItemCount(); ++r)
            s += LeerImporte(QString(lista->topLevelItem(r)->text(4)).remove(','));
        return s;
    };
    const double PA = suma(lvwTX[0]);
    const double NC = suma(lvwTX[1]);
    txtTotalPA->setText(TotalesVentaFull::Formatear(PA));
    txtTotalNC->setText(TotalesVentaFull::Formatear(NC));
    LeerCajas();
    m_totales.FijarSoles(TotalesVentaFull::Formatear(NC - PA));
    // With no rate the dollar total keeps its text.
    if (nTipoCambio != 0) m_totales.txtDolares = TotalesVentaFull::Formatear((NC - PA) / nTipoCambio);
    m_totales.txtEfectivoSoles = m_totales.txtEfectivoDolares = m_totales.txtVueltoDolares =
        m_totales.txtVueltoSoles = "0.00";
    MostrarCajas();
    AbrirCaja(txtEfectivoSoles, m_totales.txtSoles != "0.00");
    m_totales.CalculaVuelto();
    MostrarCajas();
}

void frmCajaRegistradoraFull::CargarProductosNC(int nOperCode) {
    QVector<LineaNota> lineas;
    if (!LeerLineasLiquidacion(nOperCode, &lineas)) return;
    gfax->Dimensionar(lineas.size());
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaNota& l = lineas[i];
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT cCodCatalogo, sProdDescCrta, nProdPrecUnit, cFlagCanje, nPuntos, cFlagServicio"
                          " FROM Producto WHERE cAlmaCode = ? AND cProdCode = ?",
                          {sAlmacen, l.cProdCode}),
                rs) ||
            rs.RecordCount() != 1)
            continue;
        rs.MoveFirst();
        const double p = LeerImporte(ValidaNulo(rs["nProdPrecUnit"]));
        const QString cantidad = QString::number(l.nProdCant, 'g', 15);
        gfax->Fijar(i, C::ColCodigo, CodigoProductoSeisDigitos(QString::number(l.cProdCode)));
        gfax->Fijar(i, C::ColCatalogo, ValidaNulo(rs["cCodCatalogo"]));
        gfax->Fijar(i, C::ColDescripcion, ValidaNulo(rs["sProdDescCrta"]));
        gfax->Fijar(i, C::ColUM, QString(""));
        gfax->Fijar(i, C::ColCantidad, cantidad);
        gfax->Fijar(i, C::ColPrecio, TotalesVentaFull::Formatear(p));
        gfax->Fijar(i, C::ColSigno, l.nDscto > 0 ? "+" : "-");
        gfax->Fijar(i, C::ColPorcentaje, FormatoNumero(std::fabs(l.nDscto), "##0.00"));
        const double q = LeerImporte(cantidad);
        gfax->Fijar(i, C::ColSubTotal, QString::number(q * p + q * p * l.nDscto / 100, 'g', 15));
        gfax->Fijar(i, C::ColCanje, CanjeDeProducto(rs["cFlagCanje"]));
        gfax->Fijar(i, C::ColPuntos, ValidaNulo(rs["nPuntos"]));
        gfax->Fijar(i, C::ColServicio, ServicioDeProducto(rs["cFlagServicio"]));
        CalculaTotales();
    }
    bSincronizaPantalla = true;
    Inicio();
    CmdAddArt->setVisible(false);
    CmdDelArt->setVisible(false);
    if (piEmitevoucher != 1) CalculaTotales();
    MostrarGrilla();
    gfax->PermitirEdicion(false);
    m_mostrando = true;
    cboTipoVenta->clear();
    if (piEmitevoucher == 1) {
        cboTipoVenta->addItems({"EFECTIVO", "VOUCHER", "O/C"});
        cboTipoVenta->setCurrentIndex(1);
    } else {
        cboTipoVenta->addItems({"EFECTIVO", "O/C"});
        cboTipoVenta->setCurrentIndex(0);
    }
    m_mostrando = false;
    cboTipoVenta_Click();
    cboTipoVenta->setEnabled(piEmitevoucher != 1);
    frmVuelto->setVisible(false);
    bLiquidaNC = true;
}

// ---- checks before saving ---------------------------------------------------------------------

bool frmCajaRegistradoraFull::ValidarVenta() {
    CalculaVuelto();
    if (!frapade->isHidden() && txtPADE->text().isEmpty()) {
        cmdBuscaPago_Click();
        return false;
    }
    if (SSTab1->currentIndex() == 2 && lvwTX[1]->topLevelItemCount() == 0) {
        MsgBox("Debe seleccionar Nota de Consumo a Liquidar", Icono::Ninguno);
        return false;
    }
    auto monto = [](QLineEdit* c) { return VentaRapida::ValorCantidad(c->text()); };
    if (monto(txtVueltoDolares) < 0 || (!bLiquidaNC && monto(txtVueltoSoles) < 0)) {
        MsgBox("No se puede registrar la operacion si el vuelto es negativo", Icono::Ninguno);
        return false;
    }
    if (monto(txtEfectivoSoles) < 0 || (!bLiquidaNC && monto(txtEfectivoDolares) < 0)) {
        MsgBox("No se puede registrar la operacion si el efectivo es negativo", Icono::Ninguno);
        return false;
    }
    if (SSTab1->currentIndex() == 0) {
        for (int i = 0; i < gfax->Filas(); ++i) {
            if (!gfax->Texto(i, C::ColCodigo).isEmpty()) continue;
            auto defecto = [&](int col, const QString& valor) {
                if (gfax->Texto(i, col).isEmpty()) gfax->Fijar(i, col, valor);
            };
            gfax->Fijar(i, C::ColItem, QString::number(i + 1));
            defecto(C::ColCantidad, "1.00");
            defecto(C::ColPrecio, "0.00");
            defecto(C::ColSigno, "0.00");
            defecto(C::ColPorcentaje, "0.00");
            defecto(C::ColCanje, "0");
            defecto(C::ColPuntos, "0.00");
            MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
            return false;
        }
    }
    return ::ValidarRUC(txtRUC->text());
}

void frmCajaRegistradoraFull::GrabarVentaFull() {
    // The grid hands a pending edit to its rows.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != TDBGrid1 && TDBGrid1->isAncestorOf(editor))
        TDBGrid1->setFocus(Qt::OtherFocusReason);
    if (piEmitevoucher != 1) {
        CalculaTotales();
        CalculaVuelto();
    }
    PantallaVentaFull p;
    p.iTipoVenta = iTipoVenta;
    p.piEmitevoucher = piEmitevoucher;
    p.bLiquidaNC = bLiquidaNC;
    p.nIdClienteLocal = nIdClienteLocal;
    p.txtRUC = txtRUC->text();
    p.txtTarjeta = txtTarjeta->text();
    p.txtLocal = txtLocal->text();
    p.txtNombres = txtNombres->text();
    p.txtSoles = txtSoles->text();
    p.txtDolares = txtDolares->text();
    p.txtEfectivoSoles = txtEfectivoSoles->text();
    p.txtEfectivoDolares = txtEfectivoDolares->text();
    p.txtVueltoSoles = txtVueltoSoles->text();
    p.txtVueltoDolares = txtVueltoDolares->text();
    p.txtPagoAdelantado = txtPagoAdelantado->text();
    p.txtPADEDolares = txtPADEDolares->text();
    p.txtliqefectivosoles = txtliqefectivosoles->text();
    p.txtliqefectivodolares = txtliqefectivodolares->text();
    p.txtliqvueltosoles = txtliqvueltosoles->text();
    p.ttxliqvueltodolares = ttxliqvueltodolares->text();
    p.txtliqpade = txtliqpade->text();
    p.txtLiq = txtLiq->text();
    p.txtTX = txtTX->text();
    p.txtTotalPA = txtTotalPA->text();
    p.txtGlosa = txtGlosa->text();
    p.txtsupervisor = txtsupervisor->text();
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < lvwTX[i]->topLevelItemCount(); ++r)
            (i == 0 ? p.aOperaciones0 : p.aOperaciones1) << CodigoDeTexto(lvwTX[i]->topLevelItem(r)->text(0));

    GrabacionVentaFull g(p, *gfax);
    g.bAcceso = bAcceso;
    g.PedirAutorizacion = [this, &p] {
        bAcceso = false;
        frmAutorizarOperacion dlg(this);
        dlg.frmPadre = this;
        dlg.exec();
        p.txtsupervisor = txtsupervisor->text();
        return bAcceso;
    };
    const bool grabada = g.Grabar();
    bAcceso = g.bAcceso;
    if (!grabada) {
        if (g.bFocoPagoAdelantado) txtPagoAdelantado->setFocus(Qt::OtherFocusReason);
        if (g.bFocoPADEDolares) txtPADEDolares->setFocus(Qt::OtherFocusReason);
        return;
    }
    iEfectivo = g.iEfectivo;
    iVuelto = g.iVuelto;
    iVueltoDolares = g.iVueltoDolares;
    nProducto = g.nProducto;
    const bool bSeguimiento = bLiquidaNC;
    // What a liquidation leaves for the sale document that follows it.
    txtliqefectivosoles->setText(p.txtliqefectivosoles);
    txtliqefectivodolares->setText(p.txtliqefectivodolares);
    txtliqvueltosoles->setText(p.txtliqvueltosoles);
    ttxliqvueltodolares->setText(p.ttxliqvueltodolares);
    txtliqpade->setText(p.txtliqpade);
    txtLiq->setText(p.txtLiq);
    bLiquidaNC = false;
    // The follow-up document recorded: the liquidation's boxes are done.
    if (bSeguimiento) LimpiarLiquidacion();
    gfax->Reiniciar();
    MostrarGrilla();
    txtEfectivoSoles->setProperty("Tag", QString());
    Inicio();
    txtTarjeta->setFocus(Qt::OtherFocusReason);
    if (g.iTipoOper == 24) CargarProductosNC(g.nCodigo);
}
