// Two, six and eight tills, each a station process of its own
// (estacion_carga), against one head office and one customer database kept
// in SQLite files (the embedded engine, one writer at a time): a short day of
// every kind of step, a closing half-way, then the last closings released at
// the same second while one till is frozen for 75 s inside a head-office
// write (its transaction begun, the file's write lock held, a statement run).
// Tills queueing for the file behind live tills wait their turn and are
// told nothing; a till that meets the frozen writer waits for it a few
// seconds at most in its whole closing and is told once; nothing is lost:
// what a closing could not deliver is owed at the station (and goes with the
// next synchronisation), and once every till has synchronised again the
// head office's books equal each till's row by row with nothing owed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "DiaCajas.h"
#include "Prueba.h"
#include "core/Esquema.h"

class PruebaCajasSqlite : public QObject {
    Q_OBJECT
private slots:
    void cierresConCajaCongelada_data() {
        QTest::addColumn<int>("cajas");
        for (const int n : {2, 6, 8}) QTest::newRow(qPrintable(QString("%1 cajas").arg(n))) << n;
    }
    void cierresConCajaCongelada() {
        QFETCH(int, cajas);
        QTemporaryDir dir;
        // Kept for a look when the test fails.
        dir.setAutoRemove(false);
        const QString central = QDir(dir.path()).filePath("logistica.db");
        const QString clientes = QDir(dir.path()).filePath("clientes.db");
        QString error;
        QVERIFY2(Esquema::CrearBaseSQLite(central, Esquema::kLogistica, &error), qPrintable(error));
        QVERIFY2(Esquema::CrearBaseSQLite(clientes, Esquema::kCliente, &error), qPrintable(error));
        Carga::Dia d;
        d.programa = VELQAPOS_ESTACION_CARGA;
        d.carpeta = QDir(dir.path()).filePath("dia");
        d.central = "Driver=QSQLITE;Initial Catalog=" + central;
        d.clientes = "Driver=QSQLITE;Initial Catalog=" + clientes;
        d.cajas = cajas;
        d.pasos = 24;
        d.facturas = 2 * cajas;
        d.totalFactura = 900;
        d.pagos = 25;
        d.tarjetas = 40;
        d.pausa = 50;
        d.congelada = cajas;
        d.congelarSegundos = 75;
        d.resincronizar = true;
        QVERIFY2(Carga::Preparar(d, &error), qPrintable(error));
        Carga::Resultado r;
        QVERIFY2(Carga::Correr(d, r), qPrintable(r.fallas.join("\n")));
        Carga::Comparar(d, r);
        QVERIFY2(r.fallas.isEmpty(), qPrintable(dir.path() + ":\n" + r.fallas.join("\n")));

        // Each till's boxes (the synchronisation window's lines aside): none
        // says the head office was busy but in the last closing of a till
        // that met the frozen one, and there one at most; that closing did
        // not wait for the frozen till to go on.
        const QString ocupada = QString::fromUtf8("ocupada por otro programa o por otra caja");
        int conFalla = 0;
        QStringList vistos;      // what each till read in its last closing
        double cierreMayor = 0;  // the longest of the others' last closings (ms)
        for (int i = 1; i <= cajas; ++i) {
            const QString carpeta = QDir(d.carpeta).filePath("caja" + Carga::Caja(i));
            const QStringList mensajes = Carga::LeerLineas(QDir(carpeta).filePath("mensajes"));
            const QStringList cierres = Carga::LeerLineas(QDir(carpeta).filePath("mensajes-cierre"));
            QCOMPARE(cierres.size(), 2);
            const int desde = cierres.last().section(' ', 0, 0).toInt();
            const int hasta = cierres.last().section(' ', 1, 1).toInt();
            int enCierre = 0;
            for (int k = 0; k < mensajes.size(); ++k) {
                const QString& m = mensajes[k];
                if (m.startsWith(Carga::kLineaVentana)) continue;
                const QString quien = Carga::Caja(i) + ": " + m;
                QString hallado;
                QVERIFY2(!TextoTecnico(m, &hallado), qPrintable(quien + " <- " + hallado));
                if (!m.contains(ocupada) && !m.contains(QString::fromUtf8("turno de numeración"))) continue;
                QVERIFY2(i != d.congelada && k >= desde && k < hasta, qPrintable(quien));
                ++enCierre;
            }
            const QString delCierre = Carga::Caja(i) + ": " + mensajes.mid(desde, hasta - desde).join(" / ");
            QVERIFY2(enCierre <= 1, qPrintable(delCierre));
            vistos << delCierre;
            conFalla += enCierre;
            if (i == d.congelada) continue;
            const std::vector<double> tiempos = [&] {
                std::vector<double> t;
                for (const QString& l : Carga::LeerLineas(QDir(carpeta).filePath("tiempos")))
                    if (l.startsWith("cierre ")) t.push_back(l.section(' ', 1).toDouble());
                return t;
            }();
            QCOMPARE(tiempos.size(), size_t(2));
            // Far within the 75 s of the frozen till, with a wide margin for
            // a busy machine.
            QVERIFY2(tiempos.back() < 45000, qPrintable(Carga::Caja(i) + QString(": %1 ms").arg(tiempos.back())));
            vistos.last() += QString(" (%1 ms)").arg(tiempos.back(), 0, 'f', 0);
            cierreMayor = std::max(cierreMayor, tiempos.back());
        }
        // The frozen till held the file when the others closed: some met it.
        QVERIFY2(conFalla > 0, qPrintable(vistos.join("\n")));
        dir.setAutoRemove(true);
        qInfo() << cajas << "cajas:" << conFalla << "cierres con el aviso de la central ocupada, el más largo de"
                << cierreMayor << "ms; mensajes:" << r.mensajes;
    }
};

QTEST_MAIN(PruebaCajasSqlite)
#include "test_cajassqlite.moc"
