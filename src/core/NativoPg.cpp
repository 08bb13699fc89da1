/*
 * Runs statements, bulk COPY loads and row-by-row queries through libpq on the connection that
 * QtSql's PostgreSQL driver already holds open. Manejador takes the raw handle out of the driver;
 * EjecutarEnlazado and Sesion then send values as text parameters built by Parametros, and
 * Resultado owns and decodes what comes back. Two conversions live side by side: a plain one
 * (TextoDeValor, Valor) and one that mirrors QtSql's driver (TextoComoQt, ValorComoQt). Since the
 * connection is shared with QtSql, each command's results must be read to the end before another
 * one starts.
 */
#include "core/NativoPg.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <vector>

#include <poll.h>

#include "core/NativoPgBiblioteca.h"
#include "core/PuntoFallo.h"

namespace NativoPg {

// The pointer is borrowed: the driver still owns the connection and closes it, so it must not be
// finished here nor kept past the database's closing.
pg_conn* Manejador(const QSqlDatabase& db) {
    if (!db.isValid() || !db.isOpen() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    // The driver names the type by its struct ("pg_conn*") or its typedef.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    if (!BibliotecaCargada()) return nullptr;
    // The variant holds the pointer itself, so its data is the address of a PGconn*, hence the
    // extra dereference.
    return *static_cast<PGconn* const*>(h.data());
}

bool EnTransaccion(const QSqlDatabase& db) {
    PGconn* pg = Manejador(db);
    if (!pg) return false;
    const PGTransactionStatusType estado = PQtransactionStatus(pg);
    // A transaction that failed (INERROR) counts too, since it stays open on the server until it
    // is rolled back.
    return estado == PQTRANS_INTRANS || estado == PQTRANS_INERROR || estado == PQTRANS_ACTIVE;
}

bool SinNovedades(const QSqlDatabase& db) {
    PGconn* pg = Manejador(db);
    // Only an idle connection can be judged: with a statement or transaction under way, silence on
    // the socket would say nothing about its state.
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE) return false;
    pollfd enlace{PQsocket(pg), POLLIN | POLLRDHUP, 0};
    // No event at all: nothing to read, no end of the link, no error.
    return enlace.fd >= 0 && ::poll(&enlace, 1, 0) == 0;
}

// Turns QtSql's positional marks into libpq's: "a = ? AND b = 'x?' AND c = ?" becomes "a = $1 AND
// b = 'x?' AND c = $2". A doubled quote inside a literal closes it and opens it again at once, so
// the state stays right.
QString Numerar(const QString& sql) {
    QString r;
    r.reserve(sql.size() + 16);
    int n = 0;
    QChar comilla;  // the quote of the literal or name under way, if any
    for (const QChar c : sql) {
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
            r += c;
        } else if (c == u'\'' || c == u'"') {
            comilla = c;
            r += c;
        } else if (c == u'?') {
            r += u'$' + QString::number(++n);
        } else {
            r += c;
        }
    }
    return r;
}

// Returns false only for null, leaving `texto` as it was. In Qt 6 a variant holding a null QString
// is not itself null, so here it gives an empty text; NuloComoQt is the stricter test.
bool TextoDeValor(const QVariant& valor, QByteArray& texto) {
    if (valor.isNull()) return false;
    switch (valor.typeId()) {
    case QMetaType::Bool: texto = valor.toBool() ? "1" : "0"; return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: texto = QByteArray::number(valor.toLongLong()); return true;
    case QMetaType::QDateTime: {
        // The engine's conversion decides how a date and time is written, and may itself answer
        // null.
        const QVariant v = ValorParaMotor(valor, Motor::PostgreSQL);
        if (v.isNull()) return false;
        texto = v.toString().toUtf8();
        return true;
    }
    case QMetaType::QDate: texto = valor.toDate().toString("yyyy-MM-dd").toUtf8(); return true;
    default: texto = valor.toString().toUtf8(); return true;
    }
}

// ---- COPY rows ----------------------------------------------------------------------

