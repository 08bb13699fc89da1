// The sale engine's own table: what lines and sales come to (IGV, service,
// discounts, half cents rounded away from zero) and what a payment in soles
// and dollars gives back at the rates the station meets (3.00, 3.725,
// 3.999), with the one reading of a typed box; the kinds of operation and
// the types of document as the rows store them.
#include <QTest>

#include "core/Dinero.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "motor/Pago.h"
#include "motor/SaldoPago.h"
#include "motor/Venta.h"

using namespace Dinero;

namespace {

Soles S(qint64 c) { return Soles::Centimos(c); }
Dolares D(qint64 c) { return Dolares::Centimos(c); }

// A line: quantity, price in cents, percentage in hundredths (signed), service.
DetalleVenta Linea(int cantidad, qint64 precio, qint64 porcentaje = 0, bool servicio = false) {
    DetalleVenta d;
    d.nCantidad = cantidad;
    d.nPrecio = S(precio);
    d.nDscto = Porcentaje::Centesimas(porcentaje);
    d.servicio = servicio ? Servicio::Si : Servicio::No;
    return d;
}

}  // namespace

class TestMotor : public QObject {
    Q_OBJECT
private slots:
    // Each line's amount, IGV and service to the cent; the sale's figures are
    // their sums, so VALOR VTA + IGV + SERVICIO is always the TOTAL.
    void ventas_data() {
        QTest::addColumn<QVector<DetalleVenta>>("lineas");
        QTest::addColumn<qint64>("servicio");        // hundredths of a percent
        QTest::addColumn<QList<qint64>>("cifras");   // total, IGV, service, value, items
        QTest::addColumn<QList<qint64>>("primera");  // the first line's amount, IGV, service
        const qint64 diez = 1000;
        QTest::newRow("con servicio") << QVector<DetalleVenta>{Linea(1, 12800, 0, true)} << diez
                                      << QList<qint64>{12800, 1800, 1000, 10000, 1} << QList<qint64>{12800, 1800, 1000};
        QTest::newRow("sin servicio") << QVector<DetalleVenta>{Linea(1, 11800)} << diez
                                      << QList<qint64>{11800, 1800, 0, 10000, 1} << QList<qint64>{11800, 1800, 0};
        // 18.00 x 10 / 128 = 1.40625; x 18 / 128 = 2.53125.
        QTest::newRow("descuento y servicio")
            << QVector<DetalleVenta>{Linea(2, 1000, -1000, true)} << diez << QList<qint64>{1800, 253, 141, 1406, 2}
            << QList<qint64>{1800, 253, 141};
        QTest::newRow("recargo") << QVector<DetalleVenta>{Linea(2, 1000, 1000)} << diez
                                 << QList<qint64>{2200, 336, 0, 1864, 2} << QList<qint64>{2200, 336, 0};
        // 3 x 10.05 less 12.5 % is 26.38125: the line is 26.38, once.
        QTest::newRow("medio centimo de descuento")
            << QVector<DetalleVenta>{Linea(3, 1005, -1250)} << diez << QList<qint64>{2638, 402, 0, 2236, 3}
            << QList<qint64>{2638, 402, 0};
        // Three lines of 10.00 less 3.33 %: each 9.667 is 9.67, the sale 29.01,
        // what the three lines printed add to.
        QTest::newRow("lineas redondeadas suman el total")
            << QVector<DetalleVenta>{Linea(1, 1000, -333), Linea(1, 1000, -333), Linea(1, 1000, -333)} << diez
            << QList<qint64>{2901, 3 * 148, 0, 2901 - 3 * 148, 3} << QList<qint64>{967, 148, 0};
        // Three products at S/ 1.00: 0.1525 of IGV each is 0.15, the factura's
        // IGV 0.45.
        QTest::newRow("tres a un sol") << QVector<DetalleVenta>{Linea(1, 100), Linea(1, 100), Linea(1, 100)} << diez
                                       << QList<qint64>{300, 45, 0, 255, 3} << QList<qint64>{100, 15, 0};
        // Six at 2.50 on one line: 15.00 x 18 / 118 = 2.288 is 2.29.
        QTest::newRow("seis en una linea") << QVector<DetalleVenta>{Linea(6, 250)} << diez
                                           << QList<qint64>{1500, 229, 0, 1271, 6} << QList<qint64>{1500, 229, 0};
        // 2.85 with service: 2.85 x 10 / 128 = 0.2226...; x 18 / 128 = 0.40078.
        QTest::newRow("servicio de 2.85") << QVector<DetalleVenta>{Linea(1, 285, 0, true)} << diez
                                          << QList<qint64>{285, 40, 22, 223, 1} << QList<qint64>{285, 40, 22};
        // Half a cent is rounded away from zero, once, on the line: 10.50
        // less 5 % is 9.975, 9.98 (half down would print 9.97); 10.30 less
        // 5 % is 9.785, 9.79 (to the even cent it would be 9.78); three at
        // 3.50 less 5 % the same 9.98; 10.50 plus 5 % is 11.025, 11.03.
        QTest::newRow("descuento de medio centimo") << QVector<DetalleVenta>{Linea(1, 1050, -500)} << diez
                                                    << QList<qint64>{998, 152, 0, 846, 1} << QList<qint64>{998, 152, 0};
        QTest::newRow("descuento de medio centimo impar")
            << QVector<DetalleVenta>{Linea(1, 1030, -500)} << diez << QList<qint64>{979, 149, 0, 830, 1}
            << QList<qint64>{979, 149, 0};
        QTest::newRow("descuento de medio centimo en tres")
            << QVector<DetalleVenta>{Linea(3, 350, -500)} << diez << QList<qint64>{998, 152, 0, 846, 3}
            << QList<qint64>{998, 152, 0};
        QTest::newRow("recargo de medio centimo") << QVector<DetalleVenta>{Linea(1, 1050, 500)} << diez
                                                  << QList<qint64>{1103, 168, 0, 935, 1} << QList<qint64>{1103, 168, 0};
        // Its void takes back the same cent: -9.975 is -9.98.
        QTest::newRow("anulacion del medio centimo")
            << QVector<DetalleVenta>{Linea(-1, 1050, -500)} << diez << QList<qint64>{-998, -152, 0, -846, -1}
            << QList<qint64>{-998, -152, 0};
        // The IGV and the service of 0.32 with service are half cents too:
        // 0.32 x 18 / 128 = 0.045 is 0.05, x 10 / 128 = 0.025 is 0.03.
        QTest::newRow("igv y servicio de medio centimo") << QVector<DetalleVenta>{Linea(1, 32, 0, true)} << diez
                                                         << QList<qint64>{32, 5, 3, 24, 1} << QList<qint64>{32, 5, 3};
        // A sale type without service: the flag carries none.
        QTest::newRow("sin tasa de servicio")
            << QVector<DetalleVenta>{Linea(1, 11800, 0, true)} << qint64(0) << QList<qint64>{11800, 1800, 0, 10000, 1}
            << QList<qint64>{11800, 1800, 0};
    }
    void ventas() {
        QFETCH(QVector<DetalleVenta>, lineas);
        QFETCH(qint64, servicio);
        QFETCH(QList<qint64>, cifras);
        QFETCH(QList<qint64>, primera);
        MotorVenta::Venta v;
        v.lineas = lineas;
        v.tasas.igv = Porcentaje::DeFraccion(0.18);
        v.tasas.servicio = Porcentaje::Centesimas(servicio);
        const MotorVenta::ImportesVenta r = MotorVenta::Calcular(v);
        QCOMPARE(r.nVenta, S(cifras[0]));
        QCOMPARE(r.nIGV, S(cifras[1]));
        QCOMPARE(r.nServicio, S(cifras[2]));
        QCOMPARE(r.nValorVenta, S(cifras[3]));
        QCOMPARE(r.nItems, cifras[4]);
        QCOMPARE(r.nValorVenta + r.nIGV + r.nServicio, r.nVenta);
        QCOMPARE(int(r.lineas.size()), int(lineas.size()));
        QCOMPARE(r.lineas[0].nImporte, S(primera[0]));
        QCOMPARE(r.lineas[0].nIGV, S(primera[1]));
        QCOMPARE(r.lineas[0].nServicio, S(primera[2]));
        QCOMPARE(MotorVenta::Total(lineas), r.nVenta);
        // The document's figures are its lines' sums.
        Soles igv, serv;
        for (const MotorVenta::ImportesLinea& l : r.lineas) {
            igv += l.nIGV;
            serv += l.nServicio;
        }
        QCOMPARE(igv, r.nIGV);
        QCOMPARE(serv, r.nServicio);
    }

