/*
 * Keeps two lists for a liquidation, advance payments in lvwTX[0] and consumption notes in
 * lvwTX[1], turns their sums into the amount to settle, and can load a note's products into the
 * item grid. Codes typed or picked in the search dialog enter through CmdAdd_Click. Adding or
 * deleting ends in CalculaTotalesTX, which sums the text shown in the lists, so column order
 * matters: 0 is the code, 4 the amount and, in the second list, 6 the code of the related advance
 * payment.
 */
#include "registers/full/frmCajaRegistradoraFull.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <cmath>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Utilidades.h"
#include "registers/full/ControlesCajaFull.h"
#include "search/frmBusquedaArticulos.h"

// ---- linked advance operations ----------------------------------------------------------------

namespace {

using C = FilasVentaFull;
using CajaFull::AbrirCaja;
using CajaFull::CodigoDeTexto;

bool EnLista(QTreeWidget* lista, qint64 codigo) {
    for (int r = 0; r < lista->topLevelItemCount(); ++r)
        if (CodigoDeTexto(lista->topLevelItem(r)->text(0)) == codigo) return true;
    return false;
}

}  // namespace

// Checks neither type nor repetition; CmdAdd_Click does that first. The list owns the new item
// once it is added.
void frmCajaRegistradoraFull::AgregarOperacion(int Index, const OperacionVinculada& op) {
    auto* item = new QTreeWidgetItem(op.Columnas(Index));
    const QVector<int> alineaciones = AlineacionesLista(Index);
    for (int c = 0; c < alineaciones.size(); ++c)
        item->setTextAlignment(c, alineaciones[c] == ColumnaDerecha  ? Qt::AlignRight | Qt::AlignVCenter
                                  : alineaciones[c] == ColumnaCentro ? Qt::AlignCenter
                                                                      : Qt::AlignLeft | Qt::AlignVCenter);
    lvwTX[Index]->addTopLevelItem(item);
}

void frmCajaRegistradoraFull::CmdAdd_Click(int Index) {
    if (Index < 0 || Index > 1) return;
    if (txtTXL[Index]->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("Debe ingresar el código de transacción."), Icono::Ninguno);
        txtTXL[Index]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const qint64 codigo = CodigoDeTexto(txtTXL[Index]->text());
    if (EnLista(lvwTX[Index], codigo)) {
        MsgBox(QString::fromUtf8("El código de transacciòn ya existe."), Icono::Ninguno);
        return;
    }
    QVector<OperacionVinculada> ops;
    bool agregado = false;
    if (LeerOperacionVinculada(codigo, &ops)) {
        for (const OperacionVinculada& op : ops) {
            // Advance payments in the first list, consumption notes in the
            // second: anything else would be liquidated as what it is not.
            if (!TipoAdmitidoEnLista(Index, op.cOperTipo)) {
                MsgBox(Index == 0 ? QString::fromUtf8("La operación %1 no es un pago adelantado (PADE o PADV).").arg(codigo)
                                  : QString::fromUtf8("La operación %1 no es una nota de consumo (N/C).").arg(codigo),
                       Icono::Ninguno);
                continue;
            }
            AgregarOperacion(Index, op);
            agregado = true;
        }
    }
    // An accepted advance payment brings in its related notes as well. Operations of another type
    // or already listed are passed over without a message.
    if (agregado && Index == 0 && LeerOperacionesDeAdelanto(codigo, &ops)) {
        for (const OperacionVinculada& op : ops)
            if (TipoAdmitidoEnLista(1, op.cOperTipo) && !EnLista(lvwTX[1], op.cOperCode)) AgregarOperacion(1, op);
    }
    CalculaTotalesTX();
}

void frmCajaRegistradoraFull::CmdDel_Click(int Index) {
    if (Index < 0 || Index > 1 || lvwTX[Index]->topLevelItemCount() == 0) return;
    // Nothing selected: nothing removed.
    QTreeWidgetItem* item = lvwTX[Index]->currentItem();
    if (!item || !item->isSelected()) return;
    // The code is taken before the item is deleted, since the second list is searched with it.
    // Deleting a QTreeWidgetItem also removes it from its list.
    const qint64 codigo = CodigoDeTexto(item->text(0));
    delete item;
    if (Index == 0) {
        // Counting down keeps the remaining indexes valid: taking row 2 of 4 moves row 3 to 2,
        // which was already checked. takeTopLevelItem gives up ownership, hence the delete.
        for (int r = lvwTX[1]->topLevelItemCount() - 1; r >= 0; --r)
            if (CodigoDeTexto(lvwTX[1]->topLevelItem(r)->text(6)) == codigo) delete lvwTX[1]->takeTopLevelItem(r);
    }
    CalculaTotalesTX();
}

void frmCajaRegistradoraFull::cmdTXL_Click(int Index) {
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    // The resulting "Liquidacion0" or "Liquidacion1" tells SeleccionBusqueda which list to add to.
    dlg.pOpcion = QString("Liquidacion%1").arg(Index);
    dlg.Inicio();
    dlg.exec();
}

void frmCajaRegistradoraFull::cmdBuscaPago_Click() {
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = "PagoAdelantado";
    dlg.Inicio();
    dlg.exec();
}

