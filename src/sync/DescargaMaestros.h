#pragma once
// The master data a synchronisation run brings down from the head office:
// units of measure, articles (the station's products, with their activation
// and register keys), loyalty customers and their cards.
//
// Each phase takes the head-office rows created since the last copy and
// then those modified since, by the head office's own clock; without a last
// copy it takes every row. The head office's clock is read before anything
// else of the copy; the next copy starts from it, or from an earlier stamp
// a head-office transaction committed late (SellosCentral.h), so a row
// changed while a copy ran is copied by the next one rather than missed, a
// row copied is not copied again, and a second copy with nothing changed
// reads nothing. A row the station holds already is refreshed in place
// (prices, points balances, cards), one it lacks is inserted: each looked up by its key's index, nothing of a table
// held in memory. Rows handled alike give one line per batch in the progress window, a failure its own line. The rows
// go to the local database in one transaction, committed at the end of the phases whatever their outcome.
//
// The activation of the products (see Activacion in the .cpp) goes over the
// whole catalogue only when it must: a run that finds nothing changed since
// the last one costs the same with 500 articles or 500,000.

#include <QDateTime>
#include <QString>

class frmUpdt;

namespace DescargaMaestros {

// An article code as the station's product number ("000123" -> 123); false
// for codes that are not numbers of at most six digits.
bool NumeroProducto(const QString& sCodigo, qlonglong& nNumero);

// The four phases in order, advancing the bar by 10, 30, 20 and 10, copying
// what changed since `dUltima` (the head office's clock at the start of the
// last copy; invalid: every row). `dCopia` (when given) gets the head
// office's clock read before this copy read anything: what the run stores
// for the next one once it has ended well. False: the run takes its error
// end (a query failed, or freeing the keys of inactive products did).
bool Descargar(frmUpdt& w, const QDateTime& dUltima, QDateTime* dCopia = nullptr);

}  // namespace DescargaMaestros
