#pragma once
// The handler of the main window's Operaciones menu (items 1 to 17), also
// entered from the toolbar's till buttons.

#include <QString>

class VentanaCaja;

// sMotivo: what the supervisor's authorisation of the item is for, shown
// above its boxes (none from the menu itself).
void mnuOperaciones_Hijo_Click(VentanaCaja& principal, int Index, const QString& sMotivo = QString());
