#pragma once
// A form that opens the search dialog (frmBusquedaArticulos) and receives the
// chosen row. The dialog calls the caller through this interface instead of
// looking the caller's controls up by name.

#include <QString>
#include <QStringList>
#include "core/TipoOperacion.h"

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
    // The caller's current sale type (the full register's iTipoVenta). The
    // full register's advance-payment search is barred for choosing while it
    // is 6 (PADE) or 7 (PADV). Callers without a sale type answer 0.
    virtual TipoOperacion TipoVentaReceptor() const { return TipoOperacion::Efectivo; }
};

// A product code as the registers keep it: the last 6 characters of "000000"
// followed by the code ("7" gives "000007").
inline QString CodigoProductoSeisDigitos(const QString& codigo) { return ("000000" + codigo).right(6); }
