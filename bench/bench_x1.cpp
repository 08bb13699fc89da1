// The X-1 workbook for a shift of 20,000 operation rows: the whole export
// (its cells worked out and the .xlsx written) must take at most twice its
// floor.
// The floor is the same workbook written bare: its queries run on the
// sqlite3 C API (a connection opened beforehand), every amount worked out in
// whole céntimos and plain integers (each stored line's amount, the groups'
// and totals' sums), every cell written as it is worked out with
// libxlsxwriter, both sheets set up as the station sets them (portrait,
// margins, page header and footer, rows repeated, column widths), the
// consolidated sheet first and active. The first run checks that both files
// hold the same workbook byte for byte (every part but the one that keeps
// the moment it was made). The export and its floor take turns.
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "CifrasDesnudas.h"
#include "LibroXlsx.h"
#include "Medicion.h"
#include "PisoEscrito.h"
#include "core/BaseDatos.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "reports/other/ExportacionX1.h"

namespace {

// Fills the tables both runs read. Products 1 to 200 exist in warehouses A1 and A2, so a join on
// the code alone would count a sale twice; kProductoUnico exists for that. No row written here
// voids another, and every advance operation has state '1', so the voided and liquidated sections
// come out without rows.
void Poblar(int filas) {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        for (const char* almacen : {"A1", "A2"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit) "
                                    "VALUES (?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), 1.5 * p}));
    // Three rows make a ticket: rows 1, 2 and 3 give ticket 1, rows 4 to 6 ticket 2. The third is
    // the payment, with product 0 and 30.00 in soles; the other two are sale lines at 2.5. The
    // type alternates by row, odd rows being 2 and even rows 1, so a ticket mixes both.
    for (int i = 1; i <= filas; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                      "nProdCant, nProdPrecUnit, nDscto, nMontoSoles, nMontoDolares, nVueltoDolares, cEmisor, "
                      "cOperFlagAnula, cOperCodeAnula) VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, ?, 0, 0, '', 0, 0)",
                      {ticket, 1 + i % 2, i % 5 ? "02" : "01", ticket, pago ? 0 : 1 + i % 200, pago ? 0 : 1 + i % 4,
                       pago ? 0.0 : 2.5, pago ? 30.0 : 0.0}));
    }
    // With 20,000 rows this makes 1,000 advance operations of one product line each, their types
    // running through 20, 21, 22 and 23, so 250 of each.
    for (int i = 1; i <= filas / 20; ++i) {
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cDocSerie, "
                                "cDocCodigo, nMontoSoles, sGlosa, cOperCodeAnul) VALUES (?, ?, '1', '10', 'P001', ?, "
                                "50, 'GLOSA', 0)",
                                {i, 20 + i % 4, i}));
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                                "nProdPrecUnit, nDscto) VALUES (?, 'A1', ?, 2, 10, 5)",
                                {i, 1 + i % 200}));
    }
    // The floor reads through a connection of its own, which sees these rows only once they are
    // committed.
    t.Confirmar();
}

// ---- the floor: the workbook written bare ---------------------------------

using Medicion::PisoEscrito;

// A column's value as the workbook's text: none for Null, a whole number's
// digits, a text without its blanks at the ends.
QString TextoDe(sqlite3_stmt* q, int c) {
    // The result is a copy, so it outlives the next sqlite3_step, which the raw column text does
    // not. A Null gives a null QString, which compares equal to an empty one, so Null and blank
    // descriptions fall into the same group.
    switch (sqlite3_column_type(q, c)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(q, c));
    default: return PisoEscrito::Texto(q, c).trimmed();
    }
}
// A column as the number a text begins with (0 for Null or none).
double NumeroDe(sqlite3_stmt* q, int c) {
    // Numeric columns skip the text parser, and SQLite itself reads Null as 0.0. Text is trimmed
    // first and must parse as a whole: " 12.5 " gives 12.5, and anything Qt refuses gives 0.
    if (sqlite3_column_type(q, c) != SQLITE_TEXT) return sqlite3_column_double(q, c);
    bool ok = false;
    const double d = TextoDe(q, c).toDouble(&ok);
    return ok ? d : 0.0;
}
// A document's number with seven places at least.
QString Numero7(sqlite3_stmt* q, int c) {
    const qint64 n = sqlite3_column_int64(q, c);
    // The sign goes on after the padding, so -42 becomes "-0000042" and 123 becomes "0000123". A
    // number longer than seven digits keeps them all.
    return (n < 0 ? "-" : "") + QString::number(n < 0 ? -n : n).rightJustified(7, QLatin1Char('0'));
}
// A stored line's amount from its quantity, price and percentage columns.
qint64 Linea(sqlite3_stmt* q, int cantidad, double precio, int porcentaje) {
    // The price comes in as a value and not as a column because some callers pass the stored price
    // and others one already brought to céntimos; quantity and percentage are read from the
    // current row.
    return Medicion::ImporteLinea(sqlite3_column_double(q, cantidad), precio, sqlite3_column_double(q, porcentaje));
}

