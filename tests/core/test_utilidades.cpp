#include <signal.h>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <cerrno>

#include "Prueba.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

class TestUtilidades : public QObject {
    Q_OBJECT
private slots:
    void rellenar() {
        QCOMPARE(Rellenar("7", 3, "0"), QString("007"));
        QCOMPARE(Rellenar("1234", 3, "0"), QString("1234"));
        QCOMPARE(Rellenar("ab", 4), QString("  ab"));
        QCOMPARE(Rellenar("1", 3, "xy"), QString("xyxy1"));  // a long fill is repeated whole
        QCOMPARE(Rellenar("1", 3, ""), QString("1"));        // an empty fill adds nothing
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
        // The box's keys have returned to the event loop: its notice shows.
        QCoreApplication::processEvents();
        // Digits dropped, letters in capitals, the second blank in a row refused.
        QCOMPARE(caja.text(), QString::fromUtf8("PEÑA AB"));
        QCOMPARE(e.mensajes.Textos(), QStringList{"No esta permitido dos espacios en blanco"});
    }

    // A blank, a backspace and a blank are not two blanks in a row.
    void retrocesoCortaLosEspacios() {
        EstacionPrueba e;
        QLineEdit caja;
        AplicarFiltroTecla(&caja, {0}, true);
        caja.show();
        QTest::keyClicks(&caja, "a ");
        QTest::keyClick(&caja, Qt::Key_Backspace);
        QTest::keyClicks(&caja, " b");
        QCOMPARE(caja.text(), QString("a b"));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QTest::keyClicks(&caja, "  ");
        QCoreApplication::processEvents();
        QCOMPARE(caja.text(), QString("a b"));
        QCOMPARE(e.mensajes.mostrados.size(), 1);
    }

    // Columns: the headers are replaced, the rows stay, and a right-aligned
    // column shows its rows on the right too.
    void columnas() {
        QTreeWidget lista;
        lista.resize(400, 200);
        objListAdmin.InicializarLista(&lista, {"A", "B", "C", ""}, {0.5, 0.25, 0.25, 0}, {0, 1, 2, 0});
        lista.addTopLevelItem(new QTreeWidgetItem(QStringList{"x", "10.00", "c"}));
        objListAdmin.InicializarLista(&lista, {"Código", "Importe", ""}, {0.5, 0.5, 0}, {0, 1, 0});
        QCOMPARE(lista.columnCount(), 2);
        QCOMPARE(lista.headerItem()->text(0), QString::fromUtf8("Código"));
        QCOMPARE(lista.topLevelItemCount(), 1);
        QCOMPARE(lista.columnWidth(0), 200);
        // The amount is drawn in the right part of its column.
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        const QRect fila = lista.visualItemRect(lista.topLevelItem(0));
        const QImage img = lista.viewport()->grab().toImage();
        const int x0 = lista.header()->sectionViewportPosition(1), ancho = lista.columnWidth(1);
        auto tinta = [&](int desde, int hasta) {
            for (int x = desde; x < hasta; ++x)
                for (int y = fila.top(); y <= fila.bottom(); ++y)
                    if (qGray(img.pixel(x, y)) < 128) return true;
            return false;
        };
        QVERIFY(!tinta(x0 + 2, x0 + ancho / 2));
        QVERIFY(tinta(x0 + ancho / 2, x0 + ancho - 1));
    }

