// The dated X/Z report: a typed day's rows printed again, other days left
// out, nothing written; the date box, the head-office gate, the access
// check and the retries.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "Prueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Version.h"
#include "reports/other/ReportesFecha.h"
#include "ui/Avisos.h"

namespace {

// The rule line the expected reports are compared with: 39 characters, the same width that Fila
// pads to.
const QString R2 = QString(39, '=');

// Builds an expected line by filling the gap between label and value with blanks up to 39 columns.
// Fila("", "*26.80") is 33 blanks and the 6-character value. Label and value together must fit in
// 39, since a longer pair gets no gap and gives a longer line.
QString Fila(const QString& etiqueta, const QString& valor) {
    return etiqueta + QString(39 - etiqueta.size() - valor.size(), ' ') + valor;
}

// The file that plays the printer port. Preparar stores this path as PuertoPrinter, so the tests
// can tell from the file whether something was printed.
QString Puerto(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("puerto.bin"); }

// Inserts one Operacion row: the defaults below, overridden or extended by the columns in c. The
// default till and shift are the ones Preparar puts in sCaja and sTurno.
void Op(EstacionPrueba& e, const QVariantMap& c) {
    QVariantMap v{
        {"cCajaCodi", "05"}, {"cTurnoCodi", "1"}, {"cUserDesc", "cajero"}, {"nMontoDolares", 0}, {"nServicio", 0}};
    for (auto it = c.begin(); it != c.end(); ++it) v[it.key()] = it.value();
    // QVariantMap keeps its keys sorted, and keys() and values() walk it in the same order, so
    // each placeholder receives the value of its own column. Column names go into the SQL as text
    // and must be real ones.
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO Operacion (" + v.keys().join(", ") + ") VALUES (" + QStringList(v.size(), "?").join(", ") + ")",
        v.values());
}

// The 10th: a boleta of 3 x 5.00 paid in dollars, a factura of 11.80, X
// markers 340 and 352, two Z1 summaries; the 11th: another sale and marker.
bool Preparar(EstacionPrueba& e) {
    if (!e.CrearCentrales(Motor::SQLite)) return false;
    // These globals outlive a test function, so each test calls Preparar to set them again. A test
    // that changes one midway, as fallos does, has to put it back before its own later steps.
    sCaja = "05";
    sTurno = "1";
    sUsuario = "admin";
    sPerfilUsuario = "1";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
    // The pause is replaced by a function that returns at once, so a wait made through it costs
    // the tests no time.
    Impresoras::UsarPausa([](int) {});
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Puerto(e)});
    // Product 101 exists in two warehouses on purpose: a report that joined on the product code
    // alone would list it twice or double its quantity.
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cCodCatalogo) "
               "VALUES ('01', 101, 'GASEOSA', 5, 1, 'C101'), ('02', 101, 'GASEOSA', 5, 1, 'C101')");
    const QString d10 = "2026-12-10 09:00:00", d11 = "2026-12-11 09:00:00";
    Op(e, {{"cOperCode", 1},
           {"cOperTipo", 1},
           {"cDocTipo", "02"},
           {"cDocCodigo", 7},
           {"cProdCode", 101},
           {"nProdCant", 3},
           {"nProdPrecUnit", 5},
           {"dOperFech", d10}});
    // The payment row of the boleta, with product code 0. It received 5 dollars and gave back
    // 0.50, which is the 4.50 expected in the cash line; its quantity of 1 is not part of the 4.00
    // units expected.
    Op(e, {{"cOperCode", 1},
           {"cOperTipo", 1},
           {"cDocTipo", "02"},
           {"cDocCodigo", 7},
           {"cProdCode", 0},
           {"nProdCant", 1},
           {"nProdPrecUnit", 0},
           {"nMontoSoles", 0},
           {"nMontoDolares", 5},
           {"nVueltoDolares", 0.5},
           {"dOperFech", d10}});
    // One minute before midnight, so the sale is lost if the day is cut short. With the boleta it
    // makes 3 + 1 = 4.00 units and 15.00 + 11.80 = 26.80, the totals the tests expect.
    Op(e, {{"cOperCode", 2},
           {"cOperTipo", 1},
           {"cDocTipo", "01"},
           {"cDocCodigo", 8},
           {"cProdCode", 101},
           {"nProdCant", 1},
           {"nProdPrecUnit", 11.8},
           {"nServicio", 10},
           {"dOperFech", "2026-12-10 23:59:00"}});
    // Rows of type 10 are the markers. The day has two so that the tests can tell the last one,
    // 352, from the first, and the 11th has its own, 401.
    Op(e, {{"cOperCode", 340}, {"cOperTipo", 10}, {"dOperFech", d10}});
    Op(e, {{"cOperCode", 352}, {"cOperTipo", 10}, {"dOperFech", d10}});
    // Fifty units, 250.00 in all: if the next day leaked into a report of the 10th, the totals
    // would be far off.
    Op(e, {{"cOperCode", 400},
           {"cOperTipo", 1},
           {"cDocTipo", "02"},
           {"cDocCodigo", 9},
           {"cProdCode", 101},
           {"nProdCant", 50},
           {"nProdPrecUnit", 5},
           {"dOperFech", d11}});
    Op(e, {{"cOperCode", 401}, {"cOperTipo", 10}, {"dOperFech", d11}});
    // Two summaries for the 10th and one for the 11th: the reports of the 10th must show 000042,
    // neither the day's first nor the newest in the table.
    e.Ejecutar(cnnLocal,
               "INSERT INTO CabeceraZ (IdZ, Caja, Fecha, CodigoRep) VALUES "
               "(1, '05', '2026-12-10', 'Código Rep. Z1: 000041'), (2, '05', '2026-12-10', "
               "'Código Rep. Z1: 000042'), (3, '05', '2026-12-11', 'Código Rep. Z1: 000043')");
    // Only the 10th has an exchange rate, so any other day brings out the notice that the rate is
    // needed.
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-10', 3.3)");
    return true;
}

