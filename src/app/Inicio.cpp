#include "app/Inicio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>

#include "advance_sales/RegistroVentaFutura.h"
#include "app/ArchivoDeLaCaja.h"
#include "app/DiarioDudoso.h"
#include "app/InicioAdelantado.h"
#include "app/PasosInicio.h"
#include "app/RegistroPantallas.h"
#include "app/frmPassword.h"
#include "core/ArchivoIni.h"
#include "core/ArchivosPropios.h"
#include "core/AvisosDebidos.h"
#include "core/CorrelativosImpresion.h"
#include "core/DiarioPropio.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/LecturaDiario.h"
#include "core/NativoSqlite.h"
#include "core/RegistroErrores.h"
#include "core/VerificacionBase.h"
#include "core/cfgAdmin.h"
#include "documents/GrabacionInciertaInicio.h"
#include "loyalty/ServicioPuntos.h"
#include "masters/RecuperacionNumeracion.h"
#include "masters/frmDepurarTablas.h"
#include "reports/shift/NumeracionZ.h"
#include "search/ListaProductosBusqueda.h"
#include "sync/DetalleZ1.h"
#include "sync/Sincronizacion.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"
#include "ui/EntornoQt.h"
#include "ui/Pantallas.h"

namespace {

const char* const kArchivoBD = "VelqaPos.db";

// Why a start-up without its head office ends, and what to do.
const char* const kNoIniciaSinCentral =
    "La caja no puede iniciar hasta que la central responda: al iniciar recupera de la central la numeración de "
    "sus documentos, para no repetir un número ya usado. Revise la conexión con la central y vuelva a abrir el "
    "sistema.";
const char* const kArchivoCandado = "velqapos.lock";

// The lock that marks this copy of the program as the running one: a lock
// of the system on the lock file of the station folder, held until the
// program ends, so that two copies never run on one station's database
// whatever their work folders. The system lets it go when the process ends
// however it ends, so a copy that crashed leaves no lock behind. The file
// holds the process number, for whoever looks; it needs no sync to the disk,
// as nothing is read back from it. It is never reached through a link
// (ArchivosPropios): a link planted at its path is removed, not followed.
// A lock file another account owns is no lock of this station's: whether
// a copy holds it (when it can be opened) or not, it is told as what it is.
class CandadoPrograma {
public:
    enum class Resultado { Tomado, EnUso, Ajeno, Fallo };
    ~CandadoPrograma() { Soltar(); }
    bool Tomado() const { return m_fd >= 0; }
    // The system's error number of the last Fallo (0: none known).
    int Error() const { return m_error; }
    Resultado Tomar(const QString& ruta) {
        const QByteArray nativa = QFile::encodeName(ruta);
        m_error = 0;
        // A copy that is ending removes the file while it still holds the
        // lock: a lock taken on a file no longer at its path is tried again.
        for (int intento = 0; intento < 10; ++intento) {
            int error = 0;
            int fd = ArchivosPropios::Abrir(ruta, ArchivosPropios::Modo::Conservar, &error);
            // A file the station's user may not write (its own, read-only):
            // it can be locked read-only (and is then not written).
            const bool soloLectura = fd < 0 && error == EACCES;
            if (soloLectura) fd = ::open(nativa.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                // Another account's file that this one may not open.
                struct stat st;
                const bool ajeno = ::lstat(nativa.constData(), &st) == 0 && st.st_uid != ::geteuid();
                m_error = error;
                return ajeno ? Resultado::Ajeno : Resultado::Fallo;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                m_error = error;
                return error == EWOULDBLOCK ? Resultado::EnUso : Resultado::Fallo;
            }
            struct stat abierto, enRuta;
            if (::fstat(fd, &abierto) == 0 && abierto.st_uid != ::geteuid()) {
                ::close(fd);
                return Resultado::Ajeno;
            }
            if (::fstat(fd, &abierto) == 0 && ::stat(nativa.constData(), &enRuta) == 0 &&
                abierto.st_dev == enRuta.st_dev && abierto.st_ino == enRuta.st_ino) {
                const QByteArray pid = QByteArray::number(qint64(::getpid())) + "\n";
                if (!soloLectura) {
                    if (::ftruncate(fd, 0) != 0) m_error = errno;
                    // A write that takes fewer bytes found the disk full.
                    else if (const ssize_t n = ::write(fd, pid.constData(), size_t(pid.size())); n != pid.size())
                        m_error = n < 0 ? errno : ENOSPC;
                    if (m_error != 0) {
                        ::close(fd);
                        return Resultado::Fallo;
                    }
                }
                m_fd = fd;
                m_ruta = nativa;
                return Resultado::Tomado;
            }
            ::close(fd);
        }
        return Resultado::Fallo;
    }
    // Removes the file while the lock is still held, then lets the lock go.
    void Soltar() {
        if (m_fd < 0) return;
        ::unlink(m_ruta.constData());
        ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_error = 0;
    QByteArray m_ruta;
};

CandadoPrograma& Candado() {
    static CandadoPrograma c;
    return c;
}

// Keeps the application from quitting while the start-up's windows come and
// go with no other window shown.
class SinSalidaAutomatica {
public:
    SinSalidaAutomatica() : m_antes(QApplication::quitOnLastWindowClosed()) {
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~SinSalidaAutomatica() { QApplication::setQuitOnLastWindowClosed(m_antes); }

private:
    bool m_antes;
};

}  // namespace

namespace {

// A full disk met by the start-up, at whatever step: no file is to blame.
QString MensajeDiscoLleno() {
    return QString::fromUtf8(
        "La caja no se inició: el disco de la caja está lleno. Libere espacio en el disco y vuelva a abrir el "
        "sistema.");
}

// A path longer than the system or SQLite take: of the station folder, or
// of the database `deQue` names ("la base de datos central").
QString MensajeRutaLarga(int largo, int maximo, const QString& deQue = QStringLiteral("la carpeta de la caja")) {
    const QString cifras =
        maximo > 0 ? QString::fromUtf8(" (tiene %1 caracteres; la caja admite hasta %2)").arg(largo).arg(maximo)
                   : QString();
    return QString::fromUtf8("La caja no se inició: la ruta de ") + deQue + QString::fromUtf8(" es demasiado larga") +
           cifras +
           QString::fromUtf8(". Avise al encargado de sistemas para que la ponga en una carpeta de ruta más corta.");
}

// What the start-up says of a station folder it could not write in, by the
// system's reason (its error number): a full disk, a path too long, a disk
// that takes no writes, else the folder's rights.
QString MensajeCarpetaCaja(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return MensajeDiscoLleno();
    case ENAMETOOLONG: return MensajeRutaLarga(0, 0);
    case EROFS:
        return QString::fromUtf8(
            "La caja no se inició: el disco de la carpeta de la caja es de solo lectura. Avise al encargado de "
            "sistemas.");
    default: break;
    }
    return QString::fromUtf8(
        "No se puede escribir en la carpeta de la caja: revise que exista y que el usuario pueda escribir en ella.");
}

}  // namespace

// Step 1: only one copy of the program runs on the station folder. A
// folder that cannot be written is no second copy, nor is a lock file
// another account left: each told as such (no path: it goes to the error
// log).
bool EsCopiaUnica(QString* mensaje) {
    if (Candado().Tomado()) return true;  // this very process
    const QString ruta = RutaEn(CarpetaEstacion(), kArchivoCandado);
    switch (Candado().Tomar(ruta)) {
    case CandadoPrograma::Resultado::Tomado: return true;
    case CandadoPrograma::Resultado::EnUso:
        *mensaje = QString::fromUtf8("La aplicación ya se encuentra en uso");
        return false;
    case CandadoPrograma::Resultado::Ajeno:
        *mensaje = QString::fromUtf8(
            "La caja no se inició: el archivo de bloqueo de la carpeta de la caja, que impide abrir el sistema dos "
            "veces, pertenece a otro usuario del equipo (quedó de una vez que el sistema se abrió con esa cuenta). "
            "Avise al encargado de sistemas para que lo borre y vuelva a abrir el sistema.");
        RegistrarError("Inicio: el archivo de bloqueo es de otro usuario del equipo [" +
                       QDir::toNativeSeparators(ruta) + "]");
        return false;
    case CandadoPrograma::Resultado::Fallo: break;
    }
    const int error = Candado().Error();
    *mensaje = MensajeCarpetaCaja(error);
    RegistrarError("Inicio: no se pudo crear el archivo de bloqueo [" + QDir::toNativeSeparators(ruta) +
                   "]: " + QString::fromLocal8Bit(::strerror(error)));
    return false;
}

namespace {

// What the start-up did with the local database before it was found unfit:
// nothing at all, until SQLite opens it.
QString g_hechoConLaBase;
// What it will have done once SQLite opens it (a log or journal of its own
// beside it is read or played back).
QString g_hechoAlAbrir;
QString HechoConLaBase() {
    return g_hechoConLaBase.isEmpty() ? QString::fromUtf8("no se abrió ni se modificó") : g_hechoConLaBase;
}

// What is said of a local database that cannot be used: it names the file
// (by its name: its path goes to the error log, RechazarInicio) and what
// was done to it.
QString MensajeBaseLocal(const QString& problema) {
    return QString::fromUtf8("La base de datos de la caja (") + QString::fromLatin1(kArchivoBD) + ") " + problema +
           ": " + HechoConLaBase() +
           QString::fromUtf8(". Restáurela desde una copia de seguridad o avise al encargado de sistemas.");
}

// A start-up refusal: the cashier reads it in words, naming no path; the
// error log keeps it with the path of what failed.
void RechazarInicio(const QString& mensaje, const QString& ruta, Icono icono = Icono::Critico) {
    RegistrarError(mensaje + (ruta.isEmpty() ? QString() : " [" + QDir::toNativeSeparators(ruta) + "]"));
    MsgBox(mensaje, icono);
}

// A write of the start-up met the station's disk full since `desde`
// (clsDBAdmin::DiscosLlenos), whichever step ran it and whoever told it:
// the start-up stops there, told once, as a full disk, before the sign-in
// and before anything is asked of a supervisor that could not be stored.
// What the failed writes left owed to the cashier is that same failure, and
// goes. True when it stopped.
bool DetenerSiDiscoLleno(int desde) {
    if (objDBAdmin.DiscosLlenos() == desde) return false;
    AvisosDebidos::Olvidar();
    RechazarInicio(MensajeDiscoLleno(), sRutaBDLocal);
    return true;
}

// The configuration read (TXK.cfg, and the table's columns first) and
// copied into both (LeerConfiguracion's write-backs, GrabarConfiguracion)
// in one local transaction, its failures held: the copy is stored whole or
// not at all, and a full disk under it is one failure, which the caller
// tells (DetenerSiDiscoLleno); another is owed once (the values read serve
// all the same). False when the configuration is refused (*rechazo, nothing
// stored). *sNoGuardado: what TXK.cfg refused to keep (GrabarConfiguracion).
bool CopiarConfiguracion(Desenlace::Aviso* rechazo, QString* sNoGuardado) {
    const int llenos = objDBAdmin.DiscosLlenos();
    AvisosBDRetenidos retenidos;
    TransaccionLocal copia;
    if (!LeerConfiguracion(rechazo)) return false;
    *sNoGuardado = GrabarConfiguracion();
    if (copia.Abierta()) copia.Confirmar();
    if (objDBAdmin.DiscosLlenos() == llenos) retenidos.Entregar();
    return true;
}

// The local database file before anything opens it: a file of 0 bytes, one
// that is no SQLite database, or one shorter than its own header says it is
// (cut by a copy or a full disk) is refused here, unread by SQLite, which
// would otherwise take an empty file for a new database. False with the
// message to show.
bool ComprobarArchivoBaseLocal(const QString& ruta, QString* mensaje) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *mensaje = MensajeBaseLocal(QString::fromUtf8("no se puede leer (revise los permisos del archivo)"));
        return false;
    }
    const qint64 tamano = f.size();
    if (tamano == 0) {
        *mensaje = MensajeBaseLocal(QString::fromUtf8("está vacía (el archivo tiene 0 bytes)"));
        return false;
    }
    const QByteArray cabecera = f.read(100);
    if (cabecera.size() < 100 || !cabecera.startsWith(QByteArray("SQLite format 3\0", 16))) {
        *mensaje = MensajeBaseLocal(QString::fromUtf8("no es una base de datos de VelqaPos o está dañada"));
        return false;
    }
    // A journal left by a recording that was cut off (a crash, a power
    // failure), or a write-ahead log not yet copied back into the file, is
    // SQLite's to play back on opening, which may well change the size (a
    // copy back cut off half way leaves the header ahead of the file): the
    // size is not judged then.
    for (const char* sufijo : {"-journal", "-wal"}) {
        const QFileInfo diario(ruta + sufijo);
        if (diario.isFile() && diario.size() > 0) return true;
    }
    auto entero = [&](int desde, int bytes) {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(cabecera[desde + i]);
        return v;
    };
    const quint64 pagina = entero(16, 2) == 1 ? 65536 : entero(16, 2);
    const bool paginaValida = pagina >= 512 && pagina <= 65536 && (pagina & (pagina - 1)) == 0;
    // The header's page count holds while the change counter (24) equals
    // its "valid for" copy (92).
    const quint64 paginas = entero(24, 4) == entero(92, 4) ? entero(28, 4) : 0;
    if (!paginaValida || quint64(tamano) % pagina != 0 || quint64(tamano) < paginas * pagina) {
        *mensaje = MensajeBaseLocal(QString::fromUtf8("está incompleta o dañada (el archivo está cortado)"));
        return false;
    }
    return true;
}

