#include "core/BaseDatos.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdlib>
#include <unordered_map>

#include <sqlite3.h>

#include "core/BaseDatosInterno.h"
#include "core/DiarioPropio.h"
#include "core/Entorno.h"
#include "core/EsperaCentral.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "core/PuntoFallo.h"
#include "core/RegistroErrores.h"
#include "core/VerificacionBase.h"

using namespace BaseDatosInterno;

clsDBAdmin objDBAdmin;

Conexion cnnLocal;
Conexion cnnLogistica;
Conexion cnnCliente;
QString sConnectStringLogistica;
QString sConnectStringCliente;
bool bConectadoCliente = false;
bool bModoFueraLinea = false;

namespace {

int g_contadorConexiones = 0;

}  // namespace

QHash<QString, QString> BaseDatosInterno::PartesCadena(const QString& cadena) {
    QHash<QString, QString> partes;
    for (const QString& trozo : cadena.split(';')) {
        int igual = trozo.indexOf('=');
        if (igual <= 0) continue;
        partes.insert(trozo.left(igual).trimmed().toLower(), trozo.mid(igual + 1).trimmed());
    }
    return partes;
}

QString BaseDatosInterno::NombreBase(BaseConexion base) {
    switch (base) {
    case BaseConexion::Local: return QString::fromUtf8("la base de datos local (VelqaPos.db)");
    case BaseConexion::Central: return QString::fromUtf8("la base de datos central");
    case BaseConexion::Clientes: return QString::fromUtf8("la base de datos de clientes");
    case BaseConexion::Otra: break;
    }
    return QString::fromUtf8("la base de datos");
}

QString BaseDatosInterno::ArchivoLog() { return "Err_" + Ahora().toString("yyyyMMdd") + ".log"; }

