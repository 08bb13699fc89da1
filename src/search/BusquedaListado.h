#pragma once
// What the search dialog lists in each mode: the columns, the caption, the
// statement for a typed text and the texts of one row. Plain functions, so
// the statements and rows can be checked without the dialog.
//
// Modes: "Producto", "Cliente", "PagoAdelantado", "Liquidacion0" and
// "Liquidacion1".

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/BaseDatos.h"

// Rows shown on one page of the list.
constexpr int kFilasPorPagina = 17;

struct ColumnaBusqueda {
    QString titulo;
    double ancho;    // fraction of the list's width; 0 hides the column
    int alineacion;  // AlineacionColumna
};

// The columns of a mode, first column first; none for an unknown mode.
QVector<ColumnaBusqueda> ColumnasBusqueda(const QString& pOpcion);

// The caption the dialog takes when it searches in a mode.
QString TituloBusqueda(const QString& pOpcion);

// The search text as the statements use it: trimmed and in capitals.
QString TextoBusqueda(const QString& texto);

// The numeric test the statements apply to the search text: a plain number,
// with or without sign, decimals or thousands separators.
bool TextoNumerico(const QString& texto);

// The statement of a mode for the normalised text T. iBuscarInicio 1 wants
// T at the start of the product fields, 0 anywhere (only the product
// statement looks at it). The typed text is always a bound value; the
// connection chooses the dialect.
Sentencia SentenciaBusqueda(const QString& pOpcion, const QString& T, int iBuscarInicio, const Conexion& cnn);

// The rows of a search of any mode but products: customers from the
// customer database while it is connected (bConectadoCliente), else, or when
// the query fails there (told by the database object), from its local copy;
// every other mode from the station's database. False when the query that
// answers failed (told).
bool BuscarFilas(const QString& pOpcion, const QString& T, int iBuscarInicio, bool bConectadoCliente, Recordset& rs);

// The product statement's fields (what FilaBusqueda reads) and its
// condition: the products that can be listed at all.
QString CamposProductoBusqueda();
QString CondicionProductoBusqueda();
// The product statement's whole condition for the normalised text T (the
// text after WHERE), with its values.
Sentencia FiltroProductoBusqueda(const QString& T, int iBuscarInicio, const Conexion& cnn);

// The texts of the current row of a result, as the list shows them: index 0
// the first column, N the N-th sub-column.
QStringList FilaBusqueda(const QString& pOpcion, const Recordset& rs);

// Pages of a result of that many rows.
int PaginasBusqueda(int filas);
