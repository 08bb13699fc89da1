#include "CorteLuz.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <vector>

const char* const CorteLuz::kAvisoCorte = "VELQAPOS_CORTE alcanzado";
const char* const CorteLuz::kAvisoEventos = "VELQAPOS_CORTE eventos ";

namespace {

const char kEvento[] = "VELQAPOS_CORTE_EVENTO";
const char kModo[] = "VELQAPOS_CORTE_MODO";
const char kCarpeta[] = "VELQAPOS_CORTE_CARPETA";
const char kSemilla[] = "VELQAPOS_CORTE_SEMILLA";
constexpr qint64 kSector = 512;

using Bytes = std::string;

// One change of a file since its last sync: a write, or the file cut to a
// size.
struct Cambio {
    bool bTruncado = false;
    qint64 desde = 0;
    Bytes datos;
    qint64 tamano = 0;
    quint64 orden = 0;  // across every file: which came last
};

// One file's content (an inode): what its last sync left on the disk, and
// what was done to it since.
struct Inodo {
    bool bCambiado = false;  // changed since its last sync: `imagen` holds what the disk keeps
    Bytes imagen;
    std::vector<Cambio> cambios;
};

// A name in a folder: the file the folder holds for good under it (null:
// none), and the one it holds now.
struct Nombre {
    std::string ruta, carpeta;
    std::shared_ptr<Inodo> durable, actual;
};

// The failure a test chose in its own process (CorteLuz::Fallar).
struct FalloElegido {
    std::string nombre;  // the file's name (DiscoLleno: its beginning); empty: none
    CorteLuz::Fallo fallo = CorteLuz::Fallo::Sincronizacion;
    int restantes = 0;  // writes or syncs to go, this one included
    bool bLleno = false;
    int dados = 0;
};

struct Estado {
    std::mutex m;
    bool bEnProceso = false;  // nothing kept, nothing cut: only FalloElegido
    FalloElegido fallo;
    CorteLuz::Corte corte;
    sqlite3_vfs* real = nullptr;
    int eventos = 0;
    quint64 orden = 0;
    std::map<std::string, Nombre> nombres;
};

Estado& E() {
    static Estado e;
    return e;
}

// A file as SQLite holds it through this layer: the system's file after it.
struct Archivo {
    sqlite3_file base;
    Nombre* nombre = nullptr;  // null: not followed (temporary files)
    std::shared_ptr<Inodo> inodo;
    bool bSincronizarCarpeta = false;
    // In the test's own process: a write-ahead log's frame that ends a
    // transaction was written since this file's last sync.
    bool bConfirmacionEscrita = false;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Archivo* A(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f); }

// The whole content of an open file.
Bytes LeerTodo(sqlite3_file* real) {
    sqlite3_int64 tamano = 0;
    if (real->pMethods->xFileSize(real, &tamano) != SQLITE_OK || tamano <= 0) return Bytes();
    Bytes b(size_t(tamano), '\0');
    real->pMethods->xRead(real, b.data(), int(tamano), 0);
    return b;
}

// The whole content of a file by its path (one about to be deleted).
Bytes LeerRuta(const std::string& ruta) {
    Bytes b;
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return b;
    char trozo[65536];
    for (;;) {
        const ssize_t n = ::read(fd, trozo, sizeof trozo);
        if (n <= 0) break;
        b.append(trozo, size_t(n));
    }
    ::close(fd);
    return b;
}

void Escribir(Bytes& destino, qint64 desde, const char* datos, qint64 n) {
    if (qint64(destino.size()) < desde + n) destino.resize(size_t(desde + n), '\0');
    std::memcpy(destino.data() + desde, datos, size_t(n));
}

// Every name of a folder is what the folder holds for good (a sync of the
// folder).
void SincronizarCarpeta(const std::string& carpeta) {
    for (auto& [ruta, n] : E().nombres)
        if (n.carpeta == carpeta) n.durable = n.actual;
}

// The content the disk keeps of a changed file after the cut, by the mode.
Bytes TrasElCorte(const Inodo& i, quint64 ultimo, std::mt19937& azar) {
    Bytes r = i.imagen;
    const CorteLuz::Modo modo = E().corte.modo;
    for (const Cambio& c : i.cambios) {
        bool guardar = false;
        if (modo == CorteLuz::Modo::Parte) guardar = azar() % 2 == 0;
        else if (modo == CorteLuz::Modo::Rasgado) guardar = c.orden != ultimo;
        if (c.bTruncado) {
            if (guardar) r.resize(size_t(c.tamano), '\0');
            continue;
        }
        if (guardar) {
            Escribir(r, c.desde, c.datos.data(), qint64(c.datos.size()));
        } else if (modo == CorteLuz::Modo::Rasgado && c.orden == ultimo) {
            // Torn: each sector of the write reached the disk or not.
            const qint64 fin = c.desde + qint64(c.datos.size());
            for (qint64 s = c.desde; s < fin;) {
                const qint64 hasta = std::min(fin, (s / kSector + 1) * kSector);
                if (azar() % 2 == 0) Escribir(r, s, c.datos.data() + (s - c.desde), hasta - s);
                s = hasta;
            }
        }
    }
    return r;
}

[[noreturn]] void Cortar() {
    Estado& e = E();
    std::mt19937 azar(e.corte.semilla);
    quint64 ultimo = 0;
    for (auto& [ruta, n] : e.nombres)
        for (const auto& i : {n.durable, n.actual})
            if (i)
                for (const Cambio& c : i->cambios)
                    if (!c.bTruncado) ultimo = std::max(ultimo, c.orden);
    for (auto& [ruta, n] : e.nombres) {
        if (!n.durable) {
            if (n.actual) ::unlink(ruta.c_str());
            continue;
        }
        if (!n.durable->bCambiado && n.durable == n.actual) continue;
        const Bytes contenido = TrasElCorte(*n.durable, ultimo, azar);
        const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        qint64 hecho = 0;
        while (hecho < qint64(contenido.size())) {
            const ssize_t w = ::pwrite(fd, contenido.data() + hecho, contenido.size() - size_t(hecho), hecho);
            if (w <= 0) break;
            hecho += w;
        }
        [[maybe_unused]] const int t = ::ftruncate(fd, off_t(contenido.size()));
        ::close(fd);
    }
    std::fprintf(stderr, "%s\n", CorteLuz::kAvisoCorte);
    std::fflush(stderr);
    ::_exit(CorteLuz::kCodigoSalida);
}

// A write, cut or sync of a followed file: counted; at the chosen one, the
// error to give (SQLITE_OK: none), or the cut (`antes`: before doing it).
int Evento(bool antes, int error) {
    Estado& e = E();
    const int n = ++e.eventos;
    if (n != e.corte.evento) return SQLITE_OK;
    if (e.corte.modo == CorteLuz::Modo::ErrorES) return error;
    if (antes && e.corte.modo != CorteLuz::Modo::DiscoLleno) Cortar();
    return SQLITE_OK;
}

// The error a test chose for this write or sync of the file (SQLITE_OK:
// none).
int ErrorElegido(const Archivo* a, bool sincronizacion) {
    FalloElegido& f = E().fallo;
    const std::string& ruta = a->nombre->ruta;
    const size_t barra = ruta.rfind('/');
    const std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    if (f.nombre.empty() || (f.fallo == CorteLuz::Fallo::DiscoLleno ? nombre.compare(0, f.nombre.size(), f.nombre) != 0
                                                                    : nombre != f.nombre))
        return SQLITE_OK;
    if (sincronizacion != (f.fallo == CorteLuz::Fallo::Sincronizacion)) return SQLITE_OK;
    // A log's sync counts only when it makes a commit durable (not the sync
    // of its header as the log begins anew).
    if (sincronizacion && nombre.size() > 4 && nombre.compare(nombre.size() - 4, 4, "-wal") == 0 &&
        !a->bConfirmacionEscrita)
        return SQLITE_OK;
    if (!f.bLleno) {
        if (f.restantes <= 0 || --f.restantes > 0) return SQLITE_OK;
        f.bLleno = f.fallo == CorteLuz::Fallo::DiscoLleno;
    }
    ++f.dados;
    switch (f.fallo) {
    case CorteLuz::Fallo::Sincronizacion: return SQLITE_IOERR_FSYNC;
    case CorteLuz::Fallo::Escritura: return SQLITE_IOERR_WRITE;
    case CorteLuz::Fallo::DiscoLleno: break;
    }
    return SQLITE_FULL;
}

// The chosen event cuts the power (not an error nor a full disk).
bool Corta() { return E().corte.modo != CorteLuz::Modo::ErrorES && E().corte.modo != CorteLuz::Modo::DiscoLleno; }

// The disk is full: from the chosen event on.
bool Lleno() {
    return E().corte.modo == CorteLuz::Modo::DiscoLleno && E().corte.evento > 0 && E().eventos >= E().corte.evento;
}

// The file changes: what its disk held at the last sync kept first.
void AntesDeCambiar(Archivo* a) {
    if (a->inodo->bCambiado) return;
    a->inodo->imagen = LeerTodo(a->Real());
    a->inodo->bCambiado = true;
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
    if (!a->nombre) return a->Real()->pMethods->xWrite(a->Real(), b, n, o);
    std::lock_guard<std::mutex> l(E().m);
    if (E().bEnProceso) {
        const int error = ErrorElegido(a, false);
        if (error != SQLITE_OK) return error;
        // A log frame's header (24 bytes after the log's own 32) whose
        // second word, the database's size after a commit, is not zero.
        static const char kCero[4] = {0, 0, 0, 0};
        if (n == 24 && o >= 32 && std::memcmp(static_cast<const char*>(b) + 4, kCero, 4) != 0)
            a->bConfirmacionEscrita = true;
        return a->Real()->pMethods->xWrite(a->Real(), b, n, o);
    }
    if (const int error = Evento(false, SQLITE_IOERR_WRITE); error != SQLITE_OK) return error;
    if (Lleno()) return SQLITE_FULL;
    AntesDeCambiar(a);
    const int rc = a->Real()->pMethods->xWrite(a->Real(), b, n, o);
    if (rc == SQLITE_OK)
        a->inodo->cambios.push_back({false, o, Bytes(static_cast<const char*>(b), size_t(n)), 0, ++E().orden});
    if (E().eventos == E().corte.evento && Corta()) Cortar();
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 tamano) {
    Archivo* a = A(f);
    if (!a->nombre || E().bEnProceso) return a->Real()->pMethods->xTruncate(a->Real(), tamano);
    std::lock_guard<std::mutex> l(E().m);
    if (const int error = Evento(false, SQLITE_IOERR_TRUNCATE); error != SQLITE_OK) return error;
    AntesDeCambiar(a);
    const int rc = a->Real()->pMethods->xTruncate(a->Real(), tamano);
    if (rc == SQLITE_OK) a->inodo->cambios.push_back({true, 0, Bytes(), tamano, ++E().orden});
    if (E().eventos == E().corte.evento && Corta()) Cortar();
    return rc;
}

int xSync(sqlite3_file* f, int flags) {
    Archivo* a = A(f);
    if (!a->nombre) return a->Real()->pMethods->xSync(a->Real(), flags);
    std::lock_guard<std::mutex> l(E().m);
    if (E().bEnProceso) {
        const int error = ErrorElegido(a, true);
        if (error != SQLITE_OK) return error;
        a->bConfirmacionEscrita = false;
        return a->Real()->pMethods->xSync(a->Real(), flags);
    }
    if (const int error = Evento(true, SQLITE_IOERR_FSYNC); error != SQLITE_OK) return error;
    const int rc = a->Real()->pMethods->xSync(a->Real(), flags);
    if (rc != SQLITE_OK) return rc;
    a->inodo->bCambiado = false;
    a->inodo->imagen.clear();
    a->inodo->cambios.clear();
    // The system's layer syncs the folder too at the first sync of a
    // journal or log it created.
    if (a->bSincronizarCarpeta) {
        a->bSincronizarCarpeta = false;
        SincronizarCarpeta(a->nombre->carpeta);
    }
    return rc;
}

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

// Version 2: no memory-mapped reads, so every write goes through xWrite.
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

std::string CarpetaDe(const std::string& ruta) {
    const size_t i = ruta.rfind('/');
    return i == std::string::npos ? std::string(".") : ruta.substr(0, i);
}

int xOpen(sqlite3_vfs* vfs, const char* zName, sqlite3_file* f, int flags, int* pOutFlags) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    Archivo* a = new (f) Archivo;
    const int tipo = flags & 0x0FFF00;
    const bool seguido = zName && (tipo == SQLITE_OPEN_MAIN_DB || tipo == SQLITE_OPEN_MAIN_JOURNAL ||
                                   tipo == SQLITE_OPEN_WAL || tipo == SQLITE_OPEN_SUPER_JOURNAL);
    struct stat st;
    const bool existia = seguido && ::stat(zName, &st) == 0;
    const int rc = real->xOpen(real, zName, a->Real(), flags, pOutFlags);
    if (rc != SQLITE_OK) {
        a->~Archivo();
        f->pMethods = nullptr;
        return rc;
    }
    a->base.pMethods = &kMetodos;
    if (!seguido) return rc;
    std::lock_guard<std::mutex> l(E().m);
    auto [it, nuevo] = E().nombres.try_emplace(zName);
    Nombre& n = it->second;
    if (nuevo) {
        n.ruta = zName;
        n.carpeta = CarpetaDe(n.ruta);
    }
    if (!n.actual) {
        n.actual = std::make_shared<Inodo>();
        if (existia) {
            // A file from before this process is on the disk for good.
            if (nuevo) n.durable = n.actual;
        } else {
            n.actual->bCambiado = true;  // made empty, not yet synced
        }
        if (E().corte.carpeta == CorteLuz::Carpeta::Inmediata) n.durable = n.actual;
    }
    a->nombre = &n;
    a->inodo = n.actual;
    a->bSincronizarCarpeta =
        (flags & SQLITE_OPEN_CREATE) &&
        (tipo == SQLITE_OPEN_MAIN_JOURNAL || tipo == SQLITE_OPEN_SUPER_JOURNAL || tipo == SQLITE_OPEN_WAL);
    return rc;
}

