// The workspace's three pickers over the head office's documents, on both
// engines: what each lists, the customer filter, and what a double-click
// hands to the workspace.
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "Prueba.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "advance_sales/frmDocumentosPendientesLQ.h"
#include "advance_sales/frmDocumentosPendientesNC.h"
#include "advance_sales/frmDocumentosPendientesPago.h"
#include "core/Globales.h"

namespace {

// Five facturas of till 05 in soles and dollars; one void, one liquidated;
// payments on the first two (one of them void).
void Documentos(EstacionPrueba& e) {
    Conexion c;
    QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
    e.Ejecutar(c, "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES ('01', 'COLEGIOS')");
    const struct {
        int codigo;
        const char* numero;
        const char* cliente;
        const char* moneda;
        double total, totalUSD;
        bool anulada, liquidada;
    } docs[] = {{1, "000001", "COLEGIO SANTA ANA", "N", 300, 100, false, false},
                {2, "000002", "EMPRESA DIANA SAC", "E", 335, 100, false, false},
                {3, "000003", "COLEGIO ANANIAS", "N", 50, 15, true, false},
                {4, "000004", "HANA TOURS", "N", 80, 24, false, true},
                {5, "000005", "BANCO DEL NORTE", "N", 120, 36, false, false}};
    for (const auto& d : docs)
        e.Ejecutar(c,
                   "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                   "DscCliente, TotVta, TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision, "
                   "FechaAnulacion, bLiquidado) VALUES (?, '01', '005', ?, '05', '00000123', 2, ?, ?, ?, ?, 3.35, "
                   "'01', ?, ?, ?)",
                   {d.codigo, d.numero, d.cliente, d.total, d.totalUSD, d.moneda, QDate(2026, 12, 1),
                    d.anulada ? QVariant(QDateTime(QDate(2026, 12, 2), QTime(8, 0)))
                              : QVariant(QMetaType::fromType<QDateTime>()),
                    d.liquidada ? 1 : 0});
    // 100 soles and 30 dollars (void: not counted) on the first; 20 dollars
    // on the second; the fifth paid in full.
    e.Ejecutar(c,
               "INSERT INTO Pagos (TipoDoc, cSerieDoc, NroDoc, NroItem, Monto, Moneda, nTipoCambio) "
               "VALUES ('01', '005', '000001', 1, 100, 'N', 3.35)");
    e.Ejecutar(c,
               "INSERT INTO Pagos (TipoDoc, cSerieDoc, NroDoc, NroItem, Monto, Moneda, nTipoCambio, FechaAnulacion) "
               "VALUES ('01', '005', '000001', 2, 30, 'E', 3.35, ?)",
               {QDateTime(QDate(2026, 12, 3), QTime(9, 0))});
    e.Ejecutar(c,
               "INSERT INTO Pagos (TipoDoc, cSerieDoc, NroDoc, NroItem, Monto, Moneda, nTipoCambio) "
               "VALUES ('01', '005', '2', 1, 20, 'E', 3.35)");
    e.Ejecutar(c,
               "INSERT INTO Pagos (TipoDoc, cSerieDoc, NroDoc, NroItem, Monto, Moneda, nTipoCambio) "
               "VALUES ('01', '005', '000005', 1, 120, 'N', 3.35)");
    objDBAdmin.CerrarBD(c);
    // The premises of the documents, by the name the customer database gives.
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    e.Ejecutar(cli,
               "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'LOCAL PRINCIPAL', 1), "
               "(2, 'LOCAL PLAYA', 1)");
    objDBAdmin.CerrarBD(cli);
}

QStringList Columna(frmDocumentosPendientes& d, int columna) {
    QStringList r;
    for (int i = 0; i < d.FilasVisibles(); ++i) r << d.DgdPendientes->model()->index(i, columna).data().toString();
    return r;
}

}  // namespace

