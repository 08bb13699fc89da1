// Recording a quick-register sale: the real register rung up and paid on
// the offscreen platform, then the Operacion rows, the numbering row, the
// print file's bytes, the drawer and the numbering log read back; the
// number checks as a table over both head-office engines; a ticket that
// cannot be printed.
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "Caida.h"
#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "DialogoModal.h"
#include "GrabacionRapida.h"
#include "Prueba.h"
#include "VentaRapidaPrueba.h"
#include "app/Inicio.h"
#include "core/CorrelativosImpresion.h"
#include "core/Documento.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "documents/GrabacionInciertaInicio.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"
#include "registers/quick/TicketVentaRapida.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/frmVuelto.h"
#include "ui/Avisos.h"

using namespace grabacion_rapida;

class TestGrabacionRapida : public QObject {
    Q_OBJECT
private slots:
    void init() { Caja::Permitir(); }

    // A cash boleta of two products rung up on the register: one row per
    // line, the payment row, the number stored, the drawer kicked, the
    // ticket on the port, the screen cleared.
    void boletaEnEfectivo() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Producto(e, 101, "GASEOSA", 3.50);
        Producto(e, 102, "POLLO", 16.50, 1);
        Tecla(e, 1, 101);
        Tecla(e, 2, 102);
        Caja caja;
        frmCajaRegistradora& f = caja.f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F1);
        QTest::keyClicks(f.txtCantidad, "2");
        QTest::keyClick(&f, Qt::Key_F2);
        f.iTipoVenta = VentaCash;  // the sale-type key's choice
        QTest::keyClick(Foco(&f), Qt::Key_Return, Qt::ControlModifier);

        const QList<Fila> filas = Filas();
        QCOMPARE(filas.size(), 3);
        MismoDocumento(filas, 1, "02", "B01", 123);
        QCOMPARE(filas[0].cProdCode, 101);
        QCOMPARE(filas[0].nProdCant, 2.0);
        QCOMPARE(filas[0].nProdPrecUnit, 3.50);
        QCOMPARE(filas[0].nServicio, 0.0);
        QCOMPARE(filas[1].cProdCode, 102);
        QCOMPARE(filas[1].nProdCant, 1.0);
        QCOMPARE(filas[1].nServicio, 10.0);
        for (const Fila& r : filas) {
            QCOMPARE(r.cOperTipo, 1);
            QCOMPARE(r.nTarjNumb, QString(""));
            QVERIFY(r.IdLocal.isNull());
        }
        // No card, no RUC and no card issuer are stored as empty text, as the
        // full register stores them, which later readers compare with ''.
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT COUNT(*) FROM Operacion WHERE nTarjNumb = '' AND cRuc = '' "
                         "AND cEmisor = ''")
                     .toInt(),
                 3);
        // The payment: the exact total received, no change, no dollars.
        QCOMPARE(filas[2].cProdCode, 0);
        QCOMPARE(filas[2].nProdCant, 1.0);
        QCOMPARE(filas[2].nMontoSoles, 23.50);
        QCOMPARE(filas[2].nProdPrecUnit, 0.0);
        QCOMPARE(filas[2].nMontoDolares, 0.0);
        QCOMPARE(filas[2].nVueltoDolares, 0.0);

        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 123);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperCode FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cUserDesc FROM Config_Documento WHERE cTipoDoc = '02'").toString(),
                 QString("cajero"));
        QCOMPARE(e.impresion.colas.value("LPT1"), CodigoGaveta("EPSON") + "\r\n");

        // The print file is named after the operation code and reached the port.
        const QByteArray archivo = Leer(QDir(e.carpetaTrabajo()).filePath("1.prn"));
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("puerto.bin")), archivo);
        const QStringList l = LineasImpresas(archivo);
        QVERIFY2(!l.isEmpty(), archivo.constData());
        QCOMPARE(l.mid(0, 6), (QStringList{"", QString(16, ' ') + "LA FINCA", QString(12, ' ') + "RUC 20123456786", "",
                                           " TK NRO: B01-000123 NS:MQ0001", ""}));
        QVERIFY(l.contains("GASEOSA               2   3.50    7.00"));
        QVERIFY(l.contains("POLLO                 1  16.50   16.50"));
        QVERIFY(l.contains(QString(" EFECTIVO").leftJustified(23) + QString("23.50").rightJustified(15)));
        QVERIFY(l.contains("         Correlativo: 000001"));
        QCOMPARE(l.last(), QString("   ...LA FINCA MARELA ES EL LUGAR!!!"));
        for (const QString& linea : l) QVERIFY2(linea.size() <= 39, qPrintable(linea));

        // Ready for the next sale.
        QVERIFY(!f.bVentaIniciada);
        QCOMPARE(int(f.aDetalle.size()), 0);
        QCOMPARE(f.iTipoVenta, int(VentaCash));
        QVERIFY(f.lblTotal->text().isEmpty());
        QVERIFY(!f.txtCantidad->isEnabled());
        QVERIFY(f.cmdTecla[45]->isEnabled() && f.cmdTecla[46]->isEnabled());
        QCOMPARE(f.pago.nEfectivoSoles, Soles());
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
    }

    // Prices as the column holds them, binary noise and all (0.1 + 0.2 is
    // 0.30000000000000004), are read as the cents they stand for, and the
    // rows store the cents' value: 3 x 0.10 + 0.30 is a cash row of exactly
    // 0.6, never the binary sum 0.6000000000000001, and the ticket agrees.
    void centimosAlGrabar() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Producto(e, 101, "CARAMELO", 0.1);
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "cFlagCanje, nPuntos, cFlagServicio) VALUES ('01', 102, 'CHICLE', 'CHICLE', 0.1 + 0.2, 1, 1, 0, 0)");
        QVERIFY(e.Valor(cnnLocal, "SELECT nProdPrecUnit FROM Producto WHERE cProdCode = 102").toDouble() != 0.3);
        Tecla(e, 1, 101);
        Tecla(e, 2, 102);
        Caja caja;
        frmCajaRegistradora& f = caja.f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F1);
        QTest::keyClicks(f.txtCantidad, "3");
        QTest::keyClick(&f, Qt::Key_F2);
        QCOMPARE(f.lblTotal->text(), QString("TOT:          0.60"));
        f.iTipoVenta = VentaCash;
        QTest::keyClick(Foco(&f), Qt::Key_Return, Qt::ControlModifier);

        const QList<Fila> filas = Filas();
        QCOMPARE(filas.size(), 3);
        // Compared bit for bit (QCOMPARE of doubles would forgive the noise).
        const auto exacto = [](double guardado, double esperado) {
            QVERIFY2(guardado == esperado, qPrintable(QString::number(guardado, 'g', 17)));
        };
        exacto(filas[0].nProdPrecUnit, 0.1);
        exacto(filas[1].nProdPrecUnit, 0.3);
        exacto(filas[2].nMontoSoles, 0.6);
        const QStringList l = LineasImpresas(Leer(QDir(e.carpetaTrabajo()).filePath("1.prn")));
        QVERIFY(l.contains("CARAMELO              3   0.10    0.30"));
        QVERIFY(l.contains("CHICLE                1   0.30    0.30"));
        QVERIFY(l.contains(QString(" EFECTIVO").leftJustified(23) + QString("0.60").rightJustified(15)));
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
    }

    // A "C/VUELTO" sale paid partly in dollars through the change dialog,
    // and one left with "Salir": nothing written, no drawer, no ticket.
    void conVuelto() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Producto(e, 101, "COMBO CUMPLEANOS", 24.90);
        Tecla(e, 1, 101);
        Caja caja;
        frmCajaRegistradora& f = caja.f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F1);
        QCOMPARE(f.iTipoVenta, int(VentaConVuelto));

        bool visto = false;
        AlAbrirseModal<frmVuelto>([](frmVuelto* d) { d->cmdSalir->click(); }, &visto);
        QTest::keyClick(Foco(&f), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(visto);
        QVERIFY(!f.bVuelto);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 122);
        QVERIFY(e.impresion.colas.value("LPT1").isEmpty());
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("1.prn")));
        QVERIFY(f.bVentaIniciada);
        QCOMPARE(f.lblTotal->text(), QString("TOT:         24.90"));

        // 10 dollars handed over, 1 dollar and 2.10 soles back.
        AlAbrirseModal<frmVuelto>(
            [](frmVuelto* d) {
                d->txtEfectivo->setText("0");
                d->txtEfectivo_LostFocus();
                d->txtEfectivoDolares->setText("10");
                d->txtEfectivoDolares_LostFocus();
                d->txtVueltoDolares->setText("1");
                d->txtVueltoDolares_LostFocus();
                d->cmdAceptar->click();
            },
            &visto);
        QTest::keyClick(Foco(&f), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(visto);
        const QList<Fila> filas = Filas();
        QCOMPARE(filas.size(), 2);
        MismoDocumento(filas, 1, "02", "B01", 123);
        QCOMPARE(filas[0].cOperTipo, 1);
        QCOMPARE(filas[1].cOperTipo, 1);
        QCOMPARE(filas[1].cProdCode, 0);
        QCOMPARE(filas[1].nProdPrecUnit, -2.10);
        QCOMPARE(filas[1].nMontoSoles, 0.0);
        QCOMPARE(filas[1].nMontoDolares, 10.0);
        QCOMPARE(filas[1].nVueltoDolares, 1.0);
        QCOMPARE(e.impresion.colas.value("LPT1"), CodigoGaveta("EPSON") + "\r\n");

        auto total = [](const QString& etiqueta, const QString& importe) {
            return etiqueta.leftJustified(23) + importe.rightJustified(15);
        };
        const QStringList l = LineasImpresas(Leer(QDir(e.carpetaTrabajo()).filePath("1.prn")));
        QVERIFY(l.contains(QString(14, ' ') + "U$(TC: 3.00)"));
        const int i = l.indexOf(total(" TOTAL VTA", "24.90"));
        QVERIFY(i > 0);
        QCOMPARE(l.mid(i, 5),
                 (QStringList{total(" TOTAL VTA", "24.90"), total(" EFECTIVO(U$)", "10.00"),
                              total(" VUELTO(S/)", "2.10"), total(" VUELTO(U$)", "1.00"), total(" ITEM", "1.00")}));
        QVERIFY(!f.bVentaIniciada);
        QCOMPARE(f.pago.nEfectivoDolares, Dolares());
    }

    // Number 999,999 and the next: the ticket, the rows and the numbering
    // row carry every digit ("B01-1000000", never "B01-000000"), and a
    // number the check raises past it is told with the same digits.
    void numeroMillon() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = 999998 WHERE cTipoDoc = '02'");
        for (const int esperado : {999999, 1000000}) {
            VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
            Pago pago;
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            QVERIFY(GrabarComoFormulario(g));
            QCOMPARE(g.documento.nNumero, esperado);
            const QString numero = esperado == 999999 ? QString("B01-999999") : QString("B01-1000000");
            QCOMPARE(g.documento.Texto(), numero);
            QVERIFY2(g.sTexto.split("\r\n").contains(" TK NRO: " + numero + " NS:MQ0001"), qPrintable(g.sTexto));
            QCOMPARE(e.Valor(cnnLocal, "SELECT MAX(cDocCodigo) FROM Operacion").toInt(), esperado);
            QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(),
                     esperado);
        }
        // The numbering row put back below what was printed: the check
        // raises the number past the stored one and tells it.
        e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = 5 WHERE cTipoDoc = '02'");
        e.mensajes.Limpiar();
        VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
        Pago pago;
        GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
        QVERIFY(GrabarComoFormulario(g));
        QCOMPARE(g.documento.nNumero, 1000001);
        QCOMPARE(
            e.mensajes.Textos(),
            QStringList{QString::fromUtf8("Ocurrio un error en la numeración, se asignará el 1000001 al documento ")});
        QVERIFY(g.sTexto.contains(" TK NRO: B01-1000001 NS:MQ0001"));
        const QStringList logs = QDir(e.carpetaTrabajo()).entryList({"Error_*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QVERIFY(Leer(QDir(e.carpetaTrabajo()).filePath(logs[0])).contains("Nuevo Codigo 1000001"));
    }

    // A voucher boleta and a factura, recorded without the window, each by
    // its print route.
    void voucherYFactura() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        // The voucher goes through the printer object (cut flag 0).
        nFlagCortaPapel = 0;
        VentaRapida voucher = VentaRapidaEnMemoria(VentaVoucher, {{101, "GASEOSA", 2, 3.50, Servicio::No}});
        Pago pago;
        GrabacionVentaRapida g1(voucher, PantallaVentaRapida{"", "2", "", "", ""}, pago);
        QVERIFY(GrabarComoFormulario(g1));
        QList<Fila> filas = Filas();
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0].cOperTipo, 2);
        QVERIFY(g1.sTexto.split("\r\n").contains(QString(16, ' ') + "VOUCHER"));
        QCOMPARE(e.impresion.impresos.size(), 1);
        QCOMPARE(e.impresion.impresos[0].impresora, QString("TICKETERA"));
        QCOMPARE(e.impresion.impresos[0].lineas, g1.sTexto.split("\r\n") + QStringList({" ", " "}));
        QCOMPARE(e.impresion.impresos[0].fuente, QString("Courier New"));
        QCOMPARE(e.impresion.impresos[0].puntos, 8);
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("1.prn")));
        nFlagCortaPapel = 1;

        // The factura takes its number from the boletas' row and prints its
        // series; the RUC goes into every row.
        VentaRapida factura = VentaRapidaEnMemoria(
            VentaCash, {{102, "POLLO", 2, 16.50, Servicio::Si}, {101, "GASEOSA", 1, 3.50, Servicio::No}});
        // A RUC holding a control character (a NUL pasted in, at which the
        // head office would cut it on the upload) is not recorded: told,
        // nothing stored, no number taken.
        e.mensajes.Limpiar();
        GrabacionVentaRapida nulo(factura, PantallaVentaRapida{QString("2051234") + QChar(0) + "5678", "1", "", "", ""},
                                  pago);
        QVERIFY(!GrabarComoFormulario(nulo));
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("RUC: tiene caracteres de control (no visibles, como los que deja un "
                                               "texto pegado). Bórrelo y vuelva a escribirlo.")});
        QCOMPARE(Filas().size(), 1);
        GrabacionVentaRapida g2(factura, PantallaVentaRapida{" 20512345671 ", "1", "", "", ""}, pago);
        QVERIFY(GrabarComoFormulario(g2));
        filas = Filas().mid(1);
        QCOMPARE(filas.size(), 3);
        MismoDocumento(filas, 2, "01", "B01", 124, "20512345671");
        QCOMPARE(g2.documento.sSerie, QString("B01"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 124);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc = '01'").toInt(), 0);
        const QStringList l = g2.sTexto.split("\r\n");
        auto total = [](const QString& etiqueta, const QString& importe) {
            return etiqueta.leftJustified(23) + importe.rightJustified(15);
        };
        QVERIFY(l.contains(" RUC Cliente: 20512345671"));
        QVERIFY(l.contains(" TK NRO: B01-000124 NS:MQ0001"));
        const int i = l.indexOf(total(" VALOR VTA", "28.75"));
        QVERIFY2(i > 0, qPrintable(g2.sTexto));
        QCOMPARE(l.mid(i, 4), (QStringList{total(" VALOR VTA", "28.75"), total(" IGV", "5.17"),
                                           total(" SERVICIO10 %", "2.58"), total(" TOTAL", "36.50")}));
        // The factura's print file, named after its operation code, went to the port.
        QCOMPARE(LineasImpresas(Leer(QDir(e.carpetaTrabajo()).filePath("puerto.bin"))), l);
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("puerto.bin")),
                 Leer(QDir(e.carpetaTrabajo()).filePath("2.prn")));
    }

    // The number checks: the counter against the highest numbers of the
    // station and of the head office, the log file and the message.
    void numeracion_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("contador");  // nDocCodigo of row '02'; -1: no row
        QTest::addColumn<int>("local");     // highest stored boleta; 0: none
        QTest::addColumn<int>("central");   // highest of the till at the head office; 0: none
        QTest::addColumn<int>("esperado");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("log");
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const char* n = m == Motor::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s atrasado", n) << int(m) << 40 << 45 << 0 << 46 << "B01"
                                            << "Error_Rapida_10241.log"
                                            << "Codigo generado 41\rNuevo Codigo 46\r12/12/2026 10:30:00\r\n";
            // The counter holds numbers issued: never taken back under it.
            QTest::addRow("%s adelantado", n) << int(m) << 60 << 50 << 0 << 61 << "B01"
                                              << ""
                                              << "";
            QTest::addRow("%s central", n) << int(m) << 122 << 125 << 130 << 131 << "B01"
                                           << "Error_Full_102131.log"
                                           << "Codigo generado 131\rNuevo Codigo 131\r12/12/2026 10:30:00\r\n";
            QTest::addRow("%s sin maximos", n) << int(m) << 122 << 0 << 0 << 123 << "B01"
                                               << ""
                                               << "";
            QTest::addRow("%s sin fila", n) << int(m) << -1 << 0 << 0 << 1 << "003"
                                            << ""
                                            << "";
        }
    }

    void numeracion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, contador);
        QFETCH(int, local);
        QFETCH(int, central);
        QFETCH(int, esperado);
        QFETCH(QString, serie);
        QFETCH(QString, archivo);
        QFETCH(QString, log);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        if (contador < 0) e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento");
        else e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = ?", {contador});
        if (local > 0)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo) VALUES (7, 1, "
                       "'02', ?, ?)",
                       {serie, local});
        if (central > 0) {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
            e.Ejecutar(
                c, "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (1, '01', ?, ?, '03')",
                {serie, QString("%1").arg(central, 6, 10, QChar('0'))});
            objDBAdmin.CerrarBD(c);
        }

        VentaRapida venta = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
        Pago pago;
        GrabacionVentaRapida g(venta, PantallaVentaRapida{"", "1", "", "", ""}, pago);
        QVERIFY(GrabarComoFormulario(g));
        QCOMPARE(g.documento.nNumero, esperado);
        // The paper, the rows and the numbering row carry the same number.
        QVERIFY(g.sTexto.contains(" TK NRO: " + serie + "-" + QString("%1").arg(esperado, 6, 10, QChar('0'))));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cDocCodigo = ? AND cOperCode = ?",
                         {esperado, g.nCodigo})
                     .toInt(),
                 2);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), esperado);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cSerieDoc FROM Config_Documento WHERE cTipoDoc = '02'").toString(), serie);

        const QStringList logs = QDir(e.carpetaTrabajo()).entryList({"Error_*.log"});
        if (archivo.isEmpty()) {
            QVERIFY(logs.isEmpty());
            QVERIFY(e.mensajes.mostrados.isEmpty());
        } else {
            QCOMPARE(logs, QStringList{archivo});
            QCOMPARE(QString::fromUtf8(Leer(QDir(e.carpetaTrabajo()).filePath(archivo))), log);
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("Ocurrio un error en la numeración, se asignará el %1 al documento ")
                                     .arg(esperado)});
        }
    }

    // A fresh station's facturas: each takes the next number of the till's
    // one numbering, and none tells of a correction it did not make.
    void facturasEnCajaNueva() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento");
        QStringList impresos;
        for (const char* ruc : {"20512345671", "20512345671", "", "20100070970"}) {
            VentaRapida venta = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 3.50, Servicio::No}});
            Pago pago;
            GrabacionVentaRapida g(venta, PantallaVentaRapida{ruc, "1", "", "", ""}, pago);
            QVERIFY(GrabarComoFormulario(g));
            impresos << g.sTexto.split("\r\n").filter(" TK NRO: ").value(0);
        }
        QCOMPARE(impresos, (QStringList{" TK NRO: 003-000001 NS:MQ0001", " TK NRO: 003-000002 NS:MQ0001",
                                        " TK NRO: 003-000003 NS:MQ0001", " TK NRO: 003-000004 NS:MQ0001"}));
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QVERIFY(QDir(e.carpetaTrabajo()).entryList({"Error_*.log"}).isEmpty());
    }

    // A ticket that cannot be printed: the sale is stored and the cashier
    // is told how to print it again; the register's "Impr. Tickt" key then
    // prints the same text with the next print correlative, each time. A
    // port that does not answer, or a pipe nobody reads as the port, which
    // does not hold the station either.
    // The recording without a window: what it refuses comes back as its
    // outcome with the reason, nothing stored and no box opened while it
    // runs; the register's Mostrar then tells it once. A stored sale's
    // notices (the number raised, the ticket that did not print) come back
    // the same way, after the paper was tried.
    void desenlaceSinVentana_data() {
        QTest::addColumn<QString>("ruc");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<int>("tipoVenta");
        QTest::addColumn<QString>("antes");  // SQL on the station first (empty: none)
        QTest::addColumn<bool>("puertoCaido");
        QTest::addColumn<int>("fin");
        QTest::addColumn<int>("filas");  // Operacion rows stored
        QTest::addColumn<QStringList>("avisos");
        const int no = int(Desenlace::Fin::NoGrabado), si = int(Desenlace::Fin::Grabado);
        QTest::newRow("ruc con control") << QString("2051234") + QChar(0x7) + "5678"
                                         << "1" << 3.50 << int(VentaCash) << "" << false << no << 0
                                         << QStringList{QString::fromUtf8(
                                                "RUC: tiene caracteres de control (no visibles, como los que deja un "
                                                "texto pegado). Bórrelo y vuelva a escribirlo.")};
        QTest::newRow("total excedido") << ""
                                        << "2" << 9999999.00 << int(VentaCash) << "" << false << no << 0
                                        << QStringList{MensajeMontoExcedido("Cantidad")};
        QTest::newRow("numeracion sin numero")
            << ""
            << "1" << 3.50 << int(VentaCash) << "UPDATE Config_Documento SET nDocCodigo = NULL" << false << no << 0
            << QStringList{QString::fromUtf8("Uso no válido de Null")};
        QTest::newRow("vuelto dejado") << ""
                                       << "1" << 3.50 << int(VentaConVuelto) << "" << false
                                       << int(Desenlace::Fin::Cancelado) << 0 << QStringList{};
        QTest::newRow("numero corregido")
            << ""
            << "1" << 3.50 << int(VentaCash)
            << "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '02', 'B01', 200)"
            << false << si << 3
            << QStringList{QString::fromUtf8("Ocurrio un error en la numeración, se asignará el 201 al documento ")};
        QTest::newRow("ticket sin imprimir")
            << ""
            << "1" << 3.50 << int(VentaCash) << "" << true << si << 2
            << QStringList{QString::fromUtf8("No se pudo imprimir en la impresora principal: el puerto no responde. "
                                             "Revise que esté encendida, conectada y con papel.\n\nLa venta quedó "
                                             "grabada, pero el ticket no se imprimió. Pulse \"Impr. Tickt\" para "
                                             "imprimirlo de nuevo.")};
    }
    void desenlaceSinVentana() {
        QFETCH(QString, ruc);
        QFETCH(QString, cantidad);
        QFETCH(double, precio);
        QFETCH(int, tipoVenta);
        QFETCH(QString, antes);
        QFETCH(bool, puertoCaido);
        QFETCH(int, fin);
        QFETCH(int, filas);
        QFETCH(QStringList, avisos);
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        if (!antes.isEmpty()) e.Ejecutar(cnnLocal, antes);
        if (puertoCaido) e.impresion.puertosCaidos << QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        e.mensajes.Limpiar();
        VentaRapida v = VentaRapidaEnMemoria(tipoVenta, {{101, "GASEOSA", 1, precio, Servicio::No}});
        Pago pago;
        GrabacionVentaRapida g(v, PantallaVentaRapida{ruc, cantidad, "", "", ""}, pago);
        bool vueltoPedido = false;
        g.PedirVuelto = [&](Pago&) {
            vueltoPedido = true;
            return false;
        };
        const Desenlace d = g.Grabar();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(int(d.fin), fin);
        QCOMPARE(vueltoPedido, tipoVenta == VentaConVuelto);
        QCOMPARE(Filas().size(), filas);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM UltimoTicket").toInt(), d.Grabado() ? 1 : 0);
        QStringList textos;
        for (const Desenlace::Aviso& a : d.avisos) textos << a.sTexto;
        QCOMPARE(textos, avisos);
        // The register tells them, each once, in that order.
        Mostrar(d);
        QCOMPARE(e.mensajes.Textos(), avisos);
    }

    void ticketSinImprimir_data() {
        QTest::addColumn<bool>("tubo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("puerto caido") << false << "el puerto no responde";
        QTest::newRow("tubo sin lector") << true << QString::fromUtf8("el dispositivo no está conectado");
    }
    void ticketSinImprimir() {
        QFETCH(bool, tubo);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        if (tubo) QCOMPARE(::mkfifo(QFile::encodeName(puerto).constData(), 0600), 0);
        else e.impresion.puertosCaidos << puerto;
        VentaRapida venta = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 2, 3.50, Servicio::No}});
        Pago pago;
        const PantallaVentaRapida pantalla{"", "2", "", "", "", -1, ""};
        GrabacionVentaRapida g(venta, pantalla, pago);
        // A port is given up at once when it cannot be opened: a wait for it
        // would last the port's whole wait, here two minutes, so the sale
        // ending within half of it (a margin no load crosses) did not wait.
        constexpr int kEsperaPuerto = 120000;
        Entorno::UsarEsperaPuerto(kEsperaPuerto);
        const auto restaurar = qScopeGuard([] { Entorno::UsarEsperaPuerto(0); });
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(GrabarComoFormulario(g));
        QVERIFY2(reloj.elapsed() < kEsperaPuerto / 2, qPrintable(QString::number(reloj.elapsed()) + " ms"));
        QVERIFY(!g.bImpreso);
        QCOMPARE(Filas().size(), 2);
        // One message: why the paper failed, and how to print it again.
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo imprimir en la impresora principal: ") + motivo +
                             QString::fromUtf8(". Revise que esté encendida, conectada y con papel.\n\nLa venta "
                                               "quedó grabada, pero el ticket no se imprimió. Pulse \"Impr. Tickt\" "
                                               "para imprimirlo de nuevo.")});
        if (tubo) QVERIFY(QFile::remove(puerto));
        QVERIFY(Leer(puerto).isEmpty());

        e.impresion.puertosCaidos.clear();
        e.mensajes.Limpiar();
        Caja caja;
        QTest::mouseClick(caja.f.cmdTecla[42], Qt::LeftButton);
        QStringList esperado = g.sTexto.split("\r\n");
        QVERIFY(esperado.contains("         Correlativo: 000001"));
        esperado.replace(esperado.indexOf("         Correlativo: 000001"), "         Correlativo: 000002");
        QCOMPARE(LineasImpresas(Leer(puerto)), esperado);
        QFile::remove(puerto);
        QTest::mouseClick(caja.f.cmdTecla[42], Qt::LeftButton);
        esperado.replace(esperado.indexOf("         Correlativo: 000002"), "         Correlativo: 000003");
        QCOMPARE(LineasImpresas(Leer(puerto)), esperado);

        // Voided since: the same key prints it with the mark under its number.
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperFlagAnula = 1");
        QFile::remove(puerto);
        QTest::mouseClick(caja.f.cmdTecla[42], Qt::LeftButton);
        esperado.replace(esperado.indexOf("         Correlativo: 000003"), "         Correlativo: 000004");
        esperado.insert(esperado.indexOf(" TK NRO: B01-000123 NS:MQ0001") + 1, QString(12, ' ') + "*** ANULADO ***");
        QCOMPARE(LineasImpresas(Leer(puerto)), esperado);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(Filas().size(), 2);
    }
};

QTEST_MAIN(TestGrabacionRapida)
#include "test_grabacionrapida.moc"
