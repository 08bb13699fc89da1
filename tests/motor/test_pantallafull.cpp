// The full register's payment on the offscreen platform, against the sale
// engine's figures: dollars at rates of three decimals, each box left twice,
// then the recording; what the screen shows is what the ticket prints and
// the rows store. And the one reading of every cash and quantity box, at its
// plain class and at the screen.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "ControlPrueba.h"
#include "Prueba.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/Dinero.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "motor/CalculoVuelto.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/full/frmCajaRegistradoraFull.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/VentaRapida.h"

namespace {

using C = FilasVentaFull;

QWidget* Foco(QWidget* ventana) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : ventana;
}
void Pulsar(QWidget* v, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Foco(v), tecla, mods);
}

// Types into a grid cell from the keyboard.
void Celda(frmCajaRegistradoraFull* f, int fila, int col, const QString& texto) {
    auto* grilla = Control<QTableView>(f, "TDBGrid1");
    grilla->setFocus();
    grilla->setCurrentIndex(f->Filas().index(fila, col));
    for (int i = 0; i < texto.size(); ++i)
        QTest::keyClick(i == 0 ? static_cast<QWidget*>(grilla) : Foco(f), texto[i].toLatin1());
    Pulsar(f, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// What no box of money or of a quantity takes, whatever its characters
// would make: a decimal comma, an exponent, letters, a sign.
const QStringList kRechazados{"1,2", "1.000,00", "1e3", "abc", "+5", "-5"};
const QString kAnchoCompleto = QString::fromUtf8("５");

// The four payment boxes of the screen.
QStringList Cajas(frmCajaRegistradoraFull& f) {
    QStringList r;
    for (const char* n : {"txtEfectivoSoles", "txtEfectivoDolares", "txtVueltoSoles", "txtVueltoDolares"})
        r << Control<QLineEdit>(&f, n)->text();
    return r;
}

// The payment row's soles received, change (negative), dollars received and
// dollars given back.
QString FilaPago(EstacionPrueba& e) {
    return e
        .Columna(cnnLocal,
                 "SELECT printf('%.2f/%.2f/%.2f/%.2f', nMontoSoles, nProdPrecUnit, nMontoDolares, nVueltoDolares) "
                 "FROM Operacion WHERE cProdCode = 0")
        .join('|');
}

// The customer database's points rule, read when a sale is recorded.
void ReglaPuntos() {
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    QVERIFY(objDBAdmin.EjecutarSentencia(
        cli, Sentencia("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)"), true));
    objDBAdmin.CerrarBD(cli);
}

}  // namespace

class TestPantallaFull : public QObject {
    Q_OBJECT
private slots:
    void init() { nTipoCambio = 3.5; }

    // US$ 5.00 handed over for a sale of 10.00 or 30.00 at 3.999 and 3.725:
    // the dollars are worth their soles once (20.00 and 18.63), the cash in
    // soles proposed and the change worked out from them; leaving each box
    // twice moves nothing; the ticket and the payment row carry the figures
    // the screen showed.
    void dolaresConTresDecimales_data() {
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QStringList>("cajas");  // cash S/, cash U$, change S/, change U$
        QTest::addColumn<QString>("fila");       // the payment row
        QTest::newRow("3.999 sobre 10.00")
            << 3.999 << "10.00" << QStringList{"0.00", "5.00", "10.00", "0.00"} << "0.00/-10.00/5.00/0.00";
        QTest::newRow("3.999 sobre 30.00")
            << 3.999 << "30.00" << QStringList{"10.00", "5.00", "0.00", "0.00"} << "10.00/0.00/5.00/0.00";
        QTest::newRow("3.725 sobre 10.00")
            << 3.725 << "10.00" << QStringList{"0.00", "5.00", "8.63", "0.00"} << "0.00/-8.63/5.00/0.00";
        QTest::newRow("3.725 sobre 30.00")
            << 3.725 << "30.00" << QStringList{"11.37", "5.00", "0.00", "0.00"} << "11.37/0.00/5.00/0.00";
    }
    void dolaresConTresDecimales() {
        QFETCH(double, tasa);
        QFETCH(QString, precio);
        QFETCH(QStringList, cajas);
        QFETCH(QString, fila);
        EstacionPrueba e;
        QVERIFY(CajaAbierta(e));
        ReglaPuntos();
        nTipoCambio = tasa;
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cFlagCanje) VALUES (?, 12, 'GASEOSA', 'GASEOSA', ?, 1, 1, 0)",
                   {sAlmacen, precio.toDouble()});
        sImpresora = "TICKETERA";
        nFlagCortaPapel = 1;
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?", {puerto});
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Celda(&f, 0, C::ColCodigo, "12");
        auto* dolares = Control<QLineEdit>(&f, "txtEfectivoDolares");
        dolares->setFocus();
        QCoreApplication::processEvents();
        dolares->selectAll();
        QTest::keyClicks(dolares, "5");
        Pulsar(&f, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(Cajas(f), cajas);
        // Out of each box twice, by Tab: nothing moves.
        for (const char* n : {"txtEfectivoDolares", "txtEfectivoSoles", "txtVueltoDolares", "txtEfectivoDolares"})
            for (int vez = 0; vez < 2; ++vez) {
                Control<QLineEdit>(&f, n)->setFocus();
                QCoreApplication::processEvents();
                Pulsar(&f, Qt::Key_Tab);
                QCoreApplication::processEvents();
                QVERIFY2(Cajas(f) == cajas, qPrintable(QString(n) + ": " + Cajas(f).join(' ')));
            }
        QVERIFY2(e.mensajes.Textos().isEmpty(), qPrintable(e.mensajes.Textos().join('|')));

        Control<QTableView>(&f, "TDBGrid1")->setFocus();
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(e.mensajes.Textos(), QStringList());
        // The rows: the payment as the screen showed it.
        QCOMPARE(FilaPago(e), fila);
        // The ticket's bytes: the rate the dollars were taken at and the
        // figures shown.
        const QByteArray papel = Leer(puerto);
        QVERIFY(!papel.isEmpty());
        const QString texto = QString::fromLatin1(papel);
        auto linea = [](const QString& etiqueta, const QString& importe) {
            return LineaImporteFull(etiqueta, importe);
        };
        QVERIFY2(texto.contains("U$(TC: " + QString::number(tasa, 'f', 3) + ")"), qPrintable(texto));
        QVERIFY2(texto.contains(linea(" EFECTIVO(U$)", "5.00")), qPrintable(texto));
        if (cajas[0] != "0.00") QVERIFY2(texto.contains(linea(" EFECTIVO(S/)", cajas[0])), qPrintable(texto));
        else QVERIFY(!texto.contains(" EFECTIVO(S/)"));
        if (cajas[2] != "0.00") QVERIFY2(texto.contains(linea(" VUELTO(S/)", cajas[2])), qPrintable(texto));
        else QVERIFY(!texto.contains(" VUELTO(S/)"));
        // The stored ticket is the one printed.
        QVERIFY(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt() == 2);
    }

    // Every cash and quantity box read at its class: the full register's
    // cash boxes, its grid's quantity, the quick register's change boxes and
    // quantity, the advance-sale grid's quantity, a card's amount in the
    // voucher and the payment on account.
    // Each refusal names its box.
    void cajasEnLaClase_data() {
        QTest::addColumn<QString>("texto");
        for (const QString& t : kRechazados + QStringList{kAnchoCompleto}) QTest::newRow(qPrintable(t)) << t;
    }
    void cajasEnLaClase() {
        QFETCH(QString, texto);
        EstacionPrueba e;
        using Caja = TotalesVentaFull::Caja;
        for (Caja caja : {Caja::EfectivoSoles, Caja::EfectivoDolares, Caja::VueltoDolares}) {
            TotalesVentaFull t;
            t.nSoles = Soles::Centimos(1000);
            const Pago antes = t.PagoActual();
            const QString sMensaje = t.Teclear(caja, texto);
            QVERIFY2(sMensaje.startsWith(TotalesVentaFull::NombreCaja(caja) + ": "), qPrintable(sMensaje));
            QVERIFY(!sMensaje.contains(QString::fromUtf8("Cálculo")));
            QVERIFY(t.PagoActual() == antes);  // nothing taken, nothing worked out
        }
        // The full register's grid.
        FilasVentaFull f;
        f.Fijar(0, C::ColCodigo, "000012");
        f.Fijar(0, C::ColCantidad, "1.00");
        f.Fijar(0, C::ColPrecio, "10.00");
        QVERIFY(!f.AceptarEdicion(0, C::ColCantidad, texto));
        QVERIFY2(e.mensajes.Ultimo().startsWith("Cant.: "), qPrintable(e.mensajes.Ultimo()));
        QCOMPARE(f.Linea(0).nCantidad, 1);
        // The quick register: the change dialog's boxes and the quantity.
        QVERIFY(CalculoVuelto::MotivoCaja(texto, "Efectivo(S/.)").startsWith("Efectivo(S/.): "));
        QVERIFY(CalculoVuelto::MotivoCaja(texto, "Efectivo(U$)").startsWith("Efectivo(U$): "));
        int n = 0;
        e.mensajes.Limpiar();
        QVERIFY(!VentaRapida::CantidadVendida(texto, &n));
        QVERIFY2(e.mensajes.Ultimo().startsWith("Cantidad: "), qPrintable(e.mensajes.Ultimo()));
        // The advance-sale grid.
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura g(&filas);
        g.Pitido = [] {};
        const int fila = g.AgregarLinea();
        filas.FijarCelda(fila, colCodigo, "000001");
        filas.FijarCelda(fila, colCantidad, "1.00");
        filas.FijarCelda(fila, colPrecio, "10.00");
        e.mensajes.Limpiar();
        QVERIFY(!filas.setData(filas.index(fila, colCantidad), texto));
        QVERIFY2(e.mensajes.Ultimo().startsWith("Cant.: "), qPrintable(e.mensajes.Ultimo()));
        QCOMPARE(filas.Celda(fila, colCantidad).toString(), QString("1.00"));
        // A card's amount in the voucher of either register.
        {
            FrmCajaVoucher voucher;
            voucher.sSoles = "10.00";
            voucher.show();  // its grids are made as it opens
            QCoreApplication::processEvents();
            const int tarjeta = rsPagoTarjeta->Agregar({"VISA", "0.00", "Soles", "3"});
            e.mensajes.Limpiar();
            QVERIFY(!rsPagoTarjeta->setData(rsPagoTarjeta->index(tarjeta, 1), texto));
            QVERIFY2(e.mensajes.Ultimo().startsWith("Pago: "), qPrintable(e.mensajes.Ultimo()));
            QCOMPARE(rsPagoTarjeta->Valor(tarjeta, "Pago").toString(), QString("0.00"));
        }
        // The payment on account of the full register.
        QString sMensaje;
        bool bDolares = false;
        QVERIFY(!LeerPagoAdelantado(texto, "0.00", &sMensaje, &bDolares));
        QVERIFY2(sMensaje.startsWith("Pago adelantado S/.: "), qPrintable(sMensaje));
        QVERIFY(!LeerPagoAdelantado("0.00", texto, &sMensaje, &bDolares));
        QVERIFY2(sMensaje.startsWith("Pago adelantado US$: ") && bDolares, qPrintable(sMensaje));
    }

    // The same texts typed into the full register's cash boxes and its
    // grid's quantity: told naming the box, the focus back on it, nothing
    // worked out from it and, on Ctrl+Enter, nothing stored.
    void cajasEnPantalla_data() {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        for (const char* caja : {"txtEfectivoSoles", "txtEfectivoDolares", "txtVueltoDolares", "Cant."})
            for (const QString& t : kRechazados) QTest::addRow("%s %s", caja, qPrintable(t)) << caja << t;
    }
    void cajasEnPantalla() {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        EstacionPrueba e;
        QVERIFY(CajaAbierta(e));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cFlagCanje) VALUES (?, 12, 'GASEOSA', 'GASEOSA', 10, 1, 1, 0)",
                   {sAlmacen});
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Celda(&f, 0, C::ColCodigo, "12");
        e.mensajes.Limpiar();
        const QStringList antes = Cajas(f);
        if (caja == "Cant.") {
            Celda(&f, 0, C::ColCantidad, texto);
            QVERIFY2(e.mensajes.Ultimo().startsWith("Cant.: "), qPrintable(e.mensajes.Ultimo()));
            QCOMPARE(f.Filas().Texto(0, C::ColCantidad), QString("1.00"));
            QCOMPARE(Cajas(f), antes);
            return;
        }
        auto* c = Control<QLineEdit>(&f, caja);
        c->setFocus();
        QCoreApplication::processEvents();
        c->selectAll();
        QTest::keyClicks(c, texto);
        Pulsar(&f, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const QString nombre = caja == "txtEfectivoSoles"     ? "Efectivo (S/.)"
                               : caja == "txtEfectivoDolares" ? "Efectivo (U$)"
                                                              : "Vuelto (U$)";
        QCOMPARE(e.mensajes.Textos().size(), 1);
        QVERIFY2(e.mensajes.Ultimo().startsWith(nombre + ": "), qPrintable(e.mensajes.Ultimo()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c));
        QCOMPARE(c->text(), texto);
        // Ctrl+Enter: told once more, naming the box; nothing stored.
        e.mensajes.Limpiar();
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY2(e.mensajes.Ultimo().startsWith(nombre + ": "), qPrintable(e.mensajes.Textos().join('|')));
        for (const QString& m : e.mensajes.Textos()) QVERIFY(!m.contains(QString::fromUtf8("Cálculo")));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
    }
};

QTEST_MAIN(TestPantallaFull)
#include "test_pantallafull.moc"
