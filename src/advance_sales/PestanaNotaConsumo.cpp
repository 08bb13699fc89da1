/*
 * Runs the tab that consumes part of an advance-sale invoice: it shows what is left of the
 * invoice, takes the lines consumed now and hands both to the recording. The picker writes the NC_
 * fields and CargarDocumentoNC turns them into labels and a balance, after reading from the head
 * office what was already consumed. NC_cCodVta is the state the rest leans on: empty means there
 * is no invoice to save against. Saving goes through validation, the balance check and a snapshot
 * of the screen, and a stored note clears the tab. ConstruirNotaConsumo has to run first, since it
 * creates the controls and the grid the other methods use.
 */
#include "advance_sales/PestanaNotaConsumo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "advance_sales/ConsumoVentaFutura.h"
#include "advance_sales/PestanaFactura.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/Desenlace.h"
#include "core/Dinero.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

using namespace VentaFutura;

// lineasNota is declared before m_ventana and so is built before it; that is why it takes the
// ventana parameter and not the member, which is not bound yet.
PestanaNotaConsumo::PestanaNotaConsumo(VentanaVentaFutura& ventana, const PestanaFactura& factura)
    : lineasNota(ventana, true), m_ventana(ventana), m_factura(factura) {}

// The controls are parented to the tab or to its group boxes, so Qt deletes them with the tab; the
// members are plain pointers that own nothing.
void PestanaNotaConsumo::ConstruirNotaConsumo(QWidget* tab) {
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
    FilasEtiquetadas(g, 0, {{"Tipo Doc:", cboTipoDocumento2}, {"Nro Documento:", lblNroDocumentoNC}});
    g->addWidget(cmdBuscarDocumentoNC, 0, 2);
    g->addWidget(new QLabel("Cliente:", fraDoc), 2, 0);
    // Spans columns 1 to 3, giving a long name the width that the rows below split between two
    // label and value pairs.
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
    lineasNota.Construir(fraConsumo, "TDGNotaConsumo", 0);
    // Shortcuts to what lineasNota holds. They are null until here, so Construir must come before
    // them and before the callback set on grilla2.
    gfax2 = lineasNota.modelo;
    grilla2 = lineasNota.reglas;
    TDGNotaConsumo = lineasNota.vista;
    // The total boxes follow the grid's own calculation through this callback, so the lines are
    // not added up a second time here.
    grilla2->AlCalcular = [this] { MostrarTotales2(); };
    auto* vc = new QVBoxLayout(fraConsumo);
    vc->addWidget(TDGNotaConsumo);
    vc->addLayout(BarraBotones({lineasNota.cmdAgregar, lineasNota.cmdEliminar}));

    txtSolesNC = CajaTotal(tab, "txtSolesNC");
    txtDolaresNC = CajaTotal(tab, "txtDolaresNC");
    cmdGrabarNC = Nombrar(new QPushButton("&Grabar", tab), "cmdGrabarNC");
    Command3 = Nombrar(new QPushButton("&Salir", tab), "Command3");
    txtTX = CajaOculta(tab, "txtTX");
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
    // The stretch of 1 gives the spare height to the grid; the invoice block and the totals keep
    // their own.
    v->addWidget(fraConsumo, 1);
    v->addLayout(abajo);

    // The tab is the context object, so these connections end with it; the lambdas hold this
    // object, which must live as long as the tab does.
    QObject::connect(cmdBuscarDocumentoNC, &QPushButton::clicked, tab, [this] { cmdBuscarDocumentoNC_Click(); });
    QObject::connect(cboTipoDocumento2, &QComboBox::activated, tab, [this] { cboTipoDocumento2_Click(); });
    QObject::connect(cmdGrabarNC, &QPushButton::clicked, tab, [this] { cmdGrabarNC_Click(); });
}

