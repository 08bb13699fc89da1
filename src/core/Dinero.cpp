/*
 * Money arithmetic in whole units, céntimos or finer, so that sums carry no binary fractions.
 * Values enter from database columns, doubles or typed text, become scaled integers at once, and
 * stay integers through currency exchange and percentages until they are written out as text.
 * Products are formed in 128 bits and brought back through one rounding division, halves away from
 * zero. Text goes through a single strict reader, which reports separately whether a figure is
 * well formed and whether its units are exact; the column and box readers build on it. Unreadable
 * input gives zero or no value, with a flag or message where the caller asked for one.
 */
#include "core/Dinero.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Formato.h"

namespace Dinero {

namespace {

// The index is the exponent, up to 10^18, the highest power of ten a qint64 holds. Callers must
// keep their index within 0 to 18.
constexpr qint64 kPotencias[] = {1LL,
                                 10LL,
                                 100LL,
                                 1000LL,
                                 10000LL,
                                 100000LL,
                                 1000000LL,
                                 10000000LL,
                                 100000000LL,
                                 1000000000LL,
                                 10000000000LL,
                                 100000000000LL,
                                 1000000000000LL,
                                 10000000000000LL,
                                 100000000000000LL,
                                 1000000000000000LL,
                                 10000000000000000LL,
                                 100000000000000000LL,
                                 1000000000000000000LL};

using Entero = __int128;

// n / d (d above 0) to the whole number, halves away from zero.
Entero Dividir(Entero n, Entero d) {
    // The sign is taken off first because C++ division truncates toward zero: -5 / 2 becomes 5 /
    // 2, quotient 2 and remainder 1, and since 2 * 1 >= 2 it goes up to 3 and returns as -3. A
    // refund therefore rounds to the same size as its sale.
    const bool negativo = n < 0;
    const Entero a = negativo ? -n : n;
    Entero q = a / d;
    if (2 * (a % d) >= d) ++q;
    return negativo ? -q : q;
}

// Narrows to 64 bits, giving 0 and *ok false outside the range. *ok is not touched on success, so
// the caller sets it to true beforehand. The lowest qint64 is refused too, which keeps the range
// symmetric and lets a result change sign without overflow.
qint64 Acotar(Entero v, bool* ok) {
    constexpr Entero kMaximo = Entero(std::numeric_limits<qint64>::max());
    if (v > kMaximo || v < -kMaximo) {
        if (ok) *ok = false;
        return 0;
    }
    return qint64(v);
}

}  // namespace

// Rounds in two steps so that a decimal half survives its binary form. For 1.005 at two decimals,
// lugares is 9 and the scaled value becomes 1005000000, although the double lies just under 1.005;
// dividing by 10^7 leaves 100 and an exact half, so the result is 101. With bPar a half goes to
// the even neighbour, here 100. Zero is returned before log10, which has no value for it.
qint64 UnidadesDe(double valor, int decimales, bool bPar, bool* ok) {
    if (ok) *ok = true;
    if (!std::isfinite(valor) || decimales < 0 || decimales > 9) {
        if (ok) *ok = false;
        return 0;
    }
    const double a = std::fabs(valor);
    if (a == 0) return 0;
    // The places of its fifteen significant digits, nine at most, and one
    // past the units wanted, where the half is told.
    const int enteros = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    const int lugares = std::max(decimales + 1, std::min(9, 15 - enteros));
    Entero n = 0;
    const double escalado = lugares < 19 ? a * double(kPotencias[lugares]) : 0;
    if (lugares < 19 && escalado < 4.0e15) {
        n = std::llround(escalado);
    } else {
        // Beyond what a double's product holds whole: its digits as text.
        if (a * double(kPotencias[decimales]) >= 9.0e18) {
            if (ok) *ok = false;
            return 0;
        }
        // With the point removed, the digits form an integer already scaled by 10^lugares:
        // 50000000000000.25 at two decimals is written with three places and read as
        // 50000000000000250, the same scale the other branch gives.
        const QString t = QString::number(a, 'f', lugares).remove(QLatin1Char('.'));
        for (const QChar c : t) n = n * 10 + (c.unicode() - '0');
    }
    const Entero q = Entero(kPotencias[lugares - decimales]);
    Entero guardados = n / q;
    const Entero resto = n % q;
    if (2 * resto > q || (2 * resto == q && (!bPar || guardados % 2 == 1))) ++guardados;
    return Acotar(valor < 0 ? -guardados : guardados, ok);
}

// Going to more decimals multiplies in 64 bits, so the caller must know that the product fits.
// Going to fewer rounds: 12350 from four decimals to two gives 124.
qint64 Reescalar(qint64 unidades, int de, int a) {
    if (a >= de) return unidades * kPotencias[std::min(a - de, 18)];
    return qint64(Dividir(unidades, kPotencias[std::min(de - a, 18)]));
}

// ---- amounts ---------------------------------------------------------------------

namespace {

// The céntimos of an exact figure read from text.
std::optional<qint64> CentimosDeCifra(const CifraLeida& c) {
    // A valid figure that is not exact carries 0 in its units, so it must be refused here and not
    // read as zero. "12.5" (125, scale 1) gives 1250 céntimos and "12.345" (12345, scale 3) gives
    // 1235.
    if (!c.valida || !c.exacta) return std::nullopt;
    Entero u = c.unidades;
    u = c.escala <= 2 ? u * kPotencias[2 - c.escala] : Dividir(u, kPotencias[c.escala - 2]);
    bool ok = true;
    const qint64 r = Acotar(c.negativa ? -u : u, &ok);
    if (!ok) return std::nullopt;
    return r;
}

// A column's value as céntimos (see Monto::DeColumna).
qint64 CentimosDeColumna(const QVariant& valor, bool* ok) {
    // Null and blank text count as zero with *ok true; only a value that cannot be read or does
    // not fit sets it to false. Whole numbers are multiplied by 100 without passing through a
    // double, which matters because SQLite may hand back 700.00 as the integer 700.
    if (ok) *ok = true;
    if (!valor.isValid() || valor.isNull()) return 0;
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return UnidadesDe(valor.toDouble(), 2, false, ok);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return Acotar(Entero(valor.toLongLong()) * 100, ok);
    default: break;
    }
    const QString t = valor.toString().trimmed();
    if (t.isEmpty()) return 0;
    if (const auto c = CentimosDeCifra(LeerCifra(t, false, -1))) return *c;
    // A figure with an exponent, as a REAL's text may come.
    bool bien = false;
    const double d = t.toDouble(&bien);
    if (bien) return UnidadesDe(d, 2, false, ok);
    if (ok) *ok = false;
    return 0;
}

}  // namespace

