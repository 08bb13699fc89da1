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
#include <random>
#include <string>
#include <vector>

#include "core/CapaSqlite.h"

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
    int dados = 0;
};

// The disk full, the one way the tests fill it: from the write or sync it
// filled at, every write of a followed file whose name begins with
// `prefijo` (empty: every one) fails as the system's layer fails it on a
// full disk (SQLITE_FULL), until the process ends (a child's cut) or
// Reponer (a test's own process).
struct Disco {
    bool bLleno = false;
    std::string prefijo;
};

struct Estado {
    std::mutex m;
    bool bInstalada = false;
    bool bEnProceso = false;  // nothing kept, nothing cut: only FalloElegido
    FalloElegido fallo;
    Disco disco;
    CorteLuz::Corte corte;
    int eventos = 0;
    quint64 orden = 0;
    std::map<std::string, Nombre> nombres;
};

Estado& E() {
    static Estado e;
    return e;
}

// A file SQLite opened as a database, journal or write-ahead log: followed
// (temporary files are not).
struct Seguido : CapaSqlite::DatosArchivo {
    Nombre* nombre = nullptr;
    std::shared_ptr<Inodo> inodo;
    bool bSincronizarCarpeta = false;
    // In the test's own process: a write-ahead log's frame that ends a
    // transaction was written since this file's last sync.
    bool bConfirmacionEscrita = false;
};

Seguido* S(CapaSqlite::Archivo& a) { return static_cast<Seguido*>(a.Datos(CapaSqlite::Nivel::Prueba).get()); }

