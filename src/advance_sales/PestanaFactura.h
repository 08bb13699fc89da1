#pragma once
// The invoice tab of the advance-sale workspace ("Facturacion"): the
// customer block (card, premises, names), the document and credit data, the
// item grid and its totals, and the call to GrabacionFacturaVentaFutura.
// The other tabs read the customer block from it.

#include <QString>

#include "advance_sales/LineasVentaFutura.h"
#include "advance_sales/PestanasVentaFutura.h"

class PestanaFactura : public ReceptorBusqueda {
public:
    explicit PestanaFactura(VentanaVentaFutura& ventana);
    ~PestanaFactura() override = default;

    // Builds the tab's controls in `tab`.
    void ConstruirFacturacion(QWidget* tab);

    // The grid and its rules.
    LineasVentaFutura lineasFactura;
    ModeloGrillaVentaFutura* gfax = nullptr;
    GrillaVentaFutura* grilla = nullptr;  // TDGFacturacion
    QTableView* TDGFacturacion = nullptr;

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
    QLineEdit* txtSoles;
    QLineEdit* txtDolares;
    QPushButton* cmdGrabarFactura;
    QPushButton* cmdSalir;
    QLineEdit* txtsupervisor;
    QLineEdit* txtEfectivoSoles;
    QLineEdit* txtEfectivoDolares;
    // The change the consumption note records (hidden, as the cash boxes).
    QLineEdit* txtVueltoSoles;
    QLineEdit* txtVueltoDolares;

    void CalculaTotales();
    // The card typed (Enter on the card or the premises): its customer, or
    // the search when the card is at both premises.
    void BuscarClienteTarjetaLocal();
    void txtBuscaCliente_Click();
    void cmdNuevoCliente_Click();
    void cmdAnulacionFact_Click();
    // The premises list's bound value ("-1" clears the selection).
    QString dcbLocal_BoundText() const;
    void dcbLocal_SetBoundText(const QString& codigo);
    // The credit-type list's bound code.
    QString dcbTipoCredito_BoundText() const;
    void NormalizarEfectivo();
    bool ValidarFactura();
    // The RUC box empty, or holding a valid RUC; otherwise told (the other
    // tabs print the RUC of this box too).
    bool RucAceptable() const;
    void LimpiarFactura();
    void cmdGrabarFactura_Click();
    // A customer, a RUC or lines of the invoice typed and not saved.
    bool FacturaSinGrabar() const;

    // ReceptorBusqueda: the customer chosen in the search (card, premises,
    // names).
    QString NombreFormulario() const override { return "frmCajaFacturacionPagos"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;

private:
    void MostrarTotales();

    VentanaVentaFutura& m_ventana;
};
