// The cash-withdrawal dialog on the offscreen platform: typing the amount,
// the check against the cash the drawer holds, the stored row and the slip.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogoModal.h"
#include "MontosTecleados.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/TopeNumeracion.h"
#include "registers/quick/RetiroCaja.h"
#include "registers/quick/frmPago.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {
// The payment row of a cash ticket: soles handed over, change given back.
void Cobro(EstacionPrueba& e, int codigo, double soles, double vuelto = 0, const QString& doc = "02", int abierto = 1,
           int anulada = 0) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, nMontoSoles, nMontoDolares, "
               "nVueltoDolares, cOperTipo, cDocTipo, cOperFlagAbierto, cOperFlagAnula) "
               "VALUES (?, 0, 1, ?, ?, 0, 0, 1, ?, ?, ?)",
               {codigo, -vuelto, soles, doc, abierto, anulada});
}

// An advance operation of a type: its amount, and its cash in soles.
void Adelanto(EstacionPrueba& e, int codigo, int tipo, double soles, int anulada = 0, int abierto = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, nMoneda, nMontoSoles, nEfectivoSoles, cEstado, "
               "cOperCodeAnul, cOperFlagAbierto) VALUES (?, ?, 1, ?, ?, '1', ?, ?)",
               {codigo, tipo, soles, tipo == 22 ? soles : 0.0, anulada, abierto});
}

void Retiro(EstacionPrueba& e, int codigo, double monto) {
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, nProdCant, nProdPrecUnit, cOperTipo) VALUES (?, 1, ?, 5)",
               {codigo, monto});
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

