#pragma once
// Print correlatives, printer serials and ticket header lines.

#include <QString>

extern QString sNroSerieImpresora1;
extern QString sNroSerieImpresora2;

// The next correlative of printer 1 or 2 as six digits (1 again after the
// printer's maxid), or "" on failure (the database's failure is its one
// notice: held by the recording that asked, else owed to the cashier). It is stored in
// _Tmp1 before it is returned. When the row of printer 1 or 2 is missing it
// is put back, so that the count starts at 000001 and goes on.
QString GenerarCorrelativoImpresion(int nImpresora);
// The serial of printer 1 or 2, or "".
QString ObtenerSerieImpresora(int nImpresora);
// Reloads aCabeceraImpresion from CABECERA_IMPRESION.
void CargarCabeceraImpresion();
