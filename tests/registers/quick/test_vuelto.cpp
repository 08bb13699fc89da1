// The cash-payment dialog: the change worked out from what the cashier
// types, the refusal of negative amounts, and the real dialog driven by its
// keys on the offscreen platform.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "MontosTecleados.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "motor/CalculoVuelto.h"
#include "registers/quick/frmVuelto.h"

namespace {

// Types a text into a box of the dialog, replacing what it holds.
void Escribir(QLineEdit* caja, const QString& texto) {
    caja->setFocus();
    caja->selectAll();
    QTest::keyClicks(caja, texto);
}

}  // namespace

class TestVuelto : public QObject {
    Q_OBJECT
private slots:
    // Steps on the boxes, each a box left after typing into it (E soles
    // cash, D dollar cash, V dollar change), then the boxes' texts.
    void calculo_data() {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("efectivo");
        QTest::addColumn<QString>("dolares");
        QTest::addColumn<QString>("vueltoDolares");
        QTest::addColumn<QString>("vuelto");
        QTest::addColumn<QStringList>("mensajes");  // the refusals of the steps, in order
        QTest::newRow("al abrir") << QStringList{} << "24.90"
                                  << "0.00"
                                  << "0.00"
                                  << "0.00" << QStringList{};
        QTest::newRow("soles 30") << QStringList{"E30"} << "30.00"
                                  << "0.00"
                                  << "0.00"
                                  << "5.10" << QStringList{};
        QTest::newRow("soles 20") << QStringList{"E20"} << "20.00"
                                  << "0.00"
                                  << "0.00"
                                  << "-4.90" << QStringList{};
        QTest::newRow("soles con miles") << QStringList{"E1,030"} << "1,030.00"
                                         << "0.00"
                                         << "0.00"
                                         << "1,005.10" << QStringList{};
        // Untouched soles follow the calculation: 24.90 - 30 = -5.10.
        QTest::newRow("dolares 10") << QStringList{"D10"} << "-5.10"
                                    << "10.00"
                                    << "0.00"
                                    << "0.00" << QStringList{};
        QTest::newRow("dolares 10 y soles 0") << QStringList{"D10", "E0"} << "0.00"
                                              << "10.00"
                                              << "0.00"
                                              << "5.10" << QStringList{};
        // 10 dollars with 2 back: 24 soles go in dollars, 0.90 in soles.
        QTest::newRow("vuelto en dolares") << QStringList{"D10", "V2"} << "0.90"
                                           << "10.00"
                                           << "2.00"
                                           << "0.00" << QStringList{};
        // A dollar change at or above the dollar cash is refused, naming the
        // box left, and kept as typed: nothing is reset nor worked out.
        const QString mayor = QString::fromUtf8(
            "Vuelto(U$): el vuelto en dólares debe ser menor que el efectivo recibido en dólares (U$ %1).");
        QTest::newRow("vuelto mayor") << QStringList{"D5", "V5"} << "9.90"
                                      << "5.00"
                                      << "5"
                                      << "0.00" << QStringList{mayor.arg("5.00")};
        QTest::newRow("vuelto sin dolares") << QStringList{"E30", "V3"} << "30.00"
                                            << "0.00"
                                            << "3"
                                            << "5.10" << QStringList{mayor.arg("0.00")};
        QTest::newRow("dolares bajo el vuelto")
            << QStringList{"D10", "V2", "D2"} << "0.90"
            << "2"
            << "2.00"
            << "0.00"
            << QStringList{QString::fromUtf8(
                   "Efectivo(U$): el efectivo en dólares debe ser mayor que el vuelto en dólares (U$ 2.00).")};
        // An amount refused in one box moves no figure when another is
        // left: told again, naming it (never read as 0, nor replaced).
        QTest::newRow("monto rechazado y luego dolares")
            << QStringList{"E1,23", "D10"} << "1,23"
            << "10"
            << "0.00"
            << "0.00" << QStringList(2, MensajeMontoRechazado("Efectivo(S/.)", "1,23"));
        // Blank boxes read as 0.
        QTest::newRow("caja vacia") << QStringList{"E"} << "0.00"
                                    << "0.00"
                                    << "0.00"
                                    << "-24.90" << QStringList{};
    }

