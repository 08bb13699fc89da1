// Void of advance-sale account documents, on both head-office engines: a
// payment voided through the form (head office, local reversal, ticket on
// the main printer's port), a number above 32767 and a printer that prints
// nothing; an invoice refused for its live payments and its consumption
// notes (any station's), a check that cannot run, the void acting only on
// the document loaded; the local reversal failing after the head office's
// void, finished once; the void killed after each of its writes.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "Caida.h"
#include "DialogoModal.h"
#include "Prueba.h"
#include "advance_sales/AnulacionCtaCte.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "advance_sales/frmAnularTransaccionCtaCte.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "core/Globales.h"
#include "ui/frmAutorizarOperacion.h"

namespace {

QString Puerto(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("ticketera.bin"); }

void PonerValores() {
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
}

// Till 05. The head office: factura 005-000001 (cCodVta 1) of 100.00 with
// its payment PA1-000045 of 40.00, and payment PA1-040000 of 10.00 on boleta
// 005-000002 (cCodVta 2). The station: the payments' operations 7 and 9,
// with a liquidation line of operation 7 and another line of it.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    PonerValores();
    // The main printer's files go to PuertoPrinter: a file of the work folder.
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Puerto(e)});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES ('supervisora', ?, '1', 1)",
               {ClaveGuardada("s1")});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION VALUES (1, ?)", {QString("12345") + QString(45, 'X')});
    const QString venta =
        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, "
        "cCodMoneda, TotVta, TotVtaUSD, fechaemision) VALUES (?, ?, '005', ?, '00000123', 1, "
        "'COLEGIO SAN JOSE', 'N', ?, ?, ?)";
    const QDateTime emision(QDate(2026, 12, 1), QTime(9, 0));
    EjecutarCentral(e, venta, {1, "01", "000001", 100.0, 28.57, emision});
    EjecutarCentral(e, venta, {2, "02", "000002", 10.0, 2.86, emision});
    const QString pago =
        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
        "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, cCodCaja, cCodOperLocal) "
        "VALUES ('PA1', ?, ?, '005', ?, 1, '01', '20261205', ?, 'N', 3.5, 123, 1, '05', ?)";
    EjecutarCentral(e, pago, {"000045", "01", "000001", 40.0, 1});
    EjecutarCentral(e, pago, {"040000", "02", "000002", 10.0, 2});
    const QString op =
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nMontoSoles, cEstado, cCajaCodi, "
        "cFlagSincronizacion, cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo, cOperCodeAnul, "
        "cOperFlagAbierto) VALUES (?, 22, '05/12/2026 10:00', ?, '1', '05', '1', 0, 'PA1', ?, '12', 0, 1)";
    e.Ejecutar(cnnLocal, op, {7, 40.0, 45});
    e.Ejecutar(cnnLocal, op, {9, 10.0, 40000});
    const QString linea =
        "INSERT INTO Operacion (cOperCode, cProdCode, cDocTipo, cOperFlagAbierto) VALUES (7, 0, ?, 1)";
    e.Ejecutar(cnnLocal, linea, {"14"});
    e.Ejecutar(cnnLocal, linea, {"01"});
    return true;
}

// Answers the supervisor authorisation with a supervisor (or, with an empty
// name, closes it).
void Autorizar(const QString& usuario, const QString& clave) {
    AlAbrirseModal<frmAutorizarOperacion>([usuario, clave](frmAutorizarOperacion* d) {
        if (usuario.isEmpty()) return;
        QTest::keyClicks(d->txtUsuario, usuario);
        QTest::keyClicks(d->txtPassword, clave);
        QTest::mouseClick(d->cmdAceptar, Qt::LeftButton);
    });
}

QString Locales(EstacionPrueba& e) {
    return e
        .Columna(cnnLocal,
                 "SELECT cOperCode || '|' || cOperTipo || '|' || COALESCE(sGlosa, '') || '|' || cEstado "
                 "|| '|' || COALESCE(cOperCodeAnul, '') || '|' || COALESCE(cCajaCodi, '') || '|' || "
                 "COALESCE(cTurnoCodi, '') || '|' || COALESCE(cUserDesc, '') FROM OperacionParalela "
                 "ORDER BY cOperCode")
        .join(";");
}

}  // namespace

