#pragma once
// The quick register's side of the change to the full register: the sale in
// progress laid out as the full register's item rows.

#include <QString>
#include <functional>

#include "registers/quick/TraspasoCajaFull.h"
#include "registers/quick/VentaRapida.h"

// The catalogue code of a product on the local database (no warehouse
// condition); empty when the query fails or finds nothing.
QString ObtenerCodigoCatalogo(int nProdCode);

// The hand-over of a sale: with at least one line of a quantity other than
// 0, the flag, the line count, the card and customer texts, the sale type
// (C/VUELTO becomes 1) and one row per such line; otherwise only the flag,
// false. `catalogo` gives a product's
// catalogue code.
TraspasoCajaFull ArmarTraspasoCajaFull(const VentaRapida& venta, const QString& sTarjeta, const QString& sCliente,
                                       const std::function<QString(int)>& catalogo = ObtenerCodigoCatalogo);
