#include "advance_sales/frmCajaFacturacionPagos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include <QStandardItemModel>
#include "advance_sales/DetraccionVentaFutura.h"
#include <cmath>
#include "advance_sales/AnulacionCtaCte.h"
#include "advance_sales/frmAnularTransaccionCtaCte.h"
#include "advance_sales/frmDocumentosPendientesLQ.h"
#include "advance_sales/frmDocumentosPendientesNC.h"
#include "advance_sales/ConsumoVentaFutura.h"
#include "advance_sales/frmDocumentosPendientesPago.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "core/Pantallas.h"
#include "core/Utilidades.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/frmBusquedaArticulos.h"

namespace {

frmCajaFacturacionPagos* g_actual = nullptr;

// The widths of the head office's columns the boxes go to.
constexpr int kLargoReferenciaPago = 30;  // Pagos.NroCtaBancaria, NroOperacion, NroCertificadoRetencion
constexpr int kLargoNombreFactura = 150;  // Venta01.DscCliente

QString DosDecimales(double v) { return FormatoNumero(v, Formato::kDosDecimales); }

template <class W>
W* Nombrar(W* w, const QString& nombre) {
    w->setObjectName(nombre);
    return w;
}

QLineEdit* CajaTotal(QWidget* padre, const QString& nombre) {
    auto* c = Nombrar(new QLineEdit("0.00", padre), nombre);
    c->setReadOnly(true);
    c->setAlignment(Qt::AlignRight);
    c->setMaximumWidth(110);
    return c;
}

QLineEdit* CajaOculta(QWidget* padre, const QString& nombre) {
    auto* c = Nombrar(new QLineEdit(padre), nombre);
    c->setVisible(false);
    return c;
}

// Fills a list from a query: the bound code in the item's data, the shown
// text its description.
void LlenarLista(QComboBox* lista, const Recordset& rs) {
    lista->clear();
    for (const auto& fila : rs.Filas()) lista->addItem(ValidaNulo(fila.value(1)), ValidaNulo(fila.value(0)));
    lista->setCurrentIndex(-1);
}

// The payment's amount typed in one currency shown in the other at the day's
// rate, while the chosen currency is the typed box's own; with no currency
// chosen the typed box is emptied.
void ConvertirMontoPago(const QString& monedaElegida, const QString& monedaCaja, QLineEdit* origen,
                        QLineEdit* destino) {
    if (monedaElegida.isEmpty()) {
        MsgBox("Seleccione moneda", Icono::Informacion, Botones::Aceptar, "Mensaje");
        origen->clear();
        return;
    }
    if (monedaElegida != monedaCaja) return;
    const QString t = origen->text();
    // Only an amount a payment may have is converted (no sign, exponent,
    // "nan" or "inf").
    bool ok = false;
    const double v = LeerImporte(t, &ok, {0, Formato::kMontoMaximo});
    if (t.isEmpty()) {
        destino->clear();
    } else if (ok && monedaCaja == "DOLARES") {
        destino->setText(DosDecimales(std::abs(v * nTipoCambio)));
    } else if (ok && nTipoCambio != 0) {
        destino->setText(DosDecimales(std::abs(v / nTipoCambio)));
    }
}

}  // namespace

frmCajaFacturacionPagos* frmCajaFacturacionPagos::Actual() { return g_actual; }

void frmCajaFacturacionPagos::Abrir(QWidget* padre) {
    frmCajaFacturacionPagos dlg(padre);
    dlg.Form_Load();
    dlg.exec();
}

frmCajaFacturacionPagos::frmCajaFacturacionPagos(QWidget* parent) : QDialog(parent) {
    g_actual = this;
    setObjectName("frmCajaFacturacionPagos");
    setWindowTitle("Modulo de Venta Futura");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    gfax = new ModeloGrillaVentaFutura(this);
    gfax2 = new ModeloGrillaVentaFutura(this);
    grilla = new GrillaVentaFutura(gfax);
    grilla2 = new GrillaVentaFutura(gfax2);
    grilla->AlCalcular = [this] { MostrarTotales(); };
    grilla2->AlCalcular = [this] { MostrarTotales2(); };

    SSTab1 = Nombrar(new QTabWidget(this), "SSTab1");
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
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1);
    TamanoInicial(this, 1200, 700);

    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) txtTarjeta->setFocus();
        else if (tab == 2) cboTipoDocumento2->setFocus();
    });
    // The function keys act whatever control has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

frmCajaFacturacionPagos::~frmCajaFacturacionPagos() {
    if (g_actual == this) g_actual = nullptr;
    delete grilla;
    delete grilla2;
}

// ---- construction -----------------------------------------------------------

QTableView* frmCajaFacturacionPagos::NuevaGrilla(QWidget* padre, const QString& nombre,
                                                 ModeloGrillaVentaFutura* modelo, bool notaConsumo) {
    auto* g = Nombrar(new QTableView(padre), nombre);
    g->setModel(modelo);
    g->setColumnHidden(colCodigo, true);
    g->setColumnHidden(colUM, true);
    if (!notaConsumo)
        for (int c : {colCanje, colPuntos, colMarcaServicio}) g->setColumnHidden(c, true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    g->horizontalHeader()->setSectionsMovable(false);
    g->horizontalHeader()->setSectionsClickable(true);
    AnchosGrilla(g,
                 {{colItem, "999"}, {colCatalogo, "000000"}, {colF5, "F5"}, {colCantidad, "9,999.00"},
                  {colPrecio, "99,999.00"}, {colSigno, "+"}, {colPorcentaje, "100.00"}, {colSubTotal, "999,999.00"},
                  {colCanje, "VNTA"}, {colPuntos, "9999"}, {colMarcaServicio, "SI"}, {colServicio, "9,999.00"},
                  {colIgv, "99,999.00"}},
                 colDescripcion);
    const int Index = notaConsumo ? 0 : 2;
    // RowColChange: the line left gets its defaults.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, Index](const QModelIndex& actual, const QModelIndex& anterior) {
                if (anterior.isValid() && anterior.row() != actual.row()) FilasCambiadas(Index, anterior.row());
            });
    // The F5 column's button.
    connect(g, &QTableView::clicked, this, [this, Index](const QModelIndex& i) {
        if (i.column() == colF5) BuscarProducto(Index);
    });
    // A header click sorts the lines, ascending and descending in turn.
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, Index](int columna) {
        m_ordenAscendente = columna == m_columnaOrden ? !m_ordenAscendente : true;
        m_columnaOrden = columna;
        Reglas(Index)->Ordenar(columna, m_ordenAscendente);
    });
    return g;
}

void frmCajaFacturacionPagos::ConstruirFacturacion(QWidget* tab) {
    fraCliente = Nombrar(new QGroupBox(" Datos del Cliente ", tab), "fraCliente");
    txtTarjeta = Nombrar(new QLineEdit(fraCliente), "txtTarjeta");
    txtTarjeta->setMaxLength(8);
    txtLocal = Nombrar(new QLineEdit(fraCliente), "txtLocal");
    txtLocal->setMaxLength(1);
    txtLocal->setMaximumWidth(30);
    lblLocal = Nombrar(new QLabel("&Local:", fraCliente), "lblLocal");
    lblLocal->setBuddy(txtLocal);
    dcbLocal = Nombrar(new QComboBox(fraCliente), "dcbLocal");
    txtNombres = Nombrar(new QPlainTextEdit(fraCliente), "txtNombres");
    txtNombres->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNombres->setMaximumHeight(48);
    txtNombres->setTabChangesFocus(true);
    txtBuscaCliente = Nombrar(new QPushButton("...", fraCliente), "txtBuscaCliente");
    cmdNuevoCliente = Nombrar(new QPushButton("Nuevo Cliente", fraCliente), "cmdNuevoCliente");
    auto* lblTarjeta = new QLabel("Nro. &Tarjeta:", fraCliente);
    lblTarjeta->setBuddy(txtTarjeta);
    auto* lblNombres = new QLabel("&Nombres:", fraCliente);
    lblNombres->setBuddy(txtNombres);
    dcbLocal->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* gc = new QGridLayout(fraCliente);
    gc->addWidget(lblTarjeta, 0, 0);
    gc->addWidget(txtTarjeta, 0, 1);
    gc->addWidget(lblLocal, 0, 2);
    gc->addWidget(txtLocal, 0, 3);
    gc->addWidget(dcbLocal, 0, 4);
    gc->addWidget(txtBuscaCliente, 0, 5);
    gc->addWidget(cmdNuevoCliente, 0, 6);
    gc->addWidget(lblNombres, 1, 0);
    gc->addWidget(txtNombres, 1, 1, 1, 6);

    auto* fraDocumento = Nombrar(new QGroupBox("Datos del Documento", tab), "fraDocumento");
    cboTipoDocumento = Nombrar(new QComboBox(fraDocumento), "cboTipoDocumento");
    cboMoneda = Nombrar(new QComboBox(fraDocumento), "cboMoneda");
    lblNroDocumento = Nombrar(new QLabel(fraDocumento), "lblNroDocumento");
    cmdAnulacionFact = Nombrar(new QPushButton("Anular Documento", fraDocumento), "cmdAnulacionFact");
    auto* gd = new QGridLayout(fraDocumento);
    gd->addWidget(new QLabel("Tipo Documento:", fraDocumento), 0, 0);
    gd->addWidget(cboTipoDocumento, 0, 1);
    gd->addWidget(new QLabel("Moneda:", fraDocumento), 1, 0);
    gd->addWidget(cboMoneda, 1, 1);
    gd->addWidget(new QLabel("Nro Documento:", fraDocumento), 2, 0);
    gd->addWidget(lblNroDocumento, 2, 1);
    gd->addWidget(cmdAnulacionFact, 3, 1);

    auto* fraCredito = Nombrar(new QGroupBox("Datos del Credito", tab), "fraCredito");
    txtRUC = Nombrar(new QLineEdit(fraCredito), "txtRUC");
    txtRUC->setMaxLength(11);
    dcbTipoCredito = Nombrar(new QComboBox(fraCredito), "dcbTipoCredito");
    DTPFechaEmision = Nombrar(new QDateEdit(fraCredito), "DTPFechaEmision");
    FechaTecleable(DTPFechaEmision);
    DTPFechaEmision->setCalendarPopup(true);
    DTPFechaEmision->setDisplayFormat("dd/MM/yyyy");
    auto* lblRUC = new QLabel("&RUC Cliente:", fraCredito);
    lblRUC->setBuddy(txtRUC);
    auto* gr = new QGridLayout(fraCredito);
    gr->addWidget(lblRUC, 0, 0);
    gr->addWidget(txtRUC, 0, 1);
    gr->addWidget(new QLabel("Credito a:", fraCredito), 1, 0);
    gr->addWidget(dcbTipoCredito, 1, 1);
    gr->addWidget(new QLabel("Fecha de Emision:", fraCredito), 2, 0);
    gr->addWidget(DTPFechaEmision, 2, 1);

    auto* fraDetalle = Nombrar(new QGroupBox("Detalle", tab), "fraDetalle");
    TDGFacturacion = NuevaGrilla(fraDetalle, "TDGFacturacion", gfax, false);
    CmdAddArt[2] = Nombrar(new QPushButton("A&dicionar", fraDetalle), "CmdAddArt(2)");
    CmdDelArt[2] = Nombrar(new QPushButton("E&liminar", fraDetalle), "CmdDelArt(2)");
    auto* vd = new QVBoxLayout(fraDetalle);
    vd->addWidget(TDGFacturacion);
    vd->addLayout(BarraBotones({CmdAddArt[2], CmdDelArt[2]}));

    auto* fraTotal = Nombrar(new QGroupBox(tab), "fraTotal");
    txtSoles = CajaTotal(fraTotal, "txtSoles");
    txtDolares = CajaTotal(fraTotal, "txtDolares");
    auto* ht = new QHBoxLayout(fraTotal);
    ht->addWidget(new QLabel("S/.", fraTotal));
    ht->addWidget(txtSoles);
    ht->addWidget(new QLabel("U$", fraTotal));
    ht->addWidget(txtDolares);

    cmdGrabarFactura = Nombrar(new QPushButton("&Grabar", tab), "cmdGrabarFactura");
    cmdSalir = Nombrar(new QPushButton("&Salir", tab), "cmdSalir");
    txtsupervisor = CajaOculta(tab, "txtsupervisor");
    txtEfectivoSoles = CajaOculta(tab, "txtEfectivoSoles");
    txtEfectivoDolares = CajaOculta(tab, "txtEfectivoDolares");

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(fraDocumento);
    arriba->addWidget(fraCredito);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(fraTotal);
    abajo->addStretch();
    abajo->addWidget(cmdGrabarFactura);
    abajo->addWidget(cmdSalir);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(fraCliente);
    v->addLayout(arriba);
    v->addWidget(fraDetalle, 1);
    v->addLayout(abajo);

    connect(txtTarjeta, &QLineEdit::returnPressed, this, &frmCajaFacturacionPagos::BuscarClienteTarjetaLocal);
    connect(txtLocal, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int local = txtLocal->text().trimmed().toInt(&ok);
        if (ok && (local == 1 || local == 2)) BuscarClienteTarjetaLocal();
    });
    connect(txtBuscaCliente, &QPushButton::clicked, this, &frmCajaFacturacionPagos::txtBuscaCliente_Click);
    connect(cmdNuevoCliente, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdNuevoCliente_Click);
    connect(cmdAnulacionFact, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdAnulacionFact_Click);
    connect(cmdGrabarFactura, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdGrabarFactura_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdSalir_Click);
    connect(CmdAddArt[2], &QPushButton::clicked, this, [this] { CmdAddArt_Click(2); });
    connect(CmdDelArt[2], &QPushButton::clicked, this, [this] { CmdDelArt_Click(2); });
}