void FilasCopia::Campo(const QVariant& valor) {
    QByteArray t;
    if (TextoDeValor(valor, t)) CampoTexto(t);
    else CampoNulo();
}

// The unescaped \N is COPY's null mark. A text that happens to read \N goes through CampoTexto,
// which doubles its backslash, so the two never mix.
void FilasCopia::CampoNulo() {
    if (!m_primero) m_datos += '\t';
    m_primero = false;
    m_datos += "\\N";
}

void FilasCopia::CampoTexto(QByteArrayView texto) {
    if (!m_primero) m_datos += '\t';
    m_primero = false;
    // Runs of plain bytes go in one append; only the four special ones are
    // written escaped.
    const char* p = texto.data();
    // `desde` marks the start of the run not yet appended. For a, tab, b: "a" is appended at the
    // tab, then the two characters \t, and the "b" left over goes in after the loop.
    const char* fin = p + texto.size();
    const char* desde = p;
    for (; p < fin; ++p) {
        const char c = *p;
        if (c != '\\' && c != '\t' && c != '\n' && c != '\r') continue;
        m_datos.append(desde, p - desde);
        m_datos += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        desde = p + 1;
    }
    m_datos.append(desde, fin - desde);
}

// Ends the row and makes the next field the first again, so that it gets no tab before it. Fields
// added one by one need this call after the last of them.
void FilasCopia::FinFila() {
    m_datos += '\n';
    m_primero = true;
    ++m_filas;
}

void FilasCopia::Fila(const QVariantList& valores) {
    for (const QVariant& v : valores) Campo(v);
    FinFila();
}

// ---- results ------------------------------------------------------------------------

Resultado::~Resultado() {
    if (m_r) PQclear(m_r);
}
// Takes ownership of `r` and frees the result held before, which ends every pointer Crudo gave
// from it. The result already held must not be passed in again.
void Resultado::Tomar(pg_result* r) {
    if (m_r) PQclear(m_r);
    m_r = r;
}
int Resultado::Filas() const { return m_r ? PQntuples(m_r) : 0; }
int Resultado::Columnas() const { return m_r ? PQnfields(m_r) : 0; }
bool Resultado::EsNulo(int fila, int col) const { return PQgetisnull(m_r, fila, col) != 0; }
// Points into the result's own memory: valid until the next Tomar or the destructor.
const char* Resultado::Crudo(int fila, int col) const { return PQgetvalue(m_r, fila, col); }
int Resultado::Largo(int fila, int col) const { return PQgetlength(m_r, fila, col); }
QString Resultado::Texto(int fila, int col) const {
    return EsNulo(fila, col) ? QString() : QString::fromUtf8(Crudo(fila, col), Largo(fila, col));
}
// A null field reads as 0, because libpq gives an empty string for it; ask EsNulo first where the
// difference matters. Text that is no whole number also gives 0.
qint64 Resultado::Entero(int fila, int col) const { return QByteArray(Crudo(fila, col)).toLongLong(); }
double Resultado::Real(int fila, int col) const { return QByteArray(Crudo(fila, col)).toDouble(); }
// Integers of any width come as qint64 and numeric as double, so a numeric with more digits than a
// double holds is rounded. Texto gives it exactly.
QVariant Resultado::Valor(int fila, int col) const {
    if (EsNulo(fila, col)) return QVariant();
    switch (PQftype(m_r, col)) {
    case 20:  // int8
    case 21:  // int2
    case 23:  // int4
        return QVariant(Entero(fila, col));
    case 700:   // float4
    case 701:   // float8
    case 1700:  // numeric
        return QVariant(Real(fila, col));
    case 16:  // bool
        return QVariant(Crudo(fila, col)[0] == 't');
    default: return QVariant(Texto(fila, col));
    }
}

// Statements that report no row count give an empty text, hence 0.
int Resultado::FilasAfectadas() const { return m_r ? QByteArray(PQcmdTuples(m_r)).toInt() : 0; }

