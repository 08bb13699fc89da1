#include "search/ListaProductosBusqueda.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtAlgorithms>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "core/NativoSqlite.h"
#include "search/BusquedaListado.h"
#include "search/ListaProductosCambios.h"
#include "search/ListaProductosDatos.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// A read under way on its own thread: asked to stop at the next block of
// rows with `cancelar`; `datos` is set before `terminada`.
struct ListaProductosBusqueda::Lectura {
    std::thread hilo;
    std::atomic<bool> cancelar{false};
    std::atomic<bool> terminada{false};
    std::shared_ptr<Datos> datos;
};

namespace {

// The connection and the mark of its product table now (empty when the
// mark cannot be read), and the number of the table's last change.
ListaProductos::Marca MarcaConexion(Conexion& cnn) {
    if (!cnn.Abierta() || cnn.motor() != Motor::SQLite) return {};
    ListaProductos::Marca marca = ListaProductos::MarcaTabla(cnn.db());
    if (!marca.texto.isEmpty()) marca.texto = cnn.Nombre() + "|" + marca.texto;
    return marca;
}

// The connection and the schema version of a mark ("connection|mark/schema").
QString SinNumero(const QString& marca) { return marca.section('|', 0, 0) + "|" + marca.section('/', -1); }

// The product table as the search statements name it: without a text the
// listable products are read through their index in the list's order (a
// page costs its rows only); with a text, one pass over the table is
// quicker than that index with a table look-up for every row.
QString TablaProductos(const QString& T) {
    return T.isEmpty() ? QStringLiteral("Producto") : QStringLiteral("Producto NOT INDEXED");
}

// ---- the table's indexes, while the list is read --------------------------------------------

// A product field searched through its index, as its bytes are stored
// (UTF-8, compared byte by byte as SQLite's binary order does). The index of
// a field other than the description goes by how many of the first letters
// of the field and of the description agree (Acuerdo), then the field,
// then the description: a row whose field and description begin alike is
// found by the description, and the field's search passes its rows over
// without reading them; a row is read with its description without looking
// it up.
struct CampoIndice {
    const char* columna;
    const char* indice;
};

// Letters counted by Acuerdo: 8 stands for 8 or more.
constexpr int kAcuerdoMaximo = 8;

// How many of the first letters of `columna` and of the description agree
// (a-z and A-Z alike, as LIKE; 0 without a description), as the index of
// the field in the station's schema computes it (the same expression).
QString Acuerdo(const char* columna) {
    QString e = "CASE WHEN sProdDesc IS NULL THEN 0";
    for (int k = 1; k <= kAcuerdoMaximo; ++k)
        e += QString(" WHEN upper(substr(%1, 1, %2)) <> upper(substr(sProdDesc, 1, %2)) THEN %3")
                 .arg(QLatin1String(columna))
                 .arg(k)
                 .arg(k - 1);
    return e + " ELSE " + QString::number(kAcuerdoMaximo) + " END";
}
const CampoIndice kDescripcion{"sProdDesc", "ix_Producto_Busqueda"};
const CampoIndice kCorta{"sProdDescCrta", "ix_Producto_BusquedaCorta"};
const CampoIndice kCatalogo{"cCodCatalogo", "ix_Producto_BusquedaCatalogo"};
const CampoIndice kProveedor{"vDescProv", "ix_Producto_BusquedaProveedor"};

// Rows of a field's index read before its matches count as many: a walk in
// the descriptions' order then runs beside the field's index, and whichever
// ends first answers. A row looked up in the walk costs about as much as
// this many index entries read.
constexpr int kPrimeras = 2000;
constexpr int kEntradasPorFila = 6;

// Whether byte `b` of a field may stand where byte `t` of the typed text
// (in capitals) does, as LIKE compares: a-z and A-Z alike, every other byte
// as it is. A letter's two forms are single bytes in UTF-8, so comparing the
// texts' bytes one by one is comparing their characters.
inline bool Admite(char t, char b) { return b == t || (t >= 'A' && t <= 'Z' && b == t + ('a' - 'A')); }

// Whether `valor` begins with the typed text T (UTF-8, in capitals) as
// LIKE 'T%' finds it.
bool Empieza(QByteArrayView valor, const QByteArray& T) {
    if (valor.size() < T.size()) return false;
    for (qsizetype i = 0; i < T.size(); ++i)
        if (!Admite(T[i], valor[i])) return false;
    return true;
}

// The smallest text after `valor` (in binary order) that begins with a form
// of T (each letter in either case), when `valor` does not begin with one:
// where the index is looked at next. Empty when no such text exists.
QByteArray Siguiente(QByteArrayView valor, const QByteArray& T) {
    const auto mayor = [&T](qsizetype j, uchar despues) -> int {
        // The smallest byte allowed at j above `despues`, -1 when none.
        const uchar t = uchar(T[j]);
        if (t > despues) return t;
        if (t >= 'A' && t <= 'Z' && uchar(t + ('a' - 'A')) > despues) return t + ('a' - 'A');
        return -1;
    };
    for (qsizetype j = 0; j < T.size(); ++j) {
        if (j >= valor.size()) return valor.toByteArray() + T.mid(j);
        if (Admite(T[j], valor[j])) continue;
        // The first byte that does not fit: the next one allowed here, or
        // a larger one at an earlier place.
        for (qsizetype k = j; k >= 0; --k) {
            const int b = mayor(k, uchar(valor[k]));
            if (b >= 0) return valor.first(k).toByteArray() + char(b) + T.mid(k + 1);
        }
        return QByteArray();
    }
    return QByteArray();  // it begins with one: no place to skip to
}

// A listable row found through an index: its place and its description
// (NULL first, then by bytes, then by place, as the list is ordered).
struct Candidata {
    qint64 posicion;
    bool nula;
    QByteArray descripcion;
};
bool Antes(const Candidata& a, const Candidata& b) {
    if (a.nula != b.nula) return a.nula;
    const int c = a.descripcion.compare(b.descripcion);  // bytewise, as memcmp
    return c != 0 ? c < 0 : a.posicion < b.posicion;
}
Candidata LeerCandidata(const NativoSqlite::Consulta& q) {
    return Candidata{q.Entero(0), q.EsNulo(1), q.Columna(1).Bytes().toByteArray()};
}

// The first `cuantas` of some rows in the list's order, as they come (a row
// given again is kept once).
class Primeras {
public:
    explicit Primeras(int cuantas) : m_cuantas(size_t(cuantas)) {}
    void Agregar(Candidata c) {
        if (m_dentro.contains(c.posicion)) return;
        if (m_filas.size() == m_cuantas && !Antes(c, m_filas.front())) {
            m_descarto = true;
            return;
        }
        m_dentro.insert(c.posicion);
        m_filas.push_back(std::move(c));
        std::push_heap(m_filas.begin(), m_filas.end(), Antes);
        if (m_filas.size() > m_cuantas) {
            std::pop_heap(m_filas.begin(), m_filas.end(), Antes);
            m_dentro.remove(m_filas.back().posicion);
            m_filas.pop_back();
            m_descarto = true;
        }
    }
    std::vector<Candidata>& Filas() { return m_filas; }
    // Some row was left out: there were more than `cuantas`.
    bool Descarto() const { return m_descarto; }

private:
    size_t m_cuantas;
    std::vector<Candidata> m_filas;  // a heap, the last in order on top
    QSet<qint64> m_dentro;
    bool m_descarto = false;
};

// The rows of a field's index whose field begins with a form of T, in the
// index's order (each form's rows lie together, found by skipping from one
// to the next), a step at a time. For a field other than the description,
// the rows whose description begins with T too are passed over (the
// description's own matches hold them): only the rows whose field and
// description agree on fewer letters than T has are read; and as the rows
// of one value of the field come in the list's order, only the first
// `porValor` of each value are read (a supplier's thousand products cost
// what its first page does).
class Recorrido {
public:
    Recorrido(sqlite3* db, const CampoIndice& campo, const QByteArray& T, int porValor = 0)
        : m_q(db, &campo == &kDescripcion
                      ? QString("SELECT rowid, sProdDesc, sProdDesc FROM Producto INDEXED BY %1 WHERE %2 "
                                "AND sProdDesc >= ? ORDER BY sProdDesc, rowid")
                            .arg(QLatin1String(campo.indice), CondicionProductoBusqueda())
                      : QString("SELECT rowid, sProdDesc, %1 FROM Producto INDEXED BY %2 WHERE %3 AND (%4) = ? "
                                "AND %1 >= ? ORDER BY %1, sProdDesc, rowid")
                            .arg(QLatin1String(campo.columna), QLatin1String(campo.indice), CondicionProductoBusqueda(),
                                 Acuerdo(campo.columna))),
          m_T(T),
          m_descripcion(&campo == &kDescripcion),
          m_desde(T),
          m_porValor(porValor) {
        // The letters of T, as QString counts them, that a row may agree on.
        m_ultimoAcuerdo = m_descripcion ? 0 : std::min<int>(int(QString::fromUtf8(T).size()) - 1, kAcuerdoMaximo);
        m_fallo = !m_q.Valida();
        m_terminado = m_fallo;
    }
    // One entry read; a match is given to `destino`. False once the
    // field's matches are done (or on a failure: Fallo()).
    template <typename Destino>
    bool Paso(Destino&& destino) {
        while (!m_terminado) {
            if (m_buscar) {
                m_q.Reiniciar();
                if (m_descripcion) {
                    m_q.EnlazarTexto(1, QString::fromUtf8(m_desde));
                } else {
                    m_q.EnlazarEntero(1, m_acuerdo);
                    m_q.EnlazarTexto(2, QString::fromUtf8(m_desde));
                }
                m_buscar = false;
            }
            if (m_q.Paso()) {
                ++m_leidas;
                const QByteArrayView valor = m_q.Columna(2).Bytes();
                if (Empieza(valor, m_T)) {
                    if (m_descripcion || m_q.EsNulo(1) || !Empieza(m_q.Columna(1).Bytes(), m_T)) {
                        if (valor != m_valor) {
                            m_valor = valor.toByteArray();
                            m_deEsteValor = 0;
                        }
                        destino(LeerCandidata(m_q));
                        if (m_porValor > 0 && ++m_deEsteValor == m_porValor) {
                            // The value's first rows are read: on to the next
                            // value (the first text after this one).
                            m_desde = m_valor + '\0';
                            m_buscar = true;
                            m_saltadas = true;
                        }
                    }
                    return true;
                }
                m_desde = Siguiente(valor, m_T);
                m_buscar = true;
                if (!m_desde.isEmpty()) return true;
            } else if (m_q.Fallo()) {
                m_fallo = m_terminado = true;
                return false;
            }
            // This agreement's rows are done: the next one's, from T.
            m_terminado = ++m_acuerdo > m_ultimoAcuerdo;
            m_desde = m_T;
            m_buscar = true;
            m_valor.clear();
        }
        return false;
    }
    bool Terminado() const { return m_terminado; }
    // Some value had more rows than were read: the matches were not all counted.
    bool Saltadas() const { return m_saltadas; }
    bool Fallo() const { return m_fallo; }
    int Leidas() const { return m_leidas; }

private:
    NativoSqlite::Consulta m_q;
    QByteArray m_T;
    bool m_descripcion;
    QByteArray m_desde;
    bool m_buscar = true;
    bool m_terminado = false;
    bool m_fallo = false;
    int m_leidas = 0;
    int m_acuerdo = 0;
    int m_ultimoAcuerdo = 0;
    int m_porValor;
    QByteArray m_valor;  // the value of the field read last, and its rows read
    int m_deEsteValor = 0;
    bool m_saltadas = false;
};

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

int ListaProductosBusqueda::Productos() const {
    if (!m_datos) return 0;
    return m_datos->filas + (m_cambios ? int(m_cambios->agregadas.size()) - m_cambios->nQuitadas : 0);
}

void ListaProductosBusqueda::TomarLectura(bool esperar) {
    if (!m_lectura || (!esperar && !m_lectura->terminada)) return;
    if (m_lectura->hilo.joinable()) m_lectura->hilo.join();
    if (m_lectura->datos) {
        m_datos = std::move(m_lectura->datos);
        m_cambios.reset();
        m_marca = m_datos->marca;
        m_cambio = m_datos->cambio;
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
    m_cambios.reset();
    m_marca.clear();
    m_cambio = -1;
    m_marcaPedida.clear();
    m_hayBusqueda = false;
    m_coincidencias = QVector<int>();
    m_marcas = std::vector<quint64>();
}

bool ListaProductosBusqueda::AlDia(Conexion& cnn) {
    TomarLectura(false);
    const ListaProductos::Marca marca = MarcaConexion(cnn);
    if (marca.texto.isEmpty()) return false;
    if (m_datos && m_marca == marca.texto) return true;
    if (m_datos && PonerAlDia(cnn, marca.texto, marca.cambio)) {
        // Many changes kept beside the list slow every search down: the
        // list is read again meanwhile.
        if (m_cambios && m_cambios->Tamano() > 8 * ListaProductos::kFilasAlDia) LeerEnSegundoPlano(cnn, m_marca);
        return true;
    }
    // A read already started for the table as it is now (one that saw
    // otherwise, such as an open transaction of this connection, is not
    // started again until the table changes once more).
    if (m_lectura || marca.texto == m_marcaPedida) return false;
    LeerEnSegundoPlano(cnn, marca.texto);
    return false;
}

bool ListaProductosBusqueda::PonerAlDia(Conexion& cnn, const QString& marca, qint64 cambio) {
    // The changes since are known only on the same file, in the same
    // schema, from a list that knows its last one; and what a transaction
    // of this connection changed may yet be undone.
    sqlite3* db = NativoSqlite::Manejador(cnn.db());
    if (!db || m_cambio < 0 || cambio < m_cambio || cambio - m_cambio > ListaProductos::kRanuras ||
        SinNumero(marca) != SinNumero(m_marca) || NativoSqlite::EnTransaccion(cnn.db()))
        return false;
    // Read in one transaction: the changes and the rows as one moment of
    // the table left them.
    NativoSqlite::Consulta comenzar(db, "BEGIN");
    if (!comenzar.Ejecutar()) return false;
    bool bien = false;
    ListaProductos::Marca ahora = MarcaConexion(cnn);
    std::vector<qint64> filas;
    if (!ahora.texto.isEmpty() && ahora.cambio >= m_cambio &&
        ListaProductos::LeerCambios(db, m_cambio, ahora.cambio, &filas) &&
        int(filas.size()) <= ListaProductos::kFilasAlDia) {
        if (!m_cambios) m_cambios = std::make_unique<Cambios>();
        bien = ListaProductos::Aplicar(db, *m_datos, *m_cambios, filas);
    }
    NativoSqlite::Consulta terminar(db, "COMMIT");
    terminar.Ejecutar();
    if (!bien) return false;
    m_marca = ahora.texto;
    m_cambio = ahora.cambio;
    m_hayBusqueda = false;  // the matches kept belong to the list before
    ++m_aplicaciones;
    return true;
}

void ListaProductosBusqueda::LeerEnSegundoPlano(Conexion& cnn, const QString& marca) {
    if (m_lectura) return;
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
        l->datos = ListaProductos::Leer(archivo, conexion, l->cancelar);
        l->terminada = true;
    });
    m_lectura = std::move(lectura);
}

