#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>

#include "Prueba.h"
#include "app/Inicio.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "loyalty/ServicioPuntos.h"
#include "ui/Avisos.h"

namespace {

// A recording's points, its notice told as the form tells a recording's
// outcome: after it, then whatever became owed on the way.
void Acumular(const QString& sTarjeta, const QString& sTipo, TipoDocumento tipoDoc, const QString& sDocSerie,
              int nDocCodigo, double nImporte, double nPuntos, int nIdLocal) {
    Mostrar(Desenlace::Si().Avisar(Icono::Informacion, AcumularPuntos(sTarjeta, sTipo, tipoDoc, sDocSerie, nDocCodigo,
                                                                      nImporte, nPuntos, nIdLocal)));
}

const QString kSinConexion = QStringLiteral(
    "No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se guardaran temporalmente "
    "hasta que se restablesca la conexión.");

// A station with the customer database of one engine: customer 1 (natural
// person, 100 points) with card 00000001 at premises 1, also in the
// station's copy; customer 2 (a school) with card 00000002.
struct Fidelidad {
    EstacionPrueba e;
    Conexion cliente;
    QString cadena;
    bool Preparar(Motor motor) {
        if (!e.CrearCentrales(motor)) return false;
        cadena = sConnectStringCliente;
        if (!objDBAdmin.AbrirBD(cliente, cadena)) return false;
        e.Ejecutar(cliente,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, "
                   "cTranCode) VALUES (1, 1, 'PEREZ GOMEZ', 'JUAN', 1, 100, 1)");
        e.Ejecutar(cliente,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant) "
                   "VALUES (2, 1, 'COLEGIO SAN JOSE', NULL, 2, 0)");
        e.Ejecutar(cliente,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (1, '00000001', 1, 1)");
        e.Ejecutar(cliente,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (2, '00000002', 1, 1)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, nPuntCant) VALUES (1, 1, 'PEREZ GOMEZ', 100)");
        nPuntImpo = 10;
        nPuntCant = 1;
        sUsuario = "o'brien";
        sCaja = "03";
        return true;
    }
    QVariant Central(const QString& sql, const QVariantList& v = {}) { return e.Valor(cliente, sql, v); }
    QVariant Local(const QString& sql, const QVariantList& v = {}) { return e.Valor(cnnLocal, sql, v); }
    // The customer database answers the card look-ups, then goes away.
    void ConectadoYLuegoApagado(Motor motor) {
        sConnectStringCliente = cadena;
        ConectarBDCliente(false);
        QVERIFY(bConectadoCliente);
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(motor, e.carpeta());
    }
};

}  // namespace

class TestPuntos : public QObject {
    Q_OBJECT
private slots:
    void consultasYBusqueda_data() { FilasMotores(); }
    void consultasYBusqueda() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Fidelidad f;
        QVERIFY(f.Preparar(motor));
        QCOMPARE(ConsultarPuntos("00000001", "1"), QString("100"));
        QCOMPARE(ConsultarPuntos("1", "1"), QString("100"));        // padded to eight digits
        QCOMPARE(ConsultarPuntos("00000002", "1"), QString("-1"));  // a school has no balance
        QCOMPARE(ConsultarPuntos("00000099", "1"), QString("-1"));
        QCOMPARE(ConsultarPuntos("00000001", "2"), QString("-1"));
        f.e.Ejecutar(f.cliente, "UPDATE Cliente SET nPuntCant = NULL WHERE cClieCode = 1");
        QCOMPARE(ConsultarPuntos("00000001", "1"), QString("0"));
        QVERIFY(bConectadoCliente);  // left open

        QString codigo, nombre;
        int tipo = -1;
        BuscarClientePorTarjeta("00000001", "1", codigo, nombre, tipo);
        QCOMPARE(codigo, QString("1"));
        QCOMPARE(nombre, QString("PEREZ GOMEZ JUAN"));
        QCOMPARE(tipo, 1);
        BuscarClientePorTarjeta("00000002", "1", codigo, nombre, tipo);
        QCOMPARE(nombre, QString("COLEGIO SAN JOSE "));
        QCOMPARE(tipo, 2);
        BuscarClientePorTarjeta("00000099", "1", codigo, nombre, tipo);
        QCOMPARE(codigo, QString("0"));
        QCOMPARE(nombre, QString("Público en General"));
        QCOMPARE(tipo, 0);