// The file's name in its folder.
std::string NombreDe(const Seguido& s) {
    const std::string& ruta = s.nombre->ruta;
    const size_t barra = ruta.rfind('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

void Llenar(const std::string& prefijo) { E().disco = Disco{true, prefijo}; }

// Whether the disk is full for this file's writes (counted as given).
bool EnDiscoLleno(const Seguido& s) {
    const Disco& d = E().disco;
    if (!d.bLleno || NombreDe(s).compare(0, d.prefijo.size(), d.prefijo) != 0) return false;
    ++E().fallo.dados;
    return true;
}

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
// error to give (SQLITE_OK: none), the disk filled, or the cut (`antes`:
// before doing it).
int Evento(bool antes, int error) {
    Estado& e = E();
    const int n = ++e.eventos;
    if (n != e.corte.evento) return SQLITE_OK;
    if (e.corte.modo == CorteLuz::Modo::ErrorES) return error;
    if (e.corte.modo == CorteLuz::Modo::DiscoLleno) Llenar(std::string());
    else if (antes) Cortar();
    return SQLITE_OK;
}

// The error a test chose for this write or sync of the file (SQLITE_OK:
// none); at the chosen write of a DiscoLleno, the disk filled.
int ErrorElegido(const Seguido& s, bool sincronizacion) {
    FalloElegido& f = E().fallo;
    const std::string nombre = NombreDe(s);
    if (f.nombre.empty() || (f.fallo == CorteLuz::Fallo::DiscoLleno ? nombre.compare(0, f.nombre.size(), f.nombre) != 0
                                                                    : nombre != f.nombre))
        return SQLITE_OK;
    if (sincronizacion != (f.fallo == CorteLuz::Fallo::Sincronizacion)) return SQLITE_OK;
    // A log's sync counts only when it makes a commit durable (not the sync
    // of its header as the log begins anew).
    if (sincronizacion && nombre.size() > 4 && nombre.compare(nombre.size() - 4, 4, "-wal") == 0 &&
        !s.bConfirmacionEscrita)
        return SQLITE_OK;
    if (f.restantes <= 0 || --f.restantes > 0) return SQLITE_OK;
    switch (f.fallo) {
    case CorteLuz::Fallo::Sincronizacion: ++f.dados; return SQLITE_IOERR_FSYNC;
    case CorteLuz::Fallo::Escritura: ++f.dados; return SQLITE_IOERR_WRITE;
    case CorteLuz::Fallo::DiscoLleno: Llenar(f.nombre); break;
    }
    return SQLITE_OK;
}

// The chosen event cuts the power (not an error nor a full disk).
bool Corta() { return E().corte.modo != CorteLuz::Modo::ErrorES && E().corte.modo != CorteLuz::Modo::DiscoLleno; }

// The file changes: what its disk held at the last sync kept first.
void AntesDeCambiar(CapaSqlite::Archivo& a, Seguido& s) {
    if (s.inodo->bCambiado) return;
    s.inodo->imagen = LeerTodo(a.Real());
    s.inodo->bCambiado = true;
}

std::string CarpetaDe(const std::string& ruta) {
    const size_t i = ruta.rfind('/');
    return i == std::string::npos ? std::string(".") : ruta.substr(0, i);
}

// The tests' watcher in the layer under SQLite, beneath the station's.
class Vigia : public CapaSqlite::Etapa {
public:
    int Abrir(CapaSqlite::Archivo& a, const char* zName, int flags, const CapaSqlite::Seguir& seguir) override {
        const int tipo = flags & 0x0FFF00;
        const bool seguido = zName && (tipo == SQLITE_OPEN_MAIN_DB || tipo == SQLITE_OPEN_MAIN_JOURNAL ||
                                       tipo == SQLITE_OPEN_WAL || tipo == SQLITE_OPEN_SUPER_JOURNAL);
        struct stat st;
        const bool existia = seguido && ::stat(zName, &st) == 0;
        const int rc = seguir();
        if (rc != SQLITE_OK || !seguido) return rc;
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
        auto s = std::make_unique<Seguido>();
        s->nombre = &n;
        s->inodo = n.actual;
        s->bSincronizarCarpeta =
            (flags & SQLITE_OPEN_CREATE) &&
            (tipo == SQLITE_OPEN_MAIN_JOURNAL || tipo == SQLITE_OPEN_SUPER_JOURNAL || tipo == SQLITE_OPEN_WAL);
        a.Datos(CapaSqlite::Nivel::Prueba) = std::move(s);
        return rc;
    }

    int Escribir(CapaSqlite::Archivo& a, const void* b, int n, sqlite3_int64 o,
                 const CapaSqlite::Seguir& seguir) override {
        Seguido* s = S(a);
        if (!s) return seguir();
        std::lock_guard<std::mutex> l(E().m);
        if (E().bEnProceso) {
            if (const int error = ErrorElegido(*s, false); error != SQLITE_OK) return error;
            if (EnDiscoLleno(*s)) return SQLITE_FULL;
            // A log frame's header (24 bytes after the log's own 32) whose
            // second word, the database's size after a commit, is not zero.
            static const char kCero[4] = {0, 0, 0, 0};
            if (n == 24 && o >= 32 && std::memcmp(static_cast<const char*>(b) + 4, kCero, 4) != 0)
                s->bConfirmacionEscrita = true;
            return seguir();
        }
        if (const int error = Evento(false, SQLITE_IOERR_WRITE); error != SQLITE_OK) return error;
        if (EnDiscoLleno(*s)) return SQLITE_FULL;
        AntesDeCambiar(a, *s);
        const int rc = seguir();
        if (rc == SQLITE_OK)
            s->inodo->cambios.push_back({false, o, Bytes(static_cast<const char*>(b), size_t(n)), 0, ++E().orden});
        if (E().eventos == E().corte.evento && Corta()) Cortar();
        return rc;
    }

    int Truncar(CapaSqlite::Archivo& a, sqlite3_int64 tamano, const CapaSqlite::Seguir& seguir) override {
        Seguido* s = S(a);
        if (!s || E().bEnProceso) return seguir();
        std::lock_guard<std::mutex> l(E().m);
        if (const int error = Evento(false, SQLITE_IOERR_TRUNCATE); error != SQLITE_OK) return error;
        AntesDeCambiar(a, *s);
        const int rc = seguir();
        if (rc == SQLITE_OK) s->inodo->cambios.push_back({true, 0, Bytes(), tamano, ++E().orden});
        if (E().eventos == E().corte.evento && Corta()) Cortar();
        return rc;
    }

    int Sincronizar(CapaSqlite::Archivo& a, int flags, const CapaSqlite::Seguir& seguir) override {
        (void)flags;
        Seguido* s = S(a);
        if (!s) return seguir();
        std::lock_guard<std::mutex> l(E().m);
        if (E().bEnProceso) {
            if (const int error = ErrorElegido(*s, true); error != SQLITE_OK) return error;
            s->bConfirmacionEscrita = false;
            return seguir();
        }
        if (const int error = Evento(true, SQLITE_IOERR_FSYNC); error != SQLITE_OK) return error;
        const int rc = seguir();
        if (rc != SQLITE_OK) return rc;
        s->inodo->bCambiado = false;
        s->inodo->imagen.clear();
        s->inodo->cambios.clear();
        // The system's layer syncs the folder too at the first sync of a
        // journal or log it created.
        if (s->bSincronizarCarpeta) {
            s->bSincronizarCarpeta = false;
            SincronizarCarpeta(s->nombre->carpeta);
        }
        return rc;
    }

    int Borrar(const char* zName, int syncDir, const CapaSqlite::Seguir& seguir) override {
        std::lock_guard<std::mutex> l(E().m);
        if (E().bEnProceso) return seguir();
        auto it = E().nombres.find(zName);
        Nombre* n = it == E().nombres.end() ? nullptr : &it->second;
        // What the folder still holds for good under the name is kept.
        if (n && n->actual && n->durable == n->actual && !n->actual->bCambiado) {
            n->actual->imagen = LeerRuta(n->ruta);
            n->actual->bCambiado = true;
        }
        const int rc = seguir();
        if (rc != SQLITE_OK || !n) return rc;
        n->actual.reset();
        if (E().corte.carpeta == CorteLuz::Carpeta::Inmediata) n->durable.reset();
        if (syncDir) SincronizarCarpeta(n->carpeta);
        return rc;
    }
};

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
// The watcher set in the layer under SQLite, beneath the station's.
bool Poner() {
    static Vigia vigia;
    return CapaSqlite::Poner(CapaSqlite::Nivel::Prueba, &vigia);
}
}  // namespace

bool CorteLuz::Instalar() {
    if (E().bInstalada) return true;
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
    e.bInstalada = Poner();
    return e.bInstalada;
}

bool CorteLuz::InstalarEnProceso() {
    std::lock_guard<std::mutex> l(E().m);
    if (E().bInstalada) return E().bEnProceso;
    E().bEnProceso = true;
    E().bInstalada = Poner();
    return E().bInstalada;
}

void CorteLuz::Fallar(const QString& archivo, Fallo fallo, int n) {
    std::lock_guard<std::mutex> l(E().m);
    E().fallo = FalloElegido{archivo.toStdString(), fallo, qMax(1, n), 0};
    E().disco = Disco();
}

void CorteLuz::Reponer() {
    std::lock_guard<std::mutex> l(E().m);
    const int dados = E().fallo.dados;
    E().fallo = FalloElegido();
    E().fallo.dados = dados;
    E().disco = Disco();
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
    if (E().bInstalada && !E().bEnProceso && E().corte.modo == Modo::ErrorES) ::_exit(0);
}
