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
// transaction as its counters and its paper, and the reconciliation by state
// 5, stored by the reconciliation itself. A Z or Z1 whose paper never
// printed is printed when the closing resumes; one that may have come out
// already is printed again only as a copy (reports/shift/PapelCierre.h). A
// step whose database failed is told once, naming the step, and the closing
// stops there. The head office is never needed to go on: what
// it cannot take stays owed, and the synchronisation delivers it.

#include <QString>
#include <functional>

#include "core/BaseDatos.h"
#include "sync/DetalleZ1.h"

class VentanaCaja;

// The supervisor authorisation of a menu command; true when granted.
bool AutorizarSupervisor(VentanaCaja& principal, const QString& sMotivo = QString());

// What every Operaciones command does first: no authorisation granted yet,
// the report attempts from zero, the day's exchange rate asked for when there
// is none.
void PrepararOperacion(VentanaCaja& principal);
// The X report after a supervisor's authorisation of its own (sMotivo: what
// it is for, shown above the boxes).
void ReporteXAutorizado(VentanaCaja& principal, const QString& sMotivo = QString());

// "Reporte Z": confirmation, authorisation, the go/no-go check, then the
// steps from the stored state on.
void CierreDeCaja(VentanaCaja& principal);

// The closing's steps from the stored state on: the Z1 detail, the Z1, the
// Z, the reconciliation (`cuadre`, which stores state 5 when it is done)
// and the closing of the open operations. A report whose paper did not
// print stops the closing there, with a message; it prints when the
// closing resumes. False when the closing stopped (the cashier was told,
// or the reconciliation was left).
bool ContinuarCierre(VentanaCaja& principal, const std::function<bool()>& cuadre);

// Closes this till's pending Z1 headers at the head office (when reachable),
// then, in one local transaction, every open operation, the watermarks and
// state 6; sends the closed shift and tells, in one box, "Se han cerrado
// todas las operaciones." when nothing is owed to the head office, else what
// stays owed and when it goes (SincronizarCierreCaja). False (state stays 5)
// when the local recording failed.
bool BlanqueaTransacciones(VentanaCaja& principal);

// The next shift code: "01" -> "02", "09" -> "10", "99" -> "00".
QString SiguienteTurno(const QString& sTurnoActual);

// The X report of the ending shift (its own authorisation), the next shift
// code stored, the synchronisation, and the start-up again with a new
// sign-in. When the new code cannot be stored the cashier is told, the old
// shift stays and nothing restarts.
void CambioTurno(VentanaCaja& principal);

namespace CierreCaja {
// What the shift change runs to start again (by default the start-up, as
// ReiniciarPrograma runs it); tests put a recorder here.
using Reinicio = std::function<void()>;
void UsarReinicio(Reinicio f);
}  // namespace CierreCaja
