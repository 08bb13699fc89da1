#include <QListWidget>
#include <QTest>

#include "Prueba.h"
#include "core/Globales.h"
#include "sync/Historico.h"
#include "sync/frmUpdt.h"
#include "ui/Avisos.h"

namespace {

// Nine trading days, 2026-12-01 to 2026-12-09, one sent boleta line each; on
// the oldest day also a sent factura line and an unsent boleta line. The
// advance-sale operations: one per day (sent, liquidated, consumption note);
// on the oldest day also one in force and one advance payment. History rows
// around the three-month limit (today is 2026-12-12).
struct Dias {
    EstacionPrueba e;
    Dias() {
        const QString linea =
            "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, dOperFech, cDocTipo, "
            "cFlagSincronizacion, cOperFlagAbierto) VALUES (?, 57, 1, ?, ?, ?, 0)";
        const QString op =
            "INSERT INTO OperacionParalela (cOperCode, dOperFech, cEstado, cDocTipo, "
            "cFlagSincronizacion, cOperFlagAbierto) VALUES (?, ?, ?, ?, '1', 0)";
        const QString prod =
            "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode, nProdCant, nItem) "
            "VALUES (?, 60, 1, 1)";
        for (int d = 1; d <= 9; ++d) {
            const QString fecha = QString("2026-12-%1 10:00:00").arg(d, 2, 10, QChar('0'));
            e.Ejecutar(cnnLocal, linea, {100 + d, fecha, "02", "1"});
            e.Ejecutar(cnnLocal, op, {d, fecha, "2", "11"});
            e.Ejecutar(cnnLocal, prod, {d});
        }
        e.Ejecutar(cnnLocal, linea, {200, "2026-12-01 11:00:00", "01", "1"});
        e.Ejecutar(cnnLocal, linea, {201, "2026-12-01 12:00:00", "02", "0"});
        e.Ejecutar(cnnLocal, op, {20, "2026-12-01 11:00:00", "1", "11"});
        e.Ejecutar(cnnLocal, op, {21, "2026-12-01 12:00:00", "2", "12"});
        e.Ejecutar(cnnLocal, prod, {20});
        e.Ejecutar(cnnLocal, prod, {21});

        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion_Historico (cOperID, cOperCode, dOperFech) VALUES "
                   "(1, 1, '2026-09-11 23:00:00'), (2, 2, '2026-09-12 08:00:00')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela_Historico (cOperCode, dOperFech) VALUES "
                   "(90, '2026-09-01 10:00:00'), (91, '2026-10-01 10:00:00')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProductoHist (cOperCode, cProdCode) VALUES (90, 1), (91, 1)");
    }
    QStringList Codigos(const QString& tabla) {
        return e.Columna(cnnLocal, "SELECT cOperCode FROM " + tabla + " ORDER BY cOperCode");
    }
};

}  // namespace

class TestHistorico : public QObject {
    Q_OBJECT
private slots:
    // With nine dates the sent rows of the oldest move, whole and once;
    // facturas, unsent lines, operations in force and advance payments stay;
    // history older than three months goes.
    void nueveDias() {
        Dias d;
        QCOMPARE(Historico::FechaLimite("Operacion"), QDate(2026, 12, 2));
        QCOMPARE(Historico::FechaLimite("OperacionParalela"), QDate(2026, 12, 2));
        frmUpdt w;
        QVERIFY(Historico::PasarAHistorico(w));
        QCOMPARE(w.lstLog->count(), 2);

        QCOMPARE(d.Codigos("Operacion_Historico"), (QStringList{"2", "101"}));
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 101").toInt(), 0);
        QCOMPARE(
            d.e.Columna(cnnLocal, "SELECT cOperCode FROM Operacion WHERE dOperFech < '2026-12-02' ORDER BY cOperCode"),
            (QStringList{"200", "201"}));
        // The moved row keeps every column.
        QCOMPARE(d.e.Valor(cnnLocal,
                           "SELECT cDocTipo || '/' || nProdCant || '/' || dOperFech FROM Operacion_Historico "
                           "WHERE cOperCode = 101")
                     .toString(),
                 QString("02/1.0/2026-12-01 10:00:00"));

        QCOMPARE(d.Codigos("OperacionParalela_Historico"), (QStringList{"1", "91"}));
        QCOMPARE(d.Codigos("OperacionParalelaProductoHist"), (QStringList{"1", "91"}));
        QCOMPARE(d.e.Columna(cnnLocal,
                             "SELECT cOperCode FROM OperacionParalela WHERE dOperFech < '2026-12-02' "
                             "ORDER BY cOperCode"),
                 (QStringList{"20", "21"}));
        QCOMPARE(d.e.Columna(cnnLocal,
                             "SELECT DISTINCT cOperCode FROM OperacionParalelaProducto WHERE cOperCode IN "
                             "(1, 20, 21) ORDER BY cOperCode"),
                 (QStringList{"20", "21"}));

        // A second run moves nothing more.
        QVERIFY(Historico::PasarAHistorico(w));
        QCOMPARE(d.Codigos("Operacion_Historico"), (QStringList{"2", "101"}));
    }

