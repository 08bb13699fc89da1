#include "PlanesConsulta.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/NativoSqlite.h"

namespace PlanesConsulta {

// ---- the record --------------------------------------------------------------

struct Registro::Estado {
    QString archivo;  // the station's file, canonical
    std::mutex m;
    QStringList sentencias;
    QSet<QByteArray> vistas;  // each statement's text as prepared
    QSet<sqlite3*> conexiones;
    bool activo = true;
};

namespace {

// The record under way (SQLite's automatic extensions take no context).
Registro::Estado* g_registro = nullptr;
std::mutex g_m;

QString Canonica(const QString& ruta) {
    const QFileInfo f(ruta);
    const QString c = f.canonicalFilePath();
    return c.isEmpty() ? f.absoluteFilePath() : c;
}

int Traza(unsigned tipo, void* ctx, void* p, void* x) {
    auto* e = static_cast<Registro::Estado*>(ctx);
    std::lock_guard<std::mutex> l(e->m);
    if (tipo == SQLITE_TRACE_CLOSE) {
        e->conexiones.remove(static_cast<sqlite3*>(p));
        return 0;
    }
    if (!e->activo) return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const char* texto = static_cast<const char*>(x);
    // A trigger's statements are its statement's.
    if (texto && texto[0] == '-' && texto[1] == '-') return 0;
    const char* plantilla = sqlite3_sql(stmt);
    if (!plantilla) return 0;
    const QByteArray clave(plantilla);
    if (e->vistas.contains(clave)) return 0;
    e->vistas.insert(clave);
    char* expandida = sqlite3_expanded_sql(stmt);
    e->sentencias << QString::fromUtf8(expandida ? expandida : plantilla);
    sqlite3_free(expandida);
    return 0;
}

void Vigilar(Registro::Estado* e, sqlite3* db) {
    const char* ruta = sqlite3_db_filename(db, "main");
    if (!ruta || !*ruta || Canonica(QString::fromUtf8(ruta)) != e->archivo) return;
    {
        std::lock_guard<std::mutex> l(e->m);
        e->conexiones.insert(db);
    }
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, Traza, e);
}

int AlAbrir(sqlite3* db, const char**, const sqlite3_api_routines*) {
    std::lock_guard<std::mutex> l(g_m);
    if (g_registro) Vigilar(g_registro, db);
    return SQLITE_OK;
}

}  // namespace

Registro::Registro(const Conexion& cnn) : m_e(std::make_unique<Estado>()) {
    sqlite3* h = NativoSqlite::Manejador(cnn.db());
    const char* ruta = h ? sqlite3_db_filename(h, "main") : nullptr;
    m_e->archivo = ruta && *ruta ? Canonica(QString::fromUtf8(ruta)) : QString();
    {
        std::lock_guard<std::mutex> l(g_m);
        g_registro = m_e.get();
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&AlAbrir));
    for (const QString& nombre : QSqlDatabase::connectionNames())
        if (sqlite3* h = NativoSqlite::Manejador(QSqlDatabase::database(nombre, false))) Vigilar(m_e.get(), h);
}

Registro::~Registro() {
    Parar();
    // A statement of another thread may have entered the trace just before
    // it was taken off: what the trace writes into outlives the record (a
    // few bytes a record, for the program's life).
    static std::mutex m;
    static std::vector<std::unique_ptr<Estado>> retirados;
    std::lock_guard<std::mutex> l(m);
    retirados.push_back(std::move(m_e));
}

void Registro::Parar() {
    if (!m_e->activo) return;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&AlAbrir));
    {
        std::lock_guard<std::mutex> l(g_m);
        if (g_registro == m_e.get()) g_registro = nullptr;
    }
    QSet<sqlite3*> conexiones;
    {
        std::lock_guard<std::mutex> l(m_e->m);
        m_e->activo = false;
        conexiones = m_e->conexiones;
    }
    for (sqlite3* db : conexiones) sqlite3_trace_v2(db, 0, nullptr, nullptr);
}

QStringList Registro::Sentencias() const {
    std::lock_guard<std::mutex> l(m_e->m);
    return m_e->sentencias;
}

// ---- the plans ---------------------------------------------------------------

