#pragma once
// The advance-sale screens that other screens open by name.

void RegistrarPantallasVentaFutura();
