#pragma once
// What a void owes the head office besides the points (those go with the
// points reversal, loyalty/ExtornoPuntos.h): the void of the voided
// document's payment records (head office's Pagos). The void stores it as a
// pending row in its own local transaction; the delivery runs after the
// commit, at each synchronisation and start-up, and when the void screen
// opens, until the head office has taken it. Delivering a row twice changes
// nothing there.

#include <QDateTime>
#include <QString>

#include "core/Grabacion.h"

// Queues the void of the payment records of a payment document (inside the
// caller's local transaction).
bool RegistrarAnulacionPago(const QString& sSerie, qint64 nNumero, qint64 nCodigoAnulacion, const QDateTime& ahora);

// Sends the queued payment voids to the head office (its kept connection):
// the valid payment records of each document get the head office's current
// date and time as FechaAnulacion. With avisar, an unreachable head office
// or a failure is told.
Entrega EntregarAnulacionesPagoPendientes(bool avisar);
