/*
 * Registers payments on account against an advance-sale document: it shows the balance and earlier
 * payments, takes a new payment and hands it to the recording. CargarPagos remembers its arguments
 * in m_ultimaCargaPagos and works out m_saldo; cancelling a payment or failing to save one uses
 * that memory to load the document again. The form of payment and the bank decide which boxes are
 * shown, and one bank choice turns the payment into a detracción deposit with its account and
 * amount locked. That state is kept in the controls themselves, as the visibility of
 * chkEsDetraccion and the read-only flag of txtMontoSoles. ConstruirPagos must run before the
 * other methods, and LimpiarPagos returns the tab to its empty state.
 */
#include "advance_sales/PestanaPagos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "advance_sales/AnulacionCtaCte.h"
#include "advance_sales/DetraccionVentaFutura.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/PestanaFactura.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "advance_sales/frmAnularTransaccionCtaCte.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "core/TipoDocumento.h"
#include "motor/SaldoPago.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"

using namespace VentaFutura;

namespace {

// The width of the head office's columns the reference boxes go to.
constexpr int kLargoReferenciaPago = 30;  // Pagos.NroCtaBancaria, NroOperacion, NroCertificadoRetencion

// The payment's amount typed in one currency shown in the other as it is
// credited at the day's rate, while the chosen currency is the typed box's
// own; with no currency chosen the typed box is emptied.
void ConvertirMontoPago(const QString& monedaElegida, const QString& monedaCaja, QLineEdit* origen,
                        QLineEdit* destino) {
    if (monedaElegida.isEmpty()) {
        MsgBox("Seleccione moneda", Icono::Informacion, Botones::Aceptar, "Mensaje");
        // Clearing from code does not emit textEdited, so the message is not raised a second time
        // by this line.
        origen->clear();
        return;
    }
    // The box of the currency not chosen is a mere display: with DOLARES chosen, typing in the
    // soles box converts nothing and leaves the dollar amount alone.
    if (monedaElegida != monedaCaja) return;
    const QString t = origen->text();
    // Only an amount a payment may have is converted (no sign, exponent,
    // "nan" or "inf").
    bool ok = false;
    // The value returned is not used, just ok: the amount is read again below as money of its own
    // currency.
    LeerImporte(t, &ok, kLimitesMonto);
    const Dinero::TipoCambio tasa = Dinero::TipoCambio::DeDecimal(nTipoCambio);
    // Emptying the typed box empties the other. Otherwise the type passed to Abono sets the
    // direction: Dolares give the text for the soles box and Soles the text for the dollar box.
    if (t.isEmpty()) destino->clear();
    else if (ok && tasa.Valido())
        destino->setText(monedaCaja == "DOLARES"
                             ? Dinero::Texto(SaldoPago::Abono(*Dinero::LeerMonto<Dinero::MonedaDolares>(t), tasa),
                                             Formato::kDosDecimales)
                             : Dinero::Texto(SaldoPago::Abono(*Dinero::LeerMonto<Dinero::MonedaSoles>(t), tasa),
                                             Formato::kDosDecimales));
}

}  // namespace

// Both are kept as references and must outlive this object; the invoice tab supplies the RUC, the
// names and the grid for the payment.
PestanaPagos::PestanaPagos(VentanaVentaFutura& ventana, const PestanaFactura& factura)
    : m_ventana(ventana), m_factura(factura) {}

