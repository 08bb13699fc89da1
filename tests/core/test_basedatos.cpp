#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <ctime>

#include <sqlite3.h>
#include "Prueba.h"
#include "core/BibliotecaDinamica.h"
#include "core/Esquema.h"
#include "core/FinPrograma.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "core/TrabajoMasivo.h"
#include "ui/Avisos.h"

class TestBaseDatos : public QObject {
    Q_OBJECT
private slots:
    void consultaYSentencia_data() { FilasMotores(); }
    void consultaYSentencia() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true));
        QCOMPARE(cnnLogistica.motor(), motor);

        int filas = -1;
        QVERIFY(objDBAdmin.EjecutarSentencia(
            cnnLogistica,
            Sentencia("INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES (?, ?, ?)", {"IGV", 18.5, "it's"}),
            true, &filas));
        QCOMPARE(filas, 1);
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            cnnLogistica, Sentencia("SELECT cCodParam, nmonto1, vtexto1 FROM parametro WHERE cCodParam = ?", {"IGV"}),
            rs));
        QCOMPARE(rs.RecordCount(), 1);
        QVERIFY(!rs.Eof());
        QCOMPARE(rs["NMONTO1"].toDouble(), 18.5);  // any letter case finds the field
        QCOMPARE(rs["vtexto1"].toString(), QString("it's"));
        rs.MoveNext();
        QVERIFY(rs.Eof());
        QVERIFY(rs["nmonto1"].isNull());

        // A misspelled column: False, and the cashier is told in Spanish
        // which database failed and what to do; the driver's text and the
        // statement go to the error log only.
        const QString mal = "SELECT nmontoX FROM parametro";
        QVERIFY(!objDBAdmin.EjecutarConsulta(cnnLogistica, mal, rs));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo leer la base de datos central. Vuelva a intentarlo; si se "
                                               "repite, avise al encargado de sistemas (el detalle quedó en el "
                                               "archivo Err_20261212.log).")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
        QCOMPARE(objDBAdmin.UltimoAviso(), e.mensajes.Ultimo());
        const QString log = QString::fromUtf8(Leer(e.carpeta() + "/Err_20261212.log"));
        QVERIFY2(log.contains("nmontox", Qt::CaseInsensitive) && log.contains(" - " + mal), qPrintable(log));

        // A failing statement without the flag says nothing, but is logged.
        QVERIFY(!objDBAdmin.EjecutarSentencia(cnnLogistica, "UPDATE noexiste SET a = 1"));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(QString::fromUtf8(Leer(e.carpeta() + "/Err_20261212.log")).contains(" - UPDATE noexiste SET a = 1"));
        QVERIFY(!objDBAdmin.EjecutarSentencia(cnnLogistica, "UPDATE noexiste SET a = 1", true));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo grabar en la base de datos central."));

        // Held: nothing shown, the step tells one message with the notice.
        {
            const AvisosBDRetenidos avisos;
            QVERIFY(!objDBAdmin.EjecutarConsulta(cnnLogistica, mal, rs));
            QVERIFY(!objDBAdmin.EjecutarSentencia(cnnLogistica, "UPDATE noexiste SET a = 1", true));
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.mostrados.size(), 2);
            QVERIFY(avisos.Aviso().startsWith("No se pudo leer la base de datos central."));
        }

        // A text too long for its column (PostgreSQL refuses it; SQLite
        // keeps it): told as a value to check, not as the driver says it.
        if (motor == Motor::PostgreSQL) {
            QVERIFY(!objDBAdmin.EjecutarSentencia(
                cnnLogistica, Sentencia("UPDATE parametro SET cCodParam = ?", {QString(300, 'x')}), true));
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Ultimo(),
                     QString::fromUtf8("No se pudo grabar en la base de datos central: un dato es demasiado largo o "
                                       "no es válido. Revise lo ingresado y vuelva a intentarlo."));
        }

        // A connection the server dropped (or never opened).
        Conexion cerrada;
        QVERIFY(!objDBAdmin.EjecutarConsulta(cerrada, "SELECT 1", rs));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("No se pudo leer la base de datos: se perdió la conexión con "
                                                        "el servidor. Revise la red y vuelva a intentarlo."));
    }

    // What the tests' message recorder takes for driver text or SQL (any
    // message shown with it fails the test that shows it).
    void textoTecnico_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("tecnico");
        QTest::newRow("driver") << "Driver not loaded Driver not loaded - SELECT sClieName FROM Cliente" << true;
        QTest::newRow("sql en minusculas") << "fallo local - update Acumulacion_Punto set cSincroFlag = 1" << true;
        QTest::newRow("postgresql") << "ERROR:  value too long for type character varying(200)" << true;
        QTest::newRow("sqlite") << "UNIQUE constraint failed: Producto.cAlmaCode" << true;
        QTest::newRow("archivo dañado") << "file is not a database Unable to fetch row" << true;
        QTest::newRow("aviso") << QString::fromUtf8(
                                      "No se pudo grabar en la base de datos central: se perdió la "
                                      "conexión con el servidor. Revise la red y vuelva a intentarlo.")
                               << false;
        QTest::newRow("seleccione") << "Seleccione el documento (BADE o FADE)" << false;
        QTest::newRow("conexion de la parte") << "No se pudo conectar a la BD de Logistica en SQLITE. " << false;
    }
    void textoTecnico() {
        QFETCH(QString, texto);
        QFETCH(bool, tecnico);
        QCOMPARE(TextoTecnico(texto), tecnico);
    }

    // The local database keeps its duplicate keys silent; a central one does not.
    void claveDuplicada_data() { FilasMotores(); }
    void claveDuplicada() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        const QString ins = "INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES ('7', 'X')";
        QVERIFY(objDBAdmin.EjecutarSentencia(cnnLocal, ins, true));
        QVERIFY(!objDBAdmin.EjecutarSentencia(cnnLocal, ins, true));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());

        QVERIFY(e.CrearCentrales(motor));
        QVERIFY(objDBAdmin.AbrirBD(cnnCliente, sConnectStringCliente));
        e.Ejecutar(cnnCliente, "CREATE TABLE prueba_dup (k INTEGER PRIMARY KEY)");
        QVERIFY(objDBAdmin.EjecutarSentencia(cnnCliente, "INSERT INTO prueba_dup VALUES (1)", true));
        QVERIFY(!objDBAdmin.EjecutarSentencia(cnnCliente, "INSERT INTO prueba_dup VALUES (1)", true));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo grabar en la base de datos de clientes: ya existe un "
                                               "registro con la misma clave. Vuelva a intentarlo.")});
    }

    // A text holding a NUL never reaches a central database cut there
    // (PostgreSQL would store "COLEGIO\0SAN JOSE" as "COLEGIO" and
    // "\0COLEGIO" as ""): the statement is refused before it is sent, by
    // every way a statement goes (bound in one round trip, a query, a row
    // scan, libpq's own session), told as a value that is not valid and
    // logged; nothing is stored. The station's own database keeps what it
    // is given.
    void textoConNulo_data() { FilasMotores(); }
    void textoConNulo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica));
        const QString dato = QString("COLEGIO") + QChar(0) + "SAN JOSE";
        const QString aviso = QString::fromUtf8(
            "No se pudo grabar en la base de datos central: un dato es demasiado largo o no es válido. Revise lo "
            "ingresado y vuelva a intentarlo.");
        for (const QString& texto : {dato, QChar(0) + QString("COLEGIO")}) {
            e.mensajes.Limpiar();
            QVERIFY(!objDBAdmin.EjecutarSentencia(
                cnnLogistica, Sentencia("INSERT INTO parametro (cCodParam, vtexto1) VALUES (?, ?)", {"P1", texto}),
                true));
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.Textos(), QStringList{aviso});
        }
        Recordset rs;
        QVERIFY(!objDBAdmin.EjecutarConsulta(
            cnnLogistica, Sentencia("SELECT COUNT(*) AS n FROM parametro WHERE vtexto1 = ?", {dato}), rs, false));
        QVERIFY(objDBAdmin.UltimoAviso().startsWith("No se pudo leer la base de datos central: un dato"));
        e.mensajes.Limpiar();
        QVERIFY(!objDBAdmin.RecorrerConsulta(cnnLogistica,
                                             Sentencia("SELECT vtexto1 FROM parametro WHERE vtexto1 = ?", {dato}),
                                             [](const QSqlQuery&) { return true; }));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        if (motor == Motor::PostgreSQL) {
            NativoPg::Sesion sesion(cnnLogistica);
            QVERIFY(!sesion.Ejecutar("INSERT INTO parametro (cCodParam, vtexto1) VALUES ($1, $2)", {"P1", dato}));
            QVERIFY(objDBAdmin.UltimoAviso().startsWith("No se pudo grabar en la base de datos central: un dato"));
        }
        QCOMPARE(e.Valor(cnnLogistica, "SELECT COUNT(*) FROM parametro").toInt(), 0);
        QVERIFY(LogErrores(e).contains("carácter nulo"));
        // A text without one is sent whole.
        QVERIFY(objDBAdmin.EjecutarSentencia(
            cnnLogistica, Sentencia("INSERT INTO parametro (cCodParam, vtexto1) VALUES (?, ?)", {"P2", "SAN JOSÉ"})));
        QCOMPARE(e.Valor(cnnLogistica, "SELECT vtexto1 FROM parametro").toString(), QString::fromUtf8("SAN JOSÉ"));

        QVERIFY(objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES ('7', ?)", {dato})));
        QCOMPARE(e.Valor(cnnLocal, "SELECT sPerfDesc FROM Perfil WHERE cPerfCode = '7'").toString(), dato);
    }

    void fechasEnlazadas_data() { FilasMotores(); }
    void fechasEnlazadas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica));
        e.Ejecutar(cnnLogistica, "CREATE TABLE prueba_fecha (d TIMESTAMP)");
        const QDateTime d(QDate(2026, 3, 5), QTime(7, 8, 9));
        e.Ejecutar(cnnLogistica, "INSERT INTO prueba_fecha VALUES (?)", {d});
        const QVariant leida = e.Valor(cnnLogistica, "SELECT d FROM prueba_fecha WHERE d >= ?",
                                       {QDateTime(QDate(2026, 3, 5), QTime(0, 0))});
        QCOMPARE(LeerFechaBD(leida), d);
        if (motor == Motor::SQLite) QCOMPARE(leida.toString(), QString("2026-03-05 07:08:09"));
    }

    void abrirFallido() {
        EstacionPrueba e;
        // Nothing listens on this port: refused at once.
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost));
        const quint16 puerto = s.serverPort();
        s.close();
        const QString cadena = QString(
                                   "Driver=QPSQL;User ID=u;Password=clave-secreta;Initial Catalog=x;"
                                   "Data Source=127.0.0.1:%1")
                                   .arg(puerto);
        Conexion c;
        QElapsedTimer t;
        t.start();
        QVERIFY(!objDBAdmin.AbrirBD(c, cadena));
        QVERIFY(t.elapsed() < 21000);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(!c.Abierta());
        QVERIFY(!objDBAdmin.AbrirBD(c, cadena, true));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QCOMPARE(
            e.mensajes.Ultimo(),
            QString::fromUtf8("No se pudo conectar a la BD de Logistica en POSTGRESQL. \nEl servidor de la base de "
                              "datos no responde o rechazó la conexión (la red o el servidor). Avise al encargado de "
                              "sistemas."));
        QVERIFY(!e.mensajes.Ultimo().contains("clave-secreta"));
        QVERIFY(!Leer(e.carpeta() + "/Err_20261212.log").contains("clave-secreta"));

        // A missing SQLite file is not created.
        const QString falta = e.carpeta() + "/NoHay.db";
        QVERIFY(!objDBAdmin.AbrirBD(c, "Driver=QSQLITE;Initial Catalog=" + falta));
        QVERIFY(!QFileInfo::exists(falta));

        // Users of a connection that never opened fail without crashing.
        Recordset rs;
        QVERIFY(!objDBAdmin.EjecutarConsulta(c, "SELECT 1", rs));
        QVERIFY(!objDBAdmin.EjecutarSentencia(c, "SELECT 1", true));
        objDBAdmin.CerrarBD(c);
        Conexion nunca;
        objDBAdmin.CerrarBD(nunca);
        QVERIFY(nunca.Nombre().isEmpty());
    }

    // The kept head-office connection: the same one while it answers and the
    // connection string stays; a new one when the server dropped it or the
    // string changed; none (told) when the head office cannot be reached.
    void centralMantenida_data() { FilasMotores(); }
    void centralMantenida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Conexion* c = CentralMantenida(true);
        QVERIFY(c && c->Abierta());
        QCOMPARE(c->motor(), motor);
        const QString primera = c->Nombre();
        QCOMPARE(CentralMantenida(true)->Nombre(), primera);

        if (motor == Motor::PostgreSQL) {
            // The server ends the session (a restart, an administrator): the
            // use after its end finds it ended.
            const qint64 pid = e.Valor(*c, "SELECT pg_backend_pid()").toLongLong();
            Conexion otra;
            QVERIFY(objDBAdmin.AbrirBD(otra, sConnectStringLogistica));
            QVERIFY(e.Valor(otra, "SELECT pg_terminate_backend(?, 30000)", {pid}).toBool());
            objDBAdmin.CerrarBD(otra);
            c = CentralMantenida(true);
            QVERIFY(c && c->Nombre() != primera);
            QCOMPARE(e.Valor(*c, "SELECT COUNT(*) FROM parametro").toInt(), 0);
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
        }

        // Another head office configured: the next use reaches it.
        const QString anterior = sConnectStringLogistica;
        EstacionPrueba otraEstacion;
        QVERIFY(otraEstacion.CrearCentrales(motor));
        EjecutarCentral(otraEstacion, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('OTRA', 1)");
        QVERIFY(sConnectStringLogistica != anterior);
        c = CentralMantenida(true);
        QVERIFY(c);
        QCOMPARE(e.Valor(*c, "SELECT COUNT(*) FROM parametro WHERE cCodParam = 'OTRA'").toInt(), 1);

        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpeta());
        QVERIFY(!CentralMantenida(false));
        MostrarAvisosDebidos();
        QVERIFY(otraEstacion.mensajes.mostrados.isEmpty());
        QVERIFY(!CentralMantenida(true));
        MostrarAvisosDebidos();
        QCOMPARE(otraEstacion.mensajes.mostrados.size(), 1);
    }

    // The head office's session ended under a step that goes on with more
    // statements on it before the kept connection is asked again: the
    // cashier is told of the lost connection once, whatever fails after it,
    // once that it is back when the next use opens it again, and anew when a
    // later loss follows.
    void perdidaAvisadaUnaVez() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::PostgreSQL));
        const auto cortar = [&](Conexion& c) {
            const qint64 pid = e.Valor(c, "SELECT pg_backend_pid()").toLongLong();
            Conexion otra;
            QVERIFY(objDBAdmin.AbrirBD(otra, sConnectStringLogistica));
            e.Valor(otra, "SELECT pg_terminate_backend(?)", {pid});
            objDBAdmin.CerrarBD(otra);
        };
        for (int perdida = 1; perdida <= 2; ++perdida) {
            Conexion* c = CentralMantenida(true);
            QVERIFY(c);
            cortar(*c);
            Recordset rs;
            QVERIFY(!objDBAdmin.EjecutarSentencia(*c, "UPDATE parametro SET nmonto1 = 1", true));
            QVERIFY(!objDBAdmin.EjecutarConsulta(*c, "SELECT 1", rs));
            QVERIFY(!objDBAdmin.EjecutarSentencia(*c, Sentencia("UPDATE parametro SET nmonto1 = ?", {2}), true));
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.mostrados.size(), 2 * perdida - 1);
            QVERIFY2(e.mensajes.Ultimo().contains(QString::fromUtf8("se perdió la conexión con el servidor")),
                     qPrintable(e.mensajes.Ultimo()));
        }
        QVERIFY(CentralMantenida(true));
        QVERIFY(CentralMantenida(true));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 4);
        for (const int i : {1, 3}) QCOMPARE(e.mensajes.mostrados[i].texto, QString::fromUtf8(kVueltaCentral));
    }

    // While a central database does not answer, its kept connection is
    // tried again at most once a pause: the uses nobody asked for in
    // between get none at once, even once the server answers again. A step
    // someone asked for tries each server itself, once (its later uses, a
    // step inside it included, keep the pause); the next step tries anew.
    // What the step met is told once it ends.
    void pausaYPasoPedido_data() { FilasMotores(); }
    void pausaYPasoPedido() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        // A pause no step of the test outlasts, however busy the machine.
        UsarPausaReintento(600000);
        const auto intentos = [&e] {
            const QString log = LogErrores(e);
            return QList<qsizetype>{log.count(QString::fromUtf8("No se pudo abrir la base de datos central")),
                                    log.count(QString::fromUtf8("No se pudo abrir la base de datos de clientes"))};
        };
        const auto usar = [](bool avisar = false) {
            return QList<bool>{CentralMantenida(avisar) != nullptr, ClienteMantenida(avisar) != nullptr};
        };
        const QList<bool> ninguna{false, false};
        QCOMPARE(usar(), (QList<bool>{true, true}));
        ServidorPrueba::Cortar(sConnectStringLogistica, true);
        ServidorPrueba::Cortar(sConnectStringCliente, true);
        QCOMPARE(usar(true), ninguna);
        QCOMPARE(intentos(), (QList<qsizetype>{1, 1}));
        QCOMPARE(usar(), ninguna);
        QCOMPARE(intentos(), (QList<qsizetype>{1, 1}));
        {
            const PasoPedido paso;
            QCOMPARE(usar(), ninguna);
            QCOMPARE(intentos(), (QList<qsizetype>{2, 2}));
            QCOMPARE(usar(), ninguna);
            const PasoPedido dentro;
            QCOMPARE(usar(), ninguna);
            QCOMPARE(intentos(), (QList<qsizetype>{2, 2}));
        }
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        e.mensajes.Limpiar();

        // Back: what nobody asked for does not know it yet.
        ServidorPrueba::Cortar(sConnectStringLogistica, false);
        ServidorPrueba::Cortar(sConnectStringCliente, false);
        QCOMPARE(usar(), ninguna);
        QCOMPARE(intentos(), (QList<qsizetype>{2, 2}));
        QVERIFY(ServidorCaido(BaseConexion::Central) && ServidorCaido(BaseConexion::Clientes));
        {
            const PasoPedido paso;
            QCOMPARE(usar(), (QList<bool>{true, true}));
            QVERIFY(!ServidorCaido(BaseConexion::Central) && !ServidorCaido(BaseConexion::Clientes));
            // A paper's outcome shown inside the step: the returns wait.
            Mostrar(Desenlace::Si().Avisar(Icono::Informacion, "Papel impreso."));
            QCOMPARE(e.mensajes.Textos(), QStringList{"Papel impreso."});
        }
        Mostrar(Desenlace::Si());
        QCOMPARE(e.mensajes.Textos(), (QStringList{"Papel impreso.", QString::fromUtf8(kVueltaCentral),
                                                   QString::fromUtf8(kVueltaClientes)}));
        QCOMPARE(intentos(), (QList<qsizetype>{2, 2}));
    }

    void conectarCliente() {
        EstacionPrueba e;
        sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + e.carpeta() + "/NoHay.db";
        ConectarBDCliente(false);
        QVERIFY(!bConectadoCliente);
        QVERIFY(bModoFueraLinea);
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        ConectarBDCliente(true);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se guardaran "
                             "temporalmente hasta que se restablesca la conexión."});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        ConectarBDCliente(true);
        QVERIFY(bConectadoCliente);
        QVERIFY(!bModoFueraLinea);
        QVERIFY(cnnCliente.Abierta());
    }

    // A PostgreSQL statement with values goes through libpq in one round
    // trip: what it writes and reads must be what QtSql's driver writes and
    // reads, value for value and type for type, on the station's clock (run
    // at Lima's offset, so that a timestamp taken for an instant would show).
    void unaVueltaComoQtSql() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        const QByteArray tzAntes = qgetenv("TZ");
        qputenv("TZ", QFile::exists("/usr/share/zoneinfo/America/Lima") ? "America/Lima" : "<-05>5");
        tzset();
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::PostgreSQL));
        QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true));
        QVERIFY(NativoPg::Manejador(cnnLogistica.db()));
        QVERIFY(objDBAdmin.EjecutarSentencia(
            cnnLogistica,
            "CREATE TABLE tipos (origen char(1), fila int, i2 smallint, i4 integer, i8 bigint, nu numeric(12,2), "
            "f8 double precision, b boolean, d date, t time, ts timestamp, tz timestamptz, c char(4), "
            "v varchar(20), x text, by bytea)"));
        const QDateTime instante(QDate(2026, 12, 14), QTime(22, 11, 12, 345));
        const QList<QVariantList> filas = {
            {5, 7, qlonglong(3000000000LL), 18.5, 2.25, true, QDate(2026, 12, 14), QTime(10, 11, 12), instante,
             instante, "ab", "it's ? here", QString::fromUtf8("ñandú"), QByteArray("\0\1\xff'\\", 5)},
            {-1, -7, qlonglong(-3000000000LL), 5.0, 0.1, false, QDate(), QTime(), QDateTime(), QVariant(), QString(),
             "", "", QByteArray()},
            QVariantList(14),
        };
        const QString insertar = "INSERT INTO tipos VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        for (int i = 0; i < filas.size(); ++i) {
            QVariantList v = {"n", i};
            v += filas[i];
            int afectadas = 0;
            QVERIFY(objDBAdmin.EjecutarSentencia(cnnLogistica, Sentencia(insertar, v), true, &afectadas));
            QCOMPARE(afectadas, 1);
            v[0] = "q";
            QSqlQuery q(cnnLogistica.db());
            QVERIFY(q.prepare(insertar));
            for (int k = 0; k < v.size(); ++k) q.bindValue(k, ValorParaMotor(v[k], Motor::PostgreSQL));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        // Each way of reading, on the rows each way wrote, and on values
        // echoed through expressions whose types the server infers.
        const QList<Sentencia> lecturas = {
            Sentencia("SELECT * FROM tipos WHERE origen = ? ORDER BY fila", {"n"}),
            Sentencia("SELECT * FROM tipos WHERE origen = ? ORDER BY fila", {"q"}),
            Sentencia(
                "SELECT ? AS si, ? AS cinco, ? + 1 AS seis, CAST(? AS timestamp) AS ts, COALESCE(?, 'z') AS "
                "nulo, ? AS nada, ? AS texto, CAST(? AS date) + 1 AS manana, ? AS bytes",
                {true, 5, 5.0, instante, QString(), QVariant(), "a'b", QDate(2026, 12, 31), QByteArray("\0\1", 2)}),
        };
        for (const Sentencia& s : lecturas) {
            Recordset rs;
            QVERIFY2(objDBAdmin.EjecutarConsulta(cnnLogistica, s, rs, false), qPrintable(objDBAdmin.UltimoError()));
            QSqlQuery q(cnnLogistica.db());
            q.setForwardOnly(true);
            QVERIFY(q.prepare(s.sql));
            for (int k = 0; k < s.valores.size(); ++k) q.bindValue(k, ValorParaMotor(s.valores[k], Motor::PostgreSQL));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QCOMPARE(rs.FieldCount(), q.record().count());
            int fila = 0;
            for (; q.next(); ++fila, rs.MoveNext()) {
                QVERIFY(!rs.Eof());
                for (int c = 0; c < rs.FieldCount(); ++c) {
                    const QVariant qt = q.value(c), nuestro = rs[c];
                    const QByteArray donde = (s.sql.left(20) + " fila " + QString::number(fila) + " " +
                                              rs.NombreCampo(c) + ": " + qt.toString() + " / " + nuestro.toString())
                                                 .toUtf8();
                    QCOMPARE(rs.NombreCampo(c), q.record().fieldName(c));
                    QVERIFY2(qt.typeId() == nuestro.typeId(), donde.constData());
                    QVERIFY2(qt.isNull() == nuestro.isNull(), donde.constData());
                    QVERIFY2(qt == nuestro, donde.constData());
                }
            }
            QVERIFY(rs.Eof());
            QVERIFY(fila > 0);
        }
        // The values were written alike by both ways.
        QCOMPARE(e.Valor(cnnLogistica,
                         "SELECT COUNT(*) FROM (SELECT fila, i2, i4, i8, nu, f8, b, d, t, ts, tz, c, v, x, by FROM "
                         "tipos WHERE origen = 'n' EXCEPT SELECT fila, i2, i4, i8, nu, f8, b, d, t, ts, tz, c, v, x, "
                         "by FROM tipos WHERE origen = 'q') x")
                     .toInt(),
                 0);
        // A failure is the server's own, classified as the driver's was.
        QVERIFY(!objDBAdmin.EjecutarSentencia(cnnLogistica, Sentencia("UPDATE tipos SET b = ?", {5})));
        QVERIFY(objDBAdmin.UltimoError().contains("boolean"));
        objDBAdmin.CerrarBD(cnnLogistica);
        if (tzAntes.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", tzAntes);
        tzset();
    }

    void transaccion() {
        EstacionPrueba e;
        QVERIFY(cnnLocal.IniciarTransaccion());
        e.Ejecutar(cnnLocal, "INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES ('8', 'T')");
        QVERIFY(cnnLocal.DeshacerTransaccion());
        QVERIFY(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Perfil WHERE cPerfCode = '8'").toInt() == 0);
    }

    // The C API under the station's own connection: its writes belong to the
    // transaction QtSql opened, and the handle exists only for SQLite.
    void nativoEnLaMismaTransaccion() {
        EstacionPrueba e;
        sqlite3* h = NativoSqlite::Manejador(cnnLocal.db());
        QVERIFY(h);
        QVERIFY(cnnLocal.IniciarTransaccion());
        {
            NativoSqlite::Consulta ins(h, "INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES (?, ?)");
            for (const char* c : {"7", "8"}) {
                ins.Enlazar(1, QString(c));
                ins.Enlazar(2, QVariant());
                QVERIFY(ins.Ejecutar());
                ins.Reiniciar();
            }
            NativoSqlite::Consulta leer(h, "SELECT COUNT(*), MAX(cPerfCode) FROM Perfil WHERE cPerfCode IN ('7', '8')");
            QVERIFY(leer.Paso());
            QCOMPARE(leer.Entero(0), 2);
            QCOMPARE(leer.Texto(1), QString("8"));
            NativoSqlite::Consulta mala(h, "SELECT * FROM NoExiste");
            QVERIFY(!mala.Valida() && mala.Fallo() && !mala.Error().isEmpty());
        }
        QVERIFY(cnnLocal.DeshacerTransaccion());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Perfil WHERE cPerfCode IN ('7', '8')").toInt(), 0);
        QVERIFY(!NativoSqlite::Manejador(QSqlDatabase()));
    }

    // The SQLite connections keep their statements prepared: what they give
    // must follow the schema and the connection as they are now.
    void sentenciasGuardadas() {
        EstacionPrueba e;
        const Sentencia leer("SELECT * FROM Muestra WHERE n >= ? ORDER BY n", {0});
        e.Ejecutar(cnnLocal, "CREATE TABLE Muestra (n INTEGER)");
        e.Ejecutar(cnnLocal, "INSERT INTO Muestra (n) VALUES (?)", {1});
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, leer, rs));
        QCOMPARE(rs.Campos(), QStringList{"n"});

        // A column added on the same connection shows up in the kept query.
        e.Ejecutar(cnnLocal, "ALTER TABLE Muestra ADD COLUMN t TEXT");
        e.Ejecutar(cnnLocal, "INSERT INTO Muestra (n, t) VALUES (?, ?)", {2, "dos"});
        QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, leer, rs));
        QCOMPARE(rs.Campos(), (QStringList{"n", "t"}));
        QCOMPARE(rs.RecordCount(), 2);

        // A kept query holds no lock: another connection writes, and the
        // table can be dropped and made again with other columns.
        Conexion otra;
        QVERIFY(objDBAdmin.AbrirBD(otra, CadenaConexionLocal(sRutaBDLocal)));
        e.Ejecutar(otra, "INSERT INTO Muestra (n, t) VALUES (?, ?)", {3, "tres"});
        QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, leer, rs));
        QCOMPARE(rs.RecordCount(), 3);
        const QString contar = "SELECT COUNT(*) FROM Muestra WHERE n >= ?";
        QCOMPARE(e.Valor(cnnLocal, contar, {0}).toInt(), 3);
        e.Ejecutar(otra, "DROP TABLE Muestra");
        e.Ejecutar(otra, "CREATE TABLE Muestra (n INTEGER, z REAL)");
        e.Ejecutar(otra, "INSERT INTO Muestra (n, z) VALUES (?, ?)", {7, 1.5});
        QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, leer, rs));
        QCOMPARE(rs.Campos(), (QStringList{"n", "z"}));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs["z"].toDouble(), 1.5);
        QCOMPARE(e.Valor(cnnLocal, contar, {0}).toInt(), 1);
        objDBAdmin.CerrarBD(otra);

        // The same statement on the same connection object opened on
        // another file reads that file.
        const QString otraBase = QDir(e.carpeta()).filePath("Otra.db");
        QVERIFY(Esquema::CrearBaseSQLite(otraBase, Esquema::kLocal));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(otraBase)));
        e.Ejecutar(cnnLocal, "CREATE TABLE Muestra (n INTEGER)");
        QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, leer, rs));
        QCOMPARE(rs.RecordCount(), 0);
        e.Ejecutar(cnnLocal, "INSERT INTO Muestra (n) VALUES (?)", {9});
        QCOMPARE(e.Valor(cnnLocal, contar, {0}).toInt(), 1);

        // A failed run (a duplicate key) leaves the statement usable.
        e.Ejecutar(cnnLocal, "CREATE UNIQUE INDEX ux_Muestra ON Muestra (n)");
        const Sentencia insertar("INSERT INTO Muestra (n) VALUES (?)", {9});
        QVERIFY(!objDBAdmin.EjecutarSentencia(cnnLocal, insertar));
        QVERIFY(objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia(insertar.sql, {10})));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Muestra").toInt(), 2);
    }

    // A client library loaded on first use: every function or none, and a
    // missing library or function named in the error log.
    void bibliotecaDinamica_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QByteArray>("segunda");
        QTest::addColumn<bool>("cargada");
        QTest::addColumn<QString>("anotado");
        QTest::newRow("completa") << QByteArray("libsqlite3.so.0") << QByteArray("sqlite3_libversion_number") << true
                                  << QString();
        QTest::newRow("sin la biblioteca")
            << QByteArray("libvelqapos-no-existe.so.1") << QByteArray("sqlite3_libversion_number") << false
            << "No se pudo cargar la biblioteca libvelqapos-no-existe.so.1";
        QTest::newRow("sin una funcion") << QByteArray("libsqlite3.so.0") << QByteArray("sqlite3_no_existe") << false
                                         << "La biblioteca libsqlite3.so.0 no tiene la función sqlite3_no_existe";
    }
    void bibliotecaDinamica() {
        QFETCH(QByteArray, archivo);
        QFETCH(QByteArray, segunda);
        QFETCH(bool, cargada);
        QFETCH(QString, anotado);
        EstacionPrueba e;
        const char* (*version)() = nullptr;
        int (*numero)() = nullptr;
        QCOMPARE(BibliotecaDinamica::Cargar(archivo.constData(),
                                            {{"sqlite3_libversion", BibliotecaDinamica::Destino(version)},
                                             {segunda.constData(), BibliotecaDinamica::Destino(numero)}}),
                 cargada);
        if (cargada) {
            QVERIFY(version && numero);
            QCOMPARE(numero(), sqlite3_libversion_number());
            QVERIFY(!LogErrores(e).contains("biblioteca"));
        } else {
            QVERIFY(!version && !numero);  // none set when one is missing
            QVERIFY2(LogErrores(e).contains(anotado), qPrintable(LogErrores(e)));
        }
    }

    // A query whose rows run into a damaged page of the station's database
    // (the first rows read, then a page another program overwrote) is no
    // answer: it fails, and the station stops as for any statement that
    // meets damage, with no rows handed on; a central database's query is
    // not the station's to stop for.
    void consultaQueTopaConDanio() {
        EstacionPrueba e;
        LlenarOperaciones(e, cnnLocal, 3000);
        const PaginaBase pagina = HojaEnMedio(e, cnnLocal, "Operacion");
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(SobrescribirPagina(sRutaBDLocal, pagina));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        bProgramaTerminado = false;
        Recordset rs;
        QVERIFY(!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT cOperCode, nProdCant FROM Operacion", rs));
        QCOMPARE(rs.RecordCount(), 0);
        QVERIFY(objDBAdmin.BaseLocalDanada());
        QVERIFY(!cnnLocal.Abierta());
        QVERIFY(bProgramaTerminado);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith(
            QString::fromUtf8("La base de datos local (VelqaPos.db) está dañada: la caja se detiene")));
        bProgramaTerminado = false;

        // A stopped station opens nothing more until it starts anew; then the
        // same file as another database is told as a failed query only.
        Conexion otra;
        QVERIFY(!objDBAdmin.AbrirBD(otra, "Driver=QSQLITE;Data Source=" + sRutaBDLocal));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(objDBAdmin.AbrirBD(otra, "Driver=QSQLITE;Data Source=" + sRutaBDLocal));
        e.mensajes.Limpiar();
        QVERIFY(!objDBAdmin.EjecutarConsulta(otra, "SELECT cOperCode, nProdCant FROM Operacion", rs, false));
        QCOMPARE(rs.RecordCount(), 0);
        QVERIFY(!bProgramaTerminado);
        objDBAdmin.CerrarBD(otra);
    }

    // Bulk work's session on PostgreSQL: while it lasts (nested too), a
    // statement longer than the bounds meant for a till and a transaction
    // left idle longer than them both go through; afterwards the session
    // has the bounds it was opened with, and they cut again.
    void sesionMasiva() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::PostgreSQL));
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
        auto limites = [&] {
            return e.Valor(c, "SHOW statement_timeout").toString() + " " +
                   e.Valor(c, "SHOW idle_in_transaction_session_timeout").toString();
        };
        QCOMPARE(limites(), QString("5min 1min"));
        // The bounds, short enough to be met here.
        e.Ejecutar(c, "SET statement_timeout = '100ms'");
        e.Ejecutar(c, "SET idle_in_transaction_session_timeout = '100ms'");
        {
            const TrabajoMasivo masivo(c);
            { const TrabajoMasivo anidado(c); }
            QVERIFY(objDBAdmin.EjecutarSentencia(c, Sentencia("SELECT pg_sleep(0.5)")));
            QVERIFY(c.IniciarTransaccion());
            QThread::msleep(500);
            QVERIFY(objDBAdmin.EjecutarSentencia(c, Sentencia("SELECT 1")));
            QVERIFY(c.ConfirmarTransaccion());
        }
        QCOMPARE(limites(), QString("5min 1min"));
        e.Ejecutar(c, "SET statement_timeout = '100ms'");
        QVERIFY(!objDBAdmin.EjecutarSentencia(c, Sentencia("SELECT pg_sleep(0.5)")));
        objDBAdmin.CerrarBD(c);
    }

    void baseLocalSoloDelDueno() {
        EstacionPrueba e;
        const auto permisos = QFileInfo(sRutaBDLocal).permissions();
        QVERIFY(permisos & QFileDevice::ReadOwner);
        QVERIFY(!(permisos & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    }
};

QTEST_GUILESS_MAIN(TestBaseDatos)
#include "test_basedatos.moc"
