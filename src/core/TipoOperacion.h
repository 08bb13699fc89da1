#pragma once
// The kind of an operation, as the registers store it in the column
// cOperTipo of Operacion (a sale's lines and its payment row, a withdrawal,
// a report's marker) and of OperacionParalela (the advance-sale operations).
// It is the kind of payment of a sale too: cash, card, or the settling of a
// liquidation. One name for each stored number: code compares names, and SQL
// binds a name's value as a parameter (Valor), never a literal number.
//
// The sale engine's payment (motor/Pago.h) carries it; it lives here, below
// the engine, because the drawer's cash (core/EfectivoCaja) and the floors
// beside the engine read the stored kinds too.
//
// A switch over the kinds names every one and has no default (the
// document a kind issues, its label, its ticket's totals...): a kind added
// here does not build until each of them decides for it (-Wswitch, an error
// under VELQAPOS_WERROR).

#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <optional>

enum class TipoOperacion : int {
    // Operacion.
    Efectivo = 1,       // a cash sale's line, and the cash payment row of any ticket or advance operation
    Tarjeta = 2,        // a card (voucher) sale's line, and the card payment row of an advance operation
    Liquidacion = 3,    // line and payment row of the sale document that settles a liquidation
    AnulaProducto = 4,  // a product-void line ("ANULA PROD"), counted by the reports
    Retiro = 5,         // a cash withdrawal
    ReporteX = 10,      // the X report's marker
    ReporteZ = 11,      // the Z report's marker
    // OperacionParalela.
    // A numbering placeholder (masters/RecuperacionNumeracion.h): it holds a
    // number and a code, is no operation (TipoOperacionDe reads it as none)
    // and is never delivered.
    Numeracion = 0,
    OrdenConsumo = 20,     // O/C
    NotaConsumo = 21,      // N/C
    PagoEfectivo = 22,     // PADE: an advance payment in cash
    PagoOtraForma = 23,    // PADV: an advance payment by any form but cash
    LiquidacionPagos = 24  // LIQPAD: advance payments settled against consumption notes
};

// The value bound for a kind in SQL: "cOperTipo = ?" with Valor(TipoOperacion::Efectivo).
inline QVariant Valor(TipoOperacion t) { return QVariant(int(t)); }
// Several kinds, for "cOperTipo IN (?, ?)" (Marcas gives the "?, ?").
inline QVariantList Valores(std::initializer_list<TipoOperacion> tipos) {
    QVariantList r;
    for (TipoOperacion t : tipos) r << Valor(t);
    return r;
}
// "?, ?, ?": as many markers as kinds, for an IN list.
QString Marcas(std::initializer_list<TipoOperacion> tipos);

// A stored kind (cOperTipo read from a row: a number or its text); none when
// the value names no kind.
std::optional<TipoOperacion> TipoOperacionDe(const QVariant& valor);
// Whether a stored value (a column's) is that kind.
bool EsTipo(const QVariant& valor, TipoOperacion t);

// The kinds OperacionParalela stores (O/C to LIQPAD): an operation of the
// advance-sale table, its code taken there; the others are Operacion's.
constexpr bool EsOperacionParalela(TipoOperacion t) {
    switch (t) {
    case TipoOperacion::OrdenConsumo:
    case TipoOperacion::NotaConsumo:
    case TipoOperacion::PagoEfectivo:
    case TipoOperacion::PagoOtraForma:
    case TipoOperacion::LiquidacionPagos: return true;
    case TipoOperacion::Efectivo:
    case TipoOperacion::Tarjeta:
    case TipoOperacion::Liquidacion:
    case TipoOperacion::AnulaProducto:
    case TipoOperacion::Retiro:
    case TipoOperacion::ReporteX:
    case TipoOperacion::ReporteZ:
    case TipoOperacion::Numeracion: break;  // a placeholder of OperacionParalela's numbers, no operation
    }
    return false;
}
// The advance payments on account (PADE, PADV).
constexpr bool EsPagoAdelantado(TipoOperacion t) {
    return t == TipoOperacion::PagoEfectivo || t == TipoOperacion::PagoOtraForma;
}
// The label an advance-sale operation prints and lists ("O/C", "N/C",
// "PADE", "PADV", "LIQPAD"); empty for the others.
QString EtiquetaOperacion(TipoOperacion t);
