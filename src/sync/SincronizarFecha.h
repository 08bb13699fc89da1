#pragma once
// Sends one day's operations of this till to the head office again (toolbar
// button "Sincronizar" of the main window).

class frmPrincipal;

void SincronizarFecha(frmPrincipal& principal);