int xDelete(sqlite3_vfs* vfs, const char* zName, int syncDir) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    std::lock_guard<std::mutex> l(E().m);
    if (E().bEnProceso) return real->xDelete(real, zName, syncDir);
    auto it = E().nombres.find(zName);
    Nombre* n = it == E().nombres.end() ? nullptr : &it->second;
    // What the folder still holds for good under the name is kept.
    if (n && n->actual && n->durable == n->actual && !n->actual->bCambiado) {
        n->actual->imagen = LeerRuta(n->ruta);
        n->actual->bCambiado = true;
    }
    const int rc = real->xDelete(real, zName, syncDir);
    if (rc != SQLITE_OK || !n) return rc;
    n->actual.reset();
    if (E().corte.carpeta == CorteLuz::Carpeta::Inmediata) n->durable.reset();
    if (syncDir) SincronizarCarpeta(n->carpeta);
    return rc;
}

int xAccess(sqlite3_vfs* v, const char* z, int fl, int* r) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xAccess(real, z, fl, r);
}
int xFullPathname(sqlite3_vfs* v, const char* z, int n, char* o) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xFullPathname(real, z, n, o);
}
void* xDlOpen(sqlite3_vfs* v, const char* z) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xDlOpen(real, z);
}
void xDlError(sqlite3_vfs* v, int n, char* z) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    real->xDlError(real, n, z);
}
void (*xDlSym(sqlite3_vfs* v, void* h, const char* z))(void) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xDlSym(real, h, z);
}
void xDlClose(sqlite3_vfs* v, void* h) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    real->xDlClose(real, h);
}
int xRandomness(sqlite3_vfs* v, int n, char* o) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xRandomness(real, n, o);
}
int xSleep(sqlite3_vfs* v, int us) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xSleep(real, us);
}
int xCurrentTime(sqlite3_vfs* v, double* t) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xCurrentTime(real, t);
}
int xGetLastError(sqlite3_vfs* v, int n, char* z) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xGetLastError ? real->xGetLastError(real, n, z) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(v->pAppData);
    return real->xCurrentTimeInt64(real, t);
}

