#pragma once
// The master data a synchronisation run brings down from the head office:
// units of measure, articles (the station's products, with their activation
// and register keys), loyalty customers and their cards.
//
// Each phase takes the head-office rows created since the last
// synchronisation date and then those modified since; without a date it takes
// every row. A row the station holds already is refreshed in place (prices,
// points balances, cards), one it lacks is inserted: each looked up by its
// key's index, nothing of a table held in memory. Rows handled alike give
// one line per batch in the progress window, a failure its own line. The
// rows go to the local database in one transaction, committed at the end of
// the phases whatever their outcome.
//
// The activation of the products (see Activacion in the .cpp) goes over the
// whole catalogue only when it must: a run that finds nothing changed since
// the last one costs the same with 500 articles or 500,000.

#include <QString>

class frmUpdt;

namespace DescargaMaestros {

// An article code as the station's product number ("000123" -> 123); false
// for codes that are not numbers of at most six digits.
bool NumeroProducto(const QString& sCodigo, qlonglong& nNumero);

// The four phases in order, advancing the bar by 10, 30, 20 and 10. False:
// the run takes its error end (a query failed, or freeing the keys of
// inactive products did).
bool Descargar(frmUpdt& w, const QString& sFechaUltima);

}  // namespace DescargaMaestros
