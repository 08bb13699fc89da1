#pragma once
// The exchange rates of the days: list; new, edit, delete and view through
// frmTipoCambio.

#include "masters/frmListaMaestro.h"

class frmTipoCambioLista : public frmListaMaestro {
    Q_OBJECT
public:
    explicit frmTipoCambioLista(QWidget* parent = nullptr);

    QTreeWidget* lvwTipoCambio;

    void LlenarLista() override;

protected:
    EdicionMaestro* CrearEdicion() override;
};
