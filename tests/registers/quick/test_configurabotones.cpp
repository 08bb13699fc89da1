// The key-configuration screen on the offscreen platform: keys shown from
// the table, a product put on a key through the search dialog (also one of
// another warehouse), a key freed, and the quick register showing the result.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Globales.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/frmConfiguraBotonProducto.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Pantallas.h"

namespace {
// The long description is the short one with "LARGA " in front, so a check can tell which of the
// two a caption or box shows. Price and cProdEstd are always 1.
void Producto(EstacionPrueba& e, const QString& almacen, int codigo, const QString& corto) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd) "
               "VALUES (?, ?, ?, ?, 1, 1)",
               {almacen, codigo, "LARGA " + corto, corto});
}

// Updates a row that must already be in ConfiguracionTeclado and leaves cTeclFlagAsig as it was. A
// key prepared here with product 10 therefore reads "10|0" in Fila, while one saved by the screen
// reads "10|1".
void Tecla(EstacionPrueba& e, int tecla, int producto) {
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = ? WHERE cTeclCode = ?", {producto, tecla});
}

// Joins product and flag so one comparison checks both: "0|0" is a key never saved, "11|1" one
// saved with product 11.
QString Fila(EstacionPrueba& e, int tecla) {
    return e
        .Valor(cnnLocal, "SELECT cProdCode || '|' || cTeclFlagAsig FROM ConfiguracionTeclado WHERE cTeclCode = ?",
               {tecla})
        .toString();
}

QColor Color(QPushButton* b) { return b->palette().color(QPalette::Button); }

// Chooses a product in the search dialog the way the dialog hands it back.
void Elegir(frmConfiguraBotonProducto& f, const QStringList& fila) {
    bool visto = false;
    // Set up before the click, because the modal dialog opens and closes within that click; visto
    // then shows that the dialog really appeared.
    AlAbrirseModal<frmBusquedaArticulos>(
        [&f, fila](frmBusquedaArticulos* d) {
            QCOMPARE(d->frmPadre, static_cast<ReceptorBusqueda*>(&f));
            QCOMPARE(d->pOpcion, QString("Producto"));
            // The row goes back in the order code, short description, long description, warehouse,
            // while the dialog is still open.
            d->frmPadre->SeleccionBusqueda(d->pOpcion, fila);
            d->close();
        },
        &visto);
    QTest::mouseClick(f.txtBuscaProductos, Qt::LeftButton);
    QVERIFY(visto);
}

// Exactly 25 characters, the longest caption shown whole. With a 26th, the key shows the first 25
// followed by "..".
const QString k25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
}  // namespace

