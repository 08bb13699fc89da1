#pragma once
// The consumption-note tab's picker: valid documents of a type still to be
// consumed.

#include "advance_sales/frmDocumentosPendientes.h"

class frmDocumentosPendientesNC : public frmDocumentosPendientes {
    Q_OBJECT
public:
    explicit frmDocumentosPendientesNC(QWidget* parent = nullptr);

protected:
    bool Consultar(Conexion& cnn, Recordset& rs) override;
    QVector<ColumnaPendiente> Columnas() const override;
    void Elegir(const Recordset& rs) override;
};
