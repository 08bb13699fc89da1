// Every form of the station on a 1024 x 768 screen, a common till monitor:
// each opened offscreen as the program opens it must fit the screen with its
// window frame at its smallest and as shown, keep every control inside the
// window, and lay no control over another. The screens other screens open by
// name are opened through their registry, so a new one is checked as soon as
// it is registered; the dialogs the screens make themselves are listed here.
//
// With VELQAPOS_CAPTURAS set to a folder, each form checked is also saved
// there as a picture (<form>.png), to look at.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "Prueba.h"
#include "advance_sales/frmDocumentosPendientesLQ.h"
#include "advance_sales/frmDocumentosPendientesNC.h"
#include "advance_sales/frmDocumentosPendientesPago.h"
#include "app/RegistroPantallas.h"
#include "app/frmAcercaDe.h"
#include "app/frmPassword.h"
#include "app/frmSplash.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "masters/FrmTablas_sub.h"
#include "masters/frmCabeceraImpresion.h"
#include "masters/frmProducto.h"
#include "masters/frmUsuario.h"
#include "registers/full/frmCajaRegistradoraFull.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/frmVuelto.h"
#include "search/frmBusquedaArticulos.h"
#include "sync/frmUpdt.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"
#include "ui/frmAutorizarOperacion.h"
#include "ui/frmAvanceImpresion.h"

namespace {

const QSize kPantalla(1024, 768);

// A station with its central databases, a signed-in cashier with an open
// shift, today's exchange rate and a few products, as the screens expect it.
void Estacion(EstacionPrueba& e) {
    QVERIFY(CajaAbierta(e));
    // The supervisor: every button of the main window shows.
    sUsuario = "admin";
    sPerfilUsuario = "1";
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, 3.5)", {FechaBD(QDateTime(Hoy(), QTime(0, 0)))});
    for (int i = 1; i <= 3; ++i)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cFlagCanje) VALUES ('01', ?, ?, ?, 10, 1, 1, 1)",
                   {i, QString("PRODUCTO DE PRUEBA %1").arg(i), QString("PROD %1").arg(i)});
}

