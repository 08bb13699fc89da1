#include "core/ArchivosPropios.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

const char* const kNoExiste = "no existe";

// Whether another account belongs to a group: a member of it, or one whose
// own group it is. The user's own group (a group of one, as many systems
// give each account) lets nobody else write; nor does the system's
// administrator, who may do anything anyway.
bool GrupoCompartido(gid_t gid) {
    const uid_t yo = ::geteuid();
    QByteArray nombre, administrador;
    {
        struct passwd pw, *r = nullptr;
        char buf[4096];
        if (::getpwuid_r(yo, &pw, buf, sizeof buf, &r) == 0 && r) nombre = r->pw_name;
        r = nullptr;
        if (::getpwuid_r(0, &pw, buf, sizeof buf, &r) == 0 && r) administrador = r->pw_name;
    }
    {
        struct group gr, *r = nullptr;
        QByteArray buf(65536, '\0');
        if (::getgrgid_r(gid, &gr, buf.data(), size_t(buf.size()), &r) == 0 && r)
            for (char** m = r->gr_mem; m && *m; ++m)
                if (nombre != *m && administrador != *m) return true;
    }
    bool otro = false;
    ::setpwent();
    struct passwd pw, *r = nullptr;
    char buf[4096];
    while (!otro && ::getpwent_r(&pw, buf, sizeof buf, &r) == 0 && r)
        otro = r->pw_gid == gid && r->pw_uid != yo && r->pw_uid != 0;
    ::endpwent();
    return otro;
}

// The rights a file's mode or access-control list grants.
constexpr int kLeer = 4, kEscribir = 2;

// The rights of `derechos` that accounts other than the owner, the
// station's user and the system's administrator have on a file or folder,
// read as the kernel reads them: the others' mode bits; the owning group's
// right when another account belongs to that group; and, with a POSIX
// access-control list, its entries of named users and groups, the owning
// group's entry standing for the group (the mode's group bits are then the
// list's mask, no account's right), each as far as the mask lets it. The
// list is read from the extended attribute the system keeps it in
// (system.posix_acl_access: a version, 2, then entries of a 16-bit tag,
// 16-bit rights and a 32-bit id, little-endian), from the file open on `fd`
// when given, else by its path (links followed with bSeguir). A system or
// file system without such lists has the mode bits alone.
int DerechosDeOtros(const struct stat& st, const QByteArray& nativa, bool bSeguir, int derechos, int fd = -1) {
    int otros = int(st.st_mode & S_IRWXO) & derechos;
    int grupo = int((st.st_mode & S_IRWXG) >> 3) & derechos;
    static const char kAtributo[] = "system.posix_acl_access";
    QByteArray lista(1024, '\0');
    ssize_t n = -1;
    for (int intento = 0; intento < 3; ++intento) {
        n = fd >= 0   ? ::fgetxattr(fd, kAtributo, lista.data(), size_t(lista.size()))
            : bSeguir ? ::getxattr(nativa.constData(), kAtributo, lista.data(), size_t(lista.size()))
                      : ::lgetxattr(nativa.constData(), kAtributo, lista.data(), size_t(lista.size()));
        if (n >= 0 || errno != ERANGE) break;
        lista.resize(lista.size() * 16);
    }
    auto entero = [&](qsizetype desde, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(lista[desde + i]);
        return v;
    };
    if (n < 4 || entero(0, 4) != 2) return otros | (grupo && GrupoCompartido(st.st_gid) ? grupo : 0);
    enum : quint32 { kUsuario = 0x02, kGrupoDueno = 0x04, kGrupo = 0x08, kMascara = 0x10 };
    int mascara = 7;
    for (qsizetype i = 4; i + 8 <= n; i += 8)
        if (entero(i, 2) == kMascara) mascara = int(entero(i + 2, 2));
    for (qsizetype i = 4; i + 8 <= n; i += 8) {
        const quint32 etiqueta = entero(i, 2);
        const int permitido = int(entero(i + 2, 2)) & mascara & derechos;
        const quint32 id = entero(i + 4, 4);
        if (!permitido) continue;
        const bool ajeno = (etiqueta == kUsuario && id != 0 && id != st.st_uid && id != ::geteuid()) ||
                           (etiqueta == kGrupo && GrupoCompartido(gid_t(id))) ||
                           (etiqueta == kGrupoDueno && GrupoCompartido(st.st_gid));
        if (ajeno) otros |= permitido;
    }
    return otros;
}

