// A till's first boleta that is not stored leaves no numbering row behind,
// so the till's series stays its own: on a new till and on the first boleta
// after its file was moved to another till (CajaAnterior), killed right
// after each of its writes and meeting a full disk from each of them on, on
// both head-office engines. The next boleta prints the till's own series,
// never B01: number 1 when nothing was stored, 2 after a stored one. A row
// an earlier version left so is made right at the next boleta, and at the
// real start-up, which tells the supervisor once when the till had issued
// numbers under B01.
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "Caida.h"
#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "GrabacionRapida.h"
#include "InicioPrueba.h"
#include "MensajesHija.h"
#include "Prueba.h"
#include "VentaFuturaPrueba.h"
#include "VentaRapidaPrueba.h"
#include "core/Globales.h"
#include "core/IdentidadCaja.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "till/AperturaCaja.h"

namespace {

// The till the station is (grabacion_rapida::PonerValores), and its series.
const QString kCaja = QStringLiteral("03");
const QString kSerie = QStringLiteral("003");

QString Puerto(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("puerto.bin"); }

// A station of till 03 that has issued no boleta yet: a new one, or till
// 02's file (three boletas of series 002, delivered) moved to till 03 on
// purpose, as the start-up moves it.
bool Preparar(EstacionPrueba& e, Motor motor, bool movida) {
    if (!grabacion_rapida::Preparar(e, motor)) return false;
    e.Ejecutar(cnnLocal, "DELETE FROM Config_Documento");
    if (!movida) return true;
    QString error;
    if (!IdentidadCaja::Registrar(cnnLocal, "02", &error)) return false;
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES ('02', 3, 3, '002', 'cajero', '2026-12-01', 'Primer Registro')");
    for (int n = 1; n <= 3; ++n)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cOperTipo, cProdCode, nProdCant, cCajaCodi, cDocTipo, cDocSerie, "
                   "cDocCodigo, cOperFlagAbierto, cFlagSincronizacion) VALUES (?, 1, 101, 1, '02', '02', '002', ?, 0, "
                   "'1')",
                   {n, n});
    return IdentidadCaja::Mover(cnnLocal, "02", kCaja, &error);
}

// A cash boleta of one GASEOSA at 5.00; its document.
Documento Vender() {
    VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 5.0}});
    Pago pago;
    GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", "", -1, ""}, pago);
    return GrabarComoFormulario(g) ? g.documento : Documento();
}

// The boletas of till 03 stored (its rows' distinct numbers, "003-1").
QStringList Boletas(EstacionPrueba& e) {
    return e.Columna(cnnLocal,
                     "SELECT DISTINCT cDocSerie || '-' || cDocCodigo FROM Operacion WHERE cCajaCodi = ? ORDER BY 1",
                     {kCaja});
}

// After the first boleta ended (stored or not, `grabada`): no B01 anywhere,
// the numbering row made with it or not at all, paper only for it; then the
// next boleta takes the till's next number.
void Comprobar(EstacionPrueba& e, const QString& donde) {
    QCOMPARE(e.Valor(cnnLocal, "PRAGMA integrity_check").toString(), QString("ok"));
    const QStringList boletas = Boletas(e);
    QVERIFY2(boletas.isEmpty() || boletas == QStringList{kSerie + "-1"}, qPrintable(donde + boletas.join(",")));
    const bool grabada = !boletas.isEmpty();
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = ?", {kCaja}).toInt(), grabada ? 2 : 0);
    QCOMPARE(e.Columna(cnnLocal, "SELECT cTipoDoc || '|' || cSerieDoc || '|' || nDocCodigo FROM Config_Documento"),
             grabada ? QStringList{"02|" + kSerie + "|1"} : QStringList());
    const QString papel = QString::fromLatin1(Leer(Puerto(e)));
    QVERIFY2(!papel.contains("B01"), qPrintable(donde));
    QVERIFY2(papel.isEmpty() || (grabada && papel.count(" TK NRO: " + kSerie + "-000001") == 1), qPrintable(donde));

    const Documento siguiente = Vender();
    QVERIFY2(siguiente == (Documento{TipoDocumento::Boleta, kSerie, grabada ? 2 : 1}),
             qPrintable(donde + siguiente.Texto()));
    QVERIFY(QString::fromLatin1(Leer(Puerto(e))).contains(" TK NRO: " + siguiente.Texto()));
    QCOMPARE(e.Valor(cnnLocal, "SELECT cSerieDoc || '-' || nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")
                 .toString(),
             kSerie + "-" + QString::number(siguiente.nNumero));
}

void FilasCasos() {
    QTest::addColumn<int>("motor");
    QTest::addColumn<bool>("movida");
    for (Motor m : {Motor::SQLite, Motor::PostgreSQL})
        for (bool movida : {false, true})
            QTest::newRow(qPrintable(QString(m == Motor::SQLite ? "sqlite/" : "postgresql/") +
                                     (movida ? "caja movida" : "caja nueva")))
                << int(m) << movida;
}

}  // namespace

