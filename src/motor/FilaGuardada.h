#pragma once
// A document's stored product row (Operacion, OperacionParalelaProducto) as
// the engine's line, and what that line comes to: the one way every paper,
// reprint and void reads the money of a document it did not sell itself.
// The engine worked out the document's lines when it was sold, each line's
// amount, IGV and service to the cent (Venta.h); the same rule on the
// stored row gives back what the document printed, so a paper that adds the
// rows of its documents adds what those documents printed.
//
// A stored row holds a quantity, a unit price with IGV and service inside,
// a percentage added to the line (a discount is negative), the service
// percentage it carries (0 or empty: none) and, a sale's line stored since
// the station keeps it, the IGV percentage it was sold at. A row without its
// IGV is worked out at the rate given (the station's, TasasEstacion).

#include <QVariant>
#include <optional>

#include "core/Dinero.h"
#include "motor/Venta.h"

namespace MotorVenta {

struct FilaGuardada {
    qint64 nMilesimas = 0;  // the quantity, in thousandths of a unit
    Soles nPrecio;
    Dinero::Porcentaje nDscto;
    Dinero::Porcentaje nServicio;
    std::optional<Dinero::Porcentaje> nIGV = std::nullopt;  // none: the row does not hold it

    // The row's columns as stored (a null quantity or price is 0; a null
    // IGV is none).
    static FilaGuardada DeColumnas(const QVariant& cantidad, const QVariant& precio, const QVariant& dscto,
                                   const QVariant& servicio, const QVariant& igv = QVariant());
    // A stored quantity (a REAL) to the thousandth.
    static qint64 Milesimas(double cantidad) { return Dinero::UnidadesDe(cantidad, 3); }
};

// What the row's line comes to (MotorVenta::Linea): its amount (quantity x
// price with its percentage, DetalleVenta::Importe; a quantity with a
// fraction, which no register stores, the same rule on its exact product),
// and the IGV and the service inside it at the row's service percentage, each
// to the cent.
// The line's amount alone.
Soles ImporteFila(const FilaGuardada& f);
// The line's amount with its IGV and its service: the service the row's
// own, the IGV the row's own where it holds one, else the rates given.
ImportesLinea ImportesFila(const FilaGuardada& f, const Tasas& tasas);

}  // namespace MotorVenta
