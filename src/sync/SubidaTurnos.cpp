#include "sync/SubidaTurnos.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "core/ProcedimientosCentral.h"
#include "loyalty/ServicioPuntos.h"
#include "sync/frmUpdt.h"
#include "till/DetalleZ1.h"

namespace SubidaTurnos {

namespace {

std::function<bool()> g_detener;
bool g_detenida = false;

// After a head-office commit: the test hook may stop the upload here.
bool PuntoDeDetencion() {
    if (!g_detenida && g_detener && g_detener()) g_detenida = true;
    return g_detenida;
}
bool Detenida() { return g_detenida; }

QString Seis(const QString& t) { return ("000000" + t).right(6); }

// "?, ?, ?" for n values.
QString Marcas(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << "?";
    return m.join(", ");
}

// Rows per head-office transaction of the upload (whole documents, so a
// ticket may take it a little over): a refused batch is sent again document
// by document, so a bad document costs only itself.
int FilasPorLote(const Conexion& cnn) { return cnn.motor() == Motor::PostgreSQL ? 10000 : 1000; }

// "(?, ?, ?)" for n values.
QString Grupo(int n) { return "(" + Marcas(n) + ")"; }

// ---- the local rows owed, read natively ---------------------------------------------------

// The rows of a local query, read through the SQLite library under the local
// connection and kept as the library gives them (a shift of 200,000 rows
// costs a few small records a cell, not a QVariant and a string each).
class FilasLocales {
public:
    // Runs `sql`; false on a failure (logged).
    bool Leer(const QString& sql) {
        m_celdas.clear();
        m_bytes.clear();
        m_columnas.clear();
        m_vistas.clear();
        m_filas = 0;
        NativoSqlite::Consulta q(NativoSqlite::Manejador(cnnLocal.db()), sql);
        for (int i = 0; i < q.Columnas(); ++i) m_columnas << q.NombreColumna(i);
        const int n = int(m_columnas.size());
        while (q.Paso()) {
            for (int i = 0; i < n; ++i) {
                const NativoSqlite::Celda v = q.Columna(i);
                Celda c;
                c.tipo = v.TipoValor();
                if (c.tipo == NativoSqlite::Tipo::Entero)
                    c.entero = v.Entero();
                else if (c.tipo == NativoSqlite::Tipo::Real)
                    c.real = v.Real();
                else if (c.tipo != NativoSqlite::Tipo::Nulo) {
                    const QByteArrayView b = v.Bytes();
                    c.texto = {qint32(m_bytes.size()), qint32(b.size())};
                    m_bytes.append(b.data(), b.size());
                }
                m_celdas.push_back(c);
            }
            ++m_filas;
        }
        if (!q.Fallo()) return true;
        objDBAdmin.AnotarFallo(cnnLocal, QSqlError(QString(), q.Error(), QSqlError::StatementError), sql, false);
        return false;
    }
    int Filas() const { return m_filas; }
    // A column's position by name (any letter case); -1 when absent.
    int Columna(const QString& nombre) const {
        for (int i = 0; i < m_columnas.size(); ++i)
            if (m_columnas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // The same by a name written in the code (looked up once).
    int Columna(const char* nombre) const {
        for (const auto& [p, i] : m_vistas)
            if (p == nombre) return i;
        const int i = Columna(QString::fromLatin1(nombre));
        m_vistas.push_back({nombre, i});
        return i;
    }
    NativoSqlite::Tipo TipoValor(int fila, int col) const { return En(fila, col).tipo; }
    qint64 Entero(int fila, int col) const { return En(fila, col).entero; }
    double Real(int fila, int col) const { return En(fila, col).real; }
    QByteArrayView Bytes(int fila, int col) const {
        const Celda& c = En(fila, col);
        return QByteArrayView(m_bytes.constData() + c.texto.desde, c.texto.largo);
    }
    // The value as the database object reads it (whole numbers as qlonglong,
    // reals as double, text as QString); null for NULL or no such column.
    QVariant Valor(int fila, int col) const {
        if (col < 0) return QVariant();
        switch (TipoValor(fila, col)) {
        case NativoSqlite::Tipo::Entero: return QVariant(Entero(fila, col));
        case NativoSqlite::Tipo::Real: return QVariant(Real(fila, col));
        case NativoSqlite::Tipo::Texto: return QVariant(QString::fromUtf8(Bytes(fila, col)));
        case NativoSqlite::Tipo::Binario: return QVariant(Bytes(fila, col).toByteArray());
        default: return QVariant();
        }
    }
    QVariant Valor(int fila, const char* columna) const { return Valor(fila, Columna(columna)); }
    // Two rows hold the same value in a column (as the database object's
    // trimmed text would say).
    bool Iguales(int a, int b, int col) const {
        const Celda &x = En(a, col), &y = En(b, col);
        if (x.tipo == NativoSqlite::Tipo::Entero && y.tipo == NativoSqlite::Tipo::Entero) return x.entero == y.entero;
        return ValidaNulo(Valor(a, col)) == ValidaNulo(Valor(b, col));
    }

private:
    struct Celda {
        union {
            qint64 entero;
            double real;
            struct {
                qint32 desde, largo;
            } texto;
        };
        NativoSqlite::Tipo tipo = NativoSqlite::Tipo::Nulo;
    };
    const Celda& En(int fila, int col) const { return m_celdas[size_t(fila) * size_t(m_columnas.size()) + size_t(col)]; }

    QStringList m_columnas;
    mutable std::vector<std::pair<const char*, int>> m_vistas;
    std::vector<Celda> m_celdas;
    QByteArray m_bytes;
    int m_filas = 0;
};

// A document's series and number as Cuentacte holds them; empty without a
// number.
QString ClaveDocumento(const FilasLocales& f, int fila) {
    const QString numero = NumeroDocumento(f.Valor(fila, "cDocCodigo"));
    return numero.isEmpty() ? QString() : ValidaNulo(f.Valor(fila, "cDocSerie")) + '\x1f' + numero;
}

QString AvisoRegistrado(const FilasLocales& f, int fila) {
    return "El documento " + ValidaNulo(f.Valor(fila, "cDocSerie")) + "-" + NumeroDocumento(f.Valor(fila, "cDocCodigo")) +
           " ya existe en la base de datos.";
}

// `prefijo` ends in "IN ": runs it once for all `valores`, handed to the
// statement as one JSON list.
bool MarcarEnLotes(const QString& prefijo, const QVariantList& valores) {
    if (valores.isEmpty()) return true;
    QStringList lista;
    lista.reserve(valores.size());
    for (const QVariant& v : valores) lista << QString::number(v.toLongLong());
    return objDBAdmin.EjecutarSentencia(
        cnnLocal, Sentencia(prefijo + "(SELECT value FROM json_each(?))", {"[" + lista.join(',') + "]"}), false);
}

// The documents of `tramos` (the first row of each) that the head office's
// Cuentacte holds for the till, as ClaveDocumento keys.
bool DocumentosRegistrados(Conexion& cnn, const FilasLocales& f, const QList<std::pair<int, int>>& tramos,
                           const QString& sCaja, QSet<QString>& registrados) {
    QVariantList numeros;
    QSet<QString> vistos;
    for (const auto& t : tramos) {
        const QString numero = NumeroDocumento(f.Valor(t.first, "cDocCodigo"));
        if (!numero.isEmpty() && !vistos.contains(numero)) {
            vistos << numero;
            numeros << numero;
        }
    }
    for (int i = 0; i < numeros.size(); i += 500) {
        const QVariantList grupo = numeros.mid(i, 500);
        Recordset r;
        if (!objDBAdmin.EjecutarConsulta(cnn,
                                         Sentencia("SELECT cSerieDoc, cNroDoc FROM Cuentacte WHERE cCodCaja = ? AND "
                                                   "cNroDoc IN " +
                                                       Grupo(grupo.size()),
                                                   QVariantList{sCaja} + grupo),
                                         r))
            return false;
        for (r.MoveFirst(); !r.Eof(); r.MoveNext())
            registrados << ValidaNulo(r["cSerieDoc"]) + '\x1f' + ValidaNulo(r["cNroDoc"]);
    }
    return true;
}

// Rows an older version of the station recorded carry no delivery key yet:
// they get one (in one local transaction) before anything of them is sent.
bool AsignarClavesPendientes() {
    TransaccionLocal t(cnnLocal);
    return t.Abierta() &&
           objDBAdmin.EjecutarSentencia(cnnLocal,
                                        "UPDATE Operacion SET nClaveEnvio = random() WHERE nClaveEnvio IS NULL "
                                        "AND COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0",
                                        true) &&
           objDBAdmin.EjecutarSentencia(cnnLocal,
                                        "UPDATE OperacionParalela SET nClaveEnvio = random() WHERE nClaveEnvio IS NULL "
                                        "AND COALESCE(cFlagSincronizacion, '0') <> '1'",
                                        true) &&
           objDBAdmin.EjecutarSentencia(
               cnnLocal, "UPDATE CabeceraZ SET nClaveEnvio = random() WHERE nClaveEnvio IS NULL AND bFlagSincro = 0",
               true) &&
           t.Confirmar();
}

// ---- what the upload sends -------------------------------------------------------------

// How a head-office column gets its value: from a local column in one of
// the value forms, or from the run (the till, the flag, the row's customer).
enum class Forma {
    Numero,         // Numero()
    NumeroCero,     // Numero(v, true)
    Texto,          // Texto()
    FechaHora,      // FechaHora()
    Producto,       // CodigoProducto()
    Documento,      // NumeroDocumento(), Null when empty
    Tal,            // the local value as it is
    DelDocumento,   // a product line: its operation's local value as it is
    Caja,           // the till
    Bandera,        // the head-office row's cFlagSincronizacion
    ClienteCodigo,  // the row's customer
    ClienteNombre,
    ClienteTipo,
};

struct Campo {
    const char* central;  // the head-office column
    const char* local;    // the local column it comes from (none for the run's values)
    Forma forma;
};
using Campos = std::vector<Campo>;

// The head-office columns of each kind of row, in the order of its values.
const Campos kCamposOperacion{
    {"cOperCode", "cOperCode", Forma::Numero},
    {"cUserDesc", "cUserDesc", Forma::Texto},
    {"nTarjNumb", "nTarjNumb", Forma::Texto},
    {"cAlmaCode", "cAlmaCode", Forma::Texto},
    {"cProdCode", "cProdCode", Forma::Producto},
    {"nProdCant", "nProdCant", Forma::Numero},
    {"nProdPrecUnit", "nProdPrecUnit", Forma::Numero},
    {"dOperFech", "dOperFech", Forma::FechaHora},
    {"cOperTipo", "cOperTipo", Forma::Numero},
    {"cOperFlagAnula", "cOperFlagAnula", Forma::Numero},
    {"cOperCodeAnula", "cOperCodeAnula", Forma::Numero},
    {"cOperFlagAbierto", "cOperFlagAbierto", Forma::Numero},
    {"nMontoDolares", "nMontoDolares", Forma::Numero},
    {"cCajaCodi", nullptr, Forma::Caja},
    {"cFlagSincronizacion", nullptr, Forma::Bandera},
    {"cTurnoCodi", "cTurnoCodi", Forma::Texto},
    {"nDscto", "nDscto", Forma::Numero},
    {"nServicio", "nServicio", Forma::NumeroCero},
    {"cCodiCLie", nullptr, Forma::ClienteCodigo},
    {"vDescClie", nullptr, Forma::ClienteNombre},
    {"cDocCodigo", "cDocCodigo", Forma::Documento},
    {"cDocSerie", "cDocSerie", Forma::Texto},
    {"cDocTipo", "cDocTipo", Forma::Texto},
    {"cRuc", "cRuc", Forma::Texto},
    {"iTipoCliente", nullptr, Forma::ClienteTipo},
    {"IdLocal", "IdLocal", Forma::Numero},
    {"cOperIdCaja", "cOperID", Forma::Tal},
    {"nClaveEnvio", "nClaveEnvio", Forma::Tal},
};
const Campos kCamposParalela{
    {"cCajaCodi", nullptr, Forma::Caja},
    {"cOperCode", "cOperCode", Forma::Numero},
    {"cOperTipo", "cOperTipo", Forma::Numero},
    {"dOperFech", "dOperFech", Forma::FechaHora},
    {"nTarjNumb", "nTarjNumb", Forma::Texto},
    {"nMoneda", "nMoneda", Forma::Numero},
    {"nMontoSoles", "nMontoSoles", Forma::Numero},
    {"nMontoDolares", "nMontoDolares", Forma::Numero},
    {"nEfectivoSoles", "nEfectivoSoles", Forma::Numero},
    {"nVueltoSoles", "nVueltoSoles", Forma::Numero},
    {"sGlosa", "sGlosa", Forma::Texto},
    {"cEstado", "cEstado", Forma::Texto},
    {"cFlagSincronizacion", nullptr, Forma::Bandera},
    {"cTurnoCodi", "cTurnoCodi", Forma::Texto},
    {"cUserDesc", "cUserDesc", Forma::Texto},
    {"cOperCodeRela", "cOperCodeRela", Forma::Numero},
    {"cOperCodeAnul", "cOperCodeAnul", Forma::NumeroCero},
    {"cCodiCLie", nullptr, Forma::ClienteCodigo},
    {"vDescClie", nullptr, Forma::ClienteNombre},
    {"iTipoCliente", nullptr, Forma::ClienteTipo},
    {"cDocCodigo", "cDocCodigo", Forma::Documento},
    {"cDocSerie", "cDocSerie", Forma::Texto},
    {"cDocTipo", "cDocTipo", Forma::Texto},
    {"nClaveEnvio", "nClaveEnvio", Forma::Tal},
};
const Campos kCamposProducto{
    {"cCajaCodi", nullptr, Forma::Caja},
    {"cOperCode", "cOperCode", Forma::DelDocumento},
    {"cAlmaCode", "cAlmaCode", Forma::Texto},
    {"cProdCode", "cProdCode", Forma::Producto},
    {"nProdCant", "nProdCant", Forma::Numero},
    {"nProdPrecUnit", "nProdPrecUnit", Forma::Numero},
    {"nDscto", "nDscto", Forma::Numero},
    {"nServicio", "nServicio", Forma::NumeroCero},
    {"nItem", "nItem", Forma::NumeroCero},
    {"cSupervisor", "cSupervisor", Forma::Texto},
    {"nClaveEnvio", "nClaveEnvio", Forma::DelDocumento},
};

QStringList Columnas(const Campos& campos) {
    QStringList r;
    for (const Campo& c : campos) r << c.central;
    return r;
}
const QStringList kColumnasOperacion = Columnas(kCamposOperacion);
const QStringList kColumnasParalela = Columnas(kCamposParalela);
const QStringList kColumnasProducto = Columnas(kCamposProducto);

// A local value in its head-office form (the forms of a local column).
QVariant EnForma(Forma forma, const QVariant& v) {
    switch (forma) {
    case Forma::Numero: return Numero(v);
    case Forma::NumeroCero: return Numero(v, true);
    case Forma::Texto: return Texto(v);
    case Forma::FechaHora: return FechaHora(v);
    case Forma::Producto: return CodigoProducto(v);
    case Forma::Documento: {
        const QString numero = NumeroDocumento(v);
        return numero.isEmpty() ? QVariant() : QVariant(numero);
    }
    default: return v;
    }
}

// The values of one head-office row: `local(campo)` gives a local column's
// value (its operation's for DelDocumento).
template <class Local>
QVariantList Valores(const Campos& campos, Local local, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                     const QString& sFlag) {
    QVariantList r;
    r.reserve(int(campos.size()));
    for (const Campo& campo : campos) {
        switch (campo.forma) {
        case Forma::Caja: r << sCaja; break;
        case Forma::Bandera: r << sFlag; break;
        case Forma::ClienteCodigo: r << c.sCodigo; break;
        case Forma::ClienteNombre: r << c.sNombre; break;
        case Forma::ClienteTipo: r << c.iTipo; break;
        default: r << EnForma(campo.forma, local(campo));
        }
    }
    return r;
}

QVariantList ValoresOperacion(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                              const QString& sFlag) {
    return Valores(kCamposOperacion, [&rs](const Campo& campo) { return rs[campo.local]; }, c, sCaja, sFlag);
}

QVariantList ValoresParalela(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                             const QString& sFlag) {
    return Valores(kCamposParalela, [&rs](const Campo& campo) { return rs[campo.local]; }, c, sCaja, sFlag);
}

QVariantList ValoresProducto(const Recordset& linea, const QVariant& cOperCode, const QVariant& nClaveEnvio,
                             const QString& sCaja) {
    const auto local = [&](const Campo& campo) {
        if (campo.forma != Forma::DelDocumento) return linea[campo.local];
        return QString(campo.local) == "cOperCode" ? cOperCode : nClaveEnvio;
    };
    return Valores(kCamposProducto, local, ClientesPorTarjeta::Cliente(), sCaja, QString());
}

Sentencia Insercion(const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
    return Sentencia("INSERT INTO " + tabla + " (" + columnas.join(", ") + ") VALUES (" + Marcas(columnas.size()) + ")",
                     valores);
}

// The rows of a batch for one head-office table, in the form its staging
// takes: COPY text on PostgreSQL (written straight from the local values),
// values to bind on SQLite.
class FilasCentral {
public:
    // `campos` read from `filas` (their positions resolved once here);
    // DelDocumento columns from `documentos`.
    FilasCentral(const Campos& campos, const FilasLocales& filas, const FilasLocales* documentos = nullptr)
        : m_campos(campos), m_filas(filas), m_documentos(documentos), m_copia(cnnLogistica.motor() == Motor::PostgreSQL),
          m_caja(sCaja.toUtf8()) {
        for (const Campo& c : m_campos) {
            const FilasLocales* de = c.forma == Forma::DelDocumento ? m_documentos : &m_filas;
            m_posiciones.push_back(c.local && de ? de->Columna(c.local) : -1);
        }
        m_ultimas.resize(m_campos.size());
    }
    // Row `fila` (its operation: `documento`) of the local rows.
    void Agregar(int fila, const ClientesPorTarjeta::Cliente& c, int documento = -1) {
        if (!m_copia) {
            const auto local = [&](const Campo& campo) {
                const size_t i = size_t(&campo - m_campos.data());
                return campo.forma == Forma::DelDocumento ? m_documentos->Valor(documento, m_posiciones[i])
                                                          : m_filas.Valor(fila, m_posiciones[i]);
            };
            m_valores << Valores(m_campos, local, c, sCaja, "0");
            return;
        }
        for (size_t i = 0; i < m_campos.size(); ++i) {
            const Campo& campo = m_campos[i];
            switch (campo.forma) {
            case Forma::Caja: m_texto.CampoTexto(m_caja); break;
            case Forma::Bandera: m_texto.CampoTexto("0"); break;
            case Forma::ClienteCodigo: m_texto.Campo(c.sCodigo); break;
            case Forma::ClienteNombre: m_texto.Campo(c.sNombre); break;
            case Forma::ClienteTipo: m_texto.Campo(c.iTipo); break;
            case Forma::DelDocumento: Escribir(i, *m_documentos, documento); break;
            default: Escribir(i, m_filas, fila);
            }
        }
        m_texto.FinFila();
    }
    bool Vacia() const { return m_copia ? m_texto.Filas() == 0 : m_valores.isEmpty(); }
    const NativoPg::FilasCopia& Copia() const { return m_texto; }
    const QList<QVariantList>& ValoresSQLite() const { return m_valores; }

private:
    // One field in the server's text form, as the value forms and
    // NativoPg::TextoDeValor give it. The usual values (whole numbers,
    // reals, plain ASCII text) are written straight from the bytes; any
    // other goes through the value forms themselves. A date repeated from the
    // row before (a ticket's lines) reuses its text.
    void Escribir(size_t i, const FilasLocales& f, int fila) {
        const int col = m_posiciones[i];
        const Forma forma = m_campos[i].forma;
        const NativoSqlite::Tipo tipo = col < 0 ? NativoSqlite::Tipo::Nulo : f.TipoValor(fila, col);
        if (tipo == NativoSqlite::Tipo::Entero && forma != Forma::FechaHora) {
            const QByteArray n = QByteArray::number(f.Entero(fila, col));
            if (forma == Forma::Producto || forma == Forma::Documento)
                m_texto.CampoTexto(n.size() >= 6 ? n.right(6) : QByteArray(6 - n.size(), '0') + n);
            else
                m_texto.CampoTexto(n);
            return;
        }
        if (tipo == NativoSqlite::Tipo::Real &&
            (forma == Forma::Numero || forma == Forma::NumeroCero || forma == Forma::Tal ||
             forma == Forma::DelDocumento)) {
            m_texto.CampoTexto(QByteArray::number(f.Real(fila, col), 'g', QLocale::FloatingPointShortest));
            return;
        }
        if (tipo == NativoSqlite::Tipo::Texto && forma != Forma::FechaHora && forma != Forma::Producto &&
            forma != Forma::Documento) {
            const QByteArrayView b = f.Bytes(fila, col);
            if (Ascii(b)) {
                const QByteArrayView recortado = Recortar(b);
                if (forma == Forma::Texto)
                    m_texto.CampoTexto(recortado);
                else if (!recortado.isEmpty() || forma == Forma::Tal || forma == Forma::DelDocumento)
                    m_texto.CampoTexto(b);
                else if (forma == Forma::NumeroCero)
                    m_texto.CampoTexto("0");
                else
                    m_texto.CampoNulo();
                return;
            }
        }
        if (tipo == NativoSqlite::Tipo::Texto && forma == Forma::FechaHora) {
            Ultima& u = m_ultimas[i];
            const QByteArrayView b = f.Bytes(fila, col);
            if (!u.local.isNull() && u.local == b) {
                if (u.nulo)
                    m_texto.CampoNulo();
                else
                    m_texto.CampoTexto(u.texto);
                return;
            }
            u.local = b.toByteArray();
            u.nulo = !NativoPg::TextoDeValor(EnForma(forma, f.Valor(fila, col)), u.texto);
            if (u.nulo)
                m_texto.CampoNulo();
            else
                m_texto.CampoTexto(u.texto);
            return;
        }
        m_texto.Campo(EnForma(forma, col < 0 ? QVariant() : f.Valor(fila, col)));
    }
    static bool Ascii(QByteArrayView b) {
        for (const char c : b)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    }
    // ASCII text without the blanks QString::trimmed takes off its ends.
    static QByteArrayView Recortar(QByteArrayView b) {
        const auto blanco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        qsizetype desde = 0, hasta = b.size();
        while (desde < hasta && blanco(b[desde])) ++desde;
        while (hasta > desde && blanco(b[hasta - 1])) --hasta;
        return b.sliced(desde, hasta - desde);
    }

    struct Ultima {
        QByteArray local, texto;
        bool nulo = false;
    };
    const Campos& m_campos;
    const FilasLocales& m_filas;
    const FilasLocales* m_documentos;
    const bool m_copia;
    const QByteArray m_caja;
    std::vector<int> m_posiciones;
    std::vector<Ultima> m_ultimas;
    NativoPg::FilasCopia m_texto;
    QList<QVariantList> m_valores;
};

// The local columns a query of the upload reads: those its head-office
// columns come from, and `otras`.
QString ListaLocal(const Campos& campos, const QStringList& otras) {
    QStringList r;
    for (const Campo& c : campos)
        if (c.local && c.forma != Forma::DelDocumento && !r.contains(c.local, Qt::CaseInsensitive)) r << c.local;
    for (const QString& o : otras)
        if (!r.contains(o, Qt::CaseInsensitive)) r << o;
    return r.join(", ");
}

// What the upload sends of one kind of row. The rows owed are read in
// order; the rows that share a cOperCode are one document (a ticket's
// lines; an advance-sale operation is a row of its own) and go together.
struct Envio {
    QString tabla;           // the same name here and at the head office
    QString desde;           // the rows owed, in order: "FROM ... ORDER BY ..."
    QString columnaId;       // a row's local key: its window line, its mark
    QString columnaCentral;  // where the head office keeps the local key (rows sent before delivery keys)
    QString nombre;          // the window's name for a row
    QString nombreRegistro;  // the error log's
    const Campos* campos;
    // The customer of a local row (its card looked up).
    ClientesPorTarjeta::Cliente (*cliente)(ClientesPorTarjeta& clientes, const FilasLocales& f, int fila);
    // The head office's own key of a line, numbered per till by the upload
    // (empty: none).
    QString columnaNumerada;
    QString ordenNumeracion;
    // The product lines that go with each row (empty: none): read once for
    // the run, by cOperCode ("FROM ... ORDER BY ...").
    QString desdeLineas;
    QString tablaLineas;
    const Campos* camposLineas = nullptr;

    QStringList Columnas() const { return SubidaTurnos::Columnas(*campos); }
    QStringList ColumnasLineas() const { return SubidaTurnos::Columnas(*camposLineas); }
    QString Consulta() const {
        return "SELECT " + ListaLocal(*campos, {columnaId, "cOperCode", "cDocCodigo", "cDocSerie", "nTarjNumb"}) + " " +
               desde;
    }
    QString ConsultaLineas() const { return "SELECT " + ListaLocal(*camposLineas, {"cOperCode"}) + " " + desdeLineas; }
};

// What is owed: the closed lines not delivered yet, payment lines left out
// (whatever closing they belong to, and however long ago it ran); the
// closed, not voided advance-sale operations not delivered yet, voiding rows
// left out. While a document still waits for the head office (recorded
// here, not there yet), the operations wait too: the head office may still
// refuse it, and then its row here is taken back; they go with the first
// run after it is completed or refused.
const QString kParalelasDebidas =
    "FROM OperacionParalela WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cOperFlagAbierto = 0 "
    "AND COALESCE(cOperCodeAnul, 0) = 0 "
    "AND cOperCode NOT IN (SELECT cOperCodeAnul FROM OperacionParalela WHERE cOperCodeAnul IS NOT NULL) "
    "AND NOT EXISTS (SELECT 1 FROM GrabacionCentral WHERE cEstado = 'P')";

ClientesPorTarjeta::Cliente ClienteTicket(ClientesPorTarjeta& clientes, const FilasLocales& f, int fila) {
    return clientes.Buscar(ValidaNulo(f.Valor(fila, "nTarjNumb")), ValidaNulo(f.Valor(fila, "IdLocal")));
}
// An operation's customer: the one of its card at the card's one branch.
ClientesPorTarjeta::Cliente ClienteParalela(ClientesPorTarjeta& clientes, const FilasLocales& f, int fila) {
    const QString tarjeta = ValidaNulo(f.Valor(fila, "nTarjNumb"));
    return clientes.Buscar(tarjeta, clientes.IdLocalDeTarjeta(tarjeta));
}

const Envio kTickets{"Operacion",
                     "FROM Operacion WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0 "
                     "AND cOperFlagAbierto = 0 ORDER BY cOperCode, cOperID",
                     "cOperID",
                     "cOperIdCaja",
                     QString::fromUtf8("Operación"),
                     "operacion",
                     &kCamposOperacion,
                     ClienteTicket,
                     "cOperID",
                     "cOperCode, cOperIdCaja",
                     QString(),
                     QString(),
                     nullptr};
const Envio kParalelas{"OperacionParalela",
                       kParalelasDebidas + " ORDER BY cOperCode",
                       "cOperCode",
                       "cOperCode",
                       QString::fromUtf8("Operación Paralela"),
                       "operacion Paralela",
                       &kCamposParalela,
                       ClienteParalela,
                       QString(),
                       QString(),
                       "FROM OperacionParalelaProducto WHERE cProdCode <> 0 AND cOperCode IN "
                       "(SELECT cOperCode " + kParalelasDebidas + ") ORDER BY cOperCode, nItem, rowid",
                       "OperacionParalelaProducto",
                       &kCamposProducto};

// ---- the head-office side of a batch -------------------------------------------------------

// A statement of the upload on the head office, its values bound: through
// libpq on PostgreSQL (the COPY path shares its session), through the
// database object on SQLite.
bool EnCentral(const QString& sql, const QVariantList& valores = {}) {
    if (cnnLogistica.motor() == Motor::PostgreSQL)
        return NativoPg::Sesion(cnnLogistica).Ejecutar(NativoPg::Numerar(sql), valores);
    return objDBAdmin.EjecutarSentencia(cnnLogistica, Sentencia(sql, valores), false);
}

// The rows of a batch into a staging table of their own, made for the
// transaction from the head-office table's columns (no index, no key): COPY
// on PostgreSQL, one prepared insert re-bound per row on SQLite.
bool Preparar(const QString& tabla, const QStringList& columnas, const FilasCentral& filas) {
    const QString envio = "envio_" + tabla.toLower();
    const QString lista = columnas.join(", ");
    if (cnnLogistica.motor() == Motor::PostgreSQL) {
        NativoPg::Sesion pg(cnnLogistica);
        return pg.Ejecutar("CREATE TEMP TABLE " + envio + " ON COMMIT DROP AS SELECT " + lista + " FROM " + tabla +
                           " WITH NO DATA") &&
               pg.Copiar("COPY " + envio + " (" + lista + ") FROM STDIN", filas.Copia());
    }
    if (!EnCentral("DROP TABLE IF EXISTS temp." + envio) ||
        !EnCentral("CREATE TEMP TABLE " + envio + " AS SELECT " + lista + " FROM " + tabla + " WHERE 0"))
        return false;
    NativoSqlite::Consulta ins(NativoSqlite::Manejador(cnnLogistica.db()),
                               "INSERT INTO temp." + envio + " (" + lista + ") VALUES (" + Marcas(columnas.size()) + ")");
    for (const QVariantList& f : filas.ValoresSQLite()) {
        for (int i = 0; i < f.size(); ++i) ins.Enlazar(i + 1, ValorParaMotor(f[i], Motor::SQLite));
        if (!ins.Ejecutar()) {
            objDBAdmin.AnotarFallo(cnnLogistica, QSqlError(QString(), ins.Error(), QSqlError::StatementError),
                                   "INSERT INTO temp." + envio, true);
            return false;
        }
        ins.Reiniciar();
    }
    return true;
}

// The staged rows into the head-office table: those it holds already (by
// their delivery key, or sent before the key existed, by the local key it
// keeps) are left out, and a key it holds stays as it is (ON CONFLICT DO
// NOTHING), so a batch sent again changes nothing. Then the staged lines of
// the rows that went.
//
// What the head office holds is taken out of the staging with a look-up per
// staged row on its indexes (a scalar subquery, which the server runs row by
// row: asked as EXISTS, it may read every row of the till there on every
// batch, a cost that grows with the till's history).
bool Entregar(const Envio& e, const FilasCentral& filas, const FilasCentral& lineas) {
    const QString envio = "envio_" + e.tabla.toLower();
    if (!Preparar(e.tabla, e.Columnas(), filas)) return false;
    const QString tiene = "(SELECT 1 FROM " + e.tabla + " t WHERE t.cCajaCodi = " + envio + ".cCajaCodi AND ";
    if (!EnCentral("DELETE FROM " + envio + " WHERE " + tiene + "t.nClaveEnvio = " + envio +
                   ".nClaveEnvio LIMIT 1) IS NOT NULL OR " + tiene + "t." + e.columnaCentral + " = " + envio + "." +
                   e.columnaCentral + " AND t.nClaveEnvio IS NULL LIMIT 1) IS NOT NULL"))
        return false;
    const QString lista = e.Columnas().join(", ");
    QString destino = lista, origen = lista;
    QVariantList valores;
    if (!e.columnaNumerada.isEmpty()) {
        destino = e.columnaNumerada + ", " + lista;
        origen = "(SELECT COALESCE(MAX(" + e.columnaNumerada + "), 0) FROM " + e.tabla +
                 " WHERE cCajaCodi = ?) + ROW_NUMBER() OVER (ORDER BY " + e.ordenNumeracion + "), " + lista;
        valores << sCaja;
    }
    if (!EnCentral("INSERT INTO " + e.tabla + " (" + destino + ") SELECT " + origen + " FROM " + envio +
                       " WHERE 1 = 1 ON CONFLICT (cCajaCodi, nClaveEnvio) DO NOTHING",
                   valores))
        return false;
    if (e.tablaLineas.isEmpty() || lineas.Vacia()) return true;
    const QString listaLineas = e.ColumnasLineas().join(", ");
    return Preparar(e.tablaLineas, e.ColumnasLineas(), lineas) &&
           EnCentral("INSERT INTO " + e.tablaLineas + " (" + listaLineas + ") SELECT " + listaLineas + " FROM envio_" +
                     e.tablaLineas.toLower() + " WHERE nClaveEnvio IN (SELECT nClaveEnvio FROM " + envio + ")");
}

class Subida {
public:
    explicit Subida(frmUpdt& w) : w(w) {}
    bool Ejecutar();

private:
    enum class Paso { Siguiente, FinConError };
    enum class PasoZ { Hecho, Renumerado };
    bool Enviar(const Envio& e);
    Paso EnviarLote(const Envio& e, const FilasLocales& rs, const QList<std::pair<int, int>>& documentos);
    void EnviarResumenes();
    PasoZ IntentoResumenes();
    bool RenumerarResumenes(const QList<std::pair<QVariant, QString>>& choques);

    frmUpdt& w;
    ClientesPorTarjeta clientes;
    FilasLocales lineas;
    QHash<QString, QList<int>> lineasDe;  // by cOperCode
};

bool Subida::Ejecutar() {
    g_detenida = false;
    w.InsertaLinea("Sincronizando Operaciones");

    // The run's Z1 header, also when nothing is sent afterwards.
    if (!bOmitirZ1Servidor) {
        TransaccionLocal t(cnnLogistica);
        QString id;
        if (t.Abierta() && ProcedimientosCentral::spr_insertar_cabecera_z1(cnnLogistica, sCaja, -2, id) &&
            t.Confirmar())
            sIdZ1 = id;
    }

    // A closing under way: nothing is sent.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "select iCierreCaja from configuracion", rs)) {
        MsgBox("Error", Icono::Ninguno);
        return false;
    }
    const int estado = ValidaNulo(rs["iCierreCaja"]).toInt();
    if (estado != 0 && estado != 6) return false;
    if (!AsignarClavesPendientes()) return false;

    // The Z1 details of the closings the head office has not got yet, and
    // the headers of a closing that ended while it could not be reached.
    if (!EntregarDetallesZ1() || !CerrarCabecerasZ1(false))
        w.InsertaLinea(
            QString::fromUtf8("No se pudo enviar el detalle Z1 pendiente; se enviará en la próxima sincronización."));

    if (!Enviar(kTickets)) return false;
    w.AumentaBarra(15);
    w.Repintar();
    w.InsertaLinea("Sincronizando Operaciones Paralelas");
    if (!Enviar(kParalelas)) return false;
    if (Detenida()) return false;

    EnviarResumenes();
    if (Detenida()) return false;

    w.AumentaBarra(15);
    w.Repintar();
    w.InsertaLinea("Registrando procesamiento de movimientos de ventas");
    if (!bOmitirZ1Servidor && !sIdZ1.trimmed().isEmpty()) ProcedimientosCentral::spr_agrupar_z1(cnnLogistica, sIdZ1);
    ProcedimientosCentral::spr_inserta_sincronizacion(cnnLogistica, sCaja);
    w.Repintar();
    return true;
}

// ---- the upload loop ---------------------------------------------------------------------------

// Every row owed of one kind, in batches of whole documents.
bool Subida::Enviar(const Envio& e) {
    FilasLocales rs;
    if (!rs.Leer(e.Consulta())) return false;
    lineasDe.clear();
    if (!e.desdeLineas.isEmpty() && rs.Filas() > 0) {
        if (!lineas.Leer(e.ConsultaLineas())) return false;
        const int codigo = lineas.Columna("cOperCode");
        for (int p = 0; p < lineas.Filas(); ++p) lineasDe[ValidaNulo(lineas.Valor(p, codigo))] << p;
    }
    const int codigo = rs.Columna("cOperCode");
    const int porLote = FilasPorLote(cnnLogistica);
    QList<std::pair<int, int>> lote;
    int filas = 0;
    int i = 0;
    while (i < rs.Filas()) {
        int j = i + 1;
        while (j < rs.Filas() && rs.Iguales(i, j, codigo)) ++j;
        lote.append({i, j});
        filas += j - i;
        i = j;
        if (filas >= porLote || i == rs.Filas()) {
            if (EnviarLote(e, rs, lote) == Paso::FinConError) return false;
            if (Detenida()) return false;
            w.AvanceParcial(i, rs.Filas(), 15);
            lote.clear();
            filas = 0;
        }
    }
    return true;
}

// A batch of documents in one head-office transaction, their local marks in
// one local transaction after that commit. A refused batch of several
// documents is sent again document by document; a refused document waits
// for the next run.
Subida::Paso Subida::EnviarLote(const Envio& e, const FilasLocales& rs, const QList<std::pair<int, int>>& documentos) {
    TransaccionLocal central(cnnLogistica);
    if (!central.Abierta()) return Paso::FinConError;

    // Documents the head office registered already: only marked here.
    QSet<QString> registrados;
    if (!DocumentosRegistrados(cnnLogistica, rs, documentos, sCaja, registrados)) return Paso::FinConError;

    const int id = rs.Columna(e.columnaId), codigo = rs.Columna("cOperCode");
    QList<std::pair<int, int>> aEnviar;
    QVariantList codigosRegistrados;
    QStringList avisos;
    FilasCentral filas(*e.campos, rs);
    static const Campos kSinLineas;
    FilasCentral filasLineas(e.camposLineas ? *e.camposLineas : kSinLineas, lineas, &rs);
    for (const auto& d : documentos) {
        if (registrados.contains(ClaveDocumento(rs, d.first))) {
            codigosRegistrados << rs.Valor(d.first, codigo);
            avisos << AvisoRegistrado(rs, d.first);
            continue;
        }
        aEnviar.append(d);
        for (int k = d.first; k < d.second; ++k) {
            filas.Agregar(k, e.cliente(clientes, rs, k));
            if (e.camposLineas)
                for (int p : lineasDe.value(ValidaNulo(rs.Valor(k, codigo)))) filasLineas.Agregar(p, {}, k);
        }
    }
    if (!filas.Vacia() && (!Entregar(e, filas, filasLineas) || !central.Confirmar())) {
        central.Deshacer();
        if (documentos.size() > 1) {
            for (const auto& d : documentos) {
                if (EnviarLote(e, rs, {d}) == Paso::FinConError) return Paso::FinConError;
                if (Detenida()) break;
            }
            return Paso::Siguiente;
        }
        RegistrarError("No se pudo insertar la " + e.nombreRegistro +
                       " de Codigo: " + ValidaNulo(rs.Valor(documentos.first().first, id)));
        for (int k = documentos.first().first; k < documentos.first().second; ++k)
            w.InsertaLinea("No se pudo insertar en el Servidor la " + e.nombre + QString::fromUtf8(" de código: ") +
                           ValidaNulo(rs.Valor(k, id)));
        return Paso::Siguiente;
    }
    if (filas.Vacia()) central.Deshacer();
    if (!filas.Vacia() && PuntoDeDetencion()) return Paso::Siguiente;

    for (const QString& aviso : std::as_const(avisos)) RegistrarError(aviso);

    // Sent: every row of the batch marked at once (a registered document:
    // every row of it).
    QVariantList marcas;
    for (const auto& d : std::as_const(aEnviar))
        for (int k = d.first; k < d.second; ++k) marcas << rs.Valor(k, id);
    const QString marcar = "UPDATE " + e.tabla + " SET cFlagSincronizacion = '1' WHERE ";
    TransaccionLocal local(cnnLocal);
    const bool marcado = local.Abierta() && MarcarEnLotes(marcar + e.columnaId + " IN ", marcas) &&
                         MarcarEnLotes(marcar + "cOperCode IN ", codigosRegistrados) && local.Confirmar();
    const QString texto = marcado ? "Se insertó en el Servidor la " + e.nombre + QString::fromUtf8(" de código: ")
                                  : "No se pudo marcar como enviada la " + e.nombre + QString::fromUtf8(" de código: ");
    for (const QVariant& m : std::as_const(marcas)) w.InsertaLinea(texto + ValidaNulo(m));
    return marcado || codigosRegistrados.isEmpty() ? Paso::Siguiente : Paso::FinConError;
}

// ---- closing summaries ------------------------------------------------------------------------

// Every summary not delivered yet, with its lines, in one head-office
// transaction, marked here after that commit. A summary is known at the head
// office by its delivery key. A summary there under the same number with no
// key was sent before the key existed: it only gets its note. One there under
// the same number with another key is another summary (this local database
// was restored from a copy and numbered again): this one takes the next free
// number, here and there, and goes.
void Subida::EnviarResumenes() {
    w.InsertaLinea("Sincronizando los Z");
    for (int intento = 0; intento < 3; ++intento)
        if (IntentoResumenes() == PasoZ::Hecho) return;
}

Subida::PasoZ Subida::IntentoResumenes() {
    Recordset cab;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,"
            "cOperIdPIni,cOperIdPFin,nClaveEnvio FROM CabeceraZ WHERE bFlagSincro=0 ORDER BY IdZ",
            cab)) {
        w.InsertaLinea("No se pudo sincronizar los Z");
        return PasoZ::Hecho;
    }
    if (cab.RecordCount() == 0) return PasoZ::Hecho;

