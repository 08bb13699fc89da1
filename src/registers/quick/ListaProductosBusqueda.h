#pragma once
// The products the search dialog can list, kept in memory in the order the
// dialog lists them, so that a key typed in the dialog does not run SQL over
// the whole product table.
//
// The list holds, for each active product, the four texts a search matches
// (description, short description, catalogue code, supplier) and the row's
// position in the table; a page's rows are read from the table by position.
// It is read again when the product table changed: triggers of the table
// write a new random mark into MarcaCambios on every insert, update and
// delete (from any connection or process), and the list compares the mark,
// the database's schema version and the connection with those of its last
// read before every search. A mark that cannot be read means a read every
// time.
//
// A search gives exactly what SentenciaBusqueda's product statement gives:
// the same rows in the same order (by description, ties in table order),
// matched as SQLite's LIKE matches (letter case ignored for A-Z only). When
// the text grows by a key, only the previous key's matches are looked at.

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/BaseDatos.h"

class ListaProductosBusqueda {
public:
    // The list of the station's database, shared by every search dialog.
    static ListaProductosBusqueda& Local();

    // Reads the product table when it changed since the last read, or cnn is
    // another connection. False when it cannot be read (the database object
    // told the user); the list is then empty.
    bool Actualizar(Conexion& cnn);

    // Searches the list for the normalised text T (TextoBusqueda): at the
    // start of the fields with iBuscarInicio 1, anywhere with 0; the
    // catalogue code only for a numeric text. Returns how many match; the
    // matches stay for Pagina.
    int Buscar(const QString& T, int iBuscarInicio);
    // Rows `desde` (from 0) to `desde + cuantas` of the last search, as the
    // dialog shows them. False when the table cannot be read (told).
    bool Pagina(Conexion& cnn, int desde, int cuantas, QList<QStringList>* filas);

    // Products in the list, and reads of the table so far (for tests).
    int Productos() const { return m_filas.size(); }
    int Lecturas() const { return m_lecturas; }
    // Drops the list and its memory; the next search reads the table.
    void Olvidar();

private:
public:
    struct Fila {
        qint64 posicion;  // the table's rowid
        // Texts with a-z in capitals (what LIKE compares); null when NULL.
        QString descripcion, corta, catalogo, proveedor;
    };

private:
    static QString LeerMarca(Conexion& cnn);

    QVector<Fila> m_filas;
    QString m_conexion;  // connection name of the last read
    QString m_marca;     // mark of the last read; empty: read every time
    bool m_leida = false;
    int m_lecturas = 0;

    // The last search: its text, its way of matching, and its matches
    // (indexes into m_filas).
    bool m_hayBusqueda = false;
    QString m_texto;
    int m_inicio = 0;
    bool m_numerico = false;
    QVector<int> m_coincidencias;
};

Q_DECLARE_TYPEINFO(ListaProductosBusqueda::Fila, Q_RELOCATABLE_TYPE);
