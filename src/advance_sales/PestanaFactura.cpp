/*
 * Builds the advance-sale invoice tab, finds its customer and passes the typed document to
 * GrabacionFacturaVentaFutura. ConstruirFacturacion must run first, because it creates the
 * controls and sets the grid pointers that the other methods use without checking them. A customer
 * comes either from a card number, through BuscarClienteTarjetaLocal, or from the search screen,
 * through SeleccionBusqueda; both fill the same card, premises and names controls. Saving runs
 * ValidarFactura, recalculates the totals and copies the controls into a
 * PantallaFacturaVentaFutura. After that the tab is cleared only for the outcomes Grabado and
 * Pendiente.
 */
#include "advance_sales/PestanaFactura.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "advance_sales/frmAnularTransaccionCtaCte.h"
#include "core/Desenlace.h"
#include "core/Dinero.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"

using namespace VentaFutura;

namespace {

// The width of the head office's column the names go to.
constexpr int kLargoNombreFactura = 150;  // Venta01.DscCliente

}  // namespace

// No control exists after construction: the widget pointers get their values in
// ConstruirFacturacion, so nothing may use them earlier. The window is held by reference and must
// outlive this object.
PestanaFactura::PestanaFactura(VentanaVentaFutura& ventana) : lineasFactura(ventana, false), m_ventana(ventana) {}

// The controls are created under `tab` or one of its group boxes, so Qt frees them together with
// the tab. The member pointers own nothing and must not be used once the tab is gone.
void PestanaFactura::ConstruirFacturacion(QWidget* tab) {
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
    // Without this, Tab would insert a tab character into the names instead of moving to the next
    // control.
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
    FilasEtiquetadas(
        gd, 0, {{"Tipo Documento:", cboTipoDocumento}, {"Moneda:", cboMoneda}, {"Nro Documento:", lblNroDocumento}});
    gd->addWidget(cmdAnulacionFact, 3, 1);

    auto* fraCredito = Nombrar(new QGroupBox("Datos del Credito", tab), "fraCredito");
    txtRUC = Nombrar(new QLineEdit(fraCredito), "txtRUC");
    txtRUC->setMaxLength(11);
    dcbTipoCredito = Nombrar(new QComboBox(fraCredito), "dcbTipoCredito");
    DTPFechaEmision = CajaFecha(fraCredito, "DTPFechaEmision");
    FilasEtiquetadas(
        new QGridLayout(fraCredito), 0,
        {{"&RUC Cliente:", txtRUC}, {"Credito a:", dcbTipoCredito}, {"Fecha de Emision:", DTPFechaEmision}});

    auto* fraDetalle = Nombrar(new QGroupBox("Detalle", tab), "fraDetalle");
    // The three pointers below are read after Construir, so that they refer to the same model,
    // rules and view that lineasFactura works with.
    lineasFactura.Construir(fraDetalle, "TDGFacturacion", 2);
    gfax = lineasFactura.modelo;
    grilla = lineasFactura.reglas;
    TDGFacturacion = lineasFactura.vista;
    // MostrarTotales only copies the grid's two total strings, so this hook is what keeps the
    // boxes in step with a calculation. It captures this object, which must therefore outlive the
    // grid's use of it.
    grilla->AlCalcular = [this] { MostrarTotales(); };
    // Fewer lines mean a lower total, which the dollars may now cover alone; NormalizarEfectivo
    // then drops the cash in soles.
    lineasFactura.AlEliminar = [this] { NormalizarEfectivo(); };
    auto* vd = new QVBoxLayout(fraDetalle);
    vd->addWidget(TDGFacturacion);
    vd->addLayout(BarraBotones({lineasFactura.cmdAgregar, lineasFactura.cmdEliminar}));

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
    // These boxes serve as storage rather than input: NormalizarEfectivo reads amounts from their
    // text and writes the corrected ones back.
    txtsupervisor = CajaOculta(tab, "txtsupervisor");
    txtEfectivoSoles = CajaOculta(tab, "txtEfectivoSoles");
    txtEfectivoDolares = CajaOculta(tab, "txtEfectivoDolares");
    txtVueltoSoles = CajaOculta(tab, "txtVueltoSoles");
    txtVueltoDolares = CajaOculta(tab, "txtVueltoDolares");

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
    // The stretch of 1 gives the spare height to the item grid, while the other blocks keep their
    // own.
    v->addWidget(fraDetalle, 1);
    v->addLayout(abajo);

    // `tab` is the context object of these connections, so Qt drops them when the tab is destroyed
    // and no handler runs on controls that are gone.
    QObject::connect(txtTarjeta, &QLineEdit::returnPressed, tab, [this] { BuscarClienteTarjetaLocal(); });
    QObject::connect(txtLocal, &QLineEdit::returnPressed, tab, [this] {
        bool ok = false;
        // Enter starts a lookup only for premises 1 or 2. An empty box, a letter or a 3 does
        // nothing and gives no message.
        const int local = txtLocal->text().trimmed().toInt(&ok);
        if (ok && (local == 1 || local == 2)) BuscarClienteTarjetaLocal();
    });
    QObject::connect(txtBuscaCliente, &QPushButton::clicked, tab, [this] { txtBuscaCliente_Click(); });
    QObject::connect(cmdNuevoCliente, &QPushButton::clicked, tab, [this] { cmdNuevoCliente_Click(); });
    QObject::connect(cmdAnulacionFact, &QPushButton::clicked, tab, [this] { cmdAnulacionFact_Click(); });
    QObject::connect(cmdGrabarFactura, &QPushButton::clicked, tab, [this] { cmdGrabarFactura_Click(); });
}