void frmCajaRegistradoraFull::CalculaTotalesTX() {
    auto suma = [](QTreeWidget* lista) {
        double s = 0;
        for (int r = 0; r < lista->topLevelItemCount(); ++r)
            s += LeerImporte(QString(lista->topLevelItem(r)->text(4)).remove(','));
        return s;
    };
    const double PA = suma(lvwTX[0]);
    const double NC = suma(lvwTX[1]);
    txtTotalPA->setText(TotalesVentaFull::Formatear(PA));
    txtTotalNC->setText(TotalesVentaFull::Formatear(NC));
    // Loads the current boxes first, so that values not replaced below, such as the dollar total
    // without a rate, survive MostrarCajas.
    LeerCajas();
    m_totales.FijarSoles(TotalesVentaFull::Formatear(NC - PA));
    // With no rate the dollar total keeps its text.
    if (nTipoCambio != 0) m_totales.txtDolares = TotalesVentaFull::Formatear((NC - PA) / nTipoCambio);
    // Cash entered for the previous total no longer applies.
    m_totales.txtEfectivoSoles = m_totales.txtEfectivoDolares = m_totales.txtVueltoDolares =
        m_totales.txtVueltoSoles = "0.00";
    MostrarCajas();
    AbrirCaja(txtEfectivoSoles, m_totales.txtSoles != "0.00");
    m_totales.CalculaVuelto();
    MostrarCajas();
}

void frmCajaRegistradoraFull::CargarProductosNC(int nOperCode) {
    QVector<LineaNota> lineas;
    if (!LeerLineasLiquidacion(nOperCode, &lineas)) return;
    // Row i of the grid stands for line i of the note, so the size is fixed before filling.
    gfax->Dimensionar(lineas.size());
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaNota& l = lineas[i];
        Recordset rs;
        // A product not found exactly once under sAlmacen is skipped, and its row keeps what
        // Dimensionar left.
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT cCodCatalogo, sProdDescCrta, nProdPrecUnit, cFlagCanje, nPuntos, cFlagServicio"
                          " FROM Producto WHERE cAlmaCode = ? AND cProdCode = ?",
                          {sAlmacen, l.cProdCode}),
                rs) ||
            rs.RecordCount() != 1)
            continue;
        rs.MoveFirst();
        const double p = LeerImporte(ValidaNulo(rs["nProdPrecUnit"]));
        const QString cantidad = QString::number(l.nProdCant, 'g', 15);
        gfax->Fijar(i, C::ColCodigo, CodigoProductoSeisDigitos(QString::number(l.cProdCode)));
        gfax->Fijar(i, C::ColCatalogo, ValidaNulo(rs["cCodCatalogo"]));
        gfax->Fijar(i, C::ColDescripcion, ValidaNulo(rs["sProdDescCrta"]));
        gfax->Fijar(i, C::ColUM, QString(""));
        gfax->Fijar(i, C::ColCantidad, cantidad);
        gfax->Fijar(i, C::ColPrecio, TotalesVentaFull::Formatear(p));
        // The grid splits the signed percentage: -10 is stored as "-" and "10.00". Zero also takes
        // "-", which changes nothing in the subtotal.
        gfax->Fijar(i, C::ColSigno, l.nDscto > 0 ? "+" : "-");
        gfax->Fijar(i, C::ColPorcentaje, FormatoNumero(std::fabs(l.nDscto), "##0.00"));
        const double q = LeerImporte(cantidad);
        // nDscto keeps its sign here: 2 units at 50 with -10 give 100 - 10 = 90.
        gfax->Fijar(i, C::ColSubTotal, QString::number(q * p + q * p * l.nDscto / 100, 'g', 15));
        gfax->Fijar(i, C::ColCanje, CanjeDeProducto(rs["cFlagCanje"]));
        gfax->Fijar(i, C::ColPuntos, ValidaNulo(rs["nPuntos"]));
        gfax->Fijar(i, C::ColServicio, ServicioDeProducto(rs["cFlagServicio"]));
        CalculaTotales();
    }
    bSincronizaPantalla = true;
    Inicio();
    CmdAddArt->setVisible(false);
    CmdDelArt->setVisible(false);
    if (piEmitevoucher != 1) CalculaTotales();
    MostrarGrilla();
    gfax->PermitirEdicion(false);
    // Refilling the list can fire currentIndexChanged several times. The flag silences that
    // handler, so cboTipoVenta_Click runs from here once, with the final choice.
    m_mostrando = true;
    cboTipoVenta->clear();
    if (piEmitevoucher == 1) {
        cboTipoVenta->addItems({"EFECTIVO", "VOUCHER", "O/C"});
        cboTipoVenta->setCurrentIndex(1);
    } else {
        cboTipoVenta->addItems({"EFECTIVO", "O/C"});
        cboTipoVenta->setCurrentIndex(0);
    }
    m_mostrando = false;
    cboTipoVenta_Click();
    cboTipoVenta->setEnabled(piEmitevoucher != 1);
    frmVuelto->setVisible(false);
    bLiquidaNC = true;
}
