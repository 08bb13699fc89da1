/*
 * Decides whether the local SQLite file needs a full integrity check, and makes that check.
 * Recordar checks the file and stores its footprint in a companion file; SinCambios later compares
 * that record with the file as it stands and uses it up. Comprobar runs the check on a connection
 * already open, while EsBaseDeEstacion tells by its tables whether a file is a station's database.
 */
#include "core/VerificacionBase.h"

#include <sys/stat.h>
#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/RegistroErrores.h"

namespace VerificacionBase {

namespace {

QString RutaRegistro(const QString& rutaBase) { return rutaBase + QStringLiteral(".verificada"); }

// What the file is now: device, inode, size and its change times to the
// nanosecond (the status change time cannot be set back by any program).
QByteArray Huella(const QString& rutaBase) {
    struct stat st;
    // An empty footprint means the file could not be read; both callers treat it as no match.
    if (::stat(QFile::encodeName(rutaBase).constData(), &st) != 0) return QByteArray();
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' +
           QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_ctim.tv_nsec)) + '\n';
}

// Runs `usar` on a read-only connection of its own to a SQLite file (no
// page of it in memory before); false when the file cannot be opened.
bool ConConexionPropia(const QString& ruta, const std::function<bool(QSqlDatabase&)>& usar) {
    static QAtomicInt contador;
    // Qt keeps connections by name and replaces one whose name is reused, so the counter gives
    // each call its own.
    const QString nombre = QStringLiteral("velqapos_verificacion_%1").arg(contador.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(ruta);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (db.open()) {
            ok = usar(db);
            db.close();
        } else {
            RegistrarError("No se pudo abrir " + ruta + " para revisarla: " + db.lastError().text());
        }
    }
    // Must stay outside the block above: Qt wants no QSqlDatabase handle or query alive on a
    // connection when it is removed.
    QSqlDatabase::removeDatabase(nombre);
    return ok;
}

}  // namespace

const char* const kConsultaTablasPropias =
    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('CONFIGURACION', 'Usuario', "
    "'Config_Documento')";

bool SinCambios(const QString& rutaBase) {
    const QString registro = RutaRegistro(rutaBase);
    QFile f(registro);
    QByteArray guardada;
    if (f.open(QIODevice::ReadOnly)) guardada = f.read(256);
    f.close();
    // The record is deleted before the answer is known, so it serves once. A session that ends
    // without Recordar leaves none, and the next call answers false.
    Olvidar(rutaBase);
    // The empty test matters: with neither record nor database file, both sides would be empty and
    // compare equal.
    return !guardada.isEmpty() && guardada == Huella(rutaBase);
}

// False with *danada false means the check could not be run, for instance on a locked file, and
// says nothing about the file's state.
bool Comprobar(Conexion& cnn, bool* danada) {
    *danada = false;
    QSqlQuery q(cnn.db());
    q.setForwardOnly(true);
    // The first problem is enough to refuse the file.
    if (!q.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
        const QSqlError e = q.lastError();
        // The low byte of an extended SQLite code is its primary code: 267 & 0xFF is 11 (corrupt);
        // 26 means the file is not a database.
        const int codigo = e.nativeErrorCode().toInt() & 0xFF;
        *danada = codigo == 11 || codigo == 26;
        objDBAdmin.AnotarFallo(cnn, e, QStringLiteral("PRAGMA quick_check(1)"), false);
        return false;
    }
    // An answer without rows gives an empty text, which is not "ok" and so counts as damage.
    const QString resultado = q.next() ? q.value(0).toString() : QString();
    if (resultado == QLatin1String("ok")) return true;
    *danada = true;
    RegistrarError("La base de datos local no pasó la verificación: " + resultado);
    return false;
}

bool Recordar(const QString& rutaBase) {
    // Taken before the check and compared again after it, so a write in between leaves no record.
    // Call this after the session's last write, since any later one changes the footprint and
    // voids the record.
    const QByteArray huella = Huella(rutaBase);
    if (huella.isEmpty()) return false;
    const bool entera = ConConexionPropia(rutaBase, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
            RegistrarError("La base de datos local no se pudo verificar al cerrar: " + q.lastError().text());
            return false;
        }
        const QString resultado = q.next() ? q.value(0).toString() : QString();
        if (resultado == QLatin1String("ok")) return true;
        RegistrarError("La base de datos local no pasó la verificación al cerrar: " + resultado);
        return false;
    });
    // Recorded only as it was checked (nothing wrote it meanwhile).
    return entera && Huella(rutaBase) == huella &&
           ArchivosPropios::Escribir(RutaRegistro(rutaBase), huella, ArchivosPropios::Modo::Reemplazar);
}

bool EsBaseDeEstacion(const QString& ruta) {
    return ConConexionPropia(ruta, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // All the tables named in kConsultaTablasPropias must be there, so a change to that list
        // needs kTablasPropias changed with it.
        return q.exec(QString::fromLatin1(kConsultaTablasPropias)) && q.next() && q.value(0).toInt() == kTablasPropias;
    });
}

void Olvidar(const QString& rutaBase) { QFile::remove(RutaRegistro(rutaBase)); }

}  // namespace VerificacionBase
