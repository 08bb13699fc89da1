#include "search/ListaProductosDatos.h"

#include <QSqlQuery>
#include <algorithm>
#include <deque>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/NativoSqlite.h"
#include "search/BusquedaListado.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using Datos = ListaProductosBusqueda::Datos;
constexpr int kCampos = Datos::kCampos;
// Rows read per statement by the background read: the station's own writes
// (a sale's commit) wait at most for one block, never for the whole table.
constexpr int kFilasPorBloque = 5000;
// A field is kept apart when it holds at most this many different texts,
// and at most one for every four products.
constexpr int kTextosApartados = 4096;
const char* const kColumnas[] = {"sProdDesc", "sProdDescCrta", "cCodCatalogo", "vDescProv"};

// A field's text (UTF-8, none for NULL) as LIKE compares it: a-z in
// capitals, every other byte as it is, up to a null byte stored in it
// (where LIKE stops reading the text). Returns the text appended.
QByteArrayView AgregarPlegado(QByteArray& destino, QByteArrayView valor) {
    if (const void* nulo = valor.isEmpty() ? nullptr : std::memchr(valor.data(), 0, size_t(valor.size())))
        valor = valor.first(static_cast<const char*>(nulo) - valor.data());
    const qsizetype desde = destino.size();
    destino += valor;
    char* d = destino.data() + desde;
    for (qsizetype i = 0; i < valor.size(); ++i)
        if (d[i] >= 'a' && d[i] <= 'z') d[i] = char(d[i] - 'a' + 'A');
    destino += '\0';
    return QByteArrayView(destino.constData() + desde, valor.size());
}

// The different texts of a field kept apart as the read meets them, and
// each row's number of its text.
class Distintos {
public:
    explicit Distintos(qsizetype filas) {
        Numero(std::string_view());  // number 0: the empty text
        m_cual.Reservar(filas, 0);
    }
    void Agregar(QByteArrayView v) { m_cual.Agregar(quint64(Numero(std::string_view(v.data(), size_t(v.size()))))); }

    // The texts, sorted and numbered in their order.
    std::unique_ptr<Datos::Diccionario> Apartar() {
        std::vector<int> orden(m_textos.size());
        std::iota(orden.begin(), orden.end(), 0);
        // (std::string compares as Menor does: bytes unsigned, a text
        // before the longer ones it begins.)
        std::sort(orden.begin(), orden.end(),
                  [this](int a, int b) { return m_textos[size_t(a)] < m_textos[size_t(b)]; });
        std::vector<int> nuevo(m_textos.size());
        auto d = std::make_unique<Datos::Diccionario>();
        for (size_t i = 0; i < orden.size(); ++i) {
            nuevo[size_t(orden[i])] = int(i);
            d->inicio.push_back(d->texto.size());
            d->texto.append(m_textos[size_t(orden[i])].data(), qsizetype(m_textos[size_t(orden[i])].size()));
            d->texto.append('\0');
        }
        for (qsizetype r = 0; r < m_cual.size(); ++r) m_cual.Poner(r, quint64(nuevo[size_t(m_cual[r])]));
        m_cual.Ajustar();
        d->cual = std::move(m_cual);
        return d;
    }

private:
    int Numero(std::string_view v) {
        const auto it = m_numeros.find(v);
        if (it != m_numeros.end()) return it->second;
        m_textos.emplace_back(v);
        const int n = int(m_textos.size()) - 1;
        m_numeros.emplace(std::string_view(m_textos.back()), n);
        return n;
    }

    std::deque<std::string> m_textos;  // (a deque never moves them: the map's keys stay)
    std::unordered_map<std::string_view, int> m_numeros;
    NumerosEmpaquetados m_cual;
};

