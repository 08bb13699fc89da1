#include "registers/quick/ListaProductosBusqueda.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <vector>

#include "registers/quick/BusquedaListado.h"

namespace {

// A field's text as LIKE compares it: a-z in capitals, every other character
// as it is. The text is shared when nothing changes.
QString Plegado(const QVariant& valor) {
    if (valor.isNull()) return QString();
    QString t = valor.toString();
    const QChar* c = t.constData();
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n && !(c[i].unicode() >= 'a' && c[i].unicode() <= 'z')) ++i;
    if (i == n) return t;
    QChar* d = t.data();
    for (; i < n; ++i)
        if (d[i].unicode() >= 'a' && d[i].unicode() <= 'z') d[i] = QChar(d[i].unicode() - 'a' + 'A');
    return t;
}

// A product's description as the order of the list needs it.
struct Orden {
    bool nulo;
    QString texto;
    qint64 posicion;
    int indice;  // in the rows as read
};

// The order of a text's UTF-16 units turned into the order of its code
// points (the order of its UTF-8 bytes, SQLite's binary order): surrogates
// go above the rest of the plane.
inline uint Peso(char16_t u) {
    if (u >= 0xD800 && u <= 0xDFFF) return u + 0x2000u;
    if (u >= 0xE000) return u - 0x800u;
    return u;
}

int CompararBinario(const QString& a, const QString& b) {
    const qsizetype n = qMin(a.size(), b.size());
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i]) return Peso(x[i]) < Peso(y[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

ListaProductosBusqueda& ListaProductosBusqueda::Local() {
    static ListaProductosBusqueda lista;
    return lista;
}

QString ListaProductosBusqueda::LeerMarca(Conexion& cnn) {
    if (!cnn.Abierta() || cnn.motor() != Motor::SQLite) return QString();
    QSqlQuery q(cnn.db());
    if (!q.exec("SELECT (SELECT nMarca FROM MarcaCambios WHERE sTabla = 'Producto'),"
                " (SELECT schema_version FROM pragma_schema_version)") ||
        !q.next() || q.value(0).isNull())
        return QString();
    return q.value(0).toString() + "/" + q.value(1).toString();
}

void ListaProductosBusqueda::Olvidar() {
    m_filas = QVector<Fila>();
    m_coincidencias = QVector<int>();
    m_conexion.clear();
    m_marca.clear();
    m_leida = false;
    m_hayBusqueda = false;
}

bool ListaProductosBusqueda::Actualizar(Conexion& cnn) {
    const QString marca = LeerMarca(cnn);
    if (m_leida && !marca.isEmpty() && marca == m_marca && cnn.Nombre() == m_conexion) return true;
    Olvidar();
    ++m_lecturas;
    // Read in the table's order and sorted here, by description as SQLite
    // sorts it (NULL first, then the text's bytes) and ties in the table's
    // order, as the listing statement gives them; the engine's own sort of
    // the whole table takes several times longer.
    const Sentencia s("SELECT rowid, sProdDesc, sProdDescCrta, cCodCatalogo, vDescProv FROM Producto WHERE " +
                      CondicionProductoBusqueda());
    QVector<Fila> filas;
    std::vector<Orden> orden;
    const bool bien = objDBAdmin.RecorrerConsulta(cnn, s, [&filas, &orden](const QSqlQuery& q) {
        const QVariant descripcion = q.value(1);
        orden.push_back(Orden{descripcion.isNull(), descripcion.toString(), q.value(0).toLongLong(), int(filas.size())});
        filas.append(Fila{orden.back().posicion, Plegado(descripcion), Plegado(q.value(2)), Plegado(q.value(3)),
                          Plegado(q.value(4))});
        return true;
    });
    if (bien) {
        std::sort(orden.begin(), orden.end(), [](const Orden& a, const Orden& b) {
            if (a.nulo != b.nulo) return a.nulo;
            const int c = CompararBinario(a.texto, b.texto);
            return c != 0 ? c < 0 : a.posicion < b.posicion;
        });
        QVector<Fila> ordenadas;
        ordenadas.reserve(filas.size());
        for (const Orden& o : orden) ordenadas.append(std::move(filas[o.indice]));
        filas = std::move(ordenadas);
    }
    if (!bien) return false;
    m_filas = std::move(filas);
    m_conexion = cnn.Nombre();
    m_marca = marca;
    m_leida = true;
    return true;
}

int ListaProductosBusqueda::Buscar(const QString& T, int iBuscarInicio) {
    const bool numerico = TextoNumerico(T);
    const int inicio = iBuscarInicio == 0 ? 0 : 1;
    if (m_hayBusqueda && T == m_texto && inicio == m_inicio) return m_coincidencias.size();

    // A longer text matches only rows the shorter one matched, as long as
    // the fields looked at are no more (a numeric text adds the catalogue
    // code) and a match at the start is not widened to one anywhere.
    const bool estrechar = m_hayBusqueda && T.startsWith(m_texto) && (!numerico || m_numerico) &&
                           (inicio == 1 || m_inicio == 0);
    QVector<int> coincidencias;
    if (T.isEmpty()) {
        coincidencias.resize(m_filas.size());
        std::iota(coincidencias.begin(), coincidencias.end(), 0);
    } else {
        auto coincide = [&T, inicio](const QString& campo) {
            // Compared unit by unit inline: the first one turns most rows away.
            if (inicio == 1)
                return campo.size() >= T.size() && std::equal(T.cbegin(), T.cend(), campo.cbegin());
            return campo.contains(T);
        };
        auto revisar = [&](int i) {
            const Fila& f = m_filas[i];
            if (coincide(f.descripcion) || coincide(f.corta) || (numerico && coincide(f.catalogo)) ||
                coincide(f.proveedor))
                coincidencias.append(i);
        };
        if (estrechar) {
            coincidencias.reserve(m_coincidencias.size());
            for (int i : std::as_const(m_coincidencias)) revisar(i);
        } else {
            for (int i = 0; i < m_filas.size(); ++i) revisar(i);
        }
    }
    m_coincidencias = std::move(coincidencias);
    m_texto = T;
    m_inicio = inicio;
    m_numerico = numerico;
    m_hayBusqueda = true;
    return m_coincidencias.size();
}

bool ListaProductosBusqueda::Pagina(Conexion& cnn, int desde, int cuantas, QList<QStringList>* filas) {
    filas->clear();
    const int hasta = qMin(desde + cuantas, int(m_coincidencias.size()));
    if (desde < 0 || desde >= hasta) return true;
    Sentencia s("SELECT rowid AS nPosicionBusqueda, " + CamposProductoBusqueda() + " FROM Producto WHERE rowid IN (");
    for (int i = desde; i < hasta; ++i) {
        s.sql += i == desde ? "?" : ", ?";
        s.valores << m_filas[m_coincidencias[i]].posicion;
    }
    s.sql += ")";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) return false;
    QHash<qint64, int> fila;
    for (int i = 0; i < rs.RecordCount(); ++i) fila.insert(rs.Filas()[i][0].toLongLong(), i);
    for (int i = desde; i < hasta; ++i) {
        const auto it = fila.constFind(m_filas[m_coincidencias[i]].posicion);
        if (it == fila.constEnd()) continue;  // gone since the list was read
        rs.Mover(*it);
        filas->append(FilaBusqueda("Producto", rs));
    }
    return true;
}
