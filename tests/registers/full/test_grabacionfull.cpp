// Recording of the full register without a window: the rows stored, the
// ticket text, the numbering, the points, and what a failure leaves.
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <memory>

#include "Caida.h"
#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "PapelPrueba.h"
#include "Prueba.h"
#include "VentaFullPrueba.h"
#include "app/Inicio.h"
#include "core/FinPrograma.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "documents/GrabacionInciertaInicio.h"
#include "loyalty/ServicioPuntos.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/full/TicketVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "ui/Avisos.h"

namespace {

using C = FilasVentaFull;

// Sets the globals the recording reads, with round figures the expected amounts rest on: exchange
// rate 3.5, IGV 0.18, service 10 %, one point for each 10 soles. A test that needs another value
// assigns it after this has run, as vueltoEnDolares does with the rate; assigned before, it would
// be overwritten here. The next test to call this gets the common values back.
void Valores() {
    sAlmacen = "01";
    sUsuario = "CAJERO";
    sCaja = "05";
    sTurno = "01";
    nTipoCambio = 3.5;
    nIGV = 0.18;
    sPorcServ = "10";
    nFlagCortaPapel = 2;  // nothing printed: the text is read from the recording
    nFlagCortaPapelALT = 2;
    // Points rule used by the points tests: nPuntCant points for each whole nPuntImpo soles, so
    // 57.40 gives 5 points and 20.00 gives 2.
    nPuntImpo = 10;
    nPuntCant = 1;
}

// Prepares a station that can sell: the common values, the central databases on SQLite, and two
// products in the local one. It has to return void, because a failed QVERIFY leaves with a bare
// return.
void Estacion(EstacionPrueba& e) {
    Valores();
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    // Product 12 carries the service flag and 14 does not. The prices here are not the ones sold:
    // each test writes its own price in the row, such as 7.50 for product 14, stored here at 5.
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cFlagServicio) VALUES ('01', 12, 'GASEOSA', 10, 1, 1, 1)");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cFlagServicio) VALUES ('01', 14, 'CHOCOLATE', 5, 1, 1, 0)");
}

// One row per "code|quantity|price|sign|percentage|service".
void Filas(FilasVentaFull& f, const QStringList& filas) {
    // Sized before anything is written, one row for each text; the loop then fills rows 0 to size
    // - 1.
    f.Dimensionar(filas.size());
    for (int i = 0; i < filas.size(); ++i) {
        // Fields are taken by position with value(), which gives an empty text for a field left
        // out instead of failing on a short row.
        const QStringList d = filas[i].split('|');
        f.Fijar(i, C::ColCodigo, d.value(0));
        // The description is not part of the text: code 000012 gets GASEOSA and every other code
        // CHOCOLATE. A test that needs another description sets it afterwards, as lineasDelPapel
        // does.
        f.Fijar(i, C::ColDescripcion, d.value(0) == "000012" ? "GASEOSA" : "CHOCOLATE");
        f.Fijar(i, C::ColCantidad, d.value(1));
        f.Fijar(i, C::ColPrecio, d.value(2));
        f.Fijar(i, C::ColSigno, d.value(3));
        f.Fijar(i, C::ColPorcentaje, d.value(4));
        f.Fijar(i, C::ColServicio, d.value(5));
    }
}

// Stores an open operation (state '1') for a liquidation to close. The code doubles as the
// document number, and the document type is the operation type less 10: type 22 is stored with
// document type 12, type 21 with 11. rela links it to another operation, 0 meaning none.
void Operacion(EstacionPrueba& e, int codigo, int tipo, double soles, int rela = 0) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
               "nMontoDolares, sGlosa, cEstado, cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo, cOperFlagAbierto) "
               "VALUES (?, ?, '2026-12-12 09:00:00', '', 1, ?, 0, 'G', '1', ?, 'XX1', ?, ?, 1)",
               {codigo, tipo, soles, rela, codigo, QString::number(tipo - 10)});
}

// A text that begins with CR LF gives an empty first element, which ventaConVuelto relies on when
// it checks that the ticket opens with a blank line.
QStringList Lineas(const QString& texto) { return texto.split("\r\n"); }

}  // namespace