template <class M>
Monto<M> Monto<M>::DeColumna(const QVariant& valor, bool* ok) {
    return Centimos(CentimosDeColumna(valor, ok));
}

template <class M>
Monto<M> MontoFino<M>::Redondeado() const {
    return Monto<M>::Centimos(qint64(Dividir(m_u, kPorCentimo)));
}

// A percentage has two decimals like an amount, so the céntimos reader yields its hundredths: 18
// becomes 1800. With no flag passed, an unreadable value is silently 0 %.
Porcentaje Porcentaje::DeColumna(const QVariant& valor) { return Centesimas(CentimosDeColumna(valor, nullptr)); }

TipoCambio TipoCambio::DeColumna(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return TipoCambio();
    bool ok = false;
    const double d = valor.toDouble(&ok);
    return ok ? DeDecimal(d) : TipoCambio();
}

// Céntimos times thousandths, divided by 1000: 3.33 dollars at 3.755 is 333 * 3755 = 1250415,
// which rounds to 1250 céntimos. An invalid rate gives a default amount, so callers that must tell
// the difference check the rate themselves.
Soles EnSoles(Dolares d, TipoCambio t) {
    if (!t.Valido()) return Soles();
    return Soles::Centimos(qint64(Dividir(Entero(d.centimos()) * t.milesimas(), 1000)));
}

Dolares EnDolares(Soles s, TipoCambio t) {
    if (!t.Valido()) return Dolares();
    return Dolares::Centimos(qint64(Dividir(Entero(s.centimos()) * 1000, t.milesimas())));
}

// ---- percentages -------------------------------------------------------------------

