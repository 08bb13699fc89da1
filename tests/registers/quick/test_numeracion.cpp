#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

#include "Prueba.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "core/TopeNumeracion.h"
#include "registers/quick/Numeracion.h"
#include "ui/Avisos.h"

namespace {

const QString kMensaje = QStringLiteral("Ocurrio un error en la numeración, se asignará el %1 al documento ");

// Head-office invoices of a till.
void FacturaCentral(EstacionPrueba& e, int codigo, const QString& tipo, const QString& numero, const QString& caja,
                    const QString& serie = QStringLiteral("F01")) {
    Conexion c;
    QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
    e.Ejecutar(c, "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (?, ?, ?, ?, ?)",
               {codigo, tipo, serie, numero, caja});
    objDBAdmin.CerrarBD(c);
}

// The next document of a type into `doc`; false when the numbering stopped
// (`doc` left as it was, and its reason in *motivo when given).
bool Tomar(const QString& tipo, bool ruc, Documento& doc, QString* motivo = nullptr) {
    QString sMotivo;
    const auto tomado = TomarNumeroDocumento(*TipoDocumentoDe(tipo), ruc, &sMotivo);
    if (tomado) doc = *tomado;
    if (motivo) *motivo = sMotivo;
    return tomado.has_value();
}

void PrepararCaja() {
    sCaja = "05";
    sUsuario = "cajero";
}

// What a check found, told as a recording's form tells it once the
// recording is over: the correction of a stored document, or why it was
// not stored (the correction then dropped). True when it may go on.
bool AvisarRevision(const RevisionNumero& r) {
    Desenlace d = Desenlace::Si();
    const bool bien = AvisarRevision(r, d);
    Mostrar(d);
    return bien;
}

}  // namespace

