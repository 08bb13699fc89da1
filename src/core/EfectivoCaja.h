#pragma once
// The cash the till's drawer holds, figured once for every paper and check
// that tells it: the reconciliation ("Pagos", "Total Cash", "Cash-DRW"), the
// X-1 and Z1 ("RECAUDACION", "CASH-DRW"), the cash totals of the X-1
// workbook and the check of a cash withdrawal.
//
// The drawer holds, in soles and in dollars:
// - the opening amounts of the till;
// - the cash rows of Operacion (payment rows of the registers' boletas and
//   facturas, of the O/Cs and of the liquidations, not voided): the cash
//   handed over less the change given back, each currency on its own;
// - the cash of the payments on account in cash (PADE), valid or
//   liquidated, not voided, in the currency each was taken in;
// less the withdrawals (rows of type 5, in soles).
// Nothing caps a figure: a liquidation that hands change back after a
// withdrawal takes the drawer below zero, and every paper says so.

#include <QList>

#include "core/BaseDatos.h"
#include "core/Dinero.h"

namespace NativoSqlite {
class Consulta;
}

// The rows a figure covers: a condition (" AND ...", with its values) on
// Operacion o and one on OperacionParalela o.
struct PeriodoCaja {
    Sentencia operacion, paralela;
    // The rows still open, that is everything since the last closing.
    static PeriodoCaja Abierto();
};

struct EfectivoCaja {
    Soles nCobradoSoles;  // cash rows of Operacion
    Dolares nCobradoDolares;
    Soles nAdelantosSoles;  // payments on account in cash
    Dolares nAdelantosDolares;
    Soles nRetiros;  // withdrawals
    qint64 nCuentaRetiros = 0;
    Soles nAperturaSoles;
    Dolares nAperturaDolares;
    bool bConfiguracion = false;  // the configuration row (the opening) exists

    // The cash taken in ("Total Cash") and what the drawer holds
    // ("Cash-DRW"; nothing is paid out in dollars). Each sum of the database
    // is read to the cent once (Monto::DeColumna).
    Soles EfectivoSoles() const { return nCobradoSoles + nAdelantosSoles; }
    Dolares EfectivoDolares() const { return nCobradoDolares + nAdelantosDolares; }
    Soles CajaSoles() const { return nCobradoSoles + nAdelantosSoles + nAperturaSoles - nRetiros; }
    Dolares CajaDolares() const { return nCobradoDolares + nAdelantosDolares + nAperturaDolares; }
};

// Reads the drawer over the period on the station's database. False when a
// query failed (told by the database object); a missing configuration row
// reads an opening of 0 with bConfiguracion false.
bool LeerEfectivoCaja(const PeriodoCaja& periodo, EfectivoCaja* c);
// The statements it runs, in order (the cash rows and withdrawals, the
// payments on account, the opening): for a caller that lists what it runs.
QList<Sentencia> ConsultasEfectivoCaja(const PeriodoCaja& periodo);

// The same drawer for a reader that passes over the rows of Operacion o
// itself (the reconciliation reads the open rows once for all its figures):
// the drawer's part of one row, four columns to select beside its own
// (what the row adds to the cash in soles, in dollars and to the
// withdrawals, NULL where it adds nothing, and 1 for a withdrawal), the very
// expressions LeerEfectivoCaja adds up;
Sentencia EfectivoDeFila();
// what a row read adds, its four columns from column `primera` of q, each
// read to the cent once;
void SumarEfectivoDeFila(const NativoSqlite::Consulta& q, int primera, EfectivoCaja* c);
// and the rest of the drawer over the period: the payments on account in
// cash and the opening (false when a query failed, told).
bool LeerAdelantosYApertura(const PeriodoCaja& periodo, EfectivoCaja* c);
