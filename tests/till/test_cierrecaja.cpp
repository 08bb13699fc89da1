// The closing of the till ("Reporte Z"): the closing of the open
// operations, the whole sequence on the main window resumed where it
// stopped, and the shift change (the Z1 detail at the head office:
// test_detallez1).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "Caida.h"
#include "Cierre.h"
#include "CorteLuz.h"
#include "EscritorRetenido.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "app/frmPrincipal.h"
#include "core/AvanceImpresion.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/EsperaCentral.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "reports/shift/PapelCierre.h"
#include "sync/ReenvioDia.h"
#include "sync/Sincronizacion.h"
#include "till/CierreCaja.h"
#include "till/frmCuadre.h"
#include "ui/frmAutorizarOperacion.h"

using namespace cierre;

namespace {

// The Z report as printed on the main printer: from its header line to its
// code's line.
QString PapelZ(EstacionPrueba& e) {
    QFile f(Archivo(e, "principal.bin"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString t = QString::fromLatin1(f.readAll());
    const int fin = t.indexOf("Rep. Z: 000001");
    const int inicio = t.lastIndexOf("Z  CHECK", fin);
    return inicio < 0 || fin < 0 ? QString() : t.mid(inicio, fin - inicio);
}

// A central database (its connection string) stopped while the closing
// prints its Z (ServidorPrueba::Cortar), answering again at Volver or at
// the end.
struct CorteEnZ {
    EstacionPrueba& e;
    QString cadena;
    bool cortada = false;
    CorteEnZ(EstacionPrueba& est, const QString& c) : e(est), cadena(c) {
        e.impresion.alImprimir = [this] {
            if (!cortada && e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt() == 4) {
                ServidorPrueba::Cortar(cadena, true);
                cortada = true;
            }
        };
    }
    void Volver() {
        e.impresion.alImprimir = {};
        if (cortada) ServidorPrueba::Cortar(cadena, false);
        cortada = false;
        UsarPausaReintento(0);
    }
    ~CorteEnZ() {
        Volver();
        UsarPausaReintento(5000);
    }
};

// What the cashier is told of a write the station's disk refused (full).
QString AvisoDiscoLleno(EstacionPrueba& e) {
    return QString::fromUtf8(
               "No se pudo grabar en la base de datos local (VelqaPos.db): el disco de la caja está lleno. Libere "
               "espacio en el disco y vuelva a intentarlo. Avise al encargado de sistemas (el detalle quedó en el "
               "archivo ") +
           "Err_" + e.reloj.ahora.toString("yyyyMMdd") + ".log).";
}

}  // namespace

class TestCierreCaja : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        objDBAdmin.CerrarBD(cnnLogistica);
        CierreCaja::UsarReinicio({});
        Sincronizacion::UsarAlTerminar({});
    }

