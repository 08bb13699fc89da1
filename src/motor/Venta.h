#pragma once
// The sale engine: the lines of a sale and what they come to, worked out
// once on the money type (core/Dinero.h) and read by the screen, the
// recording, its rows and its ticket alike. Nothing here shows a window or
// reads a database: the registers fill the lines and ask.

#include <QString>
#include <QVector>

#include "core/Dinero.h"

// One line of a sale, as the quick register keeps it.
struct DetalleVenta {
    QString sAlmacen;   // the station's warehouse
    int nProdCode = 0;  // Producto.cProdCode
    QString sProdDesc;  // Producto.sProdDesc
    Soles nPrecio;      // unit price, IGV and service inside
    int nCantidad = 0;
    Dinero::Porcentaje nDscto;  // the quick register never sets a discount
    QString sTipo;              // "NO", "VNTA" or "PTOS" (from cFlagCanje)
    int nPuntos = 0;            // Producto.nPuntos
    QString sServicio;          // "SI" or "NO" (from cFlagServicio)

    // Quantity x price with its percentage, to the cent.
    Soles Importe() const;
};

namespace MotorVenta {

// What the lines 1 to nLineas of a sale come to.
struct ImportesVenta {
    Soles nVenta;       // the lines' amounts: what the customer owes
    qint64 nItems = 0;  // the units sold
    Soles nIGV;         // the IGV inside the lines, each line's to the cent
    Soles nServicio;    // the service inside the "SI" lines, each to the cent
    Soles nValorVenta;  // the rest: nVenta less IGV and service
};

// The amounts of lines 1 to nLineas of aDetalle (entry 0 unused), with the
// IGV and the service percentage inside the prices: each line's IGV and
// service are its amount x rate / (100 % + IGV + its service), to the cent,
// so that a factura's lines add up to its TOTAL.
ImportesVenta Calcular(const QVector<DetalleVenta>& aDetalle, int nLineas, Dinero::Porcentaje igv,
                       Dinero::Porcentaje servicio);
// The sum alone: what the screen shows as the sale goes.
Soles Total(const QVector<DetalleVenta>& aDetalle, int nLineas);

// The bound of a sale and of every line: Formato::kMontoMaximo.
Soles MontoMaximo();

}  // namespace MotorVenta
