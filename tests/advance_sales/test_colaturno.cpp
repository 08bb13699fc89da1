// Tills queueing for a series' numbering turn at the head office (payments
// on account, series PA1), on both engines:
//  - two tills, each a station process of its own, queued behind a third
//    that is killed while it holds the turn (its transaction begun, the turn
//    taken, its payment row written, nothing committed): the turn goes with
//    it (the server ends its session; the system lets the embedded file's
//    lock go), both tills store their payments with no box, one number
//    each, and the head office holds exactly theirs;
//  - a till queued behind other tills that take the turn one after another,
//    committing, for longer than the whole wait: it is told the head office
//    is busy with other tills, never that a till holds the turn, and
//    nothing is stored; once they are done, the same payment is stored.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "ui/Avisos.h"

using namespace pagoadelantado;

namespace {

void Anotar(const QString& archivo, const QString& linea) {
    QFile f(archivo);
    if (f.open(QIODevice::Append)) f.write(linea.toUtf8() + '\n');
}

// The station of a till of its own: a folder with a local database.
std::unique_ptr<QTemporaryDir> CarpetaCaja() {
    auto d = std::make_unique<QTemporaryDir>();
    if (!Esquema::CrearBaseSQLite(QDir(d->path()).filePath("VelqaPos.db"), Esquema::kLocal)) return nullptr;
    return d;
}

// The payment the tills record: 10.00 in cash on factura 005-000001.
GrabacionPagoAdelantado PagoEnEfectivo() { return GrabacionPagoAdelantado(PantallaDePago("01", "SOLES", "10")); }

}  // namespace

