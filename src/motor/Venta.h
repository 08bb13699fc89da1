#pragma once
// The sale engine: the lines of a sale and what they come to, worked out
// once on the money type (core/Dinero.h) and read by the screens, the
// recordings, their rows and their tickets alike. Nothing here shows a
// window or reads a database: the registers fill the lines and ask.
//
// The one IGV rule: each line's IGV and service are taken from the line's
// amount (IGV and service inside the price) and rounded to the cent, and a
// document's figures are the sums of its lines', so that what a ticket lists
// adds up to its TOTAL and every paper adds what the documents printed.

#include <QString>
#include <QVector>

#include "core/Dinero.h"
#include "motor/Tasas.h"

// Whether a line carries the station's service charge (from
// Producto.cFlagServicio, as each register reads it).
enum class Servicio { No, Si };

// One line of a sale.
struct DetalleVenta {
    QString sAlmacen;   // the station's warehouse
    int nProdCode = 0;  // Producto.cProdCode
    QString sProdDesc;  // the description the ticket prints
    Soles nPrecio;      // unit price, IGV and service inside
    int nCantidad = 0;  // whole units
    // The line's percentage: a surcharge above 0, a discount below (-12.5).
    Dinero::Porcentaje nDscto;
    QString sTipo;    // "NO", "VNTA" or "PTOS" (from cFlagCanje)
    int nPuntos = 0;  // Producto.nPuntos
    Servicio servicio = Servicio::No;

    bool ConServicio() const { return servicio == Servicio::Si; }
    // Quantity x price with its percentage, to the cent (halves away from
    // zero): 3 x 10.05 less 12.5 % is 26.38 (26.38125).
    Soles Importe() const;
};

namespace MotorVenta {

// A sale: its lines, counted from 0, and the rates they are worked out at
// (the station's, TasasEstacion; a sale that takes no service clears it).
struct Venta {
    QVector<DetalleVenta> lineas;
    Tasas tasas;
};

// What one line comes to.
struct ImportesLinea {
    Soles nImporte;   // DetalleVenta::Importe
    Soles nIGV;       // nImporte x IGV / (100 % + IGV + its service), to the cent
    Soles nServicio;  // nImporte x service / (100 % + IGV + service), to the cent; 0 without the flag
    Soles ValorVenta() const { return nImporte - nIGV - nServicio; }
};

// What a sale comes to: the sums of its lines' figures.
struct ImportesVenta {
    Soles nVenta;                   // the lines' amounts: what the customer owes
    qint64 nItems = 0;              // the units sold
    Soles nIGV;                     // the lines' IGV
    Soles nServicio;                // the lines' service
    Soles nValorVenta;              // the rest: nVenta less IGV and service
    QVector<ImportesLinea> lineas;  // each line's, in the sale's order
};

ImportesLinea Linea(const DetalleVenta& d, const Tasas& tasas);
ImportesVenta Calcular(const Venta& venta);
// The sum of the lines' amounts alone: what a screen shows as the sale goes.
Soles Total(const QVector<DetalleVenta>& lineas);

// The bound of a sale and of every line: Formato::kMontoMaximo.
Soles MontoMaximo();

}  // namespace MotorVenta