// Others may write in a folder of that status: anyone, or a group another
// account belongs to, by its mode bits or its access-control list.
bool EscribiblePorOtros(const struct stat& st, const QByteArray& nativa, bool bSeguir) {
    return DerechosDeOtros(st, nativa, bSeguir, kEscribir) != 0;
}

// A file of the station user's, open on fd (its status st), closed to every
// other account: its access-control list taken away, its mode bits its
// user's alone. 0, or the system's error number (EPERM: others still may).
int CerrarAOtros(int fd, const struct stat& st) {
    if (::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP) return errno;
    if ((st.st_mode & 077) && ::fchmod(fd, st.st_mode & 0700) != 0) return errno;
    struct stat ahora;
    if (::fstat(fd, &ahora) != 0) return errno;
    return DerechosDeOtros(ahora, QByteArray(), false, kLeer | kEscribir, fd) == 0 ? 0 : EPERM;
}

// The folder holding a path (the path itself when it is the root).
QString Superior(const QString& ruta) {
    const QString s = QFileInfo(ruta).absolutePath();
    return s.isEmpty() ? ruta : s;
}

// A folder made owner-only, its rights set on the folder made (not on
// whatever its path names a moment later).
bool HacerCarpeta(const QByteArray& nativa, int* error) {
    if (::mkdir(nativa.constData(), 0700) != 0) {
        if (errno == EEXIST) return true;  // made by someone else meanwhile: judged by its checks
        *error = errno;
        return false;
    }
    const int fd = ::open(nativa.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const bool ok = ::fchmod(fd, 0700) == 0;
    if (!ok) *error = errno;
    ::close(fd);
    return ok;
}

}  // namespace

bool CrearCarpeta(const QString& carpeta, int* error) {
    int propio = 0;
    int& codigo = error ? *error : propio;
    // The missing folders, from the topmost down.
    QStringList faltan;
    QString ruta = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
    struct stat st;
    while (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) {
        if (errno != ENOENT) {
            codigo = errno;
            return false;
        }
        faltan.prepend(ruta);
        const QString arriba = Superior(ruta);
        if (arriba == ruta) break;
        ruta = arriba;
    }
    for (const QString& f : faltan)
        if (!HacerCarpeta(QFile::encodeName(f), &codigo)) return false;
    return true;
}

namespace {

// Why the folders above a folder let others change it (see the header): the
// ones that exist, from the nearest one up, links followed. The folder to
// blame goes to *donde (its path: for the error log, not for the message).
QString MotivoPadres(const QString& carpeta, QString* donde) {
    QString arriba = Superior(QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()));
    while (!QFileInfo::exists(arriba) && Superior(arriba) != arriba) arriba = Superior(arriba);
    arriba = QDir(arriba).canonicalPath();
    while (!arriba.isEmpty()) {
        struct stat p;
        if (::stat(QFile::encodeName(arriba).constData(), &p) != 0) break;
        if (p.st_uid != 0 && p.st_uid != ::geteuid()) {
            if (donde) *donde = Nativa(arriba);
            return QString::fromUtf8("está dentro de una carpeta que pertenece a otro usuario del equipo");
        }
        // The sticky bit (/tmp) keeps each one's entries his own.
        if (!(p.st_mode & S_ISVTX) && EscribiblePorOtros(p, QFile::encodeName(arriba), true)) {
            if (donde) *donde = Nativa(arriba);
            return QString::fromUtf8("está dentro de una carpeta en la que otros usuarios del equipo pueden escribir");
        }
        const QString siguiente = Superior(arriba);
        if (siguiente == arriba) break;
        arriba = siguiente;
    }
    return QString();
}

// Why what stands at a path is not the station's own as its folders must be
// (a folder with bCarpeta, else a file): a link, not what it should be,
// another user's, or writable by others. Empty when it is; "no existe" for
// nothing there.
QString MotivoAjeno(const QString& ruta, bool bCarpeta) {
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return errno == ENOENT ? QString::fromUtf8(kNoExiste) : TextoError(errno);
    if (S_ISLNK(st.st_mode)) return QString::fromUtf8("es un enlace a otra ubicación");
    if (bCarpeta && !S_ISDIR(st.st_mode)) return QString::fromUtf8("no es una carpeta");
    if (!bCarpeta && S_ISDIR(st.st_mode)) return QString::fromUtf8("es una carpeta");
    if (st.st_uid != ::geteuid()) return QString::fromUtf8("pertenece a otro usuario del equipo");
    if (EscribiblePorOtros(st, QFile::encodeName(ruta), false))
        return QString::fromUtf8("permite escribir a otros usuarios del equipo");
    return QString();
}

}  // namespace

