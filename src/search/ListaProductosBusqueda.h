#pragma once
// The products the search dialog can list, kept in memory in the order the
// dialog lists them, so that a key typed in the dialog does not run SQL over
// the whole product table.
//
// The list holds, for each active product, the four texts a search matches
// (description, short description, catalogue code, supplier) and the row's
// position in the table; a page's rows are read from the table by position.
//
// The list is read in the background, on a thread with a connection of its
// own to the station's database file: at start-up (Precargar), when a
// register opens, and whenever a search finds that the product table
// changed since the last read more than can be applied to it. Triggers of
// the table write a new random mark into MarcaCambios on every insert,
// update and delete (from any connection or process); before every search
// the mark, the database's schema version and the connection are compared
// with those of the list. When they differ, the changes the table numbered
// since (CambioProducto) are applied to the list at once, kept beside it
// (ListaProductosCambios.h), unless they are too many, the table does not
// keep them all, or the connection is inside a transaction (what it sees
// may be undone). Otherwise the list is read again, and while the list does
// not match the table (not read yet, or being read again), a search asks
// the table itself: a text typed at the start of the fields through the
// indexes of the four fields (each letter's two cases looked up in the
// binary order, a field with many matches walked in the descriptions'
// order), so that only the first rows the page needs are read; a text
// anywhere with the listing statement, a page at a time. A mark that cannot
// be read means the table is asked every time.
//
// Either way a search gives exactly what SentenciaBusqueda's product
// statement gives: the same rows in the same order (by description, ties in
// table order), matched as SQLite's LIKE matches (letter case ignored for A-Z
// only). In memory, a text at the start of the fields is found through each
// field's order of texts (two binary searches give its matches), so a key
// costs its matches and not the list's size; a text anywhere looks at every
// row of the groups of rows that may hold it (ListaProductosDatos.h), group
// after group until the rows asked for are found: a page needs its rows and
// one more, so that a text found in most products (one letter) reads a few
// groups; the rest is found when a later page or the last one asks for it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "core/BaseDatos.h"

class ListaProductosBusqueda {
public:
    // The list of the station's database, shared by every search dialog.
    static ListaProductosBusqueda& Local();
    ~ListaProductosBusqueda();

    // Starts reading the list in the background when it does not match the
    // product table of cnn (the station's SQLite connection) and no read is
    // under way. Returns at once.
    void Precargar(Conexion& cnn);

    // Searches for the normalised text T (TextoBusqueda): at the start of the
    // fields with iBuscarInicio 1, anywhere with 0; the catalogue code only
    // for a numeric text. Returns how many products match, -1 when the
    // table could not be read (the database object told the user); the
    // matches stay for Pagina.
    // A text anywhere in memory, and, while the list is not in memory, a
    // text at the start (or none), are found up to the first nNecesarias
    // matches in the list's order (the table's indexes give those at once):
    // the count is then at least nNecesarias (at most, from the indexes),
    // and CuentaExacta() tells whether there are no more. nNecesarias -1
    // counts every match.
    int Buscar(Conexion& cnn, const QString& T, int iBuscarInicio, int nNecesarias = -1);
    bool CuentaExacta() const { return m_cuentaExacta; }
    // Goes on finding the matches of the last search in memory that were
    // not asked for yet (a text anywhere), over about `grupos` more groups of
    // rows: what a dialog does while the cashier does nothing, so that the
    // last page finds them counted. False once every match is found (or the
    // last search was not such a one); Cuantas() then counts them all.
    bool Continuar(int grupos);
    int Cuantas() const { return m_cuantas; }
    // Rows `desde` (from 0) to `desde + cuantas` of the last search, as the
    // dialog shows them (the matches found so far, or more of them when the
    // search in memory had not reached them). False when the table cannot
    // be read (told).
    bool Pagina(Conexion& cnn, int desde, int cuantas, QList<QStringList>* filas);

