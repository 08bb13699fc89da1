#pragma once
// The detracción of the advance-sale invoices: the head office's parameters
// 'DETRP' (percentage), 'DETRS' (the total in soles above which a factura
// carries it) and 'CTABN' (the bank account for its deposits), the
// detracción owed on an invoice, and the products subject to it.
//
// Each look-up runs on the station's head-office connection. On failure the
// database object's message is told (or held, under AvisosBDRetenidos); the
// result is then 0, an empty text or false, and *ok (when given) is false, so
// that a recording can stop instead of taking an unreadable value as 0.

#include <QString>
#include <optional>

#include "core/Dinero.h"
#include "core/TipoDocumento.h"

// The percentage ('DETRP') and the minimum ('DETRS'), which only a recording
// reads: none when it could not be read, with a row whose value is no number
// told in *sMotivo (the database's failure is the caller's to hold). A
// missing row is 0.
std::optional<Dinero::Porcentaje> PorcentajeDetraccion(QString* sMotivo);
std::optional<Soles> MontoMinimoDetraccion(QString* sMotivo);
QString ObtenerCuentaDetraccion(bool* ok = nullptr);
// MontoDetracc of the invoice (series, number), whatever its state; 0 when none.
double ObtenerMontoDetraccion(const QString& sSerie, const QString& sNumero, bool* ok = nullptr);
// True when the invoice has a detracción still pending ('P').
bool ExisteDetraccionPendiente(const QString& sSerie, const QString& sNumero, bool* ok = nullptr);
// True when the local product's cFlagDetracc is 1.
bool ProductoAfectoDetraccion(const QString& sProdCode, bool* ok = nullptr);

// The rule: a factura carries the detracción when one of its products
// is subject to it and its total in soles is strictly above the minimum.
bool LlevaDetraccion(TipoDocumento tipo, bool bProductoAfecto, Soles nTotalSoles, Soles nMinimo);
