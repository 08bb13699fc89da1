#pragma once
// The progress of one report's printing, for the routine that sends its
// blocks. Nothing is shown until a pause is due (a print file written to a
// device or a file needs none). What shows it is put in place by the
// screens' floor (ui/frmAvanceImpresion.h: a modal window "Imprimiendo…
// bloque 3 de 12" whose pause keeps the event loop turning); without it a
// pause is a plain wait.

#include <functional>
#include <memory>

class AvanceImpresion {
public:
    explicit AvanceImpresion(int nBloques);
    ~AvanceImpresion();
    AvanceImpresion(const AvanceImpresion&) = delete;
    AvanceImpresion& operator=(const AvanceImpresion&) = delete;

    // After block nBloque (from 1) went out with no pause: the event loop
    // turns once, so windows repaint; what the cashier types or clicks waits
    // until the report has gone.
    void Enviado(int nBloque);
    // The pause after block nBloque: the progress shows that block and the
    // station waits `milisegundos`.
    void Pausa(int nBloque, int milisegundos);
    // True while a report is being sent: nothing else may print until it has
    // gone (the event loop turns meanwhile).
    static bool EnCurso();

    // What shows one report's progress.
    class Vista {
    public:
        virtual ~Vista() = default;
        virtual void Enviado(int nBloque) = 0;
        virtual void Pausa(int nBloque, int milisegundos) = 0;
    };
    // Makes the view of a report of nBloques blocks; an empty function puts
    // the plain wait back.
    using FabricaVista = std::function<std::unique_ptr<Vista>(int nBloques)>;
    static void UsarVista(FabricaVista fabrica);

private:
    std::unique_ptr<Vista> m_vista;
};
