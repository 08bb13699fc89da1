#pragma once
// A point where the crash tests stop the station dead.
//
// When the environment variable VELQAPOS_FALLO_TRAS_ESCRITURA holds a number
// N, the process kills itself (SIGKILL, no clean-up) right after its Nth
// write (after one line "VELQAPOS_FALLO_TRAS_ESCRITURA alcanzado" on its
// error output): every statement run by clsDBAdmin::EjecutarSentencia that succeeded
// and every commit count as one, on any connection. Without the variable
// nothing happens. The tests run an operation in a child process for
// N = 1, 2, ... and check that what each kill left behind is whole
// (support/Caida.h).

namespace PuntoFallo {
// Called after each successful write or commit.
void TrasEscritura();
// Writes counted so far in this process.
int Escrituras();
}  // namespace PuntoFallo
