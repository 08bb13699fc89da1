#pragma once
// The loyalty cards of one customer at one premises: reading them, the
// renewal of a due card, the deactivation of all of them and the activation
// or deactivation of one. Every value is bound; each change of more than one
// statement runs in one transaction of the customer database.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/BaseDatos.h"

struct FilaTarjeta {
    QString sTarjeta;
    QDateTime dEmision;
    QDateTime dCaducidad;  // invalid when the card has none
    QString sUsuario;
    QDateTime dUltOper;
    bool bActiva = false;
};

// The customer's cards, newest first. False when the query failed (told).
bool LeerTarjetas(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, QList<FilaTarjeta>& tarjetas);

// A card is due for renewal when it is inactive, has no expiry date or
// expired before today.
bool TarjetaVencida(const FilaTarjeta& t, const QDate& hoy);

// Renews one card: active, issued now, valid one year less a day, by the
// signed-in user. Only that card changes.
bool RenovarTarjeta(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, const QString& sTarjeta);

// Deactivates every card of the customer at the premises.
bool DesactivarTarjetas(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal);

// Activates one card (the customer's other cards at the premises are
// deactivated first) or deactivates it alone, in one transaction.
bool CambiarEstadoTarjeta(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, const QString& sTarjeta,
                          bool bActivar);
