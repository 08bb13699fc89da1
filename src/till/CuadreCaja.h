#pragma once
// The till reconciliation "Cuadre del Día" without its window: the product
// figures, the two sets of cash figures, the printouts "CUADRE CAJA Z1" and
// "CUADRE CAJA", and the storing of the reconciliation of a closing. It
// opens no box: it returns what happened (Desenlace) and the window shows it.
//
// Every figure is taken from the rows still open (cOperFlagAbierto = 1), that
// is everything since the last closing, in all shifts, read once.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/Desenlace.h"

// One set of cash boxes, as texts. A null text is a box the computation did
// not reach (a query failed): the window keeps what the box showed.
struct JuegoCuadre {
    QString txtVoucher, txtVoucherDolares;
    QString txtPagos;
    QString txtapersoles, txtaperdolares;
    QString txtCash, txtCashDolares;
    QString txtCashDRW, txtCashDRWDolares;
    QString txtCaja, txtCajaDolares;  // the cash counted
    QString txtFALTSOB, txtFALTSOBDolares;
};

// One row of the product list (texts as listed).
struct FilaProductoCuadre {
    QString cProdCode, sCatalogo, sDescripcion, sIngreso, sInicial, sSalidas, sFinal, sFaltSob;
};

// What the window shows when it opens.
struct CifrasCuadre {
    // Set 0, shown: with the advance-sale payments still open; the stored
    // printout and its copy are made of it. Set 1, hidden: without them
    // (nothing prints it: the drawer holds the advance-sale cash too, so only
    // set 0 compares with the cash counted).
    JuegoCuadre juego[2];
    // The products that left since the last closing: open, not voided
    // product lines of Operacion plus the products of open, valid, not
    // voided O/C and N/C advance-sale operations, one row per product code
    // (a code held by several warehouse rows of Producto counts once), by
    // catalogue code.
    QVector<FilaProductoCuadre> productos;
};

namespace CuadreCaja {
// Works out both sets and the products, reading the open rows of Operacion
// once (the drawer's part of each row as the drawer counts it, the card
// lines as the engine reads a stored line), then the advance-sale payments
// and lines, the opening and the products' names. Grabado when every figure
// was worked out; otherwise NoGrabado with nothing filled when a query
// failed (told by the database object), or with the boxes before the opening
// filled and its notice when the configuration row is missing.
Desenlace Leer(CifrasCuadre* c);

// A product box's whole number: blanks and thousands separators ignored,
// rounded; empty or no number is 0.
double ValorProducto(const QString& texto);
// Ingreso + Inventario Inicial - Salidas - Inventario Final, as "###########0".
QString FaltSobProductos(const QString& ingreso, const QString& inicial, const QString& salidas, const QString& final);

// The shortage (positive) or surplus of a set from its Cash-DRW and counted
// cash, in soles and dollars.
void CalcularFaltSob(JuegoCuadre* j);

// An amount box's value: thousands separators removed; empty or no amount
// is 0.
double ImporteCaja(const QString& texto);
// The names the counted-cash boxes ("Saldo CAJA :") are told by.
extern const char* const kCajaContadaSoles;
extern const char* const kCajaContadaDolares;

// A box's text in the 9-character amount field: "*" right before it; an
// amount of 9 characters fills the field without it, a longer one (a large
// surplus with its minus sign) makes the field grow, "*" and all, rather
// than lose a figure or its sign.
QString CampoImporte(const QString& texto);
// The twelve stored lines of "CUADRE CAJA Z1" from set 0.
QStringList LineasCuadreZ1(const JuegoCuadre& j, const QString& txtEntregado);
// The lines of the copy "CUADRE CAJA" (without header and trailer): the
// reconciliation the cashier completed (set 0), its counted cash and
// shortage or surplus, with the voucher in soles only.
QStringList LineasCopia(const JuegoCuadre& j, const QString& txtEntregado);
// 6 blanks and the date as "DD/MM/YYYY (DDD)".
QString LineaFecha(const QDateTime& ahora);
// The empty line, the till, the version and the correlative.
QStringList Pie(const QString& sCorrelativo);
// The printout text: the date line, then each line after a line break (CR LF).
QString TextoCuadreZ1(const QDateTime& ahora, const QStringList& lineas, const QString& sCorrelativo);
// The copy: the ticket header lines centred on column 14, an empty line,
// the date line and the lines, then the trailer.
QString TextoCopia(const QStringList& aCabecera, const QDateTime& ahora, const QStringList& lineas,
                   const QString& sCorrelativo);

// Stores the reconciliation of a closing in one local transaction: its
// number (highest dCuadreID plus one, read inside it), the twelve lines, the
// print correlative of the alternate printer and the closing's next state
// (5). Only while the closing is at state 4: otherwise Cancelado, nothing
// stored. Grabado when committed (the printouts follow); NoGrabado when a
// statement failed, nothing stored (told by the database object, or in its
// notice). *nId and *sCorrelativo get the number and the correlative used.
Desenlace GrabarCuadreCierre(const QDateTime& ahora, const QStringList& lineas, int* nId, QString* sCorrelativo);
}  // namespace CuadreCaja
