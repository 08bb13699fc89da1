// A whole day of a till with the head office away from the opening to the
// closing: quick and full sales (cash, card voucher, factura, loyalty card),
// a void, a withdrawal, an advance-sale invoice refused (the head office
// writes it first), the closing on the main window. "Sincronizar Datos" and
// the day's re-send while it is still away answer each time with what stays
// owed. The head office comes back, one synchronisation (or the day's
// re-send, then one) runs: per till and day the head office holds exactly
// the station's books (every ticket line, the Z1 quantities, the advance-sale
// operations, the closing summary) and the customer database the points; a
// second synchronisation changes nothing. The same day killed after each
// write of the closing and of the upload ends with the same books. On
// PostgreSQL the head office runs on UTC and the station on America/Lima: a
// 20:30 sale is 20:30 there and in that day's Z1.

#include <QTest>

#include "DiaSinCentral.h"

using namespace dia;

class TestDia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RelojDeLima(); }
    void cleanup() { Limpiar(); }

    void diaSinCentral_data() { FilasMotores(); }
    void diaSinCentral() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.Vender();
        if (QTest::currentTestFailed()) return;

        // The closing finishes without the head office: both reports printed
        // from the station's own rows, the till closed, its one last message
        // naming what stays owed (never "all closed").
        d.e.mensajes.Limpiar();
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt(), 0);
        QVERIFY(Leer(Archivo(d.e, "alterna.bin")).contains("Rep. Z1: 000001"));
        QVERIFY(Leer(Archivo(d.e, "principal.bin")).contains("Rep. Z: 000001"));
        const QStringList textos = d.e.mensajes.Textos();
        QVERIFY2(!textos.contains("Se han cerrado todas las operaciones."), qPrintable(textos.join("|")));
        const QStringList central = textos.filter("Quedan pendientes de envío a la central");
        QCOMPARE(central.size(), 1);
        QCOMPARE(central[0], textos.last());
        QVERIFY2(central[0].startsWith("Se cerraron las operaciones del turno, pero la central sigue sin responder. "),
                 qPrintable(central[0]));
        QVERIFY(central[0].contains("tickets") && central[0].contains("1 resumen de cierre") &&
                central[0].contains("1 detalle Z1"));
        QVERIFY(!textos.join("|").contains("SELECT"));

        // "Sincronizar Datos" twice, the head office still away: each run
        // answers in one box that it still does not answer, what stays owed
        // and when it goes; nothing is sent.
        const QString debido = Sincronizacion::TextoPendientesCentral();
        QVERIFY2(debido.contains("1 resumen de cierre") && debido.contains("1 detalle Z1") &&
                     debido.endsWith("con la central disponible."),
                 qPrintable(debido));
        for (int vez = 0; vez < 2; ++vez) {
            {
                frmPrincipal w;
                w.Form_Load();
                d.e.mensajes.Limpiar();
                d.e.mensajes.respuestas.enqueue(Respuesta::No);  // without the master tables
                w.mnu_sincronizar->trigger();
            }
            QCOMPARE(d.e.mensajes.Textos(),
                     (QStringList{QString::fromUtf8("¿Desea Sincronizar también las tablas maestras?"),
                                  QString::fromUtf8("La central sigue sin responder.\n") + debido}));
        }
        QCOMPARE(Sincronizacion::TextoPendientesCentral(), debido);
        // The day's re-send, the head office still away: nothing asked or
        // sent, that it still does not answer, and the closing's papers owed
        // with when they go.
        ReenviarHoy(d.e);
        d.e.mensajes.entradas.clear();
        QCOMPARE(d.e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se puede reenviar un día de la caja ") + sCaja +
                             QString::fromUtf8(": no se envió nada; vuelva a intentarlo cuando la central responda.\n"
                                               "La central sigue sin responder.\nQuedan pendientes de envío a la "
                                               "central 1 resumen de cierre y 1 detalle Z1: se enviarán en la "
                                               "próxima sincronización o cierre de caja con la central disponible.")});

        // The head office back: one synchronisation delivers all of it.
        d.CentralDeVuelta();
        bSincronizarMaestros = true;
        bOmitirZ1Servidor = false;
        SincronizarDatos(false);
        d.LibrosIguales();
        // The evening's sales are the evening's at the head office too.
        QCOMPARE(d.e.Columna(cnnLocal, "SELECT DISTINCT substr(dOperFech, 1, 16) FROM Operacion WHERE cProdCode <> 0"),
                 QStringList{"2026-12-12 20:30"});

        // A second synchronisation changes nothing.
        const QStringList antes = d.LineasCentrales();
        const QStringList z1 = d.Z1Central();
        SincronizarDatos(false);
        QCOMPARE(d.LineasCentrales(), antes);
        QCOMPARE(d.Z1Central(), z1);
        d.LibrosIguales();
    }

    // The same day closed without the head office, which comes back: the
    // day's re-send delivers the day and the closing's summary and Z1 detail
    // it left owed, says so, then tells the head office is back; nothing of
    // the closing is owed after it, and the synchronisation that follows
    // leaves both ends' books equal.
    void reenvioTrasCierreSinCentral_data() { FilasMotores(); }
    void reenvioTrasCierreSinCentral() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.Vender();
        if (QTest::currentTestFailed()) return;
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1 WHERE cSincroFlag = 0").toInt(), 1);
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0").toInt(), 1);

        d.CentralDeVuelta();
        ReenviarHoy(d.e);
        const QStringList textos = d.e.mensajes.Textos();
        QCOMPARE(textos.size(), 2);
        QVERIFY2(textos[0].startsWith(QString::fromUtf8("Proceso Terminado. Caja:05;Fecha:12/12/2026;\nSe enviaron ")),
                 qPrintable(textos[0]));
        QVERIFY2(textos[0].endsWith(QString::fromUtf8(
                     "\nSe enviaron también 1 resumen de cierre y 1 detalle Z1 que estaban pendientes.")),
                 qPrintable(textos[0]));
        QCOMPARE(textos[1], QString::fromUtf8(kVueltaCentral));
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1 WHERE cSincroFlag = 0").toInt(), 0);
        QCOMPARE(d.Z1Central(), d.Z1Local());
        QCOMPARE(
            Central(d.e, "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCajaCodi = ? AND nidEstado = -1", {sCaja}).toInt(),
            0);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toInt(), 1);
        const QString debido = Sincronizacion::PendientesCentral();
        QVERIFY2(!debido.contains("resumen") && !debido.contains("Z1"), qPrintable(debido));

        SincronizarDatos(false);
        d.LibrosIguales();
    }

    // The day's closing and the upload that follows it, killed right after
    // each of their writes (the closing with the head office away, the
    // upload with it back); the station started again, its closing resumed
    // and synchronised: the same books at both ends, nothing doubled.
    void cierreYSubidaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores(e);
        const QString central = sConnectStringLogistica;
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpetaTrabajo());
        Cerrar();
        sConnectStringLogistica = central;
        SincronizarDatos(false);
    }

    void diaCortado() {
        // The day is recorded once; each run starts from a copy of its files.
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        d.Vender();
        d.CentralDeVuelta();
        const QDir carpeta(d.e.carpeta());
        const QStringList archivos{"VelqaPos.db", "Logistica.db", "Cliente.db"};
        // Every connection closed: each file then holds all its commits
        // (the central and customer files keep a write-ahead log).
        objDBAdmin.CerrarBD(cnnLocal);
        objDBAdmin.CerrarBD(cnnLogistica);
        CerrarBDCliente();
        QVERIFY(carpeta.mkpath("dia"));
        for (const QString& a : archivos) QVERIFY(QFile::copy(carpeta.filePath(a), carpeta.filePath("dia/" + a)));
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "cierreYSubidaHija",
            [&](int) {
                objDBAdmin.CerrarBD(cnnLocal);
                objDBAdmin.CerrarBD(cnnLogistica);
                CerrarBDCliente();
                for (const QString& a : archivos) {
                    // A killed run's log beside a file would be played into the copy.
                    for (const char* resto : {"", "-wal", "-shm", "-journal"})
                        QFile::remove(carpeta.filePath(a + resto));
                    QVERIFY(QFile::copy(carpeta.filePath("dia/" + a), carpeta.filePath(a)));
                }
                QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
            },
            [&](int, Caida::Fin) {
                Valores(d.e);
                d.CentralDeVuelta();
                if (d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt() != 6) Cerrar();
                SincronizarDatos(false);
                d.LibrosIguales();
                QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
                QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1").toInt(), 1);
                objDBAdmin.CerrarBD(cnnLogistica);
            },
            {}, &muertes));
        QVERIFY2(muertes > 30, qPrintable(QString::number(muertes)));
        qInfo("muertes: %d", muertes);
    }

    // The child: a payment on account of 100.00, killed after the write the
    // parent names.
    void pagoMuertoHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores(e);
        QVERIFY(PagoEnEfectivo(e, "100"));
    }

    // A payment killed right after the head office committed it (its
    // station's part left pending), the station started again while the head
    // office goes away between its numbering check and its completion of
    // pending documents, then the day goes on and the Venta Futura screen is
    // never opened: sales, a closing with the head office still away, the
    // head office back and one synchronisation, then payments, notes and a
    // closing with it up. The synchronisation finishes the document and
    // every advance-sale operation is at the head office by then; the head
    // office's Z1 agrees with its own lines; each closing's words are true
    // (what stays owed named while anything is, "all closed" only after).
    void pendienteSinVentaFutura_data() { FilasMotores(); }
    void pendienteSinVentaFutura() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<Dia> d;
        // A station with its till open and the invoice to pay, the payment
        // killed after its nth write; true when the head office holds it.
        auto matar = [&](int n) {
            d.reset();
            d = std::make_unique<Dia>();
            if (!d->Preparar(motor)) return false;
            d->CentralDeVuelta();
            AperturarCaja(Soles::Centimos(10000), Dolares());
            FacturaCentral(d->e);
            Valores(d->e);
            Caida::Fin fin;
            if (!Caida::Ejecutar("pagoMuertoHija", n, &fin)) return true;
            return fin == Caida::Fin::Terminada || Central(d->e, "SELECT COUNT(*) FROM Pagos").toInt() > 0;
        };
        // The first write after which the head office holds the payment: its
        // commit.
        int desde = 1, hasta = 64;
        while (desde < hasta) {
            const int medio = (desde + hasta) / 2;
            if (matar(medio)) hasta = medio;
            else desde = medio + 1;
        }
        QVERIFY(matar(desde));
        if (QTest::currentTestFailed()) return;
        Valores(d->e);
        QCOMPARE(Central(d->e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);
        QVERIFY(Leer(Archivo(d->e, "alterna.bin")).isEmpty());

        // Started again: the numbering checked with the head office, which
        // then goes away; the start-up's completion meets it away and tells
        // it, and its synchronisation answers that it still does not answer,
        // naming the document among what stays owed.
        Arrancar();
        d->CentralCaida();
        d->e.mensajes.Limpiar();
        CompletarPendientesVentaFutura();
        Mostrar(SincronizarInicio());
        QCOMPARE(d->e.mensajes.mostrados.size(), 2);
        QVERIFY2(d->e.mensajes.mostrados[0].texto.startsWith("No se pudo conectar a la BD de Logistica"),
                 qPrintable(d->e.mensajes.mostrados[0].texto));
        QCOMPARE(d->e.mensajes.Ultimo(),
                 QString::fromUtf8("La central sigue sin responder.\nQuedan pendientes de envío a la central: 1 "
                                   "documento de venta futura por completar. Se enviarán en la próxima "
                                   "sincronización o cierre de caja con la central disponible."));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);

        // Sales, and the closing with the head office still away: its one
        // closing box names what stays owed, the document among it.
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 2, 5.0}}));
        QVERIFY(VentaRapidaDe(VentaCash, "", {{102, 3, 2.0}}));
        d->e.mensajes.Limpiar();
        Cerrar();
        QCOMPARE(d->e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QStringList textos = d->e.mensajes.Textos();
        QVERIFY2(!textos.contains("Se han cerrado todas las operaciones."), qPrintable(textos.join("|")));
        QStringList palabras = textos.filter("Se cerraron las operaciones del turno");
        QCOMPARE(palabras.size(), 1);
        QCOMPARE(palabras[0], QString::fromUtf8("Se cerraron las operaciones del turno, pero la central sigue sin "
                                                "responder. Quedan pendientes de envío a la central: 1 documento de "
                                                "venta futura por completar, 2 tickets, 1 operación de venta futura, "
                                                "1 resumen de cierre y 1 detalle Z1. Se enviarán en la próxima "
                                                "sincronización o cierre de caja con la central disponible."));
        QCOMPARE(textos.filter("No se pudo conectar a la BD de Logistica").size(), 0);

        // The head office back, and one synchronisation: the document is
        // finished (its ticket printed once, its operation as the head office
        // numbered it) and everything goes.
        UsarPausaReintento(0);
        d->CentralDeVuelta();
        d->e.mensajes.Limpiar();
        QStringList lineas;
        Sincronizacion::UsarAlTerminar([&lineas](frmUpdt& w, bool) {
            for (int i = 0; i < w.lstLog->count(); ++i) lineas << w.lstLog->item(i)->text();
        });
        // (The upload alone: this head office has no masters to copy.)
        auto subir = [] {
            bSincronizarMaestros = false;
            return SincronizarDatos(false).Grabado();
        };
        QVERIFY(subir());
        QVERIFY2(lineas.contains(QString::fromUtf8("Se completó la grabación del documento pendiente PADE "
                                                   "PA1-000001.")),
                 qPrintable(lineas.join("|")));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        QCOMPARE(QString::fromLatin1(Leer(Archivo(d->e, "alterna.bin"))).count("TK NRO: PA1-000001"), 1);
        d->ParalelasIguales();

        // Another period with the head office up, still without the Venta
        // Futura screen: payments, consumption notes, sales; the closing
        // delivers all of it and says so.
        d->e.reloj.ahora = kNoche.addSecs(600);
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        Valores(d->e);
        QVERIFY(PagoEnEfectivo(d->e, "30"));
        QVERIFY(NotaConsumo(2));
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        QVERIFY(PagoEnEfectivo(d->e, "20"));
        QVERIFY(NotaConsumo(1));
        QVERIFY(subir());  // the open period is owed to nobody yet
        // A payment whose station's mark fails after the head office
        // committed it: pending; the closing finishes it before it counts
        // the period.
        d->e.Ejecutar(cnnLocal,
                      "CREATE TRIGGER falla_completo BEFORE UPDATE ON GrabacionCentral WHEN NEW.cEstado = 'C' "
                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        QVERIFY(PagoEnEfectivo(d->e, "25"));
        d->e.Ejecutar(cnnLocal, "DROP TRIGGER falla_completo");
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);
        d->e.mensajes.Limpiar();
        Cerrar();
        textos = d->e.mensajes.Textos();
        QVERIFY2(textos.contains(QString::fromUtf8("Se completó la grabación del documento pendiente PADE "
                                                   "PA1-000004.")),
                 qPrintable(textos.join("|")));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        // The Z1 counted it as the head office holds it.
        QVERIFY(Papel(d->e, "alterna.bin", "Rep. Z1: 000002").contains("*75.00"));
        QVERIFY2(textos.contains("Se han cerrado todas las operaciones."), qPrintable(textos.join("|")));
        QVERIFY2(textos.filter("Quedan pendientes").isEmpty(), qPrintable(textos.join("|")));
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        d->ParalelasIguales();
        QCOMPARE(d->Z1Central(), d->Z1Local());
        // The head office's Z1 against its own lines: a line of 101 in each
        // period's sales and 2 + 1 consumed by the notes; a line of 102.
        const QStringList vendido = d->VendidoCentral();
        const int z1 = int(vendido.indexOf("Z1"));
        QCOMPARE(vendido.mid(z1 + 1), vendido.mid(0, z1));
        QCOMPARE(vendido.mid(0, z1), (QStringList{"101|5", "102|1"}));
        QCOMPARE(d->LineasCentrales(), d->LineasLocales());
    }
};

QTEST_MAIN(TestDia)
#include "test_dia.moc"
