// The full register's customer and card boxes, its linked advance
// operations and its checks before saving, on the real form offscreen.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "ControlPrueba.h"
#include "DialogoModal.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/frmCajaRegistradoraFull.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Pantallas.h"

namespace {

using C = FilasVentaFull;

// Stands in for the real form and replaces the save with a counter. A test can then press a button
// that ends in GrabarVentaFull and check whether the save was reached, and how often, while no
// sale is written.
class FullPrueba : public frmCajaRegistradoraFull {
public:
    using frmCajaRegistradoraFull::frmCajaRegistradoraFull;
    int grabaciones = 0;
    void GrabarVentaFull() override { ++grabaciones; }
};

// Sets the globals the form works with before any form exists: warehouse 01, an exchange rate of
// 3.5, tax and service rates. The two function hooks are static members of the quick register's
// class, so they outlast the test that sets them. With them replaced, the date check passes and
// the call to end the program does nothing.
void Estacion(EstacionPrueba& e, Motor motor) {
    sAlmacen = "01";
    nTipoCambio = 3.5;
    nIGV = 0.18;
    sPorcServ = "10";
    QVERIFY(e.CrearCentrales(motor));
    frmCajaRegistradora::ValidarFecha = [] { return true; };
    frmCajaRegistradora::FinalizarPrograma = [] {};
}

// Writes one linked operation straight into the local database. The operation code doubles as the
// document code, and the document type is the operation type less 10, so type 22 gets document
// type "12". A rela of 0 means no link; otherwise it holds the code of the operation this one
// belongs to. The bound values must follow the order of the question marks, not that of the
// parameters.
void Operacion(EstacionPrueba& e, int codigo, int tipo, double soles, int rela = 0, const QString& estado = "1",
               const QString& tarjeta = "00000012") {
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
               "nMontoDolares, sGlosa, cEstado, cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo) "
               "VALUES (?, ?, '2026-12-12 10:00:00', ?, 1, ?, 0, 'GLOSA', ?, ?, 'XX1', ?, ?)",
               {codigo, tipo, tarjeta, soles, estado, rela, codigo, QString::number(tipo - 10)});
}

// Reads column 0 from top to bottom, so comparing the result checks the order of the lines as well
// as which ones are there.
QStringList Codigos(QTreeWidget* l) {
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i) r << l->topLevelItem(i)->text(0);
    return r;
}

}  // namespace

