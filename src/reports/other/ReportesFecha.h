#pragma once
// The X/Z and X-1/Z1 reports printed again for a typed day (toolbar buttons
// "Z Fecha" and "Z1 Fecha" of the main window). They read only: no marker
// row, no correlative, no counter, nothing written.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"
#include "reports/shift/BufferReporte.h"
#include "reports/shift/ContextoReporte.h"

// The IGV and service appendix over the operations of one day (iModo 2 adds
// the consumption orders' service). cnnCentral: the head-office connection
// the calling report holds, if any (see ReportesConsolidado).
// Returns the notices of what could not be added (ReporteConsolidado.h).
Desenlace ReportesConsolidadoFecha(BufferReporte& b, const QDate& dFecha, bool bTurno, int iModo,
                                   Conexion* cnnCentral = nullptr);

// The day a dated report is for, as the cashier answers the window's
// question ("Ingrese una fecha", title "Fecha de Reporte", "19/07/1979"
// proposed): the text typed, none when the question was not accepted. Asked
// by each attempt once it may print; an answer that is no day (dd/mm/yyyy)
// ends it with "La fecha debe tener el formato dd/mm/yyyy".
using PreguntaFecha = std::function<std::optional<QString>()>;

// The dated X/Z report on the main printer ("RptFecXOZ"); Grabado when it
// printed. Only the user "admin" with profile 1 may run it. Its notices are
// for the window to show after the paper: it opens no box.
Desenlace ReportesEspecialesFecha(ContextoReporte& ctx, const PreguntaFecha& preguntar, const QString& sTipo,
                                  bool bTurno);
// The dated X-1/Z1 report on the alternate printer ("RptX1OZ1"); the same
// access rule.
Desenlace ReportesEspeciales1Fecha(ContextoReporte& ctx, const PreguntaFecha& preguntar, const QString& sTipo,
                                   bool bTurno);
