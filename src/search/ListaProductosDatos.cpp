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
// empty, sorted as where each field begins in the text (a `Lugar` each, 4
// bytes while the text allows), then each place made its row's number, in
// room of the C library's that the order packs into in place: what the
// sort holds beside the list is a place for each row, no more.
template <typename Lugar>
void OrdenarCampo(Datos& d, int f, int llenos) {
    Lugar* lugares = static_cast<Lugar*>(std::malloc(std::max<size_t>(size_t(llenos), 1) * sizeof(Lugar)));
    if (!lugares) throw std::bad_alloc();
    const char* const texto = d.texto.constData();
    int n = 0;
    for (int r = 0; r < d.filas; ++r) {
        const qsizetype en = d.InicioCampo(r, f);
        if (texto[en] != '\0') lugares[n++] = Lugar(en);
    }
    // (Two fields, each ended by its null byte, compare as strcmp compares
    // them: byte by byte, unsigned, a text before the longer ones it begins.)
    std::sort(lugares, lugares + n, [texto](Lugar a, Lugar b) { return std::strcmp(texto + a, texto + b) < 0; });
    // The rows' texts follow one another: a place's row is the last one
    // beginning at or before it.
    for (int i = 0; i < n; ++i) {
        int desde = 0;
        for (int k = d.filas; k > 1;) {
            const int mitad = k / 2;
            if (d.InicioFila(desde + mitad) <= qsizetype(lugares[i])) {
                desde += mitad;
                k -= mitad;
            } else {
                k = mitad;
            }
        }
        lugares[i] = Lugar(desde);
    }
    d.orden[size_t(f)] = NumerosEmpaquetados::Empaquetar(
        lugares, n, (quint64(1) << (8 * NumerosEmpaquetados::Ancho(quint64(std::max(d.filas - 1, 0))))) - 1);
}

// Fills the orders of the fields in the rows' text (Datos::orden). False
// when the read is cancelled meanwhile.
bool Ordenar(Datos& d, const std::atomic<bool>& cancelar) {
    const int filas = d.filas;
    for (int f = 0; f < kCampos; ++f) {
        if (cancelar) return false;
        if (d.apartado[size_t(f)]) continue;
        int llenos = 0;
        for (int r = 0; r < filas; ++r) llenos += d.Campo(r, f).isEmpty() ? 0 : 1;
        // The rows not empty last and in the field's order already: they are
        // their own order.
        bool enOrden = true;
        for (int r = filas - llenos + 1; r < filas && enOrden; ++r)
            enOrden = !ListaProductos::Menor(d.Campo(r, f), d.Campo(r - 1, f));
        if (enOrden && (llenos == 0 || !d.Campo(filas - llenos, f).isEmpty())) {
            d.ordenDesde[size_t(f)] = filas - llenos;
            continue;
        }
        if (quint64(d.texto.size()) <= std::numeric_limits<quint32>::max()) OrdenarCampo<quint32>(d, f, llenos);
        else OrdenarCampo<quint64>(d, f, llenos);
    }
    return true;
}

}  // namespace

namespace ListaProductos {

bool Menor(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    return c != 0 ? c < 0 : a.size() < b.size();
}

QString MarcaTabla(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT (SELECT nMarca FROM MarcaCambios WHERE sTabla = 'Producto'),"
                               " (SELECT schema_version FROM pragma_schema_version)")) ||
        !q.next() || q.value(0).isNull())
        return QString();
    return q.value(0).toString() + "/" + q.value(1).toString();
}

// In the list's order: the descriptions' index, NULL first, then by bytes,
// ties by place; each row's texts appended as read.
std::shared_ptr<Datos> Leer(const QString& archivo, const QString& conexion, const std::atomic<bool>& cancelar) {
    static std::atomic<int> contador{0};
    const QString nombre = QString("velqapos_lista_%1").arg(++contador);
    auto datos = std::make_shared<Datos>();
    std::array<std::unique_ptr<Distintos>, kCampos> distintos;
    QString antes, despues;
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
                        texto += filas + cuantas.Entero(3 + f);
                    }
                }
                datos->posicionBase = quint64(cuantas.Entero(1));
                datos->posicion.Reservar(filas, quint64(cuantas.Entero(2)) - datos->posicionBase);
                datos->tramo.Reservar(filas / Datos::kFilasPorTramo + 1, quint64(texto));
                datos->inicio.Reservar(filas + 1, 0xffff);
                datos->texto.reserve(qsizetype(texto));
            }
            QByteArray plegado;  // a field kept apart, as compared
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
                    datos->posicion.Agregar(quint64(ultima) - datos->posicionBase);
                    datos->AgregarInicio(quint64(datos->texto.size()));
                    for (int f = 0; f < kCampos; ++f) {
                        if (Distintos* aparte = distintos[size_t(f)].get()) {
                            plegado.clear();
                            aparte->Agregar(AgregarPlegado(plegado, q->Columna(f + 1).Bytes()));
                        } else {
                            AgregarPlegado(datos->texto, q->Columna(f + 1).Bytes());
                        }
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
    if (!bien || cancelar || antes.isEmpty()) return nullptr;
    datos->marca = antes == despues ? conexion + "|" + antes : QString();
    datos->filas = int(datos->posicion.size());
    datos->AgregarInicio(quint64(datos->texto.size()));
    for (int f = 0; f < kCampos; ++f)
        if (distintos[size_t(f)]) datos->apartado[size_t(f)] = distintos[size_t(f)]->Apartar();
    // Room left over only when the table changed during the read.
    datos->posicion.Ajustar();
    datos->tramo.Ajustar();
    datos->inicio.Ajustar();
    datos->texto.squeeze();
    for (const char c : std::as_const(datos->texto))
        if (uchar(c) < 128) ++datos->veces[uchar(c)];
    if (!Ordenar(*datos, cancelar)) return nullptr;
    return datos;
}

}  // namespace ListaProductos
