// The card types on the offscreen platform: the list, the proposed code, a
// new card type checked against the head office (both engines), a changed
// description and the view.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/FrmTablas.h"
#include "masters/FrmTablas_sub.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {
QStringList Filas(QTreeWidget* l) { return FilasLista(l); }

QStringList Tabla(EstacionPrueba& e) {
    return e.Columna(cnnLocal, "SELECT cod_tar || ' ' || descrip FROM tipo_tarjeta ORDER BY cod_tar");
}

// Types key by key after taking the focus. The box is emptied first because keyClicks adds to the
// text already there.
void Teclear(QLineEdit* caja, const QString& texto) {
    caja->setFocus();
    caja->clear();
    QTest::keyClicks(caja, texto);
}
}  // namespace

// The station's card types are read through cnnLocal and the head office's through cnnLogistica,
// and a new code must be free in both. A notice may still be waiting after the click that raised
// it, so a test calls MostrarAvisosDebidos() before it looks at e.mensajes.
class TestTipoTarjeta : public QObject {
    Q_OBJECT
private slots:
    // The proposal is the highest code plus one, padded to three digits: "7" gives 008. An empty
    // table starts at 001, not 000.
    void codigoPropuesto_data() {
        QTest::addColumn<QString>("maximo");
        QTest::addColumn<QString>("propuesto");
        QTest::newRow("tabla vacia") << ""
                                     << "001";
        QTest::newRow("012") << "012"
                             << "013";
        // 999 + 1 is 1000, of which the last three digits are kept.
        QTest::newRow("999 vuelve a 000") << "999"
                                          << "000";
        QTest::newRow("de una cifra") << "7"
                                      << "008";
        // The letter is left out of the count: 12A is taken as 12 and gives 013.
        QTest::newRow("con letras") << "12A"
                                    << "013";
    }
    void codigoPropuesto() {
        QFETCH(QString, maximo);
        QFETCH(QString, propuesto);
        QCOMPARE(CodigoTarjetaPropuesto(maximo), propuesto);
    }

