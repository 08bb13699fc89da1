#include "core/VerificacionBase.h"

#include <sys/stat.h>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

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
    if (::stat(QFile::encodeName(rutaBase).constData(), &st) != 0) return QByteArray();
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' +
           QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_ctim.tv_nsec)) + '\n';
}

}  // namespace

bool SinCambios(const QString& rutaBase) {
    const QString registro = RutaRegistro(rutaBase);
    QFile f(registro);
    QByteArray guardada;
    if (f.open(QIODevice::ReadOnly)) guardada = f.read(256);
    f.close();
    Olvidar(rutaBase);
    return !guardada.isEmpty() && guardada == Huella(rutaBase);
}

bool Comprobar(Conexion& cnn, bool* danada) {
    *danada = false;
    QSqlQuery q(cnn.db());
    q.setForwardOnly(true);
    // The first problem is enough to refuse the file.
    if (!q.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
        const QSqlError e = q.lastError();
        const int codigo = e.nativeErrorCode().toInt() & 0xFF;
        *danada = codigo == 11 || codigo == 26;
        objDBAdmin.AnotarFallo(cnn, e, QStringLiteral("PRAGMA quick_check(1)"), false);
        return false;
    }
    const QString resultado = q.next() ? q.value(0).toString() : QString();
    if (resultado == QLatin1String("ok")) return true;
    *danada = true;
    RegistrarError("La base de datos local no pasó la verificación: " + resultado);
    return false;
}

void Recordar(const QString& rutaBase) {
    const QByteArray huella = Huella(rutaBase);
    if (!huella.isEmpty()) ArchivosPropios::Escribir(RutaRegistro(rutaBase), huella, ArchivosPropios::Modo::Reemplazar);
}

void Olvidar(const QString& rutaBase) { QFile::remove(RutaRegistro(rutaBase)); }

}  // namespace VerificacionBase
