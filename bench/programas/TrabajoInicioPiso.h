// The station's start-up work done bare, for bench_inicio's floor: the
// same lock, file checks, run mark with its syncs, configuration read and
// statements (replayed from the record the station's own start-up left,
// RegistroSentencias.h) on a copy of the same station's files, through the
// system's calls and the sqlite3 C API alone. Nothing of the station's code.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Medicion {

class TrabajoInicioPiso {
public:
    // `carpeta`: the floor's copy of the station folder; `trabajo`: its work
    // folder; `registro`: the statements recorded from the station's start-up.
    TrabajoInicioPiso(const QString& carpeta, const QString& trabajo, const QString& registro)
        : m_carpeta(QFile::encodeName(carpeta)), m_trabajo(trabajo), m_registro(registro) {}

    ~TrabajoInicioPiso() {
        if (m_hilo.joinable()) m_hilo.join();
        if (m_marcaFd >= 0) ::close(m_marcaFd);
        for (sqlite3* db : m_conexiones) sqlite3_close_v2(db);
        if (m_candado >= 0) {
            ::unlink(Ruta("velqapos.lock").constData());
            ::close(m_candado);
        }
    }

    // Everything up to the windows. False (told on stderr) when some step
    // could not be done as the station does it.
    bool Hacer() {
        if (!Carpetas() || !Candado() ||
            !Propios({"TXK.cfg", "VelqaPos.db", "VelqaPos.db-wal", "VelqaPos.db-shm", "VelqaPos.db-journal",
                      "VelqaPos.db-marca", "NumeracionReservada.json"}))
            return false;
        if (!QDir().mkpath(m_trabajo) || ::access(QFile::encodeName(m_trabajo).constData(), W_OK | X_OK) != 0)
            return Fallo("carpeta de trabajo");
        if (!RevisarBase()) return false;
        return Reproducir();
    }

