#pragma once
// A form that opens the search dialog (frmBusquedaArticulos) and receives the
// chosen row. The dialog calls the caller through this interface instead of
// looking the caller's controls up by name.

#include <QString>
#include <QStringList>

class ReceptorBusqueda {
public:
    virtual ~ReceptorBusqueda() = default;
    // The caller's form name ("frmCajaRegistradora", "frmConfiguraBotonProducto",
    // "frmCajaRegistradoraFull", "frmCajaFacturacionPagos", "frmCliente"...).
    virtual QString NombreFormulario() const = 0;
    // The cashier chose a row in mode pOpcion ("Producto", "Cliente",
    // "PagoAdelantado", "Liquidacion0", "Liquidacion1"). `fila` holds the
    // row's texts as the list shows them: index 0 the first column, index N
    // the N-th sub-column. Called while the dialog is still open; the dialog
    // closes afterwards.
    virtual void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) = 0;
};
