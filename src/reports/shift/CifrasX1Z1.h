#pragma once
// The figures of the X-1 and Z1 reports that come from Operacion over a
// period: section 01's items and sales, section 10's vouchers, tickets,
// voids and withdrawals, section 11's cash, the Z1 block's ticket range and
// boleta and factura lines, the closing summary's ranges by document, and
// the register's share of the IGV and service appendix.
//
// They are read in one pass over the period's rows (the columns of
// ConsultaPasadaXZ, each figure added up in code: PasadaOperacion.h). The
// same figures as one aggregate query (a column per figure, each with its
// own filter) stay here too: they define the figures, the pass must equal
// them, and they read any other engine.

#include <QVariant>

#include "reports/shift/CifrasXZ.h"
#include "reports/shift/LineasReporte.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteX1Z1Filas.h"

struct CifrasX1Z1 {
    // The report's shift (the current one when the report is partial, every
    // one otherwise):
    double nItems = 0, nMontoVentas = 0;  // lines sold: quantity and amount
    double nVoucher = 0;                  // card rows not voided nor voiding
    double nVoucherEfectivo = 0;          // the card part of cash sales
    double nVoucherLiquidacion = 0;       // card liquidations of account documents
    qint64 nTickets = 0, nVouchers = 0;   // boletas and facturas; card documents
    double nMontoNulos = 0;               // the void rows (negative)
    qint64 nNulos = 0;
    // Every shift of the period:
    double nMontoRetiros = 0;  // withdrawals, as recorded
    qint64 nRetiros = 0;
    double nDolaresCaja = 0, nSolesCaja = 0;  // cash of the sales
    // The report's shift, as the figures above.
    SumasApendice apendice;
    // The Z1's (read when asked for). In the report's shift: the first and
    // last ticket numbers (Null without tickets), the lines sold and their
    // amount on boletas [0] and facturas [1]. In every shift: the first [0]
    // and last [1] number of the boletas [0] and facturas [1].
    QVariant primerTicket, ultimoTicket;
    qint64 nLineasDocumento[2] = {0, 0};
    double nMontoDocumento[2] = {0, 0};
    QVariant rangoDocumento[2][2];
};

// The figures' aggregate query over a period (clause on Operacion o); with
// bParcial the report's shift is the current one. bZ adds the Z1's figures.
Sentencia ConsultaCifrasX1Z1(const Clausula& periodo, bool bParcial, bool bZ);

// Reads the figures: by one pass on the station's SQLite connection, by the
// query otherwise or when asked (LecturaCifras::Consultas). A failing read
// throws ErrorReporte. The pass also gives `contadas` (when given) every row
// of the period, for the Z1's closing summary.
void LeerCifrasX1Z1(const Clausula& periodo, bool bParcial, CifrasX1Z1& c, bool bZ,
                    LecturaCifras lectura = LecturaCifras::Pasada,
                    ReporteX1Z1Filas::VentasContadas* contadas = nullptr);
