#pragma once
// The payments tab of the advance-sale workspace ("Pagos a Cuenta"): the
// factura or boleta picked (frmDocumentosPendientesPago writes it in), its
// balance and valid payments, the payment's form, currency and amount, and
// the call to GrabacionPagoAdelantado.

#include <QString>

#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "advance_sales/frmDocumentosPendientesPago.h"

class PestanaPagos : public DestinoPendientePago {
public:
    // The payment reads the customer's RUC and names and the invoice's grid
    // from the invoice tab.
    PestanaPagos(VentanaVentaFutura& ventana, const PestanaFactura& factura);

    // Builds the tab's controls in `tab`.
    void ConstruirPagos(QWidget* tab);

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

    // The document picked (P_ fields) and its loading: DestinoPendientePago.
    void LimpiarPagos() override;
    void CargarPagos(const QString& TipoDoc, const QString& SerieDoc, const QString& NroDoc, const QString& Moneda,
                     double Saldo, double SaldoUSD) override;
    void OcultarCamposPago();
    PantallaPago PantallaDelPago() const;
    bool ValidarPago();
    // 0 "Nuevo", 3 "Grabar".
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
    void cmdAnularTransaccionPag_Click();
    void cmdBuscarDocumento_Click();
    // A document or an amount to pay chosen and not saved.
    bool PagoSinGrabar() const;

private:
    VentanaVentaFutura& m_ventana;
    const PestanaFactura& m_factura;
    // What the last CargarPagos received: the list is loaded again with it
    // once a payment's void closes.
    struct CargaPagos {
        QString sTipoDoc, sSerieDoc, sNroDoc, sMoneda;
        double nSaldo = 0, nSaldoUSD = 0;
    } m_ultimaCargaPagos;
    // The document's balance the tab shows and a payment is checked against.
    SaldoPago::Saldo m_saldo;
};
