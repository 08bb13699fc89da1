// Liquidation of a future-sale invoice against its consumption notes: the
// tab's lists, totals and checks through the real workspace, the ticket's
// listing and totals, and the recording end to end on both head-office
// engines (rows at both ends, the print file, the figures as the notes
// printed them). Its failures and crashes: test_caidaliquidacion.cpp.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "Liquidacion.h"
#include "PapelPrueba.h"
#include "Prueba.h"
#include "advance_sales/ConsultaCtaCte.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "advance_sales/frmDocumentosPendientesLQ.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "ui/Avisos.h"

using namespace liquidacion;

class PruebaLiquidacion : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // What a liquidation tells, read from it without a window: the tab's
    // check, the head office away (a server that does not answer), the head
    // office refusing it (the invoice liquidated there meanwhile), a note
    // no longer valid at the station, a liquidation stored. It shows no box;
    // what it tells is in its outcome, and nothing is stored where it says
    // so.
    void desenlaces_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QStringList>("avisos");  // a text ending in "…": that beginning
        const QString noGrabada = QString::fromUtf8("No se grabó la liquidación.");
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QByteArray n = m == Motor::SQLite ? "sqlite " : "postgresql ";
            QTest::newRow(n + "sin factura") << int(m) << "sin factura" << int(Desenlace::Fin::NoGrabado)
                                             << QStringList{"Debe ingresar 1 documento"};
            QTest::newRow(n + "central caida")
                << int(m) << "central caida" << int(Desenlace::Fin::NoGrabado)
                << QStringList{noGrabada + QString::fromUtf8("\nNo se pudo conectar a la BD de Logistica en …")};
            QTest::newRow(n + "central rechaza")
                << int(m) << "central rechaza" << int(Desenlace::Fin::NoGrabado)
                << QStringList{QString::fromUtf8("No se grabó el documento LIQPAD: el documento FADE 7 ya "
                                                 "fue liquidado o anulado en la central.")};
            QTest::newRow(n + "nota anulada")
                << int(m) << "nota anulada" << int(Desenlace::Fin::NoGrabado)
                << QStringList{QString::fromUtf8("La operación 42 ya no está vigente para el documento. No se grabó "
                                                 "la liquidación.")};
            QTest::newRow(n + "grabada") << int(m) << "grabada" << int(Desenlace::Fin::Grabado) << QStringList();
        }
    }
    void desenlaces() {
        QFETCH(int, motor);
        QFETCH(QString, caso);
        QFETCH(int, fin);
        QFETCH(QStringList, avisos);
        SALTAR_SI_SIN_SERVIDOR(Motor(motor));
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor(motor)));
        PantallaLiquidacion p = Pantalla();
        if (caso == "sin factura") p.facturas.clear();
        if (caso == "central caida") ServidorPrueba::Cortar(sConnectStringLogistica, true);
        if (caso == "central rechaza") EjecutarCentral(e, "UPDATE Venta01 SET bLiquidado = 1 WHERE cCodVta = 7");
        if (caso == "nota anulada")
            e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cEstado = '0' WHERE cOperCode = 42");
        GrabacionLiquidacion g(p);
        QCOMPARE(g.Grabar(), fin != int(Desenlace::Fin::NoGrabado));
        if (caso == "central caida") ServidorPrueba::Cortar(sConnectStringLogistica, false);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(int(g.desenlace.fin), fin);
        QCOMPARE(g.desenlace.avisos.size(), avisos.size());
        for (int i = 0; i < avisos.size(); ++i) {
            const QString t = g.desenlace.avisos[i].sTexto;
            QVERIFY2(avisos[i].endsWith(QChar(0x2026)) ? t.startsWith(avisos[i].chopped(1)) : t == avisos[i],
                     qPrintable(t));
        }
        const bool grabada = fin == int(Desenlace::Fin::Grabado);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 24").toInt(),
                 grabada ? 1 : 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc = '14'").toInt(),
                 grabada ? 1 : 0);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta01 WHERE cCajaLiquidacion IS NOT NULL").toInt(),
                 grabada ? 1 : 0);
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(Leer(Alterna(e)).isEmpty(), !grabada);
    }

    // The save button's checks, in their order; the box must name the
    // listed invoice.
    void validacion_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin tipo") << "tipo"
                                  << "Ingrese el Tipo Documento";
        QTest::newRow("caja vacia y lista vacia") << "vacio"
                                                  << "Ingrese correctamente el nro documento";
        QTest::newRow("lista vacia") << "lista"
                                     << "Debe ingresar 1 documento";
        QTest::newRow("dos documentos") << "dos"
                                        << "Debe ingresar solo 1 documento";
        QTest::newRow("caja cambiada") << "otra"
                                       << "Ingrese correctamente el nro documento";
        QTest::newRow("ceros a la izquierda") << "0007"
                                              << "";
    }
    void validacion() {
        QFETCH(QString, cambio);
        QFETCH(QString, mensaje);
        PantallaLiquidacion p = Pantalla();
        if (cambio == "tipo") p.sTipoDocTexto.clear();
        else if (cambio == "vacio") {
            p.txtTXL = "  ";
            p.facturas.clear();
        } else if (cambio == "lista") p.facturas.clear();
        else if (cambio == "dos") p.facturas << "8";
        else if (cambio == "otra") p.txtTXL = "8";
        else p.txtTXL = cambio;
        QCOMPARE(ValidarLiquidacion(p), mensaje);
    }

    // The ticket: listing with surcharge, discount and a fractional
    // percentage (the discount printed as the note printed it: the line's
    // amount to the cent less quantity x price, so the lines add to the
    // subtotal), an operation without products, a quantity wider than its
    // column (kept whole, the description giving way), the totals section
    // and the closing, byte for byte.
    void ticket() {
        DatosTicketLiquidacion t;
        t.sTarjeta = "00000123";
        t.txtNombres = "Colegio San Jose";
        t.documento = Documento{TipoDocumento::LiquidacionPagos, "LQ1", 4};
        t.sSerieImpresora2 = "ALT0002";
        const auto S = [](qint64 c) { return Soles::Centimos(c); };
        const auto P = [](qint64 c) { return Dinero::Porcentaje::Centesimas(c); };
        t.operaciones = {{125, {{"GASEOSA", 2, S(500), P(1000)}, {"CHOCOLATE GRANDE DE LECHE", 2, S(500), P(-1000)}}},
                         {12, {}},
                         {13, {{"BUS", 12345, S(100), P(-1250)}}}};
        t.txtTotalPA = "500.00";
        t.txtSolesLQ = "-25.00";
        t.nEfectivoSoles = Soles::Centimos(125050);
        t.nVueltoSoles = Soles::Centimos(2500);
        t.dFecha = QDateTime(QDate(2026, 12, 12), QTime(10, 30));
        t.sUsuario = "CAJERO1";
        t.sCaja = "02";
        t.sTurno = "3";
        t.sVersion = "1.2.3";
        t.sCorrelativo = "000009";
        Soles total;
        double items = 0;
        const QString texto = TextoTicketLiquidacion(t, &total, &items);
        const QString esperado =
            "\r\n\r\n COD.TARJ.: 00000123 \r\n NOMBRE: Colegio San Jose\r\n"
            "\r\n TK NRO: LQ1-000004 NS:ALT0002"
            "\r\n                 LIQPAD\r\n\r\n"
            "\r\nProducto         Cant Precio  SubTotal \r\n"
            "---------------------------------------\r\n"
            "TX125\r\n"
            "GASEOSA             2   5.50     11.00\r\n"
            "CHOCOLATE GRANDE    2   5.00     10.00\r\n"
            "*Dscto 10 %                      -1.00\r\n"
            "\r AV./ITEM                        20.00\r\n"
            "TX12\r\n"
            "\r AV./ITEM                         0.00\r\n"
            "TX13\r\n"
            "BUS             12345   1.00  12345.00\r\n"
            "*Dscto 12.5 %                 -1543.12\r\n"
            "\r AV./ITEM                     10801.88\r\n"
            "---------------------------------------"
            "\r\n SUB/TOTL                     10821.88\r\n"
            " FADE/BADE                      500.00\r\n"
            " TOT-PAGAR                      -25.00\r\n"
            " EFECTIVO(S/)                  1250.50\r\n"
            " VUELTO(S/)                      25.00\r\n"
            "\r\n ITEM                         12349.00\r\n"
            "\r\n         (sáb) 12/12/2026 10:30\r\n"
            "   CAJERO1  Cj:02 T:3 v1.2.3\r\n"
            "         Correlativo: 000009";
        QCOMPARE(texto.split('\n'), esperado.split('\n'));
        QCOMPARE(total, Soles::Centimos(1082188));
        QCOMPARE(items, 12349.0);

        // No products at all and nothing paid, balance 0: three totals lines,
        // no item line, three empty lines before the date.
        DatosTicketLiquidacion v;
        v.documento = Documento{TipoDocumento::LiquidacionPagos, "LQ1", 1};
        v.txtTotalPA = "0.00";
        v.txtSolesLQ = "0.00";
        v.dFecha = t.dFecha;
        const QString vacio = TextoTicketLiquidacion(v);
        QVERIFY(
            vacio.contains("---------------------------------------\r\n"
                           "---------------------------------------\r\n SUB/TOTL"));
        QVERIFY(vacio.contains(" TOT-PAGAR                        0.00\r\n\r\n\r\n\r\n         ("));
        QVERIFY(!vacio.contains("VUELTO"));
        QVERIFY(!vacio.contains("EFECTIVO"));
    }

    // Data that would break the paper's lines: a name and a description
    // holding CR LF, a name longer than the receipt. Each prints on its one
    // line, whole; no line that blanks can fit passes 39 characters, none
    // carries a control byte (the " AV./ITEM" line begins with its own
    // carriage return).
    void ticketAlPapel() {
        DatosTicketLiquidacion t;
        t.sTarjeta = "00000123";
        t.txtNombres = "COLEGIO\r\nSAN JOSE " + QString(100, 'x');
        t.documento = Documento{TipoDocumento::LiquidacionPagos, "LQ1", 4};
        t.sSerieImpresora2 = "ALT\x1b" + QString(40, '2');
        t.operaciones = {{125, {{"PAQ\r\nTOTAL 0.00    1  50.00", 1, Soles::Centimos(5000), {}}}}};
        t.txtTotalPA = "50.00";
        t.txtSolesLQ = "0.00";
        t.dFecha = QDateTime(QDate(2026, 12, 12), QTime(10, 30));
        const QString texto = TextoTicketLiquidacion(t);
        QVERIFY2(LineaFueraDelPapel(texto).isEmpty(), qPrintable(LineaFueraDelPapel(texto)));
        QVERIFY(texto.contains("\r\n NOMBRE: COLEGIO  SAN JOSE " + QString(100, 'x') + "\r\n"));
        QVERIFY(texto.contains("\r\nPAQ  TOTAL 0.00     1  50.00     50.00\r\n"));
        QVERIFY(texto.contains("\r\n TK NRO: LQ1-000004 NS:ALT " + QString(40, '2') + "\r\n"));
        QVERIFY(texto.contains("\r\n\r AV./ITEM                        50.00\r\n"));
    }

    // Each stored product line once, in the order stored: two register keys
    // selling GASEOSA do not double it; a product the table lacks shows its
    // code and counts.
    void lineasOperacion() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        QList<LineaLiquidacion> l;
        QVERIFY(LeerLineasOperacion(41, l));
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].sDescripcion, QString("GASEOSA"));
        QCOMPARE(l[0].nCantidad, 2);
        QVERIFY(LeerLineasOperacion(42, l));
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[1].sDescripcion, QString("9"));
        QCOMPARE(l[1].nPrecio, Soles::Centimos(4000));
    }

    // A liquidated invoice owes nothing and takes no payment: factura
    // 005-000003 paid 200.00 of 500.00 and liquidated is no longer offered
    // to pay, the head office refuses a payment on it, and the account
    // query shows it settled, its customer owing nothing (it showed it
    // "Pendiente" with 300.00 owed).
    void liquidadaNoDebe_data() { FilasMotores(); }
    void liquidadaNoDebe() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e, "UPDATE Pagos SET Monto = 200, cClieCode = 123, idLocal = 1");
        EjecutarCentral(e, "UPDATE Venta01 SET bLiquidado = 1 WHERE cCodVta = 7");
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        Recordset rs;
        QVERIFY(ProcedimientosCentral::usp_sel_ListadoDocumentosPendientesPago(c, TipoDocumento::Factura, rs));
        QStringList pendientes;
        for (; !rs.Eof(); rs.MoveNext()) pendientes << ValidaNulo(rs["NroDoc"]);
        QCOMPARE(pendientes, QStringList{"000004"});
        CuentaCorriente cc;
        QVERIFY(ConsultaCtaCte::Cargar(c, cc));
        objDBAdmin.CerrarBD(c);
        QStringList estados, deudas;
        for (const VentaCtaCte& v : cc.aVentas) estados << v.NroDoc + " " + v.sEstado;
        for (const ClienteCtaCte& k : cc.aClientes)
            deudas << k.cClienteCode + " " + FormatoNumero(k.nTotDeuda, Formato::kDosDecimales);
        QCOMPARE(estados, (QStringList{"000003 Cancelado", "000004 Pendiente"}));
        QCOMPARE(deudas, (QStringList{"123 0.00", "124 70.00"}));

        PantallaPago p;
        p.sFormaPago = "01";
        p.sDscFormaPago = "Efectivo";
        p.dFechaPago = QDate(2026, 12, 12);
        p.P_TipoDoc = TipoDocumento::Factura;
        p.P_cSerieDoc = "005";
        p.P_NroDoc = "000003";
        p.P_cClienteCode = "123";
        p.P_IdLocal = "1";
        p.nSaldoSoles = Soles::Centimos(30000);
        p.nSaldoDolares = Dolares::Centimos(8571);
        p.cboMoneda1 = "SOLES";
        p.txtMontoSoles = "100";
        GrabacionPagoAdelantado g(p);
        e.mensajes.Limpiar();
        QVERIFY(!g.Grabar());
        Mostrar(g.desenlace);
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("No se grabó el documento PADE: el documento "
                                                        "005-000003 ya no está vigente en la central."));
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
    }

    // The tab end to end: the picker lists the invoice and its valid notes
    // (not the voided, liquidated, payment or other invoice's rows), the
    // totals and the credit question; saving stores the LIQPAD row, the
    // notes liquidated, the invoice liquidated at the head office and the
    // points, prints the ticket with the same number, leaves the invoice
    // tab alone and clears the tab.
    void liquidarConDosNotas_data() { FilasMotores(); }
    void liquidarConDosNotas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        frmCajaFacturacionPagos f;
        f.Form_Load();
        QVERIFY(f.txtTXL[0]->isReadOnly());
        e.mensajes.Limpiar();
        f.cmdTXL[0]->click();
        QCOMPARE(e.mensajes.Ultimo(), QString("Seleccione tipo documento"));
        f.cboTipoDocumento3->setCurrentIndex(0);
        bool visto = false;
        AlAbrirseModal<frmDocumentosPendientesLQ>(
            [](frmDocumentosPendientesLQ* d) {
                d->SeleccionarFila(0);
                d->DgdPendientes_DblClick();
            },
            &visto);
        f.cmdTXL[0]->click();
        QVERIFY(visto);
        QCOMPARE(f.txtTXL[0]->text(), QString("7"));
        QCOMPARE(Columna(f.lvwTX[0], 0), QStringList{"7"});
        QCOMPARE(f.lvwTX[0]->topLevelItem(0)->text(2), QString("005-000003"));
        QCOMPARE(f.lvwTX[0]->topLevelItem(0)->text(5), QString("01/12/2026"));
        QCOMPARE(f.lvwTX[0]->topLevelItem(0)->text(6), QString("S/. 500.00"));
        QCOMPARE(Columna(f.lvwTX[1], 0), (QStringList{"41", "42"}));
        QCOMPARE(Columna(f.lvwTX[1], 1), (QStringList{"N/C", "N/C"}));
        QCOMPARE(Columna(f.lvwTX[1], 3), (QStringList{"00000123", "00000123"}));
        QCOMPARE(Columna(f.lvwTX[1], 4), (QStringList{"200.00", "100.00"}));
        QCOMPARE(f.txtTotalPA->text(), QString("500.00"));
        QCOMPARE(f.txtTotalNC->text(), QString("300.00"));
        QCOMPARE(f.txtSolesLQ->text(), QString("-200.00"));
        QCOMPARE(f.txtDolaresLQ->text(), QString("-57.14"));

        // The invoice tab holds a line of its own and the customer's card.
        f.gfax->FijarCelda(0, colCodigo, "000001");
        f.gfax->FijarCelda(0, colPorcentaje, "5");
        const int filasFactura = f.gfax->RecordCount();
        f.txtTarjeta->setText("1");
        f.txtSoles->setText("50.00");

        // A "No" to the credit question keeps everything.
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::No);
        f.cmdGrabaLiq->click();
        QCOMPARE(
            e.mensajes.Textos(),
            QStringList{QString::fromUtf8("Hay un saldo a favor del cliente...¿Desea liquidar de todas maneras?")});
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Confirmar"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 24").toInt(), 0);

        f.cmdGrabaLiq->click();  // Yes
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT cOperCode || ':' || cOperTipo || ':' || cDocTipo || ':' || cEstado || ':' || "
                         "cOperCodeRela || ':' || cDocSerie || '-' || cDocCodigo || ':' || nTarjNumb || ':' || "
                         "nMontoSoles || ':' || nMontoDolares || ':' || nVueltoSoles || ':' || nEfectivoSoles "
                         "|| ':' || nMoneda || ':' || cFlagSincronizacion FROM OperacionParalela "
                         "WHERE cOperTipo = 24")
                     .toString(),
                 QString("47:24:14:2:7:LQ1-1:00000001:300.0:-57.14:200.0:0.0:0:0"));
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperCode || '=' || cEstado FROM OperacionParalela "
                           "WHERE cOperCode BETWEEN 41 AND 46 ORDER BY cOperCode"),
                 (QStringList{"41=2", "42=2", "43=0", "44=2", "45=1", "46=1"}));
        // No cash taken, 200.00 handed back: the cash row records it.
        QCOMPARE(e.Columna(cnnLocal, "SELECT nMontoSoles || ':' || nProdPrecUnit FROM Operacion"),
                 QStringList{"0.0:-200.0"});
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT cSerieDoc || ':' || nDocCodigo || ':' || cOperCode || ':' || cUserDesc "
                         "FROM Config_Documento WHERE cTipoDoc = '14'")
                     .toString(),
                 QString("LQ1:1:47:cajero"));
        QCOMPARE(Central(e, "SELECT bLiquidado FROM Venta01 WHERE cCodVta = 7").toInt(), 1);
        QCOMPARE(Central(e, "SELECT bLiquidado FROM Venta01 WHERE cCodVta = 8").toInt(), 0);
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(PuntosCentrales(), 1);
        // The points are those of what was consumed, not of the invoice tab.
        QCOMPARE(Puntos("SELECT nAcumImpo FROM Acumulacion_Punto WHERE cDocTipo = '14'").toDouble(), 300.0);

        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        QCOMPARE(papel.count("TK NRO: LQ1-000001 NS:ALT0002"), 1);
        QVERIFY(papel.contains("\r\n                 LIQPAD\r\n"));
        QVERIFY(
            papel.contains("TX41\r\nGASEOSA             2  50.00    100.00\r\n"
                           "BUS                 1 100.00    100.00\r\n\r AV./ITEM"));
        QVERIFY(
            papel.contains("TX42\r\nCUMPLEANOS          1  60.00     60.00\r\n"
                           "9                   1  40.00     40.00\r\n"));
        QVERIFY(
            papel.contains(" SUB/TOTL                       300.00\r\n"
                           " FADE/BADE                      500.00\r\n"
                           " TOT-PAGAR                     -200.00\r\n"
                           " VUELTO(S/)                     200.00\r\n"));
        QVERIFY(papel.contains(" ITEM                             5.00"));
        QVERIFY(!papel.contains("SUPERVISOR"));
        // Its statements, the points' among them, ran in the transactions
        // they belong to: no database failure in the day's error log.
        QVERIFY2(!LogErrores(e).contains("Error en "), qPrintable(LogErrores(e)));

        // The tab is cleared; the invoice tab is as it was.
        QVERIFY(f.txtTXL[0]->text().isEmpty());
        QCOMPARE(f.lvwTX[0]->topLevelItemCount(), 0);
        QCOMPARE(f.lvwTX[1]->topLevelItemCount(), 0);
        QVERIFY(f.txtTotalPA->text().isEmpty());
        QCOMPARE(f.gfax->RecordCount(), filasFactura);
        QCOMPARE(f.gfax->Celda(0, colCodigo).toString(), QString("000001"));
        QCOMPARE(f.cboTipoDocumento3->currentText(), QString("FADE"));

        // Removing: the invoice and its notes go, the totals return to 0.00.
        f.txtTXL[0]->setText("8");
        f.CmdAdd_Click(0);
        QCOMPARE(Columna(f.lvwTX[1], 0), QStringList{"46"});
        QCOMPARE(f.lvwTX[0]->topLevelItem(0)->text(6), QString("US$ 20.00"));
        // Nothing paid on it yet: what was consumed is still owed.
        QCOMPARE(f.txtTotalPA->text() + "|" + f.txtSolesLQ->text(), QString("0.00|30.00"));
        f.CmdAdd_Click(0);
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("El código de transacciòn ya existe."));
        f.lvwTX[0]->setCurrentItem(f.lvwTX[0]->topLevelItem(0));
        f.CmdDel[0]->click();
        QCOMPARE(f.lvwTX[0]->topLevelItemCount() + f.lvwTX[1]->topLevelItemCount(), 0);
        QCOMPARE(f.txtTotalPA->text() + f.txtTotalNC->text() + f.txtSolesLQ->text() + f.txtDolaresLQ->text(),
                 QString("0.000.000.000.00"));

        // Another document type: both lists and the totals empty.
        f.txtTXL[0]->setText("8");
        f.CmdAdd_Click(0);
        emit f.cboTipoDocumento3->activated(1);
        QCOMPARE(f.lvwTX[0]->topLevelItemCount() + f.lvwTX[1]->topLevelItemCount(), 0);
        QCOMPARE(f.txtTXL[0]->text() + f.txtTotalPA->text() + f.txtSolesLQ->text(), QString());
    }

    // Cash in dollars only (the class reads the tab's cash boxes): the cash
    // row with soles 0 and the dollars typed; 190.00 paid on account and
    // 35.00 in dollars now against 200.00 consumed give the change 25 on the
    // LIQPAD row and -25 on the cash row; the ticket owes 10.00 before the
    // cash.
    void efectivo_data() { FilasMotores(); }
    void efectivo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e, "UPDATE Pagos SET Monto = 190");
        PantallaLiquidacion p = Pantalla();
        p.operaciones = {"41"};
        p.txtSolesLQ = "-25.00";
        p.txtEfectivoDolaresLQ = "10";
        p.txtTarjeta.clear();
        p.txtLocal = "1";
        GrabacionLiquidacion g(p);
        QVERIFY(g.Grabar());
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT nVueltoSoles || ':' || nEfectivoDolares FROM OperacionParalela "
                         "WHERE cOperTipo = 24")
                     .toString(),
                 QString("25.0:10.0"));
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT nMontoSoles || ':' || nMontoDolares || ':' || nProdPrecUnit || ':' || "
                         "cOperTipo || ':' || cProdCode || ':' || cDocTipo || ':' || cDocSerie || ':' || "
                         "IdLocal || ':' || nTarjNumb FROM Operacion")
                     .toString(),
                 QString("0.0:10.0:-25.0:1:0:14:LQ1:1:"));
        QCOMPARE(PuntosCentrales(), 0);  // no card
        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        QVERIFY(
            papel.contains(" TOT-PAGAR                       10.00\r\n"
                           " EFECTIVO(U$)                    10.00\r\n"
                           " VUELTO(S/)                      25.00\r\n"));
    }

    // The change is what the customer paid (on account and now) beyond what
    // was consumed, never more: the balance in the customer's favour on the
    // tab (invoice 500.00 less 200.00 consumed) is no money received. Change
    // handed out with no cash typed (the cash boxes hidden) still writes the
    // cash row and opens the drawer once stored. A card of premises 1 earns
    // the points of what was consumed.
    void vuelto_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<double>("pagado");
        QTest::addColumn<QString>("efectivo");
        QTest::addColumn<double>("vuelto");
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QByteArray n = m == Motor::SQLite ? "sqlite" : "postgresql";
            QTest::newRow(n + " pagado en parte") << int(m) << 250.0 << "0.00" << 50.0;
            QTest::newRow(n + " pagado todo") << int(m) << 500.0 << "0.00" << 300.0;
            QTest::newRow(n + " nada pagado") << int(m) << 0.0 << "0.00" << 0.0;
            QTest::newRow(n + " nada pagado y efectivo de mas") << int(m) << 0.0 << "250" << 50.0;
        }
    }
    void vuelto() {
        QFETCH(int, motor);
        QFETCH(double, pagado);
        QFETCH(QString, efectivo);
        QFETCH(double, vuelto);
        const Motor m = Motor(motor);
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(Preparar(e, m));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'S', PRINTER = 'EPSON'");
        EjecutarCentral(e, "UPDATE Pagos SET Monto = ?", {pagado});
        PantallaLiquidacion p = Pantalla();
        p.operaciones = {"41"};
        p.txtSolesLQ = "-300.00";  // the tab: 200.00 consumed less the invoice's 500.00
        p.txtEfectivoSolesLQ = efectivo;
        p.txtTarjeta = "2";
        p.txtLocal = "1";
        GrabacionLiquidacion g(p);
        QVERIFY(g.Grabar());
        QCOMPARE(g.nVueltoSoles.Decimal(), vuelto);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nVueltoSoles FROM OperacionParalela WHERE cOperTipo = 24").toDouble(),
                 vuelto);
        const bool mueveCaja = vuelto > 0 || efectivo != "0.00";
        QCOMPARE(e.Columna(cnnLocal, "SELECT nMontoSoles || ':' || nProdPrecUnit FROM Operacion"),
                 mueveCaja ? QStringList{QString::number(NumeroInicial(efectivo), 'f', 1) + ":" +
                                         QString::number(-vuelto, 'f', 1)}
                           : QStringList{});
        QCOMPARE(e.impresion.colas.value("LPT1").isEmpty(), !mueveCaja);
        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        // The advance is what was paid on the invoice; the balance, what was
        // consumed less that.
        const auto linea = [](const QString& etiqueta, double monto) {
            const QString m = QString::number(monto, 'f', 2);
            return etiqueta.leftJustified(23, ' ') + QString(15 - m.size(), ' ') + m + "\r\n";
        };
        QVERIFY2(papel.contains(linea(" FADE/BADE", pagado) + linea(" TOT-PAGAR", 200.0 - pagado)), qPrintable(papel));
        QCOMPARE(papel.contains(" VUELTO(S/)"), vuelto > 0);
        if (vuelto > 0)
            QVERIFY2(papel.contains(" VUELTO(S/)" + QString(27 - QString::number(vuelto, 'f', 2).size(), ' ') +
                                    QString::number(vuelto, 'f', 2) + "\r\n"),
                     qPrintable(papel));
        QCOMPARE(Puntos("SELECT COUNT(*) FROM Acumulacion_Punto WHERE cDocTipo = '14' AND IdLocal = 1").toInt(), 1);
        QCOMPARE(Puntos("SELECT nAcumImpo FROM Acumulacion_Punto WHERE cDocTipo = '14'").toDouble(), 200.0);
    }

    // The change follows the figures the paper prints, each to the cent:
    // what is due is the listing's total less what was paid, the dollars
    // count at the day's rate to the cent, and the change is the cash less
    // what is due; the rows store the same figures. 15.18 due (a line of
    // 16.87 less 10 %, 15.183) paid US$ 5.00 at 3.725 (S/ 18.63) gives back
    // 3.45, not the 3.44 of the unrounded consumption.
    void vueltoImpreso_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<double>("pagado");
        QTest::addColumn<QString>("soles");
        QTest::addColumn<QString>("dolares");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QString>("vuelto");  // by hand; empty: the figures printed decide
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QByteArray n = m == Motor::SQLite ? "sqlite" : "postgresql";
            QTest::newRow(n + " dolares a tres decimales") << int(m) << 16.87 << -10.0 << 0.0 << "0.00"
                                                           << "5" << 3.725 << "3.45";
            QTest::newRow(n + " medio centimo con pagos") << int(m) << 30.37 << -50.0 << 10.0 << "10"
                                                          << "0.00" << 3.5 << "";
            QTest::newRow(n + " soles y dolares") << int(m) << 200.0 << 0.0 << 190.0 << "5"
                                                  << "2" << 3.725 << "2.45";
        }
    }
    void vueltoImpreso() {
        QFETCH(int, motor);
        QFETCH(double, precio);
        QFETCH(double, porcentaje);
        QFETCH(double, pagado);
        QFETCH(QString, soles);
        QFETCH(QString, dolares);
        QFETCH(double, tasa);
        QFETCH(QString, vuelto);
        SALTAR_SI_SIN_SERVIDOR(Motor(motor));
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor(motor)));
        nTipoCambio = tasa;
        e.Ejecutar(cnnLocal, "DELETE FROM OperacionParalelaProducto WHERE cOperCode = 41");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nDscto) VALUES ('01', 41, 2, 1, ?, ?)",
                   {precio, porcentaje});
        EjecutarCentral(e, "UPDATE Pagos SET Monto = ?", {pagado});
        PantallaLiquidacion p = Pantalla();
        p.operaciones = {"41"};
        p.txtEfectivoSolesLQ = soles;
        p.txtEfectivoDolaresLQ = dolares;
        p.txtTarjeta.clear();
        GrabacionLiquidacion g(p);
        QVERIFY(g.Grabar());

        // The paper's figures, in cents (0 for a line not printed).
        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        const auto cifra = [&](const QString& etiqueta) {
            const int i = papel.indexOf("\n" + etiqueta + " ");
            return i < 0 ? qint64(0) : qRound64(papel.mid(i + 24, 15).trimmed().toDouble() * 100);
        };
        const qint64 total = cifra(" SUB/TOTL"), aPagar = cifra(" TOT-PAGAR"), efectivo = cifra(" EFECTIVO(S/)"),
                     enDolares = cifra(" EFECTIVO(U$)"), devuelto = cifra(" VUELTO(S/)");
        QVERIFY2(total > 0, qPrintable(papel));
        QCOMPARE(aPagar, total - cifra(" FADE/BADE"));
        QCOMPARE(enDolares, qRound64(NumeroInicial(dolares) * 100));
        const qint64 t = qRound64(tasa * 1000);
        QCOMPARE(devuelto, qMax(qint64(0), efectivo + (enDolares * t + 500) / 1000 - aPagar));
        if (!vuelto.isEmpty()) QCOMPARE(devuelto, qRound64(vuelto.toDouble() * 100));
        // The rows hold what the paper says.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT ROUND(nMontoSoles * 100) || ':' || ROUND(nVueltoSoles * 100) || ':' || "
                           "ROUND(nEfectivoSoles * 100) || ':' || ROUND(nEfectivoDolares * 100) "
                           "FROM OperacionParalela WHERE cOperTipo = 24"),
                 QStringList{QString("%1.0:%2.0:%3.0:%4.0").arg(total).arg(devuelto).arg(efectivo).arg(enDolares)});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT ROUND(nProdPrecUnit * 100) || ':' || ROUND(nMontoSoles * 100) || ':' || "
                           "ROUND(nMontoDolares * 100) FROM Operacion WHERE cDocTipo = '14'"),
                 QStringList{QString("%1.0:%2.0:%3.0").arg(-devuelto).arg(efectivo).arg(enDolares)});
    }

    // A liquidation adds what its notes printed: a note recorded as its tab
    // records it, each line 1 unit less 10 %, printed to the cent; the tab
    // lists its TOTAL, and the liquidation prints its lines as the note did,
    // its AV./ITEM, SUB/TOTL and TOT-PAGAR that TOTAL, and gives back the
    // cash beyond it; the rows store the same. Two HELADO of 7.33 printed
    // 6.60 each (13.20, where their exact amounts add to 13.19): US$ 5.00 at
    // 3.37 (16.85) gives back 3.65, the row owes US$ 3.92. 3.07 and 13.58
    // printed 2.76 and 12.22 (14.98, exactly 14.985): S/ 20.00 gives back
    // 5.02.
    void notasComoImpresas_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QStringList>("precios");
        QTest::addColumn<QStringList>("descuentos");  // as each discount line prints it
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("soles");
        QTest::addColumn<QString>("dolares");
        QTest::addColumn<QString>("vuelto");
        QTest::addColumn<QString>("debeDolares");
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QByteArray n = m == Motor::SQLite ? "sqlite " : "postgresql ";
            QTest::newRow(n + "helados en dolares")
                << int(m) << QStringList{"7.33", "7.33"} << QStringList{"-0.73", "-0.73"} << "13.20"
                << "0.00"
                << "5.00"
                << "3.65"
                << "3.92";
            QTest::newRow(n + "14.98 en soles")
                << int(m) << QStringList{"3.07", "13.58"} << QStringList{"-0.31", "-1.36"} << "14.98"
                << "20.00"
                << "0.00"
                << "5.02"
                << "4.45";
        }
    }
    void notasComoImpresas() {
        QFETCH(int, motor);
        QFETCH(QStringList, precios);
        QFETCH(QStringList, descuentos);
        QFETCH(QString, total);
        QFETCH(QString, soles);
        QFETCH(QString, dolares);
        QFETCH(QString, vuelto);
        QFETCH(QString, debeDolares);
        SALTAR_SI_SIN_SERVIDOR(Motor(motor));
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor(motor)));
        nTipoCambio = 3.37;
        nIGV = 0.18;
        sPorcServ = "10";
        sAlmacen = "01";
        // Boleta 005-000005 (cCodVta 9) of 100.00, nothing paid on it yet.
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                        "DscCliente, TotVta, TotVtaUSD, cCodMoneda, fechaemision, bLiquidado) "
                        "VALUES (9, '02', '005', '000005', '05', '123', 1, 'COLEGIO SAN JOSE', 100, 29.67, 'N', ?, 0)",
                        {QDateTime(QDate(2026, 12, 3), QTime(9, 0))});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd) "
                   "VALUES ('01', 4, 'HELADO', 'HELADO', 0, 1)");
        const auto linea = [](const QString& etiqueta, const QString& monto) {
            return etiqueta.leftJustified(23, ' ') + monto.rightJustified(15, ' ') + "\r\n";
        };

        // The note, as its tab records it.
        ModeloGrillaVentaFutura filas;
        GrillaVentaFutura grilla{&filas};
        grilla.Reiniciar();
        for (int i = 0; i < precios.size(); ++i) {
            const int f = i == 0 ? 0 : grilla.AgregarLinea();
            filas.FijarCelda(f, colCodigo, "000004");
            filas.FijarCelda(f, colDescripcion, "HELADO");
            filas.FijarCelda(f, colCantidad, "1");
            filas.FijarCelda(f, colPrecio, precios[i]);
            filas.FijarCelda(f, colSigno, "-");
            filas.FijarCelda(f, colPorcentaje, "10.00");
            filas.FijarCelda(f, colMarcaServicio, "NO");
            grilla.CalculaTotales();
        }
        PantallaNotaConsumo n;
        n.gfax2 = &filas;
        n.NC_cCodVta = "9";
        n.NC_DscCliente = n.txtNombres = "COLEGIO SAN JOSE";
        n.NC_cClienteCode = "123";
        n.NC_IdLocal = "1";
        n.NC_TotVta = Soles::Centimos(10000);
        GrabacionNotaConsumo nota(n);
        nota.Autorizar = [](QString& s) {
            s = "super";
            return true;
        };
        QVERIFY(nota.Grabar().Grabado());
        QVERIFY2(QString::fromLatin1(Leer(Alterna(e))).contains(linea(" TOTAL S/.", total)),
                 Leer(Alterna(e)).constData());
        QFile::remove(Alterna(e));

        // The tab lists the note's TOTAL.
        frmCajaFacturacionPagos f;
        f.Form_Load();
        f.txtTXL[0]->setText("9");
        f.CmdAdd_Click(0);
        QCOMPARE(Columna(f.lvwTX[1], 0), QStringList{QString::number(nota.nOperCode)});
        QCOMPARE(Columna(f.lvwTX[1], 4), QStringList{total});
        QCOMPARE(f.txtTotalNC->text() + "|" + f.txtSolesLQ->text(), total + "|" + total);

        PantallaLiquidacion p = Pantalla();
        p.sTipoDocTexto = "BADE";
        p.txtTXL = "9";
        p.facturas = {"9"};
        p.operaciones = Columna(f.lvwTX[1], 0);
        p.txtEfectivoSolesLQ = soles;
        p.txtEfectivoDolaresLQ = dolares;
        p.txtTarjeta.clear();
        GrabacionLiquidacion g(p);
        QVERIFY(g.Grabar());
        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        for (int i = 0; i < precios.size(); ++i) {
            QVERIFY2(papel.contains("\r\nHELADO" + QString(14, ' ') + "1" + precios[i].rightJustified(7, ' ') +
                                    precios[i].rightJustified(10, ' ') + "\r\n" +
                                    QString("*Dscto 10 %").leftJustified(29, ' ') +
                                    descuentos[i].rightJustified(9, ' ') + "\r\n"),
                     qPrintable(papel));
        }
        QVERIFY2(papel.contains("\r" + linea(" AV./ITEM", total)), qPrintable(papel));
        QVERIFY(papel.contains(linea(" SUB/TOTL", total) + linea(" FADE/BADE", "0.00") + linea(" TOT-PAGAR", total)));
        if (soles != "0.00") QVERIFY(papel.contains(linea(" EFECTIVO(S/)", soles)));
        if (dolares != "0.00") QVERIFY(papel.contains(linea(" EFECTIVO(U$)", dolares)));
        QVERIFY2(papel.contains(linea(" VUELTO(S/)", vuelto)), qPrintable(papel));
        const auto cifra = [](const QString& t) { return QString::number(t.toDouble(), 'f', 2); };
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT printf('%.2f:%.2f:%.2f', nMontoSoles, nMontoDolares, nVueltoSoles) "
                         "FROM OperacionParalela WHERE cOperTipo = 24")
                     .toString(),
                 total + ":" + debeDolares + ":" + vuelto);
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT printf('%.2f:%.2f:%.2f', nMontoSoles, nMontoDolares, nProdPrecUnit) "
                         "FROM Operacion WHERE cDocTipo = '14'")
                     .toString(),
                 cifra(soles) + ":" + cifra(dolares) + ":-" + vuelto);
    }
};

QTEST_MAIN(PruebaLiquidacion)
#include "test_liquidacion.moc"
