#pragma once
// The consumption-note tab of the advance-sale workspace ("Nota de
// Consumo"): the invoice picked (frmDocumentosPendientesNC writes it in),
// what is left to consume of it, the grid of what is consumed now, and the
// call to GrabacionNotaConsumo.

#include <QString>

#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/LineasVentaFutura.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "advance_sales/frmDocumentosPendientesNC.h"

class PestanaNotaConsumo : public DestinoPendienteNC {
public:
    // The note reads the customer's RUC and names and the cash boxes from
    // the invoice tab.
    PestanaNotaConsumo(VentanaVentaFutura& ventana, const PestanaFactura& factura);

    // Builds the tab's controls in `tab`.
    void ConstruirNotaConsumo(QWidget* tab);

    // The grid and its rules.
    LineasVentaFutura lineasNota;
    ModeloGrillaVentaFutura* gfax2 = nullptr;
    GrillaVentaFutura* grilla2 = nullptr;  // TDGNotaConsumo
    QTableView* TDGNotaConsumo = nullptr;

    QComboBox* cboTipoDocumento2;
    QPushButton* cmdBuscarDocumentoNC;
    QLabel* lblNroDocumentoNC;
    QLabel* lblClienteNC;
    QLabel* lblLocalNC;
    QLabel* lblFecEmisionNC;
    QLabel* lblCreditoaNC;
    QLineEdit* txtMontoDocumento;
    QLineEdit* txtMontoPorConsumirDocumento;
    QLineEdit* txtSolesNC;
    QLineEdit* txtDolaresNC;
    QPushButton* cmdGrabarNC;
    QPushButton* Command3;
    QLineEdit* txtTX;

    // The invoice picked (NC_ fields) and its showing: DestinoPendienteNC.
    void CargarDocumentoNC() override;
    void CalculaTotales2();
    void LimpiarNotaConsumo();
    void cboTipoDocumento2_Click();
    bool ValidarNotaConsumo();
    void cmdGrabarNC_Click();
    void GrabarNotaConsumo();
    PantallaNotaConsumo PantallaDeLaNota() const;
    void cmdBuscarDocumentoNC_Click();
    // A note's invoice or lines chosen and not saved.
    bool NotaSinGrabar() const;

private:
    void MostrarTotales2();
    // The picked invoice off the tab (fields, labels, amounts); the grid and
    // its totals stay.
    void LimpiarDocumentoNC();

    VentanaVentaFutura& m_ventana;
    const PestanaFactura& m_factura;
    bool m_grabandoNC = false;
};
