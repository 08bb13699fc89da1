#pragma once
// The lists the "Venta Futura" workspace and its pickers read: the premises
// from the customer database, the head office's credit types, forms of
// payment, banks and card types, and the head office's documents still to
// liquidate. Every value is bound; a failing query is told by the database
// object and gives false.

#include "core/BaseDatos.h"
#include "core/TipoDocumento.h"

namespace ListasVentaFutura {

// The premises: idlocal, dsclocal.
bool Locales(Conexion& clientes, Recordset& rs);

// A list of the head office's, each as code and description.
enum class Lista { TipoCredito, FormaPago, Banco, Tarjeta };
bool Leer(Conexion& central, Lista lista, Recordset& rs);

// The valid documents of a type not yet liquidated, by series and number:
// cCodVta, TipoDoc, cSerieDoc, NroDoc, FechaEmision, Local (the premises id
// as text), DscCliente, cClienteCode, IdLocal, Moneda ('SOLES' or
// 'DOLARES'), TotVta, TotVtaUSD.
bool PendientesLiquidacion(Conexion& central, TipoDocumento tipo, Recordset& rs);

}  // namespace ListasVentaFutura
