// The search list's searches in memory (ListaProductosBusqueda.h): over the
// rows read (ListaProductosDatos.h) and the products changed since
// (ListaProductosCambios.h), merged in the list's order.
#include <QtAlgorithms>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "search/BusquedaListado.h"
#include "search/ListaProductosBusqueda.h"
#include "search/ListaProductosCambios.h"
#include "search/ListaProductosDatos.h"

namespace {

using Datos = ListaProductosBusqueda::Datos;
using Cambios = ListaProductosBusqueda::Cambios;
using ListaProductos::Menor;
constexpr int kCampos = Datos::kCampos;

// Where T is found in `todo` from `desde` on, -1 when nowhere: the rarest of
// its bytes in the list is looked for (a scan many bytes at a time), and T
// is compared around each place it is found.
qsizetype Encontrar(QByteArrayView todo, qsizetype desde, QByteArrayView T, const std::array<qint64, 128>& veces) {
    qsizetype ancla = 0;
    const auto peso = [&veces](char c) { return uchar(c) < 128 ? veces[uchar(c)] : 0; };
    for (qsizetype i = 1; i < T.size(); ++i)
        if (peso(T[i]) < peso(T[ancla])) ancla = i;
    const char c = T[ancla];
    const char* base = todo.data();
    for (qsizetype p = desde + ancla; p < todo.size(); ++p) {
        const void* hallado = std::memchr(base + p, c, size_t(todo.size() - p));
        if (!hallado) return -1;
        p = static_cast<const char*>(hallado) - base;
        const qsizetype inicio = p - ancla;
        if (inicio + T.size() <= todo.size() && std::memcmp(base + inicio, T.data(), size_t(T.size())) == 0)
            return inicio;
    }
    return -1;
}

// Whether a changed product matches T as a row of the list would.
bool Coincide(const Cambios::Agregada& a, QByteArrayView T, bool alInicio, bool numerico) {
    for (int f = 0; f < kCampos; ++f) {
        if (f == 2 && !numerico) continue;  // the catalogue code counts for numbers only
        const QByteArrayView campo(a.campos[size_t(f)]);
        if (T.isEmpty() || (alInicio ? campo.startsWith(T) : campo.indexOf(T) >= 0)) return true;
    }
    return false;
}

// A match's number for a changed product (the `i`-th of Cambios::agregadas).
int Agregada(int i) { return -1 - i; }

}  // namespace

