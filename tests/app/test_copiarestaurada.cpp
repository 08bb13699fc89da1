// The station's file put back from a copy taken before the till's first
// advance-sale factura, payment on account, consumption note, liquidation
// and boleta, once the closing had delivered each to the head office: the
// real start-up of the restored station brings every series and the
// operation codes past what the head office holds for the till, on both
// engines. The next document of each kind takes the number after the
// head office's highest of its series, and once it is delivered too the
// head office holds no number and no operation code of the till twice.
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "ComoFormulario.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaFuturaPrueba.h"
#include "VentaRapidaPrueba.h"
#include "app/frmPrincipal.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dialecto.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/LecturaDiario.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "till/AperturaCaja.h"

namespace {

const QDateTime kNoche(QDate(2026, 12, 12), QTime(20, 30));

QString Archivo(EstacionPrueba& e, const QString& nombre) { return QDir(e.carpetaTrabajo()).filePath(nombre); }
QString Base(EstacionPrueba& e) { return QDir(e.carpeta()).filePath("VelqaPos.db"); }

// Till 05 of warehouse 01, its TXK.cfg over the fixture's central
// databases, its day (ventafutura::PrepararDia), the IGV at the head
// office; the main printer printing files too.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    EscribirConfiguracion(e, "05", "01");
    EjecutarCentral(e, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
    if (!ventafutura::PrepararDia(e, 0)) return false;
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET sImpresora = 'TICKETERA', nFlagCortaPapel = 1");
    ventafutura::Valores(e, kNoche);
    return true;
}

// A quick cash boleta of one GASEOSA; its number.
qint64 Boleta() {
    VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 5.0}});
    Pago pago;
    pago.nEfectivoSoles = v.iTotalVenta;
    GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
    return GrabarComoFormulario(g) ? g.documento.nNumero : 0;
}

// The head office's newest advance-sale invoice: its key and document.
std::pair<qint64, Documento> UltimaFactura(EstacionPrueba& e) {
    const qint64 codigo = Central(e, "SELECT MAX(cCodVta) FROM Venta01").toLongLong();
    Conexion c;
    objDBAdmin.AbrirBD(c, sConnectStringLogistica);
    Recordset rs;
    objDBAdmin.EjecutarConsulta(
        c, Sentencia("SELECT TipoDoc, cSerieDoc, NroDoc FROM Venta01 WHERE cCodVta = ?", {codigo}), rs);
    const Documento doc = Documento::DeFila(rs["cSerieDoc"], rs["NroDoc"], TipoDocumentoDe(rs["TipoDoc"]));
    objDBAdmin.CerrarBD(c);
    return {codigo, doc};
}

// The station's advance operation of code nOperCode as a document, or its
// newest of a document type.
Documento Operacion(qint64 nOperCode) {
    Recordset rs;
    objDBAdmin.EjecutarConsulta(
        cnnLocal,
        Sentencia("SELECT cDocTipo, cDocSerie, cDocCodigo FROM OperacionParalela WHERE cOperCode = ?", {nOperCode}),
        rs);
    return Documento::DeFila(rs["cDocSerie"], rs["cDocCodigo"], TipoDocumentoDe(rs["cDocTipo"]));
}
Documento UltimaOperacion(EstacionPrueba& e, TipoDocumento tipo) {
    return Operacion(e.Valor(cnnLocal, "SELECT MAX(cOperCode) FROM OperacionParalela WHERE cDocTipo = ?", {Valor(tipo)})
                         .toLongLong());
}

