#include "reports/shift/BufferReporte.h"

void BufferReporte::Reiniciar() {
    m_bloques.clear();
    for (int i = 0; i < kBloques; ++i) m_bloques << QString();
    m_linea = 0;
    m_bloque = 0;
}

void BufferReporte::AgregarLineaBloque(const QString& sTexto) {
    if (m_bloque >= kBloques) throw ErrorReporte(QStringLiteral("Subíndice fuera del intervalo"));
    if (m_linea < kLineasPorBloque - 1) {
        m_bloques[m_bloque] += sTexto + QStringLiteral("\r\n");
        ++m_linea;
        return;
    }
    m_bloques[m_bloque] += sTexto;
    m_linea = 0;
    ++m_bloque;
}
