// The head office back, met first by a step the supervisor asked for from
// the main window: the closing ("Reporte Z"), the re-send of a day,
// "Sincronizar Datos" and the X report. A look-up met the head office
// stopped (its outage told) a second before it answered again: the station
// does not try it again for a few seconds, yet each of these steps tries it
// itself and does its work (never "sigue sin responder"), and the return is
// told once, after the step's last paper (a closing's Z) or its own
// message. Every box is counted with its moment: how many Z1, Z and X
// papers had come out.

#include <QTest>

#include "Cierre.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "app/frmPrincipal.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "sync/Sincronizacion.h"
#include "ui/Avisos.h"

using namespace cierre;

namespace {

// Every box the supervisor sees, with the papers out when it showed ("Z1 Z
// X"), in place of the station's recorder while it lives.
class Supervisor : public MensajesGrabados {
public:
    explicit Supervisor(EstacionPrueba& e) : m_e(e) { Entorno::UsarMensajes(this); }
    ~Supervisor() override { Entorno::UsarMensajes(&m_e.mensajes); }
    QStringList momentos;
    Respuesta Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo,
                      int botonPorDefecto) override {
        momentos << QString("%1 %2 %3")
                        .arg(Veces(m_e, "alterna.bin", "Rep. Z1:"))
                        .arg(Veces(m_e, "principal.bin", "Rep. Z:"))
                        .arg(Veces(m_e, "principal.bin", "X  CHECK  TOTALES"));
        return MensajesGrabados::Mensaje(texto, icono, botones, titulo, botonPorDefecto);
    }

private:
    EstacionPrueba& m_e;
};

enum class Paso { Cierre, Reenvio, Sincronizacion, ReporteX };

}  // namespace

class PruebaVueltaCentral : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        objDBAdmin.CerrarBD(cnnLogistica);
        Sincronizacion::UsarAlTerminar({});
    }

    void pasoTrasLaVuelta_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("paso");
        for (const Motor motor : {Motor::SQLite, Motor::PostgreSQL})
            for (const auto& [nombre, paso] :
                 {std::pair{"cierre", Paso::Cierre}, std::pair{"reenvio", Paso::Reenvio},
                  std::pair{"sincronizacion", Paso::Sincronizacion}, std::pair{"reportex", Paso::ReporteX}})
                QTest::newRow(qPrintable(QString(motor == Motor::SQLite ? "sqlite-" : "postgresql-") + nombre))
                    << int(motor) << int(paso);
    }
    void pasoTrasLaVuelta() {
        const Motor motor = MOTOR_DE_LA_FILA();
        QFETCH(int, paso);
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Ventas(e);
        // What "Sincronizar Datos" uploads: a closed shift.
        if (Paso(paso) == Paso::Sincronizacion) e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperFlagAbierto = 0");
        RespondedorCierre r;
        frmPrincipal w;
        w.Form_Load();
        w.show();
        Supervisor s(e);

        // The head office stops; a look-up meets it, and the outage is told.
        ServidorPrueba::Cortar(sConnectStringLogistica, true);
        QVERIFY(!CentralMantenida(true));
        MostrarAvisosDebidos();
        QCOMPARE(s.mostrados.size(), 1);
        s.Limpiar();
        s.momentos.clear();
        // It answers again; a second later (the station's pause after the
        // failed attempt lasts a few more), the supervisor's step.
        ServidorPrueba::Cortar(sConnectStringLogistica, false);
        QTest::qWait(1000);
        QString mensaje;  // the step's own words
        switch (Paso(paso)) {
        case Paso::Cierre: w.mnuOperaciones_Hijo[8]->trigger(); break;
        case Paso::Reenvio:
            sUsuario = "admin";
            sPerfilUsuario = "1";
            s.entradas << "12/12/2026";
            w.SincronizarFecha();
            break;
        case Paso::Sincronizacion:
            s.respuestas << Respuesta::No;
            w.mnu_sincronizar_Click();
            break;
        case Paso::ReporteX: w.mnuOperaciones_Hijo[6]->trigger(); break;
        }
        const QStringList t = s.Textos();
        for (const QString& m : t) {
            QVERIFY2(!m.contains("sigue sin responder") && !m.contains("No se pudo conectar"), qPrintable(m));
            QVERIFY2(!m.contains("pendiente", Qt::CaseInsensitive), qPrintable(m));
        }
        // The return, once.
        QCOMPARE(t.count(QString::fromUtf8(kVueltaCentral)), 1);
        const qsizetype vuelta = t.indexOf(QString::fromUtf8(kVueltaCentral));

        // Delivered: the day's ticket lines, as the station holds them.
        if (Paso(paso) != Paso::ReporteX) {
            QCOMPARE(Central("SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '05' AND cProdCode <> 0").toInt(), 3);
            QCOMPARE(
                Central("SELECT SUM(nProdCant) FROM Operacion WHERE cCajaCodi = '05' AND cProdCode <> 0").toDouble(),
                e.Valor(cnnLocal, "SELECT SUM(nProdCant) FROM Operacion WHERE cProdCode <> 0").toDouble());
        }
        switch (Paso(paso)) {
        case Paso::Cierre:
            // The Z1 detail and the closing's summary at the head office,
            // nothing owed; the return told after the Z's paper, before the
            // closing's last words.
            QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
            QCOMPARE(FilasZ1(), QStringList{"05|01|02|101|6|28.5"});
            QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1").toInt(), 0);
            QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ WHERE Caja = '05'").toInt(), 1);
            QCOMPARE(Sincronizacion::PendientesCentral(), QString());
            QCOMPARE(s.momentos.value(vuelta), QString("1 1 0"));
            QCOMPARE(t.mid(vuelta), (QStringList{QString::fromUtf8(kVueltaCentral),
                                                 QString::fromUtf8("Se han cerrado todas las operaciones.")}));
            break;
        case Paso::Reenvio:
            // The re-send's message, then the return.
            QCOMPARE(t.size(), 2);
            QVERIFY2(t[0].startsWith(QString::fromUtf8("Proceso Terminado. Caja:05;Fecha:12/12/2026;\nSe enviaron 3 "
                                                       "líneas de ticket.")),
                     qPrintable(t[0]));
            QCOMPARE(vuelta, 1);
            break;
        case Paso::Sincronizacion:
            QCOMPARE(t.mid(1),
                     (QStringList{QString::fromUtf8("La sincronización con la central terminó correctamente."),
                                  QString::fromUtf8(kVueltaCentral)}));
            QCOMPARE(Sincronizacion::PendientesCentral(), QString());
            break;
        case Paso::ReporteX:
            // Printed, then the return.
            QCOMPARE(t, QStringList{QString::fromUtf8(kVueltaCentral)});
            QCOMPARE(s.momentos, QStringList{"0 0 1"});
            break;
        }
    }
};

QTEST_MAIN(PruebaVueltaCentral)
#include "test_vueltacentral.moc"
