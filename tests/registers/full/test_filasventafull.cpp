// The full register's item rows and totals without a window: the cell rules
// on a real local database, and the totals and change on the boxes' texts.
#include <QMap>
#include <QTest>
#include <memory>

#include "Prueba.h"
#include "core/Globales.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/TotalesVentaFull.h"

namespace {

using C = FilasVentaFull;

// Inserts one product in the current warehouse, so sAlmacen must be set before the call. The long
// description gets a "LARGO " prefix to tell it from the short one: the grid is expected to show
// "GASEOSA", not "LARGO GASEOSA". Points are fixed at 3, the figure the code test expects in
// column 12.
void Producto(EstacionPrueba& e, int codigo, const QString& corto, double precio, const QString& catalogo,
              int estado = 1, int activo = 1, int servicio = 0, int canje = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cCodCatalogo, cFlagServicio, cFlagCanje, nPuntos) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 3)",
               {sAlmacen, codigo, "LARGO " + corto, corto, precio, estado, activo, catalogo, servicio, canje});
}

// A row of the store from "quantity|price|sign|percentage|service".
void Fila(FilasVentaFull& f, int fila, const QString& datos) {
    // A part left empty or missing gives an empty cell, so "2|10||10|NO" makes a row with no sign.
    // The texts go in through Fijar rather than AceptarEdicion, which lets a test store a quantity
    // such as "x" and see what the totals do with it.
    const QStringList d = datos.split('|');
    f.Fijar(fila, C::ColCodigo, "000001");
    f.Fijar(fila, C::ColCantidad, d.value(0));
    f.Fijar(fila, C::ColPrecio, d.value(1));
    f.Fijar(fila, C::ColSigno, d.value(2));
    f.Fijar(fila, C::ColPorcentaje, d.value(3));
    f.Fijar(fila, C::ColServicio, d.value(4));
}

}  // namespace

// The tests share the station and the global settings but build their own row store and totals, so
// nothing typed in one is seen by the next. A test that needs another product state should add a
// product in initTestCase rather than change one that other rows look up.
class TestFilasVentaFull : public QObject {
    Q_OBJECT
    // One station for the whole program: its products never change.
    std::unique_ptr<EstacionPrueba> m_e;

private slots:
    void initTestCase() {
        // The station comes first because the inserts below run on the local connection. The
        // warehouse is set here as well as in init(), which runs later than this and so too late
        // for the inserts.
        m_e = std::make_unique<EstacionPrueba>();
        EstacionPrueba& e = *m_e;
        sAlmacen = "01";
        Producto(e, 12, "GASEOSA", 3.5, "12.34", 1, 1, 1);
        // Inactive by cProdEstd = 0 while nActivo stays 1, so the "no se encuentra activo" message
        // is tied to the first of the two flags.
        Producto(e, 13, "INACTIVO", 2, "99", 0, 1);
        Producto(e, 14, "CHOCOLATE", 4, "5.432");
        // The catalogue code is a literal "%" and the next statement moves the product to
        // warehouse 02. Typing "%" in warehouse 01 must therefore find nothing, either as a
        // wildcard or as the exact code of another warehouse's product.
        Producto(e, 15, "OTRO ALMACEN", 4, "%");
        e.Ejecutar(cnnLocal, "UPDATE Producto SET cAlmaCode = '02' WHERE cProdCode = 15");
    }
    // Qt Test runs this before each data row as well as each plain test. It clears the message
    // box, so a message left by one row can't satisfy the next, and restores the settings some
    // tests change: importesDeLinea sets sPorcServ and filaVaciaYSinTipoDeCambio sets the rate to
    // 0.
    void init() {
        m_e->mensajes.Limpiar();
        sAlmacen = "01";
        sPorcServ = "10";
        nIGV = 0.18;
        nTipoCambio = 3.5;
    }
    // Ends the station within the test run instead of leaving it to the destruction of the test
    // object.
    void cleanupTestCase() { m_e.reset(); }