    void calculo() {
        QFETCH(QStringList, pasos);
        CalculoVuelto c(Soles::Centimos(2490), Dinero::TipoCambio::Milesimas(3000));
        QCOMPARE(c.txtTotal, QString("24.90"));
        QCOMPARE(c.txtTotalDolares, QString("8.30"));
        QStringList mensajes;
        for (const QString& p : pasos) {
            const QString valor = p.mid(1);
            using Caja = CalculoVuelto::Caja;
            Caja caja = Caja::VueltoDolares;
            if (p[0] == 'E') {
                c.txtEfectivo = valor;
                caja = Caja::Efectivo;
            } else if (p[0] == 'D') {
                c.txtEfectivoDolares = valor;
                caja = Caja::EfectivoDolares;
            } else {
                c.txtVueltoDolares = valor;
            }
            const QString m = c.SalirDe(caja, false);
            if (!m.isEmpty()) mensajes << m;
        }
        QTEST(mensajes, "mensajes");
        QTEST(c.txtEfectivo, "efectivo");
        QTEST(c.txtEfectivoDolares, "dolares");
        QTEST(c.txtVueltoDolares, "vueltoDolares");
        QTEST(c.txtVuelto, "vuelto");
    }

    // "Aceptar": negative amounts are refused, the reason handed back and
    // never shown by the calculation itself; no cash at all hands back the
    // total as cash received; amounts go back rounded to two decimals.
    void aceptar() {
        EstacionPrueba e;
        CalculoVuelto negativo(Soles::Centimos(2490), Dinero::TipoCambio::Milesimas(3000));
        negativo.txtEfectivo = "20";
        negativo.SalirEfectivo();
        QCOMPARE(negativo.Aceptar(), QString("No pueden existir montos negativos"));

        // Soles typed as 0 and accepted before the box was left.
        CalculoVuelto cero(Soles::Centimos(2490), Dinero::TipoCambio::Milesimas(3000));
        cero.txtEfectivo = "0";
        QCOMPARE(cero.Aceptar(), QString());
        QCOMPARE(cero.pago.nEfectivoSoles, Soles::Centimos(2490));
        QCOMPARE(cero.pago.nVueltoSoles, Soles());
        QCOMPARE(cero.pago.nEfectivoDolares, Dolares());

        CalculoVuelto dolares(Soles::Centimos(2490), Dinero::TipoCambio::Milesimas(3000));
        dolares.txtEfectivoDolares = "10";
        dolares.SalirEfectivoDolares();
        dolares.txtEfectivo = "0";
        dolares.SalirEfectivo();
        QCOMPARE(dolares.Aceptar(), QString());
        QCOMPARE(dolares.pago.nEfectivoSoles, Soles());
        QCOMPARE(dolares.pago.nEfectivoDolares, Dolares::Centimos(1000));
        QCOMPARE(dolares.pago.nVueltoSoles, Soles::Centimos(510));
        QCOMPARE(dolares.pago.nVueltoDolares, Dolares());
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // Dollars at rates with three decimals: the dollars kept (cash less
    // change) are worth their soles by one conversion, half a cent up, so a
    // sale paid exactly in dollars leaves no change and no cent short
    // (US$ 5.50 at 3.725 is S/ 20.4875, S/ 20.49; US$ 9 at 3.725 is
    // S/ 33.525, S/ 33.53, not 37.25 - 3.73 = 33.52).
    void dolaresAlCambio_data() {
        QTest::addColumn<qint64>("tasa");  // thousandths
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("dolares");
        QTest::addColumn<QString>("vueltoDolares");
        QTest::addColumn<QString>("totalDolares");
        QTest::addColumn<qint64>("vuelto");
        QTest::newRow("3.725 exacto") << qint64(3725) << qint64(2049) << "5.50"
                                      << ""
                                      << "5.50" << qint64(0);
        QTest::newRow("3.999 exacto") << qint64(3999) << qint64(2199) << "5.50"
                                      << ""
                                      << "5.50" << qint64(0);
        QTest::newRow("3.725 con vuelto") << qint64(3725) << qint64(3000) << "10"
                                          << "1"
                                          << "8.05" << qint64(353);
        QTest::newRow("3.999 con vuelto") << qint64(3999) << qint64(3000) << "10"
                                          << "1"
                                          << "7.50" << qint64(599);
    }

    void dolaresAlCambio() {
        QFETCH(qint64, tasa);
        QFETCH(qint64, total);
        QFETCH(QString, dolares);
        QFETCH(QString, vueltoDolares);
        EstacionPrueba e;
        CalculoVuelto c(Soles::Centimos(total), Dinero::TipoCambio::Milesimas(tasa));
        QTEST(c.txtTotalDolares, "totalDolares");
        c.txtEfectivoDolares = dolares;
        c.SalirEfectivoDolares();
        if (!vueltoDolares.isEmpty()) {
            c.txtVueltoDolares = vueltoDolares;
            c.SalirVueltoDolares();
        }
        c.txtEfectivo = "0";
        c.SalirEfectivo();
        QCOMPARE(c.Aceptar(), QString());
        QCOMPARE(c.pago.nEfectivoSoles, Soles());
        QFETCH(qint64, vuelto);
        QCOMPARE(c.pago.nVueltoSoles.centimos(), vuelto);
    }

    // Cash received keeps the one bound of every amount (9,999,999.99): a
    // figure past it, or an exponent, pasted into a box is refused when the
    // box is left, with the box's name and range; the box keeps the text
    // and the focus, and nothing is handed back. Soles and dollars at the
    // rate together keep the bound too. At the bound the change is worked out.
    void montoRecibidoAcotado_data() {
        QTest::addColumn<QStringList>("pasos");  // box letter and pasted text, as in calculo
        QTest::addColumn<QString>("mensaje");    // empty: accepted
        const QString rango = QString::fromUtf8(": ingrese un número entre 0.00 y 9,999,999.99.");
        QTest::newRow("soles con miles") << QStringList{"E99,999,999,999"} << "Efectivo(S/.)" + rango;
        QTest::newRow("soles con exponente") << QStringList{"E1e16"} << "Efectivo(S/.)" + rango;
        QTest::newRow("dolares de mas") << QStringList{"D10000000"} << "Efectivo(U$)" + rango;
        QTest::newRow("vuelto con exponente") << QStringList{"V1e3"} << "Vuelto(U$)" + rango;
        QTest::newRow("dolares al cambio") << QStringList{"D4000000"}
                                           << QString::fromUtf8(
                                                  "Efectivo recibido: con ese valor el importe "
                                                  "pasa de 9,999,999.99. Ingrese un valor menor.");
        QTest::newRow("en el limite") << QStringList{"E9,999,999.99"} << "";
    }
    void montoRecibidoAcotado() {
        QFETCH(QStringList, pasos);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        nTipoCambio = 3.00;
        frmVuelto f(Soles::Centimos(2490));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QLineEdit* caja = nullptr;
        for (const QString& p : pasos) {
            caja = p[0] == 'E' ? f.txtEfectivo : p[0] == 'D' ? f.txtEfectivoDolares : f.txtVueltoDolares;
            caja->setFocus();
            caja->setText(p.mid(1));  // as a paste leaves it
            QTest::keyClick(caja, Qt::Key_Return);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        if (mensaje.isEmpty()) {
            QTRY_VERIFY(!f.isVisible());
            QCOMPARE(f.pago.nEfectivoSoles.Decimal(), 9999999.99);
            QCOMPARE(f.pago.nVueltoSoles.Decimal(), 9999975.09);
            QVERIFY(e.mensajes.mostrados.isEmpty());
            return;
        }
        QVERIFY(f.isVisible());
        QVERIFY(!f.bVuelto);
        QCOMPARE(e.mensajes.Textos().first(), mensaje);
        if (!mensaje.startsWith("Efectivo recibido")) {  // a box refused as typed
            QCOMPARE(caja->text(), pasos[0].mid(1));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(caja));
        }
    }

    // What is no amount of cash, typed (no key is dropped: "-5" is never 5,
    // "1,23" never 123) or pasted into each box the cashier types into, is
    // refused when the box is left (Enter, a click elsewhere, "Calcular")
    // or at "Aceptar", naming the box, once; the box keeps the text and the
    // focus, and nothing is handed back.
    void montosRechazados_data() {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("paso");  // "enter", "calcular", "aceptar" (Ctrl+Enter) or "clic" (Aceptar)
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada})
            for (const char* caja : {"txtEfectivo", "txtEfectivoDolares", "txtVueltoDolares"})
                for (const QString& malo : kMontosRechazados)
                    for (const char* paso : {"enter", "calcular", "aceptar", "clic"})
                        QTest::addRow("%s %s %s %s", caja, qPrintable(malo), NombreEntrada(entrada), paso)
                            << QString(caja) << malo << int(entrada) << QString(paso);
    }
    void montosRechazados() {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        QFETCH(int, entrada);
        QFETCH(QString, paso);
        EstacionPrueba e;
        nTipoCambio = 3.00;
        frmVuelto f(Soles::Centimos(2490));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto* c = f.findChild<QLineEdit*>(caja);
        const QString nombre = caja == "txtEfectivo"          ? "Efectivo(S/.)"
                               : caja == "txtEfectivoDolares" ? "Efectivo(U$)"
                                                              : "Vuelto(U$)";
        Escribir(c, texto, Entrada(entrada));
        QCOMPARE(c->text(), texto);
        if (paso == "enter") QTest::keyClick(c, Qt::Key_Return);
        else if (paso == "calcular") QTest::mouseClick(f.cmdCalcular, Qt::LeftButton);
        else if (paso == "aceptar") QTest::keyClick(c, Qt::Key_Return, Qt::ControlModifier);
        else QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), QStringList{MensajeMontoRechazado(nombre, texto)});
        QCOMPARE(c->text(), texto);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c));
        QVERIFY(f.isVisible());
        QVERIFY(!f.bVuelto);
    }

    // The real dialog: typed keys, Enter leaving a box, Ctrl+Enter accepting,
    // "Salir" handing nothing back.
    void dialogo() {
        EstacionPrueba e;
        nTipoCambio = 3.00;
        {
            frmVuelto f(Soles::Centimos(2490));
            QCOMPARE(f.windowTitle(), QString("Pago en Efectivo"));
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QCOMPARE(f.txtTotal->text(), QString("24.90"));
            QCOMPARE(f.txtTotalDolares->text(), QString("8.30"));
            QCOMPARE(f.txtEfectivo->text(), QString("24.90"));
            QVERIFY(f.txtTotal->isReadOnly() && f.txtVuelto->isReadOnly());
            // No key is dropped: a letter typed stays, and Enter refuses the
            // box as it stands (never 10).
            Escribir(f.txtEfectivoDolares, "1a0");
            QCOMPARE(f.txtEfectivoDolares->text(), QString("1a0"));
            QTest::keyClick(f.txtEfectivoDolares, Qt::Key_Return);
            QCOMPARE(e.mensajes.Textos(), QStringList{MensajeRango("Efectivo(U$)", 0, Formato::kMontoMaximo)});
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtEfectivoDolares));
            e.mensajes.Limpiar();
            // Going to the dollar box leaves the soles box: from then on the
            // soles cash is the cashier's figure.
            Escribir(f.txtEfectivoDolares, "10");
            QTest::keyClick(f.txtEfectivoDolares, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtEfectivo));
            QCOMPARE(f.txtEfectivo->text(), QString("0.00"));
            QCOMPARE(f.txtVuelto->text(), QString("5.10"));
            Escribir(f.txtEfectivoDolares, "5");
            QTest::keyClick(f.txtEfectivoDolares, Qt::Key_Return);
            QCOMPARE(f.txtVuelto->text(), QString("-9.90"));
            // Ctrl+Enter with a negative change: refused, the dialog stays.
            QTest::keyClick(f.txtEfectivo, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(f.isVisible());
            QCOMPARE(e.mensajes.Ultimo(), QString("No pueden existir montos negativos"));
            Escribir(f.txtEfectivo, "10");
            QTest::keyClick(f.txtEfectivo, Qt::Key_Return);
            QCOMPARE(f.txtEfectivo->text(), QString("10.00"));
            QCOMPARE(f.txtVuelto->text(), QString("0.10"));
            QTest::keyClick(f.txtEfectivo, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(!f.isVisible());
            QVERIFY(f.bVuelto);
            QCOMPARE(f.pago.nEfectivoSoles.Decimal(), 10.0);
            QCOMPARE(f.pago.nEfectivoDolares.Decimal(), 5.0);
            QCOMPARE(f.pago.nVueltoSoles.Decimal(), 0.10);
            QCOMPARE(f.pago.nVueltoDolares.Decimal(), 0.0);
        }
        // Dollars typed and Ctrl+Enter (or the button's mnemonic) pressed
        // before their box is left: the figures accepted are those of the
        // amounts typed, 10 dollars in and 5.10 soles back, never 24.90
        // soles as well.
        for (const bool mnemonico : {false, true}) {
            frmVuelto f(Soles::Centimos(2490));
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            Escribir(f.txtEfectivoDolares, "10");
            if (mnemonico) QTest::keyClick(&f, Qt::Key_A, Qt::AltModifier);
            else QTest::keyClick(f.txtEfectivoDolares, Qt::Key_Return, Qt::ControlModifier);
            QTRY_VERIFY(!f.isVisible());
            QVERIFY(f.bVuelto);
            QCOMPARE(f.pago.nEfectivoSoles.Decimal(), 0.0);
            QCOMPARE(f.pago.nEfectivoDolares.Decimal(), 10.0);
            QCOMPARE(f.pago.nVueltoSoles.Decimal(), 5.10);
            QCOMPARE(f.pago.nVueltoDolares.Decimal(), 0.0);
        }
        {
            frmVuelto f(Soles::Centimos(2490));
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            Escribir(f.txtEfectivo, "30");
            QTest::mouseClick(f.cmdSalir, Qt::LeftButton);
            QVERIFY(!f.isVisible());
            QVERIFY(!f.bVuelto);
            QCOMPARE(f.pago.nEfectivoSoles.Decimal(), 0.0);
        }
    }
};

QTEST_MAIN(TestVuelto)
#include "test_vuelto.moc"