int Entero(const char* nombre, int defecto) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nombre, &ok);
    return ok ? v : defecto;
}

}  // namespace

QString CorteLuz::NombreModo(Modo modo) {
    switch (modo) {
    case Modo::Todo: return QStringLiteral("todo");
    case Modo::Parte: return QStringLiteral("parte");
    case Modo::Rasgado: return QStringLiteral("rasgado");
    case Modo::ErrorES: return QStringLiteral("error");
    case Modo::DiscoLleno: return QStringLiteral("lleno");
    }
    return QString();
}

QString CorteLuz::NombreCarpeta(Carpeta carpeta) {
    return carpeta == Carpeta::Inmediata ? QStringLiteral("inmediata") : QStringLiteral("sincronizada");
}

QMap<QString, QString> CorteLuz::Entorno(const Corte& corte) {
    return {{kEvento, QString::number(corte.evento)},
            {kModo, NombreModo(corte.modo)},
            {kCarpeta, NombreCarpeta(corte.carpeta)},
            {kSemilla, QString::number(corte.semilla)}};
}

namespace {
// The layer made SQLite's default, over the system's.
bool Registrar() {
    static sqlite3_vfs capa;
    if (capa.zName) return true;
    Estado& e = E();
    e.real = sqlite3_vfs_find(nullptr);
    if (!e.real) return false;
    capa.iVersion = 2;
    capa.szOsFile = int(sizeof(Archivo)) + e.real->szOsFile;
    capa.mxPathname = e.real->mxPathname;
    capa.zName = "velqapos_corte";
    capa.pAppData = e.real;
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
    return sqlite3_vfs_register(&capa, 1) == SQLITE_OK;
}
}  // namespace

