#include <QTest>

#include "Prueba.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "masters/RecuperacionNumeracion.h"

namespace {

struct CentralAbierta {
    EstacionPrueba& e;
    Conexion cnn;
    explicit CentralAbierta(EstacionPrueba& est) : e(est) {
        if (!objDBAdmin.AbrirBD(cnn, sConnectStringLogistica)) QTest::qFail("no abre la central", __FILE__, __LINE__);
    }
    ~CentralAbierta() { objDBAdmin.CerrarBD(cnn); }
    void Operacion(int id, const QString& caja, const QVariant& serie, int numero, int codigo) {
        e.Ejecutar(cnn,
                   "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cDocSerie, cDocCodigo, cDocTipo) "
                   "VALUES (?, ?, ?, ?, ?, '02')",
                   {id, codigo, caja, serie, numero});
    }
    void Venta01(int codigo, const QString& caja, const QString& numero) {
        e.Ejecutar(cnn,
                   "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (?, '02', 'B01', ?, ?)",
                   {codigo, numero, caja});
    }
    void Paralela(int codigo, const QString& caja, const QVariant& serie, int numero) {
        e.Ejecutar(cnn,
                   "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocSerie, cDocCodigo, cDocTipo) "
                   "VALUES (?, ?, ?, ?, '12')",
                   {caja, codigo, serie, numero});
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

void Estacion() {
    sCaja = "01";
    sAlmacen = "A1";
}

}  // namespace

class TestNumeracion : public QObject {
    Q_OBJECT
private slots:
    // Every case of the register series at once, over both head-office engines.
    void operacion_data() { FilasMotores(); }
    void operacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        {
            CentralAbierta c(e);
            c.Operacion(1, "01", "B01", 3, 40);
            c.Operacion(2, "01", "B01", 12, 50);
            c.Operacion(3, "01", "B01", 11, 57);  // the highest code need not be the highest number's
            c.Operacion(4, "01", "F01", 10, 60);  // 10 against 9: behind, though "10" < "9" as text
            c.Operacion(5, "01", "OC1", 7, 61);   // equal: skipped
            c.Operacion(6, "01", "NC1", 20, 62);  // local 0: skipped
            c.Operacion(7, "01", "LQ1", 8, 63);   // local Null: skipped
            c.Operacion(8, "01", "PA1", 5, 64);   // no local row: skipped
            c.Operacion(9, "01", "", 99, 65);     // blank and Null series: ignored
            c.Operacion(10, "01", "  ", 99, 66);
            c.Operacion(11, "01", QVariant(), 99, 67);
            c.Operacion(12, "02", "B01", 500, 900);  // another till
            // The till's advance-sale boleta, above its tickets: the
            // facturas' and boletas' row '02' counts from it.
            c.Venta01(1, "01", "000014");
            c.Venta01(2, "02", "000900");  // another till
        }
        Numeracion(e, "02", "B01", 5);
        Numeracion(e, "01", "F01", 9);
        Numeracion(e, "10", "OC1", 7);
        Numeracion(e, "11", "NC1", 0);
        Numeracion(e, "14", "LQ1", QVariant());
        Numeracion(e, "13", "", 1);

        QString error;
        QVERIFY(ReconciliarNumeracionOperacion(&error));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(cnnLogistica.Abierta());  // left open for later users

