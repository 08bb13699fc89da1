#pragma once
// The advance-sale screens that other screens open by name.

void RegistrarPantallasVentaFutura();

// Finishes the advance-sale documents a previous run left pending at the
// head office (start-up).
void CompletarPendientesVentaFutura();
