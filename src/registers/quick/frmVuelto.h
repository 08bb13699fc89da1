#pragma once
// "Pago en Efectivo": the cash received in soles and dollars and the change
// in dollars for a "C/VUELTO" sale; the change in soles is worked out
// (CalculoVuelto). "Aceptar" hands the four amounts back through the public
// fields and sets bVuelto; "Salir" leaves them untouched.
//
//   frmVuelto f(iTotalVenta, padre);
//   f.exec();
//   if (f.bVuelto) { ... f.pago ... }

#include <QDialog>

#include "motor/CalculoVuelto.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmVuelto : public QDialog {
    Q_OBJECT
public:
    // The sale total in soles; the day's rate is nTipoCambio.
    explicit frmVuelto(Soles iTotalVenta, QWidget* parent = nullptr);

    // What the dialog hands back.
    bool bVuelto = false;
    Pago pago;

    QLineEdit* txtTotal;
    QLineEdit* txtTotalDolares;
    QLineEdit* txtEfectivo;
    QLineEdit* txtEfectivoDolares;
    QLineEdit* txtVueltoDolares;
    QLineEdit* txtVuelto;
    QPushButton* cmdCalcular;
    QPushButton* cmdAceptar;
    QPushButton* cmdSalir;

    // The recalculation, on the boxes as they stand.
    void CalculoVuelto_();
    // Leaving each editable box (also Enter in it).
    void txtEfectivo_LostFocus() { SalirDeCaja(txtEfectivo); }
    void txtEfectivoDolares_LostFocus() { SalirDeCaja(txtEfectivoDolares); }
    void txtVueltoDolares_LostFocus() { SalirDeCaja(txtVueltoDolares); }
    void cmdAceptar_Click();
    void cmdSalir_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Leer();     // boxes -> calculation
    void Mostrar();  // calculation -> boxes
    bool SalirDeCaja(QLineEdit* caja);
    // The widget as one of the three boxes the cashier types into (else null).
    QLineEdit* CajaTecleada(QWidget* w) const;
    // The box "Calcular" and "Aceptar" leave first: the one in focus, else
    // the one a click on them took the focus from.
    QLineEdit* CajaPorSalir();
    CalculoVuelto m_calculo;
    bool m_enSalida = false;
    QLineEdit* m_cajaPendiente = nullptr;
};
