#pragma once
// The advance-sale screens that other screens open by name.

#include <QString>
#include <functional>

void RegistrarPantallasVentaFutura();

// Finishes the advance-sale documents a previous run left pending at the
// head office (start-up), telling the cashier of each.
void CompletarPendientesVentaFutura();
// The same for a run that keeps its own lines (the synchronisation and the
// closing, through their hook): what became of each document goes to
// `linea` (bHecho: finished); returns how many were finished.
int CompletarPendientesVentaFutura(const std::function<void(const QString& sTexto, bool bHecho)>& linea);
