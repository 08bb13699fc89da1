// The account query, on both head-office engines: "Venta Futura" >
// "Consultas" opens it (no notice); customers, invoices and payments as a
// tree with their sums (voided payments left out everywhere), the settled
// state by the invoice's currency, the colours, and the customer filter as
// plain text.
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "DialogoModal.h"
#include "Prueba.h"
#include "advance_sales/ConsultaCtaCte.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "advance_sales/frmConsCtaCteCliente.h"
#include "core/Globales.h"
#include "ui/Pantallas.h"

namespace {

// ANA PEREZ: 100.00 soles with 40.00 paid and 10.00 voided. BETO RUIZ: 50.00
// paid exactly, and 100.00 dollars (no rate stored: 350.00 soles) paid
// 175.00 soles at 3.50 and 50.00 dollars at 3.40. CARLA DIAZ: only a voided invoice. MARIANA LOPEZ: 30.00, unpaid.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    EjecutarCentral(e, "INSERT INTO TipoCredito VALUES ('01', '30 DIAS')");
    const QString venta =
        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, "
        "cCodMoneda, TotVta, TotVtaUSD, cCodTipoCredito, fechaemision, FechaAnulacion) "
        "VALUES (?, '01', '005', ?, ?, ?, ?, ?, ?, ?, '01', ?, ?)";
    const QVariant vigente(QMetaType::fromType<QDateTime>());
    const QDateTime anulada(QDate(2026, 12, 9), QTime(9, 0));
    auto dia = [](int d) { return QDateTime(QDate(2026, 12, d), QTime(9, 0)); };
    EjecutarCentral(e, venta, {1, "000001", "00000123", 1, "ANA PEREZ", "N", 100.0, 28.57, dia(1), vigente});
    EjecutarCentral(e, venta, {2, "000002", "00000456", 2, "BETO RUIZ", "N", 50.0, 14.29, dia(2), vigente});
    EjecutarCentral(e, venta, {3, "000003", "00000456", 2, "BETO RUIZ", "E", 350.0, 100.0, dia(3), vigente});
    EjecutarCentral(e, venta, {4, "000004", "00000789", 1, "CARLA DIAZ", "N", 70.0, 20.0, dia(4), anulada});
    EjecutarCentral(e, venta, {5, "000005", "00000321", 1, "MARIANA LOPEZ", "N", 30.0, 8.57, dia(5), vigente});
    const QString pago =
        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
        "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, FechaAnulacion) "
        "VALUES (?, ?, '01', '005', ?, 1, '01', ?, ?, ?, ?, ?, ?, ?)";
    EjecutarCentral(e, pago, {"PA1", "000001", "000001", "20261205", 40.0, "N", 3.5, 123, 1, vigente});
    EjecutarCentral(e, pago, {"PA1", "000002", "000001", "20261206", 10.0, "N", 3.5, 123, 1, anulada});
    EjecutarCentral(e, pago, {"PA1", "000003", "000002", "20261205", 50.0, "N", 3.5, 456, 2, vigente});
    EjecutarCentral(e, pago, {"PA1", "000004", "000003", "20261205", 175.0, "N", 3.5, 456, 2, vigente});
    EjecutarCentral(e, pago, {"PV1", "000001", "000003", "20261207", 50.0, "E", 3.4, 456, 2, vigente});
    return true;
}

QStringList Fila(QAbstractItemModel* m, const QModelIndex& i, int desde, int hasta) {
    QStringList r;
    for (int c = desde; c <= hasta; ++c) r << m->index(i.row(), c, i.parent()).data().toString();
    return r;
}

QStringList Clientes(QAbstractItemModel* m) {
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 3).data().toString();
    return r;
}

}  // namespace