void ListaProductosBusqueda::Precargar(Conexion& cnn) { AlDia(cnn); }

int ListaProductosBusqueda::Buscar(Conexion& cnn, const QString& T, int iBuscarInicio, int nNecesarias) {
    m_cuentaExacta = true;
    m_porIndices = false;
    if (AlDia(cnn)) {
        m_enMemoria = true;
        return BuscarEnMemoria(T, iBuscarInicio, nNecesarias);
    }
    m_enMemoria = false;
    m_hayBusqueda = false;
    // A text at the start of the fields (what a key typed searches), or
    // none: the table's indexes give the first rows at once.
    if (nNecesarias > 0 && (iBuscarInicio != 0 || T.isEmpty())) {
        const int n = BuscarPorIndices(cnn, T, nNecesarias);
        if (n >= 0) return n;
    }
    return BuscarEnTabla(cnn, T, iBuscarInicio);
}

int ListaProductosBusqueda::BuscarPorIndices(Conexion& cnn, const QString& T, int nNecesarias) {
    sqlite3* db = NativoSqlite::Manejador(cnn.db());
    if (!db) return -1;
    const QByteArray texto = T.toUtf8();
    std::vector<Candidata> filas;
    bool completas = true;
    if (texto.isEmpty()) {
        // No text: the first rows of the descriptions' index.
        NativoSqlite::Consulta q(db, QString("SELECT rowid, sProdDesc FROM Producto INDEXED BY %1 WHERE %2 "
                                             "ORDER BY sProdDesc, rowid LIMIT ?")
                                         .arg(QLatin1String(kDescripcion.indice), CondicionProductoBusqueda()));
        q.EnlazarEntero(1, nNecesarias);
        while (q.Paso()) filas.push_back(LeerCandidata(q));
        if (!q.Valida() || q.Fallo()) return -1;
        completas = int(filas.size()) < nNecesarias;
    } else {
        // The descriptions that begin with the text: the first ones of their
        // index from the text on.
        Recorrido descripciones(db, kDescripcion, texto);
        while (int(filas.size()) < nNecesarias &&
               descripciones.Paso([&filas](Candidata c) { filas.push_back(std::move(c)); })) {
        }
        if (descripciones.Fallo()) return -1;
        completas = !(int(filas.size()) == nNecesarias && descripciones.Paso([](Candidata) {}));
        // The other fields' matches that the descriptions do not hold: each
        // field's index read whole when they are few; when they are many,
        // walked in the descriptions' order beside it, until either ends.
        std::vector<std::unique_ptr<Recorrido>> campos;
        campos.push_back(std::make_unique<Recorrido>(db, kCorta, texto, nNecesarias));
        if (TextoNumerico(T)) campos.push_back(std::make_unique<Recorrido>(db, kCatalogo, texto, nNecesarias));
        campos.push_back(std::make_unique<Recorrido>(db, kProveedor, texto, nNecesarias));
        Primeras otras(nNecesarias);
        auto agregar = [&otras](Candidata c) { otras.Agregar(std::move(c)); };
        QList<CampoIndice> muchas;
        for (size_t i = 0; i < campos.size(); ++i) {
            while (campos[i]->Leidas() < kPrimeras && campos[i]->Paso(agregar)) {
            }
            if (campos[i]->Fallo()) return -1;
            if (!campos[i]->Terminado()) muchas << (i == 0 ? kCorta : i + 1 == campos.size() ? kProveedor : kCatalogo);
        }
        if (!muchas.isEmpty()) {
            QString columnas;
            for (const CampoIndice& c : muchas) columnas += ", " + QLatin1String(c.columna);
            NativoSqlite::Consulta paseo(db, "SELECT rowid, sProdDesc" + columnas + " FROM Producto INDEXED BY " +
                                                 QLatin1String(kDescripcion.indice) + " WHERE " +
                                                 CondicionProductoBusqueda() + " ORDER BY sProdDesc, rowid");
            if (!paseo.Valida()) return -1;
            std::vector<Candidata> halladas;
            bool pendientes = true;
            bool alFinal = false;
            while (pendientes && int(halladas.size()) < nNecesarias) {
                // A row of the walk, then as many index entries.
                if (!paseo.Paso()) {
                    if (paseo.Fallo()) return -1;
                    alFinal = true;  // walked to the end: every match seen
                    break;
                }
                if (paseo.EsNulo(1) || !Empieza(paseo.Columna(1).Bytes(), texto))
                    for (int c = 0; c < muchas.size(); ++c)
                        if (Empieza(paseo.Columna(2 + c).Bytes(), texto)) {
                            halladas.push_back(LeerCandidata(paseo));
                            break;
                        }
                pendientes = false;
                for (auto& campo : campos) {
                    for (int k = 0; k < kEntradasPorFila && campo->Paso(agregar); ++k) {
                    }
                    if (campo->Fallo()) return -1;
                    pendientes = pendientes || !campo->Terminado();
                }
            }
            if (pendientes) {
                // The walk found the first rows of the fields with many
                // matches (or all of them): their indexes were not read to
                // the end.
                completas = completas && alFinal;
                for (Candidata& c : halladas) otras.Agregar(std::move(c));
            }
        }
        completas = completas && !otras.Descarto();
        for (const auto& campo : campos) completas = completas && !campo->Saltadas();
        for (Candidata& c : otras.Filas()) filas.push_back(std::move(c));
    }
    std::sort(filas.begin(), filas.end(), Antes);
    filas.erase(std::unique(filas.begin(), filas.end(),
                            [](const Candidata& a, const Candidata& b) { return a.posicion == b.posicion; }),
                filas.end());
    const int total = int(filas.size());
    m_posiciones.clear();
    for (int i = 0; i < std::min(total, nNecesarias); ++i) m_posiciones.append(filas[size_t(i)].posicion);
    // Every match found: the count is exact; else it stops at the rows needed.
    m_cuentaExacta = completas || total < nNecesarias;
    m_porIndices = true;
    m_texto = T;
    m_inicio = 1;
    return m_cuentaExacta ? total : nNecesarias;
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

bool ListaProductosBusqueda::Pagina(Conexion& cnn, int desde, int cuantas, QList<QStringList>* filas) {
    filas->clear();
    if (!m_enMemoria && !m_porIndices) {
        Sentencia s = FiltroProductoBusqueda(m_texto, m_inicio, cnn);
        s.sql = "SELECT " + CamposProductoBusqueda() + " FROM " + TablaProductos(m_texto) + " WHERE " + s.sql +
                " ORDER BY sProdDesc LIMIT ? OFFSET ?";
        s.valores << cuantas << qMax(0, desde);
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) return false;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) filas->append(FilaBusqueda("Producto", rs));
        return true;
    }
    // The rows found, by their places in the table.
    QVector<qint64> posiciones;
    if (m_porIndices) {
        posiciones = m_posiciones.mid(desde, qMin(desde + cuantas, int(m_posiciones.size())) - desde);
    } else {
        for (const int hallada : Halladas(desde, desde + cuantas)) posiciones.append(PosicionHallada(hallada));
    }
    if (desde < 0 || posiciones.isEmpty()) return true;
    Sentencia s("SELECT rowid AS nPosicionBusqueda, " + CamposProductoBusqueda() + " FROM Producto WHERE rowid IN (");
    for (int i = 0; i < posiciones.size(); ++i) {
        s.sql += i == 0 ? "?" : ", ?";
        s.valores << posiciones[i];
    }
    s.sql += ")";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) return false;
    QHash<qint64, int> fila;
    for (int i = 0; i < rs.RecordCount(); ++i) fila.insert(rs.Filas()[i][0].toLongLong(), i);
    for (const qint64 posicion : std::as_const(posiciones)) {
        const auto it = fila.constFind(posicion);
        if (it == fila.constEnd()) continue;  // gone since the list was read
        rs.Mover(*it);
        filas->append(FilaBusqueda("Producto", rs));
    }
    return true;
}
