#pragma once
// The upload of closed shifts to the head office, one step of a
// synchronisation run: what the till closed and has not delivered yet, each
// row chosen by its own "not yet delivered" mark (never by a closing
// summary's ranges, which a closing that could not reach the head office
// leaves behind): the ticket lines, the advance-sale operations, the closing
// summaries (CabeceraZ, DetalleZ: sync/ResumenesCierre.h) and the closings'
// Z1 details.
//
// Tickets and advance-sale operations go through one loop, driven by a table
// of what to send (the rows owed, the head-office table and columns, the key
// the head office keeps of each row). The rows owed are read from the
// station a batch at a time (memory stays the same however many are owed)
// and the window gets one line per batch sent. Documents reach the head
// office in batches, one head-office transaction each (whole tickets; operations with
// their product lines; a batch refused is sent again document by document,
// so a bad document costs only itself): the batch's rows go into a staging
// table of the transaction (COPY on PostgreSQL) and from there into the
// head-office table, leaving out what it holds already, under the station's
// own delivery key (till + nClaveEnvio, a random number each row got when it
// was recorded, under unique indexes there, which refuse a batch holding a
// row the head office has already: that batch then goes with what it holds
// left out; a local database restored from a copy repeats its counters but
// not these keys). The local "sent" marks are written only after that
// commit, so a run stopped at any point and run again finds what already
// arrived, only marks it, and sends the rest once.
//
// The quantities of the lines reach the head office's Z1 detail through
// their closing's own detail (till/CierreCaja.h), which counts every line
// once; the upload adds no detail rows of its own.

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/BaseDatos.h"
#include "sync/ValoresSubida.h"

class frmUpdt;

namespace SubidaTurnos {

// The head-office statements of one local row (the current row of `rs`);
// sFlag is the server row's cFlagSincronizacion ('0' upload, '1' re-send).
Sentencia InsertarOperacion(const Recordset& rs, qlonglong nuevoId, const ClientesPorTarjeta::Cliente& c,
                            const QString& sCaja, const QString& sFlag);
Sentencia InsertarOperacionParalela(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                                    const QString& sFlag);
// A product line carries its operation's delivery key.
Sentencia InsertarProductoParalela(const Recordset& linea, const QVariant& cOperCode, const QVariant& nClaveEnvio,
                                   const QString& sCaja);

// Rows per head-office transaction of the upload, and per read of the rows
// owed (whole documents, so a ticket may take it a little over): a refused
// batch is sent again document by document, so a bad document costs only
// itself.
int FilasPorLote(Motor motor);

// Savepoints inside an open head-office transaction (both engines): a
// refused statement rolled back to one leaves the rest of the transaction
// usable.
bool PuntoGuardado(Conexion& cnn, const QString& nombre);
bool LiberarPunto(Conexion& cnn, const QString& nombre);
void VolverAlPunto(Conexion& cnn, const QString& nombre);

// The upload step of a run, writing its lines into the window. False when the
// run must take its error end (a closing under way, a failed query).
// *bSinClientes: it stopped because the customers of the cards could not be
// looked up (the customer database away or refusing): what was not sent
// waits for it.
bool SubirTurnosCerrados(frmUpdt& w, bool* bSinClientes = nullptr);

// Test hook: called after each head-office commit of a document, before its
// local marks; returning true stops the upload there, as a power cut would.
void UsarDetencion(std::function<bool()> detener);

}  // namespace SubidaTurnos
