#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include "Prueba.h"
#include "app/frmPrincipal.h"
#include "core/Globales.h"
#include "sync/SincronizarFecha.h"

namespace {

// Till "005" and its day 05/03/2020, partly moved to history:
//  live sale line 1203 (product 57) with its payment line, and a line of
//  another day; history sale line 1200 (product 58);
//  live operation 31 with three product lines (the second one, product 999,
//  is refused by the head office when `rechazo`); history operation 30 with
//  one line; operation 32 voided by 33 (neither goes).
// The head office holds a stale row of that day for the till, a row of
// another day and another till's row of the same day.
struct Dia {
    EstacionPrueba e;
    Conexion central;

    bool Preparar(Motor motor, bool rechazo = false) {
        if (!e.CrearCentrales(motor)) return false;
        if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
        sCaja = "005";
        sUsuario = "Admin";
        sPerfilUsuario = "1";
        if (rechazo) {
            // Product 999 is refused by the head office.
            e.Ejecutar(central, "DROP TABLE OperacionParalelaProducto");
            e.Ejecutar(central,
                       "CREATE TABLE OperacionParalelaProducto (cCajaCodi VARCHAR(10) NOT NULL, "
                       "cOperCode INTEGER NOT NULL, cAlmaCode VARCHAR(10), cProdCode INTEGER "
                       "CHECK (cProdCode <> 999), nProdCant NUMERIC(18,2), nProdPrecUnit NUMERIC(18,2), "
                       "nDscto NUMERIC(18,2), nServicio NUMERIC(18,2), nItem INTEGER, cSupervisor VARCHAR(50), "
                       "nClaveEnvio BIGINT)");
        }
        const QString srv =
            "INSERT INTO Operacion (cOperID, cOperCode, cProdCode, dOperFech, cCajaCodi) "
            "VALUES (?, ?, 1, ?, ?)";
        e.Ejecutar(central, srv, {57, 999, "2020-03-05 08:00:00", "005"});
        e.Ejecutar(central, srv, {56, 998, "2020-03-04 08:00:00", "005"});
        e.Ejecutar(central, srv, {1, 997, "2020-03-05 08:00:00", "006"});

        const QString linea =
            "INSERT INTO %1 (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, "
            "nProdCant, nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, "
            "cDocCodigo, cCajaCodi, cFlagSincronizacion) "
            "VALUES (?, ?, 'o''brien', '', 1, '01', ?, 1, 5, ?, 1, ?, '02', 'B01', ?, '005', ?)";
        e.Ejecutar(cnnLocal, linea.arg("Operacion"), {10, 1203, 57, "2020-03-05 09:15:00", 1, 1234, "0"});
        e.Ejecutar(cnnLocal, linea.arg("Operacion"), {11, 1203, 0, "2020-03-05 09:15:00", 1, 1234, "0"});
        e.Ejecutar(cnnLocal, linea.arg("Operacion"), {12, 1300, 57, "2020-03-06 09:15:00", 1, 1300, "0"});
        e.Ejecutar(cnnLocal, linea.arg("Operacion_Historico"), {5, 1200, 58, "2020-03-05 07:00:00", 0, 1230, "1"});

        const QString op =
            "INSERT INTO %1 (cOperCode, cOperTipo, dOperFech, nTarjNumb, sGlosa, cEstado, cCajaCodi, "
            "cOperCodeAnul, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo) "
            "VALUES (?, 21, ?, '', 'REF. SIST. LOGISTICA', '1', '005', ?, 0, '11', 'NC1', ?)";
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela"), {31, "2020-03-05 10:00:00", 0, 31});
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela"), {32, "2020-03-05 11:00:00", 33, 32});
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela"), {33, "2020-03-05 11:05:00", 0, 33});
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela_Historico"), {30, "2020-03-05 08:30:00", 0, 30});
        const QString prod =
            "INSERT INTO %1 (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nItem) "
            "VALUES (?, '01', ?, 1, 10, ?)";
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {31, 60, 1});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {31, 999, 2});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {31, 61, 3});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProductoHist"), {30, 62, 1});
        return true;
    }
    ~Dia() {
        ReenvioDia::UsarDetencion({});
        objDBAdmin.CerrarBD(central);
    }
    // Answers the date prompt and presses the toolbar button.
    void Reenviar(const QString& fecha) {
        e.mensajes.entradas.enqueue(fecha);
        frmPrincipal w;
        w.Form_Load();
        e.mensajes.Limpiar();
        w.Boton(18)->trigger();
    }
    QStringList Central(const QString& sql) { return e.Columna(central, sql); }
    QString Log() {
        QFile f(QDir(e.carpeta()).filePath("Err_20261212.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Everything the station holds of its operations, to prove nothing moved.
    QStringList Local() {
        QStringList t;
        for (const char* tabla :
             {"Operacion", "Operacion_Historico", "OperacionParalela", "OperacionParalela_Historico",
              "OperacionParalelaProducto", "OperacionParalelaProductoHist"}) {
            Recordset rs;
            objDBAdmin.EjecutarConsulta(cnnLocal, QString("SELECT * FROM ") + tabla, rs);
            for (const auto& fila : rs.Filas()) {
                QStringList c;
                for (const QVariant& v : fila) c << v.toString();
                t << QString(tabla) + ":" + c.join('|');
            }
        }
        return t;
    }
    QStringList DiaCentral() {
        return Central("SELECT cCajaCodi || ':' || cOperCode FROM Operacion ORDER BY cCajaCodi, cOperCode") +
               Central("SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode") +
               Central(
                   "SELECT cOperCode || ':' || cProdCode FROM OperacionParalelaProducto ORDER BY cOperCode, cProdCode");
    }
};

}  // namespace

class TestReenvio : public QObject {
    Q_OBJECT
private slots:
    // The day replaced at the head office from live and history rows, flag
    // '1', no local change.
    void diaCompleto_data() { FilasMotores(); }
    void diaCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        const QStringList antes = d.Local();
        d.Reenviar("05/03/2020");

        QCOMPARE(d.e.mensajes.preguntasEntrada.value(0), QString("Ingrese una fecha"));
        QCOMPARE(d.e.mensajes.Ultimo(), QString("Proceso Terminado. Caja:005;Fecha:05/03/2020;"));
        QCOMPARE(d.Central("SELECT cCajaCodi || ':' || cOperCode || ':' || cFlagSincronizacion FROM Operacion "
                           "WHERE cOperCode IN (1200, 1203) ORDER BY cOperCode"),
                 (QStringList{"005:1200:1", "005:1203:1"}));
        // The stale row of the day went; another day and another till stay.
        QCOMPARE(
            d.Central(
                "SELECT cCajaCodi || ':' || cOperCode FROM Operacion WHERE cOperCode BETWEEN 997 AND 999 ORDER BY 1"),
            (QStringList{"005:998", "006:997"}));
        QCOMPARE(d.Central("SELECT cUserDesc FROM Operacion WHERE cOperCode = 1203"), QStringList{"o'brien"});
        QCOMPARE(d.Central("SELECT cOperFlagAbierto FROM Operacion WHERE cOperCode = 1203"), QStringList{"1"});
        QCOMPARE(d.Central("SELECT cOperCode || ':' || cFlagSincronizacion FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"30:1", "31:1"}));
        QCOMPARE(
            d.Central(
                "SELECT cOperCode || ':' || cProdCode FROM OperacionParalelaProducto ORDER BY cOperCode, cProdCode"),
            (QStringList{"30:62", "31:60", "31:61", "31:999"}));
        QCOMPARE(d.Central("SELECT COUNT(*) FROM TDETALLEZ1"), QStringList{"0"});
        QCOMPARE(d.Central("SELECT COUNT(*) FROM TREPROCESOVENTA"), QStringList{"1"});
        QVERIFY(d.Log().contains("Sincronizando Operacion..."));
        QVERIFY(d.Log().contains("Operacion INSERTADA. sOperid:58;sOperCode1200;") ||
                d.Log().contains("Operacion INSERTADA. sOperid:58;sOperCode1203;"));
        QVERIFY(d.Log().contains("Se insertaron OPP con cOperCOde:31;"));
        QCOMPARE(d.Local(), antes);
    }

    // Dates not written dd/mm/yyyy are refused before anything is cleared.
    void fechaInvalida() {
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        for (const char* texto : {"5/3/2020", "2020-03-05", "31/02/2020", ""}) {
            d.Reenviar(texto);
            QCOMPARE(d.e.mensajes.Ultimo(), QString("La fecha debe tener el formato dd/mm/yyyy"));
            QCOMPARE(d.e.mensajes.mostrados.last().icono, Icono::Critico);
        }
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion"), QStringList{"3"});
        QVERIFY(ReenvioDia::LeerFecha("05/03/2020") == QDate(2020, 3, 5));
    }

    // A refused product line: the third is still tried, the operation goes
    // back whole with one log line, the others of the day stay sent.
    void lineaRechazada_data() { FilasMotores(); }
    void lineaRechazada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor, true));
        d.Reenviar("05/03/2020");
        QCOMPARE(d.e.mensajes.Ultimo(), QString("Proceso Terminado. Caja:005;Fecha:05/03/2020;"));
        QCOMPARE(d.Log().count("No se puedo insertar OPP. cOperCOde:31;"), 1);
        QCOMPARE(d.Central("SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode"), QStringList{"30"});
        QCOMPARE(d.Central("SELECT cOperCode || ':' || cProdCode FROM OperacionParalelaProducto"),
                 QStringList{"30:62"});
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion WHERE cOperCode IN (1200, 1203)"), QStringList{"2"});
    }

    // Stopped half-way: the head office's day is as it was.
    void detenido_data() { FilasMotores(); }
    void detenido() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        const QStringList antes = d.DiaCentral();
        for (int parada = 1; parada <= 3; ++parada) {
            int filas = 0;
            ReenvioDia::UsarDetencion([&] { return ++filas == parada; });
            d.Reenviar("05/03/2020");
            QCOMPARE(d.DiaCentral(), antes);
            QVERIFY(!d.e.mensajes.Textos().join('\n').contains("Proceso Terminado"));
        }
    }

    // Only "admin" with profile 1, whatever button reaches it.
    void soloAdmin() {
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        sUsuario = "ana";
        frmPrincipal w;
        SincronizarFecha(w);
        QVERIFY(d.e.mensajes.Ultimo().startsWith("Sólo el usuario admin"));
        QVERIFY(d.e.mensajes.preguntasEntrada.isEmpty());
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion"), QStringList{"3"});
    }
};

QTEST_MAIN(TestReenvio)
#include "test_reenvio.moc"
