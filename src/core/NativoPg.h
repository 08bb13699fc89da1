// The libpq API under a PostgreSQL connection QtSql already holds: for bulk
// work where QtSql's per-statement cost dominates (COPY of many rows, reads
// of whole tables). The statements run inside whatever transaction the
// connection has open, so they take part in the recording rule like any
// other statement; each successful write counts for the crash tests as the
// database object's own do. A failure's server text and its statement go to
// the error log (Err_yyyymmdd.log) only.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/BaseDatos.h"

struct pg_conn;
struct pg_result;

namespace NativoPg {

// The library handle of an open PostgreSQL connection; nullptr for any other
// engine or a closed connection.
pg_conn* Manejador(const QSqlDatabase& db);

// A transaction is open on the connection (begun and not yet ended, a
// failed one included).
bool EnTransaccion(const QSqlDatabase& db);

// An idle connection (no transaction open) on which the server has said
// nothing since its last answer and which it has not closed: still usable,
// as far as can be told without a round trip (a server stopped or
// restarted, or a session ended by it, closes the connection, and that
// shows here at once). False when it cannot be told so (another engine, no
// library, a transaction open, anything to read).
bool SinNovedades(const QSqlDatabase& db);

// A statement written with "?" marks with the marks numbered as libpq wants
// them ($1, $2...); a "?" inside a quoted literal or name is left as it is.
QString Numerar(const QString& sql);

// A value in the server's text form, as parameter or COPY field: dates and
// times as the station's wall-clock text (as the database object sends
// them), yes/no as 1/0. False for a null value.
bool TextoDeValor(const QVariant& valor, QByteArray& texto);

// Rows for COPY ... FROM STDIN in the text format: fields separated by tabs,
// rows ended by a newline, backslash, tab, newline and carriage return
// escaped, null as \N.
class FilasCopia {
public:
    void Campo(const QVariant& valor);
    // A field already in the server's text form (escaped here), or null: for
    // rows written straight from another library's values.
    void CampoTexto(QByteArrayView texto);
    void CampoNulo();
    void FinFila();
    void Fila(const QVariantList& valores);
    const QByteArray& Datos() const { return m_datos; }
    int Filas() const { return m_filas; }

private:
    QByteArray m_datos;
    bool m_primero = true;
    int m_filas = 0;
};

// How a statement sent in one round trip ended.
enum class Envio {
    Hecho,
    Fallido,      // the server refused it, or the connection is gone: see `error`
    NoDisponible  // not sent (no library, or the connection is busy): use QtSql's own path
};

class Resultado;

// One result, read by row (0-based) and column (0-based).
class Resultado {
public:
    friend Envio EjecutarEnlazado(const QSqlDatabase&, const QString&, const QVariantList&, Resultado&, QSqlError&);
    Resultado() = default;
    ~Resultado();
    Resultado(const Resultado&) = delete;
    Resultado& operator=(const Resultado&) = delete;
    int Filas() const;
    int Columnas() const;
    bool EsNulo(int fila, int col) const;
    QString Texto(int fila, int col) const;
    qint64 Entero(int fila, int col) const;
    double Real(int fila, int col) const;
    // The raw text of the field (valid while the result lives).
    const char* Crudo(int fila, int col) const;
    int Largo(int fila, int col) const;
    // The field as QtSql would give it: whole numbers as qlonglong, other
    // numbers as double, yes/no as bool, the rest as text; null when null.
    QVariant Valor(int fila, int col) const;
    // The field in the very type and form QtSql's PostgreSQL driver gives
    // it (whole numbers as int or 64-bit, numbers with decimals as double,
    // dates and times as QDate, QTime and QDateTime on the station's clock,
    // bytea as bytes, the rest as text), and a null of that type when null:
    // what the database object's recordsets hold whichever way they were read.
    QVariant ValorComoQt(int fila, int col) const;
    // The rows a write touched.
    int FilasAfectadas() const;
    QString NombreColumna(int col) const;
    // The column's position by name (as the server spells it), -1 when absent.
    int Columna(const char* nombre) const;

private:
    friend class Sesion;
    void Tomar(pg_result* r);
    pg_result* m_r = nullptr;
};

// Runs `sql` (written with "?" marks) with `valores` bound as protocol
// parameters, parse, bind and run sent together in one round trip, inside
// whatever transaction the connection has open. The marks take the types the
// server infers from where they stand, and each value goes as the text a
// statement QtSql prepares would bind (a null string, date or bytes as null,
// yes/no as true/false), so a statement means the same either way. A failure
// comes back in `error` as QtSql's driver reports one (the server's SQLSTATE
// as its native code, a connection gone as a connection error); nothing is
// logged here.
Envio EjecutarEnlazado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores, Resultado& resultado,
                       QSqlError& error);

// The libpq session of a Conexion on PostgreSQL.
class Sesion {
public:
    explicit Sesion(Conexion& cnn);
    bool Valida() const { return m_pg != nullptr; }

    // Runs `sql` ($1, $2... marks) with `valores` bound as protocol
    // parameters; a query's rows go to `resultado` when given. False on a
    // failure (logged).
    bool Ejecutar(const QString& sql, const QVariantList& valores = {}, Resultado* resultado = nullptr);
    // "COPY t (columns) FROM STDIN" with `filas`. False on a failure (logged
    // unless `anotar` is false: the caller takes another way then).
    bool Copiar(const QString& sqlCopia, const FilasCopia& filas, bool anotar = true);
    // The same in steps, for rows sent while they are still being written
    // (the server takes them in meanwhile): opened, sent piece by piece,
    // closed (`enviado` false: given up, the COPY refused). Nothing else runs
    // on the session in between.
    bool AbrirCopia(const QString& sqlCopia, bool anotar = true);
    bool EnviarCopia(QByteArrayView datos);
    bool CerrarCopia(const QString& sqlCopia, bool anotar = true, bool enviado = true);
    // Runs a query and hands its rows one at a time, as the server sends
    // them, to `porFila` (a result of one row, the row 0): a read of a whole
    // table never held in memory at once. False on a failure (logged).
    bool Recorrer(const QString& sql, const QVariantList& valores,
                  const std::function<void(const Resultado& fila)>& porFila);

private:
    bool Fallo(const QString& sql, const QString& texto, bool escritura, const QString& sqlstate = QString());
    // A value that is a text holding a NUL: not sent (ValorConNulo).
    bool FalloNulo(const QString& sql, bool escritura);
    Conexion& m_cnn;
    pg_conn* m_pg = nullptr;
};

}  // namespace NativoPg
