/*
 * Stands between the register's panels and the recording of a sale. Validar stops at the first
 * check that fails and may fill cells of an uncoded row on the way; Grabar runs none of those
 * checks, so the caller has to run Validar first. Grabar copies the panels into one local
 * PantallaVentaFull, which the recorder reads and also writes to, and passes the results back only
 * once the sale is stored.
 */
#include "registers/full/GrabacionPantallaFull.h"

#include <QLineEdit>

#include "core/Formato.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/PanelAdelantoFull.h"
#include "registers/full/PanelCabeceraFull.h"
#include "registers/full/PanelClienteFull.h"
#include "registers/full/PanelFilasFull.h"
#include "registers/full/PanelLiquidacionFull.h"
#include "registers/full/PanelPagoFull.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "ui/frmAutorizarOperacion.h"

using C = FilasVentaFull;

// Only references are kept, so the six panels must outlive this object.
GrabacionPantallaFull::GrabacionPantallaFull(PanelCabeceraFull& cabecera, PanelClienteFull& cliente,
                                             PanelFilasFull& filas, PanelAdelantoFull& adelanto,
                                             PanelLiquidacionFull& liquidacion, PanelPagoFull& pago)
    : m_cabecera(cabecera),
      m_cliente(cliente),
      m_filas(filas),
      m_adelanto(adelanto),
      m_liquidacion(liquidacion),
      m_pago(pago) {}

Desenlace GrabacionPantallaFull::Validar(int pestana, bool bLiquidaNC) {
    // A pasted amount past the bound is told before the change is figured,
    // which proposes the cash of a box the cashier typed nothing into.
    if (!m_pago.CajasValidas()) return Desenlace::No();
    // Runs before the negative-change and negative-cash checks, so that they judge the boxes as
    // they stand now.
    m_pago.CalculaVuelto();
    if (m_adelanto.FaltaPagoElegido()) {
        m_adelanto.cmdBuscaPago_Click();
        return Desenlace::No();
    }
    if (pestana == 2 && m_liquidacion.SinNotas())
        return Desenlace::No().Avisar(Icono::Ninguno, "Debe seleccionar Nota de Consumo a Liquidar");
    if (m_pago.VueltoNegativo(bLiquidaNC))
        return Desenlace::No().Avisar(Icono::Ninguno, "No se puede registrar la operacion si el vuelto es negativo");
    if (m_pago.EfectivoNegativo(bLiquidaNC))
        return Desenlace::No().Avisar(Icono::Ninguno, "No se puede registrar la operacion si el efectivo es negativo");
    if (pestana == 0) {
        FilasVentaFull& gfax = m_filas.Filas();
        for (int i = 0; i < gfax.Filas(); ++i) {
            // Only the first row without a code is treated: it gets its defaults, the sale is
            // refused and the loop ends. Fijar is used because the cell rules refuse any other
            // value on a row that has no code.
            if (!gfax.Texto(i, C::ColCodigo).isEmpty()) continue;
            auto defecto = [&](int col, const QString& valor) {
                if (gfax.Texto(i, col).isEmpty()) gfax.Fijar(i, col, valor);
            };
            // Items count from 1: row 0 shows "1". Unlike the cells below, this one is overwritten
            // even when it holds text.
            gfax.Fijar(i, C::ColItem, QString::number(i + 1));
            defecto(C::ColCantidad, "1.00");
            defecto(C::ColPrecio, "0.00");
            defecto(C::ColSigno, "0.00");
            defecto(C::ColPorcentaje, "0.00");
            defecto(C::ColCanje, "0");
            defecto(C::ColPuntos, "0.00");
            return Desenlace::No().Avisar(Icono::Ninguno, QString::fromUtf8("Debe registrar un artìculo."));
        }
    }
    // The RUC is optional, and one of blanks alone counts as none.
    if (!m_cabecera.RUC().trimmed().isEmpty())
        if (const QString motivo = MotivoRucInvalido(m_cabecera.RUC()); !motivo.isEmpty())
            return Desenlace::No().Avisar(Icono::Ninguno, motivo);
    return Desenlace::Si();
}

Desenlace GrabacionPantallaFull::Grabar(const Venta& venta, ReceptorAutorizacion& autorizacion, QWidget* ventana,
                                        TipoOperacion* tipo, int* nCodigo) {
    PantallaVentaFull p;
    p.tipo = venta.tipo;
    p.bVoucher = m_pago.VoucherEmitido();
    p.bLiquidaNC = venta.bLiquidaNC;
    p.nIdClienteLocal = m_cliente.IdClienteLocal();
    p.txtRUC = m_cabecera.RUC();
    p.txtTarjeta = m_cliente.Tarjeta();
    p.txtLocal = m_cliente.Local();
    p.txtNombres = m_cliente.Nombres();
    p.nLocalNombre = m_cliente.LocalNombre();
    // The sale's lines and its payment, as figures.
    p.lineas = m_filas.Filas().Lineas();
    m_pago.Copiar(p);
    // Comes after the payment panel's copy and before the cards: the assignment replaces p.pago
    // whole, so cards appended earlier would be lost.
    if (EsPagoAdelantado(venta.tipo)) {
        const std::optional<Pago> adelanto = m_adelanto.LeerPago();
        if (!adelanto) return Desenlace::No();
        p.pago = *adelanto;
    }
    // What each card of an accepted voucher paid.
    if (rsPagoTarjeta)
        for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i)
            p.pago.tarjetas.append({rsPagoTarjeta->Valor(i, "cod_tar").toString().trimmed(),
                                    rsPagoTarjeta->Valor(i, "descrip").toString(),
                                    Soles::DeColumna(rsPagoTarjeta->Valor(i, "Pago"))});
    m_adelanto.Copiar(p);
    m_liquidacion.Copiar(p);
    p.txtsupervisor = autorizacion.CajaSupervisor()->text();

    GrabacionVentaFull g(p);
    g.bAcceso = autorizacion.bAcceso;
    // Writes the supervisor into p, where the recorder picks it up for the discounted rows and the
    // ticket.
    g.PedirAutorizacion = [&] { return ::PedirAutorizacion(autorizacion, ventana, QString(), &p.txtsupervisor); };
    // Left unset, a repeated payment counts as not confirmed and the recording is cancelled.
    g.ConfirmarRepetido = ConfirmarRepetido;
    const Desenlace d = g.Grabar();
    // Copied back before the outcome is looked at, so a refused authorisation also clears the flag
    // in the caller.
    autorizacion.bAcceso = g.bAcceso;
    if (!d.Grabado()) return d;
    // What a liquidation leaves for the sale document that follows it.
    m_liquidacion.TomarGrabacion(p);
    *tipo = g.tipo;
    *nCodigo = g.nCodigo;
    return d;
}
