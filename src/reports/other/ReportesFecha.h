#pragma once
// The X/Z and X-1/Z1 reports printed again for a typed day (toolbar buttons
// "Z Fecha" and "Z1 Fecha" of the main window). They read only: no marker
// row, no correlative, no counter, nothing written.

#include <QDate>
#include <QString>

#include "reports/shift/BufferReporte.h"
#include "reports/shift/ContextoReporte.h"

class frmPrincipal;

// The IGV and service appendix over the operations of one day (iModo 2 adds
// the consumption orders' service).
void ReportesConsolidadoFecha(BufferReporte& b, const QDate& dFecha, bool bTurno, int iModo);

// The dated X/Z report on the main printer ("RptFecXOZ"); true when it
// printed. Only the user "admin" with profile 1 may run it.
bool ReportesEspecialesFecha(ContextoReporte& ctx, const QString& sTipo, bool bTurno);
void ReportesEspeciales1Fecha(frmPrincipal& principal, const QString& sTipo, bool bTurno);