    bool ok = true;
    QList<std::pair<QVariant, QString>> choques;
    TransaccionLocal central(cnnLogistica);
    ok = central.Abierta();
    for (cab.MoveFirst(); ok && !cab.Eof(); cab.MoveNext()) {
        const QVariant idz = cab["IdZ"];
        const QVariant caja = Texto(cab["Caja"]);
        const QVariant clave = cab["nClaveEnvio"];
        Recordset srv;
        ok = objDBAdmin.EjecutarConsulta(
            cnnLogistica, Sentencia("SELECT IdZ FROM CabeceraZ WHERE Caja = ? AND nClaveEnvio = ?", {caja, clave}),
            srv);
        if (!ok || srv.RecordCount() > 0) continue;  // delivered already
        ok = objDBAdmin.EjecutarConsulta(
            cnnLogistica, Sentencia("SELECT nClaveEnvio FROM CabeceraZ WHERE IdZ = ? AND Caja = ?", {idz, caja}), srv);
        if (!ok) break;
        if (srv.RecordCount() > 0 && !srv["nClaveEnvio"].isNull()) {
            choques.append({idz, caja.toString()});
            continue;
        }
        if (srv.RecordCount() == 0) {
            ok = objDBAdmin.EjecutarSentencia(
                cnnLogistica,
                Sentencia("INSERT INTO CabeceraZ(IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,"
                          "CodigoRep,cOperIdIni,cOperIdFin,cOperIdPIni,cOperIdPFin,nClaveEnvio) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          {idz, caja, Numero(cab["CantidadTotal"]), Numero(cab["MontoTotal"]), Texto(cab["Fecha"]),
                           Texto(cab["RangoTKBOL"]), Texto(cab["RangoTKFAC"]), Texto(cab["CodigoRep"]),
                           Numero(cab["cOperIdIni"]), Numero(cab["cOperIdFin"]), Numero(cab["cOperIdPIni"]),
                           Numero(cab["cOperIdPFin"]), clave}),
                true);
            Recordset det;
            ok = ok && objDBAdmin.EjecutarConsulta(
                           cnnLocal,
                           Sentencia("SELECT IdZ,Caja,nItem,CodProd,DscProd,Cantidad FROM DetalleZ WHERE bFlagSincro=0 "
                                     "AND IdZ = ? AND Caja = ? ORDER BY IdZ,nItem",
                                     {idz, caja}),
                           det);
            for (det.MoveFirst(); ok && !det.Eof(); det.MoveNext())
                ok = objDBAdmin.EjecutarSentencia(
                    cnnLogistica,
                    Sentencia("INSERT INTO DetalleZ(IdZ,Caja,nItem,CodProd,DscProd,Cantidad) VALUES (?,?,?,?,?,?)",
                              {idz, caja, Numero(det["nItem"]), Numero(det["CodProd"]), Texto(det["DscProd"]),
                               Numero(det["Cantidad"])}),
                    true);
        } else {
            ok = objDBAdmin.EjecutarSentencia(
                cnnLogistica,
                Sentencia("UPDATE CabeceraZ SET obs = 'Ya existe registro' WHERE IdZ = ? AND Caja = ?", {idz, caja}),
                true);
        }
    }
    if (!choques.isEmpty()) {
        central.Deshacer();
        if (RenumerarResumenes(choques)) return PasoZ::Renumerado;
        w.InsertaLinea("No se pudo sincronizar los Z");
        return PasoZ::Hecho;
    }
    if (!ok || !central.Confirmar()) {
        central.Deshacer();
        w.InsertaLinea("No se pudo sincronizar los Z");
        return PasoZ::Hecho;
    }
    if (PuntoDeDetencion()) return PasoZ::Hecho;

