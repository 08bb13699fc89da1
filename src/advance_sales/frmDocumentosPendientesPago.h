#pragma once
// The payments tab's picker: documents of a type that still owe something.

#include "advance_sales/frmDocumentosPendientes.h"

class PestanaPagos;

class frmDocumentosPendientesPago : public frmDocumentosPendientes {
    Q_OBJECT
public:
    explicit frmDocumentosPendientesPago(QWidget* parent = nullptr);

    // The payments tab the chosen row goes to.
    PestanaPagos* frmPadre = nullptr;

protected:
    bool Consultar(Conexion& cnn, Recordset& rs) override;
    QVector<ColumnaPendiente> Columnas() const override;
    void Elegir(const Recordset& rs) override;
};
