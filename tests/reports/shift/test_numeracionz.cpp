// The numbers of the closing's Z and Z1: the printer's counter, raised to
// the head office's latest summary of the till when this station does not
// hold it (a local database put back from a copy), on both engines; the
// start-up's recovery of the counters.
#include <QTest>

#include "Prueba.h"
#include "core/Globales.h"
#include "reports/shift/BufferReporte.h"
#include "reports/shift/NumeracionZ.h"

namespace {

// A summary of till 05 at the head office (and, with `propio`, the same
// summary at the station).
void Resumen(EstacionPrueba& e, int idz, int z1, int z, qint64 clave, bool propio) {
    const QString codigoZ1 = CodigoReporteZ(2, z1);
    const QVariant codigoZ = z ? QVariant(CodigoReporteZ(1, z)) : QVariant();
    EjecutarCentral(e,
                    "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep, CodigoRepZ, nClaveEnvio) VALUES (?, '05', ?, ?, ?)",
                    {idz, codigoZ1, codigoZ, clave});
    if (propio)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep, CodigoRepZ, nClaveEnvio, bFlagSincro) "
                   "VALUES (?, '05', ?, ?, ?, 1)",
                   {idz, codigoZ1, codigoZ, clave});
}

}  // namespace

class PruebaNumeracionZ : public QObject {
    Q_OBJECT
private slots:
    void codigos() {
        QCOMPARE(CodigoReporteZ(1, 7), QString::fromUtf8("Código Rep. Z: 000007"));
        QCOMPARE(CodigoReporteZ(2, 1234567), QString::fromUtf8("Código Rep. Z1: 234567"));
        QCOMPARE(NumeroDeCodigo(QString::fromUtf8("Código Rep. Z1: 000042")), 42);
        QCOMPARE(NumeroDeCodigo(QString()), 0);
    }

    void siguiente_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("contador");  // _Tmp1.idz of both printers
        QTest::addColumn<int>("maxid");     // 0: none
        QTest::addColumn<bool>("central");  // the head office holds summaries with Z1 3, 9, 10 and Z 2, 8
        QTest::addColumn<bool>("propio");   // ... and the station holds them too
        QTest::addColumn<bool>("apagada");  // the head office does not answer
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("z1");
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QString p = m == Motor::SQLite ? "sqlite/" : "postgresql/";
            auto fila = [&](const char* nombre) -> QTestData& {
                return QTest::newRow(qPrintable(p + nombre)) << static_cast<int>(m);
            };
            fila("sin central") << 4 << 0 << false << false << false << 5 << 5;
            fila("base repuesta") << 1 << 0 << true << false << false << 9 << 11;
            fila("la caja ya la tiene") << 1 << 0 << true << true << false << 2 << 2;
            fila("contador adelante") << 20 << 0 << true << false << false << 21 << 21;
            fila("central apagada") << 1 << 0 << true << false << true << 2 << 2;
            fila("vuelta a 1") << 500 << 500 << false << false << false << 1 << 1;
        }
    }
    void siguiente() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, contador);
        QFETCH(int, maxid);
        QFETCH(bool, central);
        QFETCH(bool, propio);
        QFETCH(bool, apagada);
        QFETCH(int, z);
        QFETCH(int, z1);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        sCaja = "05";
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idz = ?, maxid = ?, Imac = 100", {contador, maxid ? maxid : QVariant()});
        if (central) {
            Resumen(e, 1, 3, 2, 1001, propio);
            Resumen(e, 2, 9, 8, 1002, propio);
            // A later summary without a Z (the Z of its closing never
            // recorded), which only the Z1 counts on, and another till's.
            Resumen(e, 3, 10, 0, 1003, propio);
            EjecutarCentral(e, "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep, nClaveEnvio) VALUES (7, '06', ?, 7)",
                            {CodigoReporteZ(2, 99)});
        }
        if (apagada) sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpeta());
        const NumeroReporteZ nz = SiguienteNumeroZ(1);
        const NumeroReporteZ nz1 = SiguienteNumeroZ(2);
        QCOMPARE(nz.nNumero, qlonglong(z));
        QCOMPARE(nz1.nNumero, qlonglong(z1));
        QCOMPARE(nz.nAcumulado, Soles::Centimos(10000));
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // The start-up raises the counters to what the head office holds
        // that the station does not: the closing numbers on the same even
        // with the head office away by then.
        QString error;
        QVERIFY(RecuperarNumeracionZ(&error));
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpeta());
        if (!apagada && maxid == 0) {
            QCOMPARE(SiguienteNumeroZ(1).nNumero, qlonglong(z));
            QCOMPARE(SiguienteNumeroZ(2).nNumero, qlonglong(z1));
        }
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // No counter row: the report cannot be numbered and says why.
    void sinContador() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "DELETE FROM _Tmp1 WHERE prn = 2");
        try {
            SiguienteNumeroZ(2);
            QFAIL("numerado sin contador");
        } catch (const ErrorReporte& r) {
            QCOMPARE(r.Descripcion(), QString("No existe el contador de reportes Z1 de la impresora 2 (_Tmp1)."));
        }
    }
};

QTEST_MAIN(PruebaNumeracionZ)
#include "test_numeracionz.moc"
