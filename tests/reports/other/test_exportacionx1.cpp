// The X-1 workbook: a small shift exported and the .xlsx read back cell by
// cell (sheet order, widths, page set-up, texts against numbers), the opener
// recorded; the block layout and the failures on the cells worked out.
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "LibroXlsx.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "reports/other/ExportacionX1.h"
#include "ui/Avisos.h"

namespace {

using LibroXlsx::Celdas;
using LibroXlsx::Compartidas;
using LibroXlsx::Parte;

// T and N build the expected values of the tables below: T gives a string, N a double, so each
// entry also states whether its cell must come back as text or as a number. T decodes UTF-8
// because some of the labels carry accents.
QVariant T(const char* s) { return QVariant(QString::fromUtf8(s)); }
QVariant N(double d) { return QVariant(d); }

// A shift since the last closing (watermarks 10 and 50) at a till whose
// products stand in two warehouses.
struct Turno {
    // A member, so the station is ready before the constructor body runs its inserts and lives as
    // long as the shift. The tests reach its clock, messages, opened addresses and work folder
    // through t.e.
    EstacionPrueba e;
    Turno() {
        // The first mark is set against cOperID of the sales, so row 5 is out and 11 onwards are
        // in. The second is set against cOperCode of the parallel operations, so 40 is out and 51
        // onwards are in.
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cOperId = 10, cOperIdP = 50");
        // Product 1 has one row per warehouse on purpose: a query joining on cProdCode alone would
        // list its sale twice.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit) VALUES "
                   "('A1', 1, 'GASEOSA', 10), ('A2', 1, 'GASEOSA', 10), ('A1', 2, 'FICHA', 2)");
        // Only product 1 sits on a key. FICHA has none, and must still appear in the consolidated
        // sales.
        e.Ejecutar(cnnLocal,
                   "UPDATE ConfiguracionTeclado SET sTeclDesc = 'F1 GASEOSA', cProdCode = 1 WHERE cTeclCode = 1");
        // Inserts one sales row. A row with product 0 is a payment row and carries 20 soles; a row
        // with a product carries quantity and price but no amount. Discount and dollar amounts are
        // 0 throughout.
        const auto Op = [&](int id, int codigo, int tipo, const char* doc, int numero, int producto, double cant,
                            double precio, const char* emisor, int anula, int codigoAnulado) {
            e.Ejecutar(
                cnnLocal,
                "INSERT INTO Operacion (cOperID, cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, "
                "cProdCode, nProdCant, nProdPrecUnit, nDscto, nMontoSoles, nMontoDolares, nVueltoDolares, "
                "cEmisor, cOperFlagAnula, cOperCodeAnula) VALUES (?, ?, ?, ?, 'B001', ?, ?, ?, ?, 0, ?, 0, 0, ?, ?, ?)",
                {id, codigo, tipo, doc, numero, producto, cant, precio, producto == 0 ? 20.0 : 0.0, emisor, anula,
                 codigoAnulado});
        };
        // Were this row let in, GASEOSA would total 9 units in the consolidated sheet instead of
        // the 2 expected in B4.
        Op(5, 90, 1, "02", 40, 1, 7, 10, "", 0, 0);       // closed before the watermark
        Op(11, 101, 1, "02", 45, 1, 2, 10, "", 0, 0);     // a cash sale
        // Shares code 101 and document 45 with the sale above. Its 20 soles are the "Total en
        // soles" of C23, and it makes no detailed line: the row after document 45 is document 47.
        Op(12, 101, 1, "02", 45, 0, 0, 0, "", 0, 0);      // its payment row
        // Being voided, this ticket is left out of the sale lines and expected in row 17 instead.
        // In the consolidated sheet its 3 units still count: 3 - 3 + 1 leaves the single FICHA of
        // B3.
        Op(13, 102, 2, "01", 46, 2, 3, 2, "VISA", 0, 0);  // a card sale later voided
        // The last argument, 102, is the code of the ticket voided, and the quantity is negative:
        // -3 at 2 gives the -6 of G4.
        Op(14, 103, 1, "02", 47, 2, -3, 2, "", 1, 102);   // the void
        Op(15, 104, 4, "02", 48, 2, 1, 2, "", 0, 0);      // type 4
        // Inserts one parallel operation; series, gloss and card number are the same for all of
        // them. anul and rela hold the code of another operation, or 0 for none.
        const auto Par = [&](int codigo, int tipo, const char* estado, const char* doc, int numero, double monto,
                             int anul, int abierto, int rela) {
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cDocSerie, cDocCodigo, "
                       "nMontoSoles, sGlosa, nTarjNumb, cOperCodeAnul, cOperFlagAbierto, cOperCodeRela) "
                       "VALUES (?, ?, ?, ?, 'P001', ?, ?, 'GLOSA', '00000007', ?, ?, ?)",
                       {codigo, tipo, estado, doc, numero, monto, anul, abierto, rela});
        };
        // Its own amount is 0: the 68 expected in C17 comes from its two product lines, 18 + 50.
        Par(51, 20, "1", "10", 12, 0, 0, 1, 0);        // O/C
        Par(52, 22, "1", "12", 13, 1234.5, 0, 1, 0);   // valid PADE
        // rela points to operation 55, the liquidation inserted below, and the row is expected as
        // "PADE LIQ Dia".
        Par(53, 22, "2", "12", 14, 1234.5, 0, 1, 55);  // liquidated PADE
        Par(54, 23, "0", "13", 15, 1234.5, 56, 1, 0);  // voided PADV
        Par(55, 24, "1", "14", 16, 0, 0, 1, 0);        // liquidation
        // Code 40 lies under the watermark of 50, so the detailed sheet leaves it out, while the
        // consolidated one lists its product in row 13.
        Par(40, 21, "1", "11", 9, 0, 0, 0, 0);         // N/C of a closed day, not liquidated
        // Inserts one product line of a parallel operation. The discount is a QVariant so that a
        // line can store NULL, which a double could not express.
        const auto Linea = [&](int codigo, const char* almacen, int producto, double cant, double precio,
                               QVariant dscto) {
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                       "nProdPrecUnit, nDscto) VALUES (?, ?, ?, ?, ?, ?)",
                       {codigo, almacen, producto, cant, precio, dscto});
        };
        // The percentage is stored negative: 10 less 10 % is the 9 of F9, and 2 units make the 18
        // of G9.
        Linea(51, "A1", 1, 2, 10, -10);         // 10 % off, as the registers store it
        // The price of 5 differs from the 2 in Producto, so the expected 10 x 5 = 50 shows that
        // the line's own price is used.
        Linea(51, "A1", 2, 10, 5, QVariant());  // no percentage: counts as 0
        Linea(40, "A1", 2, 4, 2, 0);
    }
};

}  // namespace

