#pragma once
// The X/Z and X-1/Z1 reports printed again for a typed day (toolbar buttons
// "Z Fecha" and "Z1 Fecha" of the main window). They read only: no marker
// row, no correlative, no counter, nothing written.

#include <QDate>
#include <QString>

#include "core/BaseDatos.h"
#include "reports/shift/BufferReporte.h"
#include "reports/shift/ContextoReporte.h"

// The IGV and service appendix over the operations of one day (iModo 2 adds
// the consumption orders' service). cnnCentral: the head-office connection
// the calling report holds, if any (see ReportesConsolidado).
void ReportesConsolidadoFecha(BufferReporte& b, const QDate& dFecha, bool bTurno, int iModo,
                              Conexion* cnnCentral = nullptr);

// The dated X/Z report on the main printer ("RptFecXOZ"); true when it
// printed. Only the user "admin" with profile 1 may run it.
bool ReportesEspecialesFecha(ContextoReporte& ctx, const QString& sTipo, bool bTurno);
// The dated X-1/Z1 report on the alternate printer ("RptX1OZ1"); the same
// access rule.
bool ReportesEspeciales1Fecha(ContextoReporte& ctx, const QString& sTipo, bool bTurno);
