#include "search/ListaProductosBusqueda.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

#include "search/BusquedaListado.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// The list as one read left it: the rows in the dialog's order, each one's
// table position and its four texts as LIKE compares them (a-z in capitals),
// one after the other in one text, each followed by a null character (no
// typed text holds one, so no match spans two fields). Field f of row r runs
// from inicio[4r + f] to the null before inicio[4r + f + 1]. A NULL field is
// kept empty: neither matches a text that is not empty.
struct ListaProductosBusqueda::Datos {
    QString marca;  // connection and mark of the table the rows were read from
    QVector<qint64> posicion;
    QVector<int> inicio;  // 4 per row, and the text's end
    QString texto;
    std::array<int, 128> veces{};  // how often each ASCII character is in the text
};

// A read under way on its own thread: asked to stop at the next block of
// rows with `cancelar`; `datos` is set before `terminada`.
struct ListaProductosBusqueda::Lectura {
    std::thread hilo;
    std::atomic<bool> cancelar{false};
    std::atomic<bool> terminada{false};
    std::shared_ptr<Datos> datos;
};

namespace {

constexpr int kCampos = 4;
// Rows read per statement by the background read: the station's own writes
// (a sale's commit) wait at most for one block, never for the whole table.
constexpr int kFilasPorBloque = 5000;

// A field's text as LIKE compares it: a-z in capitals, every other character
// as it is.
void AgregarPlegado(QString& destino, const QVariant& valor) {
    if (!valor.isNull()) {
        const QString t = valor.toString();
        const qsizetype desde = destino.size();
        destino += t;
        QChar* d = destino.data() + desde;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (d[i].unicode() >= 'a' && d[i].unicode() <= 'z') d[i] = QChar(d[i].unicode() - 'a' + 'A');
    }
    destino += QChar(0);
}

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

const char* const kSqlMarca =
    "SELECT (SELECT nMarca FROM MarcaCambios WHERE sTabla = 'Producto'),"
    " (SELECT schema_version FROM pragma_schema_version)";

// The table's mark and schema version as a query on `db` reads them; empty
// when they cannot be read.
QString MarcaTabla(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QString::fromLatin1(kSqlMarca)) || !q.next() || q.value(0).isNull()) return QString();
    return q.value(0).toString() + "/" + q.value(1).toString();
}

// The connection and the mark of its product table now; empty when the
// mark cannot be read.
QString MarcaConexion(Conexion& cnn) {
    if (!cnn.Abierta() || cnn.motor() != Motor::SQLite) return QString();
    const QString marca = MarcaTabla(cnn.db());
    return marca.isEmpty() ? QString() : cnn.Nombre() + "|" + marca;
}

// The product table as the search statements name it: without a text the
// listable products are read through their index in the list's order (a
// page costs its rows only); with a text, one pass over the table is
// quicker than that index with a table look-up for every row.
QString TablaProductos(const QString& T) {
    return T.isEmpty() ? QStringLiteral("Producto") : QStringLiteral("Producto NOT INDEXED");
}

// A row as read, for the order of the list.
struct Leida {
    bool nulo;
    QString descripcion;
    qint64 posicion;
    QVariant corta, catalogo, proveedor;
};

