#include "core/CapaDiarios.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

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

struct Archivo {
    sqlite3_file base;
    Tipo tipo = Tipo::Otro;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Archivo* A(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f); }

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

int xClose(sqlite3_file* f) {
    Archivo* a = A(f);
    const int rc = a->Real()->pMethods ? a->Real()->pMethods->xClose(a->Real()) : SQLITE_OK;
    a->~Archivo();
    return rc;
}

int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return A(f)->Real()->pMethods->xRead(A(f)->Real(), b, n, o);
}

int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    Archivo* a = A(f);
    // A log's header (32 bytes at its start) or a journal's first header
    // (its nonce at bytes 12 to 15): its identity goes to the mark first.
    // A journal's header written as zeros ends it (journal_mode PERSIST).
    if (a->tipo != Tipo::Otro && o == 0 && n >= (a->tipo == Tipo::Registro ? 32 : 20)) {
        const QByteArray cabecera(static_cast<const char*>(b), std::min(n, 32));
        const Avisos avisos = AvisosActuales();
        if (a->tipo == Tipo::Diario && cabecera.count('\0') == cabecera.size()) {
            if (avisos.plegado) avisos.plegado(false);
        } else if (avisos.comienza) {
            if (const int rc = avisos.comienza(a->tipo == Tipo::Registro, cabecera); rc != SQLITE_OK) return rc;
        }
    }
    return a->Real()->pMethods->xWrite(a->Real(), b, n, o);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 tamano) {
    Archivo* a = A(f);
    const int rc = a->Real()->pMethods->xTruncate(a->Real(), tamano);
    // A log is cut to nothing only once it was copied into the file whole
    // (a checkpoint that truncates); a journal once its transaction ended.
    if (rc == SQLITE_OK && a->tipo != Tipo::Otro && tamano == 0)
        if (const Avisos avisos = AvisosActuales(); avisos.plegado) avisos.plegado(a->tipo == Tipo::Registro);
    return rc;
}

int xSync(sqlite3_file* f, int flags) { return A(f)->Real()->pMethods->xSync(A(f)->Real(), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* t) { return A(f)->Real()->pMethods->xFileSize(A(f)->Real(), t); }
int xLock(sqlite3_file* f, int n) { return A(f)->Real()->pMethods->xLock(A(f)->Real(), n); }
int xUnlock(sqlite3_file* f, int n) { return A(f)->Real()->pMethods->xUnlock(A(f)->Real(), n); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return A(f)->Real()->pMethods->xCheckReservedLock(A(f)->Real(), r); }
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return A(f)->Real()->pMethods->xFileControl(A(f)->Real(), op, arg);
}
int xSectorSize(sqlite3_file* f) { return A(f)->Real()->pMethods->xSectorSize(A(f)->Real()); }
int xDeviceCharacteristics(sqlite3_file* f) { return A(f)->Real()->pMethods->xDeviceCharacteristics(A(f)->Real()); }
int xShmMap(sqlite3_file* f, int i, int t, int e, void volatile** p) {
    return A(f)->Real()->pMethods->xShmMap(A(f)->Real(), i, t, e, p);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return A(f)->Real()->pMethods->xShmLock(A(f)->Real(), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { A(f)->Real()->pMethods->xShmBarrier(A(f)->Real()); }
int xShmUnmap(sqlite3_file* f, int d) { return A(f)->Real()->pMethods->xShmUnmap(A(f)->Real(), d); }

// Version 2: no memory-mapped access, so every write passes through xWrite.
const sqlite3_io_methods kMetodos = {2,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     nullptr,
                                     nullptr};

sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<sqlite3_vfs*>(v->pAppData); }

int xOpen(sqlite3_vfs* vfs, const char* zName, sqlite3_file* f, int flags, int* pOutFlags) {
    Archivo* a = new (f) Archivo;
    const int rc = Real(vfs)->xOpen(Real(vfs), zName, a->Real(), flags, pOutFlags);
    if (rc != SQLITE_OK) {
        a->~Archivo();
        f->pMethods = nullptr;
        return rc;
    }
    a->base.pMethods = &kMetodos;
    const int tipo = flags & 0x0FFF00;
    if (tipo == SQLITE_OPEN_MAIN_DB && zName) {
        std::lock_guard<std::mutex> l(V().m);
        if (MismoArchivo(zName, V().ruta)) V().nombreBase = zName;
    } else if (tipo == SQLITE_OPEN_WAL || tipo == SQLITE_OPEN_MAIN_JOURNAL) {
        a->tipo = TipoDe(zName);
    }
    return rc;
}

int xDelete(sqlite3_vfs* vfs, const char* zName, int syncDir) {
    const int rc = Real(vfs)->xDelete(Real(vfs), zName, syncDir);
    const Tipo tipo = TipoDe(zName);
    if (rc == SQLITE_OK && tipo != Tipo::Otro)
        if (const Avisos avisos = AvisosActuales(); avisos.plegado) avisos.plegado(tipo == Tipo::Registro);
    return rc;
}

int xAccess(sqlite3_vfs* v, const char* z, int fl, int* r) { return Real(v)->xAccess(Real(v), z, fl, r); }
int xFullPathname(sqlite3_vfs* v, const char* z, int n, char* o) { return Real(v)->xFullPathname(Real(v), z, n, o); }
void* xDlOpen(sqlite3_vfs* v, const char* z) { return Real(v)->xDlOpen(Real(v), z); }
void xDlError(sqlite3_vfs* v, int n, char* z) { Real(v)->xDlError(Real(v), n, z); }
void (*xDlSym(sqlite3_vfs* v, void* h, const char* z))(void) { return Real(v)->xDlSym(Real(v), h, z); }
void xDlClose(sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); }
int xRandomness(sqlite3_vfs* v, int n, char* o) { return Real(v)->xRandomness(Real(v), n, o); }
int xSleep(sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); }
int xCurrentTime(sqlite3_vfs* v, double* t) { return Real(v)->xCurrentTime(Real(v), t); }
int xGetLastError(sqlite3_vfs* v, int n, char* z) {
    return Real(v)->xGetLastError ? Real(v)->xGetLastError(Real(v), n, z) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t) { return Real(v)->xCurrentTimeInt64(Real(v), t); }

// Registered once, over the default of that moment.
sqlite3_vfs* Instalar() {
    static sqlite3_vfs capa;
    static std::once_flag una;
    std::call_once(una, [] {
        sqlite3_initialize();
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real) return;
        capa.iVersion = 2;
        capa.szOsFile = int(sizeof(Archivo)) + real->szOsFile;
        capa.mxPathname = real->mxPathname;
        capa.zName = "velqapos_diarios";
        capa.pAppData = real;
        capa.xOpen = xOpen;
        capa.xDelete = xDelete;
        capa.xAccess = xAccess;
        capa.xFullPathname = xFullPathname;
        capa.xDlOpen = xDlOpen;
        capa.xDlError = xDlError;
        capa.xDlSym = xDlSym;
        capa.xDlClose = xDlClose;
        capa.xRandomness = xRandomness;
        capa.xSleep = xSleep;
        capa.xCurrentTime = xCurrentTime;
        capa.xGetLastError = xGetLastError;
        capa.xCurrentTimeInt64 = xCurrentTimeInt64;
        if (sqlite3_vfs_register(&capa, 1) == SQLITE_OK) V().inferior = real;
    });
    return V().inferior;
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