    // ---- cell rules ---------------------------------------------------------------

    void reglasDeCelda_data() {
        // Columns are given by number, here and in the "col=text" lists: 1 code, 2 catalogue, 3
        // description, 6 quantity, 7 price, 8 sign, 9 percentage, 10 subtotal, 11 kind, 12 points,
        // 13 service. Moving a column in FilasVentaFull means changing these numbers too. An entry
        // such as "3=" expects the cell to be empty.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("previo");  // "col=text;..." set before
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<QString>("esperado");  // "col=text;..." after
        QTest::addColumn<QString>("mensaje");
        // A code typed as "12" is padded to six digits and fills the rest of the row from the
        // product: quantity 1.00, price 3.50, sign "-" with 0.00 per cent, and so a subtotal of 1
        // x 3.50 = 3.50.
        QTest::newRow("codigo") << 1 << ""
                                << "12" << true
                                << "1=000012;2=12.34;3=GASEOSA;6=1.00;7=3.50;8=-;9=0.00;11=VNTA;12=3;13=SI;10=3.50"
                                << "";
        // Six digits is a minimum width, not a limit: the seventh digit is kept, so 1000012 is not
        // cut down to product 12.
        QTest::newRow("codigo de siete cifras") << 1 << ""
                                                << "1000012" << true << "1=000012;3="
                                                << "";
        // An unknown code is accepted without a message and leaves the description empty, unlike
        // an unknown catalogue code, which is refused with one.
        QTest::newRow("codigo inexistente") << 1 << ""
                                            << "77" << true << "1=000077;3="
                                            << "";
        // The edit is accepted even though a message is shown, and the product's description is
        // not brought in.
        QTest::newRow("inactivo") << 1 << ""
                                  << "13" << true << "1=000013;3="
                                  << "El Producto no se encuentra activo.";
        // The end of a catalogue code is enough: "34" finds "12.34" and writes the full code back
        // into the cell.
        QTest::newRow("catalogo por su final") << 2 << ""
                                               << "34" << true << "1=000012;2=12.34;3=GASEOSA"
                                               << "";
        // Digits are matched with the points left out, so "5432" finds "5.432". The surcharge of
        // 10.00 already on the row survives the change of product.
        QTest::newRow("catalogo numerico con puntos") << 2 << "8=+;9=10.00"
                                                      << "5432" << true << "1=000014;2=5.432;3=CHOCOLATE;8=+;9=10.00"
                                                      << "";
        QTest::newRow("comodin solo se iguala a si mismo") << 2 << ""
                                                           << "%" << false << "1=;3="
                                                           << "Articulo No Existe...!!!";
        // Read as a pattern, "1_.34" would match "12.34"; the underscore has to stand for itself.
        QTest::newRow("comodin guion bajo") << 2 << ""
                                            << "1_.34" << false << "1="
                                            << "Articulo No Existe...!!!";
        // A numeric catalogue code that isn't found clears the description, while the non-numeric
        // one in the next row leaves it as it was. Both are refused with the same message.
        QTest::newRow("catalogo numerico inexistente") << 2 << "3=ALGO"
                                                       << "999" << false << "3="
                                                       << "Articulo No Existe...!!!";
        QTest::newRow("catalogo no numerico") << 2 << "3=ALGO"
                                              << "XYZ" << false << "3=ALGO"
                                              << "Articulo No Existe...!!!";
        // A row without a product code takes no quantity, and the refusal is silent.
        QTest::newRow("sin codigo no se escribe") << 6 << ""
                                                  << "2" << false << "6="
                                                  << "";
        // A fraction of a unit is refused, never rounded.
        const QString fraccion =
            QString::fromUtf8("Cant.: se venden unidades enteras. Ingrese un número entero entre 1 y 9,999,999.");
        QTest::newRow("cantidad 2.5") << 6 << "1=000012;6=1.00;7=10.00;9=5.00"
                                      << "2.5" << false << "6=1.00;9=5.00" << fraccion;
        QTest::newRow("cantidad 3.5") << 6 << "1=000012;6=1.00;7=10.00"
                                      << "3.5" << false << "6=1.00" << fraccion;
        QTest::newRow("cantidad 3.00") << 6 << "1=000012;7=10.00"
                                       << "3.00" << true << "6=3.00"
                                       << "";
        // Refused numbers: the column and its range (one bound for every
        // amount of a sale); a value that takes the line or the sale past
        // it too.
        const QString cant = QString::fromUtf8("Cant.: ingrese un número entre 1 y 9,999,999.");
        const QString precio = QString::fromUtf8("Prec.Unit.: ingrese un número entre 0.00 y 9,999,999.99.");
        const QString excede =
            QString::fromUtf8(": con ese valor el importe pasa de 9,999,999.99. Ingrese un valor menor.");
        QTest::newRow("cantidad cero") << 6 << "1=000012;6=1.00"
                                       << "0" << false << "6=1.00" << cant;
        QTest::newRow("cantidad negativa") << 6 << "1=000012;6=1.00"
                                           << "-1" << false << "6=1.00" << cant;
        // 0.4 is a fraction too, but being below 1 it gets the range message and not the
        // whole-units one.
        QTest::newRow("cantidad que redondea a 0") << 6 << "1=000012;6=1.00"
                                                   << "0.4" << false << "6=1.00" << cant;
        // A comma that may be a decimal one is no thousands separator: "1,000"
        // is never a thousand; beside a decimal point it is one.
        const QString comas = QString::fromUtf8("Cant.: ingrese un número entero entre 1 y 9,999,999, sin comas.");
        QTest::newRow("cantidad 1,000") << 6 << "1=000012;6=1.00;7=10.00"
                                        << "1,000" << false << "6=1.00" << comas;
        QTest::newRow("cantidad enorme") << 6 << "1=000012;6=1.00;7=10.00"
                                         << "99,999,999,999" << false << "6=1.00" << comas;
        // The decimal point settles that the comma groups thousands. The cell then holds 1000.00,
        // with no separator.
        QTest::newRow("cantidad 1,000.00") << 6 << "1=000012;7=10.00"
                                           << "1,000.00" << true << "6=1000.00"
                                           << "";
        // "1e5" would be 100000 as a number, inside the range, yet exponent notation is refused.
        QTest::newRow("cantidad exponente") << 6 << "1=000012;6=1.00"
                                            << "1e5" << false << "6=1.00" << cant;
        // The quantity is within its own range, but 1,000,000 x 10.00 = 10,000,000.00 goes past
        // the top amount of 9,999,999.99, so the message is about the amount.
        QTest::newRow("cantidad que pasa el tope") << 6 << "1=000012;6=1.00;7=10.00"
                                                   << "1000000" << false << "6=1.00"
                                                   << "Cant." + excede;
        // The same limit reached from the price: 2 x 5,000,000 = 10,000,000.00.
        QTest::newRow("precio que pasa el tope") << 7 << "1=000012;6=2.00;7=1.00"
                                                 << "5000000" << false << "7=1.00"
                                                 << "Prec.Unit." + excede;
        QTest::newRow("precio enorme") << 7 << "1=000012;7=1.00"
                                       << "99,999,999,999" << false << "7=1.00" << precio;
        // Qt converts the text "nan" to a double successfully, and NaN makes both "too small" and
        // "too large" comparisons false, so a range check has to be written so that it still
        // refuses it.
        QTest::newRow("subtotal nan") << 10 << "1=000012;10=1.00"
                                      << "nan" << false << "10=1.00"
                                      << QString::fromUtf8("SubTotal: ingrese un número entre 0.00 y 9,999,999.99.");
        // With a price below one sol the 10 per cent discount must stay on the row: 0.40 less 10
        // per cent is 0.36.
        QTest::newRow("cantidad con precio 0.40") << 6 << "1=000012;7=0.40;9=10.00"
                                                  << "1" << true << "6=1.00;9=10.00"
                                                  << "";
        // The upper bound is included: a full discount is allowed.
        QTest::newRow("porcentaje 100") << 9 << "1=000012"
                                        << "100" << true << "9=100.00"
                                        << "";
        // A percentage as typed, never rounded nor dropped without a word.
        const QString porcentaje = "(+/-) %: ingrese un porcentaje entre 0 y 100.";
        const QString decimales = QString::fromUtf8("(+/-) %: ingrese el porcentaje con dos decimales como máximo.");
        // Each bad text is typed over a valid 5.00, which must still be there afterwards. Rounded
        // to two decimals, 0.001 would turn into 0.00 and the discount would vanish unnoticed.
        for (const auto& [malo, texto] :
             QList<std::pair<QString, QString>>{{"100.01", porcentaje},
                                                {"abc", porcentaje},
                                                {"-5", porcentaje},
                                                {"1,5", QString::fromUtf8("(+/-) %: escriba el número sin "
                                                                          "comas; los decimales van "
                                                                          "después de un punto (por "
                                                                          "ejemplo 12.5).")},
                                                {"1.23456", decimales},
                                                {"0.001", decimales}})
            QTest::addRow("porcentaje %s", qPrintable(malo))
                << 9 << "1=000012;9=5.00" << malo << false << "9=5.00" << texto;
        QTest::newRow("precio negativo") << 7 << "1=000012;7=1.00"
                                         << "-2" << false << "7=1.00" << precio;
        // Zero is a valid price, although it isn't a valid quantity.
        QTest::newRow("precio cero") << 7 << "1=000012;7=1.00"
                                     << "0" << true << "7=0.00"
                                     << "";
        // A sign that isn't recognised becomes "-", a discount.
        QTest::newRow("signo desconocido") << 8 << "1=000012"
                                           << "x" << true << "8=-"
                                           << "";
        // Keeping the percentage would turn a 5 per cent discount into a 5 per cent surcharge,
        // 9.50 into 10.50 on this row, so it goes back to 0.00 and has to be typed again.
        QTest::newRow("recargo anula el porcentaje") << 8 << "1=000012;6=1.00;7=10.00;9=5.00"
                                                     << "+" << true << "8=+;9=0.00"
                                                     << "";
    }
    void reglasDeCelda() {
        QFETCH(int, col);
        QFETCH(QString, previo);
        QFETCH(QString, tecleado);
        QFETCH(bool, aceptado);
        QFETCH(QString, esperado);
        QFETCH(QString, mensaje);
        EstacionPrueba& e = *m_e;
        FilasVentaFull f;
        int recalculos = 0;
        // The starting cells are set before the recalculation callback is attached, so the count
        // below belongs to the edit alone.
        for (const QString& p : previo.split(';', Qt::SkipEmptyParts))
            f.Fijar(0, p.section('=', 0, 0).toInt(), p.section('=', 1));
        TotalesVentaFull t;
        // Stands in for the form, which would recompute its totals when the rows ask for it.
        f.Recalcular = [&] {
            ++recalculos;
            t.CalculaTotales(f);
        };
        QCOMPARE(f.AceptarEdicion(0, col, tecleado), aceptado);
        for (const QString& p : esperado.split(';', Qt::SkipEmptyParts))
            QCOMPARE(f.Texto(0, p.section('=', 0, 0).toInt()), p.section('=', 1));
        // Rows that expect no message compare with an empty text, which relies on init() having
        // cleared the earlier ones.
        QCOMPARE(e.mensajes.Ultimo(), mensaje);
        if (!mensaje.isEmpty()) QCOMPARE(e.mensajes.mostrados.last().icono, Icono::Ninguno);
        // An accepted edit must trigger a recalculation, or the totals would lag behind the cells.
        // Code edits are left out of this check.
        if (aceptado && col != 1) QVERIFY(recalculos > 0);
    }

