#pragma once
// The customer and loyalty-card screens that other screens open by name.

void RegistrarPantallasClientes();
