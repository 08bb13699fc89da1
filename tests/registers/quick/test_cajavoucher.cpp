// The card-voucher dialog on the offscreen platform: cards added with the
// mouse and the keyboard, amounts typed into the grid, payments deleted, and
// what the dialog hands back to the full register.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "MontosTecleados.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "registers/quick/FrmCajaVoucher.h"

namespace {
void Tarjetas(EstacionPrueba& e) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA'), "
               "('002', 'MASTERCARD'), ('003', 'DINERS')");
}

QPoint Centro(QTableView* g, int fila, int col) { return g->visualRect(g->model()->index(fila, col)).center(); }

// Runs one step of a script on the shown dialog:
//   "+N"  double click on card type row N      "eN"  Enter on card type row N
//   "pN=X" types X into the amount of payment N  "-N"  Delete on payment N
//   "ok"  clicks Aceptar                        "esc" presses Esc
void Paso(FrmCajaVoucher& d, const QString& paso) {
    if (paso == "ok") {
        QTest::mouseClick(d.cmdAceptar, Qt::LeftButton);
    } else if (paso == "esc") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (paso.startsWith('+')) {
        const int n = paso.mid(1).toInt();
        // The view takes a double click on the row it was pressed on.
        QTest::mouseClick(d.grdTar->viewport(), Qt::LeftButton, Qt::NoModifier, Centro(d.grdTar, n, 1));
        QTest::mouseDClick(d.grdTar->viewport(), Qt::LeftButton, Qt::NoModifier, Centro(d.grdTar, n, 1));
    } else if (paso.startsWith('e')) {
        d.grdTar->setFocus();
        d.grdTar->setCurrentIndex(d.grdTar->model()->index(paso.mid(1).toInt(), 0));
        QTest::keyClick(d.grdTar, Qt::Key_Return);
    } else if (paso.startsWith('p')) {
        const int n = paso.mid(1, paso.indexOf('=') - 1).toInt();
        const QModelIndex i = d.grdPagTar->model()->index(n, 1);
        d.grdPagTar->setFocus();
        d.grdPagTar->setCurrentIndex(i);
        d.grdPagTar->edit(i);
        auto* editor = qobject_cast<QLineEdit*>(d.grdPagTar->indexWidget(i));
        QVERIFY2(editor, qPrintable(paso));
        editor->selectAll();
        QTest::keyClicks(editor, paso.mid(paso.indexOf('=') + 1));
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (paso.startsWith('-')) {
        d.grdPagTar->setFocus();
        d.grdPagTar->setCurrentIndex(d.grdPagTar->model()->index(paso.mid(1).toInt(), 0));
        QTest::keyClick(d.grdPagTar, Qt::Key_Delete);
    }
}

QStringList Pagos() {
    if (!rsPagoTarjeta) return {"liberado"};
    QStringList r;
    for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i)
        r << QStringList{rsPagoTarjeta->Valor(i, "descrip").toString(), rsPagoTarjeta->Valor(i, "Pago").toString(),
                         rsPagoTarjeta->Valor(i, "SD").toString(), rsPagoTarjeta->Valor(i, "cod_tar").toString()}
                 .join('|');
    return r;
}
}  // namespace

class TestCajaVoucher : public QObject {
    Q_OBJECT
private slots:
    // A sale of 100.00 (or an advance payment of 80.00, sale type 7) paid
    // through a script of cashier actions; what the dialog shows and what it
    // hands back.
    void entrega_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QString>("efectivo");
        QTest::addColumn<QString>("vuelto");
        QTest::addColumn<QStringList>("pagos");
        QTest::addColumn<bool>("aceptado");

