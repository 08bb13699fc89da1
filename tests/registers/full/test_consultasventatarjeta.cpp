// What a card sale asks and writes, statement by statement, with the head
// office and the customer database on PostgreSQL: the quick and the full
// register's recordings against the least they need (the card looked up
// once, the number checked once, the points row numbered without asking
// again), and the points they leave checked against what the sales earned.
#include <QDir>
#include <QTest>

#include "ComoFormulario.h"
#include "Prueba.h"
#include "SentenciasVentaTarjeta.h"
#include "VentaFullPrueba.h"
#include "VentaRapidaPrueba.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/quick/GrabacionVentaRapida.h"

namespace {

// One card sale of 25.00 (one line, paid in cash) on the register's own
// recording class.
bool Vender(bool bRapida) {
    if (bRapida) {
        VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{11, "PRODUCTO 1", 10, 2.5}});
        Pago pago;
        GrabacionVentaRapida g(v, PantallaVentaRapida{"", "10", "1", "1", "", 1, "PEREZ ANA"}, pago);
        return GrabarComoFormulario(g);
    }
    FilasVentaFull f;
    PantallaVentaFull p;
    Medicion::LlenarVentaFull(1, f, p);
    f.Fijar(0, FilasVentaFull::ColCantidad, "10");
    TotalesVentaFull t;
    t.tipo = TipoOperacion::Efectivo;
    t.CalculaTotales(f);
    p.TomarTotales(t, f);
    p.txtTarjeta = "1";
    p.txtLocal = "1";
    p.nIdClienteLocal = 1;
    GrabacionVentaFull g(p);
    return GrabarComoFormulario(g);
}

}  // namespace

class TestConsultasVentaTarjeta : public QObject {
    Q_OBJECT
private slots:
    void init() { objDBAdmin.AnotarSentencias(nullptr); }

    void laVentaPreguntaUnaVez_data() {
        QTest::addColumn<bool>("rapida");
        QTest::newRow("caja rápida") << true;
        QTest::newRow("caja completa") << false;
    }
    // Three sales on one card whose customer holds three points rows from
    // another till: every sale makes exactly the least statements; each
    // earns 2 points, numbered after the customer's highest row there and
    // here, delivered at once.
    void laVentaPreguntaUnaVez() {
        QFETCH(bool, rapida);
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::PostgreSQL));
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant, "
                   "cTranCode) VALUES (1, 1, 'PEREZ', 'ANA', 1, 100, 0, 1)");
        e.Ejecutar(cli,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dCaduDate) "
                   "VALUES (1, '00000001', 1, 1, '2099-12-31')");
        for (int fila = 1; fila <= 3; ++fila)
            e.Ejecutar(cli,
                       "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nPuntCant, IdLocal, "
                       "cCajaCodi, nAcumLocal, nClaveEnvio) VALUES (1, ?, '00000001', 0, 1, '09', ?, ?)",
                       {fila, fila, fila});
        sCaja = "03";
        sTurno = "1";
        sAlmacen = "01";
        sUsuario = "cajero";
        sPorcServ = "10";
        nIGV = 0.18;
        nTipoCambio = 3.0;
        nPuntImpo = 10;
        nPuntCant = 1;
        nFlagCortaPapel = 1;
        sImpresora = "TICKETERA";
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?",
                   {QDir(e.carpetaTrabajo()).filePath("puerto.bin")});
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, "
                   "dUltAct, observacion) VALUES ('02', 0, 0, 'B01', '', '2026-12-01', '')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, cSincroFlag) "
                   "VALUES (1, 1, 'PEREZ', 'ANA', 100, 1)");

        for (int venta = 1; venta <= 3; ++venta) {
            QList<clsDBAdmin::SentenciaEjecutada> notas;
            objDBAdmin.AnotarSentencias(&notas);
            const bool grabada = Vender(rapida);
            objDBAdmin.AnotarSentencias(nullptr);
            QVERIFY(grabada);
            const QStringList hechas = Medicion::ResumenSentencias(notas);
            const QStringList minimo = Medicion::MinimoVentaTarjeta(rapida, 1, Motor::PostgreSQL);
            int i = 0;
            while (i < hechas.size() && i < minimo.size() && hechas[i] == minimo[i]) ++i;
            QVERIFY2(hechas == minimo,
                     qPrintable(QString("venta %1, paso %2 de %3 (mínimo %4):\n  %5\nen lugar de:\n  %6")
                                    .arg(venta)
                                    .arg(i + 1)
                                    .arg(hechas.size())
                                    .arg(minimo.size())
                                    .arg(hechas.mid(i, 4).join("\n  "), minimo.mid(i, 4).join("\n  "))));
        }
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cAcumCode || ':' || nPuntCant || ':' || cSincroFlag FROM "
                           "Acumulacion_Punto ORDER BY nAcumLocal"),
                 (QStringList{"4:2:1", "5:2:1", "6:2:1"}));
        QCOMPARE(e.Columna(cli,
                           "SELECT cAcumCode || ':' || nPuntCant || ':' || cCajaCodi || ':' || cDocCodigo FROM "
                           "Acumulacion_Punto WHERE cCajaCodi = '03' ORDER BY cAcumCode"),
                 (QStringList{"4:2:03:1", "5:2:03:2", "6:2:03:3"}));
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 106);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nPuntCant || ':' || cSincroFlag FROM Cliente").toString(), QString("106:1"));
        objDBAdmin.CerrarBD(cli);
    }
};

QTEST_MAIN(TestConsultasVentaTarjeta)
#include "test_consultasventatarjeta.moc"
