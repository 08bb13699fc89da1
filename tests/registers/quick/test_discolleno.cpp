// A quick sale on a disk that fills up, at each write and sync of its
// recording in turn: the layer under SQLite (support/CorteLuz.h) fails
// every write from that one on as the system's layer does on a full disk
// (SQLITE_FULL). The cashier gets one box, which says the sale was not
// stored and that the disk is full, in plain words; the sale is stored whole
// or not at all, and paper comes out only for a stored one. Once the disk
// has room again, the same sale is stored.
#include <QDir>
#include <QTest>
#include <cstdio>

#include "Caida.h"
#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "MensajesHija.h"
#include "Prueba.h"
#include "VentaRapidaPrueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "registers/quick/GrabacionVentaRapida.h"

namespace {

using MensajesVistos = MensajesHija::Vistos;
QStringList Mensajes(const QByteArray& salida) { return MensajesHija::De(salida); }
int EventosDe(const QByteArray& salida) { return MensajesHija::Eventos(salida); }

QString Puerto() { return QDir(qEnvironmentVariable("VELQAPOS_TEMP")).filePath("puerto.bin"); }

// Till 03's values, in the parent and in the child.
void Valores() {
    sCaja = "03";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.0;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
}

// The station: its central databases on SQLite files beside it (on the same
// disk), the main printer's port a file, boleta B01-000122 the last one.
void Preparar(EstacionPrueba& e) {
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    Valores();
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Puerto()});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES ('02', 0, 122, 'B01', '', '2026-12-01', '')");
}

}  // namespace

class PruebaDiscoLleno : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // The child: a cash sale of two lines, with no card.
    void ventaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        MensajesVistos mensajes;
        Entorno::UsarMensajes(&mensajes);
        Valores();
        VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{12, "GASEOSA", 2, 10.0}, {14, "CHOCOLATE", 1, 5.0}});
        Pago pago;
        const PantallaVentaRapida pantalla{"", "1", "", "", "", -1, ""};
        GrabacionVentaRapida g(v, pantalla, pago);
        GrabarComoFormulario(g);
        CorteLuz::InformarEventos();
    }

    void discoLleno() {
        // The sale's writes and syncs, counted on a disk with room.
        int eventos = 0;
        {
            EstacionPrueba e;
            Preparar(e);
            Caida::Fin fin;
            QByteArray salida;
            QVERIFY(Caida::EjecutarCorte("ventaHija", {0, CorteLuz::Modo::DiscoLleno}, &fin, {}, &salida));
            eventos = EventosDe(salida);
            QVERIFY2(eventos > 2, salida.constData());
            QCOMPARE(Mensajes(salida), QStringList());
            QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 3);
        }
        int noGrabadas = 0;
        for (int n = 1; n <= eventos; ++n) {
            EstacionPrueba e;
            Preparar(e);
            Caida::Fin fin;
            QByteArray salida;
            QVERIFY(Caida::EjecutarCorte("ventaHija", {n, CorteLuz::Modo::DiscoLleno}, &fin, {}, &salida));
            const QString donde =
                QString("disco lleno desde el evento %1: ").arg(n) + QString::fromUtf8(salida) + LogErrores(e);
            QCOMPARE(fin, Caida::Fin::Terminada);
            const int filas = e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt();
            const QStringList mensajes = Mensajes(salida);
            const QByteArray papel = Leer(Puerto());
            if (filas == 0) {
                ++noGrabadas;
                // One box: not stored, the disk full; nothing else, no paper.
                QVERIFY2(mensajes.size() == 1, qPrintable(donde));
                QVERIFY2(mensajes[0].startsWith(QString::fromUtf8("La venta no se grabó.")), qPrintable(donde));
                QVERIFY2(mensajes[0].contains(QString::fromUtf8("el disco de la caja está lleno")), qPrintable(donde));
                QVERIFY2(papel.isEmpty(), qPrintable(donde));
                QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(),
                         122);
            } else {
                // Stored whole before the disk filled: its paper once.
                QVERIFY2(filas == 3, qPrintable(donde));
                QVERIFY2(papel.count("B01-000123") == 1, qPrintable(donde));
            }
        }
        QVERIFY(noGrabadas > 0);

        // Room again: the same sale is stored.
        EstacionPrueba e;
        Preparar(e);
        Caida::Fin fin;
        QByteArray salida;
        QVERIFY(Caida::EjecutarCorte("ventaHija", {1, CorteLuz::Modo::DiscoLleno}, &fin, {}, &salida));
        QVERIFY(Caida::EjecutarCorte("ventaHija", {0, CorteLuz::Modo::DiscoLleno}, &fin, {}, &salida));
        QCOMPARE(Mensajes(salida), QStringList());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 3);
        QCOMPARE(QString::fromLatin1(Leer(Puerto())).count("B01-000123"), 1);
    }
};

QTEST_MAIN(PruebaDiscoLleno)
#include "test_discolleno.moc"
