// The upload of closed shifts: what goes to the head office and in which
// forms, under which keys, in batches, refused rows retried, a closing under
// way or already delivered, on both engines.

#include <QTest>

#include "TurnoSubida.h"

using namespace subida;

class TestSubida : public QObject {
    Q_OBJECT
private slots:
    // A closed shift goes up whole, in the head office's forms, and the window
    // follows it: 70, 85 after the summary, 100 after the upload.
    void turnoCerradoCompleto_data() { FilasMotores(); }
    void turnoCerradoCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.Correr();

        QVERIFY(t.vista.terminada && t.vista.bExito);
        // One line per batch sent (it counts for its rows in the summary),
        // one of its own for a batch of one row.
        const QStringList esperadas{"Sincronizando Operaciones",
                                    "Se insertaron en el Servidor 3 Operaciones (códigos 1 a 4)",
                                    "Sincronizando Operaciones Paralelas",
                                    "Se insertó en el Servidor la Operación Paralela de código: 7",
                                    "Sincronizando los Z",
                                    "Registrando procesamiento de movimientos de ventas",
                                    "Depurando transacciones Historicas",
                                    "Eliminando operaciones Históricas"};
        QCOMPARE(t.vista.Textos(), esperadas);
        QCOMPARE(t.vista.BarraEn("Sincronizando Operaciones"), 70);
        QCOMPARE(t.vista.BarraEn("Sincronizando Operaciones Paralelas"), 85);
        QCOMPARE(t.vista.BarraEn("Registrando procesamiento de movimientos de ventas"), 100);
        QCOMPARE(t.vista.barra, 100);
        QCOMPARE(t.vista.Label1, QString("La Sincronización ha finalizado"));
        QCOMPARE(t.vista.lblEtiqueta, QString("Se Sincronizaron 10 registros.\r\nHubieron 0 errores."));
        // No master data copied: the clock of the last copy stays (none).
        QVERIFY(t.Local("SELECT dFechSincro FROM Sincronizacion").isNull());

