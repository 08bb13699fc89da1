// The cash-withdrawal dialog on the offscreen platform: typing the amount,
// the questions against the cash on hand, the stored row and the slip.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogoModal.h"
#include "MontosTecleados.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Globales.h"
#include "core/Pantallas.h"
#include "registers/quick/RetiroCaja.h"
#include "registers/quick/frmPago.h"

namespace {
void VentaEfectivo(EstacionPrueba& e, int codigo, double cant, double precio, int tipo = 1, int abierto = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, cOperFlagAbierto) "
               "VALUES (?, 7, ?, ?, ?, ?)",
               {codigo, cant, precio, tipo, abierto});
}

void Adelanto(EstacionPrueba& e, int codigo, double soles, int anulada = 0, int abierto = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, nMontoSoles, cOperCodeAnul, cOperFlagAbierto) "
               "VALUES (?, 22, ?, ?, ?)",
               {codigo, soles, anulada, abierto});
}

void Sesion() {
    sUsuario = "CAJERAPRINCIPAL";
    sCaja = "03";
    sTurno = "7";
}

// Types into the amount box of a shown dialog and leaves it.
void Teclear(frmPago& f, const QString& texto) {
    f.txtMonto->setFocus();
    f.txtMonto->clear();
    QTest::keyClicks(f.txtMonto, texto);
    f.cmdSalir->setFocus();
}

const QString kSinSaldo =
    QString::fromUtf8("No cuenta con saldo suficiente para realizar esta operación ¿Desea continuar?");
}  // namespace