// Creates the controls under the tab, so Qt deletes them with it, and connects them. The combos
// are not filled here.
void PestanaPagos::ConstruirPagos(QWidget* tab) {
    auto* fraDoc = new QGroupBox("Datos de la Boleta/Factura", tab);
    cboTipoDocumento1 = Nombrar(new QComboBox(fraDoc), "cboTipoDocumento1");
    cmdBuscarDocumento = Nombrar(new QPushButton("...", fraDoc), "cmdBuscarDocumento");
    lblNroDocumento2 = Nombrar(new QLabel(fraDoc), "lblNroDocumento2");
    lblMoneda = Nombrar(new QLabel(fraDoc), "lblMoneda");
    auto* gd = new QGridLayout(fraDoc);
    FilasEtiquetadas(
        gd, 0, {{"Tipo Documento:", cboTipoDocumento1}, {"Nro Documento:", lblNroDocumento2}, {"Moneda:", lblMoneda}});
    gd->addWidget(cmdBuscarDocumento, 0, 2);

    auto* fraSaldo = new QGroupBox("Saldo por Pagar", tab);
    lblSaldoSoles = Nombrar(new QLabel(fraSaldo), "lblSaldoSoles");
    lblSaldoDolares = Nombrar(new QLabel(fraSaldo), "lblSaldoDolares");
    // This notice and the button after it are built once; CargarPagos decides for each loaded
    // document whether they are shown.
    lblDetraccion =
        Nombrar(new QLabel(QString::fromUtf8("(*) El documento registra pago de detracción pendiente"), fraSaldo),
                "lblDetraccion");
    cmdActualizarDetracc = Nombrar(new QPushButton("Actualizar Pago Detracc.", fraSaldo), "cmdActualizarDetracc");
    auto* gs = new QGridLayout(fraSaldo);
    FilasEtiquetadas(gs, 0, {{"Soles", lblSaldoSoles}, {"Dolares", lblSaldoDolares}});
    gs->addWidget(lblDetraccion, 2, 0, 1, 2);
    gs->addWidget(cmdActualizarDetracc, 3, 0, 1, 2);

    auto* fraPagos = new QGroupBox("Pagos Realizados", tab);
    dgdPagos = Nombrar(new QTableView(fraPagos), "dgdPagos");
    cmdAnularTransaccionPag = Nombrar(new QPushButton("Anular Pago", fraPagos), "cmdAnularTransaccionPag");
    auto* vp = new QVBoxLayout(fraPagos);
    vp->addWidget(dgdPagos);
    vp->addLayout(BarraBotones({cmdAnularTransaccionPag}));
    QObject::connect(cmdAnularTransaccionPag, &QPushButton::clicked, tab, [this] { cmdAnularTransaccionPag_Click(); });

    auto* fraRegistro = new QGroupBox("Registro de Pago:", tab);
    dcbFormaPago = Nombrar(new QComboBox(fraRegistro), "dcbFormaPago");
    DTPFechaPago = CajaFecha(fraRegistro, "DTPFechaPago");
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
    // Disabled, so the user cannot tick it. What counts is whether it is shown: dcbBanco_Change
    // shows it for a detracción deposit and PantallaDelPago reads that.
    chkEsDetraccion->setEnabled(false);
    // The indexes 0 and 3 are the ones cmdBoton_Click tells apart, as new and save.
    cmdBoton[0] = Nombrar(new QPushButton("&Nuevo", fraRegistro), "cmdBoton(0)");
    cmdBoton[3] = Nombrar(new QPushButton("&Grabar", fraRegistro), "cmdBoton(3)");
    auto* gp = new QGridLayout(fraRegistro);
    FilasEtiquetadas(gp, 0, {{"Forma de Pago:", dcbFormaPago}, {"Fecha de Pago:", DTPFechaPago}});
    // The rows each form of payment shows or hides.
    FilasEtiquetadas(gp, 2,
                     {{lblTarjeta, dcbTarjeta},
                      {lblNroCertificadoRetencion, txtNroCertificadoRetencion},
                      {lblBanco, dcbBanco},
                      {lblNroCuenta, txtNroCuenta},
                      {lblNroOperacion, txtNroOperacion},
                      {lblNroDepositoDetraccion, txtNroDepositoDetraccion}});
    // The six optional rows above start at row 2 and take rows 2 to 7, so the currency goes on row
    // 8 and the amounts on row 9. A row added to that list moves both numbers.
    FilasEtiquetadas(gp, 8, {{"Moneda:", cboMoneda1}});
    int f = 9;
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

    QObject::connect(cmdBuscarDocumento, &QPushButton::clicked, tab, [this] { cmdBuscarDocumento_Click(); });
    QObject::connect(cmdBoton[0], &QPushButton::clicked, tab, [this] { cmdBoton_Click(0); });
    QObject::connect(cmdBoton[3], &QPushButton::clicked, tab, [this] { cmdBoton_Click(3); });
    // currentIndexChanged also fires when code moves the index, so LimpiarPagos sets off this
    // handler and the bank's when it resets the combos.
    QObject::connect(dcbFormaPago, qOverload<int>(&QComboBox::currentIndexChanged), tab,
                     [this] { dcbFormaPago_Change(); });
    QObject::connect(dcbBanco, qOverload<int>(&QComboBox::currentIndexChanged), tab, [this] { dcbBanco_Change(); });
    // textEdited fires for typing and not for setText, so writing the converted amount into the
    // other box does not convert it back. Code that sets an amount has to call the handler itself.
    QObject::connect(txtMontoSoles, &QLineEdit::textEdited, tab, [this] { txtMontoSoles_Change(); });
    QObject::connect(txtMontoDolares, &QLineEdit::textEdited, tab, [this] { txtMontoDolares_Change(); });
    QObject::connect(cmdActualizarDetracc, &QPushButton::clicked, tab, [this] { cmdActualizarDetracc_Click(); });
}

