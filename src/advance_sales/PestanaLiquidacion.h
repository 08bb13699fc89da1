#pragma once
// The liquidation tab of the advance-sale workspace ("Liquidacion"): the
// FADE/BADE picked (frmDocumentosPendientesLQ writes it in) with what was
// paid on it, the notes consumed against it, the totals, and the call to
// GrabacionLiquidacion.

#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "advance_sales/frmDocumentosPendientesLQ.h"

class PestanaLiquidacion : public DestinoPendienteLQ {
public:
    // The liquidation reads the customer block from the invoice tab.
    PestanaLiquidacion(VentanaVentaFutura& ventana, const PestanaFactura& factura);

    // Builds the tab's controls in `tab`.
    void ConstruirLiquidacion(QWidget* tab);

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

    // The columns of the two lists.
    void InicializarListasLiquidacion();
    // The invoice in txtTXL(0) listed with the notes consumed against it.
    void CmdAdd_Click(int Index);
    // The picker's choice: both lists emptied, then the invoice listed.
    void TomarDocumentoLiquidacion(const QString& cCodVta) override;
    void CmdDel_Click(int Index);
    void CalculaTotalesLiquidacion();
    void LimpiarLiquidacion();
    PantallaLiquidacion PantallaDeLiquidacion() const;
    bool ValidarLiquidacion();
    void cmdGrabaLiq_Click();
    void cmdTXL_Click(int Index);
    // Operations listed and not liquidated.
    bool LiquidacionSinGrabar() const;

private:
    VentanaVentaFutura& m_ventana;
    const PestanaFactura& m_factura;
};