QString MotivoCarpetaAjena(const QString& carpeta, bool bPadres, QString* donde) {
    if (donde) *donde = Nativa(carpeta);
    if (bPadres) {
        const QString padres = MotivoPadres(carpeta, donde);
        if (!padres.isEmpty()) return padres;
    }
    return MotivoAjeno(carpeta, true);
}

EstadoCarpeta PrepararCarpeta(const QString& carpeta, bool bPadres, QString* motivo, QString* donde) {
    // The folders above it are judged before anything is made in them.
    QString m = MotivoCarpetaAjena(carpeta, bPadres, donde);
    if (m == QString::fromUtf8(kNoExiste)) {
        int error = 0;
        if (!CrearCarpeta(carpeta, &error)) {
            if (motivo) *motivo = TextoError(error);
            return EstadoCarpeta::NoCreada;
        }
        m = MotivoCarpetaAjena(carpeta, false, donde);
    }
    if (m.isEmpty()) return EstadoCarpeta::Propia;
    if (motivo) *motivo = m;
    return EstadoCarpeta::Ajena;
}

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
        // earlier version, or by a copy) is closed to them.
        if (st.st_uid == ::geteuid()) CerrarAOtros(fd, st);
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

bool SincronizarCarpeta(const QString& carpeta) {
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool EscribirEntero(const QString& ruta, const QByteArray& datos, QString* causa) {
    const QFileInfo info(ruta);
    const QString nombre = info.fileName();
    const QString temporal = nombre + QStringLiteral(".nueva");
    int codigo = 0;
    const int fd = Abrir(info.dir().filePath(temporal), Modo::Reemplazar, &codigo);
    bool ok = fd >= 0 && EscribirTodo(fd, datos, &codigo);
    if (ok && ::fsync(fd) != 0) ok = false, codigo = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, codigo = errno;
    const CarpetaAbierta carpeta(info.absolutePath());
    ok = ok && carpeta.Mover(temporal, carpeta, nombre, &codigo);
    if (ok && !SincronizarCarpeta(info.absolutePath())) ok = false, codigo = errno;
    if (!ok && causa) *causa = TextoError(codigo);
    return ok;
}

bool Preparar(const QString& ruta, QString* causa) { return Escribir(ruta, QByteArray(), Modo::Reemplazar, causa); }

bool PrepararCarpetaTrabajo(const QString& carpeta, QString* mensaje, QString* detalle) {
    const QByteArray nativa = QFile::encodeName(carpeta);
    QString motivo, donde;
    // The cashier's words name no path; the error log's carry it.
    auto falla = [&](const char* texto, const QString& causa) {
        const QString sinRuta = QString::fromUtf8(texto).arg(QString(), causa);
        if (mensaje) *mensaje = sinRuta;
        if (detalle)
            *detalle = QString::fromUtf8(texto).arg(' ' + Nativa(carpeta), causa) +
                       (donde.isEmpty() || donde == Nativa(carpeta) ? QString() : " (" + donde + ")");
        return false;
    };
    switch (PrepararCarpeta(carpeta, true, &motivo, &donde)) {
    case EstadoCarpeta::Propia: break;
    case EstadoCarpeta::NoCreada:
        return falla(
            "No se pudo crear la carpeta de trabajo%1 (%2). Revise que el usuario pueda escribir en esa "
            "ubicación o indique otra carpeta en VELQAPOS_TEMP.",
            motivo);
    case EstadoCarpeta::Ajena:
        return falla(
            "La carpeta de trabajo%1 %2: no se usó. Avise al encargado de sistemas para que la borre o indique "
            "otra, solo de este usuario, en VELQAPOS_TEMP.",
            motivo);
    }
    if (::access(nativa.constData(), W_OK | X_OK) != 0)
        return falla(
            "No se puede escribir en la carpeta de trabajo%1 (%2): revise sus permisos o indique otra carpeta en "
            "VELQAPOS_TEMP.",
            TextoError(errno));
    return true;
}

namespace {

// A folder of the station's databases judged as ComprobarCarpetaEstacion
// says; `nombre` names it in the cashier's words ("La carpeta de la caja").
bool ComprobarCarpetaPropia(const QString& carpeta, const QString& nombre, QString* mensaje, QString* detalle) {
    // The folder itself, wherever its path leads (a link set up for it is
    // the installer's choice).
    struct stat st;
    if (::stat(QFile::encodeName(carpeta).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return true;  // a missing folder is told by what needs it
    // The cashier's words name no path; the error log's carry it.
    auto falla = [&](const QString& motivo, const QString& donde, const char* consejo) {
        if (mensaje) *mensaje = nombre + " " + motivo + QString::fromUtf8(consejo);
        if (detalle)
            *detalle =
                nombre + " " + Nativa(carpeta) + " " + motivo + (donde.isEmpty() ? QString() : " (" + donde + ")");
        return false;
    };
    if (EscribiblePorOtros(st, QFile::encodeName(carpeta), true))
        return falla(QString::fromUtf8("permite escribir a otros usuarios del equipo"), QString(),
                     ": no se usó. Avise al encargado de sistemas para que deje escribir en ella solo al usuario "
                     "de la caja.");
    // Another account that owns it, or may change a folder above it (where
    // the link that leads to it stands, and where it really is), could move
    // it aside and put a folder of its own in its place while the station
    // runs.
    QString motivo, donde;
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) motivo = QString::fromUtf8("pertenece a otro usuario del equipo");
    if (motivo.isEmpty()) motivo = MotivoPadres(carpeta, &donde);
    const QString real = QDir(carpeta).canonicalPath();
    if (motivo.isEmpty() && !real.isEmpty()) motivo = MotivoPadres(real, &donde);
    if (motivo.isEmpty()) return true;
    return falla(motivo, donde,
                 ": no se usó. Avise al encargado de sistemas para que la ponga en una carpeta en la que solo el "
                 "usuario de la caja (o el administrador del equipo) pueda escribir.");
}

}  // namespace

bool ComprobarCarpetaEstacion(const QString& carpeta, QString* mensaje, QString* detalle) {
    return ComprobarCarpetaPropia(carpeta, QString::fromUtf8("La carpeta de la caja"), mensaje, detalle);
}

bool ComprobarCarpetaBase(const QString& archivo, const QString& nombre, QString* mensaje, QString* detalle) {
    const QString carpeta = QFileInfo(archivo).absolutePath();
    // The station folder's own check has judged it already.
    if (QFileInfo(carpeta) == QFileInfo(CarpetaEstacion())) return true;
    return ComprobarCarpetaPropia(carpeta, "La carpeta de " + nombre, mensaje, detalle);
}

QString NombreDeArchivo(const QString& ruta) {
    const QFileInfo archivo(ruta);
    const QString estacion = QDir(CarpetaEstacion()).absolutePath();
    const bool enEstacion = QDir::cleanPath(archivo.absolutePath()) == QDir::cleanPath(estacion);
    return archivo.fileName() + (enEstacion ? QString::fromUtf8(" de la carpeta de la caja") : QString());
}

namespace {

// Another account may read or change a file of that status: one it owns
// (the system's administrator aside), or one whose rights (mode bits or
// access-control list) let others, or a group another account belongs to,
// read or write it.
bool AccesiblePorOtros(const struct stat& st, const QByteArray& nativa, bool bSeguir) {
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) return true;
    return DerechosDeOtros(st, nativa, bSeguir, kLeer | kEscribir) != 0;
}

}  // namespace

bool HacerSoloDelDueno(const QString& ruta, QString* motivo) {
    const QByteArray nativa = QFile::encodeName(ruta);
    auto falla = [motivo](const QString& texto) {
        if (motivo) *motivo = texto;
        return false;
    };
    struct stat st;
    if (::lstat(nativa.constData(), &st) != 0) return errno == ENOENT ? true : falla(TextoError(errno));
    if (S_ISLNK(st.st_mode)) {
        // A link set up by the station's user (no one else may write in
        // its folder) is not followed to change another file's rights: the
        // file it leads to must already be closed to others.
        struct stat destino;
        if (::stat(nativa.constData(), &destino) != 0 || !AccesiblePorOtros(destino, nativa, true)) return true;
        return falla(
            QString::fromUtf8("es un enlace a un archivo que otros usuarios del equipo pueden leer o "
                              "modificar"));
    }
    if (!S_ISREG(st.st_mode)) return true;  // no data in it: what opens it tells
    if (st.st_uid != ::geteuid()) {
        if (st.st_uid != 0) return falla(QString::fromUtf8("pertenece a otro usuario del equipo"));
        // The administrator's: used as it is only when closed to others and
        // open to the station's user (an installer's group), who reads and
        // writes it; otherwise SQLite or the configuration would fail on it
        // later, as though the file were damaged.
        if (AccesiblePorOtros(st, nativa, false))
            return falla(
                QString::fromUtf8("es del administrador del equipo y otros usuarios pueden leerlo o "
                                  "modificarlo"));
        if (::faccessat(AT_FDCWD, nativa.constData(), R_OK | W_OK, AT_EACCESS) != 0)
            return falla(
                QString::fromUtf8("pertenece al administrador del equipo y el usuario de la caja no puede "
                                  "modificarlo"));
        return true;
    }
    if ((st.st_mode & 077) == 0 && DerechosDeOtros(st, nativa, false, kLeer | kEscribir) == 0) return true;
    // The rights are set on the file opened, never through a link put at
    // its path meanwhile: an access-control list taken away, the mode bits
    // its user's alone.
    const int fd = ::open(nativa.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return falla(TextoError(errno));
    struct stat abierto;
    int error = ::fstat(fd, &abierto) != 0                                   ? errno
                : !S_ISREG(abierto.st_mode) || abierto.st_uid != ::geteuid() ? EINVAL
                                                                             : CerrarAOtros(fd, abierto);
    ::close(fd);
    return error == 0 ? true : falla(TextoError(error));
}

bool PrepararArchivosPropios(const QStringList& rutas, QString* mensaje, QString* detalle) {
    for (const QString& ruta : rutas) {
        QString motivo;
        if (HacerSoloDelDueno(ruta, &motivo)) continue;
        const char* texto =
            "El archivo %1 %2: la caja no se inició. Avise al encargado de sistemas para que solo el usuario de la "
            "caja pueda leerlo y modificarlo.";
        if (mensaje) *mensaje = QString::fromUtf8(texto).arg(NombreDeArchivo(ruta), motivo);
        if (detalle) *detalle = QString::fromUtf8(texto).arg(Nativa(ruta), motivo);
        return false;
    }
    return true;
}

// ---- CarpetaAbierta ---------------------------------------------------------

CarpetaAbierta::CarpetaAbierta(const QString& carpeta) : m_ruta(carpeta) {
    m_fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        // A link is told as one, whatever the system answered first.
        struct stat st;
        if (::lstat(QFile::encodeName(carpeta).constData(), &st) == 0 && S_ISLNK(st.st_mode)) m_error = ELOOP;
        return;
    }
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || st.st_uid != ::geteuid()) {
        m_error = EPERM;
        ::close(m_fd);
        m_fd = -1;
    }
}

