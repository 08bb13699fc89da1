// The quick register on the offscreen platform: the real form driven by its
// function keys and typed text, on a station whose keys and products each
// test sets up, with the customer database on both engines.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Globales.h"
#include "registers/quick/TraspasoCajaFull.h"
#include "registers/quick/VentaRapida.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {

// The register with its recording routine counted.
class CajaPrueba : public frmCajaRegistradora {
public:
    int grabaciones = 0;
    void GrabarVentaRapida() override { ++grabaciones; }
};

// Puts the date check and the end of the program under the test's control.
struct ControlPrograma {
    bool fechaValida = true;
    int comprobaciones = 0;
    int finales = 0;
    std::function<bool()> validarAnterior = frmCajaRegistradora::ValidarFecha;
    std::function<void()> finalizarAnterior = frmCajaRegistradora::FinalizarPrograma;
    ControlPrograma() {
        frmCajaRegistradora::ValidarFecha = [this] {
            ++comprobaciones;
            return fechaValida;
        };
        frmCajaRegistradora::FinalizarPrograma = [this] { ++finales; };
    }
    ~ControlPrograma() {
        frmCajaRegistradora::ValidarFecha = validarAnterior;
        frmCajaRegistradora::FinalizarPrograma = finalizarAnterior;
    }
};

void Producto(EstacionPrueba& e, const QString& almacen, int codigo, const QString& corto, double precio,
              const QVariant& canje = 0, const QVariant& servicio = 0, int puntos = 0) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
               "cProdEstd, cFlagCanje, nPuntos, cFlagServicio) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)",
               {almacen, codigo, "DESCRIPCION " + corto, corto, precio, canje, puntos, servicio});
}

void Tecla(EstacionPrueba& e, int tecla, int producto) {
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = ? WHERE cTeclCode = ?", {producto, tecla});
}

// The widget that receives the keys.
QWidget* Foco(QWidget* ventana) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : ventana;
}

void Pulsar(QWidget* ventana, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Foco(ventana), tecla, mods);
}

void Teclear(QWidget* ventana, const QString& texto) { QTest::keyClicks(Foco(ventana), texto); }

// A reachable customer database (SQLite) with its points rule, for the
// tests that are not about it.
void CentralesSQLite(EstacionPrueba& e) {
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    objDBAdmin.CerrarBD(cli);
}

// The customer database's support rows: transaction type, two premises.
void BaseClientes(EstacionPrueba& e, Conexion& cnn) {
    e.Ejecutar(cnn, "INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES (1, 'INSCRIPCION')");
    e.Ejecutar(cnn, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'SAN ISIDRO', 1)");
    e.Ejecutar(cnn, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (2, 'MIRAFLORES', 1)");
}

void Cliente(EstacionPrueba& e, Conexion& cnn, int codigo, int local, const QString& apel, const QString& nombre,
             const QString& tarjeta, int activa, const QDateTime& caduca) {
    e.Ejecutar(cnn,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, cTranCode, nPuntCant, nTickCant) "
               "VALUES (?, ?, ?, ?, 1, 0, 0)",
               {codigo, local, apel, nombre});
    e.Ejecutar(cnn,
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, IdLocal) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {codigo, tarjeta, activa, caduca.addYears(-1), caduca, local});
}

// What the full register's opening found: the hand-over it took and
// whether the quick register was still on screen.
struct AperturaFull {
    int veces = 0;
    TraspasoCajaFull traspaso;
    bool cajaVisible = false;
};
AperturaFull& Full() {
    static AperturaFull a;
    return a;
}
// Puts a stand-in of the full register's opening in place.
void RegistrarFullPrueba() {
    Full() = AperturaFull{};
    Pantallas::Registrar("frmCajaRegistradoraFull", [](QWidget*) {
        ++Full().veces;
        Full().traspaso = TomarTraspasoCajaFull();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmCajaRegistradora*>(w) && w->isVisible()) Full().cajaVisible = true;
    });
}

}  // namespace

