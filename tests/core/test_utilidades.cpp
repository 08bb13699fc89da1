#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "Prueba.h"
#include "core/Utilidades.h"

class TestUtilidades : public QObject {
    Q_OBJECT
private slots:
    void rellenar() {
        QCOMPARE(Rellenar("7", 3, "0"), QString("007"));
        QCOMPARE(Rellenar("1234", 3, "0"), QString("1234"));
        QCOMPARE(Rellenar("ab", 4), QString("  ab"));
        QCOMPARE(Rellenar("1", 3, "xy"), QString("xyxy1"));  // a long fill is repeated whole
    }

    void filtros_data() {
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<QList<int>>("modos");
        QTest::addColumn<QString>("resultado");  // empty: dropped
        QTest::newRow("ñ a Ñ") << "ñ" << QList<int>{0, 2} << "Ñ";
        QTest::newRow("digito en letras") << "1" << QList<int>{0, 2} << "";
        QTest::newRow("acento en letras") << "é" << QList<int>{0} << "é";
        QTest::newRow("letra en numeros") << "a" << QList<int>{1} << "";
        QTest::newRow("punto en numeros") << "." << QList<int>{1} << ".";
        QTest::newRow("punto en enteros") << "." << QList<int>{4} << "";
        QTest::newRow("minusculas") << "Á" << QList<int>{3} << "á";
        QTest::newRow("sin modo") << "%" << QList<int>{9} << "%";
    }
    void filtros() {
        QFETCH(QString, tecla);
        QFETCH(QList<int>, modos);
        QFETCH(QString, resultado);
        const QChar r = FiltrarTecla(tecla[0], modos);
        QCOMPARE(r.isNull() ? QString() : QString(r), resultado);
    }

    void cajaConFiltro() {
        EstacionPrueba e;
        QLineEdit caja;
        AplicarFiltroTecla(&caja, {0, 2}, true);
        caja.show();
        for (QChar c : QString::fromUtf8("peña 1a  b"))
            QTest::sendKeyEvent(QTest::Click, &caja, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Digits dropped, letters in capitals, the second blank in a row refused.
        QCOMPARE(caja.text(), QString::fromUtf8("PEÑA AB"));
        QCOMPARE(e.mensajes.Textos(), QStringList{"No esta permitido dos espacios en blanco"});
    }

    void ordenar() {
        QTreeWidget lista;
        objListAdmin.InicializarLista(&lista, {"Fecha", "Nombre", ""}, {0.5, 0.5, 0}, {0, 0, 0}, 3);
        QCOMPARE(lista.columnCount(), 2);
        for (auto [f, n] : {std::pair{"02/01/2026", "b"}, {"15/12/2025", "c"}, {"10/01/2026", "a"}})
            lista.addTopLevelItem(new QTreeWidgetItem(QStringList{f, n}));
        auto columna = [&](int c) {
            QStringList r;
            for (int i = 0; i < lista.topLevelItemCount(); ++i) r << lista.topLevelItem(i)->text(c);
            return r;
        };
        nOrdenSentido = false;
        OrdenarLista(&lista, 1, 1);  // first click on a date column: ascending
        QCOMPARE(columna(0), (QStringList{"15/12/2025", "02/01/2026", "10/01/2026"}));
        OrdenarLista(&lista, 1, 1);
        QCOMPARE(columna(0), (QStringList{"10/01/2026", "02/01/2026", "15/12/2025"}));
        OrdenarLista(&lista, 2, 0);  // the flag is shared: text now descending
        QCOMPARE(columna(1), (QStringList{"c", "b", "a"}));
    }
};

QTEST_MAIN(TestUtilidades)
#include "test_utilidades.moc"
