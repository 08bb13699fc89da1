// A quick-register card sale killed right after each of its writes (child
// process), on both customer-database engines, with the customer database
// answering and with it gone once the sale is stored. After each kill the
// station is restarted (its points upload runs) and sells again; the
// invariants: the sale is wholly stored or wholly absent, no paper carries a
// number that was not stored, no number goes to two sales, the points reach
// the customer database exactly once, the files are sound.
#include <QDir>
#include <QFile>
#include <QTest>

#include "Caida.h"
#include "ComoFormulario.h"
#include "GrabacionRapida.h"
#include "Prueba.h"
#include "app/Inicio.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "registers/quick/GrabacionVentaRapida.h"

namespace {

const QString kFuera = QStringLiteral("fuera");

QString Puerto(const EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("puerto.bin"); }

// A station on an engine with the numbering row at 122 and the card 1234 of
// the customer 5 (type 1, 10 points) at premises 1.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    grabacion_rapida::PonerValores();
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, cTranCode, nPuntCant, iTipo) "
               "VALUES (5, 1, 'PEREZ', 'LUIS', 1, 10, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dCaduDate, IdLocal) "
               "VALUES (5, '00001234', 1, '2030-01-01', 1)");
    objDBAdmin.CerrarBD(cli);
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'S', PRINTER = 'EPSON', PuertoPrinter = ?", {Puerto(e)});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES ('02', 0, 122, 'B01', '', '2026-12-01', '')");
    return true;
}

// A cash sale of 23.50 soles on the card 1234: two lines and the payment row.
bool Vender(int* numero = nullptr) {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = VentaCash;
    for (const auto& [codigo, desc, cantidad, precio] :
         {std::tuple{101, "GASEOSA", 2, 3.50}, std::tuple{102, "POLLO", 1, 16.50}}) {
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = codigo;
        d.sProdDesc = desc;
        d.nCantidad = cantidad;
        d.nPrecio = Soles::DeDecimal(precio);
        d.servicio = Servicio::No;
        v.aDetalle << d;
    }
    Pago pago;
    const PantallaVentaRapida pantalla{"", "1", "1234", "1", "", 1, "PEREZ LUIS"};
    GrabacionVentaRapida g(v, pantalla, pago);
    const bool ok = GrabarComoFormulario(g);
    if (numero) *numero = int(g.documento.nNumero);
    return ok;
}

}  // namespace

class TestCaidaVentaRapida : public QObject {
    Q_OBJECT
private slots:
    // The operation of the child: one card sale. With "fuera", the customer
    // database goes away once the sale is stored (before the drawer and the
    // ticket), so its points stay queued.
    void ventaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        grabacion_rapida::PonerValores();
        if (Caida::Parametro(kFuera) == "1") {
            const QString ausente = ServidorPrueba::CadenaSinServidor(
                sConnectStringCliente.contains("QPSQL") ? Motor::PostgreSQL : Motor::SQLite, e.carpeta());
            e.impresion.alImprimir = [ausente] { sConnectStringCliente = ausente; };
        }
        QVERIFY(Vender());
    }

    void ventaCortada_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<bool>("fuera");
        QTest::newRow("sqlite en linea") << int(Motor::SQLite) << false;
        QTest::newRow("sqlite fuera de linea") << int(Motor::SQLite) << true;
        QTest::newRow("postgresql en linea") << int(Motor::PostgreSQL) << false;
        QTest::newRow("postgresql fuera de linea") << int(Motor::PostgreSQL) << true;
    }

    void ventaCortada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(bool, fuera);
        std::unique_ptr<EstacionPrueba> e;
        auto preparar = [&](int) {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            QVERIFY(Preparar(*e, motor));
        };
        auto comprobar = [&](int, Caida::Fin fin) {
            EstacionPrueba& est = *e;
            QCOMPARE(est.Valor(cnnLocal, "PRAGMA integrity_check").toString(), QString("ok"));
            // Wholly stored or wholly absent.
            const int filas = est.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt();
            QVERIFY2(filas == 0 || filas == 3, qPrintable(QString::number(filas)));
            const bool grabada = filas == 3;
            QCOMPARE(est.Columna(cnnLocal, "SELECT DISTINCT cDocCodigo FROM Operacion"),
                     grabada ? QStringList{"123"} : QStringList{});
            QCOMPARE(est.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(),
                     grabada ? 123 : 122);
            QCOMPARE(est.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), grabada ? 1 : 0);
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), grabada ? 1 : 0);
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM UltimoTicket").toInt(), grabada ? 1 : 0);
            // Paper only for a stored sale, with its number.
            const QByteArray papel = Leer(Puerto(est));
            if (!grabada) {
                QVERIFY(papel.isEmpty());
                QVERIFY(!QFile::exists(QDir(est.carpetaTrabajo()).filePath("1.prn")));
            } else if (!papel.isEmpty()) {
                QVERIFY(papel.contains(" TK NRO: B01-000123 NS:MQ0001"));
                QVERIFY(papel.contains(" UD. ACUMULO: 2 PUNTOS"));
            }
            if (fin == Caida::Fin::Terminada) {
                QVERIFY(grabada && !papel.isEmpty());
                QCOMPARE(est.Valor(cnnLocal, "SELECT cSincroFlag FROM Acumulacion_Punto").toInt(), fuera ? 0 : 1);
            }

            // Restarted: the start-up's upload sends what is queued, once.
            SincronizarPuntosInicio();
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
            Conexion cli;
            QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
            QCOMPARE(est.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cDocCodigo = 123").toInt(),
                     grabada ? 1 : 0);
            QCOMPARE(est.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 5").toInt(), grabada ? 12 : 10);
            if (motor == Motor::SQLite) QCOMPARE(est.Valor(cli, "PRAGMA integrity_check").toString(), QString("ok"));
            objDBAdmin.CerrarBD(cli);

            // The next sale takes the next number; no number has two sales.
            int numero = 0;
            QVERIFY(Vender(&numero));
            QCOMPARE(numero, grabada ? 124 : 123);
            QCOMPARE(est.Valor(cnnLocal,
                               "SELECT COUNT(*) FROM (SELECT cDocCodigo FROM Operacion GROUP BY cDocCodigo "
                               "HAVING COUNT(DISTINCT cOperCode) > 1) AS t")
                         .toInt(),
                     0);
        };
        int muertes = 0;
        QVERIFY(Caida::Recorrer("ventaHija", preparar, comprobar, {{kFuera, fuera ? "1" : "0"}}, &muertes));
        // Every write of the sale and of its delivery was a kill point.
        QVERIFY2(muertes >= (fuera ? 9 : 13), qPrintable(QString::number(muertes)));
    }
};

QTEST_MAIN(TestCaidaVentaRapida)
#include "test_caidaventarapida.moc"
