// The X and Z report and its IGV and service appendix, on real local
// databases and a head office on both engines; the print-out goes to a port
// that is a file of the work folder. The closing's Z and the check before a
// closing are test_cierrez.cpp.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Caida.h"
#include "PeriodoPrueba.h"
#include "Prueba.h"
#include "TurnoXZ.h"
#include "app/frmPrincipal.h"
#include "core/CorrelativosImpresion.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Version.h"
#include "reports/other/ReportesFecha.h"
#include "reports/shift/CifrasX1Z1.h"
#include "reports/shift/PapelCierre.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteXZ.h"
#include "reports/shift/VerificacionOperaciones.h"
#include "ui/Avisos.h"
#include "ui/frmAutorizarOperacion.h"

using namespace TurnoXZ;

namespace {

const QString R1 = QString(39, '-');
const QString kSinCambio = "Para registrar ventas en dólares debe registrar el tipo de cambio";

// The shift of the line-by-line X: a boleta, a factura with change, a card
// sale, a dollar sale, a voided boleta, a voided sale issued for a
// liquidation and a withdrawal; an earlier X marker; openings 100 S/ and
// 10 US$; today's rate 3.35; head-office invoices of this till and another.
void Turno(EstacionPrueba& e) {
    Op(e, {{"cOperCode", 1}, {"cOperTipo", 10}});
    Linea(e, 2, 1, "02", 100, 101, 2, 5);
    Pago(e, 2, "02", 100, 10, 0);
    Linea(e, 3, 1, "01", 101, 102, 1, 11.8, 10);
    Pago(e, 3, "01", 101, 20, 8.2);
    Linea(e, 4, 2, "02", 102, 101, 3, 5, 0, {{"cEmisor", "VISA"}});
    Linea(e, 5, 1, "02", 103, 101, 1, 5);
    Pago(e, 5, "02", 103, 0, 0, 2, 0.3);
    // voided boleta and its void
    Linea(e, 6, 1, "02", 104, 102, 1, 11.8, 10, {{"cOperFlagAnula", 1}});
    Pago(e, 6, "02", 104, 11.8, 0);
    e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperFlagAnula = 1 WHERE cOperCode = 6");
    Linea(e, 7, 1, "", 0, 102, -1, 11.8, 0, {{"cOperFlagAnula", 1}, {"cOperCodeAnula", 6}});
    // voided sale of a liquidation (its rows name liquidation 900) and its void
    Linea(e, 8, 3, "02", 105, 101, 1, 5, 0, {{"cOperFlagAnula", 1}, {"cOperCodeAnula", 900}});
    Linea(e, 9, 3, "", 0, 101, -1, 5, 0, {{"cOperFlagAnula", 1}, {"cOperCodeAnula", 8}});
    Op(e, {{"cOperCode", 10}, {"cOperTipo", 5}, {"nProdCant", 1}, {"nProdPrecUnit", 20}});
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET nImporApertSol = 100, nImporApertDol = 10");
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
    Conexion c;
    QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
    e.Ejecutar(c,
               "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, FechaAnulacion) VALUES "
               "(1, '02', 'B05', '000001', 1.00, NULL), (2, '01', 'F05', '000001', 2.00, NULL), "
               "(3, '02', 'B05', '000002', 0.50, CURRENT_TIMESTAMP), (4, '02', 'B06', '000001', 9.00, NULL)");
    objDBAdmin.CerrarBD(c);
}

// A busier period for the kept papers: 90 sales of every kind the
// registers write over two shifts and two days (cash boletas and facturas
// with change and dollars, card sales with and without an issuer, blank and
// missing issuers, liquidations, voided sales and their voids), withdrawals
// (one voided, one naming an operation), card liquidations of account
// documents, X markers and rows closed before the watermark; quantities with
// fractions, empty percentages and service, a product held in two
// warehouses and a code missing from the catalogue. The first dollar sale is
// on the 11th, whose rate is the only one stored.
void Variado(EstacionPrueba& e) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cCodCatalogo) "
               "VALUES ('02', 101, 'GASEOSA 2', 5, 1, 'C101'), ('01', 103, 'FICHA', 1.5, 1, 'C103'), "
               "('01', 104, 'CHOCOLATE', 2.35, 1, NULL)");
    quint32 semilla = 20261212;
    auto azar = [&semilla](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 16) % quint32(n));
    };
    const int productos[] = {101, 102, 103, 104, 999};
    const double cantidades[] = {1, 2, 3, 0.5, 1.25};
    const double precios[] = {5, 11.8, 1.5, 2.35, 7.15};
    const QVariant descuentos[] = {QVariant(), 0, -10, 5, -12.5};
    const QVariant servicios[] = {QVariant(), 0, 10};
    const QVariant emisores[] = {"VISA", "  ", "", QVariant()};
    int codigo = 0, numero = 700;
    for (int t = 0; t < 90; ++t) {
        ++codigo;
        ++numero;
        const int clase = azar(10);
        const int tipo = clase < 5 ? 1 : clase < 8 ? 2 : 3;
        const QVariantMap venta{{"cOperCode", codigo},
                                {"cTurnoCodi", azar(4) == 0 ? "2" : "1"},
                                {"dOperFech", t < 25 ? "2026-12-11 21:00:00" : "2026-12-12 09:15:00"},
                                {"cOperFlagAbierto", t < 6 ? 0 : 1},
                                {"cOperTipo", tipo},
                                {"cDocTipo", azar(5) == 0 ? "01" : "02"},
                                {"cDocCodigo", numero},
                                {"cEmisor", tipo == 2 ? emisores[azar(4)] : QVariant(azar(3) == 0 ? QVariant() : "")}};
        double total = 0;
        const int lineas = 1 + azar(3);
        for (int l = 0; l < lineas; ++l) {
            QVariantMap v = venta;
            const int i = azar(5);
            v["cProdCode"] = productos[i];
            v["nProdCant"] = cantidades[azar(5)];
            v["nProdPrecUnit"] = precios[i];
            v["nDscto"] = descuentos[azar(5)];
            v["nServicio"] = servicios[azar(3)];
            v["nMontoDolares"] = azar(9) == 0 ? 5.0 : 0.0;
            Op(e, v);
            total += v["nProdCant"].toDouble() * precios[i];
        }
        if (tipo != 2) {
            // The payment row: soles with their change, now and then dollars.
            QVariantMap v = venta;
            const bool dolares = azar(4) == 0;
            v["cProdCode"] = 0;
            v["nProdCant"] = 1;
            v["nProdPrecUnit"] = dolares ? 0.0 : -double(azar(5));
            v["nMontoSoles"] = dolares ? 0.0 : total + 4;
            v["nMontoDolares"] = dolares ? 10.0 : 0.0;
            v["nVueltoDolares"] = dolares ? 0.25 * azar(5) : 0.0;
            v["nServicio"] = servicios[azar(3)];
            Op(e, v);
        }
        if (clase == 9 || (clase == 4 && t % 2 == 0)) {
            // Voided: its rows flagged, then the void rows under a code of their own.
            e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperFlagAnula = 1, cOperCodeAnula = ? WHERE cOperCode = ?",
                       {tipo == 3 ? 9000 + codigo : 0, codigo});
            const int anulada = codigo++;
            QVariantMap v{{"cOperCode", codigo},
                          {"cOperTipo", tipo},
                          {"cDocTipo", ""},
                          {"cDocCodigo", 0},
                          {"cProdCode", productos[azar(5)]},
                          {"nProdCant", -1},
                          {"nProdPrecUnit", precios[azar(5)]},
                          {"nDscto", descuentos[azar(5)]},
                          {"cOperFlagAnula", 1},
                          {"cOperCodeAnula", anulada},
                          {"cTurnoCodi", venta["cTurnoCodi"]},
                          {"dOperFech", venta["dOperFech"]},
                          {"cOperFlagAbierto", venta["cOperFlagAbierto"]}};
            Op(e, v);
        }
        if (t % 15 == 7) {
            // A card liquidation of an account document, and an X marker.
            Op(e, {{"cOperCode", ++codigo},
                   {"cOperTipo", 2},
                   {"cDocTipo", "14"},
                   {"cProdCode", 0},
                   {"nProdCant", 1},
                   {"nProdPrecUnit", -1.5},
                   {"nMontoSoles", 30 + t},
                   {"cEmisor", "MASTERCARD"},
                   {"cTurnoCodi", venta["cTurnoCodi"]},
                   {"dOperFech", venta["dOperFech"]}});
            Op(e, {{"cOperCode", ++codigo}, {"cOperTipo", 10}, {"dOperFech", venta["dOperFech"]}});
        }
    }
    // Withdrawals: one counted, one voided, one naming an operation, one of the other shift.
    Op(e, {{"cOperCode", ++codigo}, {"cOperTipo", 5}, {"nProdCant", 1}, {"nProdPrecUnit", 40}});
    Op(e, {{"cOperCode", ++codigo}, {"cOperTipo", 5}, {"nProdCant", 1}, {"nProdPrecUnit", 15}, {"cOperFlagAnula", 1}});
    Op(e, {{"cOperCode", ++codigo}, {"cOperTipo", 5}, {"nProdCant", 1}, {"nProdPrecUnit", 25}, {"cOperCodeAnula", 3}});
    Op(e, {{"cOperCode", ++codigo}, {"cOperTipo", 5}, {"nProdCant", 2}, {"nProdPrecUnit", 12.5}, {"cTurnoCodi", "2"}});
    e.Ejecutar(cnnLocal,
               "UPDATE CONFIGURACION SET nImporApertSol = 150, nImporApertDol = 20, cOperIdP = 0, "
               "cOperId = (SELECT MAX(cOperID) FROM Operacion WHERE cOperFlagAbierto = 0)");
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-11', 3.41)");
    Conexion c;
    QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
    e.Ejecutar(c,
               "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, Igv, FechaAnulacion) VALUES "
               "(1, '02', 'B05', '000001', 1.25, NULL), (2, '01', 'F05', '000001', 2.40, NULL)");
    objDBAdmin.CerrarBD(c);
}

