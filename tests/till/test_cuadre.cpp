// The till reconciliation "Cuadre del Día" on the offscreen platform: the
// real window in both modes over small sets of open rows, the counted cash
// typed, then the stored lines, the closing's state and the bytes of both
// print files read back.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "MontosTecleados.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Version.h"
#include "till/CuadreCaja.h"
#include "till/frmCuadre.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {

// An Operacion row with the columns given.
void Operacion(EstacionPrueba& e, const QVariantMap& columnas) {
    QVariantMap c{{"cOperFlagAbierto", 1}, {"cOperFlagAnula", 0}, {"cOperCodeAnula", 0}};
    for (auto it = columnas.begin(); it != columnas.end(); ++it) c[it.key()] = it.value();
    QStringList marcas;
    for (int i = 0; i < c.size(); ++i) marcas << "?";
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (" + c.keys().join(", ") + ") VALUES (" + marcas.join(", ") + ")",
               c.values());
}

void Apertura(EstacionPrueba& e, double soles, double dolares) {
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET nImporApertSol = ?, nImporApertDol = ?", {soles, dolares});
}

QStringList Fila(QTreeWidget* l, int i) {
    QStringList r;
    for (int c = 0; c < l->columnCount(); ++c) r << l->topLevelItem(i)->text(c);
    return r;
}

// A station whose two printers print files with the paper cut, each to a
// file of the work folder, at the closing's reconciliation step.
struct Cierre {
    EstacionPrueba& e;
    QString principal, alterna;
    explicit Cierre(EstacionPrueba& est) : e(est) {
        principal = QDir(e.carpetaTrabajo()).filePath("principal.prn");
        alterna = QDir(e.carpetaTrabajo()).filePath("alterna.prn");
        sCaja = "03";
        sImpresora = "TICKETERA";
        sImpresoraAlterna = "ALTERNA";
        nFlagCortaPapel = 1;
        nFlagCortaPapelALT = 1;
        e.impresion.puertos["TICKETERA"] = principal;
        e.impresion.puertos["ALTERNA"] = alterna;
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 4, PuertoPrinter = ?", {principal});
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
        objVersion = {2, 0, 4};
    }
    int Estado() { return e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(); }
    QStringList Guardadas() {
        return e.Columna(cnnLocal,
                         "SELECT dCuadreID || '|' || dCuadreLinea || '|' || dCuadreDetalle FROM CUADRE_CAJA "
                         "ORDER BY dCuadreID, dCuadreLinea");
    }
};

// The printout as the print-file route sends it.
QByteArray Impreso(const QString& texto) {
    QByteArray r = QByteArray("\x1b\x40\r\n") + TextoParaImpresora(QString(texto).replace("\n", "\r\n")) + "\r\n";
    for (int i = 0; i < 4; ++i) r += "\r\n\r\n";
    return r + QByteArray("\x1d\x56\x01", 3) + "\r\n";
}

void Teclear(QLineEdit* caja, const QString& texto) {
    caja->setFocus();
    caja->clear();
    QTest::keyClicks(caja, texto);
}

// An opening of 100 S/ and a cash sale of 1,200 S/, reconciled in closing
// mode with the counted cash typed and "Cerrar Caja" pressed: whether the
// reconciliation was stored and its window closed.
bool CerrarConContado(EstacionPrueba& e, const QString& contado) {
    Apertura(e, 100, 0);
    Operacion(e, {{"cOperCode", 1},
                  {"cProdCode", 0},
                  {"cOperTipo", 1},
                  {"cDocTipo", "02"},
                  {"nMontoSoles", 1200},
                  {"nProdPrecUnit", 0}});
    frmCuadre f;
    f.Inicio(1);
    f.show();
    if (!QTest::qWaitForWindowActive(&f)) return false;
    Teclear(f.txtCaja[0], contado);
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    return !f.isVisible() && f.bCuadreGrabado;
}

