// The quick register's ticket text, line by line, for the document types,
// sale types, cards and payments, and the cutting of what does not fit.
#include <QTest>

#include "registers/quick/TicketVentaRapida.h"

namespace {

DetalleVenta Linea(const QString& desc, int cantidad, double precio, Servicio servicio = Servicio::No) {
    DetalleVenta d;
    d.sProdDesc = desc;
    d.nCantidad = cantidad;
    d.nPrecio = Soles::DeDecimal(precio);
    d.servicio = servicio;
    return d;
}

// The ticket of a sale whose figures the recording worked out, at the IGV
// `igv`.
QString Ticket(DatosTicketRapida d, double igv = 0.18) {
    d.importes =
        ImportesVentaRapida(d.aDetalle, MotorVenta::Tasas{Dinero::Porcentaje::DeFraccion(igv),
                                                          Dinero::Porcentaje::DeDecimal(LeerPorcentaje(d.sPorcServ))});
    return TextoTicketRapida(d);
}

// A cash boleta of two lines, no card, no name, no service.
DatosTicketRapida Base() {
    DatosTicketRapida d;
    d.aCabecera = QStringList{"LA FINCA", "  ", "RUC 20123456786", QString()};
    d.documento = Documento{TipoDocumento::Boleta, "B01", 123};
    d.sNroSerieImpresora = "ABC123";
    d.iTipoVenta = VentaCash;
    d.aDetalle << Linea("GASEOSA", 2, 3.50) << Linea("FICHA", 3, 1.00);
    d.sPorcServ = "10";
    d.nTipoCambio = 3.0;
    d.dFecha = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 45));
    d.sUsuario = "cajero";
    d.sCaja = "03";
    d.sTurno = "1";
    d.sVersion = "1.0.0";
    d.sCorrelativo = "000042";
    return d;
}

// A total line as the receipt shows it: label in 23, amount in 15.
QString T(const QString& etiqueta, const QString& importe) {
    return etiqueta.leftJustified(23, ' ') + importe.rightJustified(15, ' ');
}

const QString kCabeceraColumnas = "Producto           Cant. Precio SubTot.";
const QString kRegla(39, '-');

// Where the lines of `trozo` appear one after another in `lineas`; -1 if not.
int Buscar(const QStringList& lineas, const QStringList& trozo) {
    for (int i = 0; i + trozo.size() <= lineas.size(); ++i)
        if (lineas.mid(i, trozo.size()) == trozo) return i;
    return -1;
}

}  // namespace

class TestTicketRapida : public QObject {
    Q_OBJECT
private slots:
    // The whole ticket of a cash boleta, joined with CR LF and nothing after
    // the slogan.
    void boletaCompleta() {
        const QString texto = Ticket(Base());
        QVERIFY(!texto.endsWith("\r\n"));
        const QStringList esperado{"",
                                   QString(16, ' ') + "LA FINCA",
                                   QString(12, ' ') + "RUC 20123456786",
                                   "",
                                   " TK NRO: B01-000123 NS:ABC123",
                                   "",
                                   kCabeceraColumnas,
                                   kRegla,
                                   "GASEOSA               2   3.50    7.00",
                                   "FICHA                 3   1.00    3.00",
                                   kRegla,
                                   "",
                                   T(" EFECTIVO", "10.00"),
                                   T(" ITEM", "5.00"),
                                   "",
                                   QString::fromUtf8("         (sáb) 12/12/2026 10:30"),
                                   "   cajero  Cj:03T:1 v1.0.0",
                                   "         Correlativo: 000042",
                                   "",
                                   "   ...LA FINCA MARELA ES EL LUGAR!!!"};
        QCOMPARE(texto.split("\r\n"), esperado);
    }