// The code check, the connection and both reads come first, and the labels are written once all of
// them have succeeded, so the tab cannot show a mix of two invoices.
void PestanaNotaConsumo::CargarDocumentoNC() {
    // A load that fails leaves no invoice on the tab: fields, labels and
    // amounts empty together (the lines typed stay), so nothing is saved
    // against an invoice the tab does not show.
    qint64 nCodVta = 0;
    if (!CodigoVentaValido(NC_cCodVta, &nCodVta)) {
        MsgBox(QString::fromUtf8("El documento elegido no tiene un código de venta válido (") + NC_cCodVta.trimmed() +
                   ").",
               Icono::Informacion);
        // Comes after the message because the message quotes NC_cCodVta, which this call empties.
        LimpiarDocumentoNC();
        return;
    }
    // The head office away: told as such, the tab left without an invoice
    // (never a balance of 0.00 that is the outage's).
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) {
        MsgBox(QString::fromUtf8("No se pudo cargar el documento elegido.\n") + ReclamarCaida(BaseConexion::Central),
               Icono::Informacion);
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
    Soles consumido;
    if (ok) {
        // Runs on the same connection, and ok now tells whether the sum was read. A failed sum
        // thus ends in the cleanup below instead of passing for nothing consumed, which would show
        // the full total as available.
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
    // The subtraction is made between Soles values: a total of 1000.00 with 350.50 consumed shows
    // 649.50 left.
    const Soles total = Soles::DeDecimal(NC_TotVta);
    txtMontoDocumento->setText(Dinero::Texto(total, Formato::kDosDecimales));
    txtMontoPorConsumirDocumento->setText(Dinero::Texto(total - consumido, Formato::kDosDecimales));
    lblFecEmisionNC->setText(NC_FecEmision);
    lblCreditoaNC->setText(NC_DscTipoCredito);
}

// Labels and NC_ fields go together, so cmdGrabarNC_Click and NotaSinGrabar, which look at
// NC_cCodVta, agree with what is on screen.
void PestanaNotaConsumo::LimpiarDocumentoNC() {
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

void PestanaNotaConsumo::LimpiarNotaConsumo() {
    LimpiarDocumentoNC();
    txtSolesNC->setText("0.00");
    txtDolaresNC->setText("0.00");
    grilla2->Reiniciar();
    // The grid's total texts are reset along with the boxes; MostrarTotales2 copies them, so old
    // values left here would return to the boxes.
    grilla2->sSoles = grilla2->sDolares = "0.00";
    TDGNotaConsumo->viewport()->update();
}

// Connected to activated, which fires on a user's choice even when the same entry is chosen again,
// and not when code sets the index. Picking a type therefore drops the invoice and the typed
// lines.
void PestanaNotaConsumo::cboTipoDocumento2_Click() { LimpiarNotaConsumo(); }

// Stops at the first row with no article code, so one message is shown however many rows are
// incomplete.
bool PestanaNotaConsumo::ValidarNotaConsumo() {
    if (!m_factura.RucAceptable()) return false;
    for (int i = 0; i < gfax2->RecordCount(); ++i) {
        if (!grilla2->Codigo(i).isEmpty()) continue;
        // Rows count from 0 and items from 1: the row at i = 2 is numbered 3.
        gfax2->FijarCelda(i, colItem, QString::number(i + 1));
        MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
        return false;
    }
    return true;
}

void PestanaNotaConsumo::cmdGrabarNC_Click() {
    // While a recording is running a further click does nothing; without this, a click handled in
    // the meantime could start recording the same note again.
    if (m_grabandoNC) return;
    if (!ValidarNotaConsumo()) return;
    // No invoice on the tab (none chosen, or its load failed, told then):
    // no balance to weigh the note against.
    if (NC_cCodVta.trimmed().isEmpty()) {
        MsgBox("Seleccione el documento (BADE o FADE)", Icono::Informacion);
        return;
    }
    // What is left and the note's total, as the tab shows them (the
    // recording checks again against what it reads now).
    const Soles porConsumir =
        Dinero::LeerMonto<Dinero::MonedaSoles>(txtMontoPorConsumirDocumento->text(), true).value_or(Soles());
    // An equal amount passes: with 500.00 left, a note of 500.00 goes on and one of 500.01 is
    // refused. A box that cannot be read counts as 0, so it refuses a positive total.
    if (porConsumir < grilla2->importes.nVenta) {
        MsgBox("No puede consumir mas de " + txtMontoPorConsumirDocumento->text() + " Soles.", Icono::Informacion);
        return;
    }
    GrabarNotaConsumo();
}

PantallaNotaConsumo PestanaNotaConsumo::PantallaDeLaNota() const {
    // The invoice tab's hidden cash boxes, read on the money type (a text
    // that is no amount, or a negative change, is 0).
    auto soles = [](const QLineEdit* c) { return Dinero::LeerMonto<Dinero::MonedaSoles>(c->text()).value_or(Soles()); };
    auto dolares = [](const QLineEdit* c) {
        return Dinero::LeerMonto<Dinero::MonedaDolares>(c->text()).value_or(Dolares());
    };
    PantallaNotaConsumo p;
    // The grid model goes in as a pointer, so its lines must stay untouched until the recording
    // has finished with them.
    p.gfax2 = gfax2;
    p.nEfectivoSoles = soles(m_factura.txtEfectivoSoles);
    p.nEfectivoDolares = dolares(m_factura.txtEfectivoDolares);
    p.nVueltoSoles = soles(m_factura.txtVueltoSoles);
    p.nVueltoDolares = dolares(m_factura.txtVueltoDolares);
    p.NC_cCodVta = NC_cCodVta;
    p.NC_DscCliente = NC_DscCliente;
    p.NC_cClienteCode = NC_cClienteCode;
    p.NC_IdLocal = NC_IdLocal;
    p.NC_TotVta = Soles::DeDecimal(NC_TotVta);
    p.txtNombres = m_factura.txtNombres->toPlainText();
    p.txtRUC = m_factura.txtRUC->text();
    return p;
}

void PestanaNotaConsumo::GrabarNotaConsumo() {
    m_grabandoNC = true;
    // An authorisation given earlier for something else must not cover this note.
    m_ventana.OlvidarAutorizacion();
    GrabacionNotaConsumo g(PantallaDeLaNota());
    // Must be set before Grabar: it is how the recording asks for a supervisor through the window.
    g.Autorizar = [this](QString& supervisor) { return m_ventana.AutorizarSupervisor(supervisor); };
    // The recording is over (and its paper printed) before anything is told.
    const Desenlace d = g.Grabar();
    m_grabandoNC = false;
    Mostrar(ConAvisoGrabado(d, "la nota de consumo", g.documento));
    // A note that was not stored stays on the tab, as typed.
    if (!d.Grabado()) {
        // What was authorised for the failed attempt is dropped, so a retry cannot use it.
        m_ventana.OlvidarAutorizacion();
        return;
    }
    grilla2->Reiniciar();
    m_ventana.CargarReglaPuntos();
    m_factura.txtTarjeta->setFocus();
    // Takes the invoice off as well; its balance was worked out before this note, so the next one
    // has to pick the document again and read it afresh.
    LimpiarNotaConsumo();
}

void PestanaNotaConsumo::cmdBuscarDocumentoNC_Click() {
    const int i = cboTipoDocumento2->currentIndex();
    if (i < 0) {
        MsgBox("Seleccione tipo documento", Icono::Ninguno);
        return;
    }
    frmDocumentosPendientesNC dlg(m_ventana.Ventana());
    // Set before Mostrar, so the dialog knows which tab receives the chosen invoice.
    dlg.frmPadre = this;
    dlg.Mostrar(i);
}

void PestanaNotaConsumo::CalculaTotales2() { grilla2->CalculaTotales(); }

void PestanaNotaConsumo::MostrarTotales2() {
    txtSolesNC->setText(grilla2->sSoles);
    txtDolaresNC->setText(grilla2->sDolares);
}

// Lines with no invoice count too, as happens when a load fails and the typed lines stay.
bool PestanaNotaConsumo::NotaSinGrabar() const { return !NC_cCodVta.isEmpty() || lineasNota.ConLineas(); }
