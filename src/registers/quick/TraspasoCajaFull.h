#pragma once
// What the quick register hands to the full register when the cashier
// changes screens with a sale in progress: the flag, the number of lines,
// the card and customer boxes, the sale type and the item rows. The quick
// register fills it and then opens the full register, whose opening takes it
// (TomarTraspasoCajaFull), recomputes its totals, runs its Inicio and shows
// itself without a modal loop.

#include <QString>
#include <QVariant>
#include <QVector>

// The full register's item rows: rows of 14 columns, 1 product code as 6
// digits, 2 catalogue code, 3 product name, 6 quantity, 7 unit price, 8
// discount percent, 9 quantity x unit price (6 to 9 as "###,###,##0.00"
// texts), 10 "NO", "VNTA" or "PTOS", 11 points as a number, 12 "SI" or "NO";
// columns 0, 4, 5 and 13 empty.
using FilasGfax = QVector<QVector<QVariant>>;
constexpr int kColumnasGfax = 14;

struct TraspasoCajaFull {
    bool bSincronizaPantalla = false;  // true when lines come in gfax
    bool bDesdeCajaRapida = false;     // the quick register opens the full one
    int nProducto = 0;                 // number of lines handed over
    QString txtTarjeta;
    QString txtNombres;
    int iTipoVenta = 0;  // 1 EFECTIVO or 2 VOUCHER
    FilasGfax gfax;
};

// The pending hand-over; empty when none.
extern TraspasoCajaFull gTraspasoCajaFull;

// Takes the pending hand-over and leaves none behind, so an opening from the
// menu never finds the lines of an earlier change of screens.
TraspasoCajaFull TomarTraspasoCajaFull();
