#pragma once
// What the station still owes one customer's points balance at the customer
// database: the points rows of its documents not yet delivered there, less
// the points of its voided documents whose reversal is not yet delivered.
// The next delivery (the one after a sale, a synchronisation, the start-up)
// moves the balance by exactly that much, so a ticket that shows the balance
// adds it to what the customer database holds now.

#include <QString>
#include <QVariant>

class Conexion;

// The points the station owes the customer nCliente at the premises idLocal,
// whose card is sTarjeta: its rows pending delivery queued for that customer,
// or for that card while the customer was unknown; a row the customer
// database already holds under the station's key (a delivery cut before its
// mark) is owed no more. cnnCliente is the customer database's open
// connection; it is asked only when something is owed. False when a query
// failed (logged, not told): the amount is then unknown.
bool PuntosPorEntregar(Conexion& cnnCliente, const QString& sTarjeta, const QVariant& idLocal, qlonglong nCliente,
                       qlonglong& nPuntos);
