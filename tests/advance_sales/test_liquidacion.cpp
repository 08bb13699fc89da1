// Liquidation of a future-sale invoice against its consumption notes: the
// tab's lists, totals and checks through the real workspace, the ticket's
// listing and totals, and the recording end to end on both head-office
// engines (rows at both ends, the print file, points only after both
// commits), a head office that refuses it, and a crash after each write.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include <sqlite3.h>

#include "Caida.h"
#include "DialogoModal.h"
#include "PapelPrueba.h"
#include "Prueba.h"
#include "advance_sales/ConsultaCtaCte.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "advance_sales/frmDocumentosPendientesLQ.h"
#include "app/Inicio.h"
#include "core/CorrelativosImpresion.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/NativoSqlite.h"
#include "core/ProcedimientosCentral.h"
#include "core/Version.h"
#include "loyalty/ServicioPuntos.h"
#include "ui/Avisos.h"

namespace {

QString Alterna(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("alterna.bin"); }

void Valores() {
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    nTipoCambio = 3.5;
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora2 = "ALT0002";
    objVersion = {1, 2, 3};
}

// Till 05. The head office holds factura 005-000003 (cCodVta 7) of 500.00;
// the station holds its notes 41 (200.00: two GASEOSA at 50 and one
// BUS at 100) and 42 (100.00: one CUMPLEANOS at 60 and product 9, which the
// product table lacks, at 40), a voided note, a liquidated one, a payment on
// account and a note of another invoice. GASEOSA is sold by two register
// keys. The factura is paid in full on account (500.00 at the head office).
// Card 00000001 is a natural person's at premises 0, 00000002 at premises 1.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    Valores();
    e.impresion.puertos["ALTERNA"] = Alterna(e);
    EjecutarCentral(e,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                    "DscCliente, TotVta, TotVtaUSD, cCodMoneda, fechaemision, bLiquidado) "
                    "VALUES (7, '01', '005', '000003', '05', '123', 1, 'COLEGIO SAN JOSE', 500, 142.86, 'N', ?, 0)",
                    {QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
    EjecutarCentral(e,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                    "DscCliente, TotVta, TotVtaUSD, cCodMoneda, fechaemision, bLiquidado) "
                    "VALUES (8, '01', '005', '000004', '05', '124', 1, 'EMPRESA SAC', 70, 20, 'E', ?, 0)",
                    {QDateTime(QDate(2026, 12, 2), QTime(9, 0))});
    const struct {
        int codigo, tipo;
        const char* estado;
        int rela;
        double monto;
        int numero;
    } ops[] = {{41, 21, "1", 7, 200, 1}, {42, 21, "1", 7, 100, 2}, {43, 21, "0", 7, 50, 3},
               {44, 21, "2", 7, 70, 4},  {45, 22, "1", 0, 300, 1}, {46, 21, "1", 8, 30, 5}};
    for (const auto& o : ops)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
                   "cEstado, cCajaCodi, cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo) "
                   "VALUES (?, ?, '10/12/2026 10:00', '00000123', 1, ?, ?, '05', ?, ?, ?, ?)",
                   {o.codigo, o.tipo, o.monto, o.estado, o.rela, o.tipo == 22 ? "PA1" : "NC1", o.numero,
                    o.tipo == 22 ? "12" : "11"});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (123, 1, 'SAN', 'JOSE')");
    e.Ejecutar(cnnLocal, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (123, '00000123', 1)");
    for (const auto& p : {std::pair<int, const char*>{1, "GASEOSA"}, {2, "BUS"}, {3, "CUMPLEANOS"}})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd) "
                   "VALUES ('01', ?, ?, ?, 0, 1)",
                   {p.first, p.second, p.second});
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 1 WHERE cTeclCode IN (1, 2)");
    const struct {
        int oper, prod;
        double cant, precio;
    } lineas[] = {{41, 1, 2, 50}, {41, 2, 1, 100}, {42, 3, 1, 60}, {42, 9, 1, 40}, {46, 1, 1, 30}};
    for (const auto& l : lineas)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nDscto) VALUES ('01', ?, ?, ?, ?, 0)",
                   {l.oper, l.prod, l.cant, l.precio});
    // Factura 005-000003 paid in full on account.
    EjecutarCentral(
        e,
        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
        "Monto, Moneda, nTipoCambio) VALUES ('PA1', '000001', '01', '005', '000003', 1, '01', 500, 'N', 3.5)");
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, cTranCode) "
               "VALUES (1, 0, 'PEREZ', 'JUAN', 1, 0, 1), (2, 1, 'ROJAS', 'ANA', 1, 0, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (1, '00000001', 1, 0), "
               "(2, '00000002', 1, 1)");
    objDBAdmin.CerrarBD(cli);
    nPuntImpo = 10;
    nPuntCant = 1;
    return true;
}

