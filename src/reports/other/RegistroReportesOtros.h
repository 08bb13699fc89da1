#pragma once
// The other reports' screens that other screens open by name.

void RegistrarPantallasReportesOtros();