void frmCajaFacturacionPagos::ConstruirPagos(QWidget* tab) {
    auto* fraDoc = new QGroupBox("Datos de la Boleta/Factura", tab);
    cboTipoDocumento1 = Nombrar(new QComboBox(fraDoc), "cboTipoDocumento1");
    cmdBuscarDocumento = Nombrar(new QPushButton("...", fraDoc), "cmdBuscarDocumento");
    lblNroDocumento2 = Nombrar(new QLabel(fraDoc), "lblNroDocumento2");
    lblMoneda = Nombrar(new QLabel(fraDoc), "lblMoneda");
    auto* gd = new QGridLayout(fraDoc);
    gd->addWidget(new QLabel("Tipo Documento:", fraDoc), 0, 0);
    gd->addWidget(cboTipoDocumento1, 0, 1);
    gd->addWidget(cmdBuscarDocumento, 0, 2);
    gd->addWidget(new QLabel("Nro Documento:", fraDoc), 1, 0);
    gd->addWidget(lblNroDocumento2, 1, 1);
    gd->addWidget(new QLabel("Moneda:", fraDoc), 2, 0);
    gd->addWidget(lblMoneda, 2, 1);

    auto* fraSaldo = new QGroupBox("Saldo por Pagar", tab);
    lblSaldoSoles = Nombrar(new QLabel(fraSaldo), "lblSaldoSoles");
    lblSaldoDolares = Nombrar(new QLabel(fraSaldo), "lblSaldoDolares");
    lblDetraccion = Nombrar(new QLabel(QString::fromUtf8("(*) El documento registra pago de detracción pendiente"),
                                       fraSaldo),
                            "lblDetraccion");
    cmdActualizarDetracc = Nombrar(new QPushButton("Actualizar Pago Detracc.", fraSaldo), "cmdActualizarDetracc");
    auto* gs = new QGridLayout(fraSaldo);
    gs->addWidget(new QLabel("Soles", fraSaldo), 0, 0);
    gs->addWidget(lblSaldoSoles, 0, 1);
    gs->addWidget(new QLabel("Dolares", fraSaldo), 1, 0);
    gs->addWidget(lblSaldoDolares, 1, 1);
    gs->addWidget(lblDetraccion, 2, 0, 1, 2);
    gs->addWidget(cmdActualizarDetracc, 3, 0, 1, 2);

    auto* fraPagos = new QGroupBox("Pagos Realizados", tab);
    dgdPagos = Nombrar(new QTableView(fraPagos), "dgdPagos");
    cmdAnularTransaccionPag = Nombrar(new QPushButton("Anular Pago", fraPagos), "cmdAnularTransaccionPag");
    auto* vp = new QVBoxLayout(fraPagos);
    vp->addWidget(dgdPagos);
    vp->addLayout(BarraBotones({cmdAnularTransaccionPag}));
    connect(cmdAnularTransaccionPag, &QPushButton::clicked, this,
            &frmCajaFacturacionPagos::cmdAnularTransaccionPag_Click);

    auto* fraRegistro = new QGroupBox("Registro de Pago:", tab);
    dcbFormaPago = Nombrar(new QComboBox(fraRegistro), "dcbFormaPago");
    DTPFechaPago = Nombrar(new QDateEdit(fraRegistro), "DTPFechaPago");
    FechaTecleable(DTPFechaPago);
    DTPFechaPago->setCalendarPopup(true);
    DTPFechaPago->setDisplayFormat("dd/MM/yyyy");
    lblTarjeta = new QLabel("Tipo Tarjeta:", fraRegistro);
    dcbTarjeta = Nombrar(new QComboBox(fraRegistro), "dcbTarjeta");
    lblNroCertificadoRetencion = new QLabel("Nro Cert. Retencion:", fraRegistro);
    txtNroCertificadoRetencion = Nombrar(new QLineEdit(fraRegistro), "txtNroCertificadoRetencion");
    lblBanco = new QLabel("Banco:", fraRegistro);
    dcbBanco = Nombrar(new QComboBox(fraRegistro), "dcbBanco");
    lblNroCuenta = new QLabel("Nro Cuenta:", fraRegistro);
    txtNroCuenta = Nombrar(new QLineEdit(fraRegistro), "txtNroCuenta");
    lblNroOperacion = new QLabel("Nro Operacion:", fraRegistro);
    txtNroOperacion = Nombrar(new QLineEdit(fraRegistro), "txtNroOperacion");
    lblNroDepositoDetraccion = new QLabel("Nro Dep. Detraccion:", fraRegistro);
    txtNroDepositoDetraccion = Nombrar(new QLineEdit(fraRegistro), "txtNroDepositoDetraccion");
    // As long as the head office's Pagos columns.
    for (QLineEdit* c : {txtNroCertificadoRetencion, txtNroCuenta, txtNroOperacion, txtNroDepositoDetraccion})
        c->setMaxLength(kLargoReferenciaPago);
    cboMoneda1 = Nombrar(new QComboBox(fraRegistro), "cboMoneda1");
    txtMontoSoles = Nombrar(new QLineEdit(fraRegistro), "txtMontoSoles");
    txtMontoDolares = Nombrar(new QLineEdit(fraRegistro), "txtMontoDolares");
    chkEsDetraccion = Nombrar(new QCheckBox(QString::fromUtf8("Es detracción"), fraRegistro), "chkEsDetraccion");
    chkEsDetraccion->setEnabled(false);
    cmdBoton[0] = Nombrar(new QPushButton("&Nuevo", fraRegistro), "cmdBoton(0)");
    cmdBoton[3] = Nombrar(new QPushButton("&Grabar", fraRegistro), "cmdBoton(3)");
    auto* gp = new QGridLayout(fraRegistro);
    int f = 0;
    gp->addWidget(new QLabel("Forma de Pago:", fraRegistro), f, 0);
    gp->addWidget(dcbFormaPago, f++, 1);
    gp->addWidget(new QLabel("Fecha de Pago:", fraRegistro), f, 0);
    gp->addWidget(DTPFechaPago, f++, 1);
    gp->addWidget(lblTarjeta, f, 0);
    gp->addWidget(dcbTarjeta, f++, 1);
    gp->addWidget(lblNroCertificadoRetencion, f, 0);
    gp->addWidget(txtNroCertificadoRetencion, f++, 1);
    gp->addWidget(lblBanco, f, 0);
    gp->addWidget(dcbBanco, f++, 1);
    gp->addWidget(lblNroCuenta, f, 0);
    gp->addWidget(txtNroCuenta, f++, 1);
    gp->addWidget(lblNroOperacion, f, 0);
    gp->addWidget(txtNroOperacion, f++, 1);
    gp->addWidget(lblNroDepositoDetraccion, f, 0);
    gp->addWidget(txtNroDepositoDetraccion, f++, 1);
    gp->addWidget(new QLabel("Moneda:", fraRegistro), f, 0);
    gp->addWidget(cboMoneda1, f++, 1);
    gp->addWidget(new QLabel("Monto:", fraRegistro), f, 0);
    auto* montos = new QHBoxLayout;
    montos->addWidget(new QLabel("S/.", fraRegistro));
    montos->addWidget(txtMontoSoles);
    montos->addWidget(new QLabel("$/.", fraRegistro));
    montos->addWidget(txtMontoDolares);
    gp->addLayout(montos, f++, 1);
    gp->addWidget(chkEsDetraccion, f++, 1);
    gp->addLayout(BarraBotones({cmdBoton[0], cmdBoton[3]}), f++, 0, 1, 2);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(fraDoc);
    izquierda->addWidget(fraSaldo);
    izquierda->addWidget(fraPagos, 1);
    auto* h = new QHBoxLayout(tab);
    h->addLayout(izquierda, 1);
    h->addWidget(fraRegistro);

    connect(cmdBuscarDocumento, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdBuscarDocumento_Click);
    connect(cmdBoton[0], &QPushButton::clicked, this, [this] { cmdBoton_Click(0); });
    connect(cmdBoton[3], &QPushButton::clicked, this, [this] { cmdBoton_Click(3); });
    connect(dcbFormaPago, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &frmCajaFacturacionPagos::dcbFormaPago_Change);
    connect(dcbBanco, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &frmCajaFacturacionPagos::dcbBanco_Change);
    connect(txtMontoSoles, &QLineEdit::textEdited, this, &frmCajaFacturacionPagos::txtMontoSoles_Change);
    connect(txtMontoDolares, &QLineEdit::textEdited, this, &frmCajaFacturacionPagos::txtMontoDolares_Change);
    connect(cmdActualizarDetracc, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdActualizarDetracc_Click);
}