void PestanaFactura::CalculaTotales() { grilla->CalculaTotales(); }

void PestanaFactura::MostrarTotales() {
    txtSoles->setText(grilla->sSoles);
    txtDolares->setText(grilla->sDolares);
}

// ---- customer block ---------------------------------------------------------

QString PestanaFactura::dcbLocal_BoundText() const { return CodigoElegido(dcbLocal); }

void PestanaFactura::dcbLocal_SetBoundText(const QString& codigo) {
    // findData returns -1 for a code that is not in the list, and setCurrentIndex(-1) leaves
    // nothing selected. An unknown code therefore clears the choice just as "-1" does.
    dcbLocal->setCurrentIndex(dcbLocal->findData(codigo.trimmed()));
}

QString PestanaFactura::dcbTipoCredito_BoundText() const { return CodigoElegido(dcbTipoCredito); }

void PestanaFactura::BuscarClienteTarjetaLocal() {
    // Enter must not start another lookup while the customer search is showing, since both write
    // to the same boxes.
    if (m_ventana.bBusquedaVisible) return;
    const QString tarjeta = txtTarjeta->text().trimmed();
    // An empty card means no customer: the names and the list choice go without a message, and the
    // premises box keeps its text.
    if (tarjeta.isEmpty()) {
        txtNombres->clear();
        dcbLocal_SetBoundText("-1");
        return;
    }
    const QString padded = NumeroTarjeta(tarjeta);
    txtTarjeta->setText(padded);
    // An empty or non-numeric premises box gives 0 here, because toInt returns 0 for text that is
    // no number.
    const int local = txtLocal->text().trimmed().toInt();
    QVector<ClienteTarjeta> clientes;
    // A failed query is not the same as a card without a customer: it leaves the names and
    // premises as they were.
    if (!ConsultarTarjeta(padded, local, &clientes)) return;
    // No customer found: every customer box is emptied, so that the rejected card cannot stay
    // beside an earlier customer's names, and the focus returns to the card.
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
        // The card exists twice, so the cashier has to choose. The old names and list choice go
        // first; otherwise leaving the search without choosing would show the previous customer
        // beside the new card.
        txtNombres->clear();
        dcbLocal_SetBoundText("-1");
        txtBuscaCliente_Click();
    }
}

void PestanaFactura::txtBuscaCliente_Click() {
    // `this` is passed as the receiver, whose SeleccionBusqueda fills the boxes with the chosen
    // row. The flag's address goes along too; it is the one BuscarClienteTarjetaLocal tests.
    frmBusquedaArticulos::BuscarClientes(m_ventana.Ventana(), this, txtTarjeta->text(), &m_ventana.bBusquedaVisible);
    // Read after the search call, so that a card it has filled in counts. With a card the names
    // box is locked, as the names belong to that customer; without one it is open for typing.
    const bool sinTarjeta = txtTarjeta->text().trimmed().isEmpty();
    txtNombres->setEnabled(sinTarjeta);
    txtNombres->setReadOnly(!sinTarjeta);
}