namespace {

// The type QtSql's driver gives a column of a server type (its nulls take it too).
QMetaType TipoComoQt(Oid tipo) {
    // Must stay in step with ValorComoQt below, case by case. One difference is there already: a
    // null of type 20 is a signed qlonglong, while a value of it that is not negative comes
    // unsigned.
    switch (tipo) {
    case 16: return QMetaType::fromType<bool>();
    case 20: return QMetaType::fromType<qlonglong>();
    case 21:
    case 23: return QMetaType::fromType<int>();
    case 700:
    case 701:
    case 1700: return QMetaType::fromType<double>();
    case 1082: return QMetaType::fromType<QDate>();
    case 1083:
    case 1266: return QMetaType::fromType<QTime>();
    case 1114:
    case 1184: return QMetaType::fromType<QDateTime>();
    case 17: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

}  // namespace

// Unlike Valor, keeps int apart from bigint, gives dates and times their Qt types, and returns a
// null that still carries the column's type.
QVariant Resultado::ValorComoQt(int fila, int col) const {
    const Oid tipo = PQftype(m_r, col);
    if (EsNulo(fila, col)) return QVariant(TipoComoQt(tipo));
    const char* crudo = Crudo(fila, col);
    const int largo = Largo(fila, col);
    // Wraps the result's memory without a copy, so nothing returned may refer to it; each case
    // below builds a value of its own.
    const QByteArray texto = QByteArray::fromRawData(crudo, largo);
    switch (tipo) {
    case 16: return QVariant(crudo[0] == 't');
    // The driver gives a negative bigint as signed, any other unsigned.
    case 20: return crudo[0] == '-' ? QVariant(texto.toLongLong()) : QVariant(texto.toULongLong());
    case 21:
    case 23: return QVariant(texto.toInt());
    case 700:
    case 701:
    case 1700: return QVariant(texto.toDouble());
    case 1082: return QVariant(QDate::fromString(QString::fromLatin1(texto), Qt::ISODate));
    case 1083:
    case 1266: return QVariant(QTime::fromString(QString::fromLatin1(texto), Qt::ISODate));
    case 1114:
    case 1184: {
        // A timestamp reads as the wall-clock time it holds; one with its
        // offset (timestamptz) as the same instant on the station's clock.
        QString t = QString::fromLatin1(texto);
        t.replace(u' ', u'T');
        QDateTime d = QDateTime::fromString(t, Qt::ISODate);
        // Text without an offset is parsed as local time already and stays untouched; only one
        // with an offset is converted.
        if (d.isValid() && d.timeSpec() != Qt::LocalTime) d = d.toLocalTime();
        return QVariant(d);
    }
    case 17: {
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(crudo), &n);
        // libpq returns null when it runs out of memory; the field then reads as empty bytes.
        // Otherwise the buffer is libpq's and goes back through PQfreemem once copied.
        if (!bytes) return QVariant(QByteArray());
        const QByteArray b(reinterpret_cast<const char*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return QVariant(b);
    }
    default: return QVariant(QString::fromUtf8(texto));
    }
}

QString Resultado::NombreColumna(int col) const { return QString::fromUtf8(PQfname(m_r, col)); }

// Ignores case, and with repeated names gives the first column; -1 when there is none or no result
// is held.
int Resultado::Columna(const char* nombre) const {
    if (!m_r) return -1;
    const int n = PQnfields(m_r);
    for (int i = 0; i < n; ++i)
        if (qstricmp(PQfname(m_r, i), nombre) == 0) return i;
    return -1;
}

// ---- session ---------------------------------------------------------------------

namespace {

// Every result still pending on the connection, discarded.
void Vaciar(PGconn* pg) {
    while (PGresult* r = PQgetResult(pg)) PQclear(r);
}

// A value QtSql binds as null: no value, or a null string, bytes, date or time.
bool NuloComoQt(const QVariant& v) {
    // This sees only a variant without a value; a null string or date inside a variant has to be
    // asked of the type itself, as below.
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    default: return false;
    }
}

// A value as QtSql's driver binds it (see EjecutarEnlazado); false for null.
bool TextoComoQt(const QVariant& valor, QByteArray& texto) {
    // Converted first, so that the null test and the type checks see the value that is really
    // sent.
    const QVariant v = ValorParaMotor(valor, Motor::PostgreSQL);
    if (NuloComoQt(v)) return false;
    // TextoDeValor would write "1" or "0" here, which a text column would store as such.
    if (v.typeId() == QMetaType::Bool) {
        texto = v.toBool() ? "true" : "false";
        return true;
    }
    // Bytes in bytea's hex form, as the driver writes them.
    if (v.typeId() == QMetaType::QByteArray) {
        texto = "\\x" + v.toByteArray().toHex();
        return true;
    }
    return TextoDeValor(v, texto);
}

// The values' texts and the pointers libpq takes for them (a null value's
// pointer is null): as TextoDeValor writes them, or as QtSql's driver binds
// them.
struct Parametros {
    explicit Parametros(const QVariantList& valores, bool bComoQt = false) {
        // Both vectors get their full size before any pointer is taken, since growing `textos`
        // later could move the texts. The object must outlive the libpq call that uses `punteros`.
        textos.resize(size_t(valores.size()));
        punteros.resize(size_t(valores.size()), nullptr);
        for (int i = 0; i < valores.size(); ++i)
            if ((bComoQt ? TextoComoQt : TextoDeValor)(valores[i], textos[size_t(i)]))
                punteros[size_t(i)] = textos[size_t(i)].constData();
    }
    std::vector<QByteArray> textos;
    std::vector<const char*> punteros;
};

// A statement's numbered text as libpq takes it, in `propio` or kept. The
// station sends the same few short statements again and again: each is
// numbered once per thread (the few hundred kept are let go all at once when
// more come); a long one (a batch of rows) is numbered each time, which its
// own work dwarfs, and never kept.
const QByteArray& NumeradaUtf8(const QString& sql, QByteArray& propio) {
    constexpr int kGuardadas = 512;
    constexpr qsizetype kLargoGuardado = 2048;
    // The answer refers to `propio` here, and to the thread's table otherwise. The caller uses it
    // before numbering another statement, as a clear of the table would end it.
    if (sql.size() > kLargoGuardado) return propio = Numerar(sql).toUtf8();
    thread_local QHash<QString, QByteArray> numeradas;
    const auto it = numeradas.constFind(sql);
    if (it != numeradas.constEnd()) return *it;
    if (numeradas.size() >= kGuardadas) numeradas.clear();
    return *numeradas.insert(sql, Numerar(sql).toUtf8());
}

}  // namespace

// NoDisponible means that nothing was sent and `error` was not touched, so the caller may still
// run the statement another way. After Fallido the statement was handed to libpq, `error` is
// filled and `resultado` keeps what it had.
Envio EjecutarEnlazado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores, Resultado& resultado,
                       QSqlError& error) {
    PGconn* pg = Manejador(db);
    // A statement of QtSql's own still under way on the connection keeps it.
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) == PQTRANS_ACTIVE) return Envio::NoDisponible;
    const Parametros p(valores, true);
    QByteArray propio;
    const QByteArray& texto = NumeradaUtf8(sql, propio);
    PGresult* r =
        PQexecParams(pg, texto.constData(), int(p.punteros.size()), nullptr, p.punteros.data(), nullptr, nullptr, 0);
    const ExecStatusType estado = PQresultStatus(r);
    if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) {
        resultado.Tomar(r);
        return Envio::Hecho;
    }
    // A null result (no memory, or nothing could be sent) leaves its message on the connection.
    // The texts are copied before PQclear frees the memory they lie in.
    const QString mensaje = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
    const char* estadoSql = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString codigo = estadoSql ? QString::fromLatin1(estadoSql) : QString();
    PQclear(r);
    // A connection that broke under the statement reports no SQLSTATE.
    const bool perdida = PQstatus(pg) == CONNECTION_BAD;
    // Only a lost connection without a code is a ConnectionError. When the server gives a code
    // before closing, such as 57P01, the error stays a StatementError and the code tells the case.
    error = QSqlError(QStringLiteral("QPSQL: no se pudo ejecutar la sentencia"),
                      mensaje.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : mensaje,
                      perdida && codigo.isEmpty() ? QSqlError::ConnectionError : QSqlError::StatementError, codigo);
    return Envio::Fallido;
}