// What a failed probe of the local database says of it: damaged pages, or
// a file or folder SQLite may not use; a full disk is no fault of the file's
// (MensajeDiscoLleno).
QString ProblemaBaseLocal(const QSqlError& e) {
    const int codigo = e.nativeErrorCode().toInt() & 0xFF;
    if (codigo == 11 || codigo == 26) return QString::fromUtf8("está dañada");
    return QString::fromUtf8(
        "no se puede usar (revise los permisos del archivo y de su carpeta, y el espacio libre "
        "en el disco)");
}
QString MensajeProbarBaseLocal(const QSqlError& e) {
    const int kLleno = 13;  // SQLITE_FULL
    return (e.nativeErrorCode().toInt() & 0xFF) == kLleno ? MensajeDiscoLleno()
                                                          : MensajeBaseLocal(ProblemaBaseLocal(e));
}

// The local database is the station's, readable and writable: a corrupt
// file, one without the station's tables, or a station folder where SQLite
// cannot write its journal is found here rather than by the first statement
// of the start-up. A file that may have changed since the program last
// closed it whole is checked page by page first (VerificacionBase.h). The
// probe's write is rolled back. False with the message.
bool ProbarBaseLocal(bool bSinCambios, QString* mensaje) {
    if (!bSinCambios) {
        bool danada = false;
        if (!VerificacionBase::Comprobar(cnnLocal, &danada)) {
            *mensaje = MensajeBaseLocal(danada ? QString::fromUtf8("está dañada") : ProblemaBaseLocal(QSqlError()));
            return false;
        }
    }
    QSqlQuery q(cnnLocal.db());
    const QString tablas = QString::fromLatin1(VerificacionBase::kConsultaTablasPropias);
    if (!q.exec(tablas) || !q.next()) {
        objDBAdmin.AnotarFallo(cnnLocal, q.lastError(), tablas, false);
        *mensaje = MensajeProbarBaseLocal(q.lastError());
        return false;
    }
    const int propias = q.value(0).toInt();
    q.finish();
    if (propias != VerificacionBase::kTablasPropias) {
        *mensaje = MensajeBaseLocal(QString::fromUtf8("no es una base de datos de VelqaPos (le faltan sus tablas)"));
        return false;
    }
    // The write rewrites the header's user version with its own value: a
    // page written (and the journal made) without touching the schema,
    // which SQLite would otherwise read and parse again after the rollback.
    QString prueba = "PRAGMA user_version";
    QSqlError fallo;
    bool escrito = q.exec(prueba) && q.next();
    if (!escrito) {
        fallo = q.lastError();
    } else {
        prueba = "PRAGMA user_version = " + QString::number(q.value(0).toLongLong());
        q.finish();
        escrito = cnnLocal.db().transaction();
        if (!escrito) {
            fallo = cnnLocal.db().lastError();
        } else {
            escrito = q.exec(prueba);
            if (!escrito) fallo = q.lastError();
            q.finish();
            cnnLocal.db().rollback();
        }
    }
    if (!escrito) {
        objDBAdmin.AnotarFallo(cnnLocal, fallo, prueba, true);
        *mensaje = MensajeProbarBaseLocal(fallo);
    }
    return escrito;
}

