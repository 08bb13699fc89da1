#pragma once
// The synchronisation screens that other screens open by name.

void RegistrarPantallasSincronizacion();
