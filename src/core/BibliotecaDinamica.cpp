#include "core/BibliotecaDinamica.h"

#include <dlfcn.h>
#include <QString>
#include <vector>

#include "core/Funciones.h"

namespace BibliotecaDinamica {

bool Cargar(const char* archivo, std::initializer_list<Simbolo> simbolos) {
    void* biblioteca = dlopen(archivo, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        const char* motivo = dlerror();
        RegistrarError(QString::fromUtf8("No se pudo cargar la biblioteca %1: %2")
                           .arg(QString::fromUtf8(archivo), QString::fromUtf8(motivo ? motivo : "")));
        return false;
    }
    std::vector<void*> direcciones;
    direcciones.reserve(simbolos.size());
    for (const Simbolo& s : simbolos) {
        void* direccion = dlsym(biblioteca, s.nombre);
        if (!direccion) {
            RegistrarError(QString::fromUtf8("La biblioteca %1 no tiene la función %2 (versión demasiado antigua)")
                               .arg(QString::fromUtf8(archivo), QString::fromUtf8(s.nombre)));
            dlclose(biblioteca);
            return false;
        }
        direcciones.push_back(direccion);
    }
    // All or nothing: the pointers are set only once every function was found.
    size_t i = 0;
    for (const Simbolo& s : simbolos) *s.destino = direcciones[i++];
    return true;  // the library stays loaded for the rest of the program
}

}  // namespace BibliotecaDinamica
