/*
 * Checks the main window: its menus and toolbar as built, what loading enables or hides by user,
 * profile, till state and interrupted closing, and what its items open. A test sets the session
 * globals and the closing state through Preparar, then builds the window and calls Form_Load,
 * which reads them. Screens are followed through the shared list Pantallas::Abiertas() and
 * messages through the station's recorder. Questions and modal dialogs block the action that
 * raises them, so their answers are queued before the action is triggered. Notices are brought out
 * with MostrarAvisosDebidos before they are compared.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "app/frmPrincipal.h"
#include "core/Globales.h"
#include "sync/Sincronizacion.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"
#include "ui/frmAutorizarOperacion.h"

namespace {

// The tests compare these texts whole, so the line break and the exact spelling are part of what
// the window must show.
const QString kCajaCerrada = "La caja se encuentra cerrada, debe aperturarla para empezar \r\nregistrar operaciones.";
const QString kCierrePendiente = "Se ha habilitado la Opcion Reporte Z, porque algunas operaciones no han concluido";
const QString kSinTipoCambio = "Para registrar ventas en dólares debe registrar el tipo de cambio";

// The notice for a screen that cannot be shown. Its name is entered in Pantallas::Abiertas() all
// the same, so a test can check both the choice and the notice.
QString NoDisponible(const QString& nombre) {
    return "Esta opción todavía no está disponible en esta versión del sistema (" + nombre + ").";
}

// Has to run before Form_Load, which reads these values. An empty turno stands for a closed till,
// and a cierre from 1 to 5 for a closing that was interrupted.
void Preparar(EstacionPrueba& e, const QString& usuario, const QString& perfil, const QString& turno, int cierre) {
    sUsuario = usuario;
    sPerfilUsuario = perfil;
    sTurno = turno;
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {cierre});
    // The list is shared by the whole process, so names from earlier steps would be taken for
    // screens opened by this one.
    Pantallas::Abiertas().clear();
}

// An active user of profile 1, whose name and password the authorisation dialog accepts in the
// tests below.
void CrearSupervisor(EstacionPrueba& e) {
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
               {"super", ClaveGuardada("s1")});
}

// Answers the authorisation dialog once it is shown: a user and password,
// or, with an empty user, its close box.
void ResponderAutorizacion(const QString& usuario, const QString& clave) {
    // The dialog is modal, so the call that opens it does not return until it is answered. The
    // zero timer fires inside the dialog's own event loop, which is why this must be called before
    // the action, once per dialog. The strings are captured by value because the function has
    // returned by then.
    QTimer::singleShot(0, [usuario, clave] {
        // If no dialog came up, the cast gives null and the QVERIFY marks the test as failed, but
        // it returns only from this lambda, not from the test.
        auto* dlg = qobject_cast<frmAutorizarOperacion*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        if (usuario.isEmpty()) {
            dlg->close();
            return;
        }
        QTest::keyClicks(dlg->txtUsuario, usuario);
        QTest::keyClicks(dlg->txtPassword, clave);
        QTest::mouseClick(dlg->cmdAceptar, Qt::LeftButton);
    });
}

void ClicBoton(frmPrincipal& w, int n) {
    // Clicking the widget the toolbar made for the action, instead of calling trigger(), takes the
    // user's path: a disabled button does not react. The window must be shown first.
    QWidget* b = w.Toolbar1->widgetForAction(w.Boton(n));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class TestPrincipal : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // Captions, names, separators and the items hidden from the start.
    void menusYBotones() {
        EstacionPrueba e;
        // Form_Load is not called here, so the lists below are the window as built, before profile
        // or till state change anything.
        frmPrincipal w;
        QCOMPARE(w.windowTitle(), QString("Control de Caja Registradora"));
        QStringList barra;
        for (QAction* a : w.menuBar()->actions()) barra << a->text();
        QCOMPARE(barra, (QStringList{"&Mantenimiento", "Operaciones", "Venta Futura", "Acerca de...", "&Salir"}));

        QStringList mant;
        // Each item becomes its text, or "-" for a separator, with a mark for its state. Hidden is
        // tested first because a hidden action also reports itself disabled and would otherwise be
        // marked inactive.
        for (QAction* a : w.mnuMantenimiento->actions())
            mant << (a->isSeparator() ? "-" : a->text()) + (!a->isVisible()  ? " [oculto]"
                                                            : a->isEnabled() ? ""
                                                                             : " [inactivo]");
        QCOMPARE(mant, (QStringList{"&Productos [oculto]",
                                    "&Tipo de Cambio",
                                    "-",
                                    "&Configuración del Teclado",
                                    "Cabecera de &Impresión",
                                    "-",
                                    "Configuración Impresora",
                                    "Iniciar Caja",
                                    "-",
                                    "Sincronizar Datos (Dia Anterior) [inactivo]",
                                    "-",
                                    "Sincronizar Datos",
                                    "-",
                                    "Depurar Tablas",
                                    "&Usuarios",
                                    "Configuración Numeración [oculto]",
                                    "Configuración Almacen [oculto]",
                                    "Configuración Parámetros",
                                    "-",
                                    "Tipo de Tarjeta"}));
        QStringList oper;
        for (QAction* a : w.mnuOperaciones->actions())
            oper << (a->isSeparator() ? "-" : a->text()) + (a->isVisible() ? "" : " [oculto]");
        QCOMPARE(oper, (QStringList{"Cambio de Turno", "-", "Caja Registradora", "Caja Registradora (Versión Full)",
                                    "-", "Reporte X", "Cuadre de Caja [oculto]", "Reporte Z", "- [oculto]",
                                    "Reporte O/C [oculto]", "Reporte N/C [oculto]", "Reporte PADE [oculto]",
                                    "Reporte PADV [oculto]", "Reporte LIQPAD [oculto]", "Consulta OP", "Reporte X-1",
                                    "Reporte X-1 formato  Excel", "Reporte Stock"}));
        // Separators are plain lines: no text to show beside them.
        for (QMenu* m : {w.mnuMantenimiento, w.mnuOperaciones})
            for (QAction* a : m->actions())
                if (a->isSeparator()) QVERIFY2(a->text().isEmpty(), qPrintable(a->objectName()));
        // The arrays are indexed by position in the menu counted from 1, separators included: 8 is
        // "Reporte Z" among the operations and "Iniciar Caja" in maintenance.
        QCOMPARE(w.mnuOperaciones_Hijo[8]->objectName(), QString("mnuOperaciones_Hijo(8)"));
        QCOMPARE(w.mnuMantenimiento_Hijo[8]->text(), QString("Iniciar Caja"));
        QStringList ventaFutura;
        for (QAction* a : w.mnuCtaCte->actions()) ventaFutura << a->objectName() + ":" + a->text();
        QCOMPARE(ventaFutura, (QStringList{"mnuOperCtaCte:Operaciones", "mnuConsCtaCte:Consultas"}));

        QStringList botones;
        for (int i = 1; i <= 18; ++i) {
            QAction* b = w.Boton(i);
            // A button reads as number, caption and key, so "2 Tipo Cambio TipoCambio" is the
            // second button, with caption "Tipo Cambio" and key "TipoCambio"; a separator reads as
            // "|".
            botones << QString::number(i) + " " + (b->isSeparator() ? "|" : b->text() + " " + frmPrincipal::Clave(b)) +
                           (b->isVisible() ? "" : " [oculto]");
        }
        QCOMPARE(botones,
                 (QStringList{"1 Productos Productos", "2 Tipo Cambio TipoCambio", "3 Botones ConfiguracionBotones",
                              "4 Cabecera CabeceraImpresion", "5 |", "6 Caja CajaRegistradora", "7 |",
                              "8 Cambio Turno CambioTurno", "9 Reporte X ReporteX", "10 |", "11 Reporte Z ReporteZ",
                              "12 Cuadre Caja CuadreCaja", "13 |", "14 Salir Salir", "15 | [oculto]",
                              "16 Z Fecha ZFecha [oculto]", "17 Z1 Fecha Z1Fecha [oculto]",
                              "18 Sincronizar SFecha [oculto]"}));
        QCOMPARE(w.Toolbar1->actions().size(), 18);
        // Boton counts from 1 to 18 and gives null outside that range, so a caller with a computed
        // number has to check it.
        QVERIFY(w.Boton(0) == nullptr && w.Boton(19) == nullptr);
        QVERIFY(!w.txtsupervisor->isVisible());
    }

    // The loading by profile, till state and interrupted closing.
    void carga_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QString>("turno");
        QTest::addColumn<int>("cierre");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<bool>("usuarios");  // "&Usuarios" visible
        QTest::addColumn<bool>("fechas");    // buttons 15 to 18 visible
        QTest::newRow("cajero, caja cerrada") << "ana"
                                              << "3"
                                              << "" << 0 << QStringList{kCajaCerrada} << false << false;
        // The profile is compared as a number: "03" hides "&Usuarios" just as "3" does.
        QTest::newRow("perfil 03 es 3") << "ana"
                                        << "03"
                                        << "01" << 0 << QStringList{} << false << false;
        QTest::newRow("perfil 2, caja abierta") << "luis"
                                                << "2"
                                                << "01" << 0 << QStringList{} << true << false;
        // A profile that is not a number must not stop the loading, and is treated as any profile
        // other than 3: "&Usuarios" stays visible.
        QTest::newRow("perfil no numerico") << "luis"
                                            << "x"
                                            << "01" << 0 << QStringList{} << true << false;
        // The date buttons need both the name admin, in any case, and profile 1; the row with
        // admin and profile 2 shows that the name alone is not enough.
        QTest::newRow("Admin supervisor") << "Admin"
                                          << "1"
                                          << "01" << 0 << QStringList{} << true << true;
        QTest::newRow("ADMIN supervisor") << "ADMIN"
                                          << "1"
                                          << "" << 0 << QStringList{kCajaCerrada} << true << true;
        QTest::newRow("admin perfil 2") << "admin"
                                        << "2"
                                        << "01" << 0 << QStringList{} << true << false;
        QTest::newRow("cierre 3, caja abierta") << "admin"
                                                << "1"
                                                << "01" << 3 << QStringList{kCierrePendiente} << true << true;
        // With both conditions true the two notices come in a fixed order, the closed till first
        // and the pending closing second.
        QTest::newRow("cierre 5, caja cerrada")
            << "ana"
            << "3"
            << "" << 5 << QStringList{kCajaCerrada, kCierrePendiente} << false << false;
    }
    void carga() {
        QFETCH(QString, usuario);
        QFETCH(QString, perfil);
        QFETCH(QString, turno);
        QFETCH(int, cierre);
        QFETCH(QStringList, mensajes);
        QFETCH(bool, usuarios);
        QFETCH(bool, fechas);
        EstacionPrueba e;
        Preparar(e, usuario, perfil, turno, cierre);
        frmPrincipal w;
        // Set to something other than zero so that the check below proves Form_Load resets it.
        w.nIntentoReporte = 2;
        w.Form_Load();
        w.show();
        // Brings out the notices the loading left due; the recorder is read only after this.
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), mensajes);
        for (const auto& m : e.mensajes.mostrados) QCOMPARE(m.icono, Icono::Ninguno);
        QCOMPARE(w.nIntentoReporte, 0);
        // No override cursor may be left once the loading ends, or the pointer would keep its
        // waiting shape over the whole application.
        QVERIFY(QApplication::overrideCursor() == nullptr);

        const bool abierta = !turno.isEmpty();
        // Any state from 1 to 5 counts as a closing left half done; the rows try 0, 3 and 5.
        const bool pendiente = cierre >= 1 && cierre <= 5;
        QCOMPARE(w.mnuUsuarios->isVisible(), usuarios);
        for (int i = 1; i <= 17; ++i) {
            // A hidden action never reports itself enabled.
            QAction* a = w.mnuOperaciones_Hijo[i];
            if (a->isSeparator() || !a->isVisible()) continue;
            // With the till closed and a closing pending, only item 8, "Reporte Z", is enabled, so
            // that the closing can be finished: in the row with cierre 5, item 8 is on and item 3
            // is off.
            QCOMPARE(a->isEnabled(), abierta || (pendiente && i == 8));
        }
        // The exchange rate, keyboard, print header and printer settings need an open till.
        for (int i : {2, 4, 5, 7}) QCOMPARE(w.mnuMantenimiento_Hijo[i]->isEnabled(), abierta);
        // "Iniciar Caja" is the opposite of the rest: it is offered only while the till is closed.
        QCOMPARE(w.mnuMantenimiento_Hijo[8]->isEnabled(), !abierta);
        // Items outside the till's rule keep their state.
        QVERIFY(!w.mnu_sincronizar_DiaAnt->isEnabled());
        for (QAction* a : {w.mnu_sincronizar, w.mnuDepurarTablas, w.mnuConfigParam, w.mnu_tiptar, w.mnuRptStock,
                           w.mnuOperCtaCte, w.mnuConsCtaCte, w.mnuAcercaDe, w.mnuSalir})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));

        for (int i = 1; i <= 17; ++i) {
            if (w.Boton(i)->isSeparator() || !w.Boton(i)->isVisible()) continue;
            const bool deCaja = QList<int>{2, 6, 8, 9, 11}.contains(i);
            // A pending closing overrides everything else on the toolbar: with cierre 3 and an
            // open till, button 6 is off, and so is 14, "Salir", leaving only 11, "Reporte Z".
            // Without one, the five till buttons follow the till and the others stay on.
            const bool esperado = pendiente ? i == 11 : (deCaja ? abierta : true);
            QVERIFY2(w.Boton(i)->isEnabled() == esperado, qPrintable(QString::number(i)));
        }
        // The separator, number 15, comes and goes with the three date buttons, so no stray line
        // is left when they are hidden.
        for (int i : {15, 16, 17, 18}) QCOMPARE(w.Boton(i)->isVisible(), fechas);
        QVERIFY(w.Toolbar1->isVisible());
    }

    // The opening and the closing switch only the items of the till.
    void procesoCaja() {
        EstacionPrueba e;
        Preparar(e, "ana", "1", "01", 0);
        frmPrincipal w;
        w.Form_Load();
        // Starts from an open till, so this call has to switch the items off, not merely leave
        // them as they were.
        w.ProcesoCaja(false);
        for (int i = 1; i <= 17; ++i)
            if (!w.mnuOperaciones_Hijo[i]->isSeparator()) QVERIFY(!w.mnuOperaciones_Hijo[i]->isEnabled());
        QVERIFY(w.mnuMantenimiento_Hijo[8]->isEnabled());
        w.ProcesoCaja(true);
        // The hidden items are left out here because they report themselves disabled even after
        // the till opens.
        for (int i = 1; i <= 17; ++i) {
            QAction* a = w.mnuOperaciones_Hijo[i];
            if (!a->isSeparator() && a->isVisible()) QVERIFY(a->isEnabled());
        }
        QVERIFY(!w.mnuMantenimiento_Hijo[8]->isEnabled());
        // Visibility, the toolbar and the other items stay as they were.
        QVERIFY(!w.mnuOperaciones_Hijo[7]->isVisible() && !w.mnuMantenimiento_Hijo[1]->isVisible());
        QVERIFY(!w.mnu_sincronizar_DiaAnt->isEnabled());
        // The toolbar has its own switch: once HabilitarBotonesCaja has turned the buttons off,
        // opening the till through ProcesoCaja does not bring button 6 back.
        w.HabilitarBotonesCaja(false);
        w.ProcesoCaja(true);
        QVERIFY(!w.Boton(6)->isEnabled());
    }

    // Each item opens its screen by name; screens not built yet say so.
    void itemsAbrenSuPantalla() {
        EstacionPrueba e;
        Preparar(e, "ana", "1", "01", 0);
        // The registers and the advance-sale screen open only with a rate for the day on the
        // station's clock, which this row provides.
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, 3.5)", {QDate(2026, 12, 12)});
        frmPrincipal w;
        w.Form_Load();
        w.show();
        // Some of these items are hidden, such as "&Productos". An action that is hidden but not
        // explicitly disabled still fires on trigger(), so they can be checked all the same.
        const QList<std::pair<QAction*, QString>> casos{
            {w.mnuMantenimiento_Hijo[1], "frmProductoLista"},
            {w.mnuMantenimiento_Hijo[2], "frmTipoCambioLista"},
            {w.mnuMantenimiento_Hijo[4], "frmConfiguraBotonProducto"},
            {w.mnuMantenimiento_Hijo[5], "frmCabeceraImpresionLista"},
            {w.mnuMantenimiento_Hijo[7], "frmConfiguraImpresora"},
            {w.mnuDepurarTablas, "frmDepurarTablas"},
            {w.mnuUsuarios, "frmUsuarioLista"},
            {w.mnuConfNumeracion, "frmConfNumeracion"},
            {w.mnu_tiptar, "FrmTablas"},
            {w.mnuOperaciones_Hijo[3], "frmCajaRegistradora"},
            {w.mnuOperaciones_Hijo[4], "frmCajaRegistradoraFull"},
            {w.mnuOperCtaCte, "frmCajaFacturacionPagos"},
            {w.mnuConsCtaCte, "frmConsCtaCteCliente"},
            {w.mnuAcercaDe, "frmAcercaDe"},
        };
        for (const auto& [accion, pantalla] : casos) {
            Pantallas::Abiertas().clear();
            e.mensajes.Limpiar();
            accion->trigger();
            // The comparison is with the whole list, so opening a second screen along the way
            // would fail too.
            QCOMPARE(Pantallas::Abiertas(), QStringList{pantalla});
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{NoDisponible(pantalla)});
        }
        // The shift change and the closing ask first; a No ends them.
        for (const auto& [item, titulo] :
             QList<std::pair<int, QString>>{{1, "Confirmar Cambio de Turno"}, {8, "Confirmar Cierre de Caja"}}) {
            e.mensajes.Limpiar();
            // The question takes its answer from this queue as it is asked, so the No has to be
            // there before the item is triggered.
            e.mensajes.respuestas.enqueue(Respuesta::No);
            w.mnuOperaciones_Hijo[item]->trigger();
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.mostrados.size(), 1);
            QCOMPARE(e.mensajes.mostrados[0].titulo, titulo);
            QVERIFY(e.mensajes.Ultimo().endsWith("\r Desea Continuar?"));
        }
        // The last screen of the loop above is still the only entry, so neither refused question
        // opened anything.
        QVERIFY(Pantallas::Abiertas().size() == 1);
        // The X-1 workbook, after the supervisor's authorisation, is written
        // and handed to the desktop's opener.
        CrearSupervisor(e);
        e.mensajes.Limpiar();
        // The first try closes the dialog without signing in, and no file may be handed over; the
        // second, with the supervisor's password, hands over exactly one.
        ResponderAutorizacion("", "");
        w.mnuOperaciones_Hijo[17]->trigger();
        QCOMPARE(e.procesos.urls.size(), 0);
        ResponderAutorizacion("super", "s1");
        w.mnuOperaciones_Hijo[17]->trigger();
        QCOMPARE(e.procesos.urls.size(), 1);
        QVERIFY(e.procesos.urls[0].endsWith(".xlsx"));
    }

    // Toolbar buttons act by key; "Botones" and "Cabecera" do nothing.
    void botonesDeLaBarra() {
        EstacionPrueba e;
        Preparar(e, "admin", "1", "01", 0);
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, 3.41)", {QDate(2026, 12, 12)});
        frmPrincipal w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Pairs each button with the screens it should open; an empty list stands for a button
        // that opens nothing and shows no notice.
        const QList<std::pair<int, QStringList>> casos{
            {1, {"frmProductoLista"}},    {2, {"frmTipoCambioLista"}}, {3, {}}, {4, {}},
            {6, {"frmCajaRegistradora"}}, {12, {"frmCuadre"}},
        };
        for (const auto& [boton, abiertas] : casos) {
            Pantallas::Abiertas().clear();
            e.mensajes.Limpiar();
            // Raised before each click, so finding it false after the loop shows that the last
            // button, 12, put it down.
            w.bCerrar = true;
            ClicBoton(w, boton);
            QCOMPARE(Pantallas::Abiertas(), abiertas);
            MostrarAvisosDebidos();
            // One notice for each screen that opened, hence none for buttons 3 and 4.
            QCOMPARE(e.mensajes.mostrados.size(), int(abiertas.size()));
        }
        QVERIFY(!w.bCerrar);  // the reconciliation from the menu is never stored
        // Opening the register through button 6 loaded the day's rate into the global.
        QCOMPARE(nTipoCambio, 3.41);
        // Buttons 8 and 11 must ask the same questions as menu items 1 and 8.
        for (const auto& [boton, titulo] :
             QList<std::pair<int, QString>>{{8, "Confirmar Cambio de Turno"}, {11, "Confirmar Cierre de Caja"}}) {
            e.mensajes.Limpiar();
            e.mensajes.respuestas.enqueue(Respuesta::No);
            ClicBoton(w, boton);
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.mostrados.size(), 1);
            QCOMPARE(e.mensajes.mostrados[0].titulo, titulo);
        }
    }

    // Without today's rate the registers and the advance-sale workspace do
    // not open: the rate is asked for instead.
    void sinTipoCambio() {
        EstacionPrueba e;
        Preparar(e, "ana", "1", "01", 0);
        // The only rate is for the day before, which must not be used in place of the current one.
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, 3.41)", {QDate(2026, 12, 11)});
        frmPrincipal w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Two messages in this order: the reason, then the notice for the rate screen that was
        // asked for.
        const QStringList pregunta{kSinTipoCambio, NoDisponible("frmTipoCambio")};
        // Three ways in are tried: the advance sale, the full register from the menu and the plain
        // register from the toolbar. std::function lets lambdas of different types share one list.
        for (auto accion : std::initializer_list<std::function<void()>>{[&] { w.mnuOperCtaCte->trigger(); },
                                                                        [&] { w.mnuOperaciones_Hijo[4]->trigger(); },
                                                                        [&] { ClicBoton(w, 6); }}) {
            Pantallas::Abiertas().clear();
            e.mensajes.Limpiar();
            accion();
            QCOMPARE(Pantallas::Abiertas(), QStringList{"frmTipoCambio"});
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), pregunta);
            QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
            // The global stays at zero, so yesterday's 3.41 was not taken up.
            QCOMPARE(nTipoCambio, 0.0);
        }
        // Once the rate exists the same choice opens the screen.
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, 3.52)", {QDate(2026, 12, 12)});
        Pantallas::Abiertas().clear();
        // The rate is looked up at each choice: the same window, without another Form_Load, now
        // finds 3.52 and opens the screen.
        w.mnuOperCtaCte->trigger();
        QCOMPARE(Pantallas::Abiertas(), QStringList{"frmCajaFacturacionPagos"});
        QCOMPARE(nTipoCambio, 3.52);
    }

    // The settings items ask a supervisor first.
    void configuracionConAutorizacion() {
        EstacionPrueba e;
        CrearSupervisor(e);
        // The signed-in user has profile 3, so the authorisation has to come from someone else,
        // the supervisor created above.
        Preparar(e, "ana", "3", "01", 0);
        frmPrincipal w;
        w.Form_Load();
        w.show();

        ResponderAutorizacion("super", "s1");
        w.mnuConfigParam->trigger();
        QCOMPARE(Pantallas::Abiertas(), QStringList{"frmParametros"});
        QCOMPARE(w.txtsupervisor->text(), QString("super"));

        // Closed with its close box: nothing opens, although the earlier
        // supervisor's name is still in the hidden box.
        Pantallas::Abiertas().clear();
        ResponderAutorizacion("", "");
        w.mnuConfigParam->trigger();
        QVERIFY(Pantallas::Abiertas().isEmpty());
        // Access is decided by bAcceso, which has to be false again after a cancelled dialog; the
        // name in the box proves nothing, as it stays from the earlier authorisation.
        QVERIFY(!w.bAcceso);
        QCOMPARE(w.txtsupervisor->text(), QString("super"));

        ResponderAutorizacion("super", "s1");
        w.mnuConfAlmacen->trigger();
        QCOMPARE(Pantallas::Abiertas(), QStringList{"frmConfigAlmacen"});
        Pantallas::Abiertas().clear();
        // The warehouse item repeats the rule: an authorisation given a moment ago does not carry
        // over to the next choice.
        ResponderAutorizacion("", "");
        w.mnuConfAlmacen->trigger();
        QVERIFY(Pantallas::Abiertas().isEmpty());
    }

    // The synchronisation items set the switches the synchronisation reads.
    void sincronizacion() {
        EstacionPrueba e;
        Preparar(e, "ana", "1", "01", 0);
        // (maestros, omitir Z1) as the synchronisation finds them
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        sCaja = "01";
        QList<std::pair<bool, bool>> vistos;
        // The hook notes both switches when a synchronisation ends, since their values after the
        // menu action returns may differ from those it ran with.
        Sincronizacion::UsarAlTerminar([&vistos](frmUpdt&, bool) {
            vistos.append({bSincronizarMaestros, bOmitirZ1Servidor});
        });
        frmPrincipal w;
        w.Form_Load();
        // Raised beforehand so that the false noted in each run shows that the menu item lowers
        // it.
        bOmitirZ1Servidor = true;

        e.mensajes.respuestas.enqueue(Respuesta::No);
        w.mnu_sincronizar->trigger();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        w.mnu_sincronizar->trigger();
        // The answer only decides whether the master tables go too: after a No the synchronisation
        // still runs, with {false, false}, and after a Sí it runs with {true, false}.
        QCOMPARE(vistos, (QList<std::pair<bool, bool>>{{false, false}, {true, false}}));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados[0].texto, QString("¿Desea Sincronizar también las tablas maestras?"));
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Seleccione"));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Pregunta);
        QCOMPARE(e.mensajes.mostrados[0].botones, Botones::SiNo);
        QVERIFY(bSincronizarMaestros);

        vistos.clear();
        // The item is disabled from the start, and trigger() does nothing on a disabled action.
        w.mnu_sincronizar_DiaAnt->setEnabled(true);
        e.mensajes.respuestas.enqueue(Respuesta::No);
        w.mnu_sincronizar_DiaAnt->trigger();
        // Here, unlike in the item above, a No cancels the synchronisation itself.
        QVERIFY(vistos.isEmpty());
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        w.mnu_sincronizar_DiaAnt->trigger();
        // The masters switch was still true from the run before, yet this run finds it false: the
        // previous day's data goes without the master tables.
        QCOMPARE(vistos, (QList<std::pair<bool, bool>>{{false, false}}));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Ultimo(), QString("Seguro de Sincronizar Datos del dia anterior?"));
        // The switch is true again afterwards, so it was lowered only for that run.
        QVERIFY(bSincronizarMaestros);
        // The hook holds a reference to the local list vistos, so it has to be removed before the
        // test returns.
        Sincronizacion::UsarAlTerminar({});
    }

    // While a central database does not answer, the window's status bar
    // says which and since when; it goes once both answer again. The uses
    // that found them down told the cashier nothing (they were silent ones).
    void marcaDeConexion() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        frmPrincipal w;
        w.show();
        QVERIFY(w.statusBar()->isHidden());
        // From here on the logistics database does not answer, until Cortar is called again with
        // false.
        ServidorPrueba::Cortar(sConnectStringLogistica, true);
        QVERIFY(!CentralMantenida(false));
        QVERIFY(w.statusBar()->isVisible());
        QCOMPARE(w.lblConexion->text(), QString::fromUtf8("Sin conexión con la BD de Logistica desde las 10:30"));
        // Two minutes pass between the failures, so each database must keep its own time: 10:30
        // for the first and 10:32 for the second.
        e.reloj.ahora = e.reloj.ahora.addSecs(120);
        ServidorPrueba::Cortar(sConnectStringCliente, true);
        QVERIFY(!ClienteMantenida(false));
        QCOMPARE(w.lblConexion->text(), QString::fromUtf8("Sin conexión con la BD de Logistica desde las 10:30 · "
                                                          "Sin conexión con la Base de Datos Cliente desde las 10:32"));
        ServidorPrueba::Cortar(sConnectStringLogistica, false);
        ServidorPrueba::Cortar(sConnectStringCliente, false);
        // Within the pause after a failed attempt, nobody tries again.
        QVERIFY(!CentralMantenida(false));
        QVERIFY(w.statusBar()->isVisible());
        // With no pause left, the next use tries the connection again at once.
        UsarPausaReintento(0);
        QVERIFY(CentralMantenida(false));
        // Only the part about the database that answered goes; the other keeps its text and its
        // original time.
        QCOMPARE(w.lblConexion->text(), QString::fromUtf8("Sin conexión con la Base de Datos Cliente desde las 10:32"));
        QVERIFY(ClienteMantenida(false));
        QVERIFY(w.statusBar()->isHidden());
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The sign-in opens one main window; a second opening shows it again
    // without loading it. Its close box closes the local database.
    void abiertaPorNombre() {
        EstacionPrueba e;
        // The till is closed at the first opening, so the loading leaves exactly one notice to
        // count at the end.
        Preparar(e, "ana", "1", "", 0);
        Pantallas::RegistrarTodas();
        Pantallas::Abrir("frmPrincipal", nullptr);
        frmPrincipal* w = frmPrincipal::Actual();
        QVERIFY(w && w->isVisible());
        QVERIFY(w->isMaximized());  // the whole toolbar shows
        w->hide();
        sTurno = "01";
        Pantallas::Abrir("frmPrincipal", nullptr);
        // The same pointer shows that the hidden window was brought back and no second one was
        // built.
        QCOMPARE(frmPrincipal::Actual(), w);
        QVERIFY(w->isVisible());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{kCajaCerrada});
        QPointer<frmPrincipal> p(w);
        w->close();
        // The database is closed as soon as close() returns, while the window itself may be
        // destroyed a little later, which is why the next check waits.
        QVERIFY(!cnnLocal.Abierta());
        QTRY_VERIFY(p.isNull());
        QVERIFY(frmPrincipal::Actual() == nullptr);
    }

    // A failed read of the closing state stops the loading there: the
    // database object's message only, no empty box after it.
    void estadoDeCierreIlegible() {
        EstacionPrueba e;
        Preparar(e, "ana", "1", "01", 3);
        // Renaming the table makes the read fail. It has to come after Preparar, which still
        // writes the closing state to the table under its old name.
        e.Ejecutar(cnnLocal, "ALTER TABLE CONFIGURACION RENAME TO CONFIG_VIEJA");
        frmPrincipal w;
        w.Form_Load();
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(!e.mensajes.Ultimo().trimmed().isEmpty());
        // Had the closing state 3 been read, this button would be off; it is still on, so the
        // loading stopped before switching the toolbar.
        QVERIFY(w.Boton(1)->isEnabled());
        // The failed path must also give back the normal cursor, not only the successful one.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
};

QTEST_MAIN(TestPrincipal)
#include "test_principal.moc"
