// One failure, one box, at every recording the cashier makes: a quick sale,
// a full-register sale on a card, an advance-sale boleta, a payment on
// account, a consumption note, a liquidation on a card and the void of a
// sale, each as its form runs it (the outcome shown once it is over, the
// advance-sale tabs' own word of a document stored after it), meeting:
//  - the bound of the numbers (core/TopeNumeracion.h): its numbering row at
//    the highest number the station issues, or, for the void, the operation
//    codes there;
//  - a full disk, at each write of the station's files in turn (the layer
//    under SQLite, support/CorteLuz.h: every write from that one on fails as
//    the system's layer fails it on a full disk);
//  - the head office away (a stopped server: its database refusing every
//    connection, its file moved aside), on both engines;
//  - another program holding the embedded head office's file (the
//    documents the head office numbers).
// The boxes are read in order with the paper among them: a recording that
// stored nothing tells one box, prints nothing, and never invites a retry
// that cannot succeed (the bound); one that stored tells what it met after
// its paper, in one box, never "no se grabó" nor "vuelva a intentarlo".
#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include "CorteLuz.h"
#include "EscritorRetenido.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "VentaFuturaPrueba.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "core/NumeracionCentral.h"
#include "core/TopeNumeracion.h"

namespace {

const QDateTime kNoche(QDate(2026, 12, 12), QTime(20, 30));
// Where the paper came out among the boxes.
const QString kPapel = QStringLiteral("<papel>");

// The recordings, by name.
const QStringList kGrabaciones{"rapida", "full", "factura", "pago", "nota", "liquidacion", "anulacion"};

// Till 05's day (ventafutura::PrepararDia) with the head office's factura
// 005-000001 of customer 12 (2,000.00) and, for the liquidation, a
// consumption note of one GASEOSA on it; for the void, a quick boleta.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    EscribirConfiguracion(e, "05", "01");
    if (!ventafutura::PrepararDia(e, 0)) return false;
    ventafutura::Valores(e, kNoche);
    EjecutarCentral(
        e,
        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, TotVta, "
        "TotVtaUSD, cCodMoneda, nTipoCambio) VALUES (1, '01', '005', '000001', '05', '12', 1, 2000, "
        "571.43, 'N', 3.5)");
    return true;
}

// The liquidation of factura 005-000001 against the station's consumption
// notes, on card 00000012, as its tab runs it.
bool Liquidar(EstacionPrueba& e) {
    QList<qint64> notas;
    for (const QString& n : e.Columna(cnnLocal, "SELECT cOperCode FROM OperacionParalela WHERE cOperTipo = ?",
                                      {Valor(TipoOperacion::NotaConsumo)}))
        notas << n.toLongLong();
    return ventafutura::Liquidacion(Documento{TipoDocumento::Factura, "005", 1}, 1, notas);
}

// What must be stored before the recording: the liquidation's note, the
// void's sale.
bool Antes(const QString& grabacion) {
    if (grabacion == "liquidacion") return ventafutura::NotaConsumo(1, Soles::DeDecimal(2000), 1);
    if (grabacion == "anulacion") return ventafutura::VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}});
    return true;
}

// The recording, as its form runs it. True when stored.
bool Grabar(EstacionPrueba& e, const QString& grabacion) {
    if (grabacion == "rapida") return ventafutura::VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}});
    if (grabacion == "full") return ventafutura::VentaFullConTarjeta();
    if (grabacion == "factura") return ventafutura::Factura(kNoche.date());
    if (grabacion == "pago") {
        // As the payments tab runs it: the tab's own word of a payment stored.
        GrabacionPagoAdelantado g(
            ventafutura::PantallaPagoEnEfectivo(Documento{TipoDocumento::Factura, "005", 1}, kNoche.date(), "100"));
        const bool grabado = g.Grabar();
        Mostrar(VentaFutura::ConAvisoGrabado(g.desenlace, "el pago a cuenta", g.documento));
        return grabado;
    }
    if (grabacion == "nota") return ventafutura::NotaConsumo(1, Soles::DeDecimal(2000), 1);
    if (grabacion == "liquidacion") return Liquidar(e);
    return ventafutura::Anular(e.Valor(cnnLocal, "SELECT MAX(cOperCode) FROM Operacion").toLongLong());
}

// The recording's rows at the station, beyond what was there before it.
int Filas(EstacionPrueba& e) {
    return e
        .Valor(cnnLocal,
               "SELECT (SELECT COUNT(*) FROM Operacion) + (SELECT COUNT(*) FROM OperacionParalela) + "
               "(SELECT COUNT(*) FROM GrabacionCentral)")
        .toInt();
}

