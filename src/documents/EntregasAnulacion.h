#pragma once
// What a void owes the central databases: the points reversal of the
// voided document (customer database) and the void of its payment records
// (head office's Pagos). The void stores each as a pending row in its own
// local transaction; the delivery runs after the commit, at each
// synchronisation and start-up, and when the void screen opens, until the
// central database has taken it. Delivering a row twice changes nothing
// there.

#include <QDateTime>
#include <QString>

class Conexion;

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

// Sends the queued points reversals on the customer database's open
// connection (part of the points delivery, loyalty/ServicioPuntos.h): for
// each one, in one transaction there, the document's points records of that
// card (and location) go and each customer's balance drops by exactly their
// points; marked delivered after that commit. No message: Fallo leaves the
// rest pending (the driver's text in objDBAdmin.UltimoError()).
Entrega EntregarExtornos(Conexion& cnn);

// Queues the void of the payment records of a payment document (inside the
// caller's local transaction).
bool RegistrarAnulacionPago(const QString& sSerie, qint64 nNumero, qint64 nCodigoAnulacion,
                            const QDateTime& ahora);

// Sends the queued payment voids to the head office (its kept connection):
// the valid payment records of each document get the head office's current
// date and time as FechaAnulacion. With avisar, an unreachable head office
// or a failure is told.
Entrega EntregarAnulacionesPagoPendientes(bool avisar);
