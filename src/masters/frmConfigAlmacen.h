#pragma once
// Sets the station's warehouse and moves the local products into it.

#include <QDialog>

class QComboBox;
class QPushButton;

class frmConfigAlmacen : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigAlmacen(QWidget* parent = nullptr);

    QComboBox* dcbAlmacen;  // the head office's warehouses; the code is the item's data
    QPushButton* cmdGrabar;
    QPushButton* cmdSalir;

public slots:
    void cmdGrabar_Click();
    void cmdSalir_Click();
};