    // Sent (or found there): the summaries and their lines marked together.
    TransaccionLocal local(cnnLocal);
    ok = local.Abierta();
    for (cab.MoveFirst(); ok && !cab.Eof(); cab.MoveNext()) {
        const QVariantList clave{cab["IdZ"], Texto(cab["Caja"])};
        ok = objDBAdmin.EjecutarSentencia(
                 cnnLocal, Sentencia("UPDATE CabeceraZ SET bFlagSincro = 1 WHERE IdZ = ? AND Caja = ?", clave), true) &&
             objDBAdmin.EjecutarSentencia(
                 cnnLocal, Sentencia("UPDATE DetalleZ SET bFlagSincro = 1 WHERE IdZ = ? AND Caja = ?", clave), true);
    }
    if (!ok || !local.Confirmar()) w.InsertaLinea("No se pudo marcar como enviados los Z");
    return PasoZ::Hecho;
}

// The summaries whose number the head office holds for another summary take
// the next number free at both ends, with their lines, in one local
// transaction.
bool Subida::RenumerarResumenes(const QList<std::pair<QVariant, QString>>& choques) {
    Recordset maxCentral, maxLocal;
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                     Sentencia("SELECT COALESCE(MAX(IdZ), 0) AS n FROM CabeceraZ WHERE Caja = ?", {sCaja}),
                                     maxCentral) ||
        !objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COALESCE(MAX(IdZ), 0) AS n FROM CabeceraZ", maxLocal))
        return false;
    qlonglong siguiente = std::max(maxCentral["n"].toLongLong(), maxLocal["n"].toLongLong());
    TransaccionLocal local(cnnLocal);
    if (!local.Abierta()) return false;
    for (const auto& [idz, caja] : choques) {
        const QVariantList valores{++siguiente, idz, caja};
        if (!objDBAdmin.EjecutarSentencia(cnnLocal,
                                          Sentencia("UPDATE CabeceraZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?", valores),
                                          true) ||
            !objDBAdmin.EjecutarSentencia(cnnLocal,
                                          Sentencia("UPDATE DetalleZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?", valores),
                                          true))
            return false;
    }
    return local.Confirmar();
}

}  // namespace