// Each test builds its own EstacionPrueba, so stored rows do not pass from one to the next, but
// the register's settings are process globals. Hence the order within a test: station first, then
// Estacion where it is needed, then the settings that differ, then the rows, the screen and the
// recording, which reads them all.
class TestGrabacionFull : public QObject {
    Q_OBJECT
private slots:
    // An advance payment by card repeats the operation just before it only
    // when that one is a card payment too, of the same minute, card, amounts
    // and gloss (a second press): a cash payment of the same amount is
    // another payment.
    void pagoAdelantadoRepetido_data() {
        // The columns describe the payment already stored; the new one is fixed in the test. Each
        // row that must not repeat changes one thing from the first row, so a failure points at
        // the field that was not compared.
        QTest::addColumn<int>("tipoAnterior");
        QTest::addColumn<QString>("fechaAnterior");
        QTest::addColumn<double>("montoAnterior");
        QTest::addColumn<QString>("glosaAnterior");
        QTest::addColumn<bool>("repite");
        QTest::newRow("igual") << 23 << "2026-12-12 10:30:00" << 50.0 << "ADELANTO" << true;
        // The stored time, 10:30:41, is later than the new payment's 10:30:05, so what counts is
        // the same clock minute, not the seconds elapsed between the two.
        QTest::newRow("mismo minuto, otros segundos") << 23 << "2026-12-12 10:30:41" << 50.0 << "ADELANTO" << true;
        QTest::newRow("el anterior en efectivo") << 22 << "2026-12-12 10:30:00" << 50.0 << "ADELANTO" << false;
        QTest::newRow("otro minuto") << 23 << "2026-12-12 10:29:00" << 50.0 << "ADELANTO" << false;
        // The earlier payment stored by an earlier version, its date as text
        // in the older form.
        QTest::newRow("fecha en la forma anterior") << 23 << "12/12/2026 10:30" << 50.0 << "ADELANTO" << true;
        QTest::newRow("forma anterior, otro minuto") << 23 << "12/12/2026 10:29" << 50.0 << "ADELANTO" << false;
        // One centimo apart is already another payment: the comparison of amounts allows no
        // tolerance.
        QTest::newRow("otro monto") << 23 << "2026-12-12 10:30:00" << 50.01 << "ADELANTO" << false;
        QTest::newRow("otra glosa") << 23 << "2026-12-12 10:30:00" << 50.0 << "OTRO" << false;
        // Type 0 makes the test store nothing, the case of a station's first payment: with nothing
        // to compare, there is no repetition.
        QTest::newRow("sin anterior") << 0 << "" << 0.0 << "" << false;
    }
    void pagoAdelantadoRepetido() {
        QFETCH(int, tipoAnterior);
        QFETCH(QString, fechaAnterior);
        QFETCH(double, montoAnterior);
        QFETCH(QString, glosaAnterior);
        QFETCH(bool, repite);
        EstacionPrueba e;
        // The earlier payment has code 7 and the new one asks as code 8, so it is the operation
        // just before. The dollars stay fixed at 14.29 while the soles come from the row.
        if (tipoAnterior != 0)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, "
                       "nMontoSoles, nMontoDolares, nEfectivoSoles, sGlosa, cEstado) "
                       "VALUES (7, ?, ?, '00000123', 1, ?, ?, ?, ?, '1')",
                       {tipoAnterior, fechaAnterior, montoAnterior, 14.29, montoAnterior, glosaAnterior});
        PagoAdelantadoNuevo p;
        p.tipo = TipoOperacion::PagoOtraForma;
        // Five seconds past the minute, so that it equals none of the stored times to the second;
        // the rows that repeat must match by minute.
        p.dFecha = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 5));
        p.sTarjeta = "00000123";
        p.nMoneda = 1;
        p.nMontoSoles = Soles::Centimos(5000);
        p.nMontoDolares = Dolares::Centimos(1429);
        p.nEfectivoSoles = Soles::Centimos(5000);
        // The blanks around the gloss are deliberate: the stored one is ADELANTO without them, and
        // the first row must still count as a repetition.
        p.sGlosa = " ADELANTO ";
        // Starts as the opposite of what is expected, so the comparison passes only if
        // RepitePagoAnterior really wrote its answer. Its return value tells that the query
        // worked, not whether the payment repeats.
        bool r = !repite;
        QVERIFY(RepitePagoAnterior(8, p, &r));
        QCOMPARE(r, repite);
    }

    // 17.50 paid with 20.00: type-1 lines, one payment row.
    void ventaConVuelto() {
        EstacionPrueba e;
        Estacion(e);
        FilasVentaFull f;
        // 10.00 + 7.50 = 17.50, and 20.00 in cash leaves 2.50 of change.
        Filas(f, {"000012|1|10.00|-|0.00|NO", "000014|1|7.50|-|0.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo, "20");
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
        QCOMPARE(g.tipo, TipoOperacion::Efectivo);
        QCOMPARE(g.pago.nVueltoSoles, Soles::Centimos(250));
        // cProdCode <> 0 picks the product lines; the payment is the row with product code 0. The
        // two are checked apart because the same columns mean different things in each.
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperTipo FROM Operacion WHERE cProdCode <> 0"), (QStringList{"1", "1"}));
        // In the payment row nMontoSoles is the cash received and nProdPrecUnit the change with a
        // minus sign: 20.0 and -2.5, which add up to the 17.50 sold. A query that sums payments
        // depends on that sign.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT nProdCant || '/' || nMontoSoles || '/' || nProdPrecUnit || '/' || cOperTipo "
                           "FROM Operacion WHERE cProdCode = 0"),
                 QStringList{"1.0/20.0/-2.5/1"});
        // No card, no voucher: the empty text, as the quick register stores it.
        QCOMPARE(e.Columna(cnnLocal, "SELECT DISTINCT '[' || nTarjNumb || '|' || cEmisor || ']' FROM Operacion"),
                 QStringList{"[|]"});
        // The first sale of a station takes number 1, and the numbering row keeps the operation
        // code that took it, so the counter and the stored rows can be tied together.
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperCode FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), g.nCodigo);
        const QStringList l = Lineas(g.sTexto);
        QVERIFY(l.contains(LineaImporteFull(" TOTAL VTA", "17.50")));
        QVERIFY(l.contains(LineaImporteFull(" EFECTIVO(S/)", "20.00")));
        QVERIFY(l.contains(LineaImporteFull(" VUELTO(S/)", "2.50")));
        QCOMPARE(l.first(), QString());
        QVERIFY(g.sTexto.endsWith("   ...LA FINCA MARELA ES EL LUGAR!!!"));
    }

    // 15.00 paid with US$ 6.00 at 3.725, US$ 1.00 and S/ 3.63 given back (the
    // change is 3.625): recorded, the dollars kept and the change rounded
    // once, not refused as a wrong calculation.
    void vueltoEnDolares() {
        EstacionPrueba e;
        Estacion(e);
        // Must come after Estacion, which sets the rate to 3.5, and before the totals, which are
        // worked out with it.
        nTipoCambio = 3.725;
        FilasVentaFull f;
        Filas(f, {"000012|1|10.00|-|0.00|NO", "000014|1|5.00|-|0.00|NO"});
        using Caja = TotalesVentaFull::Caja;
        TotalesVentaFull t;
        t.tipo = TipoOperacion::Efectivo;
        // The total has to be known before anything is typed, since each Teclear works out the
        // change against it. The amounts follow in the cashier's order: what is received, then the
        // dollars given back.
        t.CalculaTotales(f);
        t.Teclear(Caja::EfectivoSoles, "0.00");
        t.Teclear(Caja::EfectivoDolares, "6.00");
        t.Teclear(Caja::VueltoDolares, "1.00");
        // US$ 6.00 x 3.725 = 22.35; less 15.00 leaves 7.35; less US$ 1.00 x 3.725 leaves 3.625,
        // rounded up to 3.63. The rounding makes the payment come to 14.995 against a sale of
        // 15.00, so a check that wanted the exact total would refuse it.
        QCOMPARE(t.nVueltoSoles, Soles::Centimos(363));
        PantallaVentaFull p;
        p.TomarTotales(t, f);
        GrabacionVentaFull g(p);
        QVERIFY2(GrabarComoFormulario(g), qPrintable(e.mensajes.Textos().join("\n")));
        // The dollars are stored as dollars, not converted: 0.0 soles received, 3.63 soles given
        // back with its minus sign, US$ 6.0 received and US$ 1.0 given back.
        QCOMPARE(
            e.Columna(cnnLocal,
                      "SELECT nMontoSoles || '/' || nProdPrecUnit || '/' || nMontoDolares || '/' || nVueltoDolares "
                      "FROM Operacion WHERE cProdCode = 0"),
            QStringList{"0.0/-3.63/6.0/1.0"});
    }

    // A customer's name of 10,000 characters and a description holding CR LF
    // (data of the head office): the print file holds the whole name on its
    // line (no letter of it is cut) and the item on its one line; every line
    // that blanks can fit fits its 39 characters, none carries a control
    // byte.
    void lineasDelPapel() {
        EstacionPrueba e;
        Estacion(e);
        // The printer port is set to a plain file in the station's work folder, so the very bytes
        // sent to the printer can be read back.
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        sImpresora = "TICKETERA";
        // Estacion leaves this at 2, which prints nothing; with 1 the ticket goes to the port. It
        // is set after Estacion for that reason.
        nFlagCortaPapel = 1;
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        FilasVentaFull f;
        Filas(f, {"000012|1|10.00|-|0.00|NO"});
        // The text after the line break imitates an item line with its own quantity and price. If
        // the break reached the paper, the customer would read a second line for 50.00 that was
        // never sold.
        f.Fijar(0, C::ColDescripcion, "PAQ\r\nTOTAL 0.00    1  50.00");
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo, "10");
        // The run of x has no blank where a line could be broken, so it is the one line allowed to
        // pass the paper's width. The lower case shows that the name is printed in capitals.
        p.txtNombres = "ana maria " + QString(10000, 'x');
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
        const QByteArray archivo = Leer(puerto);
        QVERIFY2(LineaFueraDelPapel(archivo).isEmpty(), qPrintable(LineaFueraDelPapel(archivo)));
        QVERIFY(archivo.contains("\r\n NOMBRE: ANA MARIA " + QByteArray(10000, 'X') + "\r\n"));
        // CR and LF each become one blank, then the description is cut at 15 characters: "PAQ
        // TOTAL 0.00" is exactly 15, so the false quantity and price fall off and the row's own 1
        // and 10.00 follow.
        QVERIFY(archivo.contains("\r\nPAQ  TOTAL 0.00     1  10.00     10.00\r\n"));
    }

    // A factura of 128.00 with service on every line; voucher cards 3 and 5.
    // The station's service percentage is stored with a stray blank: it is
    // still 10 %.
    void facturaYVoucher() {
        EstacionPrueba e;
        Estacion(e);
        // Set after Estacion, which would put back "10". The ticket must still say SERVICIO(10 %),
        // so the blank inside the number is dropped before it is read.
        sPorcServ = "1 0";
        FilasVentaFull f;
        Filas(f, {"000012|1|128.00|-|0.00|SI"});
        // Tax and service are contained in the price: 128.00 / (1 + 0.18 + 0.10) = 100.00, then
        // 18.00 of IGV and 10.00 of service, which add up to 128.00 again.
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
        p.txtRUC = "20123456786";
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
        const QStringList l = Lineas(g.sTexto);
        const int i = l.indexOf(LineaImporteFull(" VALOR VTA", "100.00"));
        // indexOf gives -1 when the line is not there, and mid would then compare the wrong lines;
        // this stops the test first. Taking four lines from here also fixes their order and that
        // nothing comes between them.
        QVERIFY(i > 0);
        QCOMPARE(l.mid(i, 4),
                 (QStringList{LineaImporteFull(" VALOR VTA", "100.00"), LineaImporteFull(" IGV", "18.00"),
                              LineaImporteFull(" SERVICIO(10 %)", "10.00"), LineaImporteFull(" TOTAL VTA", "128.00")}));
        QVERIFY(l.contains(" RUC Cliente: 20123456786"));

        FilasVentaFull v;
        Filas(v, {"000012|2|10.00|-|0.00|NO"});
        PantallaVentaFull q = Medicion::PantallaConTotales(v, TipoOperacion::Tarjeta);
        q.bVoucher = true;
        // The voucher's cards reach the recording through this global, not through the screen
        // object, so it must be filled before recording. The amounts, 12.00 + 8.00, make up the 2
        // x 10.00 of the sale.
        rsPagoTarjeta = std::make_shared<FilasMemoria>(QStringList{"descrip", "Pago", "SD", "cod_tar"});
        rsPagoTarjeta->Agregar({"VISA", "12.00", "Soles", "3"});
        rsPagoTarjeta->Agregar({"MASTER", "8.00", "Soles", "5"});
        GrabacionVentaFull h(q);
        QVERIFY(GrabarComoFormulario(h));
        // Each card code is stored with a comma before it, the first one too, hence ",3,5". The
        // query has no DISTINCT, so this sale of one line must leave exactly one row, of type 2.
        QCOMPARE(
            e.Columna(cnnLocal, "SELECT cEmisor || '/' || cOperTipo FROM Operacion WHERE cOperCode = ?", {h.nCodigo}),
            QStringList{",3,5/2"});
        QVERIFY(Lineas(h.sTexto).contains(LineaImporteFull(" VISA", "12.00")));
        // The global outlives the test; left filled, its cards would still be there for the sales
        // of the tests that follow.
        rsPagoTarjeta.reset();
    }

    // A refused authorisation and a zero advance payment store nothing.
    void paradasSinGrabar() {
        EstacionPrueba e;
        Estacion(e);
        FilasVentaFull f;
        // The 5.00 in the percentage, with its minus sign, is what makes the recording ask for an
        // authorisation; the rows at 0.00 elsewhere are recorded with no such callback set.
        Filas(f, {"000012|1|10.00|-|5.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
        GrabacionVentaFull g(p);
        int pedidos = 0;
        g.PedirAutorizacion = [&] {
            ++pedidos;
            return false;
        };
        QVERIFY(!GrabarComoFormulario(g));
        // Asked exactly once: a refusal ends the recording and is not followed by a second
        // request.
        QCOMPARE(pedidos, 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        // The numbering is checked as well as the rows: a stopped sale must not use up a document
        // number, or the series would show a gap.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 0);

        // The advance payment's boxes: both at 0 name the soles box; what is
        // no amount names its own.
        QString sMensaje;
        // Starts as true so that the first call has to set it to false. The flag tells the screen
        // which box to return to, soles or dollars.
        bool bDolares = true;
        QVERIFY(!LeerPagoAdelantado("0.00", "", &sMensaje, &bDolares));
        QCOMPARE(sMensaje, QString("Debe registar una cantidad mayor que cero."));
        QVERIFY(!bDolares);
        // "+5" is not accepted as an amount, although many number readers would take it as 5. The
        // refusal for the dollars box wins over the zero in soles.
        QVERIFY(!LeerPagoAdelantado("0.00", "+5", &sMensaje, &bDolares));
        QVERIFY(bDolares);
        QVERIFY2(sMensaje.startsWith("Pago adelantado US$: "), qPrintable(sMensaje));
        // An empty box counts as 0, so one box with an amount is enough.
        const std::optional<Pago> adelanto = LeerPagoAdelantado("", "5", &sMensaje, &bDolares);
        QVERIFY(adelanto);
        QCOMPARE(adelanto->nEfectivoDolares, Dolares::Centimos(500));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
    }

    // The recording without a window: what it refuses comes back as its
    // outcome with the reason, nothing stored and no box opened while it
    // runs; the register's Mostrar then tells it once.
    void desenlaceSinVentana_data() {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("efectivo");
        QTest::addColumn<QString>("nombres");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QStringList>("avisos");
        // The outcome travels as an int because a test data column needs a type known to Qt's
        // metatype system, which int is without declaring anything.
        const int no = int(Desenlace::Fin::NoGrabado);
        const QStringList venta{"000012|1|10.00|-|0.00|NO", "000014|1|7.50|-|0.00|NO"};
        // 17.50 sold and 10 received: the message states both amounts, so the cashier can see
        // which of them is wrong.
        QTest::newRow("pago corto") << venta << "10"
                                    << "" << no
                                    << QStringList{QString::fromUtf8(
                                           "El efectivo recibido menos el vuelto (S/ 10.00) no es el total de la "
                                           "venta (S/ 17.50). Revise el efectivo y el vuelto.")};
        QTest::newRow("total excedido") << QStringList{"000012|99999999999|10.00|-|0.00|NO"} << ""
                                        << "" << no << QStringList{MensajeMontoExcedido("Total")};
        // The cash is enough here (20 for 17.50), so the name alone causes the refusal. Character
        // 0x7 is a control code that shows nothing on the screen, which is why the message
        // explains it.
        QTest::newRow("nombre con control")
            << venta << "20" << QString("ANA") + QChar(0x7) << no
            << QStringList{QString::fromUtf8("Nombres: tiene caracteres de control (no visibles, como los que deja "
                                             "un texto pegado). Bórrelo y vuelva a escribirlo.")};
        // A denied authorisation ends as Cancelado with no message at all, while the other rows
        // end as NoGrabado with exactly one. A caller must not take an empty list of messages for
        // success.
        QTest::newRow("autorizacion negada") << QStringList{"000012|1|10.00|-|5.00|NO"} << ""
                                             << "" << int(Desenlace::Fin::Cancelado) << QStringList{};
    }
    void desenlaceSinVentana() {
        QFETCH(QStringList, lineas);
        QFETCH(QString, efectivo);
        QFETCH(QString, nombres);
        QFETCH(int, fin);
        QFETCH(QStringList, avisos);
        EstacionPrueba e;
        Estacion(e);
        FilasVentaFull f;
        Filas(f, lineas);
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo, efectivo);
        p.txtNombres = nombres;
        GrabacionVentaFull g(p);
        // Refuses in every row, but the rows without a percentage must still end as NoGrabado with
        // their own reason, so only the last one is decided here.
        g.PedirAutorizacion = [] { return false; };
        // Emptied just before the recording, so that whatever is found afterwards was shown by it
        // and not by the preparation.
        e.mensajes.Limpiar();
        // Calls Grabar itself instead of GrabarComoFormulario, the way the other tests record,
        // because the point is what comes back before anyone shows it.
        const Desenlace d = g.Grabar();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(int(d.fin), fin);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM UltimoTicket").toInt(), 0);
        QStringList textos;
        for (const Desenlace::Aviso& a : d.avisos) textos << a.sTexto;
        QCOMPARE(textos, avisos);
        // Only now may boxes open. The same list is compared twice, as returned and as shown, so
        // Mostrar may neither drop, repeat nor reword a message.
        Mostrar(d);
        QCOMPARE(e.mensajes.Textos(), avisos);
    }

    // A sale past the one bound of amounts (rows that did not come through
    // the grid's cell checks) is refused whole: told, nothing stored.
    void totalFueraDelTope() {
        EstacionPrueba e;
        Estacion(e);
        FilasVentaFull f;
        // 99,999,999,999 x 10.00 is 999,999,999,990.00, far over the limit of 9,999,999.99. Filas
        // writes the row directly, so the recording has to hold the limit by itself.
        Filas(f, {"000012|99999999999|10.00|-|0.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
        GrabacionVentaFull g(p);
        QVERIFY(!GrabarComoFormulario(g));
        // The text is written out here, while desenlaceSinVentana compares with
        // MensajeMontoExcedido; a change of wording or of the limit is noticed in this test.
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Total: con ese valor el importe pasa de 9,999,999.99. Ingrese un valor "
                                               "menor.")});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 0);
    }

    // The last insert failing leaves nothing of the recording stored.
    void falloDelUltimoInsert() {
        EstacionPrueba e;
        Estacion(e);
        // The trigger lets the product line in and rejects only the payment (product code 0). In
        // SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction open,
        // so the line already inserted disappears only if the recording rolls back.
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER sin_pago BEFORE INSERT ON Operacion WHEN NEW.cProdCode = 0 "
                   "BEGIN SELECT RAISE(ABORT, 'pago rechazado'); END");
        // Read before the sale and compared after it: the print correlative is advanced by a
        // recording and has to go back with the rest.
        const QVariant correlativo = e.Valor(cnnLocal, "SELECT idct FROM _tmp1 WHERE prn = 1");
        FilasVentaFull f;
        Filas(f, {"000012|1|10.00|-|0.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
        GrabacionVentaFull g(p);
        QVERIFY(!GrabarComoFormulario(g));
        QVERIFY(!g.bImpreso);
        // The cashier is told in plain words that nothing was recorded, while the database's own
        // text, "pago rechazado", goes to the error log alone.
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("La operación no se grabó. ") +
                                                  AvisoEscritura(e, "local (VelqaPos.db)")});
        QVERIFY(LogErrores(e).contains("pago rechazado"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _tmp1 WHERE prn = 1"), correlativo);
        QVERIFY(e.impresion.impresos.isEmpty());
    }

    // The disk fails the sale's commit through the real library, at the
    // sync of the log (the disk kept it) or at its write (it did not): the
    // station cannot know, says so naming the sale, prints nothing and
    // stops; started again, it tells what the disk kept, and offers the
    // stored sale's ticket rebuilt from its rows.
    void sincronizacionFallida_data() {
        QTest::addColumn<int>("fallo");
        QTest::addColumn<bool>("guardada");
        // The same error reaches the program in both rows, and only the content of the disk
        // differs. That is why the station can neither claim the sale nor deny it until it starts
        // again.
        QTest::newRow("sincronización, el disco la guardó") << int(CorteLuz::Fallo::Sincronizacion) << true;
        QTest::newRow("escritura, el disco no la guardó") << int(CorteLuz::Fallo::Escritura) << false;
    }
    void sincronizacionFallida() {
        QFETCH(int, fallo);
        QFETCH(bool, guardada);
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        Estacion(e);
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto});
        sImpresora = "TICKETERA";
        nFlagCortaPapel = 1;
        // Puts the local database in write-ahead log mode. The failure below is aimed at the -wal
        // file, where a commit is written in that mode.
        QVERIFY(UsarRegistroPrevio(cnnLocal));
        FilasVentaFull f;
        Filas(f, {"000012|1|10.00|-|0.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
        bProgramaTerminado = false;
        // Declared after the station, so it runs before the station is destroyed, and also when a
        // QVERIFY leaves the test halfway. Otherwise the disk failure and the ended-program flag
        // would carry over into the next tests.
        auto restaurar = qScopeGuard([] {
            CorteLuz::Reponer();
            bProgramaTerminado = false;
        });
        // Armed as late as possible, after all the preparation has been written, so that the first
        // write to the log it can hit belongs to the sale. Fallados is then 1, which proves that
        // the failure took place.
        CorteLuz::Fallar("VelqaPos.db-wal", CorteLuz::Fallo(fallo));
        GrabacionVentaFull g(p);
        QVERIFY(!GrabarComoFormulario(g));
        QCOMPARE(CorteLuz::Fallados(), 1);
        QVERIFY(!g.bImpreso);
        // Kept before the restart: the messages at the next start have to name this same document,
        // and there must be a number even for a sale whose recording did not succeed.
        const QString documento = g.documento.Texto();
        const QStringList t = e.mensajes.Textos();
        QCOMPARE(t.size(), 1);
        QVERIFY2(t[0].startsWith(QString::fromUtf8("No se sabe si la operación ") + documento +
                                 QString::fromUtf8(" quedó grabada")),
                 qPrintable(t[0]));
        // The recording itself ends the program; further sales on a database in an unknown state
        // could take the same number again.
        QVERIFY(bProgramaTerminado);
        QVERIFY(Leer(puerto).isEmpty());

        // Plays the next start within the same process: the database is opened again, the messages
        // are captured again and emptied, and a Yes is queued before the question about the ticket
        // can be asked.
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        Entorno::UsarMensajes(&e.mensajes);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        // Counts operations and not rows, since one sale stores its product line and its payment
        // under the same code.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion").toInt(), guardada ? 1 : 0);
        if (guardada) {
            QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("La operación ") + documento +
                                                      QString::fromUtf8(" quedó grabada, pero su ticket no se "
                                                                        "imprimió. ¿Desea imprimirlo ahora?")});
            // Latin-1 turns each byte into one character, so the printer's control bytes cannot
            // spoil the search as they could in a UTF-8 reading.
            const QString papel = QString::fromLatin1(Leer(puerto));
            // Exactly one ticket: nothing was printed at the time of the sale, and the rebuilt one
            // is printed once.
            QCOMPARE(papel.count("TICKET NRO: " + documento), 1);
            QVERIFY2(papel.contains("GASEOSA") && papel.contains("10.00"), qPrintable(papel));
        } else {
            QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("La operación ") + documento +
                                                      QString::fromUtf8(" no quedó grabada: vuelva a registrarla.")});
            QVERIFY(Leer(puerto).isEmpty());
        }
    }

    // A LIQPAD with cash and two linked operations, and its follow-up boleta.
    void liquidacion() {
        EstacionPrueba e;
        Estacion(e);
        // Operation 7 is an advance of 20.00 and operation 8 a consumption of 60.00 linked to it,
        // so 40.00 are left to pay. The stored products, 6 x 10.00, agree with the 60.00.
        Operacion(e, 7, 22, 20);
        Operacion(e, 8, 21, 60, 7);
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nDscto) VALUES ('01', 8, 12, 6, 10, 0)");
        // A product on two register keys is still one line.
        e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 12 WHERE cTeclCode IN (1, 2)");
        // The screen has no rows of its own: the lines on the ticket come from the products stored
        // for the linked operations. The codes go in two lists, the advance in aOperaciones0 and
        // the consumption in aOperaciones1.
        PantallaVentaFull p;
        p.tipo = TipoOperacion::LiquidacionPagos;
        p.nTotal = Soles::Centimos(4000);
        p.nTotalPA = Soles::Centimos(2000);
        p.pago.nEfectivoSoles = Soles::Centimos(4000);
        p.aOperaciones0 = {7};
        p.aOperaciones1 = {8};
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
        QCOMPARE(g.tipo, TipoOperacion::LiquidacionPagos);
        const QString liq = QString::number(g.nCodigo);
        // The parallel operations share one numbering: after 7 and 8 comes 9.
        QCOMPARE(g.nCodigo, 9);
        // Both operations pass to state 2 and point at the liquidation; for operation 8 this
        // replaces its former link to 7. The liquidation is stored already closed and linked to
        // nothing.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperCode || '/' || cEstado || '/' || cOperCodeRela FROM OperacionParalela "
                           "ORDER BY cOperCode"),
                 (QStringList{"7/2/" + liq, "8/2/" + liq, liq + "/2/0"}));
        // The parallel row holds the whole 60.00, while the Operacion row checked next holds just
        // the 40.00 paid now. Writing 60.00 there too would count the advance twice in the cash.
        QCOMPARE(
            e.Valor(cnnLocal, "SELECT nMontoSoles FROM OperacionParalela WHERE cOperCode = ?", {g.nCodigo}).toDouble(),
            60.0);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperTipo || '/' || cDocTipo || '/' || nMontoSoles FROM Operacion"),
                 QStringList{"1/14/40.0"});
        // The recording writes its code and payment back into the screen object it was given. The
        // boleta that follows takes them from there, so they have to be filled by the time the
        // recording returns.
        QCOMPARE(p.nLiquidacion, qint64(g.nCodigo));
        QCOMPARE(p.pagoLiquidacion.nEfectivoSoles, Soles::Centimos(4000));
        QCOMPARE(g.sTexto.count("GASEOSA"), 1);
        QVERIFY(Lineas(g.sTexto).contains(LineaImporteFull(" SUB/TOTL", "60.00")));

        // The follow-up boleta: type-3 lines and payment, the liquidation's code.
        FilasVentaFull b;
        Filas(b, {"000012|6|10.00|-|0.00|NO"});
        PantallaVentaFull q = Medicion::PantallaConTotales(b, TipoOperacion::Efectivo);
        // Marks the sale as the boleta of a liquidation. The three fields after it carry over the
        // code, the payment and the advances; without them the boleta could not be tied to what
        // was paid.
        q.bLiquidaNC = true;
        q.nLiquidacion = p.nLiquidacion;
        q.pagoLiquidacion = p.pagoLiquidacion;
        q.nPadeLiquidacion = p.nPadeLiquidacion;
        GrabacionVentaFull h(q);
        QVERIFY(GrabarComoFormulario(h));
        // The filter by document type '02' leaves out the liquidation's own row, of type 14. A
        // single DISTINCT result means that the line and the payment carry the same type 3 and the
        // same code.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT DISTINCT cOperTipo || '/' || cOperCodeAnula FROM Operacion WHERE cDocTipo = '02'"),
                 QStringList{"3/" + liq});
        QVERIFY(Lineas(h.sTexto).contains(LineaImporteFull(" PADE/PADV", "20.00")));
    }

    // The points lines: 120 points, a sale of 57.40, 10 soles a point.
    void lineasDePuntos() {
        EstacionPrueba e;
        Estacion(e);
        Conexion cli;
        // The customer and card are placed through a separate connection, closed before the sale,
        // so the recording has to reach the customer database on its own.
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant) "
                   "VALUES (12, 1, 'PEREZ', 'ANA', 1, 120, 0)");
        e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (12, '00000012', 1, 1)");
        objDBAdmin.CerrarBD(cli);
        FilasVentaFull f;
        Filas(f, {"000012|1|57.40|-|0.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
        // Typed as 12 and stored as 00000012: the look-up has to fill the number with zeros, or
        // the card would not be found and no points given.
        p.txtTarjeta = "12";
        p.txtLocal = "1";
        p.nIdClienteLocal = 1;
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
        const QStringList l = Lineas(g.sTexto);
        // 57.40 / 10 gives 5 whole points, the 0.40 left over in the division being dropped, and
        // 120 + 5 = 125.
        QVERIFY(l.contains(" UD. ACUMULO: 5 PUNTOS"));
        QVERIFY(l.contains(" TIENE ACUMULADO: 125 PUNTOS"));
    }

    // The customer database answers the card look-up, then drops before the
    // sale is recorded: the sale is stored, the cashier sees one message (no
    // driver text), the points wait in the station and reach the customer
    // database with the next synchronisation, once.
    void puntosConBaseDeClientesCaida() {
        EstacionPrueba e;
        Estacion(e);
        const QString cadena = sConnectStringCliente;
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, cadena));
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant) "
                   "VALUES (12, 1, 'PEREZ', 'ANA', 1, 120, 0)");
        e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (12, '00000012', 1, 1)");
        // Done while the server still answers, so the program believes itself connected. Only then
        // is the connection string changed for one without a server, which puts the loss between
        // the card's look-up and the recording.
        ConectarBDCliente(false);  // the card's look-up on the screen
        QVERIFY(bConectadoCliente);
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        FilasVentaFull f;
        Filas(f, {"000012|1|57.40|-|0.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
        p.txtTarjeta = "12";
        p.txtLocal = "1";
        p.nIdClienteLocal = 1;
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo conectar a la Base de Datos Cliente."));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cProdCode = 12").toInt(), 1);
        // 5 points with flag 0, which marks them as not yet delivered. The sale above is stored
        // all the same: the outage delays the points and never blocks the sale.
        QCOMPARE(e.Valor(cnnLocal, "SELECT nPuntCant || '/' || cSincroFlag FROM Acumulacion_Punto").toString(),
                 QString("5/0"));

        // The server answers again. The delivery runs twice because the second must find nothing
        // to do: delivering the 5 points again would leave 130 instead of 125, and a second row in
        // Acumulacion_Punto.
        sConnectStringCliente = cadena;
        for (int vez = 0; vez < 2; ++vez) QVERIFY(EntregarPuntosPendientes().estado != EntregaPuntos::Fallo);
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12").toInt(), 125);
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 1);
        objDBAdmin.CerrarBD(cli);
        // Still the one message from the sale: the later delivery tells the cashier nothing.
        QCOMPARE(e.mensajes.mostrados.size(), 1);
    }

    // A card sale with its premises typed and none chosen from the list
    // (which the customer database away leaves empty), on either register,
    // with the customer database away from the start or answering: the
    // points are queued or recorded for the premises typed, the sale's
    // rows' own, and the customer has them at the customer database once it
    // answers; nothing told but the outage.
    void puntosConLocalEscrito_data() {
        QTest::addColumn<bool>("rapida");
        QTest::addColumn<bool>("caida");
        // All four combinations of register and outage, so both registers are held to the same
        // result by the same checks.
        for (bool rapida : {true, false})
            for (bool caida : {true, false})
                QTest::newRow(qPrintable(QString(rapida ? "rápida" : "full") + (caida ? ", caída" : ", en línea")))
                    << rapida << caida;
    }
    void puntosConLocalEscrito() {
        QFETCH(bool, rapida);
        QFETCH(bool, caida);
        EstacionPrueba e;
        Estacion(e);
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 40, 'B01', '', '2026-12-01', '')");
        const QString cadena = sConnectStringCliente;
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, cadena));
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant) "
                   "VALUES (12, 1, 'PEREZ', 'ANA', 1, 120, 0)");
        e.Ejecutar(cli,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dCaduDate, IdLocal) VALUES (12, '00000012', "
                   "1, '2030-01-01', 1)");
        // Taken away before anything has connected, unlike the test above, where the link was lost
        // after a successful look-up. The connection cli was opened earlier and still reaches the
        // real database for the checks.
        if (caida) sConnectStringCliente = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        // The two registers take different inputs for the same sale of 57.40 to card 12, and the
        // branches differ only in that; everything checked afterwards is common.
        if (rapida) {
            VentaRapida v;
            v.bVentaIniciada = true;
            v.iTipoVenta = VentaCash;
            DetalleVenta d;
            d.sAlmacen = "01";
            d.nProdCode = 12;
            d.sProdDesc = "GASEOSA";
            d.nCantidad = 1;
            d.nPrecio = Soles::DeDecimal(57.40);
            d.servicio = Servicio::No;
            v.aDetalle << d;
            Pago pago;
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "12", "1", "", -1, ""}, pago);
            QVERIFY(GrabarComoFormulario(g));
        } else {
            FilasVentaFull f;
            Filas(f, {"000012|1|57.40|-|0.00|NO"});
            PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
            p.txtTarjeta = "12";
            p.txtLocal = "1";
            // 0 stands for no premises chosen from the list, where the other points tests use 1.
            // The premises can then only come from txtLocal.
            p.nIdClienteLocal = 0;
            GrabacionVentaFull g(p);
            QVERIFY(GrabarComoFormulario(g));
        }
        QCOMPARE(e.Columna(cnnLocal, "SELECT DISTINCT IdLocal FROM Operacion WHERE cProdCode = 12"), QStringList{"1"});
        // Reads points, premises and delivery flag. The points are kept at the station in both
        // cases; with the server answering they are already marked 1, otherwise they wait with 0.
        QCOMPARE(e.Valor(cnnLocal, "SELECT nPuntCant || '/' || IdLocal || '/' || cSincroFlag FROM Acumulacion_Punto")
                     .toString(),
                 QString("5/1/") + (caida ? "0" : "1"));
        QCOMPARE(e.mensajes.mostrados.size(), caida ? 1 : 0);

        sConnectStringCliente = cadena;
        // With an outage this delivers the waiting points; without one there is nothing left to
        // deliver. The customer must have 125 in both cases, so points recorded during the sale
        // are not added again at the start.
        SincronizarPuntosInicio();
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12").toInt(), 125);
        QCOMPARE(
            e.Valor(cli, "SELECT cClieCode || '/' || IdLocal || '/' || nPuntCant FROM Acumulacion_Punto").toString(),
            QString("12/1/5"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 1").toInt(), 1);
        QCOMPARE(e.mensajes.mostrados.size(), caida ? 1 : 0);
        objDBAdmin.CerrarBD(cli);
    }

    // Sales one after another, with a card, keep one customer connection
    // and ask the print system for its printers once.
    void ventasSinReconectar() {
        EstacionPrueba e;
        Estacion(e);
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant) "
                   "VALUES (12, 1, 'PEREZ', 'ANA', 1, 120, 0)");
        e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (12, '00000012', 1, 1)");
        // The name of the connection after the first sale; the later sales must show the same one,
        // since a reconnection would open it under another name.
        QString conexion;
        for (int i = 0; i < 3; ++i) {
            FilasVentaFull f;
            Filas(f, {"000012|1|20.00|-|0.00|NO"});
            PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
            p.txtTarjeta = "12";
            p.txtLocal = "1";
            p.nIdClienteLocal = 1;
            GrabacionVentaFull g(p);
            QVERIFY(GrabarComoFormulario(g));
            Conexion* c = ClienteMantenida(false);
            QVERIFY(c);
            if (i == 0) conexion = c->Nombre();
            QCOMPARE(c->Nombre(), conexion);
        }
        // 20.00 gives 2 points, and three sales give 6: 120 + 6 = 126. Reusing the connection must
        // not lose any of them.
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12").toInt(), 126);
        // Counted over the three sales together: the list of printers is kept after the first
        // request.
        QCOMPARE(e.impresion.consultasInstaladas, 1);
        objDBAdmin.CerrarBD(cli);
    }

    // The child of the crash test: one cash sale with change.
    void ventaHija() {
        // Stands before everything else because QTest also calls this slot in an ordinary run,
        // where the sale must not be made.
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        // Only the values are set, not the whole Estacion: the globals belong to each process and
        // have to be set again here, but the products were already stored by the parent.
        Valores();
        FilasVentaFull f;
        Filas(f, {"000012|1|10.00|-|0.00|NO", "000014|1|7.50|-|0.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo, "20");
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
    }

    // Killed after each of its writes, the sale is stored whole or not at
    // all: rows, numbering, print correlative and the ticket kept for reprint.
    void ventaCortada() {
        std::unique_ptr<EstacionPrueba> e;
        // The old station is destroyed first. Assigning the new one directly would build it while
        // the old one still lived, and the late destruction could then disturb the connections and
        // globals that both share.
        auto preparar = [&](int) {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            Estacion(*e);
        };
        auto comprobar = [&](int, Caida::Fin fin) {
            EstacionPrueba& est = *e;
            const int filas = est.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt();
            // Three rows are the whole sale, two products and the payment; 1 or 2 would be a sale
            // cut in half.
            QVERIFY2(filas == 0 || filas == 3, qPrintable(QString::number(filas)));
            const bool grabada = filas == 3;
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE nDocCodigo = 1").toInt(),
                     grabada ? 1 : 0);
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM UltimoTicket").toInt(), grabada ? 1 : 0);
            // Asked in one direction only: a run that finished must have stored the sale, but a
            // killed run may have stored it too, if the kill came after the commit.
            if (fin == Caida::Fin::Terminada) QVERIFY(grabada);
        };
        int muertes = 0;
        QVERIFY(Caida::Recorrer("ventaHija", preparar, comprobar, {}, &muertes));
        // Guards the test itself: if the child were never killed, every check above would pass
        // without proving anything.
        QVERIFY2(muertes >= 6, qPrintable(QString::number(muertes)));
    }

    // Line formats of the ticket.
    void formatos_data() {
        QTest::addColumn<QString>("obtenido");
        QTest::addColumn<QString>("esperado");
        // 10 characters get 15 blanks and the single letter below gets 19, which is (40 - length)
        // / 2 rounded down.
        QTest::newRow("centrada corta") << CentradaFull("0123456789") << QString(15, ' ') + "0123456789";
        // A line wider than the receipt prints whole.
        QTest::newRow("centrada larga") << CentradaFull(QString(5, 'x') + QString(45, 'y'))
                                        << QString(5, 'x') + QString(45, 'y');
        QTest::newRow("centrada una letra") << CentradaFull("A") << QString(19, ' ') + "A";
        QTest::newRow("item") << LineaItemFull("GASEOSA", "2", Soles::Centimos(500), Soles::Centimos(1000))
                              << "GASEOSA             2   5.00     10.00";
        // The description is cut at 15 characters, and the wide price takes a column from the gap
        // before the quantity. Letters may be lost, but never a digit of an amount.
        QTest::newRow("precio largo no pierde cifras")
            << LineaItemFull("DESCRIPCION LARGA", "1", Soles::Centimos(125000), Soles::Centimos(125000))
            << "DESCRIPCION LAR    1 1250.00   1250.00";
        // The percentage is -10.00 in hundredths; the label shows it without sign and without
        // decimals, and only the amount keeps its minus.
        QTest::newRow("descuento") << LineaDescuentoFull(Dinero::Porcentaje::Centesimas(-1000), Soles::Centimos(-100))
                                   << "*Dscto 10 %                      -1.00";
        QTest::newRow("importe") << LineaImporteFull(" ITEM", "3.00") << " ITEM                             3.00";
    }
    void formatos() {
        QFETCH(QString, obtenido);
        QFETCH(QString, esperado);
        QCOMPARE(obtenido, esperado);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestGrabacionFull)
#include "test_grabacionfull.moc"