// A day with every kind of open row the reconciliation reads: cash,
// card and mixed sales, a factura paid in dollars, voided sales and lines,
// a product void, a settled liquidation, liquidations in cash and by card,
// an O/C paid in cash, withdrawals (one voided), closed rows, a row missing
// its price, a blank card issuer, a product the catalogue lacks, and the
// advance-sale payments, orders and notes in every state.
void DiaCompleto(EstacionPrueba& e) {
    Apertura(e, 250.5, 40);
    for (const char* almacen : {"01", "02"})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cCodCatalogo) VALUES (?, 10, 'GASEOSA', "
                   "'C2')",
                   {almacen});
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cCodCatalogo) VALUES ('01', 11, 'HELADO', 'C1'), "
        "('01', 12, 'TORTA', 'C0')");
    // cOperCode, cOperTipo, cDocTipo, cProdCode, nProdCant, nProdPrecUnit,
    // nDscto, nMontoSoles, nMontoDolares, nVueltoDolares, cEmisor,
    // cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto.
    const QVariant n;
    const QList<QVariantList> filas{
        {1, 1, "02", 10, 2, 3.5, 0, 0, 0, 0, "", 0, 0, 1},     // cash boleta
        {1, 1, "02", 0, 1, -3, 0, 10, 0, 0, "", 0, 0, 1},      // its payment, change back
        {2, 1, "01", 11, 1, 25.9, 0, 0, 0, 0, "", 0, 0, 1},    // factura
        {2, 1, "01", 0, 1, 0, 0, 0, 10, 2.5, "", 0, 0, 1},     // paid in dollars
        {3, 2, "02", 12, 3, 7.3, -10, 0, 0, 0, "", 0, 0, 1},   // card sale, a discount
        {3, 2, "02", 10, 1, 3.5, 5, 0, 0, 0, "", 0, 0, 1},     // and a surcharge
        {3, 2, "02", 0, 1, 0, 0, 0, 0, 0, "VI", 0, 0, 1},      // its payment
        {4, 1, "02", 11, 2, 25.9, 0, 0, 0, 0, "", 0, 0, 1},    // cash sale paid in part
        {4, 1, "02", 0, 1, 0, 0, 20, 0, 0, "", 0, 0, 1},       // in cash
        {4, 1, "02", 0, 1, 0, 0, 31.8, 0, 0, "MC", 0, 0, 1},   // and by card
        {5, 1, "02", 10, 4, 3.5, 0, 0, 0, 0, "", 1, 0, 1},     // a voided sale
        {5, 1, "02", 0, 1, 0, 0, 14, 0, 0, "", 1, 0, 1},       //
        {6, 2, "02", 12, 1, 7.3, 0, 0, 0, 0, "", 0, 3, 1},     // a card line voided
        {7, 4, "02", 10, 1, 3.5, 0, 0, 0, 0, "", 0, 0, 1},     // a product void
        {8, 3, "02", 0, 1, 0, 0, 45, 5, 0, "", 0, 0, 1},       // a settled liquidation
        {9, 1, "14", 0, 1, -2, 0, 60, 0, 0, "", 0, 0, 1},      // a liquidation in cash
        {10, 2, "14", 0, 1, 0, 0, 80, 0, 0, "", 0, 0, 1},      // and by card
        {11, 1, "10", 0, 1, 0, 0, 12, 1.5, 0.5, "", 0, 0, 1},  // an O/C in cash
        {12, 5, n, 0, 1, 40, 0, 0, 0, 0, "", 0, 0, 1},         // a withdrawal
        {13, 5, n, 0, 1, 15, 0, 0, 0, 0, "", 1, 0, 1},         // one voided
        {14, 1, "02", 10, 9, 3.5, 0, 0, 0, 0, "", 0, 0, 0},    // closed rows
        {14, 1, "02", 0, 1, 0, 0, 999, 0, 0, "", 0, 0, 0},     //
        {15, 1, "02", 0, 1, n, 0, 50, n, 0, "", 0, 0, 1},      // no price
        {16, 1, "02", 0, 1, 0, 0, 7, 0, 0, "  ", 0, 0, 1},     // a blank issuer
        {17, 1, "02", 13, 2, 1, 0, 0, 0, 0, "", 0, 0, 1},      // not in the catalogue
        {17, 1, "02", 0, 1, 0, 0, 2, 0, 0, n, 0, 0, 1},        //
    };
    const QStringList columnas{"cOperCode",     "cOperTipo",      "cDocTipo",       "cProdCode",       "nProdCant",
                               "nProdPrecUnit", "nDscto",         "nMontoSoles",    "nMontoDolares",   "nVueltoDolares",
                               "cEmisor",       "cOperFlagAnula", "cOperCodeAnula", "cOperFlagAbierto"};
    for (const QVariantList& f : filas) {
        QVariantMap c;
        for (int i = 0; i < columnas.size(); ++i) c[columnas[i]] = f[i];
        Operacion(e, c);
    }
    // cOperCode, cOperTipo, cEstado, cOperCodeAnul, cOperFlagAbierto,
    // nEfectivoSoles, nEfectivoDolares, nMoneda.
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeAnul, cOperFlagAbierto, "
        "nEfectivoSoles, nEfectivoDolares, nMoneda) VALUES "
        "(101, 22, '1', 0, 1, 100, 26.67, 1), (102, 22, '2', 0, 1, 37.5, 10, 2), (103, 22, '1', 5, 1, 70, 0, 1), "
        "(104, 23, '1', 0, 1, 55, 14.67, 1), (105, 23, '2', 0, 1, 75, 20, 2), (106, 23, '0', 0, 1, 30, 8, 1), "
        "(107, 20, '1', 0, 1, 0, 0, 1), (108, 21, '1', 0, 1, 0, 0, 1), (109, 20, '1', 7, 1, 0, 0, 1), "
        "(110, 20, '1', 0, 0, 0, 0, 1), (111, 22, '1', 0, 0, 500, 0, 1)");
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode, nProdCant) VALUES (107, 11, 2), "
               "(107, 13, 1), (108, 10, 3), (109, 11, 50), (110, 11, 60)");
}

}  // namespace

