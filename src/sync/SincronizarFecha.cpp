#include "sync/SincronizarFecha.h"

#include "core/Pantallas.h"
#include "core/frmPrincipal.h"

void SincronizarFecha(frmPrincipal& principal) { MostrarNoDisponible("SincronizarFecha", &principal); }
