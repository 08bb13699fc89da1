#include "core/Formato.h"

#include "core/Dinero.h"

#include <QHash>
#include <QRegularExpression>

#include <QStringList>
#include <algorithm>
#include <cmath>

QString MensajeRango(const QString& sCaja, double nMinimo, double nMaximo, bool bEnteros) {
    const QString patron = bEnteros ? QStringLiteral("###,###,###,##0") : Formato::kMiles;
    return sCaja + QString::fromUtf8(": ingrese un número entre ") + FormatoNumero(nMinimo, patron) + " y " +
           FormatoNumero(nMaximo, patron) + ".";
}

QString MensajeDecimales(const QString& sCaja) {
    return sCaja + QString::fromUtf8(": ingrese el importe con dos decimales como máximo.");
}

QString MensajeCantidadEntera(const QString& sCaja) {
    return sCaja + QString::fromUtf8(": se venden unidades enteras. Ingrese un número entero entre 1 y ") +
           FormatoNumero(Formato::kCantidadMaxima, QStringLiteral("###,###,###,##0")) + ".";
}

QString MensajeCantidadConComa(const QString& texto, const QString& sCaja) {
    if (!texto.contains(QLatin1Char(',')) || texto.contains(QLatin1Char('.'))) return QString();
    QString sMensaje;
    LeerNumeroCaja(texto, sCaja, ReglaEntero(1, Formato::kCantidadMaxima), nullptr, &sMensaje);
    return sMensaje;
}

QString MensajeMontoExcedido(const QString& sCaja) {
    return sCaja + QString::fromUtf8(": con ese valor el importe pasa de ") +
           FormatoNumero(Formato::kMontoMaximo, Formato::kMiles) + QString::fromUtf8(". Ingrese un valor menor.");
}

namespace {
// A double rounded to `decimales` places as the decimal it stands for
// (Dinero::UnidadesDe); a value beyond what the units hold is kept as it is.
double Redondear(double valor, int decimales, bool bPar) {
    bool ok = false;
    const qint64 u = Dinero::UnidadesDe(valor, decimales, bPar, &ok);
    if (!ok) return valor;
    return double(u) / std::pow(10.0, decimales);
}
}  // namespace

double RedondearComercial(double valor, int decimales) { return Redondear(valor, decimales, false); }
double RedondearBancario(double valor, int decimales) { return Redondear(valor, decimales, true); }

qint64 Centimos(double valor) { return Dinero::UnidadesDe(valor, 2); }

namespace {

// A number pattern taken apart once: its prefix and suffix, and what its
// digit part asks.
struct PatronNumero {
    bool valido = false;  // it has a digit part
    QString prefijo, sufijo;
    bool punto = false;         // the digit part has a decimal point
    bool sinDecimales = false;  // ... with nothing after it ("0.")
    bool miles = false;         // thousands separators
    int minEnteros = 0, minDecimales = 0, maxDecimales = 0;
};

PatronNumero Desarmar(const QString& patron) {
    PatronNumero p;
    auto esDigito = [&](int i) { return i < patron.size() && (patron[i] == '0' || patron[i] == '#'); };
    int ini = -1, fin = -1;
    for (int i = 0; i < patron.size(); ++i) {
        if (ini < 0 && (esDigito(i) || (patron[i] == '.' && esDigito(i + 1)))) ini = i;
        if (esDigito(i)) fin = i;
    }
    if (ini < 0) return p;
    p.valido = true;
    p.prefijo = patron.left(ini);
    p.sufijo = patron.mid(fin + 1);
    const QString digitos = patron.mid(ini, fin - ini + 1);
    const int punto = digitos.indexOf('.');
    const QString parteEntera = punto >= 0 ? digitos.left(punto) : digitos;
    const QString parteDecimal = punto >= 0 ? digitos.mid(punto + 1) : QString();
    p.punto = punto >= 0;
    p.sinDecimales = parteDecimal.isEmpty();
    p.miles = parteEntera.contains(',');
    p.minEnteros = parteEntera.count('0');
    p.minDecimales = parteDecimal.count('0');
    p.maxDecimales = p.minDecimales + parteDecimal.count('#');
    return p;
}

// The patterns of this thread taken apart (a handful in the whole program).
const PatronNumero& PatronDe(const QString& patron) {
    thread_local QHash<QString, PatronNumero> vistos;
    auto it = vistos.constFind(patron);
    if (it == vistos.constEnd()) it = vistos.insert(patron, Desarmar(patron));
    return *it;
}

}  // namespace