        // Ticket lines in the head office's forms, under the till's keys.
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(t.central, "SELECT * FROM Operacion ORDER BY cOperIdCaja", rs));
        QCOMPARE(rs.RecordCount(), 3);
        QCOMPARE(rs["cOperID"].toInt(), 1);
        QCOMPARE(rs["cProdCode"].toInt(), 57);
        QCOMPARE(rs["cDocCodigo"].toInt(), 1234);
        QCOMPARE(rs["cCajaCodi"].toString(), QString("005"));
        QCOMPARE(rs["cFlagSincronizacion"].toString(), QString("0"));
        QCOMPARE(rs["cCodiCLie"].toString(), QString("1"));
        QCOMPARE(rs["vDescClie"].toString(), QString("PEREZ ANA"));
        QCOMPARE(rs["iTipoCliente"].toInt(), 1);
        QCOMPARE(LeerFechaBD(rs["dOperFech"]), QDateTime(QDate(2026, 12, 12), QTime(9, 15)));
        rs.MoveNext();
        QCOMPARE(rs["nServicio"].toDouble(), 0.0);  // empty goes as 0
        rs.MoveNext();
        QCOMPARE(rs["cUserDesc"].toString(), QString("o'brien"));
        QCOMPARE(rs["vDescClie"].toString(), QString("Público en General"));
        QCOMPARE(rs["cOperID"].toInt(), 3);

        QVERIFY(objDBAdmin.EjecutarConsulta(t.central, "SELECT * FROM OperacionParalela", rs));
        QCOMPARE(rs["cOperCode"].toInt(), 7);
        QCOMPARE(rs["sGlosa"].toString(), QString("PAGO 'A CUENTA'"));
        QCOMPARE(rs["cOperCodeAnul"].toInt(), 0);
        QCOMPARE(rs["cDocCodigo"].toInt(), 55);
        QCOMPARE(rs["cCodiCLie"].toString(), QString("1"));  // the card's one branch
        QCOMPARE(t.e.Columna(t.central,
                             "SELECT nServicio || '/' || nItem FROM OperacionParalelaProducto "
                             "ORDER BY cProdCode"),
                 motor == Motor::SQLite ? (QStringList{"0/1", "0/0"}) : (QStringList{"0.00/1", "0.00/0"}));

        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));  // payment and open lines stay
        QCOMPARE(t.Local("SELECT COUNT(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1'").toInt(), 1);
        QVERIFY(t.Central("SELECT obs FROM CabeceraZ WHERE IdZ = 1 AND Caja = '005'").isNull());
        QCOMPARE(t.Central("SELECT CodigoRep FROM CabeceraZ").toString(), QString("Código Rep. Z1: 000001"));
        QCOMPARE(t.e.Columna(t.central, "SELECT DscProd FROM DetalleZ ORDER BY nItem"),
                 (QStringList{"GASEOSA", "AGUA"}));

        // The run's Z1 header and the till's synchronisation record. The
        // lines' quantities reach the Z1 detail with their closing's own
        // detail: the upload adds no detail rows (they would count twice).
        QCOMPARE(t.Central("SELECT nidEstado FROM TCABECERAZ1").toInt(), -2);
        QCOMPARE(sIdZ1, t.Central("SELECT nidZ1 FROM TCABECERAZ1").toString());
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TDETALLEZ1").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TSINCRONIZACION WHERE cCajaCodi = '005'").toInt(), 1);
        // Each row under the key it got when it was recorded.
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion o WHERE nClaveEnvio IS NOT NULL").toInt(), 3);
        QCOMPARE(t.e.Columna(t.central, "SELECT nClaveEnvio FROM Operacion ORDER BY cOperIdCaja"),
                 t.e.Columna(cnnLocal,
                             "SELECT nClaveEnvio FROM Operacion WHERE cFlagSincronizacion = '1' "
                             "ORDER BY cOperID"));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalelaProducto p JOIN OperacionParalela o "
                           "ON o.cCajaCodi = p.cCajaCodi AND o.nClaveEnvio = p.nClaveEnvio")
                     .toInt(),
                 2);

        // A second run finds nothing left to send.
        t.Correr();
        QVERIFY(t.vista.bExito);
        t.VerificarUnaVez();
        QCOMPARE(t.vista.BarraEn("Registrando procesamiento de movimientos de ventas"), 100);
    }

    // Tickets go up in batches: one ticket the head office refuses (a card
    // number too long for its column) sends the batch again ticket by
    // ticket, so the other ticket still goes and only the refused one waits.
    void loteConUnTicketRechazado() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        Turno t;
        QVERIFY(t.Preparar(Motor::PostgreSQL));
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET nTarjNumb = ? WHERE cOperCode = 1204", {QString(25, QChar('9'))});
        t.Correr();
        const QStringList textos = t.vista.Textos();
        QVERIFY(textos.contains("Se insertaron en el Servidor 2 Operaciones (códigos 1 a 2)"));
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 4"));
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "0", "0"}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 2);
        // The refused ticket stays owed on its own: the next run sends it
        // whatever happened to its closing's summary.
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET nTarjNumb = '' WHERE cOperCode = 1204");
        t.Correr();
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
    }

    // A document the head office registered already is only marked here,
    // every line of it; the others go.
    void documentoRegistrado_data() { FilasMotores(); }
    void documentoRegistrado() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(t.central, "INSERT INTO Cuentacte (cSerieDoc, cNroDoc, cCodCaja) VALUES ('B01', '001234', '005')");
        t.e.Ejecutar(t.central, "INSERT INTO Cuentacte (cSerieDoc, cNroDoc, cCodCaja) VALUES ('P01', '000055', '005')");
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperIdCaja FROM Operacion"), QStringList{"4"});
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "1", "1", "0"}));
        QCOMPARE(t.Local("SELECT cFlagSincronizacion FROM OperacionParalela WHERE cOperCode = 7").toString(),
                 QString("1"));
        QVERIFY(t.LogErrores().contains("El documento B01-001234 ya existe en la base de datos."));
        QVERIFY(t.LogErrores().contains("El documento P01-000055 ya existe en la base de datos."));
        QVERIFY(!t.vista.Textos().join('\n').contains("1234"));
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
    }

    // A document recorded here and still waiting for the head office holds
    // back only the advance-sale operations it wrote (the head office may
    // refuse it and they be taken back here): every other one goes, and the
    // run says what stays owed and when it goes. The run first finishes what
    // is pending (the hook the program sets): a document finished there lets
    // its operations go in the same run. One pending from a version before
    // the list of its operations holds back all of them.
    void documentoPendienteRetieneSusParalelas_data() { FilasMotores(); }
    void documentoPendienteRetieneSusParalelas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // Another closed payment, 10, of no pending document.
        t.e.Ejecutar(cnnLocal,
                     "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nMoneda, nMontoSoles, cEstado, "
                     "cCajaCodi, cUserDesc, cOperCodeRela, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo) "
                     "VALUES (10, 22, '2026-12-12 09:40:00', 1, 20, '1', '099', 'ana', 0, 0, '12', 'P01', 58)");
        t.e.Ejecutar(cnnLocal,
                     "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, cEstado, sDescripcion, "
                     "sOperaciones) VALUES (1, '005', 'PAGO', '{}', 'P', 'PADE P01-000055', '[7]')");
        // The head office cannot take it now.
        int llamadas = 0;
        Sincronizacion::UsarDocumentosPendientes([&](const Sincronizacion::LineaDocumento& linea) {
            ++llamadas;
            linea("No se pudo completar en la central el documento pendiente PADE P01-000055: prueba.", false);
            return 0;
        });
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(llamadas, 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperCode FROM OperacionParalela"), QStringList{"10"});
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 0);
        QCOMPARE(
            t.Local("SELECT COALESCE(cFlagSincronizacion, '0') FROM OperacionParalela WHERE cOperCode = 7").toString(),
            QString("0"));
        const QStringList textos = t.vista.Textos();
        QVERIFY(textos.indexOf("No se pudo completar en la central el documento pendiente PADE P01-000055: prueba.") <
                textos.indexOf("Sincronizando Operaciones"));
        QCOMPARE(textos.last(), QString::fromUtf8("No se enviaron a la central: 1 documento de venta futura por "
                                                  "completar y 1 operación de venta futura. Se enviarán en la próxima "
                                                  "sincronización o cierre de caja con la central disponible."));

        // A document of an older version, pending too: nothing goes.
        t.e.Ejecutar(cnnLocal,
                     "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, cEstado) "
                     "VALUES (2, '005', 'PAGO', '{}', 'P')");
        t.e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cFlagSincronizacion = NULL WHERE cOperCode = 10");
        t.e.Ejecutar(t.central, "DELETE FROM OperacionParalela");
        t.Correr();
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        t.e.Ejecutar(cnnLocal, "DELETE FROM GrabacionCentral WHERE nCodigo = 2");

        // Finished by the run itself: its operation goes in the same run, and
        // nothing is left owed.
        Sincronizacion::UsarDocumentosPendientes([&](const Sincronizacion::LineaDocumento& linea) {
            t.e.Ejecutar(cnnLocal, "UPDATE GrabacionCentral SET cEstado = 'C'");
            linea("Se completó la grabación del documento pendiente PADE P01-000055.", true);
            return 1;
        });
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"7", "10"}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 2);
        QVERIFY(t.vista.Textos().contains("Se completó la grabación del documento pendiente PADE P01-000055."));
        QVERIFY(t.vista.Textos().filter("No se enviaron").isEmpty());
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
    }

    // A closing under way refuses the upload: the Z1 header is opened (unless
    // the closing's own run), nothing is sent, the date stays.
    void cierreEnCurso_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("omitir");
        QTest::newRow("sqlite-3") << int(Motor::SQLite) << 3 << false;
        QTest::newRow("sqlite-1-omitir") << int(Motor::SQLite) << 1 << true;
        QTest::newRow("postgresql-5") << int(Motor::PostgreSQL) << 5 << false;
    }
    void cierreEnCurso() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, estado);
        QFETCH(bool, omitir);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {estado});
        t.e.Ejecutar(cnnLocal, "UPDATE Sincronizacion SET dFechSincro = '2026-01-02'");
        bOmitirZ1Servidor = omitir;
        t.Correr();
        QVERIFY(t.vista.terminada && !t.vista.bExito);
        QCOMPARE(t.vista.lblEtiqueta, QString("Hubieron errores en la sincronización"));
        QCOMPARE(t.vista.Label1, QString("Sincronización en progreso"));
        QCOMPARE(t.vista.Textos(),
                 (QStringList{"Sincronizando Operaciones",
                              QString::fromUtf8("No se enviaron a la central: 2 tickets, 1 operación de venta futura y "
                                                "1 resumen de cierre. Se enviarán en la próxima sincronización o "
                                                "cierre de caja con la central disponible.")}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), omitir ? 0 : 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TSINCRONIZACION").toInt(), 0);
        QCOMPARE(t.Flags(), QStringList(5, "0"));
        QCOMPARE(t.Local("SELECT dFechSincro FROM Sincronizacion").toString(), QString("2026-01-02"));
    }

    // A summary the head office has already gets its note and no detail;
    // the closing's own run writes no Z1 rows but records the run; the
    // shift change's run opens its header.
    void zYaRegistradoYCierre_data() { FilasMotores(); }
    void zYaRegistradoYCierre() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(t.central, "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep) VALUES (1, '005', 'OTRO')");
        t.e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 6");
        Sincronizacion::UsarAlTerminar([&](frmUpdt&, bool bExito) {
            t.vista.bExito = bExito;
            QVERIFY(!bSincronizarMaestros);
            QVERIFY(bOmitirZ1Servidor);
        });
        SincronizarCierreCaja();
        QVERIFY(t.vista.bExito);
        QVERIFY(bSincronizarMaestros);
        QVERIFY(!bOmitirZ1Servidor);
        QCOMPARE(t.Central("SELECT obs FROM CabeceraZ").toString(), QString("Ya existe registro"));
        QCOMPARE(t.Central("SELECT CodigoRep FROM CabeceraZ").toString(), QString("OTRO"));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM DetalleZ").toInt(), 0);
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
        QCOMPARE(t.Local("SELECT MIN(bFlagSincro) FROM DetalleZ").toInt(), 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TDETALLEZ1").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TSINCRONIZACION").toInt(), 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);

        // The shift change's run: no master data, its own Z1 header.
        Sincronizacion::UsarAlTerminar([&](frmUpdt&, bool bExito) {
            t.vista.bExito = bExito;
            QVERIFY(!bSincronizarMaestros);
            QVERIFY(!bOmitirZ1Servidor);
        });
        bOmitirZ1Servidor = true;
        SincronizarCambioTurno();
        QVERIFY(t.vista.bExito);
        QVERIFY(bSincronizarMaestros);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
    }

    // Rows the head office refuses stay unsent with a window line and go
    // with a later run; a refused summary detail rolls back the whole Z
    // step. The next run sends exactly what was left.
    void rechazosYReintento_data() { FilasMotores(); }
    void rechazosYReintento() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(t.central, "ALTER TABLE Operacion RENAME COLUMN iTipoCliente TO iTipoAparte");
        t.Correr();
        QVERIFY(t.vista.bExito);
        const QStringList textos = t.vista.Textos();
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 1"));
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 2"));
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 4"));
        QVERIFY(textos.contains("Se insertó en el Servidor la Operación Paralela de código: 7"));
        // The run's last line names what stays owed, and when it goes.
        QCOMPARE(textos.last(), QString::fromUtf8("No se enviaron a la central: 2 tickets. Se enviarán en la próxima "
                                                  "sincronización o cierre de caja con la central disponible."));
        QCOMPARE(t.vista.lblEtiqueta, QString("Se Sincronizaron 7 registros.\r\nHubieron 4 errores."));
        QVERIFY(t.LogErrores().contains("No se pudo insertar la operacion de Codigo: 1"));
        QCOMPARE(t.Flags(), (QStringList{"0", "0", "0", "0", "0"}));
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
        // A closing's run that leaves the same owed says so in its words,
        // never that all is closed.
        QCOMPARE(SincronizarCierreCaja(),
                 QString::fromUtf8("Se cerraron las operaciones del turno, pero no se pudo enviar todo a la central. "
                                   "Quedan pendientes de envío a la central: 2 tickets. Se enviarán en la próxima "
                                   "sincronización o cierre de caja con la central disponible."));

        // Now the detail of a summary is refused: nothing of the Z step stays.
        t.e.Ejecutar(t.central, "ALTER TABLE Operacion RENAME COLUMN iTipoAparte TO iTipoCliente");
        t.e.Ejecutar(t.central, "DELETE FROM DetalleZ");
        t.e.Ejecutar(t.central, "DELETE FROM CabeceraZ");
        t.e.Ejecutar(cnnLocal, "UPDATE CabeceraZ SET bFlagSincro = 0");
        t.e.Ejecutar(cnnLocal, "UPDATE DetalleZ SET bFlagSincro = 0");
        t.e.Ejecutar(t.central, "INSERT INTO DetalleZ (IdZ, Caja, nItem) VALUES (1, '005', 2)");
        t.Correr();
        QVERIFY(t.vista.Textos().contains("No se pudo sincronizar los Z"));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 0);
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 0);
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));

        t.e.Ejecutar(t.central, "DELETE FROM DetalleZ");
        t.Correr();
        QVERIFY(!t.vista.Textos().join('\n').contains("No se pudo"));
        t.VerificarUnaVez();
    }

    // A shift longer than a batch goes up a batch at a time, one window
    // line per batch (the summary counts its rows). Stopped right after the
    // second batch's head-office commit, before its marks: the first batch
    // is marked, the rest stays owed, and the next run leaves the head office
    // holding exactly the station's rows, each once.
    void variosLotes_data() { FilasMotores(); }
    void variosLotes() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        const int porLote = SubidaTurnos::FilasPorLote(motor);
        // Tickets of two lines, two batches and a half of them.
        const int lineas = porLote * 5 / 2;
        t.AgregarLineas(lineas);
        const int aEnviar = 3 + lineas;
        const auto enviadas = [&] {
            return t.Local("SELECT COUNT(*) FROM Operacion WHERE cFlagSincronizacion = '1'").toInt();
        };

        int confirmaciones = 0;
        SubidaTurnos::UsarDetencion([&] { return ++confirmaciones == 2; });
        t.Correr();
        SubidaTurnos::UsarDetencion({});
        QVERIFY(!t.vista.bExito);
        const int primerLote = enviadas();
        QVERIFY2(primerLote >= porLote && primerLote <= porLote + 1, qPrintable(QString::number(primerLote)));
        const int enCentral = t.Central("SELECT COUNT(*) FROM Operacion").toInt();
        QVERIFY(enCentral > primerLote && enCentral < aEnviar);

        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(enviadas(), aEnviar);
        // The head office's rows are the station's, by till row and key.
        QCOMPARE(t.LineasEnCentral(), t.LineasMarcadas());
        QCOMPARE(t.Central("SELECT COUNT(DISTINCT cOperID) FROM Operacion").toInt(), aEnviar);

        // From the start, in one run: a line per batch, the rows counted.
        t.Reponer();
        t.Correr();
        QVERIFY(t.vista.bExito);
        int lotes = 0, filas = 0;
        const QRegularExpression lote("^Se insertaron en el Servidor (\\d+) Operaciones \\(");
        for (const QString& l : t.vista.Textos()) {
            const QRegularExpressionMatch m = lote.match(l);
            if (!m.hasMatch()) continue;
            ++lotes;
            filas += m.captured(1).toInt();
            QVERIFY(m.captured(1).toInt() <= porLote + 1);
        }
        QCOMPARE(lotes, 3);
        QCOMPARE(filas, aEnviar);
        // Seven lines of headings and the advance-sale operation.
        QCOMPARE(t.vista.lblEtiqueta,
                 QString("Se Sincronizaron %1 registros.\r\nHubieron 0 errores.").arg(aEnviar + 7));
    }

    // Texts reach the head office exactly as recorded, whatever they hold
    // (tab, backslash, line breaks, accents; empty numbers as Null), and two
    // rows under one delivery key are one delivery: the second is left out.
    void textosYClaveRepetida_data() { FilasMotores(); }
    void textosYClaveRepetida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // "\\N" is COPY's null: as text it must stay text.
        const QString texto = QString::fromUtf8("a\tb\\c\nd\r\t\\N ñandú");
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET cUserDesc = ?, nProdCant = NULL WHERE cOperID = 1", {texto});
        t.e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET sGlosa = ? WHERE cOperCode = 7", {texto});
        t.e.Ejecutar(cnnLocal,
                     "UPDATE Operacion SET nClaveEnvio = (SELECT nClaveEnvio FROM Operacion WHERE cOperID = 1) "
                     "WHERE cOperID = 2");
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(t.Central("SELECT cUserDesc FROM Operacion WHERE cOperIdCaja = 1").toString(), texto);
        QVERIFY(t.Central("SELECT nProdCant FROM Operacion WHERE cOperIdCaja = 1").isNull());
        QCOMPARE(t.Central("SELECT sGlosa FROM OperacionParalela").toString(), texto);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperIdCaja FROM Operacion ORDER BY cOperIdCaja"),
                 (QStringList{"1", "4"}));
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));
        t.Correr();
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 2);
    }

    // Each local value reaches the head office in its column's form,
    // whatever the local database holds it as (a number, a real with more
    // decimals than the column keeps, text with blanks around it, a date
    // written with a 'T'), read straight from the database: a row of the
    // first ticket per case.
    void formasDeLosValores_data() { FilasMotores(); }
    void formasDeLosValores() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        const bool pg = motor == Motor::PostgreSQL;
        struct Caso {
            const char* columna;
            QVariant local;
            QVariant central;  // null: Null there
        };
        const Caso casos[] = {
            {"cUserDesc", "  ana maría \t", "ana maría"},
            {"cAlmaCode", " 01\r\n", "01"},
            {"cTurnoCodi", 7, "7"},
            {"cRuc", QVariant(), ""},                     // empty text, not Null
            {"nProdPrecUnit", 1.005, pg ? 1.01 : 1.005},  // the real's shortest digits, rounded there
            {"nProdCant", 0.1 + 0.2, pg ? 0.3 : 0.1 + 0.2},
            {"nDscto", "  ", QVariant()},  // blank number: Null
            {"nServicio", " ", 0},         // ... or 0 where it must be
            {"cDocCodigo", "0001234", 1234},
        };
        for (const Caso& c : casos)
            t.e.Ejecutar(cnnLocal, QString("UPDATE Operacion SET %1 = ? WHERE cOperID = 1").arg(c.columna), {c.local});
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET dOperFech = '2026-12-12T09:15:07' WHERE cOperID = 1");
        t.Correr();
        QVERIFY(t.vista.bExito);
        for (const Caso& c : casos) {
            const QVariant v = t.Central(QString("SELECT %1 FROM Operacion WHERE cOperIdCaja = 1").arg(c.columna));
            if (c.central.isNull()) QVERIFY2(v.isNull(), c.columna);
            else if (c.central.typeId() == QMetaType::Double)
                QVERIFY2(qFuzzyCompare(v.toDouble(), c.central.toDouble()), c.columna);
            else QVERIFY2(ValidaNulo(v) == c.central.toString(), qPrintable(QString(c.columna) + ": " + v.toString()));
        }
        QCOMPARE(LeerFechaBD(t.Central("SELECT dOperFech FROM Operacion WHERE cOperIdCaja = 1")),
                 QDateTime(QDate(2026, 12, 12), QTime(9, 15, 7)));
    }

    // What goes is chosen by each row's own "not yet delivered" mark, not by
    // a closing summary's ranges, and is known at the head office by the key
    // it got when it was recorded: a row per case, with what the head office
    // holds of it afterwards (rows with its key or, for the lines an older
    // version sent, its local number) and its local mark.
    void queSeEnviaYConQueClave_data() { FilasMotores(); }
    void queSeEnviaYConQueClave() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        sCaja = "005";
        bSincronizarMaestros = false;
        bOmitirZ1Servidor = false;
        Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
        struct Caso {
            const char* que;
            int codigo, producto, abierta;
            const char* enviada;
            const char* centralPrevia;  // a row the head office holds already
            int enCentral;              // rows there afterwards
            const char* marca;          // local mark afterwards
        };
        const Caso casos[] = {
            {"cerrada, sin enviar", 10, 57, 0, "0", nullptr, 1, "1"},
            {"abierta", 11, 57, 1, "0", nullptr, 0, "0"},
            {"pago", 10, 0, 0, "0", nullptr, 0, "0"},
            {"ya enviada", 12, 57, 0, "1", nullptr, 0, "1"},
            {"sin clave (version anterior)", 13, 57, 0, "0", nullptr, 1, "1"},
            {"enviada por una version anterior sin marcar", 14, 57, 0, "0", "anterior", 1, "1"},
            {"enviada por una corrida detenida", 15, 57, 0, "0", "misma", 1, "1"},
            {"numero repetido por una base repuesta", 16, 57, 0, "0", "otra", 2, "1"},
        };
        const QString linea =
            "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, "
            "cOperTipo, cOperFlagAbierto, cFlagSincronizacion, cCajaCodi, cDocTipo, cDocSerie, "
            "cDocCodigo) VALUES (?, ?, 1, 5, '2026-12-12 09:00:00', 1, ?, ?, '005', '02', 'B01', ?)";
        const QString previa =
            "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cOperIdCaja, nClaveEnvio) "
            "VALUES (?, ?, '005', ?, ?)";
        for (const Caso& c : casos) {
            e.Ejecutar(cnnLocal, linea, {c.codigo, c.producto, c.abierta, c.enviada, c.codigo});
            const qlonglong id = e.Valor(cnnLocal, "SELECT MAX(cOperID) FROM Operacion").toLongLong();
            if (QString(c.que).startsWith("sin clave"))
                e.Ejecutar(cnnLocal, "UPDATE Operacion SET nClaveEnvio = NULL WHERE cOperID = ?", {id});
            const QVariant clave = e.Valor(cnnLocal, "SELECT nClaveEnvio FROM Operacion WHERE cOperID = ?", {id});
            if (!c.centralPrevia) continue;
            const QString p = c.centralPrevia;
            e.Ejecutar(central, previa,
                       {1000 + id, c.codigo, id,
                        p == "anterior" ? QVariant(QMetaType(QMetaType::LongLong))
                        : p == "misma"  ? clave
                                        : QVariant(qlonglong(-5))});
        }
        // A summary already delivered whose ranges hold the first line.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO CabeceraZ (IdZ, Caja, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, "
                   "bFlagSincro) VALUES (1, '005', 0, 1, 0, 0, 1)");
        // Advance-sale operations: a valid one, one voided with its voiding
        // row, an open one, one whose code the head office holds for another.
        const QString op =
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, "
            "cOperCodeAnul, cOperFlagAbierto, cDocTipo) VALUES (?, 20, '2026-12-12 09:00:00', '1', "
            "'005', ?, ?, '10')";
        for (const auto& [codigo, anul, abierta] : {std::tuple{20, 0, 0}, std::tuple{21, 22, 0}, std::tuple{22, 0, 0},
                                                    std::tuple{23, 0, 1}, std::tuple{24, 0, 0}})
            e.Ejecutar(cnnLocal, op, {codigo, anul, abierta});
        e.Ejecutar(central, "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, nClaveEnvio) VALUES ('005', 24, -9)");

        SincronizarDatos(false);
        SincronizarDatos(false);  // a second run changes nothing

        for (const Caso& c : casos) {
            const QVariant id = e.Valor(cnnLocal, "SELECT cOperID FROM Operacion WHERE cOperCode = ? AND cProdCode = ?",
                                        {c.codigo, c.producto});
            const QVariant clave = e.Valor(cnnLocal, "SELECT nClaveEnvio FROM Operacion WHERE cOperID = ?", {id});
            const int n = e.Valor(central,
                                  "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '005' AND (nClaveEnvio = ? OR "
                                  "(cOperIdCaja = ? AND (nClaveEnvio IS NULL OR nClaveEnvio <> ?)))",
                                  {clave, id, clave})
                              .toInt();
            QVERIFY2(n == c.enCentral, c.que);
            QVERIFY2(
                e.Valor(cnnLocal, "SELECT cFlagSincronizacion FROM Operacion WHERE cOperID = ?", {id}).toString() ==
                    c.marca,
                c.que);
        }
        QCOMPARE(e.Columna(central, "SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode, nClaveEnvio"),
                 (QStringList{"20", "24", "24"}));
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperCode FROM OperacionParalela WHERE cFlagSincronizacion = '1' "
                           "ORDER BY cOperCode"),
                 (QStringList{"20", "24"}));
        objDBAdmin.CerrarBD(central);
        Sincronizacion::UsarAlTerminar({});
    }

    // The value forms of the head-office rows.
    void formas() {
        const std::pair<QVariant, QString> productos[] = {{57, "000057"}, {"123", "000123"}, {1234567, "234567"}};
        for (const auto& [v, esperado] : productos) QCOMPARE(SubidaTurnos::CodigoProducto(v), esperado);
        const std::pair<QVariant, QString> documentos[] = {{1234, "001234"},     {"0042", "000042"}, {999999, "999999"},
                                                           {1000000, "1000000"}, {QVariant(), ""},   {"", ""}};
        for (const auto& [v, esperado] : documentos) QCOMPARE(SubidaTurnos::NumeroDocumento(v), esperado);
        QCOMPARE(SubidaTurnos::Numero("", true), QVariant(0));
        QVERIFY(SubidaTurnos::Numero(QVariant()).isNull());
    }
};

QTEST_MAIN(TestSubida)
#include "test_subida.moc"
