#pragma once
// What the start-up gets ready on a thread of its own from the program's
// first moment, while the main thread builds the application and opens the
// databases: the font configuration (dozens of files and caches), Qt's font
// database built from it (every font installed), and the splash's two
// pictures. The first window would otherwise wait for each of them.

#include <QFont>

namespace InicioAdelantado {

// Starts the threads, once per process; does nothing where Qt does not use
// fontconfig. Meant to be called first thing in main, before the
// application object exists (the font configuration needs none).
void Comenzar();

// The application object exists: the thread may now read Qt's font
// database and draw the splash's title in `base` (the splash's font).
// Starts the thread first when Comenzar was not called.
void AplicacionLista(const QFont& base);

// Waits until the fonts and the pictures are ready (before the first window
// shows). Without AplicacionLista, the fonts stop after the configuration.
void Esperar();

// Waits until the threads have ended (on leaving the start-up, however it
// ends): Esperar, then what the threads let go as they end.
void Recoger();

}  // namespace InicioAdelantado