// The order of field f (in the rows' text) over its `llenos` rows not
// empty, whose texts take `bytes` with their null bytes. The field is read
// out whole for the sort (its texts one after the other, where each row's
// begins as a `Lugar`, 4 bytes while the texts allow) and let go after it;
// the rows sorted are packed into the order in their own room.
template <typename Lugar>
void OrdenarCampo(Datos& d, int f, int llenos, qint64 bytes) {
    const auto reservar = [](size_t n) {
        void* p = std::malloc(std::max<size_t>(n, 1));
        if (!p) throw std::bad_alloc();
        return p;
    };
    char* const textos = static_cast<char*>(reservar(size_t(bytes)));
    Lugar* const en = static_cast<Lugar*>(reservar(size_t(d.filas) * sizeof(Lugar)));
    quint32* const filas = static_cast<quint32*>(reservar(size_t(llenos) * sizeof(quint32)));
    Datos::TramoLeido t;
    size_t n = 0;
    int k = 0;
    for (int r = 0; r < d.filas; ++r) {
        const QByteArrayView v = d.Campo(r, f, t);
        if (v.isEmpty()) continue;
        en[r] = Lugar(n);
        std::memcpy(textos + n, v.data(), size_t(v.size()) + 1);  // with its null byte
        n += size_t(v.size()) + 1;
        filas[k++] = quint32(r);
    }
    // (Two fields, each ended by its null byte, compare as strcmp compares
    // them: byte by byte, unsigned, a text before the longer ones it begins.)
    std::sort(filas, filas + k,
              [textos, en](quint32 a, quint32 b) { return std::strcmp(textos + en[a], textos + en[b]) < 0; });
    std::free(en);
    std::free(textos);
    d.orden[size_t(f)] = NumerosEmpaquetados::Empaquetar(
        filas, k, (quint64(1) << (8 * NumerosEmpaquetados::Ancho(quint64(std::max(d.filas - 1, 0))))) - 1);
}

// Counts how often each byte is in the rows' fields, notes each group's
// pairs of bytes and fills the orders
// of the fields in the rows' text (Datos::orden). False when the read is
// cancelled meanwhile.
bool Ordenar(Datos& d, const std::atomic<bool>& cancelar) {
    // One pass over the groups: per field, the rows that hold it, their
    // bytes, and whether they are the last rows and in the field's order
    // already (then they are their own order).
    std::array<int, kCampos> llenos{};
    std::array<qint64, kCampos> bytes{};
    std::array<bool, kCampos> enOrden;
    enOrden.fill(true);
    std::array<std::string, kCampos> anterior;  // the last field not empty so far
    std::array<int, kCampos> campoEn{};         // the field at each place of a row's text
    for (int f = 0; f < kCampos; ++f)
        if (d.enFila[size_t(f)] >= 0) campoEn[size_t(d.enFila[size_t(f)])] = f;
    const int campos = d.EnTexto();
    Datos::TramoLeido t;
    d.pares.resize(size_t(d.Tramos()));
    d.bytes.resize(size_t(d.Tramos()));
    for (int g = 0; g < d.Tramos(); ++g) {
        if (cancelar) return false;
        d.LeerTramo(g, t);
        for (const char c : t.Texto())
            if (uchar(c) < 128) ++d.veces[uchar(c)];
        // (Pairs across two fields are counted too: a group may be read for
        // nothing, never passed over wrongly.)
        d.pares[size_t(g)].Agregar(t.Texto());
        Datos::Bytes& enTramo = d.bytes[size_t(g)];
        const char* p = t.bytes.data();
        for (int i = 0; i < t.filas; ++i)
            for (int k = 0; k < campos; ++k) {
                const size_t f = size_t(campoEn[size_t(k)]);
                const std::string_view v(p, std::strlen(p));
                p += v.size() + 1;
                for (const char c : v) Datos::Bytes::Poner(f == 2 ? enTramo.catalogo : enTramo.otros, c);
                if (v.empty()) {
                    enOrden[f] = enOrden[f] && llenos[f] == 0;
                    continue;
                }
                if (enOrden[f] && llenos[f] > 0 && v < anterior[f]) enOrden[f] = false;
                if (enOrden[f]) anterior[f].assign(v);
                ++llenos[f];
                bytes[f] += qint64(v.size()) + 1;
            }
    }
    for (int f = 0; f < kCampos; ++f) {
        if (cancelar) return false;
        if (d.apartado[size_t(f)]) continue;
        if (enOrden[size_t(f)]) {
            d.ordenDesde[size_t(f)] = d.filas - llenos[size_t(f)];
            continue;
        }
        if (quint64(bytes[size_t(f)]) <= std::numeric_limits<quint32>::max())
            OrdenarCampo<quint32>(d, f, llenos[size_t(f)], bytes[size_t(f)]);
        else OrdenarCampo<quint64>(d, f, llenos[size_t(f)], bytes[size_t(f)]);
    }
    return true;
}

}  // namespace

