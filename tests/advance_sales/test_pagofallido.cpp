// Payments on account that fail, are killed or meet another till's, on
// both head-office engines: a head office that refuses the payment or
// whose commit fails, a station whose last commit fails, the payment and
// its completion killed after each of their writes (child processes), a
// completion refused because another till paid meanwhile, and two tills
// taking numbers in one series.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <memory>
#include "Caida.h"
#include "CorteLuz.h"
#include "PagoAdelantado.h"
#include "Prueba.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/FinPrograma.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "documents/GrabacionInciertaInicio.h"
#include "ui/Avisos.h"

using namespace pagoadelantado;

namespace {

// The first write after which a payment killed in a child process
// ("pagoHija") left its station's part pending with nothing at the head
// office yet, found by halving; `nueva` makes *e a fresh station each time.
// 0 when there is none.
int EscrituraPendiente(const std::function<void()>& nueva, std::unique_ptr<EstacionPrueba>& e) {
    auto dejo = [&](int n, bool* pendiente) {
        nueva();
        Caida::Fin fin;
        if (!Caida::Ejecutar("pagoHija", n, &fin)) return true;
        const int locales = e->Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral").toInt();
        const int centrales = Central(*e, "SELECT COUNT(*) FROM Pagos WHERE cCodCaja = '05'").toInt();
        if (pendiente) *pendiente = locales == 1 && centrales == 0;
        return fin == Caida::Fin::Terminada || locales + centrales > 0;
    };
    int desde = 1, hasta = 64;
    while (desde < hasta) {
        const int medio = (desde + hasta) / 2;
        if (dejo(medio, nullptr)) hasta = medio;
        else desde = medio + 1;
    }
    bool pendiente = false;
    return dejo(desde, &pendiente) && pendiente ? desde : 0;
}

// Another till's payment PA1-000002 in the series' turn, on a connection and
// a thread of its own: it takes the turn, stores its row and commits only
// once a session waits for that turn (or after 20 s).
class OtraCajaEnTurno : public QThread {
public:
    std::atomic<bool> enTurno{false};
    std::atomic<bool> esperada{false};

protected:
    void run() override {
        {
            QSqlDatabase db = ConexionDirecta(sConnectStringLogistica, "otra-caja");
            if (db.open()) {
                QSqlQuery q(db);
                db.transaction();
                q.prepare("SELECT pg_advisory_xact_lock(?)");
                q.addBindValue(GrabacionCentralLocal::ClaveTurnoSerie("PAGO", "PA1"));
                q.exec();
                q.exec(
                    "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                    "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, bEsPagoDetraccion, cCodCaja, "
                    "cCodOperLocal) VALUES ('PA1', '000002', '01', '005', '000009', 1, '01', '20261212', 5, 'N', "
                    "3.5, 123, 1, 0, '07', 1)");
                enTurno = true;
                for (int i = 0; i < 2000 && !esperada; ++i) {
                    q.exec(
                        "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND database = "
                        "(SELECT oid FROM pg_database WHERE datname = current_database())");
                    esperada = q.next() && q.value(0).toInt() > 0;
                    if (!esperada) QThread::msleep(10);
                }
                db.commit();
            }
        }
        QSqlDatabase::removeDatabase("otra-caja");
    }
};

}  // namespace