void frmCajaFacturacionPagos::ConstruirNotaConsumo(QWidget* tab) {
    auto* fraDoc = new QGroupBox("Datos de la Boleta/Factura", tab);
    cboTipoDocumento2 = Nombrar(new QComboBox(fraDoc), "cboTipoDocumento2");
    cmdBuscarDocumentoNC = Nombrar(new QPushButton("...", fraDoc), "cmdBuscarDocumentoNC");
    lblNroDocumentoNC = Nombrar(new QLabel(fraDoc), "lblNroDocumentoNC");
    lblClienteNC = Nombrar(new QLabel(fraDoc), "lblClienteNC");
    lblLocalNC = Nombrar(new QLabel(fraDoc), "lblLocalNC");
    lblFecEmisionNC = Nombrar(new QLabel(fraDoc), "lblFecEmisionNC");
    lblCreditoaNC = Nombrar(new QLabel(fraDoc), "lblCreditoaNC");
    txtMontoDocumento = CajaTotal(fraDoc, "txtMontoDocumento");
    txtMontoPorConsumirDocumento = CajaTotal(fraDoc, "txtMontoPorConsumirDocumento");
    auto* g = new QGridLayout(fraDoc);
    g->addWidget(new QLabel("Tipo Doc:", fraDoc), 0, 0);
    g->addWidget(cboTipoDocumento2, 0, 1);
    g->addWidget(cmdBuscarDocumentoNC, 0, 2);
    g->addWidget(new QLabel("Nro Documento:", fraDoc), 1, 0);
    g->addWidget(lblNroDocumentoNC, 1, 1);
    g->addWidget(new QLabel("Cliente:", fraDoc), 2, 0);
    g->addWidget(lblClienteNC, 2, 1, 1, 3);
    g->addWidget(new QLabel("Local:", fraDoc), 3, 0);
    g->addWidget(lblLocalNC, 3, 1);
    g->addWidget(new QLabel("F. de Emision:", fraDoc), 3, 2);
    g->addWidget(lblFecEmisionNC, 3, 3);
    g->addWidget(new QLabel("Credito a:", fraDoc), 4, 0);
    g->addWidget(lblCreditoaNC, 4, 1);
    g->addWidget(new QLabel("Monto Documento: S/.", fraDoc), 5, 0);
    g->addWidget(txtMontoDocumento, 5, 1);
    g->addWidget(new QLabel("Monto Por Consumir: S/.", fraDoc), 5, 2);
    g->addWidget(txtMontoPorConsumirDocumento, 5, 3);

    auto* fraConsumo = new QGroupBox("Ingrese su Consumo", tab);
    TDGNotaConsumo = NuevaGrilla(fraConsumo, "TDGNotaConsumo", gfax2, true);
    CmdAddArt[0] = Nombrar(new QPushButton("A&dicionar", fraConsumo), "CmdAddArt(0)");
    CmdDelArt[0] = Nombrar(new QPushButton("E&liminar", fraConsumo), "CmdDelArt(0)");
    auto* vc = new QVBoxLayout(fraConsumo);
    vc->addWidget(TDGNotaConsumo);
    vc->addLayout(BarraBotones({CmdAddArt[0], CmdDelArt[0]}));

    txtSolesNC = CajaTotal(tab, "txtSolesNC");
    txtDolaresNC = CajaTotal(tab, "txtDolaresNC");
    cmdGrabarNC = Nombrar(new QPushButton("&Grabar", tab), "cmdGrabarNC");
    Command3 = Nombrar(new QPushButton("&Salir", tab), "Command3");
    txtTX = CajaOculta(tab, "txtTX");
    txtVueltoSoles = CajaOculta(tab, "txtVueltoSoles");
    txtVueltoDolares = CajaOculta(tab, "txtVueltoDolares");
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(new QLabel("S/.", tab));
    abajo->addWidget(txtSolesNC);
    abajo->addWidget(new QLabel("U$", tab));
    abajo->addWidget(txtDolaresNC);
    abajo->addStretch();
    abajo->addWidget(cmdGrabarNC);
    abajo->addWidget(Command3);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(fraDoc);
    v->addWidget(fraConsumo, 1);
    v->addLayout(abajo);

    connect(cmdBuscarDocumentoNC, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdBuscarDocumentoNC_Click);
    connect(cboTipoDocumento2, &QComboBox::activated, this, &frmCajaFacturacionPagos::cboTipoDocumento2_Click);
    connect(cmdGrabarNC, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdGrabarNC_Click);
    connect(Command3, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdSalir_Click);
    connect(CmdAddArt[0], &QPushButton::clicked, this, [this] { CmdAddArt_Click(0); });
    connect(CmdDelArt[0], &QPushButton::clicked, this, [this] { CmdDelArt_Click(0); });
}

void frmCajaFacturacionPagos::ConstruirLiquidacion(QWidget* tab) {
    cboTipoDocumento3 = Nombrar(new QComboBox(tab), "cboTipoDocumento3");
    for (int i = 0; i < 2; ++i) {
        txtTXL[i] = Nombrar(new QLineEdit(tab), QString("txtTXL(%1)").arg(i));
        cmdTXL[i] = Nombrar(new QPushButton("...", tab), QString("cmdTXL(%1)").arg(i));
        CmdAdd[i] = Nombrar(new QPushButton("+", tab), QString("CmdAdd(%1)").arg(i));
        CmdDel[i] = Nombrar(new QPushButton("-", tab), QString("CmdDel(%1)").arg(i));
        lvwTX[i] = Nombrar(new QTreeWidget(tab), QString("lvwTX(%1)").arg(i));
        lvwTX[i]->setRootIsDecorated(false);
        CmdAdd[i]->setVisible(false);
        if (i == 1) {
            txtTXL[i]->setVisible(false);
            cmdTXL[i]->setVisible(false);
            CmdDel[i]->setVisible(false);
        }
    }
    txtTotalPA = CajaTotal(tab, "txtTotalPA");
    txtTotalNC = CajaTotal(tab, "txtTotalNC");
    txtSolesLQ = CajaTotal(tab, "txtSolesLQ");
    txtDolaresLQ = CajaTotal(tab, "txtDolaresLQ");
    auto* fraEfectivo = new QGroupBox(tab);
    fraEfectivo->setVisible(false);
    txtEfectivoSolesLQ = CajaTotal(fraEfectivo, "txtEfectivoSolesLQ");
    txtEfectivoDolaresLQ = CajaTotal(fraEfectivo, "txtEfectivoDolaresLQ");
    txtVueltoSolesLQ = CajaTotal(fraEfectivo, "txtVueltoSolesLQ");
    txtVueltoDolaresLQ = CajaTotal(fraEfectivo, "txtVueltoDolaresLQ");
    cmdGrabaLiq = Nombrar(new QPushButton("&Grabar", tab), "cmdGrabaLiq");
    Command1 = Nombrar(new QPushButton("&Salir", tab), "Command1");

    auto* g = new QGridLayout(tab);
    g->addWidget(new QLabel("Tipo Doc:", tab), 0, 0);
    g->addWidget(cboTipoDocumento3, 0, 1);
    g->addWidget(new QLabel("FADE/BADE:", tab), 1, 0);
    g->addWidget(txtTXL[0], 1, 1);
    g->addWidget(cmdTXL[0], 1, 2);
    g->addWidget(CmdDel[0], 1, 3);
    g->addWidget(lvwTX[0], 2, 0, 1, 4);
    g->addWidget(new QLabel("Total FADE/BADE (S/.):", tab), 3, 2);
    g->addWidget(txtTotalPA, 3, 3);
    g->addWidget(new QLabel("N/C:", tab), 4, 0);
    g->addWidget(lvwTX[1], 5, 0, 1, 4);
    g->addWidget(new QLabel("Total N/C (S/.):", tab), 6, 2);
    g->addWidget(txtTotalNC, 6, 3);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(new QLabel("S/.", tab));
    abajo->addWidget(txtSolesLQ);
    abajo->addWidget(new QLabel("U$", tab));
    abajo->addWidget(txtDolaresLQ);
    abajo->addStretch();
    abajo->addWidget(cmdGrabaLiq);
    abajo->addWidget(Command1);
    g->addLayout(abajo, 7, 0, 1, 4);
    g->addWidget(fraEfectivo, 8, 0);

    // The invoice to liquidate is the one the picker lists: the box only
    // shows its code.
    txtTXL[0]->setReadOnly(true);
    connect(cmdTXL[0], &QPushButton::clicked, this, [this] { cmdTXL_Click(0); });
    connect(CmdDel[0], &QPushButton::clicked, this, [this] { CmdDel_Click(0); });
    connect(cmdGrabaLiq, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdGrabaLiq_Click);
    connect(cboTipoDocumento3, QOverload<int>::of(&QComboBox::activated), this,
            [this] { LimpiarLiquidacion(); });
    connect(Command1, &QPushButton::clicked, this, &frmCajaFacturacionPagos::cmdSalir_Click);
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
    RegistrarEnvioFacturaVentaFutura();
    RegistrarEnvioPagoAdelantado();
    RegistrarEnvioLiquidacion();
    AnulacionCtaCte::RegistrarEnvioAnulacionCtaCte();
    GrabacionCentralLocal::CompletarPendientes(true);
}

