#pragma once
// The numbers of the closing's two reports: the Z (main printer, row 1 of
// _Tmp1) and the Z1 (alternate printer, row 2), each a numbering of its own
// that the closing advances with the report's recording. The head office
// keeps both with the closing summary of the till (CabeceraZ: the Z1's code
// in CodigoRep, the Z's in CodigoRepZ), so a local database put back from a
// copy, whose counters are the copy's, goes on after the numbers it printed
// since instead of printing them again.

#include <QString>
#include <QtGlobal>

#include "core/Dinero.h"

struct NumeroReporteZ {
    qlonglong nNumero = 1;
    Soles nAcumulado;  // the printer's accumulated total before this report
};

// The next number of the Z (nImpresora 1) or the Z1 (2): one above the last
// this till issued, that is the printer's counter (_Tmp1.idz) or, when the
// head office answers and its latest summary of the till is one this
// station does not hold, that summary's number if it is higher; above
// maxid it starts again at 1. A failing local read, or a missing _Tmp1
// row, ends the report's attempt (ErrorReporte).
NumeroReporteZ SiguienteNumeroZ(int nImpresora);

// The code line the report prints and the summary keeps: "Código Rep. Z: "
// (nImpresora 1) or "Código Rep. Z1: " (2) and the number in six digits.
QString CodigoReporteZ(int nImpresora, qlonglong nNumero);

// The number of a code line ("Código Rep. Z1: 000042" gives 42); 0 when it
// carries none.
qlonglong NumeroDeCodigo(const QString& sCodigo);

// At start-up: each counter raised to the number of the head office's
// latest summary of the till that this station does not hold, so that a
// closing after a restore numbers on even if the head office is away by
// then. False when a local write failed (*error says why); a head office
// that does not answer changes nothing.
bool RecuperarNumeracionZ(QString* error = nullptr);
