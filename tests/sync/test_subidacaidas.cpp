// The upload of closed shifts cut short: stopped after each head-office
// commit, killed after each write, the customer database or the head office
// away; and its window, which waits for the cashier after errors.

#include <QTest>

#include "TurnoSubida.h"

using namespace subida;

class TestSubidaCaidas : public QObject {
    Q_OBJECT
private slots:
    // The upload stopped right after each head-office commit (before its
    // local marks) and run again: every row at the head office exactly once.
    void detenidaTrasCadaConfirmacion_data() { FilasMotores(); }
    void detenidaTrasCadaConfirmacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // Commits: the batch of tickets 1203 and 1204, the batch of operation
        // 7, the Z step.
        for (int parada = 1; parada <= 3; ++parada) {
            t.Reponer();
            int confirmaciones = 0;
            SubidaTurnos::UsarDetencion([&] { return ++confirmaciones == parada; });
            t.Correr();
            QVERIFY2(!t.vista.bExito, qPrintable(QString::number(parada)));
            QVERIFY(t.Local("SELECT dFechSincro FROM Sincronizacion").isNull());
            SubidaTurnos::UsarDetencion({});
            t.Correr();
            QVERIFY(t.vista.bExito);
            t.VerificarUnaVez();
            if (QTest::currentTestFailed()) qWarning("parada %d", parada);
        }
    }

    // The run killed right after each of its writes (any table, either
    // database, commits included; on PostgreSQL the staging table, its COPY
    // and the statements that take its rows over too) and run again: every
    // row at the head office exactly once, every local mark right.
    void subidaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = "005";
        bSincronizarMaestros = false;
        bOmitirZ1Servidor = false;
        Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
        SincronizarDatos(false);
    }

    void matadaTrasCadaEscritura_data() { FilasMotores(); }
    void matadaTrasCadaEscritura() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "subidaHija", [&](int) { t.Reponer(); },
            [&](int, Caida::Fin) {
                t.Correr();
                QVERIFY(t.vista.bExito);
                t.VerificarUnaVez();
            },
            {}, &muertes));
        QVERIFY(muertes > 20);
    }

    // A shift of two batches (a batch is marked here while the next one goes
    // to the head office), killed after each write: whatever the child
    // marked is at the head office, and the next run leaves there exactly
    // the station's rows, each once, all of them marked. On the SQLite head
    // office, whose batches are small enough for a kill at every write; the
    // order of the marks and the next batch is the same on both engines.
    void variosLotesMatadaTrasCadaEscritura() {
        Turno t;
        QVERIFY(t.Preparar(Motor::SQLite));
        const int lineas = SubidaTurnos::FilasPorLote(Motor::SQLite) + 2;
        t.AgregarLineas(lineas);
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "subidaHija", [&](int) { t.Reponer(); },
            [&](int n, Caida::Fin) {
                const QStringList marcadas = t.LineasMarcadas();
                const QStringList central = t.LineasEnCentral();
                const QSet<QString> enCentral(central.cbegin(), central.cend());
                for (const QString& m : marcadas) QVERIFY2(enCentral.contains(m), qPrintable(QString::number(n)));
                t.Correr();
                QVERIFY(t.vista.bExito);
                QCOMPARE(t.LineasMarcadas().size(), 3 + lineas);
                QCOMPARE(t.LineasEnCentral(), t.LineasMarcadas());
            },
            {}, &muertes));
        QVERIFY(muertes > 10);
    }

    // The window's own rules: the bar's steps stop at 100, partial progress
    // never reaches the next point, and the summary counts lines by their
    // first letter.
    void ventana() {
        frmUpdt w;
        QVERIFY(!w.cmdClose->isEnabled());
        QCOMPARE(w.lblEtiqueta->text(), QString("Por favor espere a que la sincronización termine..."));
        const int pasos[][2] = {{70, 70}, {15, 85}, {15, 100}, {5, 100}};
        for (const auto& p : pasos) {
            w.AumentaBarra(p[0]);
            QCOMPARE(w.prgBar->value(), p[1]);
        }
        frmUpdt v;
        v.AumentaBarra(70);
        v.AvanceParcial(1, 2, 15);
        QCOMPARE(v.prgBar->value(), 77);
        v.AvanceParcial(2, 2, 15);
        QCOMPARE(v.prgBar->value(), 84);
        v.AumentaBarra(15);
        QCOMPARE(v.prgBar->value(), 85);

        for (int i = 0; i < 12; ++i)
            v.InsertaLinea(i < 3    ? QString("No se pudo insertar %1").arg(i)
                           : i == 3 ? QString("no cuenta")
                                    : QString("Se %1").arg(i));
        v.Refrescar();
        QCOMPARE(v.lblEtiqueta->text(), QString("Se Sincronizaron 9 registros.\r\nHubieron 3 errores."));
        QVERIFY(v.cmdClose->isEnabled());
    }

    // A run that ends with errors keeps its window on screen, blocking the
    // station, until the cashier closes it.
    void errorEsperaAlCajero() {
        Turno t;
        QVERIFY(t.Preparar(Motor::SQLite));
        t.e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 2");
        Sincronizacion::UsarAlTerminar({});
        QString visto;
        bool modal = false;
        // The cashier clicks "&Cerrar" once it can be clicked.
        QTimer cajero;
        QObject::connect(&cajero, &QTimer::timeout, [&] {
            frmUpdt* w = frmUpdt::Actual();
            if (!w || !w->isVisible() || !w->cmdClose->isEnabled()) return;
            visto = w->lblEtiqueta->text();
            modal = w->isModal();
            cajero.stop();
            QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        });
        cajero.start(20);
        SincronizarDatos(false);
        QCOMPARE(visto, QString("Hubieron errores en la sincronización"));
        QVERIFY(modal);
        QVERIFY(!frmUpdt::Actual());
    }

    // The customer of each card is looked up on the kept customer
    // connection, which a server restart drops, before the run or between
    // its batches: it is opened again and every row goes with its customer.
    // A customer database that does not answer, from the start or from the
    // second batch on, fails the batch where it is met: nothing goes with a
    // guessed customer, nothing of it is marked, the cashier is told once;
    // the run after it answers sends the rest with its customers.
    void clientesDeLasTarjetas_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("caso");
        QTest::newRow("postgresql reiniciado") << int(Motor::PostgreSQL) << "reiniciado";
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const char* n = m == Motor::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s caido", n) << int(m) << "caido";
            QTest::addRow("%s caido entre lotes", n) << int(m) << "entre lotes";
        }
    }
    void clientesDeLasTarjetas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(QString, caso);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // Left open by a card look-up of the register, as a run finds it.
        QVERIFY(ClienteMantenida(false));
        auto clientesEnCentral = [&] {
            return t.e.Columna(t.central,
                               "SELECT 'T' || cCodiCLie || vDescClie FROM Operacion WHERE nTarjNumb <> '' UNION ALL "
                               "SELECT 'P' || cCodiCLie FROM OperacionParalela ORDER BY 1");
        };
        const QStringList todos{"P1", "T1PEREZ ANA", "T1PEREZ ANA"};

        if (caso == "reiniciado") {
            ServidorPrueba::Cortar(sConnectStringCliente, true);
            ServidorPrueba::Cortar(sConnectStringCliente, false);
            SubidaTurnos::UsarDetencion([] {
                ServidorPrueba::Cortar(sConnectStringCliente, true);
                ServidorPrueba::Cortar(sConnectStringCliente, false);
                return false;
            });
            t.Correr();
            QVERIFY(t.vista.bExito);
            t.VerificarUnaVez();
            QCOMPARE(clientesEnCentral(), todos);
            MostrarAvisosDebidos();
            QVERIFY2(t.e.mensajes.mostrados.isEmpty(), qPrintable(t.e.mensajes.Textos().join("\n")));
            return;
        }
        const bool entreLotes = caso == "entre lotes";
        if (entreLotes)
            SubidaTurnos::UsarDetencion([] {
                if (!ServidorCaido(BaseConexion::Clientes)) ServidorPrueba::Cortar(sConnectStringCliente, true);
                return false;
            });
        else ServidorPrueba::Cortar(sConnectStringCliente, true);
        t.Correr();
        SubidaTurnos::UsarDetencion({});
        QVERIFY(t.vista.terminada && !t.vista.bExito);
        QVERIFY(t.vista.Textos().contains(
            QString::fromUtf8("No se pudo leer los clientes de las tarjetas en la Base de Datos Cliente: las filas ") +
            (entreLotes ? "de Operación Paralela" : "de Operación") +
            QString::fromUtf8(" quedan pendientes de envío y se enviarán en la próxima sincronización.")));
        MostrarAvisosDebidos();
        // The run's last line names what stays owed and the server it waits
        // for: the customer database, not the head office, which answered.
        QVERIFY2(t.vista.Textos().last().startsWith(QString::fromUtf8("No se enviaron a la central: ")) &&
                     t.vista.Textos().last().endsWith(QString::fromUtf8(
                         "Se enviarán en la próxima sincronización o cierre de caja con la Base de Datos Cliente "
                         "disponible.")),
                 qPrintable(t.vista.Textos().last()));
        QCOMPARE(t.e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se "
                                               "guardaran temporalmente hasta que se restablesca la conexión.")});
        QCOMPARE(clientesEnCentral(), entreLotes ? (QStringList{"T1PEREZ ANA", "T1PEREZ ANA"}) : QStringList());
        QCOMPARE(t.Flags(), entreLotes ? (QStringList{"1", "1", "0", "1", "0"}) : QStringList(5, "0"));
        QCOMPARE(t.Local("SELECT COUNT(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1'").toInt(), 0);

        ServidorPrueba::Cortar(sConnectStringCliente, false);
        UsarPausaReintento(0);
        t.e.mensajes.Limpiar();
        t.Correr();
        QVERIFY(t.vista.bExito);
        t.VerificarUnaVez();
        QCOMPARE(clientesEnCentral(), todos);
        MostrarAvisosDebidos();
        QCOMPARE(t.e.mensajes.Textos(), QStringList{QString::fromUtf8(kVueltaClientes)});
    }

    // Head office unreachable: no window, nothing changed, one notice for
    // the form, naming its engine, what stays owed and when it goes; each
    // run after it in the same outage answers too, that it still does not
    // answer and what stays owed (its mark in the main window stays). The
    // outage keeper owes nothing besides.
    void centralInaccesible() {
        Turno t;
        QVERIFY(t.Preparar(Motor::SQLite));
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, t.e.carpeta());
        Desenlace d = SincronizarDatos(false);
        QVERIFY(!t.vista.terminada);
        QVERIFY(!d.Grabado());
        QCOMPARE(d.avisos.size(), 1);
        const QString debido = Sincronizacion::TextoPendientesCentral();
        QVERIFY2(debido.startsWith(QString::fromUtf8("Quedan pendientes de envío a la central: 2 tickets")),
                 qPrintable(debido));
        QVERIFY(d.Texto().startsWith("No se pudo conectar a la BD de Logistica en SQLITE."));
        QVERIFY(d.Texto().endsWith("\n" + debido));
        UsarPausaReintento(0);
        for (int vez = 0; vez < 3; ++vez) {
            d = SincronizarDatos(false);
            QCOMPARE(d.Texto(), QString::fromUtf8("La central sigue sin responder.\n") + debido);
        }
        MostrarAvisosDebidos();
        QVERIFY(t.e.mensajes.mostrados.isEmpty());
        QVERIFY(ServidorCaido(BaseConexion::Central));
        QCOMPARE(t.Flags(), QStringList(5, "0"));
    }
};

QTEST_MAIN(TestSubidaCaidas)
#include "test_subidacaidas.moc"
