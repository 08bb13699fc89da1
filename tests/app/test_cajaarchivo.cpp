// Whose the station's database is: a till's file is its own till's. Till
// 02's real file, with its mark, put in till 01's folder (as a technician
// copies it) stops the real start-up before anything is written, on both
// engines, naming till 02, whatever the technician changed in it to make it
// pass; TXK.cfg is never rewritten from it, nothing is issued or uploaded,
// and till 01's own file, put back, goes on with a day and a closing. A file
// from before the record is recorded once from TXK.cfg; a till moved on
// purpose (CajaAnterior) only with nothing owed, and the re-send of a day
// never sends the till's rows before the move as the new till's.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include "ComoFormulario.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaFuturaPrueba.h"
#include "VentaRapidaPrueba.h"
#include "app/frmPrincipal.h"
#include "core/ArchivoIni.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "sync/ReenvioDia.h"
#include "sync/Sincronizacion.h"
#include "till/AperturaCaja.h"

namespace {

const QDateTime kDia(QDate(2026, 12, 12), QTime(10, 30));

QString Base(EstacionPrueba& e) { return QDir(e.carpeta()).filePath("VelqaPos.db"); }
QString Aparte(EstacionPrueba& e, const QString& nombre) { return QDir(e.carpetaTrabajo()).filePath(nombre); }
QString Puerto(EstacionPrueba& e) { return Aparte(e, "principal.bin"); }

// The station's file and its mark (and a log, were one left), copied to
// `destino` ("VelqaPos.db-marca" becomes destino + "-marca"), or put back
// from there over what the folder holds.
const char* const kArchivos[] = {"", "-marca", "-wal"};
void Guardar(EstacionPrueba& e, const QString& destino) {
    for (const char* s : kArchivos) {
        QFile::remove(destino + s);
        if (QFile::exists(Base(e) + s)) QVERIFY(QFile::copy(Base(e) + s, destino + s));
    }
}
void Reponer(EstacionPrueba& e, const QString& origen) {
    for (const char* s : kArchivos) {
        QFile::remove(Base(e) + s);
        if (QFile::exists(origen + s)) QVERIFY(QFile::copy(origen + s, Base(e) + s));
    }
}

// The station's values a sale needs after the real start-up: the till's
// cashier, rates and printers (ventafutura::Valores, for till `caja`).
void Valores(EstacionPrueba& e, const QString& caja) {
    ventafutura::Valores(e, kDia);
    sCaja = caja;
}

// A quick cash boleta of one GASEOSA; its document.
Documento Boleta() {
    VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, 5.0}});
    Pago pago;
    pago.nEfectivoSoles = v.iTotalVenta;
    GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
    return GrabarComoFormulario(g) ? g.documento : Documento();
}

// "Reporte Z" on the main window, its modal windows answered.
void Cerrar() {
    frmPrincipal w;
    w.Form_Load();
    w.show();
    RespondedorCierre r;
    w.mnuOperaciones_Hijo_Click(8);
}

// What the head office holds, table by table, for comparing before and after.
QStringList Huella(EstacionPrueba& e) {
    QStringList r;
    for (const char* t : {"Operacion", "OperacionParalela", "Pagos", "Venta01", "CabeceraZ", "TCABECERAZ1"})
        r << QString("%1 %2").arg(t, Central(e, QString("SELECT COUNT(*) FROM %1").arg(t)).toString());
    return r;
}

// The head office's newest advance-sale invoice.
Documento UltimaFactura(EstacionPrueba& e) {
    const qint64 codigo = Central(e, "SELECT MAX(cCodVta) FROM Venta01").toLongLong();
    return Documento::DeFila(Central(e, "SELECT cSerieDoc FROM Venta01 WHERE cCodVta = ?", {codigo}),
                             Central(e, "SELECT NroDoc FROM Venta01 WHERE cCodVta = ?", {codigo}),
                             TipoDocumentoDe(Central(e, "SELECT TipoDoc FROM Venta01 WHERE cCodVta = ?", {codigo})));
}

// A statement on a file of the station that is not open as its database
// (a technician's tool on a copy).
void EnArchivo(const QString& archivo, const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tecnico");
        db.setDatabaseName(archivo);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase("tecnico");
}

