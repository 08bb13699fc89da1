#pragma once
// The points history of one customer at one premises: the points and
// tickets earned, adjusted and redeemed month by month, from the month of
// the first card back at most twelve months, and the booked celebrations.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/BaseDatos.h"

struct FilaEstadistica {
    QString sMes;  // "MM/yyyy"
    // Points earned, tickets earned, points adjusted, tickets adjusted,
    // points redeemed, tickets redeemed.
    qlonglong nSumas[6] = {0, 0, 0, 0, 0, 0};
};

// Newest month first, from today's month back to the month of the
// customer's first card (twelve months at most). Reversed rows count
// nowhere; an adjustment row counts only as adjustment. A customer without
// cards, or whose cards have no issue date, gives no rows. False when a query
// failed (told); the months read until then stay in `filas`.
bool CalcularEstadistica(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, const QDate& hoy,
                         QList<FilaEstadistica>& filas);

struct FilaCumpleanos {
    QString sNumero;
    QDateTime dCelebracion;
    QString sConcepto;
    double nImporte = 0;  // null reads 0
    bool bDolares = false;
};

// The customer's booked celebrations, in the order read.
bool LeerCumpleanos(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, QList<FilaCumpleanos>& filas);
