#include "registers/full/RegistroCajaFull.h"

#include "core/Pantallas.h"

void RegistrarPantallasCajaFull() {}