namespace {

QString TextoError(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    return t;
}

// ---- failures told in Spanish ------------------------------------------------

// What to do while a database cannot be reached: a central one comes back
// by itself (the station keeps working meanwhile); the station's own does
// not.
QString SiNoVuelve(BaseConexion base) {
    return base == BaseConexion::Central || base == BaseConexion::Clientes
               ? QString::fromUtf8(" Si no vuelve a responder en unos minutos, avise al encargado de sistemas.")
               : QString::fromUtf8(" Avise al encargado de sistemas.");
}

enum class Causa { Conexion, Ocupada, Demora, Dato, Duplicado, DiscoLleno, Archivo, Otra };

Causa CausaDe(const Conexion& cnn, const QSqlError& e) {
    if (!cnn.Abierta()) return Causa::Conexion;
    const QString codigo = e.nativeErrorCode().trimmed();
    if (codigo == QLatin1String(kCodigoTextoNulo)) return Causa::Dato;
    // SQLite's driver gives its statement failures the connection type too:
    // only PostgreSQL's say the connection is gone.
    if (cnn.motor() == Motor::PostgreSQL && e.type() == QSqlError::ConnectionError && codigo.isEmpty())
        return Causa::Conexion;
    const QString texto = e.text();
    for (const char* perdida : {"server closed the connection", "no connection to the server", "terminating connection",
                                "could not send data", "could not receive data", "Driver not loaded"})
        if (texto.contains(QLatin1String(perdida), Qt::CaseInsensitive)) return Causa::Conexion;
    if (cnn.motor() == Motor::SQLite) {
        bool ok = false;
        const int extendido = codigo.toInt(&ok);
        if (!ok) return Causa::Otra;
        switch (extendido & 0xFF) {
        case 5:                         // busy
        case 6: return Causa::Ocupada;  // locked
        case 13: return Causa::DiscoLleno;
        case 8:                          // read only
        case 10:                         // I/O
        case 11:                         // corrupt
        case 14:                         // cannot open
        case 26: return Causa::Archivo;  // not a database
        case 19:  // constraint: a key taken, a value missing or not allowed; a trigger's own refusal is none
            if (extendido == 1555 || extendido == 2067) return Causa::Duplicado;
            if (extendido == 1299 || extendido == 275) return Causa::Dato;
            return Causa::Otra;
        case 18:                      // too big
        case 20:                      // mismatch
        case 25: return Causa::Dato;  // range
        default: return Causa::Otra;
        }
    }
    if (cnn.motor() == Motor::PostgreSQL) {
        if (codigo.startsWith("08") || codigo.startsWith("57P")) return Causa::Conexion;
        if (codigo == "40001" || codigo == "40P01" || codigo == "55P03") return Causa::Ocupada;
        // A statement past the session's bound (statement_timeout).
        if (codigo == "57014") return Causa::Demora;
        if (codigo == "23505") return Causa::Duplicado;
        if (codigo.startsWith("22") || codigo == "23502" || codigo == "23514") return Causa::Dato;
        if (codigo == "53100") return Causa::DiscoLleno;
        if (codigo.startsWith("53") || codigo.startsWith("58")) return Causa::Archivo;
    }
    return Causa::Otra;
}

// What the cashier is told of a failure on a connection.
QString TextoAviso(const Conexion& cnn, const QSqlError& e, bool escritura) {
    const QString base = NombreBase(cnn.Base());
    const QString inicio =
        (escritura ? QString::fromUtf8("No se pudo grabar en ") : QString::fromUtf8("No se pudo leer ")) + base;
    const QString avisarSistemas =
        QString::fromUtf8(" Avise al encargado de sistemas (el detalle quedó en el archivo ") + ArchivoLog() + ").";
    switch (CausaDe(cnn, e)) {
    case Causa::Conexion:
        if (cnn.Base() == BaseConexion::Local)
            return inicio +
                   QString::fromUtf8(": la base de datos no está abierta. Salga del sistema y vuelva a entrar.");
        return inicio +
               QString::fromUtf8(": se perdió la conexión con el servidor. Revise la red y vuelva a intentarlo.");
    case Causa::Ocupada:
        return inicio + QString::fromUtf8(
                            ": está ocupada por otro programa o por otra caja. Espere un momento y "
                            "vuelva a intentarlo.");
    case Causa::Demora:
        return inicio + QString::fromUtf8(": el servidor tardó demasiado en responder. Vuelva a intentarlo.") +
               avisarSistemas;
    case Causa::Dato:
        return inicio + QString::fromUtf8(
                            ": un dato es demasiado largo o no es válido. Revise lo ingresado y "
                            "vuelva a intentarlo.");
    case Causa::Duplicado:
        return inicio + QString::fromUtf8(": ya existe un registro con la misma clave. Vuelva a intentarlo.");
    case Causa::DiscoLleno:
        return inicio +
               (cnn.motor() == Motor::PostgreSQL
                    ? QString::fromUtf8(": el disco del servidor está lleno.")
                    : QString::fromUtf8(": el disco de la caja está lleno. Libere espacio en el disco "
                                        "y vuelva a intentarlo.")) +
               avisarSistemas;
    case Causa::Archivo:
        return inicio +
               (cnn.motor() == Motor::PostgreSQL
                    ? QString::fromUtf8(": el servidor no puede guardar los datos (disco lleno o dañado).")
                    : QString::fromUtf8(": el archivo está dañado, no se puede escribir o el disco está lleno.")) +
               avisarSistemas;
    case Causa::Otra: break;
    }
    return inicio +
           QString::fromUtf8(
               ". Vuelva a intentarlo; si se repite, avise al encargado de sistemas (el "
               "detalle quedó en el archivo ") +
           ArchivoLog() + ").";
}

// Why a statement failed, in the cashier's words, naming the part that
// failed and nothing of what to do (the step that tells it says that: what
// it kept, what stays pending).
QString CausaEnPalabras(const Conexion& cnn, const QSqlError& e) {
    const QString base = NombreBase(cnn.Base());
    switch (CausaDe(cnn, e)) {
    case Causa::Conexion:
        return cnn.Base() == BaseConexion::Local ? base + QString::fromUtf8(" no está abierta")
                                                 : QString::fromUtf8("se perdió la conexión con ") + base;
    case Causa::Ocupada: return base + QString::fromUtf8(" está ocupada por otro programa o por otra caja");
    case Causa::Demora: return QString::fromUtf8("el servidor de ") + base + QString::fromUtf8(" tardó demasiado");
    case Causa::Dato: return QString::fromUtf8("un dato es demasiado largo o no es válido para ") + base;
    case Causa::Duplicado: return QString::fromUtf8("ya existe un registro con la misma clave en ") + base;
    case Causa::DiscoLleno:
        return cnn.motor() == Motor::PostgreSQL
                   ? QString::fromUtf8("el disco del servidor de ") + base + QString::fromUtf8(" está lleno")
                   : QString::fromUtf8("el disco de la caja está lleno");
    case Causa::Archivo:
        return cnn.motor() == Motor::PostgreSQL
                   ? QString::fromUtf8("el servidor de ") + base + QString::fromUtf8(" no puede guardar los datos")
                   : QString::fromUtf8("el archivo de ") + base +
                         QString::fromUtf8(" está dañado, no se puede escribir o el disco está lleno");
    case Causa::Otra: break;
    }
    return base + QString::fromUtf8(" no aceptó la operación");
}

// What a failed statement was doing, writing or not: a query reads, unless
// it holds rows or a key for the write that follows (FOR UPDATE, an
// advisory lock) or writes rows itself (WITH ... INSERT).
bool EsEscritura(const QString& sql) {
    const QString t = sql.trimmed();
    if (!(t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
          t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive)))
        return true;
    static const QRegularExpression kParaEscribir(
        QStringLiteral("\\bFOR\\s+(NO\\s+KEY\\s+)?UPDATE\\b|\\bFOR\\s+(KEY\\s+)?SHARE\\b|\\bpg_advisory_\\w*lock|"
                       "\\bINSERT\\s+INTO\\b|\\bDELETE\\s+FROM\\b|\\bUPDATE\\s+\\w+\\s+SET\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return kParaEscribir.match(t).hasMatch();
}

// How a commit that failed ended (see Confirmacion), however it was run: a
// transaction's end or a statement that committed by itself. On SQLite an
// I/O error (the log's write or sync) may leave the commit on the disk or
// not; any other refusal (busy, full, a constraint) rolled it back. On a
// server, a connection lost under it leaves it unknown.
Confirmacion FinConfirmacion(const Conexion& cnn, const QSqlError& e) {
    if (!cnn.Abierta()) return Confirmacion::NoGrabada;
    if (cnn.motor() == Motor::SQLite)
        return (e.nativeErrorCode().trimmed().toInt() & 0xFF) == 10 ? Confirmacion::Incierta : Confirmacion::NoGrabada;
    if (cnn.motor() == Motor::PostgreSQL && CausaDe(cnn, e) == Causa::Conexion) return Confirmacion::Incierta;
    return Confirmacion::NoGrabada;
}

// A SQLite file the station writes: its own, or an embedded central one.
bool ArchivoDeLaCaja(const Conexion& cnn) { return cnn.motor() == Motor::SQLite && cnn.Base() != BaseConexion::Otra; }

bool EsClaveDuplicadaSQLite(const QSqlError& e) {
    const QString codigo = e.nativeErrorCode();
    return (codigo == "19" || codigo == "1555" || codigo == "2067") &&
           e.databaseText().contains("UNIQUE constraint failed", Qt::CaseInsensitive);
}

// A statement for a database other than the station's own with a text
// holding a NUL (see ValorConNulo): `error` tells why it is not sent.
bool TextoNuloRechazado(const Conexion& cnn, const Sentencia& s, QSqlError& error) {
    if (cnn.EsLocal()) return false;
    const int i = ValorConNulo(s.valores);
    if (i < 0) return false;
    error = QSqlError(QStringLiteral("valor no enviado"),
                      QString::fromUtf8("el valor %1 es un texto con un carácter nulo (U+0000)").arg(i + 1),
                      QSqlError::StatementError, QString::fromLatin1(kCodigoTextoNulo));
    return true;
}

// Runs the statement; without values it goes straight to the server (some
// statements, DDL among them, cannot be prepared on PostgreSQL).
bool Ejecutar(QSqlQuery& q, const Conexion& cnn, const Sentencia& s) {
    if (s.valores.isEmpty()) return q.exec(s.sql);
    if (!q.prepare(s.sql)) return false;
    for (int i = 0; i < s.valores.size(); ++i) q.bindValue(i, ValorParaMotor(s.valores[i], cnn.motor()));
    return q.exec();
}

// A PostgreSQL statement with values goes through libpq in one round trip
// (parse, bind and run sent together); QtSql's driver would prepare it on
// the server, run it and drop it again: three. One without values already
// goes straight to the server in one.
bool UnaVuelta(const Conexion& cnn, const Sentencia& s) {
    return cnn.motor() == Motor::PostgreSQL && !s.valores.isEmpty();
}

// ---- prepared statements kept per connection ----------------------------
//
// The SQLite connections keep their row statements (SELECT, INSERT, UPDATE,
// DELETE, WITH; not those reading "*", whose columns follow the schema)
// prepared, by text, for as long as the connection is open: a
// recording runs the same few statements again and again, and preparing
// each one anew costs as much as running it. SQLite prepares a kept
// statement again by itself when the schema changed under it. A kept
// statement is reset after each use, so it holds no lock or read
// transaction open. PostgreSQL connections prepare each time (a server-side
// plan whose result columns change would fail after a schema change).
// A connection keeps the statements it used last, up to
// kSentenciasPorConexion: a station's day runs some two hundred (its
// closing's run once or twice a day among them), and the one used longest
// ago makes room for a new one.

constexpr int kSentenciasPorConexion = 384;

struct SentenciaGuardadaUso {
    QSqlQuery q;
    quint64 uso = 0;  // when it was last handed out (a count of uses)
};
struct SentenciasConexion {
    // (A node per statement: one handed out stays where it is while others
    // come and go.)
    std::unordered_map<QString, SentenciaGuardadaUso> porTexto;
    quint64 usos = 0;
};

std::unordered_map<QString, SentenciasConexion>& SentenciasGuardadas() {
    static std::unordered_map<QString, SentenciasConexion> guardadas;
    return guardadas;
}

// A statement whose result columns are fixed by its text: "*" (other than
// COUNT(*)) takes the table's columns as they are when it is prepared, and
// the driver keeps that count while SQLite may prepare it again with others.
bool ColumnasFijas(const QString& sql) {
    QString sinConteo = sql;
    sinConteo.remove(QLatin1String("(*)"));
    return !sinConteo.contains(QLatin1Char('*'));
}

bool EsSentenciaDeFilas(const QString& sql) {
    int i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    const QStringView inicio = QStringView(sql).mid(i, 7);
    for (const char* palabra : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH"})
        if (inicio.startsWith(QLatin1String(palabra), Qt::CaseInsensitive)) return true;
    return false;
}

// The connection's kept statement for that text, prepared on first use;
// null when the statement is not kept (then the caller prepares its own).
QSqlQuery* SentenciaGuardada(const Conexion& cnn, const QString& sql) {
    if (cnn.motor() != Motor::SQLite || !EsSentenciaDeFilas(sql) || sql.contains(';') || !ColumnasFijas(sql))
        return nullptr;
    SentenciasConexion& propias = SentenciasGuardadas()[cnn.Nombre()];
    auto it = propias.porTexto.find(sql);
    if (it != propias.porTexto.end()) {
        it->second.uso = ++propias.usos;
        return &it->second.q;
    }
    QSqlQuery q(cnn.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return nullptr;  // the caller prepares it again and reports the error
    if (propias.porTexto.size() >= size_t(kSentenciasPorConexion)) {
        auto viejo = propias.porTexto.begin();
        for (auto i = propias.porTexto.begin(); i != propias.porTexto.end(); ++i)
            if (i->second.uso < viejo->second.uso) viejo = i;
        propias.porTexto.erase(viejo);
    }
    return &propias.porTexto.insert_or_assign(sql, SentenciaGuardadaUso{std::move(q), ++propias.usos}).first->second.q;
}

void OlvidarSentencias(const QString& nombreConexion) { SentenciasGuardadas().erase(nombreConexion); }

}  // namespace

namespace {
// The offset (s) each open PostgreSQL session was last set to, by its
// connection's name.
QHash<QString, int>& ZonasFijadas() {
    static QHash<QString, int> zonas;
    return zonas;
}
}  // namespace

// A PostgreSQL session on the station's clock: the server's current time
// (LOCALTIMESTAMP) and any instant it converts read as the station's
// wall-clock time, whatever the server's own time zone. The offset of now;
// the kept connection sets it again at a use that finds it changed.
bool BaseDatosInterno::AjustarZonaHoraria(const QSqlDatabase& db) {
    ZonasFijadas().remove(db.connectionName());
    const int segundos = QDateTime::currentDateTime().offsetFromUtc();
    const int minutos = std::abs(segundos) / 60;
    const QString desfase = QString("%1%2:%3")
                                .arg(segundos < 0 ? '-' : '+')
                                .arg(minutos / 60, 2, 10, QChar('0'))
                                .arg(minutos % 60, 2, 10, QChar('0'));
    QSqlQuery q(db);
    if (!q.exec("SET TIME ZONE INTERVAL '" + desfase + "' HOUR TO MINUTE")) return false;
    ZonasFijadas().insert(db.connectionName(), segundos);
    return true;
}

bool BaseDatosInterno::SesionAlDia(const QSqlDatabase& db) {
    const auto zona = ZonasFijadas().constFind(db.connectionName());
    return zona != ZonasFijadas().cend() && *zona == QDateTime::currentDateTime().offsetFromUtc() &&
           NativoPg::SinNovedades(db);
}

namespace {

// Runs a statement on the connection's kept statement when there is one,
// else on `propia`; `usada` points at the query that ran.
bool EjecutarEn(QSqlQuery& propia, QSqlQuery*& usada, const Conexion& cnn, const Sentencia& s) {
    usada = SentenciaGuardada(cnn, s.sql);
    if (!usada) {
        usada = &propia;
        return Ejecutar(propia, cnn, s);
    }
    for (int i = 0; i < s.valores.size(); ++i) usada->bindValue(i, ValorParaMotor(s.valores[i], cnn.motor()));
    return usada->exec();
}

}  // namespace

const char* const kCodigoTextoNulo = "22021";

int ValorConNulo(const QVariantList& valores) {
    for (int i = 0; i < valores.size(); ++i)
        if (valores[i].typeId() == QMetaType::QString &&
            static_cast<const QString*>(valores[i].constData())->contains(QChar(u'\0')))
            return i;
    return -1;
}

// Values as each engine stores them: dates go to SQLite as sortable text.
// PostgreSQL gets a date and time as the station's wall-clock text too: the
// driver would send it as an instant in UTC, which the server stores in a
// TIMESTAMP column shifted to the session's time zone.
QVariant ValorParaMotor(const QVariant& v, Motor motor) {
    if (v.isNull()) return v;
    if (motor == Motor::PostgreSQL) {
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime d = v.toDateTime();
            return d.isValid()
                       ? QVariant(d.toString(d.time().msec() ? "yyyy-MM-dd HH:mm:ss.zzz" : "yyyy-MM-dd HH:mm:ss"))
                       : QVariant(QMetaType(QMetaType::QString));
        }
        return v;
    }
    if (motor != Motor::SQLite) return v;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::QTime: return v.toTime().toString("HH:mm:ss");
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

// ---- Conexion ---------------------------------------------------------------

bool Conexion::Abierta() const {
    return !m_nombre.isEmpty() && QSqlDatabase::contains(m_nombre) && QSqlDatabase::database(m_nombre, false).isOpen();
}

QSqlDatabase Conexion::db() const {
    return m_nombre.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_nombre, false);
}

bool Conexion::IniciarTransaccion() {
    // A central SQLite file: the write lock first, waited for while the
    // tills ahead go on (core/EsperaCentral.h); a deferred transaction that
    // read before another till committed could not write at all.
    if (Abierta() && m_motor == Motor::SQLite && !m_local) {
        QSqlQuery q(db());
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            objDBAdmin.Anotar(*this, clsDBAdmin::SentenciaEjecutada::Inicio);
            return true;
        }
        objDBAdmin.AnotarFallo(*this, q.lastError(), "BEGIN IMMEDIATE", true);
        return false;
    }
    if (Abierta() && db().transaction()) {
        objDBAdmin.Anotar(*this, clsDBAdmin::SentenciaEjecutada::Inicio);
        return true;
    }
    objDBAdmin.AnotarFallo(*this, Abierta() ? db().lastError() : QSqlError(), "BEGIN", true);
    return false;
}
Confirmacion Conexion::Confirmar() {
    bool ok = false;
    QSqlError fallo;
    if (Abierta()) {
        if (m_motor == Motor::SQLite) {
            QSqlQuery q(db());
            ok = q.exec(QStringLiteral("COMMIT"));
            if (!ok) fallo = q.lastError();
        } else {
            ok = db().commit();
            if (!ok) fallo = db().lastError();
        }
    }
    if (ok) {
        objDBAdmin.Anotar(*this, clsDBAdmin::SentenciaEjecutada::Confirmacion);
        PuntoFallo::TrasEscritura();
        return Confirmacion::Grabada;
    }
    // Judged before it is noted: a commit left unknown closes the connection.
    const Confirmacion fin = FinConfirmacion(*this, fallo);
    objDBAdmin.AnotarFallo(*this, fallo, QStringLiteral("COMMIT"), true);
    return fin;
}
bool Conexion::ConfirmarTransaccion() { return Confirmar() == Confirmacion::Grabada; }
bool Conexion::DeshacerTransaccion() {
    if (!Abierta() || !db().rollback()) return false;
    objDBAdmin.Anotar(*this, clsDBAdmin::SentenciaEjecutada::Deshacer);
    return true;
}

// ---- Recordset --------------------------------------------------------------

QVariant Recordset::operator[](const QString& campo) const {
    if (Eof()) return QVariant();
    const auto it = m_posicionCampo.constFind(campo);
    if (it != m_posicionCampo.constEnd()) return m_filas[m_pos].value(*it);
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(campo, Qt::CaseInsensitive) == 0) return m_filas[m_pos].value(i);
    return QVariant();
}

