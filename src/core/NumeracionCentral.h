#pragma once
// The till's factura and boleta numbering as the head office holds it
// beyond the station's own tickets: the advance-sale invoices (Venta01),
// which are written there first and kept at the station only while they
// wait for it, while the tickets go up with their closing. Every check of
// that numbering against the head office asks this one query: the
// registers' before each number, and the start-up's recovery of a local
// database put back from a copy, which does not hold those invoices.

#include <QString>

#include "core/BaseDatos.h"

// The highest factura or boleta number of till `sCaja` in the head office's
// Venta01 (0: none). False when the query failed (told when bMensaje).
bool MaximoFacturasCentral(Conexion& cnn, const QString& sCaja, qint64& nMaximo, bool bMensaje = true);
