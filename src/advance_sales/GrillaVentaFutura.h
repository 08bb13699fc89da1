#pragma once
// The item grids of the advance-sale workspace: the invoice's lines and the
// consumption note's lines. Each grid shows a row store of 16 columns (the
// numbers below are the grid's and the store's); a cell never given a value
// is Null and differs from one holding the empty text.
//
// GrillaVentaFutura holds the rules of one grid without a window: the
// totals, the checks of a typed cell (with the product look-ups by code and
// by catalogue code), the line defaults, the product chosen in the search
// dialog, adding, deleting and sorting lines. ModeloGrillaVentaFutura is the
// row store the grid (a QTableView) edits: every typed value passes the
// checks before it is stored, and the totals follow.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/FilasMemoria.h"
#include "motor/Venta.h"

class Recordset;

enum ColumnaGrilla {
    colItem = 0,
    colCodigo = 1,
    colCatalogo = 2,
    colDescripcion = 3,
    colF5 = 4,
    colUM = 5,
    colCantidad = 6,
    colPrecio = 7,
    colSigno = 8,
    colPorcentaje = 9,
    colSubTotal = 10,
    colCanje = 11,
    colPuntos = 12,
    colMarcaServicio = 13,
    colServicio = 14,
    colIgv = 15,
    kColumnasGrilla = 16
};

// A text read as a number the old way: every "," removed, blanks skipped,
// then the leading decimal number (0 when the text has none). The payment and
// liquidation tabs still read some of their boxes with it; the grids read
// their lines onto the engine (LineaDeFila).
double NumeroInicial(const QString& texto);
// A cell read as a whole number: the text with "," removed must be a number
// (blanks around allowed). *ok false when it is not.
double NumeroCelda(const QString& texto, bool* ok);

// The product the search dialog handed back, as the workspace keeps it.
struct ProductoElegido {
    QString lcProdCode;  // six digits
    QString lsCodCatalogo;
    QString lsProdDescCrta;
    QString lnProdPrecUnit;  // "0.00"
    QString lsCanje;         // "NO", "VNTA", "PTOS"
    QString lsPtos;
    QString lsServ;  // "SI", "NO"
};

// One line of a grid on the engine: its product, quantity, price, signed
// percentage (the sign cell "+" a surcharge, anything else a discount) and
// service mark, read from its cells as the grid wrote them. A quantity never
// set is 1; an empty one 0. bCifras is false when the quantity (whole units)
// or the price is no figure: such a line adds nothing to the totals (its
// unreadable figure is 0 in `linea`).
struct LineaGrillaMotor {
    DetalleVenta linea;
    bool bCifras = false;
};
LineaGrillaMotor LineaDeFila(const FilasMemoria* f, int fila);
// The station's rates a grid's lines are worked out at: its IGV and its
// service (sPorcServ), on the lines that carry the service mark.
MotorVenta::Venta VentaGrilla(const QVector<DetalleVenta>& lineas);

class ModeloGrillaVentaFutura;

class GrillaVentaFutura {
public:
    explicit GrillaVentaFutura(ModeloGrillaVentaFutura* filas);

    ModeloGrillaVentaFutura* Filas() const { return m_filas; }

    // Recomputes, on the engine, every line's SubTotal, Serv and Igv and the
    // two totals (MotorVenta::Calcular on the lines that are figures).
    void CalculaTotales();
    QString sSoles = QStringLiteral("0.00");    // the total "0.00"
    QString sDolares = QStringLiteral("0.00");  // the total in dollars at nTipoCambio; kept when the rate is 0
    MotorVenta::ImportesVenta importes;         // what the lines come to, as the cells show it
    // Runs after every recomputation (the window shows the totals).
    std::function<void()> AlCalcular;
    // A beep (the window's; tests count them).
    std::function<void()> Pitido;

    // The check of a value typed into a cell of a line, before it is stored:
    // false refuses it (the cell keeps its value); true stores `valor`, which
    // the check may have changed (a padded code, a formatted amount). Fills
    // the line from the product look-ups. A quantity (1 to
    // Formato::kCantidadMaxima), a price or an amount (0 to
    // Formato::kMontoMaximo) out of range, or one that takes the line or the
    // document past Formato::kMontoMaximo, is told with the column and the
    // range.
    bool AntesDeActualizar(int fila, int columna, QString& valor);
    // Whether the line at that quantity and price, and the document with it,
    // stay within Formato::kMontoMaximo.
    bool ImporteDentroDelLimite(int fila, qint64 nCantidad, Soles nPrecio) const;

    // The product of the search dialog into a line.
    void LlenarDesdeBusqueda(int fila, const ProductoElegido& p);
    // Defaults of a line the cursor left.
    void DefaultsLinea(int fila);
    // Sorts every line by a column: Item and Cod. as numbers, the others as
    // text.
    void Ordenar(int columna, bool ascendente);
    // One store of a single line, every cell Null.
    void Reiniciar();
    // Appends an empty line; returns its row.
    int AgregarLinea();
    void BorrarLinea(int fila);
    // The line's product code (column 1), trimmed.
    QString Codigo(int fila) const;

private:
    bool BuscarPorCodigo(int fila, QString& valor);
    bool BuscarPorCatalogo(int fila, QString& valor);
    // The product's cells of a line from its Producto row; with
    // bSignoYPorcentaje the sign and percentage start as "-" and "0.00".
    void LlenarProducto(int fila, const Recordset& rs, bool bSignoYPorcentaje);
    void Beep();
    bool Rechazar(const QString& sMensaje);

    ModeloGrillaVentaFutura* m_filas;
};

// The row store of one grid, with the grid's captions.
class ModeloGrillaVentaFutura : public FilasMemoria {
    Q_OBJECT
public:
    explicit ModeloGrillaVentaFutura(QObject* parent = nullptr);
    // Set by the workspace: the rules that check a typed value.
    GrillaVentaFutura* reglas = nullptr;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    // The row store as the grid's captions give it.
    static QStringList Titulos();
};
