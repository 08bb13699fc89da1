#pragma once
// The shift-report screens that other screens open by name.

void RegistrarPantallasReportesTurno();
