#pragma once
// The station's start-up and the end of the program.

#include <QString>

#include "core/FinPrograma.h"

class QApplication;

// The program's entry point. Runs the start-up and, the first time, the
// application's event loop; returns the exit code. Called again while the
// program runs (shift change), it runs the start-up once more and returns
// at once, leaving the running loop in charge (a start-up that fails then
// ends the program).
int Main(QApplication& app);

// What the program sets up once, before its first start-up (Main calls it):
// its screens, the width of windows against their titles, and how a
// synchronisation and a shift change reach the sign-in form.
void PrepararPrograma();

// The steps of the start-up up to the sign-in form shown. False when the
// program must end (the reason was shown).
bool EjecutarInicio();

// The start-up's first step: this process takes the single-copy lock of the
// station folder (held until the program ends), whatever its work folder.
// False with the message to show when another copy holds it or the lock
// file cannot be made.
bool EsCopiaUnica(QString* mensaje);

// sArchivoConfig, and the customer database's online and offline flags off.
void InicializarVariables();
// A head office made by an earlier version of the station brought up to this
// version's schema (when it answers; a failure goes to the error log).
void ActualizarEsquemaCentral();
// nIGV from the head office's parameter 'IGV', stored in the configuration.
// Unchanged when the head office cannot be reached.
void LeerIGV();
// Sends the loyalty data recorded while the customer database was
// unreachable; what stays owed told in one box.
void SincronizarPuntosInicio();
// A finished (6) or unset closing state becomes 0; 1 to 5 (a closing under
// way) stay. False, with the description in *error, when the state could not
// be stored.
bool RepararEstadoCierre(QString* error = nullptr);
