#include <QTest>

#include "core/Dinero.h"
#include "core/Formato.h"

using namespace Dinero;

namespace {
// An exact figure of the table, as text, for the readers of text.
QString Cifra(qint64 milesimas) {
    const qint64 a = milesimas < 0 ? -milesimas : milesimas;
    return QString(milesimas < 0 ? "-" : "") + QString::number(a / 1000) + "." +
           QString::number(a % 1000).rightJustified(3, '0');
}
}  // namespace

class TestDinero : public QObject {
    Q_OBJECT
private slots:
    // Amounts that fall on the half cent, however they are reached: read
    // from a double or a column, converted between the currencies, a
    // percentage taken of them or inside them. Each rounds once, halves away
    // from zero, to the cent a decimal calculation gives.
    void mediosCentimos_data() {
        QTest::addColumn<qint64>("milesimas");  // the exact result, in thousandths
        QTest::addColumn<qint64>("centimos");   // rounded once
        QTest::newRow("0.285") << qint64(285) << qint64(29);
        QTest::newRow("1.005") << qint64(1005) << qint64(101);
        QTest::newRow("2.675") << qint64(2675) << qint64(268);
        QTest::newRow("226.395") << qint64(226395) << qint64(22640);
    }
    void mediosCentimos() {
        QFETCH(qint64, milesimas);
        QFETCH(qint64, centimos);
        const double decimal = double(milesimas) / 1000;
        // Read from a double, a REAL column, a NUMERIC's text; shown.
        QCOMPARE(Soles::DeDecimal(decimal).centimos(), centimos);
        QCOMPARE(Soles::DeDecimal(-decimal).centimos(), -centimos);
        QCOMPARE(Soles::DeColumna(QVariant(decimal)).centimos(), centimos);
        QCOMPARE(Dolares::DeColumna(QVariant(Cifra(milesimas))).centimos(), centimos);
        QCOMPARE(Soles::DeColumna(QVariant(Cifra(-milesimas))).centimos(), -centimos);
        QCOMPARE(Centimos(decimal), centimos);
        QCOMPARE(FormatoNumero(decimal, "0.00"), Texto(Soles::Centimos(centimos), "0.00"));
        // Typed with three decimals it is no amount of money.
        QVERIFY(!LeerMonto<MonedaSoles>(Cifra(milesimas)));

        // Twice the figure, in whole cents: the figure is half of it.
        QCOMPARE(milesimas % 5, 0);
        const qint64 doble = milesimas * 2 / 10;
        // Soles to dollars at 2.000, dollars to soles at 0.500.
        QCOMPARE(EnDolares(Soles::Centimos(doble), TipoCambio::Milesimas(2000)).centimos(), centimos);
        QCOMPARE(EnSoles(Dolares::Centimos(doble), TipoCambio::Milesimas(500)).centimos(), centimos);
        QCOMPARE(EnSoles(Dolares::Centimos(-doble), TipoCambio::Milesimas(500)).centimos(), -centimos);
        // 50 % of it; the half of it that a 100 % inside it is; less a
        // 50 % discount, exact until rounded.
        const Porcentaje mitad = Porcentaje::Centesimas(5000), entero = Porcentaje::Centesimas(10000);
        QCOMPARE(Parte(Soles::Centimos(doble), mitad).centimos(), centimos);
        QCOMPARE(Parte(Soles::Centimos(doble), entero, entero).centimos(), centimos);
        const MontoFino<MonedaSoles> conDescuento =
            ConPorcentaje(Soles::Centimos(doble), Porcentaje::Centesimas(-5000));
        QCOMPARE(conDescuento.unidades(), milesimas * 1000);
        QCOMPARE(conDescuento.Redondeado().centimos(), centimos);
        QCOMPARE(MontoFino<MonedaSoles>::DeDecimal(conDescuento.Decimal()), conDescuento);
        // Ten times the figure: 10 % of it.
        QCOMPARE(Parte(Soles::Centimos(milesimas), Porcentaje::Centesimas(1000)).centimos(), centimos);
        QCOMPARE(Parte(Dolares::Centimos(-milesimas), Porcentaje::Centesimas(1000)).centimos(), -centimos);
    }

    // Soles and dollars at the rates of the day, the one conversion both
    // ways: each conversion rounds once.
    void conversion_data() {
        QTest::addColumn<qint64>("tasa");
        QTest::addColumn<qint64>("dolares");
        QTest::addColumn<qint64>("soles");    // dollars at the rate
        QTest::addColumn<qint64>("deSoles");  // `soles` at the rate, back
        QTest::newRow("3.725 media") << qint64(3725) << qint64(5500) << qint64(20488) << qint64(5500);
        QTest::newRow("3.725 centavo") << qint64(3725) << qint64(1) << qint64(4) << qint64(1);
        QTest::newRow("3.999 media") << qint64(3999) << qint64(500) << qint64(2000) << qint64(500);
        QTest::newRow("3.999") << qint64(3999) << qint64(150) << qint64(600) << qint64(150);
        QTest::newRow("3.999 grande") << qint64(3999) << qint64(99999999) << qint64(399899996) << qint64(99999999);
    }
    void conversion() {
        QFETCH(qint64, tasa);
        QFETCH(qint64, dolares);
        QFETCH(qint64, soles);
        QFETCH(qint64, deSoles);
        const TipoCambio t = TipoCambio::Milesimas(tasa);
        QCOMPARE(EnSoles(Dolares::Centimos(dolares), t).centimos(), soles);
        QCOMPARE(EnDolares(Soles::Centimos(soles), t).centimos(), deSoles);
        QCOMPARE(EnSoles(Dolares::Centimos(dolares), TipoCambio()), Soles());
        QCOMPARE(EnDolares(Soles::Centimos(soles), TipoCambio()), Dolares());
        QCOMPARE(TipoCambio::DeDecimal(double(tasa) / 1000).milesimas(), tasa);
        QCOMPARE(TipoCambio::DeColumna(QVariant(double(tasa) / 1000)), t);
    }

