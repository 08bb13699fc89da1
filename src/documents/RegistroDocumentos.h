#pragma once
// The reprint and void screens that other screens open by name.

void RegistrarPantallasDocumentos();