// Reads the list from the database file on a connection of this thread's
// own. Null when it cannot be read or the read was cancelled; the list's mark
// is left empty (so it never matches) when the table changed during the read.
std::shared_ptr<ListaProductosBusqueda::Datos> LeerLista(const QString& archivo, const QString& conexion,
                                                          const std::atomic<bool>& cancelar) {
    static std::atomic<int> contador{0};
    const QString nombre = QString("velqapos_lista_%1").arg(++contador);
    std::vector<Leida> filas;
    QString antes, despues;
    bool bien = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", nombre);
        db.setDatabaseName(archivo);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=20000;QSQLITE_OPEN_READONLY");
        if (db.open()) {
            antes = MarcaTabla(db);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            bien = q.prepare("SELECT rowid, sProdDesc, sProdDescCrta, cCodCatalogo, vDescProv FROM Producto WHERE " +
                             CondicionProductoBusqueda() + " AND rowid > ? ORDER BY rowid LIMIT " +
                             QString::number(kFilasPorBloque));
            qint64 ultima = std::numeric_limits<qint64>::min();
            while (bien && !cancelar) {
                q.bindValue(0, ultima);
                if (!q.exec()) {
                    bien = false;
                    break;
                }
                int leidas = 0;
                while (q.next()) {
                    const QVariant d = q.value(1);
                    ultima = q.value(0).toLongLong();
                    filas.push_back(Leida{d.isNull(), d.toString(), ultima, q.value(2), q.value(3), q.value(4)});
                    ++leidas;
                }
                q.finish();
                if (leidas < kFilasPorBloque) break;
            }
            despues = MarcaTabla(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    if (!bien || cancelar || antes.isEmpty()) return nullptr;

    // Sorted by description as SQLite sorts it (NULL first, then the text's
    // bytes), ties in the table's order, as the listing statement gives them.
    std::sort(filas.begin(), filas.end(), [](const Leida& a, const Leida& b) {
        if (a.nulo != b.nulo) return a.nulo;
        const int c = CompararBinario(a.descripcion, b.descripcion);
        return c != 0 ? c < 0 : a.posicion < b.posicion;
    });
    auto datos = std::make_shared<ListaProductosBusqueda::Datos>();
    datos->marca = antes == despues ? conexion + "|" + antes : QString();
    datos->posicion.reserve(int(filas.size()));
    datos->inicio.reserve(int(filas.size()) * kCampos + 1);
    qsizetype largo = 0;
    for (const Leida& f : filas)
        largo += f.descripcion.size() + f.corta.toString().size() + f.catalogo.toString().size() +
                 f.proveedor.toString().size() + kCampos;
    datos->texto.reserve(largo);
    for (Leida& f : filas) {
        datos->posicion.append(f.posicion);
        for (const QVariant& v : {f.nulo ? QVariant() : QVariant(f.descripcion), f.corta, f.catalogo, f.proveedor}) {
            datos->inicio.append(int(datos->texto.size()));
            AgregarPlegado(datos->texto, v);
        }
        f = Leida{};  // the read row's memory goes as the list grows
    }
    datos->inicio.append(int(datos->texto.size()));
    for (const QChar c : std::as_const(datos->texto))
        if (c.unicode() < 128) ++datos->veces[c.unicode()];
    return datos;
}

// Where T is found in `todo` from `desde` on, -1 when nowhere: the rarest of
// its characters in the list is looked for (a scan many characters at a
// time), and T is compared around each place it is found.
qsizetype Encontrar(QStringView todo, qsizetype desde, QStringView T, const std::array<int, 128>& veces) {
    qsizetype ancla = 0;
    for (qsizetype i = 1; i < T.size(); ++i) {
        const auto peso = [&veces](QChar c) { return c.unicode() < 128 ? veces[c.unicode()] : 0; };
        if (peso(T[i]) < peso(T[ancla])) ancla = i;
    }
    const QChar c = T[ancla];
    for (qsizetype p = desde + ancla;; ++p) {
        p = todo.indexOf(c, p);
        if (p < 0) return -1;
        const qsizetype inicio = p - ancla;
        if (inicio + T.size() <= todo.size() && todo.mid(inicio, T.size()) == T) return inicio;
    }
}

}  // namespace

ListaProductosBusqueda& ListaProductosBusqueda::Local() {
    static ListaProductosBusqueda lista;
    return lista;
}

ListaProductosBusqueda::~ListaProductosBusqueda() {
    if (m_lectura) {
        m_lectura->cancelar = true;
        if (m_lectura->hilo.joinable()) m_lectura->hilo.join();
    }
}

int ListaProductosBusqueda::Productos() const { return m_datos ? m_datos->posicion.size() : 0; }

void ListaProductosBusqueda::TomarLectura(bool esperar) {
    if (!m_lectura || (!esperar && !m_lectura->terminada)) return;
    if (m_lectura->hilo.joinable()) m_lectura->hilo.join();
    if (m_lectura->datos) {
        m_datos = std::move(m_lectura->datos);
        ++m_lecturas;
        m_hayBusqueda = false;  // the matches kept belong to the rows before
    }
    m_lectura.reset();
}

void ListaProductosBusqueda::Esperar() { TomarLectura(true); }

void ListaProductosBusqueda::Olvidar() {
    if (m_lectura) {
        m_lectura->cancelar = true;
        if (m_lectura->hilo.joinable()) m_lectura->hilo.join();
        m_lectura.reset();
    }
    m_datos.reset();
    m_marcaPedida.clear();
    m_hayBusqueda = false;
    m_coincidencias = QVector<int>();
}

bool ListaProductosBusqueda::AlDia(Conexion& cnn) {
    TomarLectura(false);
    const QString marca = MarcaConexion(cnn);
    if (marca.isEmpty()) return false;
    if (m_datos && m_datos->marca == marca) return true;
    // A read already started for the table as it is now (one that saw
    // otherwise, such as an open transaction of this connection, is not
    // started again until the table changes once more).
    if (m_lectura || marca == m_marcaPedida) return false;
    static const bool alSalir = [] {
        // A read under way ends before the application does.
        qAddPostRoutine([] { Local().Olvidar(); });
        return true;
    }();
    Q_UNUSED(alSalir);
    m_marcaPedida = marca;
    auto lectura = std::make_shared<Lectura>();
    const QString archivo = cnn.db().databaseName();
    const QString conexion = cnn.Nombre();
    Lectura* l = lectura.get();
    lectura->hilo = std::thread([l, archivo, conexion] {
#ifdef Q_OS_LINUX
        // The window's thread comes first when both want the processor.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
        l->datos = LeerLista(archivo, conexion, l->cancelar);
        l->terminada = true;
    });
    m_lectura = std::move(lectura);
    return false;
}

void ListaProductosBusqueda::Precargar(Conexion& cnn) { AlDia(cnn); }

int ListaProductosBusqueda::Buscar(Conexion& cnn, const QString& T, int iBuscarInicio) {
    if (AlDia(cnn)) {
        m_enMemoria = true;
        return BuscarEnMemoria(T, iBuscarInicio);
    }
    m_enMemoria = false;
    m_hayBusqueda = false;
    return BuscarEnTabla(cnn, T, iBuscarInicio);
}

int ListaProductosBusqueda::BuscarEnTabla(Conexion& cnn, const QString& T, int iBuscarInicio) {
    m_texto = T;
    m_inicio = iBuscarInicio == 0 ? 0 : 1;
    Sentencia s = FiltroProductoBusqueda(T, m_inicio, cnn);
    s.sql = "SELECT COUNT(*) FROM " + TablaProductos(T) + " WHERE " + s.sql;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) return -1;
    return rs[0].toInt();
}