// The paper kept for a report of a fixture (tests/reports/shift/papeles).
QString PapelGuardado(const QString& nombre) {
    return QDir(QStringLiteral(VELQAPOS_CARPETA_PRUEBA)).filePath("papeles/" + nombre + ".prn");
}

QStringList Apendice(const QString& facturas, const QString& boletas, const QString& total, const QString& servicio) {
    auto t = [](const QString& v) { return Fila(" TOTAL    ", "*" + v); };
    return {R2, "        IGV FACTURA        ", R2, t(facturas), R2, "        IGV BOLETA         ",    R2, t(boletas),
            R2, "        TOTAL IGV          ", R2, t(total),    R2, "     SERVICIOS ( 10 % )       ", R2, t(servicio),
            R2};
}

}  // namespace

class TestReporteXZ : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { objVersion = {2, 4, 17}; }

    // The X of a full shift, line by line, and the print file that reaches
    // the port; the marker row comes first, the correlative is consumed.
    void reporteXLineaPorLinea() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Turno(e);
        EstadoReportes ctx;
        const Desenlace d = ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", true, false);
        QVERIFY(d.Grabado());
        QVERIFY(d.avisos.isEmpty());
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(ctx.bCerrar);

        const QStringList esperado =
            QStringList{Blancos(16) + "LA FINCA",
                        "",
                        "12/12/2026 10:30 (sáb) NS:MQ0001",
                        R2,
                        "X  CHECK                             01",
                        R2,
                        Fila("TOTAL     ", "*7.00"),
                        Fila("", "*41.80"),
                        R2,
                        "Producto                        Cant.  ",
                        R1,
                        "C101       GASEOSA                 6.00",
                        "C102       HAMBURGUESA DOBLE       1.00",
                        R2,
                        R2,
                        "X  CHECK  TOTAL TRANSACCIONES        02",
                        R2,
                        Fila("TICKET      ", "0000004   "),
                        Fila("", "*41.80"),
                        R2,
                        Fila("VOUCHER VTA ", "0000001   "),
                        Fila("", "*15.00"),
                        Fila("RECAUDACION ", "0000001   "),
                        Fila("", "(20.00)"),
                        R2,
                        "X  CHECK  TOTALES                    03",
                        R2,
                        Fila("APERT.    S/", "*100.00"),
                        Fila("APERT.     $", "*10.00"),
                        R1,
                        Fila("CASH-DRW S/.", "*101.80"),
                        "CASH-DRW$(TC S/. 3.35)" + Blancos(11) + "*11.70",
                        Fila("VOUCHER     ", "*15.00"),
                        Fila("NULOS  TK   ", "0000002   "),
                        Fila("", "*-16.80"),
                        ""} +
            Apendice("3.66", "6.08", "9.74", "0.92") +
            QStringList{"", " cajero 10:30 ", "CAJA: 05   TURNO: 1", "Versión 2.4.17", "Correlativo: 000001"};
        const QStringList obtenido = Lineas(ctx.buffer);
        for (int i = 0; i < std::min(obtenido.size(), esperado.size()); ++i)
            QVERIFY2(obtenido[i] == esperado[i],
                     qPrintable(QString("línea %1: [%2] en lugar de [%3]").arg(i + 1).arg(obtenido[i], esperado[i])));
        QCOMPARE(obtenido.size(), esperado.size());
        for (const QString& l : obtenido) QVERIFY2(l.size() <= 39, qPrintable(l));

        // The port received the reset, the block, the ending lines and the cut.
        QCOMPARE(ctx.buffer.UltimoBloque(), 0);
        QCOMPARE(Leer(Puerto(e)), "\x1b@\r\n" + TextoParaImpresora(ctx.buffer.aBloques()[0]) + "\r\n" +
                                      QByteArray("\r\n").repeated(8) + QByteArray("\x1d\x56\x01\r\n", 5));
        QVERIFY(QFile::exists(QDir(e.carpetaTrabajo()).filePath("RptXOZ_12122026.prn")));

        // One marker row, type 10, next code, the report's minute; shift code kept.
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperCode || '|' || cOperTipo || '|' || dOperFech || '|' || cTurnoCodi "
                           "FROM Operacion WHERE cOperID = (SELECT MAX(cOperID) FROM Operacion)"),
                 QStringList{"11|10|2026-12-12 10:30:00|1"});
        QCOMPARE(sTurno, QString("1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString(), QString("1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), 1);
        QCOMPARE(Filas("SELECT COUNT(*) FROM _Tmp"), 0);
    }

    // A product's name carrying printer commands and a line break (a drawer
    // code, a cut, a forged total line) prints as blanks: the X's paper
    // holds no control byte but its own reset, line ends and cut, and no
    // line the name began.
    void nombreConControles() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Turno(e);
        e.Ejecutar(
            cnnLocal, "UPDATE Producto SET sProdDescCrta = ? WHERE cProdCode = 101",
            {QString("GAS") + QChar(0x1b) + "p" + QChar(0) + "\r\nTOTAL VTA 0.00\n" + QChar(0x1d) + "V" + QChar(1)});
        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", true, false).Grabado());
        const QByteArray papel = Leer(Puerto(e));
        const QByteArray reinicio("\x1b@\r\n"), corte("\x1d\x56\x01\r\n", 5);
        QVERIFY(papel.startsWith(reinicio) && papel.endsWith(corte));
        const QByteArray cuerpo = papel.mid(reinicio.size(), papel.size() - reinicio.size() - corte.size());
        for (const char c : cuerpo)
            QVERIFY2(c == '\r' || c == '\n' || uchar(c) >= 0x20, qPrintable(QString::number(uchar(c), 16)));
        QVERIFY(!cuerpo.contains("\nTOTAL VTA"));
        QVERIFY(cuerpo.contains("C101       GAS p   TOTAL VTA"));
    }

    // The period: rows above the watermark when both are set, else the rows
    // still open; the X's shift restriction leaves the cash of other shifts.
    void periodoYTurno() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
        Linea(e, 1, 1, "02", 1, 101, 4, 5, 0, {{"cOperFlagAbierto", 0}});  // closed before
        Pago(e, 1, "02", 1, 20, 0);
        Linea(e, 2, 1, "02", 2, 101, 1, 5);
        Pago(e, 2, "02", 2, 5, 0);
        Linea(e, 3, 1, "02", 3, 101, 2, 5, 0, {{"cTurnoCodi", "2"}});
        const int marca = e.Valor(cnnLocal, "SELECT MAX(cOperID) FROM Operacion WHERE cOperCode = 1").toInt();
        struct Caso {
            QVariant id, idP;
            bool parcial;
            QString total;
        };
        const QList<Caso> casos{
            {marca, 0, true, "*5.00"},             // watermark, shift 1
            {marca, 0, false, "*15.00"},           // watermark, every shift
            {marca, QVariant(), false, "*35.00"},  // one watermark empty: open rows (the closed row's
                                                   // flag was never cleared, so it counts too)
        };
        for (const Caso& c : casos) {
            e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cOperId = ?, cOperIdP = ?", {c.id, c.idP});
            if (c.idP.isNull()) e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperFlagAbierto = 1");
            const PeriodoReporte p = LeerPeriodoReporte();
            CifrasXZ cifras;
            LeerCifrasXZ(p.operacion, ClausulaTurno(c.parcial), cifras);
            BufferReporte b;
            AgregarSeccionesXZ(b, "X", cifras);
            QCOMPARE(Lineas(b)[4], Fila("", c.total));
        }
    }

    // Sections 02 and 03 in the corner cases: withdrawals beyond the cash
    // (capped, no drawer line), a dollar sale on a day without a rate.
    void cajaYTipoDeCambio() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Linea(e, 1, 1, "02", 1, 101, 2, 5);
        Pago(e, 1, "02", 1, 10, 0);
        Op(e, {{"cOperCode", 2}, {"cOperTipo", 5}, {"nProdCant", 1}, {"nProdPrecUnit", 50}});
        Linea(e, 3, 1, "02", 2, 101, 1, 5, 0, {{"dOperFech", "2026-12-10 20:00:00"}});
        Pago(e, 3, "02", 2, 0, 0, 4, 0);
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET dOperFech = '2026-12-10 20:00:00' WHERE cOperCode = 3");
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");  // not the 10th
        const PeriodoReporte p = LeerPeriodoReporte();
        CifrasXZ c;
        Desenlace avisos;
        c.nTipoCambio = TipoCambioPeriodo(p.operacion, avisos);
        QCOMPARE(c.nTipoCambio, 0.0);
        QCOMPARE(Textos(avisos), QStringList{kSinCambio});
        QCOMPARE(TipoCambioPeriodo(p.operacion, avisos), 0.0);
        QCOMPARE(Textos(avisos), QStringList{kSinCambio});  // told once
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        LeerCifrasXZ(p.operacion, ClausulaTurno(true), c);
        BufferReporte b;
        AgregarSeccionesXZ(b, "X", c);
        const QStringList l = Lineas(b);
        QVERIFY(l.contains(Fila("", "(10.00)")));
        QVERIFY(!l.join("\n").contains("CASH-DRW S/."));
        QVERIFY(l.contains("CASH-DRW$(TC S/.    0)" + Blancos(12) + "*4.00"));
    }

    // The appendix on both engines: the till's two series at the head
    // office, voided and other days included, another till's excluded; with
    // Impres 2 the consumption orders' service; voided O/C and other types
    // out; a line without service or percentage stays in the sums.
    void apendice_data() { FilasMotores(); }
    void apendice() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Turno(e);
        auto oc = [&](int codigo, int tipo, int anul, double precio) {
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cCajaCodi, cTurnoCodi, cOperCodeAnul) "
                       "VALUES (?, ?, '05', '1', ?)",
                       {codigo, tipo, anul});
            e.Ejecutar(cnnLocal,
                       "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode, nProdCant, nProdPrecUnit, "
                       "nDscto, nServicio) VALUES (?, 102, 1, ?, 0, 10)",
                       {codigo, precio});
        };
        oc(1, 20, 0, 12.8);
        oc(2, 20, 7, 128);  // voided O/C
        oc(3, 21, 0, 128);  // consumption note
        // Lines whose service or percentage is empty count as 0 %: a boleta
        // line of 11.80 (IGV 1.80) and an O/C line of 12.80 (service 1.00).
        const QVariant nulo(QMetaType::fromType<double>());
        Linea(e, 11, 1, "02", 106, 102, 1, 11.8, 0, {{"nServicio", nulo}, {"nDscto", nulo}});
        oc(4, 20, 0, 12.8);
        e.Ejecutar(cnnLocal, "UPDATE OperacionParalelaProducto SET nDscto = NULL WHERE cOperCode = 4");
        BufferReporte b;
        QVERIFY(ReportesConsolidado(b, true, 2).avisos.isEmpty());
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        const QStringList l = Lineas(b);
        QCOMPARE(l.size(), 22);
        QCOMPARE(l.mid(0, 17), Apendice("3.66", "7.88", "11.54", "0.92"));
        QCOMPARE(l[18], QString("     SERV PARALELO( 10 % )       "));
        QCOMPARE(l[20], Fila(" TOTAL    ", "*2.00"));
        BufferReporte b1;
        ReportesConsolidado(b1, true, 1);
        QCOMPARE(Lineas(b1).size(), 17);
    }

    // The appendix adds what each document printed, each line's IGV and
    // service to the cent as the engine works them out: a factura of three
    // lines at S/ 1.00 prints IGV 0.45 and one of six at 2.50 prints 2.28
    // (the lines' exact IGV summed and rounded once would be 2.75); boletas
    // with the 10 % service, 0.42 and 2.10 of IGV, 0.24 and 1.20 of
    // service. The X's pass, the X-1's and the appendix's own reading agree.
    void apendiceSumaLoImpreso() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        int codigo = 0;
        auto documento = [&](const char* tipo, int lineas, double precio, double servicio) {
            ++codigo;
            for (int i = 0; i < lineas; ++i) Linea(e, codigo, 1, tipo, 100 + codigo, 101, 1, precio, servicio);
        };
        documento("01", 3, 1.00, 0);
        documento("01", 6, 2.50, 0);
        documento("02", 3, 1.00, 10);
        documento("02", 6, 2.50, 10);
        BufferReporte b;
        ReportesConsolidado(b, true, 1);
        QCOMPARE(Lineas(b), Apendice("2.73", "2.52", "5.25", "1.44"));
        const Clausula periodo = LeerPeriodoReporte().operacion;
        CifrasXZ xz;
        LeerCifrasXZ(periodo, ClausulaTurno(true), xz);
        CifrasX1Z1 x1;
        LeerCifrasX1Z1(periodo, true, x1, false);
        for (const SumasApendice& s : {xz.apendice, x1.apendice}) {
            QCOMPARE(s.igv[0], Soles::Centimos(273));
            QCOMPARE(s.igv[1], Soles::Centimos(252));
            QCOMPARE(s.servicio[0], Soles());
            QCOMPARE(s.servicio[1], Soles::Centimos(144));
        }
        QCOMPARE(xz.nTotalVentas, Soles::Centimos(3 * 100 + 6 * 250) * 2);
    }

    void apendiceSinCentral() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        BufferReporte b;
        ReportesConsolidado(b, false, 2);
        QCOMPARE(b.iBloque() + b.iLineaBloque(), 0);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo conectar a la BD de Logistica en SQLITE. \n"));
        QVERIFY(e.mensajes.Ultimo().size() > 58);
    }

    // An X from the menu with the head office unreachable: its marker row
    // stays, nothing is printed, bCerrar is not set, no retry. The X asked
    // for answers every time: the first with the outage's own notice (owed
    // no more), the next saying the head office still does not answer.
    void sinCentralNoImprime() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        EstadoReportes ctx;
        const Desenlace d = ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", true, false);
        QVERIFY(!d.Grabado());
        QCOMPARE(Textos(d).size(), 1);
        QVERIFY2(Textos(d).first().startsWith("No se imprimió el reporte X: necesita la central.\nNo se pudo conectar"),
                 qPrintable(Textos(d).first()));
        QVERIFY(!ctx.bCerrar);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperCode || '|' || cOperTipo FROM Operacion"), QStringList{"1|10"});
        QVERIFY(!QFile::exists(Puerto(e)));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 0);
        QCOMPARE(ctx.nIntentoReporte, 0);
        Mostrar(d);
        const Desenlace otra = ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", true, false);
        QVERIFY(!otra.Grabado());
        QCOMPARE(Textos(otra),
                 QStringList{"No se imprimió el reporte X: necesita la central.\nLa central sigue sin responder."});
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
    }

    // The header lines stand where the report puts them: centred in 40
    // columns after at most 18 blanks, so a one-letter line after 18 blanks
    // and one longer than 40 whole (the venue's name and address are never
    // cut). An X from the menu that never prints makes four attempts, each
    // leaving its marker row.
    void xCabecerasEIntentos() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (2, 'A'), (3, ?)",
                   {"XY" + QString(42, 'B')});
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
        Linea(e, 1, 1, "02", 7, 101, 1, 5);
        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", true, false).Grabado());
        const QByteArray papel = Leer(Puerto(e));
        QVERIFY2(papel.startsWith("\x1b@\r\n" + QByteArray(16, ' ') + "LA FINCA\r\n" + QByteArray(18, ' ') + "A\r\nXY" +
                                  QByteArray(42, 'B') + "\r\n\r\n12/12/2026 10:30 (s"),
                 papel.constData());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 10").toInt(), 1);

        e.impresion.puertosCaidos << Puerto(e);
        EstadoReportes otra;
        const Desenlace d = ReportesEspeciales(otra, TipoOperacion::ReporteX, "X", true, false);
        QVERIFY(!d.Grabado());
        QCOMPARE(Textos(d).last(), QString("No fue posible imprimir reporteX"));
        // Each failed attempt's paper told before the next one, by the window.
        QCOMPARE(otra.intentos.avisos.size(), 3);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(e.Columna(cnnLocal, "SELECT cTurnoCodi FROM Operacion WHERE cOperTipo = 10"), QStringList(5, "1"));
        QCOMPARE(Leer(Puerto(e)), papel);
    }

    // What each report of a fixture sends to the port, byte for byte, is
    // the paper kept in tests/reports/shift/papeles. (VELQAPOS_GUARDAR_PAPELES=1
    // writes them anew from the reports as they print now.)
    void papelesGuardados_data() {
        QTest::addColumn<QString>("turno");
        for (const char* t : {"linea", "variado", "vacio", "periodo"}) QTest::newRow(t) << QString(t);
    }
    void papelesGuardados() {
        QFETCH(QString, turno);
        EstacionPrueba e;
        if (turno == "periodo") {
            QVERIFY(PeriodoPrueba::Preparar(e, Motor::SQLite));
            Impresoras::UsarPausa([](int) {});
            nFlagCortaPapel = 1;
            e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Puerto(e)});
        } else {
            QVERIFY(Preparar(e));
            if (turno == "linea") Turno(e);
            if (turno == "variado") Variado(e);
            if (turno == "vacio") e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
        }
        const QString usuario = sUsuario;
        auto fecha = [&](const QString& tipo, bool bTurno, const QString& dia) {
            sUsuario = "admin";
            sPerfilUsuario = "1";
            EstadoReportes ctx;
            const bool impreso = ReportesEspecialesFecha(
                                     ctx, [&dia] { return std::optional<QString>(dia); }, tipo, bTurno)
                                     .Grabado();
            sUsuario = usuario;
            return impreso;
        };
        const QList<QPair<QString, std::function<bool()>>> informes{
            {"x-turno",
             [] {
                 EstadoReportes ctx;
                 return ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", true, false).Grabado();
             }},
            {"x",
             [] {
                 EstadoReportes ctx;
                 return ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado();
             }},
            {"x-fecha", [&] { return fecha("X", true, "12/12/2026"); }},
            {"z-fecha", [&] { return fecha("Z", false, "11/12/2026"); }},
            {"z",
             [] {
                 EstadoReportes ctx;
                 return ReporteZCierre(ctx).Grabado();
             }},
        };
        const bool guardar = qEnvironmentVariableIntValue("VELQAPOS_GUARDAR_PAPELES") == 1;
        for (const auto& informe : informes) {
            QFile::remove(Puerto(e));
            QVERIFY2(informe.second(), qPrintable(informe.first));
            const QString ruta = PapelGuardado(turno + "-" + informe.first);
            const QByteArray papel = Leer(Puerto(e));
            QVERIFY(!papel.isEmpty());
            if (guardar) {
                QFile f(ruta);
                QVERIFY(QDir().mkpath(QFileInfo(ruta).path()) && f.open(QIODevice::WriteOnly));
                f.write(papel);
                continue;
            }
            QVERIFY2(QFile::exists(ruta), qPrintable(ruta));
            const QByteArray guardado = Leer(ruta);
            if (papel != guardado) {
                const QStringList a = DesdeWindows1252(papel).split("\r\n"),
                                  b = DesdeWindows1252(guardado).split("\r\n");
                int i = 0;
                while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
                QFAIL(qPrintable(QString("%1, línea %2: [%3] en lugar de [%4]")
                                     .arg(informe.first)
                                     .arg(i + 1)
                                     .arg(a.value(i), b.value(i))));
            }
        }
    }

    // The figures read in one pass over the rows are the same read in one
    // go or in parts on several threads, on each fixture (empty, line by
    // line, the busy one with its empty percentages, voids, discounts,
    // dollars, a product in two warehouses and one missing, and the
    // watermark period), for the X of a shift, the whole period, the Z block
    // and a day's rows.
    void pasadaEnPartes_data() {
        QTest::addColumn<QString>("turno");
        for (const char* t : {"vacio", "linea", "variado", "periodo"}) QTest::newRow(t) << QString(t);
    }
    void pasadaEnPartes() {
        QFETCH(QString, turno);
        EstacionPrueba e;
        if (turno == "periodo") {
            QVERIFY(PeriodoPrueba::Preparar(e, Motor::SQLite));
        } else {
            QVERIFY(Preparar(e));
            if (turno == "linea") Turno(e);
            if (turno == "variado") Variado(e);
        }
        auto cifras = [](const Clausula& periodo, const Clausula& t, bool bZ, LecturaCifras lectura) {
            CifrasXZ c;
            LeerCifrasXZ(periodo, t, c, bZ, lectura);
            auto n = [](double v) { return QString::number(v, 'g', 17); };
            auto m = [](auto v) { return QString::number(v.centimos()); };
            QStringList l{n(c.nItems),
                          m(c.nTotalVentas),
                          m(c.nTotalVoucher),
                          QString::number(c.nTickets),
                          QString::number(c.nTicketsVoucher),
                          m(c.nMontoNulos),
                          QString::number(c.nTicketsNulos),
                          m(c.nMontoRetiros),
                          QString::number(c.nRetiros),
                          m(c.nEfectivoSoles),
                          m(c.nEfectivoDolares),
                          c.dPrimeraVentaDolares.toString(Qt::ISODate),
                          c.sPrimerTicket,
                          c.sUltimoTicket};
            for (int i = 0; i < 2; ++i)
                l << QString::number(c.nLineasDocumento[i]) << m(c.nMontoDocumento[i]) << m(c.apendice.servicio[i])
                  << m(c.apendice.igv[i]);
            for (const CifrasXZ::Producto& p : c.aProductos)
                l << p.sCatalogo + "|" + p.sProducto + "|" + n(p.nCantidad);
            return l;
        };
        const QStringList mensajes = e.mensajes.Textos();
        const Clausula dia{" AND o.dOperFech >= ? AND o.dOperFech < ? ",
                           {QString("2026-12-12 00:00:00"), QString("2026-12-13 00:00:00")}};
        int conFiguras = 0;
        for (const Clausula& periodo : {LeerPeriodoReporte().operacion, dia})
            for (const bool parcial : {true, false})
                for (const bool bZ : {false, true}) {
                    const QStringList pasada = cifras(periodo, ClausulaTurno(parcial), bZ, LecturaCifras::Pasada);
                    QCOMPARE(cifras(periodo, ClausulaTurno(parcial), bZ, LecturaCifras::PasadaEnPartes), pasada);
                    if (pasada.size() > 22 || pasada[1] != "0") ++conFiguras;
                }
        // The comparison saw figures wherever the fixture has sales.
        QVERIFY(turno == "vacio" ? conFiguras == 0 : conFiguras > 0);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), mensajes);
    }

    // With the statistics ANALYZE leaves after a long shift (almost every
    // row with no voided code, three rows a ticket), the pass keeps its plan
    // for every kind of period: the rows by their ids and the void-row rule
    // through the index of the voided code. (The planner took the range of
    // later ticket codes for the rule instead, the rest of the table read for
    // every flagged row: the report ran 13 times slower.) The figures are
    // still those read in parts.
    void planConEstadisticas() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Variado(e);
        e.Ejecutar(cnnLocal, "ANALYZE");
        e.Ejecutar(cnnLocal, "DELETE FROM sqlite_stat1 WHERE tbl = 'Operacion'");
        const char* const estadisticas[][2] = {{nullptr, "200000"},
                                               {"ix_Operacion_cOperCodeAnula", "200000 200000"},
                                               {"ix_Operacion_cOperCode", "200000 3"},
                                               {"ix_Operacion_Abierto", "200000 200000"},
                                               {"ix_Operacion_dOperFech", "200000 200000"},
                                               {"ix_Operacion_cOperTipo", "200000 100000"},
                                               {"ix_Operacion_Documento", "200000 100000 2"},
                                               {"ix_Operacion_PorEnviar", "133334 2 1"}};
        for (const auto& [indice, cifras] : estadisticas)
            e.Ejecutar(cnnLocal, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('Operacion', ?, ?)",
                       {indice ? QVariant(QString(indice)) : QVariant(), QString(cifras)});
        e.Ejecutar(cnnLocal, "ANALYZE sqlite_schema");

        const Clausula abiertas = LeerPeriodoReporte().operacion;
        const Clausula marca{"   and o.cOperId > ? ", {0}};
        const Clausula dia{" AND o.dOperFech >= ? AND o.dOperFech < ? ",
                           {QString("2026-12-12 00:00:00"), QString("2026-12-13 00:00:00")}};
        for (const Clausula& periodo : {abiertas, marca, dia}) {
            const Sentencia s = ConsultaPasadaXZ(periodo, ClausulaTurno(true));
            QSqlQuery q(cnnLocal.db());
            QVERIFY(q.prepare("EXPLAIN QUERY PLAN " + s.sql));
            for (const QVariant& v : s.valores + QVariantList{1, 1000}) q.addBindValue(v);
            QVERIFY(q.exec());
            QStringList plan;
            while (q.next()) plan << q.value(3).toString();
            const QString texto = plan.join(" | ");
            QVERIFY2(plan.size() == 3 && plan[0].startsWith("SEARCH o USING INTEGER PRIMARY KEY") &&
                         plan[2].startsWith("SEARCH v USING INDEX ix_Operacion_cOperCodeAnula (cOperCodeAnula=?)"),
                     qPrintable(texto));
        }
        for (const bool bZ : {false, true}) {
            CifrasXZ pasada, consultas;
            LeerCifrasXZ(abiertas, ClausulaTurno(true), pasada, bZ);
            LeerCifrasXZ(abiertas, ClausulaTurno(true), consultas, bZ, LecturaCifras::PasadaEnPartes);
            QVERIFY(pasada.nTicketsNulos > 0);
            QCOMPARE(pasada.nTicketsNulos, consultas.nTicketsNulos);
            QCOMPARE(pasada.nMontoNulos, consultas.nMontoNulos);
            QCOMPARE(pasada.nTotalVentas, consultas.nTotalVentas);
        }
    }

    // Print mode 0 goes through the printer object: the blocks and two
    // blank lines; any other mode prints nothing and still counts as printed.
    void modosDeImpresion() {
        for (int modo : {0, 2}) {
            EstacionPrueba e;
            QVERIFY(Preparar(e));
            nFlagCortaPapel = modo;
            e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
            EstadoReportes ctx;
            QVERIFY(ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
            QVERIFY(ctx.bCerrar);
            QVERIFY(!QFile::exists(Puerto(e)));
            if (modo == 0) {
                QCOMPARE(e.impresion.impresos.size(), 1);
                const QStringList impresas = e.impresion.impresos[0].lineas;
                // The block's own line break, then the print's: one empty line.
                QCOMPARE(impresas.mid(impresas.size() - 4), (QStringList{"Correlativo: 000001", "", " ", " "}));
                QCOMPARE(impresas.mid(0, impresas.size() - 3), Lineas(ctx.buffer));
            } else {
                QVERIFY(e.impresion.impresos.isEmpty());
            }
        }
    }

    // The menu's "Reporte X" asks for a supervisor and prints; a refused
    // authorisation prints nothing.
    void menuReporteX() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
        e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
                   {"super", ClaveGuardada("s1")});
        frmPrincipal w;
        w.show();
        for (const QString& clave : {QString("mala"), QString("s1")}) {
            QTimer::singleShot(0, [clave] {
                auto* dlg = qobject_cast<frmAutorizarOperacion*>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                QTest::keyClicks(dlg->txtUsuario, "super");
                QTest::keyClicks(dlg->txtPassword, clave);
                QTest::mouseClick(dlg->cmdAceptar, Qt::LeftButton);
                if (dlg->isVisible()) dlg->close();
            });
            w.nIntentoReporte = 2;
            w.mnuOperaciones_Hijo[6]->trigger();
            QCOMPARE(w.nIntentoReporte, 0);
        }
        QVERIFY(w.bCerrar);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperTipo FROM Operacion"), QStringList{"10"});
        QVERIFY(!Leer(Puerto(e)).isEmpty());
        MostrarAvisosDebidos();
        QVERIFY(!e.mensajes.Textos().join("\n").contains("no está disponible"));
    }
};

QTEST_MAIN(TestReporteXZ)
#include "test_reportexz.moc"
