/*
 * Defines one null pointer per XLSX_FUNCIONES entry; the first Cargada() call loads libxlsxwriter
 * to fill them and later calls return the remembered result, so check it before using any Xlsx::
 * function.
 */
#include "reports/other/BibliotecaXlsx.h"

#include "core/BibliotecaDinamica.h"

namespace Xlsx {

#define XLSX_DEFINIR(f) decltype(&::f) f = nullptr;
XLSX_FUNCIONES(XLSX_DEFINIR)
#undef XLSX_DEFINIR

bool Cargada() {
    static const bool cargada = BibliotecaDinamica::Cargar("libxlsxwriter.so.4", {
#define XLSX_SIMBOLO(f) {#f, BibliotecaDinamica::Destino(f)},
                                                                                     XLSX_FUNCIONES(XLSX_SIMBOLO)
#undef XLSX_SIMBOLO
                                                                                 });
    return cargada;
}

}  // namespace Xlsx
