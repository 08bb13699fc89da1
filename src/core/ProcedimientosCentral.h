#pragma once
// The head office's stored procedures, done by the station itself in SQL
// that both central engines run, on the head-office connection it is given.
// Each procedure keeps the parameters, in their order, and the results the
// station's callers expect of it. Values are always bound.

#include <QString>

class QSqlDatabase;
class Conexion;
class Recordset;

namespace ProcedimientosCentral {

// ---- usp_sel_ListadoDocumentosPendientesPago --------------------------------
// The valid advance-sale documents of a type ('01' factura, '02' boleta) that
// still owe something in their own currency, by series and number. Columns
// by position: TipoDoc, cSerieDoc, NroDoc, FechaEmision, Local ('SUR' or
// 'NORTE'), DscCliente, cClienteCode, IdLocal, Moneda ('SOLES' or
// 'DOLARES'), TotVta, TotVtaUSD, MontoRestante, MontoRestanteUSD. The
// balances take off the valid payments (Pagos), each turned into the other
// currency with its own exchange rate.
bool usp_sel_ListadoDocumentosPendientesPago(Conexion& cnn, const QString& sTipoDoc, Recordset& rs);

// ---- usp_sel_ListadoDocumentosPendientesNC ----------------------------------
// The valid documents of a type not yet liquidated, to consume against. By
// position: cCodVta, TipoDoc, TipoDocumento ('FADE' or 'BADE'), cSerieDoc,
// NroDoc, cClienteCode, IdLocal, Local, DscCliente, cCodMoneda, TotVta,
// TotVtaUSD, bTieneDetraccion, TipoCredito (description), FechaEmision.
bool usp_sel_ListadoDocumentosPendientesNC(Conexion& cnn, const QString& sTipoDoc, Recordset& rs);

}  // namespace ProcedimientosCentral