    // Text in Spanish order whatever the letter case; every header click
    // sorts again.
    void ordenTextoPorCabecera() {
        QTreeWidget lista;
        objListAdmin.InicializarLista(&lista, {"Nombre", ""}, {1, 0}, {0, 0});
        for (const char* n : {"zapato", "Ñandú", "árbol", "Nube", "banco"})
            lista.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(n)}));
        OrdenarAlPulsarCabecera(&lista);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        auto nombres = [&] {
            QStringList r;
            for (int i = 0; i < lista.topLevelItemCount(); ++i) r << lista.topLevelItem(i)->text(0);
            return r;
        };
        QHeaderView* h = lista.header();
        auto clic = [&] {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
            QTest::qWait(QApplication::doubleClickInterval() + 50);  // two clicks, not a double click
        };
        nOrdenSentido = true;
        clic();
        QCOMPARE(nombres(), QString::fromUtf8("árbol banco Nube Ñandú zapato").split(' '));
        clic();
        QCOMPARE(nombres(), QString::fromUtf8("zapato Ñandú Nube banco árbol").split(' '));
    }

    void enlaceQueNoAbre() {
        EstacionPrueba e;
        class SinNavegador : public ProcesosGrabados {
        public:
            bool AbrirUrl(const QString&) override { return false; }
        } sin;
        Entorno::UsarProcesos(&sin);
        QVERIFY(!AbrirURL("soporte@velqapos.pe", false));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se pudo abrir el programa de correo para escribir a soporte@velqapos.pe."});
        Entorno::UsarProcesos(&e.procesos);
        QVERIFY(AbrirURL("soporte@velqapos.pe", false));
        QCOMPARE(e.procesos.urls, QStringList{"mailto:soporte@velqapos.pe"});
    }

    // A program started under a title is closed by that title; an unknown
    // title or a program that cannot start changes nothing.
    void aplicacionIniciadaSeCierra() {
        EstacionPrueba e;
        QVERIFY(!IniciarAplicacion("Nada", "/ruta/que/no/existe", {}));
        // A program that would wait five minutes, its process number in a file.
        const QString archivoPid = e.carpetaTrabajo() + "/espera.pid";
        QVERIFY(IniciarAplicacion("Espera", "sh", {"-c", "echo $$ > '" + archivoPid + "'; exec sleep 300"}));
        QTRY_VERIFY_WITH_TIMEOUT(Leer(archivoPid).endsWith('\n'), 60000);
        const pid_t pid = Leer(archivoPid).trimmed().toInt();
        QVERIFY(pid > 0);
        CerrarAplicacion("Otra");
        QCOMPARE(::kill(pid, 0), 0);
        CerrarAplicacion("Espera");
        // Ended and gone, without a word (a program that did not end would be told).
        QCOMPARE(::kill(pid, 0), -1);
        QCOMPARE(errno, ESRCH);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QProcess corto;
        corto.start("true", {});
        QVERIFY(corto.waitForStarted());
        QVERIFY(EsperarProceso(&corto));
        QCOMPARE(corto.state(), QProcess::NotRunning);
        QVERIFY(!EsperarProceso(&corto));
    }

    void ordenar() {
        QTreeWidget lista;
        objListAdmin.InicializarLista(&lista, {"Fecha", "Nombre", ""}, {0.5, 0.5, 0}, {0, 0, 0}, 3);
        QCOMPARE(lista.columnCount(), 2);
        // A time after the date (card lists show one) does not hide the date.
        for (auto [f, n] : {std::pair{"02/01/2026 23:59", "b"}, {"15/12/2025", "c"}, {"10/01/2026", "a"}})
            lista.addTopLevelItem(new QTreeWidgetItem(QStringList{f, n}));
        auto columna = [&](int c) {
            QStringList r;
            for (int i = 0; i < lista.topLevelItemCount(); ++i) r << lista.topLevelItem(i)->text(c);
            return r;
        };
        nOrdenSentido = false;
        OrdenarLista(&lista, 1, 1);  // first click on a date column: ascending
        QCOMPARE(columna(0), (QStringList{"15/12/2025", "02/01/2026 23:59", "10/01/2026"}));
        OrdenarLista(&lista, 1, 1);
        QCOMPARE(columna(0), (QStringList{"10/01/2026", "02/01/2026 23:59", "15/12/2025"}));
        OrdenarLista(&lista, 2, 0);  // the flag is shared: text now descending
        QCOMPARE(columna(1), (QStringList{"c", "b", "a"}));
    }
};

QTEST_MAIN(TestUtilidades)
#include "test_utilidades.moc"