    // Typing into the grid's empty line appends a row; a refused value takes
    // it away again.
    void lineaVaciaDelGrid() {
        // A new store already has one row, and rowCount() adds the empty line on which the cashier
        // types the next item: 1 + 1 = 2.
        FilasVentaFull f;
        f.Fijar(0, C::ColCodigo, "000012");
        QCOMPARE(f.rowCount(), 2);
        // The quantity is refused because the new line has no product code yet. Filas() must then
        // be back at 1, or a blank row would stay in the sale.
        QVERIFY(!f.setData(f.index(1, C::ColCantidad), "3"));
        QCOMPARE(f.Filas(), 1);
        QVERIFY(f.setData(f.index(1, C::ColCodigo), "12"));
        QCOMPARE(f.Filas(), 2);
        QCOMPARE(f.Texto(1, C::ColDescripcion), QString("GASEOSA"));
        f.PermitirEdicion(false);
        // With editing off the empty line is gone: the count is still 2, but now both are real
        // rows.
        QCOMPARE(f.rowCount(), 2);
        QVERIFY(!f.setData(f.index(0, C::ColCantidad), "3"));
        // The flag stops a view from opening an editor, and setData() refuses the value by itself
        // for callers that don't ask for the flags.
        QVERIFY(!(f.flags(f.index(0, C::ColCantidad)) & Qt::ItemIsEditable));
    }

