#pragma once
// The sale in progress on the quick register: its lines (DetalleVenta, the
// sale engine's), the running total, the sale type and the texts of the
// three display labels. Plain class: the register's window derives from it,
// and tests use it without a window. What the lines come to is the engine's
// (motor/Venta.h), worked out on the money type.

#include <QString>
#include <QVector>
#include <optional>

#include "motor/Venta.h"

// The product row a key reads: its price as the column holds it, to the
// cent (never its text read again).
struct ProductoVenta {
    int nProdCode = 0;
    QString sProdDescCrta;
    QString sProdDesc;
    Soles nProdPrecUnit;
    QString cFlagCanje;
    int nPuntos = 0;
    QString cFlagServicio;
};

// Sale types of the quick register.
enum TipoVentaRapida { VentaCash = 1, VentaVoucher = 2, VentaConVuelto = 5 };

class VentaRapida {
public:
    virtual ~VentaRapida() = default;

    Soles iTotalVenta;                // the lines' amounts (MotorVenta::Total)
    int iTipoVenta = VentaConVuelto;  // 1 "CASH", 2 "VOUCHER", 5 "C/VUELTO"
    bool bVentaIniciada = false;      // a sale is in progress
    // The sale's lines, from 0; the last is the one the quantity box sets.
    QVector<DetalleVenta> aDetalle;

    // Reads the product of a key in the station's warehouse. Shows "Este botón
    // no tiene un producto asignado" for code 0 and "El producto asignado no
    // existe..." when the product is not there; false then, and when the
    // query failed (the database object told it).
    static bool LeerProducto(int nProdCode, ProductoVenta* producto);

    // Adds a line for a product already read. sCantidadCaja is the text of the
    // quantity box: while a sale is in progress it becomes the quantity of the
    // last line first; otherwise a new sale starts (no lines, type 5). The new
    // line has quantity 1. False (nothing added, a message shown) when the
    // box holds no quantity that can be sold (CantidadVendida).
    bool AgregarLinea(const ProductoVenta& producto, const QString& sCantidadCaja);

    // Reads a product and adds its line: LeerProducto and AgregarLinea.
    bool CapturaDatosProducto(int nProdCode, const QString& sCantidadCaja);

    // The quantity box taken as the last line's quantity, by the one reading
    // of a quantity (MotivoCantidad) and within the bound of a sale
    // (MotivoTotal), or 0 (a line left selling nothing). Empty when taken;
    // else the refusal, which names the box, and the line keeps its
    // quantity.
    QString TomarCantidad(const QString& sCantidadCaja);

    // Recomputes iTotalVenta over the lines (the engine's sum).
    void TotalVenta();
    void TotalVenta_actual() { TotalVenta(); }

    // Ends the sale in progress and drops its lines; type back to 5.
    void DescartarVenta();

    // Amount of the last line (0 when there is none).
    Soles ImporteUltimaLinea() const;

    // The display texts.
    static QString TextoProducto(const QString& sProdDescCrta, Soles nPrecio);
    static QString TextoSubtotal(Soles nImporte);
    static QString TextoTotal(Soles nImporte);
    static QString TextoTipoVenta(int iTipo);

    // The numeric value of a typed quantity (leading number, blanks ignored;
    // no number gives 0).
    static double ValorCantidad(const QString& texto);
    // The quantity box's text as the quantity of a line that is sold: a plain
    // number (no sign, no exponent, no comma that may be a decimal one:
    // "1,000" may be a thousand or one), whole (a fraction of a unit is never
    // rounded), from 1 to Formato::kCantidadMaxima. Otherwise the cashier is
    // told, with the box and the range, and the answer is false.
    static bool CantidadVendida(const QString& sCantidadCaja, int* n);
    // The same reading, untold: the refusal's message (empty when read).
    static QString MotivoCantidad(const QString& sCantidadCaja, int* n);
    // Whether the sale's total stays within Formato::kMontoMaximo with the
    // last line at nCantidadUltima and, when given, one more line of one unit
    // at nPrecioNueva; otherwise the cashier is told.
    bool TotalDentroDelLimite(int nCantidadUltima, std::optional<Soles> nPrecioNueva = std::nullopt) const;
    // The same check, untold: the message when the total passes the bound.
    QString MotivoTotal(int nCantidadUltima, std::optional<Soles> nPrecioNueva = std::nullopt) const;
};