QString Nombre(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether the layout, or one nested in it, places the widget.
bool Coloca(QLayout* disposicion, QWidget* w) {
    for (int i = 0; i < disposicion->count(); ++i) {
        QLayoutItem* item = disposicion->itemAt(i);
        if (item->widget() == w) return true;
        if (item->layout() && Coloca(item->layout(), w)) return true;
    }
    return false;
}

// What keeps the form (shown) from fitting the screen; empty when it fits.
QStringList Problemas(QWidget* ventana) {
    QStringList r;
    const QSize marco(kAnchoMarcoVentana, kAltoMarcoVentana);
    const QSize minimo = ventana->minimumSizeHint().expandedTo(ventana->minimumSize());
    const auto cabe = [&](const QSize& s) {
        return s.width() + marco.width() <= kPantalla.width() && s.height() + marco.height() <= kPantalla.height();
    };
    if (!cabe(minimo))
        r << QString("su tamaño mínimo %1 x %2 más el marco no cabe").arg(minimo.width()).arg(minimo.height());
    // A maximised window is the screen's: its frame is inside the screen.
    const bool maximizada = ventana->isMaximized() || ventana->isFullScreen();
    if (maximizada && !QRect(QPoint(0, 0), kPantalla).contains(ventana->frameGeometry()))
        r << "maximizada sale de la pantalla";
    if (!maximizada && !cabe(ventana->size()))
        r << QString("se abre de %1 x %2, que con el marco no cabe").arg(ventana->width()).arg(ventana->height());
    if (ventana->layout() && (ventana->width() < ventana->minimumSizeHint().width() ||
                              ventana->height() < ventana->minimumSizeHint().height()))
        r << "se abre más chica que lo que sus controles necesitan";

    // Every control shown lies inside the window, and inside the widget that
    // holds it; the controls one layout places do not overlap.
    const QRect dentro = ventana->rect();
    QHash<QWidget*, QList<QWidget*>> colocados;
    for (QWidget* c : ventana->findChildren<QWidget*>()) {
        // A widget of no size shows nothing (a table's corner without headers).
        if (c->isWindow() || !c->isVisibleTo(ventana) || c->size().isEmpty()) continue;
        const QRect enVentana(c->mapTo(ventana, QPoint(0, 0)), c->size());
        if (!dentro.contains(enVentana)) r << Nombre(c) + " queda fuera de la ventana";
        QWidget* padre = c->parentWidget();
        if (padre && padre->layout() && !padre->rect().contains(c->geometry()))
            r << Nombre(c) + " queda fuera de " + Nombre(padre);
        if (padre && padre->layout() && Coloca(padre->layout(), c)) colocados[padre] << c;
    }
    for (auto it = colocados.cbegin(); it != colocados.cend(); ++it)
        for (int i = 0; i < it->size(); ++i)
            for (int j = i + 1; j < it->size(); ++j)
                if (it->at(i)->geometry().intersects(it->at(j)->geometry()))
                    r << Nombre(it->at(i)) + " y " + Nombre(it->at(j)) + " se enciman";

    // A main window shows its whole toolbar at the screen's width.
    if (auto* principal = qobject_cast<QMainWindow*>(ventana))
        for (QToolBar* barra : principal->findChildren<QToolBar*>())
            if (barra->isVisibleTo(ventana))
                for (QAction* a : barra->actions())
                    if (a->isVisible() && !a->isSeparator() && barra->widgetForAction(a) &&
                        !barra->widgetForAction(a)->isVisible())
                        r << "el botón \"" + a->text() + "\" no cabe en la barra";
    return r;
}

// The form saved as a picture when the folder is set.
void Capturar(QWidget* ventana, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("VELQAPOS_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    ventana->grab().save(QDir(carpeta).filePath(nombre + ".png"));
}

// Checks every window that comes up while it lives, each once, by its
// name: a modal one (whose opener waits) is checked and closed; the others
// are checked and left to the caller.
class Vigia {
public:
    Vigia() {
        QObject::connect(&m_reloj, &QTimer::timeout, [this] { Revisar(); });
        m_reloj.start(20);
    }
    void Revisar() {
        if (m_ocupado) return;
        m_ocupado = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || m_vistas.contains(w)) continue;
            m_vistas << w;
            QPointer<QWidget> ventana = w;
            if (!QTest::qWaitForWindowExposed(w, 60000) || !ventana) continue;
            const QString nombre = Nombre(ventana);
            Capturar(ventana, nombre);
            problemas[nombre] = Problemas(ventana);
            if (ventana->isModal() || ventana == QApplication::activeModalWidget()) ventana->hide();
            else abiertas << ventana;
        }
        m_ocupado = false;
    }
    // Checked: each window's name and what keeps it from fitting.
    QMap<QString, QStringList> problemas;
    QList<QPointer<QWidget>> abiertas;

private:
    QTimer m_reloj;
    QSet<QWidget*> m_vistas;
    bool m_ocupado = false;
};

QString Informe(const QMap<QString, QStringList>& problemas) {
    QStringList lineas;
    for (auto it = problemas.cbegin(); it != problemas.cend(); ++it)
        for (const QString& p : *it) lineas << it.key() + ": " + p;
    return lineas.join("\n");
}

using Fabrica = std::function<QWidget*()>;

// The dialogs the screens make themselves (no registry name opens them),
// each made and prepared as its opener does.
QList<QPair<QString, Fabrica>> Dialogos() {
    return {
        {"frmPassword", [] { return frmPassword::Instancia(); }},
        {"frmSplash", [] { return new frmSplash; }},
        {"frmAutorizarOperacion", [] { return new frmAutorizarOperacion; }},
        {"frmAvanceImpresion", [] { return new frmAvanceImpresion(3); }},
        {"frmBusquedaArticulos",
         [] {
             auto* d = new frmBusquedaArticulos;
             d->pOpcion = "Producto";
             d->Inicio();
             return d;
         }},
        {"FrmCajaVoucher", [] { return new FrmCajaVoucher; }},
        {"frmVuelto", [] { return new frmVuelto(Soles::Centimos(12345)); }},
        {"frmProducto", [] { return new frmProducto; }},
        {"frmUsuario", [] { return new frmUsuario; }},
        {"frmCabeceraImpresion", [] { return new frmCabeceraImpresion; }},
        {"FrmTablas_sub", [] { return new FrmTablas_sub; }},
        {"frmDocumentosPendientesLQ", [] { return new frmDocumentosPendientesLQ; }},
        {"frmDocumentosPendientesNC", [] { return new frmDocumentosPendientesNC; }},
        {"frmDocumentosPendientesPago", [] { return new frmDocumentosPendientesPago; }},
        {"frmUpdt", [] { return new frmUpdt; }},
    };
}

}  // namespace

