#pragma once
// A form that opens the search dialog (frmBusquedaArticulos) and receives the
// chosen row. The dialog calls the caller through this interface instead of
// looking the caller's controls up by name.

#include <QString>
#include <QVariantMap>

class ReceptorBusqueda {
public:
    virtual ~ReceptorBusqueda() = default;
    // The cashier chose a row in mode pOpcion ("Producto", "Cliente",
    // "PagoAdelantado", "Liquidacion0", "Liquidacion1"); `fila` holds the
    // row's fields by column name.
    virtual void SeleccionBusqueda(const QString& pOpcion, const QVariantMap& fila) = 0;
};