void Datos::LeerTramo(int g, TramoLeido& t) const {
    // Bytes are copied 16 at a time: a field's copy may write past its end
    // (the next copy writes over them) and read past the text's end (it is
    // followed by kRelleno bytes).
    static_assert(kRelleno >= 16);
    const auto copiar = [](char* a, const char* de, size_t n) {
        for (size_t i = 0; i < n; i += 16) std::memcpy(a + i, de + i, 16);
    };
    t.numero = g;
    t.primera = g * kFilasPorTramo;
    t.filas = std::min(kFilasPorTramo, filas - t.primera);
    const char* p = texto.constData() + tramo[g];
    const int campos = EnTexto();
    std::array<size_t, kCampos> anterior{};  // where the row before's fields begin
    size_t n = 0;
    for (int i = 0; i < t.filas; ++i) {
        t.inicio[size_t(i)] = qsizetype(n);
        for (int k = 0; k < campos; ++k) {
            const size_t comun = uchar(p[0]);
            size_t resto = uchar(p[1]);
            p += 2;
            const bool largo = resto == 255;
            if (largo) resto = std::strlen(p);
            const size_t hasta = n + comun + resto + 1;
            if (t.bytes.size() < hasta + 16) t.bytes.resize(std::max(2 * t.bytes.size(), hasta + 4096));
            char* b = t.bytes.data();
            // (The row before's field is whole before n, at least `comun`
            // long: what is read of it was written before.)
            copiar(b + n, b + anterior[size_t(k)], comun);
            copiar(b + n + comun, p, resto);
            b[hasta - 1] = '\0';
            anterior[size_t(k)] = n;
            n = hasta;
            p += resto + (largo ? 1 : 0);
        }
    }
    t.inicio[size_t(t.filas)] = qsizetype(n);
}