// Each test builds its own station and its own form, so rows and messages from one do not reach
// the next. Qt Test finds the tests as private slots and pairs each with the slot of the same name
// ending in _data, if there is one.
class TestCajaFullCliente : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so the
    // registration runs many times in one process.
    void init() { Pantallas::RegistrarTodas(); }

    // The card box: padded look-up, unknown card, a card at both premises.
    void tarjeta_data() { FilasMotores(); }
    // Runs once for each row that tarjeta_data adds. The customers go in through a separate
    // connection to the customer database, which is closed before the form starts.
    void tarjeta() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Estacion(e, motor);
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'SAN ISIDRO', 1)");
        e.Ejecutar(cli, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (2, 'MIRAFLORES', 1)");
        const QDateTime caduca(QDate(2030, 1, 1), QTime(0, 0));
        // Adds a customer and an active card for the same premises. Code 55 is used at premises 1
        // and 2 with different surnames, so the name on the form later tells which of the two rows
        // was taken.
        auto cliente = [&](int codigo, int local, const QString& apel, const QString& tarjeta) {
            e.Ejecutar(cli,
                       "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, nTickCant) "
                       "VALUES (?, ?, ?, 'ANA', 0, 0)",
                       {codigo, local, apel});
            e.Ejecutar(cli,
                       "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, IdLocal) "
                       "VALUES (?, ?, 1, ?, ?, ?)",
                       {codigo, tarjeta, caduca.addYears(-5), caduca, local});
        };
        cliente(1234, 1, "PEREZ", "00001234");
        cliente(55, 1, "LOPEZ", "00000055");
        cliente(55, 2, "RIOS", "00000055");
        objDBAdmin.CerrarBD(cli);

        FullPrueba f;
        f.Inicio();
        f.show();
        // A widget gets the keyboard focus only while its window is active, so setFocus has to
        // wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Control<QLineEdit>(&f, "txtTarjeta")->setFocus();
        // Typed key by key rather than with setText, so the letter goes through the box's own
        // input handling. It must be gone after Return, and the four digits padded to eight.
        QTest::keyClicks(Control<QLineEdit>(&f, "txtTarjeta"), "1234A");
        QTest::keyClick(Control<QLineEdit>(&f, "txtTarjeta"), Qt::Key_Return);
        QCOMPARE(Control<QLineEdit>(&f, "txtTarjeta")->text(), QString("00001234"));
        QCOMPARE(Control<QLineEdit>(&f, "txtNombres")->text(), QString("PEREZ ANA"));
        QCOMPARE(Control<QLineEdit>(&f, "txtLocal")->text(), QString("1"));
        QCOMPARE(f.IdClienteLocal(), 1);

        // No customer has this number. Besides the message, the card and the name from the look-up
        // before must both be cleared.
        Control<QLineEdit>(&f, "txtTarjeta")->setText("999");
        QTest::keyClick(Control<QLineEdit>(&f, "txtTarjeta"), Qt::Key_Return);
        QCOMPARE(e.mensajes.Ultimo(), QString("El Código de cliente no existe o la tarjeta se encuentra inactiva"));
        QCOMPARE(Control<QLineEdit>(&f, "txtTarjeta")->text(), QString());
        QCOMPARE(Control<QLineEdit>(&f, "txtNombres")->text(), QString());

        // At both premises without a premises number: the customer search.
        bool visto = false;
        // Has to be arranged before Return is pressed, because the modal search holds up that key
        // press until it closes. The flag proves that the search did open; without it, a form that
        // skipped the search could go unnoticed.
        AlAbrirseModal<frmBusquedaArticulos>(
            [](frmBusquedaArticulos* b) {
                QCOMPARE(b->lvwListado->topLevelItemCount(), 2);
                b->lvwListado->setCurrentItem(b->lvwListado->topLevelItem(1));
                b->cmdSeleccionar_Click();
            },
            &visto);
        // With a premises number still in the box, card 55 could point to a single customer.
        // Empty, it leaves two matches.
        Control<QLineEdit>(&f, "txtLocal")->clear();
        Control<QLineEdit>(&f, "txtTarjeta")->setText("55");
        QTest::keyClick(Control<QLineEdit>(&f, "txtTarjeta"), Qt::Key_Return);
        QVERIFY(visto);
        QCOMPARE(Control<QLineEdit>(&f, "txtTarjeta")->text(), QString("00000055"));
        // The order of the search results is not assumed, so the second line may be either
        // premises. What counts is that the box, the id and the name agree: 1 with LOPEZ, 2 with
        // RIOS.
        QVERIFY(Control<QLineEdit>(&f, "txtLocal")->text() == "1" || Control<QLineEdit>(&f, "txtLocal")->text() == "2");
        QCOMPARE(f.IdClienteLocal(), Control<QLineEdit>(&f, "txtLocal")->text().toInt());
        QCOMPARE(Control<QLineEdit>(&f, "txtNombres")->text(),
                 f.IdClienteLocal() == 1 ? QString("LOPEZ ANA") : QString("RIOS ANA"));

        // A card box that is not a plain number: a message, the name kept.
        Control<QLineEdit>(&f, "txtTarjeta")->setText("12 34");
        // Moves to whichever of the first two entries is not current, because a combo box sends no
        // change signal when it is given the index it already has.
        Control<QComboBox>(&f, "dcbLocal")
            ->setCurrentIndex(Control<QComboBox>(&f, "dcbLocal")->currentIndex() == 0 ? 1 : 0);
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("El número de tarjeta no es válido: escriba solo dígitos."));
    }

    // The two lists of a liquidation, from local rows.
    void listasDeLiquidacion() {
        EstacionPrueba e;
        Estacion(e, Motor::SQLite);
        // Advance 7 of 150 has two open notes, 8 and 9, of 60 and 40. Operation 10 is linked to
        // nothing and has another type, for the refusal further down.
        Operacion(e, 7, 22, 150);
        Operacion(e, 8, 21, 60, 7);
        Operacion(e, 9, 21, 40, 7);
        Operacion(e, 11, 21, 25, 7, "2");  // liquidated: never listed
        Operacion(e, 10, 20, 30);          // an O/C
        // The same card and customer exist at both premises, while the operation carries only the
        // card number. Advance 7 must still show as one line, not one for each premises.
        e.Ejecutar(cnnLocal, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (12, '00000012', 1)");
        e.Ejecutar(cnnLocal, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (12, '00000012', 2)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (12, 1, 'PEREZ', 'ANA')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (12, 2, 'PEREZ', 'ANA')");
        FullPrueba f;
        f.Inicio();
        Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(6);  // LIQPAD
        Control<QPushButton>(&f, "CmdAdd(0)")->click();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Debe ingresar el código de transacción."));
        // Adding the advance also brings its open notes into the second list, with no code typed
        // there.
        Control<QLineEdit>(&f, "txtTXL(0)")->setText("7");
        Control<QPushButton>(&f, "CmdAdd(0)")->click();
        QCOMPARE(Codigos(Control<QTreeWidget>(&f, "lvwTX(0)")), QStringList{"7"});
        QCOMPARE(Codigos(Control<QTreeWidget>(&f, "lvwTX(1)")), (QStringList{"8", "9"}));
        QCOMPARE(Control<QTreeWidget>(&f, "lvwTX(0)")->topLevelItem(0)->text(1), QString("PADE"));
        QCOMPARE(Control<QTreeWidget>(&f, "lvwTX(0)")->topLevelItem(0)->text(7), QString("PEREZ ANA - GLOSA"));
        Control<QPushButton>(&f, "CmdAdd(0)")->click();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("El código de transacciòn ya existe."));
        // A consumption order is no consumption note.
        Control<QLineEdit>(&f, "txtTXL(1)")->setText("10");
        Control<QPushButton>(&f, "CmdAdd(1)")->click();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("La operación 10 no es una nota de consumo (N/C)."));
        QCOMPARE(Control<QTreeWidget>(&f, "lvwTX(1)")->topLevelItemCount(), 2);
        // The refused operation 10 adds nothing, so the notes come to 60 + 40 = 100. The balance
        // is notes less advances, 100 - 150 = -50, and as it is not zero the cash box stays open.
        QCOMPARE(Control<QLineEdit>(&f, "txtTotalPA")->text(), QString("150.00"));
        QCOMPARE(Control<QLineEdit>(&f, "txtTotalNC")->text(), QString("100.00"));
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("-50.00"));
        QVERIFY(!Control<QLineEdit>(&f, "txtEfectivoSoles")->isReadOnly());
        QCOMPARE(Control<QLineEdit>(&f, "txtEfectivoSoles")->text(), QString("0.00"));
        QCOMPARE(Control<QLineEdit>(&f, "txtEfectivoDolares")->text(), QString("0.00"));
        // Nothing selected: nothing removed; the advance payment takes its notes.
        Control<QTreeWidget>(&f, "lvwTX(0)")->setCurrentItem(nullptr);
        Control<QPushButton>(&f, "CmdDel(0)")->click();
        QCOMPARE(Control<QTreeWidget>(&f, "lvwTX(0)")->topLevelItemCount(), 1);
        Control<QTreeWidget>(&f, "lvwTX(0)")->setCurrentItem(Control<QTreeWidget>(&f, "lvwTX(0)")->topLevelItem(0));
        Control<QPushButton>(&f, "CmdDel(0)")->click();
        QCOMPARE(Control<QTreeWidget>(&f, "lvwTX(0)")->topLevelItemCount(), 0);
        QCOMPARE(Control<QTreeWidget>(&f, "lvwTX(1)")->topLevelItemCount(), 0);
        // Equal totals lock the cash box.
        Control<QLineEdit>(&f, "txtTXL(1)")->setText("8");
        Control<QPushButton>(&f, "CmdAdd(1)")->click();
        // Inserted while the form is already open, so the add has to read it from the database at
        // the click. No note is linked to 12, so the second list keeps just note 8 and the balance
        // is 60 - 60 = 0.
        Operacion(e, 12, 23, 60);
        Control<QLineEdit>(&f, "txtTXL(0)")->setText("12");
        Control<QPushButton>(&f, "CmdAdd(0)")->click();
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("0.00"));
        QVERIFY(Control<QLineEdit>(&f, "txtEfectivoSoles")->isReadOnly());
    }

    // The checks before saving, in their order.
    void validarVenta_data() {
        // The number picks the set-up in validarVenta, and the text is the last message expected.
        // An empty text means the sale must pass. The rows are not in number order: 6 stands
        // beside the other RUC case.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("fila sin articulo") << 0 << QString::fromUtf8("Debe registrar un artìculo.");
        QTest::newRow("liquidacion sin notas") << 1 << "Debe seleccionar Nota de Consumo a Liquidar";
        QTest::newRow("ruc de 10") << 2 << QString::fromUtf8("El RUC debe poseer 11 dígitos");
        // Eleven digits, so the length check lets it through and the last digit is what fails.
        QTest::newRow("ruc sin su digito") << 6
                                           << QString::fromUtf8(
                                                  "El RUC 12345678901 no es válido: su último dígito no "
                                                  "corresponde a los anteriores. Revise el número.");
        QTest::newRow("vuelto negativo") << 3 << "No se puede registrar la operacion si el vuelto es negativo";
        // A sign the cashier put in the dollar cash is told with the box.
        QTest::newRow("efectivo negativo") << 4 << MensajeRango("Efectivo (U$)", 0, Formato::kMontoMaximo);
        QTest::newRow("todo bien") << 5 << "";
    }
    void validarVenta() {
        QFETCH(int, caso);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        Estacion(e, Motor::SQLite);
        FullPrueba f;
        f.Inicio();
        // The lists are empty and the grid has no product either. The expected message is about
        // the notes, so in a liquidation the missing product is not what gets reported.
        if (caso == 1) Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(6);
        // From case 2 on the grid holds a priced product, so the product check passes and the
        // later checks can be reached.
        if (caso >= 2) {
            f.Filas().Fijar(0, C::ColCodigo, "000012");
            f.Filas().Fijar(0, C::ColPrecio, "17.50");
            f.CalculaTotales();
        }
        if (caso == 2) Control<QLineEdit>(&f, "txtRUC")->setText("2012345678");
        if (caso == 6) Control<QLineEdit>(&f, "txtRUC")->setText("12345678901");
        // Cash of 17.00 against a price of 17.50 falls 0.50 short, which makes the change
        // negative.
        if (caso == 3) {
            Control<QLineEdit>(&f, "txtEfectivoSoles")->setProperty("Tag", "1");
            Control<QLineEdit>(&f, "txtEfectivoSoles")->setText("17.00");
        }
        if (caso == 4) Control<QLineEdit>(&f, "txtEfectivoDolares")->setText("-1");
        // Drops whatever the set-up reported, so the last message can only come from ValidarVenta
        // and stays empty when the sale is accepted.
        e.mensajes.Limpiar();
        const bool ok = f.ValidarVenta();
        QCOMPARE(ok, mensaje.isEmpty());
        QCOMPARE(e.mensajes.Ultimo(), mensaje);
        if (caso == 0) {
            QCOMPARE(f.Filas().Texto(0, C::ColItem), QString("1"));
            QCOMPARE(f.Filas().Texto(0, C::ColCantidad), QString("1.00"));
            QCOMPARE(f.Filas().Texto(0, C::ColPrecio), QString("0.00"));
            QCOMPARE(f.Filas().Texto(0, C::ColSigno), QString("0.00"));
            QCOMPARE(f.Filas().Texto(0, C::ColPorcentaje), QString("0.00"));
        }
    }

    // A liquidation's notes back in the grid: one row per stored line, an
    // empty row for a product gone from the warehouse; the follow-up state.
    void cargarProductosNC() {
        EstacionPrueba e;
        Estacion(e, Motor::SQLite);
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cFlagServicio) VALUES ('01', 12, 'GASEOSA', 10, 1, 1, 1)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo) VALUES ('01', 14, 'CHOCOLATE', 5, 1, 1)");
        // Loading follows two links: liquidation 30 leads to note 8 by its related code, and note
        // 8 leads to its product lines. Both operations are already in state 2, unlike the open
        // ones a new liquidation lists.
        Operacion(e, 30, 24, 0, 0, "2");
        Operacion(e, 8, 21, 60, 30, "2");
        // Each line gives note, product, quantity and discount. Product 99 was never added to the
        // warehouse. The stored unit price of 1 differs from the product prices on purpose of the
        // total checked below.
        for (const QVariantList& l :
             {QVariantList{8, 12, 2, -10}, QVariantList{8, 99, 1, 0}, QVariantList{8, 14, 3, 0}})
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                       "nProdPrecUnit, nDscto) VALUES ('01', ?, ?, ?, 1, ?)",
                       l);
        FullPrueba f;
        f.Inicio();
        f.CargarProductosNC(30);
        QCOMPARE(f.Filas().Filas(), 3);
        QCOMPARE(f.Filas().Texto(0, C::ColCodigo), QString("000012"));
        // The signed discount of -10 is split over two cells, the sign in one and 10.00 in the
        // other.
        QCOMPARE(f.Filas().Texto(0, C::ColSigno), QString("-"));
        QCOMPARE(f.Filas().Texto(0, C::ColPorcentaje), QString("10.00"));
        QCOMPARE(f.Filas().Texto(1, C::ColCodigo), QString());
        QCOMPARE(f.Filas().Texto(2, C::ColDescripcion), QString("CHOCOLATE"));
        QVERIFY(f.LiquidaNC());
        QVERIFY(!f.Filas().PermiteEdicion());
        // The type list is shortened in this state, so index 1 is O/C here; positions from the
        // full list, such as 6 for a liquidation, do not apply.
        QCOMPARE(Control<QComboBox>(&f, "cboTipoVenta")->count(), 2);
        QCOMPARE(Control<QComboBox>(&f, "cboTipoVenta")->itemText(1), QString("O/C"));
        QVERIFY(Control<QGroupBox>(&f, "frmVuelto")->isHidden());
        QVERIFY(Control<QPushButton>(&f, "CmdAddArt")->isHidden());
        // Worked out from the warehouse prices, not from the stored price of 1 or the note's
        // amount of 60: 2 x 10 less 10% is 18, plus 3 x 5 is 15, makes 33. The empty row adds
        // nothing.
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("33.00"));
        // "O/C" in the follow-up: type 4, nothing rearranged.
        Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(1);
        QCOMPARE(f.TipoVenta(), TipoOperacion::OrdenConsumo);
        QVERIFY(Control<QGroupBox>(&f, "frmVuelto")->isHidden());
        // "&Cancelar" asks to issue the sale document; No leaves everything.
        e.mensajes.respuestas.enqueue(Respuesta::No);
        f.cmdTecla_Click(0);
        QVERIFY(f.LiquidaNC());
        QCOMPARE(f.grabaciones, 0);
        // Yes reaches the save once, and the sale type is cash again although O/C was chosen just
        // before.
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        f.cmdTecla_Click(0);
        QCOMPARE(f.grabaciones, 1);
        QCOMPARE(f.TipoVenta(), TipoOperacion::Efectivo);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file, and its name has to follow the name of
// that file.
QTEST_MAIN(TestCajaFullCliente)
#include "test_cajafull_cliente.moc"
