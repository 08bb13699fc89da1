#pragma once
// What the shift reports keep in the main window while they run: the line
// buffer, the attempt counter of the report being printed, bCerrar (True
// once a report has printed; the reconciliation's closing step requires it),
// the menus that a Z switches to the till-closed state, and the window that
// tells a failed attempt before the next one (the reports open no box).
//
// frmPrincipal is the station's one context; a caller without a window
// (tests, a closing run elsewhere) uses EstadoReportes.

#include <functional>

#include "core/Desenlace.h"
#include "reports/shift/BufferReporte.h"

class ContextoReporte {
public:
    virtual ~ContextoReporte() = default;
    virtual BufferReporte& BufferLineas() = 0;
    // 0 from the menu, 1 on the first attempt of a report of the closing;
    // raised by each retry and set back to 0 when a report gives up.
    virtual int& IntentoReporte() = 0;
    virtual bool& CerrarHabilitado() = 0;
    // The menus in the till-open (true) or till-closed (false) state.
    virtual void ProcesoCajaReporte(bool bApertura) = 0;
    // What a failed attempt of a report met (a paper that did not print,
    // the report's description), before the report runs it again: the
    // window shows it now, so that the cashier can mend the printer first.
    virtual void AvisarIntento(const Desenlace& d) = 0;
};

// A context of its own, without a window.
class EstadoReportes : public ContextoReporte {
public:
    BufferReporte buffer;
    int nIntentoReporte = 0;
    bool bCerrar = false;
    std::function<void(bool)> alCambiarCaja;  // optional
    // The notices of the failed attempts, in order: kept, no window shows
    // them.
    Desenlace intentos;
    BufferReporte& BufferLineas() override { return buffer; }
    int& IntentoReporte() override { return nIntentoReporte; }
    bool& CerrarHabilitado() override { return bCerrar; }
    void ProcesoCajaReporte(bool bApertura) override {
        if (alCambiarCaja) alCambiarCaja(bApertura);
    }
    void AvisarIntento(const Desenlace& d) override { intentos.avisos += d.avisos; }
};
