#pragma once
// The handler of the main window's Operaciones menu (items 1 to 17), also
// entered from the toolbar's till buttons.

class frmPrincipal;

void mnuOperaciones_Hijo_Click(frmPrincipal& principal, int Index);