// One of each document, the head office answering: an advance-sale
// factura, a payment on it, a consumption note on it and its liquidation,
// and a quick boleta. Each document as numbered, in that order.
QList<Documento> UnoDeCada(EstacionPrueba& e) {
    QList<Documento> hechos;
    if (!ventafutura::Factura(kNoche.date(), 2, "20550123453")) return hechos;
    const auto [nCodVta, factura] = UltimaFactura(e);
    hechos << factura;
    if (!ventafutura::PagoEnEfectivo(factura, kNoche.date(), "4.00", Soles::Centimos(1000), Dolares::Centimos(286)))
        return hechos;
    hechos << UltimaOperacion(e, TipoDocumento::PagoEfectivo);
    qint64 nNota = 0;
    if (!ventafutura::NotaConsumo(nCodVta, Soles::DeDecimal(10), 1, &nNota)) return hechos;
    hechos << Operacion(nNota);
    if (!ventafutura::Liquidacion(factura, nCodVta, {nNota})) return hechos;
    hechos << UltimaOperacion(e, TipoDocumento::LiquidacionPagos);
    const qint64 boleta = Boleta();
    if (boleta == 0) return hechos;
    hechos << Documento{TipoDocumento::Boleta, factura.sSerie, boleta};
    return hechos;
}

// "Factura 005-000001", as the supervisor's question names it.
QString Nombre(const Documento& d) { return LecturaDiario::Nombre(d.tipo) + " " + d.Texto(); }

// The question's sentence naming the numbers the till goes on with, each
// series as given ("Boleta y Factura desde 005-000003").
QString Siguientes(QStringList series) {
    const QString ultima = series.takeLast();
    return QString::fromUtf8("la caja emitirá desde ahora estos números, que pueden estar ya en papel: ") +
           series.join(", ") + " y " + ultima + ". ";
}

// "Reporte Z" on the main window, its modal windows answered: the closing
// delivers the period.
void Cerrar() {
    frmPrincipal w;
    w.Form_Load();
    w.show();
    RespondedorCierre r;
    w.mnuOperaciones_Hijo_Click(8);
}

// What the head office holds twice for the till: a document number of a
// series (advance operations, tickets, invoices, payments) or an operation
// code of one table that stands for two documents.
QStringList Repetidos(EstacionPrueba& e) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return {"la central no abre"};
    QStringList r;
    for (const char* sql : {
             "SELECT 'paralela ' || cDocSerie || '-' || cDocCodigo FROM OperacionParalela WHERE cCajaCodi = ? AND "
             "cDocSerie IS NOT NULL GROUP BY cDocSerie, cDocCodigo HAVING COUNT(*) > 1",
             "SELECT 'codigo paralela ' || cOperCode FROM OperacionParalela WHERE cCajaCodi = ? GROUP BY cOperCode "
             "HAVING COUNT(*) > 1",
             "SELECT 'ticket ' || cDocSerie || '-' || cDocCodigo FROM Operacion WHERE cCajaCodi = ? GROUP BY "
             "cDocSerie, cDocCodigo HAVING COUNT(DISTINCT cOperCode) > 1",
             "SELECT 'codigo ' || cOperCode FROM Operacion WHERE cCajaCodi = ? GROUP BY cOperCode HAVING "
             "COUNT(DISTINCT COALESCE(cDocSerie, '') || '-' || COALESCE(cDocCodigo, 0)) > 1",
             "SELECT 'factura ' || cSerieDoc || '-' || NroDoc FROM Venta01 WHERE cCodCaja = ? GROUP BY cSerieDoc, "
             "NroDoc HAVING COUNT(*) > 1",
             "SELECT 'pago ' || cSerieDocPago || '-' || NroDocPago FROM Pagos WHERE cCodCaja = ? GROUP BY "
             "cSerieDocPago, NroDocPago HAVING COUNT(*) > 1",
         })
        r << e.Columna(c, sql, {sCaja});
    // A ticket's number taken by an advance-sale invoice of the same series.
    r << e.Columna(c,
                   "SELECT 'ticket y factura ' || o.cDocSerie || '-' || o.cDocCodigo FROM Operacion o JOIN Venta01 v "
                   "ON v.cCodCaja = o.cCajaCodi AND v.cSerieDoc = o.cDocSerie AND " +
                       Dialecto::NumeroEntero(c, "v.NroDoc") +
                       " = o.cDocCodigo WHERE o.cCajaCodi = ? GROUP BY o.cDocSerie, o.cDocCodigo",
                   {sCaja});
    objDBAdmin.CerrarBD(c);
    return r;
}

