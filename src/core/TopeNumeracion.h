#pragma once
// The one bound of every number the station issues, stores or reserves: a
// document's number (facturas, boletas, O/C, notes, payments, liquidations),
// an operation code (Operacion's and OperacionParalela's), the local code of
// a document the head office keeps, and every number a reserved-numbers
// note holds.
//
// The head office keeps them in 32-bit integer columns (PostgreSQL's
// `integer`: 2,147,483,647 at most); the station's SQLite columns take more,
// and the head office's SQLite file too, but a number is one number at both
// ends. So no number reaches kTope: the highest the station issues is
// kMayor, the highest one plus one still fits wherever it is kept or added,
// and a number at the bound or past it (in a note, a numbering row, the head
// office) is one no station issued. The number after kMayor is refused with
// its reason, never wrapped; nothing is stored or printed then.
//
// Every numbering asks here: the operation codes (SiguienteCodigoOperacion),
// the registers' and the advance sales' documents (registers/quick/
// Numeracion.h, advance_sales/NumeracionVentaFutura.h), the head office's
// documents' local code (advance_sales/GrabacionCentralLocal), and the
// reserved-numbers note (app/DiarioDudoso) with the log it comes from
// (core/LecturaDiario).

#include <QString>
#include <QtGlobal>

namespace TopeNumeracion {

constexpr qint64 kTope = 2147483647;
constexpr qint64 kMayor = kTope - 1;

// A number the station may issue, store or reserve: 0 (none) up to kMayor.
constexpr bool Cabe(qint64 n) { return n >= 0 && n <= kMayor; }

// The number after `ultimo` (1 after none or a negative one), when it fits.
bool Siguiente(qint64 ultimo, qint64* siguiente);
// The same, or kTope itself when it does not fit: for a numbering that
// hands its number to the check every document's number goes through
// (CorregirNumeroDocumento), which refuses it with its reason.
qint64 SiguienteOTope(qint64 ultimo);

// A number with its thousands ("2,147,483,646"), as the messages give it.
QString Miles(qint64 n);

// Why the next document of a series is refused ("La numeración de la serie
// 001 llegó al mayor número ..."), for the cashier.
QString MotivoDocumento(const QString& sSerie);
// Why the next operation is refused: its codes reached the bound.
QString MotivoOperacion();

// The station's next operation code: the highest of its table plus one (1
// on an empty table): OperacionParalela's for the advance-sale operations,
// Operacion's for the others (sales, voids, withdrawals, report markers).
// False when the query failed (the database object told it; *sMotivo is
// left empty) or the code would pass kMayor (*sMotivo says so, untold).
bool SiguienteCodigoOperacion(bool bParalela, qint64* nCodigo, QString* sMotivo);

}  // namespace TopeNumeracion
