#pragma once
// The ticket of a consumption note (N/C): 39 columns, lines joined by CR LF,
// beginning with an empty line and ending with the print correlative. No
// header lines, no payment, no dollar amount, no slogan.

#include <QDateTime>
#include <QString>
#include <QVector>
#include "advance_sales/PasosVentaFutura.h"

struct LineaTicketNota {
    QString sDescripcion;
    double nCantidad = 0;
    double nPrecio = 0;
    double nPorcentaje = 0;  // signed: + surcharge, - discount
};

// The opening: the card of the invoice's customer (NC_cClienteCode), its
// name (NC_DscCliente), the invoice tab's name and RUC boxes; the number's
// serial is the alternate printer's, for a factura too.
struct DatosTicketNota : PasosVentaFutura::AperturaTicketCuenta, PasosVentaFutura::PieTicket {
    QVector<LineaTicketNota> lineas;
    double nTotal = 0;  // the note's total in soles as the tab shows it
};

QString TextoTicketNotaConsumo(const DatosTicketNota& d);
