#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Prueba.h"
#include "app/frmPrincipal.h"
#include "core/Globales.h"
#include "core/NativoSqlite.h"
#include "sync/Sincronizacion.h"
#include "sync/SincronizarFecha.h"
#include "ui/Avisos.h"

namespace {

const QString kTerminado = QStringLiteral("Proceso Terminado. Caja:005;Fecha:05/03/2020;");

// Till "005" and its day 05/03/2020, partly moved to history (rows there
// were stored before delivery keys existed: they have none):
//  live ticket 1203 (product 57) with its payment line, and a line of
//  another day; live ticket 1204 on card 00000012 (customer 12), two equal
//  lines; history ticket 1200 (product 58);
//  live operation 31 with four product lines, two of them equal (the one of
//  product 999 is refused by the head office when `rechazo`); operation 34
//  on the card; history operation 30 with one line; operation 32 voided by
//  33 (neither goes).
// The head office holds a ticket line and a consumption note of that day
// the station does not (code 999, NC1-000035), a row of another day and
// another till's row of the same day.
struct Dia {
    EstacionPrueba e;
    Conexion central;
    Motor motor = Motor::SQLite;

    bool Preparar(Motor m, bool rechazo = false) {
        motor = m;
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
        e.Ejecutar(central,
                   "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, cEstado, cDocTipo, "
                   "cDocSerie, cDocCodigo, nClaveEnvio) VALUES ('005', 35, 21, '2020-03-05 12:30:00', '1', '11', "
                   "'NC1', 35, 777)");
        e.Ejecutar(central,
                   "INSERT INTO OperacionParalelaProducto (cCajaCodi, cOperCode, cProdCode, nProdCant, nClaveEnvio) "
                   "VALUES ('005', 35, 64, 1, 777)");
        Conexion cli;
        if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant) "
                   "VALUES (12, 1, 'PEREZ', 'ANA', 1, 0, 0)");
        e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (12, '00000012', 1, 1)");
        objDBAdmin.CerrarBD(cli);

        e.Ejecutar(cnnLocal, Linea("Operacion"), {10, 1203, "", 57, "2020-03-05 09:15:00", 1, 1234, "0"});
        e.Ejecutar(cnnLocal, Linea("Operacion"), {11, 1203, "", 0, "2020-03-05 09:15:00", 1, 1234, "0"});
        e.Ejecutar(cnnLocal, Linea("Operacion"), {12, 1300, "", 57, "2020-03-06 09:15:00", 1, 1300, "0"});
        e.Ejecutar(cnnLocal, Linea("Operacion"), {13, 1204, "00000012", 59, "2020-03-05 09:30:00", 1, 1235, "0"});
        e.Ejecutar(cnnLocal, Linea("Operacion"), {14, 1204, "00000012", 59, "2020-03-05 09:30:00", 1, 1235, "0"});
        e.Ejecutar(cnnLocal, Linea("Operacion_Historico"), {5, 1200, "", 58, "2020-03-05 07:00:00", 0, 1230, "1"});

