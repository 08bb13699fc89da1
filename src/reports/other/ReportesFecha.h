#pragma once
// The X/Z and X-1/Z1 reports printed again for a typed date (toolbar buttons
// "Z Fecha" and "Z1 Fecha" of the main window).

#include <QString>

class frmPrincipal;

void ReportesEspecialesFecha(frmPrincipal& principal, const QString& sTipo, bool bTurno);
void ReportesEspeciales1Fecha(frmPrincipal& principal, const QString& sTipo, bool bTurno);
