/*
 * Drives the invoice voiding screen against a head-office database and checks what it leaves on
 * both sides. Facturas seeds the invoices, their lines and payments through a connection to
 * sConnectStringLogistica, and the screen is then worked by typed text and mouse clicks. Results
 * are read from the notices in e.mensajes, from the head-office tables through Anuladas and
 * Central, and from the station's own database and print file. The steps of anula_factura share
 * one form and one set of invoices, so each depends on what the earlier ones voided.
 */
#include <QCheckBox>

#include "Documentos.h"
#include "app/RegistroPantallas.h"
#include "documents/frmAnulaTransaccionSQL.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

using namespace documentos;

namespace {

// Invoices at the head office: 10 (B01-000123, a voided payment) and 11
// (F01-000124, a valid payment) of till 01, 12 of till 02 (newest), 9 voided.
void Facturas(EstacionPrueba& e, Conexion& cnn) {
    // The last placeholder is FechaAnulacion: a date there makes the invoice a voided one, NULL
    // leaves it valid.
    const QString factura =
        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, fechaemision, FechaAnulacion) "
        "VALUES (?, ?, ?, ?, ?, ?)";
    const QDateTime emision(QDate(2026, 12, 11), QTime(16, 0));
    // The exchange rate goes into the station's own database, for the emission day, while the rest
    // is written to the head office through cnn.
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2026-12-11', 3.41)");
    e.Ejecutar(cnn, factura, {9, "02", "B01", "000122", emision, QDateTime(QDate(2026, 12, 11), QTime(17, 0))});
    // A null QVariant that still carries the date-time type, so the parameter is bound as a NULL
    // date and not as an untyped value.
    e.Ejecutar(cnn, factura, {10, "02", "B01", "000123", emision, QVariant(QMetaType::fromType<QDateTime>())});
    e.Ejecutar(cnn, factura, {11, "01", "F01", "000124", emision, QVariant(QMetaType::fromType<QDateTime>())});
    e.Ejecutar(cnn, factura, {12, "02", "B02", "000125", emision, QVariant(QMetaType::fromType<QDateTime>())});
    const QString linea =
        "INSERT INTO Venta02 (cCodVta, NroItem, cCodartic, sProdDscCrta, nPrecioOrig, nQtdVendida, "
        "nServicio) VALUES (?, ?, ?, ?, ?, ?, 0)";
    // Every invoice gets the same two lines and so the same total: 2 x 3.50 + 1 x 10.00 = 17.00,
    // the amount looked for on the ticket.
    for (int codigo : {9, 10, 11, 12}) {
        e.Ejecutar(cnn, linea, {codigo, 1, "1", "GASEOSA", 3.50, 2});
        e.Ejecutar(cnn, linea, {codigo, 2, "2", "POLLO", 10.00, 1});
    }
    const QString pago =
        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, Monto, "
        "FechaAnulacion) VALUES ('PA1', ?, ?, ?, ?, 1, 5, ?)";
    // Only 10 and 11 have payments. The one of 10 was itself voided at 18:00 and must not block
    // the void; the one of 11 has no void date and must.
    e.Ejecutar(cnn, pago, {"000001", "02", "B01", "000123", QDateTime(QDate(2026, 12, 11), QTime(18, 0))});
    e.Ejecutar(cnn, pago, {"000002", "01", "F01", "000124", QVariant(QMetaType::fromType<QDateTime>())});
}

// Codes of the voided invoices at the head office, read over a connection of its own. It follows
// the current sConnectStringLogistica, so a test that changed the string has to restore it first.
// A failed opening returns a text no code can equal, which makes the comparison fail legibly
// instead of looking like an empty result. The callers expect numeric order, 9 before 10.
QStringList Anuladas(EstacionPrueba& e) {
    Conexion cnn;
    if (!objDBAdmin.AbrirBD(cnn, sConnectStringLogistica)) return {"sin central"};
    const QStringList r = e.Columna(cnn, "SELECT cCodVta FROM Venta01 WHERE FechaAnulacion IS NOT NULL ORDER BY 1");
    objDBAdmin.CerrarBD(cnn);
    return r;
}

