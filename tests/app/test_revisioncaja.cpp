// What the start-up's two checks of the station's file decide, called as
// the start-up calls them, without a window: whose the file is
// (IdentidadCaja, ArchivoDeLaCaja::RevisarCaja), and whether it is older than
// what the head office holds of the till (TestigoCentral). Each kind of key
// the head office keeps of the till counts on its own, on both engines; a
// highest key that is no whole number stops the check, naming it; a file
// without its record of the till is judged by its rows, each kind of row.
#include <QTest>
#include <functional>

#include "InicioPrueba.h"
#include "Prueba.h"
#include "app/ArchivoDeLaCaja.h"
#include "core/Globales.h"
#include "core/IdentidadCaja.h"
#include "core/TestigoCentral.h"

namespace {

const QDateTime kDia(QDate(2026, 12, 12), QTime(10, 30));

// The kinds of key the head office keeps of a till's work.
enum class Clase { Ventas, Paralela, Facturas, Liquidaciones, Pagos, Anulaciones, Cierres };

// One piece of work of till `caja` at the head office, under key `clave`
// of its kind, its document numbered `numero`; `fila` keeps the head
// office's own keys apart.
void Trabajo(EstacionPrueba& e, Clase clase, const QString& caja, const QVariant& clave, int numero, int fila) {
    switch (clase) {
    case Clase::Ventas:
        EjecutarCentral(e,
                        "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cOperIdCaja, cDocTipo, cDocSerie, "
                        "cDocCodigo, dOperFech, cProdCode) VALUES (?, ?, ?, ?, '02', '001', ?, ?, 7)",
                        {fila, fila, caja, clave, numero, kDia});
        break;
    case Clase::Paralela:
        EjecutarCentral(e,
                        "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocTipo, cDocSerie, cDocCodigo, "
                        "dOperFech) VALUES (?, ?, '12', 'PA1', ?, ?)",
                        {caja, clave, numero, kDia});
        break;
    case Clase::Facturas:
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cCodOperLocal, TotVta, "
                        "fechaemision) VALUES (?, '01', '001', ?, ?, ?, 10, ?)",
                        {fila, QString::number(numero).rightJustified(6, '0'), caja, clave, kDia});
        break;
    case Clase::Liquidaciones:
        // Another till's invoice, liquidated by this one.
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cCajaLiquidacion, "
                        "cCodLiquidacionLocal) VALUES (?, '01', '003', ?, '03', ?, ?)",
                        {fila, QString::number(numero).rightJustified(6, '0'), caja, clave});
        break;
    case Clase::Pagos:
        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, Monto, Moneda, "
                        "FechaPago, cCodCaja, cCodOperLocal) VALUES ('PA1', ?, '01', '001', '000001', 4, 'N', "
                        "'20261212', ?, ?)",
                        {QString::number(numero).rightJustified(6, '0'), caja, clave});
        break;
    case Clase::Anulaciones:
        EjecutarCentral(e,
                        "INSERT INTO AnulacionCtaCte (cCodCaja, cCodOperLocal, TipoDoc, cSerieDoc, NroDoc, "
                        "FechaAnulacion) VALUES (?, ?, '01', '001', ?, ?)",
                        {caja, clave, QString::number(numero).rightJustified(6, '0'), kDia});
        break;
    case Clase::Cierres:
        EjecutarCentral(e, "INSERT INTO CabeceraZ (IdZ, Caja, Fecha) VALUES (?, ?, '2026-12-12')", {clave, caja});
        break;
    }
}

// How the supervisor's question names a piece of work of each kind, its
// key and document numbered 4.
QString Nombrado(Clase clase) {
    switch (clase) {
    case Clase::Ventas: return "Boleta 001-000004 del 12/12/2026 10:30";
    case Clase::Paralela: return "PADE PA1-000004 del 12/12/2026 10:30";
    case Clase::Facturas: return "Factura 001-000004 del 12/12/2026 10:30, S/ 10.00";
    case Clase::Liquidaciones:
        return QString::fromUtf8("Liquidación de la Factura 003-000004 (la central la tiene marcada liquidada)");
    case Clase::Pagos: return "Pago PA1-000004 de la Factura 001-000001 del 12/12/2026, S/ 4.00";
    case Clase::Anulaciones: return QString::fromUtf8("Anulación de la Factura 001-000004 del 12/12/2026 10:30");
    case Clase::Cierres: break;
    }
    return "Cierre de caja (Z1) 4 del 12/12/2026";
}