// One row for each product code, whatever the number of warehouses, so joining on the code keeps
// each sale line single. Each MAX is taken on its own, so the description and the price may come
// from different warehouses' rows.
constexpr const char* kProductoUnico =
    "(SELECT cProdCode, MAX(sProdDesc) AS sProdDesc, MAX(sProdDescCrta) AS sProdDescCrta, MAX(nProdPrecUnit) AS "
    "nProdPrecUnit, MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY cProdCode)";
// The codes of the voided sales. If operation 11 voids 10, then 10 is listed; if 12 later voids
// 11, then 10 drops out and 11 comes in. The outer parenthesis is left open so that a caller can
// add a period filter, and every caller must close it. INDEXED BY makes the statement fail to
// prepare if that index does not exist. Null codes never get in, so NOT IN works on the list.
constexpr const char* kAnuladas =
    "(SELECT a.cOperCodeAnula FROM Operacion a WHERE a.cOperFlagAnula = 1 AND a.cProdCode <> 0 AND a.cOperCodeAnula "
    "<> 0 AND a.cOperCodeAnula < a.cOperCode AND NOT EXISTS (SELECT 1 FROM Operacion v INDEXED BY "
    "ix_Operacion_cOperCodeAnula WHERE v.cOperCodeAnula = a.cOperCode AND v.cOperFlagAnula = 1 AND v.cOperCode > "
    "a.cOperCode)";

// Abrir must succeed once before Escribir, which may then be called repeatedly on the same
// connection. Escribir works out the period and hands it to one method for each sheet; these walk
// their queries and write cells at once through the small writers, which all act on the sheet in
// m_hoja. Rows and columns are counted from 1 here and shifted to the library's 0 only in those
// writers.
class LibroDesnudo {
public:
    bool Abrir(const QString& base) { return m_piso.AbrirLocal(base); }

    bool Escribir(const QString& ruta) {
        // The period: above the last closing's marks, the rows still open.
        QVariantList marca, marcaP;
        // Both filters begin with AND and use the alias o, so they can only be appended to a WHERE
        // whose table carries that alias. Sales and advance operations have separate filters
        // because their marks are compared with different columns.
        QByteArray periodo = " AND o.cOperFlagAbierto = 1", periodoP = periodo;
        if (sqlite3_stmt* q = m_piso.Leer("SELECT cOperId, cOperIdP FROM Configuracion")) {
            if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL &&
                sqlite3_column_type(q, 1) != SQLITE_NULL) {
                // Text and values change together: each filter gains one placeholder and each list
                // one value. If the row or either mark is absent, both lists stay empty and only
                // the open flag limits the period.
                marca = {sqlite3_column_int64(q, 0)};
                marcaP = {sqlite3_column_int64(q, 1)};
                periodo = " AND o.cOperId > ? AND o.cOperFlagAbierto = 1";
                periodoP = " AND o.cOperCode > ? AND o.cOperFlagAbierto = 1";
            }
            PisoEscrito::Soltar(q);
        }
        m_libro = workbook_new(ruta.toUtf8().constData());
        if (!m_libro) return false;
        // The detailed sheet is skipped when the consolidated one fails. The order also fixes
        // which sheet comes first in the file.
        bool ok = Consolidado(periodo, marca, periodoP, marcaP) && Detallado(periodo, marca, periodoP, marcaP);
        // workbook_close stands on the left so that it runs even after a failed sheet: it writes
        // the file and also frees the workbook with its sheets. Neither m_libro nor m_hoja may be
        // used after it until the next call sets them again.
        return workbook_close(m_libro) == LXW_NO_ERROR && ok;
    }