class TestCajaRegistradora : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // ---- the display texts ----------------------------------------------------

    void textosDelVisor() {
        QCOMPARE(VentaRapida::TextoProducto("GASEOSA 500ML CHICA", Soles::Centimos(123450)),
                 QString("GASEOSA 500   1,234.50"));
        QCOMPARE(VentaRapida::TextoProducto("FICHA", Soles::Centimos(200)), QString("FICHA             2.00"));
        // A price text longer than 11 characters keeps its rightmost ones.
        QCOMPARE(VentaRapida::TextoProducto("X", Soles::Centimos(12345678950)), QString("X          ,456,789.50"));
        QCOMPARE(VentaRapida::TextoSubtotal(Soles::Centimos(246900)), QString("Sub:      2,469.00"));
        QCOMPARE(VentaRapida::TextoTotal(Soles()), QString("TOT:          0.00"));
        QCOMPARE(VentaRapida::TextoTotal(Soles::Centimos(123456789)), QString("TOT:  1,234,567.89"));
    }

    // ---- set-up: key captions -------------------------------------------------

    void leyendasDeLasTeclas() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        sAlmacen = "01";
        Producto(e, "01", 10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1);  // 26 characters
        Producto(e, "01", 11, "PAPAS & CHIZITOS", 2);
        Producto(e, "02", 12, "DE OTRO ALMACEN", 3);
        Tecla(e, 1, 10);
        Tecla(e, 13, 11);
        Tecla(e, 24, 12);
        CajaPrueba f;
        QCOMPARE(f.cmdTecla[1]->text(), QString("ABCDEFGHIJKLMNOPQRSTUVWXY..."));
        QCOMPARE(f.cmdTecla[13]->text(), QString("PAPAS && CHIZITOS"));
        QCOMPARE(f.cmdTecla[24]->text(), QString());  // product of another warehouse
        QCOMPARE(f.cmdTecla[2]->text(), QString());   // free key
        QCOMPARE(f.aProductoTecla[1], 10);
        QCOMPARE(f.aProductoTecla[13], 11);
        QCOMPARE(f.aProductoTecla[24], 0);
        QVERIFY(!f.txtCantidad->isEnabled());
        QVERIFY(!f.bVentaIniciada);
        QCOMPARE(f.iTipoVenta, 5);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(f.windowTitle(), QString("Caja Registradora"));
        QCOMPARE(f.lblTecla[13]->text(), QString("SHFT+F1"));
        QCOMPARE(f.lblTecla[43]->text(), QString("CTRL+ENTER"));
        QCOMPARE(f.cmdTecla[46]->text(), QString("PAGO"));
    }

    // ---- sale lines -----------------------------------------------------------

    // Key A, 3 typed, key B: with or without Enter, line A has 3 and line B 1.
    void cantidadDeLaUltimaLinea_data() {
        QTest::addColumn<bool>("conEnter");
        QTest::newRow("sin Enter") << false;
        QTest::newRow("con Enter") << true;
    }
    void cantidadDeLaUltimaLinea() {
        QFETCH(bool, conEnter);
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        sAlmacen = "01";
        Producto(e, "01", 10, "HAMBURGUESA CLASICA", 1234.5, 0, 1, 7);
        Producto(e, "01", 11, "FICHA", 2, 2, 0, 0);
        Tecla(e, 1, 10);
        Tecla(e, 14, 11);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        Pulsar(&f, Qt::Key_F1);
        QVERIFY(f.bVentaIniciada);
        QCOMPARE(f.lblTipo->text(), QString("C/VUELTO"));
        QCOMPARE(f.iTipoVenta, 5);
        QVERIFY(!f.cmdTecla[45]->isEnabled());
        QVERIFY(!f.cmdTecla[46]->isEnabled());
        QVERIFY(f.txtCantidad->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f.txtCantidad);
        QCOMPARE(f.txtCantidad->text(), QString("1"));
        QCOMPARE(f.txtCantidad->selectedText(), QString("1"));
        QCOMPARE(f.lblProducto->text(), QString("HAMBURGUESA   1,234.50"));

        Teclear(&f, "3");
        QCOMPARE(f.txtCantidad->text(), QString("3"));
        if (conEnter) {
            Pulsar(&f, Qt::Key_Return);
            QCOMPARE(f.lblSubtotal->text(), QString("Sub:      3,703.50"));
            QCOMPARE(f.aDetalle[0].nCantidad, 3);
        }
        Pulsar(&f, Qt::Key_F2, Qt::ShiftModifier);  // key 14

        QCOMPARE(int(f.aDetalle.size()), 2);
        const DetalleVenta& a = f.aDetalle[0];
        const DetalleVenta& b = f.aDetalle[1];
        QCOMPARE(a.nProdCode, 10);
        QCOMPARE(a.nCantidad, 3);
        QCOMPARE(a.sProdDesc, QString("DESCRIPCION HAMBURGUESA CLASICA"));
        QCOMPARE(a.sAlmacen, QString("01"));
        QCOMPARE(a.sTipo, QString("NO"));
        QCOMPARE(a.servicio, Servicio::Si);
        QCOMPARE(a.nPuntos, 7);
        QCOMPARE(b.nProdCode, 11);
        QCOMPARE(b.nCantidad, 1);
        QCOMPARE(b.sTipo, QString("PTOS"));
        QCOMPARE(b.servicio, Servicio::No);
        QVERIFY(b.nDscto.EsCero());
        QCOMPARE(f.iTotalVenta, Soles::Centimos(3 * 123450 + 200));
        QCOMPARE(f.lblTotal->text(), QString("TOT:      3,705.50"));
        QCOMPARE(f.lblSubtotal->text(), QString("Sub:          2.00"));
        QCOMPARE(f.lblProducto->text(), QString("FICHA             2.00"));
        QCOMPARE(f.txtCantidad->text(), QString("1"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // The quantity box emptied and left by Tab: the last line keeps 0
        // and stays (it sells nothing; the next key and the recording refuse
        // it), without a word.
        f.txtCantidad->clear();
        Pulsar(&f, Qt::Key_Tab);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(f.txtCantidad->text(), QString("0"));
        QCOMPARE(int(f.aDetalle.size()), 2);
        QCOMPARE(f.aDetalle[1].nCantidad, 0);
        QCOMPARE(f.lblSubtotal->text(), QString("Sub:          0.00"));
        QCOMPARE(f.lblTotal->text(), QString("TOT:      3,703.50"));
    }

    // A quantity box that holds no quantity to sell (typed or pasted) is
    // told where it is typed, at Enter or on leaving it by Tab, and adds no
    // line on the next key and stores no sale; the cashier is told once,
    // naming the box, and is back on it. A fraction of a unit, typed or
    // pasted, is refused too: never rounded up, never read as 15.
    void cantidadesRechazadas_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("paso");  // "tecla" (the next key), "grabar" (Ctrl+Enter), "enter" or "tab"
        QTest::addColumn<bool>("tecleada");
        QTest::addColumn<QString>("mensaje");
        const QString rango = QString::fromUtf8("Cantidad: ingrese un número entre 1 y 9,999,999.");
        // Typed as well as pasted: no key is dropped, so "1e1" is never 11
        // nor "-5" 5.
        for (const char* malo :
             {"", "0", "-5", "+5", "0.4", "1e20", "1e1", "1e3", "abc", "nan", "99999999999", "1.000,00"}) {
            for (const bool tecleada : {false, true}) {
                if (tecleada && !*malo) continue;
                const char* como = tecleada ? "tecleada" : "pegada";
                for (const char* paso : {"tecla", "grabar", "enter", "tab"}) {
                    // Nothing, or 0, leaves the line at 0 where it is typed.
                    const bool alTeclear = QString(paso) == "enter" || QString(paso) == "tab";
                    if (alTeclear && (QString(malo).isEmpty() || QString(malo) == "0")) continue;
                    QTest::addRow("%s '%s' %s", paso, malo, como)
                        << QString(malo) << QString(paso) << tecleada << rango;
                }
            }
        }
        const QString fraccion =
            QString::fromUtf8("Cantidad: se venden unidades enteras. Ingrese un número entero entre 1 y 9,999,999.");
        // A comma that may be a decimal one: "1,000" is never a thousand.
        const QString comas = QString::fromUtf8("Cantidad: ingrese un número entero entre 1 y 9,999,999, sin comas.");
        for (const char* paso : {"tecla", "grabar", "enter", "tab"})
            for (const bool tecleada : {false, true}) {
                const char* como = tecleada ? "tecleada" : "pegada";
                QTest::addRow("%s '1.5' %s", paso, como) << "1.5" << QString(paso) << tecleada << fraccion;
                for (const char* coma : {"1,000", "1,2", "10,000,000"})
                    QTest::addRow("%s '%s' %s", paso, coma, como) << coma << QString(paso) << tecleada << comas;
            }
    }
    void cantidadesRechazadas() {
        QFETCH(QString, cantidad);
        QFETCH(QString, paso);
        QFETCH(bool, tecleada);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        sAlmacen = "01";
        Producto(e, "01", 10, "GASEOSA", 3.5);
        Tecla(e, 1, 10);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Pulsar(&f, Qt::Key_F1);
        if (tecleada) {
            f.txtCantidad->selectAll();
            Teclear(&f, cantidad);
        } else {
            f.txtCantidad->setText(cantidad);
        }
        QCOMPARE(f.txtCantidad->text(), cantidad);
        if (paso == "grabar") Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        else if (paso == "enter") Pulsar(&f, Qt::Key_Return);
        else if (paso == "tab") Pulsar(&f, Qt::Key_Tab);
        else Pulsar(&f, Qt::Key_F1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(f.grabaciones, 0);
        QCOMPARE(int(f.aDetalle.size()), 1);
        QCOMPARE(f.aDetalle[0].nCantidad, 1);  // as it was: never a figure made of the text
        QCOMPARE(f.iTotalVenta, Soles::Centimos(350));
        QCOMPARE(f.lblTotal->text(), QString("TOT:          3.50"));
        QCOMPARE(QApplication::focusWidget(), f.txtCantidad);
        QCOMPARE(f.txtCantidad->selectedText(), f.txtCantidad->text());
        // A quantity typed over it (the refused text is selected) is taken
        // at Enter, without a word.
        e.mensajes.Limpiar();
        Teclear(&f, "2");
        Pulsar(&f, Qt::Key_Return);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("|")));
        QCOMPARE(f.aDetalle[0].nCantidad, 2);
        QCOMPARE(f.lblTotal->text(), QString("TOT:          7.00"));
    }

    void clasesDeLinea_data() {
        QTest::addColumn<QVariant>("canje");
        QTest::addColumn<QVariant>("servicio");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("conServicio");
        QTest::newRow("canje 0") << QVariant(0) << QVariant(0) << "NO"
                                 << "NO";
        QTest::newRow("canje 1") << QVariant(1) << QVariant(1) << "VNTA"
                                 << "SI";
        QTest::newRow("canje 2") << QVariant(2) << QVariant(2) << "PTOS"
                                 << "SI";
    }
    void clasesDeLinea() {
        QFETCH(QVariant, canje);
        QFETCH(QVariant, servicio);
        QFETCH(QString, tipo);
        QFETCH(QString, conServicio);
        EstacionPrueba e;
        sAlmacen = "01";
        Producto(e, "01", 5, "X", 1, canje, servicio);
        VentaRapida v;
        QVERIFY(v.CapturaDatosProducto(5, ""));
        QCOMPARE(v.aDetalle[0].sTipo, tipo);
        QCOMPARE(QString(v.aDetalle[0].ConServicio() ? "SI" : "NO"), conServicio);
    }

    // A key without a product, a product gone since the screen loaded, and a
    // quantity that does not fit: the sale stays as it was.
    void teclasSinProducto() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        sAlmacen = "01";
        Producto(e, "01", 10, "GASEOSA", 3.5);
        Producto(e, "01", 11, "CHOCOLATE", 4);
        Tecla(e, 1, 10);
        Tecla(e, 2, 11);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        Pulsar(&f, Qt::Key_F5);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Este botón no tiene un producto asignado")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QCOMPARE(e.mensajes.mostrados[0].botones, Botones::Aceptar);
        QVERIFY(!f.bVentaIniciada);
        QVERIFY(f.cmdTecla[45]->isEnabled());
        QVERIFY(f.lblTipo->text().isEmpty());

        e.mensajes.Limpiar();
        e.Ejecutar(cnnLocal, "DELETE FROM Producto WHERE cProdCode = 11");
        Pulsar(&f, Qt::Key_F1);
        Pulsar(&f, Qt::Key_F2);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{
                     QString::fromUtf8("El producto asignado no existe. Actualice la configuración de este botón.")});
        QCOMPARE(int(f.aDetalle.size()), 1);
        QCOMPARE(f.iTotalVenta, Soles::Centimos(350));

        // Past the one bound of a sale: the box and its range, as the full
        // register tells it; the line is not added.
        e.mensajes.Limpiar();
        f.txtCantidad->setFocus();
        f.txtCantidad->selectAll();
        Teclear(&f, "99999999999");
        Pulsar(&f, Qt::Key_F1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Cantidad: ingrese un número entre 1 y 9,999,999.")});
        QCOMPARE(int(f.aDetalle.size()), 1);
        // A quantity within its range that takes the total past the bound.
        e.mensajes.Limpiar();
        f.txtCantidad->setFocus();
        f.txtCantidad->selectAll();
        Teclear(&f, "3000000");
        Pulsar(&f, Qt::Key_F1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Cantidad: con ese valor el importe pasa de 9,999,999.99. Ingrese un "
                                               "valor menor.")});
        QCOMPARE(int(f.aDetalle.size()), 1);
    }

    // ---- function keys ----------------------------------------------------------

    void teclasDeFuncion() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        sAlmacen = "01";
        Producto(e, "01", 10, "GASEOSA", 3.5);
        Tecla(e, 1, 10);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        // Without a sale: storing and the sale type do nothing; the void and
        // the withdrawal open their screens; the reprint key, without its
        // screen, has no stored ticket to print yet.
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.grabaciones, 0);
        Pulsar(&f, Qt::Key_S, Qt::ControlModifier);
        Pulsar(&f, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Pantallas::Abiertas(), (QStringList{"frmAnulaTransaccion", "frmPago"}));
        e.mensajes.Limpiar();
        QTest::mouseClick(f.cmdTecla[42], Qt::LeftButton);
        QCOMPARE(Pantallas::Abiertas(), (QStringList{"frmAnulaTransaccion", "frmPago"}));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{"No hay un ticket grabado para volver a imprimir."});
        // Once the reprint screen is part of the station, the key opens it.
        Pantallas::Registrar("frmReimpresion", [](QWidget*) {});
        QTest::mouseClick(f.cmdTecla[42], Qt::LeftButton);
        QCOMPARE(Pantallas::Abiertas().last(), QString("frmReimpresion"));
        Pantallas::Abiertas().clear();
        e.mensajes.Limpiar();

        // During a sale Ctrl+S and Ctrl+X do nothing.
        Pulsar(&f, Qt::Key_F1);
        Pulsar(&f, Qt::Key_S, Qt::ControlModifier);
        Pulsar(&f, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(Pantallas::Abiertas().isEmpty());

        // A RUC of 10 digits, or of 11 whose check digit does not match,
        // blocks storing; a valid one and none let it through.
        f.txtRUC->setFocus();
        Teclear(&f, "2012345678");
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("El RUC debe poseer 11 dígitos")});
        f.txtRUC->setFocus();
        Teclear(&f, "9");
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("El RUC 20123456789 no es válido: su último dígito no "
                                                        "corresponde a los anteriores. Revise el número."));
        QCOMPARE(f.grabaciones, 0);
        f.txtRUC->setFocus();
        Pulsar(&f, Qt::Key_Backspace);
        Teclear(&f, "6");
        Pulsar(&f, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(f.grabaciones, 1);
        f.txtRUC->clear();
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.grabaciones, 2);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 2);

        // Ctrl+Z cancels: boxes and labels emptied, keys back, type 5.
        f.txtTarjeta->setText("00000123");
        f.txtCliente->setText("ALGUIEN");
        Pulsar(&f, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!f.bVentaIniciada);
        QCOMPARE(int(f.aDetalle.size()), 0);
        QCOMPARE(f.iTipoVenta, 5);
        for (QLineEdit* caja : {f.txtTarjeta, f.txtCliente, f.txtRUC, f.txtCantidad}) QVERIFY(caja->text().isEmpty());
        for (QLabel* l : {f.lblProducto, f.lblSubtotal, f.lblTotal, f.lblTipo}) QVERIFY(l->text().isEmpty());
        QVERIFY(f.cmdTecla[45]->isEnabled());
        QVERIFY(f.cmdTecla[46]->isEnabled());
        // Nothing of the cancelled sale can be stored or handed over.
        Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.grabaciones, 2);

        // Ctrl+L, Ctrl+R and Ctrl+C move the focus.
        Pulsar(&f, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.txtTarjeta);
        Pulsar(&f, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.txtRUC);
        Pulsar(&f, Qt::Key_F1);
        f.txtRUC->setFocus();
        Pulsar(&f, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.txtCantidad);
        QCOMPARE(f.txtCantidad->selectedText(), QString("1"));
    }

    // Space hands the sale over, except while the customer-name box has the
    // focus: there it is typed.
    void espacioYCajaDeNombre() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtCliente->setFocus();
        QVERIFY(!f.cmdCambio->isEnabled());
        Teclear(&f, "ANA MARIA");
        QCOMPARE(f.txtCliente->text(), QString("ANA MARIA"));
        QVERIFY(Pantallas::Abiertas().isEmpty());
        f.txtRUC->setFocus();
        QVERIFY(f.cmdCambio->isEnabled());
        Pulsar(&f, Qt::Key_Space);
        QCOMPARE(Pantallas::Abiertas(), QStringList{"frmCajaRegistradoraFull"});
        QVERIFY(f.txtRUC->text().isEmpty());
    }

    // ---- sale types and hand-over ------------------------------------------------

    // CASH -> VOUCHER -> C/VUELTO -> CASH; without today's rate VOUCHER goes
    // back to CASH with the rate message.
    void tiposDeVenta() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        sAlmacen = "01";
        nTipoCambio = 0;
        Producto(e, "01", 10, "GASEOSA", 3.5);
        Tecla(e, 1, 10);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Pulsar(&f, Qt::Key_F1);
        QCOMPARE(f.lblTipo->text(), QString("C/VUELTO"));
        f.txtRUC->setEnabled(false);
        const QList<QPair<int, QString>> pasos{{1, "CASH"}, {2, "VOUCHER"}, {1, "CASH"}, {2, "VOUCHER"}};
        for (const auto& paso : pasos) {
            Pulsar(&f, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(f.iTipoVenta, paso.first);
            QCOMPARE(f.lblTipo->text(), paso.second);
        }
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Para registrar ventas en dólares debe registrar el tipo de cambio")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QCOMPARE(f.lblTipo->font().pointSize(), 18);
        QVERIFY(f.txtRUC->isEnabled());
        nTipoCambio = 3.4;
        Pulsar(&f, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.iTipoVenta, 5);
        QCOMPARE(f.lblTipo->text(), QString("C/VUELTO"));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
    }

    // Space hands the sale over to the full register and closes the quick one.
    void traspasoAlRegistroCompleto() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        RegistrarFullPrueba();
        sAlmacen = "01";
        Producto(e, "01", 10, "GASEOSA", 3.5, 1, 1, 3);
        Producto(e, "01", 11, "FICHA", 2);
        e.Ejecutar(cnnLocal, "UPDATE Producto SET cCodCatalogo = 'CAT-10' WHERE cProdCode = 10");
        Tecla(e, 1, 10);
        Tecla(e, 2, 11);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Pulsar(&f, Qt::Key_F1);
        Teclear(&f, "2");
        Pulsar(&f, Qt::Key_F2);
        f.txtTarjeta->setText("00000123");
        f.txtCliente->setText("00000123 - PEREZ JUAN");
        f.txtRUC->setText("20123456786");
        f.txtCantidad->setFocus();
        Pulsar(&f, Qt::Key_Space);
        QCOMPARE(Full().veces, 1);
        QVERIFY(!Full().cajaVisible);
        QVERIFY(!f.isVisible());
        const TraspasoCajaFull& t = Full().traspaso;
        QVERIFY(t.bSincronizaPantalla);
        QCOMPARE(t.nProducto, 2);
        QCOMPARE(t.iTipoVenta, 1);  // C/VUELTO
        QCOMPARE(t.txtTarjeta, QString("00000123"));
        QCOMPARE(t.txtNombres, QString("00000123 - PEREZ JUAN"));
        QCOMPARE(int(t.aLineas.size()), 2);
        const DetalleVenta& a = t.aLineas[0].linea;
        QCOMPARE(a.nProdCode, 10);
        QCOMPARE(t.aLineas[0].sCatalogo, QString("CAT-10"));
        QCOMPARE(a.sProdDesc, QString("DESCRIPCION GASEOSA"));
        QCOMPARE(a.nCantidad, 2);
        QCOMPARE(a.nPrecio, Soles::Centimos(350));
        QVERIFY(a.nDscto.EsCero());
        QCOMPARE(a.Importe(), Soles::Centimos(700));
        QCOMPARE(a.sTipo, QString("VNTA"));
        QCOMPARE(a.nPuntos, 3);
        QCOMPARE(a.servicio, Servicio::Si);
        QCOMPARE(t.aLineas[1].linea.nProdCode, 11);
        QCOMPARE(t.aLineas[1].sCatalogo, QString());
        QCOMPARE(t.aLineas[1].linea.nCantidad, 1);
        QCOMPARE(t.aLineas[1].linea.sTipo, QString("NO"));
        QCOMPARE(t.aLineas[1].linea.servicio, Servicio::No);
        // Nothing stays pending for the next opening.
        QVERIFY(!TomarTraspasoCajaFull().bSincronizaPantalla);

        // A VOUCHER sale keeps its type; no sale hands nothing over.
        CajaPrueba g;
        g.show();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        Pulsar(&g, Qt::Key_F2);
        Pulsar(&g, Qt::Key_A, Qt::ControlModifier);
        Pulsar(&g, Qt::Key_A, Qt::ControlModifier);
        Pulsar(&g, Qt::Key_Space);
        QCOMPARE(Full().traspaso.iTipoVenta, 2);
        // A last line whose quantity box was emptied (0) sells nothing: only
        // the lines sold go over.
        CajaPrueba cero;
        cero.show();
        QVERIFY(QTest::qWaitForWindowActive(&cero));
        Pulsar(&cero, Qt::Key_F1);
        Pulsar(&cero, Qt::Key_F2);
        cero.txtCantidad->clear();
        Pulsar(&cero, Qt::Key_Space);
        QCOMPARE(Full().traspaso.nProducto, 1);
        QCOMPARE(int(Full().traspaso.aLineas.size()), 1);
        QCOMPARE(Full().traspaso.aLineas[0].linea.nProdCode, 10);
        CajaPrueba h;
        h.show();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        Pulsar(&h, Qt::Key_Space);
        QCOMPARE(Full().veces, 4);
        QVERIFY(!h.isVisible());
        QVERIFY(!Full().traspaso.bSincronizaPantalla);
        QCOMPARE(int(Full().traspaso.aLineas.size()), 0);
    }

    void filtrosDeTeclas() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtLocal->setFocus();
        Teclear(&f, "3");
        QVERIFY(f.txtLocal->text().isEmpty());
        Teclear(&f, "2");
        QCOMPARE(f.txtLocal->text(), QString("2"));
        f.txtTarjeta->setFocus();
        Teclear(&f, "12a3");
        QCOMPARE(f.txtTarjeta->text(), QString("123"));
        f.txtRUC->setFocus();
        Teclear(&f, "20-1x");
        QCOMPARE(f.txtRUC->text(), QString("201"));
    }

    // ---- the system-date check --------------------------------------------------

    void fechaInvalidaAlAbrir() {
        EstacionPrueba e;
        ControlPrograma control;
        control.fechaValida = false;
        Pantallas::RegistrarTodas();
        // Should the register be shown anyway, close it so the test ends.
        bool mostrada = false;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                mostrada = true;
                w->close();
            }
        });
        vigia.start(20);
        QVERIFY(Pantallas::Abrir("frmCajaRegistradora"));
        QVERIFY(!mostrada);
        QCOMPARE(control.finales, 1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QCOMPARE(e.mensajes.mostrados[0].texto,
                 QString("La fecha del sistema no puede ser posterior a al ultima operacion realizada...Verifique!!"));
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Mensaje"));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
    }

    void fechaInvalidaEnUnaTecla() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        sAlmacen = "01";
        Producto(e, "01", 10, "GASEOSA", 3.5);
        Tecla(e, 1, 10);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Ctrl+F5 (a key number without a button) only runs the check.
        const int antes = control.comprobaciones;
        Pulsar(&f, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(control.comprobaciones, antes + 1);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());

        control.fechaValida = false;
        Pulsar(&f, Qt::Key_F1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{"La fecha del sistema no puede ser posterior a al ultima operacion "
                                                  "realizada...Verifique!!\nEl sistema se cerrara!!!"});
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Mensaje"));
        QCOMPARE(int(f.aDetalle.size()), 0);
        QVERIFY(f.bFinPrograma);
        QCOMPARE(control.finales, 1);
        QVERIFY(!f.isVisible());
    }

    // Opened by name (the Operaciones menu): a modal register, closed by Salir.
    void abiertaPorNombre() {
        EstacionPrueba e;
        ControlPrograma control;
        CentralesSQLite(e);
        Pantallas::RegistrarTodas();
        QString abierta;
        bool modal = false;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<frmCajaRegistradora*>(QApplication::activeModalWidget())) {
                abierta = w->objectName();
                modal = w->isModal();
                QTest::mouseClick(w->cmdSalir, Qt::LeftButton);
            }
        });
        vigia.start(20);
        QVERIFY(Pantallas::Abrir("frmCajaRegistradora"));
        QCOMPARE(abierta, QString("frmCajaRegistradora"));
        QVERIFY(modal);
        QCOMPARE(control.finales, 0);
    }

    // ---- card, premises and points rule -------------------------------------------

    void tarjetas_data() { FilasMotores(); }
    void tarjetas() {
        const Motor m = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        ControlPrograma control;
        QVERIFY(e.CrearCentrales(m));
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        BaseClientes(e, cli);
        e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (500, 10, 2)");
        const QDateTime hoy(QDate(2026, 12, 12), QTime(0, 0));
        Cliente(e, cli, 123, 1, "PEREZ LOPEZ", "JUAN", "00000123", 1, hoy);         // expires today
        Cliente(e, cli, 124, 1, "SALAS", "ROSA", "00000124", 1, hoy.addDays(-1));   // expired
        Cliente(e, cli, 125, 1, "VEGA", "LUIS", "00000125", 0, hoy.addYears(1));    // inactive
        Cliente(e, cli, 200, 1, "ROJAS", "ANA", "00000200", 1, hoy.addYears(1));    // same card,
        Cliente(e, cli, 200, 2, "ROJAS", "PEDRO", "00000200", 1, hoy.addYears(1));  // two premises
        objDBAdmin.CerrarBD(cli);

        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Points rule from the customer database, copied locally.
        QCOMPARE(nImpoMaxi, 500.0);
        QCOMPARE(nPuntImpo, 10.0);
        QCOMPARE(nPuntCant, 2.0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nPuntImpo FROM Regla_Punto").toInt(), 10);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nPuntCant FROM Regla_Punto").toInt(), 2);
        QVERIFY(!bConectadoCliente);
        // Premises list from the customer database, hidden until needed.
        QCOMPARE(f.dcbLocal->count(), 2);
        QCOMPARE(f.dcbLocal_BoundValue(), -1);
        QVERIFY(!f.dcbLocal->isVisible());

        // Card 123 with premises 1.
        f.txtTarjeta->setFocus();
        Teclear(&f, "123");
        f.txtLocal->setFocus();
        Teclear(&f, "1");
        Pulsar(&f, Qt::Key_Return);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(f.txtTarjeta->text(), QString("00000123"));
        QCOMPARE(f.txtCliente->text(), QString("00000123 - PEREZ LOPEZ JUAN"));
        QVERIFY(!f.txtCliente->isEnabled());
        QCOMPARE(f.sNombreCliente, QString("PEREZ LOPEZ JUAN"));
        QCOMPARE(f.txtLocal->text(), QString("1"));
        QCOMPARE(f.dcbLocal_BoundValue(), 1);

        // The same card limited to premises 2: no such card there.
        f.txtLocal->setFocus();
        f.txtLocal->selectAll();
        Teclear(&f, "2");
        Pulsar(&f, Qt::Key_Return);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("El Código de cliente no existe o la Tarjeta se encuentra Inactiva ")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QVERIFY(f.txtTarjeta->text().isEmpty());
        QVERIFY(f.txtCliente->text().isEmpty());
        QVERIFY(f.txtLocal->text().isEmpty());
        QVERIFY(f.sNombreCliente.isEmpty());
        QVERIFY(f.txtCliente->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f.txtTarjeta);

        // Expired and inactive cards are not found.
        for (const char* tarjeta : {"124", "125"}) {
            e.mensajes.Limpiar();
            f.txtTarjeta->setText(tarjeta);
            f.txtTarjeta->setFocus();
            Pulsar(&f, Qt::Key_Return);
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.mostrados.size(), 1);
            QVERIFY(f.txtTarjeta->text().isEmpty());
        }

        // Card 0: the name box is opened and emptied, nothing is asked.
        e.mensajes.Limpiar();
        f.txtCliente->setText("X");
        DeshabilitarControlPrueba(f.txtCliente);
        f.txtTarjeta->setText("000");
        f.txtTarjeta->setFocus();
        Pulsar(&f, Qt::Key_Return);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(f.txtCliente->isEnabled());
        QVERIFY(f.txtCliente->text().isEmpty());
        QVERIFY(f.txtTarjeta->text().isEmpty());

        // A card on file for two customers: the premises list shows and the
        // customer search opens with both listed; the chosen one is written
        // back into the card, customer and premises boxes and the list.
        f.sNombreCliente = "PEREZ LOPEZ JUAN";  // left by an earlier sale
        f.txtTarjeta->setText("200");
        f.txtTarjeta->setFocus();
        QStringList listados;
        bool visto = false;
        AlAbrirseModal<frmBusquedaArticulos>(
            [&](frmBusquedaArticulos* d) {
                QVERIFY(f.bBusquedaVisible);
                for (int i = 0; i < d->lvwListado->topLevelItemCount(); ++i)
                    listados << d->lvwListado->topLevelItem(i)->text(2);
                for (int i = 0; i < d->lvwListado->topLevelItemCount(); ++i)
                    if (d->lvwListado->topLevelItem(i)->text(1) == "2")
                        d->lvwListado->setCurrentItem(d->lvwListado->topLevelItem(i));
                QTest::mouseClick(d->cmdSeleccionar, Qt::LeftButton);
            },
            &visto);
        Pulsar(&f, Qt::Key_Return);
        QVERIFY(visto);
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        listados.sort();
        QCOMPARE(listados, (QStringList{"ROJAS ANA", "ROJAS PEDRO"}));
        QVERIFY(!f.bBusquedaVisible);
        MostrarAvisosDebidos();
        QVERIFY(!e.mensajes.Ultimo().startsWith(QString::fromUtf8("El Código de cliente")));
        QVERIFY(f.dcbLocal->isVisible());
        QVERIFY(f.lblLocal->isVisible());
        QVERIFY(!f.txtCliente->isEnabled());
        QCOMPARE(f.txtTarjeta->text(), QString("00000200"));
        QCOMPARE(f.txtCliente->text(), QString("ROJAS PEDRO"));
        QCOMPARE(f.txtLocal->text(), QString("2"));
        QCOMPARE(f.dcbLocal_BoundValue(), 2);
        // The ticket names the customer chosen, not the earlier sale's.
        QCOMPARE(f.sNombreCliente, QString("ROJAS PEDRO"));

        // Choosing a premises in the list names that premises' customer.
        f.sNombreCliente.clear();
        f.dcbLocal->setCurrentIndex(f.dcbLocal->findData(2));
        emit f.dcbLocal->activated(f.dcbLocal->currentIndex());
        QCOMPARE(f.txtCliente->text(), QString("ROJAS PEDRO"));
        QCOMPARE(f.sNombreCliente, QString("ROJAS PEDRO"));

        // An empty card box empties the name and the list's choice.
        f.txtTarjeta->clear();
        f.txtTarjeta->setFocus();
        Pulsar(&f, Qt::Key_Return);
        QVERIFY(f.txtCliente->text().isEmpty());
        QCOMPARE(f.dcbLocal_BoundValue(), -1);

        // The two-customer search left with "Cancelar": no name of anybody.
        f.sNombreCliente = "PEREZ LOPEZ JUAN";
        f.txtLocal->clear();
        f.txtTarjeta->setText("200");
        f.txtTarjeta->setFocus();
        visto = false;
        AlAbrirseModal<frmBusquedaArticulos>(
            [](frmBusquedaArticulos* d) { QTest::mouseClick(d->cmdSalir, Qt::LeftButton); }, &visto);
        Pulsar(&f, Qt::Key_Return);
        QVERIFY(visto);
        QVERIFY(f.sNombreCliente.isEmpty());
        QVERIFY(f.txtCliente->text().isEmpty());
    }

    // The customer database down: the rule comes from the local copy, the
    // card look-up finds nothing without a second message, and the sale goes
    // on.
    void baseDeClientesCaida() {
        EstacionPrueba e;
        ControlPrograma control;
        sAlmacen = "01";
        sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + e.carpeta() + "/NoExiste.db";
        e.Ejecutar(cnnLocal, "UPDATE Regla_Punto SET nImpoMaxi = 300, nPuntImpo = 20, nPuntCant = 1");
        Producto(e, "01", 10, "GASEOSA", 3.5);
        Tecla(e, 1, 10);
        CajaPrueba f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo conectar a la Base de Datos Cliente."));
        QVERIFY(bModoFueraLinea);
        QCOMPARE(nPuntImpo, 20.0);
        QCOMPARE(nPuntCant, 1.0);
        QCOMPARE(nImpoMaxi, 300.0);
        QCOMPARE(f.dcbLocal->count(), 0);

        e.mensajes.Limpiar();
        f.txtTarjeta->setFocus();
        Teclear(&f, "123");
        Pulsar(&f, Qt::Key_Return);
        // Offline: no new connection attempt and no second message (the
        // opening told it), no statement shown to the cashier.
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(f.txtTarjeta->text(), QString("00000123"));
        QVERIFY(f.txtCliente->isEnabled());

        e.mensajes.Limpiar();
        Pulsar(&f, Qt::Key_F1);
        QCOMPARE(int(f.aDetalle.size()), 1);
        QCOMPARE(f.iTotalVenta, Soles::Centimos(350));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

private:
    static void DeshabilitarControlPrueba(QWidget* w) { w->setEnabled(false); }
};

QTEST_MAIN(TestCajaRegistradora)
#include "test_cajaregistradora.moc"
