// Benchmarks whose work and floor each run, size by size, in a fresh process
// of their own (ProcesoNuevo.h), so that each reports its own peak memory:
// the child hands its times, memory and CPU to the parent, which prints the
// work against its floor and the memory against that of the first size.
#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Medicion.h"
#include "ProcesoNuevo.h"
#include "Recursos.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"

namespace Medicion {

// The floor's bare connections, opened beforehand with the station's
// settings: libpq to the head office the station uses, sqlite3 to the
// station's file (synchronous FULL, as the station commits).
struct ConexionesPiso {
    PGconn* pg = nullptr;
    sqlite3* db = nullptr;
    bool Abrir() {
        const QByteArray info =
            QString("host=127.0.0.1 port=%1 dbname=%2 user=postgres")
                .arg(QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT")), cnnLogistica.db().databaseName())
                .toUtf8();
        pg = PQconnectdb(info.constData());
        if (PQstatus(pg) != CONNECTION_OK || sqlite3_open_v2(cnnLocal.db().databaseName().toUtf8().constData(), &db,
                                                             SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "conexiones del piso: %s\n", PQerrorMessage(pg));
            return false;
        }
        sqlite3_busy_timeout(db, 20000);
        return sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ConexionesPiso() {
        PQfinish(pg);
        sqlite3_close(db);
    }
};

// In the child: the runs of one size, their wall and CPU times and the
// peak resident memory of the runs themselves.
struct Corridas {
    std::vector<double> ms, cpu;
    double memoria = 0;  // MB

    // Runs `correr` `veces` times, after one run not measured when
    // `calentar`; `preparar` runs before each, outside the measure, and
    // `comprobar` after it. Stops at the first failure.
    bool Correr(int veces, bool calentar, const std::function<bool()>& preparar, const std::function<bool()>& correr,
                const std::function<bool()>& comprobar) {
        bool bien = true;
        for (int i = calentar ? -1 : 0; i < veces && bien; ++i) {
            bien = preparar();
            ReiniciarPicoMemoria();
            QElapsedTimer r;
            const double cpu0 = CpuMs();
            r.start();
            bien = bien && correr();
            const double tiempo = r.nsecsElapsed() / 1e6, cpuUsada = CpuMs() - cpu0;
            memoria = std::max(memoria, PicoMemoriaMb());
            bien = bien && comprobar();
            if (i < 0) continue;
            ms.push_back(tiempo);
            cpu.push_back(cpuUsada);
        }
        return bien;
    }
};

// In the child: the median and p95 of its runs, their peak memory (MB) and
// their median CPU (ms).
inline void InformarCorridas(const Corridas& c) {
    const Medida m = Resumir(c.ms);
    InformarAlPadre("mediana", m.mediana);
    InformarAlPadre("p95", m.p95);
    InformarAlPadre("memoria", c.memoria);
    InformarAlPadre("cpu", Resumir(c.cpu).mediana);
}

// In the parent: one size's line, the work against its floor (within
// `metaRatio`), then its CPU and peak memory against the floor's and against
// `memoriaBase` (the first size's, set by the first call; within 1.2x).
inline bool InformarTamano(const char* nombre, const QMap<QString, double>& trabajo, const QMap<QString, double>& piso,
                           double metaRatio, double& memoriaBase) {
    bool bien = Informar(nombre, {trabajo.value("mediana"), trabajo.value("p95")},
                         {piso.value("mediana"), piso.value("p95")}, metaRatio);
    const double memoria = trabajo.value("memoria");
    if (memoriaBase == 0) memoriaBase = memoria;
    const bool plana = memoria <= memoriaBase * 1.2;
    std::printf(
        "  CPU de la estación %.0f ms (su piso %.0f ms); memoria pico %.1f MB (su piso %.1f MB; la del primer "
        "tamaño %.1f MB, %.2fx)%s\n",
        trabajo.value("cpu"), piso.value("cpu"), memoria, piso.value("memoria"), memoriaBase, memoria / memoriaBase,
        plana ? "" : "  FUERA DE META");
    std::fflush(stdout);
    return bien && plana;
}

}  // namespace Medicion
