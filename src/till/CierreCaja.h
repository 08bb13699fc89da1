#pragma once
// The end of a period of sales: the resumable closing of the till ("Reporte
// Z"), the Z1 detail sent to the head office, the closing of the open
// operations and the shift change.
//
// The closing stores its progress in CONFIGURACION.iCierreCaja (1 to 5 while
// under way, 6 when finished) before each next step, so that a closing cut
// off at any step resumes there the next time "Reporte Z" is chosen. What a
// resumed step already did is found by its own record and not done again:
// the Z1 detail by its header at the head office (named after the closing),
// the Z1 report by its closing summary (CabeceraZ), the Z report by state 4,
// stored in the same local transaction as its counters, and the
// reconciliation by state 5, stored by the reconciliation itself.

#include <QString>
#include <functional>

#include "core/BaseDatos.h"

class frmPrincipal;

// The supervisor authorisation of a menu command; true when granted.
bool AutorizarSupervisor(frmPrincipal& principal, const QString& sMotivo = QString());

// "Reporte Z": confirmation, authorisation, the go/no-go check, then the
// steps from the stored state on.
void CierreDeCaja(frmPrincipal& principal);

// The Z1 detail of the operations since the last closing, sent under one
// head-office header with its rows and totals in one head-office transaction
// (bCierre: header state -1, else -2). The header carries the closing's name
// (the last closing's watermarks, which move only when this closing ends),
// so a closing resumed after the commit finds it and sends nothing again. When the head office cannot take
// it, the watermarks it counts from stay stored as pending
// (CONFIGURACION.cZ1PendOperId/cZ1PendOperIdP) and the next try, the next
// closing's included, sends that whole period once. True when the detail
// is at the head office.
bool GenerarZ1(bool bCierre);

// The Z1 detail a finished closing could not send (its pending bounds),
// sent by the synchronisation: the period from the pending bounds to the
// watermarks that closing left, under that closing's name ("Z1:" and the
// bounds), header, rows and totals in one head-office transaction; the
// pending bounds are cleared only after the commit. Nothing is sent when
// nothing is owed, while a closing is under way (the period has no end yet),
// or when the head office already has it (under that name, or with the next
// closing's detail); a next closing that finds it there counts from its own
// watermarks. True when nothing is owed any more, false when it is still
// pending (head office unreachable, a refused statement).
bool EnviarZ1Pendiente();

// The rows the next GenerarZ1 sends (its one local query), for callers that
// measure it.
bool LeerDetalleZ1(Recordset& rs);

// The closing name of the Z1 detail the next GenerarZ1 sends.
QString NombreCierreZ1();

// Closes this till's pending Z1 headers at the head office (when reachable),
// then, in one local transaction, every open operation, the watermarks and
// state 6; sends the closed shift and tells "Se han cerrado todas las
// operaciones.". False (state stays 5) when the local recording failed.
bool BlanqueaTransacciones(frmPrincipal& principal);

// The next shift code: "01" -> "02", "09" -> "10", "99" -> "00".
QString SiguienteTurno(const QString& sTurnoActual);

// The X report of the ending shift (its own authorisation), the next shift
// code stored, the synchronisation, and the start-up again with a new
// sign-in. When the new code cannot be stored the cashier is told, the old
// shift stays and nothing restarts.
void CambioTurno(frmPrincipal& principal);

namespace CierreCaja {
// What the shift change runs to start again (by default the start-up Main);
// tests put a recorder here.
using Reinicio = std::function<void()>;
void UsarReinicio(Reinicio f);
}  // namespace CierreCaja
