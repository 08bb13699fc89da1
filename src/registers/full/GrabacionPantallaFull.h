#pragma once
// The full register's checks before saving and its call to the recording,
// over its panels: what the cashier typed and picked is gathered from each
// panel into PantallaVentaFull, GrabacionVentaFull stores and prints it, and
// what a liquidation leaves for its sale document goes back to the
// liquidation panel.

#include <functional>

#include "core/Desenlace.h"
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
    // liquidation) and a liquidation's follow-up under way: Si() when the
    // sale may be recorded; otherwise No() after the first that fails, with
    // its reason for the register to show (none where the payment panel told
    // it at its box, or an N/C without its advance payment opened the search
    // instead).
    Desenlace Validar(int pestana, bool bLiquidaNC);

    // Asked when an advance payment by other means repeats the one recorded
    // just before it: true to record it again (the register's question).
    std::function<bool()> ConfirmarRepetido;

    // What the sale is, beside what the panels hold.
    struct Venta {
        TipoOperacion tipo = TipoOperacion::Efectivo;
        bool bLiquidaNC = false;
    };
    // The recording; the supervisor's authorisation, when a discount needs
    // it, asked over `ventana` into `autorizacion`'s box. Its outcome, for
    // the register to show; when stored, the operation's kind and code
    // recorded.
    Desenlace Grabar(const Venta& venta, ReceptorAutorizacion& autorizacion, QWidget* ventana, TipoOperacion* tipo,
                     int* nCodigo);

private:
    PanelCabeceraFull& m_cabecera;
    PanelClienteFull& m_cliente;
    PanelFilasFull& m_filas;
    PanelAdelantoFull& m_adelanto;
    PanelLiquidacionFull& m_liquidacion;
    PanelPagoFull& m_pago;
};
