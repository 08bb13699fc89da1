#pragma once
// The move of old sent rows to the local history tables, the last phase of a
// synchronisation run: ticket lines and advance-sale operations (with their
// product lines) older than each table's 8th newest distinct date, already
// sent, go to Operacion_Historico, OperacionParalela_Historico and
// OperacionParalelaProductoHist; history older than three months goes away.
// Factura lines, operations in force and advance payments stay live.

#include <QDate>

class frmUpdt;

namespace Historico {

// The limit of a live table ("Operacion" or "OperacionParalela"): its 8th
// newest distinct day, its oldest day when it has fewer, 1800-01-01 when it
// is empty or the query fails.
QDate FechaLimite(const char* tabla);

// The whole move in one local transaction: nothing is ever in both a live and
// a history table. False (after the database object's message): the run
// takes its error end and nothing moved.
bool PasarAHistorico(frmUpdt& w);

}  // namespace Historico
