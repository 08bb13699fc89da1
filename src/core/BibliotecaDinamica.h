// Client libraries the station needs only for some of its work (the
// PostgreSQL client for bulk work on a PostgreSQL head office, the
// spreadsheet writer for the X-1 workbook) are loaded the first time that
// work runs, not when the program starts: a station on the embedded engine
// never loads them, and the program starts faster without them.
#pragma once

#include <initializer_list>

namespace BibliotecaDinamica {

// One function of a library and the pointer that receives its address.
struct Simbolo {
    const char* nombre;
    void** destino;
};

// The address of a function pointer, for a Simbolo.
template <typename F>
void** Destino(F*& puntero) {
    return reinterpret_cast<void**>(&puntero);
}

// Loads the library `archivo` (by its file name, e.g. "libpq.so.5") and sets
// every pointer of `simbolos` to its function. False when the library or any
// of its functions is missing: a line naming the library and what was
// missing goes to the error log and the pointers are left unset. A library
// already in the process (loaded by a Qt plugin) is the one used.
bool Cargar(const char* archivo, std::initializer_list<Simbolo> simbolos);

}  // namespace BibliotecaDinamica
