// A full disk at each write of the real start-up, from its first to the
// last before the sign-in (the layer under SQLite failing every write of
// the station's files from the chosen one on, as a full disk does): the
// start-up stops there, before the sign-in, with one box telling the full
// disk; on a station put back from an older copy the supervisor is asked
// only while what is decided can still be stored, and a decision that
// could not be stored is asked again. Started again with room on the disk,
// from the files as that run left them, the station goes on whole.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <memory>

#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaFuturaPrueba.h"
#include "VentaRapidaPrueba.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "app/frmPrincipal.h"
#include "core/Globales.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "till/AperturaCaja.h"
#include "ui/Pantallas.h"

namespace {

const QString kDiscoLleno = QString::fromUtf8(
    "La caja no se inició: el disco de la caja está lleno. Libere espacio en el disco y vuelva a abrir el sistema.");
const QString kPregunta = QString::fromUtf8("es anterior al último trabajo de la caja");

// The files of the station folder (its own and the embedded central
// databases), kept aside and put back.
void Guardar(const QString& carpeta, const QString& destino) {
    QVERIFY(QDir().mkpath(destino));
    for (const QString& a : QDir(carpeta).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::copy(carpeta + "/" + a, destino + "/" + a));
}
void Reponer(const QString& origen, const QString& carpeta) {
    for (const QString& a : QDir(carpeta).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(carpeta + "/" + a));
    for (const QString& a : QDir(origen).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::copy(origen + "/" + a, carpeta + "/" + a));
}

// One run of the real start-up; with bLleno, the disk full from the nth
// write of the station's files on. The supervisor's question, if it comes,
// is answered "Sí" and authorised.
struct Vuelta {
    int r = -1;
    bool bIngreso = false;    // the sign-in form came, the start-up done
    int nLlenoAlIngreso = 0;  // writes failed by then
    int nLleno = 0;           // writes failed in the whole run
    QStringList textos;       // the boxes shown
};
Vuelta Correr(EstacionPrueba& e, bool bLleno, int n = 0) {
    e.mensajes.Limpiar();
    e.mensajes.respuestas.clear();
    e.mensajes.respuestas.enqueue(Respuesta::Si);
    auto supervisor = std::make_unique<RespondedorCierre>();
    if (bLleno) CorteLuz::Fallar("VelqaPos.db", CorteLuz::Fallo::DiscoLleno, n);
    auto reponer = qScopeGuard([] { CorteLuz::Reponer(); });
    Vuelta v;
    v.r = CorrerMain([&](frmPassword* f) {
        v.bIngreso = true;
        v.nLlenoAlIngreso = CorteLuz::Fallados();
        supervisor.reset();
        QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
    });
    v.nLleno = CorteLuz::Fallados();
    v.textos = e.mensajes.Textos();
    return v;
}

// The sweep over the station folder's files as kept at `origen`: the disk
// full from the 1st, 2nd... write of the start-up on, until a run reaches
// the sign-in before the disk fills. Each run that met it stops with the
// one box (after the supervisor's question when the disk filled at or
// after the decision's write); started again from what it left, with
// room, the station reaches the sign-in, asked again only what was not
// stored. *llenas: how many runs met the full disk.
void Barrer(EstacionPrueba& e, const QString& origen, bool bRepuesta, int* llenas) {
    *llenas = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n <= 500, "el inicio no termina de escribir");
        Reponer(origen, e.carpeta());
        const Vuelta v = Correr(e, true, n);
        const QString donde = QString("disco lleno desde la escritura %1: %2").arg(n).arg(v.textos.join(" / "));
        if (v.bIngreso) {
            // Done: the disk filled only after the start-up (at the
            // program's end), or never.
            QVERIFY2(v.nLlenoAlIngreso == 0, qPrintable(donde));
            QVERIFY2(v.textos.isEmpty() || (bRepuesta && v.textos.size() == 1 && v.textos[0].contains(kPregunta)),
                     qPrintable(donde));
            return;
        }
        ++*llenas;
        QVERIFY2(v.r == 1 && v.nLleno > 0, qPrintable(donde));
        QVERIFY2(!v.textos.isEmpty() && v.textos.last() == kDiscoLleno, qPrintable(donde));
        // One box; on the restored station, the question before it when
        // it was asked.
        const bool preguntado = v.textos.size() == 2 && bRepuesta && v.textos[0].contains(kPregunta);
        QVERIFY2(v.textos.size() == 1 || preguntado, qPrintable(donde));
        QCOMPARE(frmPassword::Existente(), nullptr);