// Besides the boxes tied to the form of payment it hides the detracción notice and its button,
// which dcbFormaPago_Change leaves alone.
void PestanaPagos::OcultarCamposPago() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblTarjeta, dcbTarjeta, lblNroCertificadoRetencion, txtNroCertificadoRetencion, lblBanco, dcbBanco,
             lblNroCuenta, txtNroCuenta, lblNroOperacion, txtNroOperacion, lblNroDepositoDetraccion,
             txtNroDepositoDetraccion, chkEsDetraccion, lblDetraccion, cmdActualizarDetracc})
        w->setVisible(false);
}

void PestanaPagos::cmdAnularTransaccionPag_Click() {
    // LimpiarPagos leaves the view without a model, so the model is tested before the selection is
    // asked for.
    const QModelIndex actual = dgdPagos->model() ? dgdPagos->currentIndex() : QModelIndex();
    if (!actual.isValid()) {
        MsgBox("Debe seleccionar un pago...!", Icono::Informacion, Botones::Aceptar, "Mensaje");
        return;
    }
    QAbstractItemModel* m = dgdPagos->model();
    // Columns 0 and 1 are the series and number of the payment, in the order of the SELECT in
    // CargarPagos. They are handed over in static fields, which must be filled before the form is
    // opened.
    frmAnularTransaccionCtaCte::sNroSerie = m->index(actual.row(), 0).data().toString().trimmed();
    frmAnularTransaccionCtaCte::sNroDoc = m->index(actual.row(), 1).data().toString().trimmed();
    frmAnularTransaccionCtaCte::iTipo = AnulacionCtaCte::PADE;
    Pantallas::Abrir("frmAnularTransaccionCtaCte", m_ventana.Ventana());
    // A copy, because CargarPagos takes the strings by reference and overwrites m_ultimaCargaPagos
    // as its first step.
    const CargaPagos c = m_ultimaCargaPagos;
    CargarPagos(c.sTipoDoc, c.sSerieDoc, c.sNroDoc, c.sMoneda, c.nSaldo, c.nSaldoUSD);
}

// Serves both the new button and the end of a stored payment. It leaves m_ultimaCargaPagos as it
// was, so an empty lblNroDocumento2 is what tells that no document is loaded.
void PestanaPagos::LimpiarPagos() {
    lblNroDocumento2->clear();
    cboTipoDocumento1->setEnabled(true);
    lblSaldoSoles->clear();
    lblSaldoDolares->clear();
    m_saldo = SaldoPago::Saldo();
    // Resetting the form and the bank runs their change handlers, which show, hide and clear
    // boxes; the final state is therefore fixed further down, after them.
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
    // Lifts the locks a detracción deposit puts on the account and the soles amount, whatever the
    // handlers above did.
    txtNroCuenta->setReadOnly(false);
    txtMontoSoles->setReadOnly(false);
    // Comes after the combos are reset, so nothing their handlers showed stays on screen.
    OcultarCamposPago();
    dgdPagos->setModel(nullptr);
}