    // Dollars handed over: their soles taken once at the rate, to the cent,
    // and the change the rest. US$ 5.00 at 3.999 is S/ 20.00 (19.995), at
    // 3.725 S/ 18.63 (18.625).
    void pagos_data() {
        QTest::addColumn<qint64>("tasa");  // thousandths
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("efectivoSoles");
        QTest::addColumn<qint64>("efectivoDolares");
        QTest::addColumn<qint64>("vueltoDolares");
        QTest::addColumn<qint64>("enSoles");   // the dollars kept, in soles
        QTest::addColumn<qint64>("porPagar");  // still owed in soles (the proposal)
        QTest::addColumn<qint64>("vuelto");    // change in soles with the soles given
        QTest::newRow("3.999 sobre 10.00") << qint64(3999) << qint64(1000) << qint64(0) << qint64(500) << qint64(0)
                                           << qint64(2000) << qint64(-1000) << qint64(1000);
        QTest::newRow("3.999 sobre 30.00") << qint64(3999) << qint64(3000) << qint64(1000) << qint64(500) << qint64(0)
                                           << qint64(2000) << qint64(1000) << qint64(0);
        QTest::newRow("3.725 sobre 10.00") << qint64(3725) << qint64(1000) << qint64(0) << qint64(500) << qint64(0)
                                           << qint64(1863) << qint64(-863) << qint64(863);
        QTest::newRow("3.725 sobre 30.00") << qint64(3725) << qint64(3000) << qint64(1137) << qint64(500) << qint64(0)
                                           << qint64(1863) << qint64(1137) << qint64(0);
        QTest::newRow("3.00 sobre 10.00") << qint64(3000) << qint64(1000) << qint64(0) << qint64(500) << qint64(0)
                                          << qint64(1500) << qint64(-500) << qint64(500);
        // Dollars given back come out of the dollars received: 35.00 kept at
        // 3.725 is 130.375, once: 130.38.
        QTest::newRow("vuelto en dolares") << qint64(3725) << qint64(10000) << qint64(0) << qint64(4000) << qint64(500)
                                           << qint64(13038) << qint64(-3038) << qint64(3038);
        // Soles and dollars together, half cents at 3.999: 2.50 is 9.9975.
        QTest::newRow("soles y dolares") << qint64(3999) << qint64(2000) << qint64(1000) << qint64(250) << qint64(0)
                                         << qint64(1000) << qint64(1000) << qint64(0);
    }
    void pagos() {
        QFETCH(qint64, tasa);
        QFETCH(qint64, total);
        QFETCH(qint64, efectivoSoles);
        QFETCH(qint64, efectivoDolares);
        QFETCH(qint64, vueltoDolares);
        QFETCH(qint64, enSoles);
        QFETCH(qint64, porPagar);
        QFETCH(qint64, vuelto);
        const TipoCambio t = TipoCambio::Milesimas(tasa);
        Pago p;
        p.tipoCambio = t;
        p.nEfectivoSoles = S(efectivoSoles);
        p.nEfectivoDolares = D(efectivoDolares);
        p.nVueltoDolares = D(vueltoDolares);
        QCOMPARE(p.DolaresEnSoles(), S(enSoles));
        QCOMPARE(MotorPago::PorPagarSoles(S(total), p.nEfectivoDolares, p.nVueltoDolares, Soles(), t), S(porPagar));
        p.nVueltoSoles = MotorPago::VueltoSoles(p.nEfectivoSoles, p.nEfectivoDolares, p.nVueltoDolares, S(total), t);
        QCOMPARE(p.nVueltoSoles, S(vuelto));
        // Cash less change is the total, to the cent, whatever the rate.
        QVERIFY(MotorPago::Cuadra(p, S(total)));
        QCOMPARE(p.Neto(), S(total));
        // Worked out again from the same boxes, nothing moves.
        const Soles otra = MotorPago::VueltoSoles(p.nEfectivoSoles, p.nEfectivoDolares, p.nVueltoDolares, S(total), t);
        QCOMPARE(otra, p.nVueltoSoles);
        QCOMPARE(p.ConEfectivo(), efectivoSoles > 0 || efectivoDolares > 0);
        Pago copia = p;
        QVERIFY(copia == p);
        copia.tarjetas << PagoTarjeta{"01", "VISA", S(100)};
        QVERIFY(copia != p);
        QCOMPARE(copia.Tarjetas(), S(100));
    }

