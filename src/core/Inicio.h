#pragma once
// The station's start-up.

class QApplication;

// Runs the start-up and then the application's event loop; returns the exit
// code of the program.
int Main(QApplication& app);

// False when the computer's date lies before the day of the newest stored
// operation (only checked while the head office is reachable).
bool ValidarFechaSistema();
