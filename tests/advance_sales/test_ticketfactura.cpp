// The ticket of a future-sale factura or boleta, line by line; the item
// line it shares with the consumption note's ticket.
#include <QTest>

#include "advance_sales/TicketFacturaVentaFutura.h"
#include "advance_sales/TicketNotaConsumo.h"

namespace {

// A fresh ticket for each test, with no lines and no figures: the caller adds to venta.lineas and
// then runs Calcular. The flag picks the printed kind, FADE or BADE; documento stays a Factura in
// both, so its number prints as 005-000007 either way.
DatosTicketFactura Base(bool factura) {
    DatosTicketFactura d;
    // The empty middle entry checks that a blank heading takes no row: the factura expects the RUC
    // right under LA FINCA.
    d.aCabecera = {"LA FINCA", "", "RUC 20123456786"};
    d.bFactura = factura;
    d.sTipoDocTexto = factura ? "FADE" : "BADE";
    // Lower case here and the spaces around the RUC below are deliberate: the boleta must print
    // PEREZ JUAN, and the factura the RUC trimmed.
    d.sNombre = "perez juan";
    d.sRuc = " 20999999990 ";
    d.documento = Documento{TipoDocumento::Factura, "005", 7};
    d.sSerieImpresora = "MQ01";
    d.tasa = Dinero::TipoCambio::Milesimas(3350);
    // The service rate is given twice: as text here, and as 1000 hundredths (10 %) in venta.tasas,
    // which the engine receives. Change both together.
    d.sPorcServ = "10";
    d.venta.tasas.igv = Dinero::Porcentaje::Centesimas(1800);
    d.venta.tasas.servicio = Dinero::Porcentaje::Centesimas(1000);
    d.dFecha = QDateTime(QDate(2026, 12, 12), QTime(9, 5));
    // Longer than its field: the foot of the ticket keeps ten characters, "cajeroprin".
    d.sUsuario = "cajeroprincipal";
    d.sCaja = "05";
    d.sTurno = "1";
    d.sVersion = "1.0.0";
    d.sCorrelativo = "000042";
    return d;
}

// A line on the engine: quantity, price in céntimos, percentage in
// hundredths (signed), service mark.
DetalleVenta Linea(const QString& desc, int q, qint64 precio, qint64 porcentaje, bool serv) {
    DetalleVenta l;
    l.sProdDesc = desc;
    l.nCantidad = q;
    l.nPrecio = Soles::Centimos(precio);
    // A negative percentage lowers the line and a positive one raises it. -1000 on two at 5.00
    // prints a *Dscto row of -1.00; +1000 shows no such row but a unit price of 5.50.
    l.nDscto = Dinero::Porcentaje::Centesimas(porcentaje);
    l.servicio = serv ? Servicio::Si : Servicio::No;
    return l;
}

// The lines' figures, as the recording hands them to the ticket.
void Calcular(DatosTicketFactura& d) { d.importes = MotorVenta::Calcular(d.venta); }

}  // namespace

class PruebaTicketFactura : public QObject {
    Q_OBJECT
private slots:
    // A soles factura with a service line and a discounted line.
    void factura() {
        DatosTicketFactura d = Base(true);
        d.venta.lineas << Linea("CUMPLEANOS COMPLETO", 1, 12800, 0, true) << Linea("GASEOSA", 2, 500, -1000, false);
        // Must follow the last line added, since importes is worked out from venta as it stands.
        // The service line splits by 1.28 (128.00 = 100.00 + 18.00 IGV + 10.00 service), the other
        // by 1.18 (9.00 = 7.63 + 1.37), giving 107.63, 19.37 and 10.00.
        Calcular(d);
        d.bAcceso = true;
        d.sSupervisor = "super";
        const QStringList lineas = TextoTicketFacturaVentaFutura(d).split("\r\n");
        // One entry per printed row, blanks included, so a row added or removed shifts the index
        // 28 used below. ITEM adds up quantities, 1 + 2 = 3.00, not the two lines.
        const QStringList esperadas{"",
                                    "                LA FINCA",
                                    "            RUC 20123456786",
                                    "",
                                    " NOMBRE: ____________________________",
                                    "",
                                    "         ____________________________",
                                    "",
                                    " RUC Cliente: 20999999990",
                                    "",
                                    " TK NRO: 005-000007 NS:MQ01",
                                    "",
                                    "",
                                    "Producto         Cant Precio  SubTotal ",
                                    "---------------------------------------",
                                    "CUMPLEANOS COMPL    1 128.00    128.00",
                                    "GASEOSA             2   5.00     10.00",
                                    "*Dscto 10 %                      -1.00",
                                    "---------------------------------------",
                                    " VALOR VTA                      107.63",
                                    " IGV                             19.37",
                                    " SERVICIO(10 %)                  10.00",
                                    " TOTAL VTA                      137.00",
                                    "",
                                    " FADE(S/)                       137.00",
                                    "",
                                    " ITEM                             3.00",
                                    "",
                                    "         (sáb) 12/12/2026 09:05",
                                    "       SUPERVISOR: super",
                                    "   cajeroprin  Cj:05 T:1 v1.0.0",
                                    "         Correlativo: 000042",
                                    "",
                                    "   ...LA FINCA MARELA ES EL LUGAR!!!"};
        // Compared first because QCOMPARE leaves the test on a mismatch, which keeps the loop from
        // indexing past the shorter list.
        QCOMPARE(lineas.size(), esperadas.size());
        for (int i = 0; i < esperadas.size(); ++i) {
            if (i == 28) continue;  // the weekday follows the system's language
            QCOMPARE(lineas[i], esperadas[i]);
        }
        QVERIFY(lineas[28].startsWith("         (") && lineas[28].endsWith(") 12/12/2026 09:05"));
    }

