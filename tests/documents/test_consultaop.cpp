/*
 * Exercises the query window of the parallel operations, from opening it by name to filtering and
 * browsing its results. Rows are written straight into the station's tables, with dates on and
 * just outside the edges of the default range. The searches then narrow by state, type and dates,
 * and the visible cells are compared. A search also fills the product list for the first operation
 * found, and a click on another row replaces it. The searches share one window, so each filter
 * stays set until it is changed.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>

#include "Documentos.h"
#include "app/RegistroPantallas.h"
#include "documents/frmOperacionParalelaConsulta.h"
#include "ui/Pantallas.h"

using namespace documentos;

namespace {

// Writes an operation without product lines. numero is a QVariant so that a test can store a
// number, a text with leading zeros or NULL. The amount goes in as both total and cash, with no
// change given.
void Operacion(EstacionPrueba& e, int codigo, int tipo, const QString& estado, const QString& fecha,
               const QString& serie, const QVariant& numero, double soles = 0) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, dOperFech, cDocSerie, cDocCodigo, "
               "nMontoSoles, nEfectivoSoles, nVueltoSoles, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, "
               "cOperCodeRela, nTarjNumb, sGlosa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '03', '0', '1', 'cajero', 0, "
               "'00001234', 'glosa')",
               {codigo, tipo, estado, fecha, serie, numero, soles, soles});
}

// The rows of the list as "TX Tipo Documento Estado".
QStringList Filas(QTreeWidget* l) {
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = l->topLevelItem(i);
        // Empty cells keep their separator: an operation with neither type nor state label reads
        // "4  X-0 ", with two blanks inside and one at the end.
        r << QStringList{it->text(0), it->text(1), it->text(4), it->text(9)}.join(" ");
    }
    return r;
}

void Elegir(QComboBox* c, int indice) {
    c->setCurrentIndex(indice);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so it
    // is emitted by hand.
    emit c->activated(indice);
}

void Clic(QTreeWidget* l, int fila) {
    // visualItemRect gives viewport coordinates, so the click must go to the viewport and not to
    // the tree itself.
    const QRect r = l->visualItemRect(l->topLevelItem(fila));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class TestConsultaOP : public QObject {
    Q_OBJECT
private slots:
    void consulta() {
        EstacionPrueba e;
        Preparar(e);
        // Falls on the first instant of the default range, 5 to 12 December. Operation 2 lies in
        // its last minute, and operation 3 one second before it starts, so 3 must be left out.
        Operacion(e, 1, 20, "1", "2026-12-05 00:00:00", "OC1", 3, 12.5);
        Operacion(e, 2, 22, "0", "2026-12-12 23:59:00", "PA1", "000025", 1234.5);
        Operacion(e, 3, 24, "2", "2026-12-04 23:59:59", "LQ1", 1);
        // A type and a state without a label, and no number: the row must still be listed, with
        // blanks and the number as 0.
        Operacion(e, 4, 0, "5", "2026-12-10 10:00:00", "X", QVariant());
        Operacion(e, 5, 21, "2", "2026-12-09 08:00:00", "NC1", 7);
        e.Ejecutar(cnnLocal,
                   "UPDATE Producto SET cCodCatalogo = 'CAT-1', cFlagServicio = 1, cFlagCanje = 2, "
                   "nPuntos = 15, cUndSalida = 'UND' WHERE cProdCode = 1");
        e.Ejecutar(cnnLocal, "INSERT INTO UnidadMedida (cUndMedid, vDscUndMd) VALUES ('UND', 'UNIDAD')");
        GrabarParalela(
            e, {.codigo = 6, .tipo = 20, .docTipo = "10", .serie = "OC1", .numero = 4, .lineas = {{2, 1, 10.00}}});
        // Moved to 1 December, so this operation stays out of the results until the first day is
        // changed.
        e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET dOperFech = '2026-12-01 09:00:00' WHERE cOperCode = 6");
        // Two lines for operation 5: product 1, completed above with catalogue code, points and
        // unit, and product 99, whose description is expected blank.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nDscto, nServicio) VALUES ('01', 5, 1, 2, 3.5, 0, 10), "
                   "('01', 5, 99, 1, 8, 5, 0)");

        // Opened by name without a modal loop; asked again, the same window.
        Pantallas::RegistrarTodas();
        QVERIFY(Pantallas::Abrir("frmOperacionParalelaConsulta"));
        // Abrir only tells whether it worked, so the window is looked for among the visible
        // top-level ones; null means it was not found.
        auto* f = qobject_cast<frmOperacionParalelaConsulta*>([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmOperacionParalelaConsulta" && w->isVisible()) return w;
            return static_cast<QWidget*>(nullptr);
        }());
        QVERIFY(f);
        QVERIFY(!f->isModal());
        QVERIFY(Pantallas::Abrir("frmOperacionParalelaConsulta"));
        // The same pointer shows that a second request reuses the window instead of creating
        // another.
        QCOMPARE(frmOperacionParalelaConsulta::Mostrar(nullptr), f);
        QCOMPARE(f->windowTitle(), QString("Operaciones Paralelas"));
        QCOMPARE(f->lvwOperacion->columnCount(), 16);
        QCOMPARE(f->lvwProducto->columnCount(), 14);
        QCOMPARE(f->DTDesde->date(), QDate(2026, 12, 5));
        QCOMPARE(f->DTHasta->date(), QDate(2026, 12, 12));

        // Untouched: every type and state of the eight days, both ends in.
        QTest::mouseClick(f->cmdBuscar, Qt::LeftButton);
        // The number loses its padding: 000025 is listed as PA1-25. Operations 3 and 6 are missing
        // because of their dates.
        QCOMPARE(Filas(f->lvwOperacion),
                 (QStringList{"1 O/C OC1-3 VIGT", "2 PADE PA1-25 ANUL", "4  X-0 ", "5 N/C NC1-7 LIQU"}));
        const QTreeWidgetItem* pade = f->lvwOperacion->topLevelItem(1);
        QCOMPARE(pade->text(2), QString("12/12/2026 23:59:00"));
        QCOMPARE(pade->text(6), QString("1,234.50"));
        QCOMPARE(pade->text(3), QString("00001234"));
        QCOMPARE(f->lvwOperacion->topLevelItem(3)->text(8), QString("0.00"));
        QCOMPARE(f->lvwProducto->topLevelItemCount(), 0);  // the O/C selected first has no lines

        // A state, then no condition again, then a type.
        Elegir(f->cboEstado, 3);
        // Index 3 of the states keeps only the voided operation.
        QTest::mouseClick(f->cmdBuscar, Qt::LeftButton);
        QCOMPARE(Filas(f->lvwOperacion), QStringList{"2 PADE PA1-25 ANUL"});
        // The state goes back to no condition first, since both filters apply together and
        // operation 5 is not voided.
        Elegir(f->cboEstado, 0);
        Elegir(f->cboTipoVenta, 2);
        QTest::mouseClick(f->cmdBuscar, Qt::LeftButton);
        QCOMPARE(Filas(f->lvwOperacion), QStringList{"5 N/C NC1-7 LIQU"});
        // Nobody has clicked a row: the search itself selects the first result and loads its
        // lines.
        QCOMPARE(f->lvwProducto->topLevelItemCount(), 2);
        QStringList existente, ausente;
        for (int i = 0; i < 14; ++i) {
            existente << f->lvwProducto->topLevelItem(0)->text(i);
            ausente << f->lvwProducto->topLevelItem(1)->text(i);
        }
        QCOMPARE(existente, (QStringList{"01", "1", "CAT-1", "GASEOSA", "GASEOSA", "2.00", "3.50", "0.00", "10.00",
                                         "PTOS", "15", "SI", "UNIDAD", "Activo"}));
        // A line whose product has no data is still shown with its quantity and price; the
        // descriptive cells stay empty and it counts as inactive.
        QCOMPARE(ausente,
                 (QStringList{"01", "99", "", "", "", "1.00", "8.00", "5.00", "0.00", "", "", "NO", "", "Inactivo"}));

        // A row click replaces the product lines.
        Elegir(f->cboTipoVenta, 0);
        // From 1 December all six operations are in range. They are listed by code, so row 5 is
        // operation 6 and row 4 is operation 5.
        f->DTDesde->setDate(QDate(2026, 12, 1));
        QTest::mouseClick(f->cmdBuscar, Qt::LeftButton);
        QCOMPARE(f->lvwOperacion->topLevelItem(5)->text(0), QString("6"));
        Clic(f->lvwOperacion, 5);
        QCOMPARE(f->lvwProducto->topLevelItemCount(), 1);
        QCOMPARE(f->lvwProducto->topLevelItem(0)->text(3), QString("POLLO"));
        Clic(f->lvwOperacion, 4);
        // Two and not three: the line of operation 6 was removed before those of operation 5 were
        // added.
        QCOMPARE(f->lvwProducto->topLevelItemCount(), 2);

        // A first day after the last lists nothing.
        f->DTDesde->setDate(QDate(2026, 12, 13));
        QTest::mouseClick(f->cmdBuscar, Qt::LeftButton);
        QCOMPARE(f->lvwOperacion->topLevelItemCount(), 0);
        // The product list must be emptied too, or the lines of operation 5 would remain with no
        // operation above them.
        QCOMPARE(f->lvwProducto->topLevelItemCount(), 0);
        // Covers the whole test: not even the empty result raises a notice.
        QVERIFY(e.mensajes.mostrados.isEmpty());
        f->close();
    }
};

QTEST_MAIN(TestConsultaOP)
#include "test_consultaop.moc"
