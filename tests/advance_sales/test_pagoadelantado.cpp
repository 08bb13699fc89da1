// Payments on account against a future-sale invoice, on both head-office
// engines: the tab's checks, the amounts, the reference values, the PA1/PV1
// numbering and its correction, the item number, the ticket on the
// alternate printer and the deposit that settles the detracción. The
// payments that fail, are killed or meet another till's are in
// test_pagofallido.cpp.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include "MontosTecleados.h"
#include "PagoAdelantado.h"
#include "PapelPrueba.h"
#include "Prueba.h"
#include "advance_sales/ConsultaCtaCte.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "advance_sales/frmDocumentosPendientesPago.h"
#include "core/CorrelativosImpresion.h"
#include "core/Esquema.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/ProcedimientosCentral.h"
#include "core/Version.h"
#include "ui/Avisos.h"

using namespace pagoadelantado;

namespace {

// The factura of that number picked on the payments tab from its picker,
// as the cashier picks it; the picker's rows (number and the two balances)
// in *lista.
void Elegir(frmCajaFacturacionPagos& w, const QString& nro, QStringList* lista = nullptr) {
    w.cboTipoDocumento1->setCurrentIndex(w.cboTipoDocumento1->findText("FADE"));
    frmDocumentosPendientesPago d;
    d.frmPadre = &w;
    d.tipoDoc = TipoDocumento::Factura;
    d.Cargar();
    QAbstractItemModel* m = d.DgdPendientes->model();
    int fila = -1;
    for (int i = 0; i < m->rowCount(); ++i) {
        const auto celda = [&](int c) { return m->index(i, c).data().toString(); };
        if (lista) *lista << celda(2) + " " + celda(11) + " " + celda(12);
        if (celda(2) == nro) fila = i;
    }
    QVERIFY(fila >= 0);
    d.SeleccionarFila(fila);
    d.DgdPendientes_DblClick();
    w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("01"));
}

// Cents as the tab shows them.
QString Centimos(qint64 c) { return QString::number(c / 100) + "." + QString::number(c % 100).rightJustified(2, '0'); }

}  // namespace

