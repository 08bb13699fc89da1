#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "ComoFormulario.h"
#include "Documentos.h"
#include "PapelPrueba.h"
#include "VentaRapidaPrueba.h"
#include "app/RegistroPantallas.h"
#include "core/Impresoras.h"
#include "core/Version.h"
#include "documents/TicketDocumento.h"
#include "documents/frmReimpresion.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "ui/Pantallas.h"

using namespace documentos;

namespace {

const QString kRaya(39, '-');

QString Version() {
    return QString("v%1.%2.%3").arg(objVersion.nMayor).arg(objVersion.nMenor).arg(objVersion.nRevision);
}

// Two boletas and a withdrawal-like sale of type 5 with a boleta number.
void Historia(EstacionPrueba& e) {
    GrabarVenta(e, {.codigo = 1, .numero = 123, .lineas = {{3, 1, 5.00}}});
    GrabarVenta(e, {.codigo = 2, .numero = 77, .tipo = 5, .lineas = {{3, 2, 5.00}}, .fecha = "2026-12-12 09:00:00"});
    GrabarVenta(e, {.codigo = 3, .numero = 124, .lineas = {{1, 2, 3.50}, {2, 1, 10.00}}});
}

void Buscar(frmReimpresion& f, const QString& serie, const QString& numero) {
    f.txtSerie->setText(serie);
    f.txtNumero->setText(numero);
    QTest::mouseClick(f.cmdBuscar, Qt::LeftButton);
}

}  // namespace

