// The full register on the offscreen platform: the real form opened from the
// Operaciones menu and from the quick register, driven by its keys.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "ControlPrueba.h"
#include "DialogoModal.h"
#include "MontosTecleados.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "app/frmPrincipal.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/RegistroCajaFull.h"
#include "registers/full/TicketVentaFull.h"
#include "registers/full/frmCajaRegistradoraFull.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "search/frmBusquedaArticulos.h"
#include "till/MenuOperaciones.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {

using C = FilasVentaFull;

void Producto(EstacionPrueba& e, int codigo, const QString& corto, double precio, const QString& catalogo = {}) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cCodCatalogo, cFlagCanje) VALUES (?, ?, ?, ?, ?, 1, 1, ?, 1)",
               {sAlmacen, codigo, "LARGO " + corto, corto, precio, catalogo});
}

QWidget* Foco(QWidget* ventana) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : ventana;
}
void Pulsar(QWidget* v, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Foco(v), tecla, mods);
}
void Teclear(QWidget* v, const QString& texto) { QTest::keyClicks(Foco(v), texto); }

// A station with rate, IGV, service, warehouse and a reachable customer
// database with its points rule.
void Estacion(EstacionPrueba& e) {
    QVERIFY(CajaAbierta(e));
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    objDBAdmin.CerrarBD(cli);
    Producto(e, 12, "GASEOSA", 10.0, "12.34");
    Producto(e, 14, "CHOCOLATE", 90.0, "5.432");
}

void Celda(frmCajaRegistradoraFull* f, int fila, int col, const QString& texto);

// The register on screen with a sale of one GASEOSA (10.00), no message yet.
void VentaAbierta(EstacionPrueba& e, frmCajaRegistradoraFull& f) {
    f.Inicio();
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Celda(&f, 0, C::ColCodigo, "12");
    e.mensajes.Limpiar();
}

// Types into a grid cell from the keyboard.
void Celda(frmCajaRegistradoraFull* f, int fila, int col, const QString& texto) {
    Control<QTableView>(f, "TDBGrid1")->setFocus();
    Control<QTableView>(f, "TDBGrid1")->setCurrentIndex(f->Filas().index(fila, col));
    // The first key opens the cell's editor, the others go into it.
    for (int i = 0; i < texto.size(); ++i)
        QTest::keyClick(i == 0 ? static_cast<QWidget*>(Control<QTableView>(f, "TDBGrid1")) : Foco(f),
                        texto[i].toLatin1());
    Pulsar(f, Qt::Key_Return);
    // The grid hands the editor's value over from the event loop.
    QCoreApplication::processEvents();
}

// Answers every modal dialog that opens while it lives: the handler takes
// the ones it knows (and must close them); any other is closed at once and
// recorded, so a dialog nobody expected fails the test instead of hanging it.
// A dialog is answered once it is the active window, as a cashier's keys
// reach it: on a busy machine the timer may find it shown but not yet
// active, and then moving the focus hands no pending edit over.
class Modales {
public:
    explicit Modales(std::function<bool(QWidget*)> manejar) : m_manejar(std::move(manejar)) {
        QObject::connect(&m_reloj, &QTimer::timeout, [this] {
            QPointer<QWidget> w = QApplication::activeModalWidget();
            if (!w || m_ocupado) return;
            m_ocupado = true;
            // A minute: a loaded machine is slow, never a reason to go on early.
            if (!QTest::qWaitForWindowActive(w, 60000))
                qWarning("%s never became active", w->metaObject()->className());
            if (!w) {
                m_ocupado = false;
                return;
            }
            vistos << w->metaObject()->className();
            if (!m_manejar(w)) vistos.last() += " (no esperado)";
            if (w && w->isVisible()) w->close();
            m_ocupado = false;
        });
        m_reloj.start(20);
    }
    QStringList vistos;

private:
    std::function<bool(QWidget*)> m_manejar;
    QTimer m_reloj;
    bool m_ocupado = false;
};

// One step of the cashier in the card voucher dialog:
//   "eN" Enter on card type row N   "pN=X" types X as the amount of payment N   "ok" Aceptar
//   "qN=X" types X as the amount of payment N and leaves the cell without Enter (the next step moves on)
void PasoVoucher(FrmCajaVoucher& d, const QString& paso) {
    if (paso == "ok") {
        QTest::mouseClick(d.cmdAceptar, Qt::LeftButton);
    } else if (paso.startsWith('e')) {
        d.grdTar->setFocus();
        // The cashier's keys go where the focus is: a cell left open loses it
        // here, which takes its amount.
        QTRY_VERIFY2_WITH_TIMEOUT(d.grdTar->hasFocus(), qPrintable(paso), 60000);
        d.grdTar->setCurrentIndex(d.grdTar->model()->index(paso.mid(1).toInt(), 0));
        QTest::keyClick(d.grdTar, Qt::Key_Return);
    } else if (paso.startsWith('p') || paso.startsWith('q')) {
        const QModelIndex i = d.grdPagTar->model()->index(paso.mid(1, paso.indexOf('=') - 1).toInt(), 1);
        d.grdPagTar->setFocus();
        d.grdPagTar->setCurrentIndex(i);
        d.grdPagTar->edit(i);
        auto* editor = qobject_cast<QLineEdit*>(d.grdPagTar->indexWidget(i));
        QVERIFY2(editor, qPrintable(paso));
        QTRY_VERIFY2_WITH_TIMEOUT(editor->hasFocus(), qPrintable(paso), 60000);
        editor->selectAll();
        QTest::keyClicks(editor, paso.mid(paso.indexOf('=') + 1));
        if (paso.startsWith('q')) return;
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the amount on Enter through its event queue, before
        // the cashier's next key.
        QTRY_VERIFY2_WITH_TIMEOUT(!d.grdPagTar->indexWidget(i), qPrintable(paso), 60000);
    }
}

