// Four tills against one head office and one customer database on the
// PostgreSQL server, each a station process of its own (estacion_carga)
// through a short day: quick sales in cash and by card, full-register sales
// by card, voids, advance-sale invoices with their consumption notes and
// liquidations, payments on account on the same few invoices from every
// till, synchronisations (one till copying the masters while the others
// upload), the supervisors' re-sends of today (also during each outage,
// each ending with one message), two closings; two tills killed part-way and started again, the
// customer database out of reach for a few seconds from a third of the
// day, then the head office from two thirds. Each till's cashier is told of
// each outage once when it starts and once when it ends, whatever steps
// meet it (Carga::ContarAvisosCaidas), a closing after its Z's paper
// (Carga::VueltasTrasLaZ); the last closings are released as soon as both
// servers answer again, and deliver everything. At the end the head
// office's books equal each till's row by row (ticket lines with their
// moment and form of payment, advance-sale operations and invoices,
// payments by number, Z1 details per closing and product, closing
// summaries with their lines and the codes their reports printed, points as
// delivered, each with its customer), every document a cashier was handed
// is at both ends with its number, amount and customer, no invoice is
// overpaid, no number serves two documents of a till's series (facturas and
// boletas, the register's and the advance-sale invoices, share it) nor is
// skipped in any series, and no cashier read a database failure.
// Then each fault the comparison must catch is made on the books, and caught.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "DiaCajas.h"
#include "Prueba.h"
#include "core/Dialecto.h"
#include "core/Esquema.h"
#include "core/Globales.h"

class PruebaCajas : public QObject {
    Q_OBJECT