    // Nothing owed moves: a sent row that no closing's Z1 detail has counted
    // yet (it was closed after its closing's detail was recorded) stays live
    // until the next closing's detail counts it.
    void sinContarEnZ1NoSeMueve() {
        Dias d;
        const QVariant id101 = d.e.Valor(cnnLocal, "SELECT cOperID FROM Operacion WHERE cOperCode = 101");
        d.e.Ejecutar(cnnLocal, "INSERT INTO EnvioZ1 (nClaveEnvio, cOperIdFin, cOperIdPFin) VALUES (1, ?, 0)",
                     {id101.toLongLong() - 1});
        frmUpdt w;
        QVERIFY(Historico::PasarAHistorico(w));
        QCOMPARE(d.Codigos("Operacion_Historico"), (QStringList{"2"}));
        QCOMPARE(d.Codigos("OperacionParalela_Historico"), (QStringList{"91"}));
        d.e.Ejecutar(cnnLocal, "UPDATE EnvioZ1 SET cOperIdFin = ?, cOperIdPFin = 1", {id101});
        QVERIFY(Historico::PasarAHistorico(w));
        QCOMPARE(d.Codigos("Operacion_Historico"), (QStringList{"2", "101"}));
        QCOMPARE(d.Codigos("OperacionParalela_Historico"), (QStringList{"1", "91"}));
    }

    // Fewer than nine dates, or an empty table, move nothing.
    void pocosDias() {
        EstacionPrueba e;
        QCOMPARE(Historico::FechaLimite("Operacion"), QDate(1800, 1, 1));
        for (int d = 1; d <= 8; ++d)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cProdCode, dOperFech, cDocTipo, cFlagSincronizacion) "
                       "VALUES (?, 1, ?, '02', '1')",
                       {d, QString("2026-12-%1 09:00:00").arg(d, 2, 10, QChar('0'))});
        QCOMPARE(Historico::FechaLimite("Operacion"), QDate(2026, 12, 1));
        frmUpdt w;
        QVERIFY(Historico::PasarAHistorico(w));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion_Historico").toInt(), 0);
    }

    // A failing statement ends the step with nothing moved: no row is ever
    // in both a live and a history table.
    void fallaSinMitades() {
        Dias d;
        d.e.Ejecutar(cnnLocal,
                     "CREATE TRIGGER sin_historia BEFORE INSERT ON Operacion_Historico "
                     "BEGIN SELECT RAISE(ABORT, 'historia cerrada'); END");
        frmUpdt w;
        QVERIFY(!Historico::PasarAHistorico(w));
        MostrarAvisosDebidos();
        QCOMPARE(d.e.mensajes.Ultimo(), AvisoEscritura(d.e, "local (VelqaPos.db)"));
        QVERIFY(LogErrores(d.e).contains("historia cerrada"));
        QCOMPARE(d.Codigos("OperacionParalela_Historico"), (QStringList{"90", "91"}));
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperCode = 1").toInt(), 1);
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalelaProducto WHERE cOperCode = 1").toInt(), 1);
    }
};

QTEST_MAIN(TestHistorico)
#include "test_historico.moc"