CarpetaAbierta::~CarpetaAbierta() {
    if (m_fd >= 0) ::close(m_fd);
}

QList<CarpetaAbierta::Entrada> CarpetaAbierta::Archivos() const {
    QList<Entrada> r;
    if (m_fd < 0) return r;
    const int copia = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (copia < 0) return r;
    DIR* d = ::fdopendir(copia);
    if (!d) {
        ::close(copia);
        return r;
    }
    ::rewinddir(d);
    while (const struct dirent* e = ::readdir(d)) {
        const QString nombre = QFile::decodeName(e->d_name);
        if (nombre == QLatin1String(".") || nombre == QLatin1String("..")) continue;
        Entrada entrada;
        if (Estado(nombre, &entrada)) r.append(entrada);
    }
    ::closedir(d);
    return r;
}

bool CarpetaAbierta::Estado(const QString& nombre, Entrada* entrada) const {
    struct stat st;
    if (m_fd < 0 || ::fstatat(m_fd, QFile::encodeName(nombre).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode)) return false;
    entrada->nombre = nombre;
    entrada->bComun = S_ISREG(st.st_mode) && st.st_nlink == 1;
    entrada->bEnlace = S_ISLNK(st.st_mode);
    entrada->modificado = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool CarpetaAbierta::Borrar(const QString& nombre, int* error) const {
    if (m_fd >= 0 && !nombre.contains(QLatin1Char('/')) &&
        ::unlinkat(m_fd, QFile::encodeName(nombre).constData(), 0) == 0)
        return true;
    if (error) *error = m_fd < 0 ? m_error : nombre.contains(QLatin1Char('/')) ? EINVAL : errno;
    return false;
}

bool CarpetaAbierta::BorrarCarpeta(const QString& nombre, int* error) const {
    if (m_fd >= 0 && !nombre.contains(QLatin1Char('/')) &&
        ::unlinkat(m_fd, QFile::encodeName(nombre).constData(), AT_REMOVEDIR) == 0)
        return true;
    if (error) *error = m_fd < 0 ? m_error : nombre.contains(QLatin1Char('/')) ? EINVAL : errno;
    return false;
}

bool CarpetaAbierta::Mover(const QString& nombre, const CarpetaAbierta& destino, const QString& nuevo,
                           int* error) const {
    if (m_fd >= 0 && destino.m_fd >= 0 && !nombre.contains(QLatin1Char('/')) && !nuevo.contains(QLatin1Char('/')) &&
        ::renameat(m_fd, QFile::encodeName(nombre).constData(), destino.m_fd, QFile::encodeName(nuevo).constData()) ==
            0)
        return true;
    if (error) *error = m_fd < 0 ? m_error : destino.m_fd < 0 ? destino.m_error : errno;
    return false;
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
    case ETIMEDOUT:
        return QString::fromUtf8(
            "el dispositivo dejó de recibir los datos; revise que esté conectado, encendido y "
            "con papel");
    case EPIPE: return QString::fromUtf8("el dispositivo se desconectó mientras recibía los datos");
    case EINVAL: return QString::fromUtf8("no es un archivo común");
    case EMFILE:
    case ENFILE: return QString::fromUtf8("el sistema tiene demasiados archivos abiertos");
    default: break;
    }
    return QString::fromUtf8("error del sistema número %1").arg(codigo);
}

