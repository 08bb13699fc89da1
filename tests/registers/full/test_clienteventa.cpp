// The one customer of a card sale, on both registers: the premises in the
// box when the sale is stored decides it for the rows, the points and the
// ticket (the real forms, the premises corrected with Tab after the card's
// look-up); and the balance the ticket prints is the one the customer holds
// once the sale's delivery is through, after an outage too (checked against
// the customer database and a ledger of what the test did).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include "ComoFormulario.h"
#include "ControlPrueba.h"
#include "Prueba.h"
#include "VentaFullPrueba.h"
#include "VentaRapidaPrueba.h"
#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "loyalty/ExtornoPuntos.h"
#include "loyalty/ServicioPuntos.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/full/frmCajaRegistradoraFull.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/frmCajaRegistradora.h"

namespace {

using C = FilasVentaFull;

// Card 00000012 is PEREZ ANA's (100 points) at premises 1 and RIOS LUIS's
// (40 points) at premises 2; ten soles earn a point. Sales print to a port
// that is a file of the work folder; product 12 costs 10.00 and sits on the
// quick register's F1.
void Estacion(EstacionPrueba& e) {
    QVERIFY(CajaAbierta(e));
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    e.Ejecutar(cli, "INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES (1, 'INSCRIPCION')");
    e.Ejecutar(cli, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'SUR', 1), (2, 'NORTE', 1)");
    for (const auto& [local, apellido, nombre, puntos] :
         {std::tuple{1, "PEREZ", "ANA", 100}, std::tuple{2, "RIOS", "LUIS", 40}}) {
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, cTranCode, iTipo, nPuntCant, "
                   "nTickCant) VALUES (12, ?, ?, ?, 1, 1, ?, 0)",
                   {local, apellido, nombre, puntos});
        e.Ejecutar(cli,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, IdLocal) "
                   "VALUES (12, '00000012', 1, '2025-01-01', '2030-01-01', ?)",
                   {local});
    }
    objDBAdmin.CerrarBD(cli);
    nPuntImpo = 10;
    nPuntCant = 1;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?",
               {QDir(e.carpetaTrabajo()).filePath("puerto.bin")});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cFlagCanje) VALUES ('01', 12, 'GASEOSA', 'GASEOSA', 10, 1, 1, 1)");
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 12 WHERE cTeclCode = 1");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES ('02', 0, 40, 'B01', '', '2026-12-01', '')");
    // A server back is tried at once.
    UsarPausaReintento(0);
}

// A customer's balance at the customer database.
int Saldo(EstacionPrueba& e, int local) {
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return -1;
    const int saldo =
        e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12 AND IdLocal = ?", {local}).toInt();
    objDBAdmin.CerrarBD(cli);
    return saldo;
}

// The balance a ticket prints ("TIENE ACUMULADO"), -1 when it prints none.
int SaldoImpreso(const QString& ticket) {
    static const QRegularExpression re(QStringLiteral("TIENE ACUMULADO: (-?\\d+) PUNTOS"));
    const auto m = re.match(ticket);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QWidget* Foco(QWidget* ventana) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : ventana;
}

// Types into a box and leaves it with Tab, as a cashier corrects it.
void CorregirConTab(QLineEdit* caja, const QString& texto) {
    caja->setFocus();
    caja->selectAll();
    QTest::keyClicks(caja, texto);
    QTest::keyClick(caja, Qt::Key_Tab);
}