int ListaProductosBusqueda::BuscarEnMemoria(const QString& T, int iBuscarInicio) {
    const Datos& d = *m_datos;
    const bool numerico = TextoNumerico(T);
    const int inicio = iBuscarInicio == 0 ? 0 : 1;
    if (m_hayBusqueda && T == m_texto && inicio == m_inicio) return m_coincidencias.size();

    // A longer text matches only rows the shorter one matched, as long as
    // the fields looked at are no more (a numeric text adds the catalogue
    // code) and a match at the start is not widened to one anywhere.
    const bool estrechar = m_hayBusqueda && T.startsWith(m_texto) && (!numerico || m_numerico) &&
                           (inicio == 1 || m_inicio == 0);
    const char16_t* texto = reinterpret_cast<const char16_t*>(d.texto.constData());
    const char16_t* t = reinterpret_cast<const char16_t*>(T.constData());
    const qsizetype n = T.size();
    const int filas = d.posicion.size();
    QVector<int> coincidencias;
    if (T.isEmpty()) {
        coincidencias.resize(filas);
        std::iota(coincidencias.begin(), coincidencias.end(), 0);
    } else if (inicio == 1 || estrechar) {
        auto coincide = [&](int fila, int campo) {
            const int desde = d.inicio[fila * kCampos + campo];
            const int largo = d.inicio[fila * kCampos + campo + 1] - 1 - desde;
            // Compared unit by unit inline: the first one turns most rows away.
            if (inicio == 1) return largo >= n && std::equal(t, t + n, texto + desde);
            return QStringView(texto + desde, largo).contains(QStringView(t, n));
        };
        auto revisar = [&](int i) {
            if (coincide(i, 0) || coincide(i, 1) || (numerico && coincide(i, 2)) || coincide(i, 3))
                coincidencias.append(i);
        };
        if (estrechar) {
            coincidencias.reserve(m_coincidencias.size());
            for (int i : std::as_const(m_coincidencias)) revisar(i);
        } else {
            for (int i = 0; i < filas; ++i) revisar(i);
        }
    } else {
        // Anywhere in every row: one pass over the whole text, row after row.
        const QStringView todo(d.texto);
        const QStringView buscado(T);
        int fila = 0;
        qsizetype desde = 0;
        while (fila < filas) {
            const qsizetype p = Encontrar(todo, desde, buscado, d.veces);
            if (p < 0) break;
            while (d.inicio[(fila + 1) * kCampos] <= p) ++fila;
            if (!numerico && p >= d.inicio[fila * kCampos + 2] && p < d.inicio[fila * kCampos + 3]) {
                desde = d.inicio[fila * kCampos + 3];  // the catalogue code counts for numbers only
                continue;
            }
            coincidencias.append(fila);
            desde = d.inicio[++fila * kCampos];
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
    if (!m_enMemoria) {
        Sentencia s = FiltroProductoBusqueda(m_texto, m_inicio, cnn);
        s.sql = "SELECT " + CamposProductoBusqueda() + " FROM " + TablaProductos(m_texto) + " WHERE " + s.sql +
                " ORDER BY sProdDesc LIMIT ? OFFSET ?";
        s.valores << cuantas << qMax(0, desde);
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) return false;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) filas->append(FilaBusqueda("Producto", rs));
        return true;
    }
    const int hasta = qMin(desde + cuantas, int(m_coincidencias.size()));
    if (desde < 0 || desde >= hasta) return true;
    Sentencia s("SELECT rowid AS nPosicionBusqueda, " + CamposProductoBusqueda() + " FROM Producto WHERE rowid IN (");
    for (int i = desde; i < hasta; ++i) {
        s.sql += i == desde ? "?" : ", ?";
        s.valores << m_datos->posicion[m_coincidencias[i]];
    }
    s.sql += ")";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) return false;
    QHash<qint64, int> fila;
    for (int i = 0; i < rs.RecordCount(); ++i) fila.insert(rs.Filas()[i][0].toLongLong(), i);
    for (int i = desde; i < hasta; ++i) {
        const auto it = fila.constFind(m_datos->posicion[m_coincidencias[i]]);
        if (it == fila.constEnd()) continue;  // gone since the list was read
        rs.Mover(*it);
        filas->append(FilaBusqueda("Producto", rs));
    }
    return true;
}