namespace {

// The figure ent.fra (digits, fra as many as the pattern's most decimals)
// laid out by the pattern.
QString Disponer(const PatronNumero& p, bool negativo, QStringView ent, QStringView fra) {
    while (fra.size() > p.minDecimales && fra.endsWith(QLatin1Char('0'))) fra.chop(1);
    while (ent.size() > 0 && ent.startsWith(QLatin1Char('0'))) ent = ent.mid(1);
    bool esCero = true;
    for (const QStringView parte : {ent, fra})
        for (const QChar c : parte)
            if (c.isDigit() && c != QLatin1Char('0')) esCero = false;
    // The whole part padded to its least digits, grouped by thousands.
    const qsizetype ceros = std::max<qsizetype>(0, p.minEnteros - ent.size());
    const qsizetype digitos = ceros + ent.size();
    QString r;
    r.reserve(p.prefijo.size() + 1 + digitos + digitos / 3 + 1 + fra.size() + p.sufijo.size());
    r += p.prefijo;
    if (negativo && !esCero) r += QLatin1Char('-');
    for (qsizetype i = 0; i < digitos; ++i) {
        if (p.miles && digitos > 3 && i > 0 && (digitos - i) % 3 == 0) r += QLatin1Char(',');
        r += i < ceros ? QLatin1Char('0') : ent[i - ceros];
    }
    if (p.punto && (!fra.isEmpty() || p.sinDecimales)) {
        r += QLatin1Char('.');
        r += fra;
    }
    r += p.sufijo;
    return r;
}

}  // namespace

QString FormatoUnidades(qint64 unidades, int escala, const QString& patron) {
    const PatronNumero& p = PatronDe(patron);
    if (!p.valido) return patron;
    const int decimales = std::min(p.maxDecimales, 18);
    const qint64 u = Dinero::Reescalar(unidades, escala, decimales);
    QString t = QString::number(u < 0 ? -quint64(u) : quint64(u)).rightJustified(decimales + 1, QLatin1Char('0'));
    return Disponer(p, u < 0, QStringView(t).left(t.size() - decimales), QStringView(t).right(decimales));
}

QString FormatoNumero(double valor, const QString& patron) {
    const PatronNumero& p = PatronDe(patron);
    if (!p.valido) return patron;
    bool ok = false;
    const qint64 u = Dinero::UnidadesDe(valor, p.maxDecimales, false, &ok);
    if (ok) return FormatoUnidades(u, p.maxDecimales, patron);
    // Beyond what whole units hold (or more than nine decimals): the
    // double's own digits.
    if (!std::isfinite(valor)) return QString::number(valor);
    const QString t = QString::number(std::fabs(valor), 'f', p.maxDecimales);
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    return Disponer(p, valor < 0, punto >= 0 ? QStringView(t).left(punto) : QStringView(t),
                    punto >= 0 ? QStringView(t).mid(punto + 1) : QStringView());
}

namespace {
// The characters of the bytes 0x80..0x9F; 0 where the code page assigns none.
const char16_t kAltos1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString DesdeWindows1252(const QByteArray& datos) {
    QString r(datos.size(), Qt::Uninitialized);
    QChar* destino = r.data();
    for (const char b : datos) {
        const auto u = static_cast<unsigned char>(b);
        *destino++ = (u >= 0x80 && u <= 0x9F && kAltos1252[u - 0x80] != 0) ? QChar(kAltos1252[u - 0x80]) : QChar(u);
    }
    return r;
}

QByteArray AWindows1252(const QString& texto, bool* completo) {
    if (completo) *completo = true;
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u <= 0x9F && kAltos1252[u - 0x80] == 0)) {
            r.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kAltos1252[i] != 0 && kAltos1252[i] == u) b = char(0x80 + i);
        if (b == '?' && completo) *completo = false;
        r.append(b);
    }
    return r;
}

