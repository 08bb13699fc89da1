#pragma once
// The full register's checks before saving and its call to the recording,
// over its panels: what the cashier typed and picked is gathered from each
// panel into PantallaVentaFull, GrabacionVentaFull stores and prints it, and
// what a liquidation leaves for its sale document goes back to the
// liquidation panel.

#include "core/TipoOperacion.h"

class PanelAdelantoFull;
class PanelCabeceraFull;
class PanelClienteFull;
class PanelFilasFull;
class PanelLiquidacionFull;
class PanelPagoFull;
class QLineEdit;
class QWidget;
class ReceptorAutorizacion;

class GrabacionPantallaFull {
public:
    GrabacionPantallaFull(PanelCabeceraFull& cabecera, PanelClienteFull& cliente, PanelFilasFull& filas,
                          PanelAdelantoFull& adelanto, PanelLiquidacionFull& liquidacion, PanelPagoFull& pago);

    // The checks in their order, with the tab shown (0 the items, 2 the
    // liquidation) and a liquidation's follow-up under way; false after the
    // first that fails (told to the cashier; an N/C without its advance
    // payment opens the search instead).
    bool Validar(int pestana, bool bLiquidaNC);

    // What the sale is, beside what the panels hold.
    struct Venta {
        TipoOperacion tipo = TipoOperacion::Efectivo;
        bool bLiquidaNC = false;
    };
    // The recording; the supervisor's authorisation, when a discount needs
    // it, asked over `ventana` into `autorizacion`'s box. True when stored;
    // then the operation's kind and code recorded.
    bool Grabar(const Venta& venta, ReceptorAutorizacion& autorizacion, QWidget* ventana, TipoOperacion* tipo,
                int* nCodigo);

private:
    PanelCabeceraFull& m_cabecera;
    PanelClienteFull& m_cliente;
    PanelFilasFull& m_filas;
    PanelAdelantoFull& m_adelanto;
    PanelLiquidacionFull& m_liquidacion;
    PanelPagoFull& m_pago;
};
