#include "app/InicioAdelantado.h"

#include <dlfcn.h>
#include <QFontDatabase>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/frmSplash.h"
#include "ui/ImagenesPrograma.h"

namespace InicioAdelantado {
namespace {

struct Estado {
    std::mutex mutex;
    std::condition_variable aviso;
    std::thread fuentes;      // font configuration, font database, title
    std::thread computadora;  // the computer picture (needs no fonts)
    bool comenzado = false;
    bool aplicacion = false;  // AplicacionLista was called
    bool soltar = false;      // no application will come: end after the configuration
    bool fuentesListas = false;
    // The splash's font, once the application exists (a QFont made before
    // would ask for an application that is not there).
    std::optional<QFont> base;

    ~Estado() {
        {
            std::lock_guard<std::mutex> l(mutex);
            soltar = true;
        }
        aviso.notify_all();
        Recoger();
    }
    void Recoger() {
        if (fuentes.joinable()) fuentes.join();
        if (computadora.joinable()) computadora.join();
    }
};

Estado& Unico() {
    static Estado e;
    return e;
}

void Avisar(Estado& e) {
    {
        std::lock_guard<std::mutex> l(e.mutex);
        e.fuentesListas = true;
    }
    e.aviso.notify_all();
}

void Fuentes(int (*iniciarFontconfig)()) {
    Estado& e = Unico();
    iniciarFontconfig();
    // Nothing of Qt is touched before the application exists: the first
    // thread that does is taken for the program's main thread.
    {
        std::unique_lock<std::mutex> l(e.mutex);
        e.aviso.wait(l, [&] { return e.aplicacion || e.soltar; });
        if (!e.aplicacion) {
            l.unlock();
            Avisar(e);
            return;
        }
    }
    QFontDatabase::families();
    ImagenesPrograma::Rotulo(*e.base);  // set once, before the wait ended
    // Told before the thread ends: what a thread leaves behind (its fonts)
    // is let go while the start-up goes on.
    Avisar(e);
}

}  // namespace

void Comenzar() {
    Estado& e = Unico();
    std::lock_guard<std::mutex> l(e.mutex);
    if (e.comenzado) return;
    e.comenzado = true;
    // Only where Qt already loaded fontconfig: nothing is loaded for this.
    void* biblioteca = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    const auto iniciar = biblioteca ? reinterpret_cast<int (*)()>(dlsym(biblioteca, "FcInit")) : nullptr;
    if (biblioteca) dlclose(biblioteca);  // it stays loaded: Qt holds it
    if (iniciar) e.fuentes = std::thread(Fuentes, iniciar);
    else e.fuentesListas = true;
}

void AplicacionLista(const QFont& base) {
    Comenzar();
    Estado& e = Unico();
    {
        std::lock_guard<std::mutex> l(e.mutex);
        if (e.aplicacion) return;
        e.base = base;
        e.aplicacion = true;
        e.computadora = std::thread([] { ImagenesPrograma::Computadora(frmSplash::kLadoComputadora); });
    }
    e.aviso.notify_all();
}

void Esperar() {
    Estado& e = Unico();
    {
        std::unique_lock<std::mutex> l(e.mutex);
        if (!e.aplicacion) e.soltar = true;
        e.aviso.notify_all();
        e.aviso.wait(l, [&] { return e.fuentesListas || !e.comenzado; });
    }
    if (e.computadora.joinable()) e.computadora.join();
}

void Recoger() {
    Esperar();
    Estado& e = Unico();
    e.Recoger();
    e.base.reset();  // while the application still exists
}

}  // namespace InicioAdelantado