class PruebaAnulacionCtaCte : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // What a void tells, read from it without a window: the head office
    // away (a server that does not answer), the head office refusing it (the
    // payment voided there since it was loaded), a void stored. The void
    // shows no box; what it tells is in its outcome, and nothing is stored
    // where it says so.
    void desenlaces_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QStringList>("avisos");  // a text ending in "…": that beginning
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QByteArray n = m == Motor::SQLite ? "sqlite " : "postgresql ";
            QTest::newRow(n + "central caida")
                << int(m) << "central caida" << int(Desenlace::Fin::NoGrabado)
                << QStringList{QString::fromUtf8("No se pudo conectar a la BD de Logistica en …")};
            QTest::newRow(n + "central rechaza")
                << int(m) << "central rechaza" << int(Desenlace::Fin::NoGrabado)
                << QStringList{QString::fromUtf8("No se grabó el documento PA1-0000045 (anulación): El documento "
                                                 "seleccionado ya se encuentra anulado")};
            QTest::newRow(n + "grabado") << int(m) << "grabado" << int(Desenlace::Fin::Grabado) << QStringList();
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
        AnulacionCtaCte::Documento doc;
        QCOMPARE(AnulacionCtaCte::CargarDocumento(AnulacionCtaCte::PADE, "PA1", "45", doc),
                 AnulacionCtaCte::Carga::Cargado);
        e.mensajes.Limpiar();
        if (caso == "central caida") ServidorPrueba::Cortar(sConnectStringLogistica, true);
        if (caso == "central rechaza")
            EjecutarCentral(e, "UPDATE Pagos SET FechaAnulacion = ? WHERE NroDocPago = '000045'",
                            {QDateTime(QDate(2026, 12, 6), QTime(8, 0))});
        const AnulacionCtaCte::Resultado r = AnulacionCtaCte::Anular(doc, "supervisora");
        if (caso == "central caida") ServidorPrueba::Cortar(sConnectStringLogistica, false);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(int(r.desenlace.fin), fin);
        QCOMPARE(r.desenlace.avisos.size(), avisos.size());
        for (int i = 0; i < avisos.size(); ++i) {
            const QString t = r.desenlace.avisos[i].sTexto;
            QVERIFY2(avisos[i].endsWith(QChar(0x2026)) ? t.startsWith(avisos[i].chopped(1)) : t == avisos[i],
                     qPrintable(t));
        }
        const bool anulado = fin == int(Desenlace::Fin::Grabado);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM AnulacionCtaCte").toInt(), anulado ? 1 : 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode = 7").toString(),
                 QString(anulado ? "0" : "1"));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(QString::fromLatin1(Leer(Puerto(e))).count("Documento:PA1-0000045"), anulado ? 1 : 0);
    }

    // PA1-000045 from the payments tab: loaded and checked as the form
    // opens, confirmed, authorised: void at the head office, the operation
    // reversed at the station (its liquidation line gone, the other kept),
    // the ticket on the port. Then PA1-040000 (a number above 32767) with a
    // printer that prints nothing: reversed too, told, no paper.
    void anulaPago_data() { FilasMotores(); }
    void anulaPago() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        frmAnularTransaccionCtaCte::iTipo = AnulacionCtaCte::PADE;
        frmAnularTransaccionCtaCte::sNroSerie = "PA1";
        frmAnularTransaccionCtaCte::sNroDoc = "000045";
        {
            frmAnularTransaccionCtaCte w;
            w.InicializarFormulario();
            QVERIFY(w.Verificado());
            QVERIFY(!w.txtSerie->isEnabled());
            QCOMPARE(w.dgdDetalle->model()->rowCount(), 1);
            QCOMPARE(w.dgdDetalle->model()->index(0, 2).data().toString(), QString("EFECTIVO"));
            QCOMPARE(w.dgdDetalle->model()->index(0, 4).data().toString(), QString("40.00"));
            // A refused authorisation leaves everything as it was.
            e.mensajes.respuestas.enqueue(Respuesta::Si);
            Autorizar("", "");
            w.cmdAceptar->click();
            QVERIFY(Central(e, "SELECT FechaAnulacion FROM Pagos WHERE NroDocPago = '000045'").isNull());
            e.mensajes.respuestas.enqueue(Respuesta::Si);
            Autorizar("supervisora", "s1");
            w.cmdAceptar->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QVERIFY(!Central(e, "SELECT FechaAnulacion FROM Pagos WHERE NroDocPago = '000045'").isNull());
        QVERIFY(Central(e, "SELECT FechaAnulacion FROM Pagos WHERE NroDocPago = '040000'").isNull());
        QCOMPARE(Central(e,
                         "SELECT cCodCaja || '|' || TipoDoc || '|' || cSerieDoc || '|' || NroDoc || '|' || "
                         "cSupervisor FROM AnulacionCtaCte")
                     .toString(),
                 QString("05|PA|PA1|000045|supervisora"));
        QCOMPARE(e.mensajes.Textos().filter("Esta seguro").size(), 2);
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Se anuló el documento!"));
        QCOMPARE(Locales(e), QString("7|22||0|10|05||;9|22||1|0|05||;10|22|ANULACION|0|0|05|1|cajero"));
        QCOMPARE(e.Columna(cnnLocal, "SELECT cDocTipo FROM Operacion WHERE cOperCode = 7"), QStringList{"01"});

        const QString ticket = QString::fromLatin1(Leer(Puerto(e)));
        const QStringList l = ticket.split("\r\n");
        QVERIFY2(l.size() > 20, qPrintable(ticket));
        QCOMPARE(l.value(0), QString("\x1B@"));
        QCOMPARE(l.value(1), "12345" + QString(45, 'X'));  // wider than the receipt: whole
        QCOMPARE(l.mid(2, 7),
                 (QStringList{"", QString(13, ' ') + "12/12/2026 (sáb)", QString(10, ' ') + "TRANSACCION ANULADA",
                              QString(13, ' ') + "05/12/2026 (sáb)", QString(18, ' ') + "PADE", QString(39, '-'), ""}));
        QCOMPARE(l.value(9), QString("CASH/TL  S/.") + QString(20, ' ') + "*40.00");
        QCOMPARE(l.value(10), QString("   ITEM  ") + QString(24, ' ') + "*1.00");
        QCOMPARE(l.value(12), QString("          Documento:PA1-0000045"));
        QVERIFY(
            ticket.contains("\r\n cajero 10:30 \r\nSupervisor: supervisor \r\nCAJA: 05   TURNO: 1\r\n"
                            "Correlativo: 000001"));

        // Above 32767, on a printer whose cut flag prints nothing.
        nFlagCortaPapel = 2;
        e.mensajes.Limpiar();
        frmAnularTransaccionCtaCte::sNroDoc = "040000";
        {
            frmAnularTransaccionCtaCte w;
            w.InicializarFormulario();
            QVERIFY(w.Verificado());
            e.mensajes.respuestas.enqueue(Respuesta::Si);
            Autorizar("supervisora", "s1");
            w.cmdAceptar->click();
        }
        QVERIFY(!Central(e, "SELECT FechaAnulacion FROM Pagos WHERE NroDocPago = '040000'").isNull());
        QVERIFY(Locales(e).endsWith("9|22||0|11|05||;10|22|ANULACION|0|0|05|1|cajero;11|22|ANULACION|0|0|05|1|cajero"));
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Se anuló el documento!"));
        QCOMPARE(QString::fromLatin1(Leer(Puerto(e))), ticket);

        // Voided already: opening again says so and closes.
        e.mensajes.Limpiar();
        frmAnularTransaccionCtaCte w;
        w.InicializarFormulario();
        QCOMPARE(e.mensajes.Textos(), (QStringList{QString::fromUtf8("Documento no existe o no es válido"),
                                                   "El documento seleccionado ya se encuentra anulado"}));
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // A payment of series PA1 numbered with letters by another program
    // (EXT-9) never stops the screen loading the series' other payments.
    void numeroConLetras_data() { FilasMotores(); }
    void numeroConLetras() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                        "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, cCodCaja, cCodOperLocal) "
                        "VALUES ('PA1', 'EXT-9', '01', '005', '000001', 2, '01', '20261206', 5, 'N', 3.5, 123, 1, "
                        "'09', 3)");
        AnulacionCtaCte::Documento doc;
        QCOMPARE(AnulacionCtaCte::CargarDocumento(AnulacionCtaCte::PADE, "PA1", "000045", doc),
                 AnulacionCtaCte::Carga::Cargado);
        QCOMPARE(doc.aFilas.size(), 1);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
    }

    // Factura 005-000001 from the invoice tab: refused while its payment
    // lives; then while a consumption note of this station not yet sent, or
    // one of another station at the head office, lives; a check that cannot
    // run refuses; a change of the number unloads the document; then voided:
    // only its Venta01 row changes, and its ticket says FADE.
    void anulaFactura_data() { FilasMotores(); }
    void anulaFactura() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        frmAnularTransaccionCtaCte::iTipo = AnulacionCtaCte::FADE;
        auto cargar = [&](frmAnularTransaccionCtaCte& w, const QString& numero) {
            w.InicializarFormulario();
            QVERIFY(!w.cboTipoDocumento->isEnabled());
            QTest::keyClicks(w.txtSerie, "005");
            QTest::keyClicks(w.txtNumero, numero);
            w.cmdCargar->click();
        };
        const QString pagos = "El documento seleccionado no se puede anular por presentar Pagos asociados sin anular.";
        const QString notas =
            "El documento seleccionado no se puede anular por presentar Notas de Consumo asociadas sin anular.";
        {
            frmAnularTransaccionCtaCte w;
            cargar(w, "1x");
            QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Valor de Numero no válido"));
            w.txtNumero->clear();
            cargar(w, "1");
            QCOMPARE(e.mensajes.Ultimo(), pagos);
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        EjecutarCentral(e, "UPDATE Pagos SET FechaAnulacion = ? WHERE NroDocPago = '000045'",
                        {QDateTime(QDate(2026, 12, 6), QTime(8, 0))});
        // A note of this station not sent yet.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, sGlosa, cEstado, cOperCodeRela, "
                   "cDocTipo, cOperCodeAnul, cFlagSincronizacion) "
                   "VALUES (20, 21, 'REF. SIST. LOGISTICA', '1', 1, '11', 0, '0')");
        {
            frmAnularTransaccionCtaCte w;
            cargar(w, "1");
            QCOMPARE(e.mensajes.Ultimo(), notas);
        }
        // Sent: the head office's copy, recorded at another station, counts.
        e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode = 20");
        EjecutarCentral(e,
                        "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, sGlosa, cEstado, "
                        "cOperCodeRela, cDocTipo, cOperCodeAnul) "
                        "VALUES ('07', 3, 21, 'REF. SIST. LOGISTICA', '2', 1, '11', 0)");
        {
            frmAnularTransaccionCtaCte w;
            cargar(w, "1");
            QCOMPARE(e.mensajes.Ultimo(), notas);
        }
        EjecutarCentral(e, "UPDATE OperacionParalela SET cOperCodeAnul = 4");
        const QString antes = Locales(e);
        {
            frmAnularTransaccionCtaCte w;
            cargar(w, "000001");
            QVERIFY(w.Verificado());
            // The number changed after the load: nothing is voided.
            QTest::keyClicks(w.txtNumero, "2");
            w.cmdAceptar->click();
            QCOMPARE(e.mensajes.Ultimo(), QString("Debe cargar el documento a anular"));
            w.txtNumero->clear();
            QTest::keyClicks(w.txtNumero, "1");
            w.cmdCargar->click();
            QVERIFY(w.Verificado());
            // The notes cannot be read at the head office when it voids: refused.
            EjecutarCentral(e, "ALTER TABLE OperacionParalela RENAME TO OperacionParalelaX");
            e.mensajes.respuestas.enqueue(Respuesta::Si);
            Autorizar("supervisora", "s1");
            w.cmdAceptar->click();
            QVERIFY(e.mensajes.Ultimo().startsWith(QString::fromUtf8("No se grabó el documento 005-0000001")));
            QVERIFY(Central(e, "SELECT FechaAnulacion FROM Venta01 WHERE cCodVta = 1").isNull());
            QCOMPARE(Central(e, "SELECT COUNT(*) FROM AnulacionCtaCte").toInt(), 0);
            EjecutarCentral(e, "ALTER TABLE OperacionParalelaX RENAME TO OperacionParalela");
        }
        {
            frmAnularTransaccionCtaCte w;
            cargar(w, "1");
            e.mensajes.Limpiar();
            e.mensajes.respuestas.enqueue(Respuesta::Si);
            Autorizar("supervisora", "s1");
            w.cmdAceptar->click();
            QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Se anuló el documento!"));
        }
        QVERIFY(!Central(e, "SELECT FechaAnulacion FROM Venta01 WHERE cCodVta = 1").isNull());
        QVERIFY(Central(e, "SELECT FechaAnulacion FROM Venta01 WHERE cCodVta = 2").isNull());
        QCOMPARE(Locales(e), antes);
        const QString ticket = QString::fromLatin1(Leer(Puerto(e)));
        QVERIFY2(ticket.contains("\r\n" + QString(18, ' ') + "FADE\r\n"), qPrintable(e.mensajes.Textos().join("|")));
        QVERIFY(ticket.contains("CASH/TL  S/." + QString(19, ' ') + "*100.00\r\n"));
        QVERIFY(ticket.contains("\r\n          Documento:005-0000001\r\n"));
    }

    // From the workspace: "Anular Documento" without a type and "Anular
    // Pago" without a payment only say so; the payment picked on the tab is
    // voided through the form and the tab's list no longer shows it.
    void desdeLaPestana() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        RegistrarPantallasVentaFutura();
        frmCajaFacturacionPagos w;
        w.Form_Load();
        e.mensajes.Limpiar();
        w.cboTipoDocumento->setCurrentIndex(-1);
        w.cmdAnulacionFact->click();
        QCOMPARE(e.mensajes.Textos(), QStringList{"Debe elegir un tipo de documento...!"});
        w.cmdAnularTransaccionPag->click();
        QCOMPARE(e.mensajes.Ultimo(), QString("Debe seleccionar un pago...!"));

        w.CargarPagos("01", "005", "000001", "SOLES", 60, 17.14);
        QCOMPARE(w.dgdPagos->model()->rowCount(), 1);
        w.dgdPagos->setCurrentIndex(w.dgdPagos->model()->index(0, 0));
        bool visto = false;
        AlAbrirseModal<frmAnularTransaccionCtaCte>(
            [&](frmAnularTransaccionCtaCte* d) {
                QCOMPARE(d->txtNumero->text(), QString("000045"));
                e.mensajes.respuestas.enqueue(Respuesta::Si);
                Autorizar("supervisora", "s1");
                d->cmdAceptar->click();
            },
            &visto);
        w.cmdAnularTransaccionPag->click();
        QVERIFY(visto);
        QVERIFY(!Central(e, "SELECT FechaAnulacion FROM Pagos WHERE NroDocPago = '000045'").isNull());
        QCOMPARE(w.dgdPagos->model()->rowCount(), 0);
        QCOMPARE(w.lblSaldoSoles->text(), QString("60.00"));
    }

    // The local reversal fails after the head office's void: the void stays
    // pending, no paper; the completion finishes it once (one reversal, one
    // ticket), and again changes nothing.
    void extornoFalla_data() { FilasMotores(); }
    void extornoFalla() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla_extorno BEFORE INSERT ON OperacionParalela "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        AnulacionCtaCte::Documento doc;
        QCOMPARE(AnulacionCtaCte::CargarDocumento(AnulacionCtaCte::PADE, "PA1", "45", doc),
                 AnulacionCtaCte::Carga::Cargado);
        const auto r = AnulacionCtaCte::Anular(doc, "supervisora");
        QCOMPARE(r.resultado(), GrabacionCentralLocal::Resultado::Pendiente);
        QCOMPARE(r.nOperCode, qint64(7));
        QVERIFY(!Central(e, "SELECT FechaAnulacion FROM Pagos WHERE NroDocPago = '000045'").isNull());
        QCOMPARE(e.Valor(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode = 7").toString(),
                 QString("1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 2);
        QVERIFY(Leer(Puerto(e)).isEmpty());
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);

        e.Ejecutar(cnnLocal, "DROP TRIGGER falla_extorno");
        QCOMPARE(CompletarPendientesVentaFutura(false), 1);
        QCOMPARE(CompletarPendientesVentaFutura(false), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE sGlosa = 'ANULACION'").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT cEstado || '|' || cOperCodeAnul FROM OperacionParalela "
                         "WHERE cOperCode = 7")
                     .toString(),
                 QString("0|10"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 1);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM AnulacionCtaCte").toInt(), 1);
        QCOMPARE(QString::fromLatin1(Leer(Puerto(e))).count("Documento:PA1-0000045"), 1);

        // A payment voided elsewhere since it was loaded: nothing is stored.
        AnulacionCtaCte::Documento otro;
        QCOMPARE(AnulacionCtaCte::CargarDocumento(AnulacionCtaCte::PADE, "PA1", "40000", otro),
                 AnulacionCtaCte::Carga::Cargado);
        EjecutarCentral(e, "UPDATE Pagos SET FechaAnulacion = ? WHERE NroDocPago = '040000'",
                        {QDateTime(QDate(2026, 12, 6), QTime(8, 0))});
        const AnulacionCtaCte::Resultado rechazada = AnulacionCtaCte::Anular(otro, "supervisora");
        QCOMPARE(rechazada.resultado(), GrabacionCentralLocal::Resultado::NoGrabado);
        QVERIFY(rechazada.desenlace.Texto().endsWith("El documento seleccionado ya se encuentra anulado"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode = 9").toString(),
                 QString("1"));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);

        // The same void left pending (the station stopped before the head
        // office heard of it): the completion cancels it and goes on.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, sTicket, nImpresora, "
                   "sDescripcion, cEstado) VALUES (50, '05', 'ANULACION_CTACTE', ?, 'TICKET', 1, 'PA1-0040000', 'P')",
                   {QString("{\"iTipo\":2,\"sSerie\":\"PA1\",\"sNumero\":\"040000\",\"nNumero\":40000,"
                            "\"nCodVta\":0,\"cOperCode\":9}")});
        QCOMPARE(CompletarPendientesVentaFutura(false), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cEstado FROM GrabacionCentral WHERE nCodigo = 50").toString(), QString("X"));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode = 9").toString(),
                 QString("1"));
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM AnulacionCtaCte").toInt(), 1);
    }

    // The payment's void killed after each of its writes (child process):
    // once the completion a restart runs is done, the void is at the head
    // office and reversed at the station together or not at all, nothing
    // is pending, at most one ticket.
    void anulacionHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        PonerValores();
        AnulacionCtaCte::Documento doc;
        QCOMPARE(AnulacionCtaCte::CargarDocumento(AnulacionCtaCte::PADE, "PA1", "000045", doc),
                 AnulacionCtaCte::Carga::Cargado);
        QCOMPARE(AnulacionCtaCte::Anular(doc, "supervisora").resultado(), GrabacionCentralLocal::Resultado::Grabado);
    }
    void caidas_data() { FilasMotores(); }
    void caidas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<EstacionPrueba> e;
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "anulacionHija",
            [&](int) {
                e.reset();
                e = std::make_unique<EstacionPrueba>();
                QVERIFY(Preparar(*e, motor));
            },
            [&](int, Caida::Fin) {
                PonerValores();
                AnulacionCtaCte::RegistrarEnvioAnulacionCtaCte();
                CompletarPendientesVentaFutura(false);
                QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
                const bool anulado =
                    !Central(*e, "SELECT FechaAnulacion FROM Pagos WHERE NroDocPago = '000045'").isNull();
                QCOMPARE(Central(*e, "SELECT COUNT(*) FROM AnulacionCtaCte").toInt(), anulado ? 1 : 0);
                QCOMPARE(
                    e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE sGlosa = 'ANULACION'").toInt(),
                    anulado ? 1 : 0);
                QCOMPARE(e->Valor(cnnLocal, "SELECT cEstado FROM OperacionParalela WHERE cOperCode = 7").toString(),
                         QString(anulado ? "0" : "1"));
                QVERIFY(QString::fromLatin1(Leer(Puerto(*e))).count("Documento:PA1-0000045") <= (anulado ? 1 : 0));
            },
            {}, &muertes));
        QVERIFY(muertes > 3);
    }
};

QTEST_MAIN(PruebaAnulacionCtaCte)
#include "test_anulacionctacte.moc"
