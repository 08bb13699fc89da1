// A till's local database put back from a copy (taken in the middle of a
// period, after an earlier closing, before its 1,000,000th boleta) and a day
// re-sent before its closing: the station closes and delivers its new
// period, and the head office counts every sale once, in its Z1 details and
// closing summaries as in its ticket lines, each number once, every digit
// kept. On PostgreSQL the head office runs on UTC and the station on
// America/Lima.

#include <QTest>

#include "DiaSinCentral.h"

using namespace dia;

class TestDiaCopia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RelojDeLima(); }
    void cleanup() { Limpiar(); }

    // A local database put back from a copy taken in the middle of a period
    // that was then closed and delivered: the restored station sells more and
    // closes the copy's sales again with its own. The head office counts
    // every sale once, in its Z1 details and closing summaries as in its
    // ticket lines, against what the test sold; the card's points once.
    // Also with the second closing's summary stored as a version before this
    // one stored it (a row per document and product) and delivered by this
    // one: a station upgraded in the middle of the day.
    void copiaAMitadDelPeriodo_data() {
        FilasMotores();
        QTest::newRow("sqlite, resumen de la version anterior") << static_cast<int>(Motor::SQLite);
    }
    void copiaAMitadDelPeriodo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        const bool bFormaAnterior = QTest::currentDataTag() == QByteArray("sqlite, resumen de la version anterior");
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.CentralDeVuelta();
        // What the test sells: product, quantity, price (a quick sale's last
        // line takes the quantity box's 1).
        QMap<int, std::pair<int, double>> vendido;
        auto vender = [&](const QList<std::tuple<int, int, double>>& lineas) {
            for (const auto& [codigo, cantidad, precio] : lineas) {
                vendido[codigo].first += cantidad;
                vendido[codigo].second += cantidad * precio;
            }
        };
        // The number of every factura and boleta printed, in both lives of
        // the station.
        QList<int> numeros;
        auto numerado = [&] {
            numeros << d.e.Valor(cnnLocal,
                                 "SELECT cDocCodigo FROM Operacion WHERE cProdCode <> 0 AND cDocTipo IN ('01', '02') "
                                 "ORDER BY cOperID DESC LIMIT 1")
                           .toInt();
        };
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 2, 5.0}, {102, 1, 2.0}}));
        vender({{101, 2, 5.0}, {102, 1, 2.0}});
        numerado();
        objDBAdmin.CerrarBD(cnnLocal);
        const QString copia = QDir(d.e.carpetaTrabajo()).filePath("copia.db");
        QVERIFY(QFile::copy(sRutaBDLocal, copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        QVERIFY(VentaRapidaDe(VentaCash, "", {{102, 3, 2.0}, {101, 1, 5.0}}));
        numerado();
        QVERIFY(VentaFullConTarjeta());
        numerado();
        vender({{102, 3, 2.0}, {101, 1, 5.0}, {101, 4, 5.0}});
        // An advance-sale boleta, which only the head office keeps.
        QVERIFY(FacturaVentaFutura());
        numeros << Central(d.e, "SELECT NroDoc FROM Venta01 ORDER BY cCodVta DESC").toInt();
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        QVERIFY(Papel(d.e, "principal.bin", "Rep. Z: 000001").contains(QString(10, ' ') + "*43.00"));

        // The copy put back, later the same evening, and the station
        // started with the head office answering; the head office then
        // stops: a sale, the closing. The sale's number follows every
        // number the till printed, the advance-sale boleta's too; the
        // reports number on from the head office's and count only the new
        // sale, which no earlier closing counted: 2.00, not the copy's
        // 12.00 again.
        Reponer(copia);
        if (QTest::currentTestFailed()) return;
        Valores(d.e);
        d.e.reloj.ahora = kNoche.addSecs(3600);
        Arrancar();
        d.CentralCaida();
        QVERIFY(VentaRapidaDe(VentaCash, "", {{102, 1, 2.0}}));
        vender({{102, 1, 2.0}});
        numerado();
        QCOMPARE(QSet<int>(numeros.cbegin(), numeros.cend()).size(), numeros.size());
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        if (bFormaAnterior) ResumenesEnFormaAnterior(d.e);
        for (const auto& [archivo, codigo] :
             {std::pair{"principal.bin", "Rep. Z: 00000"}, std::pair{"alterna.bin", "Rep. Z1: 00000"}}) {
            QCOMPARE(QString::fromLatin1(Leer(Archivo(d.e, archivo))).count(codigo + QString("1")), 1);
            const QString papel = Papel(d.e, archivo, codigo + QString("2"));
            QVERIFY2(papel.contains(QString(10, ' ') + "*2.00") && !papel.contains("*14.00"), qPrintable(papel));
        }
        d.CentralDeVuelta();
        SincronizarDatos(false);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        // The supervisor re-sends today from the restored station: the two
        // tickets the head office got before the restore, which the copy
        // never held, stay there, named; nothing is counted twice (below).
        ReenviarHoy(d.e);
        QVERIFY2(d.e.mensajes.mostrados.size() == 1, qPrintable(d.e.mensajes.Textos().join(" | ")));
        const QString reenvio = d.e.mensajes.Ultimo();
        QVERIFY2(reenvio.startsWith("Proceso Terminado. Caja:05;Fecha:12/12/2026;") &&
                     reenvio.contains(QString::fromUtf8("La central conserva 2 documentos de ese día que esta caja ya "
                                                        "no tiene (B05-%1, B05-%2): no se borraron.")
                                          .arg(numeros[1], 6, 10, QChar('0'))
                                          .arg(numeros[2], 6, 10, QChar('0'))),
                 qPrintable(reenvio));

        // A closing more on the restored station: the next numbers.
        d.e.reloj.ahora = kNoche.addSecs(7200);
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        vender({{101, 1, 5.0}});
        Cerrar();
        QVERIFY(Papel(d.e, "principal.bin", "Rep. Z: 000003").contains(QString(10, ' ') + "*5.00"));
        QVERIFY(Papel(d.e, "alterna.bin", "Rep. Z1: 000003").contains(QString(10, ' ') + "*5.00"));
        SincronizarDatos(false);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        QStringList esperado;
        int unidades = 0;
        double total = 0;
        for (auto it = vendido.cbegin(); it != vendido.cend(); ++it) {
            esperado << QString("%1|%2|%3").arg(it.key()).arg(it.value().first).arg(it.value().second, 0, 'f', 2);
            unidades += it.value().first;
            total += it.value().second;
        }
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, d.sCentral));
        auto porProducto = [&](const QString& sql) {
            QStringList l;
            Recordset rs;
            objDBAdmin.EjecutarConsulta(c, Sentencia(sql, {sCaja}), rs);
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                l << QString("%1|%2|%3").arg(rs[0].toInt()).arg(rs[1].toDouble()).arg(rs[2].toDouble(), 0, 'f', 2);
            return l;
        };
        // Ticket lines and Z1 details, each sale once.
        QCOMPARE(porProducto("SELECT cProdCode, SUM(nProdCant), SUM(nProdCant * nProdPrecUnit) FROM Operacion WHERE "
                             "cCajaCodi = ? AND cOperFlagAnula = 0 GROUP BY cProdCode ORDER BY cProdCode"),
                 esperado);
        QCOMPARE(porProducto("SELECT CAST(cProdCode AS INTEGER), SUM(nProdCant), SUM(nMonto) FROM TDETALLEZ1 WHERE "
                             "cCajaCodi = ? GROUP BY CAST(cProdCode AS INTEGER) ORDER BY 1"),
                 esperado);
        // Three closing summaries, each with the codes its reports printed,
        // together each sale once: totals and product lines.
        QCOMPARE(
            d.e.Columna(c, "SELECT CodigoRep || '|' || CodigoRepZ FROM CabeceraZ WHERE Caja = ? ORDER BY IdZ", {sCaja}),
            (QStringList{QString::fromUtf8("Código Rep. Z1: 000001|Código Rep. Z: 000001"),
                         QString::fromUtf8("Código Rep. Z1: 000002|Código Rep. Z: 000002"),
                         QString::fromUtf8("Código Rep. Z1: 000003|Código Rep. Z: 000003")}));
        QStringList montos;
        for (const QString& m : d.e.Columna(c, "SELECT MontoTotal FROM CabeceraZ WHERE Caja = ? ORDER BY IdZ", {sCaja}))
            montos << QString::number(m.toDouble(), 'f', 2);
        QCOMPARE(montos, (QStringList{"43.00", "2.00", "5.00"}));
        QCOMPARE(d.e.Valor(c, "SELECT SUM(CantidadTotal) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toDouble(),
                 double(unidades));
        QCOMPARE(d.e.Valor(c, "SELECT SUM(MontoTotal) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toDouble(), total);
        QStringList lineasResumen;
        for (const QString& l : esperado) lineasResumen << l.section('|', 0, 1);
        QCOMPARE(d.e.Columna(c,
                             "SELECT CodProd || '|' || CAST(SUM(Cantidad) AS INTEGER) FROM DetalleZ WHERE Caja = ? "
                             "GROUP BY CodProd ORDER BY CodProd",
                             {sCaja}),
                 lineasResumen);
        // The card's points once: 120 + 2.
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(d.e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12").toInt(), 122);
        objDBAdmin.CerrarBD(cli);
        // Delivered, what each summary counted is gone here.
        QCOMPARE(d.e.Valor(cnnLocal,
                           "SELECT (SELECT COUNT(*) FROM CabeceraZContada) + (SELECT COUNT(*) FROM "
                           "CabeceraZFila)")
                     .toInt(),
                 0);
        // A synchronisation more changes nothing.
        const QStringList z1 = d.Z1Central();
        SincronizarDatos(false);
        QCOMPARE(d.Z1Central(), z1);
        QCOMPARE(d.e.Valor(c, "SELECT SUM(MontoTotal) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toDouble(), total);
        objDBAdmin.CerrarBD(c);
    }

    // The supervisor re-sends today in the middle of the shift (its open
    // sales and payment on account go up again), a sale it sent is voided,
    // the till sells once more and closes: the Z, the Z1, the closing
    // summary at both ends and the reconciliation count every sale kept and
    // the payment once, against what the test recorded; the head office
    // holds the void as the station does. Rows the head office holds are no
    // earlier closing's count.
    void reenvioAntesDelCierre_data() { FilasMotores(); }
    void reenvioAntesDelCierre() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.CentralDeVuelta();
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        int unidades = 0;
        double total = 0;
        auto vender = [&](const QList<std::tuple<int, int, double>>& lineas) {
            QVERIFY(VentaRapidaDe(VentaCash, "", lineas));
            for (const auto& [codigo, cantidad, precio] : lineas) {
                unidades += cantidad;
                total += cantidad * precio;
            }
        };
        vender({{101, 3, 5.0}, {101, 1, 5.0}});  // 20.00, voided below
        const qint64 nPrimera = d.e.Valor(cnnLocal, "SELECT MAX(cOperCode) FROM Operacion").toLongLong();
        vender({{102, 5, 2.0}, {101, 1, 5.0}});  // 15.00
        QVERIFY(PagoEnEfectivo(d.e, "80"));
        ReenviarHoy(d.e);
        QCOMPARE(d.e.mensajes.Ultimo(),
                 QString::fromUtf8("Proceso Terminado. Caja:05;Fecha:12/12/2026;\nSe enviaron 4 líneas de ticket y 1 "
                                   "operación de venta futura."));
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '05'").toInt(), 4);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM OperacionParalela WHERE cCajaCodi = '05'").toInt(), 1);
        // The first sale voided after it went: the void reaches the head
        // office with the closing's upload, as any change does.
        QVERIFY(Anular(nPrimera));
        unidades -= 4;
        total -= 20;
        vender({{101, 1, 5.0}});  // 5.00
        QCOMPARE(total, 20.0);

        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        const QString z = Papel(d.e, "principal.bin", "Rep. Z: 000001");
        QVERIFY2(z.contains(QString(10, ' ') + "*20.00"), qPrintable(z.right(1500)));
        const QString z1 = Papel(d.e, "alterna.bin", "Rep. Z1: 000001");
        const QString transacciones = z1.mid(z1.indexOf("TOTAL TRANSACCIONES"));
        QVERIFY2(transacciones.contains("PADE        ") && transacciones.contains("*80.00"), qPrintable(z1));
        QVERIFY2(transacciones.contains("*20.00"), qPrintable(z1));
        // The drawer: the opening, the two sales kept and the payment.
        const QString cajon =
            d.e.Valor(cnnLocal, "SELECT dCuadreDetalle FROM CUADRE_CAJA WHERE dCuadreDetalle LIKE 'CASH-DRW%'")
                .toString();
        QVERIFY2(cajon.contains("200.00"), qPrintable(cajon));
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT CantidadTotal FROM CabeceraZ").toDouble(), double(unidades));
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT MontoTotal FROM CabeceraZ").toDouble(), total);

        SincronizarDatos(false);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        QCOMPARE(Central(d.e, "SELECT CantidadTotal FROM CabeceraZ WHERE Caja = '05'").toDouble(), double(unidades));
        QCOMPARE(Central(d.e, "SELECT MontoTotal FROM CabeceraZ WHERE Caja = '05'").toDouble(), total);
        QCOMPARE(d.Resumen(cnnLocal, ""), QStringList{"2026-12-12|2|20.00"});
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, d.sCentral));
        QCOMPARE(d.Resumen(c, ""), d.Resumen(cnnLocal, ""));
        objDBAdmin.CerrarBD(c);
        // Every line as the station holds it, the voided sale's and its void
        // too, and none left open there.
        QCOMPARE(d.LineasCentrales(), d.LineasLocales());
        QCOMPARE(
            Central(d.e, "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperFlagAbierto <> 0").toInt(), 0);
    }

    // Boletas 999,999 and 1,000,000 and note NC1-1000000, the closing: the
    // tickets and the head office's rows carry every digit. The station's
    // file put back from a copy taken before the 1,000,000th: the start-up's
    // recovery goes past every number the head office holds, so the next
    // boleta and note are 1,000,001 and no number is issued twice; the
    // re-send names the documents the head office keeps as they are.
    void copiaPasadoElMillon_data() { FilasMotores(); }
    void copiaPasadoElMillon() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.CentralDeVuelta();
        d.e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = 999998 WHERE cTipoDoc = '02'");
        d.e.Ejecutar(cnnLocal,
                     "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                     "observacion) VALUES ('11', 0, 999999, 'NC1', '', '2026-12-01', '')");
        // The last ticket's number line, as printed.
        auto impreso = [&] {
            const QStringList l = QString::fromLatin1(Leer(Archivo(d.e, "principal.bin"))).split("\r\n");
            QString ultimo;
            for (const QString& linea : l)
                if (linea.startsWith(" TK NRO: ")) ultimo = linea.section(" NS:", 0, 0);
            return ultimo;
        };
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        QCOMPARE(impreso(), QString(" TK NRO: B05-999999"));
        objDBAdmin.CerrarBD(cnnLocal);
        const QString copia = QDir(d.e.carpetaTrabajo()).filePath("copia.db");
        QVERIFY(QFile::copy(sRutaBDLocal, copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        QVERIFY(VentaRapidaDe(VentaCash, "", {{102, 2, 2.0}}));
        QCOMPARE(impreso(), QString(" TK NRO: B05-1000000"));
        QString nota;
        QVERIFY(NotaConsumoFull(&nota));
        QVERIFY2(nota.contains(" TK NRO: NC1-1000000 "), qPrintable(nota));
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        // The head office's rows, whole: never 0 nor a number cut to six
        // digits.
        const QString tickets =
            "SELECT DISTINCT cDocSerie || '-' || CAST(cDocCodigo AS VARCHAR(20)) FROM Operacion WHERE cCajaCodi = ? "
            "ORDER BY 1";
        const QString notas =
            "SELECT cDocSerie || '-' || CAST(cDocCodigo AS VARCHAR(20)) FROM OperacionParalela WHERE cCajaCodi = ? "
            "AND cOperTipo = 21 ORDER BY cOperCode";
        auto central = [&](const QString& sql) {
            Conexion c;
            objDBAdmin.AbrirBD(c, d.sCentral);
            const QStringList l = d.e.Columna(c, sql, {sCaja});
            objDBAdmin.CerrarBD(c);
            return l;
        };
        QCOMPARE(central(tickets), (QStringList{"B05-1000000", "B05-999999"}));
        QCOMPARE(central(notas), QStringList{"NC1-1000000"});

        // The copy put back and the station started with the head office
        // answering: the next boleta and note follow the head office's.
        Reponer(copia);
        if (QTest::currentTestFailed()) return;
        Valores(d.e);
        d.e.reloj.ahora = kNoche.addSecs(3600);
        Arrancar();
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        QCOMPARE(impreso(), QString(" TK NRO: B05-1000001"));
        QVERIFY(NotaConsumoFull(&nota));
        QVERIFY2(nota.contains(" TK NRO: NC1-1000001 "), qPrintable(nota));
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        QCOMPARE(central(tickets), (QStringList{"B05-1000000", "B05-1000001", "B05-999999"}));
        QCOMPARE(central(notas), (QStringList{"NC1-1000000", "NC1-1000001"}));
        // Each number once at the head office: the boleta sold before the
        // copy went up once, whatever both lives of the station sent.
        QCOMPARE(central("SELECT COUNT(DISTINCT cOperCode) FROM Operacion WHERE cCajaCodi = ? AND cDocCodigo = "
                         "999999"),
                 QStringList{"1"});

        // The re-send from the restored station names what only the head
        // office keeps, every digit of it.
        ReenviarHoy(d.e);
        QVERIFY2(d.e.mensajes.mostrados.size() == 1, qPrintable(d.e.mensajes.Textos().join(" | ")));
        const QString reenvio = d.e.mensajes.Ultimo();
        QVERIFY2(reenvio.contains(QString::fromUtf8("La central conserva 2 documentos de ese día que esta caja ya no "
                                                    "tiene (B05-1000000, NC1-1000000): no se borraron.")),
                 qPrintable(reenvio));
        QCOMPARE(central(tickets), (QStringList{"B05-1000000", "B05-1000001", "B05-999999"}));
        QCOMPARE(central(notas), (QStringList{"NC1-1000000", "NC1-1000001"}));
    }

    // A local database put back from a copy taken after an earlier closing
    // (its counters and watermarks back there) closes and delivers its new
    // period: new lines, a new Z1 detail and a new closing summary reach the
    // head office, none taken for one it holds already.
    void baseRepuesta() {
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        d.Vender();
        d.CentralDeVuelta();
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        objDBAdmin.CerrarBD(cnnLocal);
        const QString copia = QDir(d.e.carpetaTrabajo()).filePath("copia.db");
        QVERIFY(QFile::copy(sRutaBDLocal, copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));

        // The next day, closed and delivered.
        d.e.reloj.ahora = kNoche.addDays(1);
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        Cerrar();
        const int lineas = Central(d.e, "SELECT COUNT(*) FROM Operacion").toInt();
        const int z1 = Central(d.e, "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCierre IS NOT NULL").toInt();
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 2);

        // The copy put back; a third day on it.
        Reponer(copia);
        if (QTest::currentTestFailed()) return;
        Valores(d.e);
        d.e.reloj.ahora = kNoche.addDays(2);
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(VentaRapidaDe(VentaCash, "", {{102, 1, 2.0}}));
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        // Its line (numbered as the second day's was), its Z1 detail and its
        // summary (renumbered) are there, besides everything before.
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM Operacion").toInt(), lineas + 1);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM Operacion WHERE dOperFech >= ?", {kNoche.addDays(2)}).toInt(), 1);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCierre IS NOT NULL").toInt(), z1 + 1);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 3);
        QCOMPARE(Central(d.e, "SELECT COUNT(DISTINCT IdZ) FROM CabeceraZ").toInt(), 3);
        // Its reports number on from the second day's, which the copy never
        // saw: each code printed once.
        QCOMPARE(d.e.Columna(cnnLocal, "SELECT COUNT(DISTINCT CodigoRep) FROM CabeceraZ"), QStringList{"2"});
        QCOMPARE(Central(d.e, "SELECT COUNT(DISTINCT CodigoRep) FROM CabeceraZ").toInt(), 3);
        QCOMPARE(Central(d.e, "SELECT COUNT(DISTINCT CodigoRepZ) FROM CabeceraZ").toInt(), 3);
        QCOMPARE(QString::fromLatin1(Leer(Archivo(d.e, "principal.bin"))).count("Rep. Z: 000003"), 1);
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0").toInt(), 0);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
    }
};

QTEST_MAIN(TestDiaCopia)
#include "test_diacopia.moc"
