#pragma once
// The advance-sale workspace ("Modulo de Venta Futura"): invoices on credit
// to firms and schools (tab 0), payments on account (tab 1), consumption
// notes (tab 2) and liquidations (tab 3), with its two item grids, the
// customer block, the points rule and the public fields the pickers and the
// search dialog write into.
//
//   frmCajaFacturacionPagos::Abrir(padre);   // modal, from "Venta Futura" > "Operaciones"
//
// The rules live in plain classes (GrillaVentaFutura, the detracción
// look-ups, GrabacionFacturaVentaFutura); the window reads and writes its
// controls around them.

#include <QDialog>

#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include <QString>

#include "advance_sales/GrillaVentaFutura.h"
#include "core/frmAutorizarOperacion.h"
#include "registers/quick/ReceptorBusqueda.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;

class frmCajaFacturacionPagos : public QDialog, public ReceptorBusqueda, public ReceptorAutorizacion {
    Q_OBJECT
public:
    explicit frmCajaFacturacionPagos(QWidget* parent = nullptr);
    ~frmCajaFacturacionPagos() override;

    // Builds the window and shows it modally.
    static void Abrir(QWidget* padre);
    // The window while it is open (the pickers write into it).
    static frmCajaFacturacionPagos* Actual();

    // ---- public fields ----
    QString lcProdCode;
    QString lnProdPrecUnit;
    QString lsProdDescCrta;
    QString lsCodCatalogo;
    QString lsCanje;
    QString lsPtos;
    QString lsServ;
    double iEfectivo = 0;
    // bAcceso comes from ReceptorAutorizacion.
    ModeloGrillaVentaFutura* gfax;
    ModeloGrillaVentaFutura* gfax2;
    int nProducto = 0;
    int nProducto2 = 0;
    QString P_TipoDoc, P_cSerieDoc, P_NroDoc, P_DscCliente, P_cClienteCode, P_IdLocal, P_Moneda;
    double P_MontoRestante = 0;
    double P_MontoRestanteUSD = 0;
    QString NC_cCodVta, NC_NroDoc, NC_DscCliente, NC_cClienteCode, NC_DscLocal, NC_IdLocal, NC_DscTipoCredito;
    double NC_TotVta = 0;
    QString NC_FecEmision;
    // True while the search dialog is on screen: keys and the card look-up wait.
    bool bBusquedaVisible = false;

    // The rules of the two grids.
    GrillaVentaFutura* grilla;   // TDGFacturacion
    GrillaVentaFutura* grilla2;  // TDGNotaConsumo

