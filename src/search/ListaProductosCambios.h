#pragma once
// What changed in the product table since the search list was read, kept
// beside the list instead of reading the whole table again
// (ListaProductosBusqueda).
//
// Triggers of the table number every change the list sees (a listable
// product added or removed, one that changes its searched texts, its place
// or whether it is listed) and keep the last ones in CambioProducto, each
// with the rows it touched. The list knows the number of the last change it
// holds; when the table's is ahead, the rows touched since are taken out of
// the list as it was read (`quitadas`: they no longer count, wherever they
// are) and those listable now are read again from the table and kept apart
// (`agregadas`), in the list's order, each with the place among the rows
// read where it stands. A search looks at both and merges them.
//
// A row's place is found by a binary search over the rows read, comparing
// descriptions as the table orders them (the rows not taken out are as the
// table holds them); the place is the one right after the last row before
// it that is not taken out, so that rows taken out later never put two rows
// kept apart out of their order.

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <vector>

#include "search/ListaProductosDatos.h"

struct sqlite3;

namespace ListaProductos {

// A description as the table orders it: NULL first, then texts, then
// binary values (the column keeps no numbers), each by its bytes.
struct Descripcion {
    int clase = 0;  // 0 NULL, 1 text, 2 binary
    QByteArray bytes;
};
// (a, posicionA) before (b, posicionB) in the list's order: by description,
// ties by place.
bool Antes(const Descripcion& a, qint64 posicionA, const Descripcion& b, qint64 posicionB);

}  // namespace ListaProductos

struct ListaProductosBusqueda::Cambios {
    using Datos = ListaProductosBusqueda::Datos;
    // The rows read that are no longer as read, one bit each (kept only
    // once one is); and how many.
    std::vector<quint64> quitadas;
    int nQuitadas = 0;
    // The products listable now that changed since the read, in the list's
    // order.
    struct Agregada {
        qint64 posicion = 0;
        ListaProductos::Descripcion descripcion;
        int antesDe = 0;                                // rows read before it (taken out or not)
        std::array<QByteArray, Datos::kCampos> campos;  // as compared (ListaProductos::Plegar)
    };
    std::vector<Agregada> agregadas;

    bool Quitada(int fila) const { return !quitadas.empty() && (quitadas[size_t(fila / 64)] >> (fila % 64) & 1) != 0; }
    // The rows kept apart and taken out, which a search pays for.
    int Tamano() const { return nQuitadas + int(agregadas.size()); }
};

namespace ListaProductos {

// Changes the list applies at once; beyond, it reads the table again.
constexpr int kFilasAlDia = 128;
// Changes kept by the table (CambioProducto's slots).
constexpr qint64 kRanuras = 1024;

// The rows touched by the changes numbered after `desde` up to `hasta`,
// sorted, each once. False when the table no longer keeps them all or they
// cannot be read.
bool LeerCambios(sqlite3* db, qint64 desde, qint64 hasta, std::vector<qint64>* filas);

// `filas` taken out of the list `d` (with the changes `c` kept so far) and
// those listable now read again from the table. False when the table cannot
// be read; `c` is then as it was.
bool Aplicar(sqlite3* db, const ListaProductosBusqueda::Datos& d, ListaProductosBusqueda::Cambios& c,
             const std::vector<qint64>& filas);

}  // namespace ListaProductos
