#include "core/BaseDatos.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/PuntoFallo.h"

clsDBAdmin objDBAdmin;

namespace {

int g_contadorConexiones = 0;

QHash<QString, QString> PartesCadena(const QString& cadena) {
    QHash<QString, QString> partes;
    for (const QString& trozo : cadena.split(';')) {
        int igual = trozo.indexOf('=');
        if (igual <= 0) continue;
        partes.insert(trozo.left(igual).trimmed().toLower(), trozo.mid(igual + 1).trimmed());
    }
    return partes;
}

// Values as each engine stores them: dates go to SQLite as sortable text.
QVariant ValorParaMotor(const QVariant& v, Motor motor) {
    if (motor != Motor::SQLite || v.isNull()) return v;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::QTime: return v.toTime().toString("HH:mm:ss");
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

QString TextoError(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    return t;
}

bool EsClaveDuplicadaSQLite(const QSqlError& e) {
    const QString codigo = e.nativeErrorCode();
    return (codigo == "19" || codigo == "1555" || codigo == "2067") &&
           e.databaseText().contains("UNIQUE constraint failed", Qt::CaseInsensitive);
}

// Runs the statement; without values it goes straight to the server (some
// statements, DDL among them, cannot be prepared on PostgreSQL).
bool Ejecutar(QSqlQuery& q, const Conexion& cnn, const Sentencia& s) {
    if (s.valores.isEmpty()) return q.exec(s.sql);
    if (!q.prepare(s.sql)) return false;
    for (int i = 0; i < s.valores.size(); ++i) q.bindValue(i, ValorParaMotor(s.valores[i], cnn.motor()));
    return q.exec();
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

constexpr int kSentenciasPorConexion = 128;

QHash<QString, QHash<QString, QSqlQuery>>& SentenciasGuardadas() {
    static QHash<QString, QHash<QString, QSqlQuery>> guardadas;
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
    auto& propias = SentenciasGuardadas()[cnn.Nombre()];
    auto it = propias.find(sql);
    if (it != propias.end()) return &it.value();
    QSqlQuery q(cnn.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return nullptr;  // the caller prepares it again and reports the error
    if (propias.size() >= kSentenciasPorConexion) propias.clear();
    return &propias.insert(sql, q).value();
}

void OlvidarSentencias(const QString& nombreConexion) { SentenciasGuardadas().remove(nombreConexion); }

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

// ---- Conexion ---------------------------------------------------------------

bool Conexion::Abierta() const {
    return !m_nombre.isEmpty() && QSqlDatabase::contains(m_nombre) &&
           QSqlDatabase::database(m_nombre, false).isOpen();
}

QSqlDatabase Conexion::db() const {
    return m_nombre.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_nombre, false);
}

bool Conexion::IniciarTransaccion() { return Abierta() && db().transaction(); }
bool Conexion::ConfirmarTransaccion() {
    if (!Abierta() || !db().commit()) return false;
    PuntoFallo::TrasEscritura();
    return true;
}
bool Conexion::DeshacerTransaccion() { return Abierta() && db().rollback(); }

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
    for (int i = 0; i < campos.size(); ++i) {
        int primera = i;
        for (int k = 0; k < i; ++k)
            if (campos[k].compare(campos[i], Qt::CaseInsensitive) == 0) {
                primera = k;
                break;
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

bool clsDBAdmin::AbrirBD(Conexion& Cnn, const QString& sConnectString, bool flagMensaje) {
    CerrarBD(Cnn);
    const auto partes = PartesCadena(sConnectString);
    const QString driver = partes.value("driver").toUpper();
    QString error;
    Cnn.m_nombre = QString("velqapos_%1").arg(++g_contadorConexiones);
    Cnn.m_local = partes.value("local") == "1";
    Cnn.m_motor = Motor::Ninguno;

    if (driver == "QSQLITE") {
        Cnn.m_motor = Motor::SQLite;
        QString archivo = partes.value("initial catalog");
        if (archivo.isEmpty()) archivo = partes.value("data source");
        if (!archivo.isEmpty() && QFileInfo(archivo).isRelative())
            archivo = QDir(CarpetaEstacion()).filePath(archivo);
        if (archivo.isEmpty() || !QFileInfo(archivo).isFile()) {
            error = QString("No existe el archivo de base de datos '%1'.").arg(archivo);
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Cnn.m_nombre);
            db.setDatabaseName(archivo);
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=20000");
            if (!db.open()) error = TextoError(db.lastError());
            // A committed transaction is on the disk before the commit
            // returns (rollback journal, synced in full).
            else QSqlQuery(db).exec("PRAGMA synchronous = FULL");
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
        db.setConnectOptions("connect_timeout=20");
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!db.open()) error = TextoError(db.lastError());
    } else {
        error = QString("Controlador de base de datos no reconocido: '%1'.").arg(driver);
    }

    if (error.isEmpty()) return true;
    m_ultimoError = error;
    if (flagMensaje)
        MsgBox("No se pudo conectar a la BD de Logistica en SQL SERVER. \n" + error, Icono::Informacion);
    return false;
}

void clsDBAdmin::CerrarBD(Conexion& Cnn) {
    if (!Cnn.m_nombre.isEmpty()) {
        OlvidarSentencias(Cnn.m_nombre);
        {
            QSqlDatabase db = QSqlDatabase::database(Cnn.m_nombre, false);
            if (db.isValid()) {
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(Cnn.m_nombre);
    }
    Cnn.m_nombre.clear();
    Cnn.m_motor = Motor::Ninguno;
    Cnn.m_local = false;
}

bool clsDBAdmin::EjecutarConsulta(Conexion& Cnn, const Sentencia& sSQL, Recordset& ADORS) {
    ADORS.Cerrar();
    QString error;
    if (!Cnn.Abierta()) {
        error = Cnn.m_nombre.isEmpty() ? QString() : TextoError(Cnn.db().lastError());
    } else {
        QSqlQuery propia(Cnn.db());
        propia.setForwardOnly(true);
        QSqlQuery* q = nullptr;
        const bool ok = EjecutarEn(propia, q, Cnn, sSQL);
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
        } else {
            error = TextoError(q->lastError());
        }
        q->finish();
        if (ok) return true;
    }
    m_ultimoError = error;
    MsgBox(error + " - " + sSQL.sql, Icono::Informacion);
    return false;
}

bool clsDBAdmin::RecorrerConsulta(Conexion& Cnn, const Sentencia& sSQL,
                                  const std::function<bool(const QSqlQuery&)>& porFila) {
    QString error;
    if (!Cnn.Abierta()) {
        error = Cnn.m_nombre.isEmpty() ? QString() : TextoError(Cnn.db().lastError());
    } else {
        QSqlQuery q(Cnn.db());
        q.setForwardOnly(true);
        if (Ejecutar(q, Cnn, sSQL)) {
            while (q.next())
                if (!porFila(q)) return true;
            if (!q.lastError().isValid()) return true;
        }
        error = TextoError(q.lastError());
    }
    m_ultimoError = error;
    MsgBox(error + " - " + sSQL.sql, Icono::Informacion);
    return false;
}

bool clsDBAdmin::EjecutarSentencia(Conexion& Cnn, const Sentencia& sSQL, bool flagMensaje,
                                   int* filasAfectadas) {
    if (filasAfectadas) *filasAfectadas = 0;
    QString error;
    bool duplicado = false;
    if (!Cnn.Abierta()) {
        error = Cnn.m_nombre.isEmpty() ? QString() : TextoError(Cnn.db().lastError());
    } else {
        QSqlQuery propia(Cnn.db());
        QSqlQuery* q = nullptr;
        const bool ok = EjecutarEn(propia, q, Cnn, sSQL);
        if (ok) {
            if (filasAfectadas) *filasAfectadas = q->numRowsAffected();
        } else {
            error = TextoError(q->lastError());
            duplicado = Cnn.EsLocal() && EsClaveDuplicadaSQLite(q->lastError());
        }
        q->finish();
        if (ok) {
            if (m_anotadas) m_anotadas->append({Cnn.EsLocal(), sSQL});
            PuntoFallo::TrasEscritura();
            return true;
        }
    }
    m_ultimoError = error;
    if (flagMensaje && !duplicado) MsgBox(error + " - " + sSQL.sql, Icono::Informacion);
    return false;
}

// ---- connection strings -----------------------------------------------------

QString CadenaConexionLocal(const QString& rutaArchivo) {
    return "Driver=QSQLITE;Local=1;Data Source=" + rutaArchivo;
}

Conexion* CentralMantenida(bool flagMensaje) {
    static Conexion cnn;
    static QString sCadena;
    // A relative database file is the station folder's: the folder is part
    // of what the connection was opened for.
    const QString sClave = sConnectStringLogistica + "|" + CarpetaEstacion();
    if (cnn.Abierta() && sCadena == sClave) {
        QSqlQuery q(cnn.db());
        if (q.exec(QStringLiteral("SELECT 1"))) return &cnn;
    }
    objDBAdmin.CerrarBD(cnn);
    sCadena = sClave;
    if (objDBAdmin.AbrirBD(cnn, sConnectStringLogistica, flagMensaje)) return &cnn;
    sCadena.clear();
    return nullptr;
}

CentralPropia::CentralPropia() : m_ok(objDBAdmin.AbrirBD(m_cnn, sConnectStringLogistica, true)) {}
CentralPropia::~CentralPropia() { objDBAdmin.CerrarBD(m_cnn); }

QString PlantillaConexionCentral(const QString& motor) {
    const QString m = motor.trimmed().toUpper();
    const QString driver = (m == "POSTGRESQL" || m == "POSTGRES" || m == "PGSQL") ? "QPSQL" : "QSQLITE";
    return "Driver=" + driver + ";User ID=$;Password=$;Initial Catalog=$;Data Source=$";
}

void ConectarBDCliente(bool avisar) {
    if (objDBAdmin.AbrirBD(cnnCliente, sConnectStringCliente, false)) {
        bConectadoCliente = true;
        bModoFueraLinea = false;
        return;
    }
    bConectadoCliente = false;
    bModoFueraLinea = true;
    if (avisar)
        MsgBox("No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se guardaran "
               "temporalmente hasta que se restablesca la conexión.",
               Icono::Ninguno);
}
