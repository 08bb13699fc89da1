#include "loyalty/RegistroClientes.h"

#include "core/Pantallas.h"

void RegistrarPantallasClientes() {}