// Keeps the arguments, works out the balance and reads the payments before touching the grid, so a
// failed read leaves the earlier list in place.
void PestanaPagos::CargarPagos(const QString& TipoDoc, const QString& SerieDoc, const QString& NroDoc,
                               const QString& Moneda, double Saldo, double SaldoUSD) {
    // Kept so the same document can be loaded again without going back to the picker.
    m_ultimaCargaPagos = {TipoDoc, SerieDoc, NroDoc, Moneda, Saldo, SaldoUSD};
    // The type stays locked while a document is loaded, so the combo cannot disagree with it;
    // LimpiarPagos unlocks it.
    cboTipoDocumento1->setEnabled(false);
    // It owes in its own currency; the other figure is what a payment in
    // that currency may take at the day's rate.
    m_saldo = SaldoPago::SaldoDocumento(Moneda == "DOLARES", Soles::DeDecimal(Saldo), Dolares::DeDecimal(SaldoUSD),
                                        Dinero::TipoCambio::DeDecimal(nTipoCambio));
    // The valid payments of the document, in their order; "Anx" names the
    // card type, the certificate or the bank.
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) {
        MsgBox(
            QString::fromUtf8("No se pudieron leer los pagos del documento.\n") + ReclamarCaida(BaseConexion::Central),
            Icono::Informacion);
        return;
    }
    Conexion& cnn = *pCentral;
    Recordset rs;
    // Cancelled payments are left out by the test on FechaAnulacion. The order of the columns is
    // fixed by three users: the headers below, the amount at index 5, and
    // cmdAnularTransaccionPag_Click, which reads 0 and 1.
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
    // Asked just when the payments were read, and a lookup that fails counts as nothing pending,
    // so the update is not offered on a doubt. The call must stand before okDetraccion in the
    // condition, as it is what sets it.
    const bool pendiente = ok && ExisteDetraccionPendiente(SerieDoc, NroDoc, &okDetraccion) && okDetraccion;
    if (!ok) return;
    auto* modelo = new QStandardItemModel(m_ventana.Ventana());
    modelo->setHorizontalHeaderLabels({"Serie PADE", "Nro PADE", "Fecha Pago", "Forma Pago", "Anx", "Monto", "Moneda",
                                       "IdTarjeta", "IdBanco", "NroCtaBancaria", "NroOperacion",
                                       "NroCertificadoRetencion", "NroDepositoDetraccion", "cClieCode", "IdLocal"});
    // Index 5 is Monto, shown with two decimals: 12.5 becomes 12.50. The other values go through
    // ValidaNulo, since columns such as the card or the bank may be null.
    for (const auto& fila : rs.Filas()) {
        QList<QStandardItem*> celdas;
        for (int c = 0; c < fila.size(); ++c)
            celdas << new QStandardItem(c == 5 ? DosDecimales(fila.value(c).toDouble()) : ValidaNulo(fila.value(c)));
        modelo->appendRow(celdas);
    }
    // Without this, models from earlier loads would pile up under the window. The parent test
    // limits it to models created here, and deleteLater puts off the deletion until the view has
    // moved to the new one.
    if (dgdPagos->model() && dgdPagos->model()->parent() == m_ventana.Ventana()) dgdPagos->model()->deleteLater();
    dgdPagos->setModel(modelo);
    lblNroDocumento2->setText(NroDoc);
    lblMoneda->setText(Moneda);
    // Taken from m_saldo and not from the arguments, so the labels show the same figures
    // PantallaDelPago hands to the validation.
    lblSaldoSoles->setText(Dinero::Texto(m_saldo.nSoles, Formato::kDosDecimales));
    lblSaldoDolares->setText(Dinero::Texto(m_saldo.nDolares, Formato::kDosDecimales));
    // A fully paid factura whose detracción is still pending: offered to be
    // marked paid with the bank voucher.
    const bool ofrecer = pendiente && EsTipo(TipoDoc, TipoDocumento::Factura) &&
                         (m_saldo.bDolares ? m_saldo.nDolares.EsCero() : m_saldo.nSoles.EsCero());
    // The balance tested is the one in the document's own currency: a dollar factura qualifies at
    // 0.00 dollars. Set on each load, so a notice from the previous document does not linger.
    lblDetraccion->setVisible(ofrecer);
    cmdActualizarDetracc->setVisible(ofrecer);
}