class TestPantallas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The screen the forms open on.
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kPantalla);
        Pantallas::RegistrarTodas();
        VentanasAnchasComoSuTitulo();
    }

    // Every screen of the registry, opened by its name as the menus and
    // buttons open it: it and every window it brings up fit.
    void pantallasRegistradas_data() {
        QTest::addColumn<QString>("pantalla");
        for (const QString& nombre : Pantallas::Registradas()) QTest::newRow(qPrintable(nombre)) << nombre;
    }
    void pantallasRegistradas() {
        QFETCH(QString, pantalla);
        EstacionPrueba e;
        Estacion(e);
        Vigia vigia;
        Pantallas::Abrir(pantalla, nullptr);
        QTest::qWait(50);
        vigia.Revisar();
        for (const QPointer<QWidget>& w : std::as_const(vigia.abiertas))
            if (w) {
                w->hide();
                w->deleteLater();
            }
        QCoreApplication::processEvents();
        QVERIFY2(vigia.problemas.contains(pantalla),
                 qPrintable("no se abrió; se vieron: " + vigia.problemas.keys().join(", ")));
        QVERIFY2(Informe(vigia.problemas).isEmpty(), qPrintable("\n" + Informe(vigia.problemas)));
    }

    // The dialogs the screens open themselves.
    void dialogos_data() {
        QTest::addColumn<int>("indice");
        const auto lista = Dialogos();
        for (int i = 0; i < lista.size(); ++i) QTest::newRow(qPrintable(lista[i].first)) << i;
    }
    void dialogos() {
        QFETCH(int, indice);
        EstacionPrueba e;
        Estacion(e);
        const auto [nombre, fabrica] = Dialogos().at(indice);
        QPointer<QWidget> w = fabrica();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Capturar(w, nombre);
        const QStringList problemas = Problemas(w);
        w->hide();
        if (w != frmPassword::Instancia()) delete w;
        QVERIFY2(problemas.isEmpty(), qPrintable("\n" + problemas.join("\n")));
    }

    // The full register arranged for each sale type: the frames of its
    // payment band come and go, and it fits with each; its item grid shows
    // every column.
    void cajaFullPorTipoDeVenta() {
        EstacionPrueba e;
        Estacion(e);
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The item grid shows every column without scrolling sideways.
        auto* grilla = f.findChild<QTableView*>("TDBGrid1");
        QVERIFY(grilla);
        QVERIFY2(grilla->horizontalHeader()->length() <= grilla->viewport()->width(),
                 qPrintable(QString("columnas %1 en %2")
                                .arg(grilla->horizontalHeader()->length())
                                .arg(grilla->viewport()->width())));
        auto* tipos = f.findChild<QComboBox*>("cboTipoVenta");
        QVERIFY(tipos);
        QMap<QString, QStringList> problemas;
        // The last two types open other screens.
        for (int i = 0; i < tipos->count() - 2; ++i) {
            tipos->setCurrentIndex(i);
            QCoreApplication::processEvents();
            Capturar(&f, "frmCajaRegistradoraFull-" + tipos->currentText().replace('/', '-'));
            problemas[tipos->currentText()] = Problemas(&f);
        }
        QVERIFY2(Informe(problemas).isEmpty(), qPrintable("\n" + Informe(problemas)));
    }

    // A form drawn whole wakes one drawing thread at most, however many
    // cores the machine has: the raster engine's large fills go to Qt's
    // thread pool in pieces, and the station holds that pool to one thread.
    void dibujoEnUnHilo() {
        EstacionPrueba e;
        Estacion(e);
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (int i = 0; i < 3; ++i) f.repaint();
        QStringList hilos;
        const QDir tareas("/proc/self/task");
        for (const QString& t : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile nombre(tareas.filePath(t + "/comm"));
            if (nombre.open(QIODevice::ReadOnly)) hilos << QString::fromUtf8(nombre.readAll()).trimmed();
        }
        QVERIFY2(hilos.count("Thread (pooled)") <= 1, qPrintable(hilos.join(", ")));
    }
};

// The forms open on a screen of 1024 x 768 (the offscreen platform's own is
// 800 x 600).
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = QDir(dir.path()).filePath("pantalla.json");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(QString("{\"screens\": [{\"name\": \"till\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                    "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(kPantalla.width())
                .arg(kPantalla.height())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestPantallas t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_pantallas.moc"
