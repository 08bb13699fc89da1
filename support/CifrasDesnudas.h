// The figures and texts of a paper or a window worked out bare, for the
// floors written by hand: an amount in whole céntimos from the REAL a column
// holds, a stored line's amount and the IGV and service inside it in plain
// integers, an amount's text with its thousands, a weekday's short name, a
// data text made printable, the bytes a receipt printer takes. Plain C++ on
// Qt's strings: none of the station's money, engine or format code, which
// the floors are measured against.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Medicion {

// A REAL column's amount (or a percentage) in hundredths, halves away from
// zero.
inline qint64 Centimos(double valor) { return std::llround(valor * 100.0); }

// n / d (d above 0) to the whole number, halves away from zero.
inline qint64 DividirRedondeando(__int128 n, __int128 d) {
    const bool negativo = n < 0;
    const __int128 a = negativo ? -n : n;
    __int128 q = a / d;
    if (2 * (a % d) >= d) ++q;
    return qint64(negativo ? -q : q);
}

// A stored line's amount in céntimos: quantity x price with its percentage
// (a discount below zero), rounded once. The quantity is taken to the
// thousandth, the percentage to the hundredth.
inline qint64 ImporteLinea(double cantidad, double precio, double porcentaje) {
    const __int128 milesimas = std::llround(cantidad * 1000.0);
    return DividirRedondeando(__int128(Centimos(precio)) * milesimas * (10000 + Centimos(porcentaje)), 10000000);
}

// The part of an amount that a percentage inside it makes up, when the
// amount holds 100 % plus `dentro` (both in hundredths of a percent): the
// IGV (18 % of 118 %, or of 128 % with a 10 % service) and the service.
inline qint64 ParteDentro(qint64 importe, qint64 porcentaje, qint64 dentro) {
    return DividirRedondeando(__int128(importe) * porcentaje, 10000 + dentro);
}

// Céntimos as an amount with its thousands: "-1,234.50"; `miles` false:
// "-1234.50".
inline QString TextoImporte(qint64 centimos, bool miles = true) {
    const quint64 a = centimos < 0 ? quint64(-centimos) : quint64(centimos);
    QString enteros = QString::number(a / 100);
    if (miles)
        for (qsizetype i = enteros.size() - 3; i > 0; i -= 3) enteros.insert(i, QLatin1Char(','));
    const int resto = int(a % 100);
    return (centimos < 0 ? QStringLiteral("-") : QString()) + enteros + QLatin1Char('.') +
           QLatin1Char(char('0' + resto / 10)) + QLatin1Char(char('0' + resto % 10));
}
// A whole count with its thousands: "-1,234".
inline QString TextoEntero(qint64 n) {
    QString t = QString::number(n < 0 ? -n : n);
    for (qsizetype i = t.size() - 3; i > 0; i -= 3) t.insert(i, QLatin1Char(','));
    return n < 0 ? "-" + t : t;
}

// A text right-aligned in a field: a longer one keeps its rightmost
// characters.
inline QString Derecha(int ancho, const QString& texto) { return (QString(ancho, ' ') + texto).right(ancho); }

// The weekday's short name in Spanish: "lun" to "dom".
inline QString DiaCorto(const QDate& dia) {
    static const char* const kDias[7] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
    return QString::fromUtf8(kDias[dia.dayOfWeek() - 1]);
}

// A data text as a paper line holds it: every control character a blank.
inline QString Imprimible(QString texto) {
    for (QChar& c : texto)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)) c = QLatin1Char(' ');
    return texto;
}
// A line centred as the reports centre their header: half of what it lacks
// of `ancho` columns in blanks before it, at most `maximo`.
inline QString Centrada(const QString& texto, int ancho, int maximo) {
    const QString t = Imprimible(texto);
    return QString(std::clamp(int((ancho + t.size()) / 2 - t.size()), 0, maximo), ' ') + t;
}
// A field of the data cut or padded to its width.
inline QString Ajustada(const QString& texto, int ancho) { return Imprimible(texto.left(ancho)).leftJustified(ancho); }

// The bytes the receipt printer takes: the text in its single-byte code
// page (Latin-1's characters are its own; the floors' data holds no other).
inline QByteArray BytesImpresora(const QString& texto) { return texto.toLatin1(); }

}  // namespace Medicion