// ---- value forms ----------------------------------------------------------------------------------

QString CodigoProducto(const QVariant& valor) { return Seis(ValidaNulo(valor)); }

QString NumeroDocumento(const QVariant& valor) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return QString();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return Seis(ok ? QString::number(n) : t);
}

QVariant Numero(const QVariant& valor, bool cero) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return cero ? QVariant(0) : QVariant();
    return valor;
}

QVariant Texto(const QVariant& valor) { return ValidaNulo(valor); }

QVariant FechaHora(const QVariant& valor) {
    const QDateTime d = LeerFechaBD(valor);
    return d.isValid() ? QVariant(d) : QVariant();
}

// ---- customers ----------------------------------------------------------------------------------------

ClientesPorTarjeta::Cliente ClientesPorTarjeta::Buscar(const QString& sTarjeta, const QString& sIdLocal) {
    const QString clave = sTarjeta + '\x1f' + sIdLocal;
    auto it = m_clientes.constFind(clave);
    if (it != m_clientes.constEnd()) return *it;
    Cliente c{"0", QString::fromUtf8("Público en General"), 0};
    if (!m_sinConexion) {
        BuscarClientePorTarjeta(sTarjeta, sIdLocal, c.sCodigo, c.sNombre, c.iTipo);
        if (!bConectadoCliente) m_sinConexion = true;
    }
    m_clientes.insert(clave, c);
    return c;
}

