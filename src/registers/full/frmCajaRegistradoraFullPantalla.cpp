/*
 * Builds the whole window in code: creates the boxes, buttons, lists and grid, places them in
 * layouts, sizes them from sample texts and connects their signals to the handlers. It has to run
 * before any handler that touches a widget, because the member pointers are filled here. Starting
 * texts are set before the connections are made, so building the window triggers none of those
 * handlers. Afterwards the grid model reports changes through its Recalcular callback, while
 * m_mostrando tells the two combo box handlers to ignore changes made by code.
 */
#include "registers/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Utilidades.h"
#include "registers/full/ControlesCajaFull.h"

namespace {

using C = FilasVentaFull;
using CajaFull::AbrirCaja;

// With largo left at 0 the box keeps Qt's default maximum length. The parent owns the box, so it
// needs no delete.
QLineEdit* Caja(QWidget* padre, const QString& nombre, int largo = 0) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    if (largo > 0) c->setMaxLength(largo);
    return c;
}

QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // In a QDialog, Enter in a text box presses an auto-default button. Turning that off leaves
    // Enter to the boxes' own returnPressed handlers.
    b->setAutoDefault(false);
    return b;
}

// A read-only box in the tool-tip background colour.
void SoloLectura(QLineEdit* c) {
    // Read-only stops typing but not setText, so the code can still show its results in these
    // boxes.
    c->setReadOnly(true);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    c->setPalette(p);
}

}  // namespace

