#pragma once
// The payments tab's picker: documents of a type that still owe something.

#include "advance_sales/frmDocumentosPendientes.h"

// What the picker writes the chosen document into and has load it (the
// payments tab).
class DestinoPendientePago {
public:
    virtual ~DestinoPendientePago() = default;
    // The document picked, as the picker hands it over.
    QString P_TipoDoc, P_cSerieDoc, P_NroDoc, P_DscCliente, P_cClienteCode, P_IdLocal, P_Moneda;
    double P_MontoRestante = 0;
    double P_MontoRestanteUSD = 0;
    virtual void LimpiarPagos() = 0;
    // The document's valid payments and balance on the tab.
    virtual void CargarPagos(const QString& TipoDoc, const QString& SerieDoc, const QString& NroDoc,
                             const QString& Moneda, double Saldo, double SaldoUSD) = 0;
};

class frmDocumentosPendientesPago : public frmDocumentosPendientes {
    Q_OBJECT
public:
    explicit frmDocumentosPendientesPago(QWidget* parent = nullptr);

    // Where the chosen row goes (the payments tab).
    DestinoPendientePago* frmPadre = nullptr;

protected:
    bool Consultar(Conexion& cnn, Recordset& rs) override;
    QVector<ColumnaPendiente> Columnas() const override;
    void Elegir(const Recordset& rs) override;
};
