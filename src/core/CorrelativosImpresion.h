#pragma once
// Print correlatives, printer serials and ticket header lines.

#include <QString>

extern QString sNroSerieImpresora1;
extern QString sNroSerieImpresora2;

// The serial of printer 1 or 2, or "".
QString ObtenerSerieImpresora(int nImpresora);
