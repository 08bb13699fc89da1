#pragma once
// The form's side of what the cashier is told: the notices a step returned
// (its Desenlace) and those the rooms below the forms left owed
// (core/AvisosDebidos.h: the database object's failures no step
// held, an outage's start and end, a paper that did not print outside a
// recording), each in one box, once, in order.
//
// A form that ran a recording shows its outcome with Mostrar once the
// recording and its paper are done: its own notices, then whatever became
// owed on the way (the head office that went away during the sale). What
// becomes owed under a window outside a recording (a list read, a look-up)
// is shown as soon as that window's step has returned to the event loop,
// never while a box, a report's printing or another showing is under way.

#include "core/Desenlace.h"

// Shows the outcome's notices, one box each, in order, then those owed
// (unless a step is under way, AvisosDebidos::Paso: they wait for its end).
void Mostrar(const Desenlace& d);
// Shows the notices owed now, one box each, in order (a window that met
// them and wants them told before its next step).
void MostrarAvisosDebidos();

namespace AvisosPantalla {
// Puts the form side in place: what becomes owed is shown once the
// window's step is over (EntornoQt::Instalar calls it; once is enough).
void Instalar();
// A box of the station's own is open (the message, question and input
// boxes): nothing owed is shown over it. While one lives.
class CajaAbierta {
public:
    CajaAbierta();
    ~CajaAbierta();
    CajaAbierta(const CajaAbierta&) = delete;
    CajaAbierta& operator=(const CajaAbierta&) = delete;
};
}  // namespace AvisosPantalla