    // What the books' comparison must not let through, each made on the
    // day's books (at the head office, or at both ends where the fault
    // would be the station's own) and undone: each makes it fail.
    void MutacionesDetectadas(const Carga::Dia& d) {
        Conexion l, e;
        QVERIFY(objDBAdmin.AbrirBD(l, d.central));
        // Every till's closings stored their summaries, with both codes.
        QCOMPARE(
            Carga::Valor(l, "SELECT COUNT(DISTINCT Caja) FROM CabeceraZ WHERE COALESCE(CodigoRepZ, '') <> ''").toInt(),
            d.cajas);
        // A boleta of a till and its advance-sale invoice's number in the
        // same series: the station's own fault would give both one number.
        // The first till that made both on the day is the one faulted.
        const QString boletaDeSerie =
            "(SELECT MIN(o.cOperCode) FROM Operacion o WHERE o.cCajaCodi = v.cCodCaja AND o.cDocSerie = v.cSerieDoc "
            "AND o.cDocTipo = '02' AND COALESCE(o.cOperCodeAnula, 0) = 0 AND o.cOperFlagAnula = 0)";
        Recordset factura;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            l,
            Sentencia("SELECT v.cCodCaja, v.cSerieDoc, " + Dialecto::NumeroEntero(l, "v.NroDoc") + " AS n, " +
                          boletaDeSerie + " AS boleta FROM Venta01 v WHERE v.TipoDoc IN ('01','02') AND " +
                          boletaDeSerie + " IS NOT NULL ORDER BY v.cCodVta LIMIT 1",
                      {}),
            factura));
        QVERIFY2(!factura.Eof(), "ninguna caja tiene una factura de venta futura y una boleta de su serie");
        const QString caja = factura["cCodCaja"].toString();
        QVERIFY(objDBAdmin.AbrirBD(e, CadenaConexionLocal(QDir(d.carpeta).filePath("caja" + caja + "/VelqaPos.db"))));
        const qint64 venta =
            Carga::Valor(l,
                         "SELECT MIN(cOperCode) FROM Operacion WHERE cCajaCodi = ? AND cProdCode <> 0 "
                         "AND cOperTipo = 1 AND COALESCE(cOperCodeAnula, 0) = 0 AND cOperFlagAnula = 0",
                         {caja})
                .toLongLong();
        const qint64 resumen = Carga::Valor(l, "SELECT MIN(IdZ) FROM CabeceraZ WHERE Caja = ?", {caja}).toLongLong();
        const qint64 boleta = factura["boleta"].toLongLong();
        const qint64 numeroBoleta =
            Carga::Valor(l, "SELECT MIN(cDocCodigo) FROM Operacion WHERE cCajaCodi = ? AND cOperCode = ?",
                         {caja, boleta})
                .toLongLong();
        const qint64 numeroFactura = factura["n"].toLongLong();
        struct Mutacion {
            const char* nombre;
            std::function<bool(bool)> hacer;  // true: made, false: undone
            QString falla;                    // what the comparison tells
        };
        const QList<Mutacion> mutaciones{
            {"venta movida al día anterior",
             [&](bool si) {
                 return Carga::Hacer(l,
                                     QString("UPDATE Operacion SET dOperFech = dOperFech %1 INTERVAL '1 day' WHERE "
                                             "cCajaCodi = ? AND cOperCode = ?")
                                         .arg(si ? "-" : "+"),
                                     {caja, venta});
             },
             "línea de ticket de la caja " + caja},
            {"forma de pago cambiada",
             [&](bool) {
                 return Carga::Hacer(l,
                                     "UPDATE Operacion SET cOperTipo = 3 - cOperTipo WHERE cCajaCodi = ? AND "
                                     "cOperCode = ? AND cProdCode <> 0",
                                     {caja, venta});
             },
             "línea de ticket de la caja " + caja},
            {"un número para una factura y una boleta",
             [&](bool si) {
                 const qint64 n = si ? numeroFactura : numeroBoleta;
                 return Carga::Hacer(l, "UPDATE Operacion SET cDocCodigo = ? WHERE cCajaCodi = ? AND cOperCode = ?",
                                     {n, caja, boleta}) &&
                        Carga::Hacer(e, "UPDATE Operacion SET cDocCodigo = ? WHERE cOperCode = ?", {n, boleta});
             },
             "la caja " + caja + " repitió"},
            {"resumen de cierre cambiado",
             [&](bool si) {
                 return Carga::Hacer(l,
                                     QString("UPDATE CabeceraZ SET MontoTotal = MontoTotal %1 1 WHERE Caja = ? AND "
                                             "IdZ = ?")
                                         .arg(si ? "+" : "-"),
                                     {caja, resumen});
             },
             "resumen de cierre de la caja " + caja},
            {"línea de resumen de cierre perdida",
             [&](bool si) {
                 return si ? Carga::Hacer(l,
                                          "UPDATE DetalleZ SET Caja = 'X' || Caja WHERE Caja = ? AND IdZ = ? AND "
                                          "nItem = 1",
                                          {caja, resumen})
                           : Carga::Hacer(l, "UPDATE DetalleZ SET Caja = ? WHERE Caja = ? AND IdZ = ?",
                                          {caja, "X" + caja, resumen});
             },
             "línea de resumen de cierre de la caja " + caja},
        };
        for (const Mutacion& m : mutaciones) {
            QVERIFY2(m.hacer(true), m.nombre);
            Carga::Resultado r;
            Carga::Comparar(d, r);
            QVERIFY2(m.hacer(false), m.nombre);
            QVERIFY2(!r.fallas.filter(m.falla).isEmpty(), qPrintable(QString(m.nombre) + ": " + r.fallas.join("\n")));
        }
        Carga::Resultado igual;
        Carga::Comparar(d, igual);
        QVERIFY2(igual.fallas.isEmpty(), qPrintable(igual.fallas.join("\n")));
        objDBAdmin.CerrarBD(e);
        objDBAdmin.CerrarBD(l);
    }