// Both boxes are overwritten each time, so empty arguments clear what an earlier search left and
// search without series or number.
void Buscar(frmAnulaTransaccionSQL& f, const QString& serie, const QString& numero) {
    f.txtSerie->setText(serie);
    f.txtNumero->setText(numero);
    QTest::mouseClick(f.cmdBuscar, Qt::LeftButton);
}

}  // namespace

class TestAnulacionSQL : public QObject {
    Q_OBJECT
private slots:
    void anula_factura_data() { FilasMotores(); }
    void anula_factura() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Preparar(e);
        // Set before the form loads, because the preload depends on the till: 12 is newer and
        // valid too, yet 11 is the one expected.
        sCaja = "01";
        QVERIFY(e.CrearCentrales(motor));
        Conexion cnn;
        QVERIFY(objDBAdmin.AbrirBD(cnn, sConnectStringLogistica));
        Facturas(e, cnn);
        objDBAdmin.CerrarBD(cnn);

        // The preload takes this till's newest valid invoice.
        frmAnulaTransaccionSQL f;
        f.show();
        f.Form_Load();
        QVERIFY(!f.chkAlterno->isVisible());
        // Called before the notices are read at each step, so that one still waiting to be shown
        // is not missed.
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("|")));
        QCOMPARE(f.txtSerie->text(), QString("F01"));
        // The code is shown padded to three digits: 11 becomes 011.
        QCOMPARE(f.txtTransaccion->text(), QString("011"));
        const QStringList l = f.TextoTicket().split(CRLF);
        QCOMPARE(l.value(0), QString("  LA FINCA"));
        // The amount is right-aligned in 29 columns, so the six characters of *17.00 follow 23
        // blanks. The list compares whole lines, and a shift of one column fails.
        QVERIFY(l.contains("TOTAL :  " + QString("*17.00").rightJustified(29)));
        QVERIFY(l.contains("GASEOSA               2   3.50    7.00"));

        // A valid payment refuses the void before the supervisor is asked.
        bool visto = false;
        // The handler leaves the dialog alone; only visto matters, which tells whether the
        // supervisor was asked at all.
        AlAbrirseModal<frmAutorizarOperacion>([](frmAutorizarOperacion*) {}, &visto);
        QTest::mouseClick(f.cmdAnular, Qt::LeftButton);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{"El documento registra pagos y no puede ser anulado!"});
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Mensaje"));
        // Runs the pending events once, so that a dialog opened late would still set visto before
        // it is checked.
        QTest::qWait(0);
        QVERIFY(!visto);
        QVERIFY(f.cmdAnular->isEnabled());

        // Another till's invoice is not found; several invoices load none.
        Buscar(f, "B02", "125");
        // B02-000125 exists and is valid, so the refusal comes from its till and not from a
        // missing row.
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Ultimo(), QString("No existen coincidencias para el documento"));
        Buscar(f, "", "");
        // Invoice 11, loaded at the start, must not stay voidable behind a search that loaded
        // nothing.
        QVERIFY(!f.cmdAnular->isEnabled());

        // The void: the invoice voided at the head office, nothing local but
        // the main printer's correlative, the ticket after it.
        e.mensajes.Limpiar();
        // Lower case and no leading zeros on purpose: b01 and 123 must find B01-000123.
        Buscar(f, "b01", "123");
        QVERIFY(f.cmdAnular->isEnabled());
        // Arranged before the click, because the authorisation dialog is modal and the click does
        // not return until it is answered.
        AutorizarSiguiente();
        QTest::mouseClick(f.cmdAnular, Qt::LeftButton);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se anuló el documento!")});
        // 9 was seeded as voided; 10 is the one this void adds.
        QCOMPARE(Anuladas(e), (QStringList{"9", "10"}));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        // The correlative is kept per printer: printer 1 goes from 0 to 1, the number that closes
        // the ticket as 000001, and printer 2 stays at 0.
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 2").toInt(), 0);
        const QStringList t = LineasImpresas(Leer(QDir(e.carpetaTrabajo()).filePath("1.prn")));
        QCOMPARE(t.value(0), QString("  LA FINCA"));
        // Counts whole lines equal to the text, its ten leading blanks included.
        QCOMPARE(t.count(QString(10, ' ') + "TRANSACCION ANULADA"), 2);
        // The ticket pads the number to seven digits, one more than the stored 000123.
        QVERIFY(t.contains(QString(10, ' ') + "Documento:B01-0000123"));
        QCOMPARE(t.last(), QString("Correlativo: 000001"));
        QVERIFY(!f.cmdAnular->isEnabled());

        // The voided invoice loaded again by its code: refused, nothing to
        // void.
        e.mensajes.Limpiar();
        f.txtTransaccion->setText("010");
        // The code box acts on the Return key, so it takes the focus first; this path does not go
        // through the search button.
        f.txtTransaccion->setFocus();
        QTest::keyClick(f.txtTransaccion, Qt::Key_Return);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("El documento ya se encuentra anulado: no se anuló otra vez.")});
        QVERIFY(!f.cmdAnular->isEnabled());
        QVERIFY(f.TextoTicket().isEmpty());

        // Voided elsewhere after it was loaded here: told as such, no second
        // void and no void ticket.
        EjecutarCentral(e, "UPDATE Pagos SET FechaAnulacion = ? WHERE cSerieDoc = 'F01'",
                        {QDateTime(QDate(2026, 12, 12), QTime(8, 0))});
        // With its payment now voided, invoice 11 can be loaded for voiding. Otherwise the refusal
        // for payments would come first and the later one would never be reached.
        Buscar(f, "F01", "124");
        QVERIFY(f.cmdAnular->isEnabled());
        // Done behind the form's back: the screen still holds 11 as valid, so only a fresh look at
        // the head office during the void can notice it.
        EjecutarCentral(e, "UPDATE Venta01 SET FechaAnulacion = ? WHERE cCodVta = 11",
                        {QDateTime(QDate(2026, 12, 12), QTime(9, 0))});
        e.mensajes.Limpiar();
        AutorizarSiguiente();
        QTest::mouseClick(f.cmdAnular, Qt::LeftButton);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("El documento ya se encuentra anulado: no se anuló otra vez.")});
        // Still 1 from the void of invoice 10: the refused one used up no correlative.
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), 1);
        // The 09:00 of the first void stays, so the second attempt did not overwrite the date.
        QCOMPARE(Central(e, "SELECT FechaAnulacion FROM Venta01 WHERE cCodVta = 11").toDateTime().time(), QTime(9, 0));
        QVERIFY(!f.cmdAnular->isEnabled());
    }

    // The head office unreachable at the void: refused, nothing printed.
    void sin_central() {
        EstacionPrueba e;
        Preparar(e);
        sCaja = "01";
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Conexion cnn;
        QVERIFY(objDBAdmin.AbrirBD(cnn, sConnectStringLogistica));
        Facturas(e, cnn);
        objDBAdmin.CerrarBD(cnn);
        // Kept to bring the head office back at the end of the test.
        const QString cadena = sConnectStringLogistica;
        frmAnulaTransaccionSQL f;
        f.show();
        Buscar(f, "B01", "123");
        QVERIFY(f.cmdAnular->isEnabled());
        // Swapped only after the invoice is loaded, so the failure falls on the void and not on
        // the search.
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        e.mensajes.Limpiar();
        // No authorisation is arranged here: the check of the payments comes before the supervisor
        // and already fails.
        QTest::mouseClick(f.cmdAnular, Qt::LeftButton);
        MostrarAvisosDebidos();
        // Only the start of the notice is compared, which leaves the rest of its text free.
        QVERIFY(e.mensajes.Ultimo().startsWith(QString::fromUtf8("No se pudo comprobar los pagos")));
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), 0);
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("1.prn")));
        // Restored before Anuladas, which opens the same string and would otherwise answer "sin
        // central". Only the seeded 9 may be voided.
        sConnectStringLogistica = cadena;
        QCOMPARE(Anuladas(e), QStringList{"9"});
    }

    // Registered under its name although nothing opens it.
    void registrada() {
        Pantallas::RegistrarTodas();
        QVERIFY(Pantallas::Registrada("frmAnulaTransaccionSQL"));
    }
};

QTEST_MAIN(TestAnulacionSQL)
#include "test_anulacionsql.moc"
