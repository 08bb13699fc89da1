#include <QTest>

#include "Prueba.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/TopeNumeracion.h"
#include "masters/RecuperacionNumeracion.h"
#include "registers/quick/Numeracion.h"

namespace {

struct CentralAbierta {
    EstacionPrueba& e;
    Conexion cnn;
    explicit CentralAbierta(EstacionPrueba& est) : e(est) {
        if (!objDBAdmin.AbrirBD(cnn, sConnectStringLogistica)) QTest::qFail("no abre la central", __FILE__, __LINE__);
    }
    ~CentralAbierta() { objDBAdmin.CerrarBD(cnn); }
    void Operacion(int id, const QString& caja, const QVariant& serie, int numero, int codigo,
                   const QString& tipo = "02") {
        e.Ejecutar(cnn,
                   "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cDocSerie, cDocCodigo, cDocTipo) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {id, codigo, caja, serie, numero, tipo});
    }
    void Venta01(int codigo, const QString& caja, const QString& numero) {
        e.Ejecutar(cnn,
                   "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (?, '02', '001', ?, ?)",
                   {codigo, numero, caja});
    }
    void Paralela(int codigo, const QString& caja, const QVariant& serie, int numero, const QString& tipo = "12") {
        e.Ejecutar(cnn,
                   "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocSerie, cDocCodigo, cDocTipo) "
                   "VALUES (?, ?, ?, ?, ?)",
                   {caja, codigo, serie, numero, tipo});
    }
};

void Numeracion(EstacionPrueba& e, const QString& tipo, const QString& serie, const QVariant& numero, int codigo = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc) "
               "VALUES (?, ?, ?, ?, 'cajero')",
               {tipo, codigo, numero, serie});
}

// "numero/codigo" of a series' numbering row.
QString FilaNumeracion(EstacionPrueba& e, const QString& serie) {
    return e
        .Valor(cnnLocal,
               "SELECT COALESCE(nDocCodigo, 'null') || '/' || COALESCE(cOperCode, 'null') "
               "FROM Config_Documento WHERE cSerieDoc = ?",
               {serie})
        .toString();
}

// The placeholders of a table: "serie|numero|tipo|codigo", by code.
QStringList Marcadores(EstacionPrueba& e, const QString& tabla) {
    return e.Columna(cnnLocal,
                     "SELECT COALESCE(cDocSerie, '') || '|' || COALESCE(cDocCodigo, '') || '|' || "
                     "COALESCE(cDocTipo, '') || '|' || cOperCode FROM " +
                         tabla + " WHERE cUserDesc IN ('admin', 'ADMIN') ORDER BY cOperCode");
}

void Estacion() {
    sCaja = "01";
    sAlmacen = "A1";
}

}  // namespace

class TestNumeracion : public QObject {
    Q_OBJECT
private slots:
    // The register series over both head-office engines: each series counts
    // in the row that carries it, or in the row of its type; each row
    // behind is brought up with a placeholder of a code of its own, the
    // codes going on from the head office's highest of the till.
    void operacion_data() { FilasMotores(); }
    void operacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        {
            CentralAbierta c(e);
            c.Operacion(1, "01", "001", 3, 40);
            c.Operacion(2, "01", "001", 12, 50);
            c.Operacion(3, "01", "001", 11, 57, "01");  // a factura, in the boletas' series
            c.Operacion(4, "01", "F01", 10, 60, "01");  // 10 against 9: behind, though "10" < "9" as text
            c.Operacion(5, "01", "", 99, 65);           // blank and Null series: no document
            c.Operacion(6, "01", "  ", 99, 66);
            c.Operacion(7, "01", QVariant(), 99, 67);
            c.Operacion(8, "01", "X07", 300, 61, "07");  // of no type the station numbers, in no row of it
            c.Operacion(9, "02", "001", 500, 900);       // another till
            // The till's advance-sale boleta, above its tickets: the
            // facturas' and boletas' row '02' counts from it.
            c.Venta01(1, "01", "000014");
            c.Venta01(2, "02", "000900");  // another till
        }
        Numeracion(e, "02", "001", 5);
        Numeracion(e, "01", "F01", 9);
        Numeracion(e, "10", "OC1", 7);

        QString error;
        QVERIFY(ReconciliarNumeracionOperacion(&error));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(cnnLogistica.Abierta());  // left open for later users

