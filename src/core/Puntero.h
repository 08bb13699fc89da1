#pragma once
// The mouse pointer while a procedure works: the busy pointer, and back to
// the default one however many times the busy one was set.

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