    void defectosYOrden() {
        FilasVentaFull f;
        f.Dimensionar(3);
        f.Fijar(0, C::ColCodigo, "000020");
        f.Fijar(1, C::ColCodigo, "000003");
        f.Fijar(2, C::ColCodigo, "000100");
        f.Fijar(2, C::ColCantidad, "5.00");
        // The defaults fill empty cells and leave typed ones alone: row 2 keeps its 5.00 while row
        // 1 gets 1.00. The item number is the row's position plus one at this moment.
        for (int i = 0; i < 3; ++i) f.DefectosFila(i);
        QCOMPARE(f.Texto(2, C::ColCantidad), QString("5.00"));
        QCOMPARE(f.Texto(1, C::ColCantidad), QString("1.00"));
        QCOMPARE(f.Texto(1, C::ColPrecio), QString("0.00"));
        QCOMPARE(f.Texto(1, C::ColItem), QString("2"));
        // Item numbers stay with their rows, never renumbered.
        f.BorrarFila(0);
        // Codes are padded with zeros, so ordering them as text also orders them as numbers. Rows
        // 000003 and 000100 remain, still carrying items 2 and 3.
        f.Ordenar(C::ColCodigo);
        QCOMPARE(f.Texto(0, C::ColCodigo), QString("000003"));
        QCOMPARE(f.Texto(1, C::ColItem), QString("3"));
        f.Fijar(0, C::ColDescripcion, "Ñandú");
        f.Fijar(1, C::ColDescripcion, "Nube");
        // "Ñ" must sort after "N". A comparison that ignored the tilde would put "Ñandú" before
        // "Nube" and leave the rows as they were.
        f.Ordenar(C::ColDescripcion);
        QCOMPARE(f.Texto(0, C::ColDescripcion), QString("Nube"));
        // F3 from the empty heading.
        QCOMPARE(f.TituloSigno(), QString());
        QStringList titulos;
        for (int i = 0; i < 3; ++i) {
            f.AlternarTituloSigno();
            titulos << f.headerData(C::ColSigno, Qt::Horizontal).toString();
        }
        QCOMPARE(titulos, (QStringList{"Dscto(S/.)", "Recar(S/.)", "Dscto(S/.)"}));
    }