        QCOMPARE(FilaNumeracion(e, "F01"), QString("10/67"));
        QCOMPARE(FilaNumeracion(e, "001"), QString("14/68"));
        QCOMPARE(FilaNumeracion(e, "OC1"), QString("7/1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 3);
        QCOMPARE(Marcadores(e, "Operacion"), (QStringList{"F01|10|01|67", "001|14|02|68"}));
        QVERIFY(LogErrores(e).contains("la serie X07 (tipo '07')"));
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT cUserDesc, dOperFech, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, cCajaCodi, "
            "cFlagSincronizacion, cAlmaCode, cOperTipo, cProdCode FROM Operacion",
            rs));
        for (; !rs.Eof(); rs.MoveNext()) {
            QCOMPARE(rs["cUserDesc"].toString(), QString("admin"));
            QCOMPARE(LeerFechaBD(rs["dOperFech"]), e.reloj.ahora);
            QCOMPARE(rs["cOperFlagAnula"].toInt(), 0);
            QCOMPARE(rs["cOperCodeAnula"].toInt(), 0);
            QCOMPARE(rs["cOperFlagAbierto"].toInt(), 0);
            QCOMPARE(rs["cCajaCodi"].toString(), QString("01"));
            QCOMPARE(rs["cFlagSincronizacion"].toString(), QString("0"));
            QCOMPARE(rs["cAlmaCode"].toString(), QString("A1"));
            QVERIFY(rs["cOperTipo"].isNull());
            QVERIFY(rs["cProdCode"].isNull());  // no ticket line: never delivered
        }

