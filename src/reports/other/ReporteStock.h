#pragma once
// The stock listing "LISTADO DE SALDOS" (item "Reporte Stock" of the main
// window's Operaciones menu).

class frmPrincipal;

void mnuRptStock_Click(frmPrincipal& principal);
