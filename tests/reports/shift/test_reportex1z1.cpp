// The X-1 and Z1 reports: sections over a period of every kind, the Z1's
// closing summary and counters, retries and a resumed closing, the
// head-office payment check on both engines.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

#include "PeriodoPrueba.h"
#include "Prueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/Version.h"
#include "reports/shift/CifrasX1Z1.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteX1Z1Filas.h"
#include "till/CuadreCaja.h"
#include "ui/Avisos.h"

namespace {

const QString R2 = QString(39, '=');
const QString R1 = QString(39, '-');

QString Fila(const QString& etiqueta, const QString& valor, int ancho = 39) {
    return etiqueta + QString(ancho - etiqueta.size() - valor.size(), ' ') + valor;
}

QString Puerto(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("alterna.bin"); }

bool Preparar(EstacionPrueba& e, Motor motor = Motor::SQLite) {
    if (!e.CrearCentrales(motor)) return false;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora1 = "MQ0001";
    e.impresion.puertos["ALTERNA"] = Puerto(e);
    Impresoras::UsarPausa([](int) {});
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserName, sUserApel) VALUES ('ana', 'Ana', 'Rios')");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "cCodCatalogo) VALUES ('01', 101, 'GASEOSA DE 500 ML', 'GASEOSA', 5, 1, 'C2'), "
               "('01', 102, 'PAN D''ORO', 'PAN', 2, 1, 'C1'), ('01', 103, 'TORTA', 'TORTA', 30, 1, 'C3')");
    return true;
}

void Op(EstacionPrueba& e, const QVariantMap& c) {
    QVariantMap v{{"cCajaCodi", "05"},
                  {"cTurnoCodi", "1"},
                  {"dOperFech", "2026-12-12 09:00:00"},
                  {"cUserDesc", "cajero"},
                  {"nMontoDolares", 0}};
    for (auto it = c.begin(); it != c.end(); ++it) v[it.key()] = it.value();
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO Operacion (" + v.keys().join(", ") + ") VALUES (" + QStringList(v.size(), "?").join(", ") + ")",
        v.values());
}

void Venta(EstacionPrueba& e, int codigo, int numero, int prod, double cant, double precio) {
    Op(e, {{"cOperCode", codigo},
           {"cOperTipo", 1},
           {"cDocTipo", "02"},
           {"cDocCodigo", numero},
           {"cProdCode", prod},
           {"nProdCant", cant},
           {"nProdPrecUnit", precio},
           {"nServicio", 0}});
}

// The payment row of boleta `numero` (operation `codigo`): the soles and
// dollars handed over, no change.
void Cobro(EstacionPrueba& e, int codigo, int numero, double soles, double dolares = 0) {
    Op(e, {{"cOperCode", codigo},
           {"cOperTipo", 1},
           {"cDocTipo", "02"},
           {"cDocCodigo", numero},
           {"cProdCode", 0},
           {"nProdCant", 1},
           {"nProdPrecUnit", 0},
           {"nMontoSoles", soles},
           {"nMontoDolares", dolares},
           {"nVueltoDolares", 0}});
}

// An advance operation with optional product lines.
void Paralela(EstacionPrueba& e, const QVariantMap& c, const QList<QPair<int, double>>& lineas = {},
              double precio = 0) {
    QVariantMap v{{"cCajaCodi", "05"},  {"cTurnoCodi", "1"}, {"cUserDesc", "ana"}, {"cEstado", "1"},
                  {"cOperCodeAnul", 0}, {"nMoneda", 1},      {"nMontoDolares", 0}};
    for (auto it = c.begin(); it != c.end(); ++it) v[it.key()] = it.value();
    // A payment on account keeps its cash as its recording stores it.
    const int tipo = v["cOperTipo"].toInt();
    if ((tipo == 22 || tipo == 23) && !c.contains("nEfectivoSoles")) {
        v["nEfectivoSoles"] = v.value("nMontoSoles", 0);
        v["nEfectivoDolares"] = v["nMontoDolares"];
    }
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (" + v.keys().join(", ") + ") VALUES (" +
                   QStringList(v.size(), "?").join(", ") + ")",
               v.values());
    for (const auto& [prod, cant] : lineas)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, "
                   "nServicio) VALUES (?, ?, ?, ?, 0, 0)",
                   {v["cOperCode"], prod, cant, precio});
}

