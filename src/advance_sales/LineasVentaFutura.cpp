/*
 * Joins one grid of sale lines to its window: it builds the row store, the rules, the table view
 * and the two buttons, and turns clicks and cursor moves into calls on the rules. Construir has to
 * run before the other methods, which use the view and rules it creates. A product search goes
 * through m_producto: BuscarProducto clears it and opens the dialog, SeleccionBusqueda fills it,
 * and BuscarProducto then copies it into the current line.
 */
#include "advance_sales/LineasVentaFutura.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "advance_sales/PestanasVentaFutura.h"
#include "core/Formato.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Controles.h"

using VentaFutura::Nombrar;

LineasVentaFutura::LineasVentaFutura(VentanaVentaFutura& ventana, bool bNotaConsumo)
    : m_ventana(ventana), m_bNotaConsumo(bNotaConsumo) {}

// Only the rules are deleted here; the model, the view and the buttons have padre as their Qt
// parent, which deletes them.
LineasVentaFutura::~LineasVentaFutura() { delete reglas; }

void LineasVentaFutura::Construir(QWidget* padre, const QString& nombre, int nIndice) {
    modelo = new ModeloGrillaVentaFutura(padre);
    // The constructor also sets itself as the model's reglas, so typed values are checked from the
    // first edit.
    reglas = new GrillaVentaFutura(modelo);
    auto* g = Nombrar(new QTableView(padre), nombre);
    vista = g;
    // Has to come before the currentChanged connection below, because setModel gives the view a
    // new selection model.
    g->setModel(modelo);
    g->setColumnHidden(colCodigo, true);
    g->setColumnHidden(colUM, true);
    if (!m_bNotaConsumo)
        for (int c : {colCanje, colPuntos, colMarcaServicio}) g->setColumnHidden(c, true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    g->horizontalHeader()->setSectionsMovable(false);
    g->horizontalHeader()->setSectionsClickable(true);
    AnchosGrilla(g,
                 {{colItem, "999"},
                  {colCatalogo, "000000"},
                  {colF5, "F5"},
                  {colCantidad, "9,999.00"},
                  {colPrecio, "99,999.00"},
                  {colSigno, "+"},
                  {colPorcentaje, "100.00"},
                  {colSubTotal, "999,999.00"},
                  {colCanje, "VNTA"},
                  {colPuntos, "9999"},
                  {colMarcaServicio, "SI"},
                  {colServicio, "9,999.00"},
                  {colIgv, "99,999.00"}},
                 colDescripcion);
    // RowColChange: the line left gets its defaults.
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentChanged, g,
                     [this](const QModelIndex& actual, const QModelIndex& anterior) {
                         // Moving along the same line does nothing, so the defaults do not fill a
                         // line still being typed.
                         if (anterior.isValid() && anterior.row() != actual.row())
                             reglas->DefaultsLinea(anterior.row());
                     });
    // The F5 column's button.
    QObject::connect(g, &QTableView::clicked, g, [this](const QModelIndex& i) {
        if (i.column() == colF5) BuscarProducto();
    });
    // A header click sorts the lines, ascending and descending in turn.
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g, [this](int columna) {
        // Clicking the same column again reverses the order; another column starts ascending.
        m_ordenAscendente = columna == m_columnaOrden ? !m_ordenAscendente : true;
        m_columnaOrden = columna;
        reglas->Ordenar(columna, m_ordenAscendente);
    });

    cmdAgregar = Nombrar(new QPushButton("A&dicionar", padre), QString("CmdAddArt(%1)").arg(nIndice));
    cmdEliminar = Nombrar(new QPushButton("E&liminar", padre), QString("CmdDelArt(%1)").arg(nIndice));
    QObject::connect(cmdAgregar, &QPushButton::clicked, cmdAgregar, [this] { Agregar(); });
    QObject::connect(cmdEliminar, &QPushButton::clicked, cmdEliminar, [this] { Eliminar(); });
}

bool LineasVentaFutura::ConLineas() const {
    // A line counts only once it has a product code: the blank line that Reiniciar leaves is not
    // one.
    for (int f = 0; f < reglas->Filas()->RecordCount(); ++f)
        if (!reglas->Codigo(f).isEmpty()) return true;
    return false;
}

void LineasVentaFutura::Agregar() {
    const QModelIndex actual = vista->currentIndex();
    // Without a current cell the first line is tried, and -1 stands for an empty grid. A line that
    // has no product yet is reused, so repeated clicks do not pile up blank lines.
    int fila = actual.isValid() ? actual.row() : (reglas->Filas()->RecordCount() > 0 ? 0 : -1);
    if (fila < 0) fila = reglas->AgregarLinea();
    else if (!reglas->Codigo(fila).isEmpty()) fila = reglas->AgregarLinea();
    // The code column is hidden: the cursor goes to the catalogue code.
    vista->setCurrentIndex(vista->model()->index(fila, colCatalogo));
    vista->setFocus();
}

void LineasVentaFutura::Eliminar() {
    const QModelIndex actual = vista->currentIndex();
    if (actual.isValid()) reglas->BorrarLinea(actual.row());
    // Deleting does not recompute, so it is done here, before AlEliminar, which then finds the new
    // totals.
    reglas->CalculaTotales();
    if (AlEliminar) AlEliminar();
    const int filas = reglas->Filas()->RecordCount();
    if (filas > 0)
        vista->setCurrentIndex(
            vista->model()->index(std::min(actual.row() < 0 ? 0 : actual.row(), filas - 1), colCatalogo));
    vista->setFocus();
}

void LineasVentaFutura::BuscarProducto() {
    reglas->CalculaTotales();
    // Cleared first, so closing the dialog without choosing leaves the code empty and the line
    // untouched, instead of reusing the previous product.
    m_producto = ProductoElegido{};
    frmBusquedaArticulos dlg(m_ventana.Ventana());
    dlg.frmPadre = this;
    dlg.pOpcion = "Producto";
    dlg.Inicio();
    // True just while exec runs, which does not return until the dialog closes.
    m_ventana.bBusquedaVisible = true;
    dlg.exec();
    m_ventana.bBusquedaVisible = false;
    if (!m_producto.lcProdCode.trimmed().isEmpty()) {
        int fila = vista->currentIndex().isValid() ? vista->currentIndex().row() : -1;
        if (fila < 0) fila = reglas->Filas()->RecordCount() > 0 ? 0 : reglas->AgregarLinea();
        reglas->LlenarDesdeBusqueda(fila, m_producto);
        vista->setCurrentIndex(vista->model()->index(fila, colCantidad));
    }
    vista->setFocus();
}

void LineasVentaFutura::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion != "Producto") return;
    // The positions follow the columns of the dialog's row; value() gives an empty text for one
    // that is absent.
    m_producto.lcProdCode = CodigoProductoSeisDigitos(fila.value(0).trimmed());
    m_producto.lsCodCatalogo = fila.value(1);
    m_producto.lsProdDescCrta = fila.value(3);
    // Rewritten with two decimals, since this text goes into the price cell without passing the
    // grid's checks.
    m_producto.lnProdPrecUnit = FormatoNumero(LeerImporte(fila.value(4)), Formato::kDosDecimales);
    m_producto.lsCanje = fila.value(7);
    m_producto.lsPtos = fila.value(8);
    m_producto.lsServ = fila.value(9);
}