int ListaProductosBusqueda::BuscarEnMemoria(const QString& T, int iBuscarInicio, int nNecesarias) {
    const Datos& d = *m_datos;
    const Cambios* cambios = m_cambios.get();
    const bool numerico = TextoNumerico(T);
    const int inicio = iBuscarInicio == 0 ? 0 : 1;
    if (!m_hayBusqueda || T != m_texto || inicio != m_inicio) {
        m_texto = T;
        m_inicio = inicio;
        m_numerico = numerico;
        m_hayBusqueda = true;
        const QByteArray buscado = T.toUtf8();
        m_agregadas.clear();
        if (cambios)
            for (int i = 0; i < int(cambios->agregadas.size()); ++i)
                if (Coincide(cambios->agregadas[size_t(i)], buscado, inicio == 1, numerico)) m_agregadas.append(i);
        const int filas = d.filas;
        if (T.isEmpty() && !cambios) {
            m_forma = Forma::Todas;
            m_cuantas = filas;
        } else if (T.isEmpty() || inicio == 1) {
            // Each field's rows that begin with T lie together in its order:
            // marked, each row once, whichever fields match (every row for
            // no text); the rows no longer as read are taken off.
            m_forma = Forma::Marcas;
            m_marcas.assign(size_t(filas + 63) / 64, T.isEmpty() ? ~quint64(0) : 0);
            if (T.isEmpty() && filas % 64 != 0) m_marcas.back() = (quint64(1) << (filas % 64)) - 1;
            const auto marcar = [this](quint64 r) { m_marcas[size_t(r / 64)] |= quint64(1) << (r % 64); };
            for (int f = 0; f < kCampos && !T.isEmpty(); ++f) {
                if (f == 2 && !numerico) continue;  // the catalogue code counts for numbers only
                if (const Datos::Diccionario* apartado = d.apartado[size_t(f)].get()) {
                    // A field kept apart: the numbers of its texts that begin
                    // with T are a range, and each row's number is looked at.
                    const auto texto = [apartado](int i) { return apartado->Texto(i); };
                    int desde = 0, hasta = apartado->Textos();
                    for (int n = hasta; n > 0;) {  // the first text not before T
                        const int mitad = n / 2;
                        if (Menor(texto(desde + mitad), buscado)) {
                            desde += mitad + 1;
                            n -= mitad + 1;
                        } else {
                            n = mitad;
                        }
                    }
                    hasta = desde;
                    while (hasta < apartado->Textos() && texto(hasta).startsWith(buscado)) ++hasta;
                    if (desde < hasta)
                        for (int r = 0; r < filas; ++r) {
                            const quint64 n = apartado->cual[r];
                            if (n >= quint64(desde) && n < quint64(hasta)) marcar(quint64(r));
                        }
                    continue;
                }
                // The first place in the field's order from `desde` on where
                // `antes` no longer holds (a binary search).
                Datos::TramoLeido tramo;
                const auto particion = [&d, &tramo, f](qsizetype desde, auto&& antes) {
                    for (qsizetype n = d.Ordenadas(f) - desde; n > 0;) {
                        const qsizetype mitad = n / 2;
                        if (antes(d.Campo(d.Ordenada(f, desde + mitad), f, tramo))) {
                            desde += mitad + 1;
                            n -= mitad + 1;
                        } else {
                            n = mitad;
                        }
                    }
                    return desde;
                };
                const qsizetype desde = particion(0, [&](QByteArrayView v) { return Menor(v, buscado); });
                const qsizetype hasta = particion(desde, [&](QByteArrayView v) { return v.startsWith(buscado); });
                for (qsizetype i = desde; i < hasta; ++i) marcar(quint64(d.Ordenada(f, i)));
            }
            m_cuantas = int(m_agregadas.size());
            for (size_t w = 0; w < m_marcas.size(); ++w) {
                if (cambios && !cambios->quitadas.empty()) m_marcas[w] &= ~cambios->quitadas[w];
                m_cuantas += qPopulationCount(m_marcas[w]);
            }
        } else {
            // Anywhere: found group after group as far as asked (Producir);
            // the fields kept apart first: which of their texts hold T.
            m_forma = Forma::Lista;
            m_coincidencias.clear();
            m_tramo = 0;
            m_agregada = 0;
            m_completa = false;
            for (int f = 0; f < kCampos; ++f) {
                std::vector<char>& t = m_textosApartados[size_t(f)];
                t.clear();
                const Datos::Diccionario* apartado = d.apartado[size_t(f)].get();
                if (!apartado || (f == 2 && !numerico)) continue;
                t.resize(size_t(apartado->Textos()));
                bool alguno = false;
                for (int i = 0; i < apartado->Textos(); ++i) {
                    t[size_t(i)] = apartado->Texto(i).indexOf(QByteArrayView(buscado)) >= 0;
                    alguno = alguno || t[size_t(i)];
                }
                if (!alguno) t.clear();
            }
        }
    }
    if (m_forma == Forma::Lista) Producir(nNecesarias < 0 ? std::numeric_limits<int>::max() : nNecesarias);
    m_cuentaExacta = m_forma != Forma::Lista || m_completa;
    return m_cuantas;
}

bool ListaProductosBusqueda::Continuar(int grupos) {
    if (!m_enMemoria || !m_hayBusqueda || m_forma != Forma::Lista || m_completa) return false;
    Producir(std::numeric_limits<int>::max(), grupos);
    m_cuentaExacta = m_completa;
    return !m_completa;
}