double LeerPorcentaje(const QString& texto, bool* ok) {
    QString t;
    for (const QChar c : texto)
        if (!c.isSpace()) t += c;
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto m = re.match(t);
    if (ok) *ok = m.hasMatch();
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

double LeerPorcentaje(const QString& texto) { return LeerPorcentaje(texto, nullptr); }

double LeerImporte(const QString& texto, bool* ok, const LimitesImporte& limites) {
    if (ok) *ok = false;
    const Dinero::CifraLeida c = Dinero::LeerCifra(texto, limites.bMiles, limites.nDecimales);
    if (!c.valida) return 0.0;
    const QString t = texto.trimmed();
    if ((t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) && !(limites.nMinimo < 0)) return 0.0;
    // The double nearest the decimal: both parts whole and exact in a
    // double, so their quotient is; a figure of more digits through its text.
    bool bien = true;
    const bool entera = c.exacta && c.unidades < (qint64(1) << 53);
    const double v =
        entera ? double(c.unidades) / std::pow(10.0, c.escala) * (c.negativa ? -1 : 1) : c.decimal.toDouble(&bien);
    if (!bien || !std::isfinite(v) || v < limites.nMinimo || v > limites.nMaximo) return 0.0;
    if (ok) *ok = true;
    return v == 0 ? 0.0 : v;  // no "-0"
}

bool LeerMontoCaja(const QString& texto, const QString& sCaja, double* valor, QString* sMensaje,
                   const LimitesImporte& limites) {
    return LeerNumeroCaja(texto, sCaja, {ClaseNumero::Monto, limites}, valor, sMensaje);
}

namespace {
// The figures of a range as the message of each kind of box shows them.
QString Cota(double valor, ClaseNumero clase) {
    switch (clase) {
    case ClaseNumero::Monto: return FormatoNumero(valor, Formato::kMiles);
    case ClaseNumero::Porcentaje: return FormatoNumero(valor, QStringLiteral("###,##0.##"));
    case ClaseNumero::TipoCambio: return FormatoNumero(valor, QStringLiteral("###,##0.###"));
    case ClaseNumero::Entero: break;
    }
    return FormatoNumero(valor, QStringLiteral("###,###,###,##0"));
}
}  // namespace

bool LeerNumeroCaja(const QString& texto, const QString& sCaja, const ReglaNumero& regla, double* valor,
                    QString* sMensaje) {
    const LimitesImporte& limites = regla.limites;
    bool ok = false;
    const double v = LeerImporte(texto, &ok, limites);
    if (valor) *valor = ok ? v : 0.0;
    if (ok) {
        if (sMensaje) sMensaje->clear();
        return true;
    }
    if (!sMensaje) return false;
    // A figure within the range that only carries more decimals, or a
    // comma where the box takes none, is told so; anything else with the
    // range.
    LimitesImporte sinDecimales = limites;
    sinDecimales.nDecimales = -1;
    bool dentro = false;
    LeerImporte(texto, &dentro, sinDecimales);
    const QString desde = Cota(limites.nMinimo, regla.clase), hasta = Cota(limites.nMaximo, regla.clase);
    const bool comas = !limites.bMiles && texto.contains(QLatin1Char(','));
    switch (regla.clase) {
    case ClaseNumero::Monto:
        *sMensaje = dentro && limites.nDecimales == 2 ? MensajeDecimales(sCaja)
                                                      : MensajeRango(sCaja, limites.nMinimo, limites.nMaximo);
        break;
    case ClaseNumero::Porcentaje:
    case ClaseNumero::TipoCambio: {
        const bool porcentaje = regla.clase == ClaseNumero::Porcentaje;
        if (comas)
            *sMensaje = sCaja + QString::fromUtf8(
                                    ": escriba el número sin comas; los decimales van después de un "
                                    "punto (por ejemplo %1).")
                                    .arg(porcentaje ? "12.5" : "3.745");
        else if (dentro)
            *sMensaje = sCaja + QString::fromUtf8(": ingrese %1 con %2 decimales como máximo.")
                                    .arg(porcentaje ? "el porcentaje" : "el tipo de cambio",
                                         limites.nDecimales == 3 ? "tres" : "dos");
        else
            *sMensaje = sCaja + QString::fromUtf8(": ingrese %1 entre %2 y %3.")
                                    .arg(porcentaje ? "un porcentaje" : "un tipo de cambio", desde, hasta);
        break;
    }
    case ClaseNumero::Entero:
        *sMensaje = sCaja + (comas ? QString::fromUtf8(": ingrese un número entero entre %1 y %2, sin comas.")
                                   : QString::fromUtf8(": ingrese un número entero entre %1 y %2."))
                                .arg(desde, hasta);
        break;
    }
    return false;
}

QString MensajeTopeExcedido(const QString& sCaja, const QString& sQue, double nTope) {
    return sCaja + QString::fromUtf8(": %1. Ingrese %2 como máximo.").arg(sQue, FormatoNumero(nTope, Formato::kMiles));
}

QString FormatoFecha(const QDateTime& fecha, const QString& patron) {
    QString r;
    const QString p = patron.toLower();
    bool despuesDeHora = false;
    int i = 0;
    auto corrida = [&](QChar c) {
        int n = 0;
        while (i + n < p.size() && p[i + n] == c) ++n;
        return n;
    };
    while (i < p.size()) {
        const QChar c = p[i];
        const int n = corrida(c);
        if (c == 'y') {
            r += n >= 4 ? fecha.toString("yyyy") : fecha.toString("yy");
            despuesDeHora = false;
        } else if (c == 'm') {
            if (despuesDeHora) r += n >= 2 ? fecha.toString("mm") : fecha.toString("m");
            else r += n >= 2 ? fecha.toString("MM") : fecha.toString("M");
            despuesDeHora = false;
        } else if (c == 'd') {
            static const char* const kCortos[7] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
            static const char* const kLargos[7] = {"lunes",   "martes", "miércoles", "jueves",
                                                   "viernes", "sábado", "domingo"};
            const int dia = fecha.date().dayOfWeek() - 1;
            if (n == 3 && dia >= 0) r += QString::fromUtf8(kCortos[dia]);
            else if (n >= 4 && dia >= 0) r += QString::fromUtf8(kLargos[dia]);
            else r += n >= 2 ? fecha.toString("dd") : fecha.toString("d");
        } else if (c == 'h') {
            r += n >= 2 ? fecha.toString("HH") : fecha.toString("H");
            despuesDeHora = true;
        } else if (c == 'n') {
            r += n >= 2 ? fecha.toString("mm") : fecha.toString("m");
        } else if (c == 's') {
            r += n >= 2 ? fecha.toString("ss") : fecha.toString("s");
        } else {
            r += QString(n, c);
            i += n;
            continue;
        }
        i += n;
    }
    return r;
}

QString FormatoFecha(const QDate& fecha, const QString& patron) {
    return FormatoFecha(QDateTime(fecha, QTime(0, 0)), patron);
}

QString Enumeracion(QStringList items) {
    const QString ultimo = items.isEmpty() ? QString() : items.takeLast();
    return items.isEmpty() ? ultimo : items.join(", ") + " y " + ultimo;
}

QString FechaBD(const QDateTime& fecha) { return fecha.toString("yyyy-MM-dd HH:mm:ss"); }

LimitesDia LimitesDeDia(const QDate& dia) {
    return {FechaBD(QDateTime(dia, QTime(0, 0))), FechaBD(QDateTime(dia.addDays(1), QTime(0, 0)))};
}

QDateTime LeerFechaBD(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return QDateTime();
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime();
    if (valor.typeId() == QMetaType::QDate) return QDateTime(valor.toDate(), QTime(0, 0));
    const QString t = valor.toString().trimmed();
    // The form the station stores ("yyyy-MM-dd HH:mm:ss") read directly: the
    // format parser costs tens of microseconds a value, which counts when a
    // synchronisation reads thousands of rows.
    if (t.size() == 19 && t[4] == '-' && t[7] == '-' && (t[10] == ' ' || t[10] == 'T') && t[13] == ':' &&
        t[16] == ':') {
        auto numero = [&t](int desde, int largo) {
            int n = 0;
            for (int i = desde; i < desde + largo; ++i) {
                if (!t[i].isDigit() || t[i].unicode() > '9') return -1;
                n = n * 10 + (t[i].unicode() - '0');
            }
            return n;
        };
        const int y = numero(0, 4), mes = numero(5, 2), dia = numero(8, 2), h = numero(11, 2), mi = numero(14, 2),
                  se = numero(17, 2);
        if (y >= 0 && mes >= 0 && dia >= 0 && h >= 0 && mi >= 0 && se >= 0) {
            const QDateTime d(QDate(y, mes, dia), QTime(h, mi, se));
            if (d.isValid()) return d;
        }
    }
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                          "yyyy-MM-dd HH:mm:ss.zzz"}) {
        QDateTime d = QDateTime::fromString(t, f);
        if (d.isValid()) return d;
    }
    QDate d = QDate::fromString(t, "yyyy-MM-dd");
    if (d.isValid()) return QDateTime(d, QTime(0, 0));
    // The form earlier versions stored payments, liquidations and account
    // voids in: their rows are still read (a repeated payment is still
    // told, their upload still carries the date).
    const QDateTime anterior = QDateTime::fromString(t, "dd/MM/yyyy HH:mm");
    if (anterior.isValid()) return anterior;
    return QDateTime();
}

