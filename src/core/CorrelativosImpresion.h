#pragma once
// Print correlatives, printer serials and ticket header lines.

#include <QString>

extern QString sNroSerieImpresora1;
extern QString sNroSerieImpresora2;

// The next correlative of printer 1 or 2 as six digits, or "" on failure.
QString GenerarCorrelativoImpresion(int nImpresora);
// The serial of printer 1 or 2, or "".
QString ObtenerSerieImpresora(int nImpresora);
// Reloads aCabeceraImpresion from CABECERA_IMPRESION.
void CargarCabeceraImpresion();