QVariant Recordset::operator[](int i) const {
    if (Eof()) return QVariant();
    return m_filas[m_pos].value(i);
}

void Recordset::Definir(const QStringList& campos) {
    m_campos = campos;
    m_posicionCampo.clear();
    // Each name goes to the first column of that name in any letter case
    // (a wide row's names looked up by their lower case, not each against all).
    QHash<QString, int> primeras;
    for (int i = 0; i < campos.size(); ++i) {
        int primera = i;
        if (campos.size() > 8) {
            const QString clave = campos[i].toLower();
            primera = primeras.value(clave, i);
            primeras.insert(clave, primera);
        } else {
            for (int k = 0; k < i && primera == i; ++k)
                if (campos[k].compare(campos[i], Qt::CaseInsensitive) == 0) primera = k;
        }
        m_posicionCampo.insert(campos[i], primera);
    }
    m_filas.clear();
    m_pos = 0;
    m_abierto = true;
}

void Recordset::Agregar(const QVector<QVariant>& fila) { m_filas.append(fila); }

void Recordset::Cerrar() {
    m_abierto = false;
    m_campos.clear();
    m_posicionCampo.clear();
    m_filas.clear();
    m_pos = 0;
}

// ---- clsDBAdmin -------------------------------------------------------------

namespace {
// A SQLite file made to keep a write-ahead log (UsarRegistroPrevio). A
// file on a rollback journal syncs its folder too at every commit
// (synchronous EXTRA): a journal deleted without that may be back after a
// power cut and undo the commit. So does the switch, which commits through
// that journal; and so does a file that cannot be switched (another program
// holds it), from then on.
bool RegistroPrevio(const QSqlDatabase& db) {
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = EXTRA"));
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && q.next() &&
        q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = FULL"));
        return true;
    }
    RegistrarError("La base de datos " + db.databaseName() +
                   " sigue con su diario de reversión: " + q.lastError().text());
    return false;
}
}  // namespace