    // The quick register's 14 columns land in this table's own columns: no
    // false discount, the kind, points and service where the totals and the
    // recording read them.
    void filasDeLaCajaRapida() {
        DetalleVenta d;
        d.nProdCode = 12;
        d.sProdDesc = "GASEOSA";
        d.nCantidad = 2;
        // 125000 céntimos are 1250.00, so two units give the subtotal of 2500.00, written without
        // a thousands separator.
        d.nPrecio = Soles::Centimos(125000);
        d.sTipo = "VNTA";
        d.nPuntos = 3;
        d.servicio = Servicio::Si;
        FilasVentaFull f;
        f.TomarFilasRapida({LineaTraspaso{d, "CAT-1"}});
        QCOMPARE(f.Filas(), 1);
        QCOMPARE(f.Texto(0, C::ColCodigo), QString("000012"));
        QCOMPARE(f.Texto(0, C::ColCatalogo), QString("CAT-1"));
        QCOMPARE(f.Texto(0, C::ColPorcentaje), QString("0.00"));
        QCOMPARE(f.Texto(0, C::ColSigno), QString("-"));
        QCOMPARE(f.Texto(0, C::ColSubTotal), QString("2500.00"));
        // The row is the very line handed over.
        const DetalleVenta l = f.Linea(0);
        QCOMPARE(l.nCantidad, 2);
        QCOMPARE(l.nPrecio, d.nPrecio);
        QCOMPARE(l.servicio, Servicio::Si);
        QCOMPARE(f.Texto(0, C::ColCanje), QString("VNTA"));
        QCOMPARE(f.Texto(0, C::ColPuntos), QString("3"));
        QCOMPARE(f.Texto(0, C::ColServicio), QString("SI"));
        QCOMPARE(f.Texto(0, C::ColItem), QString("1"));
        TotalesVentaFull t;
        // The line carries service, yet the total stays at 2500.00 because service and tax are
        // contained in the price and not added to it.
        t.CalculaTotales(f);
        QCOMPARE(t.nSoles, Soles::Centimos(250000));
    }

