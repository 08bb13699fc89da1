#include "advance_sales/RegistroVentaFutura.h"

#include "core/Pantallas.h"

void RegistrarPantallasVentaFutura() {}