QStringList Lineas(const BufferReporte& b) {
    QString t;
    // Each block is printed on its own: a full block, which ends without a
    // line break, still ends its line.
    for (const QString& bloque : b.BloquesImpresos()) t += bloque.endsWith("\r\n") ? bloque : bloque + "\r\n";
    QStringList l = t.split("\r\n");
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// The lines of a section: from its title to the line before the next title.
QStringList Seccion(const QStringList& l, const QString& titulo, const QString& siguiente) {
    const int i = l.indexOf(titulo);
    const int j = l.indexOf(siguiente);
    if (i < 0 || j < i) return {"(sin sección) " + titulo};
    return l.mid(i, j - i);
}

// Rows of every kind the figures tell apart, drawn with a fixed seed, in two
// shifts: cash, card and liquidation rows and withdrawals, of boletas,
// facturas, O/C, consumption notes, account documents and none; voided rows
// and the rows voiding them; blank, missing and real card issuers; dollars
// and change; empty quantities, prices, discounts and service; a product
// no warehouse holds and a code that is text.
void Variado(EstacionPrueba& e) {
    QRandomGenerator azar(20261212);
    auto uno = [&](const QVariantList& opciones) { return opciones[int(azar.bounded(quint32(opciones.size())))]; };
    const QVariant nulo;
    for (int i = 1; i <= 600; ++i) {
        const int codigo = 1 + i / 3;
        Op(e, {{"cOperCode", codigo},
               {"cOperTipo", uno({1, 1, 2, 3, 4, 5, 10})},
               {"cDocTipo", uno({"01", "02", "02", "10", "14", "11", nulo})},
               {"cDocCodigo", uno({codigo, codigo, nulo, 7})},
               {"cProdCode", uno({0, 101, 102, 103, 999, nulo, "ABC"})},
               {"nProdCant", uno({1, 2.5, 3, nulo})},
               {"nProdPrecUnit", uno({5, 0, 1.333, nulo})},
               {"nDscto", uno({0, -10, 5, nulo})},
               {"nServicio", uno({0, 10, nulo})},
               {"nMontoSoles", uno({10, 0, 7.5, nulo})},
               {"nMontoDolares", uno({0, 5, nulo})},
               {"nVueltoDolares", uno({0, 1, nulo})},
               {"cEmisor", uno({"", "VI", "  ", nulo, "MC"})},
               {"cOperFlagAnula", uno({0, 0, 0, 1})},
               {"cOperCodeAnula", uno({0, 0, codigo - 1, codigo + 1, nulo})},
               {"cTurnoCodi", uno({"1", "1", "2"})},
               {"dOperFech", QString("2026-12-12 %1:00:00").arg(8 + i / 60, 2, 10, QChar('0'))}});
    }
}

}  // namespace

