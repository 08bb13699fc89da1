/*
 * Reads the shared globals on each call, so a changed rate counts from the next call.
 */
#include "motor/Tasas.h"

#include "core/Formato.h"
#include "core/Globales.h"

namespace MotorVenta {

Tasas TasasEstacion() {
    Tasas t;
    t.igv = Dinero::Porcentaje::DeFraccion(nIGV);
    t.servicio = Dinero::Porcentaje::DeDecimal(LeerPorcentaje(sPorcServ));
    return t;
}

}  // namespace MotorVenta