        const QString op =
            "INSERT INTO %1 (cOperCode, cOperTipo, dOperFech, nTarjNumb, sGlosa, cEstado, cCajaCodi, "
            "cOperCodeAnul, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo) "
            "VALUES (?, 21, ?, ?, 'REF. SIST. LOGISTICA', '1', '005', ?, 0, '11', 'NC1', ?)";
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela"), {31, "2020-03-05 10:00:00", "", 0, 31});
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela"), {32, "2020-03-05 11:00:00", "", 33, 32});
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela"), {33, "2020-03-05 11:05:00", "", 0, 33});
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela"), {34, "2020-03-05 11:30:00", "00000012", 0, 34});
        e.Ejecutar(cnnLocal, op.arg("OperacionParalela_Historico"), {30, "2020-03-05 08:30:00", "", 0, 30});
        const QString prod =
            "INSERT INTO %1 (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nItem) "
            "VALUES (?, '01', ?, 1, 10, ?)";
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {31, 60, 1});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {31, 60, 1});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {31, 999, 2});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {31, 61, 3});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProducto"), {34, 63, 1});
        e.Ejecutar(cnnLocal, prod.arg("OperacionParalelaProductoHist"), {30, 62, 1});
        return true;
    }
    static QString Linea(const QString& tabla) {
        return "INSERT INTO " + tabla +
               " (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
               "dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, "
               "cFlagSincronizacion) VALUES (?, ?, 'o''brien', ?, 1, '01', ?, 1, 5, ?, 1, ?, '02', 'B01', ?, '005', ?)";
    }
    ~Dia() {
        ReenvioDia::UsarTrasDocumento({});
        objDBAdmin.CerrarBD(central);
    }
    // Answers the date prompt and presses the toolbar button; the messages
    // it showed.
    QStringList Reenviar(const QString& fecha = "05/03/2020") {
        e.mensajes.entradas.enqueue(fecha);
        frmPrincipal w;
        w.Form_Load();
        e.mensajes.Limpiar();
        w.Boton(18)->trigger();
        return e.mensajes.Textos();
    }
    // On a connection of the test's own, opened for the look (a server
    // stopped in between ended the one before).
    QStringList Central(const QString& sql) {
        objDBAdmin.AbrirBD(central, sConnectStringLogistica);
        return e.Columna(central, sql);
    }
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
    // Every row the head office holds of the till, every column.
    QStringList DiaCentral() {
        objDBAdmin.AbrirBD(central, sConnectStringLogistica);
        QStringList t;
        for (const char* tabla : {"Operacion", "OperacionParalela", "OperacionParalelaProducto"}) {
            Recordset rs;
            objDBAdmin.EjecutarConsulta(
                central, Sentencia(QString("SELECT * FROM ") + tabla + " WHERE cCajaCodi = ?", {"005"}), rs);
            for (const auto& fila : rs.Filas()) {
                QStringList c;
                for (const QVariant& v : fila) c << v.toString();
                t << QString(tabla) + ":" + c.join('|');
            }
        }
        t.sort();
        return t;
    }
    // The customer of each line and operation of the till on the card:
    // "code:customer".
    QStringList Clientes() {
        return Central(
                   "SELECT 'T' || cOperCode || ':' || COALESCE(cCodiCLie, '-') || ':' || cOperFlagAnula FROM Operacion "
                   "WHERE cCajaCodi = '005' AND nTarjNumb = '00000012' ORDER BY cOperID") +
               Central(
                   "SELECT 'P' || cOperCode || ':' || COALESCE(cCodiCLie, '-') FROM OperacionParalela WHERE "
                   "cCajaCodi = '005' AND nTarjNumb = '00000012' ORDER BY cOperCode");
    }
};

}  // namespace

