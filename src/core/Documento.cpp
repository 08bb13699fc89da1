/*
 * Reads a document's series and number from column values and writes them as text, every read
 * going through LeerEntero and every written number through NumeroDocumentoTexto.
 */
#include "core/Documento.h"

#include <QStringList>
#include <cmath>

QString Documento::Texto(int nDigitos) const { return TextoDocumento(sSerie, nNumero, nDigitos); }

QString Documento::NumeroTexto() const { return NumeroDocumentoTexto(nNumero); }

qint64 Documento::LeerNumero(const QVariant& numero) { return LeerEntero(numero).value_or(0); }

std::optional<qint64> Documento::LeerEntero(const QVariant& numero) {
    if (numero.isNull()) return 0;
    bool ok = false;
    const QString t = numero.toString().trimmed();
    // Tried before the double, which would round whole numbers past 2^53.
    const qint64 n = t.toLongLong(&ok);
    if (ok) return n;
    // A number column read back as a real ("123.0").
    const double d = t.toDouble(&ok);
    // Under 9.0e15 a double holds whole numbers exactly and the cast cannot overflow; "123.5"
    // fails the floor test.
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return qint64(d);
    return std::nullopt;
}

Documento Documento::DeFila(const QVariant& serie, const QVariant& numero, std::optional<TipoDocumento> tipo) {
    return Documento{tipo, serie.isNull() ? QString() : serie.toString().trimmed(), LeerNumero(numero)};
}

QString NumeroDocumentoTexto(qint64 nNumero, int nDigitos) {
    // The sign comes off before padding so the zeros follow it: -7 gives "-000007", not "0000-7".
    const QString n = QString::number(nNumero < 0 ? -nNumero : nNumero).rightJustified(nDigitos, QLatin1Char('0'));
    return nNumero < 0 ? QLatin1Char('-') + n : n;
}

QString TextoDocumento(const QString& sSerie, qint64 nNumero, int nDigitos) {
    return sSerie.trimmed() + QLatin1Char('-') + NumeroDocumentoTexto(nNumero, nDigitos);
}
