#pragma once
// The next start after a commit the disk left unknown (core/Grabacion.h):
// the note left by the stop names the recording, and only that: where to
// look and which document it should be. What is told and printed comes
// from what the station's database holds.

namespace GrabacionIncierta {
// At the start-up, once the station's database is open and the printers
// read: a note left by such a stop is settled and removed. The document it
// names, found stored with that number: its ticket, never printed, rebuilt
// from its rows as a reprint rebuilds it, printed if the cashier says so.
// Not stored: said so. Stored as another document, or a note that names
// nothing: the cashier is asked to check the last operation; nothing is
// printed. An advance-sale document still pending at the station is told
// and finished by the completion that follows at the start. True when there
// was a note.
bool AvisarAlIniciar();
}  // namespace GrabacionIncierta
