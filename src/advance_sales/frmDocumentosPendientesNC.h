#pragma once
// The consumption-note tab's picker: valid documents of a type still to be
// consumed.

#include "advance_sales/frmDocumentosPendientes.h"

// What the picker writes the chosen invoice into and has show it (the
// consumption-note tab).
class DestinoPendienteNC {
public:
    virtual ~DestinoPendienteNC() = default;
    // The invoice picked, as the picker hands it over.
    QString NC_cCodVta, NC_NroDoc, NC_DscCliente, NC_cClienteCode, NC_DscLocal, NC_IdLocal, NC_DscTipoCredito;
    double NC_TotVta = 0;
    QString NC_FecEmision;
    // The picked invoice on the tab: its amounts and what is left of it.
    virtual void CargarDocumentoNC() = 0;
};

class frmDocumentosPendientesNC : public frmDocumentosPendientes {
    Q_OBJECT
public:
    explicit frmDocumentosPendientesNC(QWidget* parent = nullptr);

    // Where the chosen row goes (the consumption-note tab).
    DestinoPendienteNC* frmPadre = nullptr;

protected:
    bool Consultar(Conexion& cnn, Recordset& rs) override;
    QVector<ColumnaPendiente> Columnas() const override;
    void Elegir(const Recordset& rs) override;
};
