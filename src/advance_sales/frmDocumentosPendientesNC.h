#pragma once
// The consumption-note tab's picker: valid documents of a type still to be
// consumed.

#include "advance_sales/frmDocumentosPendientes.h"

class PestanaNotaConsumo;

class frmDocumentosPendientesNC : public frmDocumentosPendientes {
    Q_OBJECT
public:
    explicit frmDocumentosPendientesNC(QWidget* parent = nullptr);

    // The consumption-note tab the chosen row goes to.
    PestanaNotaConsumo* frmPadre = nullptr;

protected:
    bool Consultar(Conexion& cnn, Recordset& rs) override;
    QVector<ColumnaPendiente> Columnas() const override;
    void Elegir(const Recordset& rs) override;
};