class TestReimpresion : public QObject {
    Q_OBJECT
private slots:
    // Opening on the newest sale, printing it as shown, and the searches
    // that enable and disable printing.
    void abre_imprime_y_busca() {
        EstacionPrueba e;
        Preparar(e);
        Historia(e);
        frmReimpresion f;
        f.show();
        f.Form_Load();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("|")));
        QCOMPARE(f.txtSerie->text(), QString("B01"));
        QCOMPARE(f.txtNumero->text(), QString("124"));
        const QString esperado =
            CRLF + QString(16, ' ') + "LA FINCA" + CRLF + CRLF + " TICKET NRO: B01-000124 NS:MQ0001" + CRLF + CRLF +
            "Producto           Cant. Precio SubTot." + CRLF + kRaya + CRLF + "GASEOSA               2   3.50    7.00" +
            CRLF + "POLLO                 1  10.00   10.00" + CRLF + kRaya + CRLF +
            " VALOR VTA.                      17.00" + CRLF + " ITEM                             3.00" + CRLF + CRLF +
            QString::fromUtf8("         (sáb) 12/12/2026 09:15") + CRLF + "   vendedor  Cj:03  T:1 " + Version() +
            CRLF + CRLF + "   ...LA FINCA MARELA ES EL LUGAR!!!" + CRLF;
        QCOMPARE(f.TextoTicket(), esperado);
        QCOMPARE(f.txtTexto->toPlainText(), QString(esperado).replace(CRLF, "\n"));
        QVERIFY(f.cmdImprimir->isEnabled());

        // The print is the rebuilt text, on the main printer's port, and
        // nothing is written: no row, no correlative.
        const int filas = e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt();
        QTest::mouseClick(f.cmdImprimir, Qt::LeftButton);
        const QByteArray impreso = Leer(QDir(e.carpetaTrabajo()).filePath("puerto.bin"));
        QVERIFY(impreso.startsWith(QByteArray("\x1b@\r\n") + TextoParaImpresora(esperado)));
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("textfile.prn")), impreso);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), filas);
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), 0);
        QVERIFY(!f.cmdImprimir->isEnabled());
        QFile::remove(QDir(e.carpetaTrabajo()).filePath("puerto.bin"));
        QTest::mouseClick(f.cmdImprimir, Qt::LeftButton);
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("puerto.bin")));

        // A search by number (Enter in the box) loads the other boleta.
        f.txtNumero->setText("123");
        f.txtNumero->setFocus();
        QTest::keyClick(f.txtNumero, Qt::Key_Return);
        QVERIFY(f.TextoTicket().contains("B01-000123"));
        QVERIFY(f.cmdImprimir->isEnabled());

        // No match: told, ticket emptied, printing disabled.
        Buscar(f, "B01", "999");
        QCOMPARE(e.mensajes.Ultimo(), QString("No existen coincidencias para el documento"));
        QVERIFY(f.txtTexto->toPlainText().isEmpty());
        QVERIFY(f.txtTransaccion->text().isEmpty());
        QVERIFY(!f.cmdImprimir->isEnabled());

        // A sale of type 5 is found but not loaded: the earlier ticket stays
        // on screen, but nothing can be printed for the document searched.
        Buscar(f, "B01", "123");
        QVERIFY(f.cmdImprimir->isEnabled());
        Buscar(f, "", "77");
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("No es una transacción de venta."));
        QVERIFY(f.TextoTicket().contains("B01-000123"));
        QVERIFY(!f.cmdImprimir->isEnabled());
        QTest::mouseClick(f.cmdImprimir, Qt::LeftButton);
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("puerto.bin")));

        // Typed series are matched as typed, any letter case, wildcards
        // included; letters in the number are refused.
        e.mensajes.Limpiar();
        Buscar(f, "b01", "124");
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(f.TextoTicket().contains("B01-000124"));
        Buscar(f, "%", "");
        QCOMPARE(e.mensajes.Ultimo(), QString("No existen coincidencias para el documento"));
        Buscar(f, "B_1", "124");
        QCOMPARE(e.mensajes.Ultimo(), QString("No existen coincidencias para el documento"));
        e.mensajes.Limpiar();
        Buscar(f, "B01", "12' OR '1'='1");
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("El número de documento solo admite dígitos.")});
    }

    // Data that would break the paper's lines (a description holding CR LF,
    // a printer serial longer than the receipt): the print file holds each
    // on its one line, the serial whole, and no control byte.
    void ticketAlPapel() {
        EstacionPrueba e;
        Preparar(e);
        sNroSerieImpresora1 = "MQ\r\n" + QString(40, '7');
        e.Ejecutar(cnnLocal, "UPDATE Producto SET sProdDescCrta = ? WHERE cProdCode = 1", {"GASEO\r\nSA"});
        GrabarVenta(e, {.codigo = 1, .numero = 123, .lineas = {{1, 1, 3.50}}});
        frmReimpresion f;
        f.show();
        f.Form_Load();
        QTest::mouseClick(f.cmdImprimir, Qt::LeftButton);
        const QByteArray impreso = Leer(QDir(e.carpetaTrabajo()).filePath("puerto.bin"));
        QVERIFY2(LineaFueraDelPapel(impreso).isEmpty(), qPrintable(LineaFueraDelPapel(impreso)));
        QVERIFY(impreso.contains("\r\nGASEO  SA             1   3.50    3.50\r\n"));
        QVERIFY(impreso.contains("\r\n TICKET NRO: B01-000123 NS:MQ  " + QByteArray(40, '7') + "\r\n"));
    }

    // The rebuilt ticket of each kind of document. A factura's figures are
    // the engine's, each line's IGV and service to the cent, as the sale's
    // own ticket printed them (7.00 carries 1.07 of IGV and 10.00 carries
    // 1.53, or 1.41 and 0.78 of service with it): the reprint broke the
    // lines' exact sums instead (14.41 and 2.59; 13.75, 2.47 and 0.78).
    void ticket_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("lineas");    // lines the ticket must hold
        QTest::addColumn<QStringList>("ausentes");  // texts it must not hold
        QTest::newRow("factura sin servicio") << 0
                                              << QStringList{" NOMBRE: ----------------------------",
                                                             QString(9, ' ') + QString(28, '-'),
                                                             " RUC Cliente: 20123456786",
                                                             " VALOR VTA                       14.40",
                                                             " IGV                              2.60",
                                                             " TOTAL                           17.00"}
                                              << QStringList{"SERVICIO", "VALOR VTA."};
        // Its three lines add up to the total.
        QTest::newRow("factura con servicio")
            << 1
            << QStringList{" VALOR VTA                       13.74", " IGV                              2.48",
                           " SERVICIO10 %                     0.78", " TOTAL                           17.00"}
            << QStringList{};
        QTest::newRow("voucher") << 2
                                 << QStringList{QString(16, ' ') + "VOUCHER", " VOUCHER                         17.00"}
                                 << QStringList{"NOMBRE", "VALOR VTA"};
        QTest::newRow("en dolares") << 3 << QStringList{QString(14, ' ') + "U$(TC: 3.40)"} << QStringList{};
        QTest::newRow("PADE sin lineas") << 4
                                         << QStringList{" TICKET NRO: PA1-000057 NS:MQ0001", QString(18, ' ') + "PADE",
                                                        QString(18, ' ') + "    0   0.00    0.00",
                                                        " ITEM                             0.00"}
                                         << QStringList{"LA FINCA\r", "VALOR VTA", "TOTAL"};
        QTest::newRow("puntos de la tarjeta")
            << 5 << QStringList{" UD. ACUMULO: 1 PUNTOS", " TIENE ACUMULADO: 40 PUNTOS"} << QStringList{};
        // A boleta of 12.90 with the service charge reprints its total, IGV
        // included (it showed 11.09, the net plus the service).
        QTest::newRow("boleta con servicio")
            << 6 << QStringList{" VALOR VTA.                      12.90"} << QStringList{"11.09", "SERVICIO"};
        QTest::newRow("voucher con servicio")
            << 7 << QStringList{" VOUCHER                         12.90"} << QStringList{"11.09", "SERVICIO"};
        // A price of four digits keeps them all ("234.50" before).
        QTest::newRow("precio de cuatro cifras") << 8
                                                 << QStringList{"POLLO" + QString(12, ' ') + "   1 1,234.50 1,234.50",
                                                                " VALOR VTA.                   1,234.50"}
                                                 << QStringList{" 234.50"};
    }
    void ticket() {
        QFETCH(int, caso);
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, ausentes);
        EstacionPrueba e;
        Preparar(e);
        Venta v{.codigo = 8, .numero = 9, .lineas = {{1, 2, 3.50}, {2, 1, 10.00}}};
        DatosReimpresion d;
        d.nCodigo = 8;
        d.tipo = TipoOperacion::Efectivo;
        d.nTipoCambioDoc = 3.40;
        d.idLocal = "1";
        if (caso == 0 || caso == 1) {
            v.ruc = "20123456786";
            v.tipoDoc = "01";
            v.serie = "F01";
        }
        if (caso == 1) v.lineas[1].servicio = "10";
        if (caso == 2 || caso == 7) {
            v.tipo = 2;
            d.tipo = TipoOperacion::Tarjeta;
        }
        if (caso == 6 || caso == 7) v.lineas = {{2, 1, 12.90, "10"}};
        if (caso == 8) v.lineas = {{2, 1, 1234.50}};
        if (caso == 3) v.dolares = 5;
        if (caso == 5) {
            QVERIFY(e.CrearCentrales(Motor::SQLite));
            Conexion cli;
            QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
            e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (7, '00001234', 1)");
            e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant) VALUES (7, 1, 1, 40)");
            objDBAdmin.CerrarBD(cli);
            v.tarjeta = "00001234";
        }
        GrabarVenta(e, v);
        for (const Linea& l : v.lineas)
            d.aLineas << LineaDocumento{
                "01", l.producto, l.producto == 1 ? "GASEOSA" : "POLLO", Soles::DeDecimal(l.precio), l.cantidad,
                {},   l.servicio};
        if (caso == 4) {
            GrabarParalela(e, {.codigo = 4, .tipo = 22, .docTipo = "12", .serie = "PA1", .numero = 57, .soles = 50});
            d = DatosReimpresion{};
            d.bAlterno = true;
            d.nCodigo = 4;
            d.tipo = TipoOperacion::PagoEfectivo;
            d.aLineas << LineaDocumento{};
        }
        QString texto, tarjeta;
        QVERIFY(ArmarTicketReimpresion(d, texto, tarjeta));
        const QStringList l = texto.split(CRLF);
        for (const QString& linea : lineas) QVERIFY2(l.contains(linea), qPrintable(linea + "\n" + texto));
        for (const QString& t : ausentes) QVERIFY2(!texto.contains(t), qPrintable(t));
        for (const QString& linea : l) QVERIFY2(linea.size() <= 39, qPrintable(linea));
    }

    // The day's rate is asked for only by a document whose ticket shows
    // dollars: a sale in soles of a day without a rate loads without a word.
    void tipoDeCambioSoloEnDolares() {
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, {.codigo = 1, .numero = 10, .lineas = {{3, 1, 5.00}}, .fecha = "2026-12-10 09:00:00"});
        GrabarVenta(
            e, {.codigo = 2, .numero = 11, .lineas = {{3, 1, 5.00}}, .dolares = 2, .fecha = "2026-12-10 10:00:00"});
        const QStringList sinTasa{
            QString::fromUtf8("Para registrar ventas en dólares debe registrar el tipo de cambio")};
        frmReimpresion f;
        f.show();
        f.Form_Load();  // the newest sale: the one in dollars
        QCOMPARE(e.mensajes.Textos(), sinTasa);
        QVERIFY(f.TextoTicket().contains("B01-000011"));
        e.mensajes.Limpiar();
        Buscar(f, "B01", "10");
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QVERIFY(f.TextoTicket().contains("B01-000010"));
        Buscar(f, "B01", "11");
        QCOMPARE(e.mensajes.Textos(), sinTasa);
    }

    // The advance-sale family: the alternate printer and its mode, and the
    // liquidation that cannot be shown.
    void documentos_adelantados() {
        EstacionPrueba e;
        Preparar(e);
        Historia(e);
        GrabarParalela(e, {.codigo = 4, .tipo = 22, .docTipo = "12", .serie = "PA1", .numero = 57, .soles = 50});
        GrabarParalela(e, {.codigo = 6, .tipo = 24, .docTipo = "14", .serie = "LQ1", .numero = 3});
        nFlagCortaPapelALT = 0;
        frmReimpresion f;
        f.show();
        f.Form_Load();
        // The newest one is loaded once: its refusal is told once, and the
        // sale shown before is neither shown nor printable any more.
        f.chkAlterno->setChecked(true);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Esta es una transacción de liquidación. No puede ser anulada")});
        QVERIFY(!f.cmdImprimir->isEnabled());
        QVERIFY(f.TextoTicket().isEmpty());
        e.mensajes.Limpiar();
        Buscar(f, "PA1", "57");
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(f.cmdImprimir->isEnabled());
        QVERIFY(f.TextoTicket().contains(QString(18, ' ') + "PADE\r\n"));
        QTest::mouseClick(f.cmdImprimir, Qt::LeftButton);
        QCOMPARE(e.impresion.impresos.size(), 1);
        QCOMPARE(e.impresion.impresos[0].impresora, QString("ALTERNA"));
        QVERIFY(!f.cmdImprimir->isEnabled());

        // A mode other than 0 or 1 prints nothing and still disables.
        nFlagCortaPapelALT = 2;
        Buscar(f, "PA1", "57");
        QTest::mouseClick(f.cmdImprimir, Qt::LeftButton);
        QCOMPARE(e.impresion.impresos.size(), 1);
        QVERIFY(!f.cmdImprimir->isEnabled());
    }

    // A sale reprinted after the station's service and IGV settings changed
    // (10 % to 12 %, 18 % to 10 %) prints what it was sold with: a factura
    // sold through the quick register with service prints "SERVICIO10 %"
    // and the value, IGV, service and total its own paper printed; a boleta
    // its total. A sale whose rows were stored before they kept the IGV is
    // rebuilt at today's rate, and the paper says so.
    void tasasCambiadas_data() {
        QTest::addColumn<bool>("factura");
        QTest::addColumn<bool>("filasSinIgv");
        QTest::newRow("factura") << true << false;
        QTest::newRow("boleta") << false << false;
        QTest::newRow("factura sin IGV en sus filas") << true << true;
    }
    void tasasCambiadas() {
        QFETCH(bool, factura);
        QFETCH(bool, filasSinIgv);
        EstacionPrueba e;
        Preparar(e);
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 122, 'B01', '', '2026-12-01', '')");
        sAlmacen = "01";
        nTipoCambio = 3.4;
        VentaRapida v = VentaRapidaEnMemoria(
            VentaCash, {{1, "GASEOSA", 2, 3.50, Servicio::No}, {2, "POLLO", 3, 7.79, Servicio::Si}});
        Pago pago;
        GrabacionVentaRapida g(v, PantallaVentaRapida{factura ? "20123456786" : "", "3", "", "", ""}, pago);
        QVERIFY(GrabarComoFormulario(g));
        if (filasSinIgv) e.Ejecutar(cnnLocal, "UPDATE Operacion SET nIGV = NULL");
        sPorcServ = "12";
        nIGV = 0.10;

        frmReimpresion f;
        f.show();
        f.Form_Load();
        const QString texto = f.TextoTicket();
        // Each total line's label and figure.
        const auto cifras = [](const QString& papel) {
            static const QRegularExpression monto(QStringLiteral("^ (\\S.*\\S)\\s+(-?[\\d,]*\\d\\.\\d\\d)$"));
            QMap<QString, QString> m;
            for (const QString& l : papel.split(CRLF)) {
                const QRegularExpressionMatch x = monto.match(l);
                if (x.hasMatch() && !x.captured(1).contains("  ")) m[x.captured(1)] = x.captured(2);
            }
            return m;
        };
        const QMap<QString, QString> vendido = cifras(g.sTexto), reimpreso = cifras(texto);
        if (!factura) {
            QCOMPARE(reimpreso.value("VALOR VTA."), vendido.value("EFECTIVO"));
            QVERIFY2(!texto.contains("SERVICIO") && !texto.contains("IGV"), qPrintable(texto));
            return;
        }
        QVERIFY2(vendido.contains("SERVICIO10 %"), qPrintable(g.sTexto));
        QVERIFY2(reimpreso.contains("SERVICIO10 %") && !texto.contains("SERVICIO12"), qPrintable(texto));
        QCOMPARE(reimpreso.value("TOTAL"), vendido.value("TOTAL"));
        if (!filasSinIgv) {
            for (const char* etiqueta : {"VALOR VTA", "IGV", "SERVICIO10 %"})
                QCOMPARE(reimpreso.value(etiqueta), vendido.value(etiqueta));
            QVERIFY(!texto.contains("TASA ACTUAL"));
        } else {
            // 23.37 with 10 % service and 7.00 without, at 10 %: IGV 1.95
            // and 0.64, service 1.95; the four lines still add up.
            QVERIFY2(texto.split(CRLF).contains(" IGV CALCULADO AL 10 % (TASA ACTUAL)"), qPrintable(texto));
            QCOMPARE(
                reimpreso.value("IGV") + " " + reimpreso.value("SERVICIO10 %") + " " + reimpreso.value("VALOR VTA"),
                QString("2.59 1.95 25.83"));
        }
    }

    // The registers open it by name with the premises of their box.
    void abierta_por_la_caja() {
        EstacionPrueba e;
        Preparar(e);
        Historia(e);
        Pantallas::RegistrarTodas();
        QWidget caja;
        auto* txtLocal = new QLineEdit(" 4 ", &caja);
        txtLocal->setObjectName("txtLocal");
        QString local, numero;
        bool visto = false;
        AlAbrirseModal<frmReimpresion>(
            [&](frmReimpresion* f) {
                local = f->idLocal;
                numero = f->txtNumero->text();
            },
            &visto);
        QVERIFY(Pantallas::Abrir("frmReimpresion", &caja));
        QVERIFY(visto);
        QCOMPARE(local, QString("4"));
        QCOMPARE(numero, QString("124"));
    }
};

QTEST_MAIN(TestReimpresion)
#include "test_reimpresion.moc"