        QTest::newRow("una tarjeta cubre la venta") << 1 << QStringList{"+0", "ok"} << QStringList{} << "0.00"
                                                    << "0.00" << QStringList{"VISA|100.00|Soles|001"} << true;
        QTest::newRow("parte en efectivo") << 1 << QStringList{"+0", "p0=60", "ok"} << QStringList{} << "40.00"
                                           << "0.00" << QStringList{"VISA|60.00|Soles|001"} << true;
        // No card is charged past the sale: the amount is refused, naming
        // the column and the most it takes there, and the cell keeps what
        // it held (never cash handed back for a card, never 0.00).
        const QString pasa = QString::fromUtf8(
            "Pago: los pagos con tarjeta pasarían del importe de la venta (S/ %1). Ingrese %2 como máximo.");
        QTest::newRow("dos tarjetas, la segunda pasa la venta")
            << 1 << QStringList{"+0", "p0=60", "e2", "p1=50", "ok"} << QStringList{pasa.arg("100.00", "40.00")}
            << "0.00"
            << "0.00" << QStringList{"VISA|60.00|Soles|001", "DINERS|40.00|Soles|003"} << true;
        QTest::newRow("una tarjeta por un centimo de mas")
            << 1 << QStringList{"+0", "p0=100.01", "ok"} << QStringList{pasa.arg("100.00", "100.00")} << "0.00"
            << "0.00" << QStringList{"VISA|100.00|Soles|001"} << true;
        QTest::newRow("pago adelantado pasado")
            << 7 << QStringList{"e0", "p0=90", "ok"} << QStringList{pasa.arg("80.00", "80.00")} << "0.00"
            << "0.00" << QStringList{"VISA|80.00|Soles|001"} << true;
        QTest::newRow("tarjeta repetida")
            << 1 << QStringList{"+1", "p0=30", "e1", "ok"} << QStringList{"Ya se Ingreso Tarjeta...!!!"} << "70.00"
            << "0.00" << QStringList{"MASTERCARD|30.00|Soles|002"} << true;
        QTest::newRow("pago en cero") << 1 << QStringList{"+0", "p0=0", "+1"} << QStringList{"Ingrese Monto...!!!"}
                                      << "100.00"
                                      << "0.00" << QStringList{"VISA|0.00|Soles|001"} << false;
        QTest::newRow("aceptar sin tarjeta")
            << 1 << QStringList{"ok"} << QStringList{"Debe seleccionar por lo menos una tarjeta"} << "100.00"
            << "0.00" << QStringList{} << false;
        QTest::newRow("cancelar libera los pagos") << 1 << QStringList{"+0", "esc"} << QStringList{} << "0.00"
                                                   << "0.00" << QStringList{"liberado"} << false;
        // Deleting a card leaves cash and change as the cards left make them,
        // so a change computed with a deleted card is not handed back.
        QTest::newRow("borrar la unica tarjeta")
            << 1 << QStringList{"+0", "p0=30", "-0", "+1", "ok"} << QStringList{} << "0.00"
            << "0.00" << QStringList{"MASTERCARD|100.00|Soles|002"} << true;
        QTest::newRow("borrar la segunda tarjeta")
            << 1 << QStringList{"+0", "p0=60", "+1", "-1", "ok"} << QStringList{} << "40.00"
            << "0.00" << QStringList{"VISA|60.00|Soles|001"} << true;
        QTest::newRow("pago adelantado con tarjeta") << 7 << QStringList{"e0", "ok"} << QStringList{} << "0.00"
                                                     << "0.00" << QStringList{"VISA|80.00|Soles|001"} << true;
        // A card payment is an amount like any other: what is none is told
        // with the column's name and the cell keeps its amount (never -5.00
        // nor 11 of "1e1").
        for (const QString& malo : kMontosRechazados)
            QTest::addRow("pago %s", qPrintable(malo)) << 1 << QStringList{"+0", "p0=60", "p0=" + malo, "ok"}
                                                       << QStringList{MensajeMontoRechazado("Pago", malo)} << "40.00"
                                                       << "0.00" << QStringList{"VISA|60.00|Soles|001"} << true;
    }
    void entrega() {
        QFETCH(int, tipo);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, mensajes);
        QFETCH(QString, efectivo);
        QFETCH(QString, vuelto);
        QFETCH(QStringList, pagos);
        QFETCH(bool, aceptado);
        EstacionPrueba e;
        Tarjetas(e);
        bVoucherAceptado = true;
        FrmCajaVoucher d;
        d.tipoVenta = tipo == 7 ? TipoOperacion::PagoOtraForma : TipoOperacion::Tarjeta;
        d.sSoles = "100.00";
        d.sDolares = "29.41";
        d.sPagoAdelantado = "80.00";
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(!bVoucherAceptado);
        for (const QString& p : pasos) Paso(d, p);

        QCOMPARE(e.mensajes.Textos(), mensajes);
        for (const MensajeMostrado& m : e.mensajes.mostrados) QCOMPARE(m.icono, Icono::Ninguno);
        QCOMPARE(d.txtEfectivoSoles->text(), efectivo);
        QCOMPARE(d.txtVueltoSoles->text(), vuelto);
        QCOMPARE(Pagos(), pagos);
        QCOMPARE(bVoucherAceptado, aceptado);
        QCOMPARE(d.isVisible(), !aceptado && !pasos.contains("esc"));
        if (aceptado) {
            QCOMPARE(d.sEfectivoSoles, efectivo);
            QCOMPARE(d.sVueltoSoles, vuelto);
            QCOMPARE(d.piEmitevoucher, 1);
        } else {
            QCOMPARE(d.piEmitevoucher, 0);
        }
        QCOMPARE(d.txtSoles->text(), tipo == 7 ? QString("80.00") : QString("100.00"));
        QCOMPARE(d.txtDolares->text(), tipo == 7 ? QString("0.00") : QString("29.41"));
    }

    // The card types as loaded, the function keys, and the close box.
    void cargaYTeclas() {
        EstacionPrueba e;
        Tarjetas(e);
        FrmCajaVoucher d;
        d.sSoles = "100.00";
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.grdTar->model()->rowCount(), 3);
        QCOMPARE(d.grdTar->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
        QCOMPARE(d.grdTar->model()->index(2, 1).data().toString(), QString("DINERS"));
        QCOMPARE(QApplication::focusWidget(), d.grdTar);
        QCOMPARE(d.txtEfectivoSoles->text(), QString("100.00"));

        // Enter adds the card and leaves the focus on the amount column of
        // the payments; F1 goes back to the card types, F5 to "Aceptar".
        QTest::keyClick(d.grdTar, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.grdPagTar);
        QCOMPARE(d.grdPagTar->currentIndex().column(), 1);
        QTest::keyClick(d.grdPagTar, Qt::Key_F1);
        QCOMPARE(QApplication::focusWidget(), d.grdTar);
        QTest::keyClick(d.grdTar, Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), d.cmdAceptar);

        // The close box closes without cancelling: the payments stay.
        d.close();
        QVERIFY(!bVoucherAceptado);
        QCOMPARE(Pagos(), QStringList{"VISA|100.00|Soles|001"});
    }
};

QTEST_MAIN(TestCajaVoucher)
#include "test_cajavoucher.moc"