// Each test has its own EstacionPrueba and sets the global sAlmacen before building the screen,
// since the constructor already fills the captions for that warehouse.
class TestConfiguraBotones : public QObject {
    Q_OBJECT
private slots:
    // Keys shown from the table: the caption rule, only products of the
    // station's warehouse, and the key names of a clicked key.
    void carga() {
        EstacionPrueba e;
        sAlmacen = "01";
        Producto(e, "01", 10, k25);
        Producto(e, "01", 11, k25 + "Z");
        // Product 12 exists only in warehouse 02. Key 24 points to it but must look free, with the
        // caption "Producto24" and empty product boxes.
        Producto(e, "02", 12, "DE OTRO ALMACEN");
        Producto(e, "01", 13, "PAPAS & CHIZITOS");
        Tecla(e, 1, 10);
        Tecla(e, 13, 11);
        Tecla(e, 24, 12);
        Tecla(e, 12, 13);
        frmConfiguraBotonProducto f;
        QCOMPARE(f.windowTitle(), QString("Configurar Botones y Productos"));
        QCOMPARE(f.cmdTecla[1]->text(), k25);
        QCOMPARE(f.cmdTecla[13]->text(), k25 + "..");
        // A single & in a button's text marks a shortcut letter, so the caption doubles it to show
        // one. The product box below keeps the plain text.
        QCOMPARE(f.cmdTecla[12]->text(), QString("PAPAS && CHIZITOS"));
        QCOMPARE(f.cmdTecla[24]->text(), QString("Producto24"));
        QCOMPARE(f.cmdTecla[2]->text(), QString("Producto2"));
        QCOMPARE(Color(f.cmdTecla[1]), frmConfiguraBotonProducto::kColorConProducto);
        QVERIFY(Color(f.cmdTecla[2]) != frmConfiguraBotonProducto::kColorConProducto);
        // 0 means no key has been clicked yet; real keys start at 1.
        QCOMPARE(f.iTeclaActual, 0);

        struct Caso {
            int tecla;
            const char* boton;
            const char* nombre;
            const char* codigo;
            const char* producto;
        };
        // Keys 1 to 12 are named F1 to F12, and from 13 on SHFT+F with the number less 12, so 13
        // is SHFT+F1 and 24 is SHFT+F12. Key 24 comes after a key with a product, which proves
        // that its click empties the boxes.
        const Caso casos[] = {{12, "DEP 12", "F12", "13", "LARGA PAPAS & CHIZITOS"},
                              {13, "DEP 13", "SHFT+F1", "11", "LARGA ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                              {24, "DEP 24", "SHFT+F12", "", ""},
                              {1, "DEP 1", "F1", "10", "LARGA ABCDEFGHIJKLMNOPQRSTUVWXY"}};
        for (const Caso& c : casos) {
            QTest::mouseClick(f.cmdTecla[c.tecla], Qt::LeftButton);
            QCOMPARE(f.iTeclaActual, c.tecla);
            QCOMPARE(f.txtBoton->text(), QString(c.boton));
            QCOMPARE(f.txtTecla->text(), QString(c.nombre));
            QCOMPARE(f.txtCodigoProducto->text(), QString(c.codigo));
            QCOMPARE(f.txtNombreProducto->text(), QString(c.producto));
        }
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // A product chosen in the search is saved on the key; "Quitar Producto"
    // frees it; before any key is clicked nothing changes. The quick
    // register shows the keys from its next opening.
    void asignarYQuitar() {
        EstacionPrueba e;
        sAlmacen = "01";
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Producto(e, "01", 10, "GASEOSA");
        Producto(e, "01", 11, "CANCHITA");
        Tecla(e, 1, 10);
        frmConfiguraBotonProducto f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        // With no key clicked, neither button may write, even with a code in the box: key 1 keeps
        // product 10 and key 5 stays empty, both with flag 0.
        f.txtCodigoProducto->setText("11");
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QTest::mouseClick(f.cmdEliminar, Qt::LeftButton);
        QCOMPARE(Fila(e, 1), QString("10|0"));
        QCOMPARE(Fila(e, 5), QString("0|0"));

        QTest::mouseClick(f.cmdTecla[5], Qt::LeftButton);
        Elegir(f, {"11", "CANCHITA", "LARGA CANCHITA", "01"});
        QCOMPARE(f.txtCodigoProducto->text(), QString("11"));
        QCOMPARE(f.txtNombreProducto->text(), QString("LARGA CANCHITA"));
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QCOMPARE(Fila(e, 5), QString("11|1"));
        QCOMPARE(f.cmdTecla[5]->text(), QString("CANCHITA"));
        QCOMPARE(Color(f.cmdTecla[5]), frmConfiguraBotonProducto::kColorConProducto);

        QTest::mouseClick(f.cmdTecla[1], Qt::LeftButton);
        QCOMPARE(f.txtNombreProducto->text(), QString("LARGA GASEOSA"));
        QTest::mouseClick(f.cmdEliminar, Qt::LeftButton);
        // Freeing a key sets the product to 0 but the flag to 1, so the flag alone does not tell
        // whether the key has a product.
        QCOMPARE(Fila(e, 1), QString("0|1"));
        QCOMPARE(f.cmdTecla[1]->text(), QString("Producto1"));
        QCOMPARE(Color(f.cmdTecla[1]), frmConfiguraBotonProducto::kColorLibre);
        QCOMPARE(f.cmdTecla[1]->font().pointSize(), 8);
        QVERIFY(f.txtNombreProducto->text().isEmpty() && f.txtCodigoProducto->text().isEmpty());

        // Saving with an empty product box frees the key the same way.
        QTest::mouseClick(f.cmdTecla[5], Qt::LeftButton);
        f.txtCodigoProducto->clear();
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QCOMPARE(Fila(e, 5), QString("0|1"));
        // Key 5 gets its product back so that the register below opens with one assigned key and
        // one freed key.
        QTest::mouseClick(f.cmdTecla[5], Qt::LeftButton);
        Elegir(f, {"11", "CANCHITA", "LARGA CANCHITA", "01"});
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // ValidarFecha is a static hook shared by every register, so it is replaced only while one
        // is open here and then put back. The inner block destroys the register before that.
        auto validarAnterior = frmCajaRegistradora::ValidarFecha;
        frmCajaRegistradora::ValidarFecha = [] { return true; };
        {
            frmCajaRegistradora caja;
            QCOMPARE(caja.cmdTecla[5]->text(), QString("CANCHITA"));
            QCOMPARE(caja.aProductoTecla[5], 11);
            QCOMPARE(caja.aProductoTecla[1], 0);
        }
        frmCajaRegistradora::ValidarFecha = validarAnterior;
    }

    // A product that only other warehouses have comes into the station's
    // warehouse (one row when several have it); the key shows it from the
    // next opening.
    void productoDeOtroAlmacen() {
        EstacionPrueba e;
        sAlmacen = "01";
        // The two rows differ in description to reveal which one is taken. The search hands over
        // the row of 03, yet the one that ends up in 01 is "HELADO B", from 02.
        Producto(e, "03", 30, "HELADO");
        Producto(e, "02", 30, "HELADO B");
        Producto(e, "02", 31, "CAFE");
        frmConfiguraBotonProducto f;
        QTest::mouseClick(f.cmdTecla[6], Qt::LeftButton);
        Elegir(f, {"30", "HELADO", "LARGA HELADO", "03"});
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(Fila(e, 6), QString("30|1"));
        // The open screen keeps the free caption although the table already holds product 30.
        QCOMPARE(f.cmdTecla[6]->text(), QString("Producto6"));
        // The inner query sorts by warehouse before joining. No 02 entry is left, so the row was
        // moved to 01 and not copied, and the one of 03 is untouched.
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT group_concat(cAlmaCode || ':' || sProdDescCrta, ',') FROM "
                         "(SELECT * FROM Producto WHERE cProdCode = 30 ORDER BY cAlmaCode)")
                     .toString(),
                 QString("01:HELADO B,03:HELADO"));

        frmConfiguraBotonProducto otra;
        QCOMPARE(otra.cmdTecla[6]->text(), QString("HELADO B"));
        // A key whose product left the warehouse shows as free.
        e.Ejecutar(cnnLocal, "UPDATE Producto SET cAlmaCode = '02' WHERE cProdCode = 30 AND cAlmaCode = '01'");
        // Key 6 still holds 30 in the table; only the product's warehouse has changed, and that is
        // enough to show it as free.
        frmConfiguraBotonProducto tercera;
        QCOMPARE(tercera.cmdTecla[6]->text(), QString("Producto6"));
    }

