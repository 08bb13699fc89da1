#include "core/Entorno.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/ArchivoIni.h"
#include "core/ArchivosPropios.h"
#include "core/Formato.h"
#include "core/RegistroErrores.h"

const char* const TITULO_APLICACION = "VelqaPos";

namespace {

// Without windows: the message goes to the standard error output, with the
// answer a silenced station gives (Entorno::Silenciar); no text is asked.
Respuesta RespuestaSinVentana(Botones botones) {
    switch (botones) {
    case Botones::Aceptar: return Respuesta::Aceptar;
    case Botones::SiNo: return Respuesta::No;
    default: return Respuesta::Cancelar;
    }
}

class MensajesSinVentana : public InterfazMensajes {
public:
    Respuesta Mensaje(const QString& texto, Icono, Botones botones, const QString&, int) override {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        return RespuestaSinVentana(botones);
    }
    QString Entrada(const QString&, const QString&, const QString&, bool* aceptado) override {
        if (aceptado) *aceptado = false;
        return QString();
    }
};

class RelojSistema : public InterfazReloj {
public:
    QDateTime Ahora() override {
        QDateTime d = QDateTime::currentDateTime();
        d.setTime(QTime(d.time().hour(), d.time().minute(), d.time().second()));
        return d;
    }
};

// The station's print-file printers: the keys of the section
// "ImpresorasArchivo" of TXK.cfg, each a printer name whose port is a file
// (a relative file name is in the station folder). They count as installed
// printers: whatever is printed on one, by either route, is added to its file.
QList<QPair<QString, QString>> ImpresorasArchivo() {
    QList<QPair<QString, QString>> r;
    const QDir estacion(CarpetaEstacion());
    for (const auto& [nombre, archivo] : ArchivoIni::Claves(estacion.filePath("TXK.cfg"), "ImpresorasArchivo"))
        if (!nombre.isEmpty() && !archivo.isEmpty())
            r.append({nombre, QDir::cleanPath(estacion.absoluteFilePath(archivo))});
    return r;
}

bool AgregarAArchivo(const QString& ruta, const QByteArray& datos, QString* error) {
    return Entorno::EscribirEnPuerto(ruta, datos, error);
}

}  // namespace

