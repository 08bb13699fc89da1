// The closing's Z (its number and accumulated total, the records it leaves,
// a paper that never prints, a closing killed after each of its writes) and
// the check before a closing, on real local databases; the print-out goes to
// a port that is a file of the work folder.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "Caida.h"
#include "Prueba.h"
#include "TurnoXZ.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Version.h"
#include "reports/shift/PapelCierre.h"
#include "reports/shift/ReporteXZ.h"
#include "reports/shift/VerificacionOperaciones.h"
#include "ui/Avisos.h"

using namespace TurnoXZ;

class TestCierreZ : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { objVersion = {2, 4, 17}; }

    // The closing's Z: number and accumulated total from printer 1's row,
    // then the counters, the _Tmp row, the emptied shift and the closed
    // till; a Z from elsewhere (counter 0) stores no counters.
    void zDelCierre_data() {
        QTest::addColumn<int>("contador");
        QTest::addColumn<int>("idz");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("cierre") << 1 << 41 << "000042";
        QTest::newRow("tras el maximo") << 1 << 500 << "000001";
        QTest::newRow("fuera del cierre") << 0 << 41 << "000042";
    }
    void zDelCierre() {
        QFETCH(int, contador);
        QFETCH(int, idz);
        QFETCH(QString, codigo);
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idz = ?, maxid = 500, Imac = 1000 WHERE prn = 1", {idz});
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
        Linea(e, 1, 1, "02", 7, 101, 1, 250.5);
        Pago(e, 1, "02", 7, 250.5, 0);
        Linea(e, 2, 1, "01", 8, 101, 1, 0.0);
        QList<bool> menus;
        EstadoReportes ctx;
        ctx.alCambiarCaja = [&](bool b) { menus << b; };
        ctx.nIntentoReporte = contador;
        QVERIFY(ReportesEspeciales(ctx, TipoOperacion::ReporteZ, "Z", false, false).Grabado());
        const QStringList l = Lineas(ctx.buffer);
        const int i = l.indexOf("Código Rep. Z: " + codigo);
        QVERIFY(i > 0);
        QCOMPARE(l[i + 1], QString("Total acumulado: *1,250.50"));
        QCOMPARE(l[i - 1], QString(" cajero 10:30 "));
        QCOMPARE(l[i + 2], QString("CAJA: 05   TURNO: 1"));
        // The Z block: range and the boleta and factura totals.
        const int z = l.indexOf("TICKETS ");
        QVERIFY(z > 0);
        QCOMPARE(l.mid(z + 2, 3), (QStringList{"      12/12/2026 (sáb)", "RANGO [ 7  ---  8 ]", R2}));
        QCOMPARE(l.mid(z + 6, 5), (QStringList{"TICKETS -- BOLETA TOTAL TRANSACC.", R2, "      12/12/2026 (sáb)",
                                               Fila("TICKET      ", "0000001   "), Fila("", "*250.50")}));

        QVERIFY(sTurno.isEmpty());
        QCOMPARE(menus, QList<bool>{false});
        QCOMPARE(e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString(), QString());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 11").toInt(), 1);
        if (contador == 1) {
            QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || Imac FROM _Tmp1 WHERE prn = 1"),
                     QStringList{QString::number(codigo.toInt()) + "|1250.5"});
            QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || tvd || '|' || fec || '|' || prn FROM _Tmp"),
                     QStringList{QString::number(codigo.toInt()) + "|250.5|2026-12-12 10:30:00|1"});
        } else {
            QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || Imac FROM _Tmp1 WHERE prn = 1"),
                     QStringList{QString::number(idz) + "|1000.0"});
            QCOMPARE(Filas("SELECT COUNT(*) FROM _Tmp"), 0);
        }
    }

    // The Z is recorded (counters, _Tmp, emptied shift, one correlative)
    // before its paper; failed print-outs are failed attempts that print the
    // same paper again, recording nothing more but their own marker row
    // (under the shift the Z closed). One that never prints gives up after
    // three attempts, three marker rows, without bCerrar, its record kept.
    void zQueNoImprime_data() {
        QTest::addColumn<int>("fallos");
        QTest::addColumn<bool>("impreso");
        QTest::newRow("nunca") << 99 << false;
        QTest::newRow("al segundo intento") << 1 << true;
    }
    void zQueNoImprime() {
        QFETCH(int, fallos);
        QFETCH(bool, impreso);
        EstacionPrueba e;
        QVERIFY(Preparar(e));
        e.Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idz = 41, maxid = 500, Imac = 1000 WHERE prn = 1");
        e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
        Linea(e, 1, 1, "02", 7, 101, 1, 250.5);
        // A port that refuses the first `fallos` sends.
        struct PuertoInestable : ImpresionGrabada {
            int fallos = 0;
            bool EnviarAPuerto(const QString& p, const QByteArray& d, QString* error) override {
                if (fallos > 0) {
                    --fallos;
                    if (error) *error = "sin papel";
                    return false;
                }
                return ImpresionGrabada::EnviarAPuerto(p, d, error);
            }
        } puerto;
        puerto.fallos = fallos;
        Entorno::UsarImpresion(&puerto);
        EstadoReportes ctx;
        const Desenlace resultado = ReporteZCierre(ctx);
        Entorno::UsarImpresion(&e.impresion);
        QCOMPARE(resultado.Grabado(), impreso);
        QCOMPARE(ctx.bCerrar, impreso);
        QCOMPARE(e.Columna(cnnLocal, "SELECT cTurnoCodi FROM Operacion WHERE cOperTipo = 11"),
                 QStringList(impreso ? fallos + 1 : 3, "1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 1").toInt(), 1);
        QCOMPARE(e.Columna(cnnLocal, "SELECT idz || '|' || Imac FROM _Tmp1 WHERE prn = 1"), QStringList{"42|1250.5"});
        QCOMPARE(Filas("SELECT COUNT(*) FROM _Tmp"), 1);
        QVERIFY(sTurno.isEmpty());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COALESCE(cCodiTurno, '') FROM CONFIGURACION").toString(), QString());
        const QString papel = QString::fromLatin1(Leer(Puerto(e)));
        if (impreso) {
            QCOMPARE(papel.count("Rep. Z: 000042"), 1);
            QCOMPARE(papel.count("Correlativo: 000001"), 1);
        } else {
            QVERIFY(papel.isEmpty());
            QCOMPARE(Textos(resultado).last(), QString("No fue posible imprimir reporteZ"));
            QCOMPARE(resultado.avisos.last().sTitulo, QString("Error"));
        }
    }

    // The closing's Z killed after each of its writes (child process): its
    // number, accumulated total, _Tmp row and the closing's next state are
    // stored together or not at all, and the paper only follows them: never
    // a paper of a number not stored, never two papers of one number. A Z
    // not stored is run again by the restarted closing: one record, one
    // paper.
    void zHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        ValoresZ(e);
        EstadoReportes ctx;
        QVERIFY(ReporteZCierre(ctx, [] {
                    return objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 4", true);
                }).Grabado());
    }
    void zCortado() {
        std::unique_ptr<EstacionPrueba> e;
        auto preparar = [&](int) {
            e.reset();
            e = std::make_unique<EstacionPrueba>();
            QVERIFY(Preparar(*e));
            e->Ejecutar(cnnLocal, "UPDATE _Tmp1 SET idz = 41, maxid = 500, Imac = 1000 WHERE prn = 1");
            e->Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 3");
            e->Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
            Linea(*e, 1, 1, "02", 7, 101, 1, 250.5);
            Pago(*e, 1, "02", 7, 250.5, 0);
        };
        int sinEnviar = 0, enviados = 0;
        auto comprobar = [&](int, Caida::Fin fin) {
            EstacionPrueba& est = *e;
            ValoresZ(est);
            const int estado = est.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt();
            const QStringList contadores = est.Columna(cnnLocal, "SELECT idz || '|' || Imac FROM _Tmp1 WHERE prn = 1");
            const int registros = est.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp").toInt();
            const int papeles = QString::fromLatin1(Leer(Puerto(est))).count("Rep. Z: ");
            if (estado == 4) {
                QCOMPARE(contadores, QStringList{"42|1250.5"});
                QCOMPARE(registros, 1);
                QVERIFY2(papeles <= 1, qPrintable(QString::number(papeles)));
                const int marca = est.Valor(cnnLocal, "SELECT bImpreso FROM _Tmp").toInt();
                if (papeles == 1) {
                    QCOMPARE(marca, 1);
                } else {
                    // The resumed closing prints it: the original when it
                    // never went to the printer, else only a copy.
                    QVERIFY2(marca == 0 || marca == 2, qPrintable(QString::number(marca)));
                    ++(marca == 0 ? sinEnviar : enviados);
                    EstadoReportes ctx;
                    QVERIFY(ImprimirZPendiente(ctx).Grabado());
                    const QString papel = QString::fromLatin1(Leer(Puerto(est)));
                    QCOMPARE(papel.count("Rep. Z: 000042"), 1);
                    QCOMPARE(papel.count(PapelCierre::LineaCopia()), marca == 2 ? 2 : 0);
                    QCOMPARE(est.Valor(cnnLocal, "SELECT bImpreso FROM _Tmp").toInt(), 1);
                }
            } else {
                QCOMPARE(estado, 3);
                QVERIFY(fin != Caida::Fin::Terminada);
                QCOMPARE(contadores, QStringList{"41|1000.0"});
                QCOMPARE(registros, 0);
                QCOMPARE(papeles, 0);
                // Restarted, the closing runs its Z again.
                EstadoReportes ctx;
                QVERIFY(ReporteZCierre(ctx, [] {
                            return objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 4",
                                                                true);
                        }).Grabado());
                QCOMPARE(est.Columna(cnnLocal, "SELECT idz || '|' || Imac FROM _Tmp1 WHERE prn = 1"),
                         QStringList{"42|1250.5"});
                QCOMPARE(est.Valor(cnnLocal, "SELECT COUNT(*) FROM _Tmp").toInt(), 1);
                QCOMPARE(QString::fromLatin1(Leer(Puerto(est))).count("Rep. Z: 000042"), 1);
            }
        };
        int muertes = 0;
        QVERIFY(Caida::Recorrer("zHija", preparar, comprobar, {}, &muertes));
        QVERIFY2(muertes >= 3, qPrintable(QString::number(muertes)));
        // Only a stop right after the commit leaves a stored Z not sent, and
        // only one right after its "sent" mark leaves it sent without paper.
        QVERIFY2(sinEnviar <= 1 && enviados <= 1, qPrintable(QString("%1 %2").arg(sinEnviar).arg(enviados)));
    }

    // The check before a closing: only register operations after the
    // watermark (or still open without one) count.
    void verificaOperaciones() {
        EstacionPrueba e;
        struct Caso {
            QVariant marca;
            QList<int> tipos;  // types of the rows after the watermark
            bool respuesta;
        };
        const QList<Caso> casos{
            {1200, {10, 11}, false},  // only report markers
            {1200, {10, 1}, true},
            {QVariant(), {5}, true},  // no watermark, one open withdrawal
            {QVariant(), {}, false},
        };
        for (const Caso& c : casos) {
            e.Ejecutar(cnnLocal, "DELETE FROM Operacion");
            e.Ejecutar(cnnLocal, "DELETE FROM sqlite_sequence WHERE name = 'Operacion'");
            e.Ejecutar(cnnLocal, "INSERT INTO sqlite_sequence (name, seq) VALUES ('Operacion', 1190)");
            for (int i = 0; i < 10; ++i) Op(e, {{"cOperCode", i + 1}, {"cOperTipo", 1}, {"cOperFlagAbierto", 0}});
            e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cOperId = ?", {c.marca});
            for (int t : c.tipos) Op(e, {{"cOperCode", 50}, {"cOperTipo", t}});
            e.Ejecutar(cnnLocal, "INSERT OR IGNORE INTO OperacionParalela (cOperCode, cOperTipo) VALUES (1, 22)");
            e.mensajes.Limpiar();
            const Desenlace d = VerificaOperaciones();
            QCOMPARE(d.Grabado(), c.respuesta);
            QCOMPARE(Textos(d), c.respuesta ? QStringList{} : QStringList{"Debe registrar operaciones."});
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
        }
    }

    void verificaOperacionesSinConteo() {
        EstacionPrueba e;
        Op(e, {{"cOperCode", 1}, {"cOperTipo", 1}});
        e.Ejecutar(cnnLocal, "ALTER TABLE Operacion RENAME TO OperacionVieja");
        const Desenlace d = VerificaOperaciones();
        QVERIFY(!d.Grabado());
        QVERIFY(d.avisos.isEmpty());  // the database object's own, owed
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo leer la base de datos local (VelqaPos.db)."));
        QVERIFY(LogErrores(e).contains("SELECT count(*) AS TOTAL FROM Operacion"));
    }
};

QTEST_MAIN(TestCierreZ)
#include "test_cierrez.moc"
