#include "core/ArchivosPropios.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/Entorno.h"

namespace ArchivosPropios {

namespace {

// What may stand at a file's path and be put aside for the station's own
// file: a link, a pipe or a socket, or a file with a second name.
bool Apartable(const struct stat& st) {
    return S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
           (S_ISREG(st.st_mode) && st.st_nlink > 1);
}

bool Cerrar(int fd, int* error) {
    if (::close(fd) == 0 || errno == EINTR) return true;
    if (error) *error = errno;
    return false;
}

QString Nativa(const QString& ruta) { return QDir::toNativeSeparators(ruta); }

}  // namespace

int Abrir(const QString& ruta, Modo modo, int* error) {
    const QByteArray nativa = QFile::encodeName(ruta);
    // Not blocking: a pipe planted at the path must not hold the station.
    int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    flags |= modo == Modo::Conservar ? O_RDWR : O_WRONLY;
    if (modo == Modo::Agregar) flags |= O_APPEND;
    int codigo = ELOOP;
    for (int intento = 0; intento < 4; ++intento) {
        const int fd = ::open(nativa.constData(), flags, 0600);
        if (fd < 0) {
            codigo = errno;
            struct stat st;
            // A link (ELOOP), a pipe or socket without reader (ENXIO): put
            // aside, and the file made anew.
            if ((codigo == ELOOP || codigo == ENXIO) && ::lstat(nativa.constData(), &st) == 0 && Apartable(st) &&
                ::unlink(nativa.constData()) == 0)
                continue;
            break;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            codigo = errno;
            ::close(fd);
            break;
        }
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
            ::close(fd);
            codigo = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            if (Apartable(st) && ::unlink(nativa.constData()) == 0) continue;
            break;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // A file of the station's own that others could read (left by an
        // earlier version) is closed to them.
        if (st.st_uid == ::geteuid() && (st.st_mode & 077)) ::fchmod(fd, st.st_mode & 0700);
        if (modo == Modo::Reemplazar && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
            codigo = errno;
            ::close(fd);
            break;
        }
        return fd;
    }
    if (error) *error = codigo;
    return -1;
}

bool EscribirTodo(int fd, const QByteArray& datos, int* error) {
    const char* p = datos.constData();
    qsizetype falta = datos.size();
    while (falta > 0) {
        const ssize_t n = ::write(fd, p, size_t(falta));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errno;
            return false;
        }
        if (n == 0) {
            if (error) *error = ENOSPC;
            return false;
        }
        p += n;
        falta -= n;
    }
    return true;
}

bool Escribir(const QString& ruta, const QByteArray& datos, Modo modo, QString* causa) {
    int error = 0;
    const int fd = Abrir(ruta, modo, &error);
    if (fd < 0) {
        if (causa) *causa = TextoError(error);
        return false;
    }
    const bool escrito = EscribirTodo(fd, datos, &error);
    const bool cerrado = Cerrar(fd, escrito ? &error : nullptr);
    if (escrito && cerrado) return true;
    if (causa) *causa = TextoError(error);
    return false;
}

bool Preparar(const QString& ruta, QString* causa) { return Escribir(ruta, QByteArray(), Modo::Reemplazar, causa); }

bool PrepararCarpetaTrabajo(const QString& carpeta, QString* mensaje) {
    const QByteArray nativa = QFile::encodeName(carpeta);
    const QString nombre = Nativa(carpeta);
    auto negar = [&](const QString& motivo) {
        if (mensaje)
            *mensaje = QString::fromUtf8(
                           "La carpeta de trabajo %1 %2: no se usó. Avise al encargado de sistemas "
                           "para que la borre o indique otra, solo de este usuario, en VELQAPOS_TEMP.")
                           .arg(nombre, motivo);
        return false;
    };
    struct stat st;
    if (::lstat(nativa.constData(), &st) != 0) {
        int codigo = errno;
        if (codigo == ENOENT) {
            // Its parents as any folder; the folder itself for this user only.
            QDir().mkpath(QFileInfo(carpeta).absolutePath());
            if (::mkdir(nativa.constData(), 0700) == 0 || errno == EEXIST) {
                if (::lstat(nativa.constData(), &st) == 0) codigo = 0;
                else codigo = errno;
            } else {
                codigo = errno;
            }
        }
        if (codigo != 0) {
            if (mensaje)
                *mensaje = QString::fromUtf8(
                               "No se pudo crear la carpeta de trabajo %1 (%2). Revise que el usuario "
                               "pueda escribir en esa ubicación o indique otra carpeta en "
                               "VELQAPOS_TEMP.")
                               .arg(nombre, TextoError(codigo));
            return false;
        }
    }
    if (S_ISLNK(st.st_mode)) return negar(QString::fromUtf8("es un enlace a otra ubicación"));
    if (!S_ISDIR(st.st_mode)) return negar(QString::fromUtf8("no es una carpeta"));
    if (st.st_uid != ::geteuid()) return negar(QString::fromUtf8("pertenece a otro usuario del equipo"));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return negar(QString::fromUtf8("permite escribir a otros usuarios del equipo"));
    if (::access(nativa.constData(), W_OK | X_OK) != 0) {
        if (mensaje)
            *mensaje = QString::fromUtf8(
                           "No se puede escribir en la carpeta de trabajo %1 (%2): revise sus permisos "
                           "o indique otra carpeta en VELQAPOS_TEMP.")
                           .arg(nombre, TextoError(errno));
        return false;
    }
    return true;
}

