// The start-up's points upload killed right after each of its writes (child
// process), on both customer-database engines: after each kill the upload
// runs again (the next start-up) and every queued points row is at the
// customer database exactly once, the balance moved once, the customer's
// last transaction sent, nothing left queued, the files sound.
#include <QTest>

#include "Caida.h"
#include "Prueba.h"
#include "app/Inicio.h"
#include "core/Globales.h"

namespace {

// Queued at the station while the customer database was away: three points
// rows of customer 1 (two documents of 2 and 3 points, one of 4 of customer
// 2) and both customers' last transaction. Customer 1 has 100 points at the
// customer database, customer 2 has none (an empty balance).
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    sCaja = "03";
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant, cTranCode) VALUES (1, 1, 1, 100, 1)");
    e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant, cTranCode) VALUES (2, 1, 1, NULL, 1)");
    e.Ejecutar(cli, "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nPuntCant, IdLocal) VALUES (1, 4, 0, 1)");
    objDBAdmin.CerrarBD(cli);
    for (const auto& [cliente, fila, puntos, documento] :
         {std::tuple{1, 5, 2, 11}, std::tuple{1, 6, 3, 12}, std::tuple{2, 1, 4, 13}})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, sUserDesc, "
                   "dAcumDate, cSincroFlag, cDocTipo, cDocSerie, cDocCodigo, IdLocal) "
                   "VALUES (?, ?, '00000001', ?, ?, 'ana', '2026-12-11 18:00:00', 0, '02', 'B01', ?, 1)",
                   {cliente, fila, puntos * 10, puntos, documento});
    for (int cliente : {1, 2})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Cliente (cClieCode, IdLocal, nPuntCant, dUltTDate, cTranCode, cSincroFlag) "
                   "VALUES (?, 1, 0, '2026-12-11 18:00:00', 2, 0)",
                   {cliente});
    return true;
}

}  // namespace

class TestCaidaPuntos : public QObject {
    Q_OBJECT
private slots:
    void subidaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = "03";
        SincronizarPuntosInicio();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
    }

    void subidaCortada_data() { FilasMotores(); }
    void subidaCortada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<EstacionPrueba> e;
        auto preparar = [&](int) {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            QVERIFY(Preparar(*e, motor));
        };
        auto comprobar = [&](int, Caida::Fin fin) {
            EstacionPrueba& est = *e;
            QCOMPARE(est.Valor(cnnLocal, "PRAGMA integrity_check").toString(), QString("ok"));
            if (fin == Caida::Fin::Terminada)
                QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(),
                         0);
            // The next start-up finishes the upload.
            SincronizarPuntosInicio();
            QVERIFY2(est.mensajes.mostrados.isEmpty(), qPrintable(est.mensajes.Textos().join("\n")));
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM Cliente WHERE cSincroFlag = 0").toInt(), 0);
            Conexion cli;
            QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
            QCOMPARE(est.Columna(cli,
                                 "SELECT cClieCode || ':' || cAcumCode || ':' || nPuntCant || ':' || cDocCodigo "
                                 "FROM Acumulacion_Punto WHERE cDocCodigo IS NOT NULL ORDER BY cDocCodigo"),
                     (QStringList{"1:5:2:11", "1:6:3:12", "2:1:4:13"}));
            QCOMPARE(est.Columna(cli, "SELECT nPuntCant || ':' || cTranCode FROM Cliente ORDER BY cClieCode"),
                     (QStringList{"105:2", "4:2"}));
            if (motor == Motor::SQLite) QCOMPARE(est.Valor(cli, "PRAGMA integrity_check").toString(), QString("ok"));
            objDBAdmin.CerrarBD(cli);
        };
        int muertes = 0;
        QVERIFY(Caida::Recorrer("subidaHija", preparar, comprobar, {}, &muertes));
        // Two customers (sent, marked) and three rows (insert, balance,
        // commit, mark, its commit).
        QVERIFY2(muertes >= 4 + 3 * 5, qPrintable(QString::number(muertes)));
    }
};

QTEST_MAIN(TestCaidaPuntos)
#include "test_caidapuntos.moc"