namespace {
// The control characters no data may carry onto paper or into a database:
// the C0 controls, DEL, the C1 controls and the line and paragraph
// separators.
bool EsControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}
}  // namespace

QString TextoImprimible(const QString& texto) {
    if (std::none_of(texto.begin(), texto.end(), EsControl)) return texto;
    QString r = texto;
    for (QChar& c : r)
        if (EsControl(c)) c = QLatin1Char(' ');
    return r;
}

namespace {

// Characters that draw nothing and are no format character (Unicode's
// default-ignorable ones outside Cf: the combining grapheme joiner, the
// variation selectors, the Hangul fillers, the Mongolian free variation
// selectors, the Khmer inherent vowels, and the code points kept for such
// uses: U+2065 among the invisible operators, U+FFF0-U+FFF8, the tag block),
// and the blank braille pattern, which draws an empty cell. Listed by
// value, so a code point kept invisible stays refused whatever Unicode
// version the library's tables are of.
bool NoDibujaNada(char32_t u) {
    return u == 0x034F || u == 0x115F || u == 0x1160 || u == 0x17B4 || u == 0x17B5 || (u >= 0x180B && u <= 0x180F) ||
           u == 0x2065 || u == 0x2800 || u == 0x3164 || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFFA0 ||
           (u >= 0xFFF0 && u <= 0xFFF8) || (u >= 0xE0000 && u <= 0xE0FFF);
}

}  // namespace

