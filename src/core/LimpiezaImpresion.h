#pragma once
// The print files of the work folder stay bounded whatever the number of
// sales: each ticket leaves a print file named after its document, and each
// report a dated copy, that nothing needs once they were sent to the printer.
//
// - A report's dated copy (name_ddmmyyyy.prn) is kept for kDiasCopias days
//   after the day in its name.
// - Every other print file (.prn: tickets, report blocks, the drawer's file)
//   is kept while it is among the kArchivosRecientes newest; older ones are
//   deleted as new ones are written.
// Nothing else in the work folder is touched (the lock file, the numbering
// logs, the X-1 workbooks).

#include <QString>

namespace LimpiezaImpresion {

constexpr int kArchivosRecientes = 50;
constexpr int kDiasCopias = 31;

// A print file was just written at `ruta` (in the work folder): it becomes
// the newest, and the oldest beyond kArchivosRecientes are deleted. The first
// call of the run sweeps the folder first (Depurar).
void Anotar(const QString& ruta);

// Sweeps the work folder: dated copies past their days, and print files
// beyond the newest kArchivosRecientes.
void Depurar();

// Before a report's dated copy: sweeps the folder once a day (the first
// report of the run, of a new day or of another work folder); in between,
// Anotar keeps the newest files bounded without listing the folder again.
void DepurarDelDia();

// Forgets what the run knew of the folder (tests, a new work folder).
void Reiniciar();

}  // namespace LimpiezaImpresion
