#pragma once
// Cash taken out of the till: the cashier types the amount, confirms it
// (refused beyond the cash the drawer holds), and the withdrawal is stored,
// printed and reported. Opened modally by the registers ("frmPago"); hands nothing back.

#include <QDialog>

#include "registers/quick/RetiroCaja.h"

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

    // True when the cash the drawer holds covers nMonto.
    void VerificaSaldo(bool& bSaldo);

public slots:
    void txtMonto_LostFocus();
    void cmdAceptar_Click();
    void cmdSalir_Click();

private:
    // What the last check found, and the drawer's soles.
    SaldoRetiro m_saldo = SaldoRetiro::Fallo;
    double m_nSaldo = 0;
};