    // ---- controls ----
    QTabWidget* SSTab1;
    // tab 0
    QGroupBox* fraCliente;
    QLineEdit* txtTarjeta;
    QLineEdit* txtLocal;
    QLabel* lblLocal;
    QComboBox* dcbLocal;
    QPlainTextEdit* txtNombres;
    QPushButton* txtBuscaCliente;
    QPushButton* cmdNuevoCliente;
    QComboBox* cboTipoDocumento;
    QComboBox* cboMoneda;
    QLabel* lblNroDocumento;
    QPushButton* cmdAnulacionFact;
    QLineEdit* txtRUC;
    QComboBox* dcbTipoCredito;
    QDateEdit* DTPFechaEmision;
    QTableView* TDGFacturacion;
    QPushButton* CmdAddArt[3] = {nullptr, nullptr, nullptr};
    QPushButton* CmdDelArt[3] = {nullptr, nullptr, nullptr};
    QLineEdit* txtSoles;
    QLineEdit* txtDolares;
    QPushButton* cmdGrabarFactura;
    QPushButton* cmdSalir;
    QLineEdit* txtsupervisor;
    QLineEdit* txtEfectivoSoles;
    QLineEdit* txtEfectivoDolares;
    // tab 1
    QComboBox* cboTipoDocumento1;
    QPushButton* cmdBuscarDocumento;
    QLabel* lblNroDocumento2;
    QLabel* lblMoneda;
    QLabel* lblSaldoSoles;
    QLabel* lblSaldoDolares;
    QLabel* lblDetraccion;
    QPushButton* cmdActualizarDetracc;
    QTableView* dgdPagos;
    QPushButton* cmdAnularTransaccionPag;
    QComboBox* dcbFormaPago;
    QDateEdit* DTPFechaPago;
    QLabel* lblTarjeta;
    QComboBox* dcbTarjeta;
    QLabel* lblNroCertificadoRetencion;
    QLineEdit* txtNroCertificadoRetencion;
    QLabel* lblBanco;
    QComboBox* dcbBanco;
    QLabel* lblNroCuenta;
    QLineEdit* txtNroCuenta;
    QLabel* lblNroOperacion;
    QLineEdit* txtNroOperacion;
    QLabel* lblNroDepositoDetraccion;
    QLineEdit* txtNroDepositoDetraccion;
    QComboBox* cboMoneda1;
    QLineEdit* txtMontoSoles;
    QLineEdit* txtMontoDolares;
    QCheckBox* chkEsDetraccion;
    QPushButton* cmdBoton[4] = {nullptr, nullptr, nullptr, nullptr};
    // tab 2
    QComboBox* cboTipoDocumento2;
    QPushButton* cmdBuscarDocumentoNC;
    QLabel* lblNroDocumentoNC;
    QLabel* lblClienteNC;
    QLabel* lblLocalNC;
    QLabel* lblFecEmisionNC;
    QLabel* lblCreditoaNC;
    QLineEdit* txtMontoDocumento;
    QLineEdit* txtMontoPorConsumirDocumento;
    QTableView* TDGNotaConsumo;
    QLineEdit* txtSolesNC;
    QLineEdit* txtDolaresNC;
    QPushButton* cmdGrabarNC;
    QPushButton* Command3;
    QLineEdit* txtTX;
    QLineEdit* txtVueltoSoles;
    QLineEdit* txtVueltoDolares;
    // tab 3
    QComboBox* cboTipoDocumento3;
    QLineEdit* txtTXL[2];
    QPushButton* cmdTXL[2];
    QPushButton* CmdAdd[2];
    QPushButton* CmdDel[2];
    QTreeWidget* lvwTX[2];
    QLineEdit* txtTotalPA;
    QLineEdit* txtTotalNC;
    QLineEdit* txtSolesLQ;
    QLineEdit* txtDolaresLQ;
    QLineEdit* txtEfectivoSolesLQ;
    QLineEdit* txtEfectivoDolaresLQ;
    QLineEdit* txtVueltoSolesLQ;
    QLineEdit* txtVueltoDolaresLQ;
    QPushButton* cmdGrabaLiq;
    QPushButton* Command1;

    // ---- public operations ----
    void CargarDocumentoNC();
    void LimpiarPagos();
    void CargarPagos(const QString& TipoDoc, const QString& SerieDoc, const QString& NroDoc, const QString& Moneda,
                     double Saldo, double SaldoUSD);
    void CmdAdd_Click(int Index);
    void CalculaTotales();
    void CalculaTotales2();

