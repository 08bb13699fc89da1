#pragma once
// The end of the program and its new start, as the screens may ask for
// them. The start-up (Inicio) runs the event loop, marks it running here and
// says how it runs again; the sign-in form ends the program through
// TerminarPrograma and a shift change starts it again through
// ReiniciarPrograma, without reaching into the start-up itself.

#include <functional>

// Ends the program with the exit code: the running event loop stops. Before
// that loop runs (and in tests) the request is only recorded here.
void TerminarPrograma(int codigo);
extern bool bProgramaTerminado;
extern int nCodigoSalida;

// Runs the start-up again from the running program (a shift change): what
// the start-up set with FinPrograma::UsarReinicio; nothing before it did.
void ReiniciarPrograma();

namespace FinPrograma {
// Whether the start-up's event loop is running (set by the start-up only).
bool BucleEnMarcha();
void MarcarBucle(bool bEnMarcha);
// How the program starts again (set by the start-up only).
void UsarReinicio(std::function<void()> f);
}  // namespace FinPrograma
