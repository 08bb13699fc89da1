/*
 * Voids stored documents through the screen, through the class behind it and across a restart, and
 * compares what is left in messages, rows, correlatives and print files. The usual path is
 * Preparar, then the documents, then Form_Load, which loads the newest sale, then Anular, which
 * arms the supervisor's answer and presses the button. Documents must be stored before the screen
 * loads them. A void takes the code after the highest one in its table, so the codes a test stores
 * decide the code it expects: a sale stored last as 5 is voided as 6.
 */
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include "CorteLuz.h"
#include "Documentos.h"
#include "app/Inicio.h"
#include "core/FinPrograma.h"
#include "core/Formato.h"
#include "core/Grabacion.h"
#include "documents/AnulacionDocumento.h"
#include "documents/GrabacionInciertaInicio.h"
#include "documents/TicketDocumento.h"
#include "documents/frmAnulaTransaccion.h"
#include "documents/frmReimpresion.h"
#include "loyalty/ServicioPuntos.h"
#include "till/CuadreCaja.h"
#include "ui/Avisos.h"

using namespace documentos;

namespace {

// The text has 19 characters, and (40 - 19) / 2 rounds down to the 10 blanks in front. A void
// ticket carries this line twice.
const QString kTitulo = QString(10, ' ') + "TRANSACCION ANULADA";
// A header line of 42 characters: the venue's address.
const QString kCabecera42 = QStringLiteral("AV. LA MARINA 2000 CRUCE CON UNIVERSITARIA");
const QString kNoGrabada = QString::fromUtf8("La anulación no se grabó. Vuelva a intentarlo.");

// The asterisk is joined to the amount before the padding, so it stands right beside the figure:
// Campo(29, "17.00") is 23 blanks and "*17.00". After the nine characters of "CASH/TL  " the line
// ends at column 38, where the item lines end too. An amount wider than the field is not cut.
QString Campo(int ancho, const QString& importe) { return ("*" + importe).rightJustified(ancho); }

// Reads the first value of a query as a whole number, so the tests use it for flags, balances and
// correlatives as well as for counts.
int Contar(EstacionPrueba& e, const QString& sql, const QVariantList& valores = {}) {
    return e.Valor(cnnLocal, sql, valores).toInt();
}

// Types the number and presses the search button, as a cashier would, so a refused load shows its
// message and sets the void button just as on the till.
void Buscar(frmAnulaTransaccion& f, const QString& serie, const QString& numero) {
    f.txtSerie->setText(serie);
    f.txtNumero->setText(numero);
    QTest::mouseClick(f.cmdBuscar, Qt::LeftButton);
}

// Authorises and presses "Anular".
void Anular(frmAnulaTransaccion& f) {
    // The answer has to be armed first: the click opens the authorisation as a modal dialog and
    // does not return until it is closed.
    AutorizarSiguiente();
    QTest::mouseClick(f.cmdAnular, Qt::LeftButton);
}

// A cash boleta of three lines, the newest sale.
const Venta kVenta{.codigo = 5, .numero = 130, .lineas = {{1, 2, 3.50}, {2, 5, 10.00}, {3, 4, 0.20}}};

// The head office's payment records of PA1-57 (one valid, one voided
// earlier) and of PA1-58.
void Pagos(EstacionPrueba& e) {
    Conexion cnn;
    QVERIFY(objDBAdmin.AbrirBD(cnn, sConnectStringLogistica));
    e.Ejecutar(cnn,
               "INSERT INTO Pagos (cSerieDocPago, NroDocPago, NroItem, Monto, FechaAnulacion) "
               "VALUES ('PA1', '000057', 2, 50, NULL)");
    // This item already bears a void date of 1 December 2026. The later void must leave that date
    // as it is, which anula_pade checks.
    e.Ejecutar(cnn,
               "INSERT INTO Pagos (cSerieDocPago, NroDocPago, NroItem, Monto, FechaAnulacion) VALUES "
               "('PA1', '000057', 1, 20, ?)",
               {QDateTime(QDate(2026, 12, 1), QTime(10, 0))});
    // A record of the next document number, there to show that a void touches the payments of its
    // own document and no others.
    e.Ejecutar(cnn, "INSERT INTO Pagos (cSerieDocPago, NroDocPago, NroItem, Monto) VALUES ('PA1', '000058', 1, 30)");
    objDBAdmin.CerrarBD(cnn);
}

}  // namespace

