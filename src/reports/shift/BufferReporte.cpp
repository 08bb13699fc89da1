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
    // The report's own line breaks (CR LF) stay; any other control
    // character (a printer command, a lone CR or LF) becomes a blank. The
    // fields of the data are made printable where the lines are built, so
    // that no name or description breaks a line.
    const QStringList partes = sLinea.split(QStringLiteral("\r\n"));
    QStringList limpias;
    for (const QString& p : partes) limpias << TextoImprimible(p);
    const QString sTexto = limpias.join(QStringLiteral("\r\n"));
    if (m_linea < kLineasPorBloque - 1) {
        m_bloques[m_bloque] += sTexto + QStringLiteral("\r\n");
        ++m_linea;
        return;
    }
    m_bloques[m_bloque] += sTexto;
    m_linea = 0;
    ++m_bloque;
}