// A card sale of `soles` (whole tens) paid in cash on a register's own
// recording, card 12 at premises 1: the ticket's text, empty when it was not
// stored.
QString Vender(bool bRapida, int soles) {
    if (bRapida) {
        VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{12, "GASEOSA", soles / 10, 10.0}});
        Pago pago;
        GrabacionVentaRapida g(v, PantallaVentaRapida{"", QString::number(soles / 10), "12", "1", "", 1, ""}, pago);
        return GrabarComoFormulario(g) ? g.sTexto : QString();
    }
    FilasVentaFull f;
    PantallaVentaFull p;
    Medicion::LlenarVentaFull(1, f, p);
    f.Fijar(0, C::ColCodigo, "000012");
    f.Fijar(0, C::ColCantidad, QString::number(soles / 10));
    f.Fijar(0, C::ColPrecio, "10.00");
    TotalesVentaFull t;
    t.tipo = TipoOperacion::Efectivo;
    t.CalculaTotales(f);
    p.TomarTotales(t, f);
    p.txtTarjeta = "12";
    p.txtLocal = "1";
    p.nIdClienteLocal = 1;
    GrabacionVentaFull g(p);
    return GrabarComoFormulario(g) ? g.sTexto : QString();
}

}  // namespace

class TestClienteVenta : public QObject {
    Q_OBJECT
private slots:
    // Card 12 looked up at premises 2 (RIOS LUIS), the premises then
    // corrected to 1 with Tab and the sale stored: its rows, its points and
    // its ticket are PEREZ ANA's, the customer of premises 1; LUIS keeps
    // his points. The ticket's balance is ANA's at the customer database.
    void localCorregidoConTab_data() {
        QTest::addColumn<bool>("rapida");
        QTest::newRow("caja rápida") << true;
        QTest::newRow("caja completa") << false;
    }
    void localCorregidoConTab() {
        QFETCH(bool, rapida);
        EstacionPrueba e;
        Estacion(e);
        if (rapida) {
            frmCajaRegistradora f;
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            f.txtTarjeta->setFocus();
            QTest::keyClicks(f.txtTarjeta, "12");
            f.txtLocal->setFocus();
            QTest::keyClicks(f.txtLocal, "2");
            QTest::keyClick(f.txtLocal, Qt::Key_Return);
            QCOMPARE(f.txtCliente->text(), QString("00000012 - RIOS LUIS"));
            CorregirConTab(f.txtLocal, "1");
            QTest::keyClick(&f, Qt::Key_F1);
            f.iTipoVenta = VentaCash;
            QTest::keyClick(Foco(&f), Qt::Key_Return, Qt::ControlModifier);
            QVERIFY2(!f.bVentaIniciada, qPrintable(e.mensajes.Textos().join("\n")));
        } else {
            frmCajaRegistradoraFull f;
            f.Inicio();
            f.show();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            auto* tarjeta = Control<QLineEdit>(&f, "txtTarjeta");
            auto* local = Control<QLineEdit>(&f, "txtLocal");
            tarjeta->setFocus();
            QTest::keyClicks(tarjeta, "12");
            local->setFocus();
            QTest::keyClicks(local, "2");
            QTest::keyClick(local, Qt::Key_Return);
            QCOMPARE(Control<QLineEdit>(&f, "txtNombres")->text(), QString("RIOS LUIS"));
            CorregirConTab(local, "1");
            auto* grilla = Control<QTableView>(&f, "TDBGrid1");
            grilla->setFocus();
            grilla->setCurrentIndex(f.Filas().index(0, C::ColCodigo));
            QTest::keyClick(grilla, '1');
            QTest::keyClicks(Foco(&f), "2");
            QTest::keyClick(Foco(&f), Qt::Key_Return);
            QCoreApplication::processEvents();
            auto* efectivo = Control<QLineEdit>(&f, "txtEfectivoSoles");
            efectivo->setFocus();
            QCoreApplication::processEvents();
            QTest::keyClicks(Foco(&f), "10");
            QTest::keyClick(Foco(&f), Qt::Key_Tab);
            grilla->setFocus();
            QTest::keyClick(grilla, Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(Control<QLineEdit>(&f, "txtSoles")->text(), QString("0.00"));
        }
        QCOMPARE(e.mensajes.Textos(), QStringList());

        QCOMPARE(e.Columna(cnnLocal, "SELECT DISTINCT IdLocal FROM Operacion"), QStringList{"1"});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cClieCode || '/' || IdLocal || '/' || nPuntCant || '/' || cSincroFlag "
                           "FROM Acumulacion_Punto"),
                 QStringList{"12/1/1/1"});
        QCOMPARE(Saldo(e, 1), 101);
        QCOMPARE(Saldo(e, 2), 40);
        const QString ticket = QString::fromLatin1(Leer(QDir(e.carpetaTrabajo()).filePath("puerto.bin")));
        QVERIFY2(ticket.contains("\r\n NOMBRE: PEREZ ANA\r\n"), qPrintable(ticket));
        QVERIFY(!ticket.contains("RIOS"));
        QCOMPARE(SaldoImpreso(ticket), Saldo(e, 1));
    }

    // After an outage the next card sale's ticket prints the balance the
    // customer holds once that sale has delivered what was owed: points of
    // sales made during the outage, a void's reversal, a row the customer
    // database took from a delivery cut before its mark. The customer
    // database's balance after the sale, and a ledger of what the test did,
    // both equal the printed one.
    void saldoTrasUnaCaida_data() {
        QTest::addColumn<bool>("rapida");
        QTest::addColumn<QString>("caso");
        for (const bool rapida : {true, false})
            for (const char* caso : {"puntos pendientes", "extorno pendiente", "entregado sin marca"})
                QTest::addRow("%s, %s", rapida ? "rápida" : "completa", caso) << rapida << QString(caso);
    }
    void saldoTrasUnaCaida() {
        QFETCH(bool, rapida);
        QFETCH(QString, caso);
        EstacionPrueba e;
        Estacion(e);
        int libro = 100;  // ANA's balance as the test's sales and voids make it

        if (caso == "extorno pendiente") {
            // A sale delivered at once, voided while the customer database
            // is away: its reversal is owed.
            QVERIFY(!Vender(rapida, 50).isEmpty());
            libro += 5;
            QCOMPARE(Saldo(e, 1), libro);
            ServidorPrueba::Cortar(sConnectStringCliente, true);
            Recordset rs;
            QVERIFY(objDBAdmin.EjecutarConsulta(
                cnnLocal, "SELECT cDocTipo, cDocSerie, cDocCodigo FROM Operacion ORDER BY cOperID", rs));
            TransaccionLocal t;
            QVERIFY(RegistrarExtornoPuntos("00000012", "1", ValidaNulo(rs["cDocTipo"]), ValidaNulo(rs["cDocSerie"]),
                                           rs["cDocCodigo"].toLongLong(), 999, e.reloj.ahora));
            QVERIFY(t.Confirmar());
            libro -= 5;
        } else {
            // A sale while the customer database is away: its points queued.
            ServidorPrueba::Cortar(sConnectStringCliente, true);
            QVERIFY(!Vender(rapida, 50).isEmpty());
            libro += 5;
        }
        ServidorPrueba::Cortar(sConnectStringCliente, false);
        if (caso == "entregado sin marca") {
            // Delivered, and the mark here lost with the power.
            QCOMPARE(EntregarPuntosPendientes().estado, EntregaPuntos::Entregado);
            e.Ejecutar(cnnLocal, "UPDATE Acumulacion_Punto SET cSincroFlag = 0");
            QCOMPARE(Saldo(e, 1), libro);
        } else {
            QCOMPARE(Saldo(e, 1), 100 + (caso == "extorno pendiente" ? 5 : 0));
        }

        const QString ticket = Vender(rapida, 50);
        QVERIFY(!ticket.isEmpty());
        libro += 5;
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
        QCOMPARE(Saldo(e, 1), libro);
        QVERIFY2(ticket.contains(" UD. ACUMULO: 5 PUNTOS\r\n"), qPrintable(ticket));
        QCOMPARE(SaldoImpreso(ticket), libro);
    }
};

QTEST_MAIN(TestClienteVenta)
#include "test_clienteventa.moc"
