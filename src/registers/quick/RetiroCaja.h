#pragma once
// Cash withdrawals during the shift: the cash on hand, the type-5 row of
// Operacion and the withdrawal slip. frmPago is the screen over these: what
// happens here is returned, never told in a box.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/Desenlace.h"

// How a withdrawal of an amount stands against the cash the drawer holds in
// soles: the opening, the cash taken in less the change given, the cash of
// the payments on account and earlier withdrawals, as every paper tells it
// (EfectivoCaja, the rows still open).
enum class SaldoRetiro {
    Alcanza,    // the drawer holds the amount (above 0)
    NoAlcanza,  // it does not: the withdrawal is refused
    Fallo,      // a query failed (the database object's failure)
};
// Compared in cents; *nSaldo gets the drawer's soles.
SaldoRetiro ComprobarSaldoRetiro(double nMonto, double* nSaldo);
// True when the drawer holds the amount. False also when a query failed.
bool HaySaldoParaRetiro(double nMonto);
// The refusal of a withdrawal beyond the drawer, naming what it holds.
QString MensajeSinSaldo(double nSaldo);

// Stores the withdrawal as one row of Operacion of type 5 (user, till and
// shift of the session, the moment given) and returns its operation code,
// in one local transaction with the check of the drawer: a withdrawal never
// takes it below zero. NoGrabado when the drawer does not hold the amount,
// or the code or the insert failed: nothing is stored, and its one notice
// says why (frmPago shows it).
Desenlace RegistrarRetiro(double nMonto, const QDateTime& dFecha, int& nCodigo);

// The slip as the printer object receives it: the header lines centred, the
// date, "PAGO" with the amount, and the user, time and operation code.
// Each text is one print.
QStringList TextoRetiro(const QStringList& aCabecera, double nMonto, const QDateTime& dFecha,
                        const QString& sUsuarioRetiro, int nCodigo);
