#pragma once
// Sets the number from which the local operation codes continue.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmConfNumeracion : public QDialog {
    Q_OBJECT
public:
    explicit frmConfNumeracion(QWidget* parent = nullptr);

    QGroupBox* fraNumero;
    QLabel* lblNumero;
    QLineEdit* txtNumero;
    QPushButton* cmdAceptar;
    QPushButton* cmdSalir;

public slots:
    void cmdAceptar_Click();
    void cmdSalir_Click();

private:
    bool ValidarNumero();
};