class PruebaConsCtaCte : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    void consulta_data() { FilasMotores(); }
    void consulta() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));

        // The menu item opens the query, not the notice.
        RegistrarPantallasVentaFutura();
        bool visto = false;
        int filasAlAbrir = -1;
        AlAbrirseModal<frmConsCtaCteCliente>(
            [&](frmConsCtaCteCliente* d) { filasAlAbrir = d->MSHFlexGrid2->model()->rowCount(); }, &visto);
        QVERIFY(Pantallas::Abrir("frmConsCtaCteCliente"));
        QVERIFY(visto);
        QCOMPARE(filasAlAbrir, 3);
        QVERIFY(e.mensajes.Textos().isEmpty());

        frmConsCtaCteCliente w;
        w.CargarConsulta();
        QAbstractItemModel* m = w.MSHFlexGrid2->model();
        QCOMPARE(Clientes(m), (QStringList{"ANA PEREZ", "BETO RUIZ", "MARIANA LOPEZ"}));
        QCOMPARE(Fila(m, m->index(0, 0), 3, 7), (QStringList{"ANA PEREZ", "Sur", "100.00", "40.00", "60.00"}));
        // The dollar invoice paid in full owes nothing, whatever soles its
        // payments were worth at their rates.
        QCOMPARE(Fila(m, m->index(1, 0), 3, 7), (QStringList{"BETO RUIZ", "Norte", "400.00", "395.00", "0.00"}));

        // ANA's invoice: the voided payment neither counts nor shows.
        const QModelIndex ana = m->index(0, 0);
        QCOMPARE(m->rowCount(ana), 1);
        const QModelIndex factura = m->index(0, 0, ana);
        QCOMPARE(Fila(m, factura, 8, 19), (QStringList{"005", "000001", "00000123", "1", "100.00", "28.57", "Soles",
                                                       "30 DIAS", "01/12/2026", "40.00", "11.43", "Pendiente"}));
        QCOMPARE(m->index(0, ModeloCtaCte::kEstado, ana).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xFF, 0xFF, 0x00));
        QCOMPARE(m->index(0, 12, ana).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xFF, 0xC0));
        QCOMPARE(m->rowCount(factura), 1);
        QCOMPARE(Fila(m, m->index(0, 0, factura), 20, 28),
                 (QStringList{"005", "000001", "PA1", "000001", "05/12/2026", "EFECTIVO", "Soles", "40.00", "11.43"}));
        QCOMPARE(m->index(0, 22, factura).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xE0, 0xC0));
        QCOMPARE(ana.data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xFF));

        // BETO: paid exactly in soles; the dollar invoice judged in dollars.
        const QModelIndex beto = m->index(1, 0);
        QCOMPARE(m->rowCount(beto), 2);
        QCOMPARE(Fila(m, m->index(0, 0, beto), 17, 19), (QStringList{"50.00", "14.29", "Cancelado"}));
        QCOMPARE(m->index(0, ModeloCtaCte::kEstado, beto).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xC0, 0xFF, 0xC0));
        QCOMPARE(Fila(m, m->index(1, 0, beto), 14, 19),
                 (QStringList{"Dolares", "30 DIAS", "03/12/2026", "345.00", "100.00", "Cancelado"}));

        // The filter: plain text anywhere in the name, any letter case.
        const QList<std::pair<QString, QStringList>> filtros{
            {"ana", {"ANA PEREZ", "MARIANA LOPEZ"}},
            {"ana p", {"ANA PEREZ"}},
            {"%", {}},
            {"_", {}},
            {"'", {}},
            {"", {"ANA PEREZ", "BETO RUIZ", "MARIANA LOPEZ"}},
        };
        for (const auto& [texto, esperados] : filtros) {
            w.txtFiltro->setText(texto);
            QCOMPARE(Clientes(m), esperados);
        }
        w.txtFiltro->clear();
        QTest::keyClicks(w.txtFiltro, "beto");
        QCOMPARE(Clientes(m), QStringList{"BETO RUIZ"});
        QCOMPARE(m->rowCount(m->index(0, 0)), 2);
        QCOMPARE(m->rowCount(m->index(1, 0, m->index(0, 0))), 2);
        // Hidden columns: the customer keys.
        QVERIFY(w.MSHFlexGrid2->isColumnHidden(1));
        QVERIFY(!w.MSHFlexGrid2->isColumnHidden(3));
    }

    // A US$ 200.00 invoice issued at 3.50 (700.00 soles) owes its dollar
    // balance, whatever rate it was paid at: in soles what a payment in
    // soles takes at the day's rate (as the payments tab asks it), at its
    // own 3.50 while the station has no rate; a soles invoice of the same
    // customer owes its soles less what was paid.
    void deudaEnDolares_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QVariantList>("pagos");  // amount, currency, rate
        QTest::addColumn<double>("dia");          // the day's rate (0: none)
        QTest::addColumn<QString>("deuda");
        QTest::addColumn<QString>("estado");
        const QVariantList cien{100.0, "E", 3.6}, doscientos{200.0, "E", 3.6};
        for (const Motor motor : {Motor::SQLite, Motor::PostgreSQL}) {
            const QString m = motor == Motor::SQLite ? "sqlite " : "postgresql ";
            QTest::newRow(qPrintable(m + "sin pagos")) << int(motor) << QVariantList{} << 0.0 << "710.00"
                                                       << "Pendiente";
            QTest::newRow(qPrintable(m + "US$ 200 a 3.60")) << int(motor) << doscientos << 0.0 << "10.00"
                                                            << "Cancelado";
            QTest::newRow(qPrintable(m + "US$ 100 a 3.60")) << int(motor) << cien << 0.0 << "360.00"
                                                            << "Pendiente";
            QTest::newRow(qPrintable(m + "S/ 360 a 3.60"))
                << int(motor) << QVariantList{360.0, "N", 3.6} << 0.0 << "360.00"
                << "Pendiente";
            QTest::newRow(qPrintable(m + "US$ 100 a 3.60, día a 3.80")) << int(motor) << cien << 3.8 << "390.00"
                                                                        << "Pendiente";
            QTest::newRow(qPrintable(m + "S/ 400 a 3.00, día a 3.00"))
                << int(motor) << QVariantList{400.0, "N", 3.0} << 3.0 << "210.01"
                << "Pendiente";
        }
    }
    void deudaEnDolares() {
        const Motor motor = MOTOR_DE_LA_FILA();
        QFETCH(QVariantList, pagos);
        QFETCH(double, dia);
        QFETCH(QString, deuda);
        QFETCH(QString, estado);
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        nTipoCambio = dia;
        const QString venta =
            "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, "
            "cCodMoneda, TotVta, TotVtaUSD, nTipoCambio, fechaemision) "
            "VALUES (?, '01', '005', ?, '00000123', 1, 'ANA PEREZ', ?, ?, ?, ?, ?)";
        const QDateTime emision(QDate(2026, 12, 1), QTime(9, 0));
        EjecutarCentral(e, venta, {1, "000001", "E", 700.0, 200.0, 3.5, emision});
        EjecutarCentral(e, venta, {2, "000002", "N", 20.0, 5.71, 3.5, emision});
        const QString pago =
            "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
            "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal) "
            "VALUES ('PA1', ?, '01', '005', ?, 1, '01', '20261205', ?, ?, ?, 123, 1)";
        EjecutarCentral(e, pago, {"000001", "000002", 10.0, "N", 3.6});
        if (!pagos.isEmpty()) EjecutarCentral(e, pago, QVariantList{"000002", "000001"} + pagos);
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        CuentaCorriente cc;
        QVERIFY(ConsultaCtaCte::Cargar(central, cc));
        objDBAdmin.CerrarBD(central);
        QCOMPARE(cc.aClientes.size(), 1);
        QCOMPARE(QString::number(cc.aClientes[0].nTotDeuda, 'f', 2), deuda);
        QCOMPARE(cc.aVentas.size(), 2);
        QCOMPARE(cc.aVentas[0].sEstado, estado);
    }
};

QTEST_MAIN(PruebaConsCtaCte)
#include "test_consctacte.moc"
