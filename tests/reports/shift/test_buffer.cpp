// The report line buffer, the line shapes and the retries of a failed
// report attempt.
#include <QTest>

#include "Prueba.h"
#include "core/Globales.h"
#include "reports/shift/BufferReporte.h"
#include "reports/shift/LineasReporte.h"

using namespace LineasReporte;

// Pins down the report line buffer, the text shapes of report lines and the retry loop around a
// failing report. Qt Test runs each slot once per row of its matching _data slot, so columns must
// agree in name and type with the QFETCH calls; a slot without one runs once. The buffer and shape
// checks are pure string work, while the retry checks build an EstacionPrueba to see that no
// message box opens. The retry loop shares its counter and the told descriptions through
// EstadoReportes.
class TestBuffer : public QObject {
    Q_OBJECT
private slots:
    void limitesDeBloque_data() {
        QTest::addColumn<int>("lineas");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("lineaBloque");
        QTest::addColumn<int>("ultimoImpreso");
        QTest::newRow("100") << 100 << 0 << 100 << 0;
        QTest::newRow("101") << 101 << 1 << 0 << 1;
        QTest::newRow("102") << 102 << 1 << 1 << 1;
        QTest::newRow("2120") << 2120 << 20 << 100 << 20;
        QTest::newRow("2121") << 2121 << 21 << 0 << 20;
    }
    void limitesDeBloque() {
        QFETCH(int, lineas);
        QFETCH(int, bloque);
        QFETCH(int, lineaBloque);
        QFETCH(int, ultimoImpreso);
        BufferReporte b;
        for (int i = 1; i <= lineas; ++i) b.AgregarLineaBloque(QString::number(i));
        QCOMPARE(b.iBloque(), bloque);
        QCOMPARE(b.iLineaBloque(), lineaBloque);
        QCOMPARE(b.UltimoBloque(), ultimoImpreso);
        // The last block counts even when empty: after exactly 101 lines, block 1 is current with
        // nothing in it, and two blocks are returned.
        QCOMPARE(b.BloquesImpresos().size(), ultimoImpreso + 1);
        // Block 0: lines 1 to 100 each with CR LF, line 101 without.
        if (lineas >= 101) {
            QVERIFY(b.aBloques()[0].startsWith("1\r\n2\r\n"));
            QVERIFY(b.aBloques()[0].endsWith("\r\n100\r\n101"));
            QCOMPARE(b.aBloques()[0].count("\r\n"), 100);
        }
        if (lineas >= 102) QVERIFY(b.aBloques()[1].startsWith("102\r\n"));
        if (lineas == 2121) {
            QVERIFY(b.aBloques()[20].endsWith("2121"));
            // A full buffer refuses the line by throwing, and the next check shows that the
            // refused text was not partly written.
            QVERIFY_THROWS_EXCEPTION(ErrorReporte, b.AgregarLineaBloque("2122"));
            QVERIFY(b.aBloques()[20].endsWith("2121"));
        }
        b.Reiniciar();
        QCOMPARE(b.iBloque(), 0);
        // Resetting empties the texts but keeps all 21 entries; the list comparison checks the
        // count too.
        QCOMPARE(b.aBloques(), QStringList(QVector<QString>(21).toList()));
    }

    void formas_data() {
        QTest::addColumn<QString>("obtenido");
        QTest::addColumn<QString>("esperado");
        // Header lines: centred in 40 columns after at most 18 blanks, so one
        // or two letters stand after 18 blanks; a line longer than 40 prints
        // whole.
        QTest::newRow("cabecera 20") << LineaCabecera(QString(20, 'A')) << QString(10, ' ') + QString(20, 'A');
        QTest::newRow("cabecera 39") << LineaCabecera(QString(39, 'A')) << QString(39, 'A');
        QTest::newRow("cabecera 40") << LineaCabecera(QString(40, 'A')) << QString(40, 'A');
        QTest::newRow("cabecera 1") << LineaCabecera("A") << QString(18, ' ') + "A";
        QTest::newRow("cabecera 2") << LineaCabecera("AB") << QString(18, ' ') + "AB";
        // (40 - 3) / 2 rounds down to 18, so three letters reach the limit of 18 without being cut
        // back by it.
        QTest::newRow("cabecera 3") << LineaCabecera("ABC") << QString(18, ' ') + "ABC";
        QTest::newRow("cabecera 44") << LineaCabecera("XY" + QString(42, 'A')) << "XY" + QString(42, 'A');
        QTest::newRow("cuenta 7") << CampoCuenta(7) << QString(17, ' ') + "0000007   ";
        // Six zeros go before the number whatever its length, and blanks on the left keep the
        // field 27 wide: 11 + 13 + 3 here, 17 + 7 + 3 above.
        QTest::newRow("cuenta 7 cifras") << CampoCuenta(1234567) << QString(11, ' ') + "0000001234567   ";
        QTest::newRow("importe") << CampoImporte(27, "*", 1234.5) << QString(18, ' ') + "*1,234.50";
        // 32 blanks and the 7 characters of the amount end at column 39.
        QTest::newRow("negativo") << LineaContinuacion(-16.8) << QString(32, QChar(0x20)) + "*-16.80";
        // The name is cut to 10 characters.
        QTest::newRow("usuario largo") << LineaUsuario("supervisora1", QDateTime(QDate(2026, 1, 2), QTime(9, 5)))
                                       << " supervisor 09:05 ";
        // The text begins with its own CR LF, so this single buffer line prints as a blank break
        // and then the date.
        QTest::newRow("fecha") << LineaFecha(QDateTime(QDate(2026, 12, 12), QTime(18, 7)), "MQ1")
                               << "\r\n12/12/2026 18:07 (sáb) NS:MQ1";
    }
    void formas() {
        QFETCH(QString, obtenido);
        QFETCH(QString, esperado);
        QCOMPARE(obtenido, esperado);
    }