QString ClientesPorTarjeta::IdLocalDeTarjeta(const QString& sTarjeta) {
    auto it = m_locales.constFind(sTarjeta);
    if (it != m_locales.constEnd()) return *it;
    QString local = "0";
    if (!m_sinConexion && !sTarjeta.isEmpty()) {
        if (!bConectadoCliente) ConectarBDCliente(true);
        if (!bConectadoCliente) {
            m_sinConexion = true;
        } else {
            Recordset rs;
            if (objDBAdmin.EjecutarConsulta(
                    cnnCliente, Sentencia("SELECT DISTINCT IdLocal FROM Tarjeta WHERE nTarjNumb = ?", {sTarjeta}),
                    rs) &&
                rs.RecordCount() == 1) {
                const QString v = ValidaNulo(rs["IdLocal"]);
                if (!v.isEmpty()) local = QString::number(v.toLongLong());
            }
        }
    }
    m_locales.insert(sTarjeta, local);
    return local;
}

// ---- head-office rows ------------------------------------------------------------------------------------

Sentencia InsertarOperacion(const Recordset& rs, qlonglong nuevoId, const ClientesPorTarjeta::Cliente& c,
                            const QString& sCaja, const QString& sFlag) {
    return Insercion("Operacion", QStringList{"cOperID"} + kColumnasOperacion,
                     QVariantList{nuevoId} + ValoresOperacion(rs, c, sCaja, sFlag));
}

