#pragma once
// The till screens (opening, reconciliation) that other screens open by name.

void RegistrarPantallasCaja();
