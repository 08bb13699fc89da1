#pragma once
// The rates a sale is worked out at, and the station's: the one place every
// sale (both registers, the advance-sale invoice and note) and every paper
// that adds stored documents (reprint, void, shift and dated reports, the
// closing's papers) takes them from. A rate added here reaches them all
// through the engine (Venta.h, FilaGuardada.h).

#include "core/Dinero.h"

namespace MotorVenta {

struct Tasas {
    Dinero::Porcentaje igv;       // the IGV (18 %)
    Dinero::Porcentaje servicio;  // the service of the lines that carry it (0 where the sale takes none)
};

// The station's: the IGV the head office gave at start-up (nIGV, kept as a
// fraction) and the station's service percentage (PorcServ; a text that is
// no number gives none).
Tasas TasasEstacion();

}  // namespace MotorVenta
