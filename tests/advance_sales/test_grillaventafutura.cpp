// The item grids of the advance-sale workspace: the totals of a line and of
// the grid, the checks of a typed cell (through the row store the grid
// edits) and the product look-ups by code and by catalogue code against a
// real local database.
#include <QTest>

#include "Prueba.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/Globales.h"

namespace {

// One line with a product, quantity, price, sign and percentage.
int Linea(GrillaVentaFutura& g, const QVariant& cantidad, const QString& precio, const QString& signo,
          const QString& porcentaje, const QString& servicio = "NO") {
    ModeloGrillaVentaFutura* f = g.Filas();
    const int fila = g.AgregarLinea();
    f->FijarCelda(fila, colCodigo, "000001");
    f->FijarCelda(fila, colCantidad, cantidad);
    f->FijarCelda(fila, colPrecio, precio);
    f->FijarCelda(fila, colSigno, signo);
    f->FijarCelda(fila, colPorcentaje, porcentaje);
    f->FijarCelda(fila, colMarcaServicio, servicio);
    return fila;
}

void Producto(EstacionPrueba& e, int codigo, const QString& catalogo, double precio, int estado = 1, int activo = 1,
              int canje = 0, int servicio = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo) VALUES ('01', ?, ?, ?, ?, ?, ?, ?, 5, ?, ?)",
               {codigo, "PRODUCTO " + QString::number(codigo), "PROD" + QString::number(codigo), precio, estado, activo,
                canje, servicio, catalogo});
}

}  // namespace

