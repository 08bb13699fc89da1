#pragma once
// Synchronisation with the head office: master data down, closed shifts up.
// Callers set bSincronizarMaestros, bOmitirZ1Servidor and sIdZ1 (Globales.h)
// before calling it.

// Hides the sign-in form, opens cnnLogistica (telling the cashier when the
// head office cannot be reached, and then doing nothing more) and runs the
// synchronisation. Reports its own failures; cnnLogistica stays open.
void SincronizarDatos(bool bDiaAnterior);
