#pragma once
// The liquidation tab's picker: valid documents of a type not yet
// liquidated.

#include "advance_sales/frmDocumentosPendientes.h"

// Who takes the chosen document (the liquidation tab).
class DestinoPendienteLQ {
public:
    virtual ~DestinoPendienteLQ() = default;
    // The document of that sale code listed anew, with what was paid and
    // consumed against it.
    virtual void TomarDocumentoLiquidacion(const QString& cCodVta) = 0;
};

class frmDocumentosPendientesLQ : public frmDocumentosPendientes {
    Q_OBJECT
public:
    explicit frmDocumentosPendientesLQ(QWidget* parent = nullptr);

    // Where the chosen row goes (the liquidation tab).
    DestinoPendienteLQ* frmPadre = nullptr;

protected:
    bool Consultar(Conexion& cnn, Recordset& rs) override;
    QVector<ColumnaPendiente> Columnas() const override;
    void Elegir(const Recordset& rs) override;
};
