/*
 * Runs the exchange-rate list and its edit screen against a test station and compares three
 * results: the rows in Tipo_Cambio, the rows in the list and the messages recorded. Text goes into
 * the boxes by key, by paste or by setText, the accept button cmdEstandar[0] is pressed, and Tabla
 * reads the table back. A test that touches the table builds its EstacionPrueba before any screen,
 * because both work on the shared cnnLocal. The expected values take 12/12/2026 as today. Checks
 * for a modal screen are registered with AlAbrirseModal before the click that opens it.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "MontosTecleados.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmTipoCambio.h"
#include "masters/frmTipoCambioLista.h"
#include "ui/Pantallas.h"

namespace {
// Goes past the screen's checks and questions. The day is yyyy-MM-dd text, so sorting by text in
// Tabla also sorts by day.
void CrearTasa(EstacionPrueba& e, const QString& dia, double tasa) {
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES (?, ?)", {dia, tasa});
}

QStringList Filas(QTreeWidget* l) { return FilasLista(l); }

// The rows stored, each rate with every decimal it holds (two at least).
QStringList Tabla(EstacionPrueba& e) {
    QStringList r;
    // Day and rate travel in one column and are split again at the first '|': "2024-01-05|3.455"
    // gives "2024-01-05 3.455". A stored 3.4 comes out as 3.40.
    for (const QString& fila :
         e.Columna(cnnLocal, "SELECT dTipoCambFech || '|' || nTipoCambMont FROM Tipo_Cambio ORDER BY dTipoCambFech"))
        r << fila.section('|', 0, 0) + ' ' + TextoTipoCambio(fila.section('|', 1).toDouble());
    return r;
}
}  // namespace

class TestTipoCambio : public QObject {
    Q_OBJECT
private slots:
    void fechasTecleadas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("fecha");  // invalid: refused
        QTest::newRow("dia y mes de una cifra") << "5/1/2024" << QDate(2024, 1, 5);
        QTest::newRow("completa") << " 05/01/2024 " << QDate(2024, 1, 5);
        QTest::newRow("guiones y dos cifras") << "05-01-24" << QDate(2024, 1, 5);
        // A two-digit year can fall in either century: 24 above is read as 2024, 95 here as 1995.
        QTest::newRow("siglo pasado") << "1.2.95" << QDate(1995, 2, 1);
        QTest::newRow("anio primero") << "2024/01/05" << QDate(2024, 1, 5);
        QTest::newRow("29 de febrero") << "29/02/2024" << QDate(2024, 2, 29);
        // A day the month lacks is refused, not carried over into March.
        QTest::newRow("31 de febrero") << "31/02/2024" << QDate();
        QTest::newRow("mes 13") << "1/13/2024" << QDate();
        QTest::newRow("sin anio") << "5/1" << QDate();
        QTest::newRow("texto") << "hoy" << QDate();
        QTest::newRow("vacia") << "" << QDate();
        QTest::newRow("anio de tres cifras") << "5/1/202" << QDate();
    }
    void fechasTecleadas() {
        QFETCH(QString, texto);
        QFETCH(QDate, fecha);
        QCOMPARE(LeerFechaTecleada(texto), fecha);
    }

    // The list oldest day first in its formats; a new rate through the
    // list; edit changes the rate only; delete; view writes nothing.
    void listaYEdicion() {
        // The steps depend on each other: the rate saved in the first block is the row edited
        // next, and the row viewed afterwards is the one deleted. The seeds go in latest day
        // first, so the list has to sort them itself.
        EstacionPrueba e;
        CrearTasa(e, "2026-12-11", 3.74);
        CrearTasa(e, "2024-03-02", 1234.5);
        frmTipoCambioLista lista;
        lista.show();
        QTreeWidget* lvw = lista.lvwTipoCambio;
        QCOMPARE(lista.windowTitle(), QString::fromUtf8("Relación de Tipo de Cambio"));
        QVERIFY(!lista.cmdActivar);
        QCOMPARE(Filas(lvw), (QStringList{"02/03/2024 1,234.50", "11/12/2026 3.74"}));

        {
            // Built by hand instead of through the list's button, so the test sets the list and
            // the mode itself before show(). Mode 0 is a new rate.
            frmTipoCambio n;
            n.frmLista = &lista;
            n.iEditar = 0;
            n.show();
            // Focus moves between boxes only in an active window, and the change from 3.4 to 3.40
            // below happens when the rate box loses the focus.
            QVERIFY(QTest::qWaitForWindowActive(&n));
            QCOMPARE(n.windowTitle(), QString("Nuevo Tipo Cambio"));
            QCOMPARE(n.txtFecha->text(), QString("12/12/2026"));  // today
            QVERIFY(n.txtFecha->isEnabled() && !n.txtFecha->isReadOnly());
            QCOMPARE(n.txtTC->text(), QString());
            n.txtFecha->setText("5/1/2024");
            n.txtTC->setFocus();
            QTest::keyClicks(n.txtTC, "3.4");
            n.txtFecha->setFocus();
            QCOMPARE(n.txtTC->text(), QString("3.40"));
            QTest::keyClick(n.txtFecha, Qt::Key_Return);  // the default button
            QVERIFY(!n.isVisible());
        }
        QCOMPARE(Tabla(e), (QStringList{"2024-01-05 3.40", "2024-03-02 1234.50", "2026-12-11 3.74"}));
        // Listed as typed, at the end, until the list is read again.
        QCOMPARE(Filas(lvw).last(), QString("5/1/2024 3.40"));
        QCOMPARE(lvw->currentItem(), lvw->topLevelItem(2));

        // Edit that row: the day is locked, the rate changes.
        AlAbrirseModal<frmTipoCambio>([&](frmTipoCambio* f) {
            QCOMPARE(f->windowTitle(), QString("Editar Tipo Cambio"));
            QCOMPARE(f->txtFecha->text(), QString("05/01/2024"));
            QCOMPARE(f->txtTC->text(), QString("3.40"));
            QVERIFY(!f->txtFecha->isEnabled());
            QVERIFY(f->txtTC->isEnabled());
            f->txtTC->setText("3.455");
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[1]->click();
        QCOMPARE(Tabla(e).first(), QString("2024-01-05 3.455"));  // its three decimals, never 3.46
        // Saving rewrites the row in the list's own format, so the day gains its zeros, but the
        // row keeps its place at the end.
        QCOMPARE(Filas(lvw).last(), QString("05/01/2024 3.455"));

        // View: nothing unlocked, nothing written.
        lvw->setCurrentItem(lvw->topLevelItem(0));
        AlAbrirseModal<frmTipoCambio>([&](frmTipoCambio* f) {
            QCOMPARE(f->windowTitle(), QString("Ver Tipo Cambio"));
            QVERIFY(!f->txtFecha->isEnabled() && !f->txtTC->isEnabled());
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
            QVERIFY(!f->isVisible());
        });
        lista.cmdEditar[3]->click();

        // Delete the first row.
        AlAbrirseModal<frmTipoCambio>([&](frmTipoCambio* f) {
            // Row 0 is still current after the view, so the rate of 2024-03-02 is the one that
            // goes.
            QCOMPARE(f->windowTitle(), QString("Borrar Tipo Cambio"));
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[2]->click();
        QCOMPARE(Tabla(e), (QStringList{"2024-01-05 3.455", "2026-12-11 3.74"}));
        // The list drops the row without sorting again, so 2026 stands above 2024 here while the
        // table query gives 2024 first.
        QCOMPARE(Filas(lvw), (QStringList{"11/12/2026 3.74", "05/01/2024 3.455"}));
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // Read again: the table's order and format.
        frmTipoCambioLista otra;
        // This list is never shown and already has its rows, so they are loaded when it is built.
        QCOMPARE(Filas(otra.lvwTipoCambio), (QStringList{"05/01/2024 3.455", "11/12/2026 3.74"}));
    }

    // modo is the value given to iEditar: 0 new, 1 edit, 2 delete. fecha is empty for 1 and 2
    // because the test types a day only for a new rate.
    void validaciones_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<QString>("mensaje");
        const QString fecha = QString::fromUtf8("Ingrese un tipo de fecha válido.");
        const QString tasa = "Ingrese el tipo de cambio.";
        const QString rango = "Tipo Cambio: ingrese un tipo de cambio entre 0.001 y 9,999.999.";
        QTest::newRow("fecha imposible") << 0 << "31/02/2026"
                                         << "3.50" << fecha;
        QTest::newRow("fecha de texto") << 0 << "mañana"
                                        << "3.50" << fecha;
        QTest::newRow("fecha antes que tasa") << 0 << ""
                                              << "" << fecha;
        // Blanks count as no rate. The lone point in the next row is text, so it gets the range
        // message instead.
        QTest::newRow("sin tasa") << 0 << "12/12/2026"
                                  << "  " << tasa;
        QTest::newRow("tasa solo punto") << 0 << "12/12/2026"
                                         << "." << rango;
        QTest::newRow("tasa cero") << 0 << "12/12/2026"
                                   << "0.00" << rango;
        QTest::newRow("tasa cero al editar") << 1 << ""
                                             << "0" << rango;
        QTest::newRow("tasa nan") << 0 << "12/12/2026"
                                  << "nan" << rango;
        QTest::newRow("tasa infinita") << 0 << "12/12/2026"
                                       << "inf" << rango;
        QTest::newRow("tasa exponente") << 0 << "12/12/2026"
                                        << "1e20" << rango;
        QTest::newRow("tasa negativa") << 0 << "12/12/2026"
                                       << "-3.5" << rango;
        // Dropping the commas would turn this text into 123, which lies inside the accepted range,
        // so it has to be refused by its form.
        QTest::newRow("tasa separadores sueltos")
            << 0 << "12/12/2026"
            << "1,2,3"
            << QString::fromUtf8(
                   "Tipo Cambio: escriba el número sin comas; los decimales van después de un punto (por ejemplo "
                   "3.745).");
        // The seeded day in another spelling: the duplicate is found by the date, not by the typed
        // text.
        QTest::newRow("dia con tasa") << 0 << "1/12/2026"
                                      << "3.60"
                                      << QString::fromUtf8(
                                             "Ya existe un tipo de cambio registrado para el día 01/12/2026.");
        QTest::newRow("borrar sin tasa") << 2 << ""
                                         << "" << tasa;
    }
    void validaciones() {
        QFETCH(int, modo);
        QFETCH(QString, fecha);
        QFETCH(QString, tasa);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        CrearTasa(e, "2026-12-01", 3.5);
        frmTipoCambioLista lista;
        frmTipoCambio f;
        f.frmLista = &lista;
        f.iEditar = short(modo);
        f.show();
        if (modo == 0) f.txtFecha->setText(fecha);
        f.txtTC->setText(tasa);
        QTest::mouseClick(f.cmdEstandar[0], Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QVERIFY(f.isVisible());
        // The seed must survive in all three modes, so a refused edit or deletion has changed
        // nothing either.
        QCOMPARE(Tabla(e), QStringList{"2026-12-01 3.50"});
    }

    // A rate typed or pasted is read as it stands, to its three decimals:
    // "3.745" is stored as 3.745, "3,745" is refused (never 3.745 nor 3.75),
    // and so is a fourth decimal; a rate outside the usual range (1.00 to
    // 10.00 soles per dollar, and within 10 % of the last rate of another
    // day) is stored only when the cashier confirms it.
    void tasaTecleada_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("mensaje");  // a refusal, or the question asked; empty: none
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<QString>("guardado");  // the row stored for today; empty: none
        const QString fuera = QString::fromUtf8(
            "El tipo de cambio %1 está fuera del rango habitual (de 1.00 a 10.00 "
            "soles por dólar). ¿Desea grabarlo?");
        const QString lejos = QString::fromUtf8(
            "El tipo de cambio %1 se aparta más de 10 % del último registrado "
            "(3.50 del 01/12/2026). ¿Desea grabarlo?");
        const QString coma = QString::fromUtf8(
            "Tipo Cambio: escriba el número sin comas; los decimales van después de un punto (por ejemplo 3.745).");
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada}) {
            auto fila = [&](const QString& texto, const QString& mensaje, bool confirma, const QString& guardado) {
                QTest::addRow("%s %s%s", qPrintable(texto), NombreEntrada(entrada), confirma ? " confirmado" : "")
                    << texto << int(entrada) << mensaje << confirma << guardado;
            };
            // 3.745 lies 7 % above the seeded 3.50 (0.245 / 3.50), so it is stored without a
            // question.
            fila("3.745", "", false, "3.745");
            fila("3,745", coma, false, "");
            fila("3,5", coma, false, "");
            fila("1.234,5", coma, false, "");
            fila("3.7456", "Tipo Cambio: ingrese el tipo de cambio con tres decimales como máximo.", false, "");
            // 37.45 is outside 1.00 to 10.00 and also far from 3.50, yet just the first question
            // is asked. The pair covers both answers: No stores nothing, Yes stores the row.
            fila("37.45", fuera.arg("37.45"), false, "");
            fila("37.45", fuera.arg("37.45"), true, "37.45");
            fila("0.37", fuera.arg("0.37"), false, "");
            // 3.90 and 3.10 both differ from 3.50 by 0.40, about 11.4 %, so the limit is tested
            // upwards and downwards.
            fila("3.9", lejos.arg("3.90"), false, "");
            fila("3.10", lejos.arg("3.10"), true, "3.10");
        }
    }
    void tasaTecleada() {
        QFETCH(QString, texto);
        QFETCH(int, entrada);
        QFETCH(QString, mensaje);
        QFETCH(bool, confirma);
        QFETCH(QString, guardado);
        EstacionPrueba e;
        CrearTasa(e, "2026-12-01", 3.5);
        frmTipoCambio f;
        f.iEditar = 0;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Escribir(f.txtTC, texto, Entrada(entrada));
        QCOMPARE(f.txtTC->text(), texto);  // no key dropped or changed
        // The answer must be queued before the click, because the question is put during it. For
        // 3.745 the queued answer is No and the rate is still stored, which shows that nothing was
        // asked.
        e.mensajes.respuestas << (confirma ? Respuesta::Si : Respuesta::No);
        QTest::mouseClick(f.cmdEstandar[0], Qt::LeftButton);
        QStringList tabla{"2026-12-01 3.50"};
        if (!guardado.isEmpty()) tabla << "2026-12-12 " + guardado;
        QCOMPARE(Tabla(e), tabla);
        QCOMPARE(f.isVisible(), guardado.isEmpty());
        QCOMPARE(e.mensajes.Textos(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        // Both questions begin with "El tipo" and the refusals with "Tipo Cambio", so this picks
        // the messages that must offer Yes and No.
        if (mensaje.startsWith("El tipo")) QCOMPARE(e.mensajes.mostrados[0].botones, Botones::SiNo);
    }

    // Opened on its own by name, as the till does when the day has no rate:
    // a new rate for today, no list involved.
    void abiertaSola() {
        EstacionPrueba e;
        Pantallas::RegistrarTodas();
        // The checks inside the handler would be skipped silently if no screen opened; visto turns
        // that into a failure.
        bool visto = false;
        AlAbrirseModal<frmTipoCambio>(
            [&](frmTipoCambio* f) {
                QCOMPARE(f->iEditar, short(0));
                QVERIFY(!f->frmLista);
                QCOMPARE(f->txtFecha->text(), QString("12/12/2026"));
                // The table is empty, so there is no last rate to be 10 % away from and 3.72 is
                // stored without a question.
                f->txtTC->setText("3.72");
                QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
                QVERIFY(!f->isVisible());
            },
            &visto);
        QVERIFY(Pantallas::Abrir("frmTipoCambio", nullptr));
        QVERIFY(visto);
        QCOMPARE(Tabla(e), QStringList{"2026-12-12 3.72"});
        QCOMPARE(ContarTiposCambio(QDate(2026, 12, 12)), 1);
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // The lists open by name, modally.
        for (const char* nombre : {"frmTipoCambioLista", "frmProductoLista", "frmCabeceraImpresionLista"}) {
            QString abierta;
            // QDialog serves as the common type of three different list classes. The handler
            // closes each one so that Abrir can return.
            AlAbrirseModal<QDialog>([&](QDialog* d) {
                abierta = d->objectName();
                d->close();
            });
            QVERIFY(Pantallas::Abrir(nombre, nullptr));
            QCOMPARE(abierta, QString(nombre));
        }
    }
};

QTEST_MAIN(TestTipoCambio)
#include "test_tipocambio.moc"
