#pragma once
// Points where the tests make the station fail as a crash or a failing disk
// would.
//
// When the environment variable VELQAPOS_FALLO_TRAS_ESCRITURA holds a number
// N, the process kills itself (SIGKILL, no clean-up) right after its Nth
// write (after one line "VELQAPOS_FALLO_TRAS_ESCRITURA alcanzado" on its
// error output): every statement run by clsDBAdmin::EjecutarSentencia that succeeded
// and every commit count as one, on any connection; with
// VELQAPOS_FALLO_CON_PAPEL=1 set too, so does every paper (a ticket, a block
// of a report) a printer took. Without the variable nothing happens. The
// tests run an operation in a child process for N = 1, 2, ... and check that
// what each kill left behind is whole (support/Caida.h).
//
// Tests in the process itself make the station's own database fail: every
// write refused as a disk refuses it, or a commit whose sync failed. Nothing
// is changed unless a test asks for it.

namespace PuntoFallo {
// Called after each successful write or commit.
void TrasEscritura();
// Called after each paper a printer took.
void TrasPapel();
// Writes counted so far in this process.
int Escrituras();

// Tests: from now on every write to the station's own database (a statement
// or a commit) is refused, without running, with `codigo`, SQLite's
// extended result code (13: the disk is full); 0 ends it.
void RechazarEscriturasLocales(int codigo);
// The code those writes are refused with (0: none is).
int EscrituraLocalRechazada();
// Tests: the `n`th commit of the station's own database from now on
// (1: the next) reports the I/O error of a sync that failed
// (SQLITE_IOERR_FSYNC), after committing when `bConfirmada` (what the disk
// kept is stored), else instead of it (it is not).
void FallarSincronizacionLocal(int n, bool bConfirmada);
// At a commit of the station's own database: 0 commit as ever; 1 commit,
// then report the failed sync; 2 report it without committing.
int SincronizacionLocal();
}  // namespace PuntoFallo
