#pragma once
// Money: whole céntimos of one currency, soles and dollars kept apart by
// type; the exchange rate in thousandths of a sol; the one conversion between
// the currencies and the one way a percentage is taken of an amount, both
// rounded to the cent, halves away from zero; the one reading of an amount
// typed, stored in a column or left as a double, and its one text.
//
// Money is worked out here and nowhere else: SQL stores, filters and adds
// amounts, never converts or divides them. A figure of a paper is the sum of
// these values (or of the exact parts MontoFino keeps), rounded once.
//
// Reading and writing a column: a value is read as the decimal it stands for
// (a REAL holding 0.30000000000000004 is 30 céntimos; an INTEGER 5 is 500; a
// NUMERIC's text is read exactly) and rounded to the cent, halves up. A value
// is bound as the double of its céntimos over 100 (Valor()): SQLite stores the
// double nearest the decimal, which reads back as the same céntimos, and
// PostgreSQL receives its shortest text ("0.3"), which a NUMERIC keeps exact.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

namespace Dinero {

// ---- reading a double ---------------------------------------------------------

// A double as the decimal it stands for, in whole units of the place
// 10^-decimales (decimales 0 to 9): its fifteen significant digits (nine
// decimals at most), then rounded to that place, halves away from zero, or to
// the even neighbour with bPar. What sums and products of amounts carry beyond
// those digits is binary noise, no part of the amount: 2.675 is 2.68 as typed,
// a sum 8755.084999999992 is 8755.09. The sign is kept. A value too large
// for the units to be held (or not finite) gives 0 with *ok false.
qint64 UnidadesDe(double valor, int decimales, bool bPar = false, bool* ok = nullptr);
// Whole units of the place 10^-de as units of 10^-a: more places are exact,
// fewer round, halves away from zero (1235 thousandths are 124 hundredths).
qint64 Reescalar(qint64 unidades, int de, int a);

// ---- amounts -------------------------------------------------------------------

struct MonedaSoles {};
struct MonedaDolares {};

// An amount of one currency in whole céntimos.
template <class Moneda>
class Monto {
public:
    constexpr Monto() = default;
    static constexpr Monto Centimos(qint64 c) {
        Monto m;
        m.m_c = c;
        return m;
    }
    constexpr qint64 centimos() const { return m_c; }

    // The decimal a double stands for, to the cent (UnidadesDe).
    static Monto DeDecimal(double valor) { return Centimos(UnidadesDe(valor, 2)); }
    // A column's value (see above); null and empty text are 0. *ok false
    // when the value is no number (a text of letters), which is then 0.
    static Monto DeColumna(const QVariant& valor, bool* ok = nullptr);
    // The value to bind to a column (see above).
    QVariant Valor() const { return QVariant(Decimal()); }
    // The amount as a double, for what still works in doubles (a number
    // box's figure, a report's line buffer): the double nearest the decimal.
    double Decimal() const { return double(m_c) / 100.0; }

    constexpr bool EsCero() const { return m_c == 0; }
    constexpr Monto operator-() const { return Centimos(-m_c); }
    constexpr Monto operator+(Monto o) const { return Centimos(m_c + o.m_c); }
    constexpr Monto operator-(Monto o) const { return Centimos(m_c - o.m_c); }
    constexpr Monto& operator+=(Monto o) { return m_c += o.m_c, *this; }
    constexpr Monto& operator-=(Monto o) { return m_c -= o.m_c, *this; }
    // So many units at this price.
    constexpr Monto operator*(qint64 cantidad) const { return Centimos(m_c * cantidad); }
    constexpr bool operator==(Monto o) const { return m_c == o.m_c; }
    constexpr bool operator!=(Monto o) const { return m_c != o.m_c; }
    constexpr bool operator<(Monto o) const { return m_c < o.m_c; }
    constexpr bool operator<=(Monto o) const { return m_c <= o.m_c; }
    constexpr bool operator>(Monto o) const { return m_c > o.m_c; }
    constexpr bool operator>=(Monto o) const { return m_c >= o.m_c; }

private:
    qint64 m_c = 0;
};

using Soles = Monto<MonedaSoles>;
using Dolares = Monto<MonedaDolares>;

template <class M>
constexpr Monto<M> Mayor(Monto<M> a, Monto<M> b) {
    return a < b ? b : a;
}
template <class M>
constexpr Monto<M> Menor(Monto<M> a, Monto<M> b) {
    return a < b ? a : b;
}

// An amount kept to the ten-thousandth of a céntimo: a line with its
// percentage (3 x 10.05 less 12.5 % is 26.38125), and sums of such lines,
// exact until a paper or a stored figure rounds them once (Redondeado).
template <class Moneda>
class MontoFino {
public:
    static constexpr qint64 kPorCentimo = 10000;
    constexpr MontoFino() = default;
    constexpr MontoFino(Monto<Moneda> m) : m_u(m.centimos() * kPorCentimo) {}
    static constexpr MontoFino Unidades(qint64 u) {
        MontoFino f;
        f.m_u = u;
        return f;
    }
    constexpr qint64 unidades() const { return m_u; }
    // To the cent, halves away from zero.
    Monto<Moneda> Redondeado() const;
    // The double nearest the decimal (an exact line amount stored as REAL,
    // read back by DeDecimal to the same units).
    double Decimal() const { return double(m_u) / double(kPorCentimo * 100); }
    static MontoFino DeDecimal(double valor) { return Unidades(UnidadesDe(valor, 6)); }

