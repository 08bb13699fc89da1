#pragma once
// The figures of the X-1 and Z1 reports that come from Operacion over a
// period: section 01's items and sales, section 10's vouchers, tickets,
// voids and withdrawals, section 11's cash, the Z1 block's ticket range and
// boleta and factura lines, the closing summary's ranges by document, and
// the register's share of the IGV and service appendix.
//
// They are read in one pass over the period's rows (the columns of
// ConsultaPasadaXZ, each line read as the engine reads a stored row and each
// figure added up on the money type: PasadaOperacion.h).

#include <QVariant>

#include "reports/shift/CifrasXZ.h"
#include "reports/shift/LineasReporte.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteX1Z1Filas.h"

struct CifrasX1Z1 {
    // The report's shift (the current one when the report is partial, every
    // one otherwise):
    double nItems = 0;                   // lines sold: quantity
    Soles nMontoVentas;                  // and amount
    Soles nVoucher;                      // card rows not voided nor voiding
    Soles nVoucherEfectivo;              // the card part of cash sales
    Soles nVoucherLiquidacion;           // card liquidations of account documents
    qint64 nTickets = 0, nVouchers = 0;  // boletas and facturas; card documents
    Soles nMontoNulos;                   // the void rows (negative)
    qint64 nNulos = 0;
    // Every shift of the period:
    Soles nMontoRetiros;  // withdrawals, as recorded
    qint64 nRetiros = 0;
    Dolares nDolaresCaja;  // cash of the sales
    Soles nSolesCaja;
    // The report's shift, as the figures above.
    SumasApendice apendice;
    // The Z1's (read when asked for). In the report's shift: the first and
    // last ticket numbers (Null without tickets), the lines sold and their
    // amount on boletas [0] and facturas [1]. In every shift: the first [0]
    // and last [1] number of the boletas [0] and facturas [1].
    QVariant primerTicket, ultimoTicket;
    qint64 nLineasDocumento[2] = {0, 0};
    Soles nMontoDocumento[2];
    QVariant rangoDocumento[2][2];
};

// Reads the figures over a period (clause on Operacion o) by one pass on the
// station's SQLite connection; with bParcial the report's shift is the
// current one, bZ adds the Z1's figures. A failing read throws ErrorReporte.
// The pass also gives `contadas` (when given) every row of the period, for
// the Z1's closing summary.
void LeerCifrasX1Z1(const Clausula& periodo, bool bParcial, CifrasX1Z1& c, bool bZ,
                    ReporteX1Z1Filas::VentasContadas* contadas = nullptr);