class TestPago : public QObject {
    Q_OBJECT
private slots:
    void tecleoDelMonto() {
        EstacionPrueba e;
        frmPago f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), QString("Pago - Monto a retirar"));
        Teclear(f, "1234.5");
        QCOMPARE(f.txtMonto->text(), QString("1,234.50"));
        Teclear(f, "");
        QCOMPARE(f.txtMonto->text(), QString("0.00"));
        // No key is dropped: what is no amount stays as typed ("Aceptar"
        // refuses it).
        Teclear(f, "12a3b4.5");
        QCOMPARE(f.txtMonto->text(), QString("12a3b4.5"));
        Teclear(f, "-5");
        QCOMPARE(f.txtMonto->text(), QString("-5"));
        // Eight characters at most can be typed; past the one bound of an
        // amount the figure stays as typed.
        Teclear(f, "1234567890");
        QCOMPARE(f.txtMonto->text(), QString("12345678"));
        Teclear(f, "9999999");
        QCOMPARE(f.txtMonto->text(), QString("9,999,999.00"));
    }

    // Enough cash: the normal question, the type-5 row with the next code,
    // the slip as printed and the closing message.
    void retiroConSaldo() {
        EstacionPrueba e;
        Sesion();
        VentaEfectivo(e, 41, 2, 500);
        Adelanto(e, 9, 234.5);
        e.Ejecutar(cnnLocal, "DELETE FROM CABECERA_IMPRESION");
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION VALUES (1, 'VELQA'), (2, ?)", {QString(30, 'X') + "YZ"});
        e.reloj.ahora = QDateTime(QDate(2026, 12, 12), QTime(18, 5, 42));

        frmPago f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Teclear(f, "1234.5");
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);

        QCOMPARE(e.mensajes.mostrados.size(), 2);
        const MensajeMostrado& q = e.mensajes.mostrados[0];
        QCOMPARE(q.texto, QString::fromUtf8("Se registrará un retiro de 1,234.50\n ¿Desea continuar?"));
        QCOMPARE(q.icono, Icono::Critico);
        QCOMPARE(q.botones, Botones::SiNo);
        QCOMPARE(e.mensajes.mostrados[1].texto, QString("Se ha registrado un retiro por 1,234.50."));
        QCOMPARE(e.mensajes.mostrados[1].icono, Icono::Ninguno);
        QCOMPARE(f.result(), int(QDialog::Accepted));

        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 5").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT cOperCode || '|' || cUserDesc || '|' || nProdCant || '|' || nProdPrecUnit || '|' || "
                         "dOperFech || '|' || cCajaCodi || '|' || cTurnoCodi || '|' || cOperFlagAbierto || '|' || "
                         "cOperFlagAnula || '|' || cFlagSincronizacion || '|' || IFNULL(cProdCode, 'nulo') || '|' || "
                         "IFNULL(cDocTipo, 'nulo') FROM Operacion WHERE cOperTipo = 5")
                     .toString(),
                 QString("42|CAJERAPRINCIPAL|1.0|1234.5|2026-12-12 18:05:00|03|7|1|0|0|nulo|nulo"));

        QCOMPARE(e.impresion.impresos.size(), 1);
        const auto& p = e.impresion.impresos[0];
        QCOMPARE(p.impresora, QString("TICKETERA"));
        QCOMPARE(p.lineas, (QStringList{
                               QString(11, ' ') + "VELQA",
                               // A line longer than 28 that fits the receipt is printed whole.
                               QString(30, 'X') + "YZ",
                               "",
                               "",
                               QString::fromUtf8("      12/12/2026 (sáb)"),
                               "",
                               "PAGO           *1,234.50",
                               " ",
                               " CAJERAPRIN 18:05 000042",
                               " ",
                               " ",
                           }));
    }

    // What counts as cash on hand: open cash sales and open, not voided
    // advance operations; equal to the amount is enough.
    void saldoDeCaja_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<double>("monto");
        QTest::addColumn<bool>("saldo");
        QTest::newRow("caja vacia, monto 0") << 0 << 0.0 << false;
        QTest::newRow("igual a ventas y adelantos") << 1 << 130.4 << true;
        QTest::newRow("un centimo mas") << 1 << 130.41 << false;
        QTest::newRow("solo cuentan las abiertas de efectivo") << 2 << 0.01 << false;
    }
    void saldoDeCaja() {
        QFETCH(int, caso);
        QFETCH(double, monto);
        QFETCH(bool, saldo);
        EstacionPrueba e;
        if (caso == 1) {
            VentaEfectivo(e, 1, 3, 10.1);
            VentaEfectivo(e, 1, 1, 0.1);
            Adelanto(e, 2, 100);
        } else if (caso == 2) {
            VentaEfectivo(e, 1, 1, 50, 2);     // card sale
            VentaEfectivo(e, 2, 1, 50, 1, 0);  // closed by a Z
            VentaEfectivo(e, 3, 1, 50, 5);     // earlier withdrawal
            Adelanto(e, 4, 80, 12);            // voided
            Adelanto(e, 5, 80, 0, 0);          // closed
        }
        frmPago f;
        f.nMonto = monto;
        bool b = !saldo;
        f.VerificaSaldo(b);
        QCOMPARE(b, saldo);
    }

    // No cash on hand: the other question; No writes nothing, Yes still
    // records (code 1 in an empty table).
    void sinSaldo() {
        EstacionPrueba e;
        Sesion();
        frmPago f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Teclear(f, "50");
        e.mensajes.respuestas.enqueue(Respuesta::No);
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), QStringList{kSinSaldo});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QVERIFY(e.impresion.impresos.isEmpty());
        QVERIFY(f.isVisible());

        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), (QStringList{kSinSaldo, "Se ha registrado un retiro por 50.00."}));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperCode FROM Operacion WHERE cOperTipo = 5").toInt(), 1);
        QCOMPARE(e.impresion.impresos.size(), 1);
    }

    // What is no amount from a cent to the one bound (9,999,999.99) is told
    // naming the box and records nothing, typed (no key is dropped: "-5" is
    // never 5) as well as pasted. A paste longer than the box's eight
    // characters is not taken (the box left empty shows 0.00); typed, its
    // first eight characters stay.
    void montosRechazados_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entrada");  // -1: set as a program would, past the box's limit
        QTest::addColumn<QString>("mensaje");
        const QString vacio = QString::fromUtf8("Ingrese el monto a retirar.");
        const QString rango = MensajeRango("Monto a retirar", 0.01, Formato::kMontoMaximo);
        QTest::newRow("vacio") << "   " << -1 << vacio;
        for (const char* malo : {"0.00", "nan", "inf", "1e20", "1,2,3", "99999999999"})
            QTest::addRow("%s", malo) << QString(malo) << -1 << rango;
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada}) {
            for (const QString& malo : kMontosRechazados) {
                QTest::addRow("%s %s", qPrintable(malo), NombreEntrada(entrada))
                    << malo << int(entrada) << MensajeMontoRechazado("Monto a retirar", malo, 0.01);
            }
        }
    }
    void montosRechazados() {
        QFETCH(QString, texto);
        QFETCH(int, entrada);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        Sesion();
        VentaEfectivo(e, 1, 1, 500);
        frmPago f;
        f.show();
        if (entrada < 0) {
            f.txtMonto->setText(texto);
        } else {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            Escribir(f.txtMonto, texto, Entrada(entrada));
        }
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 5").toInt(), 0);
        QVERIFY(e.impresion.impresos.isEmpty());
        QVERIFY(f.isVisible());
    }

    // A slip that cannot be printed is told; the stored withdrawal is still
    // reported and the dialog closes, so it is not recorded twice.
    void impresoraAusente() {
        EstacionPrueba e;
        Sesion();
        e.impresion.instaladas.clear();
        frmPago f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Teclear(f, "5");
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        QCOMPARE(e.mensajes.mostrados.size(), 3);
        QVERIFY(e.mensajes.mostrados[1].texto.startsWith("No se pudo imprimir"));
        QCOMPARE(e.mensajes.Ultimo(), QString("Se ha registrado un retiro por 5.00."));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 5").toInt(), 1);
        QVERIFY(!f.isVisible());
    }

    // The registers open it by name; Esc leaves without recording.
    void abiertoPorNombre() {
        EstacionPrueba e;
        Pantallas::RegistrarTodas();
        bool visto = false;
        AlAbrirseModal<frmPago>([](frmPago* d) { QTest::keyClick(d, Qt::Key_Escape); }, &visto);
        QVERIFY(Pantallas::Abrir("frmPago"));
        QVERIFY(visto);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }
};

QTEST_MAIN(TestPago)
#include "test_pago.moc"