Sentencia InsertarOperacionParalela(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                                    const QString& sFlag) {
    return Insercion("OperacionParalela", kColumnasParalela, ValoresParalela(rs, c, sCaja, sFlag));
}

Sentencia InsertarProductoParalela(const Recordset& linea, const QVariant& cOperCode, const QVariant& nClaveEnvio,
                                   const QString& sCaja) {
    return Insercion("OperacionParalelaProducto", kColumnasProducto,
                     ValoresProducto(linea, cOperCode, nClaveEnvio, sCaja));
}

bool PuntoGuardado(Conexion& cnn, const QString& nombre) {
    return objDBAdmin.EjecutarSentencia(cnn, Sentencia("SAVEPOINT " + nombre), false);
}

bool LiberarPunto(Conexion& cnn, const QString& nombre) {
    return objDBAdmin.EjecutarSentencia(cnn, Sentencia("RELEASE SAVEPOINT " + nombre), false);
}

void VolverAlPunto(Conexion& cnn, const QString& nombre) {
    objDBAdmin.EjecutarSentencia(cnn, Sentencia("ROLLBACK TO SAVEPOINT " + nombre), false);
    LiberarPunto(cnn, nombre);
}

bool SubirTurnosCerrados(frmUpdt& w) {
    // The customer look-ups of the rows sent open the customer database;
    // the upload lets go of what it opened.
    const bool bAbierta = bConectadoCliente;
    const bool bBien = Subida(w).Ejecutar();
    if (!bAbierta && bConectadoCliente) SoltarBDCliente();
    return bBien;
}

void UsarDetencion(std::function<bool()> detener) { g_detener = std::move(detener); }

}  // namespace SubidaTurnos