    // The real search dialog hands the code as listed (not padded) and the
    // long description back into the screen.
    void eleccionEnElDialogoReal() {
        EstacionPrueba e;
        sAlmacen = "01";
        Producto(e, "01", 7, "CANCHITA");
        Producto(e, "01", 8, "GASEOSA");
        frmConfiguraBotonProducto f;
        QTest::mouseClick(f.cmdTecla[3], Qt::LeftButton);
        bool visto = false;
        AlAbrirseModal<frmBusquedaArticulos>(
            [](frmBusquedaArticulos* d) {
                // The text matches CANCHITA and not GASEOSA, leaving one row, which cmdSeleccionar
                // hands back without the test clicking it.
                QTest::keyClicks(d->txtBuscar, "CANCH");
                QTest::mouseClick(d->cmdBuscar, Qt::LeftButton);
                QCOMPARE(d->lvwListado->topLevelItemCount(), 1);
                QTest::mouseClick(d->cmdSeleccionar, Qt::LeftButton);
            },
            &visto);
        QTest::mouseClick(f.txtBuscaProductos, Qt::LeftButton);
        QVERIFY(visto);
        QCOMPARE(f.txtCodigoProducto->text(), QString("7"));
        QCOMPARE(f.txtNombreProducto->text(), QString("LARGA CANCHITA"));
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QCOMPARE(Fila(e, 3), QString("7|1"));
    }

    void abiertaPorNombre() {
        EstacionPrueba e;
        sAlmacen = "01";
        Pantallas::RegistrarTodas();
        bool visto = false;
        // Abrir returns once the modal screen closes, so the handler that clicks cmdSalir has to
        // be in place first.
        AlAbrirseModal<frmConfiguraBotonProducto>([](frmConfiguraBotonProducto* f) { f->cmdSalir->click(); }, &visto);
        QVERIFY(Pantallas::Abrir("frmConfiguraBotonProducto"));
        QVERIFY(visto);
    }
};

// Supplies a main that creates the QApplication and runs the private slots. The .moc include after
// it is needed because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestConfiguraBotones)
#include "test_configurabotones.moc"
