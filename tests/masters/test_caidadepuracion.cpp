// The purge of the local sales data killed right after each of its writes
// (child process): the purge is wholly done or not at all, what is not yet
// at the head office (unsent or open operations, queued points) is never
// lost, the file sound.
#include <QTest>

#include "Caida.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "masters/DepuracionLocal.h"

namespace {

QDateTime Momento(int dia, int hora) { return QDateTime(QDate(2026, 12, dia), QTime(hora, 0)); }

// Sales data of 9 and 10/12/2026 (sent and closed, unsent, open), an
// advance-sale operation with its line, a till count, two redemptions, a
// product on a key, a points row still queued.
void Preparar(EstacionPrueba& e) {
    // The four placeholders are the code, the date, the sent flag and the open flag, in that
    // order.
    const QString op =
        "INSERT INTO Operacion (cOperCode, cProdCode, dOperFech, cFlagSincronizacion, "
        "cOperFlagAbierto) VALUES (?, 1, ?, ?, ?)";
    e.Ejecutar(cnnLocal, op, {1, Momento(9, 12), "1", 0});
    // Of the four operations only this one lies in the purged day, is sent ("1") and is closed
    // (0), so it is the only code missing from "1,3,4" in kDepurada. Code 1 is a day too early, 3
    // is unsent and 4 is still open.
    e.Ejecutar(cnnLocal, op, {2, Momento(10, 12), "1", 0});
    e.Ejecutar(cnnLocal, op, {3, Momento(10, 13), "0", 0});
    e.Ejecutar(cnnLocal, op, {4, Momento(10, 14), "1", 1});
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cFlagSincronizacion, "
               "cOperFlagAbierto) VALUES (20, 22, ?, '1', 0)",
               {Momento(10, 9)});
    e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode) VALUES (20, 1)");
    e.Ejecutar(cnnLocal, "INSERT INTO CUADRE_CAJA (dCuadreFecha, dCuadreID, dCuadreLinea) VALUES (?, 1, 1)",
               {Momento(10, 20)});
    e.Ejecutar(cnnLocal, "INSERT INTO Canje_Punto (cClieCode, dCanjDate) VALUES (1, ?)", {Momento(10, 8)});
    e.Ejecutar(cnnLocal, "INSERT INTO Canje_Ticket (cClieCode, dCanjDate) VALUES (1, ?)", {Momento(10, 8)});
    e.Ejecutar(cnnLocal, "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('01', 1, 'P')");
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 1 WHERE cTeclCode = 1");
    // A date other than 1900-01-01, so that the reset done by the purge can be seen.
    e.Ejecutar(cnnLocal, "UPDATE Sincronizacion SET dFechSincro = '2026-12-01'");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nPuntCant, dAcumDate, cSincroFlag, "
               "cDocTipo, cDocSerie, cDocCodigo, IdLocal) VALUES (1, 1, 2, ?, 0, '02', 'B01', 3, 1)",
               {Momento(10, 13)});
}

// One text per query, in the same order as kAntes and kDepurada; a query added here needs its
// entry in both lists. The operation codes are listed, not counted, so that losing the wrong row
// shows.
QStringList Estado(EstacionPrueba& e) {
    QStringList r;
    for (const char* sql :
         {"SELECT GROUP_CONCAT(cOperCode) FROM (SELECT cOperCode FROM Operacion ORDER BY 1)",
          "SELECT COUNT(*) FROM OperacionParalela", "SELECT COUNT(*) FROM OperacionParalelaProducto",
          "SELECT COUNT(*) FROM CUADRE_CAJA", "SELECT COUNT(*) FROM Canje_Punto", "SELECT COUNT(*) FROM Canje_Ticket",
          "SELECT COUNT(*) FROM Producto", "SELECT SUM(cProdCode) FROM ConfiguracionTeclado",
          "SELECT substr(dFechSincro, 1, 10) FROM Sincronizacion",
          "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0"})
        r << e.Valor(cnnLocal, sql).toString();
    return r;
}

const QStringList kAntes{"1,2,3,4", "1", "1", "1", "1", "1", "1", "1", "2026-12-01", "1"};
// The last entry stays "1" as in kAntes, because the queued points row must survive.
const QStringList kDepurada{"1,3,4", "0", "0", "0", "0", "0", "0", "0", "1900-01-01", "1"};

}  // namespace

class TestCaidaDepuracion : public QObject {
    Q_OBJECT
private slots:
    void depuracionHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        // Start and end are the same day, so the row of the 9th is out of range. With both flags
        // true, products and key assignments go too.
        QVERIFY(DepurarDatosLocales(QDate(2026, 12, 10), QDate(2026, 12, 10), true, true).Grabado());
    }

    void depuracionCortada() {
        std::unique_ptr<EstacionPrueba> e;
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "depuracionHija",
            [&](int) {
                // The old station is destroyed before the next one is built; assigning directly
                // would have both alive at once.
                e.reset();
                e = std::make_unique<EstacionPrueba>();
                Preparar(*e);
            },
            [&](int, Caida::Fin fin) {
                QCOMPARE(e->Valor(cnnLocal, "PRAGMA integrity_check").toString(), QString("ok"));
                const QStringList estado = Estado(*e);
                // A run that finished must be purged. A killed one may show either state, since
                // the kill can fall before or after the changes take effect, but never a mix such
                // as operations "1,3,4" with the product still there.
                if (fin == Caida::Fin::Terminada) QCOMPARE(estado, kDepurada);
                else QVERIFY2(estado == kAntes || estado == kDepurada, qPrintable(estado.join(" | ")));
            },
            {}, &muertes));
        // Without a lower bound the test would also pass if the child were hardly ever killed.
        QVERIFY2(muertes >= 9, qPrintable(QString::number(muertes)));
    }
};

QTEST_MAIN(TestCaidaDepuracion)
#include "test_caidadepuracion.moc"
