/*
 * Drives the list and edit screens for print header lines through simulated clicks and keys, then
 * compares the CABECERA_IMPRESION table with what the list shows. Each edit runs in its own block
 * over one shared list, so the rows left by one step are the starting point of the next, and row
 * indexes depend on that order. A second test makes the database refuse the insert and checks the
 * message, the log and the screen left open.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "Prueba.h"
#include "core/Globales.h"
#include "masters/frmCabeceraImpresion.h"
#include "masters/frmCabeceraImpresionLista.h"
#include "ui/Avisos.h"

namespace {
// The ':' joining number and text matches the separator given to Filas, so the table and the list
// can be compared directly as string lists.
QStringList Tabla(EstacionPrueba& e) {
    return e.Columna(cnnLocal,
                     "SELECT cCabeLinea || ':' || sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea");
}

QStringList Filas(QTreeWidget* l) { return FilasLista(l, ":"); }

// Opens the edit screen over the list in a mode, on the row given (-1: as
// selected), and lets the test fill it.
struct Edicion {
    // Holds a pointer to the list, so the list must outlive it. The modes used here are 0 new, 1
    // edit, 2 delete and 3 view. The row is selected, and the list and mode assigned, before
    // show(), so the screen has them when it appears.
    frmCabeceraImpresion f;
    Edicion(frmCabeceraImpresionLista& lista, int modo, int fila = -1) {
        if (fila >= 0) lista.lvwCabecera->setCurrentItem(lista.lvwCabecera->topLevelItem(fila));
        f.frmLista = &lista;
        f.iEditar = short(modo);
        f.show();
    }
    void Aceptar() { QTest::mouseClick(f.cmdEstandar[0], Qt::LeftButton); }
    void Cancelar() { QTest::mouseClick(f.cmdEstandar[1], Qt::LeftButton); }
};
}  // namespace

class TestCabeceraImpresion : public QObject {
    Q_OBJECT
private slots:
    // Numbering from 1, capitals, quotes and empty lines; gaps stay; the
    // highest number deleted is given again.
    void lineas() {
        EstacionPrueba e;
        frmCabeceraImpresionLista lista;
        lista.show();
        QCOMPARE(lista.windowTitle(), QString::fromUtf8("Relación de Cabecera de Impresión"));
        QVERIFY(lista.lvwCabecera->font().fixedPitch());
        // With no rows this button is disabled; it is checked again once four lines exist.
        QVERIFY(!lista.cmdEditar[1]->isEnabled());
        {
            Edicion n(lista, 0);
            QCOMPARE(n.f.windowTitle(), QString::fromUtf8("Nueva Línea"));
            QCOMPARE(n.f.txtLinea->text(), QString("1"));
            QVERIFY(n.f.txtLinea->isReadOnly());
            // The leading spaces are dropped, while the trailing one survives as the gap before
            // the two letters typed next.
            QTest::keyClicks(n.f.txtDescripcion, "  cafe d'la casa ");
            for (QChar c : QString::fromUtf8("ñú"))
                QTest::sendKeyEvent(QTest::Click, n.f.txtDescripcion, Qt::Key_unknown, QString(c), Qt::NoModifier);
            n.Aceptar();
            QVERIFY(!n.f.isVisible());
        }
        // The empty text is a valid line: it is stored as "2:" and still uses up a number.
        for (const char* texto : {"", "RUC 20123456786", "LIMA"}) {
            Edicion n(lista, 0);
            n.f.txtDescripcion->setText(texto);
            n.Aceptar();
        }
        const QString primera = QString::fromUtf8("1:CAFE D'LA CASA ÑÚ");
        QCOMPARE(Tabla(e), (QStringList{primera, "2:", "3:RUC 20123456786", "4:LIMA"}));
        QCOMPARE(Filas(lista.lvwCabecera), Tabla(e));
        QVERIFY(lista.cmdEditar[1]->isEnabled());

        // Delete a line in the middle: no question, a gap; the next is 5.
        {
            Edicion b(lista, 2, 1);
            QCOMPARE(b.f.windowTitle(), QString::fromUtf8("Borrar Línea"));
            QVERIFY(!b.f.txtDescripcion->isEnabled() && !b.f.txtLinea->isEnabled());
            b.Aceptar();
        }
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        {
            Edicion n(lista, 0);
            QCOMPARE(n.f.txtLinea->text(), QString("5"));
            n.f.txtDescripcion->setText("GRACIAS");
            n.Aceptar();
        }
        // Delete the highest: its number comes back.
        {
            Edicion b(lista, 2, 3);
            QCOMPARE(b.f.txtLinea->text(), QString("5"));
            b.Aceptar();
        }
        {
            Edicion n(lista, 0);
            QCOMPARE(n.f.txtLinea->text(), QString("5"));
            n.Cancelar();
        }
        QCOMPARE(Tabla(e), (QStringList{primera, "3:RUC 20123456786", "4:LIMA"}));

        // Edit the text of line 3; view writes nothing.
        {
            Edicion m(lista, 1, 1);
            QCOMPARE(m.f.windowTitle(), QString::fromUtf8("Editar Línea"));
            QCOMPARE(m.f.txtDescripcion->text(), QString("RUC 20123456786"));
            QVERIFY(!m.f.txtLinea->isEnabled() && m.f.txtDescripcion->isEnabled());
            m.f.txtDescripcion->setText("RUC 20999999990");
            m.Aceptar();
        }
        {
            Edicion v(lista, 3, 0);
            QCOMPARE(v.f.windowTitle(), QString::fromUtf8("Ver Línea"));
            // setText() changes the field whatever its enabled or read-only state, so the table
            // check below proves that accepting in view mode does not save.
            v.f.txtDescripcion->setText("CAMBIADA");
            v.Aceptar();
            QVERIFY(!v.f.isVisible());
        }
        QCOMPARE(Tabla(e), (QStringList{primera, "3:RUC 20999999990", "4:LIMA"}));
        QCOMPARE(Filas(lista.lvwCabecera), Tabla(e));
    }

    // A statement the database refuses: its message, and the screen stays
    // open with what was typed.
    void sentenciaFallida() {
        EstacionPrueba e;
        // The trigger aborts every insert into the table, and its text 'rechazado' is what the log
        // is searched for later.
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER rechazo BEFORE INSERT ON CABECERA_IMPRESION "
                   "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
        frmCabeceraImpresionLista lista;
        Edicion n(lista, 0);
        n.f.txtDescripcion->setText("LINEA");
        n.Aceptar();
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo grabar en la base de datos local (VelqaPos.db)."));
        QVERIFY(LogErrores(e).contains("rechazado"));
        QVERIFY(n.f.isVisible());
        QCOMPARE(n.f.txtDescripcion->text(), QString("LINEA"));
        // The refused line must not appear in the list either.
        QCOMPARE(lista.lvwCabecera->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TestCabeceraImpresion)
#include "test_cabeceraimpresion.moc"