// The head office's highest number of a series of the till, wherever it
// keeps it.
qint64 MayorCentral(EstacionPrueba& e, const Documento& doc) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return -1;
    const QVariantList v{sCaja, doc.sSerie};
    qint64 n = 0;
    for (const char* sql : {"SELECT cDocCodigo FROM OperacionParalela WHERE cCajaCodi = ? AND cDocSerie = ?",
                            "SELECT cDocCodigo FROM Operacion WHERE cCajaCodi = ? AND cDocSerie = ?",
                            "SELECT NroDoc FROM Venta01 WHERE cCodCaja = ? AND cSerieDoc = ?"})
        for (const QString& t : e.Columna(c, sql, v)) n = std::max(n, t.toLongLong());
    objDBAdmin.CerrarBD(c);
    return n;
}

}  // namespace

class TestCopiaRestaurada : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    void copiaAnteriorAlPrimerDocumento_data() { FilasMotores(); }
    void copiaAnteriorAlPrimerDocumento() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);

        // The copy: the station's file as it stands, the till open, before
        // any document.
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(!QFile::exists(Base(e) + "-wal"));
        const QString copia = Archivo(e, "copia.db");
        QVERIFY(QFile::copy(Base(e), copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base(e))));

        // One of each, closed and delivered.
        sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
        const QList<Documento> antes = UnoDeCada(e);
        QCOMPARE(antes.size(), 5);
        Cerrar();
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        for (const Documento& d : antes) QVERIFY2(MayorCentral(e, d) >= d.nNumero, qPrintable(d.Texto()));
        QVERIFY(e.mensajes.Textos().filter(QString::fromUtf8("numeración")).isEmpty());

        // The copy put back, and the station started as it starts.
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(!QFile::exists(Base(e) + "-wal"));
        QVERIFY(QFile::remove(Base(e)));
        QVERIFY(QFile::copy(copia, Base(e)));
        e.reloj.ahora = kNoche.addSecs(3600);
        e.mensajes.Limpiar();
        // The file is older than what the head office holds: a supervisor
        // decides that the till goes on with it.
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        auto supervisor = std::make_unique<RespondedorCierre>();
        QList<Documento> despues;
        QList<qint64> mayores;
        const int r = CorrerMain([&](frmPassword* f) {
            supervisor.reset();
            ventafutura::Valores(e, kNoche.addSecs(3600));
            for (const Documento& d : antes) mayores << MayorCentral(e, d);
            despues = UnoDeCada(e);
            Cerrar();
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        const QString pregunta = e.mensajes.mostrados.value(0).texto;
        for (const QString& dicho : QStringList{QString::fromUtf8("es anterior al último trabajo de la caja 05"),
                                                "Pago PA1-000001 de la " + Nombre(antes[0]),
                                                QString::fromUtf8("Liquidación de la ") + Nombre(antes[0]),
                                                "Boleta " + antes[4].Texto(), "Cierre de caja (Z1) 1 del 12/12/2026"})
            QVERIFY2(pregunta.contains(dicho), qPrintable(dicho + "\n" + pregunta));

        // Each next document past every number the head office held of its
        // series; the factura's and the boleta's series is one. The
        // question named, series by series, the number each then took, the
        // first of the series the file never numbered among them.
        QCOMPARE(despues.size(), antes.size());
        QVERIFY2(pregunta.contains(Siguientes({"Boleta y Factura desde " + despues[0].Texto(), "O/C desde OC1-000001",
                                               "N/C desde " + despues[2].Texto(), "PADE desde " + despues[1].Texto(),
                                               "PADV desde PV1-000001", "LIQPAD desde " + despues[3].Texto()})),
                 qPrintable(pregunta));
        const QStringList repetidos = Repetidos(e);
        QVERIFY2(repetidos.isEmpty(), qPrintable(repetidos.join(", ")));
        const qint64 serieCaja = std::max(mayores[0], mayores[4]);
        QCOMPARE(despues[0], (Documento{TipoDocumento::Factura, antes[0].sSerie, serieCaja + 1}));
        QCOMPARE(despues[1], (Documento{TipoDocumento::PagoEfectivo, "PA1", mayores[1] + 1}));
        QCOMPARE(despues[2], (Documento{TipoDocumento::NotaConsumo, "NC1", mayores[2] + 1}));
        QCOMPARE(despues[3], (Documento{TipoDocumento::LiquidacionPagos, "LQ1", mayores[3] + 1}));
        QCOMPARE(despues[4], (Documento{TipoDocumento::Boleta, antes[0].sSerie, serieCaja + 2}));
        // Nothing needed a correction.
        QVERIFY2(e.mensajes.Textos().filter(QString::fromUtf8("numeración")).isEmpty(),
                 qPrintable(e.mensajes.Textos().join("\n")));
    }

    // The station folder copied with the program closed, after an
    // advance-sale factura; then a payment on it, a consumption note, its
    // liquidation and a quick boleta, printed and not closed (the payment
    // and the liquidation's mark reach the head office at once, the rest
    // nothing); the copy put back. The real start-up stops before the first
    // sale and tells the supervisor: "No" starts nothing and prints
    // nothing; "Sí", authorised, goes on, and a day and a closing follow
    // with no number twice at the head office; the next start asks nothing.
    void copiaAnteriorADocumentosSinEnviar_data() { FilasMotores(); }
    void copiaAnteriorADocumentosSinEnviar() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        objDBAdmin.CerrarBD(cnnLocal);
        Documento factura;
        qint64 nCodVta = 0;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     ventafutura::Valores(e, kNoche);
                     QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
                     sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
                     QVERIFY(ventafutura::Factura(kNoche.date(), 2, "20550123453"));
                     std::tie(nCodVta, factura) = UltimaFactura(e);
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QVERIFY(factura.Numerado());
        // The station's own files (an embedded head office kept in the same
        // folder is the head office's, not the till's).
        QDir estacion(e.carpeta()), copia(Archivo(e, "copia"));
        QVERIFY(QDir().mkpath(copia.path()));
        const QStringList propios{"TXK.cfg", "VelqaPos.db*", "Err_*.log"};
        const QStringList archivos = estacion.entryList(propios, QDir::Files | QDir::Hidden);
        QVERIFY(archivos.contains("VelqaPos.db") && archivos.contains("VelqaPos.db-marca"));
        for (const QString& a : archivos) QVERIFY(QFile::copy(estacion.filePath(a), copia.filePath(a)));

        Documento boleta;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     ventafutura::Valores(e, kNoche.addSecs(600));
                     QVERIFY(ventafutura::PagoEnEfectivo(factura, kNoche.date(), "4.00", Soles::Centimos(1000),
                                                         Dolares::Centimos(286)));
                     qint64 nNota = 0;
                     QVERIFY(ventafutura::NotaConsumo(nCodVta, Soles::DeDecimal(10), 1, &nNota));
                     QVERIFY(ventafutura::Liquidacion(factura, nCodVta, {nNota}));
                     boleta = Documento{TipoDocumento::Boleta, factura.sSerie, Boleta()};
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QCOMPARE(boleta.nNumero, factura.nNumero + 1);
        const QByteArray impreso = Leer(Archivo(e, "principal.bin"));
        QVERIFY(impreso.contains(boleta.Texto().toLatin1()));

        // The copy put back, as a technician does: the folder's files.
        for (const QString& a : estacion.entryList(propios, QDir::Files | QDir::Hidden)) QVERIFY(estacion.remove(a));
        for (const QString& a : archivos) QVERIFY(QFile::copy(copia.filePath(a), estacion.filePath(a)));
        const QString central = Central(e, "SELECT COUNT(*) FROM Operacion").toString() + " " +
                                Central(e, "SELECT COUNT(*) FROM OperacionParalela").toString();

        // "No": nothing starts, nothing is printed or sent.
        e.reloj.ahora = kNoche.addSecs(3600);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::No);
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        const MensajeMostrado pregunta = e.mensajes.mostrados[0];
        QCOMPARE(pregunta.icono, Icono::Pregunta);
        QCOMPARE(pregunta.botones, Botones::SiNo);
        for (const QString& dicho : QStringList{
                 QString::fromUtf8(
                     "La base de datos de la caja (VelqaPos.db) es anterior al último trabajo de la caja "
                     "05: la central tiene de esta caja 2 documentos u operaciones que ella no tiene:\n    "),
                 QString::fromUtf8("Pago PA1-000001 de la ") + Nombre(factura) +
                     QString::fromUtf8(" del 12/12/2026, S/ 4.00"),
                 QString::fromUtf8("Liquidación de la ") + Nombre(factura),
                 QString::fromUtf8("Su última operación es del 12/12/2026 "),
                 Siguientes({"Boleta y Factura desde " + boleta.Texto(), "O/C desde OC1-000001", "N/C desde NC1-000001",
                             "PADE desde PA1-000002", "PADV desde PV1-000001", "LIQPAD desde LQ1-000001"}),
                 QString::fromUtf8("¿Seguir con esta base de datos?")})
            QVERIFY2(pregunta.texto.contains(dicho), qPrintable(dicho + "\n---\n" + pregunta.texto));
        QVERIFY2(e.mensajes.mostrados[1].texto.startsWith(QString::fromUtf8("La caja no se inició")),
                 qPrintable(e.mensajes.mostrados[1].texto));
        QCOMPARE(Leer(Archivo(e, "principal.bin")), impreso);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Operacion").toString() + " " +
                     Central(e, "SELECT COUNT(*) FROM OperacionParalela").toString(),
                 central);

        // "Sí", authorised: a day and a closing. The boleta, the note and
        // the liquidation printed after the copy are not anywhere: their
        // numbers are issued again, by that decision, as the question said;
        // nothing the head office holds is.
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        auto supervisor = std::make_unique<RespondedorCierre>();
        Documento otra, otraNota, otraLiquidacion;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     QCOMPARE(supervisor->motivos.size(), 1);
                     supervisor.reset();
                     ventafutura::Valores(e, kNoche.addSecs(3600));
                     QCOMPARE(e.Valor(cnnLocal, "SELECT cSupervisor FROM TestigoCentral").toString(), QString("super"));
                     otra = Documento{TipoDocumento::Boleta, factura.sSerie, Boleta()};
                     QVERIFY(ventafutura::Factura(kNoche.date(), 2, "20550123453"));
                     const auto [nOtraVta, otraFactura] = UltimaFactura(e);
                     QVERIFY(ventafutura::PagoEnEfectivo(otraFactura, kNoche.date(), "1.00", Soles::Centimos(1000),
                                                         Dolares::Centimos(286)));
                     qint64 nNota = 0;
                     QVERIFY(ventafutura::NotaConsumo(nOtraVta, Soles::DeDecimal(10), 1, &nNota));
                     otraNota = Operacion(nNota);
                     QVERIFY(ventafutura::Liquidacion(otraFactura, nOtraVta, {nNota}));
                     otraLiquidacion = UltimaOperacion(e, TipoDocumento::LiquidacionPagos);
                     Cerrar();
                     QCOMPARE(Sincronizacion::PendientesCentral(), QString());
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QCOMPARE(otra, boleta);
        QCOMPARE(Central(e, "SELECT MAX(NroDocPago) FROM Pagos").toString(), QString("000002"));
        QCOMPARE(otraNota.Texto(), QString("NC1-000001"));
        QCOMPARE(otraLiquidacion.Texto(), QString("LQ1-000001"));
        const QStringList repetidos = Repetidos(e);
        QVERIFY2(repetidos.isEmpty(), qPrintable(repetidos.join(", ")));

        // Accepted once: the next start asks nothing.
        e.mensajes.Limpiar();
        QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
    }

    // A copy whose numbering rows are behind what the head office holds:
    // taken after a factura and a payment on it; then two boletas and a
    // second payment, closed and delivered. The question names the numbers
    // the till goes on with, past the head office's (not the copy's next
    // ones, which the head office holds), the series the copy never
    // numbered from their first; and those are the numbers then issued.
    // Also with the copy's boletas' row as an earlier version left it when a
    // first boleta was not stored (B01, no number): the question names the
    // till's own series, the one its next boleta prints.
    void copiaConNumerosEnLaCentral_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<bool>("filaDejada");
        for (const bool dejada : {false, true}) {
            const char* sufijo = dejada ? "/fila B01 dejada" : "";
            QTest::newRow(qPrintable(QString("sqlite") + sufijo)) << static_cast<int>(Motor::SQLite) << dejada;
            QTest::newRow(qPrintable(QString("postgresql") + sufijo)) << static_cast<int>(Motor::PostgreSQL) << dejada;
        }
    }
    void copiaConNumerosEnLaCentral() {
        const Motor motor = MOTOR_DE_LA_FILA();
        QFETCH(bool, filaDejada);
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
        QVERIFY(ventafutura::Factura(kNoche.date(), 2, "20550123453"));
        const Documento factura = UltimaFactura(e).second;
        QVERIFY(
            ventafutura::PagoEnEfectivo(factura, kNoche.date(), "1.00", Soles::Centimos(1000), Dolares::Centimos(286)));
        QCOMPARE(UltimaOperacion(e, TipoDocumento::PagoEfectivo).Texto(), QString("PA1-000001"));
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(!QFile::exists(Base(e) + "-wal"));
        const QString copia = Archivo(e, "copia.db");
        QVERIFY(QFile::copy(Base(e), copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base(e))));
        QCOMPARE(Boleta(), factura.nNumero + 1);
        QCOMPARE(Boleta(), factura.nNumero + 2);
        QVERIFY(
            ventafutura::PagoEnEfectivo(factura, kNoche.date(), "1.00", Soles::Centimos(1000), Dolares::Centimos(286)));
        Cerrar();
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(QFile::remove(Base(e)));
        QVERIFY(QFile::copy(copia, Base(e)));
        if (filaDejada) {
            QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base(e))));
            e.Ejecutar(cnnLocal,
                       "UPDATE Config_Documento SET cSerieDoc = 'B01', nDocCodigo = 0, observacion = 'Primer Registro' "
                       "WHERE cTipoDoc = '02'");
            objDBAdmin.CerrarBD(cnnLocal);
        }
        e.reloj.ahora = kNoche.addSecs(3600);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        auto supervisor = std::make_unique<RespondedorCierre>();
        Documento boleta, pago;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     supervisor.reset();
                     ventafutura::Valores(e, kNoche.addSecs(3600));
                     boleta = Documento{TipoDocumento::Boleta, factura.sSerie, Boleta()};
                     QVERIFY(ventafutura::PagoEnEfectivo(factura, kNoche.date(), "1.00", Soles::Centimos(1000),
                                                         Dolares::Centimos(286)));
                     pago = UltimaOperacion(e, TipoDocumento::PagoEfectivo);
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QCOMPARE(boleta, (Documento{TipoDocumento::Boleta, factura.sSerie, factura.nNumero + 3}));
        QCOMPARE(pago.Texto(), QString("PA1-000003"));
        const QString pregunta = e.mensajes.mostrados.value(0).texto;
        QVERIFY2(pregunta.contains(Siguientes({"Boleta y Factura desde " + boleta.Texto(), "O/C desde OC1-000001",
                                               "N/C desde NC1-000001", "PADE desde " + pago.Texto(),
                                               "PADV desde PV1-000001", "LIQPAD desde LQ1-000001"})),
                 qPrintable(pregunta));
        const QStringList repetidos = Repetidos(e);
        QVERIFY2(repetidos.isEmpty(), qPrintable(repetidos.join(", ")));
    }
};

QTEST_MAIN(TestCopiaRestaurada)
#include "test_copiarestaurada.moc"
