#include "reports/shift/BufferReporte.h"

#include <algorithm>

#include "core/Formato.h"

void BufferReporte::Reiniciar() {
    m_bloques.clear();
    for (int i = 0; i < kBloques; ++i) m_bloques << QString();
    m_linea = 0;
    m_bloque = 0;
}

void BufferReporte::Reponer(const QStringList& aImpresos) {
    Reiniciar();
    const int n = std::min<int>(aImpresos.size(), kBloques);
    for (int i = 0; i < n; ++i) m_bloques[i] = aImpresos[i];
    m_bloque = std::max(0, n - 1);
}

void BufferReporte::AgregarLineaBloque(const QString& sLinea) {
    if (m_bloque >= kBloques) throw ErrorReporte(QStringLiteral("Subíndice fuera del intervalo"));
    // A line holds no control character of its data (a name or description
    // never breaks it); a line break the report itself puts at its end stays.
    const bool conSalto = sLinea.endsWith(QStringLiteral("\r\n"));
    const QString sTexto = TextoImprimible(conSalto ? sLinea.chopped(2) : sLinea) +
                           (conSalto ? QStringLiteral("\r\n") : QString());
    if (m_linea < kLineasPorBloque - 1) {
        m_bloques[m_bloque] += sTexto + QStringLiteral("\r\n");
        ++m_linea;
        return;
    }
    m_bloques[m_bloque] += sTexto;
    m_linea = 0;
    ++m_bloque;
}
