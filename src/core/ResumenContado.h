#pragma once
// What a closing summary counted, kept with the summary until it is
// delivered (table CabeceraZContada, one row per summary): the delivery keys
// of the documents it counted, and what each of their lines added to the
// summary's totals and product lines. Its delivery records the keys at the
// head office and takes off what another delivery counted already (a local
// database restored from a copy closes the copy's sales again). Both lists
// are kept packed, one value after another (8 bytes each, little-endian), so
// that a closing writes one row however many documents it counts.

#include <QByteArray>
#include <QList>
#include <vector>

#include "core/Dinero.h"

namespace ResumenContado {

// What one line adds: to the product line of `producto` (when bProducto)
// its quantity, to the summary's item count and amount its items and
// amount. Under the key of its document.
struct Aporte {
    qint64 clave = 0;
    bool bProducto = false;
    qint64 producto = 0;
    double cantidad = 0;
    double items = 0;
    Soles monto;
};

// The keys, each once and in ascending order.
QByteArray EmpacarClaves(std::vector<qint64> claves);
QByteArray EmpacarAportes(const std::vector<Aporte>& aportes);
// False for a list that is not one of these (its length).
bool DesempacarClaves(const QByteArray& b, QList<qlonglong>& claves);
bool DesempacarAportes(const QByteArray& b, std::vector<Aporte>& aportes);

}  // namespace ResumenContado
