#pragma once
// What the start-up does with a log or journal beside the station's
// database that it cannot show to be the file's own (core/DiarioPropio.h):
// nothing is applied and nothing is deleted before it is read.
//
// It is read from a scratch copy (core/LecturaDiario.h). One shown not to
// be the file's (the copy names another till, would be damaged, or would
// take the file's numbering back) is set aside, renamed beside the file and
// never applied, and the cashier is told; one that changes nothing is set
// aside alike, said only in the error log. Any other is shown to a
// supervisor (its documents and their total) who decides, with his
// authorisation: applied (the start-up goes on and SQLite applies it as it
// opens the file), or set aside unapplied with its numbers reserved (a note
// beside the file, NumeracionReservada.json, written before the log is set
// aside and read once the configuration is: no number the log holds is
// issued again either way), or neither (the start-up stops and nothing is
// changed).

#include <QString>

#include "core/DiarioPropio.h"

namespace DiarioDudoso {

enum class Resultado {
    Aplicar,   // applied when SQLite opens the file
    Apartado,  // set aside, never applied
    Detener,   // *mensaje holds what to tell the cashier (empty when told already)
};

// Resolves r.sDudoso.
Resultado Resolver(const QString& rutaBase, const DiarioPropio::Revision& r, QString* mensaje);

// Once the configuration is read: the numbers of a log set aside unapplied
// (the note Resolver left) reserved, and the note removed. False with the
// message to show.
bool ReservarApartados(QString* error);

// The note's path, in the station folder.
QString RutaReserva();

}  // namespace DiarioDudoso
