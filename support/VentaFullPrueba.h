// A full-register cash sale as the window leaves it before saving: the grid
// of `nLineas` products (codes 000011 on, prices 2.50, 5.00, …) and the boxes
// with its totals, paid with its exact total.
#pragma once

#include <QString>

#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"

namespace Medicion {

inline void LlenarVentaFull(int nLineas, FilasVentaFull& f, PantallaVentaFull& p) {
    f.Dimensionar(nLineas);
    for (int l = 0; l < nLineas; ++l) {
        f.Fijar(l, FilasVentaFull::ColCodigo, QString("%1").arg(11 + l, 6, 10, QChar('0')));
        f.Fijar(l, FilasVentaFull::ColDescripcion, QString("PRODUCTO %1").arg(l + 1));
        f.Fijar(l, FilasVentaFull::ColCantidad, "1");
        f.Fijar(l, FilasVentaFull::ColPrecio, QString::number(2.5 * (l + 1), 'f', 2));
        f.Fijar(l, FilasVentaFull::ColSigno, "-");
        f.Fijar(l, FilasVentaFull::ColPorcentaje, "0.00");
        f.Fijar(l, FilasVentaFull::ColServicio, "NO");
    }
    TotalesVentaFull t;
    t.iTipoVenta = 1;
    t.CalculaTotales(f);
    p.TomarTotales(t);
}

}  // namespace Medicion