void frmCajaFacturacionPagos::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || SSTab1->currentIndex() != 0) return;
    QWidget* foco = QApplication::focusWidget();
    if (foco && (foco == TDGFacturacion || TDGFacturacion->isAncestorOf(foco))) return;
    txtTarjeta->setFocus();
}

void frmCajaFacturacionPagos::InicializarListasLiquidacion() {
    objListAdmin.InicializarLista(lvwTX[0],
                                  {"TX", "Tipo", "Doc", "Tarjeta", "Total(S/.)", "Fecha", "Monto Orig.", "Cliente - Glosa"},
                                  {0, 0, 0.15, 0.15, 0.2, 0.23, 0.25, 0.5},
                                  {ColumnaIzquierda, ColumnaIzquierda, ColumnaCentro, ColumnaIzquierda,
                                   ColumnaDerecha, ColumnaCentro, ColumnaCentro, ColumnaIzquierda});
    objListAdmin.InicializarLista(lvwTX[1], {"TX", "Tipo", "Doc", "Tarjeta", "Total(S/.)", "Fecha", "FADE/BADE"},
                                  {0, 0, 0.15, 0.15, 0.2, 0.23, 0.22},
                                  {ColumnaIzquierda, ColumnaIzquierda, ColumnaCentro, ColumnaIzquierda,
                                   ColumnaDerecha, ColumnaCentro, ColumnaIzquierda});
}

void frmCajaFacturacionPagos::CargarListas() {
    for (QComboBox* c : {cboTipoDocumento, cboTipoDocumento1, cboTipoDocumento2, cboTipoDocumento3}) {
        c->clear();
        c->addItems({"FADE", "BADE"});
        c->setCurrentIndex(-1);
    }
    for (QComboBox* c : {cboMoneda, cboMoneda1}) {
        c->clear();
        c->addItems({"SOLES", "DOLARES"});
        c->setCurrentIndex(-1);
    }
    Conexion cnn;
    Recordset rs;
    if (!objDBAdmin.AbrirBD(cnn, sConnectStringCliente, true)) {
        objDBAdmin.CerrarBD(cnn);
        return;
    }
    if (objDBAdmin.EjecutarConsulta(cnn, Sentencia("SELECT idlocal,dsclocal FROM local"), rs)) LlenarLista(dcbLocal, rs);
    objDBAdmin.CerrarBD(cnn);
    Conexion* central = CentralMantenida(true);
    if (!central) return;
    const struct {
        QComboBox* lista;
        const char* sql;
    } listas[] = {
        {dcbTipoCredito, "select cCodTipoCredito,vDscTipoCredito from TipoCredito"},
        {dcbFormaPago, "select cCodTipoPago,vDscTipoPago from tipoformapago order by vDscTipoPago"},
        {dcbBanco, "select cCodBanco,vDscBanco from banco order by vDscBanco"},
        {dcbTarjeta, "select cod_tar,descrip from tipo_tarjeta order by descrip"},
    };
    for (const auto& l : listas) {
        if (!objDBAdmin.EjecutarConsulta(*central, Sentencia(l.sql), rs)) break;
        LlenarLista(l.lista, rs);
    }
}

void frmCajaFacturacionPagos::OcultarCamposPago() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblTarjeta, dcbTarjeta, lblNroCertificadoRetencion, txtNroCertificadoRetencion, lblBanco, dcbBanco,
             lblNroCuenta, txtNroCuenta, lblNroOperacion, txtNroOperacion, lblNroDepositoDetraccion,
             txtNroDepositoDetraccion, chkEsDetraccion, lblDetraccion, cmdActualizarDetracc})
        w->setVisible(false);
}

void frmCajaFacturacionPagos::CargarReglaPuntos() {
    bAcceso = false;
    txtsupervisor->clear();
    bVoucherAceptado = false;
    ::CargarReglaPuntos();
}

// ---- customer block ---------------------------------------------------------

QString frmCajaFacturacionPagos::dcbLocal_BoundText() const {
    return dcbLocal->currentIndex() < 0 ? QString() : dcbLocal->currentData().toString();
}

void frmCajaFacturacionPagos::dcbLocal_SetBoundText(const QString& codigo) {
    dcbLocal->setCurrentIndex(dcbLocal->findData(codigo.trimmed()));
}

QString frmCajaFacturacionPagos::dcbTipoCredito_BoundText() const {
    return dcbTipoCredito->currentIndex() < 0 ? QString() : dcbTipoCredito->currentData().toString();
}

void frmCajaFacturacionPagos::BuscarClienteTarjetaLocal() {
    if (bBusquedaVisible) return;
    const QString tarjeta = txtTarjeta->text().trimmed();
    if (tarjeta.isEmpty()) {
        txtNombres->clear();
        dcbLocal_SetBoundText("-1");
        return;
    }
    const QString padded = NumeroTarjeta(tarjeta);
    txtTarjeta->setText(padded);
    const int local = txtLocal->text().trimmed().toInt();
    QVector<ClienteTarjeta> clientes;
    if (!ConsultarTarjeta(padded, local, &clientes)) return;
    if (clientes.isEmpty()) {
        txtTarjeta->clear();
        txtNombres->clear();
        txtLocal->clear();
        dcbLocal_SetBoundText("-1");
        MsgBox(QString::fromUtf8("El Código de cliente no existe o la tarjeta se encuentra inactiva"), Icono::Ninguno);
        txtTarjeta->setFocus();
    } else if (clientes.size() == 1) {
        txtNombres->setPlainText(clientes[0].NombreCompleto());
        dcbLocal_SetBoundText(QString::number(clientes[0].IdLocal));
        txtLocal->setText(QString::number(clientes[0].IdLocal));
    } else if (clientes.size() == 2) {
        txtNombres->clear();
        dcbLocal_SetBoundText("-1");
        txtBuscaCliente_Click();
    }
}

void frmCajaFacturacionPagos::txtBuscaCliente_Click() {
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = "Cliente";
    dlg.Inicio();
    dlg.txtBuscar->setText(txtTarjeta->text());
    dlg.cmdBuscar_Click();
    bBusquedaVisible = true;
    dlg.exec();
    bBusquedaVisible = false;
    const bool sinTarjeta = txtTarjeta->text().trimmed().isEmpty();
    txtNombres->setEnabled(sinTarjeta);
    txtNombres->setReadOnly(!sinTarjeta);
}

void frmCajaFacturacionPagos::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion == "Cliente") {
        txtTarjeta->setText(fila.value(0));
        txtNombres->setPlainText(fila.value(2));
        txtLocal->setText(fila.value(1));
        dcbLocal_SetBoundText(fila.value(1));
    } else if (pOpcion == "Producto") {
        lcProdCode = CodigoProductoSeisDigitos(fila.value(0).trimmed());
        lsCodCatalogo = fila.value(1);
        lsProdDescCrta = fila.value(3);
        lnProdPrecUnit = FormatoNumero(LeerImporte(fila.value(4)), Formato::kDosDecimales);
        lsCanje = fila.value(7);
        lsPtos = fila.value(8);
        lsServ = fila.value(9);
    }
}

void frmCajaFacturacionPagos::cmdNuevoCliente_Click() { Pantallas::Abrir("frmCliente", this); }

void frmCajaFacturacionPagos::cmdAnulacionFact_Click() {
    if (cboTipoDocumento->currentIndex() < 0) {
        MsgBox("Debe elegir un tipo de documento...!", Icono::Informacion, Botones::Aceptar, "Mensaje");
        return;
    }
    frmAnularTransaccionCtaCte::iTipo = cboTipoDocumento->currentIndex();
    Pantallas::Abrir("frmAnularTransaccionCtaCte", this);
}

void frmCajaFacturacionPagos::cmdAnularTransaccionPag_Click() {
    const QModelIndex actual = dgdPagos->model() ? dgdPagos->currentIndex() : QModelIndex();
    if (!actual.isValid()) {
        MsgBox("Debe seleccionar un pago...!", Icono::Informacion, Botones::Aceptar, "Mensaje");
        return;
    }
    QAbstractItemModel* m = dgdPagos->model();
    frmAnularTransaccionCtaCte::sNroSerie = m->index(actual.row(), 0).data().toString().trimmed();
    frmAnularTransaccionCtaCte::sNroDoc = m->index(actual.row(), 1).data().toString().trimmed();
    frmAnularTransaccionCtaCte::iTipo = AnulacionCtaCte::PADE;
    Pantallas::Abrir("frmAnularTransaccionCtaCte", this);
    const CargaPagos c = m_ultimaCargaPagos;
    CargarPagos(c.sTipoDoc, c.sSerieDoc, c.sNroDoc, c.sMoneda, c.nSaldo, c.nSaldoUSD);
}

void frmCajaFacturacionPagos::cmdSalir_Click() { reject(); }

void frmCajaFacturacionPagos::AvisarGrabado(const QString& documento, const QString& serie, int numero) {
    MsgBox(QString::fromUtf8("Se grabó ") + documento + " " + serie + "-" + QString::number(numero).rightJustified(6, '0') +
               ".",
           Icono::Informacion);
}