void SoltarCandado() { Candado().Soltar(); }

// Before SQLite opens the local database: a log or journal beside it that
// was copied into the file already is set aside; one that cannot be shown
// to be its own is read from a scratch copy and applied, set aside or left
// (the start-up stopping) as DiarioDudoso.h decides; one that is its own is
// named in what is said of the file, should it then be found unfit.
// Skipped while this process holds the file open (a shift change): its log
// is this run's. False with the message (empty when told already).
bool RevisarDiariosBaseLocal(QString* mensaje) {
    g_hechoConLaBase.clear();
    g_hechoAlAbrir = QString::fromUtf8("se revisó sin modificarla");
    if (cnnLocal.Abierta() && QFileInfo(cnnLocal.db().databaseName()) == QFileInfo(sRutaBDLocal)) return true;
    auto clase = [](bool registro) {
        return registro ? QString::fromUtf8("un registro de escritura") : QString::fromUtf8("un diario de reversión");
    };
    const QString nombre = QFileInfo(sRutaBDLocal).fileName();
    // A log and a journal: each judged in turn; one the supervisor decided
    // to apply is the file's own from then on.
    MarcaBase::Identidad aceptado;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const DiarioPropio::Revision r = DiarioPropio::Revisar(sRutaBDLocal, aceptado);
        if (!r.sNoApartado.isEmpty()) {
            *mensaje = QString::fromUtf8("Junto a la base de datos de la caja (") + QString::fromLatin1(kArchivoBD) +
                       QString::fromUtf8(") hay ") + clase(r.sNoApartado.endsWith("-wal")) + " (" + r.sNoApartado +
                       QString::fromUtf8(") que ya estaba copiado a ese archivo y no se pudo apartar (") + r.sCausa +
                       QString::fromUtf8(
                           "): la base de datos no se abrió ni se modificó. Avise al encargado de "
                           "sistemas.");
            return false;
        }
        if (!r.sDudoso.isEmpty()) {
            switch (DiarioDudoso::Resolver(sRutaBDLocal, r, mensaje)) {
            case DiarioDudoso::Resultado::Detener: return false;
            case DiarioDudoso::Resultado::Aplicar: aceptado = r.dudoso; break;
            case DiarioDudoso::Resultado::Apartado: break;
            }
            continue;  // the other one next
        }
        if (r.bDiarioPropio)
            g_hechoAlAbrir = QString::fromUtf8("se le aplicó el diario de reversión de una grabación interrumpida (") +
                             nombre + QString::fromUtf8("-journal) y no se modificó más");
        else if (r.bRegistroPropio)
            g_hechoAlAbrir = QString::fromUtf8("se revisó sin modificarla; su registro de escritura (") + nombre +
                             QString::fromUtf8("-wal) quedó junto a ella sin copiarse al archivo");
        return true;
    }
    return true;
}