// By default the Tab key follows creation order, so moving a creation line can change how the user
// steps through the window. Dependencies also fix the order: the model precedes the grid, a box
// precedes the label that names it as buddy, and the connections come last.
void frmCajaRegistradoraFull::ConstruirPantalla() {
    setObjectName("frmCajaRegistradoraFull");
    setWindowTitle(QString::fromUtf8(" Caja Registradora - Versión FULL "));
    // Removes the "?" button that Windows can show in a dialog's title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Created first because TDBGrid1 takes it as its model below. As a child of the window it is
    // destroyed along with it.
    gfax = new FilasVentaFull(this);
    gfax->setObjectName("gfax");

    // " Datos de la Caja "
    fraCaja = new QGroupBox(" Datos de la Caja ", this);
    txtCajero = Caja(fraCaja, "txtCajero", 8);
    txtCaja = Caja(fraCaja, "txtCaja", 8);
    txtTurno = Caja(fraCaja, "txtTurno", 8);
    for (QLineEdit* c : {txtCajero, txtCaja, txtTurno}) SoloLectura(c);
    auto* gCaja = new QGridLayout(fraCaja);
    FilasEtiquetadas(gCaja, 0, {{"Cajero:", txtCajero}, {"Caja:", txtCaja}, {"Turno:", txtTurno}});

    // " Datos de la Venta "
    fraVenta = new QGroupBox(" Datos de la Venta ", this);
    txtRUC = Caja(fraVenta, "txtRUC", 11);
    cboTipoVenta = new QComboBox(fraVenta);
    cboTipoVenta->setObjectName("cboTipoVenta");
    txtTC = Caja(fraVenta, "txtTC", 8);
    SoloLectura(txtTC);
    auto* lblRUC = new QLabel("&RUC:", fraVenta);
    // The letter after & in a label works as an Alt shortcut only when the label has a buddy to
    // receive the focus.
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
    // Holds the same choice as dcbLocal, as a single typed character. SeleccionBusqueda sets both
    // from one column, and Enter in this box starts a card lookup for 1 or 2.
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
    // No parent is given because addTab passes the page to the tab widget, which then owns it.
    auto* tabArticulos = new QWidget;
    TDBGrid1 = new QTableView(tabArticulos);
    TDBGrid1->setObjectName("TDBGrid1");
    // setModel gives the view a new selection model, so it must come before the currentChanged
    // connection made further down. Setting a model again later would leave that connection on the
    // old selection model.
    TDBGrid1->setModel(gfax);
    // Tab moves from cell to cell instead of leaving the grid.
    TDBGrid1->setTabKeyNavigation(true);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing, a double click or the platform's edit key opens a cell. A single click is not among
    // the triggers, which leaves it free to open the product search on the ColF5 column.
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
    // Ordenar depends on this: the header sends sectionClicked only while its sections are
    // clickable.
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
    // The position is the index used all through the liquidation code: 0 for advance payments, 1
    // for consumption notes. Labels, boxes, buttons and lists must keep the same order.
    const char* const etiquetas[2] = {"PADE/PADV:", "N/C:"};
    for (int i = 0; i < 2; ++i) {
        auto* marco = new QGroupBox(tabLiq);
        txtTXL[i] = Caja(marco, QString("txtTXL(%1)").arg(i));
        cmdTXL[i] = Boton(marco, QString("cmdTXL(%1)").arg(i), "...");
        CmdAdd[i] = Boton(marco, QString("CmdAdd(%1)").arg(i), "+");
        CmdDel[i] = Boton(marco, QString("CmdDel(%1)").arg(i), "-");
        lvwTX[i] = new QTreeWidget(marco);
        lvwTX[i]->setObjectName(QString("lvwTX(%1)").arg(i));
        // The entries are added as top-level items without children, so the space for expand
        // arrows is not needed.
        lvwTX[i]->setRootIsDecorated(false);
        // CmdDel_Click removes one item, the current one if it is selected, so selecting several
        // at once would mislead.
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
    // Matches the sum of two empty lists. CalculaTotalesTX replaces both texts after each addition
    // or removal.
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
    // Filled by SeleccionBusqueda with the code that it also writes to txtTX on the second tab.
    SoloLectura(txtPADE);
    cmdBuscaPago = Boton(frapade, "cmdBuscaPago", "ALT+&P");
    txtGlosa1 = Caja(frapade, "txtGlosa1");
    txtimportepago = Caja(frapade, "txtimportepago");
    SoloLectura(txtimportepago);
    // The currency is only a starting text. SeleccionBusqueda changes it to "S/." or "US$"
    // according to the payment picked, together with the amount beside it.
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
    // Starting from the box's own font keeps the totals in proportion to the user's settings: a 9
    // point font becomes 15 points, in bold.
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
    // The position in this list is the number handed to cmdTecla_Click, from 0 for "&Cancelar " to
    // 4 for "&Imprimir Tickets". Reordering the captions without changing that handler would make
    // buttons do each other's work.
    const char* const captions[5] = {"&Cancelar ", "Caja &Registradora", "&AC/TC", "&Salir", "&Imprimir Tickets"};
    for (int i = 0; i < 5; ++i) {
        cmdTecla[i] = Boton(this, QString("cmdTecla(%1)").arg(i), captions[i]);
        // The lambda copies i, so each button keeps its own number. A reference would outlive the
        // loop variable.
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
    // The stretch of 1 gives the spare width of the top row to the client box, where the name is
    // typed.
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
    // Without this the wrapper would add its own margins inside those of the window, and the
    // column would not line up with the tabs.
    derecha->setContentsMargins(0, 0, 0, 0);
    auto* medio = new QHBoxLayout;
    medio->addWidget(SSTab1, 1);
    medio->addWidget(panelDerecho);
    auto* abajo = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        // Puts the key hint just before button 2, "&AC/TC", giving the order 0, 1, hint, 2, 3, 4.
        if (i == 2) abajo->addWidget(new QLabel("CTRL+ENTER", this));
        abajo->addWidget(cmdTecla[i]);
    }
    abajo->addStretch();
    // Setting this layout on the window also gives the window ownership of the nested layouts and
    // of the widgets in them.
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
    // Room for two cash boxes side by side, their row label, and 40 pixels for gaps and frames. If
    // an amount needs 80 and the label 60, the limit is 160 + 60 + 40 = 260. Past that limit,
    // extra width goes to the tabs.
    panelDerecho->setMaximumWidth(2 * AnchoPara(txtEfectivoSoles, "99,999.99") + AnchoPara(this, "Efectivo:") + 40);
    // ColServ and ColIgv get no sample text because they are hidden just below. A new visible
    // column needs an entry here to get a width of its own.
    AnchosGrilla(TDBGrid1,
                 {{C::ColItem, "999"}, {C::ColCodigo, "000000"}, {C::ColCatalogo, "000000"}, {C::ColF5, "F5"},
                  {C::ColUM, "UND"}, {C::ColCantidad, "9,999.00"}, {C::ColPrecio, "99,999.00"},
                  {C::ColSigno, "Recar(S/.)"}, {C::ColPorcentaje, "100.00"}, {C::ColSubTotal, "999,999.00"},
                  {C::ColCanje, "VNTA"}, {C::ColPuntos, "9999"}, {C::ColServicio, "SI"}},
                 C::ColDescripcion);
    // Done after setModel, since a view can hide only columns that it already has. Hiding affects
    // the view alone: the model keeps the column and its values can still be read by number.
    TDBGrid1->setColumnHidden(FilasVentaFull::ColServ, true);
    TDBGrid1->setColumnHidden(FilasVentaFull::ColIgv, true);
    TamanoInicial(this, 1340, 700);

    // Key filters.
    AplicarFiltroTecla(txtTarjeta, {4});
    AplicarFiltroTecla(txtRUC, {4});
    AplicarFiltroTecla(txtEfectivoSoles, {1});
    AplicarFiltroTecla(txtEfectivoDolares, {1});
    // Cash starts closed because there is nothing to pay yet. For a liquidation, CalculaTotalesTX
    // opens the soles box once the total differs from "0.00".
    AbrirCaja(txtEfectivoSoles, false);
    AbrirCaja(txtEfectivoDolares, false);
    // LeerCajas copies these texts as they are, so the boxes it reads start with a number and not
    // with a blank. The format is the same "0.00" that CalculaTotalesTX compares with.
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares, txtSoles,
                         txtDolares, txtPagoAdelantado, txtPADEDolares})
        c->setText("0.00");

    // The screen sees every key first, also those of the grid's editors.
    qApp->installEventFilter(this);

    // Signals.
    gfax->Recalcular = [this] { CalculaTotales(); };
    // The overload is named because some Qt versions also have a currentIndexChanged that carries
    // text. CargarProductosNC raises m_mostrando while it refills this list and then calls the
    // handler itself.
    connect(cboTipoVenta, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_mostrando) cboTipoVenta_Click();
    });
    // Leaving a row lets the model complete it. Moving from column to column within row 2 does
    // nothing, going from row 2 to row 3 calls DefectosFila(2), and the first cell ever entered
    // has no previous row to complete.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                if (anterior.isValid() && anterior.row() != actual.row()) gfax->DefectosFila(anterior.row());
            });
    // The click has already made this cell the current one, so BuscarProducto, which asks the grid
    // for its current row, fills the row that was clicked.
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
    // Both search buttons share one handler, since the payment picked is shown in both places at
    // once.
    connect(cmdPagoAdelantado, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdBuscaPago_Click);
    for (int i = 0; i < 2; ++i) {
        connect(CmdAdd[i], &QPushButton::clicked, this, [this, i] { CmdAdd_Click(i); });
        connect(CmdDel[i], &QPushButton::clicked, this, [this, i] { CmdDel_Click(i); });
        connect(cmdTXL[i], &QPushButton::clicked, this, [this, i] { cmdTXL_Click(i); });
    }
    // The copy goes one way. Text typed in txtGlosa stays there until txtGlosa1 changes again and
    // replaces it, and txtGlosa keeps at most its 255 characters of a longer text.
    connect(txtGlosa1, &QLineEdit::textChanged, txtGlosa, &QLineEdit::setText);
    connect(txtTarjeta, &QLineEdit::returnPressed, this, &frmCajaRegistradoraFull::ConsultarTarjeta);
    // Enter looks up the card only for 1 or 2. A blank or a letter fails the conversion, and a
    // digit such as 3 fails the range test; in both cases nothing happens.
    connect(txtLocal, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = txtLocal->text().trimmed().toInt(&ok);
        if (ok && (n == 1 || n == 2)) ConsultarTarjeta();
    });
    // As with the sale type, a change made by code while m_mostrando is raised does not count as
    // the user's choice.
    connect(dcbLocal, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_mostrando) dcbLocal_Change();
    });

}