bool frmCajaFacturacionPagos::HayDatosSinGrabar() const {
    auto conLineas = [](const GrillaVentaFutura* g) {
        for (int f = 0; f < g->Filas()->RecordCount(); ++f)
            if (!g->Codigo(f).isEmpty()) return true;
        return false;
    };
    auto escrito = [](const QLineEdit* c) {
        const QString t = c->text().trimmed();
        return !t.isEmpty() && LeerImporte(t) != 0;
    };
    return !txtTarjeta->text().trimmed().isEmpty() || !txtNombres->toPlainText().trimmed().isEmpty() ||
           !txtRUC->text().trimmed().isEmpty() || conLineas(grilla) || !P_NroDoc.isEmpty() ||
           escrito(txtMontoSoles) || escrito(txtMontoDolares) || !NC_cCodVta.isEmpty() || conLineas(grilla2) ||
           lvwTX[0]->topLevelItemCount() > 0 || lvwTX[1]->topLevelItemCount() > 0;
}

void frmCajaFacturacionPagos::reject() {
    if (HayDatosSinGrabar() && !ConfirmarSalidaSinGrabar()) return;
    QDialog::reject();
}

// ---- keys -------------------------------------------------------------------

bool frmCajaFacturacionPagos::eventFilter(QObject* objeto, QEvent* evento) {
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
        const int Index = tab == 0 ? 2 : 0;
        CmdAddArt_Click(Index);
        BuscarProducto(Index);
    }
}

// ---- grids ------------------------------------------------------------------

QTableView* frmCajaFacturacionPagos::Grilla(int Index) const {
    return Index == 2 ? TDGFacturacion : Index == 0 ? TDGNotaConsumo : nullptr;
}

GrillaVentaFutura* frmCajaFacturacionPagos::Reglas(int Index) const {
    return Index == 2 ? grilla : Index == 0 ? grilla2 : nullptr;
}

void frmCajaFacturacionPagos::CalculaTotales() { grilla->CalculaTotales(); }

void frmCajaFacturacionPagos::CalculaTotales2() { grilla2->CalculaTotales(); }

void frmCajaFacturacionPagos::MostrarTotales() {
    txtSoles->setText(grilla->sSoles);
    txtDolares->setText(grilla->sDolares);
}

void frmCajaFacturacionPagos::MostrarTotales2() {
    txtSolesNC->setText(grilla2->sSoles);
    txtDolaresNC->setText(grilla2->sDolares);
}

void frmCajaFacturacionPagos::FilasCambiadas(int Index, int filaAnterior) {
    if (GrillaVentaFutura* r = Reglas(Index)) r->DefaultsLinea(filaAnterior);
}

void frmCajaFacturacionPagos::CmdAddArt_Click(int Index) {
    QTableView* g = Grilla(Index);
    GrillaVentaFutura* r = Reglas(Index);
    if (!g || !r) return;
    const QModelIndex actual = g->currentIndex();
    int fila = actual.isValid() ? actual.row() : (r->Filas()->RecordCount() > 0 ? 0 : -1);
    if (fila < 0) fila = r->AgregarLinea();
    else if (!r->Codigo(fila).isEmpty()) fila = r->AgregarLinea();
    // The code column is hidden: the cursor goes to the catalogue code.
    g->setCurrentIndex(g->model()->index(fila, colCatalogo));
    g->setFocus();
}

void frmCajaFacturacionPagos::CmdDelArt_Click(int Index) {
    QTableView* g = Grilla(Index);
    GrillaVentaFutura* r = Reglas(Index);
    if (!g || !r) return;
    const QModelIndex actual = g->currentIndex();
    if (actual.isValid()) r->BorrarLinea(actual.row());
    r->CalculaTotales();
    if (Index == 2) NormalizarEfectivo();
    const int filas = r->Filas()->RecordCount();
    if (filas > 0) g->setCurrentIndex(g->model()->index(std::min(actual.row() < 0 ? 0 : actual.row(), filas - 1), colCatalogo));
    g->setFocus();
}

void frmCajaFacturacionPagos::BuscarProducto(int Index) {
    QTableView* g = Grilla(Index);
    GrillaVentaFutura* r = Reglas(Index);
    if (!g || !r) return;
    r->CalculaTotales();
    lcProdCode.clear();
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = "Producto";
    dlg.Inicio();
    bBusquedaVisible = true;
    dlg.exec();
    bBusquedaVisible = false;
    if (!lcProdCode.trimmed().isEmpty()) {
        int fila = g->currentIndex().isValid() ? g->currentIndex().row() : -1;
        if (fila < 0) fila = r->Filas()->RecordCount() > 0 ? 0 : r->AgregarLinea();
        r->LlenarDesdeBusqueda(fila, ProductoElegido{lcProdCode, lsCodCatalogo, lsProdDescCrta, lnProdPrecUnit,
                                                     lsCanje, lsPtos, lsServ});
        g->setCurrentIndex(g->model()->index(fila, colCantidad));
    }
    g->setFocus();
}

// ---- cash fields ------------------------------------------------------------

void frmCajaFacturacionPagos::NormalizarEfectivo() {
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares})
        if (c->text().trimmed().isEmpty()) c->setText("0.00");
    txtVueltoDolares->setText(DosDecimales(LeerImporte(txtVueltoDolares->text())));
    const double efectivoDolares = LeerImporte(txtEfectivoDolares->text());
    if (LeerImporte(txtVueltoDolares->text()) >= efectivoDolares) txtVueltoDolares->setText("0.00");
    const double vueltoDolares = LeerImporte(txtVueltoDolares->text());
    if (LeerImporte(txtSoles->text()) <= (efectivoDolares - vueltoDolares) * nTipoCambio)
        txtEfectivoSoles->setText("0.00");
}

// ---- invoice tab ------------------------------------------------------------

bool frmCajaFacturacionPagos::ValidarFactura() {
    if (dcbLocal->currentText().isEmpty() || txtNombres->toPlainText().isEmpty() || txtLocal->text().isEmpty() ||
        txtTarjeta->text().isEmpty()) {
        MsgBox("Ingrese correctamente el cliente", Icono::Ninguno);
        txtTarjeta->setFocus();
        return false;
    }
    // The invoice's customer goes to Venta01.DscCliente at the head office.
    if (txtNombres->toPlainText().size() > kLargoNombreFactura) {
        MsgBox(QString::fromUtf8("Nombres: ingrese a lo más %1 caracteres (tiene %2).")
                   .arg(kLargoNombreFactura)
                   .arg(txtNombres->toPlainText().size()),
               Icono::Ninguno);
        txtNombres->setFocus();
        return false;
    }
    if (cboTipoDocumento->currentText().isEmpty()) {
        MsgBox("Ingrese el Tipo Documento", Icono::Ninguno);
        cboTipoDocumento->setFocus();
        return false;
    }
    if (dcbTipoCredito->currentText().isEmpty()) {
        MsgBox("Ingrese el Tipo Credito", Icono::Ninguno);
        dcbTipoCredito->setFocus();
        return false;
    }
    if (cboTipoDocumento->currentText() == "FADE" && txtRUC->text().isEmpty()) {
        MsgBox("Ingrese el RUC del cliente", Icono::Ninguno);
        txtRUC->setFocus();
        return false;
    }
    for (int i = 0; i < gfax->RecordCount(); ++i) {
        if (!grilla->Codigo(i).isEmpty()) continue;
        auto vacia = [&](int c) { return gfax->Celda(i, c).toString().isEmpty(); };
        if (vacia(colItem)) gfax->FijarCelda(i, colItem, QString::number(i + 1));
        const std::pair<int, const char*> defectos[] = {{colCantidad, "1.00"}, {colPrecio, "0.00"}, {colSigno, "0.00"},
                                                        {colPorcentaje, "0.00"}, {colCanje, "0"}, {colPuntos, "0.00"}};
        for (const auto& d : defectos)
            if (vacia(d.first)) gfax->FijarCelda(i, d.first, QString(d.second));
        MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
        return false;
    }
    return true;
}

void frmCajaFacturacionPagos::LimpiarFactura() {
    txtTarjeta->clear();
    txtLocal->clear();
    txtNombres->clear();
    dcbLocal->setCurrentIndex(-1);
    lblNroDocumento->clear();
    cboTipoDocumento->setCurrentIndex(-1);
    dcbTipoCredito->setCurrentIndex(-1);
    DTPFechaEmision->setDate(Hoy());
    txtRUC->clear();
    txtSoles->setText("0.00");
    txtDolares->setText("0.00");
    cboMoneda->setCurrentIndex(-1);
    grilla->Reiniciar();
    grilla->sSoles = grilla->sDolares = "0.00";
}

void frmCajaFacturacionPagos::cmdGrabarFactura_Click() {
    if (!ValidarFactura()) return;
    grilla->CalculaTotales();
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = cboTipoDocumento->currentIndex();
    p.iMoneda = cboMoneda->currentIndex();
    p.txtTarjeta = txtTarjeta->text();
    p.txtLocal = txtLocal->text();
    p.txtNombres = txtNombres->toPlainText();
    p.txtRUC = txtRUC->text();
    p.sTipoCredito = dcbTipoCredito_BoundText();
    p.dFechaEmision = DTPFechaEmision->date();
    p.txtSoles = txtSoles->text();
    p.txtDolares = txtDolares->text();
    p.nIgvSuma = grilla->nIgvSuma;
    p.gfax = gfax;
    GrabacionFacturaVentaFutura g(p);
    g.Autorizar = [this](QString& supervisor) { return AutorizarSupervisor(supervisor); };
    nProducto = gfax->RecordCount() - 1;
    const bool limpiar = g.Grabar();
    bAcceso = false;
    if (g.resultado == GrabacionCentralLocal::Resultado::Grabado)
        AvisarGrabado(g.sTipoDoc == "01" ? "la factura" : "la boleta", g.sSerie, g.nNumero);
    // An invoice that was not stored stays on the tab, as typed.
    if (limpiar) LimpiarFactura();
}

// ---- the other tabs: the pickers' hand-over -----------------------------------