// Gathers the screen into one plain value, so the validation and the recording need not touch the
// controls. cmdBoton_Click has it built twice, once to validate and once to record.
PantallaPago PestanaPagos::PantallaDelPago() const {
    PantallaPago p;
    p.sFormaPago = CodigoElegido(dcbFormaPago);
    p.sDscFormaPago = dcbFormaPago->currentText();
    p.dFechaPago = DTPFechaPago->date();
    p.P_TipoDoc = TipoDocumentoDe(P_TipoDoc);
    p.P_cSerieDoc = P_cSerieDoc;
    p.P_cClienteCode = P_cClienteCode;
    p.P_IdLocal = P_IdLocal;
    p.P_DscCliente = P_DscCliente;
    p.P_NroDoc = P_NroDoc;
    p.nSaldoSoles = m_saldo.nSoles;
    p.nSaldoDolares = m_saldo.nDolares;
    p.sMonedaDocumento = lblMoneda->text();
    p.sTarjeta = CodigoElegido(dcbTarjeta);
    p.txtNroCertificadoRetencion = txtNroCertificadoRetencion->text();
    p.sBanco = CodigoElegido(dcbBanco);
    p.txtNroCuenta = txtNroCuenta->text();
    p.txtNroOperacion = txtNroOperacion->text();
    p.cboMoneda1 = cboMoneda1->currentText();
    // The amounts go as typed text, so a malformed one reaches the rules and can be refused with
    // its own message.
    p.txtMontoSoles = txtMontoSoles->text();
    p.txtMontoDolares = txtMontoDolares->text();
    p.txtRUC = m_factura.txtRUC->text();
    p.txtNombres = m_factura.txtNombres->toPlainText();
    // isHidden tells whether the box itself was hidden. isVisible would also be false whenever a
    // parent is not on screen, and a deposit would then be taken for an ordinary payment.
    p.bEsDetraccion = !chkEsDetraccion->isHidden();
    p.gfax = m_factura.gfax;
    return p;
}

// The rules are in the free function ::ValidarPago; this method shows the first error and takes
// the user to the box at fault. The leading :: is needed because the member of the same name hides
// that function.
bool PestanaPagos::ValidarPago() {
    if (!m_factura.RucAceptable()) return false;
    const PantallaPago p = PantallaDelPago();
    const QString error = ::ValidarPago(p);
    if (error.isEmpty()) return true;
    MsgBox(error, Icono::Informacion, Botones::Aceptar, "Mensaje");
    QLineEdit* monto = p.cboMoneda1 == "DOLARES" ? txtMontoDolares : txtMontoSoles;
    // The error is recognised by its exact text or its prefix. If a message is reworded in the
    // rules and not here, it is still shown but the focus no longer moves.
    if (error == "Seleccione el documento (BADE o FADE)") cmdBuscarDocumento->setFocus();
    else if (error == "Ingrese monto del pago" || error == "El monto a pagar no debe ser mayor que el saldo" ||
             error.startsWith(CajaMonto(p.cboMoneda1 == "DOLARES") + ":")) {
        // The text is selected as well, so typing replaces the refused amount.
        monto->setFocus();
        monto->selectAll();
    } else if (error == "Seleccione Tarjeta") dcbTarjeta->setFocus();
    else if (error == "Seleccione Banco") dcbBanco->setFocus();
    else if (error == "Ingrese Nro Cuenta" || error.startsWith("Nro Cuenta:")) txtNroCuenta->setFocus();
    else if (error == "Ingrese Nro Operacion" || error.startsWith("Nro Operacion:")) txtNroOperacion->setFocus();
    else if (error == "Ingrese Nro.Cert.Retencion" || error.startsWith("Nro Cert. Retencion:"))
        txtNroCertificadoRetencion->setFocus();
    return false;
}

