// The sqlite3 C API under a connection QtSql already holds: for work where
// QtSql's per-row cost dominates (a pass over a whole shift, bulk inserts).
// The statements run inside whatever transaction the connection has open,
// so they take part in the recording rule like any other statement.
#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace NativoSqlite {

// The kind of value a column holds on the row read.
enum class Tipo { Nulo, Entero, Real, Texto, Binario };

// The library handle of an open SQLite connection; nullptr for any other
// engine or a closed connection.
sqlite3* Manejador(const QSqlDatabase& db);

// A transaction is open on the connection (begun and not yet ended).
bool EnTransaccion(const QSqlDatabase& db);

// Whether SQLite can open a database file of that path, its journals and
// logs beside it included: the path, in bytes, with the longest name the
// station gives a file beside it ("-journal"), within the longest path the
// library takes (*maximo; a longer one it refuses as a file it cannot
// open). *largo: the path's length in bytes.
bool RutaAdmitida(const QString& archivo, int* largo = nullptr, int* maximo = nullptr);

// Closing the connection leaves its write-ahead log as it is instead of
// copying it into the file (a file found damaged gets nothing more, a file
// not yet found whole nothing yet); PermitirCopiaAlCerrar undoes it, and
// CopiaAlCerrar tells which holds (false for any other engine).
void SinCopiaAlCerrar(const QSqlDatabase& db);
void PermitirCopiaAlCerrar(const QSqlDatabase& db);
bool CopiaAlCerrar(const QSqlDatabase& db);

// A column's value on the row read (Consulta::Columna): the cheapest way to
// read a column more than once or to test it before reading it (it takes no
// lock, so the connection must not be used by another thread meanwhile, as
// none of the station's is). Valid until the next Paso().
class Celda {
public:
    explicit Celda(sqlite3_value* v) : m_v(v) {}
    Tipo TipoValor() const;
    bool EsNulo() const;
    // An integer or a real.
    bool EsNumero() const;
    qint64 Entero() const;
    double Real() const;
    // The text as the library holds it (UTF-8), without a copy; empty for
    // NULL.
    QByteArrayView Bytes() const;

private:
    sqlite3_value* m_v;
};

// One prepared statement. Values are bound by position (1-based); columns
// are read by position (0-based) after Paso() returned true.
class Consulta {
public:
    Consulta(sqlite3* db, const QString& sql);
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    bool Valida() const { return m_st != nullptr; }
    void Enlazar(int pos, const QVariant& valor);
    void EnlazarEntero(int pos, qint64 valor);
    void EnlazarReal(int pos, double valor);
    void EnlazarTexto(int pos, const QString& valor);
    void EnlazarNulo(int pos);

    // Steps once: true when a row is ready. At the end, or on an error,
    // false; Fallo() tells which.
    bool Paso();
    // Runs to the end (for writes); false on an error.
    bool Ejecutar();
    // Ready to run again with new values (a failure of the last run
    // forgotten).
    void Reiniciar();

    bool Fallo() const { return m_fallo; }
    // Rows changed by the last write that ran on the connection.
    int Cambios() const;
    // The library's text of the last error: for the error log only.
    QString Error() const;
    // The last error as the database object notes it: the library's text
    // and its extended result code (a damaged file is told by its code).
    QSqlError ErrorSql() const;

    Celda Columna(int col) const;
    int Columnas() const;
    QString NombreColumna(int col) const;
    bool EsNulo(int col) const;
    qint64 Entero(int col) const;
    double Real(int col) const;
    QString Texto(int col) const;
    QVariant Valor(int col) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
    bool m_fallo = false;
};

}  // namespace NativoSqlite