        // Long names are cut to 50 characters.
        f.e.Ejecutar(f.cliente, "UPDATE Cliente SET sClieApel = ?, sClieName = ? WHERE cClieCode = 1",
                     {QString(40, 'A'), QString(20, 'B')});
        BuscarClientePorTarjeta("00000001", "1", codigo, nombre, tipo);
        QCOMPARE(nombre, QString(40, 'A') + " " + QString(9, 'B'));

        // Card 00000007 is customer 2's at premises 1 and customer 1's at
        // premises 2: at premises 1 it is customer 2's.
        f.e.Ejecutar(f.cliente,
                     "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo) "
                     "VALUES (1, 2, 'OTRO', 'LOCAL', 1)");
        f.e.Ejecutar(f.cliente, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (2, '00000007', 1)");
        f.e.Ejecutar(f.cliente, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (1, '00000007', 2)");
        BuscarClientePorTarjeta("00000007", "1", codigo, nombre, tipo);
        QCOMPARE(codigo, QString("2"));
        QCOMPARE(tipo, 2);
        MostrarAvisosDebidos();
        QVERIFY(f.e.mensajes.mostrados.isEmpty());

        // Many at once, each pair as alone, in the order asked, over more
        // cards than one statement takes.
        QList<std::pair<QString, QString>> pares{
            {"00000007", "2"}, {"1", "1"}, {"00000099", "1"}, {"00000001", "x"}, {"00000007", "1"}};
        for (int i = 0; i < kTarjetasPorConsulta + 50; ++i) pares.append({QString::number(10000 + i), QString("1")});
        pares.append(std::pair<QString, QString>{"00000002", "1"});
        pares.append(std::pair<QString, QString>{"00000007", "2"});
        QList<DatosClienteTarjeta> clientes;
        QVERIFY(BuscarClientesPorTarjetas(pares, clientes));
        QCOMPARE(clientes.size(), pares.size());
        QStringList codigos;
        for (const DatosClienteTarjeta& c : clientes) codigos << c.sCodigo;
        QCOMPARE(codigos.mid(0, 5), (QStringList{"1", "1", "0", "0", "2"}));
        QCOMPARE(codigos.mid(5, kTarjetasPorConsulta + 50), QStringList(kTarjetasPorConsulta + 50, "0"));
        QCOMPARE(codigos.mid(kTarjetasPorConsulta + 55), (QStringList{"2", "1"}));
        QCOMPARE(clientes[0].sNombre, QString("OTRO LOCAL"));
        QCOMPARE(clientes[2].sNombre, QString("Público en General"));
        QCOMPARE(clientes[kTarjetasPorConsulta + 55].sNombre, QString("COLEGIO SAN JOSE "));
        QCOMPARE(clientes[kTarjetasPorConsulta + 55].iTipo, 2);
        MostrarAvisosDebidos();
        QVERIFY(f.e.mensajes.mostrados.isEmpty());

        // Unreachable from the start: defaults, and the cashier is told.
        objDBAdmin.CerrarBD(cnnCliente);
        bConectadoCliente = false;
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(motor, f.e.carpeta());
        BuscarClientePorTarjeta("00000001", "1", codigo, nombre, tipo);
        QCOMPARE(codigo, QString("0"));
        QCOMPARE(nombre, QString("Público en General"));
        QCOMPARE(tipo, 0);
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.Textos(), QStringList{kSinConexion});
        QCOMPARE(f.e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QVERIFY(bModoFueraLinea);
        // Offline: no balance, and no second attempt nor message.
        QCOMPARE(ConsultarPuntos("00000001", "1"), QString("-1"));
        qlonglong cliente = 0;
        QVERIFY(BuscarClienteConPuntos("00000001", 1, cliente) == ClientePuntos::Desconocido);
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.mostrados.size(), 1);
    }

