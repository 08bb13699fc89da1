#pragma once
// The X-1 report (an interim check of the sales, consumption orders and
// advance payments since the last closing, letter "X", marker type 10) and
// the Z1 report (the same check made by the closing, letter "Z", marker
// type 11), printed on the alternate printer.
//
// A Z1 also stores the closing summary (CabeceraZ with its DetalleZ rows)
// that the synchronisation sends to the head office and, when the closing
// started it, advances the Z1 number and accumulated total of printer 2 and
// records the Z1 in _Tmp: all in one local transaction, before the paper is
// printed. A retry, or a closing resumed at this step, finds the summary of
// the same range (till and watermarks) and stores nothing twice.

#include <QDateTime>
#include <QList>
#include <QString>

#include "reports/shift/CifrasX1Z1.h"
#include "reports/shift/ContextoReporte.h"
#include "reports/shift/LineasReporte.h"

// One line of the closing detail (the product listing of section 01).
struct DetalleCierre {
    qint64 CodProd = 0;
    QString DscProd;
    double Cantidad = 0;
};

// The figures of one kind of advance payment (PADE, PADV): its valid
// payments (sections 02 / 06) with those the head office voided (05 / 09),
// and what was liquidated that day (03 / 07) and before (04 / 08).
struct CifrasAdelantoX1Z1 {
    struct Liquidado {
        Soles suma, soles;
        Dolares dolares;
        qint64 cuenta = 0;
    };
    Soles suma, soles;
    Dolares dolares;
    qint64 cuenta = 0;
    qint64 iAnulados = 0;
    Soles nAnulados, anuladosSoles;
    Dolares anuladosDolares;
    QString sAnulados;
    Liquidado liqDia, liq;
};

// The totals one run gathers over sections 01 to 11.
struct TotalesX1Z1 {
    double nItems = 0;
    Soles nMonto, nMontoVentas;
    double iItemsOC = 0;
    Soles nMontoOC;
    // The closing summary's: items and amount of the sales and the O/Cs.
    double nCantidadTotal = 0;
    Soles nMontoTotal;
    double nTipoCambioRep = 0;
    QList<DetalleCierre> aDetalleZ;
    // sections 02 to 05 (PADE) and 06 to 09 (PADV)
    CifrasAdelantoX1Z1 pade, padv;
    // What the period's Operacion rows give (read once, with the Z1's
    // figures for a Z1): sections 01, 10 and 11, the Z1 block, the closing
    // summary's ranges and the appendix's sums.
    CifrasX1Z1 cifras;
    // A Z1's: what its closing summary counts of those rows, from that pass.
    ReporteX1Z1Filas::VentasContadas contadas;
};

// The clauses of one report: the period on Operacion o and on
// OperacionParalela o, and the shift clause (empty when the report covers
// every shift).
struct FiltroX1Z1 {
    Clausula oper, paralela;
    bool bParcial = false;
};

// Sections 01 to 11 over the period given (letter "Z": a Z1, whose
// figures t.cifras holds too). Payments are checked against the head
// office's Pagos on the open connection cnnCentral (one query for all
// listed payments). A failing local query throws ErrorReporte.
void AgregarSeccionesX1Z1(BufferReporte& b, const QString& sLetraReporte, const FiltroX1Z1& f, Conexion& cnnCentral,
                          TotalesX1Z1& t);
// The Z1 block: ticket range, boleta and factura totals (the figures
// AgregarSeccionesX1Z1 read), consumption notes.
void AgregarBloqueZ1(BufferReporte& b, const FiltroX1Z1& f, const QDateTime& ahora, const TotalesX1Z1& t);

// The report; Grabado when it printed. Its notices (EjecutarConReintentos)
// are for the window that asked for it to show after the paper: it opens
// no box.
Desenlace ReportesEspeciales1(ContextoReporte& ctx, TipoOperacion tipoReporte, const QString& sLetraReporte,
                              bool bParcial, bool bOC);
// The closing sequence's Z1: counter 1, then (ReporteZ, "Z", False, False).
Desenlace ReporteZ1Cierre(ContextoReporte& ctx);
