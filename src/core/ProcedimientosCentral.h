#pragma once
// The head office's stored procedures, done by the station itself in SQL
// that both central engines run, on the head-office connection it is given.
// Each procedure keeps the parameters, in their order, and the results the
// station's callers expect of it. Values are always bound.

#include <QString>

#include "core/BaseDatos.h"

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
bool usp_Log_Saldos(Conexion& cnn, const QString& sFechaInicio, const QString& sFechaFin,
                    const QString& sArticulo, const QString& sLinea, int nFlag1, int nFlag2,
                    const QString& sAlmacen, Recordset& rs);

}  // namespace ProcedimientosCentral