    // An empty table: "001" proposed; "Modifica" and "Consulta" say there
    // is nothing; a double click opens nothing.
    void tablaVacia() {
        EstacionPrueba e;
        FrmTablas t;
        t.show();
        QCOMPARE(t.lblTit2->text(), QString("TIPOS DE TARJETA"));
        QVERIFY(!t.cmdEditar[2]->isVisible());
        t.cmdModificar->click();
        t.CmdVer->click();
        // Both clicks come first and the notices are shown here together, so two equal texts prove
        // that each button raised its own.
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), (QStringList{"No Existen registros.....", "No Existen registros....."}));
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Mensaje"));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);

        bool visto = false;
        AlAbrirseModal<FrmTablas_sub>(
            [](FrmTablas_sub* f) {
                QCOMPARE(f->windowTitle(), QString("Crear Nuevo"));
                QCOMPARE(f->txtcod->text(), QString("001"));
                QVERIFY(f->txtcod->isEnabled());
                f->cmdSalir->click();
            },
            &visto);
        t.cmdAdicionar->click();
        QVERIFY(visto);
        QVERIFY(Tabla(e).isEmpty());
    }

    // A new card type: a code the head office has is refused, an empty
    // description is refused, then it is saved in capitals and listed; a
    // description changed; the view saves nothing.
    void altaYCambio_data() { FilasMotores(); }
    void altaYCambio() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true));
        // The highest local code is 012, so 013 is proposed, and this row makes exactly that code
        // taken at the head office. The proposal looks at the local table alone; the clash comes
        // out on saving.
        e.Ejecutar(cnnLogistica, "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('013', 'OTRA')");
        // Inserted out of order, so the list has to sort by code itself.
        e.Ejecutar(cnnLocal, "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('012', 'AMEX'), ('001', 'VISA')");

        FrmTablas t;
        t.show();
        QCOMPARE(Filas(t.grddatos), (QStringList{"001 VISA", "012 AMEX"}));
        AlAbrirseModal<FrmTablas_sub>([&](FrmTablas_sub* f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            QCOMPARE(f->txtcod->text(), QString("013"));
            Teclear(f->txtDes, "otra");
            f->cmdGrabar->click();
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Ultimo(), QString("Se Registro Anteriormente"));
            QCOMPARE(e.mensajes.mostrados.last().titulo, QString("Si Found"));
            QCOMPARE(e.mensajes.mostrados.last().icono, Icono::Critico);
            QVERIFY(f->isVisible());

            // 014 is free in both tables, so the empty description is the one thing left to
            // refuse.
            Teclear(f->txtcod, "014");
            f->txtDes->clear();
            f->cmdGrabar->click();
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Ultimo(), QString("Debe ingresar Descripcion"));
            QCOMPARE(e.mensajes.mostrados.last().titulo, QString::fromUtf8("Atención"));
            QVERIFY(f->isVisible());

            // An apostrophe ends a SQL string literal if the text is pasted into the statement as
            // it stands, so the name has to arrive whole in the table read below. The box turns
            // the letters into capitals as they are typed.
            Teclear(f->txtDes, "d'onofrio club");
            QCOMPARE(f->txtDes->text(), QString("D'ONOFRIO CLUB"));
            f->cmdGrabar->click();
            QVERIFY(!f->isVisible());
        });
        t.cmdAdicionar->click();
        QCOMPARE(Tabla(e), (QStringList{"001 VISA", "012 AMEX", "014 D'ONOFRIO CLUB"}));
        QCOMPARE(Filas(t.grddatos).last(), QString("014 D'ONOFRIO CLUB"));
        MostrarAvisosDebidos();
        // The two refusals are still the only messages. Waiting notices are shown first, so one
        // raised by the save would be counted.
        QCOMPARE(e.mensajes.mostrados.size(), 2);

        // Change the description of AMEX; the code stays locked.
        t.grddatos->setCurrentItem(t.grddatos->topLevelItem(1));
        AlAbrirseModal<FrmTablas_sub>([&](FrmTablas_sub* f) {
            QCOMPARE(f->windowTitle(), QString("Modificar"));
            QCOMPARE(f->txtcod->text(), QString("012"));
            QCOMPARE(f->txtDes->text(), QString("AMEX"));
            QVERIFY(!f->txtcod->isEnabled());
            Teclear(f->txtDes, "american express");
            f->cmdGrabar->click();
        });
        t.cmdModificar->click();
        QCOMPARE(Tabla(e)[1], QString("012 AMERICAN EXPRESS"));
        QCOMPARE(Filas(t.grddatos)[1], QString("012 AMERICAN EXPRESS"));

        // Enter on the list views the row: nothing can be saved.
        bool visto = false;
        // AMEX is still the current row. visto fails the test if Enter opens nothing, since the
        // checks inside would then not run.
        AlAbrirseModal<FrmTablas_sub>(
            [&](FrmTablas_sub* f) {
                QCOMPARE(f->windowTitle(), QString("Consulta"));
                QVERIFY(!f->cmdGrabar->isEnabled());
                QVERIFY(!f->txtDes->isEnabled());
                f->cmdSalir->click();
            },
            &visto);
        QTest::keyClick(t.grddatos, Qt::Key_Return);
        QVERIFY(visto);
        // The connection belongs to the shared objDBAdmin, not to this test, so it is closed
        // before the next engine's row opens its own.
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    // Codes the station has but the head office lacks, and a head office
    // that cannot answer: nothing is saved.
    void altaRechazada_data() {
        // conCentral tells whether the head office connection is opened. With an empty mensaje one
        // notice must still come, but its text is not compared.
        QTest::addColumn<bool>("conCentral");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("codigo local") << true << "001"
                                      << "Se Registro Anteriormente";
        QTest::newRow("sin codigo") << true << ""
                                    << "Debe ingresar Codigo";
        // 002 is free locally, so the closed connection is the one reason left to refuse: a code
        // that cannot be checked at the head office is not saved.
        QTest::newRow("central cerrada") << false << "002"
                                         << "";
    }
    void altaRechazada() {
        QFETCH(bool, conCentral);
        QFETCH(QString, codigo);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        if (conCentral) QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true));
        e.Ejecutar(cnnLocal, "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA')");
        FrmTablas t;
        // Shown without exec(), so the test goes on after the click and can look at the refused
        // screen directly.
        FrmTablas_sub f;
        f.frmLista = &t;
        f.iEditar = 0;
        f.show();
        f.txtcod->setText(codigo);
        f.txtDes->setText("NUEVA");
        f.cmdGrabar->click();
        QVERIFY(f.isVisible());
        MostrarAvisosDebidos();
        // Exactly one notice in each case: a refusal is not followed by a second one.
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        if (!mensaje.isEmpty()) QCOMPARE(e.mensajes.Ultimo(), mensaje);
        QCOMPARE(Tabla(e), QStringList{"001 VISA"});
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    void abiertaPorNombre() {
        EstacionPrueba e;
        Pantallas::RegistrarTodas();
        bool visto = false;
        // The handler has to leave the screen itself, because Abrir waits until the modal screen
        // ends.
        AlAbrirseModal<FrmTablas>([](FrmTablas* t) { t->cmdSalir->click(); }, &visto);
        QVERIFY(Pantallas::Abrir("FrmTablas"));
        QVERIFY(visto);
    }
};

QTEST_MAIN(TestTipoTarjeta)
#include "test_tipotarjeta.moc"