    // The customer connection is kept from one use to the next: the card
    // look-ups and the deliveries of three sales share one connection,
    // released after each as before; a connection the server dropped, or a
    // changed connection string, is opened anew; an unreachable database
    // gives none and the station works offline.
    void conexionMantenida_data() { FilasMotores(); }
    void conexionMantenida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Fidelidad f;
        QVERIFY(f.Preparar(motor));
        const bool pg = motor == Motor::PostgreSQL;
        Conexion* c = ClienteMantenida(true);
        QVERIFY(c && c->Abierta());
        const QString nombre = c->Nombre();
        const QVariant sesion = pg ? f.e.Valor(*c, "SELECT pg_backend_pid()") : QVariant();
        for (int i = 0; i < 3; ++i) {
            bool leido = false;
            QCOMPARE(ConsultarPuntos("00000001", "1", &leido), QString::number(100 + 3 * i));
            QVERIFY(leido);
            Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 100 + i, 30, 0, 1);
            QVERIFY(!bConectadoCliente);  // released, as a closed one was
            QVERIFY(!cnnCliente.Abierta());
        }
        c = ClienteMantenida(false);
        QCOMPARE(c->Nombre(), nombre);
        if (pg) QCOMPARE(f.e.Valor(*c, "SELECT pg_backend_pid()"), sesion);
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 109);

        // Dropped under the station between two sales: the next use opens
        // it again.
        SoltarBDCliente();
        if (pg) {
            f.e.Valor(f.cliente, "SELECT pg_terminate_backend(?)", {sesion});
            for (int i = 0;
                 i < 200 &&
                 f.e.Valor(f.cliente, "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {sesion}).toInt() > 0;
                 ++i)
                QTest::qWait(10);
        } else QSqlDatabase::database(nombre, false).close();
        QCOMPARE(ConsultarPuntos("00000001", "1"), QString("109"));
        QVERIFY(ClienteMantenida(false)->Nombre() != nombre);
        MostrarAvisosDebidos();
        QVERIFY(f.e.mensajes.mostrados.isEmpty());

        // Unreachable: none, offline, the cashier told; back when it answers.
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(motor, f.e.carpeta());
        QVERIFY(!ClienteMantenida(true));
        QVERIFY(bModoFueraLinea && !bConectadoCliente);
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.Textos(), QStringList{kSinConexion});
        sConnectStringCliente = f.cadena;
        c = ClienteMantenida(true);
        QVERIFY(c && c->Abierta() && bConectadoCliente && !bModoFueraLinea);
        QCOMPARE(cnnCliente.Nombre(), c->Nombre());
    }

    // Points recorded online: the rule rounds down, the amount is stored
    // as whole soles, each row takes the next number of its customer.
    void acumularEnLinea_data() { FilasMotores(); }
    void acumularEnLinea() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Fidelidad f;
        QVERIFY(f.Preparar(motor));
        struct Caso {
            double importe;
            const char* tipo;
            int puntos;
            int importeGuardado;
        };
        const QList<Caso> casos{{24.50, "VNTA", 2, 25},
                                {9.99, "VNTA", 0, 10},
                                {-25.00, "VNTA", -3, -25},
                                {30.00, "PTOS", 3, 30},
                                {10.1 + 19.9, "VNTA", 3, 30}};
        int documento = 100;
        for (const Caso& c : casos) {
            Acumular("00000001", c.tipo, TipoDocumento::Boleta, "005", ++documento, c.importe, 999, 1);
            QVERIFY(!bConectadoCliente);
            QVERIFY(!cnnCliente.Abierta());
        }
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), casos.size());
        for (int i = 0; i < casos.size(); ++i) {
            Recordset rs;
            QVERIFY(objDBAdmin.EjecutarConsulta(
                f.cliente, Sentencia("SELECT * FROM Acumulacion_Punto WHERE cAcumCode = ?", {i + 1}), rs));
            QCOMPARE(rs.RecordCount(), 1);
            QCOMPARE(rs["cClieCode"].toInt(), 1);
            QCOMPARE(rs["IdLocal"].toInt(), 1);
            QCOMPARE(rs["nTarjNumb"].toString(), QString("00000001"));
            QCOMPARE(rs["nPuntCant"].toInt(), casos[i].puntos);
            QCOMPARE(rs["nAcumImpo"].toDouble(), double(casos[i].importeGuardado));
            QCOMPARE(rs["sUserDesc"].toString(), QString("o'brien"));
            QCOMPARE(LeerFechaBD(rs["dAcumDate"]), f.e.reloj.ahora);
            QCOMPARE(rs["cDocTipo"].toString() + rs["cDocSerie"].toString() + rs["cDocCodigo"].toString(),
                     "02005" + QString::number(101 + i));
            QCOMPARE(rs["cAjusFlag"].toInt(), 0);
        }
        Recordset c;
        QVERIFY(objDBAdmin.EjecutarConsulta(f.cliente, "SELECT * FROM Cliente WHERE cClieCode = 1 AND IdLocal = 1", c));
        QCOMPARE(c["nPuntCant"].toInt(), 100 + 2 + 0 - 3 + 3 + 3);
        QCOMPARE(c["cTranCode"].toInt(), 2);
        QCOMPARE(c["bFlagSincro"].toInt(), 0);
        QCOMPARE(LeerFechaBD(c["dUltTDate"]), f.e.reloj.ahora);
        QCOMPARE(ConsultarPuntos("00000001", "1"), QString("105"));

        // The same code at another premises is another customer, numbered apart.
        f.e.Ejecutar(f.cliente, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant) VALUES (1, 2, NULL, NULL)");
        f.e.Ejecutar(f.cliente, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (1, '00000001', 2)");
        Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 200, 50, 0, 2);
        QCOMPARE(f.Central("SELECT cAcumCode FROM Acumulacion_Punto WHERE IdLocal = 2").toInt(), 1);
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE IdLocal = 2").toInt(), 5);

        // Nothing for schools, unknown cards, or a rule without amount per step.
        Acumular("00000002", "VNTA", TipoDocumento::Boleta, "005", 300, 500, 0, 1);
        Acumular("00000099", "VNTA", TipoDocumento::Boleta, "005", 301, 500, 0, 1);
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), casos.size() + 1);
        MostrarAvisosDebidos();
        QVERIFY(f.e.mensajes.mostrados.isEmpty());
        // A rule without an amount per step (in memory and in the station's
        // copy) earns nothing, and says nothing: the error log tells.
        nPuntImpo = 0;
        Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 302, 500, 0, 1);
        MostrarAvisosDebidos();
        QVERIFY(f.e.mensajes.mostrados.isEmpty());
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), casos.size() + 1);
        QVERIFY(Leer(QDir(f.e.carpeta()).filePath("Err_20261212.log")).contains("no acumula puntos"));
        // A start-up that finishes a recording before any register opened
        // has no rule in memory: the station's copy gives it.
        f.e.Ejecutar(cnnLocal, "UPDATE Regla_Punto SET nPuntImpo = 10, nPuntCant = 1");
        Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 303, 50, 0, 1);
        QCOMPARE(nPuntImpo, 10.0);
        QCOMPARE(f.Central("SELECT nPuntCant FROM Acumulacion_Punto WHERE cDocCodigo = 303").toInt(), 5);
        // The station's queue holds each row once, every one delivered.
        QCOMPARE(f.Local("SELECT COUNT(*) || ':' || SUM(cSincroFlag) FROM Acumulacion_Punto").toString(),
                 QString("%1:%1").arg(casos.size() + 2));
    }

    // The customer database answers the look-ups and is gone for the write:
    // the points wait in the station and reach it at the next start-up,
    // once.
    void fueraDeLineaYSubida_data() { FilasMotores(); }
    void fueraDeLineaYSubida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Fidelidad f;
        QVERIFY(f.Preparar(motor));
        f.e.Ejecutar(f.cliente,
                     "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nPuntCant, IdLocal) "
                     "VALUES (1, 1, 0, 1)");

        f.ConectadoYLuegoApagado(motor);
        Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 11, 24.50, 0, 1);
        // One message: the customer database away, and what waits for it.
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.mostrados.size(), 1);
        QVERIFY(f.e.mensajes.Ultimo().startsWith(kSinConexion));
        QVERIFY(f.e.mensajes.Ultimo().contains("1 registro de puntos"));
        QVERIFY(!f.e.mensajes.Ultimo().contains("SELECT"));
        QVERIFY(!bConectadoCliente);
        QVERIFY(bModoFueraLinea);
        f.e.reloj.ahora = f.e.reloj.ahora.addDays(1);
        f.ConectadoYLuegoApagado(motor);
        Acumular("00000001", "VNTA", TipoDocumento::Factura, "005", 12, 130, 0, 1);

        // Two rows queued for one customer, each with a key of its own.
        QCOMPARE(f.Local("SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 2);
        QCOMPARE(f.Local("SELECT group_concat(cAcumCode || ':' || nPuntCant || ':' || nAcumImpo || ':' || "
                         "cDocCodigo, ' ') FROM Acumulacion_Punto")
                     .toString(),
                 QString("2:2:25.0:11 3:13:130.0:12"));
        QCOMPARE(f.Local("SELECT nPuntCant || ':' || cTranCode || ':' || cSincroFlag || ':' || dUltTDate "
                         "FROM Cliente")
                     .toString(),
                 QString("115:2:0:2026-12-13 10:30:00"));
        // Nothing reached the customer database.
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 1);
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 100);

        // Meanwhile another station records a row of that customer.
        f.e.Ejecutar(f.cliente,
                     "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nPuntCant, IdLocal) "
                     "VALUES (1, 5, 0, 1)");

        // Next start-up: upload, twice.
        sConnectStringCliente = f.cadena;
        for (int vez = 0; vez < 2; ++vez) SincronizarPuntosInicio();
        QVERIFY(!bConectadoCliente);
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.mostrados.size(), 2);  // the two offline notices only
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 4);
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            f.cliente, "SELECT * FROM Acumulacion_Punto WHERE cAcumCode > 5 ORDER BY cAcumCode", rs));
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs["cAcumCode"].toInt(), 6);
        QCOMPARE(rs["nPuntCant"].toInt(), 2);
        QCOMPARE(rs["nAcumImpo"].toDouble(), 25.0);
        QCOMPARE(rs["nTarjNumb"].toString(), QString("00000001"));
        QCOMPARE(rs["sUserDesc"].toString(), QString("o'brien"));
        QCOMPARE(LeerFechaBD(rs["dAcumDate"]), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        QCOMPARE(rs["cDocTipo"].toString() + rs["cDocSerie"].toString() + rs["cDocCodigo"].toString(),
                 QString("0200511"));
        rs.MoveNext();
        QCOMPARE(rs["cAcumCode"].toInt(), 7);
        QCOMPARE(rs["nPuntCant"].toInt(), 13);
        QCOMPARE(rs["cDocCodigo"].toInt(), 12);
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 115);
        QCOMPARE(f.Central("SELECT cTranCode FROM Cliente WHERE cClieCode = 1").toInt(), 2);
        QCOMPARE(LeerFechaBD(f.Central("SELECT dUltTDate FROM Cliente WHERE cClieCode = 1")),
                 QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
        QCOMPARE(f.Local("SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 1").toInt(), 2);
        QCOMPARE(f.Local("SELECT cSincroFlag FROM Cliente").toInt(), 1);

        // Offline again: the next row still passes the station's own rows.
        f.ConectadoYLuegoApagado(motor);
        Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 13, 10, 0, 1);
        QCOMPARE(f.Local("SELECT cAcumCode FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 8);
    }

    // Unreachable from the start of the sale: the points are not lost. They
    // wait with the card's customer unknown (one message), and the
    // synchronisation, once the customer database answers, asks it for the
    // customer and delivers them, once; the station's row then names that
    // customer (numbered after the customer's rows here) and its copy of the
    // customer has the points. A card whose customer earns no points (a
    // school) is set aside, as an online sale records nothing for it, and
    // told once. A card with no customer at its premises is never given up:
    // it stays owed, every synchronisation says so (a sale's delivery does
    // not), and it goes once the card is registered there.
    void apagadoDesdeElInicio_data() { FilasMotores(); }
    void apagadoDesdeElInicio() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Fidelidad f;
        QVERIFY(f.Preparar(motor));
        // An earlier sale's row of customer 1, delivered.
        f.e.Ejecutar(cnnLocal,
                     "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nPuntCant, IdLocal, cDocCodigo, "
                     "cSincroFlag) VALUES (1, 1, 3, 1, 10, 1)");
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(motor, f.e.carpeta());
        Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 11, 24.50, 0, 1);
        Acumular("00000002", "VNTA", TipoDocumento::Boleta, "005", 12, 50, 0, 1);
        Acumular("00000099", "VNTA", TipoDocumento::Boleta, "005", 13, 30, 0, 1);
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.Textos(), QStringList{kSinConexion});
        QCOMPARE(f.Local("SELECT COUNT(*) FROM Acumulacion_Punto WHERE cClieCode IS NULL AND cSincroFlag = 0").toInt(),
                 3);
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 0);
        QCOMPARE(f.Local("SELECT nPuntCant FROM Cliente").toInt(), 100);

        sConnectStringCliente = f.cadena;
        f.e.mensajes.Limpiar();
        auto filas = [&] {
            return f.e.Columna(cnnLocal,
                               "SELECT cDocCodigo || ':' || cSincroFlag || ':' || COALESCE(cClieCode, '-') || ':' || "
                               "cAcumCode FROM Acumulacion_Punto ORDER BY cDocCodigo");
        };
        // The start-up's delivery: the customer database's return (its
        // outage was told), then one message for both cards.
        SincronizarPuntosInicio();
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.mostrados.size(), 2);
        QCOMPARE(f.e.mensajes.mostrados[0].texto, QString::fromUtf8(kVueltaClientes));
        const QString aviso = f.e.mensajes.Ultimo();
        QVERIFY2(
            aviso.contains(QString::fromUtf8("no acumula puntos (tarjeta 00000002 (local 1), documento 005-000012)")),
            qPrintable(aviso));
        QVERIFY2(aviso.contains(QString::fromUtf8("no tiene un cliente en ese local (tarjeta 00000099 (local 1), "
                                                  "documento 005-000013). Quedan pendientes de envío")),
                 qPrintable(aviso));
        QVERIFY(!aviso.contains("SELECT"));
        QCOMPARE(filas(), (QStringList{"10:1:1:1", "11:1:1:2", "12:2:-:1", "13:0:-:1"}));
        QCOMPARE(f.e.Columna(f.cliente,
                             "SELECT cClieCode || ':' || nPuntCant || ':' || cDocCodigo FROM "
                             "Acumulacion_Punto"),
                 QStringList{"1:2:11"});
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 102);
        QCOMPARE(f.Local("SELECT nPuntCant FROM Cliente").toInt(), 102);

        // A sale's delivery leaves it owed without a word; the next
        // synchronisation tells it again, and only it.
        f.e.mensajes.Limpiar();
        EntregarPuntosTrasGrabar(0);
        MostrarAvisosDebidos();
        QVERIFY(f.e.mensajes.mostrados.isEmpty());
        SincronizarPuntosInicio();
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.mostrados.size(), 1);
        QVERIFY(f.e.mensajes.Ultimo().startsWith(
            QString::fromUtf8("No se pudieron enviar a la Base de Datos Cliente los puntos de un documento: la "
                              "tarjeta no tiene un cliente en ese local")));
        QVERIFY(!f.e.mensajes.Ultimo().contains("no acumula"));

        // Registered at its premises, the card's points go, once.
        f.e.Ejecutar(f.cliente,
                     "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (1, '00000099', 1, 1)");
        f.e.mensajes.Limpiar();
        for (int vez = 0; vez < 2; ++vez) SincronizarPuntosInicio();
        MostrarAvisosDebidos();
        QVERIFY(f.e.mensajes.mostrados.isEmpty());
        QCOMPARE(filas(), (QStringList{"10:1:1:1", "11:1:1:2", "12:2:-:1", "13:1:1:3"}));
        QCOMPARE(f.e.Columna(f.cliente,
                             "SELECT cClieCode || ':' || nPuntCant || ':' || cDocCodigo FROM "
                             "Acumulacion_Punto ORDER BY cDocCodigo"),
                 (QStringList{"1:2:11", "1:3:13"}));
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 105);
        QCOMPARE(f.Local("SELECT nPuntCant FROM Cliente").toInt(), 105);
    }

    // Another program holds the local database: the delivery says so at
    // once (no long wait), in Spanish, and everything stays owed; sent
    // once the database is free.
    void baseLocalOcupada() {
        Fidelidad f;
        QVERIFY(f.Preparar(Motor::SQLite));
        f.ConectadoYLuegoApagado(Motor::SQLite);
        Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", 7, 20, 0, 1);
        sConnectStringCliente = f.cadena;
        {
            QSqlDatabase otro = QSqlDatabase::addDatabase("QSQLITE", "otro_programa");
            otro.setDatabaseName(sRutaBDLocal);
            QVERIFY(otro.open());
            QSqlQuery q(otro);
            QVERIFY(q.exec("BEGIN IMMEDIATE"));
            QElapsedTimer reloj;
            reloj.start();
            const ResultadoPuntos r = EntregarPuntosPendientes();
            // The station's file waits 3 s for another program's lock.
            QVERIFY2(reloj.elapsed() < PlazoHolgado(3000), qPrintable(QString::number(reloj.elapsed()) + " ms"));
            QVERIFY(r.estado == EntregaPuntos::Ocupada);
            QVERIFY(r.sAviso.contains(QString::fromUtf8("ocupada por otro programa")));
            QVERIFY(r.sAviso.contains("1 registro de puntos"));
            QVERIFY(!r.sAviso.contains("UPDATE"));
            q.exec("ROLLBACK");
            q.finish();
            otro.close();
        }
        QSqlDatabase::removeDatabase("otro_programa");
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 0);
        QVERIFY(EntregarPuntosPendientes().estado == EntregaPuntos::Entregado);
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 1);
    }

    // Two queued rows delivered, the local "sent" mark failing for both
    // (after the customer database committed), then the upload: the station's
    // key makes the customer database hold each once, the balance moved once.
    // The first row was queued by an older version of the station, without
    // its key: it gets one stored before it is first sent.
    void entregaRepetida_data() { FilasMotores(); }
    void entregaRepetida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Fidelidad f;
        QVERIFY(f.Preparar(motor));
        for (int documento : {7, 8}) {
            f.ConectadoYLuegoApagado(motor);
            Acumular("00000001", "VNTA", TipoDocumento::Boleta, "005", documento, 20, 0, 1);
        }
        f.e.Ejecutar(cnnLocal, "UPDATE Acumulacion_Punto SET nClaveEnvio = NULL WHERE cDocCodigo = 7");
        f.e.Ejecutar(cnnLocal,
                     "CREATE TRIGGER falla_marca BEFORE UPDATE OF cSincroFlag ON Acumulacion_Punto "
                     "BEGIN SELECT RAISE(ABORT, 'fallo local'); END");
        sConnectStringCliente = f.cadena;
        f.e.mensajes.Limpiar();
        // Each row committed there, its mark refused here: the customer
        // database's return (its outage was told), then one message for the
        // cashier, in Spanish, saying the points are there and only their
        // note waits; the statement in the error log only.
        SincronizarPuntosInicio();
        MostrarAvisosDebidos();
        QCOMPARE(f.e.mensajes.mostrados.size(), 2);
        QCOMPARE(f.e.mensajes.mostrados[0].texto, QString::fromUtf8(kVueltaClientes));
        QVERIFY2(f.e.mensajes.Ultimo().startsWith(QString::fromUtf8(
                     "Los puntos llegaron a la Base de Datos Cliente, pero la caja no pudo anotar su envío")),
                 qPrintable(f.e.mensajes.Ultimo()));
        QVERIFY(!f.e.mensajes.Ultimo().contains("UPDATE"));
        QVERIFY(Leer(QDir(f.e.carpeta()).filePath("Err_20261212.log")).contains("fallo local"));
        QCOMPARE(f.Central("SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), 1);
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 102);
        f.e.Ejecutar(cnnLocal, "DROP TRIGGER falla_marca");
        SincronizarPuntosInicio();  // the start-up's upload, twice
        SincronizarPuntosInicio();
        QCOMPARE(f.e.Columna(f.cliente,
                             "SELECT cDocCodigo || ':' || nPuntCant || ':' || cCajaCodi FROM "
                             "Acumulacion_Punto ORDER BY cDocCodigo"),
                 (QStringList{"7:2:03", "8:2:03"}));
        QCOMPARE(f.Central("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 104);
        QCOMPARE(f.Local("SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
    }
};

QTEST_MAIN(TestPuntos)
#include "test_puntos.moc"