// Index 0 empties the tab for a new payment and 3 records the one typed; other values do nothing.
void PestanaPagos::cmdBoton_Click(int Index) {
    if (Index == 0) {
        LimpiarPagos();
        return;
    }
    if (Index != 3 || !ValidarPago()) return;
    // The invoice tab's authorisation is not carried over to a payment.
    m_ventana.OlvidarAutorizacion();
    GrabacionPagoAdelantado g(PantallaDelPago());
    // Set before Grabar, which has no other way here to ask the window for a supervisor.
    g.Autorizar = [this](QString& supervisor) { return m_ventana.AutorizarSupervisor(supervisor); };
    const bool grabado = g.Grabar();
    // Told before the tab is cleared or reloaded, while the payment it speaks of is still on
    // screen.
    Mostrar(ConAvisoGrabado(g.desenlace, "el pago a cuenta", g.documento));
    // A payment that was not stored keeps the tab as typed, with the balance
    // the head office holds now.
    if (grabado) LimpiarPagos();
    else RefrescarSaldoPago();
}

// Runs after a payment was not stored. It reloads the document if the balance has moved, for
// instance through a payment made elsewhere, and otherwise leaves the tab as typed.
void PestanaPagos::RefrescarSaldoPago() {
    const CargaPagos c = m_ultimaCargaPagos;
    // Both are tested because m_ultimaCargaPagos survives LimpiarPagos: its number alone could
    // belong to a document no longer on the tab.
    if (lblNroDocumento2->text().trimmed().isEmpty() || c.sNroDoc.trimmed().isEmpty()) return;
    bool vigente = false;
    double saldo = 0, saldoUSD = 0;
    {
        // Holds the notices back until the closing brace of this block, so the reload further down
        // reports its own failures as usual.
        const AvisosBDRetenidos silencio;  // the failed payment was told already
        Conexion* central = CentralMantenida(false);
        const std::optional<TipoDocumento> tipo = TipoDocumentoDe(c.sTipoDoc);
        // No connection, an unknown type, a failed read or a document no longer in force all end
        // here quietly, with the figures on screen unchanged.
        if (!central || !tipo ||
            !ProcedimientosCentral::SaldoDocumento(*central, *tipo, c.sSerieDoc, c.sNroDoc.trimmed().toLongLong(),
                                                   &vigente, &saldo, &saldoUSD) ||
            !vigente)
            return;
    }
    // A balance below zero is taken as nothing owed: -0.50 becomes 0.
    saldo = qMax(0.0, saldo);
    saldoUSD = qMax(0.0, saldoUSD);
    // Compared at two decimals, as shown on screen: 100.001 against 100.00 is no change and saves
    // a reload.
    if (RedondearComercial(saldo, 2) == RedondearComercial(c.nSaldo, 2) &&
        RedondearComercial(saldoUSD, 2) == RedondearComercial(c.nSaldoUSD, 2))
        return;
    // The fields the picker filled are brought up to date along with the reload, so they match the
    // balance then displayed.
    P_MontoRestante = saldo;
    P_MontoRestanteUSD = saldoUSD;
    CargarPagos(c.sTipoDoc, c.sSerieDoc, c.sNroDoc, c.sMoneda, saldo, saldoUSD);
}

// Hides all the optional boxes first and then shows those of the chosen code: 02 the card, 03 the
// retention certificate, 04 the bank with its account and operation. CargarPagos uses the same
// codes in its SQL. With no form chosen the code matches none and they stay hidden.
void PestanaPagos::dcbFormaPago_Change() {
    const QString codigo = CodigoElegido(dcbFormaPago);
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
    // Coming back to 04 with the same bank still selected changes no index in dcbBanco, so its
    // handler is called by hand to set the deposit state again.
    if (codigo == "04") dcbBanco_Change();
}

