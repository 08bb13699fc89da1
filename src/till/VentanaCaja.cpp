/*
 * Keeps the current till window's pointer, without owning it.
 */
#include "till/VentanaCaja.h"

namespace {
VentanaCaja* g_ventana = nullptr;
}  // namespace

VentanaCaja* VentanaCajaActual() { return g_ventana; }

void FijarVentanaCaja(VentanaCaja* ventana) { g_ventana = ventana; }