// A full register whose recording is counted.
class FullPrueba : public frmCajaRegistradoraFull {
public:
    using frmCajaRegistradoraFull::frmCajaRegistradoraFull;
    int grabaciones = 0;
    void GrabarVentaFull() override { ++grabaciones; }
};

}  // namespace

class TestCajaFull : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Pantallas::Abiertas().clear();
        Pantallas::RegistrarTodas();
    }

    // Item 4 of the menu: nothing without a rate; Inicio and a modal screen
    // with one.
    void desdeElMenu() {
        EstacionPrueba e;
        Estacion(e);
        frmPrincipal principal;
        Pantallas::Registrar("frmTipoCambio", [](QWidget*) {});
        nTipoCambio = 0;
        mnuOperaciones_Hijo_Click(principal, 4);
        QVERIFY(!Pantallas::Abiertas().contains("frmCajaRegistradoraFull"));
        QVERIFY(!frmCajaRegistradoraFull::Actual());

        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES (?, 3.5)", {FechaBD(QDateTime(Hoy(), QTime(0, 0)))});
        bool visto = false, modal = false;
        QString cajero, tc, tipo;
        AlAbrirseModal<frmCajaRegistradoraFull>(
            [&](frmCajaRegistradoraFull* f) {
                modal = f->isModal();
                cajero = Control<QLineEdit>(f, "txtCajero")->text();
                tc = Control<QLineEdit>(f, "txtTC")->text();
                tipo = Control<QComboBox>(f, "cboTipoVenta")->currentText();
                Pulsar(f, Qt::Key_S, Qt::AltModifier);  // "&Salir"
            },
            &visto);
        mnuOperaciones_Hijo_Click(principal, 4);
        QVERIFY(visto);
        QVERIFY(modal);
        QCOMPARE(cajero, QString("CAJERO"));
        QCOMPARE(tc, QString("3.5"));
        QCOMPARE(tipo, QString("EFECTIVO"));
        QVERIFY(!frmCajaRegistradoraFull::Actual());
    }

    // From the quick register with two lines: the lines, card and name come
    // over, the type is VOUCHER, the screen is not modal; switching back and
    // forth leaves one register open.
    void desdeLaCajaRapida() {
        EstacionPrueba e;
        Estacion(e);
        e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 12 WHERE cTeclCode = 1");
        e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 14 WHERE cTeclCode = 2");
        QTimer::singleShot(0, [] {
            auto* q = qobject_cast<frmCajaRegistradora*>(QApplication::activeModalWidget());
            if (!q) return;
            QVERIFY(QTest::qWaitForWindowActive(q));
            q->txtCliente->setText("PEREZ JUAN");
            q->txtCantidad->setFocus();
            QTest::keyClick(q->txtCantidad, Qt::Key_F1);
            QTest::keyClick(q->txtCantidad, Qt::Key_F2);
            QTest::keyClick(q->txtCantidad, Qt::Key_Space);
        });
        frmCajaRegistradora::Abrir(nullptr);
        frmCajaRegistradoraFull* f = frmCajaRegistradoraFull::Actual();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isModal());
        QCOMPARE(Control<QComboBox>(f, "cboTipoVenta")->currentText(), QString("VOUCHER"));
        QCOMPARE(f->TipoVenta(), TipoOperacion::Tarjeta);
        QCOMPARE(f->Filas().Filas(), 2);
        QCOMPARE(f->Filas().Texto(1, C::ColCodigo), QString("000014"));
        QCOMPARE(f->Filas().Texto(1, C::ColPorcentaje), QString("0.00"));
        QCOMPARE(Control<QLineEdit>(f, "txtNombres")->text(), QString("PEREZ JUAN"));
        QCOMPARE(Control<QLineEdit>(f, "txtSoles")->text(), QString("100.00"));
        QCOMPARE(Control<QLineEdit>(f, "txtDolares")->text(), QString("28.57"));

        // Back and forth three times.
        for (int i = 0; i < 3; ++i) {
            QPointer<frmCajaRegistradoraFull> anterior = frmCajaRegistradoraFull::Actual();
            QVERIFY(anterior);
            bool vistaRapida = false;
            QVERIFY(QTest::qWaitForWindowActive(anterior));
            Control<QTableView>(anterior, "TDBGrid1")->setFocus();
            QTest::keyClick(Control<QTableView>(anterior, "TDBGrid1"), Qt::Key_Space);
            // The quick register opens once the key's handling has ended.
            AlAbrirseModal<frmCajaRegistradora>(
                [](frmCajaRegistradora* q) {
                    QVERIFY(QTest::qWaitForWindowActive(q));
                    q->txtCantidad->setFocus();
                    QTest::keyClick(q->txtCantidad, Qt::Key_Space);
                },
                &vistaRapida);
            QTRY_VERIFY(vistaRapida);
            QTRY_VERIFY(!anterior);
            QVERIFY(frmCajaRegistradoraFull::Actual());
            int visibles = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() &&
                    (qobject_cast<frmCajaRegistradora*>(w) || qobject_cast<frmCajaRegistradoraFull*>(w)))
                    ++visibles;
            QCOMPARE(visibles, 1);
        }
        delete frmCajaRegistradoraFull::Actual();
    }

    // The sale types and what each arranges.
    void tiposDeVenta() {
        EstacionPrueba e;
        Estacion(e);
        QStringList enPantalla;
        Pantallas::Registrar("frmAnulaTransaccion", [&](QWidget*) { enPantalla << "frmAnulaTransaccion"; });
        Pantallas::Registrar("frmPago", [&](QWidget*) { enPantalla << "frmPago"; });
        FullPrueba f;
        f.Inicio();
        QList<int> tipos;
        for (int pos = 0; pos < 9; ++pos) {
            Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(pos);
            tipos << int(f.TipoVenta());
            if (pos == 4) {  // PADE
                QCOMPARE(Control<QTabWidget>(&f, "SSTab1")->isTabVisible(0), false);
                QCOMPARE(Control<QTabWidget>(&f, "SSTab1")->isTabVisible(1), true);
                QCOMPARE(Control<QTabWidget>(&f, "SSTab1")->isTabVisible(2), false);
                QVERIFY(!Control<QTableView>(&f, "TDBGrid1")->isEnabled());
                QVERIFY(Control<QGroupBox>(&f, "fraTotal")->isHidden());
            }
            if (pos == 3) {  // N/C
                QVERIFY(!Control<QGroupBox>(&f, "frapade")->isHidden());
                QVERIFY(Control<QGroupBox>(&f, "frmVuelto")->isHidden());
            }
            if (pos == 2) {  // O/C: the RUC box empty and closed
                QVERIFY(!Control<QLineEdit>(&f, "txtRUC")->isEnabled());
            }
            if (pos == 6) {  // LIQPAD
                QVERIFY(!Control<QPushButton>(&f, "cmdVoucher")->isHidden());
                QCOMPARE(Control<QTabWidget>(&f, "SSTab1")->currentIndex(), 2);
            }
        }
        using T = TipoOperacion;
        QCOMPARE(tipos, (QList<int>{int(T::Efectivo), int(T::Tarjeta), int(T::OrdenConsumo), int(T::NotaConsumo),
                                    int(T::PagoEfectivo), int(T::PagoOtraForma), int(T::LiquidacionPagos),
                                    int(T::Efectivo), int(T::Efectivo)}));
        QCOMPARE(enPantalla, (QStringList{"frmAnulaTransaccion", "frmPago"}));
        QCOMPARE(Control<QComboBox>(&f, "cboTipoVenta")->currentText(), QString("EFECTIVO"));
        QVERIFY(Control<QLineEdit>(&f, "txtRUC")->isEnabled());
        // Typed cash goes back to 0.00 on another type.
        Control<QLineEdit>(&f, "txtEfectivoSoles")->setText("50.00");
        Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(1);
        Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(0);
        QCOMPARE(Control<QLineEdit>(&f, "txtEfectivoSoles")->text(), QString("0.00"));
    }

    // The grid from the keyboard: code, catalogue code, quantity, the empty
    // line, F3 on the sign heading; the totals follow.
    void grillaConTeclado() {
        EstacionPrueba e;
        Estacion(e);
        FullPrueba f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Celda(&f, 0, C::ColCodigo, "12");
        QCOMPARE(f.Filas().Texto(0, C::ColCodigo), QString("000012"));
        QCOMPARE(f.Filas().Texto(0, C::ColDescripcion), QString("GASEOSA"));
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("10.00"));
        Celda(&f, 0, C::ColCantidad, "4");
        QCOMPARE(f.Filas().Texto(0, C::ColCantidad), QString("4.00"));
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("40.00"));
        // The empty line after the last row takes a catalogue code.
        Celda(&f, 1, C::ColCatalogo, "5432");
        QCOMPARE(f.Filas().Filas(), 2);
        QCOMPARE(f.Filas().Texto(1, C::ColCodigo), QString("000014"));
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("130.00"));
        QCOMPARE(Control<QLineEdit>(&f, "txtEfectivoSoles")->text(), QString("130.00"));
        // A percentage over 100 is refused and the cell keeps its value
        // (the catalogue scan left the sign and percentage as they were).
        Celda(&f, 1, C::ColPorcentaje, "100.01");
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Ultimo(), QString("(+/-) %: ingrese un porcentaje entre 0 y 100."));
        QCOMPARE(f.Filas().Texto(1, C::ColPorcentaje), QString());
        // Tab moves on through the cells.
        Control<QTableView>(&f, "TDBGrid1")->setCurrentIndex(f.Filas().index(0, C::ColCantidad));
        Pulsar(&f, Qt::Key_Tab);
        QCOMPARE(Control<QTableView>(&f, "TDBGrid1")->currentIndex().column(), int(C::ColPrecio));
        // "E&liminar" drops the current row and recomputes.
        Control<QTableView>(&f, "TDBGrid1")->setCurrentIndex(f.Filas().index(0, C::ColCodigo));
        QTest::mouseClick(Control<QPushButton>(&f, "CmdDelArt"), Qt::LeftButton);
        QCOMPARE(f.Filas().Filas(), 1);
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("90.00"));
        QStringList titulos;
        for (int i = 0; i < 3; ++i) {
            Pulsar(&f, Qt::Key_F3);
            titulos << f.Filas().headerData(C::ColSigno, Qt::Horizontal).toString();
        }
        QCOMPARE(titulos, (QStringList{"Dscto(S/.)", "Recar(S/.)", "Dscto(S/.)"}));
        // Cash typed in soles: change, kept when the box is entered again.
        Control<QLineEdit>(&f, "txtEfectivoSoles")->setFocus();
        QCoreApplication::processEvents();  // the box selects its text
        Teclear(&f, "150");
        Pulsar(&f, Qt::Key_Tab);
        QCOMPARE(Control<QLineEdit>(&f, "txtVueltoSoles")->text(), QString("60.00"));
        Control<QLineEdit>(&f, "txtEfectivoSoles")->setFocus();
        Pulsar(&f, Qt::Key_Tab);
        QCOMPARE(Control<QLineEdit>(&f, "txtEfectivoSoles")->text(), QString("150.00"));
        // Space in the name box is a blank, not a switch.
        Control<QLineEdit>(&f, "txtNombres")->setFocus();
        Teclear(&f, "ANA MARIA");
        QCOMPARE(Control<QLineEdit>(&f, "txtNombres")->text(), QString("ANA MARIA"));
        QVERIFY(f.isVisible());
        // Ctrl+Enter records (the checks pass with every row coded).
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.grabaciones, 1);
    }

    // Amounts out of the one bound of a sale, typed on the real form: the
    // grid cell or the box is told with its range and keeps its value, and
    // nothing is recorded.
    void importesFueraDeRango_data() {
        QTest::addColumn<QString>("caja");  // grid column number, "pade" / "padeus" or "efectivo" / "dolares"
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mensaje");
        const QString cant = QString::fromUtf8("Cant.: ingrese un número entre 1 y 9,999,999.");
        const QString precio = QString::fromUtf8("Prec.Unit.: ingrese un número entre 0.00 y 9,999,999.99.");
        const QString pade = QString::fromUtf8("Pago adelantado S/.: ingrese un número entre 0.00 y 9,999,999.99.");
        QTest::newRow("cantidad 99,999,999,999") << "6"
                                                 << "99999999999" << cant;
        QTest::newRow("precio 99,999,999,999") << "7"
                                               << "99999999999" << precio;
        QTest::newRow("cantidad que pasa el tope")
            << "6"
            << "1000000"
            << QString::fromUtf8("Cant.: con ese valor el importe pasa de 9,999,999.99. Ingrese un valor menor.");
        QTest::newRow("pade negativo") << "pade"
                                       << "-5" << pade;
        QTest::newRow("pade enorme") << "pade"
                                     << "99,999,999,999.00" << pade;
        QTest::newRow("precio 0.001") << "7"
                                      << "0.001" << MensajeDecimales("Prec.Unit.");
        for (const QString& malo : kMontosRechazados + QStringList{"abc"})
            QTest::addRow("pade %s", qPrintable(malo))
                << "pade" << malo << MensajeMontoRechazado("Pago adelantado S/.", malo);
        QTest::newRow("pade en dolares enorme")
            << "padeus"
            << "10,000,000" << QString::fromUtf8("Pago adelantado US$: ingrese un número entre 0.00 y 9,999,999.99.");
        // Cash received: a box past the bound or with an exponent, and
        // soles plus dollars at the rate past it.
        const QString efectivo = QString::fromUtf8("Efectivo (S/.): ingrese un número entre 0.00 y 9,999,999.99.");
        QTest::newRow("efectivo 99,999,999,999") << "efectivo"
                                                 << "99,999,999,999" << efectivo;
        QTest::newRow("efectivo 1e16") << "efectivo"
                                       << "1e16" << efectivo;
        QTest::newRow("efectivo 99999999999") << "efectivo"
                                              << "99999999999" << efectivo;
        QTest::newRow("efectivo en dolares 1e3")
            << "dolares"
            << "1e3" << QString::fromUtf8("Efectivo (U$): ingrese un número entre 0.00 y 9,999,999.99.");
        QTest::newRow("dolares al cambio")
            << "dolares"
            << "9,000,000.00"
            << QString::fromUtf8(
                   "Efectivo recibido: con ese valor el importe pasa de 9,999,999.99. Ingrese un valor "
                   "menor.");
    }
    void importesFueraDeRango() {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        Estacion(e);
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (caja.startsWith("pade")) {
            Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(4);
            (caja == "pade" ? Control<QLineEdit>(&f, "txtPagoAdelantado") : Control<QLineEdit>(&f, "txtPADEDolares"))
                ->setText(tecleado);
            Control<QTableView>(&f, "TDBGrid1")->setFocus();
            Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            QCOMPARE(QApplication::focusWidget(), caja == "pade" ? Control<QLineEdit>(&f, "txtPagoAdelantado")
                                                                 : Control<QLineEdit>(&f, "txtPADEDolares"));
        } else if (caja == "efectivo" || caja == "dolares") {
            Celda(&f, 0, C::ColCodigo, "12");
            Control<QLineEdit>(&f, caja == "efectivo" ? "txtEfectivoSoles" : "txtEfectivoDolares")
                ->setText(tecleado);  // pasted
            Control<QTableView>(&f, "TDBGrid1")->setFocus();
            Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        } else {
            Celda(&f, 0, C::ColCodigo, "12");
            Celda(&f, 0, caja.toInt(), tecleado);
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            QCOMPARE(f.Filas().Texto(0, C::ColCantidad), QString("1.00"));
            QCOMPARE(f.Filas().Texto(0, C::ColPrecio), QString("10.00"));
            QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("10.00"));
            QCOMPARE(Control<QTableView>(&f, "TDBGrid1")->currentIndex().column(), caja.toInt());
        }
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 0);
    }

    // Cash typed (no key is dropped: "-5" is never 5, "1,23" never 123) or
    // pasted into a cash box that is no amount is refused naming the box,
    // once, whether the box is left with Enter or the sale is recorded with
    // Ctrl+Enter or a click on "AC/TC"; the box keeps the text and nothing
    // is recorded.
    void efectivoRechazado_data() {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("paso");  // "enter", "grabar" (Ctrl+Enter) or "clic" (AC/TC)
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada})
            for (const char* caja : {"txtEfectivoSoles", "txtEfectivoDolares", "txtVueltoDolares"})
                for (const QString& malo : kMontosRechazados)
                    for (const char* paso : {"enter", "grabar", "clic"})
                        QTest::addRow("%s %s %s %s", caja, qPrintable(malo), NombreEntrada(entrada), paso)
                            << QString(caja) << malo << int(entrada) << QString(paso);
    }
    void efectivoRechazado() {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        QFETCH(int, entrada);
        QFETCH(QString, paso);
        EstacionPrueba e;
        Estacion(e);
        frmCajaRegistradoraFull f;
        VentaAbierta(e, f);
        auto* c = Control<QLineEdit>(&f, caja);
        Escribir(c, texto, Entrada(entrada));
        QCOMPARE(c->text(), texto);
        if (paso == "enter") Pulsar(&f, Qt::Key_Return);
        else if (paso == "grabar") Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        else QTest::mouseClick(Control<QPushButton>(&f, "cmdTecla(2)"), Qt::LeftButton);
        const QString nombre = caja == "txtEfectivoSoles"     ? "Efectivo (S/.)"
                               : caja == "txtEfectivoDolares" ? "Efectivo (U$)"
                                                              : "Vuelto (U$)";
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.Textos() == QStringList{MensajeMontoRechazado(nombre, texto)},
                 qPrintable(e.mensajes.Textos().join(" | ")));
        QCOMPARE(c->text(), texto);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
    }

    // A refused value moves no figure and nothing is set back without a
    // word: cash that is no amount stays as typed while another box is
    // clicked (the change is never worked out from it as 0), and a dollar
    // change that reaches the dollar cash is refused naming its box, kept
    // as typed (never 0.00), and refused again when the sale is recorded.
    // A sale of 10.00 at 3.50 soles a dollar.
    void rechazadoNoMueveElVuelto_data() {
        QTest::addColumn<QStringList>("pasos");  // "E", "D", "V" + text: typed and Enter; "clicD"; "grabar"
        QTest::addColumn<QString>("mensaje");    // every message the steps gave; empty: none
        QTest::addColumn<QStringList>("cajas");  // soles cash, dollar cash, dollar change, soles change
        const QString mayor = QString::fromUtf8(
            "Vuelto (U$): el vuelto en dólares debe ser menor que el efectivo recibido en dólares (U$ 5.00).");
        QTest::newRow("efectivo rechazado y clic en dolares")
            << QStringList{"E1,23", "clicD"} << MensajeMontoRechazado("Efectivo (S/.)", "1,23")
            << QStringList{"1,23", "0.00", "0.00", "0.00"};
        QTest::newRow("vuelto en dolares igual a los dolares")
            << QStringList{"D5", "V5", "grabar"} << mayor << QStringList{"0.00", "5.00", "5", "7.50"};
    }
    void rechazadoNoMueveElVuelto() {
        QFETCH(QStringList, pasos);
        QFETCH(QString, mensaje);
        QFETCH(QStringList, cajas);
        EstacionPrueba e;
        Estacion(e);
        frmCajaRegistradoraFull f;
        VentaAbierta(e, f);
        const QStringList nombres{"txtEfectivoSoles", "txtEfectivoDolares", "txtVueltoDolares", "txtVueltoSoles"};
        for (const QString& p : pasos) {
            if (p == "grabar") {
                Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
            } else if (p == "clicD") {
                QTest::mouseClick(Control<QLineEdit>(&f, "txtEfectivoDolares"), Qt::LeftButton);
            } else {
                auto* c = Control<QLineEdit>(&f, nombres[QString("EDV").indexOf(p[0])]);
                Escribir(c, p.mid(1), Entrada::Tecleada);
                Pulsar(&f, Qt::Key_Return);
            }
            QCoreApplication::processEvents();
        }
        if (mensaje.isEmpty()) QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" | ")));
        else MostrarAvisosDebidos();
        QVERIFY2(!e.mensajes.Textos().isEmpty() && e.mensajes.Textos().count(mensaje) == e.mensajes.Textos().size(),
                 qPrintable(e.mensajes.Textos().join(" | ")));
        QStringList textos;
        for (const QString& n : nombres) textos << Control<QLineEdit>(&f, n)->text();
        QCOMPARE(textos, cajas);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
    }

    // "&Cancelar" empties the grid and drops a pending card voucher.
    void cancelarSueltaElVoucher() {
        EstacionPrueba e;
        Estacion(e);
        FullPrueba f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Celda(&f, 0, C::ColCodigo, "12");
        f.MarcarVoucherEmitido(true);
        rsPagoTarjeta = std::make_shared<FilasMemoria>(QStringList{"descrip", "Pago"});
        QTest::mouseClick(Control<QPushButton>(&f, "cmdTecla(0)"), Qt::LeftButton);
        QVERIFY(!f.VoucherEmitido());
        QVERIFY(!rsPagoTarjeta);
        QCOMPARE(f.Filas().Filas(), 1);
        QCOMPARE(f.Filas().Texto(0, C::ColCodigo), QString());
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("0.00"));
    }

    // A reset with the customer database down: its message once, the points
    // rule from the local copy.
    void reinicioSinBaseDeClientes_data() { FilasMotores(); }
    void reinicioSinBaseDeClientes() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Estacion(e);
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(motor, e.carpeta());
        e.Ejecutar(cnnLocal, "UPDATE Regla_Punto SET nImpoMaxi = 0, nPuntImpo = 20, nPuntCant = 2");
        FullPrueba f;
        f.Inicio();
        f.Inicio();
        MostrarAvisosDebidos();
        int avisos = 0;
        for (const QString& t : e.mensajes.Textos())
            if (t.startsWith("No se pudo conectar a la Base de Datos Cliente.")) ++avisos;
        QCOMPARE(avisos, 1);
        QCOMPARE(nPuntImpo, 20.0);
        QCOMPARE(nPuntCant, 2.0);
    }

    // Each type recorded from the real form: a line typed into the grid, the
    // type chosen, cash or amount typed, Ctrl+Enter; then the rows and the
    // ticket file sent to the printer port read back.
    // The advance amount box: focus on it selects its "0.00", so what is
    // typed at once replaces it.
    void importeAdelantoSeleccionado() {
        EstacionPrueba e;
        Estacion(e);
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(4);
        Control<QLineEdit>(&f, "txtPagoAdelantado")->setFocus();
        QTest::keyClicks(Control<QLineEdit>(&f, "txtPagoAdelantado"), "25");
        QCOMPARE(Control<QLineEdit>(&f, "txtPagoAdelantado")->text(), QString("25"));
        Control<QLineEdit>(&f, "txtGlosa1")->setFocus();
        QCOMPARE(Control<QLineEdit>(&f, "txtPagoAdelantado")->text(), QString("25.00"));
    }

    void grabarDesdeElFormulario_data() {
        QTest::addColumn<int>("pos");           // row of the type list
        QTest::addColumn<QString>("efectivo");  // cash typed ("" = none)
        QTest::addColumn<QString>("pade");      // advance amount typed ("" = none)
        QTest::addColumn<QString>("tabla");     // where the rows land
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("documento");  // amount (or unit price)/document type/series of a row
        QTest::addColumn<QString>("numero");     // the ticket's number line
        QTest::addColumn<QString>("linea");      // its total line
        QTest::addColumn<QString>("tarjetas");   // what the cashier does in the card voucher dialog
        QTest::addColumn<QString>("emisor");     // cEmisor of every row ("" = not checked)
        QTest::addColumn<bool>("busqueda");      // the advance payment is picked from the search dialog
        QTest::newRow("efectivo") << 0 << "20"
                                  << ""
                                  << "Operacion" << 2 << "20.0/02/005"
                                  << " TK NRO: 005-000001 NS:"
                                  << " TOTAL VTA                       10.00"
                                  << ""
                                  << "" << false;
        QTest::newRow("o/c") << 2 << ""
                             << ""
                             << "OperacionParalela" << 1 << "10.0/10/OC1"
                             << " TK NRO: OC1-000001 NS:"
                             << " VALOR VTA                       10.00"
                             << ""
                             << "" << false;
        QTest::newRow("pade") << 4 << ""
                              << "25"
                              << "OperacionParalela" << 1 << "25.0/12/PA1"
                              << " TK NRO: PA1-000001 NS:"
                              << "25.00"
                              << ""
                              << "" << false;
        // Two cards: 6.00 typed on VISA, MASTER takes the rest; no cash, so no payment row.
        QTest::newRow("voucher") << 1 << ""
                                 << ""
                                 << "Operacion" << 1 << "10.0/02/005"
                                 << " TK NRO: 005-000001 NS:"
                                 << " MASTER                           4.00"
                                 << "e0 p0=6 e1 ok"
                                 << ",3,5" << false;
        // The same, the amount left in its cell: moving to the next card takes it.
        QTest::newRow("voucher, importe sin Enter") << 1 << ""
                                                    << ""
                                                    << "Operacion" << 1 << "10.0/02/005"
                                                    << " TK NRO: 005-000001 NS:"
                                                    << " MASTER                           4.00"
                                                    << "e0 q0=6 e1 ok"
                                                    << ",3,5" << false;
        // MASTER's amount typed down to 3.00 and Aceptar clicked with the cell still open: the
        // click takes it, and the 1.00 left is cash.
        QTest::newRow("voucher, Aceptar con la celda abierta") << 1 << ""
                                                               << ""
                                                               << "Operacion" << 2 << "1.0/02/005"
                                                               << " TK NRO: 005-000001 NS:"
                                                               << " MASTER                           3.00"
                                                               << "e0 p0=6 e1 q1=3 ok"
                                                               << ",3,5" << false;
        QTest::newRow("padv") << 5 << ""
                              << "30"
                              << "OperacionParalela" << 1 << "30.0/13/PV1"
                              << " TK NRO: PV1-000001 NS:"
                              << " TARJETA                     S/. 30.00"
                              << "e0 ok"
                              << "" << false;
        // A note against the advance payment 900 (25.00): the first Ctrl+Enter asks for it in the
        // search dialog, the second records.
        QTest::newRow("n/c") << 3 << ""
                             << ""
                             << "OperacionParalela" << 2 << "10.0/11/NC1"
                             << " TK NRO: NC1-000001 NS:"
                             << " TOTAL S/.                       10.00"
                             << ""
                             << "" << true;
    }
    void grabarDesdeElFormulario() {
        QFETCH(int, pos);
        QFETCH(QString, efectivo);
        QFETCH(QString, pade);
        QFETCH(QString, tabla);
        QFETCH(int, filas);
        QFETCH(QString, documento);
        QFETCH(QString, numero);
        QFETCH(QString, linea);
        QFETCH(QString, tarjetas);
        QFETCH(QString, emisor);
        QFETCH(bool, busqueda);
        EstacionPrueba e;
        Estacion(e);
        e.Ejecutar(cnnLocal, "INSERT INTO tipo_tarjeta VALUES ('3', 'VISA'), ('5', 'MASTER')");
        if (busqueda)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, "
                       "nMontoSoles, nMontoDolares, sGlosa, cEstado, cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo) "
                       "VALUES (900, 22, '2026-12-12 10:00:00', '', 1, 25, 0, 'ADELANTO', '1', 0, 'PA1', 7, '12')");
        sImpresora = "TICKETERA";
        nFlagCortaPapel = 1;
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?", {puerto});
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(pos);
        if (pos != 4 && pos != 5) Celda(&f, 0, C::ColCodigo, "12");
        if (!pade.isEmpty()) {
            Control<QLineEdit>(&f, "txtPagoAdelantado")->setFocus();
            QTest::keyClicks(Control<QLineEdit>(&f, "txtPagoAdelantado"), pade);
            Control<QLineEdit>(&f, "txtGlosa1")->setFocus();
            QTest::keyClicks(Control<QLineEdit>(&f, "txtGlosa1"), "ADELANTO");
        }
        if (!efectivo.isEmpty()) {
            Control<QLineEdit>(&f, "txtEfectivoSoles")->setFocus();
            QCoreApplication::processEvents();
            Teclear(&f, efectivo);
            Pulsar(&f, Qt::Key_Tab);
        }
        Control<QTableView>(&f, "TDBGrid1")->setFocus();
        QStringList respondidos;
        const bool conVoucher = !tarjetas.isEmpty();
        {
            Modales m([&](QWidget* w) {
                if (auto* b = qobject_cast<frmBusquedaArticulos*>(w); b && busqueda) {
                    QTest::mouseClick(b->cmdSeleccionar, Qt::LeftButton);
                    return true;
                }
                auto* d = qobject_cast<FrmCajaVoucher*>(w);
                if (!d || tarjetas.isEmpty()) return false;
                for (const QString& paso : tarjetas.split(' ')) PasoVoucher(*d, paso);
                tarjetas.clear();  // answered once
                return true;
            });
            Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
            if (busqueda) {
                // Nothing is stored before the payment is picked.
                QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM " + tabla).toInt(), 1);
                QCOMPARE(Control<QLineEdit>(&f, "txtPADE")->text(), QString("900"));
                Control<QTableView>(&f, "TDBGrid1")->setFocus();
                Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
            }
            respondidos = m.vistos;
        }
        QCOMPARE(respondidos, conVoucher ? QStringList{"FrmCajaVoucher"}
                              : busqueda ? QStringList{"frmBusquedaArticulos"}
                                         : QStringList());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList());
        if (!emisor.isEmpty())
            QCOMPARE(e.Columna(cnnLocal, "SELECT DISTINCT cEmisor FROM " + tabla), QStringList{emisor});
        if (busqueda)  // the note hangs from the advance payment picked
            QCOMPARE(e.Columna(cnnLocal, "SELECT cOperCodeRela FROM " + tabla + " WHERE cOperCode <> 900"),
                     QStringList{"900"});
        const QStringList guardadas = e.Columna(
            cnnLocal, "SELECT " +
                          QString(tabla == "Operacion" ? "COALESCE(nMontoSoles, nProdPrecUnit)" : "nMontoSoles") +
                          " || '/' || cDocTipo || '/' || cDocSerie FROM " + tabla);
        QCOMPARE(guardadas.size(), filas);
        QVERIFY2(guardadas.contains(documento), qPrintable(guardadas.join(' ')));
        QDir trabajo(e.carpetaTrabajo());
        QByteArray bytes;
        for (const QString& n : trabajo.entryList(QDir::Files)) {
            QFile a(trabajo.filePath(n));
            if (a.open(QIODevice::ReadOnly)) bytes += "[" + n.toUtf8() + "]" + a.readAll();
        }
        for (const auto& i : e.impresion.impresos)
            bytes += "[" + i.impresora.toUtf8() + "]" + i.lineas.join("\n").toLatin1();
        QVERIFY(bytes.contains(numero.toLatin1()));
        QVERIFY2(bytes.contains(linea.toLatin1()), bytes.constData());
        // The screen is ready for the next sale.
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("0.00"));
    }

    // A LIQPAD from the real form: the advance payment picked in the search
    // dialog brings its note, cash typed, Ctrl+Enter settles both; the note's
    // lines come back in the grid and a second Ctrl+Enter records the boleta.
    void liquidacionDesdeElFormulario() {
        EstacionPrueba e;
        Estacion(e);
        sImpresora = "TICKETERA";
        nFlagCortaPapel = 1;
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?", {puerto});
        const QString alta =
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
            "nMontoDolares, sGlosa, cEstado, cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo) "
            "VALUES (?, ?, '2026-12-12 10:00:00', '', 1, ?, 0, 'CUMPLE', '1', ?, ?, ?, ?)";
        e.Ejecutar(cnnLocal, alta, {7, 22, 20, 0, "PA1", 7, "12"});
        e.Ejecutar(cnnLocal, alta, {8, 21, 60, 7, "NC1", 8, "11"});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nDscto) VALUES ('01', 8, 12, 6, 10, 0)");
        frmCajaRegistradoraFull f;
        f.Inicio();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Control<QComboBox>(&f, "cboTipoVenta")->setCurrentIndex(6);
        Modales m([](QWidget* w) {
            auto* b = qobject_cast<frmBusquedaArticulos*>(w);
            if (!b || b->lvwListado->topLevelItemCount() != 1) return false;
            QTest::mouseClick(b->cmdSeleccionar, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(Control<QPushButton>(&f, "cmdTXL(0)"), Qt::LeftButton);
        QCOMPARE(m.vistos, QStringList{"frmBusquedaArticulos"});
        QCOMPARE(Control<QTreeWidget>(&f, "lvwTX(1)")->topLevelItemCount(), 1);
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("40.00"));
        Control<QLineEdit>(&f, "txtEfectivoSoles")->setFocus();
        QCoreApplication::processEvents();
        Teclear(&f, "40");
        Pulsar(&f, Qt::Key_Tab);
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList());
        const QString liq = f.Liquidacion();
        QVERIFY(!liq.isEmpty());
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperCode || '/' || cEstado || '/' || cOperCodeRela FROM OperacionParalela "
                           "ORDER BY cOperCode"),
                 (QStringList{"7/2/" + liq, "8/2/" + liq, liq + "/2/0"}));
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperTipo || '/' || cDocTipo || '/' || nMontoSoles FROM Operacion"),
                 QStringList{"1/14/40.0"});
        // The liquidation's ticket: the note's line once, its subtotal.
        QByteArray liquidacion;
        QFile primero(puerto);
        if (primero.open(QIODevice::ReadOnly)) liquidacion = primero.readAll();
        for (const auto& i : e.impresion.impresos) liquidacion += i.lineas.join("\n").toLatin1();
        QVERIFY2(liquidacion.contains(LineaImporteFull(" SUB/TOTL", "60.00").toLatin1()), liquidacion.constData());
        QCOMPARE(liquidacion.count("GASEOSA"), 1);
        // The note's line is back in the grid, for the boleta that must follow.
        QCOMPARE(f.Filas().Filas(), 1);
        QCOMPARE(f.Filas().Texto(0, C::ColCodigo), QString("000012"));
        QCOMPARE(Control<QComboBox>(&f, "cboTipoVenta")->currentText(), QString("EFECTIVO"));

        Control<QTableView>(&f, "TDBGrid1")->setFocus();
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(m.vistos, QStringList{"frmBusquedaArticulos"});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT DISTINCT cOperTipo || '/' || cOperCodeAnula FROM Operacion WHERE cDocTipo = '02'"),
                 QStringList{"3/" + liq});
        QFile archivo(puerto);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = archivo.readAll();
        QVERIFY2(bytes.contains(LineaImporteFull(" PADE/PADV", "20.00").toLatin1()), bytes.constData());
        QVERIFY(bytes.contains(" TK NRO: 005-000001 NS:"));
        // The follow-up is done: no later sale links to this liquidation.
        QCOMPARE(f.Liquidacion(), QString());
        QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("0.00"));
    }
};

QTEST_MAIN(TestCajaFull)
#include "test_cajafull.moc"
