// What a benchmark's process spends beside wall time: the CPU time of all
// its threads, and its peak resident memory (the kernel's high-water mark,
// VmHWM: in a fresh process, what the work held at its most). Not
// getrusage's ru_maxrss: a process started by another keeps in it the
// size its parent had when it forked, so a child would report its parent.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <ctime>

#include <QByteArray>
#include <QFile>

namespace Medicion {

// Milliseconds of CPU, user and system, of every thread of the process so far.
inline double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Milliseconds of CPU, user and system, of the calling thread so far: what
// one step of that thread cost, whatever else the machine runs.
inline double CpuHiloMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The peak from now on: the memory freed so far given back to the system,
// and the kernel's high-water mark set back to what stays resident (so that
// preparing a run's data does not count).
inline void ReiniciarPicoMemoria() {
    malloc_trim(0);
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The process's peak resident memory in MB (VmHWM); 0 when unknown.
inline double PicoMemoriaMb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:")) return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The bytes the process has read so far through the system's read calls,
// from files, pipes and sockets alike (rchar of /proc/self/io); -1 when
// unknown.
inline qint64 BytesLeidos() {
    QFile f("/proc/self/io");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("rchar:")) return linea.mid(6).trimmed().toLongLong();
    return -1;
}

}  // namespace Medicion