    // A payment on account made in one currency is credited in the other at
    // the day's rate, once, to the cent: never its figure taken as the
    // other currency's. What the invoice still owes is in its own currency,
    // and a payment in the other may take no more than that balance is
    // worth at the rate.
    void abonosACuenta_data() {
        QTest::addColumn<qint64>("tasa");
        QTest::addColumn<bool>("facturaDolares");
        QTest::addColumn<qint64>("saldo");  // in the invoice's currency
        QTest::addColumn<bool>("pagoDolares");
        QTest::addColumn<qint64>("monto");  // in the payment's currency
        QTest::addColumn<qint64>("abonoSoles");
        QTest::addColumn<qint64>("abonoDolares");
        QTest::addColumn<qint64>("maximo");  // the most a payment in its currency may be
        QTest::addColumn<qint64>("resta");   // owed after it, in the invoice's currency
        QTest::newRow("dolares a factura en soles 3.999")
            << qint64(3999) << false << qint64(10000) << true << qint64(500) << qint64(2000) << qint64(500)
            << qint64(2500) << qint64(8000);
        QTest::newRow("dolares a factura en soles 3.725")
            << qint64(3725) << false << qint64(10000) << true << qint64(500) << qint64(1863) << qint64(500)
            << qint64(2684) << qint64(8137);
        // The whole balance in dollars leaves a cent or two to pay in soles.
        QTest::newRow("todo en dolares 3.999") << qint64(3999) << false << qint64(10000) << true << qint64(2500)
                                               << qint64(9998) << qint64(2500) << qint64(2500) << qint64(2);
        QTest::newRow("soles a factura en dolares 3.725")
            << qint64(3725) << true << qint64(20000) << false << qint64(3725) << qint64(3725) << qint64(1000)
            << qint64(74500) << qint64(19000);
        QTest::newRow("soles a factura en soles") << qint64(3999) << false << qint64(10000) << false << qint64(4000)
                                                  << qint64(4000) << qint64(1000) << qint64(10000) << qint64(6000);
    }
    void abonosACuenta() {
        QFETCH(qint64, tasa);
        QFETCH(bool, facturaDolares);
        QFETCH(qint64, saldo);
        QFETCH(bool, pagoDolares);
        QFETCH(qint64, monto);
        QFETCH(qint64, abonoSoles);
        QFETCH(qint64, abonoDolares);
        QFETCH(qint64, maximo);
        QFETCH(qint64, resta);
        const TipoCambio t = TipoCambio::Milesimas(tasa);
        Pago p;
        p.tipo = TipoOperacion::PagoEfectivo;
        p.tipoCambio = t;
        if (pagoDolares) p.nEfectivoDolares = D(monto);
        else p.nEfectivoSoles = S(monto);
        const MotorPago::Abono a = MotorPago::AbonoCuenta(p);
        QCOMPARE(a.bDolares, pagoDolares);
        QCOMPARE(a.nSoles, S(abonoSoles));
        QCOMPARE(a.nDolares, D(abonoDolares));
        const SaldoPago::Saldo s = SaldoPago::SaldoDocumento(facturaDolares, facturaDolares ? Soles() : S(saldo),
                                                             facturaDolares ? D(saldo) : Dolares(), t);
        QCOMPARE(pagoDolares ? s.nDolares.centimos() : s.nSoles.centimos(), maximo);
        QCOMPARE(facturaDolares ? s.DolaresTras(a.nDolares).centimos() : s.SolesTras(a.nSoles).centimos(), resta);
    }

