#pragma once
// "Anula Transacción" for the head office's advance-sale invoices of this
// till: the void screen's controls and handlers, searching, loading and
// voiding an invoice of Venta01/Venta02 (see AnulacionFactura). Only
// invoices: its "PADE, PADV" check box stays hidden and cleared. No menu or
// button opens it; it is registered under its name.

#include "documents/frmAnulaTransaccion.h"

class frmAnulaTransaccionSQL : public frmAnulaTransaccion {
    Q_OBJECT
public:
    explicit frmAnulaTransaccionSQL(QWidget* parent = nullptr);

    void Form_Load() override;

public slots:
    void BuscarDocumento() override;
    void Busca_operacion() override;
    void cmdAnular_Click() override;

protected:
    void CargaTransaccion() override;
    void MuestraTransaccion() override;
};