QStringList Plan(Conexion& cnn, const QString& sql) {
    sqlite3* db = NativoSqlite::Manejador(cnn.db());
    QStringList plan;
    if (!db) return plan;
    sqlite3_stmt* s = nullptr;
    const QByteArray texto = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return plan;
    }
    while (sqlite3_step(s) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    return plan;
}

namespace {

// The tables whose reads the rules look at, and how a statement names one:
// after FROM, JOIN or a comma, with or without an alias (the plan names the
// read by the alias, or by the table as the statement writes it).
const QRegularExpression& Referencias() {
    static const QRegularExpression re(
        R"((?:\bFROM|\bJOIN|,|\bUPDATE)\s+(Operacion|OperacionParalela|Operacion_Historico|OperacionParalela_Historico)\b)"
        R"((?:\s+INDEXED\s+BY\s+\w+)?(?:\s+(?:AS\s+)?(?!(?:WHERE|INDEXED|NOT|INNER|LEFT|CROSS|JOIN|ON|GROUP|ORDER|UNION|LIMIT|SET|WHEN|THEN|ELSE|END|AND|OR)\b)(\w+))?)",
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A column of a read in the statement's text: `alias.col`, or the bare
// column where the table is read without an alias.
QString Columna(const QString& alias, bool sinAlias, const QString& columna) {
    const QString calificada = QRegularExpression::escape(alias) + "\\s*\\.\\s*" + columna;
    return sinAlias ? "(?:(?<![\\w.])" + columna + "|" + calificada + ")" : "\\b" + calificada;
}

bool Tiene(const QString& sql, const QString& patron) {
    return QRegularExpression(patron, QRegularExpression::CaseInsensitiveOption).match(sql).hasMatch();
}

// What bounds a read of one of the tables in the statement.
struct Periodo {
    bool dia = false;        // a span of dates: a lower and an upper bound, or date(dOperFech) =
    bool marca = false;      // above the last closing's watermark
    bool abiertas = false;   // the open flag
    bool pendiente = false;  // not yet delivered
    bool serie = false;      // a document type and series
};

Periodo PeriodoDe(const QString& sql, const QString& alias, bool sinAlias, bool paralela) {
    const QString fecha = Columna(alias, sinAlias, "dOperFech");
    Periodo p;
    p.dia = (Tiene(sql, fecha + "\\s*>=?") && Tiene(sql, fecha + "\\s*<")) || Tiene(sql, fecha + "\\s+BETWEEN\\b") ||
            Tiene(sql, "\\bdate\\s*\\(\\s*" + fecha + "\\s*\\)\\s*=");
    p.marca = Tiene(sql, Columna(alias, sinAlias, paralela ? "cOperCode" : "cOperId") + "\\s*>");
    p.abiertas = Tiene(sql, Columna(alias, sinAlias, "cOperFlagAbierto") + "\\s*=\\s*1\\b");
    p.pendiente = Tiene(sql, "COALESCE\\s*\\(\\s*" + Columna(alias, sinAlias, "cFlagSincronizacion") +
                                 "\\s*,\\s*'0'\\s*\\)\\s*<>\\s*'1'");
    p.serie = Tiene(sql, Columna(alias, sinAlias, "cDocTipo") + "\\s*=") &&
              Tiene(sql, Columna(alias, sinAlias, "cDocSerie") + "\\s*=");
    return p;
}

// The fault of one step of a plan reading a table bounded as `p`: empty when
// it reads through what bounds it (an index searched by it).
QString FaltaDePaso(const QString& paso, const Periodo& p) {
    const bool fecha = paso.contains("_dOperFech (");
    const bool turno = paso.contains("_Abierto (") || paso.contains(QRegularExpression(R"(\browid>)"));
    const bool entero = paso.startsWith("SCAN ") && !paso.contains("COVERING INDEX") && !paso.contains("_PorEnviar");
    if (p.dia && !fecha && !(p.marca && turno)) return QString::fromUtf8("sin el índice de fecha");
    if (p.marca && !turno && !(p.dia && fecha)) return QString::fromUtf8("sin el índice del turno");
    if (p.pendiente && !paso.contains("_PorEnviar")) return QString::fromUtf8("sin el índice de lo pendiente");
    if (p.serie && !paso.contains("_Serie (")) return QString::fromUtf8("sin el índice de la serie");
    if (p.abiertas && entero) return QString::fromUtf8("lee toda la tabla");
    return QString();
}

// A read of one of the tables: what bounds it and whether the statement
// names it by an alias.
struct Lectura {
    Periodo periodo;
    bool conAlias = false;
    QStringList faltas;  // of each step of the plan reading it
    int pasos = 0;
};

}  // namespace

QStringList Faltas(Conexion& cnn, const QStringList& sentencias) {
    QStringList faltas;
    for (const QString& sql : sentencias) {
        // Each read of the tables, by the name its plan gives it.
        QHash<QString, Lectura> lecturas;
        for (auto m = Referencias().globalMatch(sql); m.hasNext();) {
            const QRegularExpressionMatch r = m.next();
            const bool sinAlias = r.captured(2).isEmpty();
            const QString nombre = sinAlias ? r.captured(1) : r.captured(2);
            const Periodo p = PeriodoDe(sql, nombre, sinAlias, r.captured(1).contains("Paralela", Qt::CaseInsensitive));
            Lectura& l = lecturas[nombre.toLower()];
            l.conAlias |= !sinAlias;
            l.periodo.dia |= p.dia;
            l.periodo.marca |= p.marca;
            l.periodo.abiertas |= p.abiertas;
            l.periodo.pendiente |= p.pendiente;
            l.periodo.serie |= p.serie;
        }
        // A statement of the search's that walks one of its indexes.
        const bool busqueda = Tiene(sql, R"(\bINDEXED\s+BY\s+ix_Producto_Busqueda)");
        if (lecturas.isEmpty() && !busqueda) continue;
        const QStringList plan = Plan(cnn, sql);
        QStringList motivos;
        for (const QString& paso : plan) {
            const QRegularExpressionMatch m = QRegularExpression(R"(^(?:SEARCH|SCAN) (\w+))").match(paso);
            if (m.hasMatch() && lecturas.contains(m.captured(1).toLower())) {
                Lectura& l = lecturas[m.captured(1).toLower()];
                ++l.pasos;
                const QString falta = FaltaDePaso(paso, l.periodo);
                if (!falta.isEmpty()) l.faltas << falta;
            }
            if (busqueda && paso.startsWith("USE TEMP B-TREE FOR ORDER BY"))
                motivos << QString::fromUtf8("sin el índice de la búsqueda");
        }
        // An alias names one read: each of its steps must keep the rule. A
        // table named bare may be read in several places of the statement,
        // not all of them bounded alike: one of its steps must.
        for (const Lectura& l : std::as_const(lecturas)) {
            const bool falla = l.conAlias ? !l.faltas.isEmpty() : l.pasos > 0 && l.faltas.size() == l.pasos;
            if (falla && !motivos.contains(l.faltas.first())) motivos << l.faltas.first();
        }
        if (!motivos.isEmpty())
            faltas << motivos.join(", ") + ": " + sql.simplified().left(160) + "\n      plan: " + plan.join(" | ");
    }
    return faltas;
}

QStringList IndicesSinEstadisticas(Conexion& cnn) {
    QStringList sin;
    sqlite3* db = NativoSqlite::Manejador(cnn.db());
    if (!db) return sin;
    sqlite3_stmt* s = nullptr;
    const char* sql =
        "SELECT m.tbl_name, m.name FROM sqlite_schema m WHERE m.type = 'index' AND m.tbl_name IN "
        "(SELECT tbl FROM sqlite_stat1) AND m.name NOT IN (SELECT idx FROM sqlite_stat1 WHERE idx IS NOT NULL) "
        "ORDER BY 1, 2";
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            sin << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "." +
                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    return sin;
}

int Informar(const char* paso, const QStringList& sentencias, Conexion& cnn) {
    const QStringList faltas = Faltas(cnn, sentencias);
    if (faltas.isEmpty()) {
        std::printf("  planes (%s): %lld sentencias leídas con EXPLAIN QUERY PLAN, cada lectura por su índice\n", paso,
                    static_cast<long long>(sentencias.size()));
        return 0;
    }
    std::printf("  planes (%s): %lld lectura(s) sin su índice  FUERA DE META\n", paso,
                static_cast<long long>(faltas.size()));
    for (const QString& f : faltas) std::printf("    %s\n", qPrintable(f));
    std::fflush(stdout);
    return int(faltas.size());
}

}  // namespace PlanesConsulta
