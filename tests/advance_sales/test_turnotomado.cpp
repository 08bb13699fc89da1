// A till frozen while it holds a series' numbering turn at the head office
// (its transaction open, the PA1 turn taken, its payment row written), for
// 10 s (and until every other till has tried once) and for 75 s, on both
// head-office engines, while five other tills,
// each a station process of its own, pay on account and void at that
// moment. Each till tries again and again until it stores its document.
// Every try of a till ends within the bound (5 s; checked with a wide
// margin) with one box, the turn's message, and nothing stored at either
// end: no till waits behind another one that waits. On PostgreSQL a payment
// of another series and a void, which need nothing the frozen till holds,
// are stored at once; on SQLite, written by one transaction at a time,
// every till waits for the file as for the turn (and a try right after one
// that met the frozen till, with nothing written since, is told at once).
// Once the turn is let go
// (by the frozen till, or by the server ending its idle transaction after a
// minute), every till stores its document, and the head office holds
// exactly the payments the tills were told were stored.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "Caida.h"
#include "PagoAdelantado.h"
#include "Prueba.h"
#include "advance_sales/AnulacionCtaCte.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "ui/Avisos.h"

using namespace pagoadelantado;

namespace {

// What a till does: a cash payment (series PA1, the frozen till's), a card
// payment (PV1), or the void of factura 005-000002.
const char* const kPagoPA1 = "PA1";
const char* const kPagoPV1 = "PV1";
const char* const kAnulacion = "ANULA";

// One try of a till, as its child process wrote it.
struct Intento {
    double ms = 0;
    bool grabado = false;
    QString numero;  // "PA1-000003" (stored payments)
    QStringList mensajes;
};

// A till's tries, and what its station holds at the end.
struct Caja {
    QString caja, tipo;
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<QProcess> proceso;
    QList<Intento> intentos;
    int documentos = -1, pendientes = -1, tickets = -1;
    QString Salida() const { return QDir(carpeta->path()).filePath("intentos.txt"); }
};

void LeerCaja(Caja& c) {
    QFile f(c.Salida());
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        const QStringList p = QString::fromUtf8(bruta).split('\t');
        if (p.value(0) == "intento" && p.size() == 5) {
            Intento i;
            i.ms = p[1].toDouble();
            i.grabado = p[2] == "1";
            i.numero = p[3];
            i.mensajes = p[4].isEmpty() ? QStringList() : p[4].split(QChar(0x1f));
            c.intentos << i;
        } else if (p.value(0) == "estacion" && p.size() == 4) {
            c.documentos = p[1].toInt();
            c.pendientes = p[2].toInt();
            c.tickets = p[3].toInt();
        }
    }
}

void Anotar(const QString& archivo, const QString& linea) {
    QFile f(archivo);
    if (f.open(QIODevice::Append)) f.write(linea.toUtf8() + '\n');
}

}  // namespace

