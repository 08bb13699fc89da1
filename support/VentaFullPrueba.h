// The full register's boxes as the window leaves them before saving.
#pragma once

#include <QString>

#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"

namespace Medicion {

// The boxes after the grid's totals and, when given, the cash typed in soles.
inline PantallaVentaFull PantallaConTotales(FilasVentaFull& f, TipoOperacion tipo,
                                            const QString& efectivo = QString()) {
    TotalesVentaFull t;
    t.tipo = tipo;
    t.CalculaTotales(f);
    if (!efectivo.isEmpty()) t.Teclear(TotalesVentaFull::Caja::EfectivoSoles, efectivo);
    PantallaVentaFull p;
    p.TomarTotales(t, f);
    return p;
}

// A cash sale: the grid of `nLineas` products (codes 000011 on, prices 2.50,
// 5.00, …) and the boxes with its totals, paid with its exact total.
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
    p = PantallaConTotales(f, TipoOperacion::Efectivo);
}

}  // namespace Medicion
