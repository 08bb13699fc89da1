/*
 * Defines the synchronisation screens' registration call with an empty body: calling it registers
 * nothing.
 */
#include "sync/RegistroSincronizacion.h"

#include "core/Pantallas.h"

void RegistrarPantallasSincronizacion() {}
