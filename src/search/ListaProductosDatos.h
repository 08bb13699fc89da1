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
// fields follow one another in one text, row after row, in groups of
// kFilasPorTramo rows. Rows next to each other in the descriptions' order
// mostly begin alike, so each field is kept as the bytes it adds to the same
// field of the row before: one byte for how many of that field's first
// bytes it shares (up to 255; 0 in a group's first row), one for how many
// bytes follow (255: as many as come before a null byte), then those. Read
// out, each field is followed by a null byte (no typed text holds one, so no
// match spans two fields). Where each group begins is kept, and which pairs
// of bytes its fields hold (`Pares`): a group is read whole into a
// `TramoLeido`, its fields as they are, and the searches look there, a text
// anywhere only in the groups that hold all its pairs.
//
// For each such field, `orden` holds the rows whose field is not empty in
// the order of the field's text, byte by byte (a text before the longer ones
// it begins): the rows whose field begins with a text lie together there,
// found by two binary searches, so a key typed looks at its own matches
// only.
//
// The numbers are kept in as few bytes as the largest needs (row numbers in
// 3 bytes up to 16 million rows, positions as their distance from the
// smallest one), and everything is sized before the rows are read.

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>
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

    QString marca;       // connection and mark of the table the rows were read from
    qint64 cambio = -1;  // the number of the table's last change (CambioProducto) they hold; -1 unknown
    int filas = 0;
    quint64 posicionBase = 0;      // the smallest position, as read at the start
    NumerosEmpaquetados posicion;  // each row's position less posicionBase
    static constexpr int kFilasPorTramo = 64;
    NumerosEmpaquetados tramo;  // where each group of kFilasPorTramo rows begins in `texto`
    QByteArray texto;           // the groups, then kRelleno null bytes
    static constexpr int kRelleno = 16;
    std::array<qint64, 128> veces{};  // how often each ASCII byte is in the rows' fields, as they are
    // Which pairs of bytes next to each other a text holds, each pair one of
    // kBitsPares bits (by a hash: pairs may share one). A text holds another
    // only when it has all of the other's bits.
    struct Pares {
        static constexpr int kBitsPares = 512;
        std::array<quint64, kBitsPares / 64> bits{};
        void Agregar(QByteArrayView t) {
            for (qsizetype i = 0; i + 1 < t.size(); ++i) {
                const quint32 h = (quint32(uchar(t[i])) * 0x9E3779B1u + quint32(uchar(t[i + 1])) * 0x85EBCA77u) >> 23;
                bits[h / 64] |= quint64(1) << (h % 64);
            }
        }
        bool Tiene(const Pares& otro) const {
            for (size_t w = 0; w < bits.size(); ++w)
                if ((bits[w] & otro.bits[w]) != otro.bits[w]) return false;
            return true;
        }
    };
    std::vector<Pares> pares;  // each group's fields' pairs: a search passes over a group that cannot hold its text
    // Which ASCII bytes a group's fields hold, one bit each: in the fields
    // other than the catalogue code, and in the catalogue code. A one-byte
    // text has no pair: it passes over the groups without its byte.
    struct Bytes {
        std::array<quint64, 2> otros{}, catalogo{};
        static bool Tiene(const std::array<quint64, 2>& b, char c) {
            return uchar(c) < 128 && (b[uchar(c) / 64] >> (uchar(c) % 64) & 1) != 0;
        }
        static void Poner(std::array<quint64, 2>& b, char c) {
            if (uchar(c) < 128) b[uchar(c) / 64] |= quint64(1) << (uchar(c) % 64);
        }
    };
    std::vector<Bytes> bytes;
    // Per field: its place in a row's text (-1 when kept apart), its order
    // there, or its texts kept apart.
    std::array<int, kCampos> enFila{{0, 1, 2, 3}};
    std::array<NumerosEmpaquetados, kCampos> orden;
    std::array<std::unique_ptr<Diccionario>, kCampos> apartado;
    // Per field in the rows' text: -1, or the first row whose field is not
    // empty when the rows from it on are in its order already (the
    // descriptions of a catalogue without small letters) and it keeps none.
    std::array<int, kCampos> ordenDesde{{-1, -1, -1, -1}};

    // A group of rows read whole: each row's fields in the rows' text as
    // they are, each followed by its null byte, one row after the other.
    struct TramoLeido {
        int numero = -1;  // the group, -1 before one is read
        int primera = 0;  // its first row
        int filas = 0;
        std::vector<char> bytes;
        std::array<qsizetype, kFilasPorTramo + 1> inicio{};  // where each row begins (and the last one's end)
        QByteArrayView Texto() const { return QByteArrayView(bytes.data(), inicio[size_t(filas)]); }
        // Where field f (in the rows' text, at place enFila) of row i of
        // the group begins.
        qsizetype InicioCampo(int i, int enFila) const {
            const char* p = bytes.data() + inicio[size_t(i)];
            for (int k = 0; k < enFila; ++k) p += std::strlen(p) + 1;
            return p - bytes.data();
        }
    };

    qint64 Posicion(int r) const { return qint64(posicionBase + posicion[r]); }
    int Tramos() const { return (filas + kFilasPorTramo - 1) / kFilasPorTramo; }
    // Fields in the rows' text.
    int EnTexto() const {
        int n = 0;
        for (const int e : enFila) n += e >= 0 ? 1 : 0;
        return n;
    }
    // Reads group g into t.
    void LeerTramo(int g, TramoLeido& t) const;
    // The rows in the order of field f (in the rows' text): how many, and
    // the i-th.
    qsizetype Ordenadas(int f) const {
        return ordenDesde[size_t(f)] >= 0 ? filas - ordenDesde[size_t(f)] : orden[size_t(f)].size();
    }
    int Ordenada(int f, qsizetype i) const {
        return ordenDesde[size_t(f)] >= 0 ? ordenDesde[size_t(f)] + int(i) : int(orden[size_t(f)][i]);
    }
    // Field f of row r, as compared (without its null byte); a field in the
    // rows' text is read from t, which r's group is read into first when
    // it holds another.
    QByteArrayView Campo(int r, int f, TramoLeido& t) const {
        if (const Diccionario* d = apartado[size_t(f)].get()) return d->Texto(int(d->cual[r]));
        if (t.numero != r / kFilasPorTramo) LeerTramo(r / kFilasPorTramo, t);
        const char* p = t.bytes.data() + t.InicioCampo(r - t.primera, enFila[size_t(f)]);
        return QByteArrayView(p, qsizetype(std::strlen(p)));
    }
};

namespace ListaProductos {

// a before b in the order of the fields' index: byte by byte, a text before
// the longer ones it begins.
bool Menor(QByteArrayView a, QByteArrayView b);

// The product table's mark and schema version as a query on `db` reads
// them (empty when they cannot be read), and the number of the last change
// the search list sees (-1 when it cannot be read).
struct Marca {
    QString texto;
    qint64 cambio = -1;
};
Marca MarcaTabla(const QSqlDatabase& db);

// A field's text (UTF-8, none for NULL) as LIKE compares it: a-z in
// capitals, every other byte as it is, up to a null byte stored in it
// (where LIKE stops reading the text).
QByteArray Plegar(QByteArrayView valor);

// Reads the list from the database file on a connection of this thread's
// own, in the list's order. Null when it cannot be read or the read was
// cancelled; the list's mark is left empty (so it never matches) when the
// table changed during the read.
std::shared_ptr<ListaProductosBusqueda::Datos> Leer(const QString& archivo, const QString& conexion,
                                                    const std::atomic<bool>& cancelar);

}  // namespace ListaProductos
