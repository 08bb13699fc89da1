#pragma once
// The liquidation tab's picker: valid documents of a type not yet
// liquidated.

#include "advance_sales/frmDocumentosPendientes.h"

class PestanaLiquidacion;

class frmDocumentosPendientesLQ : public frmDocumentosPendientes {
    Q_OBJECT
public:
    explicit frmDocumentosPendientesLQ(QWidget* parent = nullptr);

    // The liquidation tab the chosen row goes to.
    PestanaLiquidacion* frmPadre = nullptr;

protected:
    bool Consultar(Conexion& cnn, Recordset& rs) override;
    QVector<ColumnaPendiente> Columnas() const override;
    void Elegir(const Recordset& rs) override;
};
