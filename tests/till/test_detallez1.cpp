// The closing's Z1 detail at the head office: one summed row per till,
// day, warehouse, document and product under a header of its own, stored
// with the closing's step and delivered once, now or by a later closing or
// synchronisation.

#include <QtTest>

#include "Cierre.h"
#include "Prueba.h"
#include "app/frmPrincipal.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "sync/DetalleZ1.h"
#include "sync/Sincronizacion.h"
#include "till/CierreCaja.h"

using namespace cierre;

class TestDetalleZ1 : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        objDBAdmin.CerrarBD(cnnLogistica);
        Sincronizacion::UsarAlTerminar({});
    }

    // One summed row per till, day, warehouse, document and product; voided
    // lines, payments, unknown products, lines of the last period and
    // liquidated consumption orders stay out; a liquidated consumption note
    // is sent. Sent again, nothing changes.
    void detalleZ1_data() { FilasMotores(); }
    void detalleZ1() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Op(e, {{"cOperCode", 0},
               {"cOperTipo", 1},
               {"cProdCode", 102},
               {"nProdCant", 7},
               {"nProdPrecUnit", 2},
               {"cOperFlagAbierto", 0}});
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cOperId = (SELECT MAX(cOperID) FROM Operacion)");
        Ventas(e);
        Op(e, {{"cOperCode", 2},
               {"cOperTipo", 1},
               {"cProdCode", 102},
               {"nProdCant", 1},
               {"nProdPrecUnit", 2},
               {"cOperFlagAnula", 1}});
        Op(e, {{"cOperCode", 3}, {"cOperTipo", 1}, {"cProdCode", 999}, {"nProdCant", 1}, {"nProdPrecUnit", 9}});
        Op(e, {{"cOperCode", 4}, {"cOperTipo", 10}});
        Paralela(e, 1, 20, "2", "10", 102, 4, 2);  // liquidated O/C
        Paralela(e, 2, 21, "2", "11", 102, 2, 2);  // liquidated N/C
        Paralela(e, 3, 20, "1", "10", 101, 1, 5);  // valid O/C

        QVERIFY(GenerarZ1(true));
        const QStringList esperadas{"05|01|02|101|6|28.5", "05|01|10|101|1|5", "05|01|11|102|2|4"};
        QCOMPARE(FilasZ1(), esperadas);
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
        QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1").toInt(), -1);
        QCOMPARE(Central("SELECT nMontoTotal FROM TCABECERAZ1").toDouble(), 37.5);
        QCOMPARE(sIdZ1, Central("SELECT nidZ1 FROM TCABECERAZ1").toString());
        // Recorded with the closing's next state, under its own key.
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 2);
        QCOMPARE(Central("SELECT cCierre FROM TCABECERAZ1").toString(),
                 "Z1:" + e.Valor(cnnLocal, "SELECT nClaveEnvio FROM EnvioZ1").toString());
        QCOMPARE(e.Valor(cnnLocal, "SELECT cSincroFlag FROM EnvioZ1").toInt(), 1);

        // Delivered again (a stop before the local mark): nothing twice.
        e.Ejecutar(cnnLocal, "UPDATE EnvioZ1 SET cSincroFlag = 0");
        QVERIFY(EntregarDetallesZ1());
        QVERIFY(EntregarDetallesZ1());
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
        QCOMPARE(FilasZ1(), esperadas);
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // The next closing counts from where this one ended.
        Op(e, {{"cOperCode", 9}, {"cOperTipo", 1}, {"cProdCode", 102}, {"nProdCant", 1}, {"nProdPrecUnit", 2}});
        QVERIFY(GenerarZ1(true));
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 2);
        QCOMPARE(Central("SELECT COUNT(*) FROM TDETALLEZ1").toInt(), 4);
        QCOMPARE(Central("SELECT SUM(nProdCant) FROM TDETALLEZ1 WHERE cProdCode = '102'").toDouble(), 3.0);
    }

    // A day whose sums end in half a cent (lines with a discount): each
    // detail row is the exact sum of its lines rounded once, half up, to the
    // cent, the same on both engines (18.635 is 18.64, never 18.63 or the
    // binary 18.634999...; 226.395 is 226.40), and the header's total is
    // theirs.
    void detalleZ1MedioCentimo_data() { FilasMotores(); }
    void detalleZ1MedioCentimo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Op(e, {{"cOperCode", 1},
               {"cOperTipo", 1},
               {"cProdCode", 101},
               {"nProdCant", 3},
               {"nProdPrecUnit", 5.05},
               {"nDscto", -10}});
        Op(e, {{"cOperCode", 1}, {"cOperTipo", 1}, {"cProdCode", 101}, {"nProdCant", 1}, {"nProdPrecUnit", 5}});
        Op(e, {{"cOperCode", 2},
               {"cOperTipo", 1},
               {"cProdCode", 102},
               {"nProdCant", 1},
               {"nProdPrecUnit", 251.55},
               {"nDscto", -10}});
        QVERIFY(GenerarZ1(true));
        QCOMPARE(FilasZ1(), (QStringList{"05|01|02|101|4|18.64", "05|01|02|102|1|226.4"}));
        QVERIFY(Central("SELECT nMonto FROM TDETALLEZ1 WHERE cProdCode = '101'").toDouble() == 18.64);
        QVERIFY(Central("SELECT nMonto FROM TDETALLEZ1 WHERE cProdCode = '102'").toDouble() == 226.40);
        QCOMPARE(Central("SELECT nMontoTotal FROM TCABECERAZ1").toDouble(), 245.04);
        // The station's own detail holds the same cents.
        QCOMPARE(e.Columna(cnnLocal, "SELECT nMonto FROM EnvioZ1Detalle ORDER BY cProdCode"),
                 (QStringList{"18.64", "226.4"}));
    }

    // No sales: a header with its totals at 0 and no rows.
    void detalleZ1SinVentas() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        QVERIFY(GenerarZ1(true));
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
        QCOMPARE(Central("SELECT nMontoTotal FROM TCABECERAZ1").toDouble(), 0.0);
        QVERIFY(FilasZ1().isEmpty());
    }

    // The head office down: the closing's detail recorded and owed, the till
    // closed anyway; the next closing delivers both details, each once, each
    // under its own header. A detail an older version left owed (its pending
    // bounds) goes with the next closing's own.
    void detalleZ1Pendiente_data() { FilasMotores(); }
    void detalleZ1Pendiente() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        const QString cadena = sConnectStringLogistica;
        Ventas(e);
        frmPrincipal w;
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpetaTrabajo());
        QVERIFY(!GenerarZ1(true));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cSincroFlag FROM EnvioZ1").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1Detalle").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 2);
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 5");
        QVERIFY(BlanqueaTransacciones(w));
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperId FROM CONFIGURACION").toInt(), 4);
        // One message, the closing's last: the head office away (told here
        // for the first time), what stays owed and when it goes; never "all
        // closed".
        const QStringList textos = e.mensajes.Textos();
        QCOMPARE(textos.filter("No se pudo conectar").size(), 1);
        QVERIFY2(textos.filter("1 detalle Z1").size() == 1, qPrintable(textos.join("|")));
        QVERIFY2(textos.last().startsWith(TextoSinConexionCentral() +
                                          QString::fromUtf8("Se cerraron las operaciones del turno. Quedan "
                                                            "pendientes de envío a la central: ")),
                 qPrintable(textos.last()));
        QVERIFY(textos.last().endsWith(QString::fromUtf8(
            "1 detalle Z1. Se enviarán en la próxima sincronización o cierre de caja con la central disponible.")));
        QVERIFY(!textos.contains("Se han cerrado todas las operaciones."));
        QVERIFY(CaidaYaAvisada(BaseConexion::Central));

        Op(e, {{"cOperCode", 5},
               {"cOperTipo", 1},
               {"cProdCode", 102},
               {"nProdCant", 1},
               {"nProdPrecUnit", 2},
               {"dOperFech", "2026-12-13 09:00:00"}});
        sConnectStringLogistica = cadena;
        QVERIFY(GenerarZ1(true));
        QCOMPARE(FilasZ1(), (QStringList{"05|01|02|101|6|28.5", "05|01|02|102|1|2"}));
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 2);
        // The ended closing's header goes closed, the one under way pending.
        QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1 WHERE nMontoTotal = 28.5").toInt(), 0);
        QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1 WHERE nMontoTotal = 2").toInt(), -1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1 WHERE cSincroFlag = 0").toInt(), 0);

        // An older version's owed detail: from its bounds, once (its head
        // office had counted none of its rows).
        e.Ejecutar(cnnLocal, "DELETE FROM EnvioZ1Detalle");
        e.Ejecutar(cnnLocal, "DELETE FROM EnvioZ1");
        EjecutarCentral(e, "DELETE FROM FilaContada");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cZ1PendOperId = 2, cZ1PendOperIdP = 0");
        QVERIFY(GenerarZ1(true));
        QCOMPARE(Central("SELECT nMontoTotal FROM TCABECERAZ1 WHERE nidZ1 = 3").toDouble(), 15.5);
        QVERIFY(e.Valor(cnnLocal, "SELECT cZ1PendOperId FROM CONFIGURACION").isNull());
    }

    // A closing whose Z1 detail could not be sent ends anyway; the next
    // synchronisation delivers that closing's detail (not the sales made
    // since), closed, once: a second run sends nothing. The next closing
    // sends only its own period.
    void detalleZ1EnSincronizacion_data() { FilasMotores(); }
    void detalleZ1EnSincronizacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        const QString cadena = sConnectStringLogistica;
        Ventas(e);
        frmPrincipal w;
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpetaTrabajo());
        QVERIFY(!GenerarZ1(true));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 5");
        QVERIFY(BlanqueaTransacciones(w));
        Op(e, {{"cOperCode", 5},
               {"cOperTipo", 1},
               {"cProdCode", 102},
               {"nProdCant", 1},
               {"nProdPrecUnit", 2},
               {"dOperFech", "2026-12-13 09:00:00"}});

        sConnectStringLogistica = cadena;
        const QString nombre = "Z1:" + e.Valor(cnnLocal, "SELECT nClaveEnvio FROM EnvioZ1").toString();
        for (int vez = 1; vez <= 2; ++vez) {
            // Nothing left owed: the closing's words say all is closed.
            QCOMPARE(SincronizarCierreCaja(), QString("Se han cerrado todas las operaciones."));
            QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCierre IS NOT NULL").toInt(), 1);
            QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1 WHERE cCierre = ?", {nombre}).toInt(), 0);
            QCOMPARE(Central("SELECT nMontoTotal FROM TCABECERAZ1 WHERE cCierre = ?", {nombre}).toDouble(), 28.5);
            QCOMPARE(FilasZ1(), QStringList{"05|01|02|101|6|28.5"});
            QCOMPARE(e.Valor(cnnLocal, "SELECT cSincroFlag FROM EnvioZ1").toInt(), 1);
        }

        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 1");
        QVERIFY(GenerarZ1(true));
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCierre IS NOT NULL").toInt(), 2);
        QCOMPARE(Central("SELECT nMontoTotal FROM TCABECERAZ1 WHERE cCierre <> ?", {nombre}).toDouble(), 2.0);
        QCOMPARE(FilasZ1(), (QStringList{"05|01|02|101|6|28.5", "05|01|02|102|1|2"}));
    }
};

QTEST_MAIN(TestDetalleZ1)
#include "test_detallez1.moc"
