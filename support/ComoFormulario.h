#pragma once
// A recording run as its form runs it: the recording returns its outcome
// and the notices are shown once it is over (Mostrar), so a test's message
// recorder reads them in the order the cashier does. True when stored.

#include "core/Desenlace.h"
#include "ui/Avisos.h"

template <class G>
bool GrabarComoFormulario(G& g) {
    const Desenlace d = g.Grabar();
    Mostrar(d);
    return d.Grabado();
}

template <class A>
bool AnularComoFormulario(A& a) {
    const Desenlace d = a.Anular();
    Mostrar(d);
    return d.Grabado();
}
