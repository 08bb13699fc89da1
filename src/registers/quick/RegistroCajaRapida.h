#pragma once
// The quick register's screens that other screens open by name.

void RegistrarPantallasCajaRapida();