namespace {
constexpr qint64 kCienPorCiento = 10000;  // 100 % in hundredths of a percent

// `dentro` is a percentage the amount already includes, so it enlarges the divisor. The 18 %
// inside 118.00 is 11800 * 1800 / 11800 = 1800 céntimos; without it, 18 % of 100.00 is 10000 *
// 1800 / 10000, also 1800.
Entero DivisorDe(std::optional<Porcentaje> dentro) {
    return dentro ? kCienPorCiento + dentro->centesimas() : kCienPorCiento;
}
}  // namespace

// An included percentage of -100 % or less leaves no positive divisor, and the part is then zero.
template <class M>
Monto<M> Parte(Monto<M> importe, Porcentaje p, std::optional<Porcentaje> dentro) {
    const Entero d = DivisorDe(dentro);
    if (d <= 0) return Monto<M>();
    return Monto<M>::Centimos(qint64(Dividir(Entero(importe.centimos()) * p.centesimas(), d)));
}

// The same calculation kept in fine units, so the rounding to céntimos can wait for Redondeado
// after several parts are added up.
template <class M>
MontoFino<M> ParteFina(MontoFino<M> importe, Porcentaje p, std::optional<Porcentaje> dentro) {
    const Entero d = DivisorDe(dentro);
    if (d <= 0) return MontoFino<M>();
    return MontoFino<M>::Unidades(qint64(Dividir(Entero(importe.unidades()) * p.centesimas(), d)));
}

// Adds the percentage without dividing, so nothing is rounded: 10.00 plus 18 % is 1000 * 11800 =
// 11800000 ten-thousandths of a céntimo.
template <class M>
MontoFino<M> ConPorcentaje(Monto<M> importe, Porcentaje p) {
    return MontoFino<M>::Unidades(importe.centimos() * (kCienPorCiento + p.centesimas()));
}

// ---- text ------------------------------------------------------------------------

CifraLeida LeerCifra(const QString& texto, bool bMiles, int nDecimales) {
    // Whole and fraction digits are gathered into one integer, with the scale telling where the
    // point goes: "-1,234.50" with bMiles gives units 12345, scale 1, negative. A negative
    // nDecimales sets no limit. "5." and ".5" are both accepted.
    CifraLeida r;
    const QString t = texto.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) r.negativa = t[i++] == '-';
    Entero unidades = 0;
    int digitos = 0, grupo = 0, enteros = 0;
    bool conSeparador = false, demasiados = false;
    // The limit is tested before multiplying, so a very long figure stops growing. It stays valid
    // but is marked as not exact.
    auto agregar = [&](QChar c) {
        if (unidades > Entero(std::numeric_limits<qint64>::max()) / 10) demasiados = true;
        else unidades = unidades * 10 + (c.unicode() - '0');
        ++digitos;
    };
    // The whole part: digits, with separators only between groups of three.
    for (; i < t.size() && t[i] != '.'; ++i) {
        const QChar c = t[i];
        if (c == ',') {
            // A separator follows one to three digits (the first group) or
            // a full group of three, and is followed by more digits.
            if (!bMiles || grupo == 0 || (conSeparador && grupo != 3) || grupo > 3) return CifraLeida();
            conSeparador = true;
            grupo = 0;
            continue;
        }
        if (c < '0' || c > '9') return CifraLeida();
        agregar(c);
        ++enteros;
        ++grupo;
    }
    // The last group has no comma after it to check it, so "1,23" is refused here.
    if (conSeparador && grupo != 3) return CifraLeida();
    QString fraccion;
    if (i < t.size()) {  // the decimal point
        for (++i; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c < '0' || c > '9') return CifraLeida();
            fraccion += c;
        }
    }
    if (enteros + fraccion.size() == 0) return CifraLeida();
    // Zeros at the end carry nothing: "1.500" is 1.5.
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    // Counted after the closing zeros are dropped, so "1.500" passes a limit of one decimal.
    if (nDecimales >= 0 && fraccion.size() > nDecimales) return CifraLeida();
    r.valida = true;
    for (const QChar c : fraccion) agregar(c);
    r.decimal = (r.negativa ? QStringLiteral("-") : QString()) + t.mid(r.negativa || t[0] == '+' ? 1 : 0);
    r.decimal.remove(QLatin1Char(','));
    // Beyond nine decimals, and beyond what the units hold, it is no exact
    // figure (a reading of any decimals takes it as a double).
    r.exacta = !demasiados && fraccion.size() <= 9;
    r.unidades = r.exacta ? qint64(unidades) : 0;
    r.escala = r.exacta ? int(fraccion.size()) : 0;
    if (r.exacta && r.unidades == 0) r.negativa = false;  // no "-0"
    return r;
}

