#pragma once
// The handler of the main window's Operaciones menu (items 1 to 17), also
// entered from the toolbar's till buttons.

#include <QString>

class frmPrincipal;

// sMotivo: what the supervisor's authorisation of the item is for, when its
// caller is not the menu (the shift change's X report).
void mnuOperaciones_Hijo_Click(frmPrincipal& principal, int Index, const QString& sMotivo = QString());