    // ---- operations of the window ----
    void Form_Load();
    void CargarReglaPuntos();
    void BuscarClienteTarjetaLocal();
    void CargarListas();
    void NormalizarEfectivo();
    void OcultarCamposPago();
    // The payments tab.
    PantallaPago PantallaDelPago() const;
    bool ValidarPago();
    void cmdBoton_Click(int Index);
    // The loaded document's balance read again from the head office (after
    // a payment it refused: another till may have paid meanwhile). Nothing
    // changes when it cannot be read.
    void RefrescarSaldoPago();
    void dcbFormaPago_Change();
    void dcbBanco_Change();
    void txtMontoSoles_Change();
    void txtMontoDolares_Change();
    void cmdActualizarDetracc_Click();
    void InicializarListasLiquidacion();
    void txtBuscaCliente_Click();
    void cmdNuevoCliente_Click();
    void cmdAnulacionFact_Click();
    void cmdAnularTransaccionPag_Click();
    void cmdSalir_Click();
    // True when some tab holds what the cashier typed or picked and did not
    // save: a customer, a RUC or lines of the invoice, a document or an
    // amount to pay, a note's invoice or lines, a liquidation's operations.
    bool HayDatosSinGrabar() const;
    // Tells the cashier a document was stored: "Se grabó la factura 005-000001."
    void AvisarGrabado(const QString& documento, const QString& serie, int numero);
    // Closing with unsaved data (Esc, the close box, "&Salir") asks first.
    void reject() override;
    bool ValidarFactura();
    void LimpiarFactura();
    void cmdGrabarFactura_Click();
    void CmdAddArt_Click(int Index);
    void CmdDelArt_Click(int Index);
    // The product search of a grid's F5 column (0 the note's, 2 the invoice's).
    void BuscarProducto(int Index);
    void cmdBuscarDocumento_Click();
    void cmdBuscarDocumentoNC_Click();
    // The consumption-note tab.
    void cboTipoDocumento2_Click();
    bool ValidarNotaConsumo();
    void LimpiarNotaConsumo();
    void cmdGrabarNC_Click();
    void GrabarNotaConsumo();
    PantallaNotaConsumo PantallaDeLaNota() const;
    void cmdTXL_Click(int Index);
    // The liquidation tab.
    void CmdDel_Click(int Index);
    void CalculaTotalesLiquidacion();
    void LimpiarLiquidacion();
    PantallaLiquidacion PantallaDeLiquidacion() const;
    bool ValidarLiquidacion();
    void cmdGrabaLiq_Click();
    // The premises list's bound value ("-1" clears the selection).
    QString dcbLocal_BoundText() const;
    void dcbLocal_SetBoundText(const QString& codigo);
    // The credit-type list's bound code.
    QString dcbTipoCredito_BoundText() const;

    // ReceptorBusqueda
    QString NombreFormulario() const override { return "frmCajaFacturacionPagos"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;
    // ReceptorAutorizacion
    QLineEdit* CajaSupervisor() override { return txtsupervisor; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Each time the window becomes active on tab 0 the focus goes to the
    // card box, unless the invoice grid has it.
    void changeEvent(QEvent* e) override;

private:
    // The function keys, before the control that has the focus gets them.
    void Form_KeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    QTableView* Grilla(int Index) const;
    GrillaVentaFutura* Reglas(int Index) const;
    void MostrarTotales();
    void MostrarTotales2();
    void ConstruirFacturacion(QWidget* tab);
    void ConstruirPagos(QWidget* tab);
    void ConstruirNotaConsumo(QWidget* tab);
    void ConstruirLiquidacion(QWidget* tab);
    QTableView* NuevaGrilla(QWidget* padre, const QString& nombre, ModeloGrillaVentaFutura* modelo, bool notaConsumo);
    void FilasCambiadas(int Index, int filaAnterior);
    // The supervisor's authorisation a recording asks for: true when given,
    // with the supervisor's name in `supervisor`.
    bool AutorizarSupervisor(QString& supervisor);
    // The picked invoice off the consumption-note tab (fields, labels,
    // amounts); the grid and its totals stay.
    void LimpiarDocumentoNC();

    bool m_grabandoNC = false;
    int m_columnaOrden = -1;
    bool m_ordenAscendente = true;
    // What the last CargarPagos received: the list is loaded again with it
    // once a payment's void closes.
    struct CargaPagos {
        QString sTipoDoc, sSerieDoc, sNroDoc, sMoneda;
        double nSaldo = 0, nSaldoUSD = 0;
    } m_ultimaCargaPagos;
};
