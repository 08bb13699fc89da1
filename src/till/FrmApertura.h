#pragma once
// "Información de Apertura de Caja": the cashier types the opening cash in
// soles and dollars and opens the till (shift "01"). Shown without waiting
// from the main window's "Iniciar Caja".

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class frmPrincipal;

class FrmApertura : public QDialog {
    Q_OBJECT
public:
    explicit FrmApertura(QWidget* parent = nullptr);
    // Shows the opening window (one at a time) over the main window.
    static void Mostrar(QWidget* padre);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* txtimporsoles;
    QLineEdit* TxtImporDolares;
    QPushButton* CmdGrabar;
    QPushButton* Command1;

    // The amounts read from the boxes by "Grabar".
    double nImporSoles = 0;
    double nImporDolares = 0;

public slots:
    void cmdGrabar_Click();
    void Command1_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