    constexpr MontoFino operator+(MontoFino o) const { return Unidades(m_u + o.m_u); }
    constexpr MontoFino operator-(MontoFino o) const { return Unidades(m_u - o.m_u); }
    constexpr MontoFino& operator+=(MontoFino o) { return m_u += o.m_u, *this; }
    constexpr bool operator==(MontoFino o) const { return m_u == o.m_u; }
    constexpr bool operator!=(MontoFino o) const { return m_u != o.m_u; }

private:
    qint64 m_u = 0;
};

// ---- exchange rate ---------------------------------------------------------------

// Soles per dollar, in thousandths of a sol ("3.725" is 3725).
class TipoCambio {
public:
    constexpr TipoCambio() = default;
    static constexpr TipoCambio Milesimas(qint64 m) {
        TipoCambio t;
        t.m_m = m;
        return t;
    }
    // A stored or kept rate (a REAL, the station's nTipoCambio), to the
    // thousandth.
    static TipoCambio DeDecimal(double valor) { return Milesimas(UnidadesDe(valor, 3)); }
    static TipoCambio DeColumna(const QVariant& valor);
    constexpr qint64 milesimas() const { return m_m; }
    // A rate dollars can be converted at (above 0).
    constexpr bool Valido() const { return m_m > 0; }
    double Decimal() const { return double(m_m) / 1000.0; }
    QVariant Valor() const { return QVariant(Decimal()); }
    constexpr bool operator==(TipoCambio o) const { return m_m == o.m_m; }
    constexpr bool operator!=(TipoCambio o) const { return m_m != o.m_m; }

private:
    qint64 m_m = 0;
};

// The one conversion: dollars at the rate, to the cent, halves away from
// zero (U$ 55.00 at 3.725 is S/ 204.88, from 204.875); soles to dollars the
// same way (S/ 100.00 at 3.725 is U$ 26.85, from 26.845...). Without a valid
// rate, 0.
Soles EnSoles(Dolares d, TipoCambio t);
Dolares EnDolares(Soles s, TipoCambio t);

// ---- percentages ------------------------------------------------------------------

// A percentage to the hundredth (IGV 18, service 10, a discount -12.5, the
// detracción 12), in hundredths of a percent.
class Porcentaje {
public:
    constexpr Porcentaje() = default;
    static constexpr Porcentaje Centesimas(qint64 c) {
        Porcentaje p;
        p.m_c = c;
        return p;
    }
    // A percentage kept as a number of percent (12.5), to the hundredth.
    static Porcentaje DeDecimal(double valor) { return Centesimas(UnidadesDe(valor, 2)); }
    // A rate kept as a fraction (the station's IGV 0.18).
    static Porcentaje DeFraccion(double valor) { return Centesimas(UnidadesDe(valor, 4)); }
    // A column holding a number of percent (a line's nDscto or nServicio),
    // read as an amount's column is (Monto::DeColumna); null is 0.
    static Porcentaje DeColumna(const QVariant& valor);
    constexpr qint64 centesimas() const { return m_c; }
    constexpr bool EsCero() const { return m_c == 0; }
    double Decimal() const { return double(m_c) / 100.0; }
    constexpr Porcentaje operator+(Porcentaje o) const { return Centesimas(m_c + o.m_c); }
    constexpr bool operator==(Porcentaje o) const { return m_c == o.m_c; }
    constexpr bool operator!=(Porcentaje o) const { return m_c != o.m_c; }

private:
    qint64 m_c = 0;
};

// The one way a percentage is taken of an amount: `p` of the amount, or,
// when the amount already holds it and the percentages `dentro` beside it (a
// price with IGV and service inside), the part of it that `p` is:
// importe x p / (100 % + dentro). Rounded to the cent, halves away from zero:
// 10 % of 2.85 is 0.29 (0.285); the IGV inside 2.36 at 18 % is 0.36.
template <class M>
Monto<M> Parte(Monto<M> importe, Porcentaje p, std::optional<Porcentaje> dentro = std::nullopt);
// The same part kept exact to the ten-thousandth of a céntimo where the
// division leaves it so (a sum of lines' parts rounded once); an amount with a
// percentage added (a discount is negative): 3 x 10.05 with -12.5 % is
// 26.38125, exact.
template <class M>
MontoFino<M> ParteFina(MontoFino<M> importe, Porcentaje p, std::optional<Porcentaje> dentro = std::nullopt);
template <class M>
MontoFino<M> ConPorcentaje(Monto<M> importe, Porcentaje p);

// ---- reading text and writing it -----------------------------------------------------

// The figure of a text, exact: a sign, digits, thousands separators in their
// places (only with bMiles), one decimal point. No exponent, no blanks inside
// (those around it are ignored). nDecimales: the most decimals it may carry,
// zeros at its end aside (-1: any, then the decimals past 9 are dropped).
struct CifraLeida {
    bool valida = false;
    // Held whole below: at most nine decimals and eighteen digits.
    bool exacta = false;
    bool negativa = false;
    qint64 unidades = 0;  // in units of 10^-escala, without its sign
    int escala = 0;       // its decimals (zeros at the end dropped)
    QString decimal;      // its text without separators ("-1234.50")
};
CifraLeida LeerCifra(const QString& texto, bool bMiles = true, int nDecimales = -1);

// The one reading of an amount of money typed: LeerCifra with at most two
// decimals; no amount (nothing, letters, "0.001", a sign where bSigno does
// not allow it) is std::nullopt.
template <class M>
std::optional<Monto<M>> LeerMonto(const QString& texto, bool bSigno = false) {
    const CifraLeida c = LeerCifra(texto, true, 2);
    if (!c.valida || !c.exacta || (c.negativa && !bSigno)) return std::nullopt;
    qint64 u = c.unidades;
    for (int i = c.escala; i < 2; ++i) u *= 10;
    return Monto<M>::Centimos(c.negativa ? -u : u);
}

// ---- boxes --------------------------------------------------------------------------

// The one reading of a box of money the cashier types into (cash received
// in soles or dollars, a card's amount, a price): an amount of whole cents
// within the bound of an amount (Formato::kMontoMaximo), written as
// LeerCifra reads it and nothing else: no sign ("+5", "-5"), no exponent
// ("1e3"), no decimal comma ("1,2", "1.000,00"), no digit but 0-9 (no
// full-width "５"), no letters. An empty box is 0 with bVacioCero. Otherwise
// none, and *sMensaje names the box and says what it takes ("Efectivo
// (S/.): ingrese un número entre 0.00 y 9,999,999.99.").
std::optional<qint64> CentimosCaja(const QString& texto, const QString& sCaja, QString* sMensaje,
                                   bool bVacioCero = true);
template <class M>
std::optional<Monto<M>> LeerCaja(const QString& texto, const QString& sCaja, QString* sMensaje,
                                 bool bVacioCero = true) {
    const std::optional<qint64> c = CentimosCaja(texto, sCaja, sMensaje, bVacioCero);
    if (!c) return std::nullopt;
    return Monto<M>::Centimos(*c);
}
// The same reading of a box of a quantity: whole units from 1 to
// Formato::kCantidadMaxima (trailing zeros of decimals aside: "2.00" is 2),
// with the same refusals; a fraction of a unit is told as such, never
// rounded; a comma that may be a decimal one ("1,000") is told too.
std::optional<qint64> LeerCantidadCaja(const QString& texto, const QString& sCaja, QString* sMensaje);

// The one text of an amount, with a pattern of the station's
// ("###,###,###,##0.00" by default, "0.00"): every cent as it is.
QString Texto(qint64 centimos, const QString& patron);
template <class M>
QString Texto(Monto<M> m, const QString& patron = QStringLiteral("###,###,###,##0.00")) {
    return Texto(m.centimos(), patron);
}
// A percentage as a paper names it: its figure without the zeros after its
// decimals, its sign kept ("10", "12.5", "-5").
QString Texto(Porcentaje p);

}  // namespace Dinero

using Dinero::Dolares;
using Dinero::Soles;