// What is said when the file cannot be marked as this run's.
QString MensajeMarca(const QString& causa) {
    return QString::fromUtf8("No se pudo marcar la base de datos de la caja, ") + QString::fromLatin1(kArchivoBD) +
           " (" + causa +
           QString::fromUtf8(
               "): la caja no se inició. Revise el espacio libre en el disco y que el usuario pueda "
               "escribir en la carpeta de la caja, o avise al encargado de sistemas.");
}

// The local database opened to be judged: nothing of its log is copied into
// it, at any close, until it is found whole.
bool AbrirBaseLocalParaRevisar() {
    if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal), false)) return false;
    NativoSqlite::SinCopiaAlCerrar(cnnLocal.db());
    g_hechoConLaBase = g_hechoAlAbrir;
    return true;
}

// Closes the station's database at the program's end (at a start-up that
// stopped, only when it got as far as finding the file whole): a file found
// whole and without damage since is recorded as the program leaves it
// (clsDBAdmin::MarcarVerificada). The search list's read, on a connection
// of its own to the file, ends first: none of the program's connections
// outlives its end (on a busy machine the read may only be starting).
void CerrarBaseLocal(bool bSiempre) {
    ListaProductosBusqueda::Local().Olvidar();
    if (bSiempre || !objDBAdmin.Verificada().isEmpty()) objDBAdmin.CerrarBD(cnnLocal);
}

// While the start-up judges the local database, damage it meets is told in
// the start-up's own words; from then on any statement's stops the station.
struct DanioJuzgadoAlInicio {
    DanioJuzgadoAlInicio() { objDBAdmin.VigilarDanio(false); }
    ~DanioJuzgadoAlInicio() { objDBAdmin.VigilarDanio(true); }
};