// QTest runs the private slots in the order they are declared, and a slot ending in _data supplies
// the rows of the slot it is named after. Each test builds its own EstacionPrueba and fills it
// again, so no test counts on rows or messages left by an earlier one.
class TestAnulacion : public QObject {
    Q_OBJECT
private slots:
    // The void screen's ticket of each kind of document.
    void reconstruccion_data() {
        // The expected lines are those that must appear somewhere in the ticket. They are neither
        // the whole ticket nor a check of its order.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<double>("totalPuntos");
        // The item lines are 38 characters wide, the width that item1Longitud checks later on the
        // rebuilt ticket.
        const QString item1 = "GASEOSA               2   3.50    7.00";
        const QString item2 = "POLLO                 1  10.00   10.00";
        // The total is 2 x 3.50 + 1 x 10.00 = 17.00, and the ITEM figure is the 2 + 1 units sold.
        // The centring rounds down: the 16 characters of the date leave 12 blanks on each side,
        // the 8 of the venue's name leave 16.
        QTest::newRow("boleta al contado") << 1
                                           << QStringList{QString(16, ' ') + "LA FINCA",
                                                          QString(12, ' ') + QString::fromUtf8("12/12/2026 (sáb)"),
                                                          "",
                                                          "Producto         Cant. Precio  SubTotal",
                                                          item1,
                                                          item2,
                                                          "CASH/TL  " + Campo(29, "17.00"),
                                                          "   ITEM  " + Campo(29, "3.00"),
                                                          QString(10, ' ') + "Documento:B01-0000124"}
                                           << 17.0;
        QTest::newRow("voucher") << 2 << QStringList{QString(16, ' ') + "VOUCHER", "", "CASH/TL  " + Campo(29, "17.00")}
                                 << 17.0;
        // Ten per cent off the first line turns 7.00 into 6.30, so the ticket's total is 6.30 +
        // 10.00 = 16.30. The amount that counts for points stays at 17.00, before the discount.
        QTest::newRow("O/C con descuento")
            << 20
            << QStringList{QString(18, ' ') + "O/C", item1, QString(4, ' ') + "%Dscto    " + " " + "    *-10.00",
                           "CASH/TL  " + Campo(29, "16.30")}
            << 17.0;
        QTest::newRow("PADE en dolares") << 22
                                         << QStringList{QString(18, ' ') + "PADE", "CASH/TL  $  " + Campo(26, "20.00"),
                                                        "   ITEM  " + Campo(29, "0.00")}
                                         << 0.0;  // a payment in dollars earns no points in soles
        // The two notes add up to 10.00 + 7.00 = 17.00 against an advance payment of 50.00. The
        // last amount is the difference of the two, 33.00, printed without a sign.
        QTest::newRow("liquidacion con dos notas") << 24
                                                   << QStringList{"TX32",
                                                                  "TX33",
                                                                  "POLLO                 1  10.00   10.00",
                                                                  "  AV./ITEM" + Campo(17, "10.00"),
                                                                  "  AV./ITEM" + Campo(17, "7.00"),
                                                                  "SUB/TOTL " + Campo(29, "17.00"),
                                                                  "PADE/PADV " + Campo(28, "50.00"),
                                                                  "TOT-PAGAR " + Campo(28, "33.00"),
                                                                  "   ITEM  " + Campo(29, "3.00")}
                                                   << 17.0;
    }
    // Fills by hand the data the void screen would pass on, stores the matching rows for the kind
    // of document, and rebuilds the ticket. Both are needed: the lines come in through
    // DatosAnulacion, while amounts and linked documents are in the tables.
    void reconstruccion() {
        QFETCH(int, tipo);
        QFETCH(QStringList, lineas);
        QFETCH(double, totalPuntos);
        EstacionPrueba e;
        Preparar(e);
        DatosAnulacion d;
        d.tipo = TipoOperacionDe(tipo);
        d.dFechaOper = QDateTime(QDate(2026, 12, 12), QTime(9, 15));
        d.sSerie = "B01";
        // The blanks around the number are deliberate input: the ticket must still show
        // B01-0000124, trimmed and padded to seven digits.
        d.sNumero = " 124 ";
        d.aLineas = {LineaDocumento{"01", 1, "GASEOSA", Soles::Centimos(350), 2, {}, "0"},
                     LineaDocumento{"01", 2, "POLLO", Soles::Centimos(1000), 1, {}, "0"}};
        d.nCodigo = 8;
        if (tipo == 1 || tipo == 2)
            GrabarVenta(e, {.codigo = 8, .numero = 124, .tipo = tipo, .lineas = {{1, 2, 3.50}, {2, 1, 10.00}}});
        if (tipo == 20) {
            // bAlterno goes with documents kept in OperacionParalela; without it code 8 would mean
            // a row of Operacion.
            d.bAlterno = true;
            d.aLineas[0].nDscto = Dinero::Porcentaje::DeDecimal(-10);  // 10 % off, as the registers store it
            GrabarParalela(e, {.codigo = 8, .tipo = 20, .docTipo = "10", .serie = "OC1", .numero = 124});
        }
        if (tipo == 22) {
            d.bAlterno = true;
            // A payment document sells no products, so its list holds a single empty line, and the
            // ITEM figure comes out as 0.00.
            d.aLineas = {LineaDocumento{}};
            // The 68 soles are the 20 dollars at the stored rate of 3.40. With moneda 2 the ticket
            // must show the 20.00 after a dollar sign, not the 68.
            GrabarParalela(e, {.codigo = 8,
                               .tipo = 22,
                               .docTipo = "12",
                               .serie = "PA1",
                               .numero = 124,
                               .soles = 68,
                               .dolares = 20,
                               .moneda = 2});
        }
        // The liquidation itself has neither lines nor amounts. What its ticket shows has to be
        // gathered from the documents linked to code 30, stored next.
        if (tipo == 24) {
            d.bAlterno = true;
            d.nCodigo = 30;
            d.aLineas = {LineaDocumento{}};
            GrabarParalela(e, {.codigo = 30, .tipo = 24, .docTipo = "14", .serie = "LQ1", .numero = 1});
            GrabarParalela(e, {.codigo = 31,
                               .tipo = 22,
                               .docTipo = "12",
                               .serie = "PA1",
                               .numero = 9,
                               .estado = "2",
                               .rela = 30,
                               .soles = 50});
            GrabarParalela(e, {.codigo = 32,
                               .tipo = 21,
                               .docTipo = "11",
                               .serie = "NC1",
                               .numero = 1,
                               .estado = "2",
                               .rela = 30,
                               .lineas = {{2, 1, 10.00}}});
            // This note is linked to the payment 31, not to the liquidation 30. Its 7.00 is still
            // expected in the subtotal, so the rebuild has to follow the link through the payment
            // as well.
            GrabarParalela(e, {.codigo = 33,
                               .tipo = 21,
                               .docTipo = "11",
                               .serie = "NC1",
                               .numero = 2,
                               .estado = "2",
                               .rela = 31,
                               .lineas = {{1, 2, 3.50}}});
            // A voided note of the same liquidation, worth 9 x 5.00 = 45.00. If it were counted,
            // the subtotal would be 62.00 instead of 17.00.
            GrabarParalela(e, {.codigo = 34,
                               .tipo = 21,
                               .docTipo = "11",
                               .serie = "NC1",
                               .numero = 3,
                               .estado = "0",
                               .rela = 30,
                               .lineas = {{3, 9, 5.00}}});
        }
        TicketAnulacion t;
        QVERIFY(ArmarTicketAnulacion(d, t));
        const QStringList l = t.Texto().split(CRLF);
        // The whole ticket goes into the failure message, since a missing line is hard to judge
        // without its neighbours.
        for (const QString& linea : lineas) QVERIFY2(l.contains(linea), qPrintable(linea + "\n" + t.Texto()));
        // No rebuilt line may pass 39 characters. The header used here is short; the header lines
        // that are wider than the receipt have their own test.
        for (const QString& linea : l) QVERIFY2(linea.size() <= 39, qPrintable(linea));
        QCOMPARE(t.nTotalPuntos, Soles::DeDecimal(totalPuntos));
        if (tipo == 1) {
            // The blank at the end of the pattern ties the match to the product column. Exactly
            // two matches also show that the payment row, with its product 0, has not become an
            // item.
            QCOMPARE(l.filter(QRegularExpression("^(GASEOSA|POLLO) ")).size(), 2);
            QCOMPARE(item1Longitud(l), 38);
            const QString anulado =
                TextoTicketAnulado(t, QDateTime(QDate(2026, 12, 12), QTime(10, 30)), "supervisor1", "000123");
            QCOMPARE(anulado.split(CRLF).count(kTitulo), 2);
            QVERIFY(anulado.endsWith(CRLF + "Correlativo: 000123"));
            // The supervisor's name is cut to ten characters: "supervisor1" has eleven and loses
            // its last one.
            QVERIFY(anulado.contains(CRLF + "Supervisor: supervisor " + CRLF));
        }
    }

