#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "Prueba.h"
#include "app/EstacionDemo.h"
#include "app/Inicio.h"
#include "core/ArchivoIni.h"
#include "core/Contrasena.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "registers/quick/Numeracion.h"
#include "sync/DetalleZ1.h"

class TestEsquema : public QObject {
    Q_OBJECT
private slots:
    void localSeAplicaDosVeces() {
        EstacionPrueba e;
        QString error;
        QVERIFY2(Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error), qPrintable(error));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CONFIGURACION").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM ConfiguracionTeclado").toInt(), 24);
    }

    // A station made by an earlier version (another schema fingerprint, or
    // none) gains what the schema adds; one that has this schema is left as
    // it is.
    void tablasNuevasSeAgregan() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "DROP TABLE tipo_tarjeta");
        const int huella = e.Valor(cnnLocal, "PRAGMA user_version").toInt();
        QVERIFY(huella != 0);
        e.Ejecutar(cnnLocal, "PRAGMA user_version = 0");
        QString error;
        QVERIFY2(Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error), qPrintable(error));
        e.Ejecutar(cnnLocal, "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA')");
        QCOMPARE(e.Valor(cnnLocal, "PRAGMA user_version").toInt(), huella);
        e.Ejecutar(cnnLocal, "DROP TABLE tipo_tarjeta");
        QVERIFY2(Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error), qPrintable(error));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'tipo_tarjeta'").toInt(), 0);
    }

    void operacionSinBanderas() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cProdCode) VALUES (1, 5)");
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT cOperFlagAbierto, cOperFlagAnula, cOperCodeAnula, cFlagSincronizacion, nDscto, cOperID "
            "FROM Operacion",
            rs));
        QCOMPARE(rs["cOperFlagAbierto"].toInt(), 1);
        QCOMPARE(rs["cOperFlagAnula"].toInt(), 0);
        QCOMPARE(rs["cOperCodeAnula"].toInt(), 0);
        QCOMPARE(rs["cFlagSincronizacion"].toString(), QString("0"));
        QCOMPARE(rs["nDscto"].toDouble(), 0.0);
        QCOMPARE(rs["cOperID"].toInt(), 1);
        e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, cOperTipo) VALUES (1, 20)");
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperFlagAbierto FROM OperacionParalela").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperCodeAnul FROM OperacionParalela").toInt(), 0);
    }

    void centralesEnAmbosMotores_data() { FilasMotores(); }
    void centralesEnAmbosMotores() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica));
        QVERIFY(objDBAdmin.AbrirBD(cnnCliente, sConnectStringCliente));
        QString error;
        QVERIFY2(Esquema::Aplicar(cnnLogistica, Esquema::kLogistica, &error), qPrintable(error));
        QVERIFY2(Esquema::Aplicar(cnnCliente, Esquema::kCliente, &error), qPrintable(error));
        e.Ejecutar(cnnLogistica, "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi) VALUES (1, 1, '01')");
        QCOMPARE(e.Valor(cnnLogistica, "SELECT cOperFlagAbierto FROM Operacion").toInt(), 1);
        QCOMPARE(e.Valor(cnnLogistica, "SELECT cFlagSincronizacion FROM Operacion").toString().trimmed(), QString("0"));
        e.Ejecutar(cnnCliente, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 10, 1)");
        QCOMPARE(e.Valor(cnnCliente, "SELECT nPuntImpo FROM Regla_Punto").toInt(), 10);
    }

    // A head office made by an earlier version is brought up to this one at
    // start-up (its mark missing): the delivery keys under their unique
    // index, the old index on the Venta01 number gone from PostgreSQL, where
    // it refused other writers' documents whose number is not a whole
    // number, the log of deleted articles. A head office up to date costs one
    // query.
    void centralAnteriorSeActualiza_data() { FilasMotores(); }
    void centralAnteriorSeActualiza() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        e.Ejecutar(c, "DROP TABLE EsquemaVelqaPos");
        e.Ejecutar(c, "DROP INDEX ux_Operacion_Envio");
        // Nor the log of deleted articles.
        e.Ejecutar(
            c, motor == Motor::PostgreSQL ? "DROP TRIGGER trArticuloBaja ON Articulo" : "DROP TRIGGER trArticuloBaja");
        e.Ejecutar(c, "DROP TABLE ArticuloBaja");
        // Nor the indexes of the payments' numbers.
        e.Ejecutar(c, "DROP INDEX ix_Pagos_NumeroSerie");
        // The counted rows keyed by the delivery key first, with an index by
        // till beside, and one row counted by a closing.
        e.Ejecutar(c, "DROP TABLE FilaContada");
        e.Ejecutar(c,
                   "CREATE TABLE FilaContada (cCajaCodi VARCHAR(10) NOT NULL, cCuenta VARCHAR(2) NOT NULL, "
                   "nClaveEnvio BIGINT NOT NULL, cEntrega VARCHAR(40), PRIMARY KEY (nClaveEnvio, cCajaCodi, cCuenta))");
        e.Ejecutar(c, "CREATE INDEX ix_FilaContada_Caja ON FilaContada (cCajaCodi, cCuenta, nClaveEnvio)");
        e.Ejecutar(c,
                   "INSERT INTO FilaContada (cCajaCodi, cCuenta, nClaveEnvio, cEntrega) VALUES ('05', 'Z', 11, 'Z:1')");
        // An earlier version's file carries no fingerprint of this schema.
        if (motor == Motor::SQLite) e.Ejecutar(c, "PRAGMA user_version = 0");
        if (motor == Motor::PostgreSQL) {
            e.Ejecutar(c, "DROP INDEX ix_Venta01_NumeroEntero");
            e.Ejecutar(c,
                       "CREATE INDEX ix_Venta01_NumeroCaja ON Venta01 (cCodCaja, (CAST(NroDoc AS INTEGER))) "
                       "WHERE TipoDoc IN ('01','02')");
            e.Ejecutar(c, "DROP SEQUENCE seq_TCABECERAZ1");
        }
        // Z1 headers numbered by the earlier version.
        e.Ejecutar(c, "INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, nidEstado) VALUES (6, '05', 0), (7, '06', 0)");
        sCaja = "05";
        ActualizarEsquemaCentral();
        QCOMPARE(e.Columna(c, "SELECT sMarca FROM EsquemaVelqaPos ORDER BY sMarca"),
                 (QStringList{"bajas-articulo", "cabeceras-z1", "clave-contadas-por-caja", "claves-de-envio",
                              "contadas-por-caja", "numeros-de-pago"}));
        QCOMPARE(e.Valor(c, motor == Motor::PostgreSQL
                                ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_pagos_numeroserie'"
                                : "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_Pagos_NumeroSerie'")
                     .toInt(),
                 1);
        // On PostgreSQL the counted rows are keyed by till now, without the
        // index beside; a SQLite file keeps its key and index. On both a
        // count sent twice counts each row once, and a row an earlier
        // closing counted is named.
        if (motor == Motor::PostgreSQL) {
            QCOMPARE(e.Valor(c,
                             "SELECT a.attname FROM pg_constraint k JOIN pg_attribute a ON a.attrelid = k.conrelid "
                             "AND a.attnum = k.conkey[1] WHERE k.conrelid = 'filacontada'::regclass AND "
                             "k.contype = 'p'")
                         .toString(),
                     QString("ccajacodi"));
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_filacontada_caja'").toInt(), 0);
        } else {
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_FilaContada_Caja'").toInt(), 1);
        }
        for (int vez = 0; vez < 2; ++vez) {
            QList<qlonglong> contadas;
            QVERIFY(ContarFilasEnCentral(c, "Z", "05", "Z:2", QList<qlonglong>{11, 12}, contadas));
            QCOMPARE(contadas, QList<qlonglong>{11});
        }
        QCOMPARE(e.Columna(c, "SELECT cEntrega FROM FilaContada ORDER BY nClaveEnvio"), (QStringList{"Z:1", "Z:2"}));
        // A deleted article is logged again.
        e.Ejecutar(c, "INSERT INTO Articulo (cCodArtic) VALUES ('000001')");
        e.Ejecutar(c, "DELETE FROM Articulo WHERE cCodArtic = '000001'");
        QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM ArticuloBaja").toInt(), 1);
        // The next header follows them.
        QString id;
        QVERIFY(ProcedimientosCentral::spr_insertar_cabecera_z1(c, "05", -1, id));
        QCOMPARE(id, QString("8"));
        const QString linea =
            "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, nClaveEnvio) VALUES (?, 1, '05', 77)";
        e.Ejecutar(c, linea, {1});
        QVERIFY(!objDBAdmin.EjecutarSentencia(c, Sentencia(linea, {2})));
        // Another writer's documents, and this till's own.
        const QString venta =
            "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (?, ?, ?, ?, ?)";
        e.Ejecutar(c, venta, {1, "01", "F05", "A-12", "05"});
        e.Ejecutar(c, venta, {2, "02", "B05", "000041", "05"});
        qint64 nMaximo = 0;
        QVERIFY(MaximoVentaCentral("B05", nMaximo, false));
        QCOMPARE(nMaximo, qint64(41));
        objDBAdmin.CerrarBD(c);
    }

    // Tills closing at once on a PostgreSQL head office: a till takes its
    // Z1 header id while another till's header, taken first, waits in an
    // open transaction; neither waits for the other, and the ids differ.
    // A header stored beyond the numbering by other means is stepped over.
    void cabecerasZ1SinEspera() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::PostgreSQL));
        Conexion a, b;
        QVERIFY(objDBAdmin.AbrirBD(a, sConnectStringLogistica));
        QVERIFY(objDBAdmin.AbrirBD(b, sConnectStringLogistica));
        e.Ejecutar(b, "SET lock_timeout = 2000");
        QString idA, idB;
        QVERIFY(a.IniciarTransaccion());
        QVERIFY(ProcedimientosCentral::spr_insertar_cabecera_z1(a, "05", -1, idA, false, "Z1:1"));
        QVERIFY(b.IniciarTransaccion());
        QVERIFY(ProcedimientosCentral::spr_insertar_cabecera_z1(b, "06", -1, idB, false, "Z1:2"));
        QVERIFY(b.ConfirmarTransaccion());
        QVERIFY(a.ConfirmarTransaccion());
        QVERIFY(idA != idB);
        e.Ejecutar(a, "INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, nidEstado) VALUES (40, '07', 0)");
        QString idC;
        QVERIFY(ProcedimientosCentral::spr_insertar_cabecera_z1(b, "05", -2, idC));
        QCOMPARE(idC, QString("41"));
        QCOMPARE(e.Valor(a, "SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 4);
        objDBAdmin.CerrarBD(a);
        objDBAdmin.CerrarBD(b);
    }

    // An older station file gains the delivery keys: each new row to be
    // sent gets one of its own when it is inserted.
    void clavesDeEnvioLocales() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "DROP TRIGGER trOperacionClave");
        e.Ejecutar(cnnLocal, "DROP INDEX ix_Operacion_PorEnviar");
        e.Ejecutar(cnnLocal, "PRAGMA user_version = 0");
        QString error;
        QVERIFY2(Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error), qPrintable(error));
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cProdCode) VALUES (1, 5), (2, 5)");
        e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, cOperTipo) VALUES (1, 20)");
        e.Ejecutar(cnnLocal, "INSERT INTO CabeceraZ (IdZ, Caja) VALUES (1, '05')");
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT nClaveEnvio) FROM Operacion").toInt(), 2);
        QVERIFY(!e.Valor(cnnLocal, "SELECT nClaveEnvio FROM OperacionParalela").isNull());
        QVERIFY(!e.Valor(cnnLocal, "SELECT nClaveEnvio FROM CabeceraZ").isNull());
        // The history tables keep their live tables' columns, in order.
        const QStringList vivas = e.Columna(cnnLocal, "SELECT name FROM pragma_table_info('Operacion')");
        QCOMPARE(e.Columna(cnnLocal, "SELECT name FROM pragma_table_info('Operacion_Historico')"), vivas);
    }

    void contrasenas() {
        const QString h = Contrasena::Hash("clave1");
        QVERIFY(!h.contains("clave1"));
        QVERIFY(h != Contrasena::Hash("clave1"));  // salted
        QVERIFY(Contrasena::Verificar("clave1", h));
        QVERIFY(!Contrasena::Verificar("clave2", h));
        QVERIFY(!Contrasena::Verificar("clave1", "clave1"));  // a plain stored text never matches
        QVERIFY(Contrasena::Verificar("", Contrasena::Hash("")));
    }

    void estacionDemo() {
        EstacionPrueba e;
        const QString carpeta = QDir(e.carpeta()).filePath("demo");
        bool creada = false;
        QString error;
        QVERIFY2(EstacionDemo::Crear(carpeta, "s3creta", &creada, &error), qPrintable(error));
        QVERIFY(creada);
        // Twice is harmless: nothing is created again.
        QVERIFY(EstacionDemo::Crear(carpeta, "otra", &creada, &error));
        QVERIFY(!creada);
        // ... but a station made earlier gains the central tables added since.
        {
            Conexion central;
            QVERIFY(objDBAdmin.AbrirBD(central,
                                       "Driver=QSQLITE;Initial Catalog=" + QDir(carpeta).filePath("Logistica.db")));
            e.Ejecutar(central, "DROP TABLE tipo_tarjeta");
            e.Ejecutar(central, "PRAGMA user_version = 0");  // as an earlier version left it
            objDBAdmin.CerrarBD(central);
            QVERIFY2(EstacionDemo::Crear(carpeta, "otra", &creada, &error), qPrintable(error));
            QVERIFY(objDBAdmin.AbrirBD(central,
                                       "Driver=QSQLITE;Initial Catalog=" + QDir(carpeta).filePath("Logistica.db")));
            QCOMPARE(e.Valor(central, "SELECT COUNT(*) FROM tipo_tarjeta").toInt(), 0);
            objDBAdmin.CerrarBD(central);
        }

        const QString cfg = QDir(carpeta).filePath("TXK.cfg");
        QCOMPARE(ArchivoIni::Leer(cfg, "PARAMETROS", "Caja"), QString("01"));
        QCOMPARE(ArchivoIni::Leer(cfg, "SQLServer", "MotorSQL"), QString("SQLITE"));
        QVERIFY(!(QFileInfo(QDir(carpeta).filePath("VelqaPos.db")).permissions() & QFileDevice::ReadOther));

        Conexion local, central, cliente;
        QVERIFY(objDBAdmin.AbrirBD(local, CadenaConexionLocal(QDir(carpeta).filePath("VelqaPos.db"))));
        const QString hash = e.Valor(local, "SELECT sUserPass FROM Usuario WHERE sUserDesc = 'admin'").toString();
        QVERIFY(Contrasena::Verificar("s3creta", hash));
        QCOMPARE(e.Valor(local, "SELECT cPerfCode FROM Usuario WHERE sUserDesc = 'admin'").toString(), QString("1"));
        QVERIFY(e.Valor(local, "SELECT COUNT(*) FROM Producto").toInt() >= 4);
        QVERIFY(e.Valor(local, "SELECT COUNT(*) FROM ConfiguracionTeclado WHERE cProdCode > 0").toInt() >= 4);
        QVERIFY(e.Valor(local, "SELECT COUNT(*) FROM CABECERA_IMPRESION").toInt() >= 1);
        QVERIFY(e.Valor(local, "SELECT nPuntImpo FROM Regla_Punto").toInt() > 0);
        QVERIFY(
            objDBAdmin.AbrirBD(central, "Driver=QSQLITE;Initial Catalog=" + QDir(carpeta).filePath("Logistica.db")));
        QCOMPARE(e.Valor(central, "SELECT nmonto1 FROM parametro WHERE cCodParam = 'IGV'").toDouble(), 18.0);
        QVERIFY(objDBAdmin.AbrirBD(cliente, "Driver=QSQLITE;Initial Catalog=" + QDir(carpeta).filePath("Cliente.db")));
        QVERIFY(e.Valor(cliente, "SELECT nPuntImpo FROM Regla_Punto").toInt() > 0);
        for (Conexion* c : {&local, &central, &cliente}) objDBAdmin.CerrarBD(*c);
    }
};

QTEST_GUILESS_MAIN(TestEsquema)
#include "test_esquema.moc"
