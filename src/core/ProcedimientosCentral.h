#pragma once
// The head office's stored procedures, done by the station itself in SQL
// that both central engines run, on the head-office connection it is given.
// Each procedure keeps the parameters, in their order, and the results the
// station's callers expect of it. Values are always bound.

class QSqlDatabase;

namespace ProcedimientosCentral {
}  // namespace ProcedimientosCentral
