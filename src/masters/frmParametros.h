#pragma once
// Station parameters: the next operation code and the warehouse, each when
// its tick box is ticked, and always the service percentage.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmParametros : public QDialog {
    Q_OBJECT
public:
    explicit frmParametros(QWidget* parent = nullptr);

    QCheckBox* chkNumeracion;
    QLineEdit* txtNumeracion;
    QCheckBox* chkAlmacen;
    QComboBox* dcbAlmacen;  // the head office's warehouses; the code is the item's data
    QLabel* lblServicio;
    QLineEdit* txtServicio;
    QPushButton* cmdGrabar;
    QPushButton* cmdCerrar;

    // Each step of "Grabar"; they report through bGrabacionOk.
    void GrabarNumeracion();
    void GrabarAlmacen();
    void GrabarServicio();

public slots:
    void chkNumeracion_Click();
    void chkAlmacen_Click();
    void cmdGrabar_Click();
    void cmdCerrar_Click();

private:
    bool ValidarNumeracion();
    bool bGrabacionOk = false;  // the steps of the current save have succeeded so far
};
