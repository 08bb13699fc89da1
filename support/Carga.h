// A load beside a benchmark: threads that keep a processor busy each, as
// other programs of a busy machine do, until the object goes. The number
// comes from VELQAPOS_CARGA (none when unset), so the same benchmark runs
// idle and loaded: `VELQAPOS_CARGA=10 ./scripts/medir.sh bench_busqueda`.
#pragma once

#include <QByteArray>
#include <atomic>
#include <thread>
#include <vector>

namespace Medicion {

class Carga {
public:
    explicit Carga(int hilos = qEnvironmentVariableIntValue("VELQAPOS_CARGA")) {
        for (int i = 0; i < hilos; ++i)
            m_hilos.emplace_back([this] {
                volatile unsigned long n = 0;
                while (!m_fin.load(std::memory_order_relaxed)) n = n + 1;
            });
    }
    ~Carga() {
        m_fin = true;
        for (std::thread& h : m_hilos) h.join();
    }
    int Hilos() const { return int(m_hilos.size()); }

private:
    std::atomic<bool> m_fin{false};
    std::vector<std::thread> m_hilos;
};

}  // namespace Medicion