bool CorteLuz::Instalar() {
    if (E().real) return true;
    const int evento = Entero(kEvento, -1);
    if (evento < 0) return false;
    Estado& e = E();
    e.corte.evento = evento;
    const QString modo = qEnvironmentVariable(kModo);
    for (Modo m : {Modo::Todo, Modo::Parte, Modo::Rasgado, Modo::ErrorES, Modo::DiscoLleno})
        if (modo == NombreModo(m)) e.corte.modo = m;
    e.corte.carpeta = qEnvironmentVariable(kCarpeta) == NombreCarpeta(Carpeta::Inmediata) ? Carpeta::Inmediata
                                                                                          : Carpeta::Sincronizada;
    e.corte.semilla = quint32(Entero(kSemilla, 1));
    return Registrar();
}

bool CorteLuz::InstalarEnProceso() {
    {
        std::lock_guard<std::mutex> l(E().m);
        if (E().real) return E().bEnProceso;
        E().bEnProceso = true;
    }
    return Registrar();
}

void CorteLuz::Fallar(const QString& archivo, Fallo fallo, int n) {
    std::lock_guard<std::mutex> l(E().m);
    E().fallo = FalloElegido{archivo.toStdString(), fallo, qMax(1, n), false, 0};
}

void CorteLuz::Reponer() {
    std::lock_guard<std::mutex> l(E().m);
    const int dados = E().fallo.dados;
    E().fallo = FalloElegido();
    E().fallo.dados = dados;
}

int CorteLuz::Fallados() {
    std::lock_guard<std::mutex> l(E().m);
    return E().fallo.dados;
}

int CorteLuz::Eventos() {
    std::lock_guard<std::mutex> l(E().m);
    return E().eventos;
}

void CorteLuz::InformarEventos() {
    std::fprintf(stderr, "%s%d\n", kAvisoEventos, Eventos());
    std::fflush(stderr);
}

void CorteLuz::TerminarTrasError() {
    if (E().real && E().corte.modo == Modo::ErrorES) ::_exit(0);
}
