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
// Puts every one of them in place (once; later calls do nothing).
void Instalar();
// Draws the lines on an open printer (or a PDF printer) in the monospace font
// of that name and size, falling back to the system's fixed-pitch font when
// the font is missing; starts a new page when one is full. False when the
// printer cannot be painted on.
bool PintarLineas(QPrinter& printer, const QStringList& lineas, const QString& fuente, int puntos);
}  // namespace EntornoQt
