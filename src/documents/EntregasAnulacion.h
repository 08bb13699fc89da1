#pragma once
// What a void owes the central databases: the points reversal of the
// voided document (customer database) and the void of its payment records
// (head office's Pagos). The void stores each as a pending row in its own
// local transaction; the delivery runs after the commit, and again each
// time the void screen opens, until the central database has taken it.
// Delivering a row twice changes nothing there.

#include <QDateTime>
#include <QString>

enum class Entrega { Nada, Entregado, SinConexion, Fallo };

// Local part of a points reversal, inside the caller's transaction on the
// local database: the document's points records still waiting in the
// station's offline copies (with the card and, when given, the location)
// are taken back from the local customer balance and deleted, and the
// reversal of what the customer database already holds is queued. False
// when a statement failed (told).
bool RegistrarExtornoPuntos(const QString& sTarjeta, const QString& sIdLocal, const QString& cDocTipo,
                            const QString& cDocSerie, qint64 nDocCodigo, qint64 nCodigoAnulacion,
                            const QDateTime& ahora);

// Sends the queued points reversals: for each one, in one transaction of
// the customer database, the document's points records of that card (and
// location) go and each customer's balance drops by exactly their points.
// With avisar, an unreachable database or a failure is told to the cashier.
Entrega EntregarExtornosPendientes(bool avisar);

// Queues the void of the payment records of a payment document (inside the
// caller's local transaction).
bool RegistrarAnulacionPago(const QString& sSerie, qint64 nNumero, qint64 nCodigoAnulacion,
                            const QDateTime& ahora);

// Sends the queued payment voids to the head office: the valid payment
// records of each document get the head office's current date and time as
// FechaAnulacion.
Entrega EntregarAnulacionesPagoPendientes(bool avisar);
