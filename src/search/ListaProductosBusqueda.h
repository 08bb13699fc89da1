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
// changed since the last read. Triggers of the table write a new random mark
// into MarcaCambios on every insert, update and delete (from any connection
// or process); before every search the mark, the database's schema version
// and the connection are compared with those of the list. While the list
// does not match the table (not read yet, or being read again), a search
// asks the table itself: a text typed at the start of the fields through
// the indexes of the four fields (each letter's two cases looked up in the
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
// row of the groups of rows that may hold it (ListaProductosDatos.h), or
// only at the previous search's matches when the text grew.

#include <QString>
#include <QStringList>
#include <QVector>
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
    // While the list is not in memory, a text at the start (or none) is
    // answered by the table's indexes, which give the first nNecesarias
    // matches in the list's order at once: the count is then at most
    // nNecesarias, and CuentaExacta() tells whether there are no more.
    // nNecesarias -1 (or a text anywhere) counts every match.
    int Buscar(Conexion& cnn, const QString& T, int iBuscarInicio, int nNecesarias = -1);
    bool CuentaExacta() const { return m_cuentaExacta; }
    // Rows `desde` (from 0) to `desde + cuantas` of the last search, as the
    // dialog shows them. False when the table cannot be read (told).
    bool Pagina(Conexion& cnn, int desde, int cuantas, QList<QStringList>* filas);

    // Whether the last search was answered from memory; products in the
    // list; finished reads of the table so far (for tests and benchmarks).
    bool UltimaEnMemoria() const { return m_enMemoria; }
    int Productos() const;
    int Lecturas() const { return m_lecturas; }
    // Waits for the background read under way, if any, and takes its list.
    void Esperar();
    // Drops the list and its memory (a read under way is waited for and
    // discarded); the next search reads the table again.
    void Olvidar();

    struct Datos;
    struct Lectura;

private:
    ListaProductosBusqueda() = default;
    // True when the list in memory matches cnn's product table now (a
    // finished background read is taken first); otherwise a read is started
    // when none is under way for the table as it is now.
    bool AlDia(Conexion& cnn);
    void TomarLectura(bool esperar);
    int BuscarEnMemoria(const QString& T, int iBuscarInicio);
    int BuscarEnTabla(Conexion& cnn, const QString& T, int iBuscarInicio);
    // -1 when the indexes could not be read (the listing statement then answers).
    int BuscarPorIndices(Conexion& cnn, const QString& T, int nNecesarias);

    std::shared_ptr<const Datos> m_datos;  // the list read last
    std::shared_ptr<Lectura> m_lectura;    // the background read under way
    QString m_marcaPedida;                 // connection and mark the last read was started for
    int m_lecturas = 0;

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
    // row (no text), the rows marked in m_marcas (a text at the start), or
    // the rows of m_coincidencias (a text anywhere).
    enum class Forma { Todas, Marcas, Lista };
    Forma m_forma = Forma::Lista;
    int m_cuantas = 0;
    std::vector<quint64> m_marcas;  // one bit per row of the list
    QVector<int> m_coincidencias;
    // Matches `desde` to `hasta` (from 0) of the last search in memory, as
    // rows of the list.
    QVector<int> Halladas(int desde, int hasta) const;
};
