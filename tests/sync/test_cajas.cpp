// Four tills against one head office and one customer database on the
// PostgreSQL server, each a station process of its own (estacion_carga)
// through a short day: quick sales in cash and by card, full-register sales
// by card, voids, advance-sale invoices with their consumption notes and
// liquidations, payments on account on the same few invoices from every
// till, synchronisations (one till copying the masters while the others
// upload), two closings; two tills killed part-way and started again, the
// customer database out of reach for a few seconds from a third of the
// day, then the head office from two thirds. Each till's cashier is told of
// each outage once when it starts and once when it ends, whatever steps
// meet it (Carga::ContarAvisosCaidas). At the
// end the head office's books equal each till's row by row (ticket lines,
// advance-sale operations and invoices, payments by number, Z1 details per
// closing and product, points as delivered, each with its customer), every
// document a cashier was handed is at both ends with its number, amount and
// customer, no invoice is overpaid, no number repeats in its series, and no
// cashier read a database failure.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "DiaCajas.h"
#include "Prueba.h"
#include "core/Esquema.h"

class PruebaCajas : public QObject {
    Q_OBJECT
private slots:
    void diaDeCuatroCajas() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        QTemporaryDir dir;
        Carga::Dia d;
        d.programa = VELQAPOS_ESTACION_CARGA;
        d.carpeta = dir.path();
        d.central = ServidorPrueba::CrearBaseDatos("cajas_l", Esquema::kLogistica);
        d.clientes = ServidorPrueba::CrearBaseDatos("cajas_c", Esquema::kCliente);
        d.cajas = 4;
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
        // The day did what it says: sales by card and payments at every
        // till, the invoices paid from several tills, some paid up; the
        // other recordings and the masters' copy each at least once.
        QVERIFY(r.tarjeta.size() >= 8);
        QVERIFY(r.pago.size() >= 8);
        for (const char* paso : {"full", "anulacion", "factura", "nota", "liquidacion", "maestros", "sincronizacion"})
            QVERIFY2(!r.pasos.value(paso).empty(), paso);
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
        // name, and no till was told of one more than once at either end
        // (Correr checked).
        int caidaVista = 0, centralVista = 0;
        for (int i = 1; i <= d.cajas; ++i)
            for (const QString& m :
                 Carga::LeerLineas(QDir(d.carpeta).filePath("caja" + Carga::Caja(i) + "/mensajes"))) {
                caidaVista += m.contains("No se pudo conectar a la Base de Datos Cliente");
                centralVista += m.contains("No se pudo conectar a la BD de Logistica");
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
};

QTEST_MAIN(PruebaCajas)
#include "test_cajas.moc"