private slots:
    void diaDeCuatroCajas() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        QTemporaryDir dir;
        Carga::Dia d;
        d.programa = VELQAPOS_ESTACION_CARGA;
        d.carpeta = dir.path();
        d.central = ServidorPrueba::CrearBaseDatos("cajas_l", Esquema::kLogistica);
        d.clientes = ServidorPrueba::CrearBaseDatos("cajas_c", Esquema::kCliente);
        // VELQAPOS_CAJAS runs the same day with more tills (16, as a reviewer
        // runs it by hand).
        d.cajas =
            qEnvironmentVariableIntValue("VELQAPOS_CAJAS") > 0 ? qEnvironmentVariableIntValue("VELQAPOS_CAJAS") : 4;
        d.pasos = 100;
        // The tills meet on the same invoices all day, paid up near its end.
        d.facturas = 3;
        d.totalFactura = 900;
        d.pagos = 35;
        d.tarjetas = 60;
        d.matar = {2, 3};
        // The customer database refuses and cuts its connections for a few
        // seconds from a third of the way through.
        d.caidaClientes = 3;
        // And so does the head office from two thirds of the way.
        d.caidaCentral = 3;
        d.reenvios = true;
        QString error;
        QVERIFY2(Carga::Preparar(d, &error), qPrintable(error));
        Carga::Resultado r;
        QVERIFY2(Carga::Correr(d, r), qPrintable(r.fallas.join("\n")));
        Carga::Comparar(d, r);
        // The tills' folders stay for a look when the books differ, with
        // every difference in "fallas".
        dir.setAutoRemove(r.fallas.isEmpty());
        if (!r.fallas.isEmpty()) {
            QFile f(QDir(dir.path()).filePath("fallas"));
            if (f.open(QIODevice::WriteOnly)) f.write(r.fallas.join('\n').toUtf8());
        }
        QVERIFY2(r.fallas.isEmpty(), qPrintable(dir.path() + ":\n" + r.fallas.join("\n")));
        MutacionesDetectadas(d);
        // The day did what it says: sales by card and payments at every
        // till, the invoices paid from several tills, some paid up; the
        // other recordings and the masters' copy each at least once.
        QVERIFY(r.tarjeta.size() >= 8);
        QVERIFY(r.pago.size() >= 8);
        for (const char* paso : {"full", "anulacion", "factura", "nota", "liquidacion", "maestros", "sincronizacion",
                                 "reenvio", "reenvio-caida-clientes", "reenvio-caida-central"})
            QVERIFY2(!r.pasos.value(paso).empty(), paso);
        // Every re-send of today the supervisors asked for, in each outage
        // too, ended with one message saying what it sent (and what it left
        // as it was, and why) or that it sent nothing and why; an outage it
        // met outside its work (a server that went or came back meanwhile)
        // is told after it. The books above are equal all the same.
        QMap<QString, int> finales;
        for (int i = 1; i <= d.cajas; ++i)
            for (const QString& l :
                 Carga::LeerLineas(QDir(d.carpeta).filePath("caja" + Carga::Caja(i) + "/" + Carga::kReenvios))) {
                const QStringList dichos = l.section('|', 1).split(" | ");
                QVERIFY2(l.section('|', 0, 0).toInt() == dichos.size(), qPrintable(l));
                for (const QString& despues : dichos.mid(1))
                    QVERIFY2(!Carga::AvisosDeCaida(despues).isEmpty(), qPrintable(l));
                const QString m = dichos.value(0);
                const QString caja = Carga::Caja(i);
                const char* fin =
                    m.startsWith("Proceso Terminado. Caja:" + caja + ";")
                        ? (m.contains("la base de datos de clientes no respondió") ? "sin clientes" : "enviado")
                    : m.startsWith(QString::fromUtf8("No se puede reenviar un día de la caja ") + caja) ||
                            m.startsWith(QString::fromUtf8("No se reenvió el día "))
                        ? "sin central"
                    : m.startsWith(QString::fromUtf8("El reenvío del día ")) ? "interrumpido"
                                                                             : nullptr;
                QVERIFY2(fin, qPrintable(l));
                ++finales[fin];
            }
        QVERIFY(finales.value("enviado") > 0);
        qInfo() << "reenvios:" << finales;
        // And the tills' books of what their cashiers were handed, checked
        // against both ends, hold every kind of document.
        for (const char* tipo : {"venta", "full", "pago", "factura", "nota", "liquidacion", "anulacion"})
            QVERIFY2(r.impresos.value(tipo) > 0, tipo);
        Conexion l;
        QVERIFY(objDBAdmin.AbrirBD(l, d.central));
        QVERIFY(
            Carga::Valor(l, "SELECT MIN(n) FROM (SELECT COUNT(DISTINCT cCodCaja) AS n FROM Pagos GROUP BY NroDoc) x")
                .toInt() >= 2);
        QVERIFY(Carga::Valor(l,
                             "SELECT COUNT(*) FROM Venta01 v WHERE TotVta = (SELECT SUM(Monto) FROM Pagos p WHERE "
                             "p.NroDoc = v.NroDoc)")
                    .toInt() >= 1);
        objDBAdmin.CerrarBD(l);
        // Every message box each cashier saw is a plain Spanish one (the
        // synchronisation window's lines were checked for the concurrency's
        // words above); both outages were met, each told by its engine's
        // name (or as a connection lost with it), and no till was told of one more than once at either end
        // (Correr checked).
        int caidaVista = 0, centralVista = 0;
        for (int i = 1; i <= d.cajas; ++i)
            for (const QString& m :
                 Carga::LeerLineas(QDir(d.carpeta).filePath("caja" + Carga::Caja(i) + "/mensajes"))) {
                // Either notice of an outage: the server out of reach, or
                // the connection lost under a statement.
                caidaVista += Carga::AvisosDeCaida(m).contains(2);
                centralVista += Carga::AvisosDeCaida(m).contains(0);
                QVERIFY2(!m.contains("SQL SERVER"), qPrintable(m));
                if (m.startsWith(Carga::kLineaVentana)) continue;
                QString hallado;
                QVERIFY2(!TextoTecnico(m, &hallado), qPrintable(m + " <- " + hallado));
            }
        QVERIFY(caidaVista > 0);
        QVERIFY(centralVista > 0);
        for (const char* aviso : Carga::kAvisosCaida) QVERIFY2(r.avisosCaida.value(aviso) <= 1, aviso);
        ServidorPrueba::BorrarBaseDatos(d.central);
        ServidorPrueba::BorrarBaseDatos(d.clientes);
    }

    // Four tills through a day without kills or outages, paying on account
    // in the shared series PA1 and PV1 on the same few invoices all day and
    // issuing their own facturas and boletas: a number another till took in
    // a shared series is no error, so no cashier reads a numbering box, nor
    // that another till holds the series' turn; no factura or boleta number
    // is skipped, at the station or at the head office (Carga::Comparar
    // checks every series is numbered 1, 2, 3... at both ends, the payments
    // per series, the rest per till), and the books agree.
    void diaSinCortesNiAvisosDeNumeracion() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        QTemporaryDir dir;
        Carga::Dia d;
        d.programa = VELQAPOS_ESTACION_CARGA;
        d.carpeta = dir.path();
        d.central = ServidorPrueba::CrearBaseDatos("cajas_n_l", Esquema::kLogistica);
        d.clientes = ServidorPrueba::CrearBaseDatos("cajas_n_c", Esquema::kCliente);
        d.cajas = 4;
        d.pasos = 100;
        d.facturas = 3;
        d.totalFactura = 900;
        d.pagos = 35;
        d.tarjetas = 60;
        d.pausa = 20;
        QString error;
        QVERIFY2(Carga::Preparar(d, &error), qPrintable(error));
        Carga::Resultado r;
        QVERIFY2(Carga::Correr(d, r), qPrintable(r.fallas.join("\n")));
        Carga::Comparar(d, r);
        dir.setAutoRemove(r.fallas.isEmpty());
        QVERIFY2(r.fallas.isEmpty(), qPrintable(dir.path() + ":\n" + r.fallas.join("\n")));
        for (auto it = r.mensajes.cbegin(); it != r.mensajes.cend(); ++it) {
            QVERIFY2(!it.key().contains(QString::fromUtf8("error en la numeración")), qPrintable(it.key()));
            QVERIFY2(!it.key().contains(QString::fromUtf8("turno de numeración")), qPrintable(it.key()));
        }
        // Payments of every till in the shared series, and each till's own
        // advance-sale invoices beside its boletas.
        QVERIFY(r.pago.size() >= 8);
        QVERIFY(r.impresos.value("factura") > 0);
        Conexion l;
        QVERIFY(objDBAdmin.AbrirBD(l, d.central));
        QCOMPARE(Carga::Valor(l, "SELECT COUNT(DISTINCT cCodCaja) FROM Pagos WHERE cSerieDocPago = 'PA1'").toInt(),
                 d.cajas);
        objDBAdmin.CerrarBD(l);
        ServidorPrueba::BorrarBaseDatos(d.central);
        ServidorPrueba::BorrarBaseDatos(d.clientes);
    }
};

QTEST_MAIN(PruebaCajas)
#include "test_cajas.moc"