    // A dollar boleta: its name, the rate's label, no IGV nor RUC lines, the
    // document's total in dollars; the detracción and surcharge lines.
    void boletaEnDolares() {
        DatosTicketFactura d = Base(false);
        d.bDolares = true;
        d.tasa = Dinero::TipoCambio::Milesimas(1234500);
        d.venta.lineas << Linea("GASEOSA", 2, 500, 1000, false);
        Calcular(d);
        // Set by hand and unrelated to the rate above: 11.00 at 1,234.50 would be about 0.01, so a
        // printed 3.28 proves the ticket takes this total and does not convert again.
        d.nTotalDolares = Dolares::Centimos(328);
        const QStringList l = TextoTicketFacturaVentaFutura(d).split("\r\n");
        QCOMPARE(l.mid(3, 6), (QStringList{"", " NOMBRE: PEREZ JUAN", "", " TK NRO: 005-000007 NS:MQ01",
                                           "            U$(TC: 1,234.50)", ""}));
        // On a list, contains matches a whole row, spacing included; the absences below join the
        // rows first so that a fragment anywhere is caught.
        QVERIFY(l.contains("GASEOSA             2   5.50     11.00"));
        QVERIFY(l.contains(" VALOR VTA                       11.00"));
        QVERIFY(l.contains(" BADE(U$)                         3.28"));
        QVERIFY(!l.join("|").contains(" IGV"));
        QVERIFY(!l.join("|").contains("RUC Cliente"));
        QVERIFY(!l.join("|").contains("SUPERVISOR"));
        QCOMPARE(l.last(), QString("   ...LA FINCA MARELA ES EL LUGAR!!!"));

        DatosTicketFactura f = Base(true);
        f.venta.lineas << Linea("BUS ESCOLAR", 1, 80000, 0, false);
        Calcular(f);
        f.bDetraccion = true;
        f.sCuentaDetraccion = "00-123-456789";
        f.nMontoDetraccion = Soles::Centimos(8000);
        // Kept as one string, because the check spans several rows and their order.
        const QString t = TextoTicketFacturaVentaFutura(f);
        QVERIFY(
            t.contains(" ITEM                             1.00\r\n\r\n OPERACION AFECTA A LA DETRACCION \r\n"
                       " NRO CTA BN: 00-123-456789\r\n Monto S/.80.00\r\n"));
    }

    // A unit price of four digits before the point keeps them all on the
    // invoice's and the consumption note's tickets ("1234.50" printed as
    // "234.50"); the description gives way.
    void precioDeCuatroCifras() {
        // Still 38 characters wide: the description drops from 16 to 15 so that the price can take
        // one more.
        const QString linea = "CUMPLEANOS COMP    2 1234.50   2469.00";
        DatosTicketFactura d = Base(false);
        d.venta.lineas << Linea("CUMPLEANOS COMPLETO", 2, 123450, 0, false);
        Calcular(d);
        QVERIFY2(TextoTicketFacturaVentaFutura(d).split("\r\n").contains(linea),
                 qPrintable(TextoTicketFacturaVentaFutura(d)));
        DatosTicketNota n;
        // The note gets the same sale and figures, so both tickets must print an identical row.
        n.venta = d.venta;
        n.importes = d.importes;
        QVERIFY2(TextoTicketNotaConsumo(n).split("\r\n").contains(linea), qPrintable(TextoTicketNotaConsumo(n)));
    }

    // The field rules at their edges.
    void campos() {
        QCOMPARE(CentradaTicket("01234" + QString(45, 'x')), "01234" + QString(45, 'x'));  // whole
        QCOMPARE(CentradaTicket(QString(39, 'x')), QString(39, 'x'));
        QCOMPARE(DerechaTicket("12345", 4), QString("2345"));
        // A right-aligned field cuts from the left, so 1234.50 in six places silently loses its
        // thousands. The item line therefore has to widen the price before aligning it.
        QCOMPARE(DerechaTicket(ImporteTicket(Soles::Centimos(123450)), 6), QString("234.50"));
        QCOMPARE(IzquierdaTicket("*Dscto 12.5 %", 16), QString("*Dscto 12.5 %   "));
    }
};

QTEST_MAIN(PruebaTicketFactura)
#include "test_ticketfactura.moc"
