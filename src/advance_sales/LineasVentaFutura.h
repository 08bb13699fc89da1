#pragma once
// One item grid of the advance-sale workspace on screen (the invoice's and
// the consumption note's): the view over its lines, the rules of the lines
// (GrillaVentaFutura), its "Adicionar" and "Eliminar" buttons and the product
// search of its F5 column, which hands the chosen product to this grid.

#include <QString>
#include <functional>

#include "advance_sales/GrillaVentaFutura.h"
#include "search/ReceptorBusqueda.h"

class QPushButton;
class QTableView;
class QWidget;
class VentanaVentaFutura;

class LineasVentaFutura : public ReceptorBusqueda {
public:
    // The consumption note's grid shows the exchange, points and service
    // columns; the invoice's hides them.
    LineasVentaFutura(VentanaVentaFutura& ventana, bool bNotaConsumo);
    ~LineasVentaFutura() override;
    LineasVentaFutura(const LineasVentaFutura&) = delete;
    LineasVentaFutura& operator=(const LineasVentaFutura&) = delete;

    // Builds the view and the two buttons in `padre` (the model is its
    // child); `nombre` names the view, `nIndice` the buttons
    // ("CmdAddArt(2)", "CmdDelArt(2)").
    void Construir(QWidget* padre, const QString& nombre, int nIndice);

    ModeloGrillaVentaFutura* modelo = nullptr;
    GrillaVentaFutura* reglas = nullptr;
    QTableView* vista = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdEliminar = nullptr;
    // Runs after a line is deleted and the totals are calculated again.
    std::function<void()> AlEliminar;

    // A new line (or the empty one the cursor is on), the cursor on its
    // catalogue code.
    void Agregar();
    // The current line deleted, the totals calculated again.
    void Eliminar();
    // The product search: the product chosen fills the current line.
    void BuscarProducto();
    // True when some line holds a product.
    bool ConLineas() const;

    // ReceptorBusqueda: the product chosen in the search.
    QString NombreFormulario() const override { return "frmCajaFacturacionPagos"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;

private:
    VentanaVentaFutura& m_ventana;
    bool m_bNotaConsumo;
    ProductoElegido m_producto;
    int m_columnaOrden = -1;
    bool m_ordenAscendente = true;
};
