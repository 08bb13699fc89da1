/*
 * Drives the product list and the product edit screen as a user would and checks the result in the
 * widgets, in the Producto table and among the recorded messages. A test builds its own
 * EstacionPrueba, sets the global sAlmacen, inserts rows straight into the local database, and
 * only then creates the list, whose rows are read for that warehouse. The edit screen is reached
 * in two ways: through the list's buttons, with a handler armed beforehand for the modal dialog,
 * or directly through Edicion, which shows it so that the test can work on it line by line. The
 * helpers read back a list row or a stored product as one value to compare.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "masters/frmProducto.h"
#include "masters/frmProductoLista.h"
#include "ui/Avisos.h"

namespace {
// Inserts the row without passing through the screen, so none of its checks run and a test can
// store values the screen would refuse. The defaults give an active product that is neither token
// nor redemption and has no control flag. The four trailing integers are easy to swap: token flag,
// token count, redemption flag, control flag.
void CrearProducto(EstacionPrueba& e, const QString& almacen, int codigo, const QString& nombre, double precio,
                   int estado = 1, int ficha = 0, int fichas = 0, int canje = 0, int control = 0) {
    // The short description is the first 10 characters of the name, so "FICHA SIMPLE" is stored as
    // "FICHA SIMP" while "GASEOSA" stays whole; expected rows must allow for the cut.
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
        "cProdFlagFicha, cProdFichaCant, cProdFlagCanje, cProdFlagControl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {almacen, codigo, nombre, nombre.left(10), precio, estado, ficha, fichas, canje, control});
}

// The row must exist: topLevelItem() gives null for an index out of range and the text would then
// be read through it. Tests that may see a short list compare topLevelItemCount() or check the
// rows first.
QStringList Fila(QTreeWidget* l, int i) {
    QStringList r;
    for (int c = 0; c < l->columnCount(); ++c) r << l->topLevelItem(i)->text(c);
    return r;
}

// Looks only in warehouse '01' and runs one query per column, since a column name cannot be a
// bound parameter. Callers depend on the order of the result: 0 name, 1 short name, 2 price, 3
// state, 4 token flag, 5 token count, 6 redemption flag, 7 control flag.
QVariantList Producto(EstacionPrueba& e, int codigo) {
    QVariantList r;
    for (const char* c : {"sProdDesc", "sProdDescCrta", "nProdPrecUnit", "cProdEstd", "cProdFlagFicha",
                          "cProdFichaCant", "cProdFlagCanje", "cProdFlagControl"})
        r << e.Valor(cnnLocal, QString("SELECT %1 FROM Producto WHERE cAlmaCode = '01' AND cProdCode = ?").arg(c),
                     {codigo});
    return r;
}

// Counts the rows of all warehouses, unlike Producto(), so a test using it must allow for rows it
// put in another one.
int Filas(EstacionPrueba& e) { return e.Valor(cnnLocal, "SELECT COUNT(*) FROM Producto").toInt(); }

// A fresh product screen in a mode, for the rows of `lista` (or alone).
struct Edicion {
    frmProducto f;
    // Mode and list are set before show(), so that the screen already has them when it is shown.
    // The modes passed here are 0 new, 1 edit and 2 delete, the same numbers as the list's
    // cmdEditar buttons. With a list, edit and delete work on its current row, so select that row
    // first. The screen is destroyed with the struct, which is why callers put it in a block.
    Edicion(int modo, frmProductoLista* lista = nullptr) {
        f.iEditar = short(modo);
        f.frmLista = lista;
        f.show();
    }
};
}  // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once per row
// of that data. sAlmacen is a global that outlives a test, so each one sets it again before
// building a list or screen.
class TestProductos : public QObject {
    Q_OBJECT
private slots:

    // The list and the edit screen together, through the list's buttons, in
    // the four modes.
    void cuatroModos() {
        EstacionPrueba e;
        sAlmacen = "01";
        CrearProducto(e, "01", 1, "FICHA SIMPLE", 1.5, 1, 1, 1);
        CrearProducto(e, "01", 2, "GASEOSA", 3);
        // A higher code in another warehouse: it must not show in the list, nor push the next code
        // for "01" from 3 to 10.
        CrearProducto(e, "02", 9, "OTRO ALMACEN", 4);
        frmProductoLista lista;
        lista.show();
        QTreeWidget* lvw = lista.lvwProducto;
        QCOMPARE(lvw->objectName(), QString("lvwProducto"));
        QCOMPARE(lvw->topLevelItemCount(), 2);
        // Columns are code, name, short name, price with two decimals, kind and control flag. The
        // kind is empty for a product that is neither token nor redemption, as the rows further
        // down show.
        QCOMPARE(Fila(lvw, 0), (QStringList{"1", "FICHA SIMPLE", "FICHA SIMP", "1.50", "Ficha", "NO"}));
        QCOMPARE(lvw->currentItem(), lvw->topLevelItem(0));

        // New: the next code of the warehouse, "Activo", typed in capitals;
        // the price reformatted on leaving its box and read back plainly.
        bool visto = false;
        // The handler is armed before the click because the dialog opens and closes inside
        // click(); the lines after the click already see the saved result. A QVERIFY or QCOMPARE
        // that fails in the lambda leaves only the lambda, not the test.
        AlAbrirseModal<frmProducto>(
            [&](frmProducto* f) {
                QCOMPARE(f->windowTitle(), QString("Nuevo Producto"));
                QCOMPARE(f->TxtCodigo->text(), QString("3"));
                QVERIFY(f->TxtCodigo->isReadOnly() && f->TxtCodigo->isEnabled());
                QCOMPARE(f->TxtCodigo->palette().color(QPalette::Base), QColor(255, 255, 192));
                QVERIFY(f->optActivo[1]->isChecked());
                QVERIFY(!f->txtFichas->isEnabled());
                QVERIFY(QTest::qWaitForWindowActive(f));  // focus changes need an active window
                QTest::keyClicks(f->txtDescripcion, "papas fritas");
                QTest::keyClicks(f->txtCorta, "papas");
                f->txtPUnitario->setFocus();
                QTest::keyClicks(f->txtPUnitario, "1234.5");
                f->chkControl->setFocus();  // leaves the price box
                QCOMPARE(f->txtPUnitario->text(), QString("1,234.50"));
                f->chkControl->setChecked(true);
                QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
            },
            &visto);
        lista.cmdEditar[0]->click();
        // Without this a dialog that never opened would run none of the checks in the handler and
        // go unnoticed here.
        QVERIFY(visto);
        // The price is stored as the number 1234.5, not as the "1,234.50" the box shows. The rest
        // reads active, no token, 0 tokens, no redemption, control on.
        QCOMPARE(Producto(e, 3), (QVariantList{"PAPAS FRITAS", "PAPAS", 1234.5, 1, 0, 0, 0, 1}));
        QCOMPARE(lvw->topLevelItemCount(), 3);
        QCOMPARE(Fila(lvw, 2), (QStringList{"3", "PAPAS FRITAS", "PAPAS", "1,234.50", "", "SI"}));
        // Saving a new product also makes its row the current one, so the caption of cmdActivar
        // below speaks of product 3.
        QCOMPARE(lvw->currentItem(), lvw->topLevelItem(2));
        QCOMPARE(frmListaMaestro::ImagenDe(lvw->topLevelItem(2)), int(frmListaMaestro::ImagenActivo));
        QCOMPARE(lista.cmdActivar->text(), QString("Desac&tivar"));

        // Edit: the token product becomes neither kind; its "Tipo" empties.
        lvw->setCurrentItem(lvw->topLevelItem(0));
        AlAbrirseModal<frmProducto>([&](frmProducto* f) {
            QCOMPARE(f->windowTitle(), QString("Editar Producto"));
            QCOMPARE(f->TxtCodigo->text(), QString("1"));
            QVERIFY(!f->TxtCodigo->isEnabled());
            QCOMPARE(f->txtPUnitario->text(), QString("1.50"));
            QVERIFY(f->chkFicha->isChecked() && f->txtFichas->isEnabled());
            QCOMPARE(f->txtFichas->text(), QString("1"));
            QVERIFY(f->txtDescripcion->isEnabled());
            // Clearing the box also puts the token count back to 0, which is why the stored row
            // below ends in zeros although the count was 1.
            f->chkFicha->setChecked(false);
            f->optActivo[0]->setChecked(true);
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[1]->click();
        QCOMPARE(Producto(e, 1), (QVariantList{"FICHA SIMPLE", "FICHA SIMP", 1.5, 0, 0, 0, 0, 0}));
        QCOMPARE(Fila(lvw, 0), (QStringList{"1", "FICHA SIMPLE", "FICHA SIMP", "1.50", "", "NO"}));
        QCOMPARE(frmListaMaestro::ImagenDe(lvw->topLevelItem(0)), int(frmListaMaestro::ImagenInactivo));
        QCOMPARE(lista.cmdActivar->text(), QString("Ac&tivar"));

        // View: everything locked, "&Aceptar" closes and writes nothing.
        lvw->setCurrentItem(lvw->topLevelItem(1));
        AlAbrirseModal<frmProducto>([&](frmProducto* f) {
            QCOMPARE(f->windowTitle(), QString("Producto"));
            // The name of the widget goes into the failure text, as a bare QVERIFY in a loop would
            // not tell which one was still enabled.
            for (QWidget* w :
                 QList<QWidget*>{f->TxtCodigo, f->txtDescripcion, f->txtCorta, f->txtPUnitario, f->chkFicha,
                                 f->txtFichas, f->chkCanje, f->chkControl, f->optActivo[0], f->optActivo[1]})
                QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            QVERIFY(f->cmdEstandar[0]->isEnabled());
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
            QVERIFY(!f->isVisible());
        });
        lista.cmdEditar[3]->click();
        QCOMPARE(Producto(e, 2), (QVariantList{"GASEOSA", "GASEOSA", 3.0, 1, 0, 0, 0, 0}));

        // Delete: no further question; the row leaves the table and the list.
        AlAbrirseModal<frmProducto>([&](frmProducto* f) {
            QCOMPARE(f->windowTitle(), QString("Borrar Producto"));
            QVERIFY(!f->txtDescripcion->isEnabled());
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        // The current row is still product 2 from the view step, so that is the one deleted;
        // product 3 then moves up to index 1.
        lista.cmdEditar[2]->click();
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Producto WHERE cProdCode = 2").toInt(), 0);
        QCOMPARE(lvw->topLevelItemCount(), 2);
        QCOMPARE(Fila(lvw, 1)[0], QString("3"));
        QVERIFY(lista.cmdEditar[1]->isEnabled());
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // A double click edits the row.
        int modo = -1;
        // Only the mode is noted, to show that a double click opens the screen as the edit button
        // does, with 1.
        AlAbrirseModal<frmProducto>([&](frmProducto* f) { modo = f->iEditar; });
        emit lvw->itemDoubleClicked(lvw->topLevelItem(0), 0);
        QCOMPARE(modo, 1);
    }

    // An empty warehouse: code 1, and only "&Nuevo" and "&Salir" usable
    // until a row exists; deleting the last row locks them again.
    void almacenVacio() {
        EstacionPrueba e;
        sAlmacen = "01";
        CrearProducto(e, "02", 7, "OTRO ALMACEN", 4);
        frmProductoLista lista;
        lista.show();
        // Buttons 1 to 3 are edit, delete and view, which need a current row; button 0, new, does
        // not.
        for (int i = 1; i <= 3; ++i) QVERIFY(!lista.cmdEditar[i]->isEnabled());
        QVERIFY(!lista.cmdActivar->isEnabled());
        QVERIFY(lista.cmdEditar[0]->isEnabled() && lista.cmdSalir->isEnabled());
        bool abierto = false;
        AlAbrirseModal<frmProducto>([&](frmProducto*) {}, &abierto);
        // A double click with no item under it must not open the screen. Events are then
        // processed, so that an opening left to the event loop would also be caught before
        // `abierto` is read.
        emit lista.lvwProducto->itemDoubleClicked(nullptr, 0);
        QCoreApplication::processEvents();
        QVERIFY(!abierto);

        {
            Edicion n(0, &lista);
            QCOMPARE(n.f.TxtCodigo->text(), QString("1"));
            // setText() bypasses the capitals applied to typed keys, so "Vaso" is stored in mixed
            // case, while "papas fritas" typed with keyClicks became "PAPAS FRITAS".
            n.f.txtDescripcion->setText("Vaso");
            n.f.txtCorta->setText("Vaso");
            n.f.txtPUnitario->setText("0.5");
            QTest::mouseClick(n.f.cmdEstandar[0], Qt::LeftButton);
        }
        // The list writes prices below one without a leading zero: 0.5 is ".50" and 0 is ".00",
        // while 1.5 is "1.50". Code 1 shows that the 7 of warehouse "02" was not counted.
        QCOMPARE(Fila(lista.lvwProducto, 0), (QStringList{"1", "Vaso", "Vaso", ".50", "", "NO"}));
        for (int i = 1; i <= 3; ++i) QVERIFY(lista.cmdEditar[i]->isEnabled());
        QVERIFY(lista.cmdActivar->isEnabled());
        {
            Edicion b(2, &lista);
            QTest::mouseClick(b.f.cmdEstandar[0], Qt::LeftButton);
        }
        QCOMPARE(lista.lvwProducto->topLevelItemCount(), 0);
        for (int i = 1; i <= 3; ++i) QVERIFY(!lista.cmdEditar[i]->isEnabled());
        QVERIFY(!lista.cmdActivar->isEnabled());
    }

    // Each row fills the new-product screen and gives the outcome. An empty `mensaje` means the
    // product is saved, and then `icono` and `foco` are not looked at; an empty `foco` in a
    // refused row means the focus is not checked.
    void validaciones_data() {
        QTest::addColumn<bool>("canje");
        QTest::addColumn<bool>("ficha");
        QTest::addColumn<QString>("fichas");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("corta");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("mensaje");  // empty: saved
        QTest::addColumn<int>("icono");
        QTest::addColumn<QString>("foco");
        const int nada = int(Icono::Ninguno), info = int(Icono::Informacion);
        const QString fichasEq = QString::fromUtf8("Debe indicar el número de fichas equivalentes");
        const QString numFichas = QString::fromUtf8("Debe ingresar el número de fichas");
        // The price can be left empty here, since checking the redemption box puts "0" in it; only
        // the missing token count is left to refuse.
        QTest::newRow("canje sin fichas") << true << false << "0"
                                          << "A"
                                          << "A"
                                          << "" << fichasEq << nada << "";
        QTest::newRow("fichas vacias") << false << true << ""
                                       << "A"
                                       << "A"
                                       << "1" << numFichas << nada << "";
        // The box drops no key: what is typed is read as it stands.
        const QString rangoFichas = QString::fromUtf8("Fichas: ingrese un número entero entre 1 y 9,999.");
        // These sit just outside the range or are not plain whole numbers: 0 is one below the
        // minimum, 10000 one above the maximum, and "1e1" is refused although it could be read as
        // 10.
        for (const char* malo : {"0", "1 2", "-5", "1.5", "10000", "1e1"})
            QTest::addRow("fichas %s", malo) << false << true << malo << "A"
                                             << "A"
                                             << "1" << rangoFichas << info << "txtFichas";
        // 1,000 lies within the range, so the fault is the comma alone and the message adds "sin
        // comas".
        QTest::newRow("fichas 1,000") << false << true << "1,000"
                                      << "A"
                                      << "A"
                                      << "1"
                                      << QString::fromUtf8(
                                             "Fichas: ingrese un número entero entre 1 y 9,999, sin comas.")
                                      << info << "txtFichas";
        // Name, short name and price are missing too, yet only the token message is expected: the
        // token count is checked first and the first refusal ends the save.
        QTest::newRow("fichas antes que nombre") << false << true << ""
                                                 << ""
                                                 << ""
                                                 << "" << numFichas << nada << "";
        // A box holding only spaces counts as empty, here as in the short name and price rows
        // below.
        QTest::newRow("sin nombre") << false << false << "0"
                                    << "  "
                                    << "A"
                                    << "1"
                                    << "Ingresar Nombre de Producto" << info << "txtDescripcion";
        QTest::newRow("sin corta") << false << false << "0"
                                   << "A"
                                   << " "
                                   << "1" << QString::fromUtf8("Ingresar Descripción Corta de Producto") << info
                                   << "txtCorta";
        QTest::newRow("sin precio") << false << false << "0"
                                    << "A"
                                    << "A"
                                    << " "
                                    << "Ingresar PRecio Unitario del Producto" << info << "txtPUnitario";
        const QString precio = QString::fromUtf8("Prec. Unit.: ingrese un número entre 0.00 y 999,999.99.");
        for (const char* malo : {"1.2.3", "nan", "inf", "1e20", "1,2,3", "-1", "1000000"})
            QTest::addRow("precio %s", malo) << false << false << "0"
                                             << "A"
                                             << "A" << malo << precio << info << "txtPUnitario";
        // A fraction of a cent is refused, never rounded into the price.
        for (const char* malo : {"0.001", "2.555"})
            QTest::addRow("precio %s", malo)
                << false << false << "0"
                << "A"
                << "A" << malo << QString::fromUtf8("Prec. Unit.: ingrese el importe con dos decimales como máximo.")
                << info << "txtPUnitario";
        QTest::newRow("canje con fichas") << true << true << "3"
                                          << "A"
                                          << "A"
                                          << ""
                                          << "" << 0 << "";
        // The leading space is trimmed and 5 tokens are stored.
        QTest::newRow("fichas") << false << true << " 5"
                                << "A"
                                << "A"
                                << "2.5"
                                << "" << 0 << "";
    }
    void validaciones() {
        QFETCH(bool, canje);
        QFETCH(bool, ficha);
        QFETCH(QString, fichas);
        QFETCH(QString, nombre);
        QFETCH(QString, corta);
        QFETCH(QString, precio);
        QFETCH(QString, mensaje);
        QFETCH(int, icono);
        QFETCH(QString, foco);
        EstacionPrueba e;
        sAlmacen = "01";
        Edicion n(0);
        // The order matters, because the check boxes write into the other boxes: checking the
        // redemption box replaces the price with "0", and checking the token box puts "1" in the
        // count. The count is therefore set after its check box, or the value under test would be
        // lost.
        n.f.txtPUnitario->setText(precio);
        n.f.chkFicha->setChecked(ficha);
        n.f.txtFichas->setText(fichas);
        n.f.chkCanje->setChecked(canje);
        n.f.txtDescripcion->setText(nombre);
        n.f.txtCorta->setText(corta);
        // The focus starts outside the text boxes, so finding it in the box named by `foco` shows
        // that the refusal put it there.
        n.f.cmdEstandar[1]->setFocus();
        QTest::mouseClick(n.f.cmdEstandar[0], Qt::LeftButton);
        if (mensaje.isEmpty()) {
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
            QVERIFY(!n.f.isVisible());
            QCOMPARE(Filas(e), 1);
            const QVariantList p = Producto(e, 1);
            // Fits the two saved rows only: redemption stores 0 and the other stores its 2.5. A
            // new saved row with another price needs this line changed.
            QCOMPARE(p[2].toDouble(), canje ? 0.0 : 2.5);
            // From index 4 on: token flag, token count, redemption flag, control flag. "canje con
            // fichas" gives 1, 3, 1, 0 and "fichas" gives 1, 5, 0, 0; the leading 1 holds because
            // both check the token box.
            QCOMPARE(p.mid(4), (QVariantList{1, fichas.trimmed().toInt(), canje ? 1 : 0, 0}));
        } else {
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            QCOMPARE(int(e.mensajes.mostrados[0].icono), icono);
            QVERIFY(n.f.isVisible());
            QCOMPARE(Filas(e), 0);
            if (!foco.isEmpty()) QCOMPARE(n.f.focusWidget()->objectName(), foco);
        }
    }

    // The check boxes drive the price and token boxes.
    void casillas() {
        EstacionPrueba e;
        sAlmacen = "01";
        Edicion n(0);
        n.f.txtPUnitario->setText("4.00");
        n.f.chkCanje->setChecked(true);
        QCOMPARE(n.f.txtPUnitario->text(), QString("0"));
        QVERIFY(!n.f.txtPUnitario->isEnabled());
        n.f.chkCanje->setChecked(false);
        // The 4.00 typed earlier does not come back: unchecking only unlocks the box, and the
        // price has to be entered again.
        QCOMPARE(n.f.txtPUnitario->text(), QString("0"));
        QVERIFY(n.f.txtPUnitario->isEnabled());
        n.f.chkFicha->setChecked(true);
        QCOMPARE(n.f.txtFichas->text(), QString("1"));
        QVERIFY(n.f.txtFichas->isEnabled());
        n.f.txtFichas->setFocus();
        QTest::keyClicks(n.f.txtFichas, "2.x");  // no key dropped: refused as typed when saved
        // The keys land after the "1" the check box had filled in, hence "12.x".
        QCOMPARE(n.f.txtFichas->text(), QString("12.x"));
        n.f.chkFicha->setChecked(false);
        QCOMPARE(n.f.txtFichas->text(), QString("0"));
        QVERIFY(!n.f.txtFichas->isEnabled());
    }

    // A redemption product shows and saves the price 0; deleting runs the
    // checks on the stored values.
    void productosGuardados() {
        EstacionPrueba e;
        sAlmacen = "01";
        // Stored with a price of 5 although it is a redemption product, and with both flags set:
        // the list shows the stored price, and as its kind "Canje" rather than "Ficha".
        CrearProducto(e, "01", 4, "CANJE", 5, 1, 1, 2, 1);
        CrearProducto(e, "01", 5, "MAL CANJE", 0, 1, 0, 0, 1);
        frmProductoLista lista;
        lista.show();
        QCOMPARE(Fila(lista.lvwProducto, 0), (QStringList{"4", "CANJE", "CANJE", "5.00", "Canje", "NO"}));
        {
            Edicion m(1, &lista);
            QCOMPARE(m.f.txtPUnitario->text(), QString("0"));
            QVERIFY(!m.f.txtPUnitario->isEnabled());
            QCOMPARE(m.f.txtFichas->text(), QString("2"));
            // Nothing was changed on the screen, yet saving replaces the stored 5 with the 0 it
            // shows.
            QTest::mouseClick(m.f.cmdEstandar[0], Qt::LeftButton);
        }
        QCOMPARE(Producto(e, 4)[2].toDouble(), 0.0);
        QCOMPARE(Fila(lista.lvwProducto, 0)[3], QString(".00"));
        lista.lvwProducto->setCurrentItem(lista.lvwProducto->topLevelItem(1));
        {
            // Product 5 has the redemption flag but no tokens, so the delete is refused with the
            // message a save would give, the screen stays open and both rows remain.
            Edicion b(2, &lista);
            QTest::mouseClick(b.f.cmdEstandar[0], Qt::LeftButton);
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("Debe indicar el número de fichas equivalentes")});
            QVERIFY(b.f.isVisible());
        }
        QCOMPARE(Filas(e), 2);
        QCOMPARE(lista.lvwProducto->topLevelItemCount(), 2);
    }

    // A name with a quote is stored and listed as typed.
    void comillas() {
        EstacionPrueba e;
        sAlmacen = "01";
        {
            frmProductoLista lista;
            lista.show();
            Edicion n(0, &lista);
            QTest::keyClicks(n.f.txtDescripcion, "o'higgins 'x");
            QTest::keyClicks(n.f.txtCorta, "d'or");
            n.f.txtPUnitario->setText("2");
            QTest::mouseClick(n.f.cmdEstandar[0], Qt::LeftButton);
            QCOMPARE(Fila(lista.lvwProducto, 0).mid(1, 2), (QStringList{"O'HIGGINS 'X", "D'OR"}));
        }
        QCOMPARE(Producto(e, 1).mid(0, 2), (QVariantList{"O'HIGGINS 'X", "D'OR"}));
        // A second list, built after the first is gone, reads the names back from the database. It
        // is never shown and still has its row: the constructor fills it, so sAlmacen must be set
        // before a list is created.
        frmProductoLista lista;
        QCOMPARE(Fila(lista.lvwProducto, 0).mid(1, 2), (QStringList{"O'HIGGINS 'X", "D'OR"}));
    }

    // The enum values travel as int and activar() turns them back into Respuesta. `estado` is the
    // state expected after the answer, starting from an inactive product.
    void activar_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<int>("estado");
        QTest::newRow("no") << int(Respuesta::No) << 0;
        QTest::newRow("si") << int(Respuesta::Si) << 1;
    }
    void activar() {
        QFETCH(int, respuesta);
        QFETCH(int, estado);
        EstacionPrueba e;
        sAlmacen = "01";
        CrearProducto(e, "01", 27, "INACTIVO", 1, 0);
        frmProductoLista lista;
        lista.show();
        // The pointer is used again after the click, so the list has to update this item in place;
        // rebuilding the rows would leave it dangling.
        QTreeWidgetItem* fila = lista.lvwProducto->topLevelItem(0);
        QCOMPARE(frmListaMaestro::ImagenDe(fila), int(frmListaMaestro::ImagenInactivo));
        QCOMPARE(lista.cmdActivar->text(), QString("Ac&tivar"));
        // The answer is queued before the click because the question is asked, and answered,
        // within it.
        e.mensajes.respuestas.enqueue(Respuesta(respuesta));
        lista.cmdActivar->click();
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se procederá a activar a 27. Desea continuar?")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Pregunta);
        QCOMPARE(e.mensajes.mostrados[0].botones, Botones::SiNo);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cProdEstd FROM Producto WHERE cProdCode = 27").toInt(), estado);
        QCOMPARE(frmListaMaestro::ImagenDe(fila),
                 int(estado ? frmListaMaestro::ImagenActivo : frmListaMaestro::ImagenInactivo));
        QCOMPARE(lista.cmdActivar->text(), QString(estado ? "Desac&tivar" : "Ac&tivar"));
        if (!estado) return;
        e.mensajes.Limpiar();
        // No answer is queued this time, so the result rests on what the message double replies
        // with an empty queue; the product must end up inactive again.
        lista.cmdActivar->click();
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Se procederá a desactivar a 27. Desea continuar?"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cProdEstd FROM Producto WHERE cProdCode = 27").toInt(), 0);
    }

    // A statement the database refuses: its message, the screen closes, the
    // list stays as it was.
    void sentenciaFallida() {
        EstacionPrueba e;
        sAlmacen = "01";
        // The trigger aborts any insert into Producto, so the values pass the screen's checks and
        // the failure comes from the database itself. The text 'rechazado' is looked for later in
        // the error log.
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER rechazo BEFORE INSERT ON Producto BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
        frmProductoLista lista;
        lista.show();
        Edicion n(0, &lista);
        n.f.txtDescripcion->setText("A");
        n.f.txtCorta->setText("A");
        n.f.txtPUnitario->setText("1");
        QTest::mouseClick(n.f.cmdEstandar[0], Qt::LeftButton);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo grabar en la base de datos local (VelqaPos.db)."));
        QVERIFY(LogErrores(e).contains("rechazado"));
        // Unlike a refused value, which leaves the screen open to be corrected, a failed statement
        // closes it.
        QVERIFY(!n.f.isVisible());
        QCOMPARE(lista.lvwProducto->topLevelItemCount(), 0);
    }
};

// Supplies main() with the application object the widgets need. The .moc is included below because
// the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestProductos)
#include "test_productos.moc"