    // Header lines of a reprint and of a void ticket: centred in 40 columns;
    // on a head-office invoice's void, after two blanks. They are the
    // venue's name and address: a line wider than the receipt prints whole,
    // the centring's blanks given up, the two blanks kept (the line cannot
    // fit without cutting letters). Nothing is broken into two lines.
    void cabecerasDeDocumentos_data() {
        QTest::addColumn<int>("papel");  // 0 reprint, 1 void, 2 head-office invoice's void
        QTest::addColumn<QStringList>("cabecera");
        // One character centred in 40 columns: (40 - 1) / 2 rounds down to 19 blanks.
        const QString uno = QString(19, ' ') + "A";
        QTest::newRow("reimpresion") << 0 << QStringList{QString(16, ' ') + "LA FINCA", uno, kCabecera42};
        QTest::newRow("anulacion") << 1 << QStringList{QString(16, ' ') + "LA FINCA", uno, kCabecera42};
        QTest::newRow("factura central") << 2 << QStringList{"  LA FINCA", "  A", "  " + kCabecera42};
    }
    void cabecerasDeDocumentos() {
        QFETCH(int, papel);
        QFETCH(QStringList, cabecera);
        EstacionPrueba e;
        Preparar(e);
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (2, 'A'), (3, ?)",
                   {kCabecera42});
        GrabarVenta(e, {.codigo = 8, .numero = 124, .lineas = {{1, 2, 3.50}}});
        const QVector<LineaDocumento> lineas{LineaDocumento{"01", 1, "GASEOSA", Soles::Centimos(350), 2, {}, "0"}};
        QStringList l;
        if (papel == 0) {
            DatosReimpresion d;
            d.nCodigo = 8;
            d.tipo = TipoOperacion::Efectivo;
            d.aLineas = lineas;
            QString texto, tarjeta;
            QVERIFY(ArmarTicketReimpresion(d, texto, tarjeta));
            // The reprint has one line ahead of its header, hence the start at 1. The void ticket
            // below starts with the header itself and is taken from 0.
            l = texto.split(CRLF).mid(1, 4);
        } else {
            DatosAnulacion d;
            d.nCodigo = 8;
            d.tipo = TipoOperacion::Efectivo;
            d.dFechaOper = QDateTime(QDate(2026, 12, 12), QTime(9, 15));
            d.sSerie = "B01";
            d.sNumero = "124";
            d.aLineas = lineas;
            // The flag alone turns the centred header into the indented one; the sale and its
            // lines are the same in both cases.
            d.bFacturaCentral = papel == 2;
            TicketAnulacion t;
            QVERIFY(ArmarTicketAnulacion(d, t));
            l = t.Texto().split(CRLF).mid(0, 4);
        }
        // The fourth line compared is the blank one that closes the header, so an extra header
        // line, or one broken in two, would fail here.
        QCOMPARE(l, cabecera + QStringList{""});
    }

    // A three-line cash sale: negated lines under a new code, the sale's
    // rows flagged, the ticket named after the new code.
    void anula_venta() {
        EstacionPrueba e;
        Preparar(e);
        // An older sale, there to show that the screen opens on the newest one and that the void
        // leaves other sales unflagged.
        GrabarVenta(e, {.codigo = 4, .numero = 129, .lineas = {{1, 1, 3.50}}});
        GrabarVenta(e, kVenta);
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(f.TextoTicket().contains("Documento:B01-0000130"));
        Anular(f);
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se anuló el documento B01-000130.")});
        // Three rows and not four: the payment row of the sale is not copied, just its lines with
        // the quantity negated. Each new row names the voided code 5 in cOperCodeAnula and carries
        // the cashier logged in, not the 'vendedor' of the sale.
        QCOMPARE(
            e.Columna(cnnLocal,
                      "SELECT nProdCant || ',' || cOperFlagAnula || ',' || cOperCodeAnula || ',' || cOperTipo || ',' "
                      "|| cUserDesc || ',' || cCajaCodi || ',' || IdLocal FROM Operacion WHERE cOperCode = 6 "
                      "ORDER BY cOperID"),
            (QStringList{"-2.0,1,5,1,cajero,03,1", "-5.0,1,5,1,cajero,03,1", "-4.0,1,5,1,cajero,03,1"}));
        // The three lines and the payment row of the sale are all flagged.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 5 AND cOperFlagAnula = 1"), 4);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 4 AND cOperFlagAnula = 1"), 0);
        // Once voided, the document on the screen cannot be voided again with a second press.
        QVERIFY(!f.cmdAnular->isEnabled());

        // The void took code 6, and that code names the file. The same bytes must have gone to the
        // printer port.
        const QByteArray archivo = Leer(QDir(e.carpetaTrabajo()).filePath("6.prn"));
        QCOMPARE(Leer(QDir(e.carpetaTrabajo()).filePath("puerto.bin")), archivo);
        const QStringList l = LineasImpresas(archivo);
        // The printed date stands after 13 blanks, one more than in the rebuilt ticket of
        // reconstruccion, so the two expectations cannot be shared.
        QCOMPARE(l.mid(0, 4), (QStringList{QString(16, ' ') + "LA FINCA", "",
                                           QString(13, ' ') + QString::fromUtf8("12/12/2026 (sáb)"), kTitulo}));
        QCOMPARE(l.count(kTitulo), 2);
        // The time is that of the void, 10:30, and not the 09:15 of the sale; the user is likewise
        // the cashier doing the void.
        QVERIFY(l.contains(" cajero 10:30 "));
        QVERIFY(l.contains("Supervisor: super "));
        QVERIFY(l.contains("CAJA: 03   TURNO: 1"));
        QCOMPARE(l.last(), QString("Correlativo: 000001"));
        // The counter of printer 1 has moved to 1, the same number the paper shows as 000001. The
        // tests that refuse or fail a void check that the counter stays at 0.
        QCOMPARE(Contar(e, "SELECT idct FROM _Tmp1 WHERE prn = 1"), 1);

        // The screen opens empty on a voided last sale.
        e.mensajes.Limpiar();
        // A second screen on the same station must neither offer the voided sale nor fall back on
        // the negated rows of code 6, and must open without a message.
        frmAnulaTransaccion otra;
        otra.Form_Load();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(otra.txtTransaccion->text().isEmpty());
        QVERIFY(otra.txtTexto->toPlainText().isEmpty());
    }

    // A voided sale reprinted says so under its number; a valid one prints
    // as before, without the mark.
    void reimpresionDeLaAnulada() {
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, {.codigo = 4, .numero = 129, .lineas = {{1, 1, 3.50}}});
        GrabarVenta(e, kVenta);
        {
            // The void screen lives in its own block, so it is gone before the reprint screen
            // opens.
            frmAnulaTransaccion f;
            f.show();
            f.Form_Load();
            Anular(f);
        }
        // The mark has 15 characters, so centring in 40 columns leaves 12 blanks in front, with
        // the half rounded down.
        const QString marca = QString(12, ' ') + "*** ANULADO ***";
        frmReimpresion f;
        f.show();
        f.Form_Load();
        // The reprint screen also opens on the newest sale: it shows the voided sale 130 itself,
        // not the rows the void added under code 6.
        QCOMPARE(f.txtNumero->text(), QString("130"));
        QStringList l = f.TextoTicket().split(CRLF);
        const int numero = l.indexOf(" TICKET NRO: B01-000130 NS:MQ0001");
        QVERIFY2(numero > 0, qPrintable(l.join('|')));
        // value() gives an empty string past the end of the list, so a ticket that stops at its
        // number fails the comparison instead of reading out of range.
        QCOMPARE(l.value(numero + 1), marca);
        // The reprint goes to textfile.prn, while the void ticket was filed under its code as
        // 6.prn. Reading the file shows that the mark reaches the paper and not just the screen.
        QTest::mouseClick(f.cmdImprimir, Qt::LeftButton);
        QVERIFY(LineasImpresas(Leer(QDir(e.carpetaTrabajo()).filePath("textfile.prn"))).contains(marca));

        f.txtSerie->setText("B01");
        f.txtNumero->setText("129");
        QTest::mouseClick(f.cmdBuscar, Qt::LeftButton);
        l = f.TextoTicket().split(CRLF);
        QVERIFY(l.contains(" TICKET NRO: B01-000129 NS:MQ0001"));
        QVERIFY(!f.TextoTicket().contains("ANULADO"));
    }

    // GASEOSA is held in two warehouses: the sale's line is still one line
    // on the reprint, on the void screen and in the void. A voided sale
    // issued for liquidation 5 (its rows name that code) does not make sale 5
    // look voided already.
    void dosAlmacenesYLiquidacionAnulada() {
        EstacionPrueba e;
        Preparar(e);
        // The same product code under warehouse 02. A lookup by product code alone would find two
        // products and return the sale's line twice.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                   "cProdEstd) VALUES ('02', 1, 'GASEOSA', 'GASEOSA', 3.50, 1)");
        // cOperCodeAnula has two meanings in these rows. In the sale of type 3 it names
        // liquidation 5; in the row of code 4, the void of that sale, it names the voided sale 3.
        // A check that takes just the number 5 in that column would wrongly find sale 5 voided.
        GrabarVenta(e, {.codigo = 3, .numero = 128, .tipo = 3, .lineas = {{2, 1, 10.00}}});
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperCodeAnula = 5, cOperFlagAnula = 1 WHERE cOperCode = 3");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, cOperTipo, "
                   "cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto) VALUES (4, 2, -1, 10, 3, 1, 3, 1)");
        GrabarVenta(e, kVenta);

        DocumentoCargado reimpresion;
        QCOMPARE(ConsultaDocumentos::Cargar(PantallaDocumento::Reimpresion, false, 5, reimpresion),
                 ConsultaDocumentos::Carga::Cargado);
        // Three lines: the payment row of the sale is left out, and the second warehouse adds
        // none.
        QCOMPARE(reimpresion.aLineas.size(), 3);

        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        QCOMPARE(f.TextoTicket().count("GASEOSA"), 1);
        // 2 x 3.50 + 5 x 10.00 + 4 x 0.20 = 57.80. A doubled GASEOSA line would give 64.80.
        QVERIFY(f.TextoTicket().contains("CASH/TL  " + Campo(29, "57.80")));
        Anular(f);
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se anuló el documento B01-000130.")});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cProdCode || ':' || nProdCant FROM Operacion WHERE cOperCode = 6 "
                           "ORDER BY cOperID"),
                 (QStringList{"1:-2.0", "2:-5.0", "3:-4.0"}));
    }

    // Boleta 1 (3.50) and an O/C of OperacionParalela's own numbering, also
    // code 1, whose cash row (10.00 received, 3.00 back) stands in Operacion
    // under that code: voiding the boleta flags only the boleta's rows, and
    // the reconciliation keeps the O/C's 7.00 (it showed 0.00).
    void anulacion_no_toca_otra_numeracion() {
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, {.codigo = 1, .numero = 7, .lineas = {{1, 1, 3.50}}});
        GrabarParalela(e, {.codigo = 1,
                           .tipo = 20,
                           .docTipo = "10",
                           .serie = "OC1",
                           .numero = 1,
                           .soles = 7,
                           .efectivo = 10,
                           .vuelto = 3,
                           .lineas = {{1, 2, 3.50}}});
        // The cash row of the O/C keeps the change as a negative price with quantity 1: 10.00
        // received and -3 make the 7.00 that stay in the till. It shares code 1 with the boleta,
        // and cDocTipo '10' and the series OC1 tell them apart.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, nMontoSoles, "
                   "nMontoDolares, nVueltoDolares, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cEmisor) "
                   "VALUES (1, 0, 1, -3, 10, 0, 0, 1, '10', 'OC1', 1, '')");
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        QVERIFY(f.TextoTicket().contains("Documento:B01-0000007"));
        Anular(f);
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se anuló el documento B01-000007.")});
        // The first two rows are the boleta's line and its payment, both flagged; the third, of
        // document type 10, stays at 0.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cDocTipo || ':' || cOperFlagAnula FROM Operacion WHERE cOperCode = 1 "
                           "ORDER BY cOperID"),
                 (QStringList{"02:1", "02:1", "10:0"}));
        CifrasCuadre leidas;
        QVERIFY(CuadreCaja::Leer(&leidas).Grabado());
        const JuegoCuadre& j = leidas.juego[0];
        // What remains is the O/C's 10.00 - 3.00. The voided boleta adds nothing.
        QCOMPARE(j.txtCash, QString("7.00"));
        QCOMPARE(j.txtCashDRW, QString("7.00"));
        // The void's own rows keep the empty card and issuer, as a sale's.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT COALESCE(nTarjNumb, 'NULL') || ':' || COALESCE(cEmisor, 'NULL') "
                           "FROM Operacion WHERE cOperCode = 2"),
                 QStringList{":"});
    }

    // A statement failing half-way leaves nothing: no rows, no flags, no
    // correlative, no paper.
    void falla_a_medias() {
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, kVenta);
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla BEFORE INSERT ON Operacion WHEN NEW.nProdCant = -4 "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        Anular(f);
        // One message, in Spanish; the driver's text in the error log.
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("La anulación no se grabó. ") +
                                                  AvisoEscritura(e, "local (VelqaPos.db)")});
        QVERIFY(Leer(e.carpeta() + "/Err_20261212.log").contains("disco lleno"));
        // The next four checks cover the parts of a void one by one: the new rows, the flags on
        // the sale, the correlative and the print file.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 6"), 0);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAnula = 1"), 0);
        QCOMPARE(Contar(e, "SELECT idct FROM _Tmp1 WHERE prn = 1"), 0);
        QVERIFY(!QFile::exists(QDir(e.carpetaTrabajo()).filePath("6.prn")));
        // The button goes off although nothing was stored; the document has to be loaded again
        // before another attempt. A refusal made before writing leaves it on, as rechazos shows.
        QVERIFY(!f.cmdAnular->isEnabled());
    }

    // The disk fails the sync of the void's commit, through the real
    // library, and kept it: the station says it cannot know whether the
    // void is stored, prints nothing and stops; started again, it finds the
    // void stored and prints, when asked, the voided document's ticket
    // rebuilt from its rows, marked voided, once.
    void sincronizacion_fallida() {
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, kVenta);
        // Puts the local database on a write-ahead log, which gives the file VelqaPos.db-wal whose
        // sync is made to fail below.
        QVERIFY(UsarRegistroPrevio(cnnLocal));
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        // The flag is global and the failure sets it. The guard puts it back, together with the
        // disk, on every way out of the test, also when a QVERIFY returns early; otherwise the
        // tests that follow would run on a stopped station.
        bProgramaTerminado = false;
        auto restaurar = qScopeGuard([] {
            CorteLuz::Reponer();
            bProgramaTerminado = false;
        });
        // Armed after the documents are stored and the screen is loaded, so the sync that fails is
        // the one of the void's commit and not that of an earlier write.
        CorteLuz::Fallar("VelqaPos.db-wal", CorteLuz::Fallo::Sincronizacion);
        Anular(f);
        // Confirms that the failure was really used. Without this check the test could pass a void
        // that never met it.
        QCOMPARE(CorteLuz::Fallados(), 1);
        const QStringList t = e.mensajes.Textos();
        QCOMPARE(t.size(), 1);
        QVERIFY2(t[0].startsWith(QString::fromUtf8("No se sabe si la anulación del documento B01-000130 quedó "
                                                   "grabada: el disco de la caja no confirmó la grabación")),
                 qPrintable(t[0]));
        QVERIFY(t[0].contains(QString::fromUtf8("No se imprimió nada.")));
        QVERIFY(bProgramaTerminado);
        // An unknown outcome must leave no paper: a printed ticket would tell the customer that
        // the void is certain.
        QVERIFY(Leer(puerto).isEmpty());

        // Opening the same database file again plays the restart of the station. The answer to the
        // coming question is queued beforehand, because the question is asked and answered inside
        // AvisarAlIniciar.
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        Entorno::UsarMensajes(&e.mensajes);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("La anulación del documento B01-000130 quedó "
                                                                    "grabada, pero su ticket no se imprimió. ¿Desea "
                                                                    "imprimirlo ahora?")});
        // The four rows of the sale are flagged, so the commit had been kept in spite of the
        // failed sync. The question rests on this state in the database, not on what the station
        // believed when it stopped.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 5 AND cOperFlagAnula = 1"), 4);
        // The ticket delivered late has the form of a reprint, with the number and the mark, and
        // not the form with the title printed twice.
        const QStringList papel = LineasImpresas(Leer(puerto));
        QCOMPARE(papel.count(" TICKET NRO: B01-000130 NS:MQ0001"), 1);
        QCOMPARE(papel.count(QString(12, ' ') + "*** ANULADO ***"), 1);
        // The pending notice is used up by the first call. A second start finds nothing to tell
        // and so cannot print the ticket again.
        QVERIFY(!GrabacionIncierta::AvisarAlIniciar());
    }

    // The void stored and its paper printed, then the disk fails the sync
    // of a later commit of the station (the reversal of the card's points
    // that follows the void): the cashier is told that the void is stored
    // and printed, not that nothing was printed; the station stops. The
    // next start asks for a check and delivers the reversal once.
    void marcaPosteriorFallida() {
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        Preparar(e);
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (7, '00001234', 1)");
        // The customer starts with 12 points, 5 of them from this sale. Once the reversal is
        // delivered the balance has to be 7.
        e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant) VALUES (7, 1, 1, 12)");
        e.Ejecutar(cli,
                   "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, "
                   "cDocTipo, cDocSerie, cDocCodigo, IdLocal) VALUES (7, 1, '00001234', 57.80, 5, '02', 'B01', 130, "
                   "1)");
        objDBAdmin.CerrarBD(cli);
        // kVenta is constant and shared by many tests, so the card goes into a copy.
        Venta v = kVenta;
        v.tarjeta = "00001234";
        GrabarVenta(e, v);
        QVERIFY(UsarRegistroPrevio(cnnLocal));
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        bProgramaTerminado = false;
        auto restaurar = qScopeGuard([] {
            CorteLuz::Reponer();
            bProgramaTerminado = false;
        });
        // The first sync of the station's log is the void's commit.
        CorteLuz::Fallar("VelqaPos.db-wal", CorteLuz::Fallo::Sincronizacion, 2);
        Anular(f);
        QCOMPARE(CorteLuz::Fallados(), 1);
        QVERIFY(bProgramaTerminado);
        // Unlike in sincronizacion_fallida, the paper exists here, because the second sync fails
        // after the void was stored and printed.
        QCOMPARE(LineasImpresas(Leer(puerto)).count(kTitulo), 2);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se sabe si quedó guardada la última grabación de la caja: el disco "
                                               "de la caja no confirmó la grabación (el detalle quedó en el archivo "
                                               "Err_20261212.log). La anulación del documento B01-000130 quedó "
                                               "grabada y su ticket se imprimió. La caja se cierra y no grabará nada "
                                               "más hasta que se vuelva a iniciar.")});

        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        Entorno::UsarMensajes(&e.mensajes);
        e.mensajes.Limpiar();
        // No answer is queued this time: the notice just asks for a check, and the ticket is
        // already printed.
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La caja se detuvo la última vez porque el disco no confirmó una "
                                               "grabación: revise la última operación que hizo antes de "
                                               "continuar.")});
        QCOMPARE(LineasImpresas(Leer(puerto)).count(kTitulo), 2);
        // Delivers the reversal that the stop left behind in the station. The balance checked
        // below is 12 - 5 = 7; a second delivery would take it down to 2.
        SincronizarPuntosInicio();
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Extorno_Punto WHERE cSincroFlag = 1"), 1);
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 7").toInt(), 7);
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 0);
        objDBAdmin.CerrarBD(cli);
    }

    // A PADE: a row "ANULACION", the document voided, its ticket on the
    // alternate printer, its payment records voided at the head office.
    void anula_pade_data() { FilasMotores(); }
    void anula_pade() {
        const Motor motor = MOTOR_DE_LA_FILA();
        // The row is skipped when no server of that engine can be reached, so a machine without
        // servers still runs the other rows.
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Preparar(e);
        QVERIFY(e.CrearCentrales(motor));
        Pagos(e);
        // A sale with code 5, the same number the void of the PADE will take in OperacionParalela.
        // None of its rows may end up flagged.
        GrabarVenta(e, kVenta);
        GrabarParalela(e, {.codigo = 4, .tipo = 22, .docTipo = "12", .serie = "PA1", .numero = 57, .soles = 50});
        // A row of Operacion that goes with document 4 of the other table. The void deletes it
        // instead of flagging or negating it, as the count further down shows.
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cDocTipo, cOperFlagAbierto) VALUES (4, '10', 1)");
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        // Ticking the box is enough to load the newest advance-sale document; no search is needed.
        f.chkAlterno->setChecked(true);
        QVERIFY(f.TextoTicket().contains(QString(18, ' ') + "PADE"));
        QVERIFY(f.cmdAnular->isEnabled());
        Anular(f);
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se anuló el documento PA1-000057.")});
        // The void's own row is stored in state 0, so it cannot itself be taken for a valid PADE.
        // The original below gets state 0 as well, and the code 5 of the void in cOperCodeAnul.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT sGlosa || ',' || cEstado || ',' || cOperTipo || ',' || cCajaCodi || ',' || "
                           "cUserDesc FROM OperacionParalela WHERE cOperCode = 5"),
                 QStringList{"ANULACION,0,22,03,cajero"});
        QCOMPARE(
            e.Columna(cnnLocal, "SELECT cEstado || ',' || cOperCodeAnul FROM OperacionParalela WHERE cOperCode = 4"),
            QStringList{"0,5"});
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 4"), 0);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAnula = 1"), 0);
        // The alternate printer is reached through its queue as well as the file, and it counts
        // its tickets apart, under prn 2.
        QVERIFY(QFile::exists(QDir(e.carpetaTrabajo()).filePath("textfile.prn")));
        QVERIFY(LineasImpresas(e.impresion.colas.value("ALTERNA")).contains("Correlativo: 000001"));
        QCOMPARE(Contar(e, "SELECT idct FROM _Tmp1 WHERE prn = 2"), 1);

        Conexion cnn;
        QVERIFY(objDBAdmin.AbrirBD(cnn, sConnectStringLogistica));
        Recordset rs;
        // The ORDER BY fixes what is read next: item 1 of 57, then item 2 of 57, then item 1 of
        // 58. The valid item was inserted first, so insertion order would give other rows.
        QVERIFY(objDBAdmin.EjecutarConsulta(
            cnn, "SELECT NroDocPago, NroItem, FechaAnulacion FROM Pagos ORDER BY NroDocPago, NroItem", rs));
        QCOMPARE(rs.RecordCount(), 3);
        QCOMPARE(LeerFechaBD(rs["FechaAnulacion"]).date(), QDate(2026, 12, 1));  // voided before: kept
        rs.MoveNext();
        QVERIFY(!rs["FechaAnulacion"].isNull());
        rs.MoveNext();
        QVERIFY(rs["FechaAnulacion"].isNull());  // another document
        objDBAdmin.CerrarBD(cnn);
        // The station keeps its own record of the payment void, and flag 1 marks it as delivered.
        // The number is stored there as 57, while the head office holds the text '000057'.
        QCOMPARE(Contar(e, "SELECT cSincroFlag FROM Anulacion_Pago WHERE cSerieDocPago = 'PA1' AND NroDocPago = 57"),
                 1);
    }

    // Without the head office a payment document is not voided at all.
    void pade_sin_central() {
        EstacionPrueba e;
        Preparar(e);
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        // The head office exists, but the station is given a connection that reaches no server.
        // Only the connection fails; the station's own database works.
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        GrabarParalela(e, {.codigo = 4, .tipo = 22, .docTipo = "12", .serie = "PA1", .numero = 57, .soles = 50});
        frmAnulaTransaccion f;
        f.show();
        // Form_Load is not called: ticking the box loads the PADE by itself.
        f.chkAlterno->setChecked(true);
        Anular(f);
        QVERIFY(
            e.mensajes.Ultimo().startsWith(QString::fromUtf8("La anulación no se grabó: sin conexión con la central")));
        // Still one row, in state 1, and no correlative used. The head office must be reached
        // before anything is written here, or the payment would stay valid there and void in the
        // station.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM OperacionParalela"), 1);
        QCOMPARE(Contar(e, "SELECT cEstado FROM OperacionParalela WHERE cOperCode = 4"), 1);
        QCOMPARE(Contar(e, "SELECT idct FROM _Tmp1 WHERE prn = 2"), 0);
    }

    // Documents the void refuses, each with its message; a refused load
    // leaves nothing to void.
    void rechazos() {
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, kVenta);
        // Type 5 is stored like a sale but is not one that can be voided. Its code is lower than
        // that of kVenta, so the screen still opens on sale 130.
        GrabarVenta(e, {.codigo = 2, .numero = 77, .tipo = 5, .lineas = {{3, 2, 5.00}}});
        // A closed document, with the open flag at 0: the search must treat it as if it did not
        // exist.
        GrabarParalela(e, {.codigo = 3, .tipo = 22, .docTipo = "12", .serie = "PA1", .numero = 40, .abierto = 0});
        // The O/C names liquidation 8 in its link. It can be loaded and is refused later, when the
        // void itself looks at the link.
        GrabarParalela(e, {.codigo = 7,
                           .tipo = 20,
                           .docTipo = "10",
                           .serie = "OC1",
                           .numero = 5,
                           .rela = 8,
                           .lineas = {{1, 1, 3.50}}});
        GrabarParalela(e, {.codigo = 8, .tipo = 24, .docTipo = "14", .serie = "LQ1", .numero = 2});
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();

        // Sale 130 was on the screen and could be voided. A refused search has to switch the
        // button off, or the next press would void the sale shown before.
        Buscar(f, "B01", "77");
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("No es una transacción de venta."));
        QVERIFY(!f.cmdAnular->isEnabled());

        // The newest valid advance-sale document is the liquidation: loaded
        // once, refused once; the sale shown before is not the one to void.
        e.mensajes.Limpiar();
        f.chkAlterno->setChecked(true);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Esta es una transacción de liquidación. No puede ser anulada")});
        QVERIFY(!f.cmdAnular->isEnabled());
        QVERIFY(f.TextoTicket().isEmpty());
        Buscar(f, "PA1", "40");
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("El número de transacción no existe o ya ha sido cerrada."));
        QVERIFY(!f.cmdAnular->isEnabled());

        // An O/C whose liquidation exists is refused at the void: nothing
        // written, the button stays.
        e.mensajes.Limpiar();
        Buscar(f, "OC1", "5");
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(f.cmdAnular->isEnabled());
        // The supervisor is asked and answers, and the refusal comes after that. The state of the
        // document does not change, so the button can stay on.
        Anular(f);
        QCOMPARE(e.mensajes.Textos(), QStringList{"La OC tiene una Liquidacion asociada...No se puede eliminar!"});
        // The three documents stored above, codes 3, 7 and 8, are still there without a fourth row
        // for a void, and all three keep state 1.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM OperacionParalela"), 3);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM OperacionParalela WHERE cEstado = '1'"), 3);
        QCOMPARE(Contar(e, "SELECT idct FROM _Tmp1 WHERE prn = 2"), 0);
        QVERIFY(f.cmdAnular->isEnabled());
    }

    // The void without a window: it returns what happened, opening no box
    // while it runs. A sale voided is Grabado with nothing to tell; voided
    // again it is refused with its reason; an O/C whose liquidation exists
    // and a document of a liquidation not confirmed are refused before
    // anything is written (the screen's button stays).
    void desenlaceSinVentana() {
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, kVenta);
        GrabarParalela(e, {.codigo = 7,
                           .tipo = 20,
                           .docTipo = "10",
                           .serie = "OC1",
                           .numero = 5,
                           .rela = 8,
                           .lineas = {{1, 1, 3.50}}});
        GrabarParalela(e, {.codigo = 8, .tipo = 24, .docTipo = "14", .serie = "LQ1", .numero = 2});
        DocumentoCargado c;
        QCOMPARE(ConsultaDocumentos::Cargar(PantallaDocumento::Anulacion, false, 5, c),
                 ConsultaDocumentos::Carga::Cargado);
        // Two structures carry the same sale: DatosAnulacion goes into building the ticket,
        // DocumentoAnular into the void. The ticket has to be built before the void, which
        // receives it as part of the document.
        DatosAnulacion datos;
        datos.nCodigo = 5;
        datos.tipo = c.tipo;
        datos.dFechaOper = c.dFechaOper;
        datos.aLineas = c.aLineas;
        datos.sSerie = "B01";
        datos.sNumero = "130";
        DocumentoAnular venta;
        venta.nCodigo = 5;
        venta.tipo = c.tipo;
        venta.tipoDoc = TipoDocumento::Boleta;
        venta.cDocSerie = "B01";
        venta.cDocCodigo = "130";
        venta.aLineas = c.aLineas;
        QVERIFY(ArmarTicketAnulacion(datos, venta.ticket));
        // Runs one void and returns its outcome together with whether the screen stayed silent.
        // The messages are cleared first, so that a box from an earlier void cannot be mistaken
        // for one of this run.
        auto anular = [&](const DocumentoAnular& doc, const std::function<bool()>& confirmar = {}) {
            AnulacionDocumento a(doc);
            // Stands in for the supervisor's dialog: it writes the name into the argument and
            // accepts. Without a window this function is the way the authorisation gets in.
            a.Autorizar = [](QString& s) {
                s = "super";
                return true;
            };
            // May be left empty. An empty function counts as an unconfirmed liquidation, which the
            // last cases of this test use.
            a.ConfirmarLiquidacion = confirmar;
            e.mensajes.Limpiar();
            const Desenlace d = a.Anular();
            return std::make_pair(d, e.mensajes.mostrados.isEmpty());
        };
        auto textos = [](const Desenlace& d) {
            QStringList t;
            for (const Desenlace::Aviso& a : d.avisos) t << a.sTexto;
            return t;
        };
        // Taken before the first void, so the later counts tell whether rows were added.
        const int filas = Contar(e, "SELECT COUNT(*) FROM Operacion");

        auto [primera, sinCaja1] = anular(venta);
        QVERIFY(sinCaja1);
        QCOMPARE(primera.fin, Desenlace::Fin::Grabado);
        QCOMPARE(textos(primera), QStringList{});
        const int anuladas = Contar(e, "SELECT COUNT(*) FROM Operacion");
        QVERIFY(anuladas > filas);

        // The same structure is used again on purpose: it still describes a valid sale, so the
        // refusal must come from the flags now in the database.
        auto [segunda, sinCaja2] = anular(venta);
        QVERIFY(sinCaja2);
        QCOMPARE(segunda.fin, Desenlace::Fin::NoGrabado);
        QCOMPARE(textos(segunda), QStringList{QString::fromUtf8("Esta transacción ya ha sido anulada")});
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion"), anuladas);
        // The notices are carried in the outcome and turn into boxes only here, one for each text
        // and in the same order.
        Mostrar(segunda);
        QCOMPARE(e.mensajes.Textos(), textos(segunda));

        // Neither lines nor a ticket are filled in, as the refusal comes before either would be
        // used. The end is Cancelado, whereas the sale already voided ended as NoGrabado.
        DocumentoAnular oc;
        oc.bAlterno = true;
        oc.nCodigo = 7;
        oc.tipo = TipoOperacion::OrdenConsumo;
        oc.tipoDoc = TipoDocumento::OrdenConsumo;
        oc.cDocSerie = "OC1";
        oc.cDocCodigo = "5";
        auto [ocLiquidada, sinCaja3] = anular(oc);
        QVERIFY(sinCaja3);
        QCOMPARE(ocLiquidada.fin, Desenlace::Fin::Cancelado);
        QCOMPARE(textos(ocLiquidada), QStringList{"La OC tiene una Liquidacion asociada...No se puede eliminar!"});

        // A sale of a liquidation is voided only once the screen's question
        // is answered: without it, or answered no, nothing is written.
        GrabarVenta(e, {.codigo = 6, .numero = 131, .tipo = 3, .lineas = {{2, 1, 10.00}}});
        const int conLiquidacion = Contar(e, "SELECT COUNT(*) FROM Operacion");
        DocumentoAnular deLiquidacion;
        deLiquidacion.nCodigo = 6;
        deLiquidacion.tipo = TipoOperacion::Liquidacion;
        deLiquidacion.tipoDoc = TipoDocumento::Boleta;
        deLiquidacion.cDocSerie = "B01";
        deLiquidacion.cDocCodigo = "131";
        // First no function at all, then one that answers no. Both must end the same way, without
        // a notice: the user who declined needs no message.
        for (const std::function<bool()>& confirmar :
             {std::function<bool()>(), std::function<bool()>([] { return false; })}) {
            auto [sinConfirmar, sinCaja4] = anular(deLiquidacion, confirmar);
            QVERIFY(sinCaja4);
            QCOMPARE(sinConfirmar.fin, Desenlace::Fin::Cancelado);
            QVERIFY(sinConfirmar.avisos.isEmpty());
        }
        // The O/C and the liquidation stored at the start, both still valid.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM OperacionParalela WHERE cEstado = '1'"), 2);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion"), conLiquidacion);
    }

    // A sale issued for a liquidation: after the confirmation the
    // liquidation's payments become valid again and the liquidation goes;
    // a link that names no liquidation releases nothing.
    void libera_liquidacion_data() {
        QTest::addColumn<bool>("esLiquidacion");
        QTest::newRow("liquidacion") << true;
        QTest::newRow("otro documento") << false;
    }
    // The same void runs twice, and the one difference is what code 9 is: a liquidation (type 24)
    // or a PADE (type 22). The link has to be checked against the type of the document before
    // anything is released.
    void libera_liquidacion() {
        QFETCH(bool, esLiquidacion);
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, {.codigo = 5, .numero = 130, .tipo = 3, .lineas = {{2, 1, 10.00}}});
        // For a sale of type 3 this column holds the code of its liquidation, not that of a void,
        // so the sale must still load as valid.
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperCodeAnula = 9 WHERE cOperCode = 5");
        GrabarParalela(e, {.codigo = 9,
                           .tipo = esLiquidacion ? 24 : 22,
                           .docTipo = esLiquidacion ? "14" : "12",
                           .serie = "LQ1",
                           .numero = 1});
        // Two documents taken into code 9: a payment (type 22) and an O/C (type 20). Only the
        // payment is expected to become valid again.
        GrabarParalela(
            e, {.codigo = 10, .tipo = 22, .docTipo = "12", .serie = "PA1", .numero = 3, .estado = "2", .rela = 9});
        GrabarParalela(
            e, {.codigo = 11, .tipo = 20, .docTipo = "10", .serie = "OC1", .numero = 3, .estado = "2", .rela = 9});
        // A row in Operacion under the liquidation's code. It must go with the liquidation, and it
        // also raises the highest code there to 9.
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cDocTipo, cOperFlagAbierto) VALUES (9, '14', 1)");
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        Anular(f);
        QCOMPARE(e.mensajes.mostrados.size(), 2);  // the question, then the void told
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString::fromUtf8("Confirmación"));
        QVERIFY(e.mensajes.mostrados[1].texto.startsWith(QString::fromUtf8("Se anuló el documento ")));
        // The void takes code 10, after the 9 of the row above and not after the sale's 5. One
        // row, because the sale has one line and type 3 has no payment row.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 10"), 1);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperCode = 9"), esLiquidacion ? 0 : 1);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 9"), esLiquidacion ? 0 : 1);
        // With a real liquidation the payment returns to state 1 with its link cleared to 0, while
        // the O/C keeps state 2 and link 9. In the other case both stay as they were.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cEstado || ',' || cOperCodeRela FROM OperacionParalela "
                           "WHERE cOperCode IN (10, 11) ORDER BY cOperCode"),
                 (esLiquidacion ? QStringList{"1,0", "2,9"} : QStringList{"2,9", "2,9"}));
    }

    // The points of the voided sale go back: exactly what its records hold
    // for the card's customer and location, also the ones still waiting in
    // the station's offline copies.
    void extorno_puntos_data() { FilasMotores(); }
    void extorno_puntos() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Preparar(e);
        QVERIFY(e.CrearCentrales(motor));
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (7, '00001234', 1)");
        e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant) VALUES (7, 1, 1, 12)");
        // Customer 8, of location 2, holds points under the same document number B01-130.
        // Searching by the number alone would take 3 points from the wrong customer and leave 17
        // instead of 20.
        e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant) VALUES (8, 2, 1, 20)");
        const QString fila =
            "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, "
            "cDocTipo, cDocSerie, cDocCodigo, IdLocal) VALUES (?, ?, ?, ?, ?, '02', 'B01', ?, ?)";
        e.Ejecutar(cli, fila, {7, 1, "00001234", 57.80, 5, 130, 1});
        e.Ejecutar(cli, fila, {8, 1, "00009999", 30, 3, 130, 2});  // another card's record of the number
        e.Ejecutar(cli, fila, {7, 2, "00001234", 10, 1, 131, 1});  // another document
        objDBAdmin.CerrarBD(cli);
        Venta v = kVenta;
        v.lineas = {{1, 2, 3.50}, {2, 5, 10.00}, {3, 4, 0.20}};
        v.tarjeta = "00001234";
        GrabarVenta(e, v);
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        // Points of the document still waiting in the station (the screen's
        // opening delivered what waited before it).
        e.Ejecutar(cnnLocal, "INSERT INTO Cliente (cClieCode, IdLocal, nPuntCant, cSincroFlag) VALUES (7, 1, 14, 0)");
        // These 2 points were earned offline and are not yet at the head office, flag 0. The void
        // has to take them from the station's copy, 14 - 2 = 12, apart from the 5 it takes at the
        // customer database.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nPuntCant, cDocTipo, cDocSerie, "
                   "cDocCodigo, IdLocal, cSincroFlag) VALUES (7, 3, '00001234', 2, '02', 'B01', 130, 1, 0)");
        // The amount the screen keeps for points, in cents: 57.80 is 5780.
        QCOMPARE(f.nTotalPuntos, Soles::Centimos(5780));
        Anular(f);
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se anuló el documento B01-000130.")});
        // The card is cleared after the void, so the next document on the same screen does not
        // inherit it.
        QVERIFY(f.sTarjetaPuntos.isEmpty());

        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        // What is left is the other document of the same card and the same number on the other
        // card. The casts make the codes text before they are joined, as the test runs on more
        // than one engine.
        QCOMPARE(e.Columna(cli,
                           "SELECT CAST(cClieCode AS VARCHAR(10)) || '/' || CAST(cDocCodigo AS VARCHAR(10)) "
                           "FROM Acumulacion_Punto ORDER BY cClieCode, cDocCodigo"),
                 (QStringList{"7/131", "8/130"}));
        // 12 - 5 = 7 at the customer database; the 2 points still waiting were never part of that
        // balance.
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 7").toInt(), 7);
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 8").toInt(), 20);
        objDBAdmin.CerrarBD(cli);
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Acumulacion_Punto"), 0);
        QCOMPARE(Contar(e, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 7"), 12);
        QCOMPARE(Contar(e, "SELECT cSincroFlag FROM Extorno_Punto"), 1);
    }

    // The customer database down: the reversal waits in the station, the
    // cashier is told once, however many voids meet the outage, and the
    // next start-up delivers it.
    void extorno_sin_conexion() {
        EstacionPrueba e;
        Preparar(e);
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        // The working connection is kept aside, to be put back once the outage ends.
        const QString cadena = sConnectStringCliente;
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, cadena));
        e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant) VALUES (7, 1, 1, 12)");
        e.Ejecutar(cli,
                   "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nPuntCant, cDocTipo, "
                   "cDocSerie, cDocCodigo, IdLocal) VALUES (7, 1, '00001234', 5, '02', 'B01', 130, 1)");
        objDBAdmin.CerrarBD(cli);
        // An older sale on the same card, whose points are not there.
        GrabarVenta(e, {.codigo = 4, .numero = 77, .lineas = {{1, 1, 3.50}}, .tarjeta = "1234"});
        Venta v = kVenta;
        // The sale holds the card as "1234" and the points are stored under "00001234". The
        // reversal still has to find them, so the two forms must be treated as one card.
        v.tarjeta = "1234";
        GrabarVenta(e, v);
        // Cut after the points are stored and before the screen opens, so the outage is met both
        // by the opening and by the void.
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        frmAnulaTransaccion f;
        f.show();
        f.Form_Load();
        Anular(f);
        // One message: the customer database away, and the reversal waiting;
        // then the void's confirmation.
        QStringList textos = e.mensajes.Textos();
        // Two messages in this order: the outage with the count of waiting reversals, then the
        // confirmation. The void does not depend on the customer database.
        QCOMPARE(textos.size(), 2);
        QVERIFY(textos[0].startsWith("No se pudo conectar a la Base de Datos Cliente."));
        QVERIFY(textos[0].contains("1 extorno de puntos"));
        QCOMPARE(textos[1], QString::fromUtf8("Se anuló el documento B01-000130."));
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 6"), 3);
        // Flag 0: the reversal is stored in the station and waits to be delivered.
        QCOMPARE(Contar(e, "SELECT cSincroFlag FROM Extorno_Punto"), 0);
        // A second void in the same outage: its confirmation only.
        Buscar(f, "B01", "77");
        Anular(f);
        // The messages have not been cleared, so the third is the only new one, and the outage is
        // not told again.
        textos = e.mensajes.Textos();
        QCOMPARE(textos.size(), 3);
        QCOMPARE(textos[2], QString::fromUtf8("Se anuló el documento B01-000077."));
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Extorno_Punto WHERE cSincroFlag = 0"), 2);

        // The next start-up's delivery takes it (so would the next
        // synchronisation, or the void screen opened again).
        sConnectStringCliente = cadena;
        SincronizarPuntosInicio();
        // Both reversals are marked as delivered, also that of the older sale, which found no
        // points. The balance therefore drops just once, 12 - 5 = 7.
        QCOMPARE(Contar(e, "SELECT COUNT(*) FROM Extorno_Punto WHERE cSincroFlag = 1"), 2);
        QVERIFY(objDBAdmin.AbrirBD(cli, cadena));
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 7").toInt(), 7);
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 0);
        objDBAdmin.CerrarBD(cli);
    }

private:
    // value(0) gives an empty string when no line matches, so the result is 0 and the comparison
    // with 38 fails without reading past the list.
    static int item1Longitud(const QStringList& l) { return l.filter(QRegularExpression("^GASEOSA ")).value(0).size(); }
};

// Provides main with a QApplication, which the screens need. The .moc file is included after it
// because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestAnulacion)
#include "test_anulacion.moc"
