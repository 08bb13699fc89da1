// The process's peak resident memory, for the benchmarks that print it.
#pragma once

#include <sys/resource.h>

namespace Medicion {

// Peak resident set of this process so far, in MB.
inline double MemoriaPicoMB() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace Medicion