    // Attempts of a failing report: four from the menu (counter 0), three
    // from the closing (counter 1), then the final message; the counter
    // goes back to 0. The X/Z report has the window show each attempt's
    // description before the next one; no box is opened.
    void reintentos_data() {
        QTest::addColumn<int>("contador");
        QTest::addColumn<bool>("mostrarDescripcion");
        QTest::addColumn<int>("intentos");
        QTest::newRow("menu X/Z") << 0 << true << 4;
        QTest::newRow("cierre X/Z") << 1 << true << 3;
        QTest::newRow("contador en 3") << 3 << true << 1;
        QTest::newRow("cierre X-1/Z1") << 1 << false << 3;
    }
    void reintentos() {
        QFETCH(int, contador);
        QFETCH(bool, mostrarDescripcion);
        QFETCH(int, intentos);
        EstacionPrueba e;
        EstadoReportes ctx;
        ctx.nIntentoReporte = contador;
        int n = 0;
        QList<int> avisadosAntesDe;  // the attempt each description was told before
        // The explicit return type is needed: a lambda that only throws would otherwise deduce
        // void.
        const Desenlace d = EjecutarConReintentos(ctx, "Z", mostrarDescripcion, [&](Desenlace&) -> FinIntento {
            ++n;
            avisadosAntesDe << int(ctx.intentos.avisos.size());
            throw ErrorReporte("fallo " + QString::number(n));
        });
        QVERIFY(!d.Grabado());
        QCOMPARE(n, intentos);
        QCOMPARE(ctx.nIntentoReporte, 0);
        QStringList esperados;
        QList<int> antes;
        for (int i = 1; i <= intentos; ++i) {
            antes << int(esperados.size());
            // The last failure's description is not told; the final message stands in its place.
            // From counter 1, three attempts tell "fallo 1" and "fallo 2", so the counts seen at
            // the start of each are 0, 1, 2.
            if (mostrarDescripcion && i < intentos) esperados << "fallo " + QString::number(i);
        }
        QCOMPARE(Textos(ctx.intentos), esperados);
        QCOMPARE(avisadosAntesDe, antes);
        QCOMPARE(Textos(d), QStringList{"No fue posible imprimir reporteZ"});
        QCOMPARE(d.avisos.last().sTitulo, QString("Error"));
        QCOMPARE(d.avisos.last().icono, Icono::Informacion);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // A second attempt that prints ends the retries; the first one's
    // failure, told already, shows no empty box.
    void reintentoQueImprime() {
        EstacionPrueba e;
        EstadoReportes ctx;
        ctx.nIntentoReporte = 1;
        int n = 0;
        const Desenlace d = EjecutarConReintentos(ctx, "X", true, [&](Desenlace&) -> FinIntento {
            if (++n == 1) throw ErrorReporte(QString());
            return FinIntento::Impreso;
        });
        QVERIFY(d.Grabado());
        QCOMPARE(n, 2);
        // Success leaves the counter where the failures took it, 1 + 1 = 2; only giving up puts it
        // back to 0.
        QCOMPARE(ctx.nIntentoReporte, 2);
        QVERIFY(d.avisos.isEmpty());
        QVERIFY(ctx.intentos.avisos.isEmpty());
        QCOMPARE(e.mensajes.Textos(), QStringList());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc file included after this line must
// stay for the test to link.
QTEST_MAIN(TestBuffer)
#include "test_buffer.moc"
