/*
 * Chains watchers between SQLite and the system's VFS. SQLite enters through the x functions;
 * openings, writes, cuts, syncs and deletions go on to Interno, which calls the first watcher from
 * the entry level and hands it a closure that resumes at the next level, until the system's layer
 * is reached. The other calls go straight to that layer. Poner installs the layer on first use and
 * fills the slots of g_etapas, while the bits kept in each Archivo decide which watchers see that
 * file after it is opened.
 */
#include "core/CapaSqlite.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

namespace CapaSqlite {

int Etapa::Abrir(Archivo&, const char*, int, const Seguir& seguir) { return seguir(); }
int Etapa::Escribir(Archivo&, const void*, int, sqlite3_int64, const Seguir& seguir) { return seguir(); }
int Etapa::Truncar(Archivo&, sqlite3_int64, const Seguir& seguir) { return seguir(); }
int Etapa::Sincronizar(Archivo&, int, const Seguir& seguir) { return seguir(); }
int Etapa::Borrar(const char*, int, const Seguir& seguir) { return seguir(); }

namespace {

// A slot goes from null to a watcher once, in Poner, and is not cleared again, so a level whose
// bit is set in a file still has its watcher when Siguiente loads it.
std::atomic<Etapa*> g_etapas[kNiveles];
sqlite3_vfs* g_real = nullptr;  // the system's layer
// The layer from each level down: [0] is SQLite's default, [1] what the
// station's watcher writes through.
sqlite3_vfs g_capas[kNiveles];

}  // namespace

// The calls, each passed from the watcher of a level to those beneath it
// and to the system's layer.
struct Interno {
    static Archivo* De(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f); }
    static void Metodos(Archivo& a, const sqlite3_io_methods* m) { a.m_base.pMethods = m; }

    // The next watcher, from `nivel` on, the file was opened with.
    static Etapa* Siguiente(const Archivo& a, int& nivel) {
        for (; nivel < kNiveles; ++nivel)
            if (a.m_vistas & (1u << nivel)) return g_etapas[nivel].load();
        return nullptr;
    }

    static int Abrir(Archivo& a, int nivel, const char* z, int flags, int* salida) {
        for (; nivel < kNiveles; ++nivel)
            if (Etapa* e = g_etapas[nivel].load()) {
                // The slots are consulted only at the opening; the bit fixes the choice for the
                // file's life, so a watcher set later gets no writes of a file whose opening it
                // did not see.
                a.m_vistas |= (1u << nivel);
                // Seguir holds only a pointer to this local closure, so the watcher has to run it
                // before returning and must not keep it.
                const auto resto = [&a, nivel, z, flags, salida] { return Abrir(a, nivel + 1, z, flags, salida); };
                return e->Abrir(a, z, flags, Seguir(resto));
            }
        return g_real->xOpen(g_real, z, a.Real(), flags, salida);
    }

    static int Escribir(Archivo& a, int nivel, const void* b, int n, sqlite3_int64 o) {
        if (Etapa* e = Siguiente(a, nivel)) {
            const auto resto = [&a, nivel, b, n, o] { return Escribir(a, nivel + 1, b, n, o); };
            return e->Escribir(a, b, n, o, Seguir(resto));
        }
        return a.Real()->pMethods->xWrite(a.Real(), b, n, o);
    }

    static int Truncar(Archivo& a, int nivel, sqlite3_int64 t) {
        if (Etapa* e = Siguiente(a, nivel)) {
            const auto resto = [&a, nivel, t] { return Truncar(a, nivel + 1, t); };
            return e->Truncar(a, t, Seguir(resto));
        }
        return a.Real()->pMethods->xTruncate(a.Real(), t);
    }

    static int Sincronizar(Archivo& a, int nivel, int flags) {
        if (Etapa* e = Siguiente(a, nivel)) {
            const auto resto = [&a, nivel, flags] { return Sincronizar(a, nivel + 1, flags); };
            return e->Sincronizar(a, flags, Seguir(resto));
        }
        return a.Real()->pMethods->xSync(a.Real(), flags);
    }

    // A deletion has a name but no open file, hence no bits: the slots are read as they stand now.
    static int Borrar(int nivel, const char* z, int syncDir) {
        for (; nivel < kNiveles; ++nivel)
            if (Etapa* e = g_etapas[nivel].load()) {
                const auto resto = [nivel, z, syncDir] { return Borrar(nivel + 1, z, syncDir); };
                return e->Borrar(z, syncDir, Seguir(resto));
            }
        return g_real->xDelete(g_real, z, syncDir);
    }
};

