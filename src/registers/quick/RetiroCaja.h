#pragma once
// Cash withdrawals during the shift: the cash on hand, the type-5 row of
// Operacion and the withdrawal slip. frmPago is the screen over these.

#include <QDateTime>
#include <QString>
#include <QStringList>

// Cash taken in since the last closing: open cash sales of Operacion
// (quantity times price) plus the open, not voided advance-sale operations
// (their amount in soles). False when a query failed (already told).
bool SaldoCaja(double& nSaldo, bool& bHayFilas);

// True when the cash on hand is above 0 and covers the amount. False also
// when a query failed.
bool HaySaldoParaRetiro(double nMonto);

// Stores the withdrawal as one row of Operacion of type 5 (user, till and
// shift of the session, the moment given) and returns its operation code.
// False when the code or the insert failed (already told).
bool RegistrarRetiro(double nMonto, const QDateTime& dFecha, int& nCodigo);

// The slip as the printer object receives it: the header lines centred, the
// date, "PAGO" with the amount, and the user, time and operation code.
// Each text is one print.
QStringList TextoRetiro(const QStringList& aCabecera, double nMonto, const QDateTime& dFecha,
                        const QString& sUsuarioRetiro, int nCodigo);