    // The kinds are stored by the numbers the rows have always held.
    void tiposDeOperacion() {
        QCOMPARE(Valor(TipoOperacion::Efectivo).toInt(), 1);
        QCOMPARE(Valor(TipoOperacion::Liquidacion).toInt(), 3);
        QCOMPARE(Valor(TipoOperacion::Retiro).toInt(), 5);
        QCOMPARE(Valor(TipoOperacion::LiquidacionPagos).toInt(), 24);
        QCOMPARE(TipoOperacionDe(QVariant("22")), std::optional<TipoOperacion>(TipoOperacion::PagoEfectivo));
        QCOMPARE(TipoOperacionDe(QVariant(23.0)), std::optional<TipoOperacion>(TipoOperacion::PagoOtraForma));
        QVERIFY(!TipoOperacionDe(QVariant(6)));
        QVERIFY(!TipoOperacionDe(QVariant(0)));  // a numbering placeholder
        QVERIFY(!TipoOperacionDe(QVariant()));
        QVERIFY(EsTipo(QVariant(21), TipoOperacion::NotaConsumo));
        QCOMPARE(Marcas({TipoOperacion::PagoEfectivo, TipoOperacion::PagoOtraForma}), QString("?, ?"));
        QVERIFY(EsOperacionParalela(TipoOperacion::OrdenConsumo) && !EsOperacionParalela(TipoOperacion::Retiro));
        QCOMPARE(EtiquetaOperacion(TipoOperacion::LiquidacionPagos), QString("LIQPAD"));
    }

