#include "core/CapaDiarios.h"

#include <sys/stat.h>
#include <QFile>
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "core/CapaSqlite.h"

namespace CapaDiarios {

namespace {

// What is watched: the file as SQLite names it once it opens it (its full
// path), and the file as the station names it (matched by device and node).
struct Vigilado {
    std::mutex m;
    QByteArray ruta;         // the station's path
    std::string nombreBase;  // SQLite's name of it, once opened
    Avisos avisos;
    sqlite3_vfs* inferior = nullptr;
};

Vigilado& V() {
    static Vigilado v;
    return v;
}

enum class Tipo { Otro, Registro, Diario };

// A log or journal of the watched file, as opened.
struct DatosDiario : CapaSqlite::DatosArchivo {
    explicit DatosDiario(Tipo t) : tipo(t) {}
    Tipo tipo;
};

bool MismoArchivo(const char* a, const QByteArray& b) {
    struct stat x, y;
    return !b.isEmpty() && ::stat(a, &x) == 0 && ::stat(b.constData(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// The type of a log or journal of the watched file, by the name SQLite
// gives it (the file's own name and a suffix).
Tipo TipoDe(const char* zName) {
    if (!zName) return Tipo::Otro;
    std::lock_guard<std::mutex> l(V().m);
    const std::string& base = V().nombreBase;
    if (base.empty()) return Tipo::Otro;
    const std::string nombre(zName);
    if (nombre == base + "-wal") return Tipo::Registro;
    if (nombre == base + "-journal") return Tipo::Diario;
    return Tipo::Otro;
}

Avisos AvisosActuales() {
    std::lock_guard<std::mutex> l(V().m);
    return V().avisos;
}

Tipo TipoDe(CapaSqlite::Archivo& a) {
    const auto* d = static_cast<const DatosDiario*>(a.Datos(CapaSqlite::Nivel::Estacion).get());
    return d ? d->tipo : Tipo::Otro;
}

// The station's watcher in the layer under SQLite.
class Guardia : public CapaSqlite::Etapa {
public:
    int Abrir(CapaSqlite::Archivo& a, const char* zName, int flags, const CapaSqlite::Seguir& seguir) override {
        const int rc = seguir();
        if (rc != SQLITE_OK) return rc;
        const int tipo = flags & 0x0FFF00;
        if (tipo == SQLITE_OPEN_MAIN_DB && zName) {
            std::lock_guard<std::mutex> l(V().m);
            if (MismoArchivo(zName, V().ruta)) V().nombreBase = zName;
        } else if (tipo == SQLITE_OPEN_WAL || tipo == SQLITE_OPEN_MAIN_JOURNAL) {
            if (const Tipo t = TipoDe(zName); t != Tipo::Otro)
                a.Datos(CapaSqlite::Nivel::Estacion) = std::make_unique<DatosDiario>(t);
        }
        return rc;
    }

    int Escribir(CapaSqlite::Archivo& a, const void* b, int n, sqlite3_int64 o,
                 const CapaSqlite::Seguir& seguir) override {
        const Tipo tipo = TipoDe(a);
        // A log's header (32 bytes at its start) or a journal's first header
        // (its nonce at bytes 12 to 15): its identity goes to the mark first.
        // A journal's header written as zeros ends it (journal_mode PERSIST).
        if (tipo != Tipo::Otro && o == 0 && n >= (tipo == Tipo::Registro ? 32 : 20)) {
            const QByteArray cabecera(static_cast<const char*>(b), std::min(n, 32));
            const Avisos avisos = AvisosActuales();
            if (tipo == Tipo::Diario && cabecera.count('\0') == cabecera.size()) {
                if (avisos.plegado) avisos.plegado(false);
            } else if (avisos.comienza) {
                if (const int rc = avisos.comienza(tipo == Tipo::Registro, cabecera); rc != SQLITE_OK) return rc;
            }
        }
        return seguir();
    }

    int Truncar(CapaSqlite::Archivo& a, sqlite3_int64 tamano, const CapaSqlite::Seguir& seguir) override {
        const int rc = seguir();
        const Tipo tipo = TipoDe(a);
        // A log is cut to nothing only once it was copied into the file whole
        // (a checkpoint that truncates); a journal once its transaction ended.
        if (rc == SQLITE_OK && tipo != Tipo::Otro && tamano == 0)
            if (const Avisos avisos = AvisosActuales(); avisos.plegado) avisos.plegado(tipo == Tipo::Registro);
        return rc;
    }

    int Borrar(const char* zName, int syncDir, const CapaSqlite::Seguir& seguir) override {
        (void)syncDir;
        const int rc = seguir();
        const Tipo tipo = TipoDe(zName);
        if (rc == SQLITE_OK && tipo != Tipo::Otro)
            if (const Avisos avisos = AvisosActuales(); avisos.plegado) avisos.plegado(tipo == Tipo::Registro);
        return rc;
    }
};

// Set once in the layer, above a test's watcher if there is one.
void Instalar() {
    static Guardia guardia;
    static std::once_flag una;
    std::call_once(una, [] {
        if (CapaSqlite::Poner(CapaSqlite::Nivel::Estacion, &guardia))
            V().inferior = CapaSqlite::Debajo(CapaSqlite::Nivel::Estacion);
    });
}

}  // namespace

void Vigilar(const QString& rutaBase, const Avisos& avisos) {
    Instalar();
    std::lock_guard<std::mutex> l(V().m);
    const QByteArray ruta = QFile::encodeName(rutaBase);
    if (ruta != V().ruta) V().nombreBase.clear();
    V().ruta = ruta;
    V().avisos = avisos;
}

sqlite3_vfs* Inferior() { return V().inferior; }

}  // namespace CapaDiarios
