/*
 * Forwards pointer requests to the implementation last registered, doing nothing while there is
 * none; CursorEspera remembers whether it set the busy pointer and undoes only that.
 */
#include "core/Puntero.h"

namespace {
InterfazPuntero* g_puntero = nullptr;
}

void Entorno::UsarPuntero(InterfazPuntero* puntero) { g_puntero = puntero; }

void PunteroEspera() {
    if (g_puntero) g_puntero->Espera();
}

void PunteroNormal() {
    if (g_puntero) g_puntero->Normal();
}

void PunteroEsperaHastaTerminar() {
    if (g_puntero) g_puntero->EsperaHastaTerminar();
}

CursorEspera::CursorEspera() : m_activo(g_puntero && g_puntero->PonerEspera()) {}

CursorEspera::~CursorEspera() {
    if (m_activo && g_puntero) g_puntero->QuitarEspera();
}
