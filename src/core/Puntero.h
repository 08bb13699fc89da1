#pragma once
// The mouse pointer while a procedure works: the busy pointer, and back to
// the default one however many times the busy one was set. The pointer
// itself belongs to the screens' floor, which puts its implementation in
// place at start (ui/EntornoQt.h); until then there is none and these do
// nothing.

void PunteroEspera();
void PunteroNormal();
// The busy pointer from now until the window's event loop runs again: over
// the step a click starts, however it ends (nothing without a graphical
// application).
void PunteroEsperaHastaTerminar();

// The busy pointer while an object of this class lives (nothing without a
// graphical application), back to the previous one on every way out.
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    bool m_activo = false;
};

// The pointer of the graphical application.
class InterfazPuntero {
public:
    virtual ~InterfazPuntero() = default;
    // PunteroEspera, PunteroNormal and PunteroEsperaHastaTerminar.
    virtual void Espera() = 0;
    virtual void Normal() = 0;
    virtual void EsperaHastaTerminar() = 0;
    // The busy pointer over the current one: false (nothing done) without a
    // graphical application.
    virtual bool PonerEspera() = 0;
    // Back to the pointer the last PonerEspera covered.
    virtual void QuitarEspera() = 0;
};

namespace Entorno {
// Puts the pointer's implementation in place (nullptr: none). The caller
// keeps ownership.
void UsarPuntero(InterfazPuntero* puntero);
}  // namespace Entorno
