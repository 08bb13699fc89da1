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

struct DatosTicketNota : PasosVentaFutura::PieTicket {
    QString sClienteCode;    // the invoice's customer code (NC_cClienteCode)
    QString sNombre;         // the invoice's customer name (NC_DscCliente)
    QString txtNombres;      // the invoice tab's name box
    QString txtRUC;          // the invoice tab's RUC box
    QString sSerie;
    int nNumero = 0;
    QString sSerieImpresora2;
    QVector<LineaTicketNota> lineas;
    double nTotal = 0;       // the note's total in soles as the tab shows it
};

QString TextoTicketNotaConsumo(const DatosTicketNota& d);
