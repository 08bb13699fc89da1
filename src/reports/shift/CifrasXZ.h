#pragma once
// The figures of the X and Z reports (and of the dated reports) over a
// period of Operacion: sections 01 to 03, the Z block and the register's
// share of the IGV and service appendix.
//
// They are read in one pass over the period's rows on the station's SQLite
// database: the columns the figures need, each line read as the engine reads
// a stored row (motor/FilaGuardada.h) and each figure added up on the money
// type (a long period in parts, on several threads), so that a figure is
// the sum of what the documents printed.

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

#include "reports/shift/LineasReporte.h"
#include "reports/shift/ReporteConsolidado.h"

// The figures of a report over a period: sections 01 to 03, the Z block
// and the register's share of the IGV and service appendix.
struct CifrasXZ {
    struct Producto {
        QString sCatalogo, sProducto;
        double nCantidad = 0;
    };
    double nItems = 0;           // items sold
    Soles nTotalVentas;          // sales total
    Soles nTotalVoucher;         // card sales, card payments and card liquidations
    qint64 nTickets = 0;         // tickets (boletas and facturas)
    qint64 nTicketsVoucher = 0;  // card tickets
    Soles nMontoNulos;           // amount of the void rows (negative)
    qint64 nTicketsNulos = 0;    // voids
    Soles nMontoRetiros;         // withdrawals, capped to the cash in soles
    qint64 nRetiros = 0;
    Soles nAperturaSoles;
    Dolares nAperturaDolares;
    Dolares nEfectivoDolares;
    Soles nEfectivoSoles;
    double nTipoCambio = 0;          // set by the caller
    QDateTime dPrimeraVentaDolares;  // invalid when no sale took dollars
    QList<Producto> aProductos;
    // The Z block (read when asked for): the first and last ticket numbers
    // (empty without tickets) and the boleta [0] and factura [1] lines.
    QString sPrimerTicket, sUltimoTicket;
    qint64 nLineasDocumento[2] = {0, 0};
    Soles nMontoDocumento[2];
    SumasApendice apendice;
    Soles CajaSoles() const { return nEfectivoSoles + nAperturaSoles - nMontoRetiros; }
    Dolares CajaDolares() const { return nEfectivoDolares + nAperturaDolares; }
};

// How the figures are read: one pass over the rows (the station's SQLite
// database; a long period shared among threads, each reading a range of rows
// on a read-only connection of its own), or the same pass always in parts
// however few the rows.
enum class LecturaCifras { Pasada, PasadaEnPartes };

// The query of the pass: the columns of the period's rows between two row
// ids (bound last, first and last included), with the shift clause and the
// void-row rule evaluated on each row. Its plan is the same whatever
// statistics the database holds: the rows by their ids, the void-row rule
// through the index of the voided code.
Sentencia ConsultaPasadaXZ(const Clausula& periodo, const Clausula& turno);

// The ranges of row ids the pass reads on the station's database, one per
// thread (a long period in parts); none when the period has no row.
QList<std::pair<qint64, qint64>> PartesPasadaXZ(const Clausula& periodo);

// Reads the figures (and the opening amounts) by one pass on the station's
// SQLite connection. A failing read throws ErrorReporte.
void LeerCifrasXZ(const Clausula& periodo, const Clausula& turno, CifrasXZ& c, bool bZ = false,
                  LecturaCifras lectura = LecturaCifras::Pasada);