class PruebaTurnoTomado : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // One till (a child): tries its document until it is stored, or until
    // the parent's "fin" file appears; each try's time, outcome and boxes
    // appended to its file; at the end what its station holds.
    void cajaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = Caida::Parametro("caja");
        sTurno = "1";
        sUsuario = "cajero";
        nTipoCambio = 3.5;
        sImpresoraAlterna = "ALTERNA";
        nFlagCortaPapel = nFlagCortaPapelALT = 1;
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?",
                   {QDir(e.carpetaTrabajo()).filePath("principal.bin")});
        e.impresion.puertos["ALTERNA"] = QDir(e.carpetaTrabajo()).filePath("alterna.bin");
        const QString tipo = Caida::Parametro("tipo");
        const QString salida = QDir(e.carpeta()).filePath("intentos.txt");
        const QString fin = Caida::Parametro("fin");
        bool grabado = false;
        // (A try right after one that met the frozen till fails at once: the
        // tries are bounded by time, not by count.)
        QElapsedTimer desde;
        desde.start();
        while (desde.elapsed() < 240000 && !grabado && !QFile::exists(fin)) {
            e.mensajes.Limpiar();
            QElapsedTimer reloj;
            reloj.start();
            QString numero;
            if (tipo == kAnulacion) {
                AnulacionCtaCte::Documento doc;
                if (AnulacionCtaCte::CargarDocumento(AnulacionCtaCte::FADE, "005", "000002", doc) ==
                    AnulacionCtaCte::Carga::Cargado) {
                    const AnulacionCtaCte::Resultado r = AnulacionCtaCte::Anular(doc, "supervisora");
                    Mostrar(r.desenlace);  // as the void's screen shows it
                    grabado = r.desenlace.Grabado();
                }
            } else {
                PantallaPago p = PantallaDePago(tipo == kPagoPA1 ? "01" : "02", "SOLES", "10");
                p.sTarjeta = "VI";
                GrabacionPagoAdelantado g(p);
                grabado = g.Grabar() && g.resultado() == GrabacionCentralLocal::Resultado::Grabado;
                Mostrar(g.desenlace);  // as the payments tab shows it
                numero = g.documento.Texto();
            }
            Anotar(salida, QString("intento\t%1\t%2\t%3\t%4")
                               .arg(reloj.elapsed())
                               .arg(grabado ? 1 : 0)
                               .arg(grabado ? numero : QString())
                               .arg(e.mensajes.Textos().join(QChar(0x1f)).replace('\n', QStringLiteral(" | "))));
            if (!grabado) QThread::msleep(200);  // the cashier presses "Grabar" again
        }
        const int tickets = QString::fromLatin1(Leer(QDir(e.carpetaTrabajo()).filePath("alterna.bin")) +
                                                Leer(QDir(e.carpetaTrabajo()).filePath("principal.bin")))
                                .count("Correlativo:");
        Anotar(salida,
               QString("estacion\t%1\t%2\t%3")
                   .arg(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo IN (22, 23)").toInt())
                   .arg(GrabacionCentralLocal::Pendientes())
                   .arg(tickets));
    }

    void turnoRetenido_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("segundos");
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL})
            for (const int s : {10, 75})
                QTest::newRow(qPrintable(QString("%1, %2 s").arg(m == Motor::SQLite ? "sqlite" : "postgresql").arg(s)))
                    << int(m) << s;
    }
    void turnoRetenido() {
        QFETCH(int, motor);
        QFETCH(int, segundos);
        const Motor m = Motor(motor);
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(Preparar(e, m));
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, TotVtaUSD, "
                        "cCodMoneda, nTipoCambio, DscCliente, IdLocal, fechaemision) VALUES (2, '01', '005', "
                        "'000002', '05', 100, 28.57, 'N', 3.5, 'EMPRESA SAC', 1, '2026-12-01')");

        // The frozen till: its step begun, the PA1 turn taken (on SQLite, the
        // file's write lock), its payment PA1-000001 written, not committed.
        Conexion congelada;
        QVERIFY(objDBAdmin.AbrirBD(congelada, sConnectStringLogistica));
        {
            PasoNumeracion paso(congelada);
            QVERIFY(paso.Iniciar());
            QVERIFY(GrabacionCentralLocal::TurnoSerie(paso, "PAGO", "PA1"));
        }
        e.Ejecutar(congelada,
                   "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                   "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, bEsPagoDetraccion, cCodCaja, "
                   "cCodOperLocal) VALUES ('PA1', '000001', '01', '005', '000001', 1, '01', '20261212', 5, 'N', "
                   "3.5, 123, 1, 0, '09', 1)");
        QElapsedTimer desde;
        desde.start();

        // The other tills, each arriving a moment after the one before, so
        // that each one finds another already waiting.
        QTemporaryDir comun;
        const QString fin = QDir(comun.path()).filePath("fin");
        const struct {
            const char *caja, *tipo;
            int ms;
        } llegadas[] = {{"06", kPagoPA1, 0},
                        {"10", kPagoPV1, 800},
                        {"07", kPagoPA1, 1500},
                        {"11", kAnulacion, 2200},
                        {"08", kPagoPA1, 3000}};
        std::vector<Caja> cajas;
        for (const auto& l : llegadas) {
            while (desde.elapsed() < l.ms) QTest::qWait(20);
            Caja c;
            c.caja = l.caja;
            c.tipo = l.tipo;
            c.carpeta = std::make_unique<QTemporaryDir>();
            QVERIFY(Esquema::CrearBaseSQLite(QDir(c.carpeta->path()).filePath("VelqaPos.db"), Esquema::kLocal));
            c.proceso =
                Caida::Iniciar("cajaHija", c.carpeta->path(), {{"caja", l.caja}, {"tipo", l.tipo}, {"fin", fin}});
            cajas.push_back(std::move(c));
        }

        // While the turn is frozen (until the frozen till commits, or the
        // server ends its idle transaction after a minute), a till queueing
        // for it holds no row another till needs: no till ever waits for a
        // row lock held by a till that itself waits for a turn (the card
        // payment on the same document would wait for a PA1 payer's row
        // until that one gave up).
        if (m == Motor::PostgreSQL) {
            Conexion observador;
            QVERIFY(objDBAdmin.AbrirBD(observador, sConnectStringLogistica));
            const qint64 hasta = qMin(segundos, 55) * 1000;
            while (desde.elapsed() < hasta) {
                const QStringList detras = e.Columna(
                    observador,
                    "SELECT CAST(a.pid AS TEXT) || ' tras ' || CAST(b.pid AS TEXT) FROM pg_stat_activity a JOIN "
                    "pg_stat_activity b ON b.pid = ANY (pg_blocking_pids(a.pid)) WHERE a.datname = current_database() "
                    "AND a.wait_event_type = 'Lock' AND a.wait_event IN ('transactionid', 'tuple') AND "
                    "b.wait_event_type = 'Lock' AND "
                    "b.wait_event = 'advisory'");
                QVERIFY2(detras.isEmpty(), qPrintable(detras.join(", ")));
                QTest::qWait(50);
            }
            objDBAdmin.CerrarBD(observador);
        }
        // The frozen till goes on after its stop and commits (after a
        // minute the PostgreSQL server has ended its idle transaction: its
        // payment is then not stored, and its turn was let go then). Not
        // before every till has ended its first try, up to 50 s (within the
        // server's minute): a till that starts late on a busy machine would
        // find the turn free, and the short stop would test nothing.
        auto todasIntentaron = [&cajas] {
            for (const Caja& c : cajas)
                if (QFileInfo(c.Salida()).size() == 0) return false;
            return true;
        };
        while (desde.elapsed() < segundos * 1000 || (desde.elapsed() < 50000 && !todasIntentaron())) QTest::qWait(50);
        const bool congeladaGrabo = congelada.ConfirmarTransaccion();
        QCOMPARE(congeladaGrabo, m == Motor::SQLite || segundos < 60);
        objDBAdmin.CerrarBD(congelada);

        // Every till stores its document soon after; a till still trying
        // two minutes on is told to stop (and fails the test below). A till
        // seen ending while this process waited above (the card payment and
        // the void end at once) is not waited for again: waitForFinished
        // answers false for it, which must not stop the tills still trying
        // (one started late on a busy machine would make no try at all). A
        // till that did not start, or was killed, fails below.
        for (Caja& c : cajas) {
            if (c.proceso->state() != QProcess::NotRunning && !c.proceso->waitForFinished(120000)) {
                Anotar(fin, "fin");
                if (!c.proceso->waitForFinished(60000)) {
                    c.proceso->kill();
                    c.proceso->waitForFinished(10000);
                }
            }
            const QByteArray salida = c.proceso->readAll();
            QVERIFY2(c.proceso->error() != QProcess::FailedToStart && c.proceso->exitStatus() == QProcess::NormalExit &&
                         c.proceso->exitCode() == 0,
                     salida.constData());
            LeerCaja(c);
        }

        // The oracle: the payments the tills were told were stored, and the
        // frozen till's when it committed.
        QStringList pagos;
        if (congeladaGrabo) pagos << "09|PA1-000001";
        // On SQLite the frozen till is a writer holding the file, told as the
        // file busy, naming no till.
        const QString turno = QString::fromUtf8(m == Motor::SQLite ? kCentralOcupada : kTurnoNumeracionTomado);
        int conEspera = 0;  // tills that met the turn held
        for (const Caja& c : cajas) {
            const QString quien = c.caja + " (" + c.tipo + ")";
            QVERIFY2(!c.intentos.isEmpty(), qPrintable(quien));
            int esperas = 0;
            for (const Intento& i : c.intentos) {
                const QString detalle = quien + QString(": %1 ms, ").arg(i.ms) + i.mensajes.join(" / ");
                // Within the bound, with a wide margin for a busy machine.
                QVERIFY2(i.ms < 30000, qPrintable(detalle));
                if (i.grabado) {
                    // A stored payment says nothing: not of the turn, nor of
                    // the number another till took in the series meanwhile
                    // (the next one is taken, which is no error).
                    QVERIFY2(i.mensajes.isEmpty(), qPrintable(detalle));
                    if (c.tipo != kAnulacion) pagos << c.caja + "|" + i.numero;
                    continue;
                }
                ++esperas;
                // One box, the turn's (the file's), naming the document's kind.
                QCOMPARE(i.mensajes.size(), 1);
                QVERIFY2(i.mensajes[0].startsWith(QString::fromUtf8("No se grabó el documento ")) &&
                             i.mensajes[0].endsWith(": " + turno),
                         qPrintable(detalle));
            }
            QVERIFY2(c.intentos.last().grabado, qPrintable(quien));
            // On PostgreSQL a card payment and a void need nothing the frozen
            // till holds; the others waited for it (a till started late on a
            // busy machine may have found the turn free already).
            if (m == Motor::PostgreSQL && c.tipo != kPagoPA1) QVERIFY2(esperas == 0, qPrintable(quien));
            else conEspera += esperas > 0;
            // What the station holds: its payment once, nothing pending, one
            // paper for the one document stored.
            QVERIFY2(c.documentos == (c.tipo == kAnulacion ? 0 : 1), qPrintable(quien));
            QVERIFY2(c.pendientes == 0, qPrintable(quien));
            QVERIFY2(c.tickets == 1, qPrintable(quien));
        }
        QVERIFY(conEspera > 0);
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        QStringList enCentral =
            e.Columna(central, "SELECT cCodCaja || '|' || cSerieDocPago || '-' || NroDocPago FROM Pagos");
        enCentral.sort();
        pagos.sort();
        QCOMPARE(enCentral, pagos);
        QVERIFY(!e.Valor(central, "SELECT FechaAnulacion FROM Venta01 WHERE cCodVta = 2").isNull());
        QCOMPARE(e.Columna(central, "SELECT cCodCaja FROM AnulacionCtaCte"), QStringList{"11"});
        objDBAdmin.CerrarBD(central);
    }

    // Other tills hold the turn of PA1 (on SQLite, the file) one after
    // another, each for 1.5 s, each letting it go with its commit, five in
    // all: longer than the bound. A payment queueing behind them is a till
    // waiting its turn, not one meeting a frozen till: it is stored after
    // them, with no box (on PostgreSQL, where the server keeps the queue in
    // order, after waiting past the bound).
    void colaQueAvanza_data() { FilasMotores(); }
    void colaQueAvanza() {
        const Motor m = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(Preparar(e, m));
        const QString cadena = sConnectStringLogistica;
        const qint64 clave = GrabacionCentralLocal::ClaveTurnoSerie("PAGO", "PA1");
        constexpr int kCajas = 5;
        std::atomic<int> tomados{0}, hechas{0};
        std::vector<std::unique_ptr<QThread>> otras;
        auto otra = [&](int k) {
            return QThread::create([k, cadena, clave, &tomados, &hechas] {
                const QString nombre = QString("cola%1").arg(k);
                {
                    QSqlDatabase db = ConexionDirecta(cadena, nombre);
                    if (db.open()) {
                        QSqlQuery q(db);
                        if (db.driverName() == "QSQLITE") {
                            q.exec("BEGIN IMMEDIATE");
                        } else {
                            q.exec("BEGIN");
                            q.prepare("SELECT pg_advisory_xact_lock(?)");
                            q.addBindValue(clave);
                            q.exec();
                        }
                        ++tomados;
                        q.exec(QString("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('C%1', %1)").arg(k));
                        QThread::msleep(1500);
                        if (q.exec("COMMIT")) ++hechas;
                    }
                }
                QSqlDatabase::removeDatabase(nombre);
            });
        };
        // The first holds the turn; the others queue behind it.
        otras.emplace_back(otra(0));
        otras.back()->start();
        QTRY_VERIFY_WITH_TIMEOUT(tomados == 1, 60000);
        for (int k = 1; k < kCajas; ++k) {
            otras.emplace_back(otra(k));
            otras.back()->start();
        }
        QTest::qWait(300);
        QElapsedTimer reloj;
        reloj.start();
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "10"));
        const bool grabado = g.Grabar();
        const qint64 ms = reloj.elapsed();
        for (auto& t : otras) t->wait();
        QCOMPARE(hechas.load(), kCajas);
        QVERIFY2(grabado && g.resultado() == GrabacionCentralLocal::Resultado::Grabado,
                 qPrintable(e.mensajes.Textos().join(" / ")));
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" / ")));
        QCOMPARE(g.documento.nNumero, 1);
        if (m == Motor::PostgreSQL) QVERIFY2(ms > PasoNumeracion::kEsperaMaximaMs, qPrintable(QString::number(ms)));
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM parametro WHERE cCodParam LIKE 'C%'").toInt(), kCajas);
    }
};

QTEST_MAIN(PruebaTurnoTomado)
#include "test_turnotomado.moc"
