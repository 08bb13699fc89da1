#pragma once
// The stock listing "LISTADO DE SALDOS" (item "Reporte Stock" of the main
// window's Operaciones menu): the balances of the station's warehouse over
// the month that ends now, from the head office's usp_Log_Saldos, printed in
// one piece on the current printer. It writes nothing.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"

// The start of the period that ends at `fin`: one calendar month earlier, a
// day the earlier month lacks becoming its last day.
QDateTime InicioPeriodoSaldos(const QDateTime& fin);

// The listing's text: the non-blank header lines centred in 40 columns, the
// title block, one line per row of usp_Log_Saldos and the closing rule (no
// line break after it). Lines end with CR LF.
QString TextoListadoSaldos(const QStringList& aCabecera, const QDateTime& inicio, const QDateTime& fin,
                           const QString& sAlmacen, const Recordset& rs);

// Reads, builds and prints the listing of the station's warehouse (sAlmacen)
// for the month ending now. It opens no box: Grabado when it was printed;
// otherwise its notice says why (the head office out of reach, in its
// outage's words or that it still does not answer; no balances), or the
// database object owes it (a read that failed).
Desenlace ImprimirListadoSaldos();
