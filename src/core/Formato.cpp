#include "core/Formato.h"

#include <QRegularExpression>

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Decimal text of |valor| rounded to `decimales` places, from the decimal
// value the double stands for: its expansion to nine places (fewer for an
// amount of more than six digits, a double holding fifteen). The binary
// noise that sums, products and differences of amounts carry beyond those
// places is no part of the amount: 2.675 rounds as the 2.675 typed, a sum
// 8755.084999999992 as the 8755.085 it is, 3.725 x 55 - 201.27 as 3.605.
QString DigitosRedondeados(double valor, int decimales, bool bancario) {
    const double a = std::fabs(valor);
    const int enteros = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    QString t = QString::number(a, 'f', std::max(decimales + 1, std::min(9, 15 - enteros)));
    int punto = t.indexOf('.');
    QString entero = t.left(punto);
    QString fraccion = t.mid(punto + 1);
    QString guardados = entero + fraccion.left(decimales);
    const QString resto = fraccion.mid(decimales);
    bool subir = false;
    if (!resto.isEmpty()) {
        const int primero = resto[0].digitValue();
        bool restoCero = true;
        for (int i = 1; i < resto.size(); ++i)
            if (resto[i] != '0') restoCero = false;
        if (primero > 5 || (primero == 5 && !restoCero)) subir = true;
        else if (primero == 5 && restoCero) {
            if (!bancario) subir = true;
            else subir = guardados.at(guardados.size() - 1).digitValue() % 2 == 1;
        }
    }
    if (subir) {
        int i = guardados.size() - 1;
        while (i >= 0) {
            if (guardados[i] == '9') {
                guardados[i] = '0';
                --i;
            } else {
                guardados[i] = QChar(guardados[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) guardados.prepend('1');
    }
    // Back to "int.frac".
    QString ent = guardados.left(guardados.size() - decimales);
    QString fra = guardados.right(decimales);
    while (ent.size() > 1 && ent.startsWith('0')) ent.remove(0, 1);
    if (ent.isEmpty()) ent = "0";
    return decimales > 0 ? ent + "." + fra : ent;
}

double Redondear(double valor, int decimales, bool bancario) {
    const double r = DigitosRedondeados(valor, decimales, bancario).toDouble();
    return valor < 0 ? -r : r;
}

}  // namespace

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

QString MensajeMontoExcedido(const QString& sCaja) {
    return sCaja + QString::fromUtf8(": con ese valor el importe pasa de ") +
           FormatoNumero(Formato::kMontoMaximo, Formato::kMiles) + QString::fromUtf8(". Ingrese un valor menor.");
}

double RedondearComercial(double valor, int decimales) { return Redondear(valor, decimales, false); }
double RedondearBancario(double valor, int decimales) { return Redondear(valor, decimales, true); }

QString FormatoNumero(double valor, const QString& patron) {
    // Split the pattern into prefix, digit part and suffix.
    auto esDigito = [&](int i) { return i < patron.size() && (patron[i] == '0' || patron[i] == '#'); };
    int ini = -1, fin = -1;
    for (int i = 0; i < patron.size(); ++i) {
        if (ini < 0 && (esDigito(i) || (patron[i] == '.' && esDigito(i + 1)))) ini = i;
        if (esDigito(i)) fin = i;
    }
    if (ini < 0) return patron;
    const QString prefijo = patron.left(ini);
    const QString sufijo = patron.mid(fin + 1);
    const QString digitos = patron.mid(ini, fin - ini + 1);
    const int punto = digitos.indexOf('.');
    const QString parteEntera = punto >= 0 ? digitos.left(punto) : digitos;
    const QString parteDecimal = punto >= 0 ? digitos.mid(punto + 1) : QString();
    const bool miles = parteEntera.contains(',');
    const int minEnteros = parteEntera.count('0');
    const int minDecimales = parteDecimal.count('0');
    const int maxDecimales = minDecimales + parteDecimal.count('#');

    QString t = DigitosRedondeados(valor, maxDecimales, false);
    QString ent = t.section('.', 0, 0);
    QString fra = t.section('.', 1);
    while (fra.size() > minDecimales && fra.endsWith('0')) fra.chop(1);
    if (ent == "0") ent.clear();
    while (ent.size() < minEnteros) ent.prepend('0');
    if (miles && ent.size() > 3) {
        QString agrupado;
        int n = 0;
        for (int i = ent.size() - 1; i >= 0; --i) {
            agrupado.prepend(ent[i]);
            if (++n % 3 == 0 && i > 0) agrupado.prepend(',');
        }
        ent = agrupado;
    }
    bool esCero = true;
    for (QChar c : ent + fra)
        if (c.isDigit() && c != '0') esCero = false;
    QString numero = ent;
    if (punto >= 0 && (!fra.isEmpty() || parteDecimal.isEmpty())) numero += "." + fra;
    if (valor < 0 && !esCero) numero.prepend('-');
    return prefijo + numero + sufijo;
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
    const QString t = texto.trimmed();
    int i = 0;
    QString numero;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (!(limites.nMinimo < 0)) return 0.0;
        if (t[i] == '-') numero += '-';
        ++i;
    }
    // The whole part: digits, with separators only between groups of three.
    int digitosEnteros = 0, grupo = 0;
    bool conSeparador = false;
    for (; i < t.size() && t[i] != '.'; ++i) {
        const QChar c = t[i];
        if (c == ',') {
            if (!limites.bMiles) return 0.0;
            // A separator follows one to three digits (the first group) or
            // a full group of three, and is followed by more digits.
            if (grupo == 0 || (conSeparador && grupo != 3) || grupo > 3) return 0.0;
            conSeparador = true;
            grupo = 0;
            continue;
        }
        if (c < '0' || c > '9') return 0.0;
        numero += c;
        ++digitosEnteros;
        ++grupo;
    }
    if (conSeparador && grupo != 3) return 0.0;
    int digitosDecimales = 0;
    if (i < t.size()) {  // the decimal point
        numero += '.';
        for (++i; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c < '0' || c > '9') return 0.0;
            numero += c;
            ++digitosDecimales;
        }
    }
    if (digitosEnteros + digitosDecimales == 0) return 0.0;
    if (limites.nDecimales >= 0) {
        // Zeros at the end carry nothing: "1.500" is 1.50.
        int significativos = digitosDecimales;
        while (significativos > 0 && numero[numero.size() - digitosDecimales + significativos - 1] == '0')
            --significativos;
        if (significativos > limites.nDecimales) return 0.0;
    }
    bool bien = false;
    const double v = numero.toDouble(&bien);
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

QString FechaBD(const QDateTime& fecha) { return fecha.toString("yyyy-MM-dd HH:mm:ss"); }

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

QString RevisarTextoCaja(const QString& texto, const QString& sCaja, bool bVariasLineas) {
    const bool limpio = std::none_of(texto.begin(), texto.end(), [bVariasLineas](QChar c) {
        return EsControl(c) && !(bVariasLineas && (c == '\n' || c == '\r'));
    });
    if (limpio) return QString();
    return sCaja + QString::fromUtf8(
                       ": tiene caracteres de control (no visibles, como los que deja un texto pegado). Bórrelo "
                       "y vuelva a escribirlo.");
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

QString LineaRecibo(const QString& linea) { return TextoImprimible(linea).left(ANCHO_RECIBO); }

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

QString Centrada(const QString& texto, const ReglaCentrado& regla) {
    return (QString(regla.nBlancos, ' ') + TextoImprimible(texto)).right(int((regla.nAncho + texto.size()) / 2));
}

QString CentradaRecibo(const QString& texto, const ReglaCentrado& regla) {
    return Centrada(texto, regla).right(ANCHO_RECIBO);
}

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