class PruebaGrillaVentaFutura : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ReiniciarGlobales();
        nIGV = 0.18;
        sPorcServ = "10";
        nTipoCambio = 3.2;
        sAlmacen = "01";
    }

    // Each line's SubTotal, Serv and Igv, and the grid's totals.
    void totales_data() {
        QTest::addColumn<QVariant>("cantidad");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("signo");
        QTest::addColumn<QString>("porcentaje");
        QTest::addColumn<QString>("servicio");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("serv");
        QTest::addColumn<QString>("igv");
        QTest::newRow("servicio SI") << QVariant("1.00") << "128.00"
                                     << "-"
                                     << "0.00"
                                     << "SI"
                                     << "128.00"
                                     << "10.00"
                                     << "18.00";
        QTest::newRow("servicio NO") << QVariant("1.00") << "128.00"
                                     << "-"
                                     << "0.00"
                                     << "NO"
                                     << "128.00"
                                     << "0.00"
                                     << "19.53";
        QTest::newRow("recargo") << QVariant("2.00") << "5.00"
                                 << "+"
                                 << "10.00"
                                 << "NO"
                                 << "11.00"
                                 << "0.00"
                                 << "1.68";
        QTest::newRow("descuento") << QVariant("2.00") << "5.00"
                                   << "-"
                                   << "10.00"
                                   << "NO"
                                   << "9.00"
                                   << "0.00"
                                   << "1.37";
        QTest::newRow("signo vacio descuenta") << QVariant("2.00") << "5.00"
                                               << ""
                                               << "10.00"
                                               << "NO"
                                               << "9.00"
                                               << "0.00"
                                               << "1.37";
        QTest::newRow("cantidad nunca puesta vale 1") << QVariant() << "7.00"
                                                      << "-"
                                                      << "0.00"
                                                      << "NO"
                                                      << "7.00"
                                                      << "0.00"
                                                      << "1.07";
        QTest::newRow("cantidad vacia vale 0") << QVariant(QString()) << "7.00"
                                               << "-"
                                               << "0.00"
                                               << "NO"
                                               << "0.00"
                                               << "0.00"
                                               << "0.00";
        QTest::newRow("separador de miles") << QVariant("1.00") << "1,250.00"
                                            << "-"
                                            << "0.00"
                                            << "NO"
                                            << "1250.00"
                                            << "0.00"
                                            << "190.68";
    }
    void totales() {
        QFETCH(QVariant, cantidad);
        QFETCH(QString, precio);
        QFETCH(QString, signo);
        QFETCH(QString, porcentaje);
        QFETCH(QString, servicio);
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura g(&filas);
        const int fila = Linea(g, cantidad, precio, signo, porcentaje, servicio);
        g.CalculaTotales();
        QTEST(filas.Celda(fila, colSubTotal).toString(), "subtotal");
        QTEST(filas.Celda(fila, colServicio).toString(), "serv");
        QTEST(filas.Celda(fila, colIgv).toString(), "igv");
        QTEST(g.sSoles, "subtotal");
    }

    // Two lines add up; the dollars are the soles over the rate, both
    // without sign; a line with a price that is no number adds nothing.
    void totalesDeLaGrilla() {
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura g(&filas);
        Linea(g, "2.00", "8.00", "-", "0.00");
        Linea(g, "1.00", "16.00", "-", "0.00");
        const int mala = Linea(g, "1.00", "abc", "-", "0.00");
        filas.FijarCelda(mala, colSubTotal, "9.99");
        g.CalculaTotales();
        QCOMPARE(g.sSoles, QString("32.00"));
        QCOMPARE(g.sDolares, QString("10.00"));
        QCOMPARE(filas.Celda(mala, colSubTotal).toString(), QString("9.99"));
        // With no rate the dollar total keeps its text.
        nTipoCambio = 0;
        filas.Borrar(0);
        g.CalculaTotales();
        QCOMPARE(g.sSoles, QString("16.00"));
        QCOMPARE(g.sDolares, QString("10.00"));
        // Deleting every line leaves both totals at 0.00.
        nTipoCambio = 3.2;
        filas.Limpiar();
        g.CalculaTotales();
        QCOMPARE(g.sSoles, QString("0.00"));
        QCOMPARE(g.sDolares, QString("0.00"));
    }

    // A value typed into a cell passes the cell's check before it is stored.
    void celdas_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("mensaje");
        // A fraction of a unit is refused, never rounded.
        const QString fraccion =
            QString::fromUtf8("Cant.: se venden unidades enteras. Ingrese un número entero entre 1 y 9,999,999.");
        QTest::newRow("2.5") << int(colCantidad) << "2.5" << false << "1.00" << fraccion;
        QTest::newRow("3.5") << int(colCantidad) << "3.5" << false << "1.00" << fraccion;
        QTest::newRow("3.00") << int(colCantidad) << "3.00" << true << "3.00"
                              << "";
        // Refused numbers: the column and its range (one bound for every
        // amount of a sale); a value that takes the line or the document
        // past it too.
        const QString cant = QString::fromUtf8("Cant.: ingrese un número entre 1 y 9,999,999.");
        const QString precio = QString::fromUtf8("Prec.Unit.: ingrese un número entre 0.00 y 9,999,999.99.");
        QTest::newRow("cantidad 0") << int(colCantidad) << "0" << false << "1.00" << cant;
        QTest::newRow("cantidad negativa") << int(colCantidad) << "-2" << false << "1.00" << cant;
        QTest::newRow("cantidad texto") << int(colCantidad) << "dos" << false << "1.00" << cant;
        QTest::newRow("cantidad que redondea a 0") << int(colCantidad) << "0.3" << false << "1.00" << cant;
        // A comma that may be a decimal one is no thousands separator: "1,000"
        // is never a thousand; beside a decimal point it is one.
        const QString comas = QString::fromUtf8("Cant.: ingrese un número entero entre 1 y 9,999,999, sin comas.");
        QTest::newRow("cantidad 1,000") << int(colCantidad) << "1,000" << false << "1.00" << comas;
        QTest::newRow("cantidad enorme") << int(colCantidad) << "99,999,999,999" << false << "1.00" << comas;
        QTest::newRow("cantidad 1,000.00") << int(colCantidad) << "1,000.00" << true << "1000.00"
                                           << "";
        QTest::newRow("cantidad nan") << int(colCantidad) << "nan" << false << "1.00" << cant;
        QTest::newRow("cantidad que pasa el tope") << int(colCantidad) << "1000000" << false << "1.00"
                                                   << QString::fromUtf8(
                                                          "Cant.: con ese valor el importe pasa de "
                                                          "9,999,999.99. Ingrese un valor menor.");
        QTest::newRow("cantidad en el tope") << int(colCantidad) << "999999" << true << "999999.00"
                                             << "";
        QTest::newRow("precio 0") << int(colPrecio) << "0" << true << "0.00"
                                  << "";
        QTest::newRow("precio negativo") << int(colPrecio) << "-1" << false << "10.00" << precio;
        QTest::newRow("precio enorme") << int(colPrecio) << "99999999999" << false << "10.00" << precio;
        QTest::newRow("precio inf") << int(colPrecio) << "inf" << false << "10.00" << precio;
        QTest::newRow("subtotal enorme") << int(colSubTotal) << "1e20" << false << ""
                                         << QString::fromUtf8("SubTotal: ingrese un número entre 0.00 y 9,999,999.99.");
        QTest::newRow("porcentaje 100") << int(colPorcentaje) << "100" << true << "100.00"
                                        << "";
        // A percentage as typed, never rounded nor dropped without a word.
        const QString porcentaje = "(+/-) %: ingrese un porcentaje entre 0 y 100.";
        const QString decimales = QString::fromUtf8("(+/-) %: ingrese el porcentaje con dos decimales como máximo.");
        QTest::newRow("porcentaje 12.5") << int(colPorcentaje) << "12.5" << true << "12.50"
                                         << "";
        for (const auto& [malo, texto] : QList<std::pair<QString, QString>>{{"100.01", porcentaje},
                                                                            {"abc", porcentaje},
                                                                            {"-5", porcentaje},
                                                                            {"1e1", porcentaje},
                                                                            {"1.23456", decimales},
                                                                            {"0.001", decimales}})
            QTest::addRow("porcentaje %s", qPrintable(malo)) << int(colPorcentaje) << malo << false << "0.00" << texto;
        QTest::newRow("signo raro") << int(colSigno) << "x" << true << "-"
                                    << "";
    }
    void celdas() {
        QFETCH(int, columna);
        QFETCH(QString, tecleado);
        QFETCH(bool, aceptado);
        QFETCH(QString, guardado);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura g(&filas);
        int pitidos = 0;
        g.Pitido = [&] { ++pitidos; };
        const int fila = Linea(g, "1.00", "10.00", "-", "0.00");
        QCOMPARE(filas.setData(filas.index(fila, columna), tecleado), aceptado);
        QCOMPARE(filas.Celda(fila, columna).toString(), guardado);
        QCOMPARE(pitidos, aceptado ? 0 : 1);
        QCOMPARE(e.mensajes.Ultimo(), mensaje);
    }

    // Nothing but the codes can be typed on a line without a product; a new
    // quantity on a line worth more than 0.50 drops its percentage.
    void reglasDeLinea() {
        EstacionPrueba e;
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura g(&filas);
        int pitidos = 0;
        g.Pitido = [&] { ++pitidos; };
        const int vacia = g.AgregarLinea();
        QVERIFY(!filas.setData(filas.index(vacia, colPrecio), "5"));
        QCOMPARE(pitidos, 1);
        QVERIFY(filas.Celda(vacia, colPrecio).isNull());

        const int cara = Linea(g, "1.00", "0.60", "-", "10.00");
        const int barata = Linea(g, "1.00", "0.50", "-", "10.00");
        QVERIFY(filas.setData(filas.index(cara, colCantidad), "2"));
        QVERIFY(filas.setData(filas.index(barata, colCantidad), "2"));
        QCOMPARE(filas.Celda(cara, colPorcentaje).toString(), QString("0.00"));
        QCOMPARE(filas.Celda(barata, colPorcentaje).toString(), QString("10.00"));
        QCOMPARE(g.sSoles, QString("2.10"));  // 1.20 + 1.00 - 0.10

        // The defaults of a line the cursor left, and its item number.
        const int nueva = g.AgregarLinea();
        g.DefaultsLinea(nueva);
        QCOMPARE(filas.Celda(nueva, colCantidad).toString(), QString("1.00"));
        QCOMPARE(filas.Celda(nueva, colPrecio).toString(), QString("0.00"));
        QCOMPARE(filas.Celda(nueva, colItem).toString(), QString::number(nueva + 1));
    }

    // The product of a code or of a catalogue code fills its line.
    void busquedaDeProductos() {
        EstacionPrueba e;
        sAlmacen = "01";  // the station resets the globals
        Producto(e, 12, "7.7.34", 12.5, 1, 1, 1, 1);
        Producto(e, 13, "1.2.34", 20, 1, 1, 2, 0);
        Producto(e, 14, "9.9", 3, 0, 1);
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura g(&filas);

        // By code: padded to six digits; the product fills the line.
        int fila = g.AgregarLinea();
        QVERIFY(filas.setData(filas.index(fila, colCodigo), "12"));
        QCOMPARE(filas.Celda(fila, colCodigo).toString(), QString("000012"));
        QCOMPARE(filas.Celda(fila, colDescripcion).toString(), QString("PROD12"));
        QCOMPARE(filas.Celda(fila, colPrecio).toString(), QString("12.50"));
        QCOMPARE(filas.Celda(fila, colCanje).toString(), QString("VNTA"));
        QCOMPARE(filas.Celda(fila, colMarcaServicio).toString(), QString("SI"));
        QCOMPARE(filas.Celda(fila, colPuntos).toString(), QString("5"));
        QCOMPARE(g.sSoles, QString("12.50"));
        // A product not enabled: told, nothing filled.
        fila = g.AgregarLinea();
        QVERIFY(filas.setData(filas.index(fila, colCodigo), "14"));
        QCOMPARE(e.mensajes.Ultimo(), QString("El Producto no se encuentra activo."));
        QVERIFY(filas.Celda(fila, colDescripcion).isNull());
        // A code of more than six digits keeps its last six.
        QVERIFY(filas.setData(filas.index(fila, colCodigo), "1000012"));
        QCOMPARE(filas.Celda(fila, colCodigo).toString(), QString("000012"));

        // By catalogue code: the first one that ends with the text.
        fila = g.AgregarLinea();
        QVERIFY(filas.setData(filas.index(fila, colCatalogo), "34"));
        QCOMPARE(filas.Celda(fila, colCodigo).toString(), QString("000012"));
        // None ends with 1.234: found by number, dots left out.
        fila = g.AgregarLinea();
        QVERIFY(filas.setData(filas.index(fila, colCatalogo), "01234"));
        QCOMPARE(filas.Celda(fila, colCodigo).toString(), QString("000013"));
        QCOMPARE(filas.Celda(fila, colCanje).toString(), QString("PTOS"));
        QCOMPARE(filas.Celda(fila, colCatalogo).toString(), QString("1.2.34"));
        // A typed wildcard is a plain character; nothing found is refused.
        e.mensajes.Limpiar();
        fila = g.AgregarLinea();
        QVERIFY(!filas.setData(filas.index(fila, colCatalogo), "%"));
        QVERIFY(!filas.setData(filas.index(fila, colCatalogo), "999"));
        QCOMPARE(e.mensajes.Textos(), (QStringList{"Articulo No Existe...!!!", "Articulo No Existe...!!!"}));
        QVERIFY(filas.Celda(fila, colCodigo).isNull());
    }

    // Sorting: Item and Cod. as numbers, the rest as text.
    void orden() {
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura g(&filas);
        for (const char* item : {"10", "9", "1"}) {
            const int f = g.AgregarLinea();
            filas.FijarCelda(f, colItem, item);
            filas.FijarCelda(f, colDescripcion, QString("D") + item);
        }
        g.Ordenar(colItem, true);
        QCOMPARE(filas.Celda(0, colItem).toString() + filas.Celda(2, colItem).toString(), QString("110"));
        g.Ordenar(colDescripcion, true);
        QCOMPARE(filas.Celda(0, colDescripcion).toString(), QString("D1"));
        QCOMPARE(filas.Celda(1, colDescripcion).toString(), QString("D10"));
        g.Ordenar(colItem, false);
        QCOMPARE(filas.Celda(0, colItem).toString(), QString("10"));
    }
};

QTEST_MAIN(PruebaGrillaVentaFutura)
#include "test_grillaventafutura.moc"
