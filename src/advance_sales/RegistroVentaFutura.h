#pragma once
// The advance-sale screens that other screens open by name.

#include <QString>
#include <functional>

void RegistrarPantallasVentaFutura();

// Finishes the advance-sale documents a previous run left pending at the
// head office (start-up, the workspace opening), telling the cashier of each
// once the run is over (with bAvisar; a document the head office refused
// always); returns how many were finished.
int CompletarPendientesVentaFutura(bool bAvisar = true);
// The same for a run that keeps its own lines (the synchronisation and the
// closing, through their hook): what became of each document goes to
// `linea` (bHecho: finished), a document refused in a box; returns how many
// were finished.
int CompletarPendientesVentaFutura(const std::function<void(const QString& sTexto, bool bHecho)>& linea);
