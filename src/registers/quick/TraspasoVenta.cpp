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
    if (vendidas.isEmpty()) return t;
    t.bSincronizaPantalla = true;
    t.nProducto = vendidas.size();
    t.txtTarjeta = sTarjeta;
    t.txtNombres = sCliente;
    t.iTipoVenta = venta.iTipoVenta == VentaConVuelto ? VentaCash : venta.iTipoVenta;
    const QString patron = "###,###,##0.00";
    for (const DetalleVenta& d : vendidas) {
        QVector<QVariant> fila(kColumnasGfax, QString());
        fila[1] = CodigoProductoSeisDigitos(QString::number(d.nProdCode));
        fila[2] = catalogo ? catalogo(d.nProdCode) : QString();
        fila[3] = d.sProdDesc;
        fila[6] = FormatoNumero(d.nCantidad, patron);
        fila[7] = Dinero::Texto(d.nPrecio, patron);
        fila[8] = FormatoNumero(d.nDscto.Decimal(), patron);
        fila[9] = Dinero::Texto(d.Importe(), patron);
        fila[10] = d.sTipo;
        fila[11] = d.nPuntos;
        fila[12] = d.ConServicio() ? QStringLiteral("SI") : QStringLiteral("NO");
        t.gfax << fila;
    }
    return t;
}