        // With room on the disk again, from what that run left: the
        // station starts, its configuration copied; the restored one asks
        // again only when the decision was not stored.
        objDBAdmin.CerrarBD(cnnLocal);
        const Vuelta otra = Correr(e, false);
        const QString despues = donde + "; otra vez: " + otra.textos.join(" / ");
        QVERIFY2(otra.bIngreso && otra.r == 0, qPrintable(despues));
        QVERIFY2(QDir(e.carpeta()).exists("VelqaPos.db"), qPrintable(despues));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        const bool anotada = e.Valor(cnnLocal, "SELECT COUNT(*) FROM TestigoCentral").toInt() == 1;
        const QString caja = e.Valor(cnnLocal, "SELECT Caja || '/' || Almacen FROM CONFIGURACION").toString();
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY2(caja == (bRepuesta ? "05/01" : "01/A1"), qPrintable(despues + " | " + caja));
        if (!bRepuesta) {
            QVERIFY2(otra.textos.isEmpty(), qPrintable(despues));
            continue;
        }
        QVERIFY2(anotada, qPrintable(despues));
        QVERIFY2(otra.textos.isEmpty() || (otra.textos.size() == 1 && otra.textos[0].contains(kPregunta)),
                 qPrintable(despues));
    }
}

// A quick cash boleta of one GASEOSA.
bool Boleta() {
    VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 5.0}});
    Pago pago;
    pago.nEfectivoSoles = v.iTotalVenta;
    GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
    return GrabarComoFormulario(g);
}

}  // namespace

class TestDiscoLlenoInicio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(CorteLuz::InstalarEnProceso());
        Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
    }
    void init() {
        ReiniciarGlobales();
        Pantallas::Abiertas().clear();
    }

    // A station's first start: its till recorded, its file marked, TXK.cfg
    // copied into the configuration table, the IGV stored, the masters
    // brought down.
    void estacionNueva() {
        EstacionPrueba e;
        EstacionParaArrancar(e);
        const QString origen = e.carpetaTrabajo() + "/origen";
        Guardar(e.carpeta(), origen);
        int llenas = 0;
        Barrer(e, origen, false, &llenas);
        QVERIFY(!QTest::currentTestFailed() && llenas > 0);
    }

    // A station put back from a copy older than a closing the head office
    // holds: the supervisor's question comes after the configuration's
    // copy, and its decision is a write of its own.
    void estacionRepuesta() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e, "05", "01");
        EjecutarCentral(e, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
        QVERIFY(ventafutura::PrepararDia(e, 0));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET sImpresora = 'TICKETERA', nFlagCortaPapel = 1");
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(Correr(e, false).bIngreso);
        const QString copia = e.carpetaTrabajo() + "/copia";
        Guardar(e.carpeta(), copia);
        for (const char* central : {"/Logistica.db", "/Cliente.db"}) QVERIFY(QFile::remove(copia + central));
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     ventafutura::Valores(e, QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
                     QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
                     sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
                     QVERIFY(Boleta());
                     frmPrincipal w;
                     w.Form_Load();
                     w.show();
                     RespondedorCierre r;
                     w.mnuOperaciones_Hijo_Click(8);
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QVERIFY(Central(e, "SELECT COUNT(*) FROM CabeceraZ").toInt() > 0);
        // The copy put back beside the head office as the closing left it.
        for (const QString& a : QDir(copia).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(e.carpeta() + "/" + a);
            QVERIFY(QFile::copy(copia + "/" + a, e.carpeta() + "/" + a));
        }
        const QString origen = e.carpetaTrabajo() + "/origen";
        Guardar(e.carpeta(), origen);
        int llenas = 0;
        Barrer(e, origen, true, &llenas);
        QVERIFY(!QTest::currentTestFailed() && llenas > 0);
    }
};

QTEST_MAIN(TestDiscoLlenoInicio)
#include "test_discollenoinicio.moc"
