#pragma once
// The station's start-up.

class QApplication;

// Runs the start-up and then the application's event loop; returns the exit
// code of the program.
int Main(QApplication& app);
