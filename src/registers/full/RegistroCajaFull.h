#pragma once
// The full register's screens that other screens open by name.

void RegistrarPantallasCajaFull();