bool clsDBAdmin::AbrirBD(Conexion& Cnn, const QString& sConnectString, bool flagMensaje) {
    CerrarBD(Cnn);
    const auto partes = PartesCadena(sConnectString);
    if (partes.value("local") == "1") {
        m_baseLocalDanada = m_incierta = m_inciertaLocal = false;  // the station's database opened anew
    } else if (Detenida()) {
        // Stopped: nothing more is written anywhere until a new start.
        m_ultimoError = QStringLiteral("la caja se detuvo");
        m_ultimoAviso = m_avisoDetenida;
        return false;
    }
    const QString driver = partes.value("driver").toUpper();
    QString error;
    Cnn.m_nombre = QString("velqapos_%1").arg(++g_contadorConexiones);
    Cnn.m_local = partes.value("local") == "1";
    Cnn.m_motor = Motor::Ninguno;
    Cnn.m_base = Cnn.m_local                                 ? BaseConexion::Local
                 : sConnectString == sConnectStringLogistica ? BaseConexion::Central
                 : sConnectString == sConnectStringCliente   ? BaseConexion::Clientes
                                                             : BaseConexion::Otra;
    // Told to the cashier when the driver's text is not: the file's own
    // name (ours) or what to check.
    QString aviso;

    if (driver == "QSQLITE") {
        Cnn.m_motor = Motor::SQLite;
        const QString archivo = ArchivoSQLite(sConnectString);
        if (archivo.isEmpty() || !QFileInfo(archivo).isFile()) {
            error = QString("No existe el archivo de base de datos '%1'.").arg(archivo);
            aviso = QString::fromUtf8("No se encuentra en este equipo el archivo de ") + NombreBase(Cnn.m_base) + "." +
                    SiNoVuelve(Cnn.m_base);
        } else {
            // The station's own file: every log SQLite begins for it is
            // noted in its mark first (DiarioPropio.h).
            if (Cnn.m_local) DiarioPropio::Vigilar(archivo);
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Cnn.m_nombre);
            db.setDatabaseName(archivo);
            // The station's own database is this process's alone (the
            // single-copy lock): a write lock held elsewhere (a copy being
            // made, a tool left open) is told after a few seconds, not waited
            // on through a whole sale. A central file is waited on longer.
            db.setConnectOptions(Cnn.m_local ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000")
                                             : "QSQLITE_BUSY_TIMEOUT=" + QString::number(kEsperaCentralSQLiteMs));
            if (!db.open()) {
                error = TextoError(db.lastError()) + " (" + QDir::toNativeSeparators(archivo) + ")";
                aviso = QString::fromUtf8("El archivo de ") + NombreBase(Cnn.m_base) +
                        QString::fromUtf8(
                            " no se puede abrir: el usuario de la caja no puede leerlo o escribirlo. Avise al "
                            "encargado de sistemas.");
            }
            // A committed transaction is on the disk before the commit
            // returns (synced in full, whether the file keeps a rollback
            // journal or a write-ahead log: see UsarRegistroPrevio). A log
            // grown by a large transaction is cut back once copied. A
            // central file keeps a write-ahead log too, switched here.
            else {
                QSqlQuery(db).exec("PRAGMA synchronous = FULL");
                QSqlQuery(db).exec("PRAGMA journal_size_limit = 8388608");
                if (!Cnn.m_local) {
                    RegistroPrevio(db);
                    // Other tills write it too: they are waited for while
                    // they go on (core/EsperaCentral.h).
                    EsperaCentral::VigilarArchivo(db, archivo);
                }
            }
        }
    } else if (driver == "QPSQL") {
        Cnn.m_motor = Motor::PostgreSQL;
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", Cnn.m_nombre);
        QString servidor = partes.value("data source");
        int puerto = -1;
        int sep = servidor.lastIndexOf(QRegularExpression("[:,]"));
        if (sep > 0) {
            puerto = servidor.mid(sep + 1).toInt();
            servidor = servidor.left(sep);
        }
        db.setHostName(servidor.isEmpty() ? "127.0.0.1" : servidor);
        if (puerto > 0) db.setPort(puerto);
        db.setDatabaseName(partes.value("initial catalog"));
        db.setUserName(partes.value("user id"));
        db.setPassword(partes.value("password"));
        // Kept connections (CentralMantenida, ClienteMantenida) sit idle
        // between uses: the system probes an idle link, and data the server
        // never acknowledges fails the statement after 20 seconds, so a link
        // that died silently is found and opened again instead of leaving the
        // station waiting on it. Nor does the station wait on another till:
        // a lock another session holds (a series' turn, a row, a table) is
        // given up after 5 seconds (SQLSTATE 55P03, told as the database
        // being busy, never as an outage); no statement runs longer than 5
        // minutes (the largest master copy or upload takes about one); and a
        // transaction of this session left open and idle for a minute (a
        // till stopped or frozen half way; no step of the station pauses
        // inside one for so long) is ended by the server, so what it holds
        // is let go.
        db.setConnectOptions(
            "connect_timeout=20;keepalives=1;keepalives_idle=60;keepalives_interval=10;keepalives_count=3;"
            "tcp_user_timeout=20000;options='-c lock_timeout=5000 -c statement_timeout=300000 "
            "-c idle_in_transaction_session_timeout=60000'");
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!db.open()) {
            error = TextoError(db.lastError());
            aviso = QString::fromUtf8("El servidor de ") + NombreBase(Cnn.m_base) +
                    QString::fromUtf8(" no responde o rechazó la conexión (la red o el servidor).") +
                    SiNoVuelve(Cnn.m_base);
        } else {
            AjustarZonaHoraria(db);
        }
    } else {
        error = QString("Controlador de base de datos no reconocido: '%1'.").arg(driver);
        aviso = QString::fromUtf8("La configuración de la caja no indica un motor de base de datos conocido para ") +
                NombreBase(Cnn.m_base) + QString::fromUtf8(". Avise al encargado de sistemas.");
    }

    if (error.isEmpty()) return true;
    m_ultimoError = error;
    m_reintentable = false;
    m_ocupada = false;
    m_basePerdida = BaseConexion::Otra;
    RegistrarError("No se pudo abrir " + NombreBase(Cnn.m_base) + ": " + error);
    m_ultimoAviso = TextoSinConexionCentral(Cnn.m_motor) + "\n" + aviso;
    m_ultimaCausa = QString::fromUtf8("no se pudo conectar a ") + NombreBase(Cnn.m_base);
    m_discoLleno = false;
    Avisar(flagMensaje);
    return false;
}