// Joins the printed blocks and splits them into lines. A block without a final line break gets
// one, or its last line would run into the next block's first.
QStringList Lineas(const BufferReporte& b) {
    QString t;
    for (const QString& bloque : b.BloquesImpresos()) t += bloque.endsWith("\r\n") ? bloque : bloque + "\r\n";
    QStringList l = t.split("\r\n");
    // Splitting after the final break leaves one empty string, which is dropped. Only that one
    // goes, so a blank line the report printed at its end stays, and an empty buffer gives an
    // empty list.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Every local table's row count, and the counters of _Tmp1.
QStringList Huella(EstacionPrueba& e) {
    QStringList r;
    for (const QString& t : e.Columna(cnnLocal, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        r << t + ":" + e.Valor(cnnLocal, "SELECT COUNT(*) FROM " + t).toString();
    // Row counts reveal inserts and deletes. The counters are added by value because raising one
    // would leave the count of _Tmp1 as it was.
    r << e.Columna(cnnLocal, "SELECT prn || '|' || idct || '|' || idz || '|' || Imac FROM _Tmp1");
    return r;
}

// The cashier's answers to the window's question for the day, in turn
// (a null one: Cancel), and how many times it was asked.
struct Respuestas {
    QStringList textos;
    int preguntas = 0;
    // The returned function holds a pointer to this object, which must therefore outlive every
    // call to it.
    PreguntaFecha Pregunta() {
        return [this]() -> std::optional<QString> {
            // value() gives a null string past the end of the list, so a question asked more often
            // than there are answers is taken as Cancel. The count goes up for a Cancel too.
            const QString t = textos.value(preguntas++);
            if (t.isNull()) return std::nullopt;
            return t;
        };
    }
};

}  // namespace

// Each test builds its own station with Preparar, runs a dated report with scripted answers and
// compares the lines left in the buffer. The Huella taken before and after shows that reprinting a
// past day leaves the local tables as they were.
class TestReportesFecha : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests; the reports are expected to print it as "Versión 2.4.17".
    void initTestCase() { objVersion = {2, 4, 17}; }

    void zFechaLineaPorLinea() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        const QStringList antes = Huella(e);
        Respuestas r{{"10/12/2026"}};
        EstadoReportes ctx;
        const Desenlace d = ReportesEspecialesFecha(ctx, r.Pregunta(), "Z", false);
        QVERIFY(d.Grabado());
        QVERIFY(d.avisos.isEmpty());
        MostrarAvisosDebidos();
        QCOMPARE(r.preguntas, 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{});
        const QStringList l = Lineas(ctx.buffer);
        // The heading joins the typed day with a time, 10:30, that belongs to none of the day's
        // sales, which are at 09:00 and 23:59.
        QCOMPARE(l.mid(0, 9), (QStringList{"", "10/12/2026 10:30 (jue) NS:MQ0001", R2,
                                           "Z  CHECK                             01", R2, Fila("TOTAL     ", "*4.00"),
                                           Fila("", "*26.80"), R2, "Producto                        Cant.  "}));
        QCOMPARE(l[10], QString("C101       GASEOSA                 4.00"));  // one line for both warehouses
        QVERIFY(l.contains("CASH-DRW$(TC S/.  3.3)" + QString(12, ' ') + "*4.50"));
        QVERIFY(l.contains("      10/12/2026 (jue)"));
        QVERIFY(l.contains("RANGO [ 7  ---  8 ]"));
        const int i = l.indexOf("Código Rep. Z1: 000042");
        // indexOf gives -1 when the code is missing, and the next check starts one line above the
        // match, so a position above 0 is required first.
        QVERIFY(i > 0);
        QCOMPARE(l.mid(i - 1, 6), (QStringList{" admin 10:30 ", "Código Rep. Z1: 000042", "Total acumulado: *26.80",
                                               "CAJA: 05   TURNO: 1", "Versión 2.4.17", "Correlativo: 352"}));
        QVERIFY(QFile::exists(QDir(e.carpetaTrabajo()).filePath("RptFecXOZ.prn")));
        QVERIFY(!Leer(Puerto(e)).isEmpty());
        QCOMPARE(Huella(e), antes);
        QVERIFY(!ctx.bCerrar);
    }

    // The typed day: an answer that is no date (or Cancel) prints nothing;
    // a day without leading zeros is that day; a day without summary,
    // markers or rate.
    void fechaTecleada() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        struct Caso {
            QString entrada;  // null: Cancel
            bool impreso;
            QStringList mensajes;
            QString codigo, correlativo;
        };
        const QString kCambio = "Para registrar ventas en dólares debe registrar el tipo de cambio";
        const QList<Caso> casos{
            {"abc", false, {"La fecha debe tener el formato dd/mm/yyyy"}, {}, {}},
            {QString(), false, {"La fecha debe tener el formato dd/mm/yyyy"}, {}, {}},
            {"11/12/2026", true, {kCambio}, "Código Rep. Z1: 000043", "Correlativo: 401"},
            {"1/7/2024", true, {kCambio}, "1", "Correlativo: "},
        };
        for (const Caso& c : casos) {
            e.mensajes.Limpiar();
            Respuestas r{{c.entrada}};
            // The port file of the previous case is removed, so that its existence after the call
            // speaks for this case alone.
            QFile::remove(Puerto(e));
            EstadoReportes ctx;
            const Desenlace d = ReportesEspecialesFecha(ctx, r.Pregunta(), "Z", false);
            QCOMPARE(d.Grabado(), c.impreso);
            // The notices have to come back in the Desenlace; the check after MostrarAvisosDebidos
            // makes sure none is also shown on its own.
            QCOMPARE(Textos(d), c.mensajes);
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
            QCOMPARE(QFile::exists(Puerto(e)), c.impreso);
            // A refused date leaves no report lines to look at, so the case ends after checking
            // that its notice is a critical one. A missing rate, in contrast, gives a notice and
            // still prints.
            if (!c.impreso) {
                QCOMPARE(d.avisos.last().icono, Icono::Critico);
                continue;
            }
            const QStringList l = Lineas(ctx.buffer);
            QVERIFY2(l.contains(c.codigo), qPrintable(c.entrada));
            QCOMPARE(l.last(), c.correlativo);
        }
    }

    // No head office: no date is asked. Another user than admin/1: refused.
    // A failing query with the counter at 3 gives up at once.
    void fallos() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        // Kept so that the connection string can be restored below: the later steps need the head
        // office within reach to get as far as their own failure.
        const QString central = sConnectStringLogistica;
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        EstadoReportes ctx;
        Respuestas r{{"10/12/2026"}};
        const Desenlace sinCentral = ReportesEspecialesFecha(ctx, r.Pregunta(), "Z", false);
        QVERIFY(!sinCentral.Grabado());
        Mostrar(sinCentral);
        MostrarAvisosDebidos();
        QCOMPARE(r.preguntas, 0);
        // The head office away, told once, by the report asked for.
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY2(e.mensajes.Ultimo().startsWith("No se imprimió el reporte Z: necesita la central.\nNo se pudo "
                                                "conectar a la BD de Logistica"),
                 qPrintable(e.mensajes.Ultimo()));
        sConnectStringLogistica = central;

        e.mensajes.Limpiar();
        // The user stays admin and only the profile changes, so it is the profile that brings the
        // refusal.
        sPerfilUsuario = "2";
        const Desenlace negado = ReportesEspecialesFecha(ctx, r.Pregunta(), "Z", false);
        QVERIFY(!negado.Grabado());
        QCOMPARE(Textos(negado), QStringList{QString::fromUtf8("Sólo el usuario admin con perfil de supervisor puede "
                                                               "imprimir los reportes por fecha.")});
        // Still no question asked by either refused call. The single answer in r is thus unspent
        // and serves the third call, which would otherwise receive a Cancel.
        QCOMPARE(r.preguntas, 0);
        sPerfilUsuario = "1";

        e.mensajes.Limpiar();
        // With the table renamed, a query on Producto fails while the local database itself stays
        // open.
        e.Ejecutar(cnnLocal, "ALTER TABLE Producto RENAME TO ProductoViejo");
        ctx.nIntentoReporte = 3;
        // Taken after the renaming, because the footprint contains the table names and an earlier
        // one could not match.
        const QStringList antes = Huella(e);
        const Desenlace d = ReportesEspecialesFecha(ctx, r.Pregunta(), "Z", false);
        QVERIFY(!d.Grabado());
        // The query's own message alone, as the report's: a database that
        // failed is not told as a printer; the head office answering again
        // is the keeper's, shown after it.
        QCOMPARE(d.avisos.size(), 1);
        QVERIFY2(Textos(d).value(0).startsWith("No se pudo leer la base de datos local"), qPrintable(d.Texto()));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8(kVueltaCentral)});
        // Giving up also clears the counter, so the next report starts with all its attempts.
        QCOMPARE(ctx.nIntentoReporte, 0);
        QCOMPARE(Huella(e), antes);
    }

    // The dated X-1/Z1: the day's sales and advance payments (a PADE voided
    // at the head office in sections 02 and 05), the appendix per shift in
    // mode 2, the user line without a leading blank, no correlative, and
    // nothing written.
    void z1FechaLineaPorLinea() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        sImpresoraAlterna = "ALTERNA";
        nFlagCortaPapelALT = 1;
        // Output for the printer named ALTERNA goes to its own file, whose existence at the end
        // shows that this report used the alternate printer.
        e.impresion.puertos["ALTERNA"] = QDir(e.carpetaTrabajo()).filePath("alterna.bin");
        e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserName, sUserApel) VALUES ('ana', 'Ana', 'Rios')");
        // Two payments alike in user and amount, one on each day. Number 58 of the 11th would
        // print the same line as 57, so only the count of lines can show that it was left out.
        for (const auto& [codigo, fecha, numero] :
             {std::tuple{500, QString("2026-12-10 11:00:00"), 57}, std::tuple{501, QString("2026-12-11 11:00:00"), 58}})
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cOperCodeAnul, "
                       "nMoneda, nMontoSoles, nMontoDolares, cUserDesc, cDocSerie, cDocCodigo, cCajaCodi, cTurnoCodi) "
                       "VALUES (?, 22, ?, '1', 0, 1, 30, 0, 'ana', 'PA1', ?, '05', '1')",
                       {codigo, fecha, numero});
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        // The head office holds the number as text padded to six digits, '000057', where the local
        // row has 57; the report must match the two to see the payment as voided.
        e.Ejecutar(c,
                   "INSERT INTO Pagos (cSerieDocPago, NroDocPago, FechaAnulacion) VALUES "
                   "('PA1', '000057', CURRENT_TIMESTAMP)");
        objDBAdmin.CerrarBD(c);
        const QStringList antes = Huella(e);
        Respuestas r{{"10/12/2026"}};
        EstadoReportes ctx;
        const Desenlace d = ReportesEspeciales1Fecha(ctx, r.Pregunta(), "Z", false);
        QVERIFY(d.Grabado());
        QVERIFY(d.avisos.isEmpty());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{});
        const QStringList l = Lineas(ctx.buffer);
        QCOMPARE(l.mid(0, 6),
                 (QStringList{"", "10/12/2026 10:30 (jue) NS:MQ0001", R2, "Z1 CHECK                             01", R2,
                              Fila("TOTAL     ", "*4.00")}));
        const QString pago = "Ana Rios                    S/.   30.00";
        // Exactly two: the same payment in section 02 and again among the voided ones in 05. A
        // third would be the payment of the 11th.
        QCOMPARE(l.count(pago), 2);
        // One listing line for both warehouses' rows of the product.
        QCOMPARE(l.filter(QRegularExpression("^C101 ")), QStringList{"C101" + QString(25, QChar(0x20)) + "      4.00"});
        const int i05 = l.indexOf("Z1 CHECK PADE ANULADOS               05");
        // Skips the section title and the rule under it. If the title were missing, i05 would be
        // -1 and the lines taken would be those of the report's heading, which cannot match.
        QCOMPARE(l.mid(i05 + 2, 2), (QStringList{Fila("TOTAL     ", "*1.00"), Fila("", "S/. *30.00")}));
        QVERIFY(l.contains("     SERV PARALELO( 10 % )       "));
        QVERIFY(l.contains("      10/12/2026 (jue)"));
        // Counted from the end, so the version has to be the last line; a correlative after it, as
        // the Z report prints, would make this fail.
        QCOMPARE(l.mid(l.size() - 5), (QStringList{"admin 10:30 ", "Código Rep. Z1: 000042", "Total acumulado: *26.80",
                                                   "CAJA: 05   TURNO: 1", "Versión 2.4.17"}));
        QVERIFY(QFile::exists(QDir(e.carpetaTrabajo()).filePath("alterna.bin")));
        QCOMPARE(Huella(e), antes);
    }

    // The dated appendix: the day's sales only; mode 1 without the O/C block.
    void apendiceFecha() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        BufferReporte b;
        ReportesConsolidadoFecha(b, QDate(2026, 12, 10), false, 1);
        const QStringList l = Lineas(b);
        QCOMPARE(l.size(), 17);
        // The expected amounts agree with tax and service both resting on the net price. The
        // factura carries 10 % service: 11.80 / 1.28 = 9.21875, of which 18 % is 1.66 and 10 % is
        // 0.92. The boleta has none: 15.00 / 1.18 = 12.71, of which 18 % is 2.29. With the 250.00
        // of the 11th added, the boleta figure would be 40.42.
        QCOMPARE(l[3], Fila(" TOTAL    ", "*1.66"));  // factura 11.80
        QCOMPARE(l[7], Fila(" TOTAL    ", "*2.29"));  // boleta 15.00
        QCOMPARE(l[15], Fila(" TOTAL    ", "*0.92"));
        BufferReporte b2;
        ReportesConsolidadoFecha(b2, QDate(2026, 12, 10), false, 2);
        // Mode 2 adds five lines to the 17 of mode 1.
        QCOMPARE(Lineas(b2).size(), 22);
    }
};

// The class is declared in a .cpp file, so the code moc generates for it has to be included here,
// after the class, or its slots would not link.
QTEST_MAIN(TestReportesFecha)
#include "test_reportesfecha.moc"
