/*
 * Runs fixed SELECT statements through the shared database object and leaves the rows in the
 * caller's Recordset, keeping nothing between calls. The caller supplies the connection, so it
 * decides which database answers. The result tells only whether the query ran: an empty list is
 * still true, and the caller has to look at the Recordset.
 */
#include "advance_sales/ListasVentaFutura.h"

#include "core/Dialecto.h"

namespace ListasVentaFutura {

bool Locales(Conexion& clientes, Recordset& rs) {
    return objDBAdmin.EjecutarConsulta(clientes, Sentencia("SELECT idlocal,dsclocal FROM local"), rs);
}

bool Leer(Conexion& central, Lista lista, Recordset& rs) {
    // The card types' query is the starting value, which is why the Tarjeta case below only
    // breaks.
    const char* sql = "select cod_tar,descrip from tipo_tarjeta order by descrip";
    switch (lista) {
    case Lista::TipoCredito: sql = "select cCodTipoCredito,vDscTipoCredito from TipoCredito"; break;
    case Lista::FormaPago: sql = "select cCodTipoPago,vDscTipoPago from tipoformapago order by vDscTipoPago"; break;
    case Lista::Banco: sql = "select cCodBanco,vDscBanco from banco order by vDscBanco"; break;
    case Lista::Tarjeta: break;
    }
    return objDBAdmin.EjecutarConsulta(central, Sentencia(sql), rs);
}

bool PendientesLiquidacion(Conexion& central, TipoDocumento tipo, Recordset& rs) {
    // NroDoc is ordered through the dialect's integer expression, since as text 10 would come
    // before 9. The CASE has no ELSE, so another currency code gives a NULL Moneda.
    return objDBAdmin.EjecutarConsulta(
        central,
        Sentencia("SELECT v.cCodVta, v.TipoDoc, v.cSerieDoc, v.NroDoc, v.FechaEmision,"
                  " CAST(v.IdLocal AS VARCHAR(10)) AS Local,"
                  " v.DscCliente, v.cClienteCode, v.IdLocal,"
                  " CASE v.cCodMoneda WHEN 'N' THEN 'SOLES' WHEN 'E' THEN 'DOLARES' END AS Moneda,"
                  " v.TotVta, v.TotVtaUSD FROM Venta01 v"
                  " WHERE v.TipoDoc = ? AND v.FechaAnulacion IS NULL AND v.bLiquidado = 0"
                  " ORDER BY v.cSerieDoc, " +
                      Dialecto::NumeroEntero(central, "v.NroDoc"),
                  {Valor(tipo)}),
        rs);
}

}  // namespace ListasVentaFutura