    // Whether the last search was answered from memory; products in the
    // list; finished reads of the table so far, and times changes were
    // applied to the list (for tests and benchmarks).
    bool UltimaEnMemoria() const { return m_enMemoria; }
    int Productos() const;
    int Lecturas() const { return m_lecturas; }
    int Aplicaciones() const { return m_aplicaciones; }
    // Waits for the background read under way, if any, and takes its list.
    void Esperar();
    // Drops the list and its memory (a read under way is waited for and
    // discarded); the next search reads the table again.
    void Olvidar();

    struct Datos;
    struct Cambios;
    struct Lectura;

private:
    ListaProductosBusqueda() = default;
    // True when the list in memory matches cnn's product table now (a
    // finished background read is taken first, then the table's changes
    // since applied); otherwise a read is started when none is under way
    // for the table as it is now.
    bool AlDia(Conexion& cnn);
    // The changes since the list's own applied, when they can be; false
    // otherwise (nothing changed).
    bool PonerAlDia(Conexion& cnn, const QString& marca, qint64 cambio);
    // Starts reading the list in the background for the table marked
    // `marca`, unless a read is under way.
    void LeerEnSegundoPlano(Conexion& cnn, const QString& marca);
    void TomarLectura(bool esperar);
    int BuscarEnMemoria(const QString& T, int iBuscarInicio, int nNecesarias);
    // A text anywhere: its matches found up to `hasta` (or to the end),
    // looking at `grupos` groups of rows at most.
    void Producir(int hasta, int grupos = std::numeric_limits<int>::max());
    int BuscarEnTabla(Conexion& cnn, const QString& T, int iBuscarInicio);
    // -1 when the indexes could not be read (the listing statement then answers).
    int BuscarPorIndices(Conexion& cnn, const QString& T, int nNecesarias);

    std::shared_ptr<const Datos> m_datos;  // the list read last
    std::unique_ptr<Cambios> m_cambios;    // what changed since it was read (null: nothing)
    QString m_marca;                       // connection and mark of the table the list now holds
    qint64 m_cambio = -1;                  // the number of the table's last change it holds; -1 unknown
    std::shared_ptr<Lectura> m_lectura;    // the background read under way
    QString m_marcaPedida;                 // connection and mark the last read was started for
    int m_lecturas = 0;
    int m_aplicaciones = 0;

    // The last search: where it was answered, its text, its way of
    // matching, and its matches (indexes into the list's rows).
    bool m_enMemoria = false;
    bool m_porIndices = false;  // answered by the indexes: the first matches in m_posiciones
    bool m_cuentaExacta = true;
    QVector<qint64> m_posiciones;
    bool m_hayBusqueda = false;
    QString m_texto;
    int m_inicio = 0;
    bool m_numerico = false;
    // The matches of the last search in memory, in the list's order: every
    // row (no text, nothing changed), the rows marked in m_marcas (a text at
    // the start, or no text) with the changed products of m_agregadas, or
    // the rows of m_coincidencias (a text anywhere, found up to where
    // m_tramo and m_agregada stand). A match is a row read (from 0) or a
    // changed product (-1 for the first of Cambios::agregadas, -2...).
    enum class Forma { Todas, Marcas, Lista };
    Forma m_forma = Forma::Lista;
    int m_cuantas = 0;
    std::vector<quint64> m_marcas;  // one bit per row of the list
    QVector<int> m_agregadas;       // the changed products that match
    QVector<int> m_coincidencias;
    int m_tramo = 0;     // the next group of rows a text anywhere looks at
    int m_agregada = 0;  // the next of m_agregadas not yet among m_coincidencias
    bool m_completa = true;
    std::array<std::vector<char>, 4> m_textosApartados;  // per field kept apart: which of its texts hold T
    // Matches `desde` to `hasta` (from 0) of the last search in memory.
    QVector<int> Halladas(int desde, int hasta);
    // The place in the table of a match.
    qint64 PosicionHallada(int hallada) const;
};