QString CaracteresNoAdmitidos(const QString& texto, bool bVariasLineas) {
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        char32_t u = c.unicode();
        if (c.isSurrogate()) {
            if (!c.isHighSurrogate() || i + 1 >= n || !texto[i + 1].isLowSurrogate())
                return QString::fromUtf8(
                    "tiene un carácter incompleto (la mitad de un símbolo, como la que deja un texto pegado)");
            u = QChar::surrogateToUcs4(c, texto[++i]);
        } else if (EsControl(c) && !(bVariasLineas && (c == '\n' || c == '\r'))) {
            return QString::fromUtf8("tiene caracteres de control (no visibles, como los que deja un texto pegado)");
        }
        if (QChar::category(u) == QChar::Other_Format)
            return QString::fromUtf8(
                "tiene caracteres de formato (no visibles, como los que deja un texto pegado de una página o un "
                "documento)");
        if (NoDibujaNada(u))
            return QString::fromUtf8(
                "tiene caracteres invisibles (no dibujan nada en pantalla, como los que deja un texto pegado de una "
                "página o un documento)");
        // A code point no character is assigned to (nor ever will be: the
        // noncharacters U+FFFE, U+FDD0...): no font draws it, and what it
        // becomes once one is assigned is unknown.
        if (QChar::category(u) == QChar::Other_NotAssigned)
            return QString::fromUtf8(
                "tiene caracteres sin definir (códigos que no corresponden a ningún símbolo, como los que deja un "
                "texto pegado de una página o un documento)");
    }
    return QString();
}

QString RevisarTextoCaja(const QString& texto, const QString& sCaja, bool bVariasLineas) {
    const QString motivo = CaracteresNoAdmitidos(texto, bVariasLineas);
    if (motivo.isEmpty()) return QString();
    return sCaja + ": " + motivo + QString::fromUtf8(". Bórrelo y vuelva a escribirlo.");
}

QString RevisarTextosCajas(std::initializer_list<CajaTexto> textos) {
    for (const CajaTexto& t : textos) {
        QString mensaje = RevisarTextoCaja(t.sTexto, t.sCaja, t.bVariasLineas);
        if (!mensaje.isEmpty()) return mensaje;
    }
    return QString();
}

