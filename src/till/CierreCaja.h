#pragma once
// The end of a period of sales: the resumable closing of the till ("Reporte
// Z"), the Z1 detail sent to the head office, the closing of the open
// operations and the shift change.
//
// The closing stores its progress in CONFIGURACION.iCierreCaja (1 to 5 while
// under way, 6 when finished) before each next step, so that a closing cut
// off at any step resumes there the next time "Reporte Z" is chosen. What a
// resumed step already did is found by its own record and not done again:
// the Z1 detail by state 2, stored with it, the Z1 report by its closing
// summary (CabeceraZ), the Z report by state 4, stored in the same local
// transaction as its counters, and the reconciliation by state 5, stored by
// the reconciliation itself. The head office is never needed to go on: what
// it cannot take stays owed, and the synchronisation delivers it.

#include <QString>
#include <functional>

#include "core/BaseDatos.h"

class frmPrincipal;

// The supervisor authorisation of a menu command; true when granted.
bool AutorizarSupervisor(frmPrincipal& principal, const QString& sMotivo = QString());

// "Reporte Z": confirmation, authorisation, the go/no-go check, then the
// steps from the stored state on.
void CierreDeCaja(frmPrincipal& principal);

// The Z1 detail of a closing: one row per till, day, warehouse, document
// type and product of the operations no earlier closing's detail counted.
// It is a recording of its own: GrabarDetalleZ1 stores it in the local
// database (EnvioZ1, EnvioZ1Detalle) under a delivery key of the station's
// own (a random number), in one local transaction with the closing's next
// state (nEstadoSiguiente, when above 0), so a closing resumed at step 1
// finds it recorded or not at all. EntregarDetallesZ1 delivers every detail
// still owed, oldest first: its header at the head office is named after its
// key ("Z1:" and the key, unique per till there), created with its rows and
// totals in one head-office transaction, and the local mark is made after
// that commit; a detail whose header is there already is only marked. It
// runs at the closing and at every synchronisation, so a detail the head
// office could not take is delivered once, whenever it answers again. A
// detail recorded stays in its own tables: the move to history and the
// purge never touch it. False: the recording failed / something is still
// owed.
bool GrabarDetalleZ1(int nEstadoSiguiente);
bool EntregarDetallesZ1();
// Both, as the closing's first step does them (bCierre: with state 2); true
// when the detail is at the head office.
bool GenerarZ1(bool bCierre);

// The rows the next recorded Z1 detail covers (its one local query), for
// callers that measure it.
bool LeerDetalleZ1(Recordset& rs);

// This till's Z1 headers still pending at the head office (state -1) set to
// closed (0); false when the head office cannot be reached or refused it.
bool CerrarCabecerasZ1(bool bMensaje);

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
// What the shift change runs to start again (by default the start-up, as
// ReiniciarPrograma runs it); tests put a recorder here.
using Reinicio = std::function<void()>;
void UsarReinicio(Reinicio f);
}  // namespace CierreCaja