    // ---- totals --------------------------------------------------------------------

    void importesDeLinea_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("servicio");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QStringList>("subtotales");  // "subtotal/serv/igv" per row
        QTest::addColumn<QString>("soles");
        // The price includes service and tax, so the net is the amount divided by 1 + 0.10 + 0.18:
        // 128 / 1.28 = 100, which gives 10.00 of service and 18.00 of tax.
        QTest::newRow("con servicio") << 1 << "10" << QStringList{"1|128|-|0|SI"} << QStringList{"128.00/10.00/18.00"}
                                      << "128.00";
        // Without service the divisor is 1.18: 118 / 1.18 = 100, leaving 18.00 of tax.
        QTest::newRow("sin servicio") << 1 << "10" << QStringList{"1|118|-|0|NO"} << QStringList{"118.00/0.00/18.00"}
                                      << "118.00";
        QTest::newRow("o/c con servicio")
            << 4 << "10" << QStringList{"1|128|-|0|SI"} << QStringList{"128.00/10.00/18.00"} << "128.00";
        // For this kind of operation service is 0.00 even though the row says "SI", and the
        // divisor is 1.18 again.
        QTest::newRow("pade sin servicio")
            << 6 << "10" << QStringList{"1|118|-|0|SI"} << QStringList{"118.00/0.00/18.00"} << "118.00";
        // 2 x 10 less 10 per cent is 18.00; 18 / 1.28 = 14.0625, so service is 1.41 and tax 2.53.
        QTest::newRow("descuento") << 1 << "10" << QStringList{"2|10|-|10|SI"} << QStringList{"18.00/1.41/2.53"}
                                   << "18.00";
        QTest::newRow("recargo") << 1 << "10" << QStringList{"2|10|+|10|NO"} << QStringList{"22.00/0.00/3.36"}
                                 << "22.00";
        QTest::newRow("signo vacio descuenta")
            << 1 << "10" << QStringList{"2|10||10|NO"} << QStringList{"18.00/0.00/2.75"} << "18.00";
        // Each line to the cent, the total their sum: the lines printed add
        // to it (29.01, never 29.00 under three lines of 9.67).
        QTest::newRow("lineas redondeadas")
            << 1 << "10" << QStringList{"1|10|-|3.33|NO", "1|10|-|3.33|NO", "1|10|-|3.33|NO"}
            << QStringList{"9.67/0.00/1.48", "9.67/0.00/1.48", "9.67/0.00/1.48"} << "29.01";
        // A service rate that isn't a number counts as 0, so 128 is divided by 1.18 and the tax
        // comes to 19.53.
        QTest::newRow("servicio no numerico")
            << 1 << "diez" << QStringList{"1|128|-|0|SI"} << QStringList{"128.00/0.00/19.53"} << "128.00";
        // A row whose quantity can't be read gets no amounts at all, hence the "//", and adds
        // nothing to the total; the row after it is still worked out.
        QTest::newRow("cantidad no numerica")
            << 1 << "10" << QStringList{"x|10|-|0|NO", "1|5|-|0|NO"} << QStringList{"//", "5.00/0.00/0.76"} << "5.00";
    }
    void importesDeLinea() {
        QFETCH(int, tipo);
        QFETCH(QString, servicio);
        QFETCH(QStringList, filas);
        QFETCH(QStringList, subtotales);
        QFETCH(QString, soles);
        sPorcServ = servicio;
        FilasVentaFull f;
        f.Dimensionar(filas.size());
        for (int i = 0; i < filas.size(); ++i) Fila(f, i, filas[i]);
        TotalesVentaFull t;
        // The data column holds plain numbers, so they are mapped here. A new number in the data
        // needs an entry, since value() returns the enum's zero value for a missing key without
        // complaint.
        static const QMap<int, TipoOperacion> kTipos{
            {1, TipoOperacion::Efectivo}, {4, TipoOperacion::OrdenConsumo}, {6, TipoOperacion::PagoEfectivo}};
        t.tipo = kTipos.value(tipo);
        t.CalculaTotales(f);
        for (int i = 0; i < filas.size(); ++i)
            QCOMPARE(f.Texto(i, C::ColSubTotal) + "/" + f.Texto(i, C::ColServ) + "/" + f.Texto(i, C::ColIgv),
                     subtotales[i]);
        QCOMPARE(TotalesVentaFull::Formatear(t.nSoles), soles);
    }

    // The reset row counts as quantity 1 at price 0; with no rate the dollar
    // total keeps its text.
    void filaVaciaYSinTipoDeCambio() {
        // With a rate of 0 there is nothing to divide by. The 9.99 set beforehand must survive
        // both calculations, even the one that takes the total in soles to 50.00.
        nTipoCambio = 0;
        FilasVentaFull f;
        TotalesVentaFull t;
        t.nDolares = Dolares::Centimos(999);
        t.CalculaTotales(f);
        QCOMPARE(f.Texto(0, C::ColSubTotal), QString("0.00"));
        QCOMPARE(t.nSoles, Soles());
        Fila(f, 0, "1|50|-|0|NO");
        t.CalculaTotales(f);
        QCOMPARE(t.nSoles, Soles::Centimos(5000));
        QCOMPARE(t.nDolares, Dolares::Centimos(999));
    }

    // The cash proposal and the change, step by step as the cashier works.
    void efectivoYVuelto() {
        using Caja = TotalesVentaFull::Caja;
        // The rate is the 3.5 set by init(). The steps build on each other, since the boxes keep
        // their figures between calls, so inserting or reordering one changes the expected values
        // after it.
        FilasVentaFull f;
        Fila(f, 0, "1|100|-|0|NO");
        TotalesVentaFull t;
        auto cajas = [&] {
            return QStringList{
                TotalesVentaFull::Formatear(t.nEfectivoSoles), TotalesVentaFull::Formatear(t.nEfectivoDolares),
                TotalesVentaFull::Formatear(t.nVueltoSoles), TotalesVentaFull::Formatear(t.nVueltoDolares)};
        };
        t.CalculaTotales(f);
        // The whole total is proposed as cash in soles. In dollars it is 100 / 3.5 = 28.57.
        QCOMPARE(cajas(), (QStringList{"100.00", "0.00", "0.00", "0.00"}));
        QCOMPARE(t.nDolares, Dolares::Centimos(2857));
        // 20 dollars cover 70.00 soles, so the proposal in soles drops to the 30.00 still owed.
        // The empty text returned means the entry was accepted.
        QVERIFY(t.Teclear(Caja::EfectivoDolares, "20").isEmpty());
        QCOMPARE(cajas(), (QStringList{"30.00", "20.00", "0.00", "0.00"}));
        // 40 dollars are 140.00 soles, more than the sale: no soles are asked for and 40.00 go
        // back as change.
        QVERIFY(t.Teclear(Caja::EfectivoDolares, "40").isEmpty());
        QCOMPARE(cajas(), (QStringList{"0.00", "40.00", "40.00", "0.00"}));
        // Giving 5 dollars back takes 17.50 soles out of the payment, so that sum is asked for in
        // soles. It balances: 140.00 + 17.50 received, less 40.00 + 17.50 returned, is 100.00.
        QVERIFY(t.Teclear(Caja::VueltoDolares, "5").isEmpty());
        QCOMPARE(cajas(), (QStringList{"17.50", "40.00", "40.00", "5.00"}));
        // A change in dollars as large as the dollars given is no figure to
        // work from: kept as typed, nothing worked out (the screen refuses
        // it, naming the box), never set back to 0.
        QVERIFY(t.Tomar(Caja::VueltoDolares, "40").isEmpty());
        QVERIFY(!t.CajasLegibles());
        // Unlike Teclear, Tomar stores the figure without working out the rest, so the calculation
        // is called separately to show that it leaves the boxes alone while CajasLegibles() is
        // false.
        t.CalculaVuelto();
        QCOMPARE(cajas(), (QStringList{"17.50", "40.00", "40.00", "40.00"}));

        // Cash typed in soles stays until the total changes.
        t.nEfectivoDolares = Dolares();
        t.nVueltoDolares = Dolares();
        t.CalculaTotales(f);
        QVERIFY(t.Teclear(Caja::EfectivoSoles, "150").isEmpty());
        QCOMPARE(cajas(), (QStringList{"150.00", "0.00", "50.00", "0.00"}));
        t.CalculaVuelto();  // entering the box again
        // The total is still 100.00, so recalculating must not replace the 150.00 with a new
        // proposal.
        t.CalculaTotales(f);
        QCOMPARE(t.nEfectivoSoles, Soles::Centimos(15000));
        // A new total discards the typed cash: the boxes go back to 120.00 and no change, not to
        // 150.00 with 30.00 of change.
        f.Fijar(0, C::ColPrecio, "120.00");
        t.CalculaTotales(f);
        QCOMPARE(cajas(), (QStringList{"120.00", "0.00", "0.00", "0.00"}));
    }

    // A liquidation whose advance payments exceed its notes: no cash, the
    // excess as change in soles.
    void liquidacionNegativa() {
        FilasVentaFull f;
        TotalesVentaFull t;
        t.tipo = TipoOperacion::LiquidacionPagos;
        // The total is set directly because a liquidation has no item rows here. CalculaTotales
        // must keep the -20.00 in spite of the empty table and turn it into 20.00 of change.
        t.FijarSoles(Soles::Centimos(-2000));
        t.nEfectivoSoles = t.nVueltoSoles = Soles();
        t.nEfectivoDolares = t.nVueltoDolares = Dolares();
        t.CalculaTotales(f);
        QCOMPARE(t.nEfectivoSoles, Soles());
        QCOMPARE(t.nVueltoSoles, Soles::Centimos(2000));
    }
};

// The moc file is included after this because the Q_OBJECT class is declared in a source file, so
// its generated code has to be compiled here.
QTEST_MAIN(TestFilasVentaFull)
#include "test_filasventafull.moc"