class TestReporteX1Z1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { objVersion = {2, 4, 17}; }

    // Nothing in the period: zeros, no listing, no N/C section, no list in
    // section 02; the Z1 stores a header and no detail.
    void periodoVacio() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        EstadoReportes ctx;
        QVERIFY(ReporteZ1Cierre(ctx).Grabado());
        const QStringList l = Lineas(ctx.buffer);
        QCOMPARE(Seccion(l, "Z1 CHECK                             01", "Z1 CHECK PADE                        02"),
                 (QStringList{"Z1 CHECK                             01", R2, Fila("TOTAL     ", "*0.00"),
                              Fila("", "*0.00"), R2}));
        QCOMPARE(Seccion(l, "Z1 CHECK PADE                        02", "Z1 CHECK PADE LIQ  Dia               03"),
                 (QStringList{"Z1 CHECK PADE                        02", R2, Fila("TOTAL     ", "*0.00"),
                              Fila("", "S/. *0.00"), R2}));
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT IdZ || '|' || Caja || '|' || CodigoRep || '|' || cOperIdIni || '|' || "
                           "cOperIdFin || '|' || bFlagSincro FROM CabeceraZ"),
                 QStringList{"1|05|Código Rep. Z1: 000001|0|1|0"});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM DetalleZ").toInt(), 0);
    }

    // The X-1's pass and the X's, two readings of the same rows, give the
    // same figures where the two reports count alike: items and sales, the
    // voids, the Z block's lines and amounts and ticket range, and the
    // appendix, over a period of every kind of row (and an empty one, and a
    // period the station's own recordings left), partial or not, over the
    // watermark period and over a day. Each figure is the sum of what the
    // documents' lines printed, on the money type.
    void pasadaComoLaDeX_data() {
        QTest::addColumn<QString>("filas");
        for (const char* f : {"vacio", "variado", "periodo"}) QTest::newRow(f) << QString(f);
    }
    void pasadaComoLaDeX() {
        QFETCH(QString, filas);
        EstacionPrueba e;
        if (filas == "periodo") {
            QVERIFY(PeriodoPrueba::Preparar(e, Motor::SQLite));
        } else {
            QVERIFY(Preparar(e));
            if (filas == "variado") Variado(e);
        }
        const QStringList mensajes = e.mensajes.Textos();
        auto m = [](auto v) { return QString::number(v.centimos()); };
        auto x1 = [&](const Clausula& periodo, bool bParcial, bool bZ) {
            CifrasX1Z1 c;
            LeerCifrasX1Z1(periodo, bParcial, c, bZ);
            // The X prints its items rounded to the unit.
            QStringList l{QString::number(RedondearBancario(c.nItems, 0), 'g', 17),
                          m(c.nMontoVentas),
                          m(c.nMontoNulos),
                          QString::number(c.nNulos),
                          ValidaNulo(c.primerTicket),
                          ValidaNulo(c.ultimoTicket)};
            for (int i = 0; i < 2; ++i)
                l << QString::number(c.nLineasDocumento[i]) << m(c.nMontoDocumento[i]) << m(c.apendice.servicio[i])
                  << m(c.apendice.igv[i]);
            return l;
        };
        auto x = [&](const Clausula& periodo, bool bParcial, bool bZ) {
            CifrasXZ c;
            LeerCifrasXZ(periodo, ClausulaTurno(bParcial), c, bZ);
            QStringList l{QString::number(c.nItems, 'g', 17), m(c.nTotalVentas), m(c.nMontoNulos),
                          QString::number(c.nTicketsNulos),   c.sPrimerTicket,   c.sUltimoTicket};
            for (int i = 0; i < 2; ++i)
                l << QString::number(c.nLineasDocumento[i]) << m(c.nMontoDocumento[i]) << m(c.apendice.servicio[i])
                  << m(c.apendice.igv[i]);
            return l;
        };
        const Clausula dia{" AND o.dOperFech >= ? AND o.dOperFech < ? ",
                           {QString("2026-12-12 00:00:00"), QString("2026-12-13 00:00:00")}};
        int conCifras = 0;
        for (const Clausula& periodo : {LeerPeriodoReporte().operacion, dia})
            for (const bool parcial : {true, false})
                for (const bool bZ : {false, true}) {
                    const QStringList pasada = x1(periodo, parcial, bZ);
                    QCOMPARE(pasada, x(periodo, parcial, bZ));
                    if (pasada[1] != "0") ++conCifras;
                }
        QVERIFY(filas == "vacio" ? conCifras == 0 : conCifras > 0);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), mensajes);
    }

    // The closing summary's rows written from one pass over the period equal
    // those its statements write, row by row, in order and type: rows of
    // every kind; a code whose earlier rows the period leaves out (its key
    // the smallest of all its rows); codes without keys or with some; rows
    // without a code. A code that is text leaves the rows to the statements.
    void filasResumenComoSentencias_data() {
        QTest::addColumn<bool>("bCodigoTexto");
        QTest::newRow("variado") << false;
        QTest::newRow("codigo de texto") << true;
    }
    void filasResumenComoSentencias() {
        QFETCH(bool, bCodigoTexto);
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        Variado(e);
        // Rows 1 to 28 closed by the watermark: code 10 keeps rows on both
        // sides, the smallest key on a closed one.
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cOperId = 28, cOperIdP = 0");
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET nClaveEnvio = -9223372036854775807 WHERE cOperID = 27");
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET nClaveEnvio = NULL WHERE cOperCode = 50 OR cOperID = 160");
        Op(e, {{"cOperTipo", 1}, {"cDocTipo", "02"}, {"cProdCode", 101}, {"nProdCant", 2}, {"nProdPrecUnit", 5}});
        Op(e, {{"cOperTipo", 1}, {"cDocTipo", "02"}, {"cProdCode", 0}, {"nMontoSoles", 10}});
        if (bCodigoTexto) Op(e, {{"cOperCode", "X1"}, {"cOperTipo", 1}, {"cProdCode", 101}, {"nProdCant", 1}});
        Paralela(e, {{"cOperCode", 1}, {"cOperTipo", 20}, {"cDocTipo", "10"}, {"nMontoSoles", 10}},
                 {{101, 2}, {0, 1}, {999, 1.5}}, 5);
        Paralela(e, {{"cOperCode", 2}, {"cOperTipo", 21}, {"cDocTipo", "11"}}, {{102, 1}}, 2);
        Paralela(e, {{"cOperCode", 3}, {"cOperTipo", 22}, {"cDocTipo", "12"}, {"nMontoSoles", 40}});
        e.Ejecutar(cnnLocal, "INSERT INTO CabeceraZ (IdZ, Caja) VALUES (1, '05')");
        const PeriodoReporte p = LeerPeriodoReporte();
        // What is counted, in one order: the keys once each, the lines'
        // parts with every figure to the last bit.
        auto texto = [](ReporteX1Z1Filas::Contado c) {
            std::sort(c.claves.begin(), c.claves.end());
            c.claves.erase(std::unique(c.claves.begin(), c.claves.end()), c.claves.end());
            QStringList l;
            for (const qint64 k : c.claves) l << QString::number(k);
            QStringList a;
            for (const ResumenContado::Aporte& x : c.aportes)
                a << QString("%1 %2 %3 %4 %5")
                         .arg(x.clave)
                         .arg(x.bProducto ? QString::number(x.producto) : QString("NULL"))
                         .arg(x.cantidad, 0, 'g', 17)
                         .arg(x.items, 0, 'g', 17)
                         .arg(x.monto.centimos());
            a.sort();
            return l + a;
        };
        // Gathered from the report's own pass, from a pass of its own and by
        // the statements alike.
        ReporteX1Z1Filas::Contado delReporte, pasada, sentencias;
        ReporteX1Z1Filas::VentasContadas contadas;
        CifrasX1Z1 cifras;
        LeerCifrasX1Z1(p.operacion, false, cifras, true, &contadas);
        QCOMPARE(contadas.Terminada(), true);
        QVERIFY(ReporteX1Z1Filas::Reunir(p.operacion, p.paralela, delReporte, true, &contadas));
        QVERIFY(ReporteX1Z1Filas::Reunir(p.operacion, p.paralela, pasada));
        QVERIFY(ReporteX1Z1Filas::Reunir(p.operacion, p.paralela, sentencias, false));
        QCOMPARE(texto(pasada), texto(sentencias));
        QCOMPARE(texto(delReporte), texto(sentencias));
        QVERIFY(pasada.aportes.size() > 200);
        QVERIFY(!texto(pasada).filter("-9223372036854775807").isEmpty());
        // Stored in one row under the summary's key, read back the same.
        {
            TransaccionLocal t;
            QVERIFY(ReporteX1Z1Filas::Grabar(p.operacion, p.paralela, 1, "05"));
            QVERIFY(t.Confirmar());
        }
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal,
                                            "SELECT c.bClaves, c.bAportes FROM CabeceraZContada c JOIN CabeceraZ z "
                                            "ON z.nClaveEnvio = c.nClaveResumen WHERE z.IdZ = 1",
                                            rs));
        QCOMPARE(rs.RecordCount(), 1);
        ReporteX1Z1Filas::Contado leido;
        QList<qlonglong> claves;
        QVERIFY(ResumenContado::DesempacarClaves(rs[0].toByteArray(), claves));
        QVERIFY(ResumenContado::DesempacarAportes(rs[1].toByteArray(), leido.aportes));
        leido.claves.assign(claves.cbegin(), claves.cend());
        QCOMPARE(texto(leido), texto(pasada));
        // Without its summary's row nothing is stored, and it is told.
        QVERIFY(!ReporteX1Z1Filas::Grabar(p.operacion, p.paralela, 2, "05"));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos().size(), 1);
        e.mensajes.Limpiar();
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList());
    }

    // A period of every kind, section by section; the head office's payment
    // check on both engines ('000057' is document 57).
    void periodoCompleto_data() { FilasMotores(); }
    void periodoCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cOperId = 0, cOperIdP = 100");
        Venta(e, 1, 10, 101, 2, 5);
        Cobro(e, 1, 10, 10);
        Paralela(e, {{"cOperCode", 101}, {"cOperTipo", 20}, {"cDocTipo", "10"}}, {{101, 1.5}}, 4);  // O/C
        Paralela(e, {{"cOperCode", 102}, {"cOperTipo", 21}, {"cDocTipo", "11"}}, {{102, 3}}, 2);    // N/C
        // PADE: valid in soles, valid in dollars by a user no longer in Usuario,
        // valid but voided at the head office, liquidated in the period,
        // taken before the period and liquidated now (by 107), voided locally.
        Paralela(e, {{"cOperCode", 103},
                     {"cOperTipo", 22},
                     {"nMontoSoles", 50},
                     {"cDocSerie", "PA1"},
                     {"cDocCodigo", 1},
                     {"nTarjNumb", "1234567890"}});
        Paralela(e, {{"cOperCode", 104},
                     {"cOperTipo", 22},
                     {"nMontoSoles", 67},
                     {"nMontoDolares", 20},
                     {"nMoneda", 2},
                     {"cUserDesc", "pedro"},
                     {"cDocSerie", "PA1"},
                     {"cDocCodigo", 2}});
        Paralela(
            e, {{"cOperCode", 105}, {"cOperTipo", 22}, {"nMontoSoles", 30}, {"cDocSerie", "PA1"}, {"cDocCodigo", 57}});
        Paralela(e, {{"cOperCode", 106},
                     {"cOperTipo", 22},
                     {"nMontoSoles", 40},
                     {"cEstado", "2"},
                     {"sGlosa", "PAGO\r\nDIA"},
                     {"cOperCodeRela", 107}});
        Paralela(e, {{"cOperCode", 107}, {"cOperTipo", 24}, {"cDocTipo", "14"}});
        Paralela(e, {{"cOperCode", 90},
                     {"cOperTipo", 22},
                     {"nMontoSoles", 25},
                     {"cEstado", "2"},
                     {"cOperFlagAbierto", 0},
                     {"sGlosa", "ANTERIOR"},
                     {"cOperCodeRela", 107}});
        Paralela(e, {{"cOperCode", 108}, {"cOperTipo", 22}, {"nMontoSoles", 99}, {"cOperCodeAnul", 109}});
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        e.Ejecutar(c,
                   "INSERT INTO Pagos (cSerieDocPago, NroDocPago, FechaAnulacion) VALUES "
                   "('PA1', '000057', CURRENT_TIMESTAMP), ('PA1', '000001', NULL)");
        objDBAdmin.CerrarBD(c);

        EstadoReportes ctx;
        const Desenlace d = ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", false, false);
        QVERIFY(d.Grabado());
        QCOMPARE(Textos(d), QStringList{});
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{});
        const QStringList l = Lineas(ctx.buffer);
        // 01: sale 2 x 5 and O/C 1.5 x 4; the listing adds the N/C, in
        // catalogue order, quantities rounded.
        QCOMPARE(
            Seccion(l, "X1 CHECK                             01", "X1 CHECK NC S/LIQUIDAR                "),
            (QStringList{"X1 CHECK                             01", R2, Fila("TOTAL     ", "*4.00"), Fila("", "*16.00"),
                         R2, "Producto                        Cant.  ", R1, "C1         PAN D'ORO               3.00",
                         "C2         GASEOSA DE 500 ML       4.00", R2}));
        QCOMPARE(Seccion(l, "X1 CHECK NC S/LIQUIDAR                ", "X1 CHECK PADE                        02"),
                 (QStringList{"X1 CHECK NC S/LIQUIDAR                ", R2, Fila("TOTAL     ", "*3.00"),
                              Fila("", "*6.00"), R2, "Producto                        Cant.  ", R1,
                              "C1         PAN D'ORO               3.00", R2}));
        QCOMPARE(Seccion(l, "X1 CHECK PADE                        02", "X1 CHECK PADE LIQ  Dia               03"),
                 (QStringList{"X1 CHECK PADE                        02", R2, Fila("TOTAL     ", "*3.00"),
                              Fila("", "S/. *147.00"), R2, "Glosa              Tarjeta     Importe ", R1,
                              "Ana Rios           12345678 S/.   50.00", "pedro                       US$   20.00",
                              "Ana Rios                    S/.   30.00", R2}));
        QCOMPARE(Seccion(l, "X1 CHECK PADE LIQ  Dia               03", "X1 CHECK PADE LIQ                    04"),
                 (QStringList{"X1 CHECK PADE LIQ  Dia               03", R2, Fila("TOTAL     ", "*1.00"),
                              Fila("", "S/. *40.00"), R2, "Glosa              Tarjeta     Importe ", R1,
                              "PAGODIA                     S/.   40.00", R2}));
        QCOMPARE(Seccion(l, "X1 CHECK PADE LIQ                    04", "X1 CHECK PADE ANULADOS               05"),
                 (QStringList{"X1 CHECK PADE LIQ                    04", R2, Fila("TOTAL     ", "*1.00"),
                              Fila("", "S/. *25.00"), R2, "Glosa              Tarjeta     Importe ", R1,
                              "ANTERIOR                    S/.   25.00", R2}));
        QCOMPARE(Seccion(l, "X1 CHECK PADE ANULADOS               05", "X1 CHECK PADV                        06"),
                 (QStringList{"X1 CHECK PADE ANULADOS               05", R2, Fila("TOTAL     ", "*1.00"),
                              Fila("", "S/. *30.00"), R2, "Glosa              Tarjeta     Importe ", R1,
                              "Ana Rios                    S/.   30.00", "", R2}));
        // 10: PADE net of the head-office void; O/C units with its empty line.
        const QStringList s10 =
            Seccion(l, "X1 CHECK  TOTAL TRANSACCIONES       10", "X1 CHECK  TOTALES                    11");
        QCOMPARE(s10.mid(1, 17),
                 (QStringList{R2, Fila("TICKET      ", "0000001   "), Fila("", "*10.00"),
                              Fila("PADE        ", "0000003   "), Fila("", "S/. *50.00"), Fila("", "US$ *20.00"),
                              Fila("PADE LIQ    ", "0000001   "), Fila("", "S/. *(25.00)"), Fila("", "US$ *(0.00)"),
                              Fila("O/C         ", "0000002   "), Fila("", "*6.00"), "", R1,
                              Fila("PADE LQ Día ", "0000001   "), Fila("", "S/. *40.00"), Fila("", "US$ *0.00"), R2}));
        // 11: cash soles = sales 10 + PADE soles 80 + liquidated today 40 - voided 30.
        const QStringList s11 = l.mid(l.indexOf("X1 CHECK  TOTALES                    11"));
        QVERIFY(s11.contains(Fila("CASH-DRW S/.", "*100.00")));
        QVERIFY(s11.contains("CASH-DRW$(TC S/. 3.35)" + QString(11, ' ') + "*20.00"));
    }

    // The closing's Z1: number from printer 2's row, the summary with its
    // detail in catalogue order, then the counters and the _Tmp row.
    void z1DelCierre_data() {
        QTest::addColumn<int>("idz");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("siguiente") << 41 << "000042";
        QTest::newRow("en el maximo") << 500 << "000001";
    }
    void z1DelCierre() {
        QFETCH(int, idz);
        QFETCH(QString, codigo);
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idz = ?, maxid = 500, Imac = 1000 WHERE prn = 2", {idz});
        Venta(e, 1, 10, 103, 1, 30);
        Venta(e, 1, 10, 101, 1.25, 4);
        Venta(e, 1, 10, 102, 2, 2);
        EstadoReportes ctx;
        QVERIFY(ReporteZ1Cierre(ctx).Grabado());
        QVERIFY(ctx.bCerrar);
        const QStringList l = Lineas(ctx.buffer);
        const int i = l.indexOf("Código Rep. Z1: " + codigo);
        QVERIFY(i > 0);
        QCOMPARE(l[i + 1], QString("Total acumulado: *1,039.00"));
        // Z1 block: three product lines of one boleta.
        QVERIFY(l.contains("RANGO [ 10  ---  10 ]"));
        const int bol = l.indexOf("TICKETS -- BOLETA TOTAL TRANSACC.");
        QCOMPARE(l[bol + 3], Fila("TICKET      ", "0000003   "));
        QVERIFY(l.contains(Fila("TICKET      ", "0000001   ")));  // section 10: one ticket
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT IdZ || '|' || Caja || '|' || CantidadTotal || '|' || MontoTotal || '|' || "
                           "Fecha || '|' || CodigoRep || '|' || RangoTKBOL || '|' || RangoTKFAC FROM CabeceraZ"),
                 QStringList{"1|05|4.0|39.0|2026-12-12|Código Rep. Z1: " + codigo + "|RANGO [ 10  ---  10 ]|"});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT nItem || '|' || CodProd || '|' || DscProd || '|' || Cantidad FROM DetalleZ "
                           "ORDER BY nItem"),
                 (QStringList{"1|102|PAN D'ORO|2.0", "2|101|GASEOSA DE 500 ML|1.25", "3|103|TORTA|1.0"}));
        QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || Imac FROM _Tmp1 WHERE prn = 2"),
                 QStringList{QString::number(codigo.toInt()) + "|1039.0"});
        QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || tvd || '|' || fec || '|' || prn FROM _Tmp"),
                 QStringList{QString::number(codigo.toInt()) + "|39.0|2026-12-12 10:30:00|2"});
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperTipo FROM Operacion WHERE cOperCode = 2"), QStringList{"11"});
    }

    // A Z1 whose paper fails once, and a closing resumed at the Z1 step: one
    // summary, the counters once, one paper (the one printed is marked so
    // and not printed again).
    void z1ReintentadoYReanudado() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idz = 41, maxid = 500, Imac = 1000 WHERE prn = 2");
        Venta(e, 1, 10, 101, 2, 5);
        EstadoReportes ctx;
        // The first attempt stores the summary and fails to print; the port
        // comes back for the retry.
        struct PuertoUnaVez : ImpresionGrabada {
            int fallos = 1;
            bool EnviarAPuerto(const QString& p, const QByteArray& d, QString* error) override {
                if (fallos-- > 0) return false;
                return ImpresionGrabada::EnviarAPuerto(p, d, error);
            }
        } puerto;
        puerto.puertos = e.impresion.puertos;
        Entorno::UsarImpresion(&puerto);
        QVERIFY(ReporteZ1Cierre(ctx).Grabado());
        QVERIFY(ReporteZ1Cierre(ctx).Grabado());  // the closing resumed at this step
        Entorno::UsarImpresion(&e.impresion);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
        QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || Imac FROM _Tmp1 WHERE prn = 2"), QStringList{"42|1010.0"});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 11").toInt(), 3);
        const QStringList l = Lineas(ctx.buffer);
        QVERIFY(l.contains("Código Rep. Z1: 000042"));
        QVERIFY(l.contains("Total acumulado: *1,010.00"));
        QCOMPARE(QString::fromLatin1(Leer(Puerto(e))).count("Z1: 000042"), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT bImpreso FROM _Tmp").toInt(), 1);
    }

    // The X-1's header lines stand where the reports put them (a one-letter
    // line after 18 blanks, one longer than 40 cut on its left); an X-1 from
    // the menu that never prints makes four attempts, each leaving its
    // marker row.
    void x1CabecerasEIntentos() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'A'), (2, ?)",
                   {"XY" + QString(42, 'B')});
        Venta(e, 1, 10, 101, 2, 5);
        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", true, false).Grabado());
        const QByteArray papel = Leer(Puerto(e));
        QVERIFY2(papel.startsWith("\x1b@\r\n" + QByteArray(18, ' ') + "A\r\nXY" + QByteArray(42, 'B') +
                                  "\r\n\r\n12/12/2026 10:30 (s"),
                 papel.constData());

        e.impresion.puertosCaidos << Puerto(e);
        EstadoReportes otra;
        const Desenlace d = ReportesEspeciales1(otra, TipoOperacion::ReporteX, "X", true, false);
        QVERIFY(!d.Grabado());
        QCOMPARE(Textos(d).last(), QString("No fue posible imprimir reporteX"));
        QCOMPARE(otra.intentos.avisos.size(), 3);  // each attempt's paper, before the next
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(e.Columna(cnnLocal, "SELECT cTurnoCodi FROM Operacion WHERE cOperTipo = 10"), QStringList(5, "1"));
        QCOMPARE(Leer(Puerto(e)), papel);
    }

    // The X-1 stores nothing but its marker and its correlative; without the
    // head office only the marker row is left. The closing's Z1 does not wait
    // for the head office: printed from the station's own rows, without the
    // appendix that needs it, its closing summary stored.
    void x1NoGuarda() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idz = 41, maxid = 500, Imac = 1000 WHERE prn = 2");
        Venta(e, 1, 10, 101, 2, 5);
        EstadoReportes ctx;
        ctx.nIntentoReporte = 1;
        QVERIFY(ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", true, false).Grabado());
        QVERIFY(ctx.bCerrar);
        QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || Imac || '|' || idct FROM _Tmp1 WHERE prn = 2"),
                 QStringList{"41|1000.0|1"});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt() +
                     e.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp").toInt(),
                 0);
        QVERIFY(!Lineas(ctx.buffer).join("\n").contains("Código Rep."));

        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpeta());
        EstadoReportes sin;
        const Desenlace x1 = ReportesEspeciales1(sin, TipoOperacion::ReporteX, "X", true, false);
        QVERIFY(!x1.Grabado());
        QVERIFY(!sin.bCerrar);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cOperTipo FROM Operacion WHERE cOperCode > 1 ORDER BY cOperCode"),
                 (QStringList{"10", "10"}));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 0);
        // The head office away is told once, by the report asked for, as
        // its window shows its outcome; nothing more.
        Mostrar(x1);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY2(e.mensajes.Ultimo().startsWith("No se imprimió el reporte X-1: necesita la central.\nNo se pudo "
                                                "conectar a la BD de Logistica"),
                 qPrintable(e.mensajes.Ultimo()));
        EstadoReportes cierre;
        cierre.nIntentoReporte = 1;
        e.mensajes.Limpiar();
        const Desenlace z1 = ReportesEspeciales1(cierre, TipoOperacion::ReporteZ, "Z", false, false);
        QVERIFY(z1.Grabado());
        QVERIFY(z1.avisos.isEmpty());
        QVERIFY(cierre.bCerrar);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
        QVERIFY(Lineas(cierre.buffer).join("\n").contains("Código Rep. Z1: 000042"));
        QVERIFY(!Lineas(cierre.buffer).join("\n").contains("IGV FACTURA"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // Cash corner cases of sections 10 and 11: type-5 lines beyond the cash
    // print as they were stored and the drawer below zero, dollars at the
    // period's rate.
    void cajaX1() {
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET nImporApertSol = 100");
        Venta(e, 1, 10, 103, 10, 30);
        Cobro(e, 1, 10, 300, 100);
        Op(e, {{"cOperCode", 2}, {"cOperTipo", 5}, {"nProdCant", 1}, {"nProdPrecUnit", 500}});
        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", true, false).Grabado());
        const QStringList l = Lineas(ctx.buffer);
        QVERIFY(l.contains("RECAUDACION " + QString(19, ' ') + "0000001      "));
        QVERIFY(l.contains(Fila("", "(500.00)")));
        QVERIFY(l.contains(Fila("CASH-DRW S/.", "*-100.00")));
        QVERIFY(l.contains("CASH-DRW$(TC S/. 3.35)          *100.00"));
    }

    // The drawer of the X-1 and of the reconciliation when a liquidation's
    // change (in cash, also for what was paid by card) takes it below zero
    // after a withdrawal: both print the withdrawals as they were made and
    // the same drawer.
    void cajaBajoCero_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("pagos");
        QTest::addColumn<QString>("caja");
        // PADE 500, withdrawal 400, note 220, liquidation handing 280 back.
        QTest::newRow("PADE") << 1 << "400.00"
                              << "-180.00";
        // Cash sale 100, withdrawal 100, PADV by card 200, note 50,
        // liquidation handing 150 back.
        QTest::newRow("PADV") << 2 << "100.00"
                              << "-150.00";
    }
    void cajaBajoCero() {
        QFETCH(int, caso);
        QFETCH(QString, pagos);
        QFETCH(QString, caja);
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        const double pagado = caso == 1 ? 500 : 200, consumido = caso == 1 ? 220 : 50;
        if (caso == 2) {
            Venta(e, 1, 10, 103, 1, 100);
            Cobro(e, 1, 10, 100);
        }
        Paralela(e, {{"cOperCode", 1},
                     {"cOperTipo", caso == 1 ? 22 : 23},
                     {"cDocTipo", caso == 1 ? "12" : "13"},
                     {"nMontoSoles", pagado},
                     {"nEfectivoSoles", pagado},
                     {"cOperCodeRela", 7}});
        Op(e, {{"cOperCode", 2}, {"cOperTipo", 5}, {"nProdCant", 1}, {"nProdPrecUnit", pagos.toDouble()}});
        Paralela(e,
                 {{"cOperCode", 2},
                  {"cOperTipo", 21},
                  {"cDocTipo", "11"},
                  {"nMontoSoles", consumido},
                  {"cEstado", "2"},
                  {"cOperCodeRela", 7}},
                 {{103, 1}}, consumido);
        Paralela(e, {{"cOperCode", 3},
                     {"cOperTipo", 24},
                     {"cDocTipo", "14"},
                     {"cEstado", "2"},
                     {"nMontoSoles", consumido},
                     {"nVueltoSoles", pagado - consumido},
                     {"cOperCodeRela", 7}});
        Op(e, {{"cOperCode", 3},
               {"cOperTipo", 1},
               {"cDocTipo", "14"},
               {"cProdCode", 0},
               {"nProdCant", 1},
               {"nProdPrecUnit", consumido - pagado},
               {"nMontoSoles", 0},
               {"nVueltoDolares", 0}});
        CifrasCuadre leidas;
        QVERIFY(CuadreCaja::Leer(&leidas).Grabado());
        const JuegoCuadre& j = leidas.juego[0];
        QCOMPARE(j.txtPagos, pagos);
        QCOMPARE(j.txtCashDRW, caja);
        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
        const QStringList l = Lineas(ctx.buffer);
        QVERIFY2(l.contains("RECAUDACION " + QString(19, ' ') + "0000001      "), qPrintable(l.join("\n")));
        QVERIFY(l.contains(Fila("", "(" + pagos + ")")));
        QVERIFY(l.contains(Fila("CASH-DRW S/.", "*" + caja)));
    }
};

QTEST_MAIN(TestReporteX1Z1)
#include "test_reportex1z1.moc"
