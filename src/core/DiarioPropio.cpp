#include "core/DiarioPropio.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/RegistroErrores.h"

namespace DiarioPropio {

namespace {

// The first bytes of a rollback journal that SQLite plays back.
const QByteArray kCabeceraDiario("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

// The number in the header of the file as it lies on the disk (its
// application id, big-endian at byte 68); 0 when it has none.
quint32 MarcaCabecera(const QString& rutaBase) {
    QFile f(rutaBase);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray c = f.read(100);
    if (c.size() < 100 || !c.startsWith(QByteArray("SQLite format 3\0", 16))) return 0;
    quint32 v = 0;
    for (int i = 68; i < 72; ++i) v = (v << 8) | quint8(c[i]);
    return v;
}

// The numbers the small file beside the database holds.
QList<quint32> MarcasGuardadas(const QString& rutaBase) {
    QList<quint32> r;
    QFile f(RutaMarca(rutaBase));
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& parte : f.read(256).simplified().split(' ')) {
        bool ok = false;
        const quint32 v = parte.toUInt(&ok);
        if (ok && v != 0) r << v;
    }
    return r;
}

// Syncs a folder: a file made, moved or deleted in it is on the disk for
// good.
bool SincronizarCarpeta(const QString& carpeta) {
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The small file written whole and synced, then put in place and the
// folder synced: it holds either what it held or the new numbers, never
// half of them. False with what went wrong, for the error log.
bool EscribirMarcas(const QString& rutaBase, const QList<quint32>& marcas, QString* error) {
    const QFileInfo base(rutaBase);
    const QString nombre = QFileInfo(RutaMarca(rutaBase)).fileName();
    const QString temporal = nombre + QStringLiteral(".nueva");
    QByteArray texto;
    for (quint32 m : marcas) texto += QByteArray::number(m) + ' ';
    texto = texto.trimmed() + '\n';
    int codigo = 0;
    const int fd = ArchivosPropios::Abrir(base.dir().filePath(temporal), ArchivosPropios::Modo::Reemplazar, &codigo);
    bool ok = fd >= 0 && ArchivosPropios::EscribirTodo(fd, texto, &codigo);
    if (ok && ::fsync(fd) != 0) ok = false, codigo = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, codigo = errno;
    const ArchivosPropios::CarpetaAbierta carpeta(base.absolutePath());
    ok = ok && carpeta.Mover(temporal, carpeta, nombre, &codigo) && SincronizarCarpeta(base.absolutePath());
    if (!ok)
        *error = "No se pudo escribir la marca de la base de datos local en " + RutaMarca(rutaBase) + ": " +
                 ArchivosPropios::TextoError(codigo);
    return ok;
}

bool GuardarMarcas(const QString& rutaBase, const QList<quint32>& marcas) {
    QString error;
    if (EscribirMarcas(rutaBase, marcas, &error)) return true;
    RegistrarError(error);
    return false;
}

// A free name beside the file for one set aside.
QString NombreApartado(const QString& carpeta, const QString& nombre) {
    const QString base = nombre + QStringLiteral(".apartado-") + Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString r = base;
    for (int i = 2; QFileInfo::exists(carpeta + QLatin1Char('/') + r); ++i)
        r = base + QLatin1Char('-') + QString::number(i);
    return r;
}

}  // namespace

QString RutaMarca(const QString& rutaBase) { return rutaBase + QStringLiteral("-marca"); }

Revision Revisar(const QString& rutaBase) {
    Revision r;
    const QFileInfo base(rutaBase);
    const QString carpeta = base.absolutePath();
    const quint32 marca = MarcaCabecera(rutaBase);
    const bool propio = marca != 0 && MarcasGuardadas(rutaBase).contains(marca);
    for (const bool registro : {true, false}) {
        const QString ruta = rutaBase + (registro ? QStringLiteral("-wal") : QStringLiteral("-journal"));
        QFile f(ruta);
        if (!QFileInfo(ruta).isFile() || f.size() == 0) continue;
        // A journal whose header was zeroed is not played back: it is left.
        if (!registro && (!f.open(QIODevice::ReadOnly) || f.read(8) != kCabeceraDiario)) continue;
        f.close();
        if (propio) {
            (registro ? r.bRegistroPropio : r.bDiarioPropio) = true;
            continue;
        }
        const QString nombre = QFileInfo(ruta).fileName();
        const QString nuevo = NombreApartado(carpeta, nombre);
        int error = 0;
        const ArchivosPropios::CarpetaAbierta abierta(carpeta);
        if (!abierta.Mover(nombre, abierta, nuevo, &error)) {
            r.sNoApartado = nombre;
            r.sCausa = ArchivosPropios::TextoError(error);
            RegistrarError("No se pudo apartar " + ruta + ", que no es de la base de datos local: " + r.sCausa);
            return r;
        }
        SincronizarCarpeta(carpeta);
        QStringList guardadas;
        for (quint32 m : MarcasGuardadas(rutaBase)) guardadas << QString::number(m);
        RegistrarError(
            QString::fromUtf8("Se apartó %1 como %2: no es de la base de datos local (marca del archivo: %3; "
                              "marcas guardadas: %4)")
                .arg(ruta, nuevo)
                .arg(marca)
                .arg(guardadas.isEmpty() ? QStringLiteral("ninguna") : guardadas.join(' ')));
        r.apartados << Apartado{nombre, nuevo, registro};
    }
    return r;
}

namespace {

quint32 NumeroNuevo(const QList<quint32>& usados) {
    quint32 n = 0;
    while (n == 0 || usados.contains(n)) n = QRandomGenerator::system()->generate();
    return n;
}

}  // namespace

void MarcaEnCurso::Comenzar(const QString& rutaBase) {
    Esperar();
    QList<quint32> escritas = MarcasGuardadas(rutaBase);
    const quint32 cabecera = MarcaCabecera(rutaBase);
    if (cabecera != 0 && !escritas.contains(cabecera)) escritas << cabecera;
    m_nueva = NumeroNuevo(escritas);
    m_escritas = escritas << m_nueva;
    m_ruta = rutaBase;
    m_bien = false;
    m_hilo = std::thread([this] { m_bien = EscribirMarcas(m_ruta, m_escritas, &m_error); });
}

bool MarcaEnCurso::Esperar() {
    if (m_hilo.joinable()) {
        m_hilo.join();
        if (!m_error.isEmpty()) RegistrarError(m_error);
        m_error.clear();
    }
    return m_bien;
}

bool Marcar(Conexion& cnn, const QString& rutaBase, MarcaEnCurso* enCurso) {
    QSqlQuery q(cnn.db());
    const quint32 actual =
        q.exec(QStringLiteral("PRAGMA application_id")) && q.next() ? quint32(q.value(0).toLongLong()) : 0;
    q.finish();
    const QString sincronia =
        q.exec(QStringLiteral("PRAGMA synchronous")) && q.next() ? q.value(0).toString() : QString();
    q.finish();
    // Beside the file first (the number it holds now too, for a stop before
    // the new one reaches its header), then in its header, copied into the
    // file with its log emptied; then beside it alone. The first write may
    // have been made already (Comenzar), for this very file.
    bool comenzada = false;
    quint32 nueva = 0;
    if (enCurso) {
        const bool escrita = enCurso->Esperar();
        nueva = enCurso->m_nueva;
        comenzada = escrita && nueva != 0 && nueva != actual && enCurso->m_ruta == rutaBase &&
                    (actual == 0 || enCurso->m_escritas.contains(actual));
        enCurso->m_nueva = 0;
    }
    if (!comenzada) {
        nueva = NumeroNuevo({actual});
        if (!GuardarMarcas(rutaBase, {actual, nueva})) return false;
    }
    // The header's change is committed to the log unsynced: the copy into
    // the file right after syncs the log, then the file, before it empties
    // the log, so the header is on the disk once the copy returns, as it was
    // with a synced commit; a stop before leaves the header as it was, a
    // number the small file holds.
    const bool sinSincronia = !sincronia.isEmpty() && q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    const bool marcada = q.exec(QStringLiteral("PRAGMA application_id = %1").arg(qint32(nueva)));
    const QString errorMarca = q.lastError().text();
    if (sinSincronia && !q.exec(QStringLiteral("PRAGMA synchronous = ") + sincronia)) {
        RegistrarError("No se pudo devolver la sincronía de la base de datos local: " + q.lastError().text());
        return false;
    }
    if (!marcada) {
        RegistrarError("No se pudo marcar la base de datos local: " + errorMarca);
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next() || q.value(0).toInt() != 0) {
        RegistrarError("La marca de la base de datos local quedó en su registro de escritura: " + q.lastError().text());
        return false;
    }
    q.finish();
    if (!enCurso) return GuardarMarcas(rutaBase, {nueva});
    enCurso->m_bien = false;
    enCurso->m_ruta = rutaBase;
    enCurso->m_escritas = {nueva};
    enCurso->m_hilo = std::thread(
        [enCurso] { enCurso->m_bien = EscribirMarcas(enCurso->m_ruta, enCurso->m_escritas, &enCurso->m_error); });
    return true;
}

}  // namespace DiarioPropio