Sesion::Sesion(Conexion& cnn) : m_cnn(cnn) {
    // Read once, so a Sesion must not outlive the open connection it was made on. Ejecutar,
    // AbrirCopia and Recorrer report a missing handle as a failure.
    if (cnn.motor() == Motor::PostgreSQL) m_pg = Manejador(cnn.db());
}

// Notes the failure and always returns false, so that callers can end with "return Fallo(...)" or
// use it in a condition.
bool Sesion::Fallo(const QString& sql, const QString& texto, bool escritura, const QString& sqlstate) {
    objDBAdmin.AnotarFallo(m_cnn, QSqlError(QString(), texto.trimmed(), QSqlError::StatementError, sqlstate), sql,
                           escritura);
    return false;
}

bool Sesion::FalloNulo(const QString& sql, bool escritura) {
    objDBAdmin.AnotarFallo(m_cnn,
                           QSqlError(QString(), QString::fromUtf8("un valor es un texto con un carácter nulo (U+0000)"),
                                     QSqlError::StatementError, QString::fromLatin1(kCodigoTextoNulo)),
                           sql, escritura);
    return false;
}

// The SQL goes as it is, with $1, $2 marks already in it; Numerar is not applied here. On failure
// `resultado` keeps its earlier content.
bool Sesion::Ejecutar(const QString& sql, const QVariantList& valores, Resultado* resultado) {
    if (!m_pg) return Fallo(sql, QStringLiteral("sin conexión PostgreSQL"), true);
    // Text parameters reach libpq as strings ended by a zero byte, so a U+0000 inside one would
    // cut it short unnoticed. The statement is refused instead.
    if (ValorConNulo(valores) >= 0) return FalloNulo(sql, true);
    const QByteArray texto = sql.toUtf8();
    const Parametros p(valores);
    PGresult* r =
        PQexecParams(m_pg, texto.constData(), int(p.punteros.size()), nullptr, p.punteros.data(), nullptr, nullptr, 0);
    const ExecStatusType estado = PQresultStatus(r);
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
        const QString error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return Fallo(sql, error, true);
    }
    // Reached by commands without rows; an INSERT ... RETURNING answers PGRES_TUPLES_OK and passes
    // by.
    if (estado == PGRES_COMMAND_OK) PuntoFallo::TrasEscritura();
    // One of the two must take the result: the caller's object becomes its owner, or it is freed
    // here.
    if (resultado) resultado->Tomar(r);
    else PQclear(r);
    return true;
}