private:
    // Column numbers in the width list count from 1, and columns not listed keep the default
    // width. The margins go left, right, top, bottom in inches, and the first five rows repeat on
    // each printed page. All of this ends up in the compared parts, so a change here must match
    // the export.
    lxw_worksheet* Hoja(const char* nombre, std::initializer_list<std::pair<int, double>> anchos) {
        lxw_worksheet* h = workbook_add_worksheet(m_libro, nombre);
        worksheet_set_portrait(h);
        worksheet_set_margins(h, 0.3, 0.3, 0.5, 0.5);
        lxw_header_footer_options margen{};
        margen.margin = 0.1;
        worksheet_set_header_opt(h, "&R&6VelqaPos - Caja Registradora", &margen);
        worksheet_set_footer_opt(h, "&R&6p\xc3\xa1gina &P", &margen);
        worksheet_repeat_rows(h, 0, 4);
        for (const auto& [c, a] : anchos) worksheet_set_column(h, lxw_col_t(c - 1), lxw_col_t(c - 1), a, nullptr);
        return h;
    }
    void Texto(int fila, int col, const QString& t) {
        // The library writes no cell for an empty string without a format, so an empty text leaves
        // the cell out of the file.
        worksheet_write_string(m_hoja, lxw_row_t(fila - 1), lxw_col_t(col - 1), t.toUtf8().constData(), nullptr);
    }
    void Numero(int fila, int col, double n) {
        worksheet_write_number(m_hoja, lxw_row_t(fila - 1), lxw_col_t(col - 1), n, nullptr);
    }
    // Sums stay in whole céntimos up to this point, so no binary rounding builds up over thousands
    // of lines: 1234 is written as 12.34.
    void Importe(int fila, int col, qint64 centimos) { Numero(fila, col, double(centimos) / 100.0); }
    // A column as it comes: a number, a text, or nothing for Null.
    void Valor(int fila, int col, sqlite3_stmt* q, int c) {
        // The stored type decides the cell's type. Unlike a value passed through TextoDe, a number
        // stays a numeric cell.
        switch (sqlite3_column_type(q, c)) {
        case SQLITE_NULL: return;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: Numero(fila, col, sqlite3_column_double(q, c)); return;
        default: Texto(fila, col, PisoEscrito::Texto(q, c));
        }
    }
    // The titles fill consecutive columns: five titles from column 2 take columns 2 to 6.
    void Cabecera(int fila, std::initializer_list<const char*> titulos, int desde = 1) {
        for (const char* t : titulos) Texto(fila, desde++, QString::fromUtf8(t));
    }
    sqlite3_stmt* Leer(const QByteArray& sql, const QVariantList& valores = {}) { return m_piso.Leer(sql, valores); }

    // ---- the consolidated sheet

    // The lines read (code, quantity, price, percentage, description; the
    // first one stepped to) by description, code and percentage: units, one
    // unit's net price, the lines' sum.
    void Agrupados(sqlite3_stmt* q, int& fila) {
        struct Grupo {
            QString producto;
            double cantidad = 0;
            qint64 neto = 0, monto = 0;
        };
        // The percentage enters the key in whole hundredths, so 5 becomes 500 and equal
        // percentages compare exactly. The map also sets the order of the rows written, by
        // description, then code, then percentage, which is why the query needs no ORDER BY.
        std::map<std::tuple<QString, qint64, qint64>, Grupo> grupos;
        // The caller has already stepped to the first row to learn whether there is anything to
        // print, so the body runs before the next step. Calling this with no current row would add
        // a false group.
        do {
            const QString producto = TextoDe(q, 4);
            Grupo& g = grupos[{producto, sqlite3_column_int64(q, 0), Medicion::Centimos(sqlite3_column_double(q, 3))}];
            g.producto = producto;
            g.cantidad += sqlite3_column_double(q, 1);
            const double precio = Medicion::Centimos(NumeroDe(q, 2)) / 100.0;
            // Overwritten by each line, so the group shows the unit price of the last line read,
            // whereas the quantity and the sum gather all of them. The sum takes the stored price,
            // not the one rounded just above.
            g.neto = Medicion::ImporteLinea(1, precio, sqlite3_column_double(q, 3));
            g.monto += Linea(q, 1, sqlite3_column_double(q, 2), 3);
        } while (sqlite3_step(q) == SQLITE_ROW);
        for (const auto& [clave, g] : grupos) {
            Texto(fila, 1, g.producto);
            Numero(fila, 2, g.cantidad);
            Importe(fila, 3, g.neto);
            Importe(fila, 4, g.monto);
            ++fila;
        }
    }

    bool Consolidado(const QByteArray& periodo, const QVariantList& marca, const QByteArray& periodoP,
                     const QVariantList& marcaP) {
        // The blank at the end belongs to the sheet's name and is stored in the workbook part that
        // gets compared.
        m_hoja = Hoja("Reporte X - Consolidado ", {{1, 30}, {2, 10}, {3, 10}, {4, 10}, {5, 13}, {6, 10}, {7, 15}});
        worksheet_activate(m_hoja);
        Texto(1, 1, "Operaciones de Venta ");
        Cabecera(2, {"Articulo", "Cantidad", "Precio Unit.", "Sub-Total"});
        int fila = 3;
        // Sales by key and product, line by line in their order.
        sqlite3_stmt* q =
            Leer(QByteArray("SELECT C.cTeclCode, C.sTeclDesc, P.sProdDescCrta, P.nProdPrecUnit, O.nProdCant, "
                            "O.nProdPrecUnit, O.nDscto FROM Operacion AS O INNER JOIN ") +
                     kProductoUnico +
                     " AS P ON P.cProdCode = O.cProdCode LEFT JOIN ConfiguracionTeclado AS C ON "
                     "C.cProdCode = P.cProdCode WHERE O.cOperTipo IN (1, 2, 3, 4, 5)" +
                     periodo + " ORDER BY C.sTeclDesc, C.cTeclCode, P.sProdDescCrta",
                 marca);
        if (!q) return false;
        bool hay = sqlite3_step(q) == SQLITE_ROW;
        // Groups are cut in a single pass: the inner loop consumes rows while key and product stay
        // the same, and the row that ends it opens the next group. This relies on the query's
        // ORDER BY; unsorted rows would split one product into several lines.
        while (hay) {
            const QString tecla = TextoDe(q, 0) + "|" + TextoDe(q, 1), producto = TextoDe(q, 2);
            double items = 0, precio = 0;
            qint64 monto = 0;
            do {
                items += sqlite3_column_double(q, 4);
                // The unit price shown is the product's list price, while the sum uses the price
                // of each sale. Row 209 of the test data sells 2 units of product 10 at 2.5: it
                // adds 5.00 to the sum, next to a unit price of 15.00.
                precio = std::max(precio, sqlite3_column_double(q, 3));
                monto += Linea(q, 4, sqlite3_column_double(q, 5), 6);
                hay = sqlite3_step(q) == SQLITE_ROW;
            } while (hay && TextoDe(q, 0) + "|" + TextoDe(q, 1) == tecla && TextoDe(q, 2) == producto);
            Texto(fila, 1, producto);
            Numero(fila, 2, items);
            Importe(fila, 3, Medicion::Centimos(precio));
            Importe(fila, 4, monto);
            ++fila;
        }
        PisoEscrito::Soltar(q);

        // The consumption orders' and the notes' lines, by product.
        q = Leer(QByteArray("SELECT a.cProdCode, a.nProdCant, a.nProdPrecUnit, a.nDscto, p.sProdDescCrta FROM "
                            "OperacionParalelaProducto a LEFT OUTER JOIN ") +
                     kProductoUnico +
                     " p ON a.cProdCode = p.cProdCode WHERE cOperCode IN (SELECT o.cOperCode FROM OperacionParalela "
                     "o WHERE o.cEstado = '1' AND o.cOperTipo = 20" +
                     periodoP + ")",
                 marcaP);
        if (!q) return false;
        if (sqlite3_step(q) == SQLITE_ROW) {
            ++fila;
            Texto(fila++, 1, "Ordenes de Consumo ");
            Cabecera(fila++, {"Articulo", "Cantidad", "Precio Unit.", "Sub-Total"});
            Agrupados(q, fila);
        }
        PisoEscrito::Soltar(q);
        // This row is skipped whether or not the orders or the notes printed anything, so the
        // totals' position depends on it.
        ++fila;
        // No period filter and no bound values: every note in state '1' is listed, however old.
        // The join uses warehouse and code together, so the plain product table serves here.
        q = Leer(
            "SELECT o.cProdCode, o.nProdCant, o.nProdPrecUnit, o.nDscto, p.sProdDescCrta FROM "
            "OperacionParalelaProducto o LEFT OUTER JOIN Producto p ON o.cProdCode = p.cProdCode AND o.cAlmaCode = "
            "p.cAlmaCode WHERE cOperCode IN (SELECT cOperCode FROM OperacionParalela WHERE cEstado = '1' AND "
            "cOperTipo = 21)");
        if (!q) return false;
        if (sqlite3_step(q) == SQLITE_ROW) {
            Texto(fila++, 1, "Articulos en N/C sin Liquidar ");
            Cabecera(fila++, {"Articulo", "Cantidad", "Precio Unit.", "Sub-Total"});
            Agrupados(q, fila);
        }
        PisoEscrito::Soltar(q);

        // The totals.
        Texto(++fila, 1, "TOTALES ");
        double items = 0;
        qint64 oc = 0;
        q = Leer(QByteArray("SELECT d.nProdCant, d.nProdPrecUnit, d.nDscto FROM OperacionParalelaProducto d WHERE "
                            "cOperCode IN (SELECT o.cOperCode FROM OperacionParalela o WHERE o.cEstado = '1' AND "
                            "o.cOperTipo = 20") +
                     periodoP + ")",
                 marcaP);
        if (!q) return false;
        while (sqlite3_step(q) == SQLITE_ROW) {
            oc += Linea(q, 0, sqlite3_column_double(q, 1), 2);
            items += sqlite3_column_double(q, 0);
        }
        PisoEscrito::Soltar(q);
        // From the totals on, fila holds the last row written and is advanced before each label;
        // the sections above keep it on the next free row.
        Texto(++fila, 2, "O/C");
        // A text cell of exactly seven characters: 500 units give "0000500". Unlike Numero7, a
        // longer number loses its leading digits.
        Texto(fila, 3, ("0000000" + QString::number(std::llround(items))).right(7));
        Importe(++fila, 3, oc);
        // The period's rows once: the card sales' lines (not voided), the
        // cash sales' card part, the card liquidations, the drawer's cash.
        QByteArray sinAlias = periodo;
        // Inside the voided list the table is called a. Left as it was, the o. prefix would tie
        // the filter to the outer query's row instead of to the voiding row being searched.
        sinAlias.replace("o.", "");
        // The period's text appears twice in the statement, first in the voided list and then in
        // the outer WHERE, so its mark is bound twice. Without marks both copies are empty.
        QVariantList valores = marca + marca;
        qint64 voucher = 0, efectivo = 0, liquidacion = 0, cobradoSoles = 0, cobradoDolares = 0;
        q = Leer(QByteArray("SELECT o.cOperTipo, o.cDocTipo, o.cProdCode, o.nProdCant, o.nProdPrecUnit, o.nDscto, "
                            "o.nMontoSoles, o.nMontoDolares, o.nVueltoDolares, TRIM(o.cEmisor) <> '', "
                            "o.cOperCode IN ") +
                     kAnuladas + sinAlias + "), o.cOperFlagAnula FROM Operacion o WHERE o.cOperTipo IN (1, 2)" +
                     periodo,
                 valores);
        if (!q) return false;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const int tipo = sqlite3_column_int(q, 0);
            const QByteArray doc = TextoDe(q, 1).toLatin1();
            const qint64 soles = Medicion::Centimos(sqlite3_column_double(q, 6));
            const qint64 precio = Medicion::Centimos(sqlite3_column_double(q, 4));
            // A voided sale's rows, and rows flagged as voided.
            const bool anulada = sqlite3_column_int(q, 10) != 0;
            // A Null flag counts as flagged here, while the drawer's cash below asks for an
            // explicit 0. Rows with Null therefore stay out of all the sums.
            const bool marcada = sqlite3_column_type(q, 11) == SQLITE_NULL || sqlite3_column_int(q, 11) == 1;
            if (tipo == 2 && !marcada && !anulada) voucher += Linea(q, 3, sqlite3_column_double(q, 4), 5);
            if (tipo == 1 && sqlite3_column_int(q, 9) && !marcada && !anulada) efectivo += soles;
            // The amount is the soles column plus the price column. The voided list is not
            // consulted here or for the drawer's cash, only the row's own flag.
            if (tipo == 2 && doc == "14" && !marcada) liquidacion += soles + precio;
            if (tipo == 1 && sqlite3_column_type(q, 11) != SQLITE_NULL && sqlite3_column_int(q, 11) == 0 &&
                (doc == "01" || doc == "02" || doc == "10" || doc == "14")) {
                // Soles count only on payment rows, those with product 0, while dollars less their
                // change count on any row that passes the test above. Row 6 of the test data, of
                // type 1, adds 30.00; row 3, of type 2, adds nothing.
                if (sqlite3_column_int64(q, 2) == 0) cobradoSoles += soles + precio;
                cobradoDolares +=
                    Medicion::Centimos(sqlite3_column_double(q, 7)) - Medicion::Centimos(sqlite3_column_double(q, 8));
            }
        }
        PisoEscrito::Soltar(q);
        Texto(++fila, 2, "Total en vouchers tickets");
        Importe(fila, 3, voucher);
        Texto(++fila, 2, "Total en efectivo en vouchers");
        Importe(fila, 3, efectivo);
        // The same variable carries on through the next lines. With 100.00 in card lines, 30.00 of
        // cash sales' card part and 20.00 in liquidations, the sheet shows 100.00, 30.00, 70.00
        // and 90.00.
        voucher -= efectivo;
        Texto(++fila, 2, "Total solo voucher");
        Importe(fila, 3, voucher);
        voucher += liquidacion;
        Texto(++fila, 2, "Total en voucher en liquidacion");
        Importe(fila, 3, voucher);
        Texto(++fila, 2, "Total en dolares");
        Importe(fila, 3, cobradoDolares);
        Texto(++fila, 2, "Total en soles");
        Importe(fila, 3, cobradoSoles);
        return true;
    }

    // ---- the detailed sheet

    // A sale line: document, number, product, quantity, price, its amount,
    // what it was.
    void FilaVenta(sqlite3_stmt* q, int fila, bool anulada) {
        Texto(fila, 1, TextoDe(q, 6) == "01" ? "FAC" : "BOL");
        Texto(fila, 2, TextoDe(q, 4));
        Texto(fila, 3, Numero7(q, 5));
        Texto(fila, 4, TextoDe(q, 1));
        Valor(fila, 5, q, 3);
        Valor(fila, 6, q, 2);
        Importe(fila, 7, Linea(q, 3, sqlite3_column_double(q, 2), 8));
        const int tipo = sqlite3_column_int(q, 0);
        const bool conEmisor = !TextoDe(q, 9).isEmpty();
        // The blanks at the end of some labels and the double ones inside are part of the compared
        // text and must stay as they are.
        const char* etiqueta = anulada ? "OTROS Anulados" : "OTROS";
        // This test comes first, so a row that voids another is labelled so whatever its type,
        // except type 3, which keeps its liquidation label.
        if (NumeroDe(q, 7) > 0 && tipo != 3) etiqueta = "ANULACION";
        else if (tipo == 1) etiqueta = anulada ? "VTA EN EFECTIVO Anulada" : "VTA EN EFECTIVO";
        else if (tipo == 2) etiqueta = anulada ? "VOUCHER Anulada " : "VOUCHER";
        else if (tipo == 3)
            etiqueta = anulada ? (conEmisor ? "LIQUIDACION con voucher Anulada" : "LIQUIDACION  Anulada")
                               : (conEmisor ? "LIQUIDACION con voucher " : "LIQUIDACION  ");
        else if (tipo == 5) etiqueta = anulada ? "PAGO Anulado" : "PAGO";
        Texto(fila, 8, etiqueta);
    }
    // Called twice with opposite values of anuladas, so each sale line lands in one of the two
    // passes. Here the voided list is closed without a period, so a voiding row counts whenever it
    // was made, and the mark is bound once. There is no ORDER BY: rows come as SQLite's plan
    // yields them, and a reworded query may reorder the cells and upset the comparison.
    bool Ventas(const QByteArray& periodo, const QVariantList& marca, bool anuladas, int& fila) {
        sqlite3_stmt* q =
            Leer(QByteArray("SELECT cOperTipo, p.sProdDescCrta, o.nProdPrecUnit, o.nProdCant, "
                            "o.cDocSerie, o.cDocCodigo, o.cDocTipo, o.cOperCodeAnula, o.nDscto, "
                            "cEmisor FROM Operacion o LEFT OUTER JOIN ") +
                     kProductoUnico +
                     " p ON o.cProdCode = p.cProdCode WHERE cDocTipo IN ('01', '02') AND o.cProdCode "
                     "<> 0" +
                     periodo + (anuladas ? " AND o.cOperCode IN " : " AND NOT o.cOperCode IN ") + kAnuladas + ")",
                 marca);
        if (!q) return false;
        for (; sqlite3_step(q) == SQLITE_ROW; ++fila) FilaVenta(q, fila, anuladas);
        PisoEscrito::Soltar(q);
        return true;
    }

    // The blocks share one running row number, and the blank rows between them are advanced by
    // hand, some even when a block is empty. Moving or merging blocks shifts every cell below.
    bool Detallado(const QByteArray& periodo, const QVariantList& marca, const QByteArray& periodoP,
                   const QVariantList& marcaP) {
        m_hoja = Hoja("Reporte X - Detallado ", {{1, 5}, {2, 5}, {3, 8}, {4, 25}, {5, 10}, {6, 10}, {7, 15}});
        const auto cabecera = [&](int f) {
            Cabecera(
                f, {"Tipo Doc.", "Serie", "Número", "Articulo", "Cantidad", "Precio Unit.", "Sub-Total", "Operación"});
        };
        Texto(1, 4, "Operaciones de Venta ");
        cabecera(2);
        int fila = 3;
        if (!Ventas(periodo, marca, false, fila)) return false;
        ++fila;

        // The lines of the consumption orders and notes and of the
        // liquidations.
        Texto(fila, 4, "Operaciones Paralelas ");
        cabecera(fila + 1);
        fila += 2;
        // The 1 = 1 is there so that the period, which starts with AND, has something to attach
        // to. States are not filtered, so voided operations are listed too, and lines whose
        // product is not in the product table drop out of the join.
        sqlite3_stmt* q =
            Leer(QByteArray("SELECT a.cEstado, a.cOperTipo, a.cDocSerie, a.cDocCodigo, a.cDocTipo, a.cOperCodeAnul, "
                            "d.nProdCant, d.nProdPrecUnit, d.nDscto, p.sProdDescCrta, p.cProdCode, p.cCodCatalogo FROM "
                            "OperacionParalelaProducto d, OperacionParalela a, ") +
                     kProductoUnico +
                     " p WHERE d.cOperCode IN (SELECT o.cOperCode FROM OperacionParalela o WHERE 1 = 1" + periodoP +
                     ") AND d.cOperCode = a.cOperCode AND d.cProdCode = p.cProdCode AND a.cDocCodigo <> 0 AND "
                     "a.cOperTipo IN (20, 21, 24)",
                 marcaP);
        if (!q) return false;
        for (; sqlite3_step(q) == SQLITE_ROW; ++fila) {
            const int tipo = sqlite3_column_int(q, 1);
            const QString estado = TextoDe(q, 0);
            const char* etiqueta = "OTROS";
            if (NumeroDe(q, 5) > 0) etiqueta = "ANULACION";
            else if (tipo == 20) etiqueta = estado == "0" ? "O/C ANULADA" : "ORDEN DE CONSUMO";
            else if (tipo == 21)
                etiqueta = estado == "0"   ? "NC ANULADA"
                           : estado == "1" ? "NC SIN LIQUIDAR "
                           : estado == "2" ? "NC LIQUIDADAS"
                                           : "NOTA CONSUMO";
            Texto(fila, 1, TextoDe(q, 4) == "11" ? "NC" : "");
            Texto(fila, 2, TextoDe(q, 2));
            Texto(fila, 3, Numero7(q, 3));
            Texto(fila, 4, TextoDe(q, 9));
            // Voided lines get the text "0" in quantity, price and amount, not a numeric zero; the
            // cell type differs in the file.
            if (estado == "0") {
                for (int c = 5; c <= 7; ++c) Texto(fila, c, "0");
            } else {
                // Here the rounded price also feeds the line's amount, while the consolidated
                // sheet multiplies the stored one. For a price with more than two decimals the two
                // sheets can differ.
                const double precio = Medicion::Centimos(NumeroDe(q, 7)) / 100.0;
                Valor(fila, 5, q, 6);
                Importe(fila, 6, Medicion::ImporteLinea(1, precio, sqlite3_column_double(q, 8)));
                Importe(fila, 7, Linea(q, 6, precio, 8));
            }
            Texto(fila, 8, etiqueta);
        }
        PisoEscrito::Soltar(q);
        ++fila;

        // The valid advance payments.
        q = Leer(QByteArray("SELECT o.cDocSerie, o.cDocCodigo, o.cOperCodeAnul, o.cOperCode, o.cOperTipo, o.cEstado, "
                            "o.nTarjNumb, o.sGlosa, o.nMontoSoles FROM OperacionParalela o WHERE o.cOperTipo IN (22, "
                            "23) AND o.cEstado IN ('1')") +
                     periodoP,
                 marcaP);
        if (!q) return false;
        // The headings are written only if there is at least one payment, so the first step is
        // taken before the loop.
        if (sqlite3_step(q) == SQLITE_ROW) {
            Cabecera(fila++, {"Serie", "Número", "Glosa", "Tarjeta", "Importe"}, 2);
            do {
                Texto(fila, 2, TextoDe(q, 0));
                Texto(fila, 3, Numero7(q, 1));
                Texto(fila, 4, TextoDe(q, 7));
                Texto(fila, 5, TextoDe(q, 6));
                // Negative amounts are shown as zero.
                Importe(fila, 6, Medicion::Centimos(std::max(0.0, NumeroDe(q, 8))));
                Texto(fila, 8, NumeroDe(q, 2) > 0 ? "ANULACION" : sqlite3_column_int(q, 4) == 22 ? "PADE " : "PADV ");
                ++fila;
            } while (sqlite3_step(q) == SQLITE_ROW);
        }
        PisoEscrito::Soltar(q);

        // The liquidated payments of the period and of days gone by.
        const struct {
            int tipo;
            bool anteriores;
            const char* etiqueta;
        } liquidados[] = {{22, false, "PADE LIQ Dia"},
                          {22, true, "PADE LIQ Dias anteriores"},
                          {23, false, "PADV LIQ Dia"},
                          {23, true, "PADV LIQ Dias anteriores"}};
        // Each entry writes its own block, in table order. Those of days gone by are closed rows
        // whose related operation falls in the period; the others fall in the period themselves.
        // The type is the first placeholder in both statements, so it is bound ahead of the mark.
        for (const auto& b : liquidados) {
            q = b.anteriores
                    ? Leer(
                          "SELECT cDocSerie, cDocCodigo, cOperCode, cOperTipo, nTarjNumb, sGlosa, nMontoSoles FROM "
                          "OperacionParalela WHERE cOperTipo = ? AND cOperFlagAbierto = 0 AND cEstado IN ('2') AND "
                          "cOperCodeRela IN (SELECT o.cOperCode FROM OperacionParalela o WHERE 1 = 1" +
                              periodoP + ") AND cOperCodeAnul = 0",
                          QVariantList{b.tipo} + marcaP)
                    : Leer(
                          "SELECT o.cDocSerie, o.cDocCodigo, o.cOperCode, o.cOperTipo, o.nTarjNumb, o.sGlosa, "
                          "o.nMontoSoles FROM OperacionParalela o WHERE o.cOperTipo = ? AND o.cEstado IN ('2') AND "
                          "o.cOperCodeAnul = 0" +
                              periodoP,
                          QVariantList{b.tipo} + marcaP);
            if (!q) continue;
            // Both blocks of type 22 are preceded by a blank row, even when they have no rows;
            // those of type 23 follow on directly.
            if (b.tipo == 22) ++fila;
            for (; sqlite3_step(q) == SQLITE_ROW; ++fila) {
                Texto(fila, 2, TextoDe(q, 0));
                Texto(fila, 3, Numero7(q, 1));
                Texto(fila, 4, TextoDe(q, 5));
                Texto(fila, 5, TextoDe(q, 4));
                // Written as text, unlike the amounts of the valid payments above, which are
                // numeric cells.
                Texto(fila, 6, Medicion::TextoImporte(Medicion::Centimos(sqlite3_column_double(q, 6))));
                Texto(fila, 8, b.etiqueta);
            }
            PisoEscrito::Soltar(q);
        }

        // The voided sales, then the voided advance operations but orders,
        // notes and liquidations.
        if (!Ventas(periodo, marca, true, fila)) return false;
        q = Leer(QByteArray("SELECT o.cEstado, o.cOperTipo, o.cDocSerie, o.cDocCodigo, o.cDocTipo, o.cOperCodeAnul, "
                            "o.sGlosa, o.nMontoSoles FROM OperacionParalela o WHERE o.cOperCodeAnul <> 0 AND NOT "
                            "o.cOperTipo IN (20, 21, 24)") +
                     periodoP,
                 marcaP);
        if (!q) return false;
        for (; sqlite3_step(q) == SQLITE_ROW; ++fila) {
            const int tipo = sqlite3_column_int(q, 1);
            Texto(fila, 2, TextoDe(q, 2));
            Texto(fila, 3, Numero7(q, 3));
            Texto(fila, 4, TextoDe(q, 6));
            Valor(fila, 6, q, 7);
            Texto(fila, 8, tipo == 22 ? "PADE ANULADO" : tipo == 23 ? "PADV   ANULADO" : "OTROS");
        }
        PisoEscrito::Soltar(q);
        return true;
    }

    PisoEscrito m_piso;
    lxw_workbook* m_libro = nullptr;
    // The sheet now being written. It belongs to the workbook, and each sheet method must set it
    // before using any writer.
    lxw_worksheet* m_hoja = nullptr;
};

