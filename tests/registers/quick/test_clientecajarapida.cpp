// The quick register's plain look-ups beside its window
// (registers/quick/ClienteCajaRapida.h), which return their reasons for the
// window to tell: the points rule and the RUC check.
#include <QTest>

#include "Prueba.h"
#include "core/Globales.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "ui/Avisos.h"

class TestClienteCajaRapida : public QObject {
    Q_OBJECT
private slots:
    // No rule anywhere: the message, and the values stay as they were.
    void sinReglaDePuntos_data() { FilasMotores(); }
    void sinReglaDePuntos() {
        const Motor m = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(m));
        nPuntImpo = 7;
        QString motivo;
        QVERIFY(!CargarReglaPuntos(motivo));
        MostrarAvisosDebidos();
        // The reason returned, for the register's window to tell.
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(motivo, QString::fromUtf8("Reglas en relación a los puntos no han sido establecidos"));
        QCOMPARE(nPuntImpo, 7.0);
        // Offline: the customer database does not answer (told), and the
        // local copy (0, 0, 0) is read.
        e.mensajes.Limpiar();
        ServidorPrueba::Cortar(sConnectStringCliente, true);
        QVERIFY(CargarReglaPuntos(motivo));
        QVERIFY(motivo.isEmpty());
        QCOMPARE(nPuntImpo, 0.0);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se "
                                               "guardaran temporalmente hasta que se restablesca la conexión.")});
        ServidorPrueba::Cortar(sConnectStringCliente, false);
    }

    // The RUC before a sale is stored: empty (a boleta), or eleven digits
    // whose last is the check digit of the first ten.
    void validarRUC_data() {
        QTest::addColumn<QString>("ruc");
        QTest::addColumn<QString>("mensaje");  // empty: accepted
        const QString largo = QString::fromUtf8("El RUC debe poseer 11 dígitos");
        auto digito = [](const QString& ruc) {
            return QString::fromUtf8(
                       "El RUC %1 no es válido: su último dígito no corresponde a los anteriores. "
                       "Revise el número.")
                .arg(ruc);
        };
        QTest::newRow("vacio") << "" << QString();
        QTest::newRow("blancos") << "   " << QString();
        QTest::newRow("empresa") << "20123456786" << QString();
        QTest::newRow("con blancos") << " 20550123453 " << QString();
        QTest::newRow("persona") << "10456789124" << QString();
        QTest::newRow("resto 10 da 0") << "20100070970" << QString();
        QTest::newRow("resto 11 da 1") << "10123456781" << QString();
        QTest::newRow("12345678901") << "12345678901" << digito("12345678901");
        QTest::newRow("uno de más") << "20100070971" << digito("20100070971");
        QTest::newRow("11 en lugar de 1") << "10123456780" << digito("10123456780");
        QTest::newRow("cifras cambiadas") << "20550123435" << digito("20550123435");
        QTest::newRow("10") << "2012345678" << largo;
        QTest::newRow("12") << "201234567860" << largo;
        QTest::newRow("letras") << "2012345678A" << largo;
        QTest::newRow("blanco interior") << "20123 56786" << largo;
        QTest::newRow("signo") << "-2012345678" << largo;
        QTest::newRow("digitos no latinos") << QString::fromUtf8("٢٠١٢٣٤٥٦٧٨٦") << largo;
    }
    void validarRUC() {
        QFETCH(QString, ruc);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        QCOMPARE(MotivoRucVenta(ruc), mensaje);
    }
};

QTEST_MAIN(TestClienteCajaRapida)
#include "test_clientecajarapida.moc"
