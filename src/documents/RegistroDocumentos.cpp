#include "documents/RegistroDocumentos.h"

#include "core/Pantallas.h"

void RegistrarPantallasDocumentos() {}