QString SinSaldo(const QString& saldo) {
    return QString::fromUtf8(
               "No cuenta con saldo suficiente para realizar esta operación: el efectivo en caja es S/ ") +
           saldo + ".";
}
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
        Cobro(e, 41, 1000);
        Adelanto(e, 9, 22, 234.5);
        e.Ejecutar(cnnLocal, "DELETE FROM CABECERA_IMPRESION");
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION VALUES (1, 'VELQA'), (2, ?)", {QString(30, 'X') + "YZ"});
        e.reloj.ahora = QDateTime(QDate(2026, 12, 12), QTime(18, 5, 42));

        frmPago f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Teclear(f, "1234.5");
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);

        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        const MensajeMostrado& q = e.mensajes.mostrados[0];
        QCOMPARE(q.texto, QString::fromUtf8("Se registrará un retiro de 1,234.50\n ¿Desea continuar?"));
        QCOMPARE(q.icono, Icono::Critico);
        QCOMPARE(q.botones, Botones::SiNo);
        MostrarAvisosDebidos();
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

    // The cash the drawer holds in soles: the opening, the cash taken less
    // the change, the payments on account in cash, less earlier
    // withdrawals and the change a liquidation handed back; equal to the
    // amount is enough. Notes, card payments, dollars, voided and closed
    // rows hold no soles.
    void saldoDeCaja_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<double>("monto");
        QTest::addColumn<bool>("saldo");
        QTest::newRow("caja vacia") << 0 << 0.01 << false;
        QTest::newRow("igual a la caja") << 1 << 190.0 << true;
        QTest::newRow("un centimo mas") << 1 << 190.01 << false;
        QTest::newRow("nota, tarjeta, dolares, anuladas, cerradas") << 2 << 0.01 << false;
        QTest::newRow("venta de 100 ya retirada") << 3 << 0.01 << false;
        QTest::newRow("liquidacion que devolvio 280 de 500") << 4 << 220.0 << true;
        QTest::newRow("liquidacion que devolvio 280 de 500, mas") << 4 << 220.01 << false;
    }
    void saldoDeCaja() {
        QFETCH(int, caso);
        QFETCH(double, monto);
        QFETCH(bool, saldo);
        EstacionPrueba e;
        if (caso == 1) {
            e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET nImporApertSol = 100");
            Cobro(e, 1, 150, 50);
            Retiro(e, 2, 30);
            Adelanto(e, 3, 22, 20);
        } else if (caso == 2) {
            Adelanto(e, 1, 21, 500);  // a consumption note
            Adelanto(e, 2, 23, 300);  // paid by card
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, nMontoSoles, "
                       "nMontoDolares, nVueltoDolares, cOperTipo, cDocTipo) VALUES (3, 0, 1, 0, 0, 20, 0, 1, '02')");
            Cobro(e, 4, 50, 0, "02", 0);     // closed by a Z
            Cobro(e, 5, 50, 0, "02", 1, 1);  // voided
            Adelanto(e, 6, 22, 80, 12);      // voided
            Adelanto(e, 7, 22, 80, 0, 0);    // closed
        } else if (caso == 3) {
            Cobro(e, 1, 100);
            Retiro(e, 2, 100);
        } else if (caso == 4) {
            Adelanto(e, 1, 22, 500);
            Cobro(e, 2, 0, 280, "14");
        }
        frmPago f;
        f.nMonto = monto;
        bool b = !saldo;
        f.VerificaSaldo(b);
        QCOMPARE(b, saldo);
    }

    // Beyond the drawer the withdrawal is refused with its message, naming
    // what the drawer holds: nothing is asked, stored or printed, the
    // dialog stays open. A cash sale of 100 is withdrawn once.
    void sinSaldo() {
        EstacionPrueba e;
        Sesion();
        frmPago f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Teclear(f, "50");
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{SinSaldo("0.00")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QVERIFY(e.impresion.impresos.isEmpty());
        QVERIFY(f.isVisible());

        Cobro(e, 1, 100);
        for (int i = 0; i < 2; ++i) {
            e.mensajes.Limpiar();
            e.mensajes.respuestas.enqueue(Respuesta::Si);
            Teclear(f, "100");
            QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        }
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{SinSaldo("0.00")});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 5").toInt(), 1);
        QCOMPARE(e.impresion.impresos.size(), 1);
    }

    // The recording checks the drawer again, in its own transaction: a
    // withdrawal beyond it stores nothing, whoever asks.
    void registroSinSaldo() {
        EstacionPrueba e;
        Sesion();
        Cobro(e, 1, 300, 20);
        int nCodigo = 0;
        const Desenlace d = RegistrarRetiro(280.01, Ahora(), nCodigo);
        QVERIFY(d.fin == Desenlace::Fin::NoGrabado);
        // Nothing told from inside: the form shows the outcome.
        QVERIFY(e.mensajes.mostrados.isEmpty());
        Mostrar(d);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{SinSaldo("280.00")});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 5").toInt(), 0);
        // The operation codes at their bound: one notice, the reason, no retry.
        Retiro(e, TopeNumeracion::kMayor, 0);
        e.mensajes.Limpiar();
        Mostrar(RegistrarRetiro(10, Ahora(), nCodigo));
        QCOMPARE(e.mensajes.Textos(), QStringList{TopeNumeracion::MotivoOperacion()});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 5").toInt(), 1);
        e.Ejecutar(cnnLocal, "DELETE FROM Operacion WHERE cOperTipo = 5");
        QVERIFY(RegistrarRetiro(280, Ahora(), nCodigo).fin == Desenlace::Fin::Grabado);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nProdPrecUnit FROM Operacion WHERE cOperTipo = 5").toDouble(), 280.0);
        QVERIFY(RegistrarRetiro(0.01, Ahora(), nCodigo).fin == Desenlace::Fin::NoGrabado);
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
        Cobro(e, 1, 500);
        frmPago f;
        f.show();
        if (entrada < 0) {
            f.txtMonto->setText(texto);
        } else {
            QVERIFY(QTest::qWaitForWindowActive(&f));
            Escribir(f.txtMonto, texto, Entrada(entrada));
        }
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        MostrarAvisosDebidos();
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
        Cobro(e, 1, 5);
        frmPago f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Teclear(f, "5");
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        MostrarAvisosDebidos();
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
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }
};

QTEST_MAIN(TestPago)
#include "test_pago.moc"
