#pragma once
// The products of the station's warehouse: list, activation and
// deactivation; new, edit, delete and view through frmProducto.

#include "masters/frmListaMaestro.h"

class frmProductoLista : public frmListaMaestro {
    Q_OBJECT
public:
    explicit frmProductoLista(QWidget* parent = nullptr);

    QTreeWidget* lvwProducto;

    void LlenarLista() override;

public slots:
    // The activate button's caption for the selected row.
    void lvwProducto_Click();

protected:
    EdicionMaestro* CrearEdicion() override;
    Sentencia SentenciaActivacion(QTreeWidgetItem* fila, int nEstado) override;
};
