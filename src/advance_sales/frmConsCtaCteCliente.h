#pragma once
// "Consulta Cta. Cte. de Clientes": the accounts receivable of the advance
// sales, read from the head office when the window opens (customers, their
// invoices, the invoices' payments) and shown as a tree whose three bands
// stand side by side; "Cliente:" filters the customers by name as the user
// types, on what was read. Opened modally from "Venta Futura" > "Consultas";
// it only reads.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeView;
class ModeloCtaCte;

class frmConsCtaCteCliente : public QDialog {
    Q_OBJECT
public:
    explicit frmConsCtaCteCliente(QWidget* parent = nullptr);

    static void Abrir(QWidget* padre);

    QLineEdit* txtFiltro;
    QTreeView* MSHFlexGrid2;
    QPushButton* cmdCerrar;  // closes the window (as its close box)

    // Reads the account and formats the grid.
    void CargarConsulta();
    void txtFiltro_Change();
    ModeloCtaCte* Modelo() const { return m_modelo; }

private:
    void Formatear();
    ModeloCtaCte* m_modelo;
};
