#include "till/RegistroCaja.h"

#include "core/Pantallas.h"

void RegistrarPantallasCaja() {}
