#include "core/EsperaCentral.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/BaseDatos.h"
#include "core/NativoSqlite.h"

namespace EsperaCentral {

namespace {

qint64 Ahora() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A wait on a file whose write lock no process can be seen holding (the
// system lists no locks, or the file keeps no log) goes on from the last one
// that ran out only when it begins within this of its end.
constexpr qint64 kHuecoMs = 2000;
// How often a wait looks again at who holds the lock (each look reads the
// system's list of file locks).
constexpr qint64 kVerTenedorMs = 100;

// The byte of a log's index (the "-shm" file) that SQLite's unix layer locks
// for writing while a connection writes the file (its first lock byte, the
// write lock's).
constexpr long long kByteEscritura = 120;

// The process that holds the write lock of the log's index `indice` now, as
// the system lists it ("" when none is listed, or it cannot be read).
QByteArray Tenedor(const QByteArray& indice) {
    struct stat s;
    if (::stat(indice.constData(), &s) != 0) return QByteArray();
    const QByteArray archivo = QByteArray::number(major(s.st_dev), 16).rightJustified(2, '0') + ':' +
                               QByteArray::number(minor(s.st_dev), 16).rightJustified(2, '0') + ':' +
                               QByteArray::number(qulonglong(s.st_ino));
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    // "1: POSIX  ADVISORY  WRITE 4711 fe:00:10953384 120 120"; a process
    // waiting for a lock is listed under its holder's line with "->".
    for (const QByteArray& linea : f.readAll().split('\n')) {
        if (linea.contains("->")) continue;
        const QList<QByteArray> c = linea.simplified().split(' ');
        if (c.size() == 8 && c[3] == "WRITE" && c[5] == archivo && c[6].toLongLong() <= kByteEscritura &&
            (c[7] == "EOF" || c[7].toLongLong() >= kByteEscritura))
            return c[1] + ' ' + c[4];
    }
    return QByteArray();
}

// One connection to a central file, as its waits see it.
struct Vigilada {
    sqlite3* h = nullptr;
    QByteArray indice;  // the file's log index ("-shm"), whose write lock tells the holder
    // The wait under way.
    qint64 inicio = 0;
    qint64 ultimoAvance = 0;  // the last moment a commit or another holder was seen
    qint64 vistoTenedor = 0;  // when the holder was last looked at
    unsigned version = 0;
    QByteArray tenedor;
    // How the last wait ended, and what it saw then.
    Fin fin = Fin::Ninguna;
    qint64 finEn = -1;
    qint64 avanceAlFin = 0;
    unsigned versionAlFin = 0;
    QByteArray tenedorAlFin;
};

std::mutex g_m;
std::atomic<qint64> g_esperado{0};
std::atomic<int> g_plazosAgotados{0};

std::map<sqlite3*, std::unique_ptr<Vigilada>>& Vigiladas() {
    static std::map<sqlite3*, std::unique_ptr<Vigilada>> v;
    return v;
}

// The file's data version as this connection's last try read it: another
// connection's commit changes it (SQLITE_FCNTL_DATA_VERSION).
unsigned Version(sqlite3* h) {
    unsigned v = 0;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK) return 0;
    return v;
}

// SQLite's busy handler: 0 ends the wait (the statement fails "busy").
int Esperar(void* p, int veces) {
    Vigilada& v = *static_cast<Vigilada*>(p);
    const unsigned version = Version(v.h);
    {
        std::lock_guard<std::mutex> l(g_m);
        const qint64 ahora = Ahora();
        if (veces == 0) {
            v.inicio = ahora;
            v.version = version;
            v.tenedor = Tenedor(v.indice);
            v.vistoTenedor = ahora;
            // The last wait ran out on a writer that showed nothing: this one
            // goes on from it while that writer still holds the file and
            // nothing was committed since.
            const bool mismoTenedor = v.tenedor.isEmpty() ? ahora - v.finEn <= kHuecoMs : v.tenedor == v.tenedorAlFin;
            const bool sigue = v.fin == Fin::SinAvance && version == v.versionAlFin && mismoTenedor;
            v.ultimoAvance = sigue ? v.avanceAlFin : ahora;
            v.fin = Fin::Ninguna;
        } else {
            if (version != v.version) {
                v.version = version;
                v.ultimoAvance = ahora;
            }
            if (ahora - v.vistoTenedor >= kVerTenedorMs) {
                QByteArray tenedor = Tenedor(v.indice);
                v.vistoTenedor = ahora;
                if (tenedor != v.tenedor) {
                    v.tenedor = std::move(tenedor);
                    v.ultimoAvance = ahora;
                }
            }
        }
        const bool sinAvance = ahora - v.ultimoAvance >= kSinAvanceMs;
        if (sinAvance || ahora - v.inicio >= kEsperaCentralSQLiteMs) {
            v.fin = sinAvance ? Fin::SinAvance : Fin::ColaLarga;
            // A bound of its own: the last progress seen was seen during
            // this wait (or it began it), not before an earlier one ran out.
            if (sinAvance && v.ultimoAvance >= v.inicio) ++g_plazosAgotados;
            v.finEn = ahora;
            v.avanceAlFin = v.ultimoAvance;
            v.versionAlFin = version;
            v.tenedorAlFin = v.tenedor;
            return 0;
        }
    }
    // Short pauses first: the writer ahead usually ends in milliseconds.
    static const int kPausas[] = {1, 2, 5, 10, 15, 20};
    const int pausa = veces < 6 ? kPausas[veces] : 25;
    const qint64 antes = Ahora();
    std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
    g_esperado += Ahora() - antes;
    return 1;
}

Vigilada* Buscar(const QSqlDatabase& db) {
    sqlite3* h = NativoSqlite::Manejador(db);
    if (!h) return nullptr;
    const auto it = Vigiladas().find(h);
    return it == Vigiladas().end() ? nullptr : it->second.get();
}

}  // namespace

void VigilarArchivo(const QSqlDatabase& db, const QString& archivo) {
    sqlite3* h = NativoSqlite::Manejador(db);
    if (!h) return;
    const char* ruta = sqlite3_db_filename(h, "main");
    Vigilada* v = nullptr;
    {
        std::lock_guard<std::mutex> l(g_m);
        // A connection opened where a closed one was starts anew.
        auto& p = Vigiladas()[h];
        p = std::make_unique<Vigilada>();
        p->h = h;
        p->indice = (ruta && *ruta ? QByteArray(ruta) : QFile::encodeName(archivo)) + "-shm";
        v = p.get();
    }
    sqlite3_busy_handler(h, Esperar, v);
}

Fin UltimoFin(const QSqlDatabase& db) {
    std::lock_guard<std::mutex> l(g_m);
    const Vigilada* v = Buscar(db);
    return v ? v->fin : Fin::Ninguna;
}

qint64 MilisegundosEsperados() { return g_esperado.load(); }

int PlazosAgotados() { return g_plazosAgotados.load(); }

}  // namespace EsperaCentral
