/*
 * Drives the opening of the till through its real windows. A case creates a station, may write
 * past operations with Historia, and then builds an Escena, which loads the main window and
 * triggers the menu action that shows FrmApertura. It types or clicks there and compares the
 * messages the station collected, the CONFIGURACION row, the rows still open and the global
 * sTurno. The order matters: the station comes first because the rest writes through cnnLocal, and
 * the history must be in place before "Grabar" is pressed. The exchange rate cases call
 * CapturaTipoCambio directly, without a window.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "MontosTecleados.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "app/frmPrincipal.h"
#include "core/Globales.h"
#include "till/EstadoCaja.h"
#include "till/FrmApertura.h"
#include "ui/Pantallas.h"

namespace {

const QString kAperturada = "Se ha aperturado la caja.";
const QString kNoSePudo = "No se pudo aperturar la Caja.";
const QString kAnteriores =
    "NO se cerraron operaciones anteriores. \r\n"
    "Recuerde que debe procesar el menu SINCRONIZAR DATOS (DIA ANTERIOR) antes del mediodia!!! ";

// The instants on either side of the Z date decide what counts as old: two hours before it, and
// the morning after.
const QString kAntesDelZ = "2026-12-11 20:00:00";
const QString kFechaZ = "2026-12-11 22:00:00";
const QString kDespuesDelZ = "2026-12-12 09:00:00";

// A closed till as the last Z report left it: sales 1 to 3 and advance-sale
// operations 1 and 2 closed, one sale and one advance-sale operation of
// today still open, and `anteriores`/`anterioresP` rows from before the
// last Z still open.
void Historia(EstacionPrueba& e, int anteriores, int anterioresP, bool conZ = true) {
    // The insert gives no code, and the watermarks expected below rely on numbering by insertion
    // order: closed sales first, then old open ones, then today's. With `anteriores` = 2 the old
    // ones are 4 and 5, and today's is 6.
    for (int i = 0; i < 3; ++i)
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperTipo, dOperFech, cOperFlagAbierto) VALUES (1, ?, 0)",
                   {kAntesDelZ});
    for (int i = 0; i < anteriores; ++i)
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperTipo, dOperFech, cOperFlagAbierto) VALUES (1, ?, 1)",
                   {kAntesDelZ});
    // Today's sale has to survive the opening, which is why the expected count of open rows does
    // not fall below 1.
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperTipo, dOperFech, cOperFlagAbierto) VALUES (1, ?, 1)",
               {kDespuesDelZ});
    // This table gets its codes from here, in the same order: with `anterioresP` = 2 the closed
    // rows are 1 and 2, the old open ones 3 and 4, today's 5.
    int codigo = 1;
    for (int i = 0; i < 2; ++i)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cOperFlagAbierto) "
                   "VALUES (?, 22, ?, 0)",
                   {codigo++, kAntesDelZ});
    for (int i = 0; i < anterioresP; ++i)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cOperFlagAbierto) "
                   "VALUES (?, 22, ?, 1)",
                   {codigo++, kAntesDelZ});
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cOperFlagAbierto) "
               "VALUES (?, 22, ?, 1)",
               {codigo++, kDespuesDelZ});
    if (conZ) {
        // Both rows carry the same idz but lie a day apart. The old operations fall between the
        // two dates, so they count as old only if the later date is the limit.
        e.Ejecutar(cnnLocal, "INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (7, 100, ?, 1)", {"2026-12-10 22:00:00"});
        e.Ejecutar(cnnLocal, "INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (7, 100, ?, 2)", {kFechaZ});
    }
}

// QVariant keeps a NULL column apart from a stored 0, which lets a test tell an opening that wrote
// nothing from one with zero amounts.
struct Configuracion {
    QVariant turno, soles, dolares, operId, operIdP;
};

Configuracion LeerConfiguracion(EstacionPrueba& e) {
    Configuracion c;
    c.turno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION");
    c.soles = e.Valor(cnnLocal, "SELECT nImporApertSol FROM CONFIGURACION");
    c.dolares = e.Valor(cnnLocal, "SELECT nImporApertDol FROM CONFIGURACION");
    c.operId = e.Valor(cnnLocal, "SELECT cOperId FROM CONFIGURACION");
    c.operIdP = e.Valor(cnnLocal, "SELECT cOperIdP FROM CONFIGURACION");
    return c;
}

// A table name cannot be bound as a parameter, so it is joined into the text; callers pass fixed
// names.
int Abiertas(EstacionPrueba& e, const QString& tabla) {
    return e.Valor(cnnLocal, "SELECT COUNT(*) FROM " + tabla + " WHERE cOperFlagAbierto = 1").toInt();
}

// A log that does not exist reads as an empty list, which is what an opening without old rows
// expects.
QStringList LineasLog(EstacionPrueba& e) {
    QFile f(QDir(e.carpeta()).filePath("Err_20261212.log"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The main window of a closed till, and its opening window opened from
// "Iniciar Caja".
struct Escena {
    frmPrincipal w;
    // Becomes null by itself once the window is destroyed, so the tests can see that it has gone
    // without touching a dead pointer.
    QPointer<FrmApertura> apertura;
    // The closing state is stored and the shift cleared before Form_Load, so the main window
    // starts from them. The screens are registered before the menu action asks for one.
    explicit Escena(EstacionPrueba& e, int cierre = 0) {
        sUsuario = "ana";
        sPerfilUsuario = "1";
        sTurno.clear();
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {cierre});
        Pantallas::RegistrarTodas();
        w.Form_Load();
        w.show();
        w.mnuMantenimiento_Hijo[8]->trigger();
        // Stays null if the action showed no window; the first test checks this before using it.
        apertura = w.findChild<FrmApertura*>();
        // Whatever was shown while loading is dropped, so the tests compare only the messages of
        // their own actions.
        e.mensajes.Limpiar();
    }
    // Not the plain opposite of CajaCerrada: each demands that all the controls agree, so a
    // half-updated window fails both. "Iniciar Caja" is enabled exactly when the others are not.
    bool CajaAbierta() const {
        for (int i : {2, 6, 8, 9, 11})
            if (!w.Boton(i)->isEnabled()) return false;
        return w.mnuOperaciones_Hijo[3]->isEnabled() && !w.mnuMantenimiento_Hijo[8]->isEnabled();
    }
    bool CajaCerrada() const {
        for (int i : {2, 6, 8, 9, 11})
            if (w.Boton(i)->isEnabled()) return false;
        return !w.mnuOperaciones_Hijo[3]->isEnabled() && w.mnuMantenimiento_Hijo[8]->isEnabled();
    }
};

}  // namespace

// Qt Test runs the private slots in order, and a slot ending in _data supplies the rows of its
// namesake. Each test builds its own station, so database rows do not pass from one to the next.
class TestApertura : public QObject {
    Q_OBJECT
private slots:
    // The cashier types the amounts and presses Alt+G.
    void aperturaConTeclado() {
        EstacionPrueba e;
        Historia(e, 0, 0);
        Escena s(e);
        QVERIFY(s.apertura);
        FrmApertura* f = s.apertura;
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowTitle(), QString("Información de Apertura de Caja"));
        QCOMPARE(f->txtimporsoles->text(), QString("0.00"));
        QCOMPARE(f->TxtImporDolares->text(), QString("0.00"));
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->txtimporsoles->setFocus();
        QTest::qWait(10);
        // The whole text must be selected on entry, because the keys that follow then replace
        // "0.00" instead of being inserted into it.
        QCOMPARE(f->txtimporsoles->selectedText(), QString("0.00"));
        QTest::keyClicks(f->txtimporsoles, "1250.5");
        QTest::keyClick(f->txtimporsoles, Qt::Key_Tab);
        // Leaving the box is what formats the amount: "1250.5" gains its thousands separator and
        // second decimal.
        QCOMPARE(f->txtimporsoles->text(), QString("1,250.50"));
        QTRY_VERIFY(f->TxtImporDolares->hasFocus());
        QTest::keyClicks(f->TxtImporDolares, "1200");
        QTest::keyClick(f->TxtImporDolares, Qt::Key_Tab);
        QCOMPARE(f->TxtImporDolares->text(), QString("1,200.00"));
        // The mnemonic presses the button with its short animation.
        QTest::keyClick(f, Qt::Key_G, Qt::AltModifier);
        // Polled, since the animated click reaches the button's handler later, from the event
        // loop.
        QTRY_COMPARE(e.mensajes.Textos(), QStringList{kAperturada});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        const Configuracion c = LeerConfiguracion(e);
        QCOMPARE(c.turno.toString(), QString("01"));
        QCOMPARE(c.soles.toDouble(), 1250.5);
        QCOMPARE(c.dolares.toDouble(), 1200.0);
        // The watermark is the last closed sale, 3; today's sale is number 4 and so belongs to the
        // new period.
        QCOMPARE(c.operId.toInt(), 3);
        QCOMPARE(c.operIdP.toInt(), 2);
        QCOMPARE(sTurno, QString("01"));
        QVERIFY(s.CajaAbierta());
        QVERIFY(!s.w.mnu_sincronizar_DiaAnt->isEnabled());
        // The window is destroyed through the event loop, so this too has to be waited for.
        QTRY_VERIFY(s.apertura.isNull());
        QCOMPARE(Abiertas(e, "Operacion"), 1);
        QVERIFY(LineasLog(e).isEmpty());
    }

    // Rows still open from before the last Z report, one or more, are closed
    // and the cashier is reminded to synchronise the previous day; the
    // watermarks are read after, so the new period starts above them.
    void operacionesAnteriores_data() {
        QTest::addColumn<int>("anteriores");
        QTest::addColumn<int>("anterioresP");
        QTest::addColumn<bool>("conZ");
        QTest::addColumn<int>("abiertas");   // open Operacion rows afterwards
        QTest::addColumn<int>("abiertasP");  // open OperacionParalela rows afterwards
        QTest::newRow("ninguna") << 0 << 0 << true << 1 << 1;
        QTest::newRow("una de cada una se cierra") << 1 << 1 << true << 1 << 1;
        QTest::newRow("dos ventas") << 2 << 0 << true << 1 << 1;
        QTest::newRow("tres de venta adelantada") << 1 << 3 << true << 1 << 1;
        QTest::newRow("de las dos") << 4 << 2 << true << 1 << 1;
        // With no Z report there is no date to measure against: the 3 old rows and today's stay
        // open, 4 in each table.
        QTest::newRow("sin reporte Z") << 3 << 3 << false << 4 << 4;
    }
    void operacionesAnteriores() {
        QFETCH(int, anteriores);
        QFETCH(int, anterioresP);
        QFETCH(bool, conZ);
        QFETCH(int, abiertas);
        QFETCH(int, abiertasP);
        EstacionPrueba e;
        Historia(e, anteriores, anterioresP, conZ);
        Escena s(e);
        QTest::mouseClick(s.apertura->CmdGrabar, Qt::LeftButton);

        const bool cerroVentas = conZ && anteriores > 0;
        const bool cerroParalelas = conZ && anterioresP > 0;
        // The success message comes first, then one reminder for each table that had old rows,
        // with the same text. "de las dos" therefore shows three messages.
        QStringList mensajes{kAperturada};
        if (cerroVentas) mensajes << kAnteriores;
        if (cerroParalelas) mensajes << kAnteriores;
        QCOMPARE(e.mensajes.Textos(), mensajes);
        // Starts at 1 because the success message, at 0, has no icon, unlike the reminders.
        for (int i = 1; i < e.mensajes.mostrados.size(); ++i) {
            QCOMPARE(e.mensajes.mostrados[i].icono, Icono::Informacion);
            QCOMPARE(e.mensajes.mostrados[i].titulo, QString("Mensaje"));
        }
        QCOMPARE(Abiertas(e, "Operacion"), abiertas);
        QCOMPARE(Abiertas(e, "OperacionParalela"), abiertasP);
        // Expected to be enabled exactly when old sales were closed: off for "ninguna" and "sin
        // reporte Z", on in the other four rows.
        QCOMPARE(s.w.mnu_sincronizar_DiaAnt->isEnabled(), cerroVentas);
        // The watermarks lie above the old rows closed now.
        const Configuracion c = LeerConfiguracion(e);
        // For "de las dos" this is 3 + 4 = 7, and 2 + 2 = 4 for the advance sales. Without a Z
        // report the old rows stay open and the marks remain at 3 and 2.
        QCOMPARE(c.operId.toInt(), 3 + (cerroVentas ? anteriores : 0));
        QCOMPARE(c.operIdP.toInt(), 2 + (cerroParalelas ? anterioresP : 0));
        QCOMPARE(c.soles.toDouble(), 0.0);
        const QStringList log = LineasLog(e);
        // One log line per table and not per row: "de las dos" closes six rows but logs two lines.
        QCOMPARE(log.size(), int(cerroVentas) + int(cerroParalelas));
        for (const QString& l : log)
            QVERIFY2(l.endsWith(" frmApertura.cmdGrabar_Click - No se cerraron operaciones"), qPrintable(l));
        QVERIFY(s.CajaAbierta());
    }

    // A failure half-way leaves nothing written and the till closed.
    void falloNoDejaNadaAMedias() {
        EstacionPrueba e;
        Historia(e, 2, 2);
        // ABORT undoes only the failing statement and leaves the transaction open, so the opening
        // itself has to roll back what it wrote before.
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER t_falla BEFORE UPDATE ON OperacionParalela "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        Escena s(e);
        s.apertura->txtimporsoles->setText("300");
        QTest::mouseClick(s.apertura->CmdGrabar, Qt::LeftButton);

        // One failure, one message: the screen's, with why in Spanish.
        QCOMPARE(e.mensajes.Textos(), QStringList{kNoSePudo + " " + AvisoEscritura(e, "local (VelqaPos.db)")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Mensaje"));
        QVERIFY(LogErrores(e).contains("disco lleno"));
        const Configuracion c = LeerConfiguracion(e);
        // NULL rather than 0 shows that the configuration row was left as it was.
        QVERIFY(c.turno.isNull() && c.soles.isNull() && c.operId.isNull());
        // The two old sales and today's are all open, so no closing of sales outlived the failure
        // in the other table.
        QCOMPARE(Abiertas(e, "Operacion"), 3);
        QCOMPARE(Abiertas(e, "OperacionParalela"), 3);
        QVERIFY(sTurno.isEmpty());
        QVERIFY(s.CajaCerrada());
        QVERIFY(s.apertura && s.apertura->isVisible());
        QVERIFY(!LogErrores(e).contains("No se cerraron operaciones"));

        // Once the fault is gone, "Grabar" again opens the till.
        e.Ejecutar(cnnLocal, "DROP TRIGGER t_falla");
        e.mensajes.Limpiar();
        QTest::mouseClick(s.apertura->CmdGrabar, Qt::LeftButton);
        // The window was not refilled: the 300 typed before the failure is still in its box and is
        // what gets stored now.
        QCOMPARE(e.mensajes.Textos(), (QStringList{kAperturada, kAnteriores, kAnteriores}));
        QCOMPARE(LeerConfiguracion(e).soles.toDouble(), 300.0);
        QCOMPARE(sTurno, QString("01"));
    }

    // An interrupted closing has to be finished before the till opens
    // again; a finished one (6) does not stop it.
    void cierrePendiente_data() {
        QTest::addColumn<int>("cierre");
        QTest::addColumn<bool>("abre");
        QTest::newRow("paso 1") << 1 << false;
        QTest::newRow("paso 4") << 4 << false;
        QTest::newRow("paso 5") << 5 << false;
        QTest::newRow("terminado") << 6 << true;
    }
    void cierrePendiente() {
        QFETCH(int, cierre);
        QFETCH(bool, abre);
        EstacionPrueba e;
        Historia(e, 2, 0);
        Escena s(e, cierre);
        QTest::mouseClick(s.apertura->CmdGrabar, Qt::LeftButton);
        if (abre) {
            QCOMPARE(e.mensajes.Textos(), (QStringList{kAperturada, kAnteriores}));
            QCOMPARE(sTurno, QString("01"));
            return;
        }
        // The refusal is the only message, and the counts below show that it comes before any old
        // sale is closed: 2 old and 1 of today remain.
        QCOMPARE(e.mensajes.Textos(), QStringList{"No se puede aperturar la caja: hay un cierre de caja pendiente. "
                                                  "Complete primero el Reporte Z."});
        QVERIFY(LeerConfiguracion(e).turno.isNull());
        QCOMPARE(Abiertas(e, "Operacion"), 3);
        QVERIFY(sTurno.isEmpty());
        QVERIFY(s.apertura && s.apertura->isVisible());
    }

    // Amounts as typed or pasted: separators accepted, an empty box is 0,
    // up to the one bound of an amount. What is no amount (a sign, a figure
    // past 9,999,999.99, a fraction of a cent, "1,23", "1e1", letters) is
    // refused naming its box, typed as well as pasted (no key is dropped to
    // make it another figure), and nothing is stored.
    void importes_data() {
        QTest::addColumn<QString>("soles");
        QTest::addColumn<QString>("dolares");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("mensaje");  // empty: stored
        QTest::addColumn<double>("nSoles");
        QTest::addColumn<double>("nDolares");
        // Every case runs once per way of entry, and its name ends with that way to keep the row
        // names distinct.
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada}) {
            const int en = int(entrada);
            const char* como = NombreEntrada(entrada);
            QTest::addRow("sin tocar %s", como) << "0.00"
                                                << "0.00" << en << "" << 0.0 << 0.0;
            QTest::addRow("con miles %s", como) << "12,345.67"
                                                << "1,000" << en << "" << 12345.67 << 1000.0;
            // The bound itself is accepted, with separators in one box and without them in the
            // other.
            QTest::addRow("en el limite %s", como) << "9,999,999.99"
                                                   << "9999999.99" << en << "" << 9999999.99 << 9999999.99;
            // An empty box and one holding a single blank both store 0.
            QTest::addRow("vacias %s", como) << ""
                                             << " " << en << "" << 0.0 << 0.0;
            QTest::addRow("letras en soles %s", como)
                << "cien"
                << "10" << en << MensajeRango("Importe Soles", 0, Formato::kMontoMaximo) << 0.0 << 0.0;
            // The second figure ends in the letter O, not in a zero.
            QTest::addRow("letras en dolares %s", como)
                << "10"
                << "1O" << en << MensajeRango("Importe Dolares", 0, Formato::kMontoMaximo) << 0.0 << 0.0;
            // Each refused figure is tried in both boxes beside a valid "0.00", so the message has
            // to name the right one.
            for (const QString& malo : kMontosRechazados) {
                QTest::addRow("soles %s %s", qPrintable(malo), como)
                    << malo << "0.00" << en << MensajeMontoRechazado("Importe Soles", malo) << 0.0 << 0.0;
                QTest::addRow("dolares %s %s", qPrintable(malo), como)
                    << "0.00" << malo << en << MensajeMontoRechazado("Importe Dolares", malo) << 0.0 << 0.0;
            }
        }
    }
    void importes() {
        QFETCH(QString, soles);
        QFETCH(QString, dolares);
        QFETCH(int, entrada);
        QFETCH(QString, mensaje);
        QFETCH(double, nSoles);
        QFETCH(double, nDolares);
        EstacionPrueba e;
        Escena s(e);
        s.apertura->activateWindow();
        // Focus and typed keys need an active window; without it the focus check further down
        // would have no meaning.
        QVERIFY(QTest::qWaitForWindowActive(s.apertura));
        Escribir(s.apertura->txtimporsoles, soles, Entrada(entrada));
        Escribir(s.apertura->TxtImporDolares, dolares, Entrada(entrada));
        QTest::mouseClick(s.apertura->CmdGrabar, Qt::LeftButton);
        // An empty expected message means the amounts are stored; any other text means a refusal.
        if (!mensaje.isEmpty()) {
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            // The refused box keeps what was typed, in focus.
            QLineEdit* caja =
                mensaje.startsWith("Importe Soles") ? s.apertura->txtimporsoles : s.apertura->TxtImporDolares;
            QCOMPARE(caja->text(), mensaje.startsWith("Importe Soles") ? soles : dolares);
            // QCOMPARE wants both sides of one type, hence the cast to QWidget*.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(caja));
            QVERIFY(LeerConfiguracion(e).turno.isNull());
            QVERIFY(sTurno.isEmpty());
            QVERIFY(s.apertura && s.apertura->isVisible());
            return;
        }
        QCOMPARE(e.mensajes.Textos(), QStringList{kAperturada});
        const Configuracion c = LeerConfiguracion(e);
        QCOMPARE(c.soles.toDouble(), nSoles);
        QCOMPARE(c.dolares.toDouble(), nDolares);
        // No history was written here, so with empty tables both watermarks are 0.
        QCOMPARE(c.operId.toInt(), 0);
        QCOMPARE(c.operIdP.toInt(), 0);
    }

    // "Cancelar" closes the window without storing anything; "Iniciar
    // Caja" shows one opening window at a time.
    void cancelar() {
        EstacionPrueba e;
        Escena s(e);
        // The constructor already opened the window once; this second request must not add
        // another.
        s.w.mnuMantenimiento_Hijo[8]->trigger();
        QCOMPARE(s.w.findChildren<FrmApertura*>().size(), 1);
        s.apertura->txtimporsoles->setText("50");
        QTest::mouseClick(s.apertura->Command1, Qt::LeftButton);
        QTRY_VERIFY(s.apertura.isNull());
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(LeerConfiguracion(e).turno.isNull());
        QVERIFY(s.CajaCerrada());
    }

    // Today's exchange rate: exactly one row of today counts.
    void capturaTipoCambio_data() {
        QTest::addColumn<QStringList>("fechas");
        QTest::addColumn<double>("tasa");
        QTest::newRow("ninguna") << QStringList{} << 0.0;
        // The amount grows by 0.01 before each insert, from 3.44: yesterday's row gets 3.45 and
        // today's 3.46, so the result tells which row was read.
        QTest::newRow("hoy con hora") << QStringList{"2026-12-11 10:00:00", "2026-12-12 08:15:00"} << 3.46;
        QTest::newRow("hoy sin hora") << QStringList{"2026-12-12"} << 3.45;
        QTest::newRow("solo ayer") << QStringList{"2026-12-11"} << 0.0;
        QTest::newRow("dos de hoy") << QStringList{"2026-12-12", "2026-12-12 09:00:00"} << 0.0;
    }
    void capturaTipoCambio() {
        QFETCH(QStringList, fechas);
        QFETCH(double, tasa);
        EstacionPrueba e;
        double monto = 3.44;
        for (const QString& f : fechas) {
            monto += 0.01;
            e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, ?)", {f, monto});
        }
        // A value no case expects, so a result of 0 proves that the call wrote it and did not
        // merely leave it alone.
        nTipoCambio = 9;
        // The rate screen itself is tested with the master data; here it only
        // has to be asked for.
        Pantallas::Registrar("frmTipoCambio", [](QWidget*) {});
        // The list of opened screens outlives a single row of data, so it is emptied before each
        // call.
        Pantallas::Abiertas().clear();
        CapturaTipoCambio(nullptr);
        // QCOMPARE allows doubles a tiny relative difference, which absorbs the rounding of the
        // repeated additions.
        QCOMPARE(nTipoCambio, tasa);
        if (tasa != 0) {
            QVERIFY(e.mensajes.mostrados.isEmpty());
            QVERIFY(Pantallas::Abiertas().isEmpty());
        } else {
            // value(0) gives an empty string if no message was shown, so the comparison fails
            // cleanly instead of reading past the end.
            QCOMPARE(e.mensajes.Textos().value(0),
                     QString("Para registrar ventas en dólares debe registrar el tipo de cambio"));
            QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
            QCOMPARE(Pantallas::Abiertas(), QStringList{"frmTipoCambio"});
        }
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestApertura)
#include "test_apertura.moc"
