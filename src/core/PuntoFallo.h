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

namespace PuntoFallo {
// Called after each successful write or commit.
void TrasEscritura();
// Called after each paper a printer took.
void TrasPapel();
// Writes counted so far in this process.
int Escrituras();
}  // namespace PuntoFallo