namespace {

int g_esperaPuerto = 10000;  // Entorno::EsperaPuerto

// Writes every byte to a port opened without blocking: while the port takes
// none (a pipe nobody empties, a printer holding the line, a serial device
// waiting for its signal) it is waited on, up to the bound since the last
// byte it took. A reader that goes away fails the write (the signal the
// system sends for it is not let through: it would end the station). False
// with the system's error number (ETIMEDOUT: the bound passed).
bool EscribirSinBloqueo(int fd, const QByteArray& datos, int* codigo) {
    sigset_t tubo, antes;
    sigemptyset(&tubo);
    sigaddset(&tubo, SIGPIPE);
    sigset_t pendientes;
    sigpending(&pendientes);
    const bool yaPendiente = sigismember(&pendientes, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &tubo, &antes);
    const char* p = datos.constData();
    qsizetype falta = datos.size();
    QElapsedTimer sinAvance;
    sinAvance.start();
    bool ok = true;
    while (falta > 0) {
        const ssize_t n = ::write(fd, p, size_t(falta));
        if (n > 0) {
            p += n;
            falta -= n;
            sinAvance.restart();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            *codigo = n == 0 ? ENOSPC : errno;
            ok = false;
            break;
        }
        const qint64 resta = g_esperaPuerto - sinAvance.elapsed();
        if (resta <= 0) {
            *codigo = ETIMEDOUT;
            ok = false;
            break;
        }
        struct pollfd espera = {fd, POLLOUT, 0};
        if (::poll(&espera, 1, int(qMin<qint64>(resta, 60000))) < 0 && errno != EINTR) {
            *codigo = errno;
            ok = false;
            break;
        }
    }
    // The signal of a reader gone, taken here unless it was there before.
    if (!yaPendiente) {
        struct timespec nada = {0, 0};
        while (sigtimedwait(&tubo, nullptr, &nada) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    return ok;
}

}  // namespace

int Entorno::EsperaPuerto() { return g_esperaPuerto; }
void Entorno::UsarEsperaPuerto(int milisegundos) { g_esperaPuerto = milisegundos > 0 ? milisegundos : 10000; }

bool Entorno::EscribirEnPuerto(const QString& ruta, const QByteArray& datos, QString* error) {
    QString motivo, detalle;
    if (!ArchivosPropios::PuertoPermitido(ruta, &motivo, &detalle)) {
        RegistrarError("Puerto de impresión rechazado: " + ruta + " (" + detalle + ")");
        if (error) *error = motivo;
        return false;
    }
    // Judged again on what is opened, which is what gets the bytes: a link
    // or another account's file put there since is refused, not written.
    int codigo = 0;
    const int fd = ArchivosPropios::AbrirPuerto(ruta, &codigo, &motivo);
    if (fd < 0 && !motivo.isEmpty()) {
        RegistrarError("Puerto " + ruta + " rechazado al abrirlo: " + motivo);
        if (error) *error = motivo;
        return false;
    }
    bool ok = fd >= 0;
    if (ok) ok = EscribirSinBloqueo(fd, datos, &codigo);
    if (fd >= 0) {
        // What a serial line did not take is dropped, so that closing it
        // does not wait for it either.
        if (!ok && ::isatty(fd)) ::tcflush(fd, TCOFLUSH);
        if (::close(fd) != 0 && errno != EINTR && ok) {
            codigo = errno;
            ok = false;
        }
    }
    if (!ok) {
        RegistrarError("Puerto " + ruta + ": " + QString::fromLocal8Bit(::strerror(codigo)));
        if (error) *error = ArchivosPropios::TextoError(codigo);
    }
    return ok;
}

namespace {

// A printer queue: the bytes go to it raw, through an argument list. A
// print system that has not taken them after `espera` milliseconds is
// given up: its program is ended and the sending fails.
bool EnviarACola(const QString& puerto, const QByteArray& datos, QString* error, int espera) {
    QTemporaryFile tmp(QDir(CarpetaTrabajo()).filePath("envioXXXXXX.prn"));
    if (!tmp.open() || tmp.write(datos) != datos.size() || !tmp.flush()) {
        RegistrarError("Archivo temporal de impresión: " + tmp.errorString());
        if (error)
            *error = QString::fromUtf8(
                "no se pudo escribir su copia en la carpeta de trabajo; revise el espacio "
                "libre en el disco");
        return false;
    }
    QProcess lp;
    QElapsedTimer desde;
    desde.start();
    lp.start("lp", {"-d", puerto, "-o", "raw", tmp.fileName()});
    if (!lp.waitForStarted(espera)) {
        if (error) *error = QString::fromUtf8("no se pudo ejecutar lp, el programa de impresión del sistema");
        return false;
    }
    if (!lp.waitForFinished(int(std::max<qint64>(1, espera - desde.elapsed())))) {
        lp.kill();
        lp.waitForFinished(1000);
        RegistrarError("lp -d " + puerto + ": sin respuesta en " + QString::number(espera) + " ms");
        if (error)
            *error = QString::fromUtf8(
                "el sistema de impresión no respondió; revise que la cola exista y la impresora esté "
                "encendida");
        return false;
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        // The print system's own words go to the error log.
        RegistrarError("lp -d " + puerto + ": " + QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
        if (error)
            *error = QString::fromUtf8(
                "el sistema de impresión no aceptó el trabajo; revise que la cola exista "
                "y la impresora esté encendida");
        return false;
    }
    return true;
}

QString PuertoDeCola(const QString& impresora) {
    QProcess lpstat;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    lpstat.setProcessEnvironment(env);
    lpstat.start("lpstat", {"-v" + impresora});  // one argument: never read as an option
    if (!lpstat.waitForFinished(5000) || lpstat.exitStatus() != QProcess::NormalExit || lpstat.exitCode() != 0)
        return impresora;
    const QString salida = QString::fromLocal8Bit(lpstat.readAllStandardOutput()).trimmed();
    const int i = salida.indexOf(": ");
    if (i < 0) return impresora;
    const QString uri = salida.mid(i + 2).section('\n', 0, 0).trimmed();
    for (const char* esquema : {"serial:", "parallel:", "file:"}) {
        if (!uri.startsWith(QLatin1String(esquema))) continue;
        QString ruta = uri.mid(int(qstrlen(esquema))).section('?', 0, 0);
        while (ruta.startsWith("//")) ruta.remove(0, 1);
        if (ruta.startsWith('/')) return ruta;
    }
    return impresora;
}

}  // namespace

QStringList ImpresionPuertos::ImpresorasInstaladas() {
    QStringList r;
    for (const auto& impresora : ImpresorasArchivo()) r << impresora.first;
    return r;
}

QString ImpresionPuertos::ImpresoraPredeterminada() {
    const auto archivos = ImpresorasArchivo();
    return archivos.isEmpty() ? QString() : archivos.first().first;
}

QString ImpresionPuertos::ArchivoDeImpresora(const QString& impresora) {
    for (const auto& [nombre, archivo] : ImpresorasArchivo())
        if (nombre == impresora) return archivo;
    return QString();
}

bool ImpresionPuertos::ImprimirLineas(const QString& impresora, const QStringList& lineas, const QString&, int) {
    const QString archivo = ArchivoDeImpresora(impresora);
    if (archivo.isEmpty()) return false;
    // The lines as a receipt printer gets them: its code page, CR LF.
    QByteArray datos;
    for (const QString& linea : lineas) datos += AWindows1252(linea) + "\r\n";
    return AgregarAArchivo(archivo, datos, nullptr);
}

QString ImpresionPuertos::PuertoImpresora(const QString& impresora) {
    const QString archivo = ArchivoDeImpresora(impresora);
    if (!archivo.isEmpty()) return archivo;
    // The queue's device, as the print system reports it, asked once.
    const auto guardado = m_puertos.constFind(impresora);
    if (guardado != m_puertos.constEnd()) return *guardado;
    const QString puerto = PuertoDeCola(impresora);
    m_puertos.insert(impresora, puerto);
    return puerto;
}

bool ImpresionPuertos::EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString* error) {
    if (EsRutaDePuerto(puerto)) return AgregarAArchivo(puerto, datos, error);
    return EnviarACola(puerto, datos, error, Entorno::EsperaPuerto());
}

bool ImpresionPuertos::EnviarGaveta(const QString& puerto, const QByteArray& datos, QString* error) {
    if (EsRutaDePuerto(puerto)) return AgregarAArchivo(puerto, datos, error);
    return EnviarACola(puerto, datos, error, Entorno::EsperaGaveta());
}

bool ProcesosSistema::Iniciar(const QString& programa, const QStringList& argumentos, bool esperar) {
    if (!esperar) return QProcess::startDetached(programa, argumentos);
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted()) return false;
    p.waitForFinished(-1);
    return true;
}

namespace {

MensajesSinVentana g_mensajesSinVentana;
RelojSistema g_relojSistema;
ImpresionPuertos g_impresionPuertos;
ProcesosSistema g_procesosSistema;
// The real ones (Entorno::InstalarReales) and the ones in use.
InterfazMensajes* g_mensajesReales = &g_mensajesSinVentana;
InterfazImpresion* g_impresionReal = &g_impresionPuertos;
InterfazProcesos* g_procesosReales = &g_procesosSistema;
InterfazMensajes* g_mensajes = &g_mensajesSinVentana;
InterfazReloj* g_reloj = &g_relojSistema;
InterfazImpresion* g_impresion = &g_impresionPuertos;
InterfazProcesos* g_procesos = &g_procesosSistema;
bool g_silencio = false;  // Entorno::Silenciar
std::function<void()> g_antesDeUnAviso;

}  // namespace

namespace Entorno {
void InstalarReales(InterfazMensajes* mensajes, InterfazImpresion* impresion, InterfazProcesos* procesos) {
    if (mensajes) {
        if (g_mensajes == g_mensajesReales) g_mensajes = mensajes;
        g_mensajesReales = mensajes;
    }
    if (impresion) {
        if (g_impresion == g_impresionReal) g_impresion = impresion;
        g_impresionReal = impresion;
    }
    if (procesos) {
        if (g_procesos == g_procesosReales) g_procesos = procesos;
        g_procesosReales = procesos;
    }
}

InterfazMensajes& Mensajes() { return *g_mensajes; }
InterfazReloj& Reloj() { return *g_reloj; }
InterfazImpresion& Impresion() { return *g_impresion; }
InterfazProcesos& Procesos() { return *g_procesos; }
void UsarMensajes(InterfazMensajes* m) {
    g_mensajes = m ? m : g_mensajesReales;
    g_silencio = false;
}
void Silenciar() { g_silencio = true; }
void AntesDeUnAviso(std::function<void()> f) { g_antesDeUnAviso = std::move(f); }
void UsarReloj(InterfazReloj* r) { g_reloj = r ? r : &g_relojSistema; }
void UsarImpresion(InterfazImpresion* i) { g_impresion = i ? i : g_impresionReal; }
void UsarProcesos(InterfazProcesos* p) { g_procesos = p ? p : g_procesosReales; }
}  // namespace Entorno

Respuesta MsgBox(const QString& texto, Icono icono, Botones botones, const QString& titulo, int botonPorDefecto) {
    if (g_silencio) return RespuestaSinVentana(botones);
    // What is owed (a failure met on the way) comes before the notice that
    // follows from it.
    if (botones == Botones::Aceptar && g_antesDeUnAviso) g_antesDeUnAviso();
    return Entorno::Mensajes().Mensaje(texto, icono, botones, titulo, botonPorDefecto);
}

Respuesta Decidir(const QString& texto, Botones botones, const QString& titulo) {
    if (g_silencio) return RespuestaSinVentana(botones);
    return Entorno::Mensajes().Decision(texto, botones, titulo);
}

QString InputBox(const QString& pregunta, const QString& titulo, const QString& defecto, bool* aceptado) {
    if (g_silencio) {
        if (aceptado) *aceptado = false;
        return QString();
    }
    return Entorno::Mensajes().Entrada(pregunta, titulo, defecto, aceptado);
}

bool EsRutaDePuerto(const QString& puerto) { return puerto.contains('/'); }

QDateTime Ahora() { return Entorno::Reloj().Ahora(); }
QDate Hoy() { return Ahora().date(); }

// A folder given relative to the current folder, as an absolute path (the
// paths built from it stay valid wherever they are used).
static QString CarpetaAbsoluta(const QByteArray& v) {
    return QDir::cleanPath(QDir(QString::fromLocal8Bit(v)).absolutePath());
}

QString CarpetaEstacion() {
    QByteArray v = qgetenv("VELQAPOS_HOME");
    if (!v.isEmpty()) return CarpetaAbsoluta(v);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString CarpetaTrabajo() {
    QByteArray v = qgetenv("VELQAPOS_TEMP");
    if (!v.isEmpty()) return CarpetaAbsoluta(v);
    // The user's own cache folder: no other account can make it first (a
    // fixed name in the shared temporary folder could be).
    QString cache = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
    if (!QDir::isAbsolutePath(cache)) {
        const QString casa = QString::fromLocal8Bit(qgetenv("HOME"));
        cache = QDir::isAbsolutePath(casa) && casa != "/" ? QDir(casa).filePath(".cache") : QString();
    }
    if (!cache.isEmpty()) return QDir::cleanPath(QDir(cache).filePath("velqapos"));
    return QDir(QDir::tempPath()).filePath("velqapos-" + QString::number(::geteuid()));
}

bool CrearCarpetaTrabajo(QString* mensaje) {
    QString propio, detalle;
    if (ArchivosPropios::PrepararCarpetaTrabajo(CarpetaTrabajo(), mensaje ? mensaje : &propio, &detalle)) return true;
    RegistrarError(detalle);  // the path, which the message does not name
    return false;
}

QString RutaEn(const QString& carpeta, const QString& nombreArchivo) {
    QString n = nombreArchivo;
    n.replace('/', '_').replace('\\', '_');
    if (n == "." || n == "..") n = "_";
    return QDir(carpeta).filePath(n);
}
