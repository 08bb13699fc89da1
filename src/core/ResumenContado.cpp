/*
 * Turns lists of document keys and of line contributions into flat byte arrays and back. The
 * helpers move a cursor through the buffer value by value, so packing and unpacking must handle
 * the fields in the same order. Nothing in the bytes marks their kind or count: the length alone
 * decides whether a list is accepted.
 */
#include "core/ResumenContado.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace ResumenContado {

namespace {

// A line: a byte telling whether it has a product, then its key, product,
// quantity, items and amount.
constexpr int kAporte = 1 + 5 * 8;

// The cursor is taken by reference and left just past the value; the caller must have sized the
// buffer for it.
void Poner(char*& p, quint64 v) {
    qToLittleEndian(v, p);
    p += 8;
}
// Copies the bits instead of converting the number, so a quantity such as 0.1 comes back
// identical.
void PonerReal(char*& p, double d) {
    quint64 v;
    std::memcpy(&v, &d, sizeof v);
    Poner(p, v);
}
quint64 Tomar(const char*& p) {
    const quint64 v = qFromLittleEndian<quint64>(p);
    p += 8;
    return v;
}
double TomarReal(const char*& p) {
    const quint64 v = Tomar(p);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

}  // namespace

QByteArray EmpacarClaves(std::vector<qint64> claves) {
    std::sort(claves.begin(), claves.end());
    // unique() drops only neighbouring repeats, hence the sort first: 7, 3, 7 becomes 3, 7 and
    // takes 16 bytes.
    claves.erase(std::unique(claves.begin(), claves.end()), claves.end());
    QByteArray b(qsizetype(claves.size() * 8), Qt::Uninitialized);
    char* p = b.data();
    for (const qint64 c : claves) Poner(p, quint64(c));
    return b;
}

QByteArray EmpacarAportes(const std::vector<Aporte>& aportes) {
    QByteArray b(qsizetype(aportes.size() * kAporte), Qt::Uninitialized);
    char* p = b.data();
    for (const Aporte& a : aportes) {
        *p++ = a.bProducto ? 1 : 0;
        Poner(p, quint64(a.clave));
        // Written even without a product, as 0, so that each record keeps its 41 bytes.
        Poner(p, quint64(a.bProducto ? a.producto : 0));
        PonerReal(p, a.cantidad);
        PonerReal(p, a.items);
        PonerReal(p, a.monto.Decimal());
    }
    return b;
}

bool DesempacarClaves(const QByteArray& b, QList<qlonglong>& claves) {
    if (b.size() % 8) return false;
    const char* p = b.constData();
    claves.reserve(claves.size() + b.size() / 8);
    for (qsizetype i = 0; i < b.size(); i += 8) claves << qlonglong(Tomar(p));
    return true;
}

bool DesempacarAportes(const QByteArray& b, std::vector<Aporte>& aportes) {
    // 82 bytes give two records; 80 are refused before the output is touched. An empty array is
    // valid and adds nothing.
    if (b.size() % kAporte) return false;
    const char* p = b.constData();
    aportes.reserve(aportes.size() + size_t(b.size() / kAporte));
    for (qsizetype i = 0; i < b.size(); i += kAporte) {
        Aporte a;
        a.bProducto = *p++ != 0;
        a.clave = qint64(Tomar(p));
        a.producto = qint64(Tomar(p));
        a.cantidad = TomarReal(p);
        a.items = TomarReal(p);
        a.monto = Soles::DeDecimal(TomarReal(p));
        aportes.push_back(a);
    }
    return true;
}

}  // namespace ResumenContado
