#pragma once
// The one layer between SQLite and the system's files: a VFS, made SQLite's
// default once, that passes every call to the system's own layer, and lets
// two watchers (Etapa) see each write, cut, sync, opening and deletion on the
// way and act on it: the station's (CapaDiarios: the identity of a log or
// journal noted before its first byte) above, and a test's (support/
// CorteLuz: power cuts, I/O errors, a full disk) beneath it. The order is
// fixed, whichever is set first: what the station's watcher writes of its
// own through the layer beneath it (Debajo: the mark of its logs) meets the
// test's failures as the database's own files do.
//
// A watcher is set once for the process and sees the files opened from then
// on (a file opened before keeps the watchers it was opened with). A
// watcher's call is given what follows it (Seguir: the watcher beneath and
// the system's layer): it runs it and returns its result, or refuses the call
// with an SQLite code of its own without running it. Every file is opened
// with version 2 of SQLite's file methods: no memory-mapped access, so every
// write passes through here.

#include <sqlite3.h>
#include <memory>

namespace CapaSqlite {

enum class Nivel { Estacion = 0, Prueba = 1 };
constexpr int kNiveles = 2;

// What follows a watcher's call: run it for its SQLite code.
class Seguir {
public:
    template <class F>
    explicit Seguir(const F& f) : m_llamar(&Llamar<F>), m_f(&f) {}
    int operator()() const { return m_llamar(m_f); }

private:
    template <class F>
    static int Llamar(const void* f) {
        return (*static_cast<const F*>(f))();
    }
    int (*m_llamar)(const void*);
    const void* m_f;
};

// What a watcher keeps of one file, from its opening to its closing.
struct DatosArchivo {
    virtual ~DatosArchivo() = default;
};

// One file opened through the layer: SQLite's part of it first, the
// system's file right after it.
class Archivo {
public:
    // The system's file beneath (open once Seguir of Abrir succeeded).
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    // What the watcher of that level keeps of it (null: nothing).
    std::unique_ptr<DatosArchivo>& Datos(Nivel nivel) { return m_datos[int(nivel)]; }

private:
    friend struct Interno;
    sqlite3_file m_base{};
    unsigned m_vistas = 0;  // the watchers the file was opened with, a bit each
    std::unique_ptr<DatosArchivo> m_datos[kNiveles];
};

// A watcher. Each call is made with what follows it; by default it only
// runs it.
class Etapa {
public:
    virtual ~Etapa() = default;
    // zNombre: SQLite's name of the file (its full path; null for a
    // temporary one); flags: SQLite's (SQLITE_OPEN_*).
    virtual int Abrir(Archivo& a, const char* zNombre, int flags, const Seguir& seguir);
    virtual int Escribir(Archivo& a, const void* datos, int n, sqlite3_int64 desde, const Seguir& seguir);
    virtual int Truncar(Archivo& a, sqlite3_int64 tamano, const Seguir& seguir);
    virtual int Sincronizar(Archivo& a, int flags, const Seguir& seguir);
    virtual int Borrar(const char* zNombre, int syncDir, const Seguir& seguir);
};

// Installs the layer (once) and sets the watcher of the level (once: a
// second call for a level changes nothing and gives false). The watcher
// lives as long as the process.
bool Poner(Nivel nivel, Etapa* etapa);

// The layer as seen from beneath a level's watcher: the files a watcher
// opens for its own writes through it meet only the watchers beneath it.
// Null before the layer is installed.
sqlite3_vfs* Debajo(Nivel nivel);

}  // namespace CapaSqlite
