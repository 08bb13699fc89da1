#pragma once
// Cash taken out of the till: the cashier types the amount, confirms it
// against the cash on hand, and the withdrawal is stored, printed and
// reported. Opened modally by the registers ("frmPago"); hands nothing back.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmPago : public QDialog {
    Q_OBJECT
public:
    explicit frmPago(QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QLabel* lblMonto;
    QLineEdit* txtMonto;
    QPushButton* cmdAceptar;
    QPushButton* cmdSalir;

    double nMonto = 0;  // the amount being recorded

    // True when the cash on hand covers nMonto.
    void VerificaSaldo(bool& bSaldo);

public slots:
    void txtMonto_LostFocus();
    void cmdAceptar_Click();
    void cmdSalir_Click();
};
