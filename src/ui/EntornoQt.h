#pragma once
// The station's windows behind the seams of core/Entorno.h and
// core/Puntero.h: message and input boxes, the system's printers and the
// printer object, the desktop's links, the mouse pointer, and the window
// that shows a report's printing (core/AvanceImpresion.h). The program puts
// them in place at start, and so does the test station; a test then puts
// its recorders over them.

#include <QString>
#include <QStringList>

class QPrinter;

namespace EntornoQt {
// Puts every one of them in place (once; later calls do nothing), and
// holds the drawing to one thread (DibujoEnUnHilo).
void Instalar();
// Qt's raster engine splits a large fill (a form's background, a framed
// box, a progress bar) into pieces for its global thread pool, a thread per
// core, and waits for them all: a redraw of the synchronisation window would
// wake a thread per core several times a closing. At a till's sizes that
// costs more than the fill itself, and on a busy machine (the station beside the
// head office's database, several stations on one server) it takes the
// cores from the rest. The pool is held to one thread: a fill's pieces run
// one after another on it. The station uses the pool for nothing else.
void DibujoEnUnHilo();
// Draws the lines on an open printer (or a PDF printer) in the monospace font
// of that name and size, falling back to the system's fixed-pitch font when
// the font is missing; starts a new page when one is full. False when the
// printer cannot be painted on.
bool PintarLineas(QPrinter& printer, const QStringList& lineas, const QString& fuente, int puntos);
}  // namespace EntornoQt