// Where a kind of key is, as a stop names it.
QString Donde(Clase clase) {
    switch (clase) {
    case Clase::Ventas: return "sus ventas de esta caja";
    case Clase::Paralela: return "sus operaciones de venta futura de esta caja";
    case Clase::Facturas: return "sus facturas de venta futura de esta caja";
    case Clase::Liquidaciones: return "sus liquidaciones de esta caja";
    case Clase::Pagos: return "sus pagos a cuenta de esta caja";
    case Clase::Anulaciones: return "sus anulaciones de venta futura de esta caja";
    case Clase::Cierres: break;
    }
    return "sus cierres de caja de esta caja";
}
QString Columna(Clase clase) {
    switch (clase) {
    case Clase::Ventas: return "columna cOperIdCaja de la tabla Operacion";
    case Clase::Paralela: return "columna cOperCode de la tabla OperacionParalela";
    case Clase::Facturas: return "columna cCodOperLocal de la tabla Venta01";
    case Clase::Liquidaciones: return "columna cCodLiquidacionLocal de la tabla Venta01";
    case Clase::Pagos: return "columna cCodOperLocal de la tabla Pagos";
    case Clase::Anulaciones: return "columna cCodOperLocal de la tabla AnulacionCtaCte";
    case Clase::Cierres: break;
    }
    return "columna IdZ de la tabla CabeceraZ";
}

const Clase kClases[] = {Clase::Ventas, Clase::Paralela,    Clase::Facturas, Clase::Liquidaciones,
                         Clase::Pagos,  Clase::Anulaciones, Clase::Cierres};
const char* const kNombres[] = {"ventas", "paralela", "facturas", "liquidaciones", "pagos", "anulaciones", "cierres"};

// Till 01's file holding key 3 of each kind (the documents' four count on
// one: its advance-sale recordings); the head office holding keys 1 to 3 of
// each kind of till 01, and key 9 of each of till 02.
void TresDeCada(EstacionPrueba& e) {
    sCaja = "01";
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperID, cCajaCodi, cOperCode) VALUES (3, '01', 3)");
    e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, cCajaCodi) VALUES (3, '01')");
    e.Ejecutar(cnnLocal,
               "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, cEstado) VALUES (3, '01', 'PAGO', 'C')");
    e.Ejecutar(cnnLocal, "INSERT INTO CabeceraZ (IdZ, Caja) VALUES (3, '01')");
    int fila = 0;
    for (Clase c : kClases) {
        for (int k = 1; k <= 3; ++k) Trabajo(e, c, "01", k, k, ++fila);
        Trabajo(e, c, "02", 9, 9, ++fila);
    }
}

// TestigoCentral::Leer of till 01 over the fixture's head office.
bool LeerTestigo(TestigoCentral::Lectura* l, QString* error) {
    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
    const bool leida = TestigoCentral::Leer(central, cnnLocal, "01", l, error);
    objDBAdmin.CerrarBD(central);
    return leida;
}

}  // namespace

