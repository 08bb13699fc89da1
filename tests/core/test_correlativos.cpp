/*
 * Checks the numbering, serial and heading lines used for printing against a local database, with
 * a fresh EstacionPrueba in each test run. Each test puts rows of `_Tmp1` or `CABECERA_IMPRESION`
 * in a given state through `cnnLocal`, calls the code under test, then looks at the result and at
 * the notices shown. Where the outcome is only logged, the text is sought in the station's log
 * file. Checks that something is absent come before the step that would produce it.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "Prueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "ui/Avisos.h"

namespace {
// Returns the whole log as text. A file that can't be opened reads as empty, so a search for a
// message in it finds nothing.
QString LogDeHoy(EstacionPrueba& e) {
    QFile f(QDir(e.carpeta()).filePath("Err_20261212.log"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
}  // namespace

class TestCorrelativos : public QObject {
    Q_OBJECT
private slots:
    // `idct` is the last number given out and `maxid` the last one allowed. With 49 and 50 the
    // first call gives 000050 and the second wraps to 000001.
    void avanzaYVuelveAUno_data() {
        QTest::addColumn<int>("impresora");
        QTest::addColumn<QVariant>("idct");
        QTest::addColumn<QVariant>("maxid");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("de 41") << 1 << QVariant(41) << QVariant(999999) << QStringList{"000042", "000043"};
        QTest::newRow("en el maximo") << 2 << QVariant(50) << QVariant(50) << QStringList{"000001", "000002"};
        QTest::newRow("uno antes del maximo") << 1 << QVariant(49) << QVariant(50) << QStringList{"000050", "000001"};
        QTest::newRow("nuevo") << 2 << QVariant(0) << QVariant(999999) << QStringList{"000001", "000002"};
        QTest::newRow("seis cifras") << 1 << QVariant(999998) << QVariant(999999) << QStringList{"999999", "000001"};
    }
    void avanzaYVuelveAUno() {
        QFETCH(int, impresora);
        QFETCH(QVariant, idct);
        QFETCH(QVariant, maxid);
        QFETCH(QStringList, esperados);
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idct = ?, maxid = ? WHERE prn = ?", {idct, maxid, impresora});
        for (const QString& esperado : esperados) {
            QCOMPARE(GenerarCorrelativoImpresion(impresora), esperado);
            // The number must be stored as well as returned, or the next call would repeat it;
            // "000042" reads back as 42.
            QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = ?", {impresora}).toInt(), esperado.toInt());
        }
        // The other printer's counter is untouched.
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = ?", {3 - impresora}).toInt(), 0);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The row of a printer of the database is gone: the count starts at 1
    // again and goes on, instead of giving 000001 for ever.
    void filaPerdidaSeRepone() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "DELETE FROM _Tmp1 WHERE prn = 2");
        QCOMPARE(GenerarCorrelativoImpresion(2), QString("000001"));
        QCOMPARE(GenerarCorrelativoImpresion(2), QString("000002"));
        // The row put back carries the full six-digit range.
        QCOMPARE(e.Valor(cnnLocal, "SELECT maxid FROM _Tmp1 WHERE prn = 2").toInt(), 999999);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(LogDeHoy(e).contains("No se ha encontrado el codigo de impresora 2"));
        // A printer number the database does not have gets no row.
        QCOMPARE(GenerarCorrelativoImpresion(7), QString("000001"));
        QCOMPARE(GenerarCorrelativoImpresion(7), QString("000001"));
        // Rows 1 and 2 only: printer 7 added none, which is why its number stayed at 000001.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp1").toInt(), 2);
    }

    // A failure is the database's one notice, owed to the window that asked
    // (no box of the correlative's own beside it).
    void falloSeAvisa() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "DROP TABLE _Tmp1");
        QCOMPARE(GenerarCorrelativoImpresion(1), QString());
        // The notice is still pending here; it appears only once the next call shows what is owed.
        QVERIFY(e.mensajes.mostrados.isEmpty());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY2(e.mensajes.Ultimo().startsWith(QString::fromUtf8("No se pudo leer la base de datos local")),
                 qPrintable(e.mensajes.Ultimo()));
        QVERIFY(LogDeHoy(e).contains("Error al generar numeracion correlativa en impresora Cod 1"));
    }

    // A NULL serial and a missing row both give an empty text, but only the missing row is logged.
    // The log keeps growing, so its silence is checked before the row is deleted.
    void serie() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET nsmr = ' FFCF123456 ' WHERE prn = 1");
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET nsmr = NULL WHERE prn = 2");
        QCOMPARE(ObtenerSerieImpresora(1), QString("FFCF123456"));
        QCOMPARE(ObtenerSerieImpresora(2), QString());
        QVERIFY(!LogDeHoy(e).contains("No se ha encontrado"));
        e.Ejecutar(cnnLocal, "DELETE FROM _Tmp1 WHERE prn = 2");
        QCOMPARE(ObtenerSerieImpresora(2), QString());
        QVERIFY(LogDeHoy(e).contains(" No se ha encontrado el codigo de impresora"));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void cabecera() {
        EstacionPrueba e;
        CargarCabeceraImpresion();  // nothing stored yet: nothing loaded
        QVERIFY(aCabeceraImpresion.isEmpty());
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION VALUES (3, ' RUC 20123456786 ')");
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION VALUES (1, 'CENTRO DE ENTRETENIMIENTO')");
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION VALUES (2, NULL)");
        CargarCabeceraImpresion();
        // Rows stored as 3, 1, 2 come out in number order, trimmed, with NULL as an empty line and
        // the absent fourth line filled in as empty.
        QCOMPARE(aCabeceraImpresion, (QStringList{"CENTRO DE ENTRETENIMIENTO", "", "RUC 20123456786", ""}));
        // Emptied afterwards: the lines loaded before are kept.
        e.Ejecutar(cnnLocal, "DELETE FROM CABECERA_IMPRESION");
        CargarCabeceraImpresion();
        QCOMPARE(aCabeceraImpresion.size(), 4);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }
};

QTEST_MAIN(TestCorrelativos)
#include "test_correlativos.moc"