namespace ListaProductos {

bool Menor(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    return c != 0 ? c < 0 : a.size() < b.size();
}

Marca MarcaTabla(const QSqlDatabase& db) {
    QSqlQuery q(db);
    Marca m;
    if (!q.exec(QStringLiteral("SELECT (SELECT nMarca FROM MarcaCambios WHERE sTabla = 'Producto'),"
                               " (SELECT schema_version FROM pragma_schema_version),"
                               " (SELECT nMarca FROM MarcaCambios WHERE sTabla = 'CambioProducto')")) ||
        !q.next() || q.value(0).isNull())
        return m;
    m.texto = q.value(0).toString() + "/" + q.value(1).toString();
    bool numero = false;
    const qint64 cambio = q.value(2).toLongLong(&numero);
    if (numero && cambio >= 0) m.cambio = cambio;
    return m;
}

QByteArray Plegar(QByteArrayView valor) {
    QByteArray r;
    AgregarPlegado(r, valor);
    r.chop(1);  // its null byte
    return r;
}

// In the list's order: the descriptions' index, NULL first, then by bytes,
// ties by place; each row's texts appended as read.
std::shared_ptr<Datos> Leer(const QString& archivo, const QString& conexion, const std::atomic<bool>& cancelar) {
    static std::atomic<int> contador{0};
    const QString nombre = QString("velqapos_lista_%1").arg(++contador);
    auto datos = std::make_shared<Datos>();
    std::array<std::unique_ptr<Distintos>, kCampos> distintos;
    Marca antes, despues;
    bool bien = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", nombre);
        db.setDatabaseName(archivo);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=20000;QSQLITE_OPEN_READONLY");
        if (db.open()) {
            antes = MarcaTabla(db);
            sqlite3* nativa = NativoSqlite::Manejador(db);
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -256"));
            const QString campos =
                "SELECT rowid, sProdDesc, sProdDescCrta, cCodCatalogo, vDescProv FROM Producto "
                "INDEXED BY ix_Producto_Busqueda WHERE " +
                CondicionProductoBusqueda();
            const QString bloque = " LIMIT " + QString::number(kFilasPorBloque);
            // The rows in blocks (the station's own writes wait at most for
            // one): first those without a description, by place; then the
            // others from the last one read on.
            NativoSqlite::Consulta nulas(nativa,
                                         campos + " AND sProdDesc IS NULL AND rowid > ? ORDER BY rowid" + bloque);
            NativoSqlite::Consulta primeras(nativa,
                                            campos + " AND sProdDesc IS NOT NULL ORDER BY sProdDesc, rowid" + bloque);
            NativoSqlite::Consulta siguientes(
                nativa, campos + " AND (sProdDesc, rowid) > (?, ?) ORDER BY sProdDesc, rowid" + bloque);
            // Everything sized before the rows are read, so that nothing
            // grows by copying itself: the rows, their positions' range and
            // each field's bytes; and the fields with few texts, kept apart.
            QString bytes;
            for (const char* c : kColumnas)
                bytes += QString(", coalesce(SUM(length(CAST(%1 AS BLOB))), 0)").arg(QLatin1String(c));
            NativoSqlite::Consulta cuantas(nativa, "SELECT COUNT(*), coalesce(MIN(rowid), 0), coalesce(MAX(rowid), 0)" +
                                                       bytes + " FROM Producto NOT INDEXED WHERE " +
                                                       CondicionProductoBusqueda());
            bien = nulas.Valida() && primeras.Valida() && siguientes.Valida() && cuantas.Valida() && cuantas.Paso();
            if (bien) {
                const qint64 filas = cuantas.Entero(0);
                qint64 texto = 0;
                int enFila = 0;
                for (int f = 0; f < kCampos; ++f) {
                    // At most kTextosApartados different texts, and one for
                    // every four products (fewer as LIKE compares them).
                    NativoSqlite::Consulta textos(
                        nativa, QString("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM Producto NOT INDEXED WHERE %2 "
                                        "LIMIT %3)")
                                    .arg(QLatin1String(kColumnas[f]), CondicionProductoBusqueda())
                                    .arg(kTextosApartados + 1));
                    bien = bien && textos.Valida() && textos.Paso();
                    const qint64 distintas = bien ? textos.Entero(0) : kTextosApartados + 1;
                    if (distintas <= kTextosApartados && distintas * 4 <= filas) {
                        distintos[size_t(f)] = std::make_unique<Distintos>(filas);
                        datos->enFila[size_t(f)] = -1;
                    } else {
                        datos->enFila[size_t(f)] = enFila++;
                        texto += 3 * filas + cuantas.Entero(3 + f);  // (at most: each field whole)
                    }
                }
                datos->posicionBase = quint64(cuantas.Entero(1));
                datos->posicion.Reservar(filas, quint64(cuantas.Entero(2)) - datos->posicionBase);
                datos->tramo.Reservar(filas / Datos::kFilasPorTramo + 1, quint64(texto));
                // (The room not written to is never the process's.)
                datos->texto.reserve(qsizetype(texto) + Datos::kRelleno);
            }
            QByteArray plegado;                        // a field as compared
            std::array<QByteArray, kCampos> anterior;  // each field of the row before, as compared
            qint64 ultima = std::numeric_limits<qint64>::min();
            QByteArray ultimaDescripcion;
            bool conDescripcion = false;
            while (bien && !cancelar) {
                NativoSqlite::Consulta* q = !conDescripcion              ? &nulas
                                            : ultimaDescripcion.isNull() ? &primeras
                                                                         : &siguientes;
                q->Reiniciar();
                if (q == &nulas) q->EnlazarEntero(1, ultima);
                if (q == &siguientes) {
                    q->EnlazarTexto(1, QString::fromUtf8(ultimaDescripcion));
                    q->EnlazarEntero(2, ultima);
                }
                int leidas = 0;
                while (q->Paso()) {
                    ultima = q->Entero(0);
                    if (conDescripcion) ultimaDescripcion = q->Columna(1).Bytes().toByteArray();
                    // (The position's distance wraps round below the
                    // smallest one counted, and back when read.)
                    const bool primeraDelTramo = datos->posicion.size() % Datos::kFilasPorTramo == 0;
                    if (primeraDelTramo) datos->tramo.Agregar(quint64(datos->texto.size()));
                    datos->posicion.Agregar(quint64(ultima) - datos->posicionBase);
                    for (int f = 0; f < kCampos; ++f) {
                        plegado.clear();
                        const QByteArrayView v = AgregarPlegado(plegado, q->Columna(f + 1).Bytes());
                        if (Distintos* aparte = distintos[size_t(f)].get()) {
                            aparte->Agregar(v);
                            continue;
                        }
                        // The bytes it shares with the row before's, then the rest.
                        QByteArray& antes = anterior[size_t(f)];
                        qsizetype comun = 0;
                        if (!primeraDelTramo)
                            while (comun < 255 && comun < v.size() && comun < antes.size() - 1 &&
                                   antes[comun] == v[comun])
                                ++comun;
                        const qsizetype resto = plegado.size() - 1 - comun;  // (without its null byte)
                        datos->texto.append(char(comun));
                        datos->texto.append(char(std::min<qsizetype>(resto, 255)));
                        datos->texto.append(plegado.constData() + comun, resto < 255 ? resto : resto + 1);
                        antes.swap(plegado);
                    }
                    ++leidas;
                }
                if (q->Fallo()) {
                    bien = false;
                    break;
                }
                if (leidas < kFilasPorBloque) {
                    if (conDescripcion) break;
                    conDescripcion = true;  // the rows without a description are done
                }
            }
            despues = MarcaTabla(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
#ifdef __GLIBC__
    malloc_trim(0);  // the reading's memory given back to the system, not kept beside the list
#endif
    if (!bien || cancelar || antes.texto.isEmpty()) return nullptr;
    // Rows changed during the read may have been read before their change
    // or after it, or twice: the list holds the table as it was at the start
    // when it did not change; when it did, what changed since the start is
    // applied to it as to any list (ListaProductosCambios.h), or, when that
    // cannot be known, the list never matches the table.
    const bool igual = antes.texto == despues.texto && antes.cambio == despues.cambio;
    datos->marca = igual || antes.cambio >= 0 ? conexion + "|" + antes.texto : QString();
    datos->cambio = antes.cambio;
    datos->filas = int(datos->posicion.size());
    for (int f = 0; f < kCampos; ++f)
        if (distintos[size_t(f)]) datos->apartado[size_t(f)] = distintos[size_t(f)]->Apartar();
    // Room left over only when the table changed during the read.
    datos->posicion.Ajustar();
    datos->tramo.Ajustar();
    datos->texto.append(Datos::kRelleno, '\0');
    datos->texto.squeeze();
    if (!Ordenar(*datos, cancelar)) return nullptr;
    return datos;
}

}  // namespace ListaProductos