void HacerImprimibles(std::initializer_list<QString*> textos) {
    for (QString* t : textos) *t = TextoImprimible(*t);
}

QString LineaRecibo(const QString& linea) {
    const QString l = TextoImprimible(linea);
    int sobra = int(l.size()) - ANCHO_RECIBO;
    if (sobra <= 0) return l;
    // Only blanks give way: those at its end, those at its start, then the
    // second and further blanks of the longest runs inside it.
    qsizetype fin = l.size();
    while (sobra > 0 && fin > 0 && l[fin - 1] == ' ') --fin, --sobra;
    qsizetype inicio = 0;
    while (sobra > 0 && inicio < fin && l[inicio] == ' ') ++inicio, --sobra;
    QString t = l.mid(inicio, fin - inicio);
    while (sobra > 0) {
        qsizetype mejor = -1, largo = 1;
        for (qsizetype i = 0; i < t.size();) {
            if (t[i] != ' ') {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < t.size() && t[j] == ' ') ++j;
            if (j - i > largo) mejor = i, largo = j - i;
            i = j;
        }
        if (mejor < 0) break;
        t.remove(mejor, 1);
        --sobra;
    }
    // Its text is wider than the paper: the line as it was laid out, whole.
    return sobra > 0 ? l : t;
}

QString TextoRecibo(const QString& texto) {
    static const QString kFin = QStringLiteral("\r\n");
    QStringList lineas = texto.split(kFin);
    for (QString& l : lineas) {
        // A carriage return alone is the ticket's own: back to the line's
        // start, as the paper it was laid out for does.
        int desde = 0;
        while (desde < l.size() && l[desde] == '\r') ++desde;
        l = l.left(desde) + LineaRecibo(l.mid(desde));
    }
    return lineas.join(kFin);
}

QString MotivoRucInvalido(const QString& sRuc) {
    const QString ruc = sRuc.trimmed();
    // Letters or other signs (a paste passes the key filter) would issue a
    // factura to no taxpayer.
    bool soloDigitos = ruc.size() == 11;
    for (const QChar c : ruc) soloDigitos = soloDigitos && c >= '0' && c <= '9';
    if (!soloDigitos) return QString::fromUtf8("El RUC debe poseer 11 dígitos");
    static constexpr int kPesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i) suma += (ruc[i].unicode() - '0') * kPesos[i];
    const int digito = (11 - suma % 11) % 10;
    if (ruc[10].unicode() - '0' == digito) return QString();
    return QString::fromUtf8(
               "El RUC %1 no es válido: su último dígito no corresponde a los anteriores. "
               "Revise el número.")
        .arg(ruc);
}

QString Centrada(const QString& texto, const ReglaCentrado& regla) {
    const QString t = TextoImprimible(texto);
    const int blancos = std::clamp(int((regla.nAncho + t.size()) / 2) - int(t.size()), 0, regla.nBlancos);
    return QString(blancos, ' ') + t;
}

QString CentradaRecibo(const QString& texto, const ReglaCentrado& regla) { return LineaRecibo(Centrada(texto, regla)); }

QStringList LineasCentradas(const QString& texto, int ancho, int anchoRecibo) {
    QStringList trozos;
    QString resto = TextoImprimible(texto);
    while (resto.size() > anchoRecibo) {
        qsizetype corte = resto.lastIndexOf(' ', anchoRecibo);
        if (corte <= 0) corte = anchoRecibo;
        QString trozo = resto.left(corte);
        while (trozo.endsWith(' ')) trozo.chop(1);
        trozos << trozo;
        resto = resto.mid(corte);
        while (resto.startsWith(' ')) resto.remove(0, 1);
    }
    if (trozos.isEmpty() || !resto.isEmpty()) trozos << resto;
    QStringList lineas;
    for (const QString& t : std::as_const(trozos))
        lineas << QString(t.size() < ancho ? int(ancho - t.size()) / 2 : 0, ' ') + t;
    return lineas;
}

QString AlinearDerecha(const QString& texto, int ancho) {
    if (texto.size() >= ancho) return texto.right(ancho);
    return QString(ancho - texto.size(), ' ') + texto;
}
