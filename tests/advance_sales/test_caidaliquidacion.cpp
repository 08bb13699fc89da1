// A liquidation that fails on its way: the head office refusing it, the
// station's last commit failing, the customer database stopping, a crash
// after each write of the recording and of the completion of one left
// pending, on both head-office engines.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include <sqlite3.h>

#include "Caida.h"
#include "Liquidacion.h"
#include "Prueba.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "app/Inicio.h"
#include "core/Globales.h"
#include "core/NativoSqlite.h"
#include "core/ProcedimientosCentral.h"
#include "loyalty/ServicioPuntos.h"
#include "ui/Avisos.h"

using namespace liquidacion;

class PruebaCaidaLiquidacion : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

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

QTEST_MAIN(PruebaCaidaLiquidacion)
#include "test_caidaliquidacion.moc"
