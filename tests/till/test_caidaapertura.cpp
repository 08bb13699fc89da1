// The till opening killed right after each of its writes (child process):
// the opening is wholly stored (shift, amounts, watermarks, the rows from
// before the last Z closed) or not at all, the file sound; a new opening
// after the restart then stores it whole.
#include <QTest>

#include "Caida.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "till/AperturaCaja.h"

namespace {

const QString kAntesDelZ = "2026-12-11 20:00:00";
const QString kDespuesDelZ = "2026-12-12 09:00:00";

// A closed till: one closed sale, two sales and two advance-sale
// operations from before the last Z still open, one of each from today.
void Preparar(EstacionPrueba& e) {
    e.Ejecutar(cnnLocal,
               "UPDATE CONFIGURACION SET cCodiTurno = '03', nImporApertSol = 5, nImporApertDol = 1, "
               "cOperId = 0, cOperIdP = 0, iCierreCaja = 0");
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperTipo, dOperFech, cOperFlagAbierto) VALUES (1, ?, 0)",
               {kAntesDelZ});
    for (const QString& fecha : {kAntesDelZ, kAntesDelZ, kDespuesDelZ})
        e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperTipo, dOperFech, cOperFlagAbierto) VALUES (1, ?, 1)",
                   {fecha});
    int codigo = 1;
    for (const QString& fecha : {kAntesDelZ, kAntesDelZ, kDespuesDelZ})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cOperFlagAbierto) "
                   "VALUES (?, 22, ?, 1)",
                   {codigo++, fecha});
    e.Ejecutar(cnnLocal, "INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (7, 100, '2026-12-11 22:00:00', 2)");
}

QString Estado(EstacionPrueba& e) {
    return e.Valor(cnnLocal,
                   "SELECT cCodiTurno || ':' || nImporApertSol || ':' || nImporApertDol || ':' || cOperId "
                   "|| ':' || cOperIdP FROM CONFIGURACION")
               .toString() +
           QString(" %1/%2")
               .arg(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt())
               .arg(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperFlagAbierto = 1").toInt());
}

const QString kAntes = QStringLiteral("03:5.0:1.0:0:0 3/3");
// The watermarks lie above the rows the opening closed.
const QString kAbierta = QStringLiteral("01:100.0:20.0:3:2 1/1");

}  // namespace

class TestCaidaApertura : public QObject {
    Q_OBJECT
private slots:
    void aperturaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        QCOMPARE(int(AperturarCaja(Soles::Centimos(10000), Dolares::Centimos(2000)).estado),
                 int(ResultadoApertura::Aperturada));
    }

    void aperturaCortada() {
        std::unique_ptr<EstacionPrueba> e;
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "aperturaHija",
            [&](int) {
                e.reset();
                e = std::make_unique<EstacionPrueba>();
                Preparar(*e);
            },
            [&](int, Caida::Fin fin) {
                QCOMPARE(e->Valor(cnnLocal, "PRAGMA integrity_check").toString(), QString("ok"));
                const QString estado = Estado(*e);
                QVERIFY2(estado == kAntes || estado == kAbierta, qPrintable(estado));
                if (fin == Caida::Fin::Terminada) QCOMPARE(estado, kAbierta);
                // Restarted, the cashier opens the till again when it is not.
                if (estado == kAntes) {
                    QCOMPARE(int(AperturarCaja(Soles::Centimos(10000), Dolares::Centimos(2000)).estado),
                             int(ResultadoApertura::Aperturada));
                    QCOMPARE(Estado(*e), kAbierta);
                }
            },
            {}, &muertes));
        QVERIFY2(muertes >= 4, qPrintable(QString::number(muertes)));
    }
};

QTEST_MAIN(TestCaidaApertura)
#include "test_caidaapertura.moc"
