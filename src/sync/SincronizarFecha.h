#pragma once
// Sends one day's operations of this till to the head office again (toolbar
// button "SFecha" of the main window, for the user "admin" with profile 1):
// asks for the day, sends it (ReenvioDia.h) and always ends with one message
// saying what was sent, or that nothing was and why.

#include "sync/ReenvioDia.h"

class frmPrincipal;

void SincronizarFecha(frmPrincipal& principal);
