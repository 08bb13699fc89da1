#pragma once
// The master-data screens that other screens open by name.

void RegistrarPantallasMaestros();
