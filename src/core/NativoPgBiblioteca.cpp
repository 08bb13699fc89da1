#include "core/NativoPgBiblioteca.h"

#include "core/BibliotecaDinamica.h"

namespace NativoPg {

#define NATIVOPG_DEFINIR(f) decltype(&::f) f = nullptr;
NATIVOPG_FUNCIONES_LIBPQ(NATIVOPG_DEFINIR)
#undef NATIVOPG_DEFINIR

bool BibliotecaCargada() {
    // The same library Qt's PostgreSQL driver loads, so the connections it
    // opens are handled by the very same code.
    static const bool cargada = BibliotecaDinamica::Cargar("libpq.so.5", {
#define NATIVOPG_SIMBOLO(f) {#f, BibliotecaDinamica::Destino(f)},
                                                                             NATIVOPG_FUNCIONES_LIBPQ(NATIVOPG_SIMBOLO)
#undef NATIVOPG_SIMBOLO
                                                                         });
    return cargada;
}

}  // namespace NativoPg