    // The documents' types are stored by the codes the rows have always
    // held, and each operation issues its document by the one mapping.
    void tiposDeDocumento() {
        using D = TipoDocumento;
        using T = TipoOperacion;
        const QList<std::pair<D, QString>> codigos{
            {D::Factura, "01"},      {D::Boleta, "02"},        {D::OrdenConsumo, "10"},    {D::NotaConsumo, "11"},
            {D::PagoEfectivo, "12"}, {D::PagoOtraForma, "13"}, {D::LiquidacionPagos, "14"}};
        for (const auto& [tipo, codigo] : codigos) {
            QCOMPARE(Valor(tipo).toString(), codigo);
            QCOMPARE(TipoDocumentoDe(QVariant(" " + codigo + " ")), std::optional<D>(tipo));
            QVERIFY(EsTipo(QByteArrayView(codigo.toLatin1()), tipo));
        }
        QVERIFY(!TipoDocumentoDe(QVariant("1")));
        QVERIFY(!TipoDocumentoDe(QVariant()));
        QCOMPARE(CodigosEnTexto({D::Factura, D::Boleta}), QString("'01', '02'"));
        QCOMPARE(Marcas({D::Factura, D::Boleta}), QString("?, ?"));
        // A sale is a factura with a RUC, a boleta without; each advance
        // operation its own document; the other kinds none.
        for (const T venta : {T::Efectivo, T::Tarjeta, T::Liquidacion}) {
            QCOMPARE(DocumentoDe(venta, true), std::optional<D>(D::Factura));
            QCOMPARE(DocumentoDe(venta, false), std::optional<D>(D::Boleta));
        }
        for (const T otra : {T::AnulaProducto, T::Retiro, T::ReporteX, T::ReporteZ, T::Numeracion}) {
            QVERIFY(!DocumentoDe(otra, true));
            QVERIFY(!DocumentoDe(otra, false));
        }
        const QList<std::pair<T, D>> adelantos{{T::OrdenConsumo, D::OrdenConsumo},
                                               {T::NotaConsumo, D::NotaConsumo},
                                               {T::PagoEfectivo, D::PagoEfectivo},
                                               {T::PagoOtraForma, D::PagoOtraForma},
                                               {T::LiquidacionPagos, D::LiquidacionPagos}};
        for (const auto& [operacion, documento] : adelantos) {
            QCOMPARE(DocumentoDe(operacion, true), std::optional<D>(documento));
            QVERIFY(EsDocumentoAdelanto(documento) && !EsDocumentoVenta(documento));
        }
    }

