// The stock listing printed from the head office's balances (the stand-in
// usp_Log_Saldos over MovimientoAlmacen) on both engines.
#include <QTest>

#include "Prueba.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "reports/other/ReporteStock.h"
#include "ui/Avisos.h"

namespace {

// The station together with a head-office connection of its own, kept open so that a test can
// change the central tables between two listings. Members are destroyed in reverse order, so the
// connection goes before the station.
struct Stock {
    EstacionPrueba e;
    Conexion central;
    bool Preparar(Motor motor) {
        // The order counts: the central databases have to exist before the connection to one of
        // them is tried, and a failure of either stops the preparation.
        if (!e.CrearCentrales(motor) || !objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
        sAlmacen = "A1";
        e.Ejecutar(central, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('A1', 'ALMACEN CENTRAL')");
        e.Ejecutar(central, "INSERT INTO UnidadMedida (cUndmedid, vDscCrta) VALUES ('U', 'UNIDAD'), ('K', 'KG')");
        e.Ejecutar(central,
                   "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida) VALUES "
                   "('000001', 'FICHA DE JUEGO', 'U'), ('000002', 'GASEOSA PERSONAL DE 500 ML', 'K'), "
                   "('000003', 'PELUCHE', 'U')");
        const auto Mov = [&](const char* almacen, const char* articulo, QDateTime fecha, double ingreso,
                             double salida) {
            e.Ejecutar(central,
                       "INSERT INTO MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha, nIngreso, nSalida) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {almacen, articulo, fecha, ingreso, salida});
        };
        // Run on 31/03/2027 10:30: the period starts on 28/02/2027.
        e.reloj.ahora = QDateTime(QDate(2027, 3, 31), QTime(10, 30));
        // Article 000001 opens with these 10 and loses 4 inside the period, which leaves the 6
        // expected. The 50 of warehouse B9 would make it 56 if the warehouse were ignored.
        Mov("A1", "000001", QDateTime(QDate(2027, 1, 5), QTime(9, 0)), 10, 0);
        Mov("A1", "000001", QDateTime(QDate(2027, 2, 28), QTime(0, 0)), 0, 4);    // first day of the period
        Mov("A1", "000002", QDateTime(QDate(2027, 2, 27), QTime(23, 59)), 3, 3);  // before: opening 0
        // Later than the 10:30 of the run and still counted: 0 - 5 = -5, so a negative balance is
        // listed as it is.
        Mov("A1", "000002", QDateTime(QDate(2027, 3, 31), QTime(18, 0)), 0, 5);   // the last day counts whole
        Mov("A1", "000003", QDateTime(QDate(2027, 4, 1), QTime(0, 0)), 9, 0);     // after the period
        Mov("B9", "000001", QDateTime(QDate(2027, 3, 1), QTime(0, 0)), 50, 0);    // another warehouse
        // Heading lines are centred in 40 columns: 20 characters get (40 - 20) / 2 = 10 blanks in
        // front. The 50 characters of the other text leave no room to centre, and the line of
        // blanks between them is not printed at all.
        const QString veinte = QString(20, 'V');
        const QString cincuenta = "ABCDE" + QString(45, 'C');
        e.Ejecutar(cnnLocal,
                   "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES "
                   "(1, ?), (2, '   '), (3, ?)",
                   {veinte, cincuenta});
        return true;
    }
};

}  // namespace

// One test follows the listing from the central tables to the printed lines and then through its
// failures; the other checks the date calculation alone, without a database.
class TestStock : public QObject {
    Q_OBJECT
private slots:
    // Gives listado one row per engine. Each run prepares a new Stock, which it needs because the
    // test empties tables as it goes.
    void listado_data() { FilasMotores(); }
    void listado() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Stock s;
        QVERIFY(s.Preparar(motor));
        Desenlace d = ImprimirListadoSaldos();
        QVERIFY(d.Grabado());
        QVERIFY(d.avisos.isEmpty());
        QVERIFY(s.e.mensajes.mostrados.isEmpty());
        QCOMPARE(s.e.impresion.impresos.size(), 1);
        const auto& impreso = s.e.impresion.impresos[0];
        QCOMPARE(impreso.impresora, QString("TICKETERA"));
        QCOMPARE(impreso.fuente, QString("Courier New"));
        QCOMPARE(impreso.puntos, 8);
        const QString raya(39, '-');
        // Descriptions are cut to 16 characters and units to three, so "UNIDAD" becomes "UNI".
        // Article 000003 has no line, as its only movement falls after the period.
        const QStringList esperado{QString(10, ' ') + QString(20, 'V'),
                                   "ABCDE" + QString(45, 'C'),  // longer than 40: whole
                                   raya,
                                   "          LISTADO DE SALDOS",
                                   raya,
                                   "Fecha Inicio: 28/02/2027 10:30:00",
                                   "Fecha Fin   : 31/03/2027 10:30:00",
                                   "Almacen     : ALMACEN CENTRAL",
                                   "",
                                   "Codigo      Descripcion    UM  Cantidad",
                                   "000001  FICHA DE JUEGO    UNI  6",
                                   "000002  GASEOSA PERSONAL  KG  -5",
                                   raya,
                                   " ",
                                   " "};
        QCOMPARE(impreso.lineas, esperado);

        // A warehouse unknown at the head office still prints, with an
        // empty name; no balances: only the notice.
        s.e.Ejecutar(s.central, "DELETE FROM Almacen");
        QVERIFY(ImprimirListadoSaldos().Grabado());
        QCOMPARE(s.e.impresion.impresos[1].lineas[7], QString("Almacen     : "));
        // The balances come from the movements, so without them there is nothing to list: the call
        // reports no success and the count of printed documents stays at 2.
        s.e.Ejecutar(s.central, "DELETE FROM MovimientoAlmacen");
        d = ImprimirListadoSaldos();
        QVERIFY(!d.Grabado());
        QCOMPARE(d.Texto(), QString("No existen datos para su consulta."));
        QCOMPARE(s.e.impresion.impresos.size(), 2);

        // The head office unreachable: nothing printed, one notice in the
        // outage keeper's words (the head office away, what to do), and,
        // asked again, that it still does not answer; the keeper owes
        // nothing besides it.
        objDBAdmin.CerrarBD(cnnLogistica);
        // The shared connection was closed just above, so the listing has to connect again, now
        // with a string that leads to no server.
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, s.e.carpeta());
        // The first pass meets the outage and the second finds it still there, hence the two
        // texts. The messages are cleared each time so that the count of one applies to a single
        // pass.
        for (int vez = 0; vez < 2; ++vez) {
            s.e.mensajes.Limpiar();
            Mostrar(ImprimirListadoSaldos());
            QCOMPARE(s.e.mensajes.mostrados.size(), 1);
            const QString aviso = s.e.mensajes.Ultimo();
            QVERIFY2(aviso.startsWith(QString::fromUtf8("No se imprimió el listado de saldos.\n") +
                                      (vez == 0 ? TextoSinConexionCentral(motor) : "La central sigue sin responder.")),
                     qPrintable(aviso));
        }
        QCOMPARE(s.e.impresion.impresos.size(), 2);
    }

    // The period: one calendar month back, clamped to the shorter month.
    void periodo() {
        // 31 March falls back to the 28th, or in the leap year 2028 from the 30th to the 29th, and
        // 15 January crosses into the previous year. The time of day, 08:05 here, must come
        // through unchanged.
        const struct {
            QDate fin, inicio;
        } casos[] = {{QDate(2027, 3, 31), QDate(2027, 2, 28)},
                     {QDate(2028, 3, 30), QDate(2028, 2, 29)},
                     {QDate(2027, 1, 15), QDate(2026, 12, 15)}};
        for (const auto& c : casos)
            QCOMPARE(InicioPeriodoSaldos(QDateTime(c.fin, QTime(8, 5))), QDateTime(c.inicio, QTime(8, 5)));
    }
};

QTEST_MAIN(TestStock)
#include "test_stock.moc"
