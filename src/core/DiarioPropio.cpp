#include "core/DiarioPropio.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/CapaDiarios.h"
#include "core/Entorno.h"
#include "core/RegistroErrores.h"

namespace DiarioPropio {

using MarcaBase::Clase;
using MarcaBase::Identidad;

namespace {

// The first bytes of a rollback journal that SQLite plays back.
const QByteArray kCabeceraDiario("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
// The first bytes of a write-ahead log SQLite reads (either byte order of
// its checksums).
const QByteArray kCabeceraRegistro1("\x37\x7f\x06\x82", 4), kCabeceraRegistro2("\x37\x7f\x06\x83", 4);

QString Sufijo(bool bRegistro) { return bRegistro ? QStringLiteral("-wal") : QStringLiteral("-journal"); }

// The first `n` bytes of a plain file (no link followed, nothing else
// opened); fewer when it is shorter, none when it is no plain file.
QByteArray Inicio(const QString& ruta, int n) {
    const QByteArray nativa = QFile::encodeName(ruta);
    struct stat st;
    if (::lstat(nativa.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QByteArray();
    const int fd = ::open(nativa.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return QByteArray();
    QByteArray r(n, '\0');
    const ssize_t leidos = ::pread(fd, r.data(), size_t(n), 0);
    ::close(fd);
    r.resize(leidos > 0 ? int(leidos) : 0);
    return r;
}

// The number in the header of the file as it lies on the disk (its
// application id, big-endian at byte 68); 0 when it has none.
quint32 MarcaCabecera(const QString& rutaBase) {
    const QByteArray c = Inicio(rutaBase, 100);
    if (c.size() < 100 || !c.startsWith(QByteArray("SQLite format 3\0", 16))) return 0;
    quint32 v = 0;
    for (int i = 68; i < 72; ++i) v = (v << 8) | quint8(c[i]);
    return v;
}

// A free name beside the file for one set aside.
QString NombreApartado(const QString& carpeta, const QString& nombre) {
    const QString base = nombre + QStringLiteral(".apartado-") + Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString r = base;
    struct stat st;
    for (int i = 2; ::lstat(QFile::encodeName(carpeta + QLatin1Char('/') + r).constData(), &st) == 0; ++i)
        r = base + QLatin1Char('-') + QString::number(i);
    return r;
}

// Renames what stands at `ruta` beside it (never deleted), the folder
// synced. False with the reason in Spanish.
bool PonerAparte(const QString& ruta, QString* nuevo, QString* causa) {
    const QFileInfo info(ruta);
    const QString carpeta = info.absolutePath();
    const QString nombre = NombreApartado(carpeta, info.fileName());
    int error = 0;
    const ArchivosPropios::CarpetaAbierta abierta(carpeta);
    if (!abierta.Mover(info.fileName(), abierta, nombre, &error)) {
        if (causa) *causa = ArchivosPropios::TextoError(error);
        return false;
    }
    ArchivosPropios::SincronizarCarpeta(carpeta);
    if (nuevo) *nuevo = nombre;
    return true;
}

quint32 NumeroNuevo(const QList<quint32>& usados) {
    quint32 n = 0;
    while (n == 0 || usados.contains(n)) n = QRandomGenerator::system()->generate();
    return n;
}

// ---- the keeper of the mark ---------------------------------------------

// Keeps the mark of the watched file as the disk must have it: every
// change written through the layer below SQLite (so a test's power cut cuts
// it as it cuts the database) and synced; a log's identity before the log's
// header, a log copied into the file in the background (the next write
// waits for it).
class Guardian {
public:
    ~Guardian() {
        Esperar();
        Cerrar();
    }

    void Vigilar(const QString& rutaBase) {
        std::lock_guard<std::recursive_mutex> l(m_m);
        EsperarHilo();
        Cerrar();
        m_rutaBase = rutaBase;
        m_nativa = QFile::encodeName(RutaMarca(rutaBase));
        const MarcaBase::Lectura lectura = MarcaBase::Leer(RutaMarca(rutaBase));
        m_contenido = MarcaBase::Contenido();
        m_escrita = 0;
        m_sucio = false;
        m_trasPlegar.clear();
        if (lectura.estado == MarcaBase::Estado::Valida) {
            m_contenido = lectura.contenido;
            m_escrita = lectura.contenido.secuencia;
        } else if (lectura.estado == MarcaBase::Estado::Anterior) {
            m_contenido.corridas = lectura.contenido.corridas;
        } else {
            // Nothing to go by: the file as it stands now is the one the
            // logs begun from now on are written for.
            m_contenido.corridas = {MarcaCabecera(rutaBase)};
        }
        if (!m_aceptado.Vacia() && m_rutaAceptado == rutaBase) m_contenido.actual = m_aceptado;
        m_aceptado = Identidad();
        CapaDiarios::Avisos avisos;
        avisos.comienza = [](bool bRegistro, const QByteArray& cabecera) {
            return Unico().Comienza(bRegistro, cabecera);
        };
        avisos.plegado = [](bool bRegistro) { Unico().Plegado(bRegistro); };
        CapaDiarios::Vigilar(rutaBase, avisos);
    }

    void Aceptar(const QString& rutaBase, const Identidad& identidad) {
        std::lock_guard<std::recursive_mutex> l(m_m);
        m_rutaAceptado = rutaBase;
        m_aceptado = identidad;
    }

    // SQLITE_OK, or why the log may not begin (CapaDiarios::Avisos).
    int Comienza(bool bRegistro, const QByteArray& cabecera) {
        std::lock_guard<std::recursive_mutex> l(m_m);
        EsperarHilo();
        const Identidad id = MarcaBase::IdentidadDe(bRegistro ? Clase::Registro : Clase::Diario, cabecera);
        if (id.Vacia() || (id == m_contenido.actual && !m_sucio)) return SQLITE_OK;
        MarcaBase::Contenido c = m_contenido;
        if (id != c.actual) Plegar(c);
        c.actual = id;
        QString error;
        int codigo = SQLITE_OK;
        if (!Escribir(c, &error, &codigo)) {
            RegistrarError("No se pudo anotar en la marca de la base de datos local el " + MarcaBase::Texto(id) +
                           " que comenzaba: " + error);
            return (codigo & 0xFF) == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        }
        m_contenido = c;
        m_sucio = false;
        return SQLITE_OK;
    }

    void Plegado(bool bRegistro) {
        std::lock_guard<std::recursive_mutex> l(m_m);
        MarcaBase::Contenido c = m_contenido;
        if (c.actual.clase == (bRegistro ? Clase::Registro : Clase::Diario)) Plegar(c);
        if (!m_trasPlegar.isEmpty()) c.corridas = m_trasPlegar;
        m_trasPlegar.clear();
        if (c.actual == m_contenido.actual && c.corridas == m_contenido.corridas &&
            c.plegados.size() == m_contenido.plegados.size())
            return;
        m_contenido = c;
        m_sucio = false;
        EsperarHilo();
        m_hiloBien = false;
        m_hilo = std::thread([this, c] {
            QString error;
            const bool bien = Escribir(c, &error);
            std::lock_guard<std::mutex> l(m_mHilo);
            m_hiloBien = bien;
            m_hiloError = error;
        });
    }

    // The numbers that may stand in the file's header, now and once its log
    // is copied into it; written at once with bEscribir, else with the next
    // write (a log's header, which comes before anything of the log).
    bool FijarCorridas(const QList<quint32>& ahora, const QList<quint32>& trasPlegar, bool bEscribir, QString* error) {
        std::lock_guard<std::recursive_mutex> l(m_m);
        EsperarHilo();
        MarcaBase::Contenido c = m_contenido;
        c.corridas = ahora;
        m_trasPlegar = trasPlegar;
        if (bEscribir && !Escribir(c, error)) return false;
        m_contenido = c;
        m_sucio = !bEscribir;
        return true;
    }

    QList<quint32> Corridas() {
        std::lock_guard<std::recursive_mutex> l(m_m);
        return m_contenido.corridas;
    }

    bool Esperar(bool* bDiscoLleno = nullptr) {
        std::lock_guard<std::recursive_mutex> l(m_m);
        return EsperarHilo(bDiscoLleno);
    }

    static Guardian& Unico() {
        static Guardian g;
        return g;
    }

private:
    static void Plegar(MarcaBase::Contenido& c) {
        if (c.actual.Vacia()) return;
        c.plegados.removeAll(c.actual);
        c.plegados.prepend(c.actual);
        while (c.plegados.size() > MarcaBase::kPlegados) c.plegados.removeLast();
        c.actual = Identidad();
    }

    // *bDiscoLleno (when given): the write failed on a full disk.
    bool EsperarHilo(bool* bDiscoLleno = nullptr) {
        if (m_hilo.joinable()) m_hilo.join();
        std::lock_guard<std::mutex> l(m_mHilo);
        if (bDiscoLleno) *bDiscoLleno = !m_hiloBien && m_hiloError == ArchivosPropios::TextoError(ENOSPC);
        if (!m_hiloBien && !m_hiloError.isEmpty()) {
            RegistrarError("No se pudo escribir la marca de la base de datos local: " + m_hiloError);
            m_hiloError.clear();
        }
        const bool bien = m_hiloBien;
        m_hiloBien = true;
        return bien;
    }

    void Cerrar() {
        std::lock_guard<std::mutex> l(m_mEscritura);
        if (m_archivo) {
            if (m_archivo->pMethods) m_archivo->pMethods->xClose(m_archivo);
            std::free(m_archivo);
            m_archivo = nullptr;
        }
    }

    // The mark opened for writing through the layer below SQLite; what
    // stands at its path and cannot be the mark (a folder, a pipe, a link,
    // junk of another size) is set aside first.
    bool Abrir(QString* error) {
        sqlite3_vfs* inferior = CapaDiarios::Inferior();
        if (!inferior) {
            *error = QString::fromUtf8("SQLite no está disponible");
            return false;
        }
        const QString ruta = QFile::decodeName(m_nativa);
        if (!MarcaBase::UtilizableEnSuLugar(ruta)) {
            QString nuevo, causa;
            if (!PonerAparte(ruta, &nuevo, &causa)) {
                *error = QString::fromUtf8("lo que ocupa su lugar no se pudo apartar: ") + causa;
                return false;
            }
            RegistrarError(
                QString::fromUtf8("Se apartó %1 como %2: no era la marca de la base de datos local").arg(ruta, nuevo));
            m_escrita = 0;
        }
        m_archivo = static_cast<sqlite3_file*>(std::calloc(1, size_t(inferior->szOsFile)));
        if (!m_archivo) {
            *error = QString::fromUtf8("falta memoria");
            return false;
        }
        // Of the kind of the database's journal: its rights are the
        // database's own, and the folder is synced at the first sync of one
        // made anew.
        struct stat st;
        const bool crear = ::lstat(m_nativa.constData(), &st) != 0;
        int salida = 0;
        errno = 0;
        const int rc = inferior->xOpen(
            inferior, m_nativa.constData(), m_archivo,
            SQLITE_OPEN_READWRITE | (crear ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_MAIN_JOURNAL, &salida);
        if (rc != SQLITE_OK) {
            const int codigo = errno;
            std::free(m_archivo);
            m_archivo = nullptr;
            *error = codigo ? ArchivosPropios::TextoError(codigo) : QString::fromUtf8("no se pudo abrir");
            return false;
        }
        return true;
    }

    // *codigo (when given): the disk's code of a failed write or sync.
    bool Escribir(MarcaBase::Contenido c, QString* error, int* codigo = nullptr) {
        std::lock_guard<std::mutex> l(m_mEscritura);
        if (!m_archivo && !Abrir(error)) return false;
        c.secuencia = m_escrita + 1;
        const QByteArray ranura = MarcaBase::Ranura(c);
        int rc = m_archivo->pMethods->xWrite(m_archivo, ranura.constData(), int(ranura.size()),
                                             MarcaBase::Posicion(c.secuencia));
        if (rc == SQLITE_OK) rc = m_archivo->pMethods->xSync(m_archivo, SQLITE_SYNC_NORMAL);
        if (rc != SQLITE_OK) {
            if (codigo) *codigo = rc;
            *error =
                (rc & 0xFF) == SQLITE_FULL ? ArchivosPropios::TextoError(ENOSPC) : ArchivosPropios::TextoError(EIO);
            // Opened again for the next write: the disk decides then.
            if (m_archivo->pMethods) m_archivo->pMethods->xClose(m_archivo);
            std::free(m_archivo);
            m_archivo = nullptr;
            return false;
        }
        m_escrita = c.secuencia;
        return true;
    }

    std::recursive_mutex m_m;
    std::mutex m_mEscritura, m_mHilo;
    QString m_rutaBase;
    QByteArray m_nativa;
    MarcaBase::Contenido m_contenido;
    quint64 m_escrita = 0;
    bool m_sucio = false;  // m_contenido holds what the disk does not yet
    QList<quint32> m_trasPlegar;
    QString m_rutaAceptado;
    Identidad m_aceptado;
    sqlite3_file* m_archivo = nullptr;
    std::thread m_hilo;
    bool m_hiloBien = true;
    QString m_hiloError;
};

QString Motivo(const MarcaBase::Lectura& lectura, quint32 cabecera) {
    switch (lectura.estado) {
    case MarcaBase::Estado::Falta:
        return cabecera == 0 ? QString::fromUtf8(
                                   "la base de datos es de una versión anterior del sistema, que no marcaba sus "
                                   "registros")
                             : QString::fromUtf8("falta su marca (VelqaPos.db-marca)");
    case MarcaBase::Estado::Danada: return QString::fromUtf8("su marca (VelqaPos.db-marca) está dañada");
    case MarcaBase::Estado::NoEsArchivo:
        return QString::fromUtf8("en el lugar de su marca (VelqaPos.db-marca) hay algo que no es un archivo común");
    case MarcaBase::Estado::Anterior:
        return QString::fromUtf8("su marca es de una versión anterior del sistema, que no anotaba sus registros");
    case MarcaBase::Estado::Valida: break;
    }
    if (!lectura.contenido.corridas.contains(cabecera))
        return QString::fromUtf8(
            "la base de datos no lleva la marca de esta caja (pudo ser restaurada de una copia o traída de otra "
            "caja)");
    return QString::fromUtf8(
        "no es el registro que la caja anotó para esta base de datos (puede ser de otra caja o de una copia "
        "anterior)");
}

}  // namespace

QString RutaMarca(const QString& rutaBase) { return rutaBase + QStringLiteral("-marca"); }

Revision Revisar(const QString& rutaBase, const Identidad& aceptado) {
    Revision r;
    const quint32 cabecera = MarcaCabecera(rutaBase);
    const MarcaBase::Lectura marca = MarcaBase::Leer(RutaMarca(rutaBase));
    const bool valida = marca.estado == MarcaBase::Estado::Valida;
    for (const bool registro : {true, false}) {
        const QString ruta = rutaBase + Sufijo(registro);
        const QByteArray inicio = Inicio(ruta, 32);
        // A log SQLite would find no frame in, or a journal it would not
        // play back (its header zeroed), changes nothing: left as it is.
        if (registro ? inicio.size() < 32 ||
                           (!inicio.startsWith(kCabeceraRegistro1) && !inicio.startsWith(kCabeceraRegistro2))
                     : !inicio.startsWith(kCabeceraDiario))
            continue;
        const Identidad id = MarcaBase::IdentidadDe(registro ? Clase::Registro : Clase::Diario, inicio);
        const QString nombre = QFileInfo(ruta).fileName();
        if ((valida && id == marca.contenido.actual && marca.contenido.corridas.contains(cabecera)) ||
            (!aceptado.Vacia() && id == aceptado)) {
            (registro ? r.bRegistroPropio : r.bDiarioPropio) = true;
            continue;
        }
        if (valida && marca.contenido.plegados.contains(id)) {
            // All it holds is in the file: never applied again, kept.
            QString nuevo, causa;
            if (!PonerAparte(ruta, &nuevo, &causa)) {
                r.sNoApartado = nombre;
                r.sCausa = causa;
                RegistrarError("No se pudo apartar " + ruta + ", ya copiado a la base de datos local: " + causa);
                return r;
            }
            RegistrarError(QString::fromUtf8("Se apartó %1 como %2: ya estaba copiado a la base de datos local (%3)")
                               .arg(ruta, nuevo, MarcaBase::Texto(id)));
            r.apartados << Apartado{nombre, nuevo, registro};
            continue;
        }
        if (!r.sDudoso.isEmpty()) continue;  // one at a time: the next start judges the other
        r.sDudoso = nombre;
        r.bDudosoRegistro = registro;
        r.dudoso = id;
        r.sMotivo = Motivo(marca, cabecera);
        QStringList corridas;
        for (quint32 m : marca.contenido.corridas) corridas << QString::number(m);
        RegistrarError(QString::fromUtf8("%1 no se puede mostrar como propio de la base de datos local (%2; %3; marca "
                                         "del archivo: %4; marcas guardadas: %5; registro anotado: %6)")
                           .arg(ruta, r.sMotivo, MarcaBase::Texto(id))
                           .arg(cabecera)
                           .arg(corridas.isEmpty() ? QStringLiteral("ninguna") : corridas.join(' '),
                                MarcaBase::Texto(marca.contenido.actual)));
    }
    return r;
}

bool Apartar(const QString& rutaBase, bool bRegistro, QString* nuevo, QString* causa) {
    const QString ruta = rutaBase + Sufijo(bRegistro);
    QString n;
    if (!PonerAparte(ruta, &n, causa)) {
        RegistrarError("No se pudo apartar " + ruta + ": " + (causa ? *causa : QString()));
        return false;
    }
    RegistrarError(QString::fromUtf8("Se apartó %1 como %2, sin aplicarlo a la base de datos local").arg(ruta, n));
    if (nuevo) *nuevo = n;
    return true;
}

void Vigilar(const QString& rutaBase) { Guardian::Unico().Vigilar(rutaBase); }

void Aceptar(const QString& rutaBase, const Identidad& identidad) { Guardian::Unico().Aceptar(rutaBase, identidad); }

bool Esperar(bool* bDiscoLleno) { return Guardian::Unico().Esperar(bDiscoLleno); }

bool Marcar(Conexion& cnn, const QString& rutaBase, QString* causa, bool* bDiscoLleno) {
    if (bDiscoLleno) *bDiscoLleno = false;
    auto falla = [causa, bDiscoLleno](const QString& texto, const QString& detalle, bool lleno = false) {
        RegistrarError("No se pudo marcar la base de datos local: " + detalle);
        if (causa) *causa = texto;
        if (bDiscoLleno) *bDiscoLleno = lleno;
        return false;
    };
    auto llena = [](const QSqlError& e) { return (e.nativeErrorCode().toInt() & 0xFF) == SQLITE_FULL; };
    Guardian& g = Guardian::Unico();
    g.Esperar();
    QSqlQuery q(cnn.db());
    const quint32 actual =
        q.exec(QStringLiteral("PRAGMA application_id")) && q.next() ? quint32(q.value(0).toLongLong()) : 0;
    q.finish();
    const QString sincronia =
        q.exec(QStringLiteral("PRAGMA synchronous")) && q.next() ? q.value(0).toString() : QString();
    q.finish();
    // The mark first holds the number the header holds now and the new one
    // (a stop before the new one reaches the header leaves the file as it
    // was, its log still its own), then the new one alone once the header
    // is copied into the file. The mark is written now when a log with
    // frames lies beside the file (the header's change is added to it);
    // else the log begun by the change writes it, before its own header.
    const quint32 nueva = NumeroNuevo(QList<quint32>(g.Corridas()) << actual);
    const bool conRegistro = QFileInfo(rutaBase + Sufijo(true)).size() > 0;
    QString error;
    if (!g.FijarCorridas({actual, nueva}, {nueva}, conRegistro, &error))
        return falla(QString::fromUtf8("no se pudo escribir su marca: ") + error, error,
                     error == ArchivosPropios::TextoError(ENOSPC));
    // The header's change is committed to the log unsynced: the copy into
    // the file right after syncs the log, then the file, before it empties
    // the log, so the header is on the disk once the copy returns, as it was
    // with a synced commit.
    const bool sinSincronia = !sincronia.isEmpty() && q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    const bool marcada = q.exec(QStringLiteral("PRAGMA application_id = %1").arg(qint32(nueva)));
    const QSqlError errorMarca = q.lastError();
    if (sinSincronia && !q.exec(QStringLiteral("PRAGMA synchronous = ") + sincronia))
        return falla(QString::fromUtf8("no se pudo devolver su sincronía"), q.lastError().text(), llena(q.lastError()));
    if (!marcada)
        return falla(QString::fromUtf8("no se pudo escribir la marca en su encabezado (revise el espacio libre en el "
                                       "disco)"),
                     errorMarca.text(), llena(errorMarca));
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next() || q.value(0).toInt() != 0)
        return falla(QString::fromUtf8("su registro de escritura no se pudo copiar al archivo"),
                     "la marca quedó en su registro de escritura: " + q.lastError().text(), llena(q.lastError()));
    q.finish();
    return true;
}

}  // namespace DiarioPropio
