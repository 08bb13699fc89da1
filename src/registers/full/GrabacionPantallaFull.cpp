#include "registers/full/GrabacionPantallaFull.h"

#include <QLineEdit>

#include "core/Entorno.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/PanelAdelantoFull.h"
#include "registers/full/PanelCabeceraFull.h"
#include "registers/full/PanelClienteFull.h"
#include "registers/full/PanelFilasFull.h"
#include "registers/full/PanelLiquidacionFull.h"
#include "registers/full/PanelPagoFull.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "ui/frmAutorizarOperacion.h"

using C = FilasVentaFull;

GrabacionPantallaFull::GrabacionPantallaFull(PanelCabeceraFull& cabecera, PanelClienteFull& cliente,
                                             PanelFilasFull& filas, PanelAdelantoFull& adelanto,
                                             PanelLiquidacionFull& liquidacion, PanelPagoFull& pago)
    : m_cabecera(cabecera),
      m_cliente(cliente),
      m_filas(filas),
      m_adelanto(adelanto),
      m_liquidacion(liquidacion),
      m_pago(pago) {}

bool GrabacionPantallaFull::Validar(int pestana, bool bLiquidaNC) {
    // A pasted amount past the bound is told before the change is figured,
    // which proposes the cash of a box the cashier typed nothing into.
    if (!m_pago.CajasValidas()) return false;
    m_pago.CalculaVuelto();
    if (m_adelanto.FaltaPagoElegido()) {
        m_adelanto.cmdBuscaPago_Click();
        return false;
    }
    if (pestana == 2 && m_liquidacion.SinNotas()) {
        MsgBox("Debe seleccionar Nota de Consumo a Liquidar", Icono::Ninguno);
        return false;
    }
    if (m_pago.VueltoNegativo(bLiquidaNC)) {
        MsgBox("No se puede registrar la operacion si el vuelto es negativo", Icono::Ninguno);
        return false;
    }
    if (m_pago.EfectivoNegativo(bLiquidaNC)) {
        MsgBox("No se puede registrar la operacion si el efectivo es negativo", Icono::Ninguno);
        return false;
    }
    if (pestana == 0) {
        FilasVentaFull& gfax = m_filas.Filas();
        for (int i = 0; i < gfax.Filas(); ++i) {
            if (!gfax.Texto(i, C::ColCodigo).isEmpty()) continue;
            auto defecto = [&](int col, const QString& valor) {
                if (gfax.Texto(i, col).isEmpty()) gfax.Fijar(i, col, valor);
            };
            gfax.Fijar(i, C::ColItem, QString::number(i + 1));
            defecto(C::ColCantidad, "1.00");
            defecto(C::ColPrecio, "0.00");
            defecto(C::ColSigno, "0.00");
            defecto(C::ColPorcentaje, "0.00");
            defecto(C::ColCanje, "0");
            defecto(C::ColPuntos, "0.00");
            MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
            return false;
        }
    }
    return ::ValidarRUC(m_cabecera.RUC());
}

bool GrabacionPantallaFull::Grabar(const Venta& venta, ReceptorAutorizacion& autorizacion, QWidget* ventana,
                                   int* iTipoOper, int* nCodigo) {
    PantallaVentaFull p;
    p.iTipoVenta = venta.iTipoVenta;
    p.piEmitevoucher = m_pago.VoucherEmitido() ? 1 : 0;
    p.bLiquidaNC = venta.bLiquidaNC;
    p.nIdClienteLocal = m_cliente.IdClienteLocal();
    p.txtRUC = m_cabecera.RUC();
    p.txtTarjeta = m_cliente.Tarjeta();
    p.txtLocal = m_cliente.Local();
    p.txtNombres = m_cliente.Nombres();
    p.nLocalNombre = m_cliente.LocalNombre();
    m_pago.Copiar(p);
    m_adelanto.Copiar(p);
    m_liquidacion.Copiar(p);
    p.txtsupervisor = autorizacion.CajaSupervisor()->text();

    GrabacionVentaFull g(p, m_filas.Filas());
    g.bAcceso = autorizacion.bAcceso;
    g.PedirAutorizacion = [&] { return ::PedirAutorizacion(autorizacion, ventana, QString(), &p.txtsupervisor); };
    const bool grabada = g.Grabar();
    autorizacion.bAcceso = g.bAcceso;
    if (!grabada) {
        if (g.bFocoPagoAdelantado) m_adelanto.EnfocarImporte(false);
        if (g.bFocoPADEDolares) m_adelanto.EnfocarImporte(true);
        return false;
    }
    // What a liquidation leaves for the sale document that follows it.
    m_liquidacion.TomarGrabacion(p);
    *iTipoOper = g.iTipoOper;
    *nCodigo = g.nCodigo;
    return true;
}
