/*
 * Passes amounts between the window's boxes and m_totales, moves through and edits the item grid
 * held by gfax, and stores the row picked in the search dialog. A calculation reads the boxes,
 * lets m_totales work on the copy, then writes it back. BuscarProducto and SeleccionBusqueda share
 * lcProdCode and the other product fields: the first clears the code and opens the dialog, the
 * second fills the fields, and the first then copies them to the grid.
 */
#include "registers/full/frmCajaRegistradoraFull.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "search/frmBusquedaArticulos.h"

// ---- totals ---------------------------------------------------------------------------

void frmCajaRegistradoraFull::FijarCaja(QLineEdit* caja, const QString& texto) {
    // Setting an equal text would still move the cursor to the end and clear the selection and
    // undo history, so it is skipped.
    if (caja->text() != texto) caja->setText(texto);
}

void frmCajaRegistradoraFull::LeerCajas() {
    m_totales.txtSoles = txtSoles->text();
    m_totales.txtDolares = txtDolares->text();
    m_totales.txtEfectivoSoles = txtEfectivoSoles->text();
    m_totales.txtEfectivoDolares = txtEfectivoDolares->text();
    m_totales.txtVueltoSoles = txtVueltoSoles->text();
    m_totales.txtVueltoDolares = txtVueltoDolares->text();
    m_totales.tagEfectivo = txtEfectivoSoles->property("Tag").toString();
    m_totales.iTipoVenta = iTipoVenta;
}

// Only the six amounts go back; tagEfectivo and iTipoVenta travel one way, from the window to
// m_totales.
void frmCajaRegistradoraFull::MostrarCajas() {
    FijarCaja(txtSoles, m_totales.txtSoles);
    FijarCaja(txtDolares, m_totales.txtDolares);
    FijarCaja(txtEfectivoSoles, m_totales.txtEfectivoSoles);
    FijarCaja(txtEfectivoDolares, m_totales.txtEfectivoDolares);
    FijarCaja(txtVueltoSoles, m_totales.txtVueltoSoles);
    FijarCaja(txtVueltoDolares, m_totales.txtVueltoDolares);
}

void frmCajaRegistradoraFull::CalculaTotales() {
    LeerCajas();
    m_totales.CalculaTotales(*gfax);
    MostrarCajas();
}

void frmCajaRegistradoraFull::CalculaVuelto() {
    LeerCajas();
    m_totales.CalculaVuelto();
    MostrarCajas();
}

// ---- grid ---------------------------------------------------------------------------------

void frmCajaRegistradoraFull::CmdAddArt_Click() {
    const QModelIndex actual = TDBGrid1->currentIndex();
    int fila = actual.isValid() ? actual.row() : 0;
    // A current row without a code is reused. From a row with one, and Filas() at 3, the target is
    // row 3, just past the counted rows.
    if (actual.isValid() && !gfax->Texto(actual.row(), FilasVentaFull::ColCodigo).trimmed().isEmpty())
        fila = gfax->Filas();
    // qMin keeps the target inside the model: with rowCount() also at 3, row 3 becomes row 2.
    TDBGrid1->setCurrentIndex(gfax->index(qMin(fila, gfax->rowCount() - 1), FilasVentaFull::ColCodigo));
    TDBGrid1->setFocus();
}

void frmCajaRegistradoraFull::CmdDelArt_Click() {
    const QModelIndex actual = TDBGrid1->currentIndex();
    if (actual.isValid() && actual.row() < gfax->Filas()) gfax->BorrarFila(actual.row());
    // Read again, because deleting a row can move the current cell or leave none.
    const QModelIndex despues = TDBGrid1->currentIndex();
    if (despues.isValid()) TDBGrid1->setCurrentIndex(gfax->index(despues.row(), FilasVentaFull::ColCodigo));
    CalculaTotales();
    TDBGrid1->setFocus();
}

void frmCajaRegistradoraFull::BuscarProducto() {
    CalculaTotales();
    // An empty code after exec() means that no product was picked, so one left from an earlier
    // search must not remain.
    lcProdCode.clear();
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = "Producto";
    dlg.Inicio();
    dlg.exec();
    if (!lcProdCode.trimmed().isEmpty()) {
        QModelIndex actual = TDBGrid1->currentIndex();
        int fila = actual.isValid() ? actual.row() : 0;
        if (fila >= gfax->Filas()) fila = gfax->AgregarFila();
        gfax->LlenarDesdeBusqueda(fila, lcProdCode, lsCodCatalogo, lsProdDescCrta, lnProdPrecUnit, lsCanje, lsPtos,
                                  lsServ);
        TDBGrid1->setCurrentIndex(gfax->index(fila, FilasVentaFull::ColCantidad));
        CalculaTotales();
    }
    TDBGrid1->viewport()->update();
}

void frmCajaRegistradoraFull::AlternarTituloSigno() { gfax->AlternarTituloSigno(); }

// ---- the search dialog's hand-back ------------------------------------------------------

void frmCajaRegistradoraFull::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion == "Cliente") {
        txtTarjeta->setText(fila.value(0));
        txtNombres->setText(fila.value(2));
        txtLocal->setText(fila.value(1));
        dcbLocal_SetBoundValue(fila.value(1).toInt());
    } else if (pOpcion == "PagoAdelantado") {
        const QString codigo = fila.value(0);
        txtTX->setText(codigo);
        txtPADE->setText(codigo);
        QVector<OperacionVinculada> ops;
        QString glosa;
        // A failed or empty read leaves glosa empty, which wipes the previous payment's text.
        if (LeerOperacionVinculada(codigo.toLongLong(), &ops) && !ops.isEmpty())
            glosa = ops[0].sNombre + " - " + ops[0].sGlosa;
        txtGlosa1->setText(glosa);
        txtimportepago->setText(fila.value(7));
        Label26->setText(fila.value(8) == "1" ? "S/." : "US$");
    } else if (pOpcion == "Liquidacion0" || pOpcion == "Liquidacion1") {
        const int i = pOpcion == "Liquidacion0" ? 0 : 1;
        // Code "123" is padded to "000123" before CmdAdd_Click reads this box.
        txtTXL[i]->setText(("000000" + fila.value(0)).right(6));
        CmdAdd_Click(i);
    } else if (pOpcion == "Producto") {
        lcProdCode = CodigoProductoSeisDigitos(fila.value(0));
        lsCodCatalogo = fila.value(1);
        lsProdDesc = fila.value(2);
        lsProdDescCrta = fila.value(3);
        lnProdPrecUnit = fila.value(4);
        lsCanje = fila.value(7);
        lsPtos = fila.value(8);
        lsServ = fila.value(9);
    }
}