// The station's own files, closed to every other account before anything
// reads them: a copy made under a permissive umask leaves them readable by
// all, and TXK.cfg and the databases hold the central databases' logins.
// The configuration, the local database and its logs, the error logs.
QStringList ArchivosDeCaja() {
    const QDir estacion(CarpetaEstacion());
    QStringList r{estacion.filePath(QStringLiteral("TXK.cfg"))};
    const QString base = estacion.filePath(QString::fromLatin1(kArchivoBD));
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) r << base + QLatin1String(sufijo);
    r << DiarioPropio::RutaMarca(base) << DiarioDudoso::RutaReserva();
    static const QRegularExpression kRegistro(QStringLiteral("^Err_[0-9]{8}\\.log$"));
    // A link at a log's name is no log of the station's: its writer puts
    // it aside and makes the file anew (ArchivosPropios::Abrir).
    for (const QString& nombre :
         estacion.entryList({QStringLiteral("Err_*.log")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (kRegistro.match(nombre).hasMatch()) r << estacion.filePath(nombre);
    return r;
}

// The central databases that are SQLite files, with their logs.
QStringList ArchivosCentrales() {
    QStringList r;
    for (const QString& cadena : {sConnectStringLogistica, sConnectStringCliente}) {
        const QString archivo = ArchivoSQLite(cadena);
        if (archivo.isEmpty()) continue;
        for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) r << archivo + QLatin1String(sufijo);
    }
    return r;
}

// The folders of the central databases that are SQLite files outside the
// station folder, judged as it is, or the start-up refused naming the first.
bool CarpetasCentralesPropias() {
    const QList<QPair<QString, QString>> bases{{sConnectStringLogistica, QStringLiteral("la base de datos central")},
                                               {sConnectStringCliente, QStringLiteral("la base de datos de clientes")}};
    for (const auto& [cadena, nombre] : bases) {
        const QString archivo = ArchivoSQLite(cadena);
        if (archivo.isEmpty()) continue;
        QString mensaje, detalle;
        if (int largo = 0, maximo = 0; !NativoSqlite::RutaAdmitida(archivo, &largo, &maximo)) {
            RechazarInicio(MensajeRutaLarga(largo, maximo, nombre), archivo);
            return false;
        }
        if (ArchivosPropios::ComprobarCarpetaBase(archivo, nombre, &mensaje, &detalle)) continue;
        RegistrarError(detalle);
        MsgBox(mensaje, Icono::Critico);
        return false;
    }
    return true;
}

// Those files made owner-only, or the start-up refused naming the first
// that cannot be.
bool ArchivosSoloDeLaCaja(const QStringList& archivos) {
    QString mensaje, detalle;
    if (ArchivosPropios::PrepararArchivosPropios(archivos, &mensaje, &detalle)) return true;
    RegistrarError(detalle);
    MsgBox(mensaje, Icono::Critico);
    return false;
}

// Waits, on leaving the start-up however it ends, for the threads that got
// things ready ahead (InicioAdelantado), so that none outlives it.
struct EsperaAdelantado {
    ~EsperaAdelantado() { InicioAdelantado::Recoger(); }
};

// Between the start-up's steps, the sign-in form on screen takes the
// cashier's input (and whatever else is due is done).
void Atender() { QCoreApplication::processEvents(); }

// The sign-in form, shown before the start-up's work is done, signs nobody
// in (nor ends the program) until that work has ended well: then what the
// cashier asked for meanwhile is done. A start-up that stops takes the form
// away, ending nothing with it.
// Windows already on screen (a start-up run again by a shift change leaves
// a query window open) take no input meanwhile.
class IngresoEnEspera {
public:
    IngresoEnEspera() {
        frmPassword::EsperarInicio();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isEnabled() && w != frmPassword::Existente()) {
                w->setEnabled(false);
                m_apartadas.append(w);
            }
    }
    ~IngresoEnEspera() {
        for (const QPointer<QWidget>& w : m_apartadas)
            if (w) w->setEnabled(true);
        frmPassword::TerminarInicio(m_bien);
        if (!m_bien) delete frmPassword::Existente();
    }
    void Terminar() { m_bien = true; }

private:
    bool m_bien = false;
    QList<QPointer<QWidget>> m_apartadas;
};

}  // namespace

void InicializarVariables() {
    sArchivoConfig = RutaEn(CarpetaEstacion(), "TXK.cfg");
    bConectadoCliente = false;
    bModoFueraLinea = false;
}

void ActualizarEsquemaCentral() {
    Conexion* cnn = CentralMantenida(false);
    QString error;
    if (cnn && !Esquema::AplicarSiFalta(*cnn, Esquema::kLogistica, Esquema::kMarcaLogistica, &error))
        RegistrarError("No se pudo actualizar el esquema de la central: " + error);
}

void LeerIGV() {
    Conexion* cnn = CentralMantenida(true);
    if (!cnn) return;
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(*cnn, Sentencia("SELECT nmonto1 FROM parametro WHERE cCodParam = 'IGV'"), rs)) {
        // No row, or a row without amount, reads as 0.
        const double porcentaje = rs.Eof() ? 0 : rs["nmonto1"].toDouble();
        nIGV = porcentaje / 100;
        if (QString causa;
            !GrabarConfig("PARAMETROS", "nIGV", sArchivoConfig, QString::number(nIGV), &causa) && !causa.isEmpty())
            MsgBox(TextoConfigNoGuardada({QStringLiteral("nIGV")}, causa), Icono::Exclamacion);
    }
}