    // A factura splits the total into net value, IGV and service, with the
    // lines for the buyer's name and its RUC.
    void facturaConServicio() {
        DatosTicketRapida d = Base();
        d.documento.tipo = TipoDocumento::Factura;
        d.sRuc = "20512345671";
        d.aDetalle = QVector<DetalleVenta>();
        d.aDetalle << Linea("POLLO A LA BRASA ENTERO", 2, 16.50, Servicio::Si) << Linea("GASEOSA", 1, 3.50);
        const QStringList l = Ticket(d).split("\r\n");
        QVERIFY(Buscar(l, {" NOMBRE: " + QString(28, '_'), "", QString(9, ' ') + QString(28, '_'), "",
                           " RUC Cliente: 20512345671", "", " TK NRO: B01-000123 NS:ABC123", ""}) > 0);
        // base of a service line 16.50 / 1.28; of the other 3.50 / 1.18
        // IGV 0.18 x (2 x 12.890625 + 2.966102) = 5.17; service 0.10 x 2 x 12.890625 = 2.58
        QVERIFY2(Buscar(l, {"POLLO A LA BRASA E    2  16.50   33.00", "GASEOSA               1   3.50    3.50", kRegla,
                            T(" VALOR VTA", "28.75"), T(" IGV", "5.17"), T(" SERVICIO10 %", "2.58"),
                            T(" TOTAL", "36.50"), "", "", T(" ITEM", "3.00"), ""}) > 0,
                 qPrintable(l.join("|\n")));
    }

    // On a factura VALOR VTA, IGV and SERVICIO add up to the TOTAL printed:
    // 2 x 12.90 with service printed 20.16 + 3.63 + 2.02 = 25.81 under a
    // TOTAL of 25.80; mixes of lines with and without service missed it too.
    void facturaSumaElTotal() {
        const auto Importe = [](const QStringList& l, const QString& etiqueta) {
            for (const QString& x : l)
                if (x.startsWith(etiqueta + " ")) return qRound64(x.mid(23).remove(',').toDouble() * 100);
            return qint64(0);
        };
        DatosTicketRapida d = Base();
        d.documento.tipo = TipoDocumento::Factura;
        d.sRuc = "20512345671";
        d.aDetalle = QVector<DetalleVenta>();
        d.aDetalle << Linea("TORTA", 2, 12.90, Servicio::Si);
        QStringList l = Ticket(d).split("\r\n");
        QVERIFY2(Buscar(l, {T(" VALOR VTA", "20.15"), T(" IGV", "3.63"), T(" SERVICIO10 %", "2.02"),
                            T(" TOTAL", "25.80")}) > 0,
                 qPrintable(l.join("\n")));
        const double precios[] = {12.90, 3.50, 7.45, 1.05, 16.50, 0.99, 2.35, 1234.50};
        for (int a = 0; a < 8; ++a)
            for (int b = 0; b < 8; ++b)
                for (int q = 1; q <= 3; ++q) {
                    d.aDetalle = QVector<DetalleVenta>();
                    d.aDetalle << Linea("A", q, precios[a], Servicio::Si)
                               << Linea("B", 4 - q, precios[b], b % 2 ? Servicio::Si : Servicio::No);
                    l = Ticket(d).split("\r\n");
                    const qint64 total = Importe(l, " TOTAL");
                    QCOMPARE(total, qRound64((q * precios[a] + (4 - q) * precios[b]) * 100));
                    QVERIFY2(Importe(l, " VALOR VTA") + Importe(l, " IGV") + Importe(l, " SERVICIO10 %") == total,
                             qPrintable(l.join("\n")));
                }
    }