// Sends the rows in pieces of 1 MiB: 2.5 MiB go as two full pieces and a half one. With no rows,
// the copy is still opened and closed, and succeeds.
bool Sesion::Copiar(const QString& sqlCopia, const FilasCopia& filas, bool anotar) {
    if (!AbrirCopia(sqlCopia, anotar)) return false;
    const QByteArray& datos = filas.Datos();
    constexpr qsizetype kTrozo = 1 << 20;
    bool enviado = true;
    for (qsizetype i = 0; enviado && i < datos.size(); i += kTrozo)
        enviado = EnviarCopia(QByteArrayView(datos.constData() + i, std::min(kTrozo, datos.size() - i)));
    // Called even after a failed send: once AbrirCopia has succeeded, the connection stays in copy
    // mode until the copy is ended.
    return CerrarCopia(sqlCopia, anotar, enviado);
}

// Puts the connection in copy mode; after true, the caller must finish with CerrarCopia before any
// other statement. With `anotar` false a failure returns false without being noted.
bool Sesion::AbrirCopia(const QString& sqlCopia, bool anotar) {
    if (!m_pg) return anotar && Fallo(sqlCopia, QStringLiteral("sin conexión PostgreSQL"), true);
    PGresult* r = PQexec(m_pg, sqlCopia.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        const QString error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        Vaciar(m_pg);
        return anotar && Fallo(sqlCopia, error, true);
    }
    PQclear(r);
    return true;
}