void ListaProductosBusqueda::Producir(int hasta, int grupos) {
    if (m_forma != Forma::Lista) return;
    const Datos& d = *m_datos;
    const Cambios* cambios = m_cambios.get();
    const QByteArray buscado = m_texto.toUtf8();
    // The changed products that stand before row `fila` of the list.
    const auto agregadasHasta = [&](int fila) {
        while (m_agregada < m_agregadas.size() && cambios->agregadas[size_t(m_agregadas[m_agregada])].antesDe <= fila)
            m_coincidencias.append(Agregada(m_agregadas[m_agregada++]));
    };
    // A group may hold T when it has T's pairs of bytes, or T's one byte.
    Datos::Pares pares;
    pares.Agregar(buscado);
    const auto puedeTener = [&](int g) {
        if (buscado.size() > 1) return d.pares[size_t(g)].Tiene(pares);
        const Datos::Bytes& b = d.bytes[size_t(g)];
        return Datos::Bytes::Tiene(b.otros, buscado[0]) || (m_numerico && Datos::Bytes::Tiene(b.catalogo, buscado[0]));
    };
    const bool saltarCatalogo = !m_numerico && d.enFila[2] >= 0;
    bool apartados = false;
    for (const std::vector<char>& t : m_textosApartados) apartados = apartados || !t.empty();
    Datos::TramoLeido tramo;
    for (; m_coincidencias.size() < hasta && m_tramo < d.Tramos() && grupos > 0; --grupos) {
        const int g = m_tramo++;
        const int primera = g * Datos::kFilasPorTramo;
        const int filas = std::min(Datos::kFilasPorTramo, d.filas - primera);
        // The group's rows that hold T, one bit each: in the rows' text
        // (the group read whole, one pass over it), or in a field kept apart.
        quint64 halladas = 0;
        if (puedeTener(g)) {
            d.LeerTramo(g, tramo);
            const QByteArrayView todo = tramo.Texto();
            int fila = 0;
            qsizetype desde = 0;
            while (fila < tramo.filas) {
                const qsizetype p = Encontrar(todo, desde, buscado, d.veces);
                if (p < 0) break;
                while (tramo.inicio[size_t(fila + 1)] <= p) ++fila;
                if (saltarCatalogo) {
                    const qsizetype catalogo = tramo.InicioCampo(fila, d.enFila[2]);
                    const qsizetype despues = catalogo + qsizetype(std::strlen(todo.data() + catalogo)) + 1;
                    if (p >= catalogo && p < despues) {
                        desde = despues;  // the catalogue code counts for numbers only
                        continue;
                    }
                }
                halladas |= quint64(1) << fila;
                desde = tramo.inicio[size_t(++fila)];
            }
        }
        if (apartados)
            for (int i = 0; i < filas; ++i)
                for (int f = 0; f < kCampos; ++f) {
                    const std::vector<char>& t = m_textosApartados[size_t(f)];
                    if (!t.empty() && t[size_t(d.apartado[size_t(f)]->cual[primera + i])]) {
                        halladas |= quint64(1) << i;
                        break;
                    }
                }
        if (cambios && !cambios->quitadas.empty()) halladas &= ~cambios->quitadas[size_t(g)];
        for (; halladas; halladas &= halladas - 1) {
            const int fila = primera + qCountTrailingZeroBits(halladas);
            if (cambios) agregadasHasta(fila);
            m_coincidencias.append(fila);
        }
        if (cambios) agregadasHasta(primera + filas);
    }
    if (m_tramo >= d.Tramos()) {
        if (cambios) agregadasHasta(std::numeric_limits<int>::max());
        m_completa = true;
    }
    m_cuantas = int(m_coincidencias.size());
}

QVector<int> ListaProductosBusqueda::Halladas(int desde, int hasta) {
    QVector<int> r;
    if (m_forma == Forma::Lista) Producir(hasta);
    hasta = std::min(hasta, m_cuantas);
    if (desde < 0 || desde >= hasta) return r;
    r.reserve(hasta - desde);
    switch (m_forma) {
    case Forma::Todas:
        for (int i = desde; i < hasta; ++i) r.append(i);
        break;
    case Forma::Lista: r = m_coincidencias.mid(desde, hasta - desde); break;
    case Forma::Marcas: {
        // The marks counted a word at a time up to the first one asked for,
        // the changed products that match put in among them.
        const Cambios* cambios = m_cambios.get();
        int vistas = 0;
        int k = 0;  // the next of m_agregadas
        const auto agregadasHasta = [&](int fila) {
            for (; k < m_agregadas.size() && cambios->agregadas[size_t(m_agregadas[k])].antesDe <= fila; ++k, ++vistas)
                if (vistas >= desde && r.size() < hasta - desde) r.append(Agregada(m_agregadas[k]));
        };
        for (size_t w = 0; w < m_marcas.size() && r.size() < hasta - desde; ++w) {
            const int primera = int(w * 64);
            quint64 palabra = m_marcas[w];
            if (cambios) agregadasHasta(primera);
            const bool sinAgregadas =
                k == m_agregadas.size() || cambios->agregadas[size_t(m_agregadas[k])].antesDe > primera + 63;
            const int enPalabra = qPopulationCount(palabra);
            if (sinAgregadas && vistas + enPalabra <= desde) {
                vistas += enPalabra;
                continue;
            }
            for (; palabra && r.size() < hasta - desde; palabra &= palabra - 1, ++vistas) {
                const int fila = primera + qCountTrailingZeroBits(palabra);
                if (cambios) agregadasHasta(fila);
                if (r.size() == hasta - desde) break;
                if (vistas >= desde) r.append(fila);
            }
        }
        if (cambios) agregadasHasta(std::numeric_limits<int>::max());
        break;
    }
    }
    return r;
}

qint64 ListaProductosBusqueda::PosicionHallada(int hallada) const {
    return hallada >= 0 ? m_datos->Posicion(hallada) : m_cambios->agregadas[size_t(-1 - hallada)].posicion;
}
