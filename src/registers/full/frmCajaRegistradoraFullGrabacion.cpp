/*
 * Checks the sale on screen and records it. ValidarVenta stops at the first check that fails and
 * returns false; GrabarVentaFull does not call it, so the caller must run it first.
 * GrabarVentaFull copies the boxes into a PantallaVentaFull, hands that and the grid rows to
 * GrabacionVentaFull, and copies the results back. On success the screen is reset for a new sale,
 * while a failed recording leaves the boxes filled. bLiquidaNC, which marks the document that
 * follows a liquidation, relaxes some checks and decides what is cleared at the end.
 */
#include "registers/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include "core/Entorno.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/quick/CalculoVuelto.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/VentaRapida.h"

// ---- checks before saving ---------------------------------------------------------------------

namespace {
using C = FilasVentaFull;
using CajaFull::CodigoDeTexto;
}  // namespace

bool frmCajaRegistradoraFull::ValidarVenta() {
    // The change is worked out again first, since the checks below read the change boxes.
    CalculaVuelto();
    // isHidden looks at the frame's own state, so the check also holds while the frame is merely
    // out of sight on another tab.
    if (!frapade->isHidden() && txtPADE->text().isEmpty()) {
        cmdBuscaPago_Click();
        return false;
    }
    if (SSTab1->currentIndex() == 2 && lvwTX[1]->topLevelItemCount() == 0) {
        MsgBox("Debe seleccionar Nota de Consumo a Liquidar", Icono::Ninguno);
        return false;
    }
    // A cash box that holds no amount within the bound (pasted "1e16" or
    // a figure past 9,999,999.99) is told as such, before its leading digits
    // are taken for an amount; the box gets the focus.
    for (const auto& [caja, nombre] : {std::pair{txtEfectivoSoles, "Efectivo (S/.)"},
                                       std::pair{txtEfectivoDolares, "Efectivo (U$)"},
                                       std::pair{txtVueltoDolares, "Vuelto (U$)"}}) {
        if (CalculoVuelto::CajaValida(caja->text(), QString::fromUtf8(nombre))) continue;
        // Focus is moved only to a box that can take it; the sale is stopped either way.
        if (caja->isEnabled() && caja->isVisible()) caja->setFocus();
        return false;
    }
    auto monto = [](QLineEdit* c) { return VentaRapida::ValorCantidad(c->text()); };
    // Zero passes. For the document after a liquidation a negative change in soles is let through:
    // -5.00 passes with bLiquidaNC set and stops the sale without it. Negative change in dollars
    // stops it in both cases.
    if (monto(txtVueltoDolares) < 0 || (!bLiquidaNC && monto(txtVueltoSoles) < 0)) {
        MsgBox("No se puede registrar la operacion si el vuelto es negativo", Icono::Ninguno);
        return false;
    }
    if (monto(txtEfectivoSoles) < 0 || (!bLiquidaNC && monto(txtEfectivoDolares) < 0)) {
        MsgBox("No se puede registrar la operacion si el efectivo es negativo", Icono::Ninguno);
        return false;
    }
    if (SSTab1->currentIndex() == 0) {
        // Stops at the first row without a code, after completing it so that the operator finds a
        // usable line. Only empty cells get a default, so a quantity already typed stays; the item
        // number is always rewritten, the row at index 2 becoming "3".
        for (int i = 0; i < gfax->Filas(); ++i) {
            if (!gfax->Texto(i, C::ColCodigo).isEmpty()) continue;
            auto defecto = [&](int col, const QString& valor) {
                if (gfax->Texto(i, col).isEmpty()) gfax->Fijar(i, col, valor);
            };
            gfax->Fijar(i, C::ColItem, QString::number(i + 1));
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
    // The RUC check comes last and its answer is the answer of the whole method.
    return ::ValidarRUC(txtRUC->text());
}

// The order matters: the pending edit reaches the rows, then the totals are worked out, then the
// boxes are copied. Copying earlier would record amounts that lack the last edit.
void frmCajaRegistradoraFull::GrabarVentaFull() {
    // The grid hands a pending edit to its rows.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != TDBGrid1 && TDBGrid1->isAncestorOf(editor))
        TDBGrid1->setFocus(Qt::OtherFocusReason);
    // Once a voucher has been issued the boxes hold the amounts it filled in, and recalculating
    // could replace them.
    if (piEmitevoucher != 1) {
        CalculaTotales();
        CalculaVuelto();
    }
    PantallaVentaFull p;
    p.iTipoVenta = iTipoVenta;
    p.piEmitevoucher = piEmitevoucher;
    p.bLiquidaNC = bLiquidaNC;
    p.nIdClienteLocal = nIdClienteLocal;
    p.txtRUC = txtRUC->text();
    p.txtTarjeta = txtTarjeta->text();
    p.txtLocal = txtLocal->text();
    p.txtNombres = txtNombres->text();
    p.txtSoles = txtSoles->text();
    p.txtDolares = txtDolares->text();
    p.txtEfectivoSoles = txtEfectivoSoles->text();
    p.txtEfectivoDolares = txtEfectivoDolares->text();
    p.txtVueltoSoles = txtVueltoSoles->text();
    p.txtVueltoDolares = txtVueltoDolares->text();
    p.txtPagoAdelantado = txtPagoAdelantado->text();
    p.txtPADEDolares = txtPADEDolares->text();
    p.txtliqefectivosoles = txtliqefectivosoles->text();
    p.txtliqefectivodolares = txtliqefectivodolares->text();
    p.txtliqvueltosoles = txtliqvueltosoles->text();
    p.ttxliqvueltodolares = ttxliqvueltodolares->text();
    p.txtliqpade = txtliqpade->text();
    p.txtLiq = txtLiq->text();
    p.txtTX = txtTX->text();
    p.txtTotalPA = txtTotalPA->text();
    p.txtGlosa = txtGlosa->text();
    p.txtsupervisor = txtsupervisor->text();
    // List 0 goes to aOperaciones0 and list 1 to aOperaciones1, each in screen order, with the
    // code taken from the first column.
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < lvwTX[i]->topLevelItemCount(); ++r)
            (i == 0 ? p.aOperaciones0 : p.aOperaciones1) << CodigoDeTexto(lvwTX[i]->topLevelItem(r)->text(0));

    GrabacionVentaFull g(p, *gfax);
    g.bAcceso = bAcceso;
    // The authorisation runs during Grabar and is given p's own supervisor field, because the copy
    // from the hidden box was made before. The lambda holds p by reference, so p must outlive the
    // call.
    g.PedirAutorizacion = [this, &p] { return ::PedirAutorizacion(*this, this, QString(), &p.txtsupervisor); };
    const bool grabada = g.Grabar();
    // Kept on failure too, so it has to come before the early return.
    bAcceso = g.bAcceso;
    if (!grabada) {
        if (g.bFocoPagoAdelantado) txtPagoAdelantado->setFocus(Qt::OtherFocusReason);
        if (g.bFocoPADEDolares) txtPADEDolares->setFocus(Qt::OtherFocusReason);
        return;
    }
    // These results are taken over only from a recording that succeeded.
    iEfectivo = g.iEfectivo;
    iVuelto = g.iVuelto;
    iVueltoDolares = g.iVueltoDolares;
    nProducto = g.nProducto;
    // Remembers whether this sale was itself the follow-up, because bLiquidaNC is reset below
    // before the liquidation's boxes are cleared.
    const bool bSeguimiento = bLiquidaNC;
    // What a liquidation leaves for the sale document that follows it.
    txtliqefectivosoles->setText(p.txtliqefectivosoles);
    txtliqefectivodolares->setText(p.txtliqefectivodolares);
    txtliqvueltosoles->setText(p.txtliqvueltosoles);
    ttxliqvueltodolares->setText(p.ttxliqvueltodolares);
    txtliqpade->setText(p.txtliqpade);
    txtLiq->setText(p.txtLiq);
    bLiquidaNC = false;
    // The follow-up document recorded: the liquidation's boxes are done.
    if (bSeguimiento) LimpiarLiquidacion();
    // The rows are emptied before MostrarGrilla, so the grid is drawn from the cleared rows.
    gfax->Reiniciar();
    MostrarGrilla();
    txtEfectivoSoles->setProperty("Tag", QString());
    Inicio();
    txtTarjeta->setFocus(Qt::OtherFocusReason);
    // Must stay after Inicio, which empties the panels for a new sale and would remove the lines
    // loaded here.
    if (g.iTipoOper == 24) CargarProductosNC(g.nCodigo);
}