class PruebaPendientes : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // Payments: documents with a balance in their own currency, a
    // liquidated one not among them (it owes nothing: settled, its
    // unconsumed part handed back); the other currency's balance is what a
    // payment in it may take at the day's rate (3.35: the soles factura's
    // 200.00 are US$ 59.70, as 59.71 would be credited S/ 200.03); the
    // balances handed over as the list gives them.
    void pago_data() { FilasMotores(); }
    void pago() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Documentos(e);
        nTipoCambio = 3.35;
        frmCajaFacturacionPagos w;
        frmDocumentosPendientesPago d;
        d.frmPadre = &w;
        d.tipoDoc = TipoDocumento::Factura;
        d.Cargar();
        QCOMPARE(d.windowTitle(), QString("Docs Pendientes de Pago"));
        QCOMPARE(Columna(d, 2), (QStringList{"000001", "000002"}));
        QCOMPARE(Columna(d, 4), (QStringList{"LOCAL PLAYA", "LOCAL PLAYA"}));
        QCOMPARE(Columna(d, 11), (QStringList{"200.00", "268.00"}));
        QCOMPARE(Columna(d, 12), (QStringList{"59.70", "80.00"}));
        QVERIFY(d.DgdPendientes->isColumnHidden(0) && d.DgdPendientes->isColumnHidden(6));
        d.SeleccionarFila(1);
        d.DgdPendientes_DblClick();
        QCOMPARE(w.P_NroDoc, QString("000002"));
        QCOMPARE(w.P_DscCliente, QString("EMPRESA DIANA SAC"));
        QCOMPARE(w.P_Moneda, QString("DOLARES"));
        QCOMPARE(w.P_MontoRestanteUSD, 80.0);
        QCOMPARE(w.lblNroDocumento2->text(), QString("000002"));
        QCOMPARE(w.lblSaldoSoles->text(), QString("268.00"));
    }

    // Liquidation: no void or liquidated document; the filter keeps the
    // names holding the text anywhere, a quote included, and an empty filter
    // shows all with the first current; a choice empties both lists.
    void liquidacion_data() { FilasMotores(); }
    void liquidacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Documentos(e);
        frmCajaFacturacionPagos w;
        new QTreeWidgetItem(w.lvwTX[1], QStringList{"9"});
        frmDocumentosPendientesLQ d;
        d.frmPadre = &w;
        d.tipoDoc = TipoDocumento::Factura;
        d.Cargar();
        QCOMPARE(Columna(d, 3), (QStringList{"000001", "000002", "000005"}));
        QCOMPARE(Columna(d, 5), (QStringList{"LOCAL PLAYA", "LOCAL PLAYA", "LOCAL PLAYA"}));
        QCOMPARE(Columna(d, 9), (QStringList{"SOLES", "DOLARES", "SOLES"}));
        d.txtCliente->setText("ana");
        QCOMPARE(Columna(d, 6), (QStringList{"COLEGIO SANTA ANA", "EMPRESA DIANA SAC"}));
        d.txtCliente->setText("o'");
        QCOMPARE(d.FilasVisibles(), 0);
        d.txtCliente->clear();
        QCOMPARE(d.FilasVisibles(), 3);
        QCOMPARE(d.DgdPendientes->currentIndex().row(), 0);
        d.SeleccionarFila(2);
        d.DgdPendientes_DblClick();
        QCOMPARE(w.txtTXL[0]->text(), QString("5"));
        QCOMPARE(w.lvwTX[1]->topLevelItemCount(), 0);

        // A filter that hides every row: the double-click closes, nothing handed.
        w.txtTXL[0]->clear();
        frmDocumentosPendientesLQ vacia;
        vacia.frmPadre = &w;
        vacia.tipoDoc = TipoDocumento::Boleta;
        vacia.Cargar();
        vacia.DgdPendientes_DblClick();
        QVERIFY(w.txtTXL[0]->text().isEmpty());
    }

    // Consumption: valid documents not liquidated; the choice fills the NC_
    // fields and the tab's labels.
    void notaConsumo_data() { FilasMotores(); }
    void notaConsumo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Documentos(e);
        frmCajaFacturacionPagos w;
        frmDocumentosPendientesNC d;
        d.frmPadre = &w;
        d.tipoDoc = TipoDocumento::Factura;
        d.Cargar();
        QCOMPARE(Columna(d, 4), (QStringList{"000001", "000002", "000005"}));
        d.txtCliente->setText("NORTE");
        QCOMPARE(d.FilasVisibles(), 1);
        d.DgdPendientes_DblClick();
        QCOMPARE(w.NC_cCodVta, QString("5"));
        QCOMPARE(w.NC_DscCliente, QString("BANCO DEL NORTE"));
        QCOMPARE(w.NC_DscTipoCredito, QString("COLEGIOS"));
        QCOMPARE(w.NC_TotVta, 120.0);
        QCOMPARE(w.NC_FecEmision, QString("01/12/2026"));
        QCOMPARE(w.lblClienteNC->text(), QString("BANCO DEL NORTE"));
        QCOMPARE(w.NC_DscLocal, QString("LOCAL PLAYA"));
    }

    // Another program stored at the head office a factura and a payment
    // whose numbers carry letters ("F-0007"): each picker still lists the
    // station's documents with their balances, the foreign one beside them,
    // and the cashier reads no failure.
    void numeroConLetras_data() { FilasMotores(); }
    void numeroConLetras() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Documentos(e);
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, IdLocal, DscCliente, "
                        "TotVta, TotVtaUSD, cCodMoneda, fechaemision, bLiquidado) VALUES (6, '01', '005', 'F-0007', "
                        "'05', 2, 'OTRO PROGRAMA', 90, 27, 'N', ?, 0)",
                        {QDate(2026, 12, 1)});
        nTipoCambio = 3.35;  // the day's: the dollar factura's soles at it
        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, Monto, "
                        "Moneda, nTipoCambio) VALUES ('PA1', 'F-0007', '01', '005', 'F-0007', 1, 10, 'N', 3.35)");
        frmDocumentosPendientesPago pago;
        frmDocumentosPendientesNC nc;
        frmDocumentosPendientesLQ lq;
        // Each list: its column of numbers, a column of its own, and the
        // station's documents in its order as the other tests find them (the
        // liquidated 000004 owes nothing and is not offered to pay).
        const struct {
            frmDocumentosPendientes* d;
            int numero, columna;
            QStringList propios;
        } listas[] = {{&pago, 2, 11, {"000001:200.00", "000002:268.00"}},
                      {&nc, 4, 8, {"000001:COLEGIO SANTA ANA", "000002:EMPRESA DIANA SAC", "000005:BANCO DEL NORTE"}},
                      {&lq, 3, 9, {"000001:SOLES", "000002:DOLARES", "000005:SOLES"}}};
        for (const auto& l : listas) {
            l.d->tipoDoc = TipoDocumento::Factura;
            l.d->Cargar();
            const QStringList numeros = Columna(*l.d, l.numero), valores = Columna(*l.d, l.columna);
            QStringList propios;
            for (int i = 0; i < numeros.size(); ++i)
                if (numeros[i] != "F-0007") propios << numeros[i] + ":" + valores[i];
            QCOMPARE(propios, l.propios);
            QVERIFY(numeros.contains("F-0007"));
        }
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
    }
};

QTEST_MAIN(PruebaPendientes)
#include "test_pendientes.moc"
