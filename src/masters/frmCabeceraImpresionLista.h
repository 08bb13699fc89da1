#pragma once
// The header lines printed at the top of every ticket and report: list;
// new, edit, delete and view through frmCabeceraImpresion.

#include "masters/frmListaMaestro.h"

class frmCabeceraImpresionLista : public frmListaMaestro {
    Q_OBJECT
public:
    explicit frmCabeceraImpresionLista(QWidget* parent = nullptr);

    QTreeWidget* lvwCabecera;

    void LlenarLista() override;

protected:
    EdicionMaestro* CrearEdicion() override;
};
