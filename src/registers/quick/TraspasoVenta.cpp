/*
 * Packs the quick sale in progress into the structure the full register takes. The result is only
 * returned: placing it in the pending hand-over is left to the caller. With the default lookup,
 * each line handed over costs one query for its catalogue code.
 */
#include "registers/quick/TraspasoVenta.h"

#include "core/BaseDatos.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "search/ReceptorBusqueda.h"

QString ObtenerCodigoCatalogo(int nProdCode) {
    PunteroEspera();
    Recordset rs;
    QString codigo;
    // The row count is looked at only after the query succeeded; both outcomes reach the line that
    // restores the pointer.
    if (objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia(" SELECT cCodCatalogo    FROM Producto   WHERE cProdCode = ?", {nProdCode}), rs) &&
        rs.RecordCount() > 0) {
        rs.MoveFirst();
        codigo = ValidaNulo(rs["cCodCatalogo"]);
    }
    PunteroNormal();
    return codigo;
}

TraspasoCajaFull ArmarTraspasoCajaFull(const VentaRapida& venta, const QString& sTarjeta, const QString& sCliente,
                                       const std::function<QString(int)>& catalogo) {
    TraspasoCajaFull t;
    // A line of quantity 0 sells nothing: it is not handed over.
    QVector<DetalleVenta> vendidas;
    for (const DetalleVenta& d : venta.aDetalle)
        if (d.nCantidad != 0) vendidas << d;
    // Returning here leaves every field at its default, so the card and customer texts are not
    // carried either.
    if (vendidas.isEmpty()) return t;
    t.bSincronizaPantalla = true;
    t.nProducto = vendidas.size();
    t.txtTarjeta = sTarjeta;
    t.txtNombres = sCliente;
    t.iTipoVenta = venta.iTipoVenta == VentaConVuelto ? VentaCash : venta.iTipoVenta;
    // An empty function is accepted and gives empty catalogue codes, where calling it would throw.
    for (const DetalleVenta& d : vendidas) t.aLineas << LineaTraspaso{d, catalogo ? catalogo(d.nProdCode) : QString()};
    return t;
}