// The parts of a workbook that hold what it shows (the moment it was made
// aside), as its file keeps them.
QStringList Partes(const QString& ruta) {
    // The order fixes the part number printed on a mismatch, 0 being the workbook part. The
    // opening bracket is escaped because unzip takes brackets in a name as a pattern.
    QStringList r;
    for (const char* parte : {"xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml",
                              "xl/worksheets/sheet2.xml", "docProps/app.xml", "[Content_Types].xml"})
        r << LibroXlsx::Parte(ruta, QString::fromLatin1(parte).replace("[", "\\["));
    return r;
}

constexpr int kVeces = 9;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before the database is created or opened, so that whatever reads these variables finds
    // the temporary folder.
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "base local: %s\n", qPrintable(error));
        return 2;
    }
    Poblar(20000);
    if (!LibroXlsx::Disponible()) {
        std::fprintf(stderr, "sin unzip: el libro del piso no se puede comparar\n");
        return 2;
    }
    LibroDesnudo desnudo;
    // The connection is opened once, outside the timed stretch, so its cost never counts against
    // the floor. Exit code 2 means the bench could not be set up; 1 means it ran and failed.
    if (!desnudo.Abrir(base)) return 2;

    // The export and its floor in turns, the first run of each unmeasured
    // and compared.
    const QString ruta = QDir(dir.path()).filePath("x1.xlsx"), rutaPiso = QDir(dir.path()).filePath("piso.xlsx");
    std::vector<double> exportacion, piso;
    bool escrito = true, hecho = true, igual = true;
    int celdas = 0;
    // Turn -1 warms up and compares without being measured; nine measured turns follow. Taking
    // turns spreads any drift of the machine over both sides alike.
    for (int i = -1; i < kVeces; ++i) {
        QFile::remove(ruta);
        QFile::remove(rutaPiso);
        QElapsedTimer r;
        r.start();
        LibroX1 libro;
        // The old value of escrito comes last, so the export always runs and one failure sticks to
        // the end. A workbook that could not be built is not written.
        escrito = ConstruirLibroX1(libro) && EscribirLibroX1(libro, ruta) && escrito;
        const double msExportacion = r.nsecsElapsed() / 1e6;
        // Counted after the export's time is taken and before the clock restarts, so it weighs on
        // neither side.
        celdas = int(libro.detallado.celdas.size() + libro.consolidado.celdas.size());
        r.restart();
        hecho = desnudo.Escribir(rutaPiso) && hecho;
        const double msPiso = r.nsecsElapsed() / 1e6;
        if (i < 0) {
            const QStringList a = Partes(ruta), b = Partes(rutaPiso);
            // An empty part counts as a difference, so two files that could not be read do not
            // pass as equal.
            for (int k = 0; k < a.size(); ++k)
                if (a[k] != b[k] || a[k].isEmpty()) {
                    igual = false;
                    std::printf("  el piso no escribió lo mismo: parte %d (%lld / %lld bytes)\n", k,
                                qlonglong(a[k].size()), qlonglong(b[k].size()));
                    // With this variable set, the folder outlives the run and both workbooks can
                    // be opened and compared by hand.
                    if (qEnvironmentVariableIsSet("VELQAPOS_GUARDAR")) dir.setAutoRemove(false);
                }
            continue;
        }
        exportacion.push_back(msExportacion);
        piso.push_back(msPiso);
    }
    std::printf("celdas: %d\n", celdas);
    // The last argument is the limit: the export may take at most twice the floor's time.
    const bool bien =
        Medicion::Informar("libro X-1 (20.000 filas)", Medicion::Resumir(exportacion), Medicion::Resumir(piso), 2.0);
    if (!escrito) std::printf("  el libro no se escribió\n");
    if (!hecho) std::printf("  el piso no se hizo entero\n");
    if (!igual) std::printf("  carpeta: %s\n", qPrintable(dir.path()));
    // The conditional binds more loosely than the &&, so 0 is returned only when all four hold; a
    // fast run that wrote a different workbook still fails.
    return bien && escrito && hecho && igual ? 0 : 1;
}
