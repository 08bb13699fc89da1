// Numbering of the advance-sale documents: the consumption note's counter
// '11' against the stored notes, and the invoices' shared counter '02'
// against the head office and the register's documents, with the
// correction's message and log file.
#include <QDir>
#include <QFile>
#include <QTest>

#include "Prueba.h"
#include "advance_sales/NumeracionVentaFutura.h"
#include "advance_sales/PasosVentaFutura.h"
#include "core/Globales.h"
#include "registers/quick/Numeracion.h"
#include "ui/Avisos.h"

namespace {

QString LeerLog(EstacionPrueba& e, const QString& nombre) {
    QFile f(QDir(e.carpetaTrabajo()).filePath(nombre));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Contador(EstacionPrueba& e, const QString& tipo, int numero, const QString& serie) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES (?, 0, ?, ?, '', '2026-12-01', '')",
               {tipo, numero, serie});
}

}  // namespace

class PruebaNumeracionVentaFutura : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    void notaDeConsumo_data() {
        QTest::addColumn<int>("contador");  // -1: no row
        QTest::addColumn<int>("maximo");    // 0: no stored note
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("log");
        QTest::newRow("primera nota") << -1 << 0 << 1 << "";
        QTest::newRow("al dia") << 7 << 7 << 8 << "";
        QTest::newRow("atrasado") << 7 << 9 << 10 << "Error_Full_1118.log";
        // Notes 4 to 7 were issued (moved to history since): not again.
        QTest::newRow("adelantado") << 7 << 3 << 8 << "";
        QTest::newRow("sin notas guardadas") << 7 << 0 << 8 << "";
    }
    void notaDeConsumo() {
        QFETCH(int, contador);
        QFETCH(int, maximo);
        QFETCH(int, numero);
        QFETCH(QString, log);
        EstacionPrueba e;
        if (contador >= 0) Contador(e, "11", contador, "NC1");
        if (maximo > 0)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo) "
                       "VALUES (1, 21, '11', 'NC1', ?)",
                       {maximo});
        QString sLog;
        Desenlace avisos = Desenlace::Si();
        const auto n = NumerarNotaConsumo(sLog, avisos);
        // Nothing told from inside: the recording's form shows its outcome.
        QVERIFY(e.mensajes.mostrados.isEmpty());
        Mostrar(avisos);
        QVERIFY(n);
        QVERIFY(n->tipo == TipoDocumento::NotaConsumo);
        QCOMPARE(n->sSerie, QString("NC1"));
        QCOMPARE(n->nNumero, numero);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cSerieDoc || ':' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '11'")
                     .toString(),
                 "NC1:" + QString::number(numero));
        if (log.isEmpty()) {
            QVERIFY(e.mensajes.mostrados.isEmpty());
        } else {
            QCOMPARE(e.mensajes.Ultimo(),
                     "Ocurrio un error en la numeración, se asignará el " + QString::number(numero) + " al documento ");
            QVERIFY(LeerLog(e, log).startsWith("Codigo generado 8\rNuevo Codigo " + QString::number(numero) + "\r"));
        }
    }

    // Boleta: head-office maximum 12, the register's 15, counter 13 → 16.
    // A new till's first factura creates row '02' with its series, which
    // the next boleta reads. Another till's invoices at the head office
    // (its own series) move nothing.
    void facturasYBoletas() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        sCaja = "05";
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        QString sLog;
        ContadorAnterior anterior;
        Desenlace avisos = Desenlace::Si();
        const auto primera = NumerarFacturaVentaFutura(TipoDocumento::Factura, central, sLog, avisos, &anterior);
        QVERIFY(primera);
        QCOMPARE(primera->Texto(), QString("005-000001"));
        QVERIFY(primera->tipo == TipoDocumento::Factura);
        QVERIFY(anterior.bFilaNueva);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cTipoDoc || ':' || cSerieDoc || ':' || nDocCodigo FROM Config_Documento"),
                 QStringList{"02:005:1"});
        e.Ejecutar(central,
                   "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (7, '01', '009', "
                   "'000040', '09')");
        const auto segunda = NumerarFacturaVentaFutura(TipoDocumento::Boleta, central, sLog, avisos, &anterior);
        QVERIFY(segunda);
        QCOMPARE(segunda->nNumero, 2);
        QVERIFY(!anterior.bFilaNueva);
        QCOMPARE(anterior.nNumero, 1);
        QVERIFY(e.mensajes.mostrados.isEmpty());

        e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = 12");
        e.Ejecutar(central,
                   "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (1, '02', '005', "
                   "'000012', '05')");
        e.Ejecutar(
            cnnLocal,
            "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi) VALUES (1, '01', '005', "
            "15, '05')");
        const auto tercera = NumerarFacturaVentaFutura(TipoDocumento::Boleta, central, sLog, avisos);
        QVERIFY(tercera);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        Mostrar(avisos);
        QCOMPARE(tercera->nNumero, 16);
        QCOMPARE(e.mensajes.Ultimo(), QString("Ocurrio un error en la numeración, se asignará el 16 al documento "));
        QVERIFY(!LeerLog(e, "Error_Full_10213.log").isEmpty());
        objDBAdmin.CerrarBD(central);
    }

    // The boletas' row a first document that was not stored left behind
    // (B01, made on first use, no number): the invoice takes the till's
    // series, the row is written with it, and put back (the head office
    // refused the invoice) it is gone, not left at B01 again.
    void filaDejada() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        sCaja = "05";
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 0, 'B01', '', '2026-12-01', 'Primer Registro')");
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        QString sLog;
        ContadorAnterior anterior;
        Desenlace avisos = Desenlace::Si();
        const auto doc = NumerarFacturaVentaFutura(TipoDocumento::Boleta, central, sLog, avisos, &anterior);
        objDBAdmin.CerrarBD(central);
        QVERIFY(doc);
        QCOMPARE(doc->Texto(), QString("005-000001"));
        QVERIFY(anterior.bFilaNueva);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cTipoDoc || ':' || cSerieDoc || ':' || nDocCodigo FROM Config_Documento"),
                 QStringList{"02:005:1"});
        const Sentencia deshacer = PasosVentaFutura::DeshacerNumeracion(*doc, anterior, TipoDocumento::Boleta);
        e.Ejecutar(cnnLocal, deshacer.sql, deshacer.valores);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 0);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }
};

QTEST_MAIN(PruebaNumeracionVentaFutura)
#include "test_numeracionventafutura.moc"
