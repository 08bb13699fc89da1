#pragma once
// The X report (an interim reading of the till, letter "X", marker type 10)
// and the Z report (the reading that closes the till's period, letter "Z",
// marker type 11) on the main printer.
//
// Each attempt records its marker row first, then needs the head office; it
// reads the register operations since the last closing (sections 01 sales
// and products, 02 tickets and vouchers, 03 cash drawer; a Z adds the ticket
// range and the boleta and factura totals), the IGV and service appendix and
// the footer. The period's rows are read in one pass (CifrasXZ.h). Then, in one local transaction and before the paper:
// the print correlative, the shift code (a Z empties it) and, when the closing sequence started the Z (attempt counter
// 1 on entry), its number and accumulated total of printer 1 and its _Tmp row. The paper follows the commit; a
// print-out that fails is printed again, the same paper, by the next attempt. A recorded Z puts the menus in the
// till-closed state.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "reports/shift/CifrasXZ.h"
#include "reports/shift/ContextoReporte.h"
#include "reports/shift/LineasReporte.h"
#include "reports/shift/ReporteConsolidado.h"

// The exchange rate of a day; without exactly one rate row the rate is 0,
// and the report's notices get "Para registrar ventas en dólares debe
// registrar el tipo de cambio" (once).
double TipoCambioDia(const QDate& dia, Desenlace& avisos);
// The rate of the day of the period's first dollar sale (today when there is
// none).
double TipoCambioPeriodo(const Clausula& periodo, Desenlace& avisos);

// Sections 01 to 03.
void AgregarSeccionesXZ(BufferReporte& b, const QString& sLetraReporte, const CifrasXZ& c);
// The Z block: ticket range, boleta and factura totals (figures read with bZ).
void AgregarBloqueZ(BufferReporte& b, const CifrasXZ& c, const QDateTime& ahora);

// The report. tipoReporte ReporteX or ReporteZ; bParcial restricts the sales
// figures to the current shift; bOC is not read. alGrabarZ, when given, runs
// inside the transaction of a closing Z's counters (a caller's own writes
// that must go with them). Grabado when the report printed; its notices
// (EjecutarConReintentos) are for the window that asked for it to show
// after the paper: it opens no box.
Desenlace ReportesEspeciales(ContextoReporte& ctx, TipoOperacion tipoReporte, const QString& sLetraReporte,
                             bool bParcial, bool bOC, const std::function<bool()>& alGrabarZ = {});

// The closing sequence's Z: ReportesEspeciales(ReporteZ, "Z", False, False) with
// the attempt counter set to 1 first.
Desenlace ReporteZCierre(ContextoReporte& ctx, const std::function<bool()>& alGrabarZ = {});

// The closing's Z is stored with its paper, whose printing is marked as
// PapelCierre.h says: a closing stopped before the paper went (a kill, a
// printer that failed every attempt) prints it, the same paper, when it
// resumes; one stopped once it may have come out prints it only as a copy.
// Grabado when none was pending or it printed.
Desenlace ImprimirZPendiente(ContextoReporte& ctx);
