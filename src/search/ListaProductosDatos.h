#pragma once
// The search list's rows as one read of the product table left them, and
// that read (ListaProductosBusqueda keeps the list and searches it).
//
// The rows are in the dialog's order, each with its table position and its
// four texts as LIKE compares them (a-z in capitals, up to a null byte), in
// UTF-8 as the table stores them. A NULL field is kept empty: neither
// matches a text that is not empty. A letter's two cases are single bytes,
// and a character of the typed text never begins inside another's bytes, so
// texts are compared byte by byte.
//
// A field most products share a few texts of (the supplier) is kept apart:
// each of its texts once, in their order, and each row's number of its text
// (`Diccionario`); its matches are a range of those numbers. The other
// fields follow one another in one text, each followed by a null byte (no
// typed text holds one, so no match spans two fields): row r's begin at
// InicioFila(r), and the last row's end at InicioFila(filas). Where a row
// begins is kept as the distance from the beginning of its group of
// kFilasPorTramo rows (two bytes for rows of usual texts), each group's
// beginning once. For each such field,
// `orden` holds the rows whose field is not empty in the order of the
// field's text, byte by byte (a text before the longer ones it begins): the
// rows whose field begins with a text lie together there, found by two
// binary searches, so a key typed looks at its own matches only.
//
// The numbers are kept in as few bytes as the largest needs (row numbers in
// 3 bytes up to 16 million rows, positions as their distance from the
// smallest one), and everything is sized before the rows are read.

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "search/ListaProductosBusqueda.h"
#include "search/NumerosEmpaquetados.h"

struct ListaProductosBusqueda::Datos {
    static constexpr int kCampos = 4;
    // The texts of a field kept apart: sorted, each followed by a null byte,
    // the first one empty; and each row's number of its text.
    struct Diccionario {
        QByteArray texto;
        std::vector<qsizetype> inicio;  // where each text begins
        NumerosEmpaquetados cual;
        int Textos() const { return int(inicio.size()); }
        QByteArrayView Texto(int i) const {
            const char* p = texto.constData() + inicio[size_t(i)];
            return QByteArrayView(p, qsizetype(std::strlen(p)));
        }
    };

    QString marca;  // connection and mark of the table the rows were read from
    int filas = 0;
    quint64 posicionBase = 0;      // the smallest position, as read at the start
    NumerosEmpaquetados posicion;  // each row's position less posicionBase
    static constexpr int kFilasPorTramo = 64;
    NumerosEmpaquetados tramo;   // where each group of kFilasPorTramo rows' text begins
    NumerosEmpaquetados inicio;  // where each row's text (and the text's end) begins, less its group's
    QByteArray texto;
    std::array<int, 128> veces{};  // how often each ASCII byte is in the text
    // Per field: its place in a row's text (-1 when kept apart), its order
    // there, or its texts kept apart.
    std::array<int, kCampos> enFila{{0, 1, 2, 3}};
    std::array<NumerosEmpaquetados, kCampos> orden;
    std::array<std::unique_ptr<Diccionario>, kCampos> apartado;
    // Per field in the rows' text: -1, or the first row whose field is not
    // empty when the rows from it on are in its order already (the
    // descriptions of a catalogue without small letters) and it keeps none.
    std::array<int, kCampos> ordenDesde{{-1, -1, -1, -1}};

    qint64 Posicion(int r) const { return qint64(posicionBase + posicion[r]); }
    qsizetype InicioFila(int r) const { return qsizetype(tramo[r / kFilasPorTramo] + inicio[r]); }
    // The next row's text begins at `en` (each row's, then the text's end).
    void AgregarInicio(quint64 en) {
        if (inicio.size() % kFilasPorTramo == 0) tramo.Agregar(en);
        inicio.Agregar(en - tramo[tramo.size() - 1]);
    }
    // Where field f of row r begins in the text (a field in the rows' text).
    qsizetype InicioCampo(int r, int f) const {
        const char* p = texto.constData() + InicioFila(r);
        for (int i = 0; i < enFila[size_t(f)]; ++i) p += std::strlen(p) + 1;
        return p - texto.constData();
    }
    // The rows in the order of field f (in the rows' text): how many, and
    // the i-th.
    qsizetype Ordenadas(int f) const {
        return ordenDesde[size_t(f)] >= 0 ? filas - ordenDesde[size_t(f)] : orden[size_t(f)].size();
    }
    int Ordenada(int f, qsizetype i) const {
        return ordenDesde[size_t(f)] >= 0 ? ordenDesde[size_t(f)] + int(i) : int(orden[size_t(f)][i]);
    }
    // Field f of row r, as compared (without its null byte).
    QByteArrayView Campo(int r, int f) const {
        if (const Diccionario* d = apartado[size_t(f)].get()) return d->Texto(int(d->cual[r]));
        const char* p = texto.constData() + InicioCampo(r, f);
        return QByteArrayView(p, qsizetype(std::strlen(p)));
    }
};

namespace ListaProductos {

// a before b in the order of the fields' index: byte by byte, a text before
// the longer ones it begins.
bool Menor(QByteArrayView a, QByteArrayView b);

// The product table's mark and schema version as a query on `db` reads
// them; empty when they cannot be read.
QString MarcaTabla(const QSqlDatabase& db);

// Reads the list from the database file on a connection of this thread's
// own, in the list's order. Null when it cannot be read or the read was
// cancelled; the list's mark is left empty (so it never matches) when the
// table changed during the read.
std::shared_ptr<ListaProductosBusqueda::Datos> Leer(const QString& archivo, const QString& conexion,
                                                    const std::atomic<bool>& cancelar);

}  // namespace ListaProductos