QString TextoError(int codigo) {
    switch (codigo) {
    case ENOSPC:
    case EDQUOT: return QString::fromUtf8("el disco está lleno");
    case EFBIG: return QString::fromUtf8("el archivo llegó al tamaño máximo permitido");
    case EROFS: return QString::fromUtf8("el disco es de solo lectura");
    case EACCES:
    case EPERM: return QString::fromUtf8("el usuario no tiene permiso");
    case ENOENT:
    case ENOTDIR: return QString::fromUtf8("no existe");
    case EISDIR: return QString::fromUtf8("es una carpeta");
    case ELOOP: return QString::fromUtf8("es un enlace a otro archivo");
    case ENAMETOOLONG: return QString::fromUtf8("la ruta es demasiado larga");
    case EIO: return QString::fromUtf8("el dispositivo falló al escribir; revise que esté conectado y encendido");
    case ENXIO:
    case ENODEV: return QString::fromUtf8("el dispositivo no está conectado");
    case EBUSY:
    case ETXTBSY: return QString::fromUtf8("está en uso por otro programa");
    case EAGAIN: return QString::fromUtf8("el dispositivo no acepta datos en este momento");
    case EINVAL: return QString::fromUtf8("no es un archivo común");
    case EMFILE:
    case ENFILE: return QString::fromUtf8("el sistema tiene demasiados archivos abiertos");
    default: break;
    }
    return QString::fromUtf8("error del sistema número %1").arg(codigo);
}

bool PuertoPermitido(const QString& ruta, QString* motivo) {
    const QFileInfo puerto(ruta);
    // Where the bytes would land, links followed; a path whose folder does
    // not exist fails when written, as any other.
    QString real = puerto.canonicalFilePath();
    if (real.isEmpty()) {
        const QString carpeta = QDir(puerto.absolutePath()).canonicalPath();
        if (carpeta.isEmpty()) return true;
        real = carpeta + QLatin1Char('/') + puerto.fileName();
    }
    if (QFileInfo(real).isDir()) {
        if (motivo) *motivo = QString::fromUtf8("es una carpeta");
        return false;
    }
    const bool impresion = real.endsWith(QLatin1String(".prn"), Qt::CaseInsensitive);
    // The station's database under any name (a second name of the file).
    struct stat st, base;
    const QString bd = QDir(CarpetaEstacion()).filePath(QStringLiteral("VelqaPos.db"));
    if (::stat(QFile::encodeName(real).constData(), &st) == 0 &&
        ::stat(QFile::encodeName(bd).constData(), &base) == 0 && st.st_dev == base.st_dev && st.st_ino == base.st_ino) {
        if (motivo) *motivo = QString::fromUtf8("es la base de datos de la caja");
        return false;
    }
    auto dentro = [&real](const QString& carpeta) {
        const QString propia = QDir(carpeta).canonicalPath();
        return !propia.isEmpty() && real.startsWith(propia + QLatin1Char('/'));
    };
    if (impresion || !dentro(CarpetaEstacion()) || dentro(CarpetaTrabajo())) return true;
    if (motivo)
        *motivo = QString::fromUtf8(
            "es un archivo de la carpeta de la caja que no es de impresión (en ella solo se "
            "imprime en archivos .prn)");
    return false;
}

}  // namespace ArchivosPropios
