#pragma once
// What the till's commands (the Operaciones menu, the opening, the closing,
// the shift change) need of the window they run from: the supervisor's
// authorisation, the shift reports' state, the menus that follow the till and
// the window itself. The main window (the shell, above every subsystem) is
// one and sets itself as the current one while it is open.

#include <QString>

#include "core/TipoOperacion.h"
#include "reports/shift/ContextoReporte.h"
#include "ui/frmAutorizarOperacion.h"

class QWidget;

class VentanaCaja : public ReceptorAutorizacion, public ContextoReporte {
public:
    // The window itself: the parent of the dialogs, hidden by a shift change.
    virtual QWidget* Ventana() = 0;
    // Menu items that need an open till enabled as bApertura.
    virtual void ProcesoCaja(bool bApertura) = 0;
    // Toolbar buttons that follow the till state.
    virtual void HabilitarBotonesCaja(bool bHabilitar) = 0;
    // Loads the day's exchange rate, asking for it when there is none.
    virtual void CapturaTipoCambio() = 0;
    // At least one register operation since the last closing.
    virtual bool VerificaOperaciones() = 0;
    // The X / Z report and the X-1 / Z1 report (its kind: TipoOperacion::ReporteX
    // or ReporteZ); true when it printed.
    virtual bool ReportesEspeciales(TipoOperacion tipoReporte, const QString& sLetraReporte, bool bParcial,
                                    bool bOC) = 0;
    virtual bool ReportesEspeciales1(TipoOperacion tipoReporte, const QString& sLetraReporte, bool bParcial,
                                     bool bOC) = 0;
    // Offers the resending of the previous day's sales (an opening that
    // closed the operations of an earlier day).
    virtual void HabilitarSincronizarDiaAnterior() = 0;
    // A closing that stopped half-way: only "Reporte Z", which goes on
    // with it, is left enabled.
    virtual void CierreInterrumpido() = 0;
};

// The till's window while it is open, or nullptr.
VentanaCaja* VentanaCajaActual();
void FijarVentanaCaja(VentanaCaja* ventana);
