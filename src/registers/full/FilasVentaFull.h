#pragma once
// The full register's item rows (gfax): a table of 16 cells per row that the
// item grid shows and edits. Each row is also a line of the sale engine
// (motor/Venta.h): its quantity, price, percentage and service flag are kept
// as figures the moment a cell takes them, and the totals, the checks and the
// recording read those lines (Linea, Lineas), never a figure made again of a
// cell's text; the amount cells show what the engine gave (MostrarImportes).
// The cell rules live here, so that a value typed into the grid and a value
// set by code pass the same tests:
//
//   - code (column 1): padded to six digits, the product looked up in the
//     station's warehouse and the row filled;
//   - catalogue code (column 2): the first active product whose catalogue code
//     ends with the text, else a numeric scan of the catalogue codes without
//     their dots; nothing found refuses the value;
//   - a row without a code takes nothing but a code or a catalogue code;
//   - quantity, price, sign, percentage and amount are checked and formatted.
//
// A refused value leaves the cell as it was. While adding is allowed the grid
// shows one empty line after the last row: a value typed there appends a row.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "motor/Venta.h"
#include "registers/quick/TraspasoCajaFull.h"

class FilasVentaFull : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna {
        ColItem = 0,
        ColCodigo = 1,
        ColCatalogo = 2,
        ColDescripcion = 3,
        ColF5 = 4,
        ColUM = 5,
        ColCantidad = 6,
        ColPrecio = 7,
        ColSigno = 8,
        ColPorcentaje = 9,
        ColSubTotal = 10,
        ColCanje = 11,
        ColPuntos = 12,
        ColServicio = 13,
        ColServ = 14,
        ColIgv = 15,
    };
    static constexpr int kColumnas = 16;

    explicit FilasVentaFull(QObject* parent = nullptr);

    // ---- the table ----
    int Filas() const { return m_filas.size(); }
    int UltimaFila() const { return m_filas.size() - 1; }  // -1 when empty
    // A cell's text (empty when it holds nothing or does not exist).
    QString Texto(int fila, int col) const;
    // True when the cell was ever written (an empty text counts as written).
    bool TieneValor(int fila, int col) const;
    void Fijar(int fila, int col, const QString& texto);
    // Reset state: exactly one row whose cells hold nothing.
    void Reiniciar();
    // Exactly n rows of cells that hold nothing (0: no row at all).
    void Dimensionar(int n);
    // Appends a new row (the empty line taken): "0" in quantity, price and
    // amount, as the grid starts its new rows. Returns its index.
    int AgregarFila();
    void BorrarFila(int fila);
    // The quick register's lines laid into this table's rows.
    void TomarFilasRapida(const QVector<LineaTraspaso>& lineas);
    // A row filled from a line of the engine: code, description, quantity,
    // price, sign and percentage, kind, points and service; its amount as
    // the line's.
    void FijarLinea(int fila, const DetalleVenta& d, const QString& sCatalogo);

    // ---- the rows as the sale engine's lines ----
    // The row's line: its product, description, quantity (1 while its cell
    // was never written), price, signed percentage ("+" a surcharge, any other
    // sign a discount), kind, points and service flag.
    DetalleVenta Linea(int fila) const;
    // Whether the row's quantity and price cells hold figures (a cell set by
    // code with a text that is none leaves its row out of the totals).
    bool Legible(int fila) const;
    // The lines of every row that is (Legible), in the rows' order.
    QVector<DetalleVenta> Lineas() const;
    // The amount, service and IGV cells of a row, as the engine worked them.
    void MostrarImportes(int fila, const MotorVenta::ImportesLinea& importes);
    // Sorts every row ascending by a column: "Item" and "Cod." as numbers,
    // the others as text in Spanish order with digits compared by value.
    void Ordenar(int col);

    // ---- editing ----
    // Adding, deleting and updating rows (the follow-up of a liquidation
    // locks them).
    bool PermiteEdicion() const { return m_editable; }
    void PermitirEdicion(bool permitir);
    // The cell rules for a value being accepted into a cell; false when the
    // value is refused (the cell keeps its content). A quantity (1 to
    // Formato::kCantidadMaxima), a price or an amount (0 to
    // Formato::kMontoMaximo) out of its range, or one that takes the line or
    // the sale past Formato::kMontoMaximo, is told with the column and the
    // range.
    bool AceptarEdicion(int fila, int col, const QString& texto);
    // Whether the row at that quantity and price, and the sale with it,
    // stay within Formato::kMontoMaximo.
    bool ImporteDentroDelLimite(int fila, qint64 nCantidad, Soles nPrecio) const;
    // Defaults of a row the cursor leaves.
    void DefectosFila(int fila);
    // The product chosen in the search dialog, into a row (code, catalogue
    // code, short description, price, kind, points, service flag).
    void LlenarDesdeBusqueda(int fila, const QString& lcProdCode, const QString& lsCodCatalogo,
                             const QString& lsProdDescCrta, const QString& lnProdPrecUnit, const QString& lsCanje,
                             const QString& lsPtos, const QString& lsServ);

    // Runs after each accepted value (the form recomputes its totals).
    std::function<void()> Recalcular;

    // Column titles; column 8's toggles with F3.
    QString TituloSigno() const { return m_tituloSigno; }
    void AlternarTituloSigno();

    // ---- the grid's side ----
    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    bool BuscarPorCodigo(int fila, const QString& texto);
    bool BuscarPorCatalogo(int fila, const QString& texto);
    void Avisar();

    // The figures of a row, kept when its cells are written.
    struct Cifras {
        std::optional<qint64> nCantidad;  // none: the cell never written
        Soles nPrecio;
        Dinero::Porcentaje nPorcentaje;  // as the "(+/-) %" cell shows it
        Servicio servicio = Servicio::No;
        bool bCantidad = true, bPrecio = true;  // the cells hold figures
    };
    void TomarCifra(int fila, int col, const QString& texto);

    QVector<QVector<QVariant>> m_filas;
    QVector<Cifras> m_cifras;
    bool m_editable = true;
    QString m_tituloSigno;
};

// The mappings of a product record onto a row.
QString CanjeDeProducto(const QVariant& cFlagCanje);        // "NO", "VNTA", "PTOS"
QString ServicioDeProducto(const QVariant& cFlagServicio);  // "SI", "NO"
// A LIKE pattern of ours: '\' before every '%', '_' and '\' of a typed text
// (used with ESCAPE '\').
QString EscaparLike(const QString& texto);
