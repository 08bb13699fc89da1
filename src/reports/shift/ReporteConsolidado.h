#pragma once
// The IGV and service appendix of the shift reports: the IGV of the
// facturas and of the boletas (register sales since the last closing plus
// the head office's advance-sale invoices of this till's two series), their
// total, the service charge of the register sales and, for the X-1/Z1 report
// (Impres 2), the service charge of the consumption orders.
//
// Its failures never stop the calling report, which goes on with whatever
// lines were added (none when the head office cannot be reached): a
// database's is told by the database object, any other is returned among
// the report's notices (a Desenlace that holds only notices: none when all
// was added). It opens no box.

#include "core/Desenlace.h"
#include "core/Dinero.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/BufferReporte.h"
#include "reports/shift/LineasReporte.h"

// The appendix's sums of the register's own lines: service and IGV of the
// facturas [0] and of the boletas [1], each the sum of what the documents'
// lines printed (motor/FilaGuardada.h).
struct SumasApendice {
    Soles servicio[2];
    Soles igv[2];
    // One stored line of a factura (bFactura) or boleta, not voided.
    void Agregar(bool bFactura, const MotorVenta::ImportesLinea& l) {
        servicio[bFactura ? 0 : 1] += l.nServicio;
        igv[bFactura ? 0 : 1] += l.nIGV;
    }
    void Unir(const SumasApendice& o) {
        for (int i = 0; i < 2; ++i) {
            servicio[i] += o.servicio[i];
            igv[i] += o.igv[i];
        }
    }
};
// The sums over the rows of Operacion o of the period and shift clauses.
// A failing read ends the report's attempt (ErrorReporte).
SumasApendice LeerSumasApendice(const Clausula& periodo, const Clausula& turno);

// The appendix from its local sums already read: the head office's share,
// then the lines. With Impres 2, the consumption orders' service over the
// period and shift clauses given (on OperacionParalela o).
Desenlace AgregarApendice(BufferReporte& b, const SumasApendice& s, int Impres, const Clausula& periodoParalela,
                          const Clausula& turnoParalela, Conexion* cnnCentral = nullptr);

// Over the period since the last closing; bParcial restricts the local
// queries to the current shift. cnnCentral, when given and open, is the
// head-office connection the calling report already holds; otherwise the
// station's kept one (CentralMantenida).
Desenlace ReportesConsolidado(BufferReporte& b, bool bParcial, int Impres, Conexion* cnnCentral = nullptr);

// The same over the period given (the clauses on Operacion o and on
// OperacionParalela o) and the shift clauses given.
Desenlace ReportesConsolidadoPeriodo(BufferReporte& b, const Clausula& periodoOperacion,
                                     const Clausula& periodoParalela, const Clausula& turnoOperacion,
                                     const Clausula& turnoParalela, int Impres, Conexion* cnnCentral = nullptr);

// The till's boleta and factura series of the head-office invoices: "B" and
// "F" followed by the last two characters of the trimmed till code.
QString SerieBoletaCaja(const QString& sCaja);
QString SerieFacturaCaja(const QString& sCaja);