// The first column of the first row of a query on the customer database.
QVariant Puntos(const QString& sql) {
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return QVariant();
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cli, Sentencia(sql), rs);
    const QVariant v = rs.Eof() ? QVariant() : rs[0];
    objDBAdmin.CerrarBD(cli);
    return v;
}

int PuntosCentrales() {
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return -1;
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cli, Sentencia("SELECT COUNT(*) AS n FROM Acumulacion_Punto WHERE cDocTipo = '14'"),
                                rs);
    const int n = rs["n"].toInt();
    objDBAdmin.CerrarBD(cli);
    return n;
}

PantallaLiquidacion Pantalla() {
    PantallaLiquidacion p;
    p.sTipoDocTexto = "FADE";
    p.txtTXL = "7";
    p.facturas = {"7"};
    p.operaciones = {"41", "0042"};
    p.txtTotalPA = "500.00";
    p.txtSolesLQ = "-200.00";
    p.txtDolaresLQ = "-57.14";
    p.txtEfectivoSolesLQ = p.txtEfectivoDolaresLQ = "0.00";
    p.txtTarjeta = "1";
    p.txtSoles = "50.00";
    return p;
}

QStringList Columna(QTreeWidget* lista, int c) {
    QStringList v;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) v << lista->topLevelItem(i)->text(c);
    return v;
}

}  // namespace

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
    // percentage, an operation without products, a quantity wider than its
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
            "*Dscto 12.5 %                 -1543.13\r\n"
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
        p.sTipoDocTexto = "FADE";
        p.P_TipoDoc = TipoDocumento::Factura;
        p.P_cSerieDoc = "005";
        p.lblNroDocumento2 = "000003";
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

    // The head office refuses (its update fails, or another liquidation
    // took the invoice first): nothing stored at either end, no points, no
    // paper, the numbering as it was, and the tab keeps the liquidation.
    void centralRechaza_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<bool>("yaLiquidada");
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const char* n = m == Motor::SQLite ? "sqlite" : "postgresql";
            QTest::newRow(QByteArray(n) + " falla el update") << int(m) << false;
            QTest::newRow(QByteArray(n) + " ya liquidada") << int(m) << true;
        }
    }
    void centralRechaza() {
        QFETCH(int, motor);
        QFETCH(bool, yaLiquidada);
        const Motor m = Motor(motor);
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(Preparar(e, m));
        frmCajaFacturacionPagos f;
        f.Form_Load();
        f.cboTipoDocumento3->setCurrentIndex(0);
        f.txtTXL[0]->setText("7");
        f.CmdAdd_Click(0);
        f.txtTarjeta->setText("1");
        f.txtSoles->setText("50.00");
        if (yaLiquidada) EjecutarCentral(e, "UPDATE Venta01 SET bLiquidado = 1 WHERE cCodVta = 7");
        else
            EjecutarCentral(e, m == Motor::SQLite
                                   ? "CREATE TRIGGER falla_liq BEFORE UPDATE ON Venta01 "
                                     "BEGIN SELECT RAISE(ABORT, 'falla venta01'); END"
                                   : "ALTER TABLE Venta01 ADD CONSTRAINT sin_liq CHECK (bLiquidado = 0)");
        e.mensajes.Limpiar();
        f.cmdGrabaLiq->click();
        // After the tab's question, told once, naming both documents.
        if (yaLiquidada)
            QCOMPARE(e.mensajes.Textos().mid(1),
                     QStringList{QString::fromUtf8("No se grabó el documento LIQPAD: el documento FADE "
                                                   "005-000003 ya fue liquidado o anulado en la central.")});
        QVERIFY(e.mensajes.Ultimo().startsWith(QString::fromUtf8("No se grabó el documento LIQPAD")));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 24").toInt(), 0);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode IN (41, 42)"),
                 (QStringList{"1", "1"}));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc = '14'").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral").toInt(), 0);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Venta01 WHERE cCajaLiquidacion IS NOT NULL").toInt(), 0);
        QCOMPARE(PuntosCentrales(), 0);
        QVERIFY(Leer(Alterna(e)).isEmpty());
        QCOMPARE(f.txtTXL[0]->text(), QString("7"));
        QCOMPARE(Columna(f.lvwTX[1], 0), (QStringList{"41", "42"}));
        QCOMPARE(f.txtSolesLQ->text(), QString("-200.00"));
    }

    // The station's last commit fails after the head office's: pending, no
    // paper and no points yet; the completion finishes it once: one ticket,
    // the points once. It runs at the next start-up, before any register
    // loaded the points rule, on a new station whose copy of the rule was
    // never filled: the rule is read where it is kept, and the points are
    // those the liquidation earns when it does not wait (300.00 consumed, a
    // point per 10.00).
    void confirmacionLocalFalla_data() { FilasMotores(); }
    void confirmacionLocalFalla() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 10, 1)");
        objDBAdmin.CerrarBD(cli);
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla_completo BEFORE UPDATE ON GrabacionCentral WHEN NEW.cEstado = 'C' "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        GrabacionLiquidacion g(Pantalla());
        QVERIFY(g.Grabar());
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Pendiente);
        QCOMPARE(Central(e, "SELECT bLiquidado FROM Venta01 WHERE cCodVta = 7").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 0);
        QCOMPARE(PuntosCentrales(), 0);
        QVERIFY(Leer(Alterna(e)).isEmpty());
        e.Ejecutar(cnnLocal, "DROP TRIGGER falla_completo");
        nImpoMaxi = nPuntImpo = nPuntCant = 0;
        QCOMPARE(e.Valor(cnnLocal, "SELECT nPuntImpo FROM Regla_Punto").toInt(), 0);
        QCOMPARE(CompletarPendientesVentaFutura(false), 1);
        QCOMPARE(CompletarPendientesVentaFutura(false), 0);
        QCOMPARE(PuntosCentrales(), 1);
        QCOMPARE(Puntos("SELECT nPuntCant FROM Acumulacion_Punto WHERE cDocTipo = '14'").toInt(), 30);
        QCOMPARE(
            e.Valor(cnnLocal, "SELECT nImpoMaxi || '/' || nPuntImpo || '/' || nPuntCant FROM Regla_Punto").toString(),
            QString("1000/10/1"));
        QVERIFY(!LogErrores(e).contains("no tiene importe por tramo"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 1);
        QCOMPARE(QString::fromLatin1(Leer(Alterna(e))).count("TK NRO: LQ1-000001"), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 24").toInt(), 1);
    }

    // The customer database stops as a liquidation with a card is recorded:
    // just before it (its kept connection open, the server gone from under
    // it), or once the liquidation asked it for the card's holder and
    // before the points go (the stop made by the local queue's own insert).
    // The liquidation is stored and printed, its points queued; the cashier
    // is told once, that the customer database is away and the operations
    // are kept (never a second box for the same stop, nor one saying to try
    // again what was stored). Once it answers, the points reach it once.
    void clientesCaenAlLiquidar_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<bool>("entre");
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (const bool entre : {false, true})
                QTest::newRow(qPrintable(QString(m == Motor::SQLite ? "sqlite" : "postgresql") +
                                         (entre ? ", tras consultar la tarjeta" : ", antes")))
                    << int(m) << entre;
    }
    void clientesCaenAlLiquidar() {
        QFETCH(int, motor);
        QFETCH(bool, entre);
        SALTAR_SI_SIN_SERVIDOR(Motor(motor));
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor(motor)));
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 10, 1)");
        objDBAdmin.CerrarBD(cli);
        UsarPausaReintento(0);
        ConectarBDCliente(false);
        QVERIFY(bConectadoCliente);
        if (entre) {
            sqlite3_create_function(
                NativoSqlite::Manejador(cnnLocal.db()), "cortar_clientes", 0, SQLITE_UTF8, nullptr,
                [](sqlite3_context* c, int, sqlite3_value**) {
                    ServidorPrueba::Cortar(sConnectStringCliente, true);
                    sqlite3_result_null(c);
                },
                nullptr, nullptr);
            e.Ejecutar(cnnLocal,
                       "CREATE TEMP TRIGGER corte AFTER INSERT ON Acumulacion_Punto BEGIN SELECT cortar_clientes(); "
                       "END");
        } else {
            ServidorPrueba::Cortar(sConnectStringCliente, true);
        }
        e.mensajes.Limpiar();
        GrabacionLiquidacion g(Pantalla());
        QVERIFY(g.Grabar());
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        // As the tab shows the outcome: its notices, then what is owed.
        Mostrar(g.desenlace);
        QCOMPARE(e.mensajes.Textos().size(), 1);
        QVERIFY2(e.mensajes.Ultimo().startsWith(
                     QString::fromUtf8("No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se "
                                       "guardaran temporalmente hasta que se restablesca la conexión.")),
                 qPrintable(e.mensajes.Ultimo()));
        QCOMPARE(QString::fromLatin1(Leer(Alterna(e))).count("TK NRO: LQ1-000001"), 1);
        QCOMPARE(Central(e, "SELECT bLiquidado FROM Venta01 WHERE cCodVta = 7").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 1);

        if (entre) e.Ejecutar(cnnLocal, "DROP TRIGGER corte");
        ServidorPrueba::Cortar(sConnectStringCliente, false);
        e.mensajes.Limpiar();
        SincronizarPuntosInicio();
        SincronizarPuntosInicio();
        QCOMPARE(PuntosCentrales(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
    }

    // The liquidation, killed after each of its writes in turn (in a child
    // process): after the completion a restart runs, it is stored at both
    // ends once (notes liquidated, invoice marked by this station, number
    // taken once) or nowhere, nothing is pending, at most one ticket.
    void liquidacionHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores();
        nPuntImpo = 10;
        nPuntCant = 1;
        e.impresion.puertos["ALTERNA"] = Alterna(e);
        PantallaLiquidacion p = Pantalla();
        p.txtTarjeta.clear();  // points: see confirmacionLocalFalla
        p.sDocFactura = "005-000003";
        GrabacionLiquidacion g(p);
        QVERIFY(g.Grabar());
    }
    void caidas_data() { FilasMotores(); }
    void caidas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<EstacionPrueba> e;
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "liquidacionHija",
            [&](int) {
                e.reset();
                e = std::make_unique<EstacionPrueba>();
                QVERIFY(Preparar(*e, motor));
            },
            [&](int, Caida::Fin) {
                RegistrarEnvioLiquidacion();
                CompletarPendientesVentaFutura(false);
                QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
                const int n = e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 24").toInt();
                QVERIFY(n <= 1);
                QCOMPARE(Central(*e, "SELECT bLiquidado FROM Venta01 WHERE cCodVta = 7").toInt(), n);
                QCOMPARE(Central(*e, "SELECT COUNT(*) FROM Venta01 WHERE cCajaLiquidacion = '05'").toInt(), n);
                QCOMPARE(e->Columna(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode IN (41, 42)"),
                         (QStringList{n ? "2" : "1", n ? "2" : "1"}));
                QCOMPARE(e->Valor(cnnLocal,
                                  "SELECT COALESCE(MAX(nDocCodigo), 0) FROM Config_Documento "
                                  "WHERE cTipoDoc = '14'")
                             .toInt(),
                         n);
                QVERIFY(QString::fromLatin1(Leer(Alterna(*e))).count("TK NRO: LQ1-000001") <= n);
            },
            {}, &muertes));
        QVERIFY(muertes > 3);
    }

    // A liquidation left pending before the head office's step (the
    // station killed; its cash row, its notes liquidated, its number), and
    // meanwhile till 07 liquidated the invoice: its completion is refused.
    // The completion, killed after each of its writes, cancels it and puts
    // its part back in one local transaction (the LIQPAD and cash rows
    // gone, the notes valid again, the number free), and the cashier is
    // told once, naming both documents.
    void completarHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores();
        RegistrarEnvioLiquidacion();
        CompletarPendientesVentaFutura(true);
    }
    void pendienteRechazado_data() { FilasMotores(); }
    void pendienteRechazado() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<EstacionPrueba> e;
        // The first write after which the killed liquidation is pending at
        // the station and not at the head office: its station's part is
        // written in one transaction, so the first write after which
        // anything is left.
        auto hasta = [&](int n, bool* pendiente) {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            [&] { QVERIFY(Preparar(*e, motor)); }();
            Caida::Fin fin;
            if (!Caida::Ejecutar("liquidacionHija", n, &fin)) return true;
            const int locales = e->Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral").toInt();
            const int centrales = Central(*e, "SELECT COUNT(*) FROM Venta01 WHERE bLiquidado = 1").toInt();
            if (pendiente) *pendiente = locales == 1 && centrales == 0;
            return fin == Caida::Fin::Terminada || locales + centrales > 0;
        };
        int n = 1;
        while (!hasta(n, nullptr)) ++n;
        bool pendiente = false;
        QVERIFY(hasta(n, &pendiente) && pendiente);
        QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cDocTipo = '14'").toInt(), 1);
        const int nPendiente = n;
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "completarHija",
            [&](int) {
                hasta(nPendiente, nullptr);
                EjecutarCentral(*e,
                                "UPDATE Venta01 SET bLiquidado = 1, cCajaLiquidacion = '07', "
                                "cCodLiquidacionLocal = 1 WHERE cCodVta = 7");
            },
            [&](int, Caida::Fin) {
                const bool pendiente = GrabacionCentralLocal::Pendientes() == 1;
                RegistrarEnvioLiquidacion();
                e->mensajes.Limpiar();
                CompletarPendientesVentaFutura(true);
                QCOMPARE(e->mensajes.Textos(),
                         pendiente ? QStringList{QString::fromUtf8(
                                         "No se grabó el documento pendiente LIQPAD LQ1-000001: el documento FADE "
                                         "005-000003 ya fue liquidado o anulado en la central. Se anuló en esta "
                                         "caja.")}
                                   : QStringList{});
                QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
                QCOMPARE(e->Valor(cnnLocal, "SELECT cEstado FROM GrabacionCentral").toString(), QString("X"));
                QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 24").toInt(), 0);
                QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cDocTipo = '14'").toInt(), 0);
                QCOMPARE(e->Columna(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode IN (41, 42)"),
                         (QStringList{"1", "1"}));
                QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc = '14'").toInt(), 0);
                QCOMPARE(Central(*e, "SELECT cCajaLiquidacion FROM Venta01 WHERE cCodVta = 7").toString(),
                         QString("07"));
                QVERIFY(Leer(Alterna(*e)).isEmpty());
            },
            {}, &muertes));
        QVERIFY(muertes >= 2);
    }
};

QTEST_MAIN(PruebaLiquidacion)
#include "test_liquidacion.moc"