// The bound of the numbers where the recording takes its number: its
// numbering row, or (the void) the operation codes; with bEmitido (the
// registers) a boleta of the till stored with the highest number, which the
// check of the number meets.
void EnElTope(EstacionPrueba& e, const QString& grabacion, bool bEmitido) {
    const qint64 tope = TopeNumeracion::kMayor;
    if (grabacion == "anulacion") {
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperCode = ?", {tope});
        return;
    }
    if (bEmitido) {
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, cTurnoCodi) "
                   "VALUES (1, '02', '005', ?, '05', '01')",
                   {tope});
        return;
    }
    const QString tipo = grabacion == "pago"          ? "12"
                         : grabacion == "nota"        ? "11"
                         : grabacion == "liquidacion" ? "14"
                                                      : "02";
    const QString serie = grabacion == "pago"          ? "PA1"
                          : grabacion == "nota"        ? "NC1"
                          : grabacion == "liquidacion" ? "LQ1"
                                                       : "005";
    e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento WHERE cTipoDoc = ?", {tipo});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES (?, 0, ?, ?, '', '2026-12-01', '')",
               {tipo, tope, serie});
}

// From now on the paper's moment is recorded among the boxes.
void MarcarPapel(EstacionPrueba& e) {
    e.mensajes.Limpiar();
    e.impresion.alImprimir = [&e] { e.mensajes.mostrados.append({kPapel, Icono::Ninguno, Botones::Aceptar, {}}); };
}

// What the cashier was shown, each box's text in order, the paper among
// them where it came out (once however many blocks it took).
QStringList Vistos(EstacionPrueba& e) {
    QStringList r;
    for (const MensajeMostrado& m : std::as_const(e.mensajes.mostrados))
        if (r.isEmpty() || m.texto != kPapel || r.last() != kPapel) r << m.texto;
    return r;
}

// The advance-sale tabs' own word of a document stored ("Se grabó la
// liquidación LQ1-000001."), which follows the recording's notices.
bool PalabraDeLaPestana(const QString& t) { return t.startsWith(QString::fromUtf8("Se grabó ")); }
// The number a stored document takes, raised above the highest issued
// (the head office's factura 005-000001 of this till raises the till's
// first boleta): a fact of the stored document, no failure; never told of
// one that was not stored.
bool Correccion(const QString& t) { return t.startsWith(QString::fromUtf8("Ocurrio un error en la numeración")); }

// What breaks the rule in `vistos`, as a recording that stored (`grabado`:
// at the station or the head office) or not must tell it; `causa`, a text
// the failure's box carries. Empty: nothing.
QString Falta(const QStringList& vistos, bool grabado, const QString& causa) {
    QStringList cajas = vistos;
    const bool papel = cajas.removeAll(kPapel) > 0;
    if (grabado && !cajas.isEmpty() && PalabraDeLaPestana(cajas.last())) cajas.removeLast();
    if (grabado) cajas.removeIf(Correccion);
    if (cajas.size() > 1) return QStringLiteral("más de una caja");
    if (!grabado && papel) return QStringLiteral("papel sin grabar");
    if (!grabado && cajas.isEmpty()) return QStringLiteral("no grabado sin aviso");
    for (const QString& t : std::as_const(cajas)) {
        if (!causa.isEmpty() && !t.contains(causa)) return QStringLiteral("sin su causa");
        if (!grabado) continue;
        // A paper printed comes before what the recording met.
        if (papel && vistos.indexOf(kPapel) > vistos.indexOf(t)) return QStringLiteral("aviso antes del papel");
        if (t.contains(QString::fromUtf8("no se grabó"), Qt::CaseInsensitive) ||
            t.contains(QString::fromUtf8("vuelva a intentarlo"), Qt::CaseInsensitive))
            return QStringLiteral("grabado dicho como no grabado");
    }
    return QString();
}

}  // namespace