    // After the measure (untimed): the file left as the station's end
    // leaves it, found whole.
    void Terminar() {
        if (m_verificada.isEmpty()) return;
        QFile f(QFile::decodeName(Ruta("VelqaPos.db.verificada")));
        if (f.open(QIODevice::WriteOnly)) f.write(m_verificada);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    int errores = 0;     // statements that failed in the replay (and at the station, then)
    int sentencias = 0;  // statements replayed

private:
    QByteArray Ruta(const char* nombre) const { return m_carpeta + "/" + nombre; }

    static bool Fallo(const char* que) {
        std::fprintf(stderr, "piso: %s\n", que);
        return false;
    }

    // The station folder and each folder above it looked at (links and
    // folders others may write in refused).
    bool Carpetas() {
        QByteArray ruta = m_carpeta;
        while (!ruta.isEmpty()) {
            struct stat st;
            if (::lstat(ruta.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fallo("carpeta de la estación");
            const int barra = ruta.lastIndexOf('/');
            ruta = barra > 0 ? ruta.left(barra) : QByteArray();
        }
        return true;
    }

    // One copy only: the lock of the system on the lock file, the process
    // number written in it.
    bool Candado() {
        const QByteArray ruta = Ruta("velqapos.lock");
        m_candado = ::open(ruta.constData(), O_RDWR | O_CREAT | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_candado < 0 || ::flock(m_candado, LOCK_EX | LOCK_NB) != 0) return Fallo("candado");
        struct stat abierto, enRuta;
        if (::fstat(m_candado, &abierto) != 0 || ::stat(ruta.constData(), &enRuta) != 0 ||
            abierto.st_ino != enRuta.st_ino)
            return Fallo("candado");
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + "\n";
        if (::ftruncate(m_candado, 0) != 0 || ::write(m_candado, pid.constData(), size_t(pid.size())) != pid.size())
            return Fallo("candado");
        return true;
    }

    // The station's own files made owner-only, through the folder held open
    // (the error logs too, listed).
    bool Propios(const QList<QByteArray>& nombres) {
        const int dir = ::open(m_carpeta.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0) return Fallo("carpeta de la estación");
        QList<QByteArray> todos = nombres;
        if (DIR* d = ::fdopendir(::dup(dir))) {
            while (dirent* e = ::readdir(d)) {
                const QByteArray n(e->d_name);
                if (n.startsWith("Err_") && n.endsWith(".log")) todos << n;
            }
            ::closedir(d);
        }
        for (const QByteArray& n : todos) {
            struct stat st;
            if (::fstatat(dir, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if ((st.st_mode & 077) != 0 && ::fchmodat(dir, n.constData(), st.st_mode & 0700, 0) != 0) {
                ::close(dir);
                return Fallo("permisos");
            }
        }
        ::close(dir);
        return true;
    }

    // The database file judged before SQLite opens it: found whole at the
    // last end, its logs looked at, its header read and its size checked.
    bool RevisarBase() {
        struct stat st;
        if (::stat(Ruta("VelqaPos.db").constData(), &st) != 0) return Fallo("base de datos");
        QFile verificada(QFile::decodeName(Ruta("VelqaPos.db.verificada")));
        if (verificada.open(QIODevice::ReadOnly)) m_verificada = verificada.readAll();
        verificada.close();
        ::unlink(Ruta("VelqaPos.db.verificada").constData());
        Marca();
        Cabecera();
        for (const char* sufijo : {"VelqaPos.db-wal", "VelqaPos.db-journal"}) {
            QFile diario(QFile::decodeName(Ruta(sufijo)));
            if (diario.open(QIODevice::ReadOnly)) diario.read(32);
        }
        QFile base(QFile::decodeName(Ruta("VelqaPos.db")));
        if (!base.open(QIODevice::ReadOnly)) return Fallo("base de datos");
        const QByteArray cabecera = base.read(100);
        if (cabecera.size() < 100 || !cabecera.startsWith(QByteArray("SQLite format 3\0", 16)))
            return Fallo("base de datos");
        bool conDiario = false;
        for (const char* sufijo : {"VelqaPos.db-journal", "VelqaPos.db-wal"})
            conDiario = conDiario || (::stat(Ruta(sufijo).constData(), &st) == 0 && st.st_size > 0);
        auto entero = [&](int desde, int bytes) {
            quint64 v = 0;
            for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(cabecera[desde + i]);
            return v;
        };
        const quint64 pagina = entero(16, 2) == 1 ? 65536 : entero(16, 2);
        const quint64 paginas = entero(24, 4) == entero(92, 4) ? entero(28, 4) : 0;
        if (!conDiario && (pagina < 512 || quint64(base.size()) < paginas * pagina)) return Fallo("base cortada");
        return true;
    }

    quint32 Cabecera() const {
        QFile f(QFile::decodeName(Ruta("VelqaPos.db")));
        if (!f.open(QIODevice::ReadOnly) || !f.seek(68)) return 0;
        const QByteArray b = f.read(4);
        return b.size() == 4 ? (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) |
                                   (quint32(quint8(b[2])) << 8) | quint32(quint8(b[3]))
                             : 0;
    }

    // The mark read whole (its two copies).
    QByteArray Marca() const {
        QFile f(QFile::decodeName(Ruta("VelqaPos.db-marca")));
        return f.open(QIODevice::ReadOnly) ? f.read(1024) : QByteArray();
    }

    // One copy of the mark written in its place and synced, as the station
    // writes it before the log's header (on this thread) and once the log
    // is copied into the file (on a thread of its own, waited for before the
    // next write).
    bool EscribirMarca() {
        if (m_marcaFd < 0) m_marcaFd = ::open(Ruta("VelqaPos.db-marca").constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        QByteArray copia(512, '\0');
        copia.replace(0, 8, "VQMARCA\x01");
        const quint32 n = QRandomGenerator::system()->generate();
        std::memcpy(copia.data() + 20, &n, sizeof n);
        return m_marcaFd >= 0 && ::pwrite(m_marcaFd, copia.constData(), 512, 512 * (m_escritas++ % 2)) == 512 &&
               ::fdatasync(m_marcaFd) == 0;
    }
    void EscribirMarcaEnHilo() {
        if (m_hilo.joinable()) m_hilo.join();
        m_hilo = std::thread([this] { m_marcaBien = EscribirMarca(); });
    }

    bool EsperarMarca() {
        if (m_hilo.joinable()) m_hilo.join();
        return m_marcaBien || Fallo("marca");
    }

    // TXK.cfg read whole as an INI file, and the central SQLite files (with
    // their logs) made owner-only.
    bool Configuracion() {
        QFile f(QFile::decodeName(Ruta("TXK.cfg")));
        if (!f.open(QIODevice::ReadOnly)) return Fallo("TXK.cfg");
        QString seccion;
        for (const QByteArray& linea : f.readAll().split('\n')) {
            const QString l = QString::fromUtf8(linea).trimmed();
            if (l.startsWith('[') && l.endsWith(']')) {
                seccion = l.mid(1, l.size() - 2);
            } else if (const int igual = l.indexOf('='); igual > 0) {
                m_config.insert(seccion + "/" + l.left(igual).trimmed(), l.mid(igual + 1).trimmed());
            }
        }
        QList<QByteArray> centrales;
        for (const char* base : {"Logistica.db", "Cliente.db"})
            for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) centrales << QByteArray(base) + sufijo;
        return Propios(centrales);
    }

    // The statements replayed in their order, each on its connection, every
    // row of a query read with each of its values; the mark's writes and
    // the configuration's reading at the points the station makes them.
    bool Reproducir() {
        QFile f(m_registro);
        if (!f.open(QIODevice::ReadOnly)) return Fallo("registro de sentencias");
        bool marcada = false, segunda = false, configurada = false;
        for (const QByteArray& linea : f.readAll().split('\n')) {
            const QList<QByteArray> p = linea.split('\t');
            if (p.size() < 2) continue;
            const int n = p[1].toInt();
            if (p[0] == "abrir" && p.size() == 4) {
                if (p[2] != "VelqaPos.db" && !configurada) {
                    if (!Configuracion()) return false;
                    configurada = true;
                }
                sqlite3* db = nullptr;
                const int modo = p[3] == "ro" ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
                if (sqlite3_open_v2(Ruta(p[2].constData()).constData(), &db, modo, nullptr) != SQLITE_OK)
                    return Fallo("abrir");
                sqlite3_busy_timeout(db, 5000);
                m_conexiones.insert(n, db);
            } else if (p[0] == "cerrar") {
                sqlite3_close_v2(m_conexiones.take(n));
            } else if (p[0] == "sql" && p.size() == 3) {
                const QByteArray sql = QByteArray::fromPercentEncoding(p[2]);
                // The header's number begins a log: the mark is written
                // first; once the log is copied into the file, again, on a
                // thread; nothing is written before that is on the disk.
                if (!marcada && sql.startsWith("PRAGMA application_id =")) {
                    if (!EscribirMarca()) return Fallo("marca");
                    marcada = true;
                }
                const bool escribe = sql.startsWith("UPDATE") || sql.startsWith("INSERT") || sql.startsWith("DELETE") ||
                                     sql.startsWith("BEGIN");
                if (segunda && escribe) {
                    if (!EsperarMarca()) return false;
                    segunda = false;
                }
                if (!Ejecutar(m_conexiones.value(n), sql)) return false;
                if (marcada && !segunda && sql.startsWith("PRAGMA wal_checkpoint")) {
                    EscribirMarcaEnHilo();
                    segunda = true;
                }
            }
        }
        if (!configurada && !Configuracion()) return false;
        return EsperarMarca();
    }

    bool Ejecutar(sqlite3* db, const QByteArray& sql) {
        if (!db) return Fallo("sentencia sin conexión");
        ++sentencias;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            ++errores;
            std::fprintf(stderr, "piso: %s: %s\n", sqlite3_errmsg(db), sql.constData());
            return true;
        }
        int r;
        qint64 suma = 0;
        while ((r = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: suma += sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: suma += qint64(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: break;
                default:
                    suma += sqlite3_column_bytes(st, c);
                    m_texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                sqlite3_column_bytes(st, c));
                }
            }
        }
        if (r != SQLITE_DONE) {
            ++errores;
            std::fprintf(stderr, "piso: %s: %s\n", sqlite3_errmsg(db), sql.constData());
        }
        sqlite3_finalize(st);
        m_suma += suma;
        return true;
    }

    QByteArray m_carpeta;
    QString m_trabajo, m_registro;
    int m_candado = -1;
    QByteArray m_verificada;
    int m_marcaFd = -1;
    quint64 m_escritas = 0;
    std::thread m_hilo;
    bool m_marcaBien = true;
    QMap<int, sqlite3*> m_conexiones;
    QMap<QString, QString> m_config;
    QString m_texto;
    qint64 m_suma = 0;
};

}  // namespace Medicion
