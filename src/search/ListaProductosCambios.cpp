#include "search/ListaProductosCambios.h"

#include <QString>
#include <algorithm>

#include "core/NativoSqlite.h"
#include "search/BusquedaListado.h"

namespace ListaProductos {

using Cambios = ListaProductosBusqueda::Cambios;
using Datos = ListaProductosBusqueda::Datos;

bool Antes(const Descripcion& a, qint64 posicionA, const Descripcion& b, qint64 posicionB) {
    if (a.clase != b.clase) return a.clase < b.clase;
    if (a.clase != 0) {
        if (Menor(a.bytes, b.bytes)) return true;
        if (Menor(b.bytes, a.bytes)) return false;
    }
    return posicionA < posicionB;
}

namespace {

Descripcion LeerDescripcion(const NativoSqlite::Celda& c) {
    Descripcion d;
    switch (c.TipoValor()) {
    case NativoSqlite::Tipo::Nulo: return d;
    case NativoSqlite::Tipo::Binario: d.clase = 2; break;
    default: d.clase = 1; break;
    }
    d.bytes = c.Bytes().toByteArray();
    return d;
}

}  // namespace

bool LeerCambios(sqlite3* db, qint64 desde, qint64 hasta, std::vector<qint64>* filas) {
    filas->clear();
    if (hasta < desde || hasta - desde > kRanuras) return false;
    if (hasta == desde) return true;
    NativoSqlite::Consulta q(db, "SELECT nFila, nFilaAntes FROM CambioProducto WHERE nCambio > ? AND nCambio <= ?");
    q.EnlazarEntero(1, desde);
    q.EnlazarEntero(2, hasta);
    qint64 vistos = 0;
    while (q.Paso()) {
        ++vistos;
        for (const int columna : {0, 1})
            if (!q.EsNulo(columna)) filas->push_back(q.Entero(columna));
    }
    // Each number in its slot: one missing was written over by a later one.
    if (!q.Valida() || q.Fallo() || vistos != hasta - desde) return false;
    std::sort(filas->begin(), filas->end());
    filas->erase(std::unique(filas->begin(), filas->end()), filas->end());
    return true;
}

bool Aplicar(sqlite3* db, const Datos& d, Cambios& c, const std::vector<qint64>& filas) {
    if (filas.empty()) return true;
    Cambios nuevos = c;
    const auto tocada = [&filas](qint64 posicion) { return std::binary_search(filas.begin(), filas.end(), posicion); };
    // Rows kept apart that changed again are read again below.
    nuevos.agregadas.erase(std::remove_if(nuevos.agregadas.begin(), nuevos.agregadas.end(),
                                          [&](const Cambios::Agregada& a) { return tocada(a.posicion); }),
                           nuevos.agregadas.end());
    // The rows read that changed, found by their places: one pass over the
    // list, a place looked up only when its low bits are some change's.
    std::vector<quint64> filtro(65536 / 64, 0);
    for (const qint64 p : filas) filtro[size_t(p & 0xffff) / 64] |= quint64(1) << (p & 63);
    for (int r = 0; r < d.filas; ++r) {
        const qint64 p = d.Posicion(r);
        if ((filtro[size_t(p & 0xffff) / 64] >> (p & 63) & 1) == 0 || !tocada(p)) continue;
        if (nuevos.quitadas.empty()) nuevos.quitadas.assign(size_t(d.filas + 63) / 64, 0);
        quint64& palabra = nuevos.quitadas[size_t(r / 64)];
        const quint64 bit = quint64(1) << (r % 64);
        nuevos.nQuitadas += (palabra & bit) == 0 ? 1 : 0;
        palabra |= bit;
    }
    // Those listable now, read again, each in its place.
    NativoSqlite::Consulta fila(db,
                                "SELECT sProdDesc, sProdDescCrta, cCodCatalogo, vDescProv FROM Producto "
                                "WHERE rowid = ? AND " +
                                    CondicionProductoBusqueda());
    NativoSqlite::Consulta descripcion(db, "SELECT sProdDesc FROM Producto WHERE rowid = ?");
    if (!fila.Valida() || !descripcion.Valida()) return false;
    for (const qint64 p : filas) {
        fila.Reiniciar();
        fila.EnlazarEntero(1, p);
        if (!fila.Paso()) {
            if (fila.Fallo()) return false;
            continue;  // removed, or not listable
        }
        Cambios::Agregada a;
        a.posicion = p;
        a.descripcion = LeerDescripcion(fila.Columna(0));
        for (int f = 0; f < Datos::kCampos; ++f) a.campos[size_t(f)] = Plegar(fila.Columna(f).Bytes());
        // The first row read, not taken out, that comes after it: the rows
        // not taken out before `desde` come before it, those from `hasta`
        // on after it.
        int desde = 0, hasta = d.filas;
        while (desde < hasta) {
            const int mitad = desde + (hasta - desde) / 2;
            int m = mitad;
            while (m < hasta && nuevos.Quitada(m)) ++m;
            if (m == hasta) {
                hasta = mitad;
                continue;
            }
            descripcion.Reiniciar();
            descripcion.EnlazarEntero(1, d.Posicion(m));
            if (!descripcion.Paso()) return false;  // (a row not taken out is in the table)
            if (Antes(LeerDescripcion(descripcion.Columna(0)), d.Posicion(m), a.descripcion, p)) desde = m + 1;
            else hasta = mitad;
        }
        while (desde > 0 && nuevos.Quitada(desde - 1)) --desde;
        a.antesDe = desde;
        const auto en = std::upper_bound(nuevos.agregadas.begin(), nuevos.agregadas.end(), a,
                                         [](const Cambios::Agregada& x, const Cambios::Agregada& y) {
                                             return Antes(x.descripcion, x.posicion, y.descripcion, y.posicion);
                                         });
        nuevos.agregadas.insert(en, std::move(a));
    }
    c = std::move(nuevos);
    return true;
}

}  // namespace ListaProductos