        QCOMPARE(FilaNumeracion(e, "B01"), QString("14/57"));
        QCOMPARE(FilaNumeracion(e, "F01"), QString("10/60"));
        QCOMPARE(FilaNumeracion(e, "OC1"), QString("7/1"));
        QCOMPARE(FilaNumeracion(e, "NC1"), QString("0/1"));
        QCOMPARE(FilaNumeracion(e, "LQ1"), QString("null/1"));
        QCOMPARE(FilaNumeracion(e, ""), QString("1/1"));

        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT cDocSerie, cOperCode, cDocCodigo, cDocTipo, cUserDesc, dOperFech, cOperFlagAnula, "
            "cOperCodeAnula, cOperFlagAbierto, cCajaCodi, cFlagSincronizacion, cAlmaCode, cOperTipo, cProdCode "
            "FROM Operacion ORDER BY cDocSerie",
            rs));
        QCOMPARE(rs.RecordCount(), 2);
        const QVector<QVariantList> esperado = {{"B01", 57, 14, "02"}, {"F01", 60, 10, "01"}};
        for (const QVariantList& fila : esperado) {
            QCOMPARE(rs["cDocSerie"].toString(), fila[0].toString());
            QCOMPARE(rs["cOperCode"].toInt(), fila[1].toInt());
            QCOMPARE(rs["cDocCodigo"].toInt(), fila[2].toInt());
            QCOMPARE(rs["cDocTipo"].toString(), fila[3].toString());
            QCOMPARE(rs["cUserDesc"].toString(), QString("admin"));
            QCOMPARE(LeerFechaBD(rs["dOperFech"]), e.reloj.ahora);
            QCOMPARE(rs["cOperFlagAnula"].toInt(), 0);
            QCOMPARE(rs["cOperCodeAnula"].toInt(), 0);
            QCOMPARE(rs["cOperFlagAbierto"].toInt(), 0);
            QCOMPARE(rs["cCajaCodi"].toString(), QString("01"));
            QCOMPARE(rs["cFlagSincronizacion"].toString(), QString("0"));
            QCOMPARE(rs["cAlmaCode"].toString(), QString("A1"));
            QVERIFY(rs["cOperTipo"].isNull());
            QVERIFY(rs["cProdCode"].isNull());
            rs.MoveNext();
        }

        // A second run finds nothing behind.
        QVERIFY(ReconciliarNumeracionOperacion(&error));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 2);
    }

    // Advance-sale series: the placeholder takes one above the highest code of
    // the whole local table, whatever its till or series.
    void paralela_data() { FilasMotores(); }
    void paralela() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Estacion();
        {
            CentralAbierta c(e);
            c.Paralela(1, "01", "PA1", 15);
            c.Paralela(2, "01", "PA1", 14);
            c.Paralela(3, "01", "LQ1", 3);
            c.Paralela(4, "01", "PV1", 6);   // equal: skipped
            c.Paralela(5, "09", "NC1", 40);  // another till
        }
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cCajaCodi, cDocSerie, cDocCodigo) "
                   "VALUES (30, '07', 'XX1', 1)");
        Numeracion(e, "12", "PA1", 4);
        Numeracion(e, "14", "LQ1", 2);
        Numeracion(e, "13", "PV1", 6);
        Numeracion(e, "11", "NC1", 1);

        QString error;
        QVERIFY(ReconciliarNumeracionParalela(&error));
        QVERIFY(e.mensajes.mostrados.isEmpty());

        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT cDocSerie, cOperCode, cDocCodigo, cDocTipo, cOperTipo, dOperFech, cEstado, cCajaCodi, "
            "cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperFlagAbierto, nMontoSoles "
            "FROM OperacionParalela WHERE cOperCode > 30 ORDER BY cDocSerie",
            rs));
        QCOMPARE(rs.RecordCount(), 2);
        QSet<int> codigos;
        for (const QStringList& fila : {QStringList{"LQ1", "3", "14"}, QStringList{"PA1", "15", "12"}}) {
            QCOMPARE(rs["cDocSerie"].toString(), fila[0]);
            QCOMPARE(rs["cDocCodigo"].toString(), fila[1]);
            QCOMPARE(rs["cDocTipo"].toString(), fila[2]);
            codigos << rs["cOperCode"].toInt();
            QCOMPARE(FilaNumeracion(e, fila[0]), fila[1] + "/" + rs["cOperCode"].toString());
            QCOMPARE(rs["cOperTipo"].toInt(), 0);
            QCOMPARE(LeerFechaBD(rs["dOperFech"]), e.reloj.ahora);
            QCOMPARE(rs["cEstado"].toString(), QString("0"));
            QCOMPARE(rs["cCajaCodi"].toString(), QString("01"));
            QCOMPARE(rs["cFlagSincronizacion"].toString(), QString("0"));
            QCOMPARE(rs["cTurnoCodi"].toString(), QString("01"));
            QCOMPARE(rs["cUserDesc"].toString(), QString("ADMIN"));
            QCOMPARE(rs["cOperFlagAbierto"].toInt(), 0);
            QVERIFY(rs["nMontoSoles"].isNull());
            rs.MoveNext();
        }
        QCOMPARE(codigos, (QSet<int>{31, 32}));  // each series in turn, in the server's order
        QCOMPARE(FilaNumeracion(e, "PV1"), QString("6/1"));
        QCOMPARE(FilaNumeracion(e, "NC1"), QString("1/1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 0);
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