void clsDBAdmin::CerrarBD(Conexion& Cnn) {
    const bool recordar = Cnn.m_local && !m_verificada.isEmpty() && Cnn.Abierta() &&
                          QFileInfo(Cnn.db().databaseName()) == QFileInfo(m_verificada);
    if (!Cnn.m_nombre.isEmpty()) {
        OlvidarSentencias(Cnn.m_nombre);
        {
            QSqlDatabase db = QSqlDatabase::database(Cnn.m_nombre, false);
            if (db.isValid()) {
                // The station's file is left whole by itself: its log copied
                // back and emptied, even while a reader of the file (the
                // search list, a report's) is still open (a damaged file
                // gets nothing more).
                if (Cnn.m_local && Cnn.m_motor == Motor::SQLite && db.isOpen() && !Detenida() &&
                    NativoSqlite::CopiaAlCerrar(db))
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(Cnn.m_nombre);
        // The mark's note of the log copied in at the close is on the disk
        // before the program goes on (or ends).
        if (Cnn.m_local && Cnn.m_motor == Motor::SQLite) DiarioPropio::Esperar();
    }
    Cnn.m_nombre.clear();
    Cnn.m_motor = Motor::Ninguno;
    Cnn.m_local = false;
    if (recordar) {
        if (!Detenida()) VerificacionBase::Recordar(m_verificada);
        m_verificada.clear();
    }
}

bool clsDBAdmin::EjecutarConsulta(Conexion& Cnn, const Sentencia& sSQL, Recordset& ADORS, bool flagMensaje) {
    ADORS.Cerrar();
    if (QSqlError nulo; TextoNuloRechazado(Cnn, sSQL, nulo)) {
        Anotar(Cnn, nulo, sSQL.sql, false);
        Avisar(flagMensaje);
        return false;
    }
    if (Cnn.Abierta() && UnaVuelta(Cnn, sSQL)) {
        NativoPg::Resultado r;
        QSqlError fallo;
        const NativoPg::Envio envio = NativoPg::EjecutarEnlazado(Cnn.db(), sSQL.sql, sSQL.valores, r, fallo);
        if (envio == NativoPg::Envio::Hecho) {
            QStringList campos;
            for (int i = 0; i < r.Columnas(); ++i) campos << r.NombreColumna(i);
            ADORS.Definir(campos);
            for (int f = 0; f < r.Filas(); ++f) {
                QVector<QVariant> fila(campos.size());
                for (int i = 0; i < campos.size(); ++i) fila[i] = r.ValorComoQt(f, i);
                ADORS.Agregar(fila);
            }
            Anotar(Cnn, SentenciaEjecutada::Consulta, sSQL);
            return true;
        }
        if (envio == NativoPg::Envio::Fallido) {
            Anotar(Cnn, fallo, sSQL.sql, EsEscritura(sSQL.sql));
            Avisar(flagMensaje);
            return false;
        }
    }
    if (Cnn.Abierta()) {
        QSqlQuery propia(Cnn.db());
        propia.setForwardOnly(true);
        QSqlQuery* q = nullptr;
        bool ok = EjecutarEn(propia, q, Cnn, sSQL);
        if (ok) {
            QStringList campos;
            const QSqlRecord r = q->record();
            for (int i = 0; i < r.count(); ++i) campos << r.fieldName(i);
            ADORS.Definir(campos);
            while (q->next()) {
                QVector<QVariant> fila(campos.size());
                for (int i = 0; i < campos.size(); ++i) fila[i] = q->value(i);
                ADORS.Agregar(fila);
            }
            // A row that could not be read (a damaged page met half way)
            // fails the query: the rows before it are not the answer.
            ok = !q->lastError().isValid();
            if (ok) Anotar(Cnn, SentenciaEjecutada::Consulta, sSQL);
            else ADORS.Cerrar();
        }
        const QSqlError fallo = q->lastError();
        q->finish();
        if (ok) return true;
        Anotar(Cnn, fallo, sSQL.sql, EsEscritura(sSQL.sql));
        Avisar(flagMensaje);
        return false;
    }
    Anotar(Cnn, QSqlError(), sSQL.sql, EsEscritura(sSQL.sql));
    Avisar(flagMensaje);
    return false;
}

bool clsDBAdmin::RecorrerConsulta(Conexion& Cnn, const Sentencia& sSQL,
                                  const std::function<bool(const QSqlQuery&)>& porFila) {
    QSqlError fallo;
    if (TextoNuloRechazado(Cnn, sSQL, fallo)) {
        Anotar(Cnn, fallo, sSQL.sql, false);
        Avisar(true);
        return false;
    }
    if (Cnn.Abierta()) {
        QSqlQuery q(Cnn.db());
        q.setForwardOnly(true);
        if (Ejecutar(q, Cnn, sSQL)) {
            Anotar(Cnn, SentenciaEjecutada::Consulta, sSQL);
            while (q.next())
                if (!porFila(q)) return true;
            if (!q.lastError().isValid()) return true;
        }
        fallo = q.lastError();
    }
    Anotar(Cnn, fallo, sSQL.sql, EsEscritura(sSQL.sql));
    Avisar(true);
    return false;
}

bool clsDBAdmin::EjecutarSentencia(Conexion& Cnn, const Sentencia& sSQL, bool flagMensaje, int* filasAfectadas) {
    if (filasAfectadas) *filasAfectadas = 0;
    QSqlError fallo;
    if (TextoNuloRechazado(Cnn, sSQL, fallo)) {
        Anotar(Cnn, fallo, sSQL.sql, EsEscritura(sSQL.sql));
        Avisar(flagMensaje);
        return false;
    }
    if (Cnn.Abierta() && UnaVuelta(Cnn, sSQL)) {
        NativoPg::Resultado r;
        switch (NativoPg::EjecutarEnlazado(Cnn.db(), sSQL.sql, sSQL.valores, r, fallo)) {
        case NativoPg::Envio::Hecho:
            if (filasAfectadas) *filasAfectadas = r.FilasAfectadas();
            Anotar(Cnn, SentenciaEjecutada::Escritura, sSQL);
            PuntoFallo::TrasEscritura();
            return true;
        case NativoPg::Envio::Fallido:
            Anotar(Cnn, fallo, sSQL.sql, EsEscritura(sSQL.sql));
            Avisar(flagMensaje);
            return false;
        case NativoPg::Envio::NoDisponible: break;
        }
    }
    // A write to a file of the station outside a transaction commits by
    // itself: its failure may be that commit's.
    const bool bSeConfirma = ArchivoDeLaCaja(Cnn) && Cnn.Abierta() && !NativoSqlite::EnTransaccion(Cnn.db()) &&
                             EsEscritura(sSQL.sql) &&
                             !sSQL.sql.trimmed().startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive);
    if (Cnn.Abierta()) {
        QSqlQuery propia(Cnn.db());
        QSqlQuery* q = nullptr;
        const bool ok = EjecutarEn(propia, q, Cnn, sSQL);
        if (ok) {
            if (filasAfectadas) *filasAfectadas = q->numRowsAffected();
        } else {
            fallo = q->lastError();
        }
        q->finish();
        if (ok) {
            Anotar(Cnn, SentenciaEjecutada::Escritura, sSQL);
            PuntoFallo::TrasEscritura();
            return true;
        }
        // The local database's duplicate key is an answer, not a failure:
        // neither logged nor told.
        if (Cnn.EsLocal() && EsClaveDuplicadaSQLite(fallo)) {
            m_ultimoError = TextoError(fallo);
            m_reintentable = false;
            m_ocupada = false;
            m_ultimoAviso = TextoAviso(Cnn, fallo, true);
            m_ultimaCausa = CausaEnPalabras(Cnn, fallo);
            m_discoLleno = false;
            return false;
        }
    }
    m_enConfirmacion = bSeConfirma;
    Anotar(Cnn, fallo, sSQL.sql, EsEscritura(sSQL.sql));
    m_enConfirmacion = false;
    Avisar(flagMensaje);
    return false;
}

QString clsDBAdmin::Anotar(const Conexion& Cnn, const QSqlError& error, const QString& sql, bool escritura) {
    m_ultimoError = TextoError(error);
    if (m_ultimoError.isEmpty() && !Cnn.Abierta()) m_ultimoError = QStringLiteral("la conexion no esta abierta");
    m_ultimoAviso = TextoAviso(Cnn, error, escritura);
    m_ultimaCausa = CausaEnPalabras(Cnn, error);
    m_discoLleno = Cnn.Abierta() && CausaDe(Cnn, error) == Causa::DiscoLleno;
    if (m_discoLleno && Cnn.motor() == Motor::SQLite) ++m_nDiscosLlenos;
    const QString codigo = error.nativeErrorCode().trimmed();
    m_reintentable = Cnn.Abierta() && Cnn.motor() == Motor::PostgreSQL && (codigo == "40001" || codigo == "40P01");
    m_ocupada = CausaDe(Cnn, error) == Causa::Ocupada;
    m_conexionFallo = Cnn.m_nombre;
    m_basePerdida = Estado(Cnn.Base()) && CausaDe(Cnn, error) == Causa::Conexion ? Cnn.Base() : BaseConexion::Otra;
    RegistrarError("Error en " + NombreBase(Cnn.Base()) + ": " + m_ultimoError + " - " + sql);
    if (Detenida()) {
        m_ultimoAviso = m_avisoDetenida;
    } else if (Cnn.Abierta() && ArchivoDeLaCaja(Cnn) && (m_vigilarDanio || !Cnn.EsLocal())) {
        const int primario = codigo.toInt() & 0xFF;
        if (Cnn.EsLocal() && (primario == 11 || primario == 26)) DetenerPorDanio(Cnn);
        // A commit the disk failed half way: whether it is stored is not
        // known.
        else if ((m_enConfirmacion || sql == QLatin1String("COMMIT")) &&
                 FinConfirmacion(Cnn, error) == Confirmacion::Incierta)
            DetenerPorIncierta(Cnn);
    }
    return m_ultimoAviso;
}

void clsDBAdmin::Anotar(const Conexion& cnn, SentenciaEjecutada::Tipo tipo, const Sentencia& s) {
    if (!m_anotadas) return;
    SentenciaEjecutada e;
    e.bLocal = cnn.EsLocal();
    e.sentencia = s;
    e.tipo = tipo;
    e.motor = cnn.motor();
    e.base = cnn.db().databaseName();
    m_anotadas->append(e);
}

bool UsarRegistroPrevio(Conexion& cnn) {
    if (cnn.motor() != Motor::SQLite || !cnn.Abierta()) return false;
    return RegistroPrevio(cnn.db());
}

// ---- connection strings -----------------------------------------------------

QString ArchivoSQLite(const QString& sConnectString) {
    const auto partes = PartesCadena(sConnectString);
    if (partes.value("driver").toUpper() != QLatin1String("QSQLITE")) return QString();
    QString archivo = partes.value("initial catalog");
    if (archivo.isEmpty()) archivo = partes.value("data source");
    if (!archivo.isEmpty() && QFileInfo(archivo).isRelative()) archivo = QDir(CarpetaEstacion()).filePath(archivo);
    return archivo;
}

QString CadenaConexionLocal(const QString& rutaArchivo) { return "Driver=QSQLITE;Local=1;Data Source=" + rutaArchivo; }
