#pragma once
// The points reversal a void owes the customer database: the void stores it
// as a pending row in its own local transaction; the points delivery sends
// it, at each synchronisation and start-up, until the customer database has
// taken it. Delivering a row twice changes nothing there.

#include <QDateTime>
#include <QString>

#include "core/Grabacion.h"

class Conexion;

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
// rest pending (the driver's text in objDBAdmin.UltimoError());
// *bSinAnotar: a reversal the customer database committed whose mark here
// failed (delivered again, it changes nothing there).
Entrega EntregarExtornos(Conexion& cnn, bool* bSinAnotar = nullptr);
