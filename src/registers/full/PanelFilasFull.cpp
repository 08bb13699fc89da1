/*
 * Shows the sale's item rows in a grid over the FilasVentaFull model, and adds, deletes and fills
 * them. Changes are announced with filasCambiadas, both from the model's Recalcular hook and from
 * the methods here that alter rows. A product search goes through global variables: BuscarProducto
 * empties lcProdCode and opens the dialog, TomarProducto stores the chosen row in the globals, and
 * BuscarProducto then writes them to the grid. CargarLineasNota fills the grid from the lines of
 * consumption notes, completing each with the local Producto table.
 */
#include "registers/full/PanelFilasFull.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/full/TotalesVentaFull.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Controles.h"

using C = FilasVentaFull;
using CajaFull::Boton;

PanelFilasFull::PanelFilasFull(QWidget* ventana, ReceptorBusqueda& receptor)
    : QObject(ventana), m_ventana(ventana), m_receptor(receptor) {
    // The model is made first because the grid, its selection model and the connections below all
    // depend on it. It belongs to the window, not to the tab page.
    gfax = new FilasVentaFull(ventana);
    gfax->setObjectName("gfax");
    m_pagina = new QWidget;
    TDBGrid1 = new QTableView(m_pagina);
    TDBGrid1->setObjectName("TDBGrid1");
    TDBGrid1->setModel(gfax);
    TDBGrid1->setTabKeyNavigation(true);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
    TDBGrid1->horizontalHeader()->setSectionsClickable(true);
    TDBGrid1->setMinimumSize(760, 220);
    CmdAddArt = Boton(m_pagina, "CmdAddArt", "A&dicionar");
    CmdDelArt = Boton(m_pagina, "CmdDelArt", "E&liminar");
    auto* vArt = new QVBoxLayout(m_pagina);
    vArt->addWidget(TDBGrid1, 1);
    auto* filaArt = new QHBoxLayout;
    filaArt->addWidget(CmdAddArt);
    filaArt->addWidget(CmdDelArt);
    filaArt->addStretch();
    vArt->addLayout(filaArt);

    // The grid's columns as wide as their title and widest figure, the
    // description taking the width that is left. The service and IGV a
    // line contains are worked out for the totals and the ticket, not typed:
    // their columns stay out of sight.
    AnchosGrilla(TDBGrid1,
                 {{C::ColItem, "999"},
                  {C::ColCodigo, "000000"},
                  {C::ColCatalogo, "000000"},
                  {C::ColF5, "F5"},
                  {C::ColUM, "UND"},
                  {C::ColCantidad, "9,999.00"},
                  {C::ColPrecio, "99,999.00"},
                  {C::ColSigno, "Recar(S/.)"},
                  {C::ColPorcentaje, "100.00"},
                  {C::ColSubTotal, "999,999.00"},
                  {C::ColCanje, "VNTA"},
                  {C::ColPuntos, "9999"},
                  {C::ColServicio, "SI"}},
                 C::ColDescripcion);
    TDBGrid1->setColumnHidden(C::ColServ, true);
    TDBGrid1->setColumnHidden(C::ColIgv, true);

    gfax->Recalcular = [this] { emit filasCambiadas(); };
    // Must come after setModel, which creates the selection model. Leaving a row fills in its
    // defaults; moving between cells of one row does not, nor does the first move, when there is
    // no previous cell.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                if (anterior.isValid() && anterior.row() != actual.row()) gfax->DefectosFila(anterior.row());
            });
    // The press has already made the clicked cell current, so the product found goes to the row
    // that was clicked.
    connect(TDBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == C::ColF5) BuscarProducto();
    });
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { gfax->Ordenar(col); });
    connect(CmdAddArt, &QPushButton::clicked, this, &PanelFilasFull::AgregarArticulo);
    connect(CmdDelArt, &QPushButton::clicked, this, &PanelFilasFull::EliminarArticulo);
}

void PanelFilasFull::Mostrar() {
    // Giving a view the model it already has does nothing in Qt, so the selection model and the
    // connection made on it in the constructor stay valid.
    TDBGrid1->setModel(gfax);
    TDBGrid1->viewport()->update();
}

// The buttons go along with the model's own switch, so rows cannot be added or deleted from here
// while cells are closed to typing.
void PanelFilasFull::PermitirEdicion(bool permitir) {
    CmdAddArt->setVisible(permitir);
    CmdDelArt->setVisible(permitir);
    gfax->PermitirEdicion(permitir);
}

void PanelFilasFull::Habilitar(bool habilitar) { TDBGrid1->setEnabled(habilitar); }
bool PanelFilasFull::Habilitada() const { return TDBGrid1->isEnabled(); }

void PanelFilasFull::MostrarPorcentaje(bool mostrar) { TDBGrid1->setColumnHidden(C::ColPorcentaje, !mostrar); }

// Moving the focus from an open cell editor to the grid makes Qt store the typed text and close
// the editor. Without this a figure still being typed would not be in the model. Focus outside the
// grid is left where it is.
void PanelFilasFull::TerminarEdicion() {
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != TDBGrid1 && TDBGrid1->isAncestorOf(editor))
        TDBGrid1->setFocus(Qt::OtherFocusReason);
}