void frmCajaFacturacionPagos::LimpiarPagos() {
    lblNroDocumento2->clear();
    cboTipoDocumento1->setEnabled(true);
    lblSaldoSoles->clear();
    lblSaldoDolares->clear();
    dcbFormaPago->setCurrentIndex(-1);
    dcbBanco->setCurrentIndex(-1);
    dcbTarjeta->setCurrentIndex(-1);
    for (QLineEdit* c : {txtMontoSoles, txtMontoDolares, txtNroCertificadoRetencion, txtNroCuenta, txtNroOperacion,
                         txtNroDepositoDetraccion})
        c->clear();
    DTPFechaPago->setDate(Hoy());
    lblMoneda->clear();
    P_TipoDoc.clear();
    P_cSerieDoc.clear();
    P_NroDoc.clear();
    P_DscCliente.clear();
    P_cClienteCode.clear();
    P_IdLocal.clear();
    P_Moneda.clear();
    P_MontoRestante = 0;
    P_MontoRestanteUSD = 0;
    cboMoneda1->setCurrentIndex(cboMoneda1->findText("SOLES"));
    txtNroCuenta->setReadOnly(false);
    txtMontoSoles->setReadOnly(false);
    OcultarCamposPago();
    dgdPagos->setModel(nullptr);
}

void frmCajaFacturacionPagos::CargarPagos(const QString& TipoDoc, const QString& SerieDoc, const QString& NroDoc,
                                          const QString& Moneda, double Saldo, double SaldoUSD) {
    m_ultimaCargaPagos = {TipoDoc, SerieDoc, NroDoc, Moneda, Saldo, SaldoUSD};
    cboTipoDocumento1->setEnabled(false);
    // The valid payments of the document, in their order; "Anx" names the
    // card type, the certificate or the bank.
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) return;
    Conexion& cnn = *pCentral;
    Recordset rs;
    const bool ok = objDBAdmin.EjecutarConsulta(
        cnn,
        Sentencia("SELECT P.cSerieDocPago, P.NroDocPago, P.FechaPago, "
                  "(SELECT vDscTipoPago FROM tipoformapago WHERE cCodTipoPago = P.FormaPago) AS FormaPagoDsc, "
                  "CASE P.FormaPago WHEN '02' THEN (SELECT descrip FROM tipo_tarjeta WHERE cod_tar = P.IdTarjeta) "
                  "WHEN '03' THEN P.NroCertificadoRetencion "
                  "WHEN '04' THEN (SELECT vDscBanco FROM banco WHERE cCodBanco = P.IdBanco) ELSE '' END "
                  "AS DocFormaPago, P.Monto, CASE P.Moneda WHEN 'N' THEN 'Soles' ELSE 'Dolares' END AS Moneda, "
                  "P.IdTarjeta, P.IdBanco, P.NroCtaBancaria, P.NroOperacion, P.NroCertificadoRetencion, "
                  "P.NroDepositoDetraccion, P.cClieCode, P.idLocal FROM Pagos P "
                  "WHERE P.TipoDoc = ? AND P.cSerieDoc = ? AND P.NroDoc = ? AND P.FechaAnulacion IS NULL "
                  "ORDER BY P.NroItem",
                  {TipoDoc, SerieDoc, NroDoc}),
        rs);
    bool okDetraccion = false;
    const bool pendiente = ok && ExisteDetraccionPendiente(SerieDoc, NroDoc, &okDetraccion) && okDetraccion;
    if (!ok) return;
    auto* modelo = new QStandardItemModel(this);
    modelo->setHorizontalHeaderLabels({"Serie PADE", "Nro PADE", "Fecha Pago", "Forma Pago", "Anx", "Monto", "Moneda",
                                       "IdTarjeta", "IdBanco", "NroCtaBancaria", "NroOperacion",
                                       "NroCertificadoRetencion", "NroDepositoDetraccion", "cClieCode", "IdLocal"});
    for (const auto& fila : rs.Filas()) {
        QList<QStandardItem*> celdas;
        for (int c = 0; c < fila.size(); ++c)
            celdas << new QStandardItem(c == 5 ? DosDecimales(fila.value(c).toDouble()) : ValidaNulo(fila.value(c)));
        modelo->appendRow(celdas);
    }
    if (dgdPagos->model() && dgdPagos->model()->parent() == this) dgdPagos->model()->deleteLater();
    dgdPagos->setModel(modelo);
    lblNroDocumento2->setText(NroDoc);
    lblMoneda->setText(Moneda);
    lblSaldoSoles->setText(DosDecimales(Saldo));
    lblSaldoDolares->setText(DosDecimales(SaldoUSD));
    // A fully paid factura whose detracción is still pending: offered to be
    // marked paid with the bank voucher.
    const bool ofrecer = pendiente && TipoDoc == "01" && RedondearBancario(Saldo, 2) == 0;
    lblDetraccion->setVisible(ofrecer);
    cmdActualizarDetracc->setVisible(ofrecer);
}

PantallaPago frmCajaFacturacionPagos::PantallaDelPago() const {
    PantallaPago p;
    p.sFormaPago = dcbFormaPago->currentIndex() < 0 ? QString() : dcbFormaPago->currentData().toString();
    p.sDscFormaPago = dcbFormaPago->currentText();
    p.dFechaPago = DTPFechaPago->date();
    p.sTipoDocTexto = cboTipoDocumento1->currentText();
    p.P_TipoDoc = P_TipoDoc;
    p.P_cSerieDoc = P_cSerieDoc;
    p.P_cClienteCode = P_cClienteCode;
    p.P_IdLocal = P_IdLocal;
    p.P_DscCliente = P_DscCliente;
    p.lblNroDocumento2 = lblNroDocumento2->text();
    p.lblSaldoSoles = lblSaldoSoles->text();
    p.lblSaldoDolares = lblSaldoDolares->text();
    p.sTarjeta = dcbTarjeta->currentIndex() < 0 ? QString() : dcbTarjeta->currentData().toString();
    p.txtNroCertificadoRetencion = txtNroCertificadoRetencion->text();
    p.sBanco = dcbBanco->currentIndex() < 0 ? QString() : dcbBanco->currentData().toString();
    p.txtNroCuenta = txtNroCuenta->text();
    p.txtNroOperacion = txtNroOperacion->text();
    p.cboMoneda1 = cboMoneda1->currentText();
    p.txtMontoSoles = txtMontoSoles->text();
    p.txtMontoDolares = txtMontoDolares->text();
    p.txtRUC = txtRUC->text();
    p.txtNombres = txtNombres->toPlainText();
    p.bEsDetraccion = !chkEsDetraccion->isHidden();
    p.gfax = gfax;
    return p;
}

bool frmCajaFacturacionPagos::ValidarPago() {
    const PantallaPago p = PantallaDelPago();
    const QString error = ::ValidarPago(p);
    if (error.isEmpty()) return true;
    MsgBox(error, Icono::Informacion, Botones::Aceptar, "Mensaje");
    QLineEdit* monto = p.cboMoneda1 == "DOLARES" ? txtMontoDolares : txtMontoSoles;
    if (error == "Seleccione el documento (BADE o FADE)") cmdBuscarDocumento->setFocus();
    else if (error == "Ingrese monto del pago" || error == "El monto a pagar no debe ser mayor que el saldo" ||
             error.startsWith(CajaMonto(p.cboMoneda1 == "DOLARES") + ":")) {
        monto->setFocus();
        monto->selectAll();
    }
    else if (error == "Seleccione Tarjeta") dcbTarjeta->setFocus();
    else if (error == "Seleccione Banco") dcbBanco->setFocus();
    else if (error == "Ingrese Nro Cuenta") txtNroCuenta->setFocus();
    else if (error == "Ingrese Nro Operacion") txtNroOperacion->setFocus();
    else if (error == "Ingrese Nro.Cert.Retencion") txtNroCertificadoRetencion->setFocus();
    return false;
}

void frmCajaFacturacionPagos::cmdBoton_Click(int Index) {
    if (Index == 0) {
        LimpiarPagos();
        return;
    }
    if (Index != 3 || !ValidarPago()) return;
    // The invoice tab's authorisation is not carried over to a payment.
    bAcceso = false;
    GrabacionPagoAdelantado g(PantallaDelPago());
    g.Autorizar = [this](QString& supervisor) { return AutorizarSupervisor(supervisor); };
    nProducto = -1;
    const bool grabado = g.Grabar();
    if (g.resultado == GrabacionCentralLocal::Resultado::Grabado) AvisarGrabado("el pago a cuenta", g.sSerie, g.nNumero);
    if (grabado) iEfectivo = g.nMontoSoles;
    // A payment that was not stored keeps the tab as typed, with the balance
    // the head office holds now.
    if (grabado) LimpiarPagos();
    else RefrescarSaldoPago();
}

void frmCajaFacturacionPagos::RefrescarSaldoPago() {
    const CargaPagos c = m_ultimaCargaPagos;
    if (lblNroDocumento2->text().trimmed().isEmpty() || c.sNroDoc.trimmed().isEmpty()) return;
    bool vigente = false;
    double saldo = 0, saldoUSD = 0;
    {
        const AvisosBDRetenidos silencio;  // the failed payment was told already
        Conexion* central = CentralMantenida(false);
        if (!central || !ProcedimientosCentral::SaldoDocumento(*central, c.sTipoDoc, c.sSerieDoc,
                                                               c.sNroDoc.trimmed().toLongLong(), &vigente, &saldo,
                                                               &saldoUSD) ||
            !vigente)
            return;
    }
    saldo = qMax(0.0, saldo);
    saldoUSD = qMax(0.0, saldoUSD);
    if (RedondearBancario(saldo, 2) == RedondearBancario(c.nSaldo, 2) &&
        RedondearBancario(saldoUSD, 2) == RedondearBancario(c.nSaldoUSD, 2))
        return;
    P_MontoRestante = saldo;
    P_MontoRestanteUSD = saldoUSD;
    CargarPagos(c.sTipoDoc, c.sSerieDoc, c.sNroDoc, c.sMoneda, saldo, saldoUSD);
}

