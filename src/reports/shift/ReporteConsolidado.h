#pragma once
// The IGV and service appendix of the shift reports: the IGV of the
// facturas and of the boletas (register sales since the last closing plus
// the head office's advance-sale invoices of this till's two series), their
// total, the service charge of the register sales and, for the X-1/Z1 report
// (Impres 2), the service charge of the consumption orders.
//
// Its failures never reach the calling report: each is told and the report
// goes on with whatever lines were added (none when the head office cannot
// be reached).

#include "reports/shift/BufferReporte.h"
#include "reports/shift/LineasReporte.h"

// Over the period since the last closing; bParcial restricts the local
// queries to the current shift. cnnCentral, when given and open, is the
// head-office connection the calling report already holds; otherwise the
// station's kept one (CentralMantenida).
void ReportesConsolidado(BufferReporte& b, bool bParcial, int Impres, Conexion* cnnCentral = nullptr);

// The same over the period given (the clauses on Operacion o and on
// OperacionParalela o) and the shift clauses given.
void ReportesConsolidadoPeriodo(BufferReporte& b, const Clausula& periodoOperacion,
                                const Clausula& periodoParalela, const Clausula& turnoOperacion,
                                const Clausula& turnoParalela, int Impres, Conexion* cnnCentral = nullptr);

// The till's boleta and factura series of the head-office invoices: "B" and
// "F" followed by the last two characters of the trimmed till code.
QString SerieBoletaCaja(const QString& sCaja);
QString SerieFacturaCaja(const QString& sCaja);