class TestPrimeraBoleta : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // The child: the till's first boleta, as the register records it.
    void boletaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        MensajesHija::Vistos mensajes;
        Entorno::UsarMensajes(&mensajes);
        grabacion_rapida::PonerValores();
        Vender();
        CorteLuz::InformarEventos();
    }

    // Killed right after each of its writes.
    void muerta_data() { FilasCasos(); }
    void muerta() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(bool, movida);
        std::unique_ptr<EstacionPrueba> e;
        auto preparar = [&](int) {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            QVERIFY(Preparar(*e, motor, movida));
        };
        auto comprobar = [&](int n, Caida::Fin) {
            grabacion_rapida::PonerValores();
            Comprobar(*e, QString("muerta tras la escritura %1: ").arg(n));
        };
        int muertes = 0;
        QVERIFY(Caida::Recorrer("boletaHija", preparar, comprobar, {}, &muertes));
        QVERIFY2(muertes >= 4, qPrintable(QString::number(muertes)));
    }

    // The disk full from each write or sync on (another account filled
    // it): the boleta is not stored, or stored whole; then, with room
    // again, the next one.
    void discoLleno_data() { FilasCasos(); }
    void discoLleno() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(bool, movida);
        int eventos = 0;
        {
            EstacionPrueba e;
            QVERIFY(Preparar(e, motor, movida));
            Caida::Fin fin;
            QByteArray salida;
            QVERIFY(Caida::EjecutarCorte("boletaHija", {0, CorteLuz::Modo::DiscoLleno}, &fin, {}, &salida));
            eventos = MensajesHija::Eventos(salida);
            QVERIFY2(eventos > 2, salida.constData());
        }
        int noGrabadas = 0;
        const Caida::Barrido barrido("primera boleta con el disco lleno");
        for (int n = 1; n <= eventos; n = barrido.Siguiente(n)) {
            EstacionPrueba e;
            QVERIFY(Preparar(e, motor, movida));
            Caida::Fin fin;
            QByteArray salida;
            QVERIFY(Caida::EjecutarCorte("boletaHija", {n, CorteLuz::Modo::DiscoLleno}, &fin, {}, &salida));
            QCOMPARE(fin, Caida::Fin::Terminada);
            const QString donde = QString("disco lleno desde el evento %1: ").arg(n);
            if (Boletas(e).isEmpty()) {
                ++noGrabadas;
                const QStringList mensajes = MensajesHija::De(salida);
                QVERIFY2(mensajes.size() == 1 && mensajes[0].startsWith(QString::fromUtf8("La venta no se grabó.")),
                         qPrintable(donde + mensajes.join(" / ")));
            }
            grabacion_rapida::PonerValores();
            Comprobar(e, donde);
        }
        QVERIFY(noGrabadas > 0);
    }

    // The row an earlier version left when a first boleta was not stored
    // (B01, made on first use, no number): the next boleta prints the
    // till's series and writes the row with it.
    void filaDejada() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite, false));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 0, 'B01', '', '2026-12-01', 'Primer Registro')");
        QCOMPARE(Vender(), (Documento{TipoDocumento::Boleta, kSerie, 1}));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(e.Columna(cnnLocal, "SELECT cTipoDoc || '|' || cSerieDoc || '|' || nDocCodigo FROM Config_Documento"),
                 QStringList{"02|" + kSerie + "|1"});
        QVERIFY(QString::fromLatin1(Leer(Puerto(e))).contains(" TK NRO: " + kSerie + "-000001"));
    }

    // The real start-up of till 02, which issued boletas B01-000001 to 5
    // after such a row: their series becomes the till's own, the supervisor
    // is told once, and the next boleta is 002-000001; the B01 boletas stay.
    void filaConNumerosAlIniciar() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e, "02", "01");
        EjecutarCentral(e, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
        QVERIFY(ventafutura::PrepararDia(e, 0));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 5, 5, 'B01', 'cajero', '2026-12-01', 'Primer Registro')");
        for (int n = 1; n <= 5; ++n)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Operacion (cOperCode, cOperTipo, cProdCode, nProdCant, cCajaCodi, cDocTipo, "
                       "cDocSerie, cDocCodigo, cOperFlagAbierto, cFlagSincronizacion) VALUES (?, 1, 101, 1, '02', "
                       "'02', 'B01', ?, 0, '1')",
                       {n, n});
        objDBAdmin.CerrarBD(cnnLocal);
        const QString aviso = QString::fromUtf8(
            "Las boletas y facturas de esta caja se numeraban en la serie B01 (hasta el B01-000005), que no es la de "
            "esta caja: desde ahora siguen en la serie 002, la de la caja 02. Los documentos ya emitidos en la serie "
            "B01 quedan como están.");
        QCOMPARE(CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
        QCOMPARE(e.mensajes.Textos().count(aviso), 1);

        e.mensajes.Limpiar();
        Documento vendida;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     ventafutura::Valores(e, QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
                     sCaja = "02";
                     QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
                     sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
                     vendida = Vender();
                     QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cDocSerie = 'B01'").toInt(), 5);
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QVERIFY2(!e.mensajes.Textos().contains(aviso), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(vendida, (Documento{TipoDocumento::Boleta, "002", 1}));
    }
};

QTEST_MAIN(TestPrimeraBoleta)
#include "test_primeraboleta.moc"