class PruebaUnaCaja : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // The number after the highest the station issues: nothing stored, no
    // paper, one box that gives the reason and invites no retry.
    void tope_data() {
        QTest::addColumn<QString>("grabacion");
        QTest::addColumn<bool>("emitido");
        for (const QString& g : kGrabaciones) QTest::newRow(qPrintable(g)) << g << false;
        for (const char* g : {"rapida", "full"})
            QTest::newRow(qPrintable(QString(g) + " emitido")) << QString(g) << true;
    }
    void tope() {
        QFETCH(QString, grabacion);
        QFETCH(bool, emitido);
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        QVERIFY(Antes(grabacion));
        EnElTope(e, grabacion, emitido);
        const int antes = Filas(e);
        MarcarPapel(e);
        QVERIFY(!Grabar(e, grabacion));
        e.impresion.alImprimir = {};
        const QStringList vistos = Vistos(e);
        const QString donde = grabacion + ": " + vistos.join(" / ");
        const QString falta = Falta(vistos, false, QString::fromUtf8(" al mayor "));
        QVERIFY2(falta.isEmpty(), qPrintable(falta + ": " + donde));
        QVERIFY2(!vistos.value(0).contains(QString::fromUtf8("vuelva a intentarlo"), Qt::CaseInsensitive),
                 qPrintable(donde));
        QCOMPARE(Filas(e), antes);
    }

    // The disk full from each write of the station's files in turn: stored
    // whole or not at all, told in one box that names the full disk.
    void discoLleno_data() {
        QTest::addColumn<QString>("grabacion");
        for (const QString& g : kGrabaciones) QTest::newRow(qPrintable(g)) << g;
    }
    void discoLleno() {
        QFETCH(QString, grabacion);
        QVERIFY(CorteLuz::InstalarEnProceso());
        auto reponer = qScopeGuard([] { CorteLuz::Reponer(); });
        int fallidos = 0;
        QStringList faltas;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 500, "la grabación no terminó");
            EstacionPrueba e;
            QVERIFY(Preparar(e, Motor::SQLite));
            QVERIFY(Antes(grabacion));
            const int antes = Filas(e);
            MarcarPapel(e);
            CorteLuz::Fallar("VelqaPos.db", CorteLuz::Fallo::DiscoLleno, n);
            const bool grabado = Grabar(e, grabacion);
            const bool lleno = CorteLuz::Fallados() > 0;
            CorteLuz::Reponer();
            e.impresion.alImprimir = {};
            const QStringList vistos = Vistos(e);
            const QString donde =
                QString("%1, disco lleno desde la escritura %2: %3").arg(grabacion).arg(n).arg(vistos.join(" / "));
            if (!lleno) {
                QVERIFY2(grabado, qPrintable(donde));
                break;
            }
            ++fallidos;
            const QString falta =
                Falta(vistos, grabado || Filas(e) > antes, QString::fromUtf8("el disco de la caja está lleno"));
            if (!falta.isEmpty()) faltas << falta + ": " + donde;
        }
        QVERIFY(fallidos > 0);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join("\n")));
    }

    // Another program holding the embedded head office's file (its write
    // lock taken, nothing committed: one till in the venue, so no till holds
    // it): the documents the head office numbers wait the bound, store
    // nothing and say the head office is busy, in one box naming no till and
    // no number, which no paper carries.
    void escritorHija() {
        CAIDA_SOLO_EN_HIJA();
        EscritorRetenido::EnHija();
    }
    void centralRetenida_data() {
        QTest::addColumn<QString>("grabacion");
        QTest::addColumn<QString>("clase");
        QTest::newRow("factura") << "factura"
                                 << "BADE";
        QTest::newRow("pago") << "pago"
                              << "PADE";
        QTest::newRow("liquidacion") << "liquidacion"
                                     << "LIQPAD";
    }
    void centralRetenida() {
        QFETCH(QString, grabacion);
        QFETCH(QString, clase);
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        QVERIFY(Antes(grabacion));
        const int antes = Filas(e);
        EscritorRetenido::Escritor escritor("escritorHija", QDir(e.carpeta()).filePath("Logistica.db"));
        QVERIFY(escritor.Retenido());
        MarcarPapel(e);
        QVERIFY(!Grabar(e, grabacion));
        e.impresion.alImprimir = {};
        const QStringList vistos = Vistos(e);
        const QString donde = grabacion + ": " + vistos.join(" / ");
        QVERIFY2(vistos == QStringList{"No se grabó el documento " + clase + ": " + QString::fromUtf8(kCentralOcupada)},
                 qPrintable(donde));
        QCOMPARE(Filas(e), antes);
        QVERIFY(escritor.Terminado());
        // Let go, the same recording is stored.
        e.mensajes.Limpiar();
        QVERIFY(Grabar(e, grabacion));
    }

    // The head office away (its server stopped): the sales are stored and
    // print, the outage told once after the paper; what the head office
    // must hold first is not stored, in one box.
    void caida_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("grabacion");
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (const QString& g : kGrabaciones)
                QTest::newRow(qPrintable((m == Motor::SQLite ? "sqlite " : "postgresql ") + g)) << int(m) << g;
    }
    void caida() {
        QFETCH(int, motor);
        QFETCH(QString, grabacion);
        SALTAR_SI_SIN_SERVIDOR(Motor(motor));
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor(motor)));
        QVERIFY(Antes(grabacion));
        const int antes = Filas(e);
        const QString central = sConnectStringLogistica;
        ServidorPrueba::Cortar(central, true);
        auto volver = qScopeGuard([&central] { ServidorPrueba::Cortar(central, false); });
        MarcarPapel(e);
        const bool grabado = Grabar(e, grabacion);
        e.impresion.alImprimir = {};
        const QStringList vistos = Vistos(e);
        const QString donde = grabacion + ": " + vistos.join(" / ");
        QCOMPARE(grabado, grabacion == "rapida" || grabacion == "full" || grabacion == "anulacion");
        const QString falta = Falta(vistos, grabado, QString());
        QVERIFY2(falta.isEmpty(), qPrintable(falta + ": " + donde));
        if (!grabado) QCOMPARE(Filas(e), antes);
    }
};

QTEST_MAIN(PruebaUnaCaja)
#include "test_unacaja.moc"