bool Sesion::EnviarCopia(QByteArrayView datos) {
    // An empty piece counts as sent. The length goes to libpq as an int, so a single piece must
    // stay below 2 GiB.
    return datos.isEmpty() || PQputCopyData(m_pg, datos.data(), int(datos.size())) == 1;
}

bool Sesion::CerrarCopia(const QString& sqlCopia, bool anotar, bool enviado) {
    QString error;
    // A message instead of null makes the server fail the COPY, so the rows already sent are not
    // stored.
    if (PQputCopyEnd(m_pg, enviado ? nullptr : "envío interrumpido") != 1)
        error = QString::fromUtf8(PQerrorMessage(m_pg));
    PGresult* r = PQgetResult(m_pg);
    // The first error found is kept: one from ending the copy comes before the server's answer,
    // and the connection's own message is the last resort.
    if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty()) error = QString::fromUtf8(PQresultErrorMessage(r));
    if (error.isEmpty() && !enviado) error = QString::fromUtf8(PQerrorMessage(m_pg));
    PQclear(r);
    // libpq takes no new command until PQgetResult has returned null, so the rest is read whatever
    // the outcome.
    Vaciar(m_pg);
    if (!error.isEmpty() || !enviado) return anotar && Fallo(sqlCopia, error, true);
    PuntoFallo::TrasEscritura();
    return true;
}

// Hands the rows over as they arrive, without holding the whole answer in memory. `fila` is good
// only during the call, as the next row replaces it, and `porFila` must not run statements on this
// connection. False may come after some rows were already delivered, so the caller must be ready
// to drop them.
bool Sesion::Recorrer(const QString& sql, const QVariantList& valores,
                      const std::function<void(const Resultado& fila)>& porFila) {
    if (!m_pg) return Fallo(sql, QStringLiteral("sin conexión PostgreSQL"), false);
    if (ValorConNulo(valores) >= 0) return FalloNulo(sql, false);
    const QByteArray texto = sql.toUtf8();
    const Parametros p(valores);
    // Single-row mode can only be set right after sending, before the first PQgetResult.
    if (!PQsendQueryParams(m_pg, texto.constData(), int(p.punteros.size()), nullptr, p.punteros.data(), nullptr,
                           nullptr, 0) ||
        !PQsetSingleRowMode(m_pg)) {
        const QString error = QString::fromUtf8(PQerrorMessage(m_pg));
        Vaciar(m_pg);
        return Fallo(sql, error, false);
    }
    QString error, sqlstate;
    Resultado fila;
    // Runs until null even after an error, which leaves the connection free for the next
    // statement; rows that follow an error are freed without being handed over.
    while (PGresult* r = PQgetResult(m_pg)) {
        const ExecStatusType estado = PQresultStatus(r);
        if (estado == PGRES_SINGLE_TUPLE && error.isEmpty()) {
            fila.Tomar(r);
            porFila(fila);
            continue;
        }
        // PGRES_TUPLES_OK is the normal end here: a last result without rows, after the single
        // ones.
        if (estado != PGRES_TUPLES_OK && estado != PGRES_SINGLE_TUPLE && error.isEmpty()) {
            error = QString::fromUtf8(PQresultErrorMessage(r));
            // What the server says of it (a statement cancelled, a lost
            // connection, ...), for the message.
            if (const char* c = PQresultErrorField(r, PG_DIAG_SQLSTATE)) sqlstate = QString::fromLatin1(c);
        }
        PQclear(r);
    }
    return error.isEmpty() || Fallo(sql, error, false, sqlstate);
}

}  // namespace NativoPg