void frmCajaFacturacionPagos::dcbFormaPago_Change() {
    const QString codigo = dcbFormaPago->currentIndex() < 0 ? QString() : dcbFormaPago->currentData().toString();
    for (QWidget* w : std::initializer_list<QWidget*>{lblTarjeta, dcbTarjeta, lblNroCertificadoRetencion,
                                                      txtNroCertificadoRetencion, lblBanco, dcbBanco, lblNroCuenta,
                                                      txtNroCuenta, lblNroOperacion, txtNroOperacion, chkEsDetraccion})
        w->setVisible(false);
    lblTarjeta->setVisible(codigo == "02");
    dcbTarjeta->setVisible(codigo == "02");
    lblNroCertificadoRetencion->setVisible(codigo == "03");
    txtNroCertificadoRetencion->setVisible(codigo == "03");
    for (QWidget* w : std::initializer_list<QWidget*>{lblBanco, dcbBanco, lblNroCuenta, txtNroCuenta, lblNroOperacion,
                                                      txtNroOperacion})
        w->setVisible(codigo == "04");
    if (codigo == "04") dcbBanco_Change();
}

void frmCajaFacturacionPagos::dcbBanco_Change() {
    const QString banco = dcbBanco->currentIndex() < 0 ? QString() : dcbBanco->currentData().toString();
    const bool deposito = !dcbBanco->isHidden() && banco == "02";
    if (deposito) {
        // The deposit to the detracción account: account and amount fixed.
        chkEsDetraccion->setVisible(true);
        txtNroCuenta->setText(ObtenerCuentaDetraccion());
        txtNroCuenta->setReadOnly(true);
        cboMoneda1->setCurrentIndex(cboMoneda1->findText("SOLES"));
        txtMontoSoles->setText(DosDecimales(ObtenerMontoDetraccion(P_cSerieDoc, lblNroDocumento2->text())));
        txtMontoSoles_Change();
        txtMontoSoles->setReadOnly(true);
        return;
    }
    if (!chkEsDetraccion->isHidden() || txtMontoSoles->isReadOnly()) {
        chkEsDetraccion->setVisible(false);
        txtNroCuenta->clear();
        txtNroOperacion->clear();
        txtMontoSoles->clear();
        txtMontoDolares->clear();
    }
    txtNroCuenta->setReadOnly(false);
    txtMontoSoles->setReadOnly(false);
}

void frmCajaFacturacionPagos::txtMontoSoles_Change() {
    ConvertirMontoPago(cboMoneda1->currentText(), "SOLES", txtMontoSoles, txtMontoDolares);
}

void frmCajaFacturacionPagos::txtMontoDolares_Change() {
    ConvertirMontoPago(cboMoneda1->currentText(), "DOLARES", txtMontoDolares, txtMontoSoles);
}

void frmCajaFacturacionPagos::cmdActualizarDetracc_Click() {
    bool aceptado = false;
    const QString voucher = InputBox("Ingrese Nro Voucher Pago:", "Requerido", QString(), &aceptado).trimmed();
    if (!aceptado || voucher.isEmpty()) return;
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) return;
    Conexion& cnn = *pCentral;
    const bool ok = objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("UPDATE Detraccion SET Estado = 'C', Observaciones = ? WHERE SerieDoc = ? AND NroDoc = ?",
                  {"Cancelado por FM - Nro Voucher: " + voucher, P_cSerieDoc, lblNroDocumento2->text()}),
        true);
    if (!ok) return;
    lblDetraccion->setVisible(false);
    cmdActualizarDetracc->setVisible(false);
}

// ---- consumption-note tab -----------------------------------------------------

void frmCajaFacturacionPagos::CargarDocumentoNC() {
    // A load that fails leaves no invoice on the tab: fields, labels and
    // amounts empty together (the lines typed stay), so nothing is saved
    // against an invoice the tab does not show.
    qint64 nCodVta = 0;
    if (!CodigoVentaValido(NC_cCodVta, &nCodVta)) {
        MsgBox(QString::fromUtf8("El documento elegido no tiene un código de venta válido (") + NC_cCodVta.trimmed() +
                   ").",
               Icono::Informacion);
        LimpiarDocumentoNC();
        return;
    }
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) {
        LimpiarDocumentoNC();
        return;
    }
    Conexion& cnn = *pCentral;
    Recordset rs;
    bool ok = objDBAdmin.EjecutarConsulta(
        cnn,
        Sentencia("select nroitem,cCodArtic,sProdDscCrta,nPrecioOrig,nQtdVendida,nDescuento,nServicio from venta02 "
                  "where ccodvta = ? order by nroitem",
                  {nCodVta}),
        rs);
    double consumido = 0;
    if (ok) {
        consumido = ObtenerMontoConsumido(NC_cCodVta, &ok, &cnn);
        if (!ok)
            MsgBox(QString::fromUtf8("No se pudo leer lo ya consumido del documento. Elija el documento otra vez."),
                   Icono::Informacion);
    }
    if (!ok) {
        LimpiarDocumentoNC();
        return;
    }
    lblNroDocumentoNC->setText(NC_NroDoc);
    lblClienteNC->setText(NC_DscCliente);
    lblLocalNC->setText(NC_DscLocal);
    txtMontoDocumento->setText(DosDecimales(NC_TotVta));
    txtMontoPorConsumirDocumento->setText(DosDecimales(NC_TotVta - consumido));
    lblFecEmisionNC->setText(NC_FecEmision);
    lblCreditoaNC->setText(NC_DscTipoCredito);
}

void frmCajaFacturacionPagos::LimpiarDocumentoNC() {
    for (QLabel* l : {lblNroDocumentoNC, lblClienteNC, lblLocalNC, lblFecEmisionNC, lblCreditoaNC}) l->clear();
    txtMontoDocumento->setText("0.00");
    txtMontoPorConsumirDocumento->setText("0.00");
    NC_cCodVta.clear();
    NC_NroDoc.clear();
    NC_DscCliente.clear();
    NC_cClienteCode.clear();
    NC_DscLocal.clear();
    NC_IdLocal.clear();
    NC_DscTipoCredito.clear();
    NC_FecEmision.clear();
    NC_TotVta = 0;
}

void frmCajaFacturacionPagos::LimpiarNotaConsumo() {
    LimpiarDocumentoNC();
    txtSolesNC->setText("0.00");
    txtDolaresNC->setText("0.00");
    grilla2->Reiniciar();
    grilla2->sSoles = grilla2->sDolares = "0.00";
    TDGNotaConsumo->viewport()->update();
}

void frmCajaFacturacionPagos::cboTipoDocumento2_Click() { LimpiarNotaConsumo(); }

bool frmCajaFacturacionPagos::ValidarNotaConsumo() {
    for (int i = 0; i < gfax2->RecordCount(); ++i) {
        if (!grilla2->Codigo(i).isEmpty()) continue;
        gfax2->FijarCelda(i, colItem, QString::number(i + 1));
        MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
        return false;
    }
    return true;
}

void frmCajaFacturacionPagos::cmdGrabarNC_Click() {
    if (m_grabandoNC) return;
    if (!ValidarNotaConsumo()) return;
    if (RedondearComercial(NumeroInicial(txtMontoPorConsumirDocumento->text()), 2) <
        RedondearComercial(NumeroInicial(txtSolesNC->text()), 2)) {
        MsgBox("No puede consumir mas de " + txtMontoPorConsumirDocumento->text() + " Soles.", Icono::Informacion);
        return;
    }
    GrabarNotaConsumo();
}

PantallaNotaConsumo frmCajaFacturacionPagos::PantallaDeLaNota() const {
    PantallaNotaConsumo p;
    p.gfax2 = gfax2;
    p.txtSolesNC = txtSolesNC->text();
    p.txtDolaresNC = txtDolaresNC->text();
    p.txtEfectivoSoles = txtEfectivoSoles->text();
    p.txtEfectivoDolares = txtEfectivoDolares->text();
    p.txtVueltoSoles = txtVueltoSoles->text();
    p.txtVueltoDolares = txtVueltoDolares->text();
    p.NC_cCodVta = NC_cCodVta;
    p.NC_DscCliente = NC_DscCliente;
    p.NC_cClienteCode = NC_cClienteCode;
    p.NC_IdLocal = NC_IdLocal;
    p.NC_TotVta = NC_TotVta;
    p.txtNombres = txtNombres->toPlainText();
    p.txtRUC = txtRUC->text();
    return p;
}

bool frmCajaFacturacionPagos::AutorizarSupervisor(QString& supervisor) {
    bAcceso = false;
    frmAutorizarOperacion dlg(this);
    dlg.frmPadre = this;
    dlg.exec();
    supervisor = txtsupervisor->text();
    return bAcceso;
}

void frmCajaFacturacionPagos::GrabarNotaConsumo() {
    m_grabandoNC = true;
    bAcceso = false;
    GrabacionNotaConsumo g(PantallaDeLaNota());
    g.Autorizar = [this](QString& supervisor) { return AutorizarSupervisor(supervisor); };
    nProducto2 = gfax2->RecordCount() - 1;
    const bool grabada = g.Grabar();
    m_grabandoNC = false;
    // A note that was not stored stays on the tab, as typed.
    if (!grabada) {
        bAcceso = false;
        return;
    }
    AvisarGrabado("la nota de consumo", g.sSerie, g.nNumero);
    iEfectivo = g.nEfectivoSoles;
    grilla2->Reiniciar();
    CargarReglaPuntos();
    txtTarjeta->setFocus();
    LimpiarNotaConsumo();
}

// ---- the liquidation tab --------------------------------------------------------

namespace {

// A code of a list row as a whole number ("0012" is 12).
qint64 CodigoFila(const QString& texto) { return std::llround(NumeroInicial(texto)); }

QString FechaLista(const QVariant& v) {
    const QDateTime f = LeerFechaBD(v);
    return f.isValid() ? FormatoFecha(f, "dd/mm/yyyy") : ValidaNulo(v).left(10);
}

// A row of a list, each cell aligned as its column's header.
QTreeWidgetItem* AgregarFilaLista(QTreeWidget* lista, const QStringList& celdas) {
    auto* item = new QTreeWidgetItem(lista, celdas);
    for (int c = 0; c < celdas.size(); ++c) item->setTextAlignment(c, Qt::Alignment(lista->headerItem()->textAlignment(c)));
    return item;
}

bool ListaTieneCodigo(QTreeWidget* lista, qint64 codigo, int columna = 0) {
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (CodigoFila(lista->topLevelItem(i)->text(columna)) == codigo) return true;
    return false;
}

}  // namespace

