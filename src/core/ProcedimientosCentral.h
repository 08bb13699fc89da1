#pragma once
// The head office's stored procedures, done by the station itself in SQL
// that both central engines run, on the head-office connection it is given.
// Each procedure keeps the parameters, in their order, and the results the
// station's callers expect of it. Values are always bound.

#include <QDate>
#include <QList>
#include <QString>

#include "core/BaseDatos.h"
#include "core/TipoDocumento.h"

class Conexion;
class Recordset;

namespace ProcedimientosCentral {

// ---- usp_Log_Saldos ----------------------------------------------------------
// Stock balances of a warehouse for a period, from the head office's stock
// movements (MovimientoAlmacen: entries nIngreso and exits nSalida per
// article and date). Parameters in the procedure's order: start and end day
// as 'YYYYMMDD' (both days included), the article ('*' or empty: all), the
// line (empty: all), two flags (accepted, not used) and the warehouse.
// One row per article with movements in the warehouse, ordered by article
// code: ccodidart, descarticulo (Articulo.vDscartic), unidmed (the short name
// of its unit), saldoanterior (entries less exits before the start day) and
// saldos (exits less entries within the period), so that saldoanterior -
// saldos is the balance at the end. False when the query failed (told) or a
// day is not a date (told).
bool usp_Log_Saldos(Conexion& cnn, const QString& sFechaInicio, const QString& sFechaFin, const QString& sArticulo,
                    const QString& sLinea, int nFlag1, int nFlag2, const QString& sAlmacen, Recordset& rs);

// ---- spr_insertar_cabecera_z1 ------------------------------------------------
// Creates a Z1 header for the till (TCABECERAZ1, its state the number given:
// -1 for a closing, -2 for a synchronisation) and hands back its id: the
// head office's next number (PostgreSQL: its sequence, so other tills
// taking an id meanwhile do not wait; SQLite: the highest id plus one).
// Runs inside a head-office transaction. sCierre, when given, names the closing that sends it
// (unique per till at the head office, so a closing never gets two
// headers). False when a statement failed (with flagMensaje, the database
// object has told it).
bool spr_insertar_cabecera_z1(Conexion& cnn, const QString& sCaja, int nNumero, QString& sIdZ1, bool flagMensaje = true,
                              const QString& sCierre = QString());

// ---- spr_promediar_montos_z1 ---------------------------------------------------
// Works out the totals of a Z1 header from its detail rows: nCantidadTotal
// and nMontoTotal of TCABECERAZ1 (0 for a header without rows).
bool spr_promediar_montos_z1(Conexion& cnn, const QString& sIdZ1, bool flagMensaje = true);

// ---- spr_agrupar_z1 ------------------------------------------------------------
// Groups the TDETALLEZ1 rows of a Z1 header: one row per till, day,
// warehouse, document type and product, with the quantities and amounts
// summed, in place of the single lines.
bool spr_agrupar_z1(Conexion& cnn, const QString& sIdZ1, bool flagMensaje = true);

// ---- spr_inserta_sincronizacion ----------------------------------------------------
// Records that the till synchronised now (TSINCRONIZACION).
bool spr_inserta_sincronizacion(Conexion& cnn, const QString& sCaja, bool flagMensaje = true);

// ---- spr_limpiar_caja_dia ----------------------------------------------------------
// What a re-send of a till's day may take away at the head office, and only
// that: the till's advance-sale operations whose delivery keys the station
// names (operations it voided after a re-send had delivered them), with
// their product lines; with a valid `dia`, only those of that day (an
// invalid one: any day, as the upload asks). A row the station does not name
// stays: a re-send never removes what the station no longer holds (a ticket
// printed before a restore, a document an earlier closing delivered), and
// the re-send puts each of its rows in place by its key rather than after
// clearing the day. Runs inside the caller's transaction when one is open.
// *nRetiradas: the operations removed.
bool spr_limpiar_caja_dia(Conexion& cnn, const QString& sCaja, const QDate& dia, const QList<qint64>& claves,
                          int* nRetiradas = nullptr, bool flagMensaje = true);

// ---- QRDTXKMOVIVNTA_REPROCESA ------------------------------------------------------
// Records that the sales movements of that day are to be worked out again.
bool QRDTXKMOVIVNTA_REPROCESA(Conexion& cnn, const QDate& dia, bool flagMensaje = true);

// ---- usp_sel_ListadoDocumentosPendientesPago --------------------------------
// The valid advance-sale documents of a type (factura or boleta) that
// still owe something in their own currency, by series and number (a
// liquidated document owes nothing: settled, its unconsumed part handed
// back). Columns
// by position: TipoDoc, cSerieDoc, NroDoc, FechaEmision, Local (the premises
// id as text), DscCliente, cClienteCode, IdLocal, Moneda ('SOLES' or
// 'DOLARES'), TotVta, TotVtaUSD, MontoRestante, MontoRestanteUSD. The
// balances take off the valid payments (Pagos), each turned into the other
// currency with its own exchange rate and to the cent.
bool usp_sel_ListadoDocumentosPendientesPago(Conexion& cnn, TipoDocumento tipo, Recordset& rs);

// The balance of one advance-sale document as the listing above works it
// out: *bVigente false when no valid document not yet liquidated has that
// type, series and number; otherwise *nSaldo and *nSaldoUSD what it still owes. False when
// the query failed (told unless held). *bDolares, when asked, true for a
// dollar document: what it owes is *nSaldoUSD (its soles figure mixes the
// rates of its payments; what a payment in soles may take is worked out
// from the dollars at the payment's rate).
bool SaldoDocumento(Conexion& cnn, TipoDocumento tipo, const QString& sSerieDoc, qint64 nNroDoc, bool* bVigente,
                    double* nSaldo, double* nSaldoUSD, bool* bDolares = nullptr);

// ---- usp_sel_ListadoDocumentosPendientesNC ----------------------------------
// The valid documents of a type not yet liquidated, to consume against. By
// position: cCodVta, TipoDoc, TipoDocumento ('FADE' or 'BADE'), cSerieDoc,
// NroDoc, cClienteCode, IdLocal, Local, DscCliente, cCodMoneda, TotVta,
// TotVtaUSD, bTieneDetraccion, TipoCredito (description), FechaEmision.
bool usp_sel_ListadoDocumentosPendientesNC(Conexion& cnn, TipoDocumento tipo, Recordset& rs);

// ---- what a document has received -----------------------------------------
// The valid payments on account (Pagos, not voided) of the advance-sale
// document of code nCodVta, in soles (a payment in dollars at its own rate,
// to the cent);
// 0 when it has none. False when the query failed (told).
bool PagadoDocumento(Conexion& cnn, qint64 nCodVta, double& nPagadoSoles);

}  // namespace ProcedimientosCentral