void PestanaFactura::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    // Results of other kinds of search are ignored, as their columns would not be a customer's.
    if (pOpcion != "Cliente") return;
    // The row's order is card, premises, names, which differs from the order of the boxes here.
    // value() gives an empty string for a missing cell, so a short row blanks a box instead of
    // failing.
    txtTarjeta->setText(fila.value(0));
    txtNombres->setPlainText(fila.value(2));
    txtLocal->setText(fila.value(1));
    dcbLocal_SetBoundText(fila.value(1));
}

void PestanaFactura::cmdNuevoCliente_Click() { Pantallas::Abrir("frmCliente", m_ventana.Ventana()); }

void PestanaFactura::cmdAnulacionFact_Click() {
    if (cboTipoDocumento->currentIndex() < 0) {
        MsgBox("Debe elegir un tipo de documento...!", Icono::Informacion, Botones::Aceptar, "Mensaje");
        return;
    }
    // The type travels in a static member and not as an argument, so it has to be set before the
    // screen is opened.
    frmAnularTransaccionCtaCte::iTipo = cboTipoDocumento->currentIndex();
    Pantallas::Abrir("frmAnularTransaccionCtaCte", m_ventana.Ventana());
}

// ---- recording --------------------------------------------------------------

bool PestanaFactura::ValidarFactura() {
    // All four parts of the customer are required. Names typed by hand without a card are refused
    // here as well.
    if (dcbLocal->currentText().isEmpty() || txtNombres->toPlainText().isEmpty() || txtLocal->text().isEmpty() ||
        txtTarjeta->text().isEmpty()) {
        MsgBox("Ingrese correctamente el cliente", Icono::Ninguno);
        txtTarjeta->setFocus();
        return false;
    }
    if (!TextosDeCajas(
            {{txtTarjeta, "Tarjeta"}, {txtLocal, "Local"}, {txtNombres, "Nombres"}, {txtRUC, "RUC Cliente"}}))
        return false;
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
    // Only FADE requires a RUC. For other types an empty box goes on to RucAceptable, which also
    // checks a RUC typed where none is required.
    if (cboTipoDocumento->currentText() == "FADE" && txtRUC->text().isEmpty()) {
        MsgBox("Ingrese el RUC del cliente", Icono::Ninguno);
        txtRUC->setFocus();
        return false;
    }
    if (!RucAceptable()) return false;
    // The first line without an article code stops the save. Its empty cells are filled before the
    // message, so the row is left complete except for the article; the third row, for example,
    // gets item "3", quantity "1.00" and price "0.00". Cells already typed are kept, and rows that
    // have a code are not touched.
    for (int i = 0; i < gfax->RecordCount(); ++i) {
        if (!grilla->Codigo(i).isEmpty()) continue;
        auto vacia = [&](int c) { return gfax->Celda(i, c).toString().isEmpty(); };
        if (vacia(colItem)) gfax->FijarCelda(i, colItem, QString::number(i + 1));
        const std::pair<int, const char*> defectos[] = {{colCantidad, "1.00"}, {colPrecio, "0.00"},
                                                        {colSigno, "0.00"},    {colPorcentaje, "0.00"},
                                                        {colCanje, "0"},       {colPuntos, "0.00"}};
        for (const auto& d : defectos)
            if (vacia(d.first)) gfax->FijarCelda(i, d.first, QString(d.second));
        MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
        return false;
    }
    return true;
}

bool PestanaFactura::RucAceptable() const {
    // MotivoRucVenta answers with the reason for refusing, so an empty text means that the RUC is
    // accepted.
    const QString motivo = MotivoRucVenta(txtRUC->text());
    if (motivo.isEmpty()) return true;
    MsgBox(motivo, Icono::Ninguno);
    // The liquidation tab calls this too, when this box may be on a hidden page; the focus is
    // moved only if the cashier can see it.
    if (txtRUC->isVisible()) txtRUC->setFocus();
    return false;
}

