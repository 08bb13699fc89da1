#pragma once
// What the closing of the till ("Reporte Z") writes in the station's own
// database, without a window: its stored step (CONFIGURACION.iCierreCaja: 1
// to 5 under way, 6 finished), the closing of the open operations and the
// next shift's code. Each step returns how it ended (Desenlace) and opens no
// box: the closing's steps (till/CierreCaja) tell the cashier.

#include <QString>

#include "core/Desenlace.h"

namespace PasosCierre {

// The closing's stored step (none or Null reads 0). False when it cannot be
// read: the database object tells why (or hands it to a holder of
// AvisosBDRetenidos).
bool LeerEstado(int& nEstado);

// Stores the step. NoGrabado, with the database's notice, when it could not.
Desenlace GuardarEstado(int nEstado);

// State 4, written inside the transaction of the closing's Z (its counters
// and paper go with it, reports/shift/ReporteXZ.h); false when it failed,
// which fails the Z's recording.
bool GuardarEstadoDeLaZ();

// Every open operation closed, the watermarks (cOperId, cOperIdP) at the
// highest closed rows and state 6, in one local transaction. NoGrabado, with
// one notice (what failed, or how to finish), when it could not: the state
// stays 5.
Desenlace CerrarOperaciones();

// The next shift's code stored (CONFIGURACION.cCodiTurno). NoGrabado, with
// one notice naming the shift that stays, when it could not.
Desenlace GuardarTurno(const QString& sNuevo, const QString& sAnterior);

}  // namespace PasosCierre