void PanelFilasFull::Enfocar() { TDBGrid1->setFocus(); }

// Stays on the current row while its code is blank, so pressing again does not skip an unfilled
// row. From a filled row it goes past the last one: with 3 rows the target is row 3, and qMin
// holds it to the last row the grid shows.
void PanelFilasFull::AgregarArticulo() {
    const QModelIndex actual = TDBGrid1->currentIndex();
    int fila = actual.isValid() ? actual.row() : 0;
    if (actual.isValid() && !gfax->Texto(actual.row(), C::ColCodigo).trimmed().isEmpty()) fila = gfax->Filas();
    TDBGrid1->setCurrentIndex(gfax->index(qMin(fila, gfax->rowCount() - 1), C::ColCodigo));
    TDBGrid1->setFocus();
}

void PanelFilasFull::EliminarArticulo() {
    const QModelIndex actual = TDBGrid1->currentIndex();
    // The grid can show a row beyond those Filas counts; with the cursor there, nothing is
    // deleted.
    if (actual.isValid() && actual.row() < gfax->Filas()) gfax->BorrarFila(actual.row());
    // Read again because deleting a row can move the current cell or leave none.
    const QModelIndex despues = TDBGrid1->currentIndex();
    if (despues.isValid()) TDBGrid1->setCurrentIndex(gfax->index(despues.row(), C::ColCodigo));
    emit filasCambiadas();
    TDBGrid1->setFocus();
}

void PanelFilasFull::BuscarProducto() {
    emit filasCambiadas();
    // Emptied first so that a code present after exec can only come from this search; closing the
    // dialog without a choice leaves the rows unchanged.
    lcProdCode.clear();
    frmBusquedaArticulos dlg(m_ventana);
    dlg.frmPadre = &m_receptor;
    dlg.pOpcion = "Producto";
    dlg.Inicio();
    dlg.exec();
    if (!lcProdCode.trimmed().isEmpty()) {
        QModelIndex actual = TDBGrid1->currentIndex();
        int fila = actual.isValid() ? actual.row() : 0;
        // On a row beyond the stored ones a new row is added and filled; on a stored row the
        // product replaces what was there.
        if (fila >= gfax->Filas()) fila = gfax->AgregarFila();
        gfax->LlenarDesdeBusqueda(fila, lcProdCode, lsCodCatalogo, lsProdDescCrta, lnProdPrecUnit, lsCanje, lsPtos,
                                  lsServ);
        // The cursor goes to the quantity, the figure the cashier has to type next.
        TDBGrid1->setCurrentIndex(gfax->index(fila, C::ColCantidad));
        emit filasCambiadas();
    }
    TDBGrid1->viewport()->update();
}

// Only stores the choice; the row is written by BuscarProducto once the dialog closes. The indexes
// follow the order of the search's columns, of which 5 and 6 are not used.
void PanelFilasFull::TomarProducto(const QStringList& fila) {
    lcProdCode = CodigoProductoSeisDigitos(fila.value(0));
    lsCodCatalogo = fila.value(1);
    lsProdDesc = fila.value(2);
    lsProdDescCrta = fila.value(3);
    lnProdPrecUnit = fila.value(4);
    lsCanje = fila.value(7);
    lsPtos = fila.value(8);
    lsServ = fila.value(9);
}

// Quantity and discount come from the note, but description, price, exchange type, points and
// service come from the product as it now stands in the local table.
void PanelFilasFull::CargarLineasNota(const QVector<LineaNota>& lineas) {
    // All rows are made beforehand, so line i keeps row i even when an earlier line is passed
    // over.
    gfax->Dimensionar(lineas.size());
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaNota& l = lineas[i];
        Recordset rs;
        // A line whose query fails, or whose code does not match exactly one product of this
        // store, is passed over and its row stays as Dimensionar left it.
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT cCodCatalogo, sProdDescCrta, nProdPrecUnit, cFlagCanje, nPuntos, cFlagServicio"
                          " FROM Producto WHERE cAlmaCode = ? AND cProdCode = ?",
                          {sAlmacen, l.cProdCode}),
                rs) ||
            rs.RecordCount() != 1)
            continue;
        rs.MoveFirst();
        DetalleVenta d;
        d.nProdCode = int(l.cProdCode);
        d.sProdDesc = ValidaNulo(rs["sProdDescCrta"]);
        d.nCantidad = l.nProdCant;
        d.nPrecio = Soles::DeColumna(rs["nProdPrecUnit"]);
        d.nDscto = l.nDscto;
        d.sTipo = CanjeDeProducto(rs["cFlagCanje"]);
        d.nPuntos = ValidaNulo(rs["nPuntos"]).toInt();
        d.servicio = ServicioDeProducto(rs["cFlagServicio"]) == QLatin1String("SI") ? Servicio::Si : Servicio::No;
        gfax->FijarLinea(i, d, ValidaNulo(rs["cCodCatalogo"]));
        // Written as text after FijarLinea, because d holds the points as an integer, where a
        // blank would become 0.
        gfax->Fijar(i, C::ColPuntos, ValidaNulo(rs["nPuntos"]));
        gfax->Fijar(i, C::ColUM, QString(""));
        // Sent for each line filled, so the listeners run once per product found and not once at
        // the end.
        emit filasCambiadas();
    }
}
