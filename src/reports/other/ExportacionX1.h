#pragma once
// The X-1 report as a spreadsheet workbook (Operaciones item "Reporte X-1
// formato  Excel"): the operations since the last closing of the till, the
// detail lines on the sheet "Reporte X - Detallado " and the sums on
// "Reporte X - Consolidado " (the first tab, shown when the workbook opens).
//
// The cells are worked out first (ConstruirLibroX1, plain code on the local
// database), then written as an .xlsx file into the work folder and opened
// with the desktop's default program. Texts stay texts and numbers numbers;
// no cell is formatted. It writes no row and prints nothing.

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/Dinero.h"

struct HojaX1 {
    QString nombre;
    // Cells by (row, column), both from 1: a QString is a text, a double a
    // number.
    QMap<QPair<int, int>, QVariant> celdas;
    // Column widths by column (from 1), in the spreadsheet's width units.
    QMap<int, double> anchos;

    void Texto(int fila, int columna, const QString& texto);
    void Numero(int fila, int columna, double numero);
    // An amount: the number its céntimos stand for.
    void Importe(int fila, int columna, Soles monto) { Numero(fila, columna, monto.Decimal()); }
    // A database value as it comes: numbers as numbers, texts as texts, a
    // Null leaves the cell empty.
    void Valor(int fila, int columna, const QVariant& valor);
    QVariant Celda(int fila, int columna) const { return celdas.value({fila, columna}); }
};

struct LibroX1 {
    HojaX1 detallado;
    HojaX1 consolidado;
};

// Works out both sheets from the local database. False when a query that
// ends the export failed (the database object told it); the cells written
// until then stay in `libro`.
// With `consultas`, the statements run are recorded there (the benchmark
// runs them alone).
bool ConstruirLibroX1(LibroX1& libro, QList<Sentencia>* consultas = nullptr);

// Writes the workbook: the consolidated sheet first and active, then the
// detailed one, each portrait, margins 0.3/0.3/0.5/0.5 inch (header and
// footer 0.1), rows 1:5 repeated, page header and footer at the right.
bool EscribirLibroX1(const LibroX1& libro, const QString& ruta, QString* error = nullptr);

// The whole export: builds the workbook, writes it into the work folder
// (ReporteX1_yyyyMMdd_HHmmss.xlsx) and opens it. Grabado when the file was
// written (its path into `ruta`), with a notice of where it is when no
// program opens it; NoGrabado, with what failed (a failing query is told by
// the database object), when none was. It opens no box: the window that
// asked shows what it returns.
Desenlace ExportaX1aExcel(QString* ruta = nullptr);
