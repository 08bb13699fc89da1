#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogoModal.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "masters/frmDepurarTablas.h"
#include "sync/Sincronizacion.h"
#include "ui/Avisos.h"

namespace {
const QDate kDia(2026, 12, 10);

QDateTime Momento(int dia, int hora, int minuto) { return QDateTime(QDate(2026, 12, dia), QTime(hora, minuto)); }

// A station with sales data around 10/12/2026: inside and outside the day,
// sent and closed, not yet sent, still open.
void Preparar(EstacionPrueba& e) {
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES ('super', ?, '1', 1)",
               {ClaveGuardada("s1")});
    const QString op =
        "INSERT INTO Operacion (cOperCode, cProdCode, dOperFech, cFlagSincronizacion, "
        "cOperFlagAbierto) VALUES (?, 1, ?, ?, ?)";
    e.Ejecutar(cnnLocal, op, {1, Momento(9, 23, 59), "1", 0});
    e.Ejecutar(cnnLocal, op, {2, Momento(10, 0, 0), "1", 0});
    e.Ejecutar(cnnLocal, op, {3, Momento(10, 23, 59), "1", 0});
    e.Ejecutar(cnnLocal, op, {3, Momento(10, 23, 59), "1", 0});
    e.Ejecutar(cnnLocal, op, {4, Momento(11, 0, 0), "1", 0});
    e.Ejecutar(cnnLocal, op, {5, Momento(10, 12, 0), "0", 0});  // not yet at the head office
    e.Ejecutar(cnnLocal, op, {6, Momento(10, 13, 0), "1", 1});  // not yet closed by a Z
    const QString par =
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cFlagSincronizacion, "
        "cOperFlagAbierto) VALUES (?, 22, ?, ?, 0)";
    e.Ejecutar(cnnLocal, par, {20, Momento(10, 9, 0), "1"});
    e.Ejecutar(cnnLocal, par, {21, Momento(11, 9, 0), "1"});
    e.Ejecutar(cnnLocal, par, {22, Momento(10, 9, 30), "0"});
    for (int codigo : {20, 20, 21, 22})
        e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode) VALUES (?, 1)", {codigo});
    for (int dia : {9, 10}) {
        e.Ejecutar(cnnLocal, "INSERT INTO CUADRE_CAJA (dCuadreFecha, dCuadreID, dCuadreLinea) VALUES (?, 1, 1)",
                   {Momento(dia, 20, 0)});
        e.Ejecutar(cnnLocal, "INSERT INTO Canje_Punto (cClieCode, dCanjDate) VALUES (1, ?)", {Momento(dia + 1, 8, 0)});
        e.Ejecutar(cnnLocal, "INSERT INTO Canje_Ticket (cClieCode, dCanjDate) VALUES (1, ?)", {Momento(dia + 1, 8, 0)});
    }
    for (int codigo : {1, 2})
        e.Ejecutar(cnnLocal, "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('01', ?, 'P')", {codigo});
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 2 WHERE cTeclCode = 1");
    e.Ejecutar(cnnLocal, "UPDATE Sincronizacion SET dFechSincro = '2026-12-01'");
    // The synchronisation that ends the purge opens the head office, which
    // still sells both products. A closing under way makes that run end
    // before its date is stored, so the purge's own date stays to be read;
    // its window closes without waiting for the cashier.
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    Conexion central;
    QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
    for (const char* codigo : {"000001", "000002"})
        e.Ejecutar(central, "INSERT INTO Articulo (cCodArtic, vDscartic, bFlagVenta, bFlagDesc) VALUES (?, 'P', 1, 0)",
                   {codigo});
    objDBAdmin.CerrarBD(central);
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 3");
    Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
}

// What the purge may touch, as one text per table.
QStringList Estado(EstacionPrueba& e) {
    QStringList r;
    for (const char* sql :
         {"SELECT GROUP_CONCAT(cOperCode) FROM (SELECT cOperCode FROM Operacion ORDER BY cOperID)",
          "SELECT GROUP_CONCAT(cOperCode) FROM (SELECT cOperCode FROM OperacionParalela ORDER BY 1)",
          "SELECT GROUP_CONCAT(cOperCode) FROM (SELECT cOperCode FROM OperacionParalelaProducto "
          "ORDER BY 1)",
          "SELECT GROUP_CONCAT(substr(dCuadreFecha, 9, 2)) FROM CUADRE_CAJA",
          "SELECT GROUP_CONCAT(substr(dCanjDate, 9, 2)) FROM Canje_Punto",
          "SELECT GROUP_CONCAT(substr(dCanjDate, 9, 2)) FROM Canje_Ticket", "SELECT COUNT(*) FROM Producto",
          "SELECT SUM(cProdCode) FROM ConfiguracionTeclado", "SELECT GROUP_CONCAT(dFechSincro) FROM Sincronizacion"})
        r << e.Valor(cnnLocal, sql).toString();
    return r;
}

const QStringList kAntes{"1,2,3,3,4,5,6", "20,21,22", "20,20,21,22", "09,10", "10,11", "10,11", "2", "2", "2026-12-01"};

// Answers the supervisor authorisation: a supervisor's name and password,
// or with an empty name its close box.
void Autorizar(const QString& usuario, const QString& clave, bool* visto) {
    AlAbrirseModal<frmAutorizarOperacion>(
        [usuario, clave](frmAutorizarOperacion* d) {
            if (usuario.isEmpty()) return;
            QTest::keyClicks(d->txtUsuario, usuario);
            QTest::keyClicks(d->txtPassword, clave);
            QTest::mouseClick(d->cmdAceptar, Qt::LeftButton);
        },
        visto);
}