    void siguienteTurno_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("siguiente");
        QTest::newRow("01") << "01"
                            << "02";
        QTest::newRow("09") << "09"
                            << "10";
        QTest::newRow("99") << "99"
                            << "00";
        QTest::newRow("vacio") << ""
                               << "01";
    }
    void siguienteTurno() {
        QFETCH(QString, actual);
        QFETCH(QString, siguiente);
        QCOMPARE(SiguienteTurno(actual), siguiente);
    }

    // Every open operation closed, watermarks at the highest closed rows
    // ("0" without advance sales), state 6, this till's pending headers
    // closed and another till's left pending.
    void blanquea_data() { FilasMotores(); }
    void blanquea() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cOperId = NULL, cOperIdP = NULL, iCierreCaja = 5");
        Ventas(e);
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        e.Ejecutar(c, "INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, nidEstado) VALUES (1, '05', -1), (2, '06', -1)");
        objDBAdmin.CerrarBD(c);
        frmPrincipal w;
        QVERIFY(BlanqueaTransacciones(w));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt(), 0);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperId FROM CONFIGURACION").toString(), QString("4"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cOperIdP FROM CONFIGURACION").toString(), QString("0"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1 WHERE cCajaCodi = '05'").toInt(), 0);
        QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1 WHERE cCajaCodi = '06'").toInt(), -1);
        QCOMPARE(e.mensajes.Ultimo(), QString("Se han cerrado todas las operaciones."));
    }

    // "Reporte Z" on the main window: each step once. A reconciliation
    // closed without its button leaves state 4; the next "Reporte Z" opens
    // it again and finishes, with no second header and no reprint.
    void cierreCompleto_data() { FilasMotores(); }
    void cierreCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Ventas(e);
        RespondedorCierre r;
        {
            frmPrincipal w;
            w.Form_Load();
            w.show();
            r.bCuadreSinGrabar = true;
            e.mensajes.Limpiar();
            w.mnuOperaciones_Hijo[8]->trigger();
            QCOMPARE(e.mensajes.mostrados.value(0).titulo, QString("Confirmar Cierre de Caja"));
            QCOMPARE(r.nCuadres, 1);
            QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 4);
            QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
            QCOMPARE(Veces(e, "alterna.bin", "Rep. Z1:"), 1);
            QCOMPARE(Veces(e, "principal.bin", "Rep. Z:"), 1);
        }
        // The program started again: "Reporte Z" is enabled and goes on.
        objDBAdmin.CerrarBD(cnnLogistica);
        frmPrincipal w;
        w.Form_Load();
        w.show();
        QVERIFY(w.mnuOperaciones_Hijo[8]->isEnabled());
        r.bCuadreSinGrabar = false;
        w.mnuOperaciones_Hijo[8]->trigger();
        QCOMPARE(r.nCuadres, 2);
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
        QCOMPARE(Central("SELECT nidEstado FROM TCABECERAZ1").toInt(), 0);
        QCOMPARE(FilasZ1(), QStringList{"05|01|02|101|6|28.5"});
        QCOMPARE(Veces(e, "alterna.bin", "Rep. Z1:"), 1);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z:"), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp").toInt(), 2);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt(), 0);
        QVERIFY(e.mensajes.Textos().contains("Se han cerrado todas las operaciones."));
        QVERIFY(!w.mnuOperaciones_Hijo[8]->isEnabled());

        // Nothing sold since: "Debe registrar operaciones.", nothing stored.
        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo_Click(8);
        QCOMPARE(e.mensajes.Ultimo(), QString("Debe registrar operaciones."));
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
    }

    // The Z1's paper refused by its port (/dev/full): the cashier is told,
    // the closing stops at the Z1 (no Z, no reconciliation, the shift not
    // closed) and its next "Reporte Z" prints the same Z1 and goes on to
    // the end, the Z1 stored once.
    void cierreConZ1SinPapel() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Ventas(e);
        RespondedorCierre r;
        frmPrincipal w;
        w.Form_Load();
        w.show();
        e.impresion.puertos["ALTERNA"] = "/dev/full";
        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo[8]->trigger();
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 2);
        QCOMPARE(r.nCuadres, 0);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z:"), 0);
        QVERIFY(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt() > 0);
        const QStringList t = e.mensajes.Textos();
        QVERIFY2(t.contains(QString::fromUtf8("No se pudo imprimir en la impresora alterna: el disco está lleno. "
                                              "Revise que esté encendida, conectada y con papel.")),
                 qPrintable(t.join("\n")));
        QCOMPARE(t.last(), QString::fromUtf8("El cierre de caja se detuvo en el Reporte Z1, que no se imprimió. "
                                             "Revise la impresora alterna y vuelva a elegir \"Reporte Z\": el cierre "
                                             "continuará imprimiendo el Reporte Z1."));

        e.impresion.puertos["ALTERNA"] = Archivo(e, "alterna.bin");
        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo[8]->trigger();
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Veces(e, "alterna.bin", "Rep. Z1: 000001"), 1);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z: 000001"), 1);
        QCOMPARE(r.nCuadres, 1);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp WHERE prn = 2").toInt(), 1);
        QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
    }

    // The Z's paper refused by its port: the closing stops at the Z (no
    // reconciliation, the shift not closed) and tells so, never in an empty
    // box; its next "Reporte Z" prints that Z, stored once, and goes on to
    // the end. The next closing's Z is the following number.
    void cierreConZSinPapel() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Ventas(e);
        RespondedorCierre r;
        frmPrincipal w;
        w.Form_Load();
        w.show();
        e.impresion.puertosCaidos << Archivo(e, "principal.bin");
        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo[8]->trigger();
        QCOMPARE(r.nCuadres, 0);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z:"), 0);
        QVERIFY(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt() > 0);
        QStringList t = e.mensajes.Textos();
        for (const QString& m : std::as_const(t)) QVERIFY2(!m.trimmed().isEmpty(), qPrintable(t.join("|")));
        QCOMPARE(t.last(), QString::fromUtf8("El cierre de caja se detuvo en el Reporte Z, que no se imprimió. "
                                             "Revise la impresora principal y vuelva a elegir \"Reporte Z\": el "
                                             "cierre continuará imprimiendo el Reporte Z."));

        e.impresion.puertosCaidos.clear();
        e.mensajes.Limpiar();
        QVERIFY(w.mnuOperaciones_Hijo[8]->isEnabled());
        w.mnuOperaciones_Hijo[8]->trigger();
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z: 000001"), 1);
        QCOMPARE(r.nCuadres, 1);
        QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || bImpreso FROM _Tmp WHERE prn = 1"), QStringList{"1|1"});
        QCOMPARE(e.Valor(cnnLocal, "SELECT CodigoRepZ FROM CabeceraZ").toString(),
                 QString::fromUtf8("Código Rep. Z: 000001"));

        Op(e, {{"cOperCode", 7}, {"cOperTipo", 1}, {"cProdCode", 102}, {"nProdCant", 1}, {"nProdPrecUnit", 2}});
        w.mnuOperaciones_Hijo_Click(8);
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z: 000001"), 1);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z: 000002"), 1);
        t = e.mensajes.Textos();
        for (const QString& m : std::as_const(t)) QVERIFY2(!m.trimmed().isEmpty(), qPrintable(t.join("|")));
    }

    // A closing killed after each of its writes and resumed by "Reporte Z"
    // on a restarted main window: one Z1 header with its rows, one closing
    // summary, each Z recorded once, state 6. The Z's number is stored
    // with its paper, before printing it: a stop right after that commit
    // leaves it unprinted, and the resumed closing prints it, the same paper
    // an uncut closing prints; never two originals with one number. The
    // Z1, stored before its paper too, is printed by a resumed closing as
    // the original only when it never went to the printer.
    void cierreHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores(e);
        frmPrincipal w;
        w.Form_Load();
        w.show();
        RespondedorCierre r;
        w.mnuOperaciones_Hijo_Click(8);
    }
    void cierreCortado() {
        // Each paper a printer took is a cut point too: a Z or Z1 that may
        // have come out before the stop is printed again only as a copy.
        qputenv("VELQAPOS_FALLO_CON_PAPEL", "1");
        auto sinPapel = qScopeGuard([] { qunsetenv("VELQAPOS_FALLO_CON_PAPEL"); });
        std::unique_ptr<EstacionPrueba> e;
        auto preparar = [&](int) {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            QVERIFY(Preparar(*e, Motor::SQLite));
            Ventas(*e);
        };
        QStringList papeles;  // each run's Z paper
        auto comprobar = [&](int, Caida::Fin fin) {
            EstacionPrueba& est = *e;
            Valores(est);
            const int estado = est.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt();
            if (fin == Caida::Fin::Terminada) QCOMPARE(estado, 6);
            QVERIFY(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt() <= 1);
            if (estado != 6) {
                frmPrincipal w;
                w.Form_Load();
                w.show();
                RespondedorCierre r;
                w.mnuOperaciones_Hijo_Click(8);
            }
            QCOMPARE(est.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
            QCOMPARE(Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
            QCOMPARE(FilasZ1(), QStringList{"05|01|02|101|6|28.5"});
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
            QCOMPARE(est.Columna(cnnLocal, "SELECT idz || '-' || prn FROM _Tmp ORDER BY prn"),
                     (QStringList{"1-1", "1-2"}));
            // One original at most, and the paper printed: the original, or
            // a copy when the original may have come out.
            for (const auto& [archivo, codigo] :
                 {std::pair{"alterna.bin", "Rep. Z1: 000001"}, std::pair{"principal.bin", "Rep. Z: 000001"}}) {
                const int papelesImpresos = Veces(est, archivo, codigo);
                const int copias = Veces(est, archivo, PapelCierre::LineaCopia()) / 2;
                QVERIFY2(
                    papelesImpresos - copias <= 1 && copias <= 1 && papelesImpresos >= 1,
                    qPrintable(QString("%1: %2 papeles, %3 copias").arg(archivo).arg(papelesImpresos).arg(copias)));
            }
            QCOMPARE(Veces(est, "alterna.bin", "Rep. Z1: 000002"), 0);
            papeles << PapelZ(est);
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp WHERE COALESCE(bImpreso, 0) <> 1").toInt(), 0);
            QCOMPARE(Veces(est, "principal.bin", "Rep. Z: 000002"), 0);
            QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt(), 0);
            objDBAdmin.CerrarBD(cnnLogistica);
        };
        int muertes = 0;
        QVERIFY(Caida::Recorrer("cierreHija", preparar, comprobar, {}, &muertes));
        QVERIFY2(muertes >= 6, qPrintable(QString::number(muertes)));
        // The last run was not cut: every run printed its paper.
        for (const QString& p : std::as_const(papeles)) QCOMPARE(p, papeles.last());
    }

    // The Z printed, but its printed mark refused by the disk (full, through
    // the real library): told once, as the disk's failure; the closing stops there, and its next "Reporte
    // Z" prints that Z again only as a copy, then goes on to the end.
    void marcaDeZImpresoFallida() {
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Ventas(e);
        RespondedorCierre r;
        frmPrincipal w;
        w.Form_Load();
        w.show();
        auto restaurar = qScopeGuard([] { CorteLuz::Reponer(); });
        e.impresion.alImprimir = [&] {
            if (e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt() == 4)
                CorteLuz::Fallar("VelqaPos.db", CorteLuz::Fallo::DiscoLleno);
        };
        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo[8]->trigger();
        e.impresion.alImprimir = {};
        CorteLuz::Reponer();
        QVERIFY(CorteLuz::Fallados() > 0);
        QCOMPARE(r.nCuadres, 0);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z: 000001"), 1);
        QCOMPARE(e.mensajes.Textos().mid(1),
                 QStringList{QString::fromUtf8("El cierre de caja se detuvo en el Reporte Z: ") + AvisoDiscoLleno(e) +
                             QString::fromUtf8(" Cuando se resuelva, vuelva a elegir \"Reporte Z\": el cierre "
                                               "continuará desde ese paso.")});

        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo[8]->trigger();
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z: 000001"), 2);
        QCOMPARE(Veces(e, "principal.bin", PapelCierre::LineaCopia()), 2);
        QCOMPARE(r.nCuadres, 1);
    }

    // A disk that refuses every write (full, through the real library) from
    // the closing's step on:
    // one notice, the disk's, naming the step; no printer blamed, no report
    // retried; the closing resumes there once the disk writes again.
    void discoLlenoUnAviso_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("paso");
        QTest::newRow("al empezar") << 0 << QString();
        QTest::newRow("detalle Z1") << 1 << QString::fromUtf8("el detalle Z1");
        QTest::newRow("Reporte Z1") << 2 << QString::fromUtf8("el Reporte Z1");
        QTest::newRow("Reporte Z") << 3 << QString::fromUtf8("el Reporte Z");
    }
    void discoLlenoUnAviso() {
        QFETCH(int, estado);
        QFETCH(QString, paso);
        QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Ventas(e);
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {estado});
        RespondedorCierre r;
        frmPrincipal w;
        w.Form_Load();
        w.show();
        e.mensajes.Limpiar();
        {
            CorteLuz::Fallar("VelqaPos.db", CorteLuz::Fallo::DiscoLleno);
            auto restaurar = qScopeGuard([] { CorteLuz::Reponer(); });
            w.mnuOperaciones_Hijo[8]->trigger();
        }
        QVERIFY(CorteLuz::Fallados() > 0);
        const QStringList t = e.mensajes.Textos();
        QCOMPARE(t.value(0), QString::fromUtf8("Esta Operación Cerrará Caja") + QChar(13) + " Desea Continuar?");
        QCOMPARE(t.mid(1),
                 QStringList{paso.isEmpty() ? AvisoDiscoLleno(e)
                                            : QString::fromUtf8("El cierre de caja se detuvo en ") + paso + ": " +
                                                  AvisoDiscoLleno(e) +
                                                  QString::fromUtf8(" Cuando se resuelva, vuelva a elegir \"Reporte "
                                                                    "Z\": el cierre continuará desde ese paso.")});
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), estado);
        QVERIFY(Leer(Archivo(e, "principal.bin")).isEmpty());
        QVERIFY(Leer(Archivo(e, "alterna.bin")).isEmpty());

        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo[8]->trigger();
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Veces(e, "principal.bin", "Rep. Z: 000001"), 1);
        QCOMPARE(Veces(e, "alterna.bin", "Rep. Z1: 000001"), estado <= 2 ? 1 : 0);
    }

    // A till frozen inside a write on the embedded head office (another
    // process holding its write lock, nothing committed) while this till
    // closes, each of its papers taking a while, so that the closing's
    // head-office steps come seconds apart: the whole closing pays that
    // writer one bound (counted by the waits that ran out, on the station's
    // own clock, not timed), ends, and tells it once, in its last words (the head office busy, what
    // stays owed). Once the writer is gone, the next synchronisation
    // delivers all of it.
    void escritorHija() {
        CAIDA_SOLO_EN_HIJA();
        EscritorRetenido::EnHija();
    }
    void escritorCongelado() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Ventas(e);
        EscritorRetenido::Escritor escritor("escritorHija", QDir(e.carpeta()).filePath("Logistica.db"));
        QVERIFY(escritor.Retenido());
        RespondedorCierre r;
        frmPrincipal w;
        w.Form_Load();
        w.show();
        e.impresion.alImprimir = [] { QThread::msleep(2500); };
        e.mensajes.Limpiar();
        const int antes = EsperaCentral::PlazosAgotados();
        w.mnuOperaciones_Hijo[8]->trigger();
        const int plazos = EsperaCentral::PlazosAgotados() - antes;
        e.impresion.alImprimir = {};
        QVERIFY2(plazos == 1, qPrintable(QString("%1 plazos agotados").arg(plazos)));
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(r.nCuadres, 1);
        const QStringList t = e.mensajes.Textos();
        QCOMPARE(t.filter(QString::fromUtf8("ocupada por otro programa o por otra caja")).size(), 1);
        QVERIFY2(t.last().startsWith(QString::fromUtf8(
                     "Se cerraron las operaciones del turno, pero no se pudo enviar todo a la central: está ocupada "
                     "por otro programa o por otra caja más tiempo del que se puede esperar. Quedan pendientes de "
                     "envío a la central: 1 ticket, 1 resumen de cierre y 1 detalle Z1. Se enviarán")),
                 qPrintable(t.join(" | ")));

        QVERIFY(escritor.Terminado());
        e.mensajes.Limpiar();
        QCOMPARE(SincronizarCierreCaja(), QString("Se han cerrado todas las operaciones."));
        QCOMPARE(Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
        QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
        QCOMPARE(FilasZ1(), QStringList{"05|01|02|101|6|28.5"});
        QCOMPARE(Central("SELECT COUNT(*) FROM parametro WHERE cCodParam = 'RETENIDO'").toInt(), 0);
    }

    // The customer database stopped while the till closes (the head office
    // up): a ticket on a card cannot go without its customer, and the
    // closing's last words name the customer database as what it waits for,
    // never the head office. Once it answers, the next synchronisation sends
    // everything.
    void clientesCaidosEnCierre_data() { FilasMotores(); }
    void clientesCaidosEnCierre() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Ventas(e);
        Op(e, {{"cOperCode", 2},
               {"cOperTipo", 1},
               {"cProdCode", 102},
               {"nProdCant", 1},
               {"nProdPrecUnit", 2},
               {"nTarjNumb", "00000012"},
               {"IdLocal", 1}});
        {
            Conexion cli;
            QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
            e.Ejecutar(cli,
                       "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant) "
                       "VALUES (12, 1, 'PEREZ', 'ANA', 1, 0, 0)");
            e.Ejecutar(cli,
                       "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (12, '00000012', 1, 1)");
            objDBAdmin.CerrarBD(cli);
        }
        RespondedorCierre r;
        frmPrincipal w;
        w.Form_Load();
        w.show();
        CorteEnZ corte(e, sConnectStringCliente);
        e.mensajes.Limpiar();
        w.mnuOperaciones_Hijo[8]->trigger();
        e.impresion.alImprimir = {};
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QVERIFY(!ServidorCaido(BaseConexion::Central));
        const QStringList t = e.mensajes.Textos();
        QVERIFY2(t.filter(QString::fromUtf8("Se cerraron las operaciones del turno")).size() == 1,
                 qPrintable(t.join(" | ")));
        const QString palabras = t.filter(QString::fromUtf8("Se cerraron las operaciones del turno")).first();
        QVERIFY2(palabras.startsWith(QString::fromUtf8(
                     "Se cerraron las operaciones del turno, pero la Base de Datos Cliente no responde y sin ella "
                     "no se pudo enviar todo a la central (las ventas con tarjeta necesitan sus clientes). Quedan "
                     "pendientes de envío a la central: 2 tickets y 1 resumen de cierre. Se enviarán en la próxima "
                     "sincronización o cierre de caja con la Base de Datos Cliente disponible.")),
                 qPrintable(palabras));
        for (const QString& m : t) QVERIFY2(!m.contains("con la central disponible"), qPrintable(m));

        corte.Volver();
        QCOMPARE(SincronizarCierreCaja(), QString("Se han cerrado todas las operaciones."));
        QCOMPARE(Central("SELECT cCodiCLie FROM Operacion WHERE nTarjNumb = '00000012'").toString(), QString("12"));
        QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
    }

    // A closing that left its summary owed (the head office stopped while
    // it closed), then the day re-sent once the head office answers: the
    // re-send delivers the summary and says so, and nothing is owed for it
    // afterwards. When the head office refuses the summary, the day still
    // goes and the message names the summary and when it goes.
    void reenvioTrasCierreConResumenPendiente_data() { FilasMotores(); }
    void reenvioTrasCierreConResumenPendiente() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        for (const bool rechazado : {false, true}) {
            EstacionPrueba e;
            QVERIFY(Preparar(e, motor));
            Ventas(e);
            RespondedorCierre r;
            CorteEnZ corte(e, sConnectStringLogistica);
            {
                frmPrincipal w;
                w.Form_Load();
                w.show();
                w.mnuOperaciones_Hijo[8]->trigger();
            }
            QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
            QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0").toInt(), 1);
            corte.Volver();
            if (rechazado) EjecutarCentral(e, "ALTER TABLE DetalleZ RENAME TO DetalleZAparte");

            const ReenvioDia::Resultado re = ReenvioDia::Reenviar(QDate(2026, 12, 12), "12/12/2026");
            QCOMPARE(int(re.fin), int(ReenvioDia::Resultado::Fin::Enviado));
            QVERIFY2(re.mensaje.startsWith(QString::fromUtf8("Proceso Terminado. Caja:05;Fecha:12/12/2026;\nSe "
                                                             "enviaron 3 líneas de ticket.")),
                     qPrintable(re.mensaje));
            if (!rechazado) {
                QCOMPARE(re.resumenes, 1);
                QVERIFY2(re.mensaje.contains(
                             QString::fromUtf8("\nSe envió también 1 resumen de cierre que estaba pendiente.")),
                         qPrintable(re.mensaje));
                QVERIFY(!re.mensaje.contains(QString::fromUtf8("Queda pendiente")));
                QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ WHERE Caja = '05'").toInt(), 1);
                QCOMPARE(Central("SELECT COUNT(*) FROM DetalleZ WHERE Caja = '05'").toInt(),
                         e.Valor(cnnLocal, "SELECT COUNT(*) FROM DetalleZ").toInt());
                QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0").toInt(), 0);
                QVERIFY(!Sincronizacion::PendientesCentral().contains("resumen"));
            } else {
                QCOMPARE(re.resumenes, 0);
                QCOMPARE(re.resumenesPendientes, 1);
                QVERIFY2(re.mensaje.endsWith(QString::fromUtf8(
                             "\nQueda pendiente de envío a la central 1 resumen de cierre: se enviará en la próxima "
                             "sincronización o cierre de caja.")),
                         qPrintable(re.mensaje));
                QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 0);
                QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0").toInt(), 1);
            }
            // The day as the re-send left it: the next closing's run sends
            // nothing twice.
            if (rechazado) EjecutarCentral(e, "ALTER TABLE DetalleZAparte RENAME TO DetalleZ");
            QCOMPARE(SincronizarCierreCaja(), QString("Se han cerrado todas las operaciones."));
            QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
            QCOMPARE(Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
        }
    }

    // The shift change: the X report, the next shift stored, then the
    // start-up again. The next shift's code refused by the disk (full,
    // through the real library): one box, naming the shift that stays and
    // the disk's own failure; nothing restarts.
    void cambioTurno_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("siguiente");
        QTest::addColumn<bool>("conX");
        QTest::addColumn<bool>("discoLleno");
        QTest::newRow("01") << "01"
                            << "02" << true << false;
        QTest::newRow("99 sin X") << "99"
                                  << "00" << false << false;
        QTest::newRow("disco lleno") << "01"
                                     << "01" << false << true;
    }
    void cambioTurno() {
        QFETCH(QString, actual);
        QFETCH(QString, siguiente);
        QFETCH(bool, conX);
        QFETCH(bool, discoLleno);
        if (discoLleno) QVERIFY(CorteLuz::InstalarEnProceso());
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        sTurno = actual;
        Ventas(e);
        frmPrincipal w;
        w.Form_Load();
        w.show();
        int reinicios = 0;
        CierreCaja::UsarReinicio([&] { ++reinicios; });
        RespondedorCierre r;
        if (!conX) r.nNegarDesde = 2;  // the X report's own authorisation refused
        e.mensajes.Limpiar();
        {
            if (discoLleno) CorteLuz::Fallar("VelqaPos.db", CorteLuz::Fallo::DiscoLleno);
            auto restaurar = qScopeGuard([] { CorteLuz::Reponer(); });
            w.mnuOperaciones_Hijo[1]->trigger();
        }
        QCOMPARE(sTurno, siguiente);
        QCOMPARE(e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString(), siguiente);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 10").toInt(), conX ? 1 : 0);
        QCOMPARE(reinicios, discoLleno ? 0 : 1);
        QCOMPARE(w.isVisible(), discoLleno);
        // Each of the two authorisations says what it is for.
        QCOMPARE(r.motivos.size(), 2);
        QVERIFY(r.motivos[0].startsWith("Cambio de turno: autorice"));
        QVERIFY(r.motivos[1].contains("Reporte X del turno " + actual));
        if (discoLleno)
            QCOMPARE(e.mensajes.Textos().mid(1),
                     QStringList{QString::fromUtf8("No se pudo grabar el nuevo turno. Se mantiene el turno 01. ") +
                                 AvisoDiscoLleno(e)});
    }

    // The long prints (the X report, the closing, the shift change) on
    // printers whose ports are files: no pause at all, and the event loop
    // keeps turning while each report is sent (a timer fires then), so the
    // windows stay painted; what is printed is the same.
    void reportesSinCongelar_data() {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Reporte X") << 6 << "principal.bin"
                                   << "TICKET";
        QTest::newRow("Reporte Z") << 8 << "principal.bin"
                                   << "Código Rep. Z: 000001";
        QTest::newRow("Cambio de Turno") << 1 << "principal.bin"
                                         << "TICKET";
    }
    void reportesSinCongelar() {
        QFETCH(int, opcion);
        QFETCH(QString, archivo);
        QFETCH(QString, texto);
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        int pausas = 0;
        Impresoras::UsarPausa([&](int) { ++pausas; });
        Ventas(e);
        frmPrincipal w;
        w.Form_Load();
        w.show();
        CierreCaja::UsarReinicio([] {});
        RespondedorCierre r;
        int vueltasImprimiendo = 0;
        QTimer t;
        t.setInterval(0);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (AvanceImpresion::EnCurso()) ++vueltasImprimiendo;
        });
        t.start();
        w.mnuOperaciones_Hijo_Click(opcion);
        t.stop();
        QVERIFY(vueltasImprimiendo > 0);
        QCOMPARE(pausas, 0);
        QVERIFY2(Veces(e, archivo, texto) >= 1, qPrintable(e.mensajes.Textos().join(" | ")));
    }
};

QTEST_MAIN(TestCierreCaja)
#include "test_cierrecaja.moc"
