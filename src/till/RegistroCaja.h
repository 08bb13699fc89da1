#pragma once
// The till screens (reconciliation, closing) that other screens open by name.

void RegistrarPantallasCaja();