void SincronizarPuntosInicio() {
    if (const QString aviso = SincronizarPuntos(); !aviso.isEmpty()) MsgBox(aviso, Icono::Informacion);
}

bool RepararEstadoCierre(QString* error) {
    int estado = 6;  // unreadable, missing or Null: treated as finished
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT iCierreCaja FROM CONFIGURACION"), rs) && !rs.Eof() &&
        !rs["iCierreCaja"].isNull()) {
        bool ok = false;
        estado = ValidaNulo(rs["iCierreCaja"]).toInt(&ok);
        if (!ok) {
            if (error) *error = "No coinciden los tipos";
            return false;
        }
    }
    if (estado != 6) return true;
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET iCierreCaja = 0"))) {
        if (error)
            *error = QString::fromUtf8("No se pudo grabar el estado del cierre de caja. ") + objDBAdmin.UltimoAviso();
        return false;
    }
    return true;
}

bool EjecutarInicio() {
    SinSalidaAutomatica sinSalida;
    EsperaAdelantado adelantado;
    InicioAdelantado::AplicacionLista(QApplication::font());

    // 1. A station folder only its user may write in; one copy only (the
    // lock lives in the station folder).
    QString mensaje, detalle;
    if (!ArchivosPropios::ComprobarCarpetaEstacion(CarpetaEstacion(), &mensaje, &detalle)) {
        RegistrarError(detalle);  // nowhere when the folder is another account's (RegistroErrores.h)
        MsgBox(mensaje, Icono::Critico);
        return false;
    }
    if (!EsCopiaUnica(&mensaje)) {
        MsgBox(mensaje, Icono::Informacion);
        return false;
    }
    PasosInicio::Marcar("copia_unica");

    // 11. Splash, then the sign-in form, on screen before the rest of the
    // start-up: the cashier types while the station checks its files and
    // its database, reads its configuration and synchronises, and the form
    // signs nobody in before all that has ended well (IngresoEnEspera).
    // The splash shows the form at the end of its pause and closes; the
    // form is shown here too, for a splash that did not.
    IngresoEnEspera ingreso;
    InicioAdelantado::Esperar();  // fonts and the splash's pictures ready
    PasosInicio::Marcar("fuentes");
    Pantallas::Abrir("frmSplash", nullptr);
    QCoreApplication::processEvents();
    frmPassword::Instancia()->show();
    QCoreApplication::processEvents();
    PasosInicio::Marcar("ingreso_mostrado");

    // 1. The station's own files closed to others; the work folder made,
    // or found to be the station user's own.
    if (!ArchivosSoloDeLaCaja(ArchivosDeCaja())) return false;
    // Today's error log, which another account may have left (a run as the
    // administrator by an earlier version), takes this station's lines.
    if (!RegistroDeHoyPropio(&mensaje, &detalle)) {
        RegistrarError(detalle);  // to the standard error, as the log takes nothing
        MsgBox(mensaje, Icono::Critico);
        return false;
    }
    if (!CrearCarpetaTrabajo(&mensaje)) {
        MsgBox(mensaje, Icono::Critico);
        return false;
    }
    // The scratch copies of a log's reading that a stop left behind (they
    // hold the whole database).
    for (const QString& resto : LecturaDiario::BorrarRevisionesAnteriores(CarpetaTrabajo()))
        RegistrarError("No se pudo borrar la copia de prueba anterior " + resto);
    PasosInicio::Marcar("archivos");
    Atender();

    // 2-5. The local database.
    sRutaBDLocal = RutaEn(CarpetaEstacion(), kArchivoBD);
    if (!ExisteArchivo(sRutaBDLocal, QString("Base de Datos %1 no existe en la ruta de la aplicación").arg(kArchivoBD),
                       true))
        return false;
    // A path SQLite would refuse, as though the file could not be opened.
    if (int largo = 0, maximo = 0; !NativoSqlite::RutaAdmitida(sRutaBDLocal, &largo, &maximo)) {
        const int nombre = int(sizeof("/VelqaPos.db") - 1);
        RechazarInicio(MensajeRutaLarga(largo - nombre, maximo - nombre), sRutaBDLocal);
        return false;
    }
    // Told in plain Spanish, naming the file; the driver's text goes to the
    // error log.
    QString error;
    // Found whole by this process already (the start-up run again by a shift
    // change, its connection still open), or left whole at the last end.
    const bool sinCambios =
        (!objDBAdmin.BaseLocalDanada() && cnnLocal.Abierta() && objDBAdmin.Verificada() == sRutaBDLocal) ||
        VerificacionBase::SinCambios(sRutaBDLocal);
    objDBAdmin.MarcarVerificada(QString());
    bool lleno = false;  // a step below met a full disk
    // From here on a full disk met by any write of the start-up stops it
    // (DetenerSiDiscoLleno), each step looked at before the next, and
    // before the sign-in form shows anything owed.
    const int llenos = objDBAdmin.DiscosLlenos();
    if (!RevisarDiariosBaseLocal(&error) || !ComprobarArchivoBaseLocal(sRutaBDLocal, &error)) {
        if (!error.isEmpty()) RechazarInicio(error, sRutaBDLocal);
        return false;
    }
    PasosInicio::Marcar("base_revisada");
    ArchivoDeLaCaja::RevisionCaja caja;
    {
        const DanioJuzgadoAlInicio juzgado;
        if (!AbrirBaseLocalParaRevisar()) {
            RechazarInicio(MensajeBaseLocal(QString::fromUtf8("no se puede abrir")), sRutaBDLocal);
            return false;
        }
        PasosInicio::Marcar("base_abierta");
        if (!ProbarBaseLocal(sinCambios, &error)) {
            objDBAdmin.CerrarBD(cnnLocal);
            RechazarInicio(error, sRutaBDLocal);
            return false;
        }
        // Another till's file is not used: closed as it was found (nothing
        // of its log copied in), TXK.cfg untouched.
        caja = ArchivoDeLaCaja::RevisarCaja(cnnLocal);
        if (caja.paso == ArchivoDeLaCaja::RevisionCaja::Paso::Ajena) {
            objDBAdmin.CerrarBD(cnnLocal);
            RechazarInicio(caja.sMensaje, sRutaBDLocal);
            return false;
        }
        NativoSqlite::PermitirCopiaAlCerrar(cnnLocal.db());
    }
    PasosInicio::Marcar("base_probada");
    Atender();
    // The station's file, found whole: a file made by an earlier version
    // keeps a write-ahead log from now on.
    UsarRegistroPrevio(cnnLocal);
    objDBAdmin.MarcarVerificada(sRutaBDLocal);
    if (!Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error)) {  // an older station gains new tables
        objDBAdmin.CerrarBD(cnnLocal);
        RegistrarError("Esquema local: " + error);
        if (DetenerSiDiscoLleno(llenos)) return false;
        RechazarInicio(QString::fromUtf8("No se pudo actualizar la base de datos de la caja (") +
                           QString::fromLatin1(kArchivoBD) +
                           QString::fromUtf8(") a esta versión del sistema. Avise al encargado de sistemas (el "
                                             "detalle quedó en el archivo Err_") +
                           Ahora().toString("yyyyMMdd") + ".log).",
                       sRutaBDLocal);
        return false;
    }
    // The file recorded as this till's, or moved to it on purpose.
    if (QString aviso; !ArchivoDeLaCaja::CompletarCaja(caja, &error, &aviso)) {
        objDBAdmin.CerrarBD(cnnLocal);
        if (!DetenerSiDiscoLleno(llenos)) RechazarInicio(error, sRutaBDLocal);
        return false;
    } else if (!aviso.isEmpty()) {
        MsgBox(aviso, Icono::Informacion);
    }
    PasosInicio::Marcar("esquema_local");
    // Marked as this run's: a log it leaves is known as the file's own
    // (DiarioPropio.h). A file that cannot be marked is not used: a log it
    // left could not be shown to be its own. The mark's last write (its log
    // copied in) is left to the background while the configuration is read.
    if (QString causa; !DiarioPropio::Marcar(cnnLocal, sRutaBDLocal, &causa, &lleno)) {
        objDBAdmin.CerrarBD(cnnLocal);
        RechazarInicio(lleno ? MensajeDiscoLleno() : MensajeMarca(causa), sRutaBDLocal);
        return false;
    }
    PasosInicio::Marcar("marca");
    frmPassword::Instancia()->ProponerUltimoUsuario();
    Atender();

    // 6. Configuration, IGV rate, pending loyalty data.
    InicializarVariables();
    const ArchivoIni::Retencion unaLectura(sArchivoConfig);  // the file is read once
    QString sNoGuardado;
    if (Desenlace::Aviso rechazo; !CopiarConfiguracion(&rechazo, &sNoGuardado)) {
        MsgBox(rechazo.sTexto, rechazo.icono, Botones::Aceptar, rechazo.sTitulo);
        return false;
    }
    if (DetenerSiDiscoLleno(llenos)) return false;
    if (!CarpetasCentralesPropias() || !ArchivosSoloDeLaCaja(ArchivosCentrales())) return false;
    PasosInicio::Marcar("configuracion");
    // The head office's connection, which writes nothing to the station's
    // database, is made while the mark reaches the disk.
    ActualizarEsquemaCentral();
    PasosInicio::Marcar("esquema_central");
    if (bool bLleno = false; !DiarioPropio::Esperar(&bLleno)) {
        objDBAdmin.CerrarBD(cnnLocal);
        RechazarInicio(bLleno ? MensajeDiscoLleno()
                              : MensajeMarca(QString::fromUtf8("no se pudo escribir su marca (") +
                                             QFileInfo(DiarioPropio::RutaMarca(sRutaBDLocal)).fileName() + ")"),
                       DiarioPropio::RutaMarca(sRutaBDLocal));
        return false;
    }
    PasosInicio::Marcar("marca_guardada");
    // What the configuration file refused to keep is told once.
    if (!sNoGuardado.isEmpty()) MsgBox(sNoGuardado, Icono::Exclamacion);
    PasosInicio::Marcar("configuracion_grabada");
    Atender();
    // The numbering recovery below needs the head office: without it the
    // till does not start, and that is the one thing the cashier is told.
    if (!CentralMantenida(false)) {
        RegistrarError("Inicio: no se pudo conectar a la central - " + objDBAdmin.UltimoError());
        CaidaAvisada(BaseConexion::Central);
        MsgBox(TextoSinConexionCentral() + QString::fromUtf8(kNoIniciaSinCentral), Icono::Exclamacion);
        return false;
    }
    // A file older than what the head office holds of the till goes on only
    // by a supervisor's decision, before anything is numbered or delivered.
    if (!ArchivoDeLaCaja::RevisarAntiguedad(&error)) {
        if (DetenerSiDiscoLleno(llenos)) return false;
        if (!error.isEmpty())
            MsgBox(
                objDBAdmin.UltimoFalloEn(cnnLogistica) ? error + " " + QString::fromUtf8(kNoIniciaSinCentral) : error,
                Icono::Informacion);
        return false;
    }
    PasosInicio::Marcar("antiguedad");
    LeerIGV();
    if (DetenerSiDiscoLleno(llenos)) return false;
    PasosInicio::Marcar("igv");
    // What stays owed to the customer database is told once the start-up
    // knows its own writes went through.
    const QString avisoPuntos = SincronizarPuntos();
    if (DetenerSiDiscoLleno(llenos)) return false;
    if (!avisoPuntos.isEmpty()) MsgBox(avisoPuntos, Icono::Informacion);
    PasosInicio::Marcar("puntos");
    Atender();

    // 7-8. Closing state and numbering, and what an earlier closing counted
    // (a local database put back from a copy), while the head office
    // answers; a failure here stops the start-up. A boletas' series the
    // till took by mistake is told, stopped or not.
    QString avisoSerie;
    if (!DiarioDudoso::ReservarApartados(&error) || !RepararEstadoCierre(&error) ||
        !PonerSerieDeLaCaja(&avisoSerie, &error) || !ReconciliarNumeracionOperacion(&error) ||
        !ReconciliarNumeracionParalela(&error) || !RecuperarNumeracionZ(&error) || !CerrarContadas(&error)) {
        // A series moved and stored is told even when a later step stops.
        if (!avisoSerie.isEmpty()) MsgBox(avisoSerie, Icono::Informacion);
        if (DetenerSiDiscoLleno(llenos)) return false;
        // The head office lost on the way: the till does not start either.
        const bool central = ServidorCaido(BaseConexion::Central) || objDBAdmin.UltimoFalloEn(cnnLogistica) ||
                             objDBAdmin.UltimaConexionPerdida() == BaseConexion::Central;
        MsgBox(central ? error + " " + QString::fromUtf8(kNoIniciaSinCentral) : error, Icono::Informacion);
        return false;
    }
    if (!avisoSerie.isEmpty()) MsgBox(avisoSerie, Icono::Informacion);
    if (DetenerSiDiscoLleno(llenos)) return false;
    PasosInicio::Marcar("cierre_numeracion");
    LeerImpresoras();

    // 9. Printer serials.
    sNroSerieImpresora1 = ObtenerSerieImpresora(1);
    sNroSerieImpresora2 = ObtenerSerieImpresora(2);
    // A recording the disk left unknown when the station stopped: stored or
    // not, now that the file is open again; its paper when stored.
    GrabacionIncierta::AvisarAlIniciar();
    if (DetenerSiDiscoLleno(llenos)) return false;
    // Advance-sale documents left half way by the previous run.
    PasosInicio::Marcar("impresoras");
    Atender();
    CompletarPendientesVentaFutura();
    if (DetenerSiDiscoLleno(llenos)) return false;
    PasosInicio::Marcar("pendientes");
    Atender();

    // 10. Synchronisation with master data, beside the sign-in form, which
    // takes the cashier's input meanwhile: nobody signs in before the
    // masters came down.
    const Desenlace sincronizacion = SincronizarInicio();
    if (DetenerSiDiscoLleno(llenos)) return false;
    Mostrar(sincronizacion);
    PasosInicio::Marcar("sincronizacion");
    // The search dialog's product list, read in the background.
    ListaProductosBusqueda::Local().Precargar(cnnLocal);
    ingreso.Terminar();
    return true;
}