class TestCuadre : public QObject {
    Q_OBJECT
private slots:
    // The products that left: open, not voided lines of any type plus open,
    // valid O/C and N/C products; a code held in two warehouses counts once.
    void productos() {
        EstacionPrueba e;
        for (const char* almacen : {"01", "02"})
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cCodCatalogo) VALUES (?, 10, "
                       "'GASEOSA', 'C2')",
                       {almacen});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cCodCatalogo) VALUES ('01', 11, 'HELADO', "
                   "'C1')");
        Operacion(e, {{"cOperCode", 1}, {"cProdCode", 10}, {"nProdCant", 3}, {"cOperTipo", 1}});
        Operacion(e, {{"cOperCode", 2}, {"cProdCode", 10}, {"nProdCant", 1}, {"cOperTipo", 2}});
        Operacion(e, {{"cOperCode", 3}, {"cProdCode", 10}, {"nProdCant", 5}, {"cOperFlagAnula", 1}});
        Operacion(e, {{"cOperCode", 4}, {"cProdCode", 10}, {"nProdCant", 7}, {"cOperFlagAbierto", 0}});
        Operacion(e, {{"cOperCode", 5}, {"cProdCode", 0}, {"nProdCant", 1}});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeAnul, cOperFlagAbierto) "
                   "VALUES (1, 20, '1', 0, 1), (2, 21, '1', 0, 1), (3, 20, '0', 0, 1), (4, 22, '1', 0, 1)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode, nProdCant) "
                   "VALUES (1, 11, 2), (2, 11, 1), (3, 11, 9), (4, 11, 9), (2, 10, 4)");
        frmCuadre f;
        f.Inicio(2);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Cuadre del Día"));
        QCOMPARE(f.SSTab1->currentIndex(), 2);
        QVERIFY(!f.SSTab1->isTabEnabled(0) && f.SSTab1->isTabEnabled(1));
        QCOMPARE(f.Command1->text(), QString("Cerrar"));
        QTreeWidget* l = f.lvwProductos;
        QCOMPARE(l->columnCount(), 8);
        QCOMPARE(l->topLevelItemCount(), 2);
        QCOMPARE(Fila(l, 0), (QStringList{"11", "C1", "HELADO", "0", "0", "3", "-3", "0"}));
        QCOMPARE(Fila(l, 1), (QStringList{"10", "C2", "GASEOSA", "0", "0", "8", "-8", "0"}));

        // Counting: FALT/SOB is Ingreso + Inicial - Salidas - Final. A count
        // is read as typed, no key dropped: what is no whole number ("-5",
        // "1a", "1.5") is told naming its box, and moves no figure.
        f.SSTab1->setCurrentIndex(1);
        l->setCurrentItem(l->topLevelItem(0));
        f.lvwProductos_Click();
        QCOMPARE(f.txtProductosNombre->text(), QString("HELADO"));
        QCOMPARE(f.txtProductosFS->text(), QString("0"));
        QCOMPARE(QApplication::focusWidget(), f.txtProductosII);
        for (const auto& [inicial, final, faltsob] :
             QList<std::tuple<QString, QString, QString>>{{"10", "5", "2"}, {"10", "7", "0"}, {"7", "", "4"}}) {
            Teclear(f.txtProductosII, inicial);
            Teclear(f.txtProductosIF, final);
            f.cmdCuadraProductos->setFocus();
            QCOMPARE(f.txtProductosFS->text(), faltsob);
        }
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        const QString rango = QString::fromUtf8("Inventario Inicial: ingrese un número entero entre 0 y 9,999,999.");
        for (const char* malo : {"-5", "1a", "1.5"}) {
            e.mensajes.Limpiar();
            Teclear(f.txtProductosII, malo);
            f.cmdCuadraProductos->setFocus();
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{rango});
            QCOMPARE(f.txtProductosII->text(), QString(malo));
            QCOMPARE(f.txtProductosFS->text(), QString("4"));
            // "Aceptar" refuses it too and leaves the list as it was.
            e.mensajes.Limpiar();
            f.cmdCuadraProductos->click();
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{rango});
            QCOMPARE(Fila(l, 0), (QStringList{"11", "C1", "HELADO", "0", "0", "3", "-3", "0"}));
        }
        Teclear(f.txtProductosII, "7");
        f.cmdCuadraProductos->click();
        QCOMPARE(Fila(l, 0), (QStringList{"11", "C1", "HELADO", "0", "7", "3", "0", "4"}));
        // A row with 4 out (the Part's example) as a plain computation.
        QCOMPARE(CuadreCaja::FaltSobProductos("0", "10", "4", "5"), QString("1"));
        QCOMPARE(CuadreCaja::FaltSobProductos("0", "10", "4", "7"), QString("-1"));
        // Closing mode: the product tab cannot be chosen, the list is filled.
        frmCuadre c;
        c.Inicio(1);
        QVERIFY(!c.SSTab1->isTabEnabled(0) && !c.SSTab1->isTabEnabled(1));
        QCOMPARE(c.Command1->text(), QString("&Cerrar Caja"));
        QCOMPARE(c.lvwProductos->topLevelItemCount(), 2);
    }

    // The cash sets over the Part's cases.
    void caja() {
        EstacionPrueba e;
        Apertura(e, 100, 20);
        {
            frmCuadre f;
            f.Inicio(2);
            // Nothing open: "0" payments, 0.00 voucher and cash, the opening
            // as Cash-DRW and FALT/SOB.
            QCOMPARE(f.txtPagos[0]->text(), QString("0"));
            QCOMPARE(f.txtVoucher[0]->text(), QString("0.00"));
            QCOMPARE(f.txtCash[0]->text(), QString("0.00"));
            QCOMPARE(f.txtCashDRW[0]->text(), QString("100.00"));
            QCOMPARE(f.txtFALTSOB[0]->text(), QString("100.00"));
            QCOMPARE(f.txtCashDRWDolares[0]->text(), QString("20.00"));
            QCOMPARE(f.txtPagos[1]->text(), QString("0.00"));
        }
        // Payment lines of 500.00, a withdrawal of 50.00.
        Operacion(e, {{"cOperCode", 1},
                      {"cProdCode", 0},
                      {"cOperTipo", 1},
                      {"cDocTipo", "02"},
                      {"nMontoSoles", 300},
                      {"nProdPrecUnit", 0},
                      {"nMontoDolares", 0},
                      {"nVueltoDolares", 0}});
        Operacion(e, {{"cOperCode", 2},
                      {"cProdCode", 0},
                      {"cOperTipo", 1},
                      {"cDocTipo", "02"},
                      {"nMontoSoles", 150},
                      {"nProdPrecUnit", 50},
                      {"nMontoDolares", 10},
                      {"nVueltoDolares", 4}});
        Operacion(e, {{"cOperCode", 3}, {"cOperTipo", 5}, {"nProdPrecUnit", 50}, {"nProdCant", 1}});
        // Set 1's voucher: sales less their card part 1,500.00, voucher
        // liquidations 20.00 (the discount counted as a real fraction).
        Operacion(e, {{"cOperCode", 4},
                      {"cProdCode", 7},
                      {"cOperTipo", 2},
                      {"nProdPrecUnit", 1500},
                      {"nProdCant", 1},
                      {"nDscto", 10}});
        Operacion(e, {{"cOperCode", 5},
                      {"cProdCode", 0},
                      {"cOperTipo", 2},
                      {"cDocTipo", "14"},
                      {"nMontoSoles", 20},
                      {"nProdPrecUnit", 0},
                      {"nProdCant", 1}});
        Operacion(e, {{"cOperCode", 6},
                      {"cProdCode", 0},
                      {"cOperTipo", 1},
                      {"cDocTipo", "01"},
                      {"cEmisor", "VI"},
                      {"nMontoSoles", 150},
                      {"nProdPrecUnit", 0}});
        // A liquidated PADE in dollars; a valid PADE taken in soles, which
        // also stores its dollar equivalent (the same money, counted once).
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeAnul, cOperFlagAbierto, "
                   "nEfectivoSoles, nEfectivoDolares, nMoneda) VALUES (1, 22, '2', 0, 1, 99, 5, 2), "
                   "(2, 22, '1', 0, 1, 30, 2, 1)");
        frmCuadre f;
        f.Inicio(2);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.txtPagos[0]->text(), QString("50.00"));
        // Cash: 500 + 150 (the card payment is a cash-sale row too) + 30.
        QCOMPARE(f.txtCash[0]->text(), QString("680.00"));
        QCOMPARE(f.txtCashDolares[0]->text(), QString("11.00"));  // 10 - 4 + 5
        // Voucher: 1650 + 20 - card part 150 of the cash sales.
        QCOMPARE(f.txtVoucher[0]->text(), QString("1,520.00"));
        QCOMPARE(f.txtVoucher[1]->text(), QString("1,520.00"));  // (1650 - 150) + 20
        QCOMPARE(f.txtCashDRW[0]->text(), QString("730.00"));
        Teclear(f.txtCaja[0], "1234.5");
        f.txtCajaDolares[0]->setFocus();
        QCOMPARE(f.txtCaja[0]->text(), QString("1,234.50"));
        QCOMPARE(f.txtFALTSOB[0]->text(), QString("-504.50"));
        QCOMPARE(f.txtCaja[1]->text(), QString("0.00"));
        QCOMPARE(f.txtFALTSOB[1]->text(), f.txtCashDRW[1]->text());
        // No key is dropped: what is no amount stays as typed, is told as
        // the box is left (contadoAlTeclear), and moves no figure: the
        // shortage is not worked out from it as 0.
        Teclear(f.txtCaja[0], "7a30");
        f.txtCajaDolares[0]->setFocus();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{MensajeMontoRechazado(QString::fromUtf8("Saldo CAJA (Soles)"), "7a30")});
        QCOMPARE(QApplication::focusWidget(), f.txtCaja[0]);
        QCOMPARE(f.txtCaja[0]->text(), QString("7a30"));
        QCOMPARE(f.txtFALTSOB[0]->text(), QString("-504.50"));
        e.mensajes.Limpiar();
        Teclear(f.txtCaja[0], "730");
        f.txtCajaDolares[0]->setFocus();
        QCOMPARE(f.txtCaja[0]->text(), QString("730.00"));
        QCOMPARE(f.txtFALTSOB[0]->text(), QString("0.00"));
    }

    // A whole day's reconciliation in closing mode, counted cash typed:
    // both papers to the byte, the stored lines, the hidden set and the
    // products' list as the station has always worked them out.
    void diaCompleto() {
        EstacionPrueba e;
        Cierre c(e);
        DiaCompleto(e);
        frmCuadre f;
        f.Inicio(1);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QStringList oculto, productos;
        for (const auto* cajas : {&f.txtVoucher, &f.txtVoucherDolares, &f.txtPagos, &f.txtapersoles, &f.txtaperdolares,
                                  &f.txtCash, &f.txtCashDolares, &f.txtCashDRW, &f.txtCashDRWDolares, &f.txtCaja,
                                  &f.txtCajaDolares, &f.txtFALTSOB, &f.txtFALTSOBDolares})
            oculto << (*cajas)[1]->text();
        for (int i = 0; i < f.lvwProductos->topLevelItemCount(); ++i) productos << Fila(f.lvwProductos, i).join(" ");
        Teclear(f.txtCaja[0], "500.25");
        Teclear(f.txtCajaDolares[0], "45");
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        QVERIFY(f.bCuadreGrabado);
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("|")));
        const QStringList lineas{QString(27, '-'),
                                 "CUADRE CAJA Z1",
                                 QString(27, '-'),
                                 "CONCEPTO   SOLES   DOLARES ",
                                 "   PAGOS   *40.00",
                                 " VOUCHER  *126.59   *20.00",
                                 "ENTREG.         *",
                                 "APERTURA  *250.50   *40.00",
                                 "    CASH  *237.80   *18.50",
                                 "CASH-DRW  *448.30   *58.50",
                                 "    CAJA  *500.25   *45.00",
                                 "FALT/SOB  *-51.95   *13.50"};
        QStringList guardadas;
        for (int i = 0; i < lineas.size(); ++i) guardadas << "1|" + QString::number(i + 1) + "|" + lineas[i];
        QCOMPARE(c.Guardadas(), guardadas);
        const QString fecha = QString::fromUtf8("      12/12/2026 (sáb)\n");
        const QString pie = "\n\nCAJA: 03\n" + QString::fromUtf8("Versión 2.0.4") + "\nCorrelativo: 000001";
        QCOMPARE(Leer(c.alterna), Impreso(fecha + lineas.join("\n") + pie));
        QStringList copia = lineas;
        copia[1] = "   CUADRE CAJA";
        copia[5] = " VOUCHER  *126.59";
        QCOMPARE(Leer(c.principal), Impreso("          LA FINCA\n\n" + fecha + copia.join("\n") + pie));
        QCOMPARE(oculto.join("|"),
                 QString("71.59||40.00|250.50|40.00|112.80|12.50|323.30|52.50|0.00|0.00|323.30|52.50"));
        QCOMPARE(productos,
                 (QStringList{"12 C0 TORTA 0 0 4 -4 0", "11 C1 HELADO 0 0 5 -5 0", "10 C2 GASEOSA 0 0 7 -7 0"}));
    }

    // No configuration row: the figures before the opening are shown, and
    // the cashier is told so once.
    void sinConfiguracion() {
        EstacionPrueba e;
        Operacion(e, {{"cOperCode", 1},
                      {"cProdCode", 0},
                      {"cOperTipo", 1},
                      {"cDocTipo", "02"},
                      {"nMontoSoles", 30},
                      {"nProdPrecUnit", 0}});
        e.Ejecutar(cnnLocal, "DELETE FROM CONFIGURACION");
        frmCuadre f;
        f.Inicio(2);
        MostrarAvisosDebidos();
        QCOMPARE(
            e.mensajes.Textos(),
            QStringList{QString::fromUtf8("No existe la fila de configuración de la caja (tabla CONFIGURACION).")});
        QCOMPARE(f.txtCash[0]->text(), QString("30.00"));
        QCOMPARE(f.txtCash[1]->text(), QString("30.00"));
        QVERIFY(f.txtCashDRW[0]->text().isEmpty() && f.txtapersoles[1]->text().isEmpty());
    }

    // The Part's example of the drawer: opening 100, payments 500, a
    // withdrawal of 50, counted 540.
    void cashDrw() {
        EstacionPrueba e;
        Apertura(e, 100, 0);
        Operacion(e, {{"cOperCode", 1},
                      {"cProdCode", 0},
                      {"cOperTipo", 1},
                      {"cDocTipo", "02"},
                      {"nMontoSoles", 450},
                      {"nProdPrecUnit", 50}});
        Operacion(e, {{"cOperCode", 2}, {"cOperTipo", 5}, {"nProdPrecUnit", 50}});
        frmCuadre f;
        f.Inicio(2);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Teclear(f.txtCaja[0], "540");
        f.txtCajaDolares[0]->setFocus();
        QCOMPARE(f.txtCashDRW[0]->text(), QString("550.00"));
        QCOMPARE(f.txtFALTSOB[0]->text(), QString("10.00"));
    }

    void campoImporte_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("campo");
        QTest::newRow("con asterisco") << "1,234.50"
                                       << "*1,234.50";
        QTest::newRow("lleno") << "12,345.67"
                               << "12,345.67";
        // Longer: the field grows, no figure, sign or "*" lost.
        QTest::newRow("largo") << "123,456.78"
                               << "*123,456.78";
        QTest::newRow("sobrante largo") << "-11,765.67"
                                        << "*-11,765.67";
        QTest::newRow("vacio") << ""
                               << "        *";
    }
    void campoImporte() {
        QFETCH(QString, texto);
        QFETCH(QString, campo);
        QCOMPARE(CuadreCaja::CampoImporte(texto), campo);
    }

    // Closing mode: "Cerrar Caja" stores the twelve lines with the closing's
    // state 5, prints "CUADRE CAJA Z1" on the alternate printer and the copy
    // on the main one; the next reconciliation, any day, is number 2.
    void cerrarCaja() {
        EstacionPrueba e;
        Cierre c(e);
        QVERIFY(CerrarConContado(e, "1234.5"));
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("|")));
        QCOMPARE(c.Estado(), 5);
        const QStringList lineas{QString(27, '-'),
                                 "CUADRE CAJA Z1",
                                 QString(27, '-'),
                                 "CONCEPTO   SOLES   DOLARES ",
                                 "   PAGOS       *0",
                                 " VOUCHER    *0.00    *0.00",
                                 "ENTREG.         *",
                                 "APERTURA  *100.00    *0.00",
                                 "    CASH*1,200.00    *0.00",
                                 "CASH-DRW*1,300.00    *0.00",
                                 "    CAJA*1,234.50    *0.00",
                                 "FALT/SOB   *65.50    *0.00"};
        QStringList guardadas;
        for (int i = 0; i < lineas.size(); ++i) guardadas << "1|" + QString::number(i + 1) + "|" + lineas[i];
        QCOMPARE(c.Guardadas(), guardadas);
        QCOMPARE(e.Valor(cnnLocal, "SELECT DISTINCT dCuadreFecha FROM CUADRE_CAJA").toString(),
                 QString("2026-12-12 00:00:00"));
        const QString pie = "\n\nCAJA: 03\n" + QString::fromUtf8("Versión 2.0.4") + "\nCorrelativo: ";
        QCOMPARE(Leer(c.alterna),
                 Impreso(QString::fromUtf8("      12/12/2026 (sáb)\n") + lineas.join("\n") + pie + "000001"));
        // The copy: the same drawer, counted cash and shortage, the voucher
        // in soles only.
        QStringList copia = lineas;
        copia[1] = "   CUADRE CAJA";
        copia[5] = " VOUCHER    *0.00";
        QCOMPARE(Leer(c.principal), Impreso("          LA FINCA\n\n" + QString::fromUtf8("      12/12/2026 (sáb)\n") +
                                            copia.join("\n") + pie + "000001"));

        // Another closing, another day: number 2.
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 4");
        e.reloj.ahora = e.reloj.ahora.addDays(3);
        frmCuadre g;
        g.Inicio(1);
        g.Command1_Click();
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CUADRE_CAJA WHERE dCuadreID = 2").toInt(), 12);
    }

    // A large counted cash: CAJA and the surplus in FALT/SOB keep every
    // figure, the sign and their "*" on both papers and in the stored
    // lines. The copy's header lines stand centred on column 14, and one
    // longer than 28 characters prints whole.
    void importesLargos() {
        EstacionPrueba e;
        Cierre c(e);
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (2, 'A'), (3, ?)",
                   {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"});
        QVERIFY(CerrarConContado(e, "123456.78"));
        const QStringList cola{"CASH-DRW*1,300.00    *0.00", "    CAJA*123,456.78    *0.00",
                               "FALT/SOB*-122,156.78    *0.00"};
        QCOMPARE(c.Guardadas().mid(9), (QStringList{"1|10|" + cola[0], "1|11|" + cola[1], "1|12|" + cola[2]}));
        const QByteArray pie = ("\r\n" + cola.join("\r\n") + "\r\n\r\nCAJA: 03\r\n").toLatin1();
        QVERIFY2(Leer(c.alterna).contains(pie), Leer(c.alterna).constData());
        const QByteArray copia = Leer(c.principal);
        QVERIFY2(copia.contains(pie), copia.constData());
        QVERIFY2(copia.startsWith("\x1b\x40\r\n          LA FINCA\r\n             A\r\n"
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\r\n\r\n      12/12/2026"),
                 copia.constData());
    }

    // An insert that fails: no line of that number stays, the closing stays
    // at its reconciliation step, only the copy prints.
    void insercionFallida() {
        EstacionPrueba e;
        Cierre c(e);
        Apertura(e, 10, 0);
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla_linea_6 BEFORE INSERT ON CUADRE_CAJA WHEN NEW.dCuadreLinea = 6 "
                   "BEGIN SELECT RAISE(ABORT, 'falla forzada'); END");
        frmCuadre f;
        f.Inicio(1);
        f.show();
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        QVERIFY(!f.bCuadreGrabado);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{AvisoEscritura(e, "local (VelqaPos.db)")});
        QVERIFY(LogErrores(e).contains("falla forzada"));
        QVERIFY(c.Guardadas().isEmpty());
        QCOMPARE(c.Estado(), 4);
        QVERIFY(Leer(c.alterna).isEmpty());
        QVERIFY(Leer(c.principal).contains("   CUADRE CAJA\r\n"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _tmp1 WHERE prn = 2").toInt(), 0);  // rolled back
    }

    // Menu mode, or a closing not at its reconciliation step: nothing stored,
    // nothing printed, no correlative drawn.
    void sinGrabar_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("estado");
        QTest::newRow("menu") << 2 << 4;
        QTest::newRow("cierre en otro paso") << 1 << 0;
    }
    void sinGrabar() {
        QFETCH(int, modo);
        QFETCH(int, estado);
        EstacionPrueba e;
        Cierre c(e);
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {estado});
        frmCuadre f;
        f.Inicio(modo);
        f.show();
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QVERIFY(c.Guardadas().isEmpty());
        QCOMPARE(c.Estado(), estado);
        QVERIFY(Leer(c.alterna).isEmpty() && Leer(c.principal).isEmpty());
        QCOMPARE(e.Valor(cnnLocal, "SELECT SUM(idct) FROM _tmp1").toInt(), 0);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The alternate printer's route neither 0 nor 1: the lines are stored,
    // "CUADRE CAJA Z1" is not printed, the copy follows the main printer.
    void rutaAlternaSinImpresion() {
        EstacionPrueba e;
        Cierre c(e);
        nFlagCortaPapelALT = 2;
        frmCuadre f;
        f.Inicio(1);
        f.Command1_Click();
        QCOMPARE(c.Guardadas().size(), 12);
        QCOMPARE(c.Estado(), 5);
        QVERIFY(Leer(c.alterna).isEmpty());
        QVERIFY(Leer(c.principal).contains("   CUADRE CAJA\r\n"));
    }

    // The counted cash answers where it is typed, at Enter and at Tab, as
    // every box of figures does: "+5", "-5", "1e3", "1.000,00", "abc" are
    // told once, naming the box; the cashier is back on it, its text
    // selected, and the shortage keeps its figure. An amount typed over it
    // is taken there: formatted, the shortage worked out, nothing said.
    void contadoAlTeclear_data() {
        QTest::addColumn<QString>("malo");
        QTest::addColumn<bool>("dolares");
        QTest::addColumn<bool>("conTab");
        for (const char* malo : {"+5", "-5", "1e3", "1.000,00", "abc"})
            for (const bool dolares : {false, true})
                for (const bool conTab : {false, true})
                    QTest::addRow("%s %s %s", malo, dolares ? "dolares" : "soles", conTab ? "tab" : "enter")
                        << QString(malo) << dolares << conTab;
    }
    void contadoAlTeclear() {
        QFETCH(QString, malo);
        QFETCH(bool, dolares);
        QFETCH(bool, conTab);
        EstacionPrueba e;
        Apertura(e, 100, 10);
        frmCuadre f;
        f.Inicio(2);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QLineEdit* caja = dolares ? f.txtCajaDolares[0] : f.txtCaja[0];
        QLineEdit* faltante = dolares ? f.txtFALTSOBDolares[0] : f.txtFALTSOB[0];
        const QString antes = faltante->text();
        Escribir(caja, malo, Entrada::Tecleada);
        QTest::keyClick(caja, conTab ? Qt::Key_Tab : Qt::Key_Return);
        const QString nombre = QString::fromUtf8(dolares ? "Saldo CAJA (Dólares)" : "Saldo CAJA (Soles)");
        QCOMPARE(e.mensajes.Textos(), QStringList{MensajeMontoRechazado(nombre, malo)});
        QCOMPARE(QApplication::focusWidget(), caja);
        QCOMPARE(caja->text(), malo);
        QCOMPARE(caja->selectedText(), malo);
        QCOMPARE(faltante->text(), antes);

        e.mensajes.Limpiar();
        QTest::keyClicks(caja, "90");
        QTest::keyClick(caja, conTab ? Qt::Key_Tab : Qt::Key_Return);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("|")));
        QCOMPARE(caja->text(), QString("90.00"));
        QCOMPARE(faltante->text(), dolares ? QString("-80.00") : QString("10.00"));
    }

    // Counted cash that is no amount, typed or pasted into either box, is
    // refused naming the box before anything is stored or printed (a sign
    // typed is never dropped to make 5 of "-5"); the close box stores
    // nothing and says the closing waits here.
    void rechazosYCierreSinBoton() {
        EstacionPrueba e;
        Cierre c(e);
        frmCuadre f;
        f.Inicio(1);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const QString soles = QString::fromUtf8("Saldo CAJA (Soles)");
        const QString dolares = QString::fromUtf8("Saldo CAJA (Dólares)");
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada}) {
            for (const QString& malo : kMontosRechazados + QStringList{"abc", "1e20", "1,2,3"}) {
                for (QLineEdit* caja : {f.txtCaja[0], f.txtCajaDolares[0]}) {
                    e.mensajes.Limpiar();
                    f.txtCaja[0]->setText("0.00");
                    f.txtCajaDolares[0]->setText("0.00");
                    Escribir(caja, malo, entrada);
                    QTest::mouseClick(f.Command1, Qt::LeftButton);
                    const QString mensaje = MensajeMontoRechazado(caja == f.txtCaja[0] ? soles : dolares, malo);
                    MostrarAvisosDebidos();
                    QVERIFY2(e.mensajes.Textos() == QStringList{mensaje},
                             qPrintable(malo + " " + NombreEntrada(entrada) + ": " + e.mensajes.Textos().join("|")));
                    QCOMPARE(caja->text(), malo);
                    QVERIFY(f.isVisible());
                }
            }
        }
        QVERIFY(c.Guardadas().isEmpty());
        QVERIFY(Leer(c.principal).isEmpty() && Leer(c.alterna).isEmpty());
        e.mensajes.Limpiar();
        f.close();
        QVERIFY(!f.isVisible());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith(QString::fromUtf8("El cuadre de caja no se guardó.")));
        QVERIFY(c.Guardadas().isEmpty());
        QCOMPARE(c.Estado(), 4);
        QVERIFY(Leer(c.principal).isEmpty());
    }

    // The station killed right after each write of the storing, one run per
    // write: what is left is the whole reconciliation with the closing's
    // state 5, or nothing with the closing still at its reconciliation step.
    void muerteTrasCadaEscritura() {
        EstacionPrueba e;
        Cierre c(e);
        Apertura(e, 100, 0);
        const QString programa = QCoreApplication::applicationFilePath();
        bool terminado = false, algunaSinGuardar = false, algunaGuardada = false;
        for (int n = 1; n <= 40 && !terminado; ++n) {
            QProcess hijo;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VELQAPOS_CUADRE_HIJO", "1");
            env.insert("VELQAPOS_HOME", e.carpeta());
            env.insert("VELQAPOS_TEMP", e.carpetaTrabajo());
            env.insert("VELQAPOS_FALLO_TRAS_ESCRITURA", QString::number(n));
            env.insert("QT_QPA_PLATFORM", "offscreen");
            hijo.setProcessEnvironment(env);
            hijo.start(programa, {});
            QVERIFY(hijo.waitForFinished(60000));
            terminado = hijo.exitStatus() == QProcess::NormalExit;
            if (terminado) QCOMPARE(hijo.exitCode(), 0);
            const QStringList ids = e.Columna(cnnLocal, "SELECT DISTINCT dCuadreID FROM CUADRE_CAJA");
            const int filas = c.Guardadas().size();
            QVERIFY2(filas == 0 || filas == 12, qPrintable(QString("N=%1: %2 filas").arg(n).arg(filas)));
            if (filas == 12) {
                algunaGuardada = true;
                QCOMPARE(ids, QStringList{"1"});
                QCOMPARE(c.Estado(), 5);
                // Back to the reconciliation step for the next run.
                e.Ejecutar(cnnLocal, "DELETE FROM CUADRE_CAJA");
                e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 4");
            } else {
                algunaSinGuardar = true;
                QCOMPARE(c.Estado(), 4);
            }
        }
        QVERIFY(terminado && algunaSinGuardar && algunaGuardada);
    }

    // The toolbar's "Cuadre Caja" opens the menu mode by name.
    void abiertoPorNombre() {
        EstacionPrueba e;
        Cierre c(e);
        Pantallas::RegistrarTodas();
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<frmCuadre*>(QApplication::activeModalWidget());
            visto = f && f->iModo == 2 && f->Command1->text() == "Cerrar";
            if (f) f->Command1->click();
        });
        QVERIFY(Pantallas::Abrir("frmCuadre", nullptr));
        QVERIFY(visto);
        QVERIFY(c.Guardadas().isEmpty());
    }
};

// The child of muerteTrasCadaEscritura: the closing's reconciliation stored
// on the station of VELQAPOS_HOME, as "Cerrar Caja" does it.
int HijoCuadre() {
    MensajesGrabados mensajes;
    ImpresionGrabada impresion;
    Entorno::UsarMensajes(&mensajes);
    Entorno::UsarImpresion(&impresion);
    sRutaBDLocal = QDir(CarpetaEstacion()).filePath("VelqaPos.db");
    if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal))) return 2;
    sCaja = "03";
    sImpresora = "TICKETERA";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    impresion.puertos["TICKETERA"] = QDir(CarpetaTrabajo()).filePath("principal.prn");
    impresion.puertos["ALTERNA"] = QDir(CarpetaTrabajo()).filePath("alterna.prn");
    frmCuadre f;
    f.Inicio(1);
    f.Command1_Click();
    return f.bCuadreGrabado ? 0 : 3;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("VELQAPOS_CUADRE_HIJO")) return HijoCuadre();
    TestCuadre t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "test_cuadre.moc"