        // A second run finds nothing behind.
        QVERIFY(ReconciliarNumeracionOperacion(&error));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 2);
    }

    // A local database put back from a copy older than the series' first
    // document: the row is missing, or holds 0 or Null. Each is brought to
    // the head office's highest (the advance-sale boleta's, 14), a missing
    // one made with the series of that document; the next boleta is 15.
    void filaAusenteOVacia_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("fila");
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (const char* fila : {"ausente", "cero", "nula"})
                QTest::newRow(qPrintable(QString(m == Motor::SQLite ? "sqlite/" : "postgresql/") + fila))
                    << static_cast<int>(m) << QString(fila);
    }
    void filaAusenteOVacia() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(QString, fila);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        {
            CentralAbierta c(e);
            c.Operacion(1, "01", "001", 12, 50);
            c.Venta01(1, "01", "000014");
        }
        if (fila != "ausente") Numeracion(e, "02", "001", fila == "cero" ? QVariant(0) : QVariant());
        QVERIFY(ReconciliarNumeracionOperacion());
        QCOMPARE(FilaNumeracion(e, "001"), QString("14/50"));
        QCOMPARE(Marcadores(e, "Operacion"), QStringList{"001|14|02|50"});
        if (fila == "ausente")
            QCOMPARE(e.Valor(cnnLocal, "SELECT cTipoDoc || '|' || dUltAct || '|' || observacion FROM Config_Documento")
                         .toString(),
                     "02|" + e.reloj.ahora.date().toString("yyyy-MM-dd") + "|Recuperado de la central");
        QString motivo;
        const auto siguiente = TomarNumeroDocumento(TipoDocumento::Boleta, false, &motivo);
        QVERIFY(siguiente);
        QCOMPARE(siguiente->Texto(), QString("001-000015"));
    }

    // The boletas' row still with the series B01 it was made with on first
    // use (a first boleta that was not stored left it so, in an earlier
    // version) takes the till's own series at the start-up, before the
    // recovery brings it up to what the head office holds of that series;
    // what the till issued in B01 stays as it is, and the supervisor is
    // told once. A B01 row made otherwise is left alone.
    void serieDeCreacion_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("observacion");
        QTest::addColumn<int>("numero");  // the row's, in B01
        QTest::addColumn<QString>("siguiente");
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QString p = m == Motor::SQLite ? "sqlite/" : "postgresql/";
            // A till moved to till 02, whose head office holds 002 up to 7.
            QTest::newRow(qPrintable(p + "dejada")) << int(m) << "Primer Registro" << 0 << "002-000008";
            QTest::newRow(qPrintable(p + "con numeros en B01")) << int(m) << "Primer Registro" << 5 << "002-000008";
            QTest::newRow(qPrintable(p + "B01 dada de otro modo")) << int(m) << "" << 5 << "B01-000006";
        }
    }
    void serieDeCreacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(QString, observacion);
        QFETCH(int, numero);
        QFETCH(QString, siguiente);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        sCaja = "02";
        {
            CentralAbierta c(e);
            c.Operacion(1, "02", "002", 7, 30);
            for (int n = 1; n <= numero; ++n) c.Operacion(1 + n, "02", "B01", n, 30 + n);
        }
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', ?, ?, 'B01', '', '2026-12-01', ?)",
                   {30 + numero, numero, observacion});
        for (int n = 1; n <= numero; ++n)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, "
                       "cFlagSincronizacion) VALUES (?, '02', 'B01', ?, '02', '1')",
                       {30 + n, n});

        QString aviso, error;
        QVERIFY(PonerSerieDeLaCaja(&aviso, &error));
        const bool movida = !observacion.isEmpty();
        QCOMPARE(aviso,
                 movida && numero > 0
                     ? QString::fromUtf8("Las boletas y facturas de esta caja se numeraban en la serie B01 (hasta el "
                                         "B01-000005), que no es la de esta caja: desde ahora siguen en la serie 002, "
                                         "la de la caja 02. Los documentos ya emitidos en la serie B01 quedan como "
                                         "están.")
                     : QString());
        QCOMPARE(LogErrores(e).contains("la fila '02' de la caja 02 tenía la serie B01"), movida);
        QVERIFY(ReconciliarNumeracionOperacion(&error));
        QString motivo;
        auto doc = TomarNumeroDocumento(TipoDocumento::Boleta, false, &motivo);
        QVERIFY(doc);
        QString log;
        QVERIFY(VerificarNumeroDocumento(*doc, log, true));
        QCOMPARE(doc->Texto(), siguiente);
        QVERIFY(log.isEmpty());
        // What the till issued in B01 stays as it was.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cDocSerie = 'B01'").toInt(), numero);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        // Once: a second start finds the row on the till's series.
        QVERIFY(PonerSerieDeLaCaja(&aviso, &error));
        QVERIFY(aviso.isEmpty());
    }

    // Advance-sale series: a row the station lacks is made, one behind is
    // brought up; each placeholder takes a code above the whole local
    // table's, is no operation and is marked delivered.
    void paralela_data() { FilasMotores(); }
    void paralela() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        {
            CentralAbierta c(e);
            c.Paralela(11, "01", "PA1", 15);
            c.Paralela(12, "01", "PA1", 14);
            c.Paralela(13, "01", "LQ1", 3, "14");
            c.Paralela(14, "01", "PV1", 6, "13");  // equal: left as it is
            c.Paralela(20, "01", "NC1", 2, "11");  // no local row: made
            c.Paralela(5, "09", "NC1", 40, "11");  // another till
        }
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cCajaCodi, cDocSerie, cDocCodigo) "
                   "VALUES (30, '07', 'XX1', 1)");
        Numeracion(e, "12", "PA1", 4);
        Numeracion(e, "14", "LQ1", 2);
        Numeracion(e, "13", "PV1", 6);

        QString error;
        QVERIFY(ReconciliarNumeracionParalela(&error));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(Marcadores(e, "OperacionParalela"), (QStringList{"NC1|2|11|31", "PA1|15|12|32", "LQ1|3|14|33"}));
        QCOMPARE(FilaNumeracion(e, "NC1"), QString("2/31"));
        QCOMPARE(FilaNumeracion(e, "PA1"), QString("15/32"));
        QCOMPARE(FilaNumeracion(e, "LQ1"), QString("3/33"));
        QCOMPARE(FilaNumeracion(e, "PV1"), QString("6/1"));
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT DISTINCT cOperTipo || '|' || cEstado || '|' || cFlagSincronizacion || '|' || "
                           "cOperFlagAbierto || '|' || cTurnoCodi || '|' || cCajaCodi || '|' || "
                           "COALESCE(nMontoSoles, 'null') FROM OperacionParalela WHERE cOperCode > 30"),
                 QStringList{"0|0|1|0|01|01|null"});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 0);
    }

    // The codes behind the head office's while every series is in step: one
    // placeholder of the head office's highest code of the till, no
    // document, and the next code after it; a second run adds nothing.
    void soloCodigos_data() { FilasMotores(); }
    void soloCodigos() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        {
            CentralAbierta c(e);
            c.Paralela(90, "01", "PA1", 4);
            c.Operacion(1, "01", "001", 5, 70);
        }
        Numeracion(e, "12", "PA1", 4);
        Numeracion(e, "02", "001", 5);
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cDocTipo, cDocCodigo) VALUES (7, '02', 5)");
        for (int vez = 0; vez < 2; ++vez) {
            QVERIFY(ReconciliarNumeracionOperacion());
            QVERIFY(ReconciliarNumeracionParalela());
        }
        QCOMPARE(Marcadores(e, "Operacion"), QStringList{"|||70"});
        QCOMPARE(Marcadores(e, "OperacionParalela"), QStringList{"|||90"});
        QCOMPARE(FilaNumeracion(e, "PA1"), QString("4/1"));
        qint64 codigo = 0;
        QString motivo;
        QVERIFY(TopeNumeracion::SiguienteCodigoOperacion(true, &codigo, &motivo));
        QCOMPARE(codigo, 91);
        QVERIFY(TopeNumeracion::SiguienteCodigoOperacion(false, &codigo, &motivo));
        QCOMPARE(codigo, 71);
    }

    // With no advance-sale operation stored yet, the placeholder is number 1.
    void paralelaSinFilasLocales() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Estacion();
        {
            CentralAbierta c(e);
            c.Paralela(1, "01", "PA1", 9);
        }
        Numeracion(e, "12", "PA1", 2);
        QVERIFY(ReconciliarNumeracionParalela());
        QCOMPARE(FilaNumeracion(e, "PA1"), QString("9/1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperCode FROM OperacionParalela").toInt(), 1);
    }

    // A till without documents at the head office: nothing written, nothing said.
    void centralSinDocumentos_data() { FilasMotores(); }
    void centralSinDocumentos() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        Numeracion(e, "02", "B01", 5);
        QVERIFY(ReconciliarNumeracionOperacion());
        QVERIFY(ReconciliarNumeracionParalela());
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(FilaNumeracion(e, "B01"), QString("5/1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
    }

    // A till moved by a technician from series 001 to 002 (its numbering
    // row's series changed, its number set back): the head office's numbers
    // of the series it left (its tickets and its advance-sale boleta) move
    // nothing, and the station's own 001 tickets do not raise the new
    // series either; 002 starts where its own numbers are (none: 1; the
    // head office's 002-000002: 3), with no correction told.
    void serieCambiada_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<bool>("conNumeros");  // the head office holds 002-000002 already
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (bool con : {false, true})
                QTest::newRow(qPrintable(QString(m == Motor::SQLite ? "sqlite" : "postgresql") +
                                         (con ? ", con numeros de 002" : ", sin numeros de 002")))
                    << static_cast<int>(m) << con;
    }
    void serieCambiada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(bool, conNumeros);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        {
            CentralAbierta c(e);
            for (int n = 1; n <= 3; ++n) c.Operacion(n, "01", "001", n, 40 + n);
            c.Venta01(1, "01", "000020");
            if (conNumeros) c.Operacion(4, "01", "002", 2, 44);
        }
        for (int n = 1; n <= 3; ++n)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cCajaCodi, cDocTipo, cDocSerie, cDocCodigo, cProdCode) "
                       "VALUES (?, '01', '02', '001', ?, 7)",
                       {40 + n, n});
        Numeracion(e, "02", "002", 0, 43);

        QVERIFY(ReconciliarNumeracionOperacion());
        const qint64 siguiente = conNumeros ? 3 : 1;
        QCOMPARE(FilaNumeracion(e, "002").section('/', 0, 0), QString::number(siguiente - 1));
        QVERIFY(
            LogErrores(e).contains(QString::fromUtf8("la serie 001 (tipo '02') de la caja 01 hasta el 20; la "
                                                     "fila '02' de la caja numera la serie 002")));
        QString motivo;
        auto doc = TomarNumeroDocumento(TipoDocumento::Boleta, false, &motivo);
        QVERIFY(doc);
        QCOMPARE(doc->Texto(), "002-" + QString::number(siguiente).rightJustified(6, '0'));
        QString log;
        const RevisionNumero r = VerificarNumeroDocumento(*doc, log, false);
        QVERIFY(r.bBien);
        QVERIFY2(r.sAviso.isEmpty(), qPrintable(r.sAviso));
        QCOMPARE(doc->nNumero, siguiente);
        QVERIFY(log.isEmpty());
    }

    // An embedded head office edited by hand, holding a text or a fraction
    // among a series' numbers of this till: its highest cannot be read, so
    // the run stops naming each such series, before anything is written
    // (the numbers the series holds besides do not make it look empty).
    void numerosNoEnteros() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Estacion();
        {
            CentralAbierta c(e);
            for (int n = 1; n <= 3; ++n) c.Operacion(n, "01", "001", n, 40 + n);
            c.Operacion(7, "01", "B02", 5, 50);
            e.Ejecutar(c.cnn,
                       "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cDocSerie, cDocCodigo, cDocTipo) "
                       "VALUES (4, 44, '01', '001', '1a', '02'), (5, 45, '01', 'F01', 2.5, '01'), "
                       "(6, 46, '02', 'X01', 'otra caja', '02')");
            c.Paralela(1, "01", "PA1", 4);
            e.Ejecutar(c.cnn,
                       "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocSerie, cDocCodigo, cDocTipo) "
                       "VALUES ('01', 2, 'PA1', '2.5', '12')");
        }
        Numeracion(e, "02", "001", 1);
        Numeracion(e, "12", "PA1", 1);
        const QString fin = QString::fromUtf8(
            " de esta caja números de documento que no son números enteros (un texto o una fracción): la caja no "
            "puede saber cuál fue el último número usado y no se inició, para no repetir un número ya impreso. "
            "Avise al encargado de sistemas para que corrija esos números en la central (el detalle quedó en el "
            "archivo Err_20261212.log).");
        QString error;
        QVERIFY(!ReconciliarNumeracionOperacion(&error));
        QCOMPARE(error, "La central tiene en las series 001 y F01" + fin);
        QVERIFY(!ReconciliarNumeracionParalela(&error));
        QCOMPARE(error, "La central tiene en la serie PA1" + fin);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(FilaNumeracion(e, "001"), QString("1/1"));
        QCOMPARE(FilaNumeracion(e, "PA1"), QString("1/1"));
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT (SELECT COUNT(*) FROM Operacion) + (SELECT COUNT(*) FROM "
                         "OperacionParalela)")
                     .toInt(),
                 0);
        // Where, and how many, for the technician.
        const QString registro = LogErrores(e);
        QVERIFY(
            registro.contains(QString::fromUtf8("en la serie 001 de la caja 01 números de documento que no son "
                                                "números enteros: 1 en Operacion (tipo '02');")));
        QVERIFY(registro.contains(QString::fromUtf8("1 en OperacionParalela (tipo '12');")));
        QVERIFY(!registro.contains("X01"));
    }

    // The same head office holding a text or a fraction as the highest
    // operation code of this till in a table: no code past it can be known
    // to be new, so the run stops naming the table, writing nothing, rather
    // than start the codes again from the station's own (a text sorts above
    // every number). A fraction below the highest hides nothing: the codes
    // go on past the highest.
    void codigosNoEnteros_data() {
        QTest::addColumn<bool>("paralela");
        QTest::addColumn<QVariant>("codigo");
        QTest::addColumn<bool>("detiene");
        for (bool paralela : {false, true}) {
            const QString t = paralela ? "OperacionParalela, " : "Operacion, ";
            QTest::newRow(qPrintable(t + "texto")) << paralela << QVariant("x") << true;
            QTest::newRow(qPrintable(t + "fraccion, la mayor")) << paralela << QVariant(6.5) << true;
            QTest::newRow(qPrintable(t + "fraccion, por debajo")) << paralela << QVariant(2.5) << false;
        }
    }
    void codigosNoEnteros() {
        QFETCH(bool, paralela);
        QFETCH(QVariant, codigo);
        QFETCH(bool, detiene);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Estacion();
        {
            CentralAbierta c(e);
            for (int n = 1; n <= 5; ++n)
                e.Ejecutar(c.cnn,
                           paralela ? "INSERT INTO OperacionParalela (cOperCode, cCajaCodi, cDocSerie, cDocCodigo, "
                                      "cDocTipo) VALUES (?, '01', 'PA1', 1, '12')"
                                    : "INSERT INTO Operacion (cOperCode, cOperID, cCajaCodi, cDocSerie, cDocCodigo, "
                                      "cDocTipo) VALUES (?, ?, '01', '001', 1, '02')",
                           paralela ? QVariantList{n == 3 ? codigo : QVariant(n)}
                                    : QVariantList{n == 3 ? codigo : QVariant(n), n});
        }
        Numeracion(e, paralela ? "12" : "02", paralela ? "PA1" : "001", 1);
        QString error;
        const bool bien = paralela ? ReconciliarNumeracionParalela(&error) : ReconciliarNumeracionOperacion(&error);
        const QString tabla = paralela ? "OperacionParalela" : "Operacion";
        if (!detiene) {
            QVERIFY2(bien, qPrintable(error));
            qint64 siguiente = 0;
            QString motivo;
            QVERIFY(TopeNumeracion::SiguienteCodigoOperacion(paralela, &siguiente, &motivo));
            QCOMPARE(siguiente, 6);
            return;
        }
        QVERIFY(!bien);
        QCOMPARE(error, QString::fromUtf8("La central tiene entre los códigos de operación de esta caja (columna "
                                          "cOperCode de la tabla ") +
                            tabla +
                            QString::fromUtf8(
                                ") valores que no son números enteros (un texto o una fracción): la caja no puede "
                                "saber cuál fue el último código usado y no se inició, para no repetir un código "
                                "que la central ya tiene. Avise al encargado de sistemas para que los corrija en la "
                                "central (el detalle quedó en el archivo Err_20261212.log)."));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM " + tabla).toInt(), 0);
        QCOMPARE(FilaNumeracion(e, paralela ? "PA1" : "001"), QString("1/1"));
        QVERIFY(LogErrores(e).contains(QString::fromUtf8("la central tiene en ") + tabla +
                                       QString::fromUtf8(" de la caja 01 1 códigos de operación (cOperCode) que no "
                                                         "son números enteros")));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The head office cannot be reached: the run stops and hands back one
    // description of it (the start-up tells it); nothing is shown twice.
    void centralInaccesible() {
        EstacionPrueba e;
        Estacion();
        sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + e.carpeta() + "/NoExiste.db";
        Numeracion(e, "02", "B01", 5);
        for (auto rutina : {&ReconciliarNumeracionOperacion, &ReconciliarNumeracionParalela}) {
            e.mensajes.Limpiar();
            QString error;
            QVERIFY(!rutina(&error));
            QVERIFY(!error.isEmpty());
            // One failure, one message: the caller tells the one handed back.
            QVERIFY(e.mensajes.Textos().isEmpty());
            QCOMPARE(error, QString::fromUtf8("No se pudo leer la numeración de documentos de la central. No se pudo "
                                              "leer la base de datos central: se perdió la conexión con el servidor. "
                                              "Revise la red y vuelva a intentarlo."));
            QVERIFY(LogErrores(e).contains(" - SELECT cDocSerie"));
        }
        QCOMPARE(FilaNumeracion(e, "B01"), QString("5/1"));
    }

    // A series whose numbering row cannot be stored keeps no placeholder
    // either; series brought up before it stay.
    void escrituraFallidaNoDejaMedioHecho() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Estacion();
        {
            CentralAbierta c(e);
            c.Operacion(1, "01", "B01", 12, 50);
        }
        Numeracion(e, "02", "B01", 5);
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER bloqueo BEFORE UPDATE ON Config_Documento "
                   "BEGIN SELECT RAISE(ABORT, 'numeracion bloqueada'); END");
        QString error;
        QVERIFY(!ReconciliarNumeracionOperacion(&error));
        QVERIFY(
            error.startsWith(QString::fromUtf8("No se pudo grabar la numeración recuperada de la serie B01. No se "
                                               "pudo grabar en la base de datos local (VelqaPos.db).")));
        QVERIFY(LogErrores(e).contains("numeracion bloqueada"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(FilaNumeracion(e, "B01"), QString("5/1"));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }
};

QTEST_MAIN(TestNumeracion)
#include "test_numeracion.moc"
