// What this machine does to the shape of a till's closing, with none of the
// program in it: pairs of bare processes, a "till" and its "head-office
// session", taking turns over a socket as a closing takes turns with its
// session (kTurnos turns), each turn a piece of work over memory of its own
// (512 KB and 2 MB each, or "memoria=KB"), the till syncing a file
// kSincronizaciones times as the station's database does, and each side's
// CPU brought to a closing's at one till (kCpuCajaMs and kCpuServidorMs,
// measured in bench_cajas' days).
// One pair alone ("unas=N" times, the median) against 64 pairs released at
// once ("pares=N"), both after the same idle, three rounds ("rondas=N"), the
// ratio taken as bench_cajas takes the closings': the 64's time from the
// release to the end of the last, against one pair's median x 64 / cores.
// No goal: it tells how far from 1x this machine puts work of a closing's
// shape by itself, beside the program's figure. How much memory a turn
// works over decides much of it (the machine's caches are shared by every
// process once 64 pairs run), and a closing's is not known here: the two
// sizes bound it from below and above.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Medicion.h"

namespace {

constexpr int kTurnos = 47;            // round trips of a closing to its two databases
constexpr int kSincronizaciones = 17;  // fdatasync calls of a closing at the station
constexpr double kCpuCajaMs = 20;      // a closing's CPU at one till, the till
constexpr double kCpuServidorMs = 13;  // and its server sessions
constexpr double kReposoS = 1.0;       // idle before the release, both sides

double Ahora() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double CpuPropia() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

volatile unsigned long g_sumidero;

// Reads and writes `lineas` cache lines spread over the memory.
void Trabajar(unsigned char* mem, size_t lineasMem, long lineas, unsigned long& semilla) {
    unsigned long s = 0;
    for (long i = 0; i < lineas; ++i) {
        semilla = semilla * 6364136223846793005UL + 1442695040888963407UL;
        unsigned char& b = mem[((semilla >> 33) % lineasMem) * 64];
        s += b;
        ++b;
    }
    g_sumidero = g_sumidero + s;
}

struct Fin {
    int lado;      // 0 the till, 1 its session
    double fin;    // CLOCK_MONOTONIC at its end
    double cpuMs;  // its CPU over the turns
};

// The whole of n bytes through read or write, however the kernel splits it.
template <typename Byte, typename Paso>
bool Todo(int fd, Byte* p, size_t n, Paso paso) {
    while (n > 0) {
        const ssize_t k = paso(fd, p, n);
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

bool LeerTodo(int fd, void* p, size_t n) { return Todo(fd, static_cast<char*>(p), n, ::read); }

bool EscribirTodo(int fd, const void* p, size_t n) { return Todo(fd, static_cast<const char*>(p), n, ::write); }

[[noreturn]] void Lado(int lado, int enlace, int salida, int largada, const std::string& archivo, size_t memoriaKb,
                       long lineas) {
    const size_t bytes = memoriaKb * 1024;
    auto* mem = static_cast<unsigned char*>(std::malloc(bytes));
    if (!mem) _exit(3);
    std::memset(mem, 1, bytes);
    int f = -1;
    if (lado == 0) {
        f = open(archivo.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
        if (f < 0) _exit(3);
    }
    char c = 0;
    if (!LeerTodo(largada, &c, 1)) _exit(3);
    const double cpu0 = CpuPropia();
    unsigned long semilla = 88172645463325252UL + unsigned(lado);
    const int cada = kTurnos / kSincronizaciones;
    int sincronizadas = 0;
    for (int t = 0; t < kTurnos; ++t) {
        if (lado == 0) {
            Trabajar(mem, bytes / 64, lineas, semilla);
            if (t % cada == 0 && sincronizadas < kSincronizaciones) {
                if (pwrite(f, mem, 4096, off_t(sincronizadas % 8) * 4096) != 4096 || fdatasync(f) != 0) _exit(3);
                ++sincronizadas;
            }
            if (!EscribirTodo(enlace, "c", 1) || !LeerTodo(enlace, &c, 1)) _exit(3);
        } else {
            if (!LeerTodo(enlace, &c, 1)) _exit(3);
            Trabajar(mem, bytes / 64, lineas, semilla);
            if (!EscribirTodo(enlace, "s", 1)) _exit(3);
        }
    }
    const Fin fin{lado, Ahora(), (CpuPropia() - cpu0) * 1000};
    if (!EscribirTodo(salida, &fin, sizeof fin)) _exit(3);
    _exit(0);
}

struct Medida {
    double ms = 0;  // release to the last end
    std::vector<double> cpuCaja, cpuServidor;
};

// The median, as the other benchmarks take it.
double Mediana(std::vector<double> v) { return Medicion::Resumir(std::move(v)).mediana; }

bool Correr(int pares, size_t memoriaKb, long lineasCaja, long lineasServidor, const std::string& dir, Medida& m) {
    int largada[2], salida[2];
    if (pipe(largada) != 0 || pipe(salida) != 0) return false;
    std::vector<pid_t> hijos;
    for (int p = 0; p < pares; ++p) {
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return false;
        for (int lado = 0; lado < 2; ++lado) {
            const pid_t h = fork();
            if (h < 0) return false;
            if (h == 0) {
                close(largada[1]);
                close(salida[0]);
                close(sv[1 - lado]);
                Lado(lado, sv[lado], salida[1], largada[0], dir + "/par" + std::to_string(p), memoriaKb,
                     lado == 0 ? lineasCaja : lineasServidor);
            }
            hijos.push_back(h);
        }
        close(sv[0]);
        close(sv[1]);
    }
    close(largada[0]);
    close(salida[1]);
    std::this_thread::sleep_for(std::chrono::duration<double>(kReposoS));
    const double suelta = Ahora();
    const std::string senales(size_t(2 * pares), 'g');
    bool bien = EscribirTodo(largada[1], senales.data(), senales.size());
    close(largada[1]);
    double ultimo = suelta;
    m = Medida{};
    for (int i = 0; bien && i < 2 * pares; ++i) {
        Fin f{};
        if (!LeerTodo(salida[0], &f, sizeof f)) {
            bien = false;
            break;
        }
        ultimo = std::max(ultimo, f.fin);
        (f.lado == 0 ? m.cpuCaja : m.cpuServidor).push_back(f.cpuMs);
    }
    close(salida[0]);
    for (const pid_t h : hijos) {
        int estado = 0;
        waitpid(h, &estado, 0);
        bien = bien && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }
    m.ms = (ultimo - suelta) * 1000;
    return bien;
}

}  // namespace

int main(int argc, char** argv) {
    int pares = 64, rondas = 3, unas = 3;
    std::vector<size_t> memorias{512, 2048};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("pares=", 0) == 0) pares = std::max(1, std::atoi(a.c_str() + 6));
        else if (a.rfind("rondas=", 0) == 0) rondas = std::max(1, std::atoi(a.c_str() + 7));
        else if (a.rfind("unas=", 0) == 0) unas = std::max(1, std::atoi(a.c_str() + 5));
        else if (a.rfind("memoria=", 0) == 0) memorias = {size_t(std::max(4, std::atoi(a.c_str() + 8)))};
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/velqapos-forma.XXXXXX";
    if (!mkdtemp(plantilla.data())) {
        std::fprintf(stderr, "no se pudo crear la carpeta temporal\n");
        return 2;
    }
    const std::string dir = plantilla;
    const int nucleos = std::min(16, int(std::thread::hardware_concurrency()));
    std::printf(
        "la forma de un cierre a pelo: %d turnos, %d sincronizaciones, CPU de un par llevada a %.0f + %.0f ms; "
        "%d núcleos\n",
        kTurnos, kSincronizaciones, kCpuCajaMs, kCpuServidorMs, nucleos);

    bool bien = true;
    for (const size_t memoriaKb : memorias) {
        // Each side's work a turn brought to a closing's CPU at one till.
        long lineasCaja = 2000, lineasServidor = 2000;
        Medida m;
        // (the median of three pairs a try, until both are within 5 %)
        for (int k = 0; bien && k < 8; ++k) {
            std::vector<double> caja, servidor;
            for (int j = 0; bien && j < 3; ++j) {
                bien = Correr(1, memoriaKb, lineasCaja, lineasServidor, dir, m);
                if (bien) {
                    caja.push_back(m.cpuCaja[0]);
                    servidor.push_back(m.cpuServidor[0]);
                }
            }
            if (!bien) break;
            const double fc = kCpuCajaMs / std::max(0.1, Mediana(caja));
            const double fs = kCpuServidorMs / std::max(0.1, Mediana(servidor));
            if (std::abs(fc - 1) < 0.05 && std::abs(fs - 1) < 0.05) break;
            lineasCaja = std::max(1L, long(double(lineasCaja) * fc));
            lineasServidor = std::max(1L, long(double(lineasServidor) * fs));
        }
        std::vector<double> unoTodas, muchosTodas;
        for (int r = 1; bien && r <= rondas; ++r) {
            std::vector<double> uno, cpuUno;
            for (int k = 0; bien && k < unas; ++k) {
                bien = Correr(1, memoriaKb, lineasCaja, lineasServidor, dir, m);
                uno.push_back(m.ms);
                cpuUno.push_back(m.cpuCaja[0] + m.cpuServidor[0]);
            }
            Medida muchos;
            bien = bien && Correr(pares, memoriaKb, lineasCaja, lineasServidor, dir, muchos);
            if (!bien) break;
            const double meta = Mediana(uno) * pares / nucleos;
            std::printf(
                "%zu KB, ronda %d: %d pares a la vez %.0f ms / (un par %.1f ms x %d / %d núcleos = %.0f ms) = %.2fx; "
                "CPU por par: uno %.1f ms, con %d %.1f + %.1f ms\n",
                memoriaKb, r, pares, muchos.ms, Mediana(uno), pares, nucleos, meta, muchos.ms / meta, Mediana(cpuUno),
                pares, Mediana(muchos.cpuCaja), Mediana(muchos.cpuServidor));
            unoTodas.insert(unoTodas.end(), uno.begin(), uno.end());
            muchosTodas.push_back(muchos.ms);
        }
        if (!bien) break;
        const double meta = Mediana(unoTodas) * pares / nucleos;
        std::printf(
            "%zu KB, rondas juntas (medianas): %.0f ms / (un par %.1f ms x %d / %d núcleos = %.0f ms) = %.2fx (sin "
            "meta)\n",
            memoriaKb, Mediana(muchosTodas), Mediana(unoTodas), pares, nucleos, meta, Mediana(muchosTodas) / meta);
    }
    for (int p = 0; p < pares; ++p) unlink((dir + "/par" + std::to_string(p)).c_str());
    rmdir(dir.c_str());
    if (!bien) {
        std::fprintf(stderr, "un proceso de la medición falló\n");
        return 2;
    }
    return 0;
}
