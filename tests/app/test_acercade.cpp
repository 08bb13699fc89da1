#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "app/frmAcercaDe.h"
#include "app/frmPassword.h"
#include "app/frmSplash.h"
#include "core/Version.h"
#include "ui/Pantallas.h"

class TestAcercaDe : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { objVersion = {1, 0, 0}; }

    // Both windows: a blank and the version without leading zeros.
    void lineaDeVersion() {
        objVersion = {2, 0, 4};
        frmSplash splash;
        frmAcercaDe acerca;
        QCOMPARE(splash.lblAcercaDe[8]->text(), QString::fromUtf8(" Versión 2.0.4"));
        QCOMPARE(acerca.lblAcercaDe[8]->text(), QString::fromUtf8(" Versión 2.0.4"));
        QCOMPARE(acerca.findChild<QLabel*>("lblAcercaDe_8"), acerca.lblAcercaDe[8]);
    }

    void splashArribaYUnSegundo() {
        frmSplash splash;
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash.findChild<QFrame*>("fraSplash"));
        QVERIFY(splash.findChild<QLabel*>("Image1") && splash.findChild<QLabel*>("Image2"));
        QVERIFY(splash.findChild<QFrame*>("Shape1"));

        // Opened by name, the way the start-up does: shown, then the station
        // waits a second, in which the sign-in form is made ready but not
        // shown; then the sign-in form shows and the splash is gone.
        // The sign-in form is looked for while the pause surely lasts: in
        // its first second from the call (the pause ends a second after it
        // began, later still on a busy machine).
        EstacionPrueba e;
        Pantallas::RegistrarTodas();
        bool visto = false;
        bool ingresoEnLaPausa = false;
        QElapsedTimer reloj;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmSplash" && w->isVisible()) visto = true;
        });
        QTimer sondeo;
        sondeo.setInterval(10);
        QObject::connect(&sondeo, &QTimer::timeout, [&] {
            if (reloj.elapsed() < frmSplash::kPausa && frmPassword::Existente() &&
                frmPassword::Existente()->isVisible())
                ingresoEnLaPausa = true;
        });
        reloj.start();
        sondeo.start();
        QVERIFY(Pantallas::Abrir("frmSplash"));
        sondeo.stop();
        QVERIFY(reloj.elapsed() >= frmSplash::kPausa);
        QVERIFY(visto);
        QVERIFY(!ingresoEnLaPausa);
        QVERIFY(frmPassword::Existente() && frmPassword::Existente()->isVisible());
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!(w->objectName() == "frmSplash" && w->isVisible()));
        delete frmPassword::Existente();
    }

    // Only the mail address opens anything: the desktop's mail program.
    void enlaceDeCorreo() {
        EstacionPrueba e;
        frmAcercaDe dlg;
        QCOMPARE(dlg.windowTitle(), QString("Acerca de ..."));
        QCOMPARE(dlg.lblAcercaDe[0]->text(), QString("CAJA REGISTRADORA"));
        QCOMPARE(dlg.lblAcercaDe[3]->text(), QString::fromUtf8("Correo Electrónico:"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.lblAcercaDe[0], Qt::LeftButton);
        QTest::mouseClick(dlg.lblAcercaDe[3], Qt::LeftButton);
        QVERIFY(e.procesos.urls.isEmpty());
        QTest::mouseClick(dlg.lblAcercaDe[4], Qt::LeftButton);
        QCOMPARE(e.procesos.urls, QStringList{"mailto:" + dlg.lblAcercaDe[4]->text()});
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void coloresDelEnlace() {
        EstacionPrueba e;
        frmAcercaDe dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto color = [&] { return dlg.lblAcercaDe[4]->palette().color(QPalette::WindowText); };
        QCOMPARE(color(), QColor(0, 0, 128));
        QTest::mouseMove(dlg.lblAcercaDe[4], dlg.lblAcercaDe[4]->rect().center());
        QTRY_COMPARE(color(), QColor(0, 0, 255));
        // Over another label: nothing changes.
        QTest::mouseMove(dlg.lblAcercaDe[6], dlg.lblAcercaDe[6]->rect().center());
        QTest::qWait(20);
        QCOMPARE(color(), QColor(0, 0, 255));
        // Over the frame: dark blue again.
        QTest::mouseMove(dlg.fraAcercaDe, QPoint(3, dlg.fraAcercaDe->height() - 3));
        QTRY_COMPARE(color(), QColor(0, 0, 128));
    }

    // "&Salir" closes it; opened by name from the main window it is modal.
    void salirYAbrirPorNombre() {
        EstacionPrueba e;
        {
            frmAcercaDe dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QTest::mouseClick(dlg.cmdSalir, Qt::LeftButton);
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.cmdSalir->text(), QString("&Salir"));
        }
        Pantallas::RegistrarTodas();
        bool modal = false;
        QTimer::singleShot(50, [&] {
            auto* dlg = qobject_cast<frmAcercaDe*>(QApplication::activeModalWidget());
            modal = dlg != nullptr;
            if (dlg) dlg->cmdSalir->click();
        });
        QVERIFY(Pantallas::Abrir("frmAcercaDe"));
        QVERIFY(modal);
    }
};

QTEST_MAIN(TestAcercaDe)
#include "test_acercade.moc"
