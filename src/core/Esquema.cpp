#include "core/Esquema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "core/ArchivosPropios.h"

// The schema files are built into the library as resources.
static void RegistrarRecursos() {
    static const bool hecho = [] {
        Q_INIT_RESOURCE(velqapos);
        return true;
    }();
    (void)hecho;
}

namespace {

// A number of a schema file's text, never 0 (a new database's user_version):
// taken from the text as built into the program, so that a start finding
// its database up to date reads no statement out of it.
int Huella(const QByteArray& texto) {
    const QByteArray md5 = QCryptographicHash::hash(texto, QCryptographicHash::Md5);
    const int n = int(quint32(quint8(md5[0])) << 23 | quint32(quint8(md5[1])) << 15 | quint32(quint8(md5[2])) << 7 |
                      quint32(quint8(md5[3])) >> 1);
    return n == 0 ? 1 : n;
}

bool YaExiste(const QString& texto) {
    return texto.contains("duplicate column", Qt::CaseInsensitive) ||
           texto.contains("already exists", Qt::CaseInsensitive);
}

}  // namespace

namespace {

// A statement of a schema file and the engine it is for (Ninguno: both).
struct SentenciaEsquema {
    QString sql;
    Motor motor = Motor::Ninguno;
};

// A schema file's text (empty when it cannot be read).
QByteArray Texto(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The statements of a file's text. A comment line "-- solo SQLITE" or "--
// solo POSTGRESQL" right before a statement keeps it to that engine (where
// the two need different DDL).
QList<SentenciaEsquema> Leer(const QByteArray& texto) {
    QList<SentenciaEsquema> sentencias;
    QString actual;
    Motor motor = Motor::Ninguno;
    const QStringList lineas = QString::fromUtf8(texto).split('\n');
    for (const QString& linea : lineas) {
        const QString t = linea.trimmed();
        if (actual.isEmpty() && t.compare("-- solo SQLITE", Qt::CaseInsensitive) == 0) motor = Motor::SQLite;
        if (actual.isEmpty() && t.compare("-- solo POSTGRESQL", Qt::CaseInsensitive) == 0) motor = Motor::PostgreSQL;
        if (t.isEmpty() || t.startsWith("--")) continue;
        actual += linea + '\n';
        if (t.endsWith(';')) {
            sentencias << SentenciaEsquema{actual.trimmed().chopped(1), motor};
            actual.clear();
            motor = Motor::Ninguno;
        }
    }
    if (!actual.trimmed().isEmpty()) sentencias << SentenciaEsquema{actual.trimmed(), motor};
    return sentencias;
}

}  // namespace

QStringList Esquema::Sentencias(const QString& archivo) {
    RegistrarRecursos();
    QStringList sentencias;
    for (const SentenciaEsquema& s : Leer(Texto(archivo))) sentencias << s.sql;
    return sentencias;
}

bool Esquema::Aplicar(Conexion& cnn, const QString& archivo, QString* error) {
    RegistrarRecursos();
    const QByteArray texto = Texto(archivo);
    // A SQLite database keeps the fingerprint of the schema file last
    // applied whole (its user_version): the same schema is not applied
    // again, and a station starts without going over a hundred statements
    // each time.
    const bool sqlite = cnn.motor() == Motor::SQLite;
    const int huella = sqlite ? Huella(texto) : 0;
    if (sqlite && !texto.isEmpty()) {
        QSqlQuery q(cnn.db());
        if (q.exec("PRAGMA user_version") && q.next() && q.value(0).toInt() == huella) return true;
    }
    const QList<SentenciaEsquema> sentencias = Leer(texto);
    if (sentencias.isEmpty()) {
        if (error) *error = "No se pudo leer el esquema " + archivo;
        return false;
    }
    // The statements for this engine.
    QStringList propias;
    for (const SentenciaEsquema& e : sentencias)
        if (e.motor == Motor::Ninguno || e.motor == cnn.motor()) propias << e.sql;
    for (const QString& s : propias) {
        QSqlQuery q(cnn.db());
        if (q.exec(s)) continue;
        const QString texto = q.lastError().text();
        if (YaExiste(texto)) {
            continue;
        }
        if (error) *error = texto + " - " + s;
        return false;
    }
    if (sqlite) QSqlQuery(cnn.db()).exec("PRAGMA user_version = " + QString::number(huella));
    return true;
}

bool Esquema::AplicarSiFalta(Conexion& cnn, const QString& archivo, const QString& sMarca, QString* error) {
    {
        QSqlQuery q(cnn.db());
        q.setForwardOnly(true);
        q.prepare("SELECT COUNT(*) FROM EsquemaVelqaPos WHERE sMarca = ?");
        q.addBindValue(sMarca);
        if (q.exec() && q.next() && q.value(0).toInt() > 0) return true;
    }
    return Aplicar(cnn, archivo, error);
}

bool Esquema::CrearBaseSQLite(const QString& ruta, const QString& archivoEsquema, QString* error) {
    // Made owner-only from its first byte, whatever the session's umask.
    QString causa;
    if (!QFileInfo::exists(ruta) && !ArchivosPropios::Preparar(ruta, &causa)) {
        if (error) *error = causa + " - " + ruta;
        return false;
    }
    Conexion cnn;
    if (!objDBAdmin.AbrirBD(cnn, "Driver=QSQLITE;Data Source=" + ruta)) {
        if (error) *error = objDBAdmin.UltimoError();
        return false;
    }
    const bool ok = Aplicar(cnn, archivoEsquema, error);
    // A station's file keeps a write-ahead log from its birth.
    if (ok && archivoEsquema == kLocal) UsarRegistroPrevio(cnn);
    objDBAdmin.CerrarBD(cnn);
    return ok;
}