const QString kPregunta = QString::fromUtf8("Esta seguro de eliminar información importante del sistema");
const QString kExito = QString::fromUtf8("La Operación se realizó con éxito");
}  // namespace

class TestDepuracion : public QObject {
    Q_OBJECT
private slots:

    // One day: exactly the rows of that day go, except the operations that
    // are not yet at the head office or not yet closed; an advance-sale
    // operation takes its lines with it. The synchronisation follows.
    void unDia() {
        EstacionPrueba e;
        Preparar(e);
        frmDepurarTablas f;
        QCOMPARE(f.dtpFechaInicial->date(), QDate(2026, 12, 11));  // yesterday
        QCOMPARE(f.dtpFechaFinal->date(), QDate(2026, 12, 12));    // today
        QCOMPARE(f.dtpFechaFinal->displayFormat(), QString("dd/MM/yyyy"));
        QVERIFY(!f.txtsupervisor->isVisibleTo(&f));
        f.show();
        f.dtpFechaInicial->setDate(kDia);
        f.dtpFechaFinal->setDate(kDia);
        bool visto = false;
        Autorizar("super", "s1", &visto);
        QTest::mouseClick(f.cmdDepurar, Qt::LeftButton);
        QVERIFY(visto);
        QCOMPARE(f.txtsupervisor->text(), QString("super"));
        QCOMPARE(Estado(e), (QStringList{"1,4,5,6", "21,22", "21,22", "09", "11", "11", "2", "2", "1900-01-01"}));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 (QStringList{kPregunta,
                              QString::fromUtf8("Se conservaron 3 operaciones del rango que aún no se enviaron a la "
                                                "central o no se cerraron con el Reporte Z."),
                              kExito}));
        QCOMPARE(e.mensajes.mostrados[0].botones, Botones::SiNo);
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Pregunta"));
        QCOMPARE(e.mensajes.mostrados[2].titulo, QString("Mensaje"));
        QVERIFY(!f.isVisible());
        QVERIFY(cnnLogistica.Abierta());
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    // An end before the start selects nothing; the options and the reset
    // still run.
    void opcionesSinRango() {
        EstacionPrueba e;
        Preparar(e);
        frmDepurarTablas f;
        f.show();
        f.dtpFechaInicial->setDate(QDate(2026, 12, 11));
        f.dtpFechaFinal->setDate(QDate(2026, 12, 9));
        f.chkTeclado->setChecked(true);
        f.chkProducto->setChecked(true);
        Autorizar("super", "s1", nullptr);
        QTest::mouseClick(f.cmdDepurar, Qt::LeftButton);
        QStringList despues = kAntes;
        despues[6] = "0";
        despues[7] = "0";
        despues[8] = "1900-01-01";
        QCOMPARE(Estado(e), despues);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), (QStringList{kPregunta, kExito}));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM ConfiguracionTeclado").toInt(), 24);
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    // No to the question: nothing is deleted, the window closes and the
    // synchronisation runs. A refused authorisation keeps the window open
    // and runs nothing.
    void sinConfirmarOSinAutorizar() {
        EstacionPrueba e;
        Preparar(e);
        frmDepurarTablas f;
        f.show();
        f.dtpFechaInicial->setDate(kDia);
        f.dtpFechaFinal->setDate(kDia);
        Autorizar("", "", nullptr);  // closes the authorisation unanswered
        QTest::mouseClick(f.cmdDepurar, Qt::LeftButton);
        QVERIFY(!f.bAcceso);
        QVERIFY(f.isVisible());
        QVERIFY(!cnnLogistica.Abierta());
        QCOMPARE(Estado(e), kAntes);

        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::No);
        QTest::mouseClick(f.cmdDepurar, Qt::LeftButton);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{kPregunta});
        QVERIFY(!f.isVisible());
        QVERIFY(cnnLogistica.Abierta());
        QCOMPARE(Estado(e), kAntes);
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    // A statement that fails late undoes the earlier deletions: one notice
    // that says nothing was purged and what failed, no success, and the
    // synchronisation still runs.
    void fallaNoBorraNada() {
        EstacionPrueba e;
        Preparar(e);
        e.Ejecutar(cnnLocal, "ALTER TABLE Canje_Ticket RENAME TO Canje_Ticket_Viejo");
        frmDepurarTablas f;
        f.show();
        f.dtpFechaInicial->setDate(kDia);
        f.dtpFechaFinal->setDate(kDia);
        f.chkProducto->setChecked(true);
        Autorizar("super", "s1", nullptr);
        QTest::mouseClick(f.cmdDepurar, Qt::LeftButton);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        QVERIFY2(e.mensajes.Ultimo().startsWith(QString::fromUtf8(
                     "No se depuró nada. No se pudo grabar en la base de datos local (VelqaPos.db).")),
                 qPrintable(e.mensajes.Ultimo()));
        QVERIFY(LogErrores(e).contains("canje_ticket", Qt::CaseInsensitive));
        MostrarAvisosDebidos();
        QVERIFY(!e.mensajes.Textos().contains(kExito));
        e.Ejecutar(cnnLocal, "ALTER TABLE Canje_Ticket_Viejo RENAME TO Canje_Ticket");
        QCOMPARE(Estado(e), kAntes);
        QVERIFY(!f.isVisible());
        QVERIFY(cnnLogistica.Abierta());
        objDBAdmin.CerrarBD(cnnLogistica);
    }
};

QTEST_MAIN(TestDepuracion)
#include "test_depuracion.moc"