class PruebaColaTurno : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // A till that takes the PA1 turn, writes a row and stays there (killed
    // by the parent): its mark "tomado" once it holds the turn.
    void tomadorHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = "09";
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        PasoNumeracion paso(central);
        QVERIFY(paso.Iniciar());
        QVERIFY(GrabacionCentralLocal::TurnoSerie(paso, "PAGO", "PA1"));
        e.Ejecutar(central, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('TOMADOR', 1)");
        Anotar(Caida::Parametro("tomado"), "1");
        QThread::sleep(300);
    }

    // A till paying once: how it ended, its number and the boxes it showed.
    void cajaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = Caida::Parametro("caja");
        sTurno = "1";
        sUsuario = "cajero";
        nTipoCambio = 3.5;
        sImpresoraAlterna = "ALTERNA";
        nFlagCortaPapelALT = 1;
        e.impresion.puertos["ALTERNA"] = QDir(e.carpetaTrabajo()).filePath("alterna.bin");
        GrabacionPagoAdelantado g = PagoEnEfectivo();
        const bool grabado = g.Grabar() && g.resultado() == GrabacionCentralLocal::Resultado::Grabado;
        Mostrar(g.desenlace);  // as the payments tab shows it
        Anotar(QDir(e.carpeta()).filePath("pago.txt"), QString("%1\t%2\t%3")
                                                           .arg(grabado ? 1 : 0)
                                                           .arg(grabado ? g.documento.Texto() : QString())
                                                           .arg(e.mensajes.Textos().join(" | ")));
    }

    void colaTrasCajaMatada_data() { FilasMotores(); }
    void colaTrasCajaMatada() {
        const Motor m = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(Preparar(e, m));
        QTemporaryDir comun;
        const QString tomado = QDir(comun.path()).filePath("tomado");
        auto carpetaTomador = CarpetaCaja();
        QVERIFY(carpetaTomador);
        auto tomador = Caida::Iniciar("tomadorHija", carpetaTomador->path(), {{"tomado", tomado}});
        QElapsedTimer reloj;
        reloj.start();
        while (!QFile::exists(tomado) && tomador->state() != QProcess::NotRunning && reloj.elapsed() < 120000)
            QTest::qWait(20);
        QVERIFY2(QFile::exists(tomado), tomador->readAll().constData());

        struct Caja {
            QString caja;
            std::unique_ptr<QTemporaryDir> carpeta;
            std::unique_ptr<QProcess> proceso;
        };
        std::vector<Caja> cajas;
        for (const char* caja : {"06", "07"}) {
            Caja c;
            c.caja = caja;
            c.carpeta = CarpetaCaja();
            QVERIFY(c.carpeta);
            c.proceso = Caida::Iniciar("cajaHija", c.carpeta->path(), {{"caja", caja}});
            cajas.push_back(std::move(c));
        }
        // Both queued behind it, well within the wait, then it is killed.
        QTest::qWait(1500);
        tomador->kill();
        QVERIFY(tomador->waitForFinished(60000));

        QStringList pagos;
        for (Caja& c : cajas) {
            QVERIFY2(c.proceso->waitForFinished(180000), qPrintable(c.caja));
            QVERIFY2(c.proceso->exitStatus() == QProcess::NormalExit && c.proceso->exitCode() == 0,
                     c.proceso->readAll().constData());
            QString linea = QString::fromUtf8(Leer(QDir(c.carpeta->path()).filePath("pago.txt")));
            if (linea.endsWith('\n')) linea.chop(1);
            const QStringList p = linea.split('\t');
            QCOMPARE(p.size(), 3);
            // Stored, told nothing (no turn, no busy head office).
            QVERIFY2(p[0] == "1" && p[2].isEmpty(), qPrintable(c.caja + ": " + p.join(" / ")));
            pagos << c.caja + "|" + p[1];
        }
        QStringList numeros{pagos[0].section('|', 1), pagos[1].section('|', 1)};
        numeros.sort();
        QCOMPARE(numeros, (QStringList{"PA1-000001", "PA1-000002"}));
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        QStringList enCentral =
            e.Columna(central, "SELECT cCodCaja || '|' || cSerieDocPago || '-' || NroDocPago FROM Pagos");
        objDBAdmin.CerrarBD(central);
        enCentral.sort();
        pagos.sort();
        QCOMPARE(enCentral, pagos);
    }

    // The other tills: threads of this process on connections of their own,
    // taking the PA1 turn (on SQLite, the file's write lock) and committing
    // after 1.5 s, one turn after another, for about 30 s: longer than the
    // whole wait (kEsperaCentralSQLiteMs). On PostgreSQL twenty tills, all
    // in the server's queue before this one starts (connecting may take
    // longer than any fixed pause on a busy machine), the server handing the
    // turn over in order; on SQLite one till that takes the file again as
    // soon as it commits (this till could win it in that instant). The
    // scenario is run again when it did not hold: this till won the file,
    // or a turn lasted so long (a write held up by a busy disk) that the
    // queue did not move for a whole bound of a step. On PostgreSQL the same
    // key is held all along in another database of the server (the customer
    // database): no turn of this head office, never taken for its holder.
    void colaMasLargaQueLaEspera_data() { FilasMotores(); }
    void colaMasLargaQueLaEspera() {
        const Motor m = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(Preparar(e, m));
        const QString cadena = sConnectStringLogistica;
        const qint64 clave = GrabacionCentralLocal::ClaveTurnoSerie("PAGO", "PA1");
        constexpr int kTurnos = 20;
        constexpr int kTurnoMs = 1500;
        if (m == Motor::PostgreSQL) {
            QSqlDatabase ajena = ConexionDirecta(sConnectStringCliente, "cola-ajena");
            QVERIFY(ajena.open());
            QSqlQuery q(ajena);
            q.prepare("SELECT pg_advisory_lock(?)");
            q.addBindValue(clave);
            QVERIFY(q.exec());
        }
        bool refusado = false;
        for (int vez = 0; vez < 3 && !refusado; ++vez) {
            std::atomic<int> tomados{0}, hechos{0}, turnoMasLargo{0};  // ms
            // Another till: `veces` turns one after another on a connection
            // of its own.
            auto otra = [&](int k, int veces) {
                return QThread::create([k, veces, vez, cadena, clave, &tomados, &hechos, &turnoMasLargo] {
                    const QString nombre = QString("cola%1-%2").arg(vez).arg(k);
                    {
                        QSqlDatabase db = ConexionDirecta(cadena, nombre);
                        const bool abierta = db.open();
                        QSqlQuery q(db);
                        const bool pg = db.driverName() == "QPSQL";
                        for (int n = 0; abierta && n < veces; ++n) {
                            if (!q.exec(pg ? "BEGIN" : "BEGIN IMMEDIATE")) break;
                            if (pg) {
                                q.prepare("SELECT pg_advisory_xact_lock(?)");
                                q.addBindValue(clave);
                                q.exec();
                            }
                            QElapsedTimer turno;
                            turno.start();
                            ++tomados;
                            q.exec(QString("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('C%1-%2-%3', %3)")
                                       .arg(vez)
                                       .arg(k)
                                       .arg(n));
                            QThread::msleep(kTurnoMs);
                            if (q.exec("COMMIT")) ++hechos;
                            const int ms = int(turno.elapsed());
                            for (int antes = turnoMasLargo; ms > antes;)
                                if (turnoMasLargo.compare_exchange_weak(antes, ms)) break;
                        }
                    }
                    QSqlDatabase::removeDatabase(nombre);
                });
            };
            std::vector<std::unique_ptr<QThread>> otras;
            const int tills = m == Motor::PostgreSQL ? kTurnos : 1;
            for (int k = 0; k < tills; ++k) {
                otras.emplace_back(otra(k, kTurnos / tills));
                otras.back()->start();
                if (k == 0) QTRY_VERIFY_WITH_TIMEOUT(tomados == 1, 60000);
            }
            if (m == Motor::PostgreSQL) {
                // Every other till waiting for the turn in the server (or done).
                bool enCola = false;
                {
                    QSqlDatabase obs = ConexionDirecta(cadena, "cola-observador");
                    QSqlQuery q(obs);
                    const auto esperando = [&] {
                        q.prepare(
                            "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
                            "objsubid = 1 AND database = (SELECT oid FROM pg_database WHERE datname = "
                            "current_database()) AND CAST(classid AS BIGINT) = ? AND CAST(objid AS BIGINT) = ?");
                        q.addBindValue(qint64(quint64(clave) >> 32));
                        q.addBindValue(qint64(quint64(clave) & 0xffffffffULL));
                        return q.exec() && q.next() ? q.value(0).toInt() : -1;
                    };
                    enCola = obs.open() && QTest::qWaitFor([&] { return esperando() + hechos == tills - 1; }, 60000);
                }
                QSqlDatabase::removeDatabase("cola-observador");
                if (!enCola)
                    for (auto& t : otras) t->wait();
                QVERIFY(enCola);
            } else {
                QTest::qWait(500);
            }
            e.mensajes.Limpiar();
            GrabacionPagoAdelantado g = PagoEnEfectivo();
            const bool grabado = g.Grabar() && g.resultado() == GrabacionCentralLocal::Resultado::Grabado;
            Mostrar(g.desenlace);
            const bool quedaban = hechos < kTurnos;
            for (auto& t : otras) t->wait();
            QCOMPARE(hechos.load(), kTurnos);
            const QString visto = e.mensajes.Textos().join(" / ");
            if (!grabado && turnoMasLargo >= PasoNumeracion::kEsperaMaximaMs - 1000) continue;
            if (grabado) {
                // It won the file in the instant between two turns (SQLite):
                // told nothing; the scenario again, the payment undone there.
                QVERIFY2(m == Motor::SQLite && quedaban && e.mensajes.mostrados.isEmpty(), qPrintable(visto));
                EjecutarCentral(e, "DELETE FROM Pagos");
                e.Ejecutar(cnnLocal, "DELETE FROM OperacionParalela");
                e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento");
                QFile::remove(Alterna(e));
                continue;
            }
            refusado = true;
            // One box: the head office busy with other tills, never a till
            // holding the turn; nothing stored at either end.
            QCOMPARE(e.mensajes.mostrados.size(), 1);
            QVERIFY2(e.mensajes.Ultimo().startsWith(QString::fromUtf8("No se grabó el documento ")) &&
                         e.mensajes.Ultimo().endsWith(": " + QString::fromUtf8(kColaNumeracionLarga)),
                     qPrintable(visto));
            NadaGrabado(e);
        }
        QSqlDatabase::database("cola-ajena", false).close();
        QSqlDatabase::removeDatabase("cola-ajena");
        QVERIFY(refusado);

        // The queue gone, the same payment is stored.
        e.mensajes.Limpiar();
        GrabacionPagoAdelantado g = PagoEnEfectivo();
        QVERIFY(g.Grabar() && g.resultado() == GrabacionCentralLocal::Resultado::Grabado);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" / ")));
        QCOMPARE(g.documento.Texto(), QString("PA1-000001"));
    }
};

QTEST_MAIN(PruebaColaTurno)
#include "test_colaturno.moc"
