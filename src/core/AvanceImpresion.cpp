/*
 * Counts the reports being sent and forwards each one's progress to a view chosen once, at
 * construction.
 */
#include "core/AvanceImpresion.h"

#include <QThread>

namespace {

int g_enCurso = 0;  // reports being sent now
AvanceImpresion::FabricaVista g_fabrica;

// Without a window: nothing to repaint, and a pause is a wait.
class EsperaSimple : public AvanceImpresion::Vista {
public:
    void Enviado(int) override {}
    void Pausa(int, int milisegundos) override { QThread::msleep(static_cast<unsigned long>(milisegundos)); }
};

}  // namespace

AvanceImpresion::AvanceImpresion(int nBloques) {
    if (g_fabrica) m_vista = g_fabrica(nBloques);
    // Also covers a factory that gives null, so the calls below need no check.
    if (!m_vista) m_vista = std::make_unique<EsperaSimple>();
    ++g_enCurso;
}

AvanceImpresion::~AvanceImpresion() {
    // The view goes first, so EnCurso() is still true during its destruction.
    m_vista.reset();
    --g_enCurso;
}

bool AvanceImpresion::EnCurso() { return g_enCurso > 0; }

void AvanceImpresion::Enviado(int nBloque) { m_vista->Enviado(nBloque); }

void AvanceImpresion::Pausa(int nBloque, int milisegundos) { m_vista->Pausa(nBloque, milisegundos); }

// A report already under way keeps its view.
void AvanceImpresion::UsarVista(FabricaVista fabrica) { g_fabrica = std::move(fabrica); }
