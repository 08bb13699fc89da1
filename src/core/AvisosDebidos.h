#pragma once
// What the cashier is owed that no outcome carries: a room below the forms
// (the database object and the keeper of the central databases' outages,
// the printers) met something the cashier is to know while no step held it
// for its own notice (a read that failed under a window, an outage that
// began or ended, a paper that did not print outside a recording). Nothing
// here opens a box: the form or window that called the room shows what is
// owed once its step is over (ui/Avisos.h: after a recording's own notices
// and its paper; else as soon as the window's step has returned). The queue
// only holds the notices, in the order they became owed; whoever owes one
// decides it (the outage keeper its starts and ends, core/BaseDatos.h).

#include <QList>
#include <QString>
#include <functional>

#include "core/Desenlace.h"

namespace AvisosDebidos {
// A notice owed (an empty text owes nothing); an empty title is the
// program's.
void Deber(Icono icono, const QString& sTexto, const QString& sTitulo = QString());
// A notice owed under its owner's key (an outage's start or end): until it
// is shown the owner may word it anew (Deber again under the key: it keeps
// its place) or take it back.
void Deber(const QString& sClave, Icono icono, const QString& sTexto);
// Whether the notice under that key is owed (not shown yet).
bool Debido(const QString& sClave);
// Takes it back; true when it was owed.
bool Retirar(const QString& sClave);
// Takes every notice owed, in order.
QList<Desenlace::Aviso> Tomar();
// Whether anything is owed.
bool Hay();
// The form side's call whenever something becomes owed (it shows it once
// the window's step is over); empty: none.
void AlDeber(std::function<void()> aviso);
// Drops everything owed (a fresh process: tests; a station that stops).
void Olvidar();
// A step under way whose window tells what it met once it ends, after its
// last paper (a step someone asked for, PasoPedido in core/BaseDatos.h: a
// closing's papers, a synchronisation's run, whose window turns the event
// loop as it goes): nothing owed is shown while one lives; when the last
// one ends, the form side hears of what is owed.
class Paso {
public:
    Paso();
    ~Paso();
    Paso(const Paso&) = delete;
    Paso& operator=(const Paso&) = delete;
    static bool EnCurso();
};
}  // namespace AvisosDebidos