    // The one reading of a box of money or of a quantity: what a cashier may
    // hand over, nothing made of a text's characters.
    void cajas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("centimos");  // -1: refused
        QTest::addColumn<qint64>("cantidad");  // -1: refused
        QTest::newRow("entero") << "5" << qint64(500) << qint64(5);
        QTest::newRow("dos decimales") << "12.50" << qint64(1250) << qint64(-1);
        QTest::newRow("ceros") << "2.00" << qint64(200) << qint64(2);
        QTest::newRow("miles") << "1,234.50" << qint64(123450) << qint64(-1);
        QTest::newRow("coma decimal") << "1,2" << qint64(-1) << qint64(-1);
        QTest::newRow("miles con coma decimal") << "1.000,00" << qint64(-1) << qint64(-1);
        QTest::newRow("exponente") << "1e3" << qint64(-1) << qint64(-1);
        QTest::newRow("ancho completo") << QString::fromUtf8("５") << qint64(-1) << qint64(-1);
        QTest::newRow("letras") << "abc" << qint64(-1) << qint64(-1);
        QTest::newRow("mas") << "+5" << qint64(-1) << qint64(-1);
        QTest::newRow("menos") << "-5" << qint64(-1) << qint64(-1);
        QTest::newRow("milesima") << "0.001" << qint64(-1) << qint64(-1);
        QTest::newRow("fuera del tope") << "10,000,000" << qint64(-1) << qint64(-1);
        QTest::newRow("cero") << "0" << qint64(0) << qint64(-1);
    }
    void cajas() {
        QFETCH(QString, texto);
        QFETCH(qint64, centimos);
        QFETCH(qint64, cantidad);
        QString sMensaje;
        const std::optional<Soles> m = LeerCaja<MonedaSoles>(texto, "Efectivo (S/.)", &sMensaje);
        QCOMPARE(m ? m->centimos() : qint64(-1), centimos);
        // A refusal names the box, never the calculation.
        QCOMPARE(sMensaje.isEmpty(), bool(m));
        if (!m) QVERIFY2(sMensaje.startsWith("Efectivo (S/.): "), qPrintable(sMensaje));
        const std::optional<Dolares> d = LeerCaja<MonedaDolares>(texto, "Efectivo (U$)", &sMensaje);
        QCOMPARE(d ? d->centimos() : qint64(-1), centimos);
        const std::optional<qint64> q = LeerCantidadCaja(texto, "Cant.", &sMensaje);
        QCOMPARE(q ? *q : qint64(-1), cantidad);
        if (!q) QVERIFY2(sMensaje.startsWith("Cant.: "), qPrintable(sMensaje));
        // An empty box is 0 where it may be.
        QCOMPARE(LeerCaja<MonedaSoles>("  ", "X", &sMensaje), std::optional<Soles>(Soles()));
        QVERIFY(!LeerCaja<MonedaSoles>("", "X", &sMensaje, false));
    }
};

QTEST_APPLESS_MAIN(TestMotor)
#include "test_motor.moc"