namespace {

Archivo* A(sqlite3_file* f) { return Interno::De(f); }

// The level is kept as an integer in pAppData, so the same functions serve both layers: an opening
// or deletion through g_capas[1] starts at level 1 and passes by the station's watcher.
int Nivel0(sqlite3_vfs* v) { return int(reinterpret_cast<std::intptr_t>(v->pAppData)); }

int xClose(sqlite3_file* f) {
    // SQLite owns the memory, so the object is ended by an explicit destructor call, which also
    // frees what the watchers kept of the file. The result is taken first, since the object is
    // gone afterwards.
    Archivo* a = A(f);
    const int rc = a->Real()->pMethods ? a->Real()->pMethods->xClose(a->Real()) : SQLITE_OK;
    a->~Archivo();
    return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return A(f)->Real()->pMethods->xRead(A(f)->Real(), b, n, o);
}
// Starting at level 0 also suits a file opened through g_capas[1]: it has no bit for level 0, so
// Siguiente skips it.
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Interno::Escribir(*A(f), 0, b, n, o); }
int xTruncate(sqlite3_file* f, sqlite3_int64 t) { return Interno::Truncar(*A(f), 0, t); }
int xSync(sqlite3_file* f, int flags) { return Interno::Sincronizar(*A(f), 0, flags); }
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

int xOpen(sqlite3_vfs* vfs, const char* zName, sqlite3_file* f, int flags, int* pOutFlags) {
    // SQLite hands over raw room of szOsFile bytes; the Archivo is built in place at its start and
    // the system's layer opens its own file in the bytes right after it.
    Archivo* a = new (f) Archivo;
    const int rc = Interno::Abrir(*a, Nivel0(vfs), zName, flags, pOutFlags);
    if (rc != SQLITE_OK) {
        // What the system's layer opened before a watcher refused it.
        if (a->Real()->pMethods) a->Real()->pMethods->xClose(a->Real());
        a->~Archivo();
        // SQLite calls xClose after a failed opening whenever pMethods is not null, which here
        // would close and destroy the file twice.
        f->pMethods = nullptr;
        return rc;
    }
    Interno::Metodos(*a, &kMetodos);
    return rc;
}

int xDelete(sqlite3_vfs* vfs, const char* zName, int syncDir) { return Interno::Borrar(Nivel0(vfs), zName, syncDir); }

int xAccess(sqlite3_vfs*, const char* z, int fl, int* r) { return g_real->xAccess(g_real, z, fl, r); }
int xFullPathname(sqlite3_vfs*, const char* z, int n, char* o) { return g_real->xFullPathname(g_real, z, n, o); }
void* xDlOpen(sqlite3_vfs*, const char* z) { return g_real->xDlOpen(g_real, z); }
void xDlError(sqlite3_vfs*, int n, char* z) { g_real->xDlError(g_real, n, z); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* z))(void) { return g_real->xDlSym(g_real, h, z); }
void xDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs*, int n, char* o) { return g_real->xRandomness(g_real, n, o); }
int xSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int xGetLastError(sqlite3_vfs*, int n, char* z) {
    // The system's layer may leave this method null; 0 is then given as the code.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, z) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

// Made SQLite's default once, over the system's layer.
bool Instalar() {
    static std::once_flag una;
    static bool instalada = false;
    // Runs once for the process, whatever comes of it: after a failed installation later calls
    // give false without trying again.
    std::call_once(una, [] {
        sqlite3_initialize();
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real) return;
        // Set before the registration below, because from then on SQLite's calls go through this
        // pointer.
        g_real = real;
        static const char* const kNombres[kNiveles] = {"velqapos", "velqapos_prueba"};
        for (int i = 0; i < kNiveles; ++i) {
            sqlite3_vfs& c = g_capas[i];
            c.iVersion = 2;
            // The size SQLite sets aside for each file: the Archivo and, right behind it, the
            // system's own structure, where Real() looks for it. Both parts have to be counted or
            // the system's layer would write past the end.
            c.szOsFile = int(sizeof(Archivo)) + real->szOsFile;
            c.mxPathname = real->mxPathname;
            c.zName = kNombres[i];
            c.pAppData = reinterpret_cast<void*>(std::intptr_t(i));
            c.xOpen = xOpen;
            c.xDelete = xDelete;
            c.xAccess = xAccess;
            c.xFullPathname = xFullPathname;
            c.xDlOpen = xDlOpen;
            c.xDlError = xDlError;
            c.xDlSym = xDlSym;
            c.xDlClose = xDlClose;
            c.xRandomness = xRandomness;
            c.xSleep = xSleep;
            c.xCurrentTime = xCurrentTime;
            c.xGetLastError = xGetLastError;
            c.xCurrentTimeInt64 = xCurrentTimeInt64;
        }
        // Only the first layer is registered, as the default. The second is not found by its name;
        // it is reached through the pointer Debajo gives.
        instalada = sqlite3_vfs_register(&g_capas[0], 1) == SQLITE_OK;
    });
    return instalada;
}

}  // namespace

bool Poner(Nivel nivel, Etapa* etapa) {
    if (!Instalar() || !etapa) return false;
    // The exchange succeeds only while the slot is null, so of two threads setting the same level
    // one wins and the other gets false, with the first watcher kept.
    Etapa* ninguna = nullptr;
    return g_etapas[int(nivel)].compare_exchange_strong(ninguna, etapa);
}

sqlite3_vfs* Debajo(Nivel nivel) {
    // For Estacion (0) this is 1, the layer that starts at the test's watcher; for Prueba (1) it
    // is 2, past the last level, so the system's layer itself is given. Nothing is installed from
    // here.
    const int i = int(nivel) + 1;
    if (!g_real) return nullptr;
    return i < kNiveles ? &g_capas[i] : g_real;
}

}  // namespace CapaSqlite