bool MismoArchivo(const QString& a, const QString& b) {
    struct stat x, y;
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0 &&
           x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

namespace {

const char* const kEnlace = "es un enlace a otra ubicación";

// Why a device at a port's path is no port: one the configuration does not
// name as a device (a name outside /dev), or another account's (its
// terminal). Empty when it is one.
QString MotivoDispositivo(const QString& ruta, const struct stat& st) {
    if (!QDir::cleanPath(ruta).startsWith(QLatin1String("/dev/")))
        return QString::fromUtf8("es un dispositivo con un nombre fuera de /dev");
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return QString::fromUtf8("es un dispositivo de otro usuario del equipo");
    return QString();
}

}  // namespace

int AbrirPuerto(const QString& ruta, int* error, QString* motivo) {
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    const QByteArray nativa = QFile::encodeName(absoluta);
    auto rechazar = [&](int fd, int codigo, const QString& m) {
        if (fd >= 0) ::close(fd);
        if (error) *error = codigo;
        if (motivo) *motivo = m;
        return -1;
    };
    // Not waiting: a pipe nobody reads, or a device that waits for its
    // line, would otherwise hold the station for good. No link followed at
    // its name.
    const int fd = ::open(nativa.constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int codigo = errno;
        return rechazar(-1, codigo, codigo == ELOOP ? QString::fromUtf8(kEnlace) : QString());
    }
    // Judged on what was opened, not on what the path named a moment before.
    struct stat st;
    if (::fstat(fd, &st) != 0) return rechazar(fd, errno, QString());
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        const QString m = MotivoDispositivo(absoluta, st);
        return m.isEmpty() ? fd : rechazar(fd, EPERM, m);
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return rechazar(fd, EINVAL, QString::fromUtf8("no es un archivo común"));
    if (st.st_uid != ::geteuid())
        return rechazar(fd, EPERM, QString::fromUtf8("es un archivo de otro usuario del equipo"));
    struct stat base;
    if (::stat(QFile::encodeName(QDir(CarpetaEstacion()).filePath(QStringLiteral("VelqaPos.db"))).constData(), &base) ==
            0 &&
        base.st_dev == st.st_dev && base.st_ino == st.st_ino)
        return rechazar(fd, EPERM, QString::fromUtf8("es la base de datos de la caja"));
    // What it receives is the station's receipts: its user's alone.
    if (S_ISREG(st.st_mode))
        if (const int codigo = CerrarAOtros(fd, st); codigo != 0) return rechazar(fd, codigo, QString());
    return fd;
}

bool PuertoPermitido(const QString& ruta, QString* motivo, QString* detalle) {
    auto rechazar = [&](const QString& m, const QString& d) {
        if (motivo) *motivo = m;
        if (detalle) *detalle = d;
        return false;
    };
    const QFileInfo puerto(ruta);
    // A device (a receipt printer's line, /dev/usb/lp0, /dev/ttyS0) named
    // as one, at its own name.
    struct stat st;
    const bool hay = ::lstat(QFile::encodeName(puerto.absoluteFilePath()).constData(), &st) == 0;
    if (hay && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) {
        const QString m = MotivoDispositivo(puerto.absoluteFilePath(), st);
        return m.isEmpty() ? true : rechazar(m, Nativa(ruta) + " " + m);
    }
    // Where the bytes would land, links followed; a path whose folder does
    // not exist fails when written, as any other.
    QString real = puerto.canonicalFilePath();
    if (real.isEmpty()) {
        const QString carpeta = QDir(puerto.absolutePath()).canonicalPath();
        if (carpeta.isEmpty()) return true;
        real = carpeta + QLatin1Char('/') + puerto.fileName();
    }
    if (QFileInfo(real).isDir())
        return rechazar(QString::fromUtf8("es una carpeta"), Nativa(ruta) + QString::fromUtf8(" es una carpeta"));
    const bool impresion = real.endsWith(QLatin1String(".prn"), Qt::CaseInsensitive);
    // The station's database under any name (a second name of the file).
    if (MismoArchivo(real, QDir(CarpetaEstacion()).filePath(QStringLiteral("VelqaPos.db"))))
        return rechazar(QString::fromUtf8("es la base de datos de la caja"),
                        Nativa(ruta) + QString::fromUtf8(" es la base de datos de la caja"));
    // A link is not followed: whoever may change it, or the folder it
    // stands in, chooses where the bytes go (another account's terminal,
    // /dev/null).
    if (hay && S_ISLNK(st.st_mode)) {
        const QString m = QString::fromUtf8(kEnlace);
        return rechazar(m, Nativa(ruta) + " " + m + " (" + real + ")");
    }
    auto dentro = [&real](const QString& carpeta) {
        const QString propia = QDir(carpeta).canonicalPath();
        return !propia.isEmpty() && real.startsWith(propia + QLatin1Char('/'));
    };
    if (!impresion && dentro(CarpetaEstacion()) && !dentro(CarpetaTrabajo())) {
        const QString m = QString::fromUtf8(
            "es un archivo de la carpeta de la caja que no es de impresión (en ella solo se imprime en archivos "
            ".prn)");
        return rechazar(m, Nativa(ruta) + " " + m);
    }
    // A file (or a pipe): what another account could read, or turn towards
    // a file of the station's, is no port. It is trusted only where the
    // station's own files are: in a folder the station's folders' check
    // takes (the station user's, no link, closed to others and to changes
    // from above), itself the station user's, no link and closed to others'
    // writes; a missing one is made there owner-only.
    const QString carpeta = puerto.absolutePath();
    const QString enCarpeta = MotivoCarpetaAjena(carpeta, true);
    if (enCarpeta == QString::fromUtf8(kNoExiste)) return true;
    if (!enCarpeta.isEmpty())
        return rechazar(QString::fromUtf8("está en una carpeta que otros usuarios del equipo pueden cambiar"),
                        QString::fromUtf8("la carpeta ") + Nativa(carpeta) + " " + enCarpeta);
    const QString propio = MotivoAjeno(puerto.absoluteFilePath(), false);
    if (propio.isEmpty() || propio == QString::fromUtf8(kNoExiste)) return true;
    return rechazar(propio == QString::fromUtf8("pertenece a otro usuario del equipo")
                        ? QString::fromUtf8("es un archivo de otro usuario del equipo")
                    : propio == QString::fromUtf8("permite escribir a otros usuarios del equipo")
                        ? QString::fromUtf8("es un archivo en el que otros usuarios del equipo pueden escribir")
                        : propio,
                    Nativa(ruta) + " " + propio);
}

}  // namespace ArchivosPropios
