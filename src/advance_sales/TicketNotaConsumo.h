#pragma once
// The ticket of a consumption note (N/C): 39 columns, lines joined by CR LF,
// beginning with an empty line and ending with the print correlative. No
// header lines, no payment, no dollar amount, no slogan.

#include <QDateTime>
#include <QString>
#include <QVector>
#include "advance_sales/PasosVentaFutura.h"
#include "motor/Venta.h"

// The opening: the card of the invoice's customer (NC_cClienteCode), its
// name (NC_DscCliente), the invoice tab's name and RUC boxes; the number's
// serial is the alternate printer's, for a factura too. The lines and what
// the engine made of them (MotorVenta::Calcular): each line's amount, and the
// TOTAL their sum.
struct DatosTicketNota : PasosVentaFutura::AperturaTicketCuenta, PasosVentaFutura::PieTicket {
    MotorVenta::Venta venta;
    MotorVenta::ImportesVenta importes;
};

QString TextoTicketNotaConsumo(const DatosTicketNota& d);