void PrepararPrograma() {
    static bool preparado = false;
    if (preparado) return;
    EntornoQt::Instalar();
    Pantallas::RegistrarTodas();
    VentanasAnchasComoSuTitulo();
    // A synchronisation puts the sign-in form aside while it runs; a shift
    // change runs the start-up again.
    Sincronizacion::UsarIngreso([]() -> QWidget* { return frmPassword::Instancia(); });
    frmDepurarTablas::UsarSincronizacion([] { Mostrar(SincronizarDatos(false)); });
    // The synchronisation and the closing finish the advance-sale documents
    // left pending whenever the head office answers.
    Sincronizacion::UsarDocumentosPendientes(
        [](const Sincronizacion::LineaDocumento& linea) { return CompletarPendientesVentaFutura(linea); });
    FinPrograma::UsarReinicio([] {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) Main(*app);
    });
    preparado = true;
}

int Main(QApplication& app) {
    PrepararPrograma();
    if (FinPrograma::BucleEnMarcha()) {
        // Run again from the running program (shift change).
        if (EjecutarInicio()) return 0;
        TerminarPrograma(1);
        return 1;
    }
    bProgramaTerminado = false;
    nCodigoSalida = 0;
    if (!EjecutarInicio()) {
        CerrarBaseLocal(false);
        SoltarCandado();
        return 1;
    }
    if (bProgramaTerminado) {
        // The sign-in form was already closed without a user (a key typed
        // during the splash), or the database was found damaged.
        CerrarBaseLocal(false);
        SoltarCandado();
        return nCodigoSalida;
    }
    FinPrograma::MarcarBucle(true);
    const int codigo = app.exec();
    FinPrograma::MarcarBucle(false);
    CerrarBaseLocal(true);
    SoltarCandado();
    return codigo;
}