class TestReenvio : public QObject {
    Q_OBJECT
private slots:
    // Each row of the day put at the head office as the station holds it,
    // from live and history rows, with flag '1' and its customer: equal
    // lines as many times as they are held. The head office's row the
    // station does not hold stays, named; another day and another till are
    // not touched. Sent again, nothing changes there. No local change.
    void diaCompleto_data() { FilasMotores(); }
    void diaCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        const QStringList antes = d.Local();
        QCOMPARE(d.Reenviar(),
                 QStringList{kTerminado +
                             QString::fromUtf8("\nSe enviaron 4 líneas de ticket y 3 operaciones de venta futura."
                                               "\nLa central conserva 2 documentos de ese día que esta caja ya no "
                                               "tiene (código 999, NC1-000035): no se borraron.")});
        QCOMPARE(d.e.mensajes.preguntasEntrada.value(0), QString("Ingrese una fecha"));
        QCOMPARE(d.e.mensajes.mostrados.last().icono, Icono::Exclamacion);
        QCOMPARE(d.Central("SELECT cOperCode || ':' || cProdCode || ':' || cFlagSincronizacion FROM Operacion "
                           "WHERE cCajaCodi = '005' ORDER BY cOperCode, cOperID"),
                 (QStringList{"998:1:0", "999:1:0", "1200:58:1", "1203:57:1", "1204:59:1", "1204:59:1"}));
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '006'"), QStringList{"1"});
        QCOMPARE(d.Central("SELECT cUserDesc FROM Operacion WHERE cOperCode = 1203"), QStringList{"o'brien"});
        QCOMPARE(d.Central("SELECT cOperFlagAbierto FROM Operacion WHERE cOperCode = 1203"), QStringList{"1"});
        QCOMPARE(d.Clientes(), (QStringList{"T1204:12:0", "T1204:12:0", "P34:12"}));
        QCOMPARE(d.Central("SELECT cOperCode || ':' || cFlagSincronizacion FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"30:1", "31:1", "34:1", "35:0"}));
        QCOMPARE(
            d.Central(
                "SELECT cOperCode || ':' || cProdCode FROM OperacionParalelaProducto ORDER BY cOperCode, cProdCode"),
            (QStringList{"30:62", "31:60", "31:60", "31:61", "31:999", "34:63", "35:64"}));
        QCOMPARE(d.Central("SELECT COUNT(*) FROM TDETALLEZ1"), QStringList{"0"});
        QCOMPARE(d.Central("SELECT COUNT(*) FROM TREPROCESOVENTA"), QStringList{"1"});
        QVERIFY(d.Log().contains("Operacion INSERTADA. sOperid:58;sOperCode1200;"));
        QVERIFY(d.Log().contains("Se insertaron OPP con cOperCOde:31;"));
        QCOMPARE(d.Local(), antes);

        // Again: the same rows, the same head-office numbers.
        const QStringList central = d.DiaCentral();
        QVERIFY(d.Reenviar().value(0).startsWith(kTerminado));
        QCOMPARE(d.DiaCentral(), central);
        QCOMPARE(d.Local(), antes);
    }

    // During a customer-database stop a row on a card goes nowhere: what the
    // head office had of it stays as it was (its customer, its void mark),
    // one it lacked is not added; the others go; one message says it. The
    // customer database back, the next re-send sends them with their
    // customer.
    void clientesCaidos_data() { FilasMotores(); }
    void clientesCaidos() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        QVERIFY(d.Reenviar().value(0).startsWith(kTerminado));
        // Since then: both tickets voided here, a new one on the card.
        d.e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperFlagAnula = 1 WHERE cOperCode IN (1203, 1204)");
        d.e.Ejecutar(cnnLocal, Dia::Linea("Operacion"),
                     {15, 1205, "00000012", 59, "2020-03-05 12:00:00", 1, 1236, "0"});

        ServidorPrueba::Cortar(sConnectStringCliente, true);
        QCOMPARE(d.Reenviar(),
                 QStringList{kTerminado +
                             QString::fromUtf8("\nSe enviaron 2 líneas de ticket y 2 operaciones de venta futura."
                                               "\nNo se enviaron 3 líneas de ticket y 1 operación de venta futura con "
                                               "tarjeta de cliente: la base de datos de clientes no respondió. En la "
                                               "central quedan como estaban; vuelva a reenviar el día cuando "
                                               "responda.\nLa central conserva 2 documentos de ese día que esta "
                                               "caja ya no tiene (código 999, NC1-000035): no se borraron.")});
        QCOMPARE(d.Clientes(), (QStringList{"T1204:12:0", "T1204:12:0", "P34:12"}));
        QCOMPARE(d.Central("SELECT cOperFlagAnula FROM Operacion WHERE cOperCode = 1203"), QStringList{"1"});
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '005' AND cCodiCLie = '0' AND "
                           "nTarjNumb <> ''"),
                 QStringList{"0"});

        ServidorPrueba::Cortar(sConnectStringCliente, false);
        UsarPausaReintento(0);
        QVERIFY(d.Reenviar().value(0).startsWith(kTerminado + QString::fromUtf8("\nSe enviaron 5 líneas")));
        QCOMPARE(d.Clientes(), (QStringList{"T1204:12:1", "T1204:12:1", "T1205:12:0", "P34:12"}));
    }

    // The head office stops part-way through: the day there as it was, one
    // message saying so; once it answers, the re-send goes whole.
    void centralCortada_data() { FilasMotores(); }
    void centralCortada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        const QStringList antes = d.DiaCentral();
        ReenvioDia::UsarTrasDocumento([&](int n) {
            if (n == 2) ServidorPrueba::Cortar(sConnectStringLogistica, true);
        });
        QCOMPARE(d.Reenviar(), QStringList{QString::fromUtf8(
                                   "El reenvío del día 05/03/2020 de la caja 005 se interrumpió: la base de datos "
                                   "central dejó de responder antes de confirmarlo. En la central no cambió nada de "
                                   "ese día; vuelva a intentarlo cuando responda.")});
        ReenvioDia::UsarTrasDocumento({});
        ServidorPrueba::Cortar(sConnectStringLogistica, false);
        UsarPausaReintento(0);
        QCOMPARE(d.DiaCentral(), antes);
        const QStringList otra = d.Reenviar();
        QCOMPARE(otra.size(), 1);
        QVERIFY2(otra.value(0).startsWith(kTerminado), qPrintable(otra.join('|')));
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '005'"), QStringList{"6"});
    }

    // Operations a re-send delivered while still open: one voided here
    // since (as the void screen leaves it), one taken back (a liquidation's
    // void deletes it), one closed as it was. The upload takes the first
    // two away at the head office by their keys, with their lines, brings
    // the third up to date, and watches none of them any more.
    void anuladasTrasReenvio_data() { FilasMotores(); }
    void anuladasTrasReenvio() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.e.Ejecutar(cnnLocal,
                     "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, sGlosa, cEstado, "
                     "cCajaCodi, cOperCodeAnul, cDocTipo, cDocSerie, cDocCodigo) VALUES (38, 24, "
                     "'2020-03-05 12:00:00', '', 'LIQUIDACION', '1', '005', 0, '14', 'LQ1', 38)");
        d.e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cOperFlagAbierto = 1");
        QVERIFY(d.Reenviar().value(0).startsWith(kTerminado));
        QCOMPARE(d.Central("SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"30", "31", "34", "35", "38"}));
        QCOMPARE(d.e.Columna(cnnLocal, "SELECT COUNT(*) FROM ReenvioParalela"), QStringList{"3"});

        d.e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cEstado = '0', cOperCodeAnul = 39 WHERE cOperCode = 31");
        d.e.Ejecutar(cnnLocal,
                     "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi) "
                     "VALUES (39, 21, '2020-03-05 13:00:00', 'ANULACION', '0', '005')");
        d.e.Ejecutar(cnnLocal, "DELETE FROM OperacionParalela WHERE cOperCode = 38");
        d.e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cOperFlagAbierto = 0");
        d.e.Ejecutar(cnnLocal, "UPDATE Operacion SET cOperFlagAbierto = 0");
        bSincronizarMaestros = false;
        Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
        SincronizarDatos(false);
        Sincronizacion::UsarAlTerminar({});
        // 34 as the upload sends it (its flag '0'), 30 as the re-send did.
        QCOMPARE(d.Central("SELECT cOperCode || ':' || cFlagSincronizacion FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"30:1", "34:0", "35:0"}));
        QCOMPARE(
            d.Central(
                "SELECT cOperCode || ':' || cProdCode FROM OperacionParalelaProducto ORDER BY cOperCode, cProdCode"),
            (QStringList{"30:62", "34:63", "35:64"}));
        QCOMPARE(d.e.Columna(cnnLocal, "SELECT COUNT(*) FROM ReenvioParalela"), QStringList{"0"});
    }

    // The head office kept busy by another till's write for longer than the
    // station waits (here a short wait: SQLite's busy wait, PostgreSQL's
    // lock wait): nothing sent, nothing changed there, and the supervisor
    // is told why and to try again, not that the process ended; once free,
    // the same re-send sends the day. A day with nothing to send says so.
    void centralOcupada_data() { FilasMotores(); }
    void centralOcupada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        const QStringList antes = d.DiaCentral();
        Conexion otra;
        QVERIFY(objDBAdmin.AbrirBD(otra, sConnectStringLogistica));
        if (motor == Motor::SQLite) {
            d.e.Ejecutar(otra, "BEGIN IMMEDIATE");
        } else {
            d.e.Ejecutar(otra, "BEGIN");
            d.e.Ejecutar(otra, "LOCK TABLE Operacion IN ACCESS EXCLUSIVE MODE");
        }
        auto espera = [&](int ms) {
            QVERIFY(CentralMantenida(false));
            if (motor == Motor::SQLite) sqlite3_busy_timeout(NativoSqlite::Manejador(cnnLogistica.db()), ms);
            else d.e.Ejecutar(cnnLogistica, "SET lock_timeout = " + QString::number(ms));
        };
        espera(300);
        QCOMPARE(d.Reenviar(),
                 QStringList{QString::fromUtf8(
                     "No se reenvió el día 05/03/2020 de la caja 005: la base de datos central estuvo atendiendo a "
                     "otras cajas más tiempo del que se puede esperar. No se envió nada y en la central no cambió "
                     "nada de ese día; vuelva a intentarlo en unos minutos.")});
        d.e.Ejecutar(otra, "ROLLBACK");
        objDBAdmin.CerrarBD(otra);
        QCOMPARE(d.DiaCentral(), antes);
        espera(motor == Motor::SQLite ? kEsperaCentralSQLiteMs : 0);
        QVERIFY(d.Reenviar().value(0).startsWith(kTerminado + QString::fromUtf8("\nSe enviaron ")));
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '005'"), QStringList{"6"});

        // A day the till has nothing of.
        QCOMPARE(d.Reenviar("06/03/2019"),
                 QStringList{QString::fromUtf8("Proceso Terminado. Caja:005;Fecha:06/03/2019;\nNo se envió nada: la "
                                               "caja no tiene ventas ni operaciones de venta futura de ese día.")});
    }

    // A head office away is told to the supervisor who asked, each time,
    // also when its outage was told already (the main window told it as it
    // opened): one box, that it still does not answer; nothing asked,
    // nothing sent.
    void centralCaida() {
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        ServidorPrueba::Cortar(sConnectStringLogistica, true);
        QVERIFY(!CentralMantenida(true));
        QVERIFY(CaidaYaAvisada(BaseConexion::Central));
        const QString aviso = QString::fromUtf8(
            "No se puede reenviar un día de la caja 005: no se envió nada; vuelva a intentarlo cuando la central "
            "responda.\n");
        for (int vez = 0; vez < 2; ++vez) {
            d.e.mensajes.preguntasEntrada.clear();
            const QStringList m = d.Reenviar();
            QCOMPARE(m.size(), 1);
            QCOMPARE(m[0], aviso + QString::fromUtf8("La central sigue sin responder."));
            QVERIFY(d.e.mensajes.preguntasEntrada.isEmpty());
        }
        ServidorPrueba::Cortar(sConnectStringLogistica, false);
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion"), QStringList{"3"});
    }

    // Dates not written dd/mm/yyyy are refused before anything is sent.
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

    // A refused product line: every line is still tried, the operation is
    // left out whole with one log line, the rest of the day goes, and the
    // message counts it.
    void lineaRechazada_data() { FilasMotores(); }
    void lineaRechazada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor, true));
        const QStringList m = d.Reenviar();
        QCOMPARE(m.size(), 1);
        QVERIFY2(m[0].contains(QString::fromUtf8("\nSe enviaron 4 líneas de ticket y 2 operaciones de venta futura.\n"
                                                 "La central no aceptó 1 operación de venta futura: quedan como "
                                                 "estaban allí")),
                 qPrintable(m[0]));
        QCOMPARE(d.Log().count("No se puedo insertar OPP. cOperCOde:31;"), 1);
        QCOMPARE(d.Central("SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"30", "34", "35"}));
        QCOMPARE(d.Central("SELECT cOperCode || ':' || cProdCode FROM OperacionParalelaProducto ORDER BY cOperCode"),
                 (QStringList{"30:62", "34:63", "35:64"}));
    }

    // Only "admin" with profile 1, whatever button reaches it.
    void soloAdmin() {
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        sUsuario = "ana";
        Mostrar(SincronizarFecha([] { return std::optional<QString>("05/03/2020"); }));
        QVERIFY(d.e.mensajes.Ultimo().startsWith("Sólo el usuario admin"));
        QVERIFY(d.e.mensajes.preguntasEntrada.isEmpty());
        QCOMPARE(d.Central("SELECT COUNT(*) FROM Operacion"), QStringList{"3"});
    }
};

QTEST_MAIN(TestReenvio)
#include "test_reenvio.moc"