// Each test sets up its own station, so none depends on rows left by another. The first goes
// through the written file and names cells as "D3"; the other two mostly inspect the LibroX1 in
// memory, where Celda takes row then column, both from 1, so Celda(1, 4) is D1.
class TestExportacionX1 : public QObject {
    Q_OBJECT
private slots:
    // The shift exported: the file read back and opened.
    void libroLeido() {
        // Reading the file back needs the unzip tool, so its absence skips this test rather than
        // failing it. The other tests do not unpack a workbook and run regardless.
        if (!LibroXlsx::Disponible()) QSKIP("Sin unzip para leer el libro");
        Turno t;
        // Must be set before the export, since the file name checked below is made from this date
        // and time.
        t.e.reloj.ahora = QDateTime(QDate(2026, 12, 12), QTime(18, 5, 9));
        QString ruta;
        const Desenlace exportado = ExportaX1aExcel(&ruta);
        QVERIFY(exportado.Grabado());
        QVERIFY(exportado.avisos.isEmpty());
        QCOMPARE(ruta, QDir(t.e.carpetaTrabajo()).filePath("ReporteX1_20261212_180509.xlsx"));
        // Called before looking at the messages, so that a notice still waiting to be shown would
        // be counted too.
        MostrarAvisosDebidos();
        QVERIFY(t.e.mensajes.mostrados.isEmpty());
        // Comparing the whole list also proves that the workbook was opened exactly once.
        QCOMPARE(t.e.procesos.urls, QStringList{QUrl::fromLocalFile(ruta).toString()});

        const QString libro = Parte(ruta, "xl/workbook.xml");
        // Captures the sheet names in workbook order. The trailing space belongs to each name, and
        // the quoted ranges checked below must repeat it or they would refer to no sheet.
        QRegularExpression hojas("<sheet name=\"([^\"]*)\"");
        QStringList nombres;
        for (auto it = hojas.globalMatch(libro); it.hasNext();) nombres << it.next().captured(1);
        QCOMPARE(nombres, (QStringList{"Reporte X - Consolidado ", "Reporte X - Detallado "}));
        QVERIFY(libro.contains("'Reporte X - Detallado '!$1:$5"));
        QVERIFY(libro.contains("'Reporte X - Consolidado '!$1:$5"));

        // An .xlsx text cell normally holds an index into this shared table, so the sheets cannot
        // be turned into texts without it.
        const QStringList compartidas = Compartidas(Parte(ruta, "xl/sharedStrings.xml"));
        const QString consolidado = Parte(ruta, "xl/worksheets/sheet1.xml");
        const QString detallado = Parte(ruta, "xl/worksheets/sheet2.xml");
        for (const QString& hoja : {consolidado, detallado}) {
            QVERIFY(hoja.contains("orientation=\"portrait\""));
            QVERIFY(
                hoja.contains("<pageMargins left=\"0.3\" right=\"0.3\" top=\"0.5\" bottom=\"0.5\" header=\"0.1\" "
                              "footer=\"0.1\"/>"));
            // In header codes &R starts the right-hand section, &6 sets the font size and &P is
            // the page number, each & being escaped in XML. A text beginning with a digit right
            // after &6 would be read as part of the size.
            QVERIFY(hoja.contains("<oddHeader>&amp;R&amp;6VelqaPos - Caja Registradora</oddHeader>"));
            QVERIFY(hoja.contains(QString::fromUtf8("<oddFooter>&amp;R&amp;6página &amp;P</oddFooter>")));
        }
        QVERIFY(consolidado.contains("tabSelected=\"1\""));
        QVERIFY(!detallado.contains("tabSelected=\"1\""));
        // A width of 25 characters is stored with its cell padding: with digits 7 pixels wide, (25
        // x 7 + 5) / 7 cut down to a 256th is 25.7109375. The 30 of the next check becomes
        // 30.7109375 the same way.
        QVERIFY(detallado.contains("<col min=\"4\" max=\"4\" width=\"25.7109375\""));
        QVERIFY(consolidado.contains("<col min=\"1\" max=\"1\" width=\"30.7109375\""));

        // The maps go from cell name to value, and a cell without a value has no entry, which the
        // checks for empty rows rely on.
        const auto d = Celdas(detallado, compartidas);
        const auto c = Celdas(consolidado, compartidas);
        // Detailed: the sale line (listed once though its product stands in
        // two warehouses), the void's own line, the type-4 line; the O/C
        // lines at their net price; the valid PADE; the liquidated PADE as a
        // formatted text after its empty row; the voided card sale; the
        // voided PADV as a number.
        const QMap<QString, QVariant> esperadoD{{"D1", T("Operaciones de Venta ")},
                                                {"C2", T("Número")},
                                                {"H2", T("Operación")},
                                                {"A3", T("BOL")},
                                                {"B3", T("B001")},
                                                {"C3", T("0000045")},
                                                {"D3", T("GASEOSA")},
                                                {"E3", N(2)},
                                                {"F3", N(10)},
                                                {"G3", N(20)},
                                                {"H3", T("VTA EN EFECTIVO")},
                                                {"C4", T("0000047")},
                                                {"E4", N(-3)},
                                                {"G4", N(-6)},
                                                {"H4", T("ANULACION")},
                                                {"H5", T("OTROS")},
                                                {"D7", T("Operaciones Paralelas ")},
                                                {"A8", T("Tipo Doc.")},
                                                {"C9", T("0000012")},
                                                {"D9", T("GASEOSA")},
                                                {"E9", N(2)},
                                                {"F9", N(9)},
                                                {"G9", N(18)},
                                                {"H9", T("ORDEN DE CONSUMO")},
                                                {"E10", N(10)},
                                                {"F10", N(5)},
                                                {"G10", N(50)},
                                                {"B12", T("Serie")},
                                                {"F12", T("Importe")},
                                                {"C13", T("0000013")},
                                                {"D13", T("GLOSA")},
                                                {"E13", T("00000007")},
                                                {"F13", N(1234.5)},
                                                {"H13", T("PADE ")},
                                                {"F15", T("1,234.50")},
                                                {"H15", T("PADE LIQ Dia")},
                                                {"A17", T("FAC")},
                                                {"C17", T("0000046")},
                                                {"E17", N(3)},
                                                {"G17", N(6)},
                                                {"H17", T("VOUCHER Anulada ")},
                                                {"F18", N(1234.5)},
                                                {"H18", T("PADV   ANULADO")}};
        // Presence is checked first so that a missing cell fails with its name instead of as a
        // comparison with an invalid value.
        for (auto it = esperadoD.cbegin(); it != esperadoD.cend(); ++it) {
            QVERIFY2(d.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(d.value(it.key()), it.value());
        }
        // Rows 6, 11, 14 and 16 separate the blocks, and row 19 is the one after the last line. A
        // and H are the outer columns of the listing.
        for (const char* vacia : {"A6", "H6", "A11", "H11", "A14", "H14", "A16", "H16", "A19"})
            QVERIFY2(!d.contains(vacia), vacia);
        // The PADE block starts in column B and leaves G unused, in its header row as well as in
        // its data.
        QVERIFY(!d.contains("A12") && !d.contains("G12") && !d.contains("A13") && !d.contains("G13"));

        // Consolidated: sales by key (products on no key first), the O/C
        // items, the notes not liquidated whatever their day, the totals.
        const QMap<QString, QVariant> esperadoC{{"A1", T("Operaciones de Venta ")},
                                                {"D2", T("Sub-Total")},
                                                {"A3", T("FICHA")},
                                                {"B3", N(1)},
                                                {"C3", N(2)},
                                                {"D3", N(2)},
                                                {"A4", T("GASEOSA")},
                                                {"B4", N(2)},
                                                {"C4", N(10)},
                                                {"D4", N(20)},
                                                {"A6", T("Ordenes de Consumo ")},
                                                {"A7", T("Articulo")},
                                                {"A8", T("FICHA")},
                                                {"B8", N(10)},
                                                {"C8", N(5)},
                                                {"D8", N(50)},
                                                {"A9", T("GASEOSA")},
                                                {"B9", N(2)},
                                                {"C9", N(9)},
                                                {"D9", N(18)},
                                                {"A11", T("Articulos en N/C sin Liquidar ")},
                                                {"A12", T("Articulo")},
                                                {"A13", T("FICHA")},
                                                {"B13", N(4)},
                                                {"C13", N(2)},
                                                {"D13", N(8)},
                                                {"A15", T("TOTALES ")},
                                                {"B16", T("O/C")},
                                                {"C16", T("0000012")},
                                                {"C17", N(68)},
                                                {"B18", T("Total en vouchers tickets")},
                                                {"C18", N(0)},
                                                {"B19", T("Total en efectivo en vouchers")},
                                                {"B20", T("Total solo voucher")},
                                                {"B21", T("Total en voucher en liquidacion")},
                                                {"B22", T("Total en dolares")},
                                                {"C22", N(0)},
                                                {"B23", T("Total en soles")},
                                                {"C23", N(20)}};
        // Only the listed cells are compared. Rows 19 to 21 have their labels checked but not
        // their amounts.
        for (auto it = esperadoC.cbegin(); it != esperadoC.cend(); ++it) {
            QVERIFY2(c.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(c.value(it.key()), it.value());
        }
        QVERIFY(!c.contains("A5") && !c.contains("A10") && !c.contains("A14"));
    }

    // No sale since the closing: title and header, an empty row, the next
    // title in row 4; a failing query of a skipped block keeps the export, one
    // of the consolidated sheet leaves no file and opens nothing.
    void bloquesYFallos() {
        EstacionPrueba e;
        LibroX1 vacio;
        // Works out both sheets in memory and writes no file, so row positions can be checked
        // directly.
        QVERIFY(ConstruirLibroX1(vacio));
        QCOMPARE(vacio.detallado.Celda(1, 4), T("Operaciones de Venta "));
        QCOMPARE(vacio.detallado.Celda(2, 1), T("Tipo Doc."));
        QVERIFY(!vacio.detallado.Celda(3, 4).isValid());
        QCOMPARE(vacio.detallado.Celda(4, 4), T("Operaciones Paralelas "));
        // Rows 6 and 7: the empty rows of the two PADE liquidation blocks.
        QVERIFY(vacio.detallado.celdas.lastKey().first == 5);
        // The totals keep their offsets from this title whatever lies above. In the full shift the
        // title is in row 15 and the dollars in row 22; here they are in rows 5 and 12.
        QCOMPARE(vacio.consolidado.Celda(5, 1), T("TOTALES "));
        QCOMPARE(vacio.consolidado.Celda(6, 3), T("0000000"));
        QCOMPARE(vacio.consolidado.Celda(12, 3), N(0));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // From here on the checks read the messages, folder and opened addresses of t.e, the
        // station of this shift, and no longer those of e.
        Turno t;
        // Renaming the column breaks only the queries that name it, leaving the table and its rows
        // to the other blocks.
        t.e.Ejecutar(cnnLocal, "ALTER TABLE OperacionParalela RENAME COLUMN cOperCodeRela TO cOperCodeRelacion");
        LibroX1 sinBloque2;
        QVERIFY(ConstruirLibroX1(sinBloque2));
        MostrarAvisosDebidos();
        QCOMPARE(t.e.mensajes.mostrados.size(), 2);  // the two "Dias anteriores" blocks told and skipped
        // Row 15 is also where the full shift has its totals, so the skipped blocks of the
        // detailed sheet do not shift the consolidated one.
        QCOMPARE(sinBloque2.consolidado.Celda(15, 1), T("TOTALES "));

        // Cleared so that the next count covers the failed export alone.
        t.e.mensajes.Limpiar();
        t.e.Ejecutar(cnnLocal, "DROP TABLE ConfiguracionTeclado");
        // Filled beforehand so that finding it empty afterwards proves the export cleared it,
        // rather than left it alone.
        QString ruta = "sin tocar";
        QVERIFY(!ExportaX1aExcel(&ruta).Grabado());
        QCOMPARE(ruta, QString());
        MostrarAvisosDebidos();
        // The renamed column is still in force, so the two skipped blocks are told again, and the
        // failure of the consolidated sheet makes the third.
        QCOMPARE(t.e.mensajes.mostrados.size(), 3);
        QVERIFY(QDir(t.e.carpetaTrabajo()).entryList({"*.xlsx"}).isEmpty());
        QVERIFY(t.e.procesos.urls.isEmpty());
    }

    // Labels of sale lines: voids, liquidations with and without issuer.
    void etiquetas() {
        EstacionPrueba e;
        e.Ejecutar(
            cnnLocal,
            "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit) VALUES ('A1', 1, 'X', 1)");
        // A void code turns a type 1 line into "ANULACION", but a type 3 line keeps its
        // liquidation label even with code 99. An issuer of one blank counts as none, giving the
        // label without "con voucher". The trailing spaces are part of the labels.
        const struct {
            int tipo;
            const char* emisor;
            int codigoAnula;
            const char* etiqueta;
        } casos[] = {{1, "", 99, "ANULACION"},     {3, "VISA", 99, "LIQUIDACION con voucher "},
                     {3, " ", 0, "LIQUIDACION  "}, {2, "", 0, "VOUCHER"},
                     {5, "", 0, "PAGO"},           {4, "", 0, "OTROS"}};
        // Serves as operation code and document number at once. A braced list is evaluated left to
        // right, so ++fila comes first and the later fila sees the new value: 1 and 1, then 2 and
        // 2, up to 6.
        int fila = 0;
        for (const auto& c : casos)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocCodigo, cProdCode, nProdCant, "
                       "nProdPrecUnit, cEmisor, cOperCodeAnula) VALUES (?, ?, '02', ?, 1, 1, 1, ?, ?)",
                       {++fila, c.tipo, fila, c.emisor, c.codigoAnula});
        // Ticket 50 of type 4, voided by ticket 51: the void's own line is an
        // "ANULACION" sale line, the voided one "OTROS Anulados".
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocCodigo, cProdCode, nProdCant, "
                   "nProdPrecUnit, cOperFlagAnula, cOperCodeAnula) VALUES (50, 4, '02', 50, 1, 1, 1, 0, 0), "
                   "(51, 1, '02', 51, 1, -1, 1, 1, 50)");
        LibroX1 l;
        QVERIFY(ConstruirLibroX1(l));
        // Sale lines start in row 3, under title and header, so the six cases fill rows 3 to 8 in
        // the order inserted and the void of ticket 50 falls in row 9.
        for (int i = 0; i < int(std::size(casos)); ++i) QCOMPARE(l.detallado.Celda(3 + i, 8), T(casos[i].etiqueta));
        QCOMPARE(l.detallado.Celda(9, 3), T("0000051"));
        QCOMPARE(l.detallado.Celda(9, 8), T("ANULACION"));
        // Gathers the texts of column H below the sale lines, in row order. Comparing the full
        // list shows that the voided ticket appears once, after the heading of the parallel
        // operations, and that nothing else is labelled there.
        QStringList anuladas;
        for (auto it = l.detallado.celdas.cbegin(); it != l.detallado.celdas.cend(); ++it)
            if (it.key().second == 8 && it.key().first > 9) anuladas << it.value().toString();
        QCOMPARE(anuladas, (QStringList{QString::fromUtf8("Operación"), "OTROS Anulados"}));
    }
};

// Supplies main, which creates the application and runs the private slots. The .moc file is
// included below because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestExportacionX1)
#include "test_exportacionx1.moc"