void PestanaFactura::LimpiarFactura() {
    txtTarjeta->clear();
    txtLocal->clear();
    txtNombres->clear();
    dcbLocal->setCurrentIndex(-1);
    lblNroDocumento->clear();
    // Index -1 leaves a list without a choice, so its currentText() is empty and ValidarFactura
    // asks again for the document and credit types.
    cboTipoDocumento->setCurrentIndex(-1);
    dcbTipoCredito->setCurrentIndex(-1);
    DTPFechaEmision->setDate(Hoy());
    txtRUC->clear();
    txtSoles->setText("0.00");
    txtDolares->setText("0.00");
    cboMoneda->setCurrentIndex(-1);
    grilla->Reiniciar();
    // The stored totals are reset along with the boxes; otherwise the next MostrarTotales could
    // bring back the amounts of the previous invoice.
    grilla->sSoles = grilla->sDolares = "0.00";
}

void PestanaFactura::cmdGrabarFactura_Click() {
    if (!ValidarFactura()) return;
    // Recalculated just before the controls are copied, so that the recording starts from totals
    // that match the lines as they now stand.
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
    // The lines go as the grid's own model and not as a copied text like the boxes above, so the
    // grid must stay filled until Grabar returns. LimpiarFactura runs after that.
    p.gfax = gfax;
    GrabacionFacturaVentaFutura g(p);
    // The recording asks for a supervisor through this callback, which leaves the dialogue to the
    // window. It must be set before Grabar.
    g.Autorizar = [this](QString& supervisor) { return m_ventana.AutorizarSupervisor(supervisor); };
    // The recording is over (and its paper printed) before anything is told.
    const Desenlace d = g.Grabar();
    // Runs whatever the outcome, so that an authorization given for this invoice does not carry
    // over to the next.
    m_ventana.OlvidarAutorizacion();
    Mostrar(ConAvisoGrabado(d, g.tipoDoc == TipoDocumento::Factura ? "la factura" : "la boleta", g.documento));
    // An invoice that was not stored stays on the tab, as typed.
    if (d.fin == Desenlace::Fin::Grabado || d.fin == Desenlace::Fin::Pendiente) LimpiarFactura();
}

bool PestanaFactura::FacturaSinGrabar() const {
    // The premises, the lists and the date do not count by themselves: choosing only a document
    // type leaves nothing to lose. Spaces alone do not count either.
    return !txtTarjeta->text().trimmed().isEmpty() || !txtNombres->toPlainText().trimmed().isEmpty() ||
           !txtRUC->text().trimmed().isEmpty() || lineasFactura.ConLineas();
}

// ---- cash fields ------------------------------------------------------------

void PestanaFactura::NormalizarEfectivo() {
    // Hidden boxes the cashier never types: read on the money type (a text
    // that is no amount is 0).
    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoDolares})
        if (c->text().trimmed().isEmpty()) c->setText("0.00");
    auto dolares = [](const QLineEdit* c) {
        return Dinero::LeerMonto<Dinero::MonedaDolares>(c->text()).value_or(Dolares());
    };
    const Dolares efectivoDolares = dolares(txtEfectivoDolares);
    Dolares vueltoDolares = dolares(txtVueltoDolares);
    // Change that equals or exceeds the dollars received is set to zero, so the net dollars below
    // cannot be negative. With 20.00 received, change of 5.00 stays, while 20.00 or 25.00 becomes
    // 0.00.
    if (vueltoDolares >= efectivoDolares) vueltoDolares = Dolares();
    txtVueltoDolares->setText(Dinero::Texto(vueltoDolares, Formato::kDosDecimales));
    // The total is taken from the box on screen, so MostrarTotales must have refreshed it before
    // this runs.
    const Soles total = Dinero::LeerMonto<Dinero::MonedaSoles>(txtSoles->text()).value_or(Soles());
    // When the net dollars cover the total, no soles are needed. At a rate of 3.50 and a total of
    // 60.00, a net 20.00 dollars make 70.00 and the soles become "0.00"; a net 15.00 make 52.50
    // and the soles typed are kept.
    if (total <= Dinero::EnSoles(efectivoDolares - vueltoDolares, Dinero::TipoCambio::DeDecimal(nTipoCambio)))
        txtEfectivoSoles->setText("0.00");
}