void frmCajaFacturacionPagos::CmdAdd_Click(int Index) {
    if (Index != 0) return;
    if (txtTXL[0]->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("Debe ingresar el código de transacción."), Icono::Ninguno);
        txtTXL[0]->setFocus();
        return;
    }
    const qint64 codigo = CodigoFila(txtTXL[0]->text());
    if (ListaTieneCodigo(lvwTX[0], codigo)) {
        MsgBox(QString::fromUtf8("El código de transacciòn ya existe."), Icono::Ninguno);
        return;
    }
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) {
        // The lists are empty now: so are their totals.
        CalculaTotalesLiquidacion();
        return;
    }
    Conexion& cnn = *pCentral;
    Recordset rs;
    const bool ok = objDBAdmin.EjecutarConsulta(
        cnn,
        Sentencia("SELECT v.cCodVta, v.TipoDoc, v.cSerieDoc, v.NroDoc, v.FechaEmision, v.DscCliente, v.cClienteCode, "
                  "v.IdLocal, CASE v.cCodMoneda WHEN 'N' THEN 'SOLES' WHEN 'E' THEN 'DOLARES' END AS Moneda, "
                  "v.TotVta, v.TotVtaUSD FROM Venta01 v WHERE v.cCodVta = ?",
                  {codigo}),
        rs);
    int agregadas = 0;
    // What the customer has paid on it: the advance that the consumption is
    // set against.
    double nPagado = 0;
    if (ok && !rs.Eof() && !ProcedimientosCentral::PagadoDocumento(cnn, codigo, nPagado)) {
        CalculaTotalesLiquidacion();
        return;
    }
    if (ok) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const bool dolares = ValidaNulo(rs["Moneda"]) == "DOLARES";
            QTreeWidgetItem* fila = AgregarFilaLista(
                lvwTX[0],
                {ValidaNulo(rs["cCodVta"]).trimmed(), ValidaNulo(rs["TipoDoc"]) == "01" ? "FADE" : "BADE",
                 ValidaNulo(rs["cSerieDoc"]) + "-" + ValidaNulo(rs["NroDoc"]), ValidaNulo(rs["cClienteCode"]),
                 DosDecimales(ValidaNulo(rs["TotVta"]).toDouble()), FechaLista(rs["FechaEmision"]),
                 dolares ? "US$ " + DosDecimales(ValidaNulo(rs["TotVtaUSD"]).toDouble())
                         : "S/. " + DosDecimales(ValidaNulo(rs["TotVta"]).toDouble()),
                 ValidaNulo(rs["DscCliente"])});
            fila->setData(4, Qt::UserRole, nPagado);
            ++agregadas;
        }
    }
    if (agregadas > 0) {
        Recordset ro;
        if (objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT b.cOperCode, c.nTarjNumb, b.dOperFech, b.nMontoSoles, b.cOperTipo, b.cOperCodeRela, "
                          "b.cDocSerie, b.cDocCodigo FROM OperacionParalela b LEFT JOIN "
                          "(SELECT Tarjeta.nTarjNumb FROM Cliente INNER JOIN Tarjeta "
                          "ON Cliente.cClieCode = Tarjeta.cClieCode GROUP BY Tarjeta.nTarjNumb) c "
                          "ON b.nTarjNumb = c.nTarjNumb "
                          "WHERE b.cOperCodeRela = ? AND b.cEstado = '1' ORDER BY b.cOperCode",
                          {codigo}),
                ro)) {
            for (ro.MoveFirst(); !ro.Eof(); ro.MoveNext()) {
                const qint64 oper = ValidaNulo(ro["cOperCode"]).toLongLong();
                if (ListaTieneCodigo(lvwTX[1], oper)) continue;
                const int tipo = ValidaNulo(ro["cOperTipo"]).toInt();
                AgregarFilaLista(lvwTX[1],
                                 {QString::number(oper), tipo == 22 ? "PADE" : tipo == 23 ? "PADV" : "N/C",
                                  ValidaNulo(ro["cDocSerie"]) + "-" + ValidaNulo(ro["cDocCodigo"]),
                                  ValidaNulo(ro["nTarjNumb"]), DosDecimales(ValidaNulo(ro["nMontoSoles"]).toDouble()),
                                  FechaLista(ro["dOperFech"]), ValidaNulo(ro["cOperCodeRela"])});
            }
        }
    }
    CalculaTotalesLiquidacion();
}

void frmCajaFacturacionPagos::CmdDel_Click(int Index) {
    if (Index != 0 || lvwTX[0]->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = lvwTX[0]->currentItem();
    if (!item) return;  // none selected: nothing removed
    const qint64 codigo = CodigoFila(item->text(0));
    delete item;
    for (int i = lvwTX[1]->topLevelItemCount() - 1; i >= 0; --i)
        if (CodigoFila(lvwTX[1]->topLevelItem(i)->text(6)) == codigo) delete lvwTX[1]->topLevelItem(i);
    CalculaTotalesLiquidacion();
}

void frmCajaFacturacionPagos::CalculaTotalesLiquidacion() {
    QStringList a, b;
    for (int i = 0; i < lvwTX[0]->topLevelItemCount(); ++i)
        a << QString::number(lvwTX[0]->topLevelItem(i)->data(4, Qt::UserRole).toDouble(), 'f', 2);
    for (int i = 0; i < lvwTX[1]->topLevelItemCount(); ++i) b << lvwTX[1]->topLevelItem(i)->text(4);
    const TotalesLiquidacion t = ::CalcularTotalesLiquidacion(a, b, nTipoCambio);
    txtTotalPA->setText(t.sTotalPA);
    txtTotalNC->setText(t.sTotalNC);
    txtSolesLQ->setText(t.sSoles);
    txtDolaresLQ->setText(t.sDolares);
}

void frmCajaFacturacionPagos::LimpiarLiquidacion() {
    for (QLineEdit* c : {txtTXL[0], txtTXL[1], txtTotalPA, txtTotalNC, txtSolesLQ, txtDolaresLQ}) c->clear();
    lvwTX[0]->clear();
    lvwTX[1]->clear();
}

PantallaLiquidacion frmCajaFacturacionPagos::PantallaDeLiquidacion() const {
    PantallaLiquidacion p;
    p.sTipoDocTexto = cboTipoDocumento3->currentText();
    p.txtTXL = txtTXL[0]->text();
    for (int i = 0; i < lvwTX[0]->topLevelItemCount(); ++i) p.facturas << lvwTX[0]->topLevelItem(i)->text(0);
    if (lvwTX[0]->topLevelItemCount() > 0) p.sDocFactura = lvwTX[0]->topLevelItem(0)->text(2);
    for (int i = 0; i < lvwTX[1]->topLevelItemCount(); ++i) p.operaciones << lvwTX[1]->topLevelItem(i)->text(0);
    p.txtTotalPA = txtTotalPA->text();
    p.txtSolesLQ = txtSolesLQ->text();
    p.txtDolaresLQ = txtDolaresLQ->text();
    p.txtEfectivoSolesLQ = txtEfectivoSolesLQ->text();
    p.txtEfectivoDolaresLQ = txtEfectivoDolaresLQ->text();
    p.txtRUC = txtRUC->text();
    p.txtTarjeta = txtTarjeta->text();
    p.txtLocal = txtLocal->text();
    p.txtNombres = txtNombres->toPlainText();
    p.txtSoles = txtSoles->text();
    return p;
}

bool frmCajaFacturacionPagos::ValidarLiquidacion() {
    const QString error = ::ValidarLiquidacion(PantallaDeLiquidacion());
    if (error.isEmpty()) return true;
    MsgBox(error, Icono::Ninguno);
    if (error == "Ingrese el Tipo Documento") cboTipoDocumento3->setFocus();
    else if (error == "Ingrese correctamente el nro documento") txtTXL[0]->setFocus();
    else lvwTX[0]->setFocus();
    return false;
}

void frmCajaFacturacionPagos::cmdGrabaLiq_Click() {
    if (!ValidarLiquidacion()) return;
    if (NumeroInicial(txtSolesLQ->text()) < 0 &&
        MsgBox(QString::fromUtf8("Hay un saldo a favor del cliente...¿Desea liquidar de todas maneras?"),
               Icono::Pregunta, Botones::SiNo, "Confirmar") != Respuesta::Si)
        return;
    GrabacionLiquidacion g(PantallaDeLiquidacion());
    nProducto = -1;
    if (!g.Grabar()) return;  // not stored: the tab keeps the liquidation
    if (g.resultado == GrabacionCentralLocal::Resultado::Grabado)
        AvisarGrabado(QString::fromUtf8("la liquidación"), g.sSerie, g.nNumero);
    iEfectivo = g.nEfectivoSoles;
    txtTarjeta->setFocus();
    LimpiarLiquidacion();
}

void frmCajaFacturacionPagos::cmdBuscarDocumento_Click() {
    const int i = cboTipoDocumento1->currentIndex();
    if (i < 0) return;
    frmDocumentosPendientesPago dlg(this);
    dlg.frmPadre = this;
    dlg.sTipoDoc = i == 0 ? "01" : "02";
    dlg.Cargar();
    dlg.exec();
}

void frmCajaFacturacionPagos::cmdBuscarDocumentoNC_Click() {
    const int i = cboTipoDocumento2->currentIndex();
    if (i < 0) {
        MsgBox("Seleccione tipo documento", Icono::Ninguno);
        return;
    }
    frmDocumentosPendientesNC dlg(this);
    dlg.frmPadre = this;
    dlg.sTipoDoc = i == 0 ? "01" : "02";
    dlg.Cargar();
    dlg.exec();
}

void frmCajaFacturacionPagos::cmdTXL_Click(int Index) {
    if (Index != 0) return;
    const int i = cboTipoDocumento3->currentIndex();
    if (i < 0) {
        MsgBox("Seleccione tipo documento", Icono::Informacion);
        cboTipoDocumento3->setFocus();
        return;
    }
    frmDocumentosPendientesLQ dlg(this);
    dlg.frmPadre = this;
    dlg.sTipoDoc = i == 0 ? "01" : "02";
    dlg.Cargar();
    dlg.exec();
}