QString Texto(qint64 centimos, const QString& patron) { return FormatoUnidades(centimos, 2, patron); }

QString Texto(Porcentaje p) {
    QString t = FormatoUnidades(p.centesimas(), 2, "0.00");
    while (t.endsWith('0')) t.chop(1);
    // The loop above stops at the point, which protects the zeros of the whole part: "10.00"
    // becomes "10." and then "10".
    if (t.endsWith('.')) t.chop(1);
    return t;
}

// ---- boxes ----------------------------------------------------------------------------

std::optional<qint64> CentimosCaja(const QString& texto, const QString& sCaja, QString* sMensaje, bool bVacioCero) {
    QString nada;
    QString& mensaje = sMensaje ? *sMensaje : nada;
    mensaje.clear();
    if (bVacioCero && texto.trimmed().isEmpty()) return 0;
    // The box's rules and its message (the range, or the decimals).
    double v = 0;
    if (!LeerMontoCaja(texto, sCaja, &v, &mensaje)) return std::nullopt;
    // The double from the box check is used only for its rules; the céntimos come from the text
    // itself, free of binary error.
    const CifraLeida c = LeerCifra(texto, true, 2);
    const std::optional<qint64> centimos = CentimosDeCifra(c);
    if (!centimos || c.negativa || *centimos < 0) {
        mensaje = MensajeRango(sCaja, 0, Formato::kMontoMaximo);
        return std::nullopt;
    }
    return centimos;
}

std::optional<qint64> LeerCantidadCaja(const QString& texto, const QString& sCaja, QString* sMensaje) {
    QString nada;
    QString& mensaje = sMensaje ? *sMensaje : nada;
    mensaje = MensajeCantidadConComa(texto, sCaja);
    if (!mensaje.isEmpty()) return std::nullopt;
    // A figure of the box's form but with a fraction of a unit is told as
    // such: units are sold whole, never rounded.
    const CifraLeida fina = LeerCifra(texto, true, -1);
    // "2.5" has 25 / 10 = 2 whole units and gets the message about whole units; "0.5" has none and
    // falls through to the range message. "2.0" has scale 0 once its zero is dropped, so it passes
    // as 2.
    if (fina.valida && fina.exacta && !fina.negativa && fina.escala > 0 && !texto.trimmed().startsWith('+') &&
        fina.unidades / kPotencias[fina.escala] >= 1) {
        mensaje = MensajeCantidadEntera(sCaja);
        return std::nullopt;
    }
    double v = 0;
    if (!LeerNumeroCaja(texto, sCaja, ReglaEntero(1, Formato::kCantidadMaxima, true), &v, &mensaje)) {
        mensaje = MensajeRango(sCaja, 1, Formato::kCantidadMaxima, true);
        return std::nullopt;
    }
    const CifraLeida c = LeerCifra(texto, true, 0);
    if (!c.valida || !c.exacta || c.negativa || c.escala != 0) {
        mensaje = MensajeRango(sCaja, 1, Formato::kCantidadMaxima, true);
        return std::nullopt;
    }
    return c.unidades;
}

// ---- the two currencies ---------------------------------------------------------------

template class Monto<MonedaSoles>;
// The template bodies live in this source file, so other files can link only to the currencies
// instantiated here; a new currency needs its own line for each template.
template class Monto<MonedaDolares>;
template class MontoFino<MonedaSoles>;
template class MontoFino<MonedaDolares>;
template Soles Parte(Soles, Porcentaje, std::optional<Porcentaje>);
template Dolares Parte(Dolares, Porcentaje, std::optional<Porcentaje>);
template MontoFino<MonedaSoles> ParteFina(MontoFino<MonedaSoles>, Porcentaje, std::optional<Porcentaje>);
template MontoFino<MonedaDolares> ParteFina(MontoFino<MonedaDolares>, Porcentaje, std::optional<Porcentaje>);
template MontoFino<MonedaSoles> ConPorcentaje(Soles, Porcentaje);
template MontoFino<MonedaDolares> ConPorcentaje(Dolares, Porcentaje);

}  // namespace Dinero
