#include "core/EsperaCentral.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QSqlDatabase>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/BaseDatos.h"
#include "core/NativoSqlite.h"

namespace EsperaCentral {

namespace {

// What a commit of another connection changes: the log's size and time of
// change (and the file's, for a file that keeps a rollback journal).
struct Huella {
    long long tamanoLog = -1, cambioLog = -1, cambioArchivo = -1;
    bool operator==(const Huella& o) const {
        return tamanoLog == o.tamanoLog && cambioLog == o.cambioLog && cambioArchivo == o.cambioArchivo;
    }
    bool operator!=(const Huella& o) const { return !(*this == o); }
};

long long Nanos(const struct stat& s) { return (long long)s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec; }

// A wait that begins within this of the end of one that ran out goes on
// from it (the steps of one run follow each other by milliseconds).
constexpr qint64 kHuecoMs = 2000;

qint64 Ahora() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One central file as this process sees it, shared by its connections.
struct Archivo {
    QByteArray ruta, log;
    std::mutex m;
    Huella huella;
    qint64 ultimoAvance = 0;  // the last moment the file was seen to move (or a wait began)
    qint64 ultimaVista = -1;  // the end of the last wait
    qint64 inicio = 0;        // the start of the current wait
    bool agotada = false;     // the last wait ran out (the lock was not taken)

    Huella Leer() const {
        Huella h;
        struct stat s;
        if (::stat(log.constData(), &s) == 0) {
            h.tamanoLog = s.st_size;
            h.cambioLog = Nanos(s);
        }
        if (::stat(ruta.constData(), &s) == 0) h.cambioArchivo = Nanos(s);
        return h;
    }
};

std::mutex g_archivos;
std::map<std::string, std::unique_ptr<Archivo>>& Archivos() {
    static std::map<std::string, std::unique_ptr<Archivo>> a;
    return a;
}

// SQLite's busy handler: 0 ends the wait (the statement fails "busy").
int Esperar(void* p, int veces) {
    Archivo& a = *static_cast<Archivo*>(p);
    qint64 ahora = Ahora();
    {
        std::lock_guard<std::mutex> l(a.m);
        const Huella h = a.Leer();
        if (veces == 0) {
            // A new wait: it goes on from the last one only when that one
            // ran out a moment ago (the same writer, frozen).
            a.inicio = ahora;
            if (!a.agotada || ahora - a.ultimaVista > kHuecoMs) a.ultimoAvance = ahora;
        }
        if (h != a.huella) {
            a.huella = h;
            a.ultimoAvance = ahora;
        }
        if (ahora - a.ultimoAvance >= kSinAvanceMs || ahora - a.inicio >= kEsperaCentralSQLiteMs) {
            a.ultimaVista = ahora;
            a.agotada = true;
            return 0;
        }
        a.agotada = false;
    }
    // Short pauses first: the writer ahead usually ends in milliseconds.
    static const int kPausas[] = {1, 2, 5, 10, 15, 20};
    const int pausa = veces < 6 ? kPausas[veces] : 25;
    std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
    ahora = Ahora();
    std::lock_guard<std::mutex> l(a.m);
    a.ultimaVista = ahora;
    return 1;
}

}  // namespace

void VigilarArchivo(const QSqlDatabase& db, const QString& archivo) {
    sqlite3* h = NativoSqlite::Manejador(db);
    if (!h) return;
    const char* ruta = sqlite3_db_filename(h, "main");
    const std::string clave = ruta && *ruta ? std::string(ruta) : archivo.toStdString();
    Archivo* a = nullptr;
    {
        std::lock_guard<std::mutex> l(g_archivos);
        auto& p = Archivos()[clave];
        if (!p) {
            p = std::make_unique<Archivo>();
            p->ruta = QByteArray::fromStdString(clave);
            p->log = p->ruta + "-wal";
            p->huella = p->Leer();
        }
        a = p.get();
    }
    sqlite3_busy_handler(h, Esperar, a);
}

}  // namespace EsperaCentral