class PruebaPagoAdelantado : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // Through the payments tab: a payment whose number the station corrects
    // (counter behind the station's highest PA1 document, 25). No box opens
    // while the payment is recorded: its paper is sent with none shown, and
    // the tab then tells, in order, the correction and the payment stored.
    void ningunAvisoAntesDelPapel_data() { FilasMotores(); }
    void ningunAvisoAntesDelPapel() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e,
                        "UPDATE Venta01 SET cClienteCode = '123', IdLocal = 1, DscCliente = 'COLEGIO SAN JOSE', "
                        "fechaemision = ?",
                        {QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, "
                   "observacion) VALUES ('12', 0, 20, 'PA1', '', '')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cDocTipo, cDocCodigo, cDocSerie, "
                   "sGlosa) VALUES (7, 22, '12', 25, 'PA1', 'x')");
        frmCajaFacturacionPagos w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Elegir(w, "000001");
        QTest::keyClicks(w.txtMontoSoles, "100.00");
        QList<qsizetype> avisosAlPapel;
        e.impresion.alImprimir = [&] { avisosAlPapel << e.mensajes.mostrados.size(); };
        e.mensajes.Limpiar();
        w.cmdBoton[3]->click();
        QCOMPARE(avisosAlPapel, QList<qsizetype>{0});
        QCOMPARE(e.mensajes.Textos(), (QStringList{"Ocurrio un error en la numeración, se asignará el 26 al documento ",
                                                   QString::fromUtf8("Se grabó el pago a cuenta PA1-000026.")}));
        QCOMPARE(Fila(e, "NroDocPago"), QString("000026"));
        QVERIFY(QString::fromLatin1(Leer(Alterna(e))).contains(" TK NRO: PA1-000026 "));
    }

    // The tab's checks, in their order.
    void validacion_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin documento") << "doc"
                                       << "Seleccione el documento (BADE o FADE)";
        QTest::newRow("saldo cero") << "saldo"
                                    << "Ya no hay saldo por cancelar para este documento";
        // A dollar invoice paid at a higher rate than it was issued at owes
        // dollars with no soles left: what it owes is in its own currency.
        QTest::newRow("dolares sin soles") << "sinsoles"
                                           << "";
        QTest::newRow("documento en dolares pagado") << "pagado"
                                                     << "Ya no hay saldo por cancelar para este documento";
        QTest::newRow("un centimo de mas") << "2000.01"
                                           << "El monto a pagar no debe ser mayor que el saldo";
        QTest::newRow("saldo exacto") << "2,000.00"
                                      << "";
        QTest::newRow("forma desconocida") << "forma"
                                           << "Forma de pago desconocida: 07";
        QTest::newRow("moneda desconocida") << "moneda"
                                            << "Moneda desconocida: EUROS";
        QTest::newRow("sin tarjeta") << "tarjeta"
                                     << "Seleccione Tarjeta";
        QTest::newRow("sin operacion") << "operacion"
                                       << "Ingrese Nro Operacion";
        // A control character pasted into a reference (a NUL, at which the
        // head office would cut it): refused, naming the box.
        QTest::newRow("operacion con nulo")
            << "operacion nula"
            << QString::fromUtf8(
                   "Nro Operacion: tiene caracteres de control (no visibles, como los que deja un texto pegado). "
                   "Bórrelo y vuelva a escribirlo.");
        // An amount that is no amount a payment may have: the box and the range.
        const QString rango = "Monto S/.: ingrese un número entre 0.01 y 9,999,999.99.";
        for (const char* malo :
             {"abc", "-5", "-0.01", "0", "0.00", "0.001", "nan", "inf", "1e20", "1e2", "+5", "10,000,000.00", "1,2"})
            QTest::addRow("monto %s", malo) << QString(malo) << rango;
        QTest::newRow("dolares negativos") << "dolares:-5"
                                           << "Monto $/.: ingrese un número entre 0.01 y 9,999,999.99.";
    }
    void validacion() {
        QFETCH(QString, cambio);
        QFETCH(QString, mensaje);
        PantallaPago p = PantallaDePago("01", "SOLES", "100");
        if (cambio == "doc") p.P_NroDoc.clear();
        else if (cambio == "saldo") p.nSaldoSoles = Soles::Centimos(0);
        else if (cambio == "sinsoles" || cambio == "pagado") {
            p = PantallaDePago("01", "DOLARES", "2.78");
            p.sMonedaDocumento = "DOLARES";
            p.nSaldoSoles = Soles::Centimos(0);
            p.nSaldoDolares = cambio == "pagado" ? Dolares() : Dolares::Centimos(278);
        } else if (cambio == "forma") p.sFormaPago = "07";
        else if (cambio == "moneda") p.cboMoneda1 = "EUROS";
        else if (cambio == "tarjeta") p.sFormaPago = "02";
        else if (cambio == "operacion" || cambio == "operacion nula") {
            p.sFormaPago = "04";
            p.sBanco = "01";
            p.txtNroCuenta = "123";
            if (cambio == "operacion nula") p.txtNroOperacion = QString("OP") + QChar(0) + "771";
        } else if (cambio.startsWith("dolares:")) {
            p = PantallaDePago("01", "DOLARES", cambio.mid(8));
        } else p.txtMontoSoles = cambio;
        QCOMPARE(ValidarPago(p), mensaje);
    }

    // The payment's ticket with data of the head office that would break
    // the paper's lines (a CR LF in the form of payment and the document's
    // series, a name longer than the receipt): each on its one line, the
    // name whole, no control byte.
    void ticketAlPapel() {
        DatosTicketPago t;
        PasosVentaFutura::LlenarAperturaCuenta(t, "00000123", "", "COLEGIO\r\nSAN JOSE " + QString(100, 'x'), "",
                                               Documento{TipoDocumento::PagoEfectivo, "PA1", 3});
        t.sDscFormaPago = "EFECTIVO\r\nTOTAL 0.00";
        t.abono.nSoles = Soles::Centimos(5000);
        t.saldo.nSoles = Soles::Centimos(45000);
        t.pagado = Documento{TipoDocumento::Factura, "005\r\n\x1b", 1};
        t.dFecha = QDateTime(QDate(2026, 12, 12), QTime(10, 30));
        const QString texto = TextoTicketPago(t);
        QVERIFY2(LineaFueraDelPapel(texto).isEmpty(), qPrintable(LineaFueraDelPapel(texto)));
        QVERIFY(texto.contains("\r\n NOMBRE: COLEGIO  SAN JOSE " + QString(100, 'x') + "\r\n"));
        QVERIFY(texto.contains("\r\n EFECTIVO  TOTAL 0.          S/. 50.00\r\n"));
        QVERIFY(texto.contains("\r\n  Ref: FADE 005-000001\r\n"));
    }

    // The recording refuses those amounts by itself too (a caller that
    // skipped the tab's checks): told, nothing stored at either end.
    void montosRechazados_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("monto");
        for (const char* malo : {"-5", "-0.01", "0", "nan", "inf", "1e20", "1e2", "10000000", "-5.00", "10,000,000",
                                 "99,999,999,999", "0.001", "1.005", "1,23", "1e1"}) {
            QTest::addRow("sqlite %s", malo) << int(Motor::SQLite) << "SOLES" << QString(malo);
            QTest::addRow("postgresql %s", malo) << int(Motor::PostgreSQL) << "SOLES" << QString(malo);
        }
        QTest::addRow("postgresql dolares nan") << int(Motor::PostgreSQL) << "DOLARES"
                                                << "nan";
    }
    void montosRechazados() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(QString, moneda);
        QFETCH(QString, monto);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        GrabacionPagoAdelantado g(PantallaDePago("01", moneda, monto));
        QVERIFY(!g.Grabar());
        QCOMPARE(g.desenlace.Texto(), MensajeMontoRechazado(CajaMonto(moneda == "DOLARES"), monto, 0.01));
        Mostrar(g.desenlace);
        QCOMPARE(e.mensajes.Textos(), QStringList{MensajeMontoRechazado(CajaMonto(moneda == "DOLARES"), monto, 0.01)});
        NadaGrabado(e);
    }

    // Another till paid the same invoice after this one read its balance:
    // the head office refuses what would take it past the balance (its
    // check runs inside its own transaction), nothing is stored at either
    // end and the tab shows the balance the head office holds now; what
    // still fits is stored. A voided invoice takes no payment.
    void saldoCambiadoEnOtraCaja_data() { FilasMotores(); }
    void saldoCambiadoEnOtraCaja() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e, "UPDATE Venta01 SET TotVta = 200, TotVtaUSD = 57.14");
        frmCajaFacturacionPagos w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.LimpiarPagos();
        w.cboTipoDocumento1->setCurrentIndex(w.cboTipoDocumento1->findText("FADE"));
        w.P_TipoDoc = "01";
        w.P_cSerieDoc = "005";
        w.P_NroDoc = "000001";
        w.P_cClienteCode = "123";
        w.P_IdLocal = "1";
        w.CargarPagos("01", "005", "000001", "SOLES", 200, 57.14);
        // Meanwhile till 07 pays 150.
        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                        "FormaPago, Monto, Moneda, nTipoCambio, cCodCaja, cCodOperLocal) "
                        "VALUES ('PA7', '000001', '01', '005', '000001', 1, '01', 150, 'N', 3.5, '07', 1)");
        w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("01"));
        QTest::keyClicks(w.txtMontoSoles, "200");
        e.mensajes.Limpiar();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se grabó el documento PADE: el saldo del documento 005-000001 en la "
                             "central es S/. 50.00 (otra caja registró un pago). El monto a pagar no debe ser "
                             "mayor que el saldo."});
        NadaGrabado(e, 1);
        QCOMPARE(Central(e, "SELECT SUM(Monto) FROM Pagos").toDouble(), 150.0);
        QCOMPARE(w.lblSaldoSoles->text(), QString("50.00"));
        QCOMPARE(w.txtMontoSoles->text(), QString("200"));
        // The same again is refused on the station's own check now.
        e.mensajes.Limpiar();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Textos(), QStringList{"El monto a pagar no debe ser mayor que el saldo"});
        QCOMPARE(QApplication::focusWidget(), w.txtMontoSoles);
        // What still fits goes through.
        w.txtMontoSoles->clear();
        QTest::keyClicks(w.txtMontoSoles, "50");
        w.cmdBoton[3]->click();
        QCOMPARE(Central(e, "SELECT SUM(Monto) FROM Pagos").toDouble(), 200.0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 1);

        // A voided invoice: refused at the head office.
        EjecutarCentral(e, "UPDATE Venta01 SET FechaAnulacion = ?", {QDateTime(QDate(2026, 12, 12), QTime(9, 0))});
        e.mensajes.Limpiar();
        PantallaPago p = PantallaDePago("01", "SOLES", "10");
        GrabacionPagoAdelantado g(p);
        QVERIFY(!g.Grabar());
        Mostrar(g.desenlace);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se grabó el documento PADE: el documento 005-000001 ya "
                                               "no está vigente en la central.")});
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 2);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 1);
    }

    // US$ 9.00 at 3.725 is S/ 33.525: one rounding, half up on the decimal
    // value, and one value everywhere: the station's row (it kept the binary
    // double's 33.52), the head office's paid amount and balance (33.525),
    // and the ticket's balance.
    void unRedondeoPorPago_data() { FilasMotores(); }
    void unRedondeoPorPago() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        nTipoCambio = 3.725;
        GrabacionPagoAdelantado g(PantallaDePago("01", "DOLARES", "9"));
        QVERIFY(g.Grabar());
        QCOMPARE(e.Valor(cnnLocal, "SELECT nMontoSoles FROM OperacionParalela").toDouble(), 33.53);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nEfectivoDolares FROM OperacionParalela").toDouble(), 9.0);
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        double pagado = 0, saldo = 0, saldoUSD = 0;
        bool vigente = false;
        QVERIFY(ProcedimientosCentral::PagadoDocumento(c, 1, pagado));
        QVERIFY(
            ProcedimientosCentral::SaldoDocumento(c, TipoDocumento::Factura, "005", 1, &vigente, &saldo, &saldoUSD));
        objDBAdmin.CerrarBD(c);
        QCOMPARE(pagado, 33.53);
        QVERIFY(vigente);
        QCOMPARE(qRound64(saldo * 100), qint64(196647));
        QVERIFY(
            QString::fromLatin1(Leer(Alterna(e))).contains("  Saldo x pagar (S/)" + QString(11, ' ') + "1966.47\r\n"));
        // And S/ 5.85 at 3.60 is US$ 1.625: 1.63 at both ends (1.62 before).
        nTipoCambio = 3.6;
        GrabacionPagoAdelantado s(PantallaDePago("01", "SOLES", "5.85"));
        QVERIFY(s.Grabar());
        QCOMPARE(e.Valor(cnnLocal, "SELECT nMontoDolares FROM OperacionParalela WHERE cOperCode = 2").toDouble(), 1.63);
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        QVERIFY(
            ProcedimientosCentral::SaldoDocumento(c, TipoDocumento::Factura, "005", 1, &vigente, &saldo, &saldoUSD));
        objDBAdmin.CerrarBD(c);
        QCOMPARE(qRound64(saldoUSD * 100), qint64(57143 - 900 - 163));
    }

    // The balance a payment's ticket prints is figured in the invoice's own
    // currency and is 0.00 when nothing is owed: a US$ 200.00 factura issued
    // at 3.50 and paid in full at 3.60 printed "Saldo x pagar (S/)" -20.00.
    void saldoEnLaMonedaDelDocumento_data() { FilasMotores(); }
    void saldoEnLaMonedaDelDocumento() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, TotVtaUSD, "
                        "cCodMoneda, nTipoCambio) VALUES (2, '01', '005', '000002', '05', 700, 200, 'E', 3.5)");
        nTipoCambio = 3.6;
        const auto Pagar = [&](const QString& dolares, const QString& saldoSoles, const QString& saldoDolares) {
            QFile::remove(Alterna(e));
            PantallaPago p = PantallaDePago("01", "DOLARES", dolares);
            p.P_NroDoc = "000002";
            p.nSaldoSoles = Soles::DeDecimal(saldoSoles.toDouble());
            p.nSaldoDolares = Dolares::DeDecimal(saldoDolares.toDouble());
            p.sMonedaDocumento = "DOLARES";
            GrabacionPagoAdelantado g(p);
            return g.Grabar() ? QString::fromLatin1(Leer(Alterna(e))) : QString();
        };
        QVERIFY(Pagar("150", "700.00", "200.00").contains("  Saldo x pagar (US$)" + QString(12, ' ') + "50.00\r\n"));
        QVERIFY(Pagar("50", "160.00", "50.00").contains("  Saldo x pagar (US$)" + QString(13, ' ') + "0.00\r\n"));
        Recordset rs;
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        QVERIFY(ProcedimientosCentral::usp_sel_ListadoDocumentosPendientesPago(c, TipoDocumento::Factura, rs));
        objDBAdmin.CerrarBD(c);
        QStringList pendientes;
        for (; !rs.Eof(); rs.MoveNext()) pendientes << ValidaNulo(rs["NroDoc"]);
        QCOMPARE(pendientes, QStringList{"000001"});
    }

    // A US$ 300.00 factura issued at 3.40 (S/ 1,020.00), paid on days of
    // other rates: the tab and its picker show its soles at the day's rate
    // the payment is credited at, the station and the head office refuse a
    // cent more, and paid as shown it owes 0.00 and is settled. Till 07 pays
    // S/ 700.00 meanwhile: integer-valued amounts, US$ 233.33 at 3.00 on
    // both engines. The soles factura of 2,000.00 shows in dollars the most
    // that is not credited above its soles. The oracle is the test's own
    // ledger in whole cents, the rate in thousandths, halves up.
    void saldoAlCambioDelDia_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<double>("tasa");
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (const double tasa : {3.0, 3.6, 3.725, 3.999})
                QTest::addRow("%s %.3f", m == Motor::SQLite ? "sqlite" : "postgresql", tasa) << int(m) << tasa;
    }
    void saldoAlCambioDelDia() {
        QFETCH(int, motor);
        QFETCH(double, tasa);
        SALTAR_SI_SIN_SERVIDOR(Motor(motor));
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor(motor)));
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                        "DscCliente, TotVta, TotVtaUSD, cCodMoneda, nTipoCambio, fechaemision) VALUES (2, '01', "
                        "'005', '000002', '05', '123', 1, 'EMPRESA SAC', 1020, 300, 'E', 3.4, ?)",
                        {QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
        nTipoCambio = tasa;
        const qint64 t = qRound64(tasa * 1000);
        const auto aSoles = [t](qint64 dolares) { return (dolares * t + 500) / 1000; };
        const auto aDolares = [t](qint64 soles) { return (soles * 2000 + t) / (2 * t); };
        const auto saldoCentral = [&](const QString& nro, bool dolares) {
            Conexion c;
            bool vigente = false;
            double saldo = -1, saldoUSD = -1;
            if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica) ||
                !ProcedimientosCentral::SaldoDocumento(c, TipoDocumento::Factura, "005", nro.toLongLong(), &vigente,
                                                       &saldo, &saldoUSD))
                return qint64(-1);
            objDBAdmin.CerrarBD(c);
            return qRound64((dolares ? saldoUSD : saldo) * 100);
        };
        qint64 debe = 30000;                                  // US$ owed on 000002
        const qint64 masDolares = (1000 * 200000 + 499) / t;  // on the soles factura 000001

        frmCajaFacturacionPagos w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QStringList lista;
        Elegir(w, "000002", &lista);
        QCOMPARE(lista, (QStringList{"000001 2000.00 " + Centimos(masDolares),
                                     "000002 " + Centimos(aSoles(debe)) + " 300.00"}));
        QCOMPARE(w.lblSaldoDolares->text() + " " + w.lblSaldoSoles->text(), "300.00 " + Centimos(aSoles(debe)));
        QTest::keyClicks(w.txtMontoSoles, Centimos(aSoles(debe) + 1));
        e.mensajes.Limpiar();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Textos(), QStringList{"El monto a pagar no debe ser mayor que el saldo"});

        // Till 07 pays S/ 700.00; the tab, still showing the whole debt, is
        // refused by the head office, which names what it owes now.
        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                        "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, cCodCaja, cCodOperLocal) VALUES "
                        "('PA7', '000001', '01', '005', '000002', 1, '01', '20261212', 700, 'N', ?, 123, 1, '07', 1)",
                        {tasa});
        debe -= aDolares(70000);
        QCOMPARE(saldoCentral("000002", true), debe);
        w.txtMontoSoles->clear();
        QTest::keyClicks(w.txtMontoSoles, Centimos(aSoles(30000)));
        e.mensajes.Limpiar();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se grabó el documento PADE: el saldo del documento 005-000002 en la "
                             "central es S/. " +
                             FormatoNumero(aSoles(debe) / 100.0, Formato::kMiles) +
                             " (otra caja registró un pago). El monto a pagar no debe ser mayor que el saldo."});
        QCOMPARE(w.lblSaldoDolares->text() + " " + w.lblSaldoSoles->text(),
                 Centimos(debe) + " " + Centimos(aSoles(debe)));

        // Paid as shown: nothing owed, settled, no longer offered.
        const qint64 pago = aSoles(debe);
        w.txtMontoSoles->clear();
        QTest::keyClicks(w.txtMontoSoles, Centimos(pago));
        e.mensajes.Limpiar();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se grabó el pago a cuenta PA1-000001.")});
        debe -= aDolares(pago);
        QCOMPARE(debe, qint64(0));
        QCOMPARE(saldoCentral("000002", true), debe);
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        CuentaCorriente cc;
        QVERIFY(ConsultaCtaCte::Cargar(c, cc));
        objDBAdmin.CerrarBD(c);
        QStringList estados;
        for (const VentaCtaCte& v : cc.aVentas) estados << v.NroDoc + " " + v.sEstado;
        QVERIFY2(estados.contains("000002 Cancelado"), qPrintable(estados.join(", ")));
        lista.clear();
        Elegir(w, "000001", &lista);
        QCOMPARE(lista, QStringList{"000001 2000.00 " + Centimos(masDolares)});

        // The soles factura paid in dollars: a cent more is refused; the most
        // shown leaves its soles owed less the dollars at the day's rate.
        w.cboMoneda1->setCurrentIndex(w.cboMoneda1->findText("DOLARES"));
        QCOMPARE(w.lblSaldoDolares->text(), Centimos(masDolares));
        QTest::keyClicks(w.txtMontoDolares, Centimos(masDolares + 1));
        e.mensajes.Limpiar();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Textos(), QStringList{"El monto a pagar no debe ser mayor que el saldo"});
        w.txtMontoDolares->clear();
        QTest::keyClicks(w.txtMontoDolares, Centimos(masDolares));
        w.cmdBoton[3]->click();
        QCOMPARE(saldoCentral("000001", false), 200000 - aSoles(masDolares));
        QVERIFY(saldoCentral("000001", false) >= 0);
    }

    // Pick, pay cash in soles typed with a thousands separator: the rows at
    // both ends and the ticket on the alternate printer's port; a second
    // payment in dollars by card takes item 2; after item 2 is voided the
    // next takes 3.
    void pagoEnEfectivo_data() { FilasMotores(); }
    void pagoEnEfectivo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "1,250.50"));
        QVERIFY(g.Grabar());
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(g.documento.sSerie, QString("PA1"));
        QCOMPARE(g.documento.nNumero, 1);
        QCOMPARE(Fila(e,
                      "cSerieDocPago || '|' || NroDocPago || '|' || TipoDoc || '|' || NroDoc || '|' || NroItem || "
                      "'|' || FormaPago || '|' || FechaPago || '|' || Moneda || '|' || cClieCode || '|' || "
                      "idLocal || '|' || bEsPagoDetraccion"),
                 QString("PA1|000001|01|000001|1|01|20261212|N|123|1|0"));
        QCOMPARE(Central(e, "SELECT Monto FROM Pagos").toDouble(), 1250.5);
        QCOMPARE(Central(e,
                         "SELECT COUNT(*) FROM Pagos WHERE IdTarjeta IS NULL AND IdBanco IS NULL AND "
                         "NroCtaBancaria IS NULL AND NroOperacion IS NULL AND NroCertificadoRetencion IS NULL "
                         "AND NroDepositoDetraccion IS NULL")
                     .toInt(),
                 1);
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperTipo || '|' || cDocTipo || '|' || cDocSerie || '|' || cDocCodigo || "
                           "'|' || nTarjNumb || '|' || nMoneda || '|' || cFlagSincronizacion || '|' || "
                           "cEstado || '|' || cOperFlagAbierto FROM OperacionParalela"),
                 QStringList{"22|12|PA1|1|00000123|1|0|1|1"});
        QCOMPARE(e.Valor(cnnLocal, "SELECT nMontoSoles FROM OperacionParalela").toDouble(), 1250.5);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nMontoDolares FROM OperacionParalela").toDouble(), 357.29);
        // The date reads back the way the upload and the reports read dates.
        QCOMPARE(LeerFechaBD(e.Valor(cnnLocal, "SELECT dOperFech FROM OperacionParalela")), e.reloj.ahora);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '12'").toInt(), 1);
        QCOMPARE(Central(e, "SELECT Estado FROM Detraccion").toString(), QString("P"));

        const QString ticket = QString::fromLatin1(Leer(Alterna(e)));
        const QStringList l = ticket.split("\r\n");
        QVERIFY2(l.size() > 12, qPrintable(ticket));
        // The port gets the printer's reset line (ESC @) first.
        QCOMPARE(l.value(0), QString("\x1B@"));
        QCOMPARE(l.mid(1, 11), (QStringList{"", "", " COD.TARJ.: 00000123 ", " NOMBRE: COLEGIO SAN JOSE", "",
                                            " TK NRO: PA1-000001 NS:ALT0002", QString(18, ' ') + "PADE", "", "",
                                            QString(39, '-'), " Efectivo" + QString(18, ' ') + "S/. 1250.50"}));
        QVERIFY(ticket.contains("  Saldo x pagar (S/)" + QString(12, ' ') + "749.50\r\n  Ref: FADE 005-000001\r\n"));
        QVERIFY(ticket.contains("   cajero  Cj:05 T:1 v1.2.3\r\n         Correlativo: "));

        // Dollars by card: 50 at 3.4.
        nTipoCambio = 3.4;
        PantallaPago tarjeta = PantallaDePago("02", "DOLARES", "50");
        tarjeta.sTarjeta = "VI";
        GrabacionPagoAdelantado g2(tarjeta);
        QVERIFY(g2.Grabar());
        QCOMPARE(g2.documento.sSerie, QString("PV1"));
        QCOMPARE(Fila(e, "NroItem || '|' || Moneda || '|' || IdTarjeta", "NroItem = 2"), QString("2|E|VI"));
        QCOMPARE(Central(e, "SELECT Monto FROM Pagos WHERE NroItem = 2").toDouble(), 50.0);
        QCOMPARE(Central(e,
                         "SELECT COUNT(*) FROM Pagos WHERE NroItem = 2 AND IdBanco IS NULL AND "
                         "NroCertificadoRetencion IS NULL")
                     .toInt(),
                 1);
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT cOperTipo || '|' || cDocTipo || '|' || nMontoSoles FROM OperacionParalela "
                         "WHERE cOperCode = 2")
                     .toString(),
                 QString("23|13|170.0"));
        QVERIFY(QString::fromLatin1(Leer(Alterna(e))).contains(" TARJETA" + QString(21, ' ') + "US$ 50.00"));
        // Item 2 voided: the next payment is item 3.
        EjecutarCentral(e, "UPDATE Pagos SET FechaAnulacion = ? WHERE NroItem = 2",
                        {QDateTime(QDate(2026, 12, 12), QTime(10, 0))});
        GrabacionPagoAdelantado g3(PantallaDePago("01", "SOLES", "10"));
        QVERIFY(g3.Grabar());
        QCOMPARE(Fila(e, "NroItem"), QString("1;2;3"));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
    }

    // A payment of series PA1 that another program stored under a number
    // with letters is no number of the series: the next payment takes the
    // series' first number and is stored at both ends.
    void numeroConLetras_data() { FilasMotores(); }
    void numeroConLetras() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                        "FormaPago, Monto, Moneda, nTipoCambio) VALUES ('PA1', 'F-0007', '01', '005', 'F-0007', 1, "
                        "'01', 10, 'N', 3.5)");
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(g.Grabar());
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(Fila(e, "cSerieDocPago || '-' || NroDocPago", "NroDoc = '000001'"), QString("PA1-000001"));
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
    }

    // The tab: the picker's hand-over, 100 soles at 3.50 showing 28.57,
    // "&Grabar" storing the payment of the document picked (whatever its
    // labels show) and clearing the tab; picked again, the
    // payment is listed with its "Anx"; a refused payment keeps the tab.
    void pestanaPagos_data() { FilasMotores(); }
    void pestanaPagos() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e, "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('VI', 'VISA')");
        frmCajaFacturacionPagos w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto elegir = [&] {
            w.LimpiarPagos();
            w.cboTipoDocumento1->setCurrentIndex(w.cboTipoDocumento1->findText("FADE"));
            w.P_TipoDoc = "01";
            w.P_cSerieDoc = "005";
            w.P_NroDoc = "000001";
            w.P_DscCliente = "COLEGIO SAN JOSE";
            w.P_cClienteCode = "123";
            w.P_IdLocal = "1";
            w.CargarPagos("01", "005", "000001", "SOLES", 500, 142.86);
        };
        elegir();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Ultimo(), QString("Ingrese la Forma de Pago"));
        w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("01"));
        QTest::keyClicks(w.txtMontoSoles, "100");
        QCOMPARE(w.txtMontoDolares->text(), QString("28.57"));
        // The labels and the type box say something else by now: the row and
        // the ticket name the document picked, the ticket as the row stores it.
        w.lblNroDocumento2->setText("000999");
        w.cboTipoDocumento1->setCurrentIndex(w.cboTipoDocumento1->findText("BADE"));
        w.cmdBoton[3]->click();
        QCOMPARE(Fila(e, "NroDocPago || '|' || FormaPago || '|' || TipoDoc || '|' || cSerieDoc || '|' || NroDoc"),
                 QString("000001|01|01|005|000001"));
        QVERIFY2(QString::fromLatin1(Leer(Alterna(e))).contains("\r\n  Ref: FADE 005-000001\r\n"),
                 Leer(Alterna(e)).constData());
        QVERIFY(w.lblNroDocumento2->text().isEmpty());
        QVERIFY(w.txtMontoSoles->text().isEmpty());

        // A negative amount: the box and its range, the focus back in it.
        elegir();
        w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("01"));
        QTest::keyClicks(w.txtMontoSoles, "-5");
        w.cmdBoton[3]->setFocus();
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Ultimo(), QString("Monto S/.: ingrese un número entre 0.01 y 9,999,999.99."));
        QCOMPARE(QApplication::focusWidget(), w.txtMontoSoles);
        QCOMPARE(Fila(e, "NroDocPago"), QString("000001"));
        // What is no amount, typed or pasted into either currency's box: the
        // box named, the text kept, nothing stored.
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada}) {
            for (const QString& malo : kMontosRechazados) {
                for (const bool dolares : {false, true}) {
                    elegir();
                    w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("01"));
                    w.cboMoneda1->setCurrentIndex(w.cboMoneda1->findText(dolares ? "DOLARES" : "SOLES"));
                    e.mensajes.Limpiar();
                    QLineEdit* caja = dolares ? w.txtMontoDolares : w.txtMontoSoles;
                    Escribir(caja, malo, entrada);
                    w.cmdBoton[3]->click();
                    QCOMPARE(e.mensajes.Textos(), QStringList{MensajeMontoRechazado(CajaMonto(dolares), malo, 0.01)});
                    QCOMPARE(caja->text(), malo);
                    QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
                }
            }
        }

        // Card, over the balance: refused, the tab keeps what was typed.
        elegir();
        w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("02"));
        w.dcbTarjeta->setCurrentIndex(w.dcbTarjeta->findData("VI"));
        QTest::keyClicks(w.txtMontoSoles, "500.01");
        w.cmdBoton[3]->click();
        QCOMPARE(e.mensajes.Ultimo(), QString("El monto a pagar no debe ser mayor que el saldo"));
        QCOMPARE(w.txtMontoSoles->text(), QString("500.01"));
        w.txtMontoSoles->clear();
        QTest::keyClicks(w.txtMontoSoles, "20");
        w.cmdBoton[3]->click();
        elegir();
        QAbstractItemModel* m = w.dgdPagos->model();
        QVERIFY(m);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QString("Anx"));
        QCOMPARE(m->index(1, 4).data().toString(), QString("VISA"));
        QCOMPARE(m->index(1, 5).data().toString(), QString("20.00"));
        QCOMPARE(m->index(0, 3).data().toString(), QString("EFECTIVO"));
    }

    // A card payment in the same minute as a cash one of the same amount is
    // another payment, stored; the same card payment pressed again is the
    // repeat, refused with nothing stored.
    void tarjetaTrasEfectivoDelMismoMinuto_data() { FilasMotores(); }
    void tarjetaTrasEfectivoDelMismoMinuto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        GrabacionPagoAdelantado efectivo(PantallaDePago("01", "SOLES", "50"));
        QVERIFY(efectivo.Grabar());
        PantallaPago tarjeta = PantallaDePago("02", "SOLES", "50");
        tarjeta.sTarjeta = "VI";
        GrabacionPagoAdelantado primera(tarjeta);
        QVERIFY(primera.Grabar());
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperTipo FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"22", "23"}));
        // Pressed again: refused, nothing stored, the number not taken. Also
        // when the earlier payment's date is text in the form an earlier
        // version stored it in (the same minute all the same).
        for (const QString& fecha : {QString(), e.reloj.ahora.toString("dd/MM/yyyy HH:mm")}) {
            if (!fecha.isEmpty())
                e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET dOperFech = ? WHERE cOperCode = 2", {fecha});
            e.mensajes.Limpiar();
            GrabacionPagoAdelantado otraVez(tarjeta);
            QVERIFY(!otraVez.Grabar());
            Mostrar(otraVez.desenlace);
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("El pago repite la operación 2 grabada en este mismo minuto con el "
                                                   "mismo monto. No se grabó el pago.")});
            QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 2);
            QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 2);
            QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '13'").toInt(), 1);
        }
    }

    // Bank '02' on a deposit: the detracción account and amount, locked;
    // another bank unlocks and empties them. A fully paid factura with its
    // detracción pending is marked paid with the voucher typed.
    void pestanaDetraccion_data() { FilasMotores(); }
    void pestanaDetraccion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e,
                        "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('CTABN', NULL, '00-123-456789')");
        EjecutarCentral(e, "INSERT INTO banco (cCodBanco, vDscBanco) VALUES ('01', 'BCP')");
        EjecutarCentral(e, "INSERT INTO banco (cCodBanco, vDscBanco) VALUES ('02', 'NACION')");
        frmCajaFacturacionPagos w;
        w.Form_Load();
        w.P_TipoDoc = "01";
        w.P_cSerieDoc = "005";
        w.P_NroDoc = "000001";
        w.CargarPagos("01", "005", "000001", "SOLES", 500, 142.86);
        QVERIFY(w.cmdActualizarDetracc->isHidden());
        w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("04"));
        w.dcbBanco->setCurrentIndex(w.dcbBanco->findData("02"));
        QCOMPARE(w.txtNroCuenta->text(), QString("00-123-456789"));
        QCOMPARE(w.txtMontoSoles->text(), QString("90.00"));
        QVERIFY(w.txtMontoSoles->isReadOnly() && w.txtNroCuenta->isReadOnly());
        QVERIFY(!w.chkEsDetraccion->isHidden());
        w.dcbBanco->setCurrentIndex(w.dcbBanco->findData("01"));
        QVERIFY(w.txtMontoSoles->text().isEmpty() && !w.txtMontoSoles->isReadOnly());
        QVERIFY(w.chkEsDetraccion->isHidden());

        // Fully paid: the voucher marks the detracción paid.
        w.CargarPagos("01", "005", "000001", "SOLES", 0, 0);
        QVERIFY(!w.cmdActualizarDetracc->isHidden());
        e.mensajes.entradas.enqueue("778899");
        w.cmdActualizarDetracc->click();
        QCOMPARE(Central(e, "SELECT Estado || '|' || Observaciones FROM Detraccion").toString(),
                 QString("C|Cancelado por FM - Nro Voucher: 778899"));
        QVERIFY(w.cmdActualizarDetracc->isHidden());
    }

    // A bank '02' deposit settles the detracción.
    void depositoDetraccion_data() { FilasMotores(); }
    void depositoDetraccion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        PantallaPago p = PantallaDePago("04", "SOLES", "90.00");
        p.sBanco = "02";
        p.txtNroCuenta = "00-123-456789";
        p.txtNroOperacion = "55'; DROP TABLE Pagos; --";
        p.bEsDetraccion = true;
        GrabacionPagoAdelantado g(p);
        QVERIFY(g.Grabar());
        QCOMPARE(Fila(e, "IdBanco || '|' || NroCtaBancaria || '|' || NroOperacion || '|' || bEsPagoDetraccion"),
                 QString("02|00-123-456789|55'; DROP TABLE Pagos; --|1"));
        QCOMPARE(Central(e, "SELECT Estado FROM Detraccion").toString(), QString("C"));
        QVERIFY(QString::fromLatin1(Leer(Alterna(e))).contains(" DEPOSITO" + QString(20, ' ') + "S/. 90.00"));
    }

    // Counter '13' at 20, the station's highest '13' document 25, nothing at
    // the head office: the payment takes 26, logged and told. (A counter
    // ahead of the documents holds numbers issued: it is not taken back.)
    // Then another till takes PV1 up to 40 in the series every till shares:
    // the next payment takes 41 without a word, which its paper prints.
    void numeracionCorregida_data() { FilasMotores(); }
    void numeracionCorregida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, "
                   "observacion) VALUES ('13', 0, 20, 'PV1', '', '')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cDocTipo, cDocCodigo, cDocSerie, "
                   "sGlosa) VALUES (7, 23, '13', 25, 'PV1', 'x')");
        PantallaPago p = PantallaDePago("03", "SOLES", "57");
        p.txtNroCertificadoRetencion = "C-1";
        GrabacionPagoAdelantado g(p);
        QVERIFY(g.Grabar());
        QCOMPARE(g.documento.nNumero, 26);
        QCOMPARE(Fila(e, "NroDocPago || '|' || NroCertificadoRetencion"), QString("000026|C-1"));
        QCOMPARE(g.desenlace.Texto(), QString::fromUtf8("Ocurrio un error en la numeración, se asignará el 26 al "
                                                        "documento "));
        QVERIFY(QFile::exists(QDir(e.carpetaTrabajo()).filePath("Error_Full_11321.log")));
        QVERIFY(QString::fromLatin1(Leer(Alterna(e))).contains(" TK NRO: PV1-000026 "));

        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                        "FormaPago, Monto, Moneda, nTipoCambio, cCodCaja, cCodOperLocal) VALUES ('PV1', '000040', "
                        "'01', '005', '000009', 1, '03', 10, 'N', 3.5, '07', 1)");
        e.mensajes.Limpiar();
        p.txtNroCertificadoRetencion = "C-2";
        p.txtMontoSoles = "58";
        GrabacionPagoAdelantado g2(p);
        QVERIFY(g2.Grabar());
        QCOMPARE(g2.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(g2.documento.nNumero, 41);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QVERIFY(QString::fromLatin1(Leer(Alterna(e))).contains(" TK NRO: PV1-000041 "));
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '13'").toInt(), 41);
    }
};

QTEST_MAIN(PruebaPagoAdelantado)
#include "test_pagoadelantado.moc"
