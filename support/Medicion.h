// Timing helpers shared by the benchmark programs: each operation is run
// several times, and its median and 95th percentile are printed beside those
// of its floor (the bare work it cannot do without), measured in the same
// process, with the ratio of the medians.
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace Medicion {

struct Medida {
    double mediana = 0;  // ms
    double p95 = 0;      // ms
};

// Median and p95 of times taken elsewhere (e.g. two operations measured in
// turn), in the unit they were given in.
inline Medida Resumir(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Medida m;
    if (ms.empty()) return m;
    m.mediana = ms[ms.size() / 2];
    m.p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    return m;
}

// Runs `paso` `veces` times (after `calentar` unmeasured runs) and returns the
// median and p95 of one run, in milliseconds. `paso` receives the run number;
// `preparar`, when given, runs before each run, outside the measure.
inline Medida Medir(int veces, const std::function<void(int)>& paso, int calentar = 1,
                    const std::function<void(int)>& preparar = {}) {
    for (int i = 0; i < calentar; ++i) {
        if (preparar) preparar(-1 - i);
        paso(-1 - i);
    }
    std::vector<double> ms;
    ms.reserve(veces);
    for (int i = 0; i < veces; ++i) {
        if (preparar) preparar(i);
        QElapsedTimer r;
        r.start();
        paso(i);
        ms.push_back(r.nsecsElapsed() / 1e6);
    }
    return Resumir(std::move(ms));
}

// Prints one line: the operation and its floor, median and p95 of each, and the
// ratio of the medians. Returns whether the ratio stays within `metaRatio`
// (0 = no ratio goal) and the median within `metaMs` (0 = no time goal).
inline bool Informar(const char* nombre, const Medida& operacion, const Medida& piso, double metaRatio,
                     double metaMs = 0) {
    const double ratio = piso.mediana > 0 ? operacion.mediana / piso.mediana : 0;
    const bool bien = (metaRatio <= 0 || ratio <= metaRatio) && (metaMs <= 0 || operacion.mediana <= metaMs);
    std::printf("%-44s mediana %8.3f ms  p95 %8.3f ms | piso mediana %8.3f ms  p95 %8.3f ms | %.2fx%s\n", nombre,
                operacion.mediana, operacion.p95, piso.mediana, piso.p95, ratio, bien ? "" : "  FUERA DE META");
    std::fflush(stdout);
    return bien;
}

// The same for an operation with a time goal and no floor.
inline bool InformarTiempo(const char* nombre, const Medida& operacion, double metaMedianaMs, double metaP95Ms = 0) {
    const bool bien = operacion.mediana <= metaMedianaMs && (metaP95Ms <= 0 || operacion.p95 <= metaP95Ms);
    std::printf("%-44s mediana %8.3f ms  p95 %8.3f ms | meta %.0f ms%s\n", nombre, operacion.mediana, operacion.p95,
                metaMedianaMs, bien ? "" : "  FUERA DE META");
    std::fflush(stdout);
    return bien;
}

// The same for a figure shown for reference, without a goal.
inline void InformarReferencia(const char* nombre, const Medida& operacion) {
    std::printf("%-44s mediana %8.3f ms  p95 %8.3f ms | sin meta\n", nombre, operacion.mediana, operacion.p95);
    std::fflush(stdout);
}

// One ratio measured in several rounds (work and floor in turns): its
// lowest, median and highest. Returns whether the median stays within
// `metaRatio`.
inline bool InformarRondas(const char* nombre, std::vector<double> razones, double metaRatio) {
    std::sort(razones.begin(), razones.end());
    if (razones.empty()) return false;
    const double mediana = razones[razones.size() / 2];
    const bool bien = mediana <= metaRatio;
    std::printf("%-44s %zu rondas: mínima %.2fx, mediana %.2fx, máxima %.2fx (meta %.1fx)%s\n", nombre, razones.size(),
                razones.front(), mediana, razones.back(), metaRatio, bien ? "" : "  FUERA DE META");
    std::fflush(stdout);
    return bien;
}

}  // namespace Medicion
