#pragma once
// A seeded day of a till, driven through the station's own recording classes
// (the quick and the full register, the void, the reprint, the advance-sale
// workspace's invoice, payment, consumption note and liquidation, the
// withdrawal) and closed from the main window as a cashier closes it, with a
// ledger of what the cashier commanded: every line sold, every amount handed
// over and given back (change in dollars too), every withdrawal made or
// refused, the cash counted, in cents, worked out with the ledger's own
// integer arithmetic (never the station's functions). The paper of each step
// is taken as the printer port got it.
//
// The oracle that compares the reports and papers with the ledger is the
// test's (tests/reports/shift/test_diasembrado.cpp); the day only records.

#include <QList>
#include <QString>
#include <QStringList>

#include "Prueba.h"

namespace DiaSembrado {

// ---- the ledger's arithmetic ------------------------------------------------

// An exact fraction of a cent: sums of line amounts and of their IGV and
// service parts are kept exact and rounded once, where the paper rounds.
struct Fraccion {
    __int128 n = 0, d = 1;
    Fraccion() = default;
    Fraccion(qint64 centavos) : n(centavos) {}
    Fraccion(__int128 num, __int128 den);
    Fraccion operator+(const Fraccion& o) const;
    Fraccion operator-(const Fraccion& o) const;
    Fraccion operator*(const Fraccion& o) const;
    Fraccion operator/(const Fraccion& o) const;
    Fraccion& operator+=(const Fraccion& o) { return *this = *this + o; }
    bool operator==(const Fraccion& o) const { return n * o.d == o.n * d; }
};
// Cents, halves away from zero.
qint64 Centavos(const Fraccion& f);
// "1,234.50" (bMiles) or "1234.50".
QString Texto(qint64 centavos, bool bMiles = false);

// A rate in thousandths of a sol per dollar (3.725 is 3725).
Fraccion ASoles(qint64 dolares, int tasa);  // cents of dollars to cents of soles, exact
Fraccion ADolares(qint64 soles, int tasa);  // the other way

// ---- what the day sells -----------------------------------------------------

struct Producto {
    int codigo;
    QString corta, larga, catalogo;
    qint64 precio;  // cents
    bool servicio;
    int tecla;  // quick register key (0: none)
};
const QList<Producto>& Productos();
const Producto& ProductoDe(int codigo);

// One line as sold: quantity, unit price and the signed percentage (a
// discount is negative) the cashier gave.
struct Linea {
    int producto = 0;
    int cantidad = 0;
    qint64 precio = 0;
    int porcentaje = 0;
    bool servicio = false;
    // The amount, exact: q x p + q x p x pct / 100.
    Fraccion Importe() const;
    // What the line's document printed for it: the amount to the cent,
    // halves away from zero.
    qint64 Centimos() const;
    // Its IGV and service parts at 18 % and the station's 10 % as a document
    // prints them: of the amount printed, each to the cent, halves away from
    // zero.
    qint64 IgvImpreso() const;
    qint64 ServicioImpreso() const;
};
Fraccion Suma(const QList<Linea>& l);
// What the lines printed, added: every paper's figure of these lines.
qint64 SumaImpresa(const QList<Linea>& l);

// ---- the ledger ---------------------------------------------------------------

struct Venta {
    bool rapida = true;
    bool factura = false;
    bool tarjeta = false;    // paid by card voucher
    bool conVuelto = false;  // the quick register's "C/VUELTO" sale
    int codigo = 0;          // cOperCode
    QString serie;
    int numero = 0;
    QList<Linea> lineas;
    qint64 total = 0;                                                 // what the customer owes, to the cent
    qint64 efectivo = 0, dolares = 0, vuelto = 0, vueltoDolares = 0;  // handed over and given back
    bool anulada = false;
    QString ticket;
};

struct OrdenConsumo {
    int codigo = 0;  // OperacionParalela's
    QString serie;
    int numero = 0;
    QList<Linea> lineas;
    qint64 total = 0, efectivo = 0, vuelto = 0;
    bool anulada = false;
    QString ticket;
};

struct Factura {  // an advance-sale factura or boleta
    qint64 codVta = 0;
    bool factura = true;
    bool dolares = false;  // its currency
    QString serie;
    int numero = 0;
    QList<Linea> lineas;
    qint64 total = 0, totalDolares = 0;  // soles and dollars as issued
    qint64 igv = 0, servicio = 0;
    int tasa = 0;  // the rate it was issued at
    bool liquidada = false;
    QString ticket;
};

struct Pago {  // a payment on account
    int codigo = 0;
    bool efectivo = true;       // PADE (else PADV, by card)
    bool dolares = false;       // paid in dollars
    qint64 soles = 0, usd = 0;  // the amount and its other currency, to the cent
    int factura = -1;           // index into Libro::facturas
    QString serie;
    int numero = 0;
    qint64 saldo = 0;  // the invoice's balance after it, in the invoice's currency
    bool anulado = false;
    QString ticket;
};

struct Nota {
    int codigo = 0;
    int factura = -1;
    QString serie;
    int numero = 0;
    QList<Linea> lineas;
    bool liquidada = false;
    QString ticket;
};

struct Liquidacion {
    int codigo = 0;
    int factura = -1;
    QList<int> notas;    // indexes into Libro::notas
    qint64 pagado = 0;   // the invoice's payments, soles
    Fraccion consumido;  // what its notes printed
    // Handed over in soles and in dollars, and given back in soles.
    qint64 efectivo = 0, dolares = 0, vuelto = 0;
    QString ticket;
};

struct Anulacion {
    enum Tipo { Venta, Orden, PagoCuenta } tipo = Venta;
    int indice = 0;  // into ventas, ordenes or pagos
    QString ticket;
};

struct Reimpresion {
    int venta = 0;  // index into ventas
    QString ticket;
};

struct Libro {
    int tasa = 0;
    qint64 aperturaSoles = 0, aperturaDolares = 0;
    QList<Venta> ventas;
    QList<OrdenConsumo> ordenes;
    QList<Factura> facturas;
    QList<Pago> pagos;
    QList<Nota> notas;
    QList<Liquidacion> liquidaciones;
    QList<Anulacion> anulaciones;
    QList<Reimpresion> reimpresiones;
    QList<qint64> retiros;
    QStringList papelesRetiro;        // each withdrawal's slip, as printed
    QList<qint64> retirosRechazados;  // typed beyond the drawer: refused, nothing stored
    bool cajaBajoCero = false;        // a liquidation's change took the drawer below zero
    // The cash the cashier counts at the closing (above or below the drawer).
    qint64 contadoSoles = 0, contadoDolares = 0;
    // The closing's papers as the printers got them, and the reconciliation's
    // stored lines.
    QString papelZ1, papelZ, papelCuadre, papelCopia;
    QStringList lineasCuadre;
    // The dated papers of the day, printed before its closing: the X/Z
    // ("RptFecXOZ") and the X-1/Z1 ("RptX1OZ1") of the whole day.
    QString papelFechaZ, papelFechaZ1;
    QStringList pasos;  // what each step did, to tell a failing seed
    // The supervisor's re-sends of the day between two steps: how many, how
    // many of them the head office stopped under, and whether a sale or an
    // O/C a re-send had sent was voided afterwards.
    int reenvios = 0, reenviosCortados = 0;
    bool anuladaTrasReenvio = false;
    // How many sales and O/Cs the ledger held at the last re-send.
    int ventasAlReenviar = 0, ordenesAlReenviar = 0;
};

// What the drawer holds by the ledger, in cents: the opening, every cash
// sale, O/C and liquidation (handed over less given back), the payments on
// account in cash, in the currency each was taken in, less the withdrawals.
qint64 CajaSoles(const Libro& libro);
qint64 CajaDolares(const Libro& libro);

// The station of the day: till 05, shift 01, IGV 18 %, service 10 %, the
// products above, the rate of the seed, the opening. Both printers send
// their bytes to queues the test reads. False (the test fails) when a step
// of the preparation did not store.
bool Preparar(EstacionPrueba& e, Motor motor, quint32 semilla, Libro& libro);
// The day's steps, each drawn from the seed; false when a recording the
// day asked for was not stored (the test fails, naming the step). Between
// steps the supervisor re-sends today at times (drawn apart, so the steps
// are the same with or without them), now and then with the head office
// stopping after a few documents and answering again at once (the
// supervisor then re-sends once more); each re-send must end with its one
// message.
bool Jugar(EstacionPrueba& e, quint32 semilla, int pasos, Libro& libro);

// The closing through the main window's "Reporte Z", as the cashier runs
// it: the supervisor's authorisations, the Z1 and the Z, the reconciliation
// with the counted cash of the ledger typed and "Cerrar Caja", the closing
// of the operations and the upload. Its papers and the reconciliation's
// stored lines go into the ledger. False (the test fails) when it did not
// end.
bool Cerrar(EstacionPrueba& e, Libro& libro);

// The dated papers of the day as the supervisor prints them before the
// closing ("admin", profile 1), as the main window's "Z Fecha" and "Z1
// Fecha" run them: the whole day's, its date typed. They write nothing. Their papers go into the ledger.
// False (the test fails) when one did not print or the station told
// anything.
bool ImprimirFecha(EstacionPrueba& e, Libro& libro);

// The text of what the printer ports got since the last call, one paper per
// entry (reset and cut codes dropped, Windows-1252 decoded).
QStringList PapelesNuevos(EstacionPrueba& e);

}  // namespace DiaSembrado
