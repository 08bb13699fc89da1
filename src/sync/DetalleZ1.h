#pragma once
// The Z1 detail of a closing, recorded at the station and delivered to the
// head office by the closing and by every synchronisation.

#include "core/BaseDatos.h"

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