    // The blocks that change with the sale type, the card and the payment.
    void variantes_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("trozo");
        QTest::addColumn<QStringList>("ausentes");
        // Factura without service: two empty lines before " ITEM".
        QTest::newRow("factura sin servicio")
            << 0 << QStringList{kRegla, T(" VALOR VTA", "8.47"), T(" IGV", "1.53"), T(" TOTAL", "10.00"), "",
                                "",     T(" ITEM", "5.00")}
            << QStringList{T(" SERVICIO10 %", "0.00")};
        // Voucher boleta: "VOUCHER" centred under the number; its total line
        // runs straight into " ITEM".
        QTest::newRow("voucher") << 1
                                 << QStringList{" TK NRO: B01-000123 NS:ABC123", QString(16, ' ') + "VOUCHER", "",
                                                kCabeceraColumnas}
                                 << QStringList{};
        QTest::newRow("voucher totales") << 1 << QStringList{kRegla, "", T(" VOUCHER", "10.00"), T(" ITEM", "5.00"), ""}
                                         << QStringList{};
        // A boleta's service line sits under the payment line, then an empty
        // line; 2 x 0.10 x 16.50 / 1.29 with IGV 0.19.
        QTest::newRow("boleta con servicio")
            << 2 << QStringList{"", T(" EFECTIVO", "33.00"), T(" SERVICIO10 %", "2.56"), "", T(" ITEM", "2.00")}
            << QStringList{};
        // Paid partly in dollars: the rate line (even for a voucher type it
        // would replace "VOUCHER"), the non-zero amounts, and the dollar
        // change straight into " ITEM".
        QTest::newRow("c/vuelto con dolares")
            << 3
            << QStringList{" TK NRO: B01-000123 NS:ABC123", QString(14, ' ') + "U$(TC: 3.00)", "", kCabeceraColumnas}
            << QStringList{QString(16, ' ') + "VOUCHER"};
        QTest::newRow("c/vuelto pagos") << 3
                                        << QStringList{kRegla,
                                                       T(" TOTAL VTA", "10.00"),
                                                       T(" EFECTIVO(U$)", "5.00"),
                                                       T(" VUELTO(S/)", "2.00"),
                                                       T(" VUELTO(U$)", "1.00"),
                                                       T(" ITEM", "5.00"),
                                                       ""}
                                        << QStringList{T(" EFECTIVO(S/)", "0.00")};
        // C/VUELTO in soles only: the last payment line leaves an empty line.
        QTest::newRow("c/vuelto soles") << 4
                                        << QStringList{T(" TOTAL VTA", "10.00"), T(" EFECTIVO(S/)", "20.00"),
                                                       T(" VUELTO(S/)", "10.00"), "", T(" ITEM", "5.00")}
                                        << QStringList{QString(14, ' ') + "U$(TC: 3.00)"};
        // A card: its number, the customer's name, the points earned and the
        // new balance.
        QTest::newRow("tarjeta con puntos")
            << 5 << QStringList{"", " COD.TARJ.: 00001234 ", " NOMBRE: PEREZ LUIS", "", " TK NRO: B01-000123 NS:ABC123"}
            << QStringList{};
        QTest::newRow("tarjeta puntos") << 5
                                        << QStringList{T(" ITEM", "5.00"),
                                                       "",
                                                       " UD. ACUMULO: 2 PUNTOS",
                                                       " TIENE ACUMULADO: 12 PUNTOS",
                                                       "",
                                                       QString::fromUtf8("         (sáb) 12/12/2026 10:30")}
                                        << QStringList{};
        // A card whose customer is unknown, or a sale below one step: no
        // points lines.
        QTest::newRow("tarjeta sin cliente")
            << 6 << QStringList{T(" ITEM", "5.00"), "", QString::fromUtf8("         (sáb) 12/12/2026 10:30")}
            << QStringList{" UD. ACUMULO: 2 PUNTOS"};
        QTest::newRow("menos de un paso")
            << 7 << QStringList{T(" ITEM", "5.00"), "", QString::fromUtf8("         (sáb) 12/12/2026 10:30")}
            << QStringList{" UD. ACUMULO: 0 PUNTOS"};
        // A boleta with a typed name and no card.
        QTest::newRow("nombre escrito") << 8
                                        << QStringList{"", " NOMBRE: ANA TORRES", "", " TK NRO: B01-000123 NS:ABC123"}
                                        << QStringList{};
    }

    void variantes() {
        QFETCH(int, caso);
        QFETCH(QStringList, trozo);
        QFETCH(QStringList, ausentes);
        DatosTicketRapida d = Base();
        double igv = 0.18;
        switch (caso) {
        case 0:
            d.documento.tipo = TipoDocumento::Factura;
            d.sRuc = "20512345671";
            break;
        case 1: d.iTipoVenta = VentaVoucher; break;
        case 2:
            igv = 0.19;
            d.aDetalle = QVector<DetalleVenta>() << Linea("POLLO", 2, 16.50, Servicio::Si);
            break;
        case 3:
            d.iTipoVenta = VentaConVuelto;
            d.pago.nEfectivoDolares = Dolares::Centimos(500);
            d.pago.nVueltoSoles = Soles::Centimos(200);
            d.pago.nVueltoDolares = Dolares::Centimos(100);
            break;
        case 4:
            d.iTipoVenta = VentaConVuelto;
            d.pago.nEfectivoSoles = Soles::Centimos(2000);
            d.pago.nVueltoSoles = Soles::Centimos(1000);
            break;
        case 5:
        case 6:
        case 7:
            d.sTarjeta = "00001234";
            d.sNombreCliente = "PEREZ LUIS";
            d.nSaldoPuntos = caso == 6 ? -1 : 10;
            d.nPuntosGanados = caso == 7 ? 0 : 2;
            break;
        case 8: d.sCliente = "  ana torres "; break;
        }
        const QStringList l = Ticket(d, igv).split("\r\n");
        QVERIFY2(Buscar(l, trozo) >= 0, qPrintable(l.join("\n")));
        for (const QString& a : ausentes) QVERIFY2(!l.contains(a), qPrintable(a));
        for (const QString& linea : l) QVERIFY2(linea.size() <= 39, qPrintable(linea));
    }

    // Columns that do not fit give way and the ticket stays 39 characters
    // wide; a figure never loses a digit: it takes its room from the text
    // beside it.
    void recortes() {
        // Centred: 20 characters get 10 blanks; 40 or more print whole.
        QCOMPARE(LineaCentrada(QString(20, 'x')), QString(10, ' ') + QString(20, 'x'));
        QCOMPARE(LineaCentrada("VOUCHER"), QString(16, ' ') + "VOUCHER");
        const QString largo = "0123456789012345678901234567890123456789X";  // 41
        QCOMPARE(LineaCentrada(largo), largo);
        // Items: description 18, quantity 4, price 6, subtotal 7; wider
        // figures use the receipt's spare column, then shorten the description.
        QCOMPARE(LineaItem(Linea("DESCRIPCION MUY LARGA DEL PRODUCTO", 3, 2.50)),
                 QString("DESCRIPCION MUY LA    3   2.50    7.50"));
        QCOMPARE(LineaItem(Linea("DESCRIPCION MUY LARGA DEL PRODUCTO", 10000, 1234.50)),
                 QString("DESCRIPCIO 10000 1,234.50 12,345,000.00"));
        QCOMPARE(LineaItem(Linea("A", 12, 1234.50)), QString("A                 12 1,234.50 14,814.00"));
        QCOMPARE(LineaItem(Linea("GASEOSA GRANDE", 1, 123.00)), QString("GASEOSA GRANDE        1 123.00  123.00"));
        // Totals: the same with the label.
        QCOMPARE(LineaTotal(" TOTAL", 1234.50), T(" TOTAL", "1,234.50"));
        QCOMPARE(LineaTotal(" TOTAL", 12345678901.5), QString(" TOTAL").leftJustified(22) + "12,345,678,901.50");
        QCOMPARE(LineaTotal(" UNA ETIQUETA DE MAS DE VEINTITRES", 1).left(23), QString(" UNA ETIQUETA DE MAS DE"));

        // A whole ticket with long texts everywhere.
        DatosTicketRapida d = Base();
        d.aCabecera = QStringList{largo, QString(40, 'y')};
        d.sTarjeta = "00001234";
        d.sNombreCliente = "DE LA TORRE MENDOZA GUTIERREZ MARIA DEL CARMEN";
        d.sNroSerieImpresora = "SERIE-DE-IMPRESORA-MUY-LARGA";
        d.aDetalle[0].nPrecio = Soles::Centimos(123450);
        d.aDetalle[0].nCantidad = 100;
        d.nSaldoPuntos = 0;
        d.nPuntosGanados = 3;
        // Every line fits the receipt but the texts wider than it, which
        // print whole: the header lines, the customer's name, the serial.
        const QStringList l = Ticket(d).split("\r\n");
        const QStringList enteras{largo, QString(40, 'y'), " NOMBRE: DE LA TORRE MENDOZA GUTIERREZ MARIA DEL CARMEN",
                                  " TK NRO: B01-000123 NS:SERIE-DE-IMPRESORA-MUY-LARGA"};
        for (const QString& linea : enteras) QVERIFY2(l.contains(linea), qPrintable(linea));
        for (const QString& linea : l) QVERIFY2(linea.size() <= 39 || enteras.contains(linea), qPrintable(linea));
        QVERIFY(l.contains(T(" EFECTIVO", "123,453.00")));
    }
};

QTEST_GUILESS_MAIN(TestTicketRapida)
#include "test_ticketrapida.moc"