// The station of till `caja` on `motor`, its day ready (ventafutura::
// PrepararDia), the main printer printing files; its database closed, the
// file kept aside as it came (a fresh file of this version, no till
// recorded) at `fresco`.
bool Preparar(EstacionPrueba& e, Motor motor, const QString& caja, const QString& fresco) {
    if (!e.CrearCentrales(motor)) return false;
    EscribirConfiguracion(e, caja, "01");
    EjecutarCentral(e, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
    if (!ventafutura::PrepararDia(e, 0)) return false;
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET sImpresora = 'TICKETERA', nFlagCortaPapel = 1");
    objDBAdmin.CerrarBD(cnnLocal);
    return QFile::copy(Base(e), fresco);
}

}  // namespace

class TestCajaArchivo : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    void archivoDeOtraCaja_data() { FilasMotores(); }
    void archivoDeOtraCaja() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        const QString fresco = Aparte(e, "fresco.db");
        QVERIFY(Preparar(e, motor, "02", fresco));

        // Till 02's day: two boletas and a payment on an invoice, nothing
        // closed nor delivered but what the head office takes first.
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     Valores(e, "02");
                     QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
                     sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
                     QVERIFY(Boleta().Numerado());
                     QVERIFY(Boleta().Numerado());
                     QVERIFY(ventafutura::Factura(kDia.date()));
                     QVERIFY(ventafutura::PagoEnEfectivo(UltimaFactura(e), kDia.date(), "4.00"));
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        const QString caja02 = Aparte(e, "caja02.db");
        Guardar(e, caja02);

        // Till 01 on the same head office, from a fresh file: its till
        // recorded once from TXK.cfg.
        Reponer(e, fresco);
        EscribirConfiguracion(e, "01", "01");
        e.mensajes.Limpiar();
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     QCOMPARE(e.Valor(cnnLocal, "SELECT cCajaCodi FROM CajaArchivo").toString(), QString("01"));
                     Valores(e, "01");
                     QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
                     sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
                     QCOMPARE(Boleta(), (Documento{TipoDocumento::Boleta, "001", 1}));
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        const QString caja01 = Aparte(e, "caja01.db");
        Guardar(e, caja01);

        // Till 02's file in till 01's folder, as copied, then as a
        // technician changes it to pass: its configuration's till set to 01;
        // and its record of the till taken away too (a file from before
        // the record). None starts; nothing is written, issued or sent.
        const QByteArray configuracion = Leer(e.archivoConfig());
        const QByteArray impreso = Leer(Puerto(e));
        const QStringList central = Huella(e);
        const QString cambiada = Aparte(e, "cambiada.db"), sinRegistro = Aparte(e, "sinregistro.db");
        QVERIFY(QFile::copy(caja02, cambiada) && QFile::copy(caja02 + "-marca", cambiada + "-marca"));
        EnArchivo(cambiada, "UPDATE CONFIGURACION SET Caja = '01'");
        QVERIFY(QFile::copy(cambiada, sinRegistro) && QFile::copy(cambiada + "-marca", sinRegistro + "-marca"));
        EnArchivo(sinRegistro, "DELETE FROM CajaArchivo");
        const struct {
            QString archivo;
            const char* donde;
        } copias[] = {
            {caja02, "su registro de caja"}, {cambiada, "su registro de caja"}, {sinRegistro, "su última operación"}};
        for (const auto& c : copias) {
            Reponer(e, c.archivo);
            const QByteArray archivo = Leer(Base(e));
            e.mensajes.Limpiar();
            QCOMPARE(Main(*qApp), 1);
            QCOMPARE(e.mensajes.mostrados.size(), 1);
            const QString texto = e.mensajes.mostrados[0].texto;
            QVERIFY2(texto.startsWith(QString::fromUtf8("La caja no se inició: la base de datos de esta caja es de "
                                                        "la caja 02, no de esta (la caja 01).")),
                     qPrintable(texto));
            QVERIFY2(texto.contains(QString::fromUtf8("(así consta en ") + QString::fromUtf8(c.donde) +
                                    QString::fromUtf8("), y TXK.cfg (clave Caja de la sección PARAMETROS) dice 01")),
                     qPrintable(texto));
            QVERIFY2(!texto.contains(e.carpeta()), qPrintable(texto));
            QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
            QVERIFY(Leer(Base(e)) == archivo);
            QVERIFY(Leer(e.archivoConfig()) == configuracion);
            QVERIFY(Leer(Puerto(e)) == impreso);
            QCOMPARE(Huella(e), central);
        }

        // Till 01's own file back: a day and a closing; nothing of till 02
        // reaches the head office as till 01's.
        Reponer(e, caja01);
        e.mensajes.Limpiar();
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     Valores(e, "01");
                     QCOMPARE(Boleta(), (Documento{TipoDocumento::Boleta, "001", 2}));
                     Cerrar();
                     QCOMPARE(Sincronizacion::PendientesCentral(), QString());
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QCOMPARE(Leer(e.archivoConfig()), configuracion);
        QCOMPARE(Central(e,
                         "SELECT COUNT(DISTINCT cDocSerie || '-' || cDocCodigo) FROM Operacion WHERE cCajaCodi = "
                         "'01' AND cDocCodigo IS NOT NULL")
                     .toInt(),
                 2);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '01' AND cDocSerie <> '001'").toInt(), 0);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM OperacionParalela WHERE cCajaCodi = '01'").toInt(), 0);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos WHERE cCodCaja = '01'").toInt(), 0);
    }

    // A till moved on purpose: till 02, closed and delivered, becomes till
    // 07 by TXK.cfg's CajaAnterior, once; with something owed it does not.
    // Its boletas take till 07's series; the re-send of the day sends only
    // what it sold as till 07.
    void cajaCambiadaAProposito() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite, "02", Aparte(e, "fresco.db")));
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     Valores(e, "02");
                     QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
                     sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
                     QVERIFY(Boleta().Numerado());
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        const QString caja02 = Aparte(e, "caja02.db");
        Guardar(e, caja02);
        auto aLaCaja07 = [&] {
            QString texto = QString::fromUtf8(Leer(e.archivoConfig()));
            texto.replace("Caja=02", "Caja=07\r\nCajaAnterior=02");
            e.EscribirConfig(texto);
        };

        // Open, its sale not closed: not moved, nothing changed.
        aLaCaja07();
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY2(e.mensajes.mostrados[0].texto.contains(QString::fromUtf8(
                     "TXK.cfg pide que la base de datos de la caja 02 pase a ser de la caja 07 (clave CajaAnterior), "
                     "pero la caja 02 está abierta.")),
                 qPrintable(e.mensajes.mostrados[0].texto));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base(e))));
        QCOMPARE(e.Valor(cnnLocal, "SELECT cCajaCodi FROM CajaArchivo").toString(), QString("02"));
        objDBAdmin.CerrarBD(cnnLocal);

        // Closed and delivered as till 02, then moved.
        QString texto = QString::fromUtf8(Leer(e.archivoConfig()));
        e.EscribirConfig(texto.replace("Caja=07\r\nCajaAnterior=02", "Caja=02"));
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     Valores(e, "02");
                     Cerrar();
                     QCOMPARE(Sincronizacion::PendientesCentral(), QString());
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        aLaCaja07();
        e.mensajes.Limpiar();
        Documento vendida;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     QCOMPARE(e.Valor(cnnLocal, "SELECT cCajaCodi || '<' || cCajaAnterior FROM CajaArchivo").toString(),
                              QString("07<02"));
                     QCOMPARE(e.Valor(cnnLocal, "SELECT Caja FROM CONFIGURACION").toString(), QString("07"));
                     Valores(e, "07");
                     QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
                     sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
                     vendida = Boleta();
                     const ReenvioDia::Resultado r = ReenvioDia::Reenviar(kDia.date(), "12/12/2026");
                     QCOMPARE(int(r.fin), int(ReenvioDia::Resultado::Fin::Enviado));
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        // Where a new series starts is the numbering's own rule.
        QVERIFY(vendida.Numerado());
        QCOMPARE(vendida.sSerie, QString("007"));
        QVERIFY2(e.mensajes.Textos().join("\n").contains(QString::fromUtf8(
                     "La base de datos de esta caja era de la caja 02: desde ahora es de la caja 07")),
                 qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "CajaAnterior"), QString());
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "Caja"), QString("07"));
        // At the head office, till 07 has the one boleta it sold; till 02's
        // stays till 02's, once.
        QCOMPARE(Central(e, "SELECT COUNT(DISTINCT nClaveEnvio) FROM Operacion WHERE cCajaCodi = '07'").toInt(), 1);
        QCOMPARE(Central(e, "SELECT COUNT(DISTINCT nClaveEnvio) FROM Operacion WHERE cCajaCodi = '02'").toInt(), 1);

        // Till 02's file as it was before the move (a copy) is another
        // till's file now: CajaAnterior did its work once.
        Reponer(e, caja02);
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        QVERIFY2(e.mensajes.Ultimo().startsWith(QString::fromUtf8(
                     "La caja no se inició: la base de datos de esta caja es de la caja 02, no de esta (la caja 07).")),
                 qPrintable(e.mensajes.Ultimo()));
    }
};

QTEST_MAIN(TestCajaArchivo)
#include "test_cajaarchivo.moc"