    // The IGV and the service inside a price, as a ticket splits a line.
    void partesIncluidas() {
        const Porcentaje igv = Porcentaje::DeFraccion(0.18), servicio = Porcentaje::DeDecimal(10);
        QCOMPARE(igv.centesimas(), qint64(1800));
        // 2.36 with 18 % inside: 0.36.
        QCOMPARE(Parte(Soles::Centimos(236), igv, igv).centimos(), qint64(36));
        // 12.80 with 18 % and 10 % inside: 1.80 and 1.00.
        QCOMPARE(Parte(Soles::Centimos(1280), igv, igv + servicio).centimos(), qint64(180));
        QCOMPARE(Parte(Soles::Centimos(1280), servicio, igv + servicio).centimos(), qint64(100));
        // The exact part, a sum of lines' parts rounded once: 0.01 with 18 %
        // inside is 0.0015254..., three of them 0.0045762... -> 0.00.
        const MontoFino<MonedaSoles> una = ParteFina(MontoFino<MonedaSoles>(Soles::Centimos(1)), igv, igv);
        QCOMPARE(una.unidades(), qint64(1525));
        QCOMPARE((una + una + una).Redondeado(), Soles());
        QCOMPARE(Parte(Soles::Centimos(1), igv, igv), Soles());
    }

    // A column's value, whatever the engine hands back, read as the
    // decimal it stands for; what is no number is told.
    void columnas_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<qint64>("centimos");
        QTest::addColumn<bool>("ok");
        QTest::newRow("real con ruido") << QVariant(0.1 + 0.2) << qint64(30) << true;
        QTest::newRow("suma con ruido") << QVariant(8755.084999999992) << qint64(875509) << true;
        QTest::newRow("entero") << QVariant(qlonglong(5)) << qint64(500) << true;
        QTest::newRow("nulo") << QVariant() << qint64(0) << true;
        QTest::newRow("texto numeric") << QVariant(QString("226.40")) << qint64(22640) << true;
        QTest::newRow("texto con exponente") << QVariant(QString("1e-05")) << qint64(0) << true;
        QTest::newRow("texto vacio") << QVariant(QString(" ")) << qint64(0) << true;
        QTest::newRow("letras") << QVariant(QString("abc")) << qint64(0) << false;
        QTest::newRow("maximo") << QVariant(9999999.99) << qint64(999999999) << true;
        QTest::newRow("enorme") << QVariant(1e300) << qint64(0) << false;
    }
    void columnas() {
        QFETCH(QVariant, valor);
        QFETCH(qint64, centimos);
        QFETCH(bool, ok);
        bool leido = !ok;
        QCOMPARE(Soles::DeColumna(valor, &leido).centimos(), centimos);
        QCOMPARE(leido, ok);
        // Bound back, it reads as the same céntimos (SQLite keeps the double,
        // PostgreSQL its shortest text).
        const Soles s = Soles::Centimos(centimos);
        QCOMPARE(Soles::DeColumna(s.Valor()), s);
        QCOMPARE(Soles::DeColumna(QVariant(s.Valor().toString())), s);
    }

    // The one reading of a typed amount and its one text.
    void textos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("signo");
        QTest::addColumn<qint64>("centimos");  // -1: no amount
        QTest::addColumn<QString>("miles");
        QTest::newRow("miles") << "1,234.50" << false << qint64(123450) << "1,234.50";
        QTest::newRow("sin miles") << "1234.5" << false << qint64(123450) << "1,234.50";
        QTest::newRow("ceros al final") << "3.500" << false << qint64(350) << "3.50";
        QTest::newRow("blancos") << " 7 " << false << qint64(700) << "7.00";
        QTest::newRow("solo decimales") << ".05" << false << qint64(5) << "0.05";
        QTest::newRow("negativo permitido") << "-5.10" << true << qint64(-510) << "-5.10";
        QTest::newRow("negativo no permitido") << "-5.10" << false << qint64(-1) << "";
        QTest::newRow("tres decimales") << "0.001" << false << qint64(-1) << "";
        QTest::newRow("separador fuera de lugar") << "1,23" << false << qint64(-1) << "";
        QTest::newRow("exponente") << "1e3" << false << qint64(-1) << "";
        QTest::newRow("vacio") << "" << false << qint64(-1) << "";
        QTest::newRow("demasiado grande") << "99999999999999999999" << false << qint64(-1) << "";
        QTest::newRow("maximo del patron")
            << "999,999,999,999.99" << false << qint64(99999999999999) << "999,999,999,999.99";
    }
    void textos() {
        QFETCH(QString, texto);
        QFETCH(bool, signo);
        QFETCH(qint64, centimos);
        QFETCH(QString, miles);
        const std::optional<Soles> m = LeerMonto<MonedaSoles>(texto, signo);
        QCOMPARE(bool(m), centimos != -1);
        if (!m) return;
        QCOMPARE(m->centimos(), centimos);
        QCOMPARE(Texto(*m), miles);
        QCOMPARE(Texto(*m, "0.00"), QString(miles).remove(','));
        // A pattern of fewer decimals rounds the text once.
        QCOMPARE(Texto(Soles::Centimos(250), "0"), QString("3"));
        QCOMPARE(Texto(Soles::Centimos(-250), "0"), QString("-3"));
    }
};

QTEST_APPLESS_MAIN(TestDinero)
#include "test_dinero.moc"