class TestNumeracion : public QObject {
    Q_OBJECT
private slots:
    // Each table numbers its own codes; an empty table starts at 1.
    void codigosDeOperacion() {
        EstacionPrueba e;
        int codigo = 0;
        QVERIFY(SiguienteCodigoOperacion(TipoOperacion::Efectivo, codigo, nullptr));
        QCOMPARE(codigo, 1);
        QVERIFY(SiguienteCodigoOperacion(TipoOperacion::OrdenConsumo, codigo, nullptr));
        QCOMPARE(codigo, 1);

        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo) VALUES (37, 1, '02')");
        // The payment row of an advance operation carries that operation's code.
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo) VALUES (37, 1, '14')");
        using T = TipoOperacion;
        for (T tipo : {T::Efectivo, T::Tarjeta, T::Retiro, T::ReporteX, T::ReporteZ}) {
            QVERIFY(SiguienteCodigoOperacion(tipo, codigo, nullptr));
            QCOMPARE(codigo, 38);
        }
        for (T tipo : {T::OrdenConsumo, T::NotaConsumo, T::PagoEfectivo, T::PagoOtraForma, T::LiquidacionPagos}) {
            QVERIFY(SiguienteCodigoOperacion(tipo, codigo, nullptr));
            QCOMPARE(codigo, 1);
        }
        e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, cOperTipo) VALUES (5, 22)");
        QVERIFY(SiguienteCodigoOperacion(TipoOperacion::LiquidacionPagos, codigo, nullptr));
        QCOMPARE(codigo, 6);
        QVERIFY(SiguienteCodigoOperacion(TipoOperacion::Efectivo, codigo, nullptr));
        QCOMPARE(codigo, 38);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The check of a boleta number against the station's and the head
    // office's highest numbers in its series, on both engines of the head
    // office.
    void verificacion_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("contador");  // nDocCodigo of row '02'; -1: no row yet
        QTest::addColumn<int>("local");     // highest local factura/boleta; 0: none
        QTest::addColumn<int>("central");   // highest of this till at the head office; 0: none
        QTest::addColumn<bool>("apagada");  // head office unreachable
        QTest::addColumn<int>("esperado");
        QTest::addColumn<QString>("archivo");  // log file; empty: no correction
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QString p = m == Motor::SQLite ? "sqlite/" : "postgresql/";
            auto fila = [&](const char* nombre) -> QTestData& {
                return QTest::newRow(qPrintable(p + nombre)) << static_cast<int>(m);
            };
            fila("primera boleta") << -1 << 0 << 0 << false << 1 << QString();
            fila("contador atrasado") << 120 << 125 << 0 << false << 126 << "Error_Full_102121.log";
            // A counter ahead of the stored documents holds numbers issued
            // (an advance-sale invoice, documents moved to history): the
            // check never goes back under them.
            fila("contador adelantado") << 130 << 125 << 0 << false << 131 << QString();
            fila("contador adelantado sin central") << 130 << 125 << 0 << true << 131 << QString();
            fila("sin maximo") << 57 << 0 << 0 << false << 58 << QString();
            fila("al dia") << 125 << 125 << 0 << false << 126 << QString();
            fila("central adelante") << 125 << 125 << 140 << false << 141 << "Error_Full_102126.log";
            fila("local adelante de central") << 125 << 150 << 140 << false << 151 << "Error_Full_102126.log";
            fila("central apagada") << 120 << 125 << 140 << true << 126 << "Error_Full_102121.log";
            fila("caja nueva con central") << -1 << 0 << 140 << false << 141 << "Error_Full_1021.log";
            fila("central pasado el millon")
                << 999999 << 999999 << 1000000 << false << 1000001 << "Error_Full_1021000000.log";
        }
    }
    void verificacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, contador);
        QFETCH(int, local);
        QFETCH(int, central);
        QFETCH(bool, apagada);
        QFETCH(int, esperado);
        QFETCH(QString, archivo);
        EstacionPrueba e;
        PrepararCaja();
        QVERIFY(e.CrearCentrales(motor));
        const QString serie = contador >= 0 ? QString("B07") : QString("005");
        if (central) FacturaCentral(e, 1, "01", QString("%1").arg(central, 6, 10, QChar('0')), "05", serie);
        // Other tills' invoices, the station's advance documents and another
        // series of the till (one it left) do not count.
        FacturaCentral(e, 2, "02", "000999", "09", serie);
        FacturaCentral(e, 3, "02", "009999", "05", "B06");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '12', ?, "
                   "999)",
                   {serie});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '14', ?, 999)",
                   {serie});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (3, '02', 'B06', "
                   "9999)");
        if (local)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (2, '01', ?, ?)",
                       {serie, local});
        if (contador >= 0)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) "
                       "VALUES ('02', 0, ?, 'B07')",
                       {contador});
        if (apagada) sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpeta());

        Documento doc;
        QVERIFY(Tomar("02", false, doc));
        QCOMPARE(doc.sSerie, contador >= 0 ? QString("B07") : QString("005"));
        QVERIFY(doc.tipo == TipoDocumento::Boleta);
        QString log;
        const RevisionNumero r = VerificarNumeroDocumento(doc, log, true);
        QVERIFY(r);
        QCOMPARE(doc.nNumero, esperado);
        // The rule tells nothing itself: it returns what the recording tells.
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(r.sAviso, archivo.isEmpty() ? QString() : kMensaje.arg(esperado));
        QVERIFY(AvisarRevision(r));
        // The head office away is told once, after the numbering's own
        // notice: the document goes to it later.
        const QStringList caida =
            apagada ? e.mensajes.Textos().filter("No se pudo conectar a la BD de Logistica") : QStringList();
        QCOMPARE(int(caida.size()), apagada ? 1 : 0);
        if (apagada) {
            QVERIFY2(e.mensajes.Ultimo() == caida[0], qPrintable(e.mensajes.Ultimo()));
            e.mensajes.mostrados.removeLast();
        }

        const QStringList archivos = QDir(e.carpetaTrabajo()).entryList({"*.log"}, QDir::Files);
        if (archivo.isEmpty()) {
            QVERIFY(archivos.isEmpty());
            QVERIFY(log.isEmpty());
            QVERIFY(e.mensajes.mostrados.isEmpty());
            return;
        }
        QCOMPARE(archivos, QStringList{archivo});
        const QString anterior = archivo.mid(QString("Error_Full_102").size()).chopped(4);
        const QString linea =
            "Codigo generado " + anterior + "\rNuevo Codigo " + QString::number(esperado) + "\r12/12/2026 10:30:00";
        QCOMPARE(log, linea);
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath(archivo)), (linea + "\r\n").toUtf8());
        // The numbering message is the only one of its own.
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QCOMPARE(e.mensajes.Ultimo(), kMensaje.arg(esperado));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QCOMPARE(e.mensajes.mostrados[0].botones, Botones::Aceptar);
        QVERIFY(e.mensajes.mostrados[0].titulo.isEmpty());
    }

    // The head office's highest factura or boleta of the till in a series
    // is a whole document: its type, series and every digit of its number;
    // another series of the till (one it left) moves nothing.
    void maximoCentral_data() { FilasMotores(); }
    void maximoCentral() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        PrepararCaja();
        QVERIFY(e.CrearCentrales(motor));
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        Documento maximo;
        QVERIFY(MaximoFacturasCentral(c, "05", "F01", maximo));
        QVERIFY(!maximo.Numerado());
        FacturaCentral(e, 1, "02", "999999", "05");
        FacturaCentral(e, 2, "01", "1000000", "05");
        FacturaCentral(e, 3, "02", "2000000", "09");  // another till's
        e.Ejecutar(c,
                   "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (4, '02', 'F00', "
                   "'3000000', '05')");
        QVERIFY(MaximoFacturasCentral(c, "05", "F01", maximo));
        QCOMPARE(maximo, (Documento{TipoDocumento::Factura, "F01", 1000000}));
        QCOMPARE(maximo.Texto(), QString("F01-1000000"));
        QVERIFY(MaximoFacturasCentral(c, "05", "F02", maximo));
        QVERIFY(!maximo.Numerado());
        objDBAdmin.CerrarBD(c);
    }

    // First use of each numbering row, and where the factura takes and
    // leaves its numbers.
    void filasDePrimerUso() {
        EstacionPrueba e;
        PrepararCaja();
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Documento doc;
        const QDate hoy = e.reloj.ahora.date();

        // Factura on a fresh station: number 1 in the till's series, and no
        // row written until the document is recorded; then the numbering's
        // row '02' is made with that series and number.
        QVERIFY(Tomar("01", true, doc));
        QCOMPARE(doc.sSerie, QString("005"));
        QCOMPARE(doc.nNumero, 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 0);
        QString log;
        QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, true)));
        QVERIFY(RegistrarNumeroDocumento(doc));
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cTipoDoc || '|' || cSerieDoc || '|' || nDocCodigo || '|' || cOperCode || '|' || "
                           "cUserDesc || '|' || dUltAct || '|' || observacion FROM Config_Documento"),
                 QStringList{"02|005|1|0||" + hoy.toString("yyyy-MM-dd") + "|Primer Registro"});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '01', "
                   "'005', 1)");
        // The next factura and a boleta count on from it, and nothing is
        // corrected: no message.
        for (const auto& [tipo, esperado] : {std::pair{QString("01"), 2}, std::pair{QString("02"), 3}}) {
            QVERIFY(Tomar(tipo, tipo == "01", doc));
            QCOMPARE(doc.sSerie, QString("005"));
            QCOMPARE(doc.nNumero, esperado);
            QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, true)));
            QCOMPARE(doc.nNumero, esperado);
            QVERIFY(RegistrarNumeroDocumento(doc));
        }
        QVERIFY(log.isEmpty());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 3);
        // A factura's operation code goes to row '01', which it does not
        // create.
        sUsuario = "ana";
        QVERIFY(RegistrarOperacionDocumento(TipoDocumento::Factura, 77));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc = '01'").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperCode FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 0);

        // A till code of one character.
        sCaja = "3";
        QVERIFY(Tomar("02", false, doc));  // row exists: its series
        QCOMPARE(doc.sSerie, QString("005"));
        e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento");
        QVERIFY(Tomar("02", false, doc));
        QCOMPARE(doc.sSerie, QString("003"));
        e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento");
        QVERIFY(Tomar("01", true, doc));
        QCOMPARE(doc.sSerie, QString("003"));

        // Advance documents: a row each, with its own series, made when the
        // document is recorded.
        const QList<QPair<QString, QString>> adelantos{
            {"10", "OC1"}, {"11", "NC1"}, {"12", "PA1"}, {"13", "PV1"}, {"14", "LQ1"}};
        for (const auto& [tipo, serieEsperada] : adelantos) {
            QVERIFY(Tomar(tipo, false, doc));
            QCOMPARE(doc.sSerie, serieEsperada);
            QCOMPARE(doc.nNumero, 1);
            QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc = ?", {tipo}).toInt(), 0);
            QVERIFY(RegistrarDocumento(doc, 3));
            QCOMPARE(e.Valor(cnnLocal,
                             "SELECT cSerieDoc || '-' || nDocCodigo || '/' || cOperCode FROM "
                             "Config_Documento WHERE cTipoDoc = ?",
                             {tipo})
                         .toString(),
                     serieEsperada + "-1/3");
        }

        // An advance document records code, number and user at once.
        QVERIFY(RegistrarNumeroDocumento(Documento{TipoDocumento::PagoEfectivo, "PA1", 1}));
        QVERIFY(RegistrarOperacionDocumento(TipoDocumento::PagoEfectivo, 9, 1));
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT cOperCode || '|' || nDocCodigo || '|' || cUserDesc "
                         "FROM Config_Documento WHERE cTipoDoc = '12'")
                     .toString(),
                 QString("9|1|ana"));
        QVERIFY(Tomar("12", false, doc));
        QCOMPARE(doc.nNumero, 2);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The boletas' row a first document that was not stored left behind
    // (made by an earlier version on first use with B01, in a statement of
    // its own, and never given the till's series) counts as not made: the
    // next factura or boleta takes the till's series, and its recording
    // writes the row. A B01 row given otherwise, or under which a document
    // is stored, goes on in its series.
    void filaDejada_data() {
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<QString>("observacion");
        QTest::addColumn<bool>("guardado");  // a boleta stored in B01
        QTest::addColumn<QString>("serie");
        QTest::newRow("dejada") << QVariant(0) << "Primer Registro" << false << "005";
        QTest::newRow("dejada sin numero") << QVariant() << "Primer Registro" << false << "005";
        QTest::newRow("hecha de otro modo") << QVariant(0) << "" << false << "B01";
        QTest::newRow("con una boleta guardada") << QVariant(0) << "Primer Registro" << true << "B01";
        QTest::newRow("con numeros emitidos") << QVariant(4) << "Primer Registro" << false << "B01";
    }
    void filaDejada() {
        QFETCH(QVariant, numero);
        QFETCH(QString, observacion);
        QFETCH(bool, guardado);
        QFETCH(QString, serie);
        EstacionPrueba e;
        PrepararCaja();
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, ?, 'B01', '', '2026-12-01', ?)",
                   {numero, observacion});
        if (guardado)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '02', 'B01', 1)");
        const int siguiente = numero.toInt() + 1;
        for (const auto& [tipo, ruc] : {std::pair{QString("02"), false}, std::pair{QString("01"), true}}) {
            Documento doc;
            QVERIFY(Tomar(tipo, ruc, doc));
            QCOMPARE(doc.Texto(), TextoDocumento(serie, siguiente));
        }
        Documento doc;
        QVERIFY(Tomar("02", false, doc));
        QVERIFY(RegistrarDocumento(doc, 1));
        QCOMPARE(e.Columna(cnnLocal, "SELECT cTipoDoc || '|' || cSerieDoc || '|' || nDocCodigo FROM Config_Documento"),
                 QStringList{"02|" + serie + "|" + QString::number(siguiente)});
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // Advance documents are checked against OperacionParalela on the first
    // check only.
    void verificacionAdelantos() {
        EstacionPrueba e;
        PrepararCaja();
        e.Ejecutar(
            cnnLocal,
            "INSERT INTO OperacionParalela (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '12', 'PA1', 7)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (2, '13', 'PA1', "
                   "50)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '02', 'PA1', 300)");
        QString log;
        Documento doc;
        QVERIFY(Tomar("12", false, doc));
        QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, false)));
        QCOMPARE(doc.nNumero, 1);
        QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, true)));
        QCOMPARE(doc.nNumero, 8);
        QVERIFY(QFileInfo::exists(QDir(e.carpetaTrabajo()).filePath("Error_Full_1121.log")));
        QCOMPARE(e.mensajes.Ultimo(), kMensaje.arg(8));
        QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, true)));
        QCOMPARE(doc.nNumero, 8);
        QCOMPARE(e.mensajes.mostrados.size(), 1);
    }

    // A whole sale: the second check finds an invoice the head office
    // stored meanwhile; its log file begins with the first correction.
    void dosCorreccionesEnUnaVenta_data() { FilasMotores(); }
    void dosCorreccionesEnUnaVenta() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        PrepararCaja();
        QVERIFY(e.CrearCentrales(motor));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) "
                   "VALUES ('02', 3, 10, '005')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (4, '02', '005', 12)");

        int codigo = 0;
        Documento doc;
        QString log;
        QVERIFY(SiguienteCodigoOperacion(TipoOperacion::Efectivo, codigo, nullptr));
        QCOMPARE(codigo, 5);
        QVERIFY(Tomar("02", false, doc));
        QCOMPARE(doc.nNumero, 11);
        QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, true)));
        QCOMPARE(doc.nNumero, 13);
        QVERIFY(RegistrarNumeroDocumento(doc));
        const int impreso = doc.nNumero;

        e.reloj.ahora = e.reloj.ahora.addSecs(65);
        FacturaCentral(e, 1, "02", "000020", "05", "005");
        QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, false)));
        QCOMPARE(doc.nNumero, 21);
        QVERIFY(RegistrarOperacionDocumento(TipoDocumento::Boleta, codigo));

        const QString primera = "Codigo generado 11\rNuevo Codigo 13\r12/12/2026 10:30:00";
        const QString segunda = "Codigo generado 13\rNuevo Codigo 21\r12/12/2026 10:31:05";
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("Error_Full_10211.log")), (primera + "\r\n").toUtf8());
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("Error_Full_10213.log")),
                 (primera + segunda + "\r\n").toUtf8());
        QCOMPARE(e.mensajes.Textos(), (QStringList{kMensaje.arg(13), kMensaje.arg(21)}));
        // The row keeps the printed number; the code and user are the sale's.
        QCOMPARE(impreso, 13);
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT nDocCodigo || '|' || cOperCode || '|' || cUserDesc FROM "
                         "Config_Documento WHERE cTipoDoc = '02'")
                     .toString(),
                 QString("13|5|cajero"));
    }

    // Nothing is issued past the one bound of the numbers: neither the
    // number a row gives, nor the one a check raises it to, nor an
    // operation code; each is refused with its reason, none wraps.
    void tope() {
        EstacionPrueba e;
        PrepararCaja();
        const qint64 mayor = TopeNumeracion::kMayor;
        QCOMPARE(mayor, 2147483646);
        const QString motivoSerie = QString::fromUtf8(
            "La numeración de la serie B07 llegó al mayor número que la caja puede emitir (2,147,483,646): el "
            "documento no se grabó. Avise al encargado de sistemas.");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) VALUES ('02', 0, ?, "
                   "'B07')",
                   {mayor - 1});
        Documento doc;
        QString log, motivo;
        QVERIFY(Tomar("02", false, doc));
        QCOMPARE(doc.nNumero, mayor);
        QVERIFY(AvisarRevision(VerificarNumeroDocumento(doc, log, true)));
        QCOMPARE(doc.nNumero, mayor);
        e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = ?", {mayor});
        QVERIFY(!Tomar("02", false, doc, &motivo));
        QCOMPARE(motivo, motivoSerie);
        // A check that would raise the number past it.
        e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = 4");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '02', 'B07', ?)",
                   {mayor});
        QVERIFY(Tomar("02", false, doc));
        const RevisionNumero r = VerificarNumeroDocumento(doc, log, true);
        QVERIFY(!r);
        QCOMPARE(r.sMotivo, motivoSerie);
        QCOMPARE(doc.nNumero, 5);
        QVERIFY(log.isEmpty());
        // This station names no head office: that is told, once, and
        // nothing of the numbering (its refusals are the reasons above).
        QVERIFY2(e.mensajes.mostrados.size() <= 1, qPrintable(e.mensajes.Textos().join(" / ")));
        for (const QString& t : e.mensajes.Textos())
            QVERIFY2(t.startsWith(QString::fromUtf8("No se pudo conectar a la BD de Logistica.")), qPrintable(t));
        e.mensajes.Limpiar();

        // Operation codes, of each table.
        const QString motivoCodigo = QString::fromUtf8(
            "Los códigos de operación de la caja llegaron al mayor que puede emitir (2,147,483,646): la operación "
            "no se grabó. Avise al encargado de sistemas.");
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperCode = ?", {mayor - 1});
        e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, cOperTipo) VALUES (?, 22)", {mayor - 1});
        for (TipoOperacion tipo : {TipoOperacion::Efectivo, TipoOperacion::NotaConsumo}) {
            int codigo = 0;
            QVERIFY(SiguienteCodigoOperacion(tipo, codigo, &motivo));
            QCOMPARE(codigo, int(mayor));
        }
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperCode = ?", {mayor});
        e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cOperCode = ?", {mayor});
        for (TipoOperacion tipo : {TipoOperacion::Efectivo, TipoOperacion::NotaConsumo}) {
            int codigo = 0;
            motivo.clear();
            QVERIFY(!SiguienteCodigoOperacion(tipo, codigo, &motivo));
            QCOMPARE(motivo, motivoCodigo);
            QCOMPARE(codigo, 0);
        }
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // What cannot be read or written stops the recording with a message.
    void fallos() {
        EstacionPrueba e;
        PrepararCaja();
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        QString log;
        Documento doc;
        e.Ejecutar(cnnLocal, "INSERT INTO Config_Documento (cTipoDoc, cSerieDoc) VALUES ('02', 'B01')");
        QString motivo;
        QVERIFY(!Tomar("02", false, doc, &motivo));
        QCOMPARE(motivo, QString("Uso no válido de Null"));
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // The log file cannot be created: the number stays as it was.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo) VALUES (1, '02', 'B01', 40)");
        QDir(e.carpetaTrabajo()).mkpath("Error_Full_1025.log");
        doc = Documento{TipoDocumento::Boleta, "B01", 5};
        e.mensajes.Limpiar();
        QVERIFY(!AvisarRevision(VerificarNumeroDocumento(doc, log, true)));
        QCOMPARE(doc.nNumero, 5);
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        // In Spanish, never the system's words; its path in the error log.
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("No se pudo escribir el archivo Error_Full_1025.log de la "
                                                        "carpeta de trabajo (es una carpeta): el documento no se "
                                                        "grabó."));
        QVERIFY(LogErrores(e).contains(e.carpetaTrabajo() + "/Error_Full_1025.log"));

        // A local table that cannot be read.
        e.Ejecutar(cnnLocal, "DROP TABLE Config_Documento");
        e.mensajes.Limpiar();
        QVERIFY(!Tomar("02", false, doc));
        QVERIFY(!RegistrarNumeroDocumento(doc));
        QVERIFY(!RegistrarOperacionDocumento(TipoDocumento::Boleta, 1));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 3);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo grabar en la base de datos local (VelqaPos.db)."));
        QVERIFY(LogErrores(e).contains("Config_Documento"));
    }
};

QTEST_MAIN(TestNumeracion)
#include "test_numeracion.moc"
