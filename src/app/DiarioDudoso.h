#pragma once
// What the start-up does with a log or journal beside the station's
// database that it cannot show to be the file's own (core/DiarioPropio.h):
// nothing is applied and nothing is deleted before it is read.
//
// It is read from a scratch copy (core/LecturaDiario.h) on a thread of its
// own, beneath a window that says what it does (frmRevisionDiario.h), the
// sign-in form taking input meanwhile; the room the copy needs is checked
// first. One shown not to be the file's (the copy names another till, would
// be damaged, or would take the file's numbering back) is set aside,
// renamed beside the file and never applied, and the cashier is told; one
// that changes nothing is set aside alike, said only in the error log. Any
// other is shown to a supervisor, with every document it would add, change
// or take away (by number and amount), the till's opening and the exchange
// rates it brings, and what "No" leaves out of the day's books and of what
// the head office gets; the question answers no key typed before it showed
// (Decidir). He decides, with his authorisation: applied (the start-up goes
// on and SQLite applies it as it opens the file), or set aside unapplied
// with its numbers reserved (a note beside the file,
// NumeracionReservada.json, written before the log is set aside and read
// once the configuration is: no number the log holds is issued again either
// way), or neither (the start-up stops and nothing is changed). Messages
// name the files, never where they are (the error log does).

#include <QString>
#include <functional>

#include "core/DiarioPropio.h"
#include "core/Entorno.h"

namespace DiarioDudoso {

enum class Resultado {
    Aplicar,   // applied when SQLite opens the file
    Apartado,  // set aside, never applied
    Detener,   // *mensaje holds what to tell the cashier (empty when told already)
};

// Resolves r.sDudoso.
Resultado Resolver(const QString& rutaBase, const DiarioPropio::Revision& r, QString* mensaje);

// Once the configuration is read: the numbers of a log set aside unapplied
// (the note Resolver left) reserved, its numbering rows among them (a row
// the log had made is made), and the note removed. The previous version's
// note (its series and correlatives, no "filas") is read as such: each
// series' row is that of its type. A note that cannot be read whole (not a
// plain file of one name, empty, damaged, or naming a number at or past the
// bound of the numbers, core/TopeNumeracion.h) is neither used nor
// removed: the start-up stops, saying so. False with the message to show.
bool ReservarApartados(QString* error);

// The note's path, in the station folder.
QString RutaReserva();

// A decision the start-up asks of a supervisor (a log it cannot show to be
// the file's, a file older than the till's last work): the question over
// the sign-in form (Decidir: no key typed before it showed answers it),
// then, for "Sí" or "No", his authorisation of what `motivo` says that
// answer does (an empty text: that answer needs none), checked against
// the users of `usuarios` (a copy of the file, never the file in question)
// or, when empty, of the station's open database.
struct Decision {
    Respuesta respuesta = Respuesta::Cancelar;
    bool bAutorizada = false;
    QString sSupervisor;
};
Decision PreguntarAlSupervisor(const QString& pregunta, Botones botones,
                               const std::function<QString(Respuesta)>& motivo, const QString& usuarios = QString());

}  // namespace DiarioDudoso