class TestRevisionCaja : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // Each kind of key on its own: one key of till 01 past the file's
    // makes the file older, named as the question names it; the same key
    // of another till, or one the file holds, or one a supervisor accepted,
    // does not.
    void cadaClaveCuenta_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("clase");
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (size_t i = 0; i < std::size(kClases); ++i)
                QTest::newRow(qPrintable(QString(m == Motor::SQLite ? "sqlite, " : "postgresql, ") + kNombres[i]))
                    << static_cast<int>(m) << int(i);
    }
    void cadaClaveCuenta() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, clase);
        const Clase c = kClases[clase];
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        TresDeCada(e);
        TestigoCentral::Lectura l;
        QString error;
        QVERIFY2(LeerTestigo(&l, &error), qPrintable(error));
        QVERIFY2(!l.Anterior(), qPrintable(l.faltantes.join("\n")));

        // Till 02's next key moves nothing here.
        Trabajo(e, c, "02", 10, 10, 100);
        QVERIFY2(LeerTestigo(&l, &error), qPrintable(error));
        QVERIFY2(!l.Anterior(), qPrintable(l.faltantes.join("\n")));

        // Till 01's next key: the file is older.
        Trabajo(e, c, "01", 4, 4, 101);
        QVERIFY2(LeerTestigo(&l, &error), qPrintable(error));
        QVERIFY(l.Anterior());
        QCOMPARE(l.nFaltantes, 1);
        QCOMPARE(l.faltantes, QStringList{Nombrado(c)});

        // Accepted by a supervisor: held from then on.
        QVERIFY(TestigoCentral::Aceptar(cnnLocal, "01", l.central, "super", &error));
        QVERIFY2(LeerTestigo(&l, &error), qPrintable(error));
        QVERIFY2(!l.Anterior(), qPrintable(l.faltantes.join("\n")));
    }

    // A head office edited by hand holding a text or a fraction as the
    // highest key of a kind of till 01 (a text sorts above every number):
    // the check cannot tell how far the till got and stops, naming the kind
    // with its table and column, rather than take the file as new. The same
    // in another till's keys changes nothing. SQLite only: the head office's
    // columns on PostgreSQL take whole numbers alone.
    void claveNoEntera_data() {
        QTest::addColumn<int>("clase");
        QTest::addColumn<QVariant>("clave");
        for (size_t i = 0; i < std::size(kClases); ++i) {
            QTest::newRow(qPrintable(QString(kNombres[i]) + ", texto")) << int(i) << QVariant("x");
            QTest::newRow(qPrintable(QString(kNombres[i]) + ", fraccion")) << int(i) << QVariant(3.5);
        }
    }
    void claveNoEntera() {
        QFETCH(int, clase);
        QFETCH(QVariant, clave);
        const Clase c = kClases[clase];
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        TresDeCada(e);
        Trabajo(e, c, "02", clave, 5, 100);
        TestigoCentral::Lectura l;
        QString error;
        QVERIFY2(LeerTestigo(&l, &error), qPrintable(error));
        QVERIFY(!l.Anterior());

        Trabajo(e, c, "01", clave, 5, 101);
        QVERIFY(!LeerTestigo(&l, &error));
        QCOMPARE(error, QString::fromUtf8("La central tiene entre las claves de ") + Donde(c) +
                            QString::fromUtf8(
                                " valores que no son números enteros (un texto o una fracción): la caja no puede "
                                "saber si su base de datos es anterior a lo que la central tiene de ella, y no se "
                                "inició. Avise al encargado de sistemas para que los corrija en la central (") +
                            Columna(c) + "; el detalle quedó en el archivo Err_20261212.log).");
        QVERIFY(LogErrores(e).contains(QString::fromUtf8("claves de la caja 01 que no son números enteros en la ") +
                                       Columna(c) + ": 1"));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // A file without its record of the till (from before the record) is
    // judged by its rows, each kind on its own: one naming another till
    // makes it that till's, named with where the file says so, and the
    // start-up's refusal names the till whose file it is throughout; rows
    // of this till alone get it recorded as this till's. A recorded file's
    // rows up to its marks (its till before a move on purpose) are not
    // another till's.
    void archivoSinRegistro_data() {
        QTest::addColumn<QStringList>("filas");  // what the file holds
        QTest::addColumn<QString>("donde");      // empty: this till's
        QTest::addColumn<int>("paso");
        using P = ArchivoDeLaCaja::RevisionCaja::Paso;
        const QString venta = "INSERT INTO Operacion (cOperID, cCajaCodi, cFlagSincronizacion, cProdCode) VALUES ";
        const QString paralela = "INSERT INTO OperacionParalela (cOperCode, cCajaCodi, cFlagSincronizacion) VALUES ";
        const QString documento = "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, cEstado) VALUES ";
        const QStringList propias{venta + "(5, '01', '0', 7)", paralela + "(5, '01', '0')",
                                  documento + "(5, '01', 'PAGO', 'P')",
                                  "INSERT INTO CabeceraZ (IdZ, Caja) VALUES (5, '01')"};
        QTest::newRow("solo de esta caja") << propias << QString() << int(P::Registrar);
        QTest::newRow("configuracion") << (QStringList(propias) << "UPDATE CONFIGURACION SET Caja = '02'")
                                       << QString::fromUtf8("su configuración") << int(P::Ajena);
        QTest::newRow("ultima venta") << QStringList{venta + "(6, '02', '1', 7)"}
                                      << QString::fromUtf8("su última operación") << int(P::Ajena);
        QTest::newRow("ultima operacion de venta futura")
            << QStringList{paralela + "(6, '02', '1')"} << QString::fromUtf8("su última operación de venta futura")
            << int(P::Ajena);
        QTest::newRow("ultimo documento de venta futura")
            << QStringList{documento + "(6, '02', 'PAGO', 'C')"}
            << QString::fromUtf8("su último documento de venta futura") << int(P::Ajena);
        QTest::newRow("ultimo cierre") << QStringList{"INSERT INTO CabeceraZ (IdZ, Caja) VALUES (6, '02')"}
                                       << QString::fromUtf8("su último cierre") << int(P::Ajena);
        QTest::newRow("venta por enviar") << QStringList{venta + "(4, '02', '0', 7)", venta + "(6, '01', '1', 7)"}
                                          << QString::fromUtf8("sus ventas por enviar a la central") << int(P::Ajena);
        QTest::newRow("operacion de venta futura por enviar")
            << QStringList{paralela + "(4, '02', '0')", paralela + "(6, '01', '1')"}
            << QString::fromUtf8("sus operaciones de venta futura por enviar a la central") << int(P::Ajena);
        QTest::newRow("documento de venta futura por completar")
            << QStringList{documento + "(4, '02', 'PAGO', 'P')", documento + "(6, '01', 'PAGO', 'C')"}
            << QString::fromUtf8("sus documentos de venta futura por completar en la central") << int(P::Ajena);
        QTest::newRow("registrada, de otra caja antes de sus marcas")
            << QStringList{"INSERT INTO CajaArchivo (cCajaCodi, cCajaAnterior, nOperID, nParalela, nDocumento, nIdZ) "
                           "VALUES ('01', '02', 6, 6, 6, 6)",
                           venta + "(6, '02', '1', 7)", paralela + "(6, '02', '1')",
                           documento + "(6, '02', 'PAGO', 'C')", "INSERT INTO CabeceraZ (IdZ, Caja) VALUES (6, '02')"}
            << QString() << int(P::Propia);
    }
    void archivoSinRegistro() {
        QFETCH(QStringList, filas);
        QFETCH(QString, donde);
        QFETCH(int, paso);
        EstacionPrueba e;
        e.EscribirConfig("[PARAMETROS]\r\nCaja=01\r\nAlmacen=01\r\n");
        for (const QString& sql : filas) e.Ejecutar(cnnLocal, sql);
        IdentidadCaja::Lectura l;
        QString error;
        QVERIFY2(IdentidadCaja::Leer(cnnLocal, "01", &l, &error), qPrintable(error));
        QCOMPARE(l.sAjena, donde.isEmpty() ? QString() : QString("02"));
        QCOMPARE(l.sDonde, donde);

        const ArchivoDeLaCaja::RevisionCaja r = ArchivoDeLaCaja::RevisarCaja(cnnLocal);
        QCOMPARE(int(r.paso), paso);
        if (donde.isEmpty()) {
            QCOMPARE(r.sMensaje, QString());
            return;
        }
        for (const QString& dicho :
             {QString::fromUtf8("La caja no se inició: la base de datos de esta caja es de la caja 02, no de esta "
                                "(la caja 01)."),
              QString::fromUtf8("(así consta en ") + donde + QString::fromUtf8("), y TXK.cfg (clave Caja"),
              QString::fromUtf8("la caja emitiría los números de la caja 02 y enviaría sus ventas a la central "
                                "como de la caja 02.")})
            QVERIFY2(r.sMensaje.contains(dicho), qPrintable(dicho + "\n---\n" + r.sMensaje));
        // Nothing written: the file is not this till's.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CajaArchivo").toInt(), 0);
    }
};

QTEST_MAIN(TestRevisionCaja)
#include "test_revisioncaja.moc"