class PruebaCaidaPago : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // What a payment tells, read from the recording without a window: the
    // tab's check, the head office away (a server that does not answer),
    // the head office refusing it (the invoice voided there meanwhile), a
    // payment stored. The recording shows no box; what it tells is in its
    // outcome, in order, and nothing is stored where it says so.
    void desenlaces_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QStringList>("avisos");  // a text ending in "…": that beginning
        const QString caida = QString::fromUtf8("No se pudo conectar a la BD de Logistica en …");
        for (const Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const QByteArray n = m == Motor::SQLite ? "sqlite " : "postgresql ";
            QTest::newRow(n + "sin monto")
                << int(m) << "sin monto" << int(Desenlace::Fin::NoGrabado) << QStringList{"Ingrese monto del pago"};
            QTest::newRow(n + "central caida") << int(m) << "central caida" << int(Desenlace::Fin::NoGrabado)
                                               << QStringList{QString::fromUtf8("No se grabó el pago.\n") + caida};
            QTest::newRow(n + "central rechaza")
                << int(m) << "central rechaza" << int(Desenlace::Fin::NoGrabado)
                << QStringList{QString::fromUtf8("No se grabó el documento PADE: el documento 005-000001 "
                                                 "ya no está vigente en la central.")};
            QTest::newRow(n + "grabado") << int(m) << "grabado" << int(Desenlace::Fin::Grabado) << QStringList();
        }
    }
    void desenlaces() {
        QFETCH(int, motor);
        QFETCH(QString, caso);
        QFETCH(int, fin);
        QFETCH(QStringList, avisos);
        SALTAR_SI_SIN_SERVIDOR(Motor(motor));
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor(motor)));
        PantallaPago p = PantallaDePago("01", "SOLES", caso == "sin monto" ? "" : "100");
        if (caso == "central caida") {
            ServidorPrueba::Cortar(sConnectStringLogistica, true);
        }
        if (caso == "central rechaza") EjecutarCentral(e, "UPDATE Venta01 SET FechaAnulacion = '2026-12-12'");
        GrabacionPagoAdelantado g(p);
        QCOMPARE(g.Grabar(), fin != int(Desenlace::Fin::NoGrabado));
        if (caso == "central caida") ServidorPrueba::Cortar(sConnectStringLogistica, false);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(int(g.desenlace.fin), fin);
        QCOMPARE(g.desenlace.avisos.size(), avisos.size());
        for (int i = 0; i < avisos.size(); ++i) {
            const QString t = g.desenlace.avisos[i].sTexto;
            QVERIFY2(avisos[i].endsWith(QChar(0x2026)) ? t.startsWith(avisos[i].chopped(1)) : t == avisos[i],
                     qPrintable(t));
        }
        if (fin == int(Desenlace::Fin::NoGrabado)) {
            NadaGrabado(e);
            return;
        }
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QVERIFY(QString::fromLatin1(Leer(Alterna(e))).contains(" TK NRO: PA1-000001 "));
        // The form tells it once the recording is over.
        Mostrar(g.desenlace);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The Pagos insert fails: nothing at either end, the cashier told, no
    // paper; the numbering and the correlative as they were.
    void pagoFalla_data() { FilasMotores(); }
    void pagoFalla() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e, motor == Motor::SQLite ? "CREATE TRIGGER falla_pago BEFORE INSERT ON Pagos "
                                                    "BEGIN SELECT RAISE(ABORT, 'falla pago'); END"
                                                  : "ALTER TABLE Pagos ADD CONSTRAINT sin_pagos CHECK (Monto < 0)");
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(!g.Grabar());
        Mostrar(g.desenlace);
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::NoGrabado);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc = '12'").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral").toInt(), 0);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se grabó el documento PADE"));
        QVERIFY(Leer(Alterna(e)).isEmpty());
    }

    // The head office's commit of a document fails, and so does the question
    // that follows it (whether the head office holds it), as a head office
    // whose disk failed the write may fail the reading after it: one
    // notice, the document pending and the write's failure; the reading is
    // not what the cashier is told.
    void escrituraCentralFallida() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        int busquedas = 0;
        EnvioCentral envio;
        envio.Buscar = [&busquedas](Conexion& central, const QString&, qint64, bool* existe, QString*, QJsonObject*) {
            *existe = false;
            Recordset rs;
            return ++busquedas == 1 ||
                   objDBAdmin.EjecutarConsulta(central, Sentencia("SELECT nada FROM TablaQueNoExiste"), rs);
        };
        envio.Insertar = [](Conexion& central, const QString&, qint64, const QJsonObject&, QString* sClave) {
            *sClave = "1";
            // Nothing is left for the commit that follows: it fails.
            return objDBAdmin.EjecutarSentencia(central, Sentencia("ROLLBACK"), true);
        };
        GrabacionCentralLocal::RegistrarEnvio("PRUEBA", envio);
        Conexion* central = CentralMantenida(false);
        QVERIFY(central);
        const Desenlace r =
            GrabacionCentralLocal::Grabar("PRUEBA", *central, [](DocumentoCentral& doc, QList<Sentencia>&, Desenlace&) {
                doc.sDescripcion = "PADE PA1-000001";
                return true;
            });
        QCOMPARE(r.fin, GrabacionCentralLocal::Resultado::Pendiente);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        Mostrar(r);
        QCOMPARE(busquedas, 2);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("El documento PADE PA1-000001 quedó pendiente de grabar en la central: "
                                               "se completará cuando la central responda, en la próxima "
                                               "sincronización o cierre de caja, al abrir el módulo de Venta Futura "
                                               "o al iniciar el sistema. ") +
                             AvisoEscritura(e, "central")});
    }

    // The head office's disk fails the payment's commit, through the real
    // library: at the sync of its log (the disk kept the payment) or at its
    // write (it did not). The station cannot know whether the head office
    // holds it: it says so once, naming it, prints nothing, stops, and keeps
    // its part pending (neither asked about in this run, whose view of the
    // file may lag behind the disk, nor put back). The next start finishes
    // it: found at the head office or stored there now, once at both ends,
    // its number PA1-000001 issued once, one ticket; the next payment is
    // PA1-000002.
    void confirmacionCentralIncierta_data() {
        QTest::addColumn<int>("fallo");
        QTest::newRow("sincronización, la central lo guardó") << int(CorteLuz::Fallo::Sincronizacion);
        QTest::newRow("escritura, la central no lo guardó") << int(CorteLuz::Fallo::Escritura);
    }
    void confirmacionCentralIncierta() {
        QFETCH(int, fallo);
        const bool guardado = CorteLuz::Fallo(fallo) == CorteLuz::Fallo::Sincronizacion;
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        QVERIFY(UsarRegistroPrevio(cnnLocal));
        bProgramaTerminado = false;
        auto restaurar = qScopeGuard([] {
            CorteLuz::Reponer();
            bProgramaTerminado = false;
        });
        CorteLuz::Fallar("Logistica.db-wal", CorteLuz::Fallo(fallo));
        {
            GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "100"));
            g.Grabar();
            QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Pendiente);
        }
        CorteLuz::Reponer();
        QCOMPARE(CorteLuz::Fallados(), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8(
                     "No se sabe si el documento PADE PA1-000001 quedó grabado: el disco de la base de datos central "
                     "no confirmó la grabación (el detalle quedó en el archivo Err_20261212.log). No se imprimió "
                     "nada. La caja se cierra y no grabará nada más hasta que se vuelva a iniciar: al iniciarla lo "
                     "completará o dirá si no quedó grabado.")});
        QVERIFY(objDBAdmin.GrabacionIncierta());
        QVERIFY(bProgramaTerminado);
        QVERIFY(!cnnLocal.Abierta());
        QVERIFY(Leer(Alterna(e)).isEmpty());

        // Started again, each file as its disk kept it.
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        Entorno::UsarMensajes(&e.mensajes);
        e.mensajes.Limpiar();
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), guardado ? 1 : 0);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QVERIFY(e.mensajes.mostrados.isEmpty());
        CompletarPendientesVentaFutura();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Se completó la grabación del documento pendiente PADE PA1-000001.")});
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
        QCOMPARE(Central(e, "SELECT SUM(Monto) FROM Pagos").toDouble(), 100.0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 22").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '12'").toInt(), 1);
        QCOMPARE(QString::fromLatin1(Leer(Alterna(e))).count("TK NRO: PA1-000001"), 1);
        GrabacionPagoAdelantado otro(PantallaDePago("01", "SOLES", "50"));
        QVERIFY(otro.Grabar());
        QCOMPARE(Central(e, "SELECT COUNT(DISTINCT NroDocPago) FROM Pagos").toInt(), 2);
        QCOMPARE(QString::fromLatin1(Leer(Alterna(e))).count("TK NRO: PA1-000002"), 1);
        QVERIFY(!objDBAdmin.GrabacionIncierta());
    }

    // The station's last commit fails after the head office's, which gave
    // the next free number (another till's payment holds PA1-000001): one
    // notice, saying the head office holds PA1-000002 and only the
    // station's note of it waits (nothing to record again), no paper; the
    // completion finishes it once and tells it, and prints it, by the
    // number it was given: one Pagos row of it, one ticket.
    void confirmacionLocalFalla_data() { FilasMotores(); }
    void confirmacionLocalFalla() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        EjecutarCentral(e,
                        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                        "FormaPago, FechaPago, Monto, Moneda, cCodCaja, cCodOperLocal) VALUES ('PA1', '000001', "
                        "'01', '005', '000001', 1, '01', '20261212', 50, 'N', '09', 1)");
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla_completo BEFORE UPDATE ON GrabacionCentral WHEN NEW.cEstado = 'C' "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(g.Grabar());
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Pendiente);
        Mostrar(g.desenlace);
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        const QString aviso = e.mensajes.Ultimo();
        QVERIFY2(aviso.startsWith(QString::fromUtf8("El documento PADE PA1-000002 quedó grabado en la central, pero la "
                                                    "caja no pudo anotarlo ni imprimir su ticket")),
                 qPrintable(aviso));
        QVERIFY2(aviso.contains(QString::fromUtf8("No lo vuelva a registrar")), qPrintable(aviso));
        QVERIFY2(!aviso.contains(QString::fromUtf8("pendiente de grabar")), qPrintable(aviso));
        QVERIFY2(!aviso.contains(QString::fromUtf8("vuelva a intentarlo"), Qt::CaseInsensitive), qPrintable(aviso));
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos WHERE cCodCaja = '05'").toInt(), 1);
        QVERIFY(Leer(Alterna(e)).isEmpty());
        e.Ejecutar(cnnLocal, "DROP TRIGGER falla_completo");
        e.mensajes.Limpiar();
        QCOMPARE(CompletarPendientesVentaFutura(true), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Se completó la grabación del documento pendiente PADE PA1-000002.")});
        QCOMPARE(CompletarPendientesVentaFutura(false), 0);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos WHERE cCodCaja = '05'").toInt(), 1);
        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        QCOMPARE(papel.count("TK NRO: PA1-000002"), 1);
        QCOMPARE(papel.count("TK NRO: PA1-000001"), 0);
    }

    // The payment, killed after each of its writes in turn (run in a child
    // process): after the completion a restart runs, the payment is at both
    // ends once or nowhere, nothing is pending, at most one ticket.
    void pagoHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = "05";
        sTurno = "1";
        sUsuario = "cajero";
        nTipoCambio = 3.5;
        sImpresoraAlterna = "ALTERNA";
        nFlagCortaPapelALT = 1;
        e.impresion.puertos["ALTERNA"] = Alterna(e);
        // Another till of its own station, when the parent names it.
        if (!Caida::Parametro("caja").isEmpty()) sCaja = Caida::Parametro("caja");
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(g.Grabar());
    }
    void caidas_data() { FilasMotores(); }
    void caidas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<EstacionPrueba> e;
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "pagoHija",
            [&](int) {
                e.reset();
                e = std::make_unique<EstacionPrueba>();
                QVERIFY(Preparar(*e, motor));
            },
            [&](int, Caida::Fin) {
                RegistrarEnvioPagoAdelantado();
                CompletarPendientesVentaFutura(false);
                QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
                const int pagos = Central(*e, "SELECT COUNT(*) FROM Pagos").toInt();
                QVERIFY(pagos <= 1);
                QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), pagos);
                QCOMPARE(e->Valor(cnnLocal,
                                  "SELECT COALESCE(MAX(nDocCodigo), 0) FROM Config_Documento "
                                  "WHERE cTipoDoc = '12'")
                             .toInt(),
                         pagos);
                QVERIFY(QString::fromLatin1(Leer(Alterna(*e))).count("TK NRO: PA1-000001") <= pagos);
            },
            {}, &muertes));
        QVERIFY(muertes > 3);
    }

    // A payment left pending before the head office's commit (the station
    // killed), and meanwhile another till paid the invoice up: its
    // completion is refused. The completion, killed after each of its
    // writes, cancels it and puts back its advance operation and its number
    // in one local transaction, and the cashier is told once, naming it.
    void completarHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = "05";
        RegistrarEnvioPagoAdelantado();
        CompletarPendientesVentaFutura(true);
    }
    void pendienteRechazado_data() { FilasMotores(); }
    void pendienteRechazado() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<EstacionPrueba> e;
        auto nueva = [&] {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            QVERIFY(Preparar(*e, motor));
            EjecutarCentral(*e, "UPDATE Venta01 SET TotVta = 200, TotVtaUSD = 57.14");
        };
        const int nPendiente = EscrituraPendiente(nueva, e);
        QVERIFY(nPendiente > 0);
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "completarHija",
            [&](int) {
                nueva();
                Caida::Fin fin;
                QVERIFY(Caida::Ejecutar("pagoHija", nPendiente, &fin));
                // Till 07 pays 150 of the 200 meanwhile.
                EjecutarCentral(*e,
                                "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, "
                                "NroItem, FormaPago, Monto, Moneda, nTipoCambio, cCodCaja, cCodOperLocal) "
                                "VALUES ('PA7', '000001', '01', '005', '000001', 1, '01', 150, 'N', 3.5, '07', 1)");
                QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 1);
            },
            [&](int, Caida::Fin) {
                // The restarted station's own completion.
                const bool pendiente = GrabacionCentralLocal::Pendientes() == 1;
                RegistrarEnvioPagoAdelantado();
                e->mensajes.Limpiar();
                CompletarPendientesVentaFutura(true);
                QCOMPARE(e->mensajes.Textos(),
                         pendiente ? QStringList{QString::fromUtf8(
                                         "No se grabó el documento pendiente PADE PA1-000001: el saldo del documento "
                                         "005-000001 en la central es S/. 50.00 (otra caja registró un pago). El "
                                         "monto a pagar no debe ser mayor que el saldo. Se anuló en esta caja.")}
                                   : QStringList{});
                QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
                QCOMPARE(e->Valor(cnnLocal, "SELECT cEstado FROM GrabacionCentral").toString(), QString("X"));
                QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
                QCOMPARE(e->Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '12'").toInt(),
                         0);
                QCOMPARE(Central(*e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
                QCOMPARE(Central(*e, "SELECT SUM(Monto) FROM Pagos").toDouble(), 150.0);
                QVERIFY(Leer(Alterna(*e)).isEmpty());
            },
            {}, &muertes));
        QVERIFY(muertes >= 3);
    }

    // Two tills pay in the one series PA1, each at its own station. Till 05
    // took PA1-000001 and was killed with its payment pending, before the
    // head office's step; till 07, in a process of its own, then stored
    // PA1-000001. Till 05's completion, killed after each of its writes in
    // turn and run again at the restart, is given PA1-000002 by the head
    // office: its advance operation, its counter, its stored ticket and its
    // paper carry that number, till 07's carry PA1-000001.
    // A payment takes its number holding the turn of its own series only:
    // another till storing a PV1 payment (its turn held, its row not yet
    // committed) keeps no PA1 payment waiting (the station gives up on a
    // lock after 3 s here); while another till holds the PA1 turn, a PA1
    // payment waits for it and, the number it took stored meanwhile, is
    // given the next one.
    void turnoPorSerie() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::PostgreSQL));
        Conexion* central = nullptr;
        Conexion otra;
        QVERIFY(CentralYOtraCaja(central, otra));
        PasoNumeracion paso(otra);
        QVERIFY(GrabacionCentralLocal::TurnoSerie(paso, "PAGO", "PV1"));
        QVERIFY(objDBAdmin.EjecutarSentencia(
            otra, Sentencia("INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                            "FormaPago, FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, bEsPagoDetraccion, "
                            "cCodCaja, cCodOperLocal) VALUES ('PV1', '000001', '01', '005', '000009', 1, '02', "
                            "'20261212', 5, 'N', 3.5, 123, 1, 0, '07', 1)")));
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(g.Grabar());
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(g.documento.nNumero, 1);
        otra.DeshacerTransaccion();
        objDBAdmin.CerrarBD(otra);

        OtraCajaEnTurno otraCaja;
        otraCaja.start();
        QTRY_VERIFY_WITH_TIMEOUT(otraCaja.enTurno, 60000);
        QVERIFY(objDBAdmin.EjecutarSentencia(*central, Sentencia("SET lock_timeout = 0")));
        GrabacionPagoAdelantado g2(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(g2.Grabar());
        otraCaja.wait();
        QVERIFY(otraCaja.esperada);
        QCOMPARE(g2.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(g2.documento.nNumero, 3);
        QCOMPARE(Central(e,
                         "SELECT string_agg(cCodCaja || '|' || NroDocPago, ';' ORDER BY NroDocPago) FROM Pagos "
                         "WHERE cSerieDocPago = 'PA1'")
                     .toString(),
                 QString("05|000001;07|000002;05|000003"));
        QVERIFY(QString::fromLatin1(Leer(Alterna(e))).contains(" TK NRO: PA1-000003 NS:"));
    }

    // Another till stopped while it holds the PA1 turn: this till's payment
    // waits a few seconds at most, stores nothing at either end and says
    // that another till holds the numbering; once that till lets the turn
    // go, the payment is stored.
    void turnoDeCajaDetenida() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::PostgreSQL));
        Conexion otra;
        QVERIFY(CajaDetenidaEnTurno(otra, "PAGO", "PA1"));
        e.mensajes.Limpiar();
        QElapsedTimer reloj;
        reloj.start();
        GrabacionPagoAdelantado g(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(!g.Grabar());
        Mostrar(g.desenlace);
        // Head-office sessions give up a lock after 5 s.
        QVERIFY2(reloj.elapsed() < PlazoHolgado(5000), qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(g.resultado(), GrabacionCentralLocal::Resultado::NoGrabado);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se grabó el documento PADE: otra caja tiene tomado el turno de "
                             "numeración en la central y aún no lo libera. Vuelva a intentarlo en unos segundos."});
        NadaGrabado(e);
        QVERIFY(!ServidorCaido(BaseConexion::Central));  // not an outage

        otra.DeshacerTransaccion();
        GrabacionPagoAdelantado g2(PantallaDePago("01", "SOLES", "100"));
        QVERIFY(g2.Grabar());
        QCOMPARE(g2.resultado(), GrabacionCentralLocal::Resultado::Grabado);
        QCOMPARE(Fila(e, "cCodCaja || '|' || NroDocPago"), QString("05|000001"));
        objDBAdmin.CerrarBD(otra);
    }

    void dosCajas_data() { FilasMotores(); }
    void dosCajas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<EstacionPrueba> e;
        std::unique_ptr<QTemporaryDir> caja07;
        auto nueva = [&] {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            QVERIFY(Preparar(*e, motor));
        };
        const int nPendiente = EscrituraPendiente(nueva, e);
        QVERIFY(nPendiente > 0);
        auto local07 = [&] { return QDir(caja07->path()).filePath("VelqaPos.db"); };
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "completarHija",
            [&](int) {
                nueva();
                Caida::Fin fin;
                QVERIFY(Caida::Ejecutar("pagoHija", nPendiente, &fin));
                // Till 07's station, its payment run to its end.
                caja07 = std::make_unique<QTemporaryDir>();
                QVERIFY(Esquema::CrearBaseSQLite(local07(), Esquema::kLocal));
                const QString local05 = sRutaBDLocal;
                sRutaBDLocal = local07();
                const bool hecho = Caida::Ejecutar("pagoHija", 0, &fin, {{"caja", "07"}});
                objDBAdmin.CerrarBD(cnnLocal);
                sRutaBDLocal = local05;
                QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
                QVERIFY(hecho);
                QCOMPARE(Fila(*e, "cCodCaja || '|' || NroDocPago"), QString("07|000001"));
                QCOMPARE(e->Valor(cnnLocal, "SELECT cDocCodigo FROM OperacionParalela").toInt(), 1);
            },
            [&](int, Caida::Fin) {
                RegistrarEnvioPagoAdelantado();
                CompletarPendientesVentaFutura(false);
                QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
                QCOMPARE(Fila(*e, "cCodCaja || '|' || cSerieDocPago || '|' || NroDocPago"),
                         QString("07|PA1|000001;05|PA1|000002"));
                QCOMPARE(e->Columna(cnnLocal, "SELECT cDocSerie || '-' || cDocCodigo FROM OperacionParalela"),
                         QStringList{"PA1-2"});
                QCOMPARE(e->Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '12'").toInt(),
                         2);
                const QString guardado = e->Valor(cnnLocal, "SELECT sTicket FROM GrabacionCentral").toString();
                QVERIFY2(guardado.contains(" TK NRO: PA1-000002 NS:") && !guardado.contains("PA1-000001"),
                         qPrintable(guardado));
                const QString papel = QString::fromLatin1(Leer(Alterna(*e)));
                QVERIFY(papel.count(" TK NRO: PA1-000002 NS:") <= 1);
                QVERIFY(!papel.contains("PA1-000001"));
                // Till 07's station and paper.
                Conexion c07;
                QVERIFY(objDBAdmin.AbrirBD(c07, CadenaConexionLocal(local07())));
                QCOMPARE(e->Valor(c07, "SELECT cDocSerie || '-' || cDocCodigo FROM OperacionParalela").toString(),
                         QString("PA1-1"));
                objDBAdmin.CerrarBD(c07);
                const QString papel07 = QString::fromLatin1(Leer(QDir(caja07->path()).filePath("trabajo/alterna.bin")));
                QCOMPARE(papel07.count(" TK NRO: PA1-000001 NS:"), 1);
            },
            {}, &muertes));
        QVERIFY(muertes >= 2);
    }
};

QTEST_MAIN(PruebaCaidaPago)
#include "test_pagofallido.moc"
