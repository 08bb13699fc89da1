#include "core/Documento.h"

QString Documento::Texto() const { return TextoDocumento(sSerie, nNumero); }

QString NumeroDocumentoTexto(qint64 nNumero, int nDigitos) {
    const QString n = QString::number(nNumero < 0 ? -nNumero : nNumero).rightJustified(nDigitos, QLatin1Char('0'));
    return nNumero < 0 ? QLatin1Char('-') + n : n;
}

QString TextoDocumento(const QString& sSerie, qint64 nNumero, int nDigitos) {
    return sSerie.trimmed() + QLatin1Char('-') + NumeroDocumentoTexto(nNumero, nDigitos);
}
