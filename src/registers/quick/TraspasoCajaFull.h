#pragma once
// What the quick register hands to the full register when the cashier
// changes screens with a sale in progress: the flag, the number of lines,
// the card and customer boxes, the sale type and the item rows. The quick
// register fills it and then opens the full register, whose opening takes it
// (TomarTraspasoCajaFull), recomputes its totals, runs its Inicio and shows
// itself without a modal loop.

#include <QString>
#include <QVector>

#include "motor/Venta.h"

// A line handed over: the sale engine's line and the product's catalogue
// code the full register's grid shows beside it.
struct LineaTraspaso {
    DetalleVenta linea;
    QString sCatalogo;
};

struct TraspasoCajaFull {
    bool bSincronizaPantalla = false;  // true when lines come in aLineas
    bool bDesdeCajaRapida = false;     // the quick register opens the full one
    int nProducto = 0;                 // number of lines handed over
    QString txtTarjeta;
    QString txtNombres;
    int iTipoVenta = 0;  // 1 EFECTIVO or 2 VOUCHER
    QVector<LineaTraspaso> aLineas;
};

// The pending hand-over; empty when none.
extern TraspasoCajaFull gTraspasoCajaFull;

// Takes the pending hand-over and leaves none behind, so an opening from the
// menu never finds the lines of an earlier change of screens.
TraspasoCajaFull TomarTraspasoCajaFull();
