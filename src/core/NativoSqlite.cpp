/*
 * Borrows the sqlite3 handle from QtSql's driver and runs statements on it directly. Manejador
 * checks that the handle really is SQLite's, and the connection-wide helpers go through it. A
 * Consulta prepares its statement on construction, then is bound, stepped and read, and finalized
 * on destruction; Reiniciar allows another round. Failures gather in m_fallo, while the error text
 * and the change count belong to the connection, so they must be read before anything else runs on
 * it.
 */
#include "core/NativoSqlite.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>

namespace NativoSqlite {

sqlite3* Manejador(const QSqlDatabase& db) {
    if (!db.isValid() || !db.isOpen() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    // The cast below is valid only for a variant holding exactly this type, so the type name is
    // compared first; data() points at the stored pointer, hence the extra dereference.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.data());
}

bool EnTransaccion(const QSqlDatabase& db) {
    sqlite3* h = Manejador(db);
    // SQLite turns autocommit off between BEGIN and COMMIT or ROLLBACK, so 0 means a transaction
    // is open.
    return h && sqlite3_get_autocommit(h) == 0;
}

void SinCopiaAlCerrar(const QSqlDatabase& db) {
    if (sqlite3* h = Manejador(db)) sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void PermitirCopiaAlCerrar(const QSqlDatabase& db) {
    if (sqlite3* h = Manejador(db)) sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

bool CopiaAlCerrar(const QSqlDatabase& db) {
    sqlite3* h = Manejador(db);
    int sinCopia = 1;
    // A value of -1 changes nothing and only writes the current setting into sinCopia.
    return h && sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, -1, &sinCopia) == SQLITE_OK && sinCopia == 0;
}

Consulta::Consulta(sqlite3* db, const QString& sql) : m_db(db) {
    if (!m_db) {
        m_fallo = true;
        return;
    }
    const QByteArray texto = sql.toUtf8();
    // Only the first statement in the text is compiled, since no tail pointer is passed. A failed
    // prepare sets m_fallo, so Ejecutar() later returns false without running anything.
    if (sqlite3_prepare_v2(m_db, texto.constData(), int(texto.size()), &m_st, nullptr) != SQLITE_OK) {
        m_st = nullptr;
        m_fallo = true;
    }
}

Consulta::~Consulta() {
    if (m_st) sqlite3_finalize(m_st);
}

void Consulta::Enlazar(int pos, const QVariant& valor) {
    if (!m_st) return;
    // Tested before the type, so a null of any type binds NULL and not 0 or an empty text.
    if (valor.isNull()) return EnlazarNulo(pos);
    switch (valor.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return EnlazarEntero(pos, valor.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return EnlazarReal(pos, valor.toDouble());
    default: return EnlazarTexto(pos, valor.toString());
    }
}

void Consulta::EnlazarEntero(int pos, qint64 valor) {
    if (m_st) sqlite3_bind_int64(m_st, pos, valor);
}

void Consulta::EnlazarReal(int pos, double valor) {
    if (m_st) sqlite3_bind_double(m_st, pos, valor);
}

void Consulta::EnlazarTexto(int pos, const QString& valor) {
    if (!m_st) return;
    const QByteArray b = valor.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, because b is destroyed on return, before
    // the statement runs.
    sqlite3_bind_text(m_st, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void Consulta::EnlazarNulo(int pos) {
    if (m_st) sqlite3_bind_null(m_st, pos);
}

bool Consulta::Paso() {
    if (!m_st) return false;
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) m_fallo = true;
    return false;
}

bool Consulta::Ejecutar() {
    while (Paso()) {
    }
    return !m_fallo;
}

void Consulta::Reiniciar() {
    if (!m_st) return;
    sqlite3_reset(m_st);
    // A reset alone keeps the old bindings; clearing them makes a position not bound again NULL
    // instead of the previous row's value.
    sqlite3_clear_bindings(m_st);
    m_fallo = false;
}

int Consulta::Cambios() const { return m_db ? sqlite3_changes(m_db) : 0; }

QString Consulta::Error() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("sin conexión SQLite");
}

QSqlError Consulta::ErrorSql() const {
    return QSqlError(QString(), Error(), QSqlError::StatementError,
                     m_db ? QString::number(sqlite3_extended_errcode(m_db)) : QString());
}

int Consulta::Columnas() const { return m_st ? sqlite3_column_count(m_st) : 0; }
QString Consulta::NombreColumna(int col) const { return QString::fromUtf8(sqlite3_column_name(m_st, col)); }
// Ask before reading the column as another type: after a conversion SQLite leaves the reported
// type undefined.
bool Consulta::EsNulo(int col) const { return sqlite3_column_type(m_st, col) == SQLITE_NULL; }
namespace {
Tipo TipoDe(int t) {
    switch (t) {
    case SQLITE_INTEGER: return Tipo::Entero;
    case SQLITE_FLOAT: return Tipo::Real;
    case SQLITE_TEXT: return Tipo::Texto;
    case SQLITE_BLOB: return Tipo::Binario;
    default: return Tipo::Nulo;
    }
}
}  // namespace

Tipo Celda::TipoValor() const { return TipoDe(sqlite3_value_type(m_v)); }
bool Celda::EsNulo() const { return sqlite3_value_type(m_v) == SQLITE_NULL; }
bool Celda::EsNumero() const {
    const int t = sqlite3_value_type(m_v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}
qint64 Celda::Entero() const { return sqlite3_value_int64(m_v); }
double Celda::Real() const { return sqlite3_value_double(m_v); }
QByteArrayView Celda::Bytes() const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(m_v));
    // The length is taken after the text call, which may convert the value: an integer 42 becomes
    // "42", 2 bytes.
    return p ? QByteArrayView(p, sqlite3_value_bytes(m_v)) : QByteArrayView();
}

Celda Consulta::Columna(int col) const { return Celda(sqlite3_column_value(m_st, col)); }

qint64 Consulta::Entero(int col) const { return sqlite3_column_int64(m_st, col); }
double Consulta::Real(int col) const { return sqlite3_column_double(m_st, col); }

QString Consulta::Texto(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, col)) : QString();
}

QVariant Consulta::Valor(int col) const {
    switch (sqlite3_column_type(m_st, col)) {
    case SQLITE_INTEGER: return QVariant(Entero(col));
    case SQLITE_FLOAT: return QVariant(Real(col));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(Texto(col));
    }
}

// Measured on the absolute path in encoded bytes, not characters. With a limit of 512 and the 8
// bytes of "-journal", *maximo is 504: a path of 504 bytes passes and one of 505 is refused. Both
// outputs are filled in either case.
bool RutaAdmitida(const QString& archivo, int* largo, int* maximo) {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const int mayor = vfs ? vfs->mxPathname : 512;
    const int n = int(QFile::encodeName(QFileInfo(archivo).absoluteFilePath()).size());
    if (largo) *largo = n;
    if (maximo) *maximo = mayor - int(sizeof("-journal") - 1);
    return n + int(sizeof("-journal") - 1) <= mayor;
}

}  // namespace NativoSqlite