// Switches between an ordinary bank payment and the detracción deposit, where the account and the
// amount are looked up and cannot be edited.
void PestanaPagos::dcbBanco_Change() {
    const QString banco = CodigoElegido(dcbBanco);
    // This 02 is a bank code, not the card code of the form of payment. The bank must also be on
    // show, since its combo keeps its selection while another form hides it.
    const bool deposito = !dcbBanco->isHidden() && banco == "02";
    if (deposito) {
        // The deposit to the detracción account: account and amount fixed.
        chkEsDetraccion->setVisible(true);
        txtNroCuenta->setText(ObtenerCuentaDetraccion());
        txtNroCuenta->setReadOnly(true);
        // The currency has to be SOLES before txtMontoSoles_Change is called below, because the
        // conversion acts just when the chosen currency is that of the box.
        cboMoneda1->setCurrentIndex(cboMoneda1->findText("SOLES"));
        txtMontoSoles->setText(DosDecimales(ObtenerMontoDetraccion(P_cSerieDoc, P_NroDoc)));
        // Called by hand, as setText does not emit textEdited; otherwise the dollar box would keep
        // its earlier figure.
        txtMontoSoles_Change();
        txtMontoSoles->setReadOnly(true);
        return;
    }
    // Tells whether a deposit is being left. dcbFormaPago_Change may have hidden the check box
    // already, so the locked amount is the second sign. Moving between two ordinary banks meets
    // neither condition and keeps what was typed.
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

// The box the user types in is the source and the other one is the result; txtMontoDolares_Change
// is the same with the two swapped.
void PestanaPagos::txtMontoSoles_Change() {
    ConvertirMontoPago(cboMoneda1->currentText(), "SOLES", txtMontoSoles, txtMontoDolares);
}

void PestanaPagos::txtMontoDolares_Change() {
    ConvertirMontoPago(cboMoneda1->currentText(), "DOLARES", txtMontoDolares, txtMontoSoles);
}

// Marks the detracción of the loaded document as settled, with the voucher number as proof. The
// button is on show just when CargarPagos found the factura paid and its detracción pending.
void PestanaPagos::cmdActualizarDetracc_Click() {
    bool aceptado = false;
    const QString voucher = InputBox("Ingrese Nro Voucher Pago:", "Requerido", QString(), &aceptado).trimmed();
    // Cancelling and leaving the number blank, or with spaces alone, both end here with nothing
    // written.
    if (!aceptado || voucher.isEmpty()) return;
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) {
        MsgBox(QString::fromUtf8("No se actualizó la detracción.\n") + ReclamarCaida(BaseConexion::Central),
               Icono::Informacion);
        return;
    }
    Conexion& cnn = *pCentral;
    // The voucher goes into Observaciones after a fixed text: 0012 is stored as "Cancelado por FM
    // - Nro Voucher: 0012". The values are passed as parameters, so a quote in the typed text does
    // not break the statement.
    const bool ok = objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("UPDATE Detraccion SET Estado = 'C', Observaciones = ? WHERE SerieDoc = ? AND NroDoc = ?",
                  {"Cancelado por FM - Nro Voucher: " + voucher, P_cSerieDoc, P_NroDoc}),
        true);
    // On failure the notice and the button stay, so the update can be tried again.
    if (!ok) return;
    // Hidden here directly, which spares a reload of the payments that this update does not
    // change.
    lblDetraccion->setVisible(false);
    cmdActualizarDetracc->setVisible(false);
}

void PestanaPagos::cmdBuscarDocumento_Click() {
    const int i = cboTipoDocumento1->currentIndex();
    if (i < 0) return;
    frmDocumentosPendientesPago dlg(m_ventana.Ventana());
    // Set before Mostrar, so the dialog knows which tab receives the chosen document; the index
    // tells it which type to list.
    dlg.frmPadre = this;
    dlg.Mostrar(i);
}

// A chosen document is enough to count as unsaved, even with no amount typed.
bool PestanaPagos::PagoSinGrabar() const {
    auto escrito = [](const QLineEdit* c) {
        const QString t = c->text().trimmed();
        // A zero is not taken as typed work: 0.00 gives false and 15 gives true.
        return !t.isEmpty() && LeerImporte(t) != 0;
    };
    return !P_NroDoc.isEmpty() || escrito(txtMontoSoles) || escrito(txtMontoDolares);
}
