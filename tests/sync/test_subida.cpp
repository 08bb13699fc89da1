#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "Caida.h"
#include "Prueba.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "sync/Sincronizacion.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"
#include "ui/Avisos.h"

namespace {

// What the run's window showed: each line with the bar as it stood, and the
// captions at the end.
struct Vista {
    QList<std::pair<QString, int>> lineas;
    bool terminada = false;
    bool bExito = false;
    QString Label1, lblEtiqueta;
    int barra = -1;
    QStringList Textos() const {
        QStringList t;
        for (const auto& l : lineas) t << l.first;
        return t;
    }
    int BarraEn(const QString& linea) const {
        for (const auto& l : lineas)
            if (l.first == linea) return l.second;
        return -1;
    }
};

// A till "005" that closed one shift (closing summary 1 covering every row):
//  ticket 1203, boleta B01-1234: product 57 (2 x 5.50, card 00000001),
//    product 58 (1 x 3.00) and its payment line;
//  ticket 1204, boleta B01-1235: product 57 (1 x 5.50), a customer named
//    with a quote;
//  an open ticket 1205 (not closed: not sent);
//  advance-sale operation 7 (PADE P01-55) with two product lines; operation
//    8 voided by operation 9 (neither is sent).
struct Turno {
    EstacionPrueba e;
    Conexion central;
    Vista vista;

    bool Preparar(Motor motor) {
        if (!e.CrearCentrales(motor)) return false;
        if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
        sCaja = "005";
        sIdZ1.clear();
        bSincronizarMaestros = false;
        bOmitirZ1Servidor = false;
        Conexion cliente;
        if (!objDBAdmin.AbrirBD(cliente, sConnectStringCliente)) return false;
        e.Ejecutar(cliente,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo) "
                   "VALUES (1, 1, 'PEREZ', 'ANA', 1)");
        e.Ejecutar(cliente,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (1, '00000001', 1, 1)");
        objDBAdmin.CerrarBD(cliente);

        const QString linea =
            "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, "
            "nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, "
            "cTurnoCodi, nServicio) VALUES (?, ?, ?, 1, '01', ?, ?, ?, ?, 1, ?, '02', 'B01', ?, '099', '1', ?)";
        e.Ejecutar(cnnLocal, linea, {1203, "ana", "00000001", 57, 2, 5.5, "2026-12-12 09:15:00", 0, 1234, 0.5});
        e.Ejecutar(cnnLocal, linea, {1203, "ana", "00000001", 58, 1, 3.0, "2026-12-12 09:15:00", 0, 1234, QVariant()});
        e.Ejecutar(cnnLocal, linea, {1203, "ana", "00000001", 0, 1, 14.0, "2026-12-12 09:15:00", 0, 1234, 0});
        e.Ejecutar(cnnLocal, linea, {1204, "o'brien", "", 57, 1, 5.5, "2026-12-12 10:00:00", 0, 1235, 0});
        e.Ejecutar(cnnLocal, linea, {1205, "ana", "", 57, 1, 5.5, "2026-12-12 11:00:00", 1, 1236, 0});

        const QString op =
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, sGlosa, "
            "cEstado, cCajaCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cOperFlagAbierto, cDocTipo, cDocSerie, "
            "cDocCodigo) VALUES (?, 22, '2026-12-12 09:30:00', '00000001', 1, ?, ?, '1', '099', 'ana', 0, ?, 0, '12', "
            "'P01', ?)";
        e.Ejecutar(cnnLocal, op, {7, 40.0, "PAGO 'A CUENTA'", QVariant(), 55});
        e.Ejecutar(cnnLocal, op, {8, 10.0, "", 9, 56});
        e.Ejecutar(cnnLocal, op, {9, -10.0, "", 0, 57});
        const QString prod =
            "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
            "nProdPrecUnit, nDscto, nServicio, nItem) VALUES (?, '01', ?, ?, 10, 0, ?, ?)";
        e.Ejecutar(cnnLocal, prod, {7, 60, 3, QVariant(), 1});
        e.Ejecutar(cnnLocal, prod, {7, 61, 1, 0, QVariant()});
        e.Ejecutar(cnnLocal, prod, {8, 60, 1, 0, 1});

        e.Ejecutar(cnnLocal,
                   "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, "
                   "RangoTKFAC, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) VALUES "
                   "(1, '005', 8, 59.5, '2026-12-12', 'B01-1234/B01-1235', '', "
                   "'Código Rep. Z1: 000001', 0, 4, 0, 9)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES "
                   "(1, '005', 1, 57, 'GASEOSA', 3), (1, '005', 2, 58, 'AGUA', 1)");

        Sincronizacion::UsarAlTerminar([this](frmUpdt& w, bool bExito) {
            vista.terminada = true;
            vista.bExito = bExito;
            vista.Label1 = w.Label1->text();
            vista.lblEtiqueta = w.lblEtiqueta->text();
            vista.barra = w.prgBar->value();
        });
        return true;
    }
    ~Turno() {
        Sincronizacion::UsarAlTerminar({});
        SubidaTurnos::UsarDetencion({});
        objDBAdmin.CerrarBD(central);
    }

    // One run, watched through a window loaded beforehand.
    void Correr() {
        vista = Vista();
        auto* w = new frmUpdt;
        QObject::connect(w, &frmUpdt::lineaInsertada, [this](const QString& l, int barra) {
            vista.lineas.append({l, barra});
        });
        SincronizarDatos(false);
        delete w;
    }

    // Back to the shift as closed, nothing sent.
    void Reponer() {
        for (const char* tabla : {"Operacion", "OperacionParalela", "OperacionParalelaProducto", "CabeceraZ",
                                  "DetalleZ", "TDETALLEZ1", "TCABECERAZ1", "TSINCRONIZACION"})
            e.Ejecutar(central, QString("DELETE FROM ") + tabla);
        e.Ejecutar(cnnLocal, "UPDATE Operacion SET cFlagSincronizacion = '0'");
        e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cFlagSincronizacion = NULL");
        e.Ejecutar(cnnLocal, "UPDATE CabeceraZ SET bFlagSincro = 0");
        e.Ejecutar(cnnLocal, "UPDATE DetalleZ SET bFlagSincro = 0");
        e.Ejecutar(cnnLocal, "UPDATE Sincronizacion SET dFechSincro = NULL");
    }
    // `lineas` more closed ticket lines, two a ticket.
    void AgregarLineas(int lineas) {
        e.Ejecutar(cnnLocal,
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, "
                   "nProdCant, nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, "
                   "cDocCodigo, cCajaCodi, cTurnoCodi) SELECT 5000 + (i + 1) / 2, 'ana', '', 1, '01', 57 + i % 2, "
                   "1, 5.5, '2026-12-12 12:00:00', 1, 0, '02', 'B01', 5000 + (i + 1) / 2, '099', '1' FROM n",
                   {lineas});
    }
    // The ticket lines the head office holds and those marked sent here, as
    // till row and delivery key, in order.
    QStringList LineasEnCentral() {
        return e.Columna(central, "SELECT cOperIdCaja || ':' || nClaveEnvio FROM Operacion ORDER BY cOperIdCaja");
    }
    QStringList LineasMarcadas() {
        return e.Columna(cnnLocal,
                         "SELECT cOperID || ':' || nClaveEnvio FROM Operacion WHERE cFlagSincronizacion = '1' "
                         "ORDER BY cOperID");
    }
    QVariant Central(const QString& sql, const QVariantList& v = {}) { return e.Valor(central, sql, v); }
    QVariant Local(const QString& sql, const QVariantList& v = {}) { return e.Valor(cnnLocal, sql, v); }
    QStringList Flags() { return e.Columna(cnnLocal, "SELECT cFlagSincronizacion FROM Operacion ORDER BY cOperID"); }
    QString LogErrores() {
        QFile f(QDir(e.carpeta()).filePath("Err_20261212.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Every closed row at the head office exactly once.
    void VerificarUnaVez() {
        QCOMPARE(Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
        QCOMPARE(Central("SELECT COUNT(DISTINCT cOperIdCaja) FROM Operacion").toInt(), 3);
        QCOMPARE(Central("SELECT COUNT(*) FROM OperacionParalela").toInt(), 1);
        QCOMPARE(Central("SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 2);
        QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
        QCOMPARE(Central("SELECT COUNT(*) FROM DetalleZ").toInt(), 2);
        QCOMPARE(Flags(), (QStringList{"1", "1", "0", "1", "0"}));
        QCOMPARE(Local("SELECT cFlagSincronizacion FROM OperacionParalela WHERE cOperCode = 7").toString(),
                 QString("1"));
        QCOMPARE(Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
        QCOMPARE(Local("SELECT MIN(bFlagSincro) FROM DetalleZ").toInt(), 1);
    }
};

}  // namespace

class TestSubida : public QObject {
    Q_OBJECT
private slots:
    // A closed shift goes up whole, in the head office's forms, and the window
    // follows it: 70, 85 after the summary, 100 after the upload.
    void turnoCerradoCompleto_data() { FilasMotores(); }
    void turnoCerradoCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.Correr();

        QVERIFY(t.vista.terminada && t.vista.bExito);
        // One line per batch sent (it counts for its rows in the summary),
        // one of its own for a batch of one row.
        const QStringList esperadas{"Sincronizando Operaciones",
                                    "Se insertaron en el Servidor 3 Operaciones (códigos 1 a 4)",
                                    "Sincronizando Operaciones Paralelas",
                                    "Se insertó en el Servidor la Operación Paralela de código: 7",
                                    "Sincronizando los Z",
                                    "Registrando procesamiento de movimientos de ventas",
                                    "Depurando transacciones Historicas",
                                    "Eliminando operaciones Históricas"};
        QCOMPARE(t.vista.Textos(), esperadas);
        QCOMPARE(t.vista.BarraEn("Sincronizando Operaciones"), 70);
        QCOMPARE(t.vista.BarraEn("Sincronizando Operaciones Paralelas"), 85);
        QCOMPARE(t.vista.BarraEn("Registrando procesamiento de movimientos de ventas"), 100);
        QCOMPARE(t.vista.barra, 100);
        QCOMPARE(t.vista.Label1, QString("La Sincronización ha finalizado"));
        QCOMPARE(t.vista.lblEtiqueta, QString("Se Sincronizaron 10 registros.\r\nHubieron 0 errores."));
        // No master data copied: the clock of the last copy stays (none).
        QVERIFY(t.Local("SELECT dFechSincro FROM Sincronizacion").isNull());

        // Ticket lines in the head office's forms, under the till's keys.
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(t.central, "SELECT * FROM Operacion ORDER BY cOperIdCaja", rs));
        QCOMPARE(rs.RecordCount(), 3);
        QCOMPARE(rs["cOperID"].toInt(), 1);
        QCOMPARE(rs["cProdCode"].toInt(), 57);
        QCOMPARE(rs["cDocCodigo"].toInt(), 1234);
        QCOMPARE(rs["cCajaCodi"].toString(), QString("005"));
        QCOMPARE(rs["cFlagSincronizacion"].toString(), QString("0"));
        QCOMPARE(rs["cCodiCLie"].toString(), QString("1"));
        QCOMPARE(rs["vDescClie"].toString(), QString("PEREZ ANA"));
        QCOMPARE(rs["iTipoCliente"].toInt(), 1);
        QCOMPARE(LeerFechaBD(rs["dOperFech"]), QDateTime(QDate(2026, 12, 12), QTime(9, 15)));
        rs.MoveNext();
        QCOMPARE(rs["nServicio"].toDouble(), 0.0);  // empty goes as 0
        rs.MoveNext();
        QCOMPARE(rs["cUserDesc"].toString(), QString("o'brien"));
        QCOMPARE(rs["vDescClie"].toString(), QString("Público en General"));
        QCOMPARE(rs["cOperID"].toInt(), 3);

        QVERIFY(objDBAdmin.EjecutarConsulta(t.central, "SELECT * FROM OperacionParalela", rs));
        QCOMPARE(rs["cOperCode"].toInt(), 7);
        QCOMPARE(rs["sGlosa"].toString(), QString("PAGO 'A CUENTA'"));
        QCOMPARE(rs["cOperCodeAnul"].toInt(), 0);
        QCOMPARE(rs["cDocCodigo"].toInt(), 55);
        QCOMPARE(rs["cCodiCLie"].toString(), QString("1"));  // the card's one branch
        QCOMPARE(t.e.Columna(t.central,
                             "SELECT nServicio || '/' || nItem FROM OperacionParalelaProducto "
                             "ORDER BY cProdCode"),
                 motor == Motor::SQLite ? (QStringList{"0/1", "0/0"}) : (QStringList{"0.00/1", "0.00/0"}));

        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));  // payment and open lines stay
        QCOMPARE(t.Local("SELECT COUNT(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1'").toInt(), 1);
        QVERIFY(t.Central("SELECT obs FROM CabeceraZ WHERE IdZ = 1 AND Caja = '005'").isNull());
        QCOMPARE(t.Central("SELECT CodigoRep FROM CabeceraZ").toString(), QString("Código Rep. Z1: 000001"));
        QCOMPARE(t.e.Columna(t.central, "SELECT DscProd FROM DetalleZ ORDER BY nItem"),
                 (QStringList{"GASEOSA", "AGUA"}));

        // The run's Z1 header and the till's synchronisation record. The
        // lines' quantities reach the Z1 detail with their closing's own
        // detail: the upload adds no detail rows (they would count twice).
        QCOMPARE(t.Central("SELECT nidEstado FROM TCABECERAZ1").toInt(), -2);
        QCOMPARE(sIdZ1, t.Central("SELECT nidZ1 FROM TCABECERAZ1").toString());
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TDETALLEZ1").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TSINCRONIZACION WHERE cCajaCodi = '005'").toInt(), 1);
        // Each row under the key it got when it was recorded.
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion o WHERE nClaveEnvio IS NOT NULL").toInt(), 3);
        QCOMPARE(t.e.Columna(t.central, "SELECT nClaveEnvio FROM Operacion ORDER BY cOperIdCaja"),
                 t.e.Columna(cnnLocal,
                             "SELECT nClaveEnvio FROM Operacion WHERE cFlagSincronizacion = '1' "
                             "ORDER BY cOperID"));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalelaProducto p JOIN OperacionParalela o "
                           "ON o.cCajaCodi = p.cCajaCodi AND o.nClaveEnvio = p.nClaveEnvio")
                     .toInt(),
                 2);

        // A second run finds nothing left to send.
        t.Correr();
        QVERIFY(t.vista.bExito);
        t.VerificarUnaVez();
        QCOMPARE(t.vista.BarraEn("Registrando procesamiento de movimientos de ventas"), 100);
    }

    // Tickets go up in batches: one ticket the head office refuses (a card
    // number too long for its column) sends the batch again ticket by
    // ticket, so the other ticket still goes and only the refused one waits.
    void loteConUnTicketRechazado() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        Turno t;
        QVERIFY(t.Preparar(Motor::PostgreSQL));
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET nTarjNumb = ? WHERE cOperCode = 1204", {QString(25, QChar('9'))});
        t.Correr();
        const QStringList textos = t.vista.Textos();
        QVERIFY(textos.contains("Se insertaron en el Servidor 2 Operaciones (códigos 1 a 2)"));
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 4"));
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "0", "0"}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 2);
        // The refused ticket stays owed on its own: the next run sends it
        // whatever happened to its closing's summary.
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET nTarjNumb = '' WHERE cOperCode = 1204");
        t.Correr();
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
    }

    // A document the head office registered already is only marked here,
    // every line of it; the others go.
    void documentoRegistrado_data() { FilasMotores(); }
    void documentoRegistrado() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(t.central, "INSERT INTO Cuentacte (cSerieDoc, cNroDoc, cCodCaja) VALUES ('B01', '001234', '005')");
        t.e.Ejecutar(t.central, "INSERT INTO Cuentacte (cSerieDoc, cNroDoc, cCodCaja) VALUES ('P01', '000055', '005')");
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperIdCaja FROM Operacion"), QStringList{"4"});
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "1", "1", "0"}));
        QCOMPARE(t.Local("SELECT cFlagSincronizacion FROM OperacionParalela WHERE cOperCode = 7").toString(),
                 QString("1"));
        QVERIFY(t.LogErrores().contains("El documento B01-001234 ya existe en la base de datos."));
        QVERIFY(t.LogErrores().contains("El documento P01-000055 ya existe en la base de datos."));
        QVERIFY(!t.vista.Textos().join('\n').contains("1234"));
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
    }

    // A document recorded here and still waiting for the head office holds
    // back only the advance-sale operations it wrote (the head office may
    // refuse it and they be taken back here): every other one goes, and the
    // run says what stays owed and when it goes. The run first finishes what
    // is pending (the hook the program sets): a document finished there lets
    // its operations go in the same run. One pending from a version before
    // the list of its operations holds back all of them.
    void documentoPendienteRetieneSusParalelas_data() { FilasMotores(); }
    void documentoPendienteRetieneSusParalelas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // Another closed payment, 10, of no pending document.
        t.e.Ejecutar(cnnLocal,
                     "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nMoneda, nMontoSoles, cEstado, "
                     "cCajaCodi, cUserDesc, cOperCodeRela, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo) "
                     "VALUES (10, 22, '2026-12-12 09:40:00', 1, 20, '1', '099', 'ana', 0, 0, '12', 'P01', 58)");
        t.e.Ejecutar(cnnLocal,
                     "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, cEstado, sDescripcion, "
                     "sOperaciones) VALUES (1, '005', 'PAGO', '{}', 'P', 'PADE P01-000055', '[7]')");
        // The head office cannot take it now.
        int llamadas = 0;
        Sincronizacion::UsarDocumentosPendientes([&](const Sincronizacion::LineaDocumento& linea) {
            ++llamadas;
            linea("No se pudo completar en la central el documento pendiente PADE P01-000055: prueba.", false);
            return 0;
        });
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(llamadas, 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperCode FROM OperacionParalela"), QStringList{"10"});
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 0);
        QCOMPARE(
            t.Local("SELECT COALESCE(cFlagSincronizacion, '0') FROM OperacionParalela WHERE cOperCode = 7").toString(),
            QString("0"));
        const QStringList textos = t.vista.Textos();
        QVERIFY(textos.indexOf("No se pudo completar en la central el documento pendiente PADE P01-000055: prueba.") <
                textos.indexOf("Sincronizando Operaciones"));
        QCOMPARE(textos.last(), QString::fromUtf8("No se enviaron a la central: 1 documento de venta futura por "
                                                  "completar y 1 operación de venta futura. Se enviarán en la próxima "
                                                  "sincronización o cierre de caja con la central disponible."));

        // A document of an older version, pending too: nothing goes.
        t.e.Ejecutar(cnnLocal,
                     "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, cEstado) "
                     "VALUES (2, '005', 'PAGO', '{}', 'P')");
        t.e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cFlagSincronizacion = NULL WHERE cOperCode = 10");
        t.e.Ejecutar(t.central, "DELETE FROM OperacionParalela");
        t.Correr();
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        t.e.Ejecutar(cnnLocal, "DELETE FROM GrabacionCentral WHERE nCodigo = 2");

        // Finished by the run itself: its operation goes in the same run, and
        // nothing is left owed.
        Sincronizacion::UsarDocumentosPendientes([&](const Sincronizacion::LineaDocumento& linea) {
            t.e.Ejecutar(cnnLocal, "UPDATE GrabacionCentral SET cEstado = 'C'");
            linea("Se completó la grabación del documento pendiente PADE P01-000055.", true);
            return 1;
        });
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode"),
                 (QStringList{"7", "10"}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 2);
        QVERIFY(t.vista.Textos().contains("Se completó la grabación del documento pendiente PADE P01-000055."));
        QVERIFY(t.vista.Textos().filter("No se enviaron").isEmpty());
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
    }

    // A closing under way refuses the upload: the Z1 header is opened (unless
    // the closing's own run), nothing is sent, the date stays.
    void cierreEnCurso_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("omitir");
        QTest::newRow("sqlite-3") << int(Motor::SQLite) << 3 << false;
        QTest::newRow("sqlite-1-omitir") << int(Motor::SQLite) << 1 << true;
        QTest::newRow("postgresql-5") << int(Motor::PostgreSQL) << 5 << false;
    }
    void cierreEnCurso() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(int, estado);
        QFETCH(bool, omitir);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {estado});
        t.e.Ejecutar(cnnLocal, "UPDATE Sincronizacion SET dFechSincro = '2026-01-02'");
        bOmitirZ1Servidor = omitir;
        t.Correr();
        QVERIFY(t.vista.terminada && !t.vista.bExito);
        QCOMPARE(t.vista.lblEtiqueta, QString("Hubieron errores en la sincronización"));
        QCOMPARE(t.vista.Label1, QString("Sincronización en progreso"));
        QCOMPARE(t.vista.Textos(),
                 (QStringList{"Sincronizando Operaciones",
                              QString::fromUtf8("No se enviaron a la central: 2 tickets, 1 operación de venta futura y "
                                                "1 resumen de cierre. Se enviarán en la próxima sincronización o "
                                                "cierre de caja con la central disponible.")}));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), omitir ? 0 : 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TSINCRONIZACION").toInt(), 0);
        QCOMPARE(t.Flags(), QStringList(5, "0"));
        QCOMPARE(t.Local("SELECT dFechSincro FROM Sincronizacion").toString(), QString("2026-01-02"));
    }

    // A summary the head office has already gets its note and no detail;
    // the closing's own run writes no Z1 rows but records the run; the
    // shift change's run opens its header.
    void zYaRegistradoYCierre_data() { FilasMotores(); }
    void zYaRegistradoYCierre() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(t.central, "INSERT INTO CabeceraZ (IdZ, Caja, CodigoRep) VALUES (1, '005', 'OTRO')");
        t.e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 6");
        Sincronizacion::UsarAlTerminar([&](frmUpdt&, bool bExito) {
            t.vista.bExito = bExito;
            QVERIFY(!bSincronizarMaestros);
            QVERIFY(bOmitirZ1Servidor);
        });
        SincronizarCierreCaja();
        QVERIFY(t.vista.bExito);
        QVERIFY(bSincronizarMaestros);
        QVERIFY(!bOmitirZ1Servidor);
        QCOMPARE(t.Central("SELECT obs FROM CabeceraZ").toString(), QString("Ya existe registro"));
        QCOMPARE(t.Central("SELECT CodigoRep FROM CabeceraZ").toString(), QString("OTRO"));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM DetalleZ").toInt(), 0);
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
        QCOMPARE(t.Local("SELECT MIN(bFlagSincro) FROM DetalleZ").toInt(), 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TDETALLEZ1").toInt(), 0);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TSINCRONIZACION").toInt(), 1);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);

        // The shift change's run: no master data, its own Z1 header.
        Sincronizacion::UsarAlTerminar([&](frmUpdt&, bool bExito) {
            t.vista.bExito = bExito;
            QVERIFY(!bSincronizarMaestros);
            QVERIFY(!bOmitirZ1Servidor);
        });
        bOmitirZ1Servidor = true;
        SincronizarCambioTurno();
        QVERIFY(t.vista.bExito);
        QVERIFY(bSincronizarMaestros);
        QCOMPARE(t.Central("SELECT COUNT(*) FROM TCABECERAZ1").toInt(), 1);
    }

    // Rows the head office refuses stay unsent with a window line and go
    // with a later run; a refused summary detail rolls back the whole Z
    // step. The next run sends exactly what was left.
    void rechazosYReintento_data() { FilasMotores(); }
    void rechazosYReintento() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        t.e.Ejecutar(t.central, "ALTER TABLE Operacion RENAME COLUMN iTipoCliente TO iTipoAparte");
        t.Correr();
        QVERIFY(t.vista.bExito);
        const QStringList textos = t.vista.Textos();
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 1"));
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 2"));
        QVERIFY(textos.contains("No se pudo insertar en el Servidor la Operación de código: 4"));
        QVERIFY(textos.contains("Se insertó en el Servidor la Operación Paralela de código: 7"));
        // The run's last line names what stays owed, and when it goes.
        QCOMPARE(textos.last(), QString::fromUtf8("No se enviaron a la central: 2 tickets. Se enviarán en la próxima "
                                                  "sincronización o cierre de caja con la central disponible."));
        QCOMPARE(t.vista.lblEtiqueta, QString("Se Sincronizaron 7 registros.\r\nHubieron 4 errores."));
        QVERIFY(t.LogErrores().contains("No se pudo insertar la operacion de Codigo: 1"));
        QCOMPARE(t.Flags(), (QStringList{"0", "0", "0", "0", "0"}));
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
        // A closing's run that leaves the same owed says so in its words,
        // never that all is closed.
        QCOMPARE(SincronizarCierreCaja(),
                 QString::fromUtf8("Se cerraron las operaciones del turno, pero no se pudo enviar todo a la central. "
                                   "Quedan pendientes de envío a la central: 2 tickets. Se enviarán en la próxima "
                                   "sincronización o cierre de caja con la central disponible."));

        // Now the detail of a summary is refused: nothing of the Z step stays.
        t.e.Ejecutar(t.central, "ALTER TABLE Operacion RENAME COLUMN iTipoAparte TO iTipoCliente");
        t.e.Ejecutar(t.central, "DELETE FROM DetalleZ");
        t.e.Ejecutar(t.central, "DELETE FROM CabeceraZ");
        t.e.Ejecutar(cnnLocal, "UPDATE CabeceraZ SET bFlagSincro = 0");
        t.e.Ejecutar(cnnLocal, "UPDATE DetalleZ SET bFlagSincro = 0");
        t.e.Ejecutar(t.central, "INSERT INTO DetalleZ (IdZ, Caja, nItem) VALUES (1, '005', 2)");
        t.Correr();
        QVERIFY(t.vista.Textos().contains("No se pudo sincronizar los Z"));
        QCOMPARE(t.Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 0);
        QCOMPARE(t.Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 0);
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));

        t.e.Ejecutar(t.central, "DELETE FROM DetalleZ");
        t.Correr();
        QVERIFY(!t.vista.Textos().join('\n').contains("No se pudo"));
        t.VerificarUnaVez();
    }

    // The upload stopped right after each head-office commit (before its
    // local marks) and run again: every row at the head office exactly once.
    void detenidaTrasCadaConfirmacion_data() { FilasMotores(); }
    void detenidaTrasCadaConfirmacion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // Commits: the batch of tickets 1203 and 1204, the batch of operation
        // 7, the Z step.
        for (int parada = 1; parada <= 3; ++parada) {
            t.Reponer();
            int confirmaciones = 0;
            SubidaTurnos::UsarDetencion([&] { return ++confirmaciones == parada; });
            t.Correr();
            QVERIFY2(!t.vista.bExito, qPrintable(QString::number(parada)));
            QVERIFY(t.Local("SELECT dFechSincro FROM Sincronizacion").isNull());
            SubidaTurnos::UsarDetencion({});
            t.Correr();
            QVERIFY(t.vista.bExito);
            t.VerificarUnaVez();
            if (QTest::currentTestFailed()) qWarning("parada %d", parada);
        }
    }

    // A shift longer than a batch goes up a batch at a time, one window
    // line per batch (the summary counts its rows). Stopped right after the
    // second batch's head-office commit, before its marks: the first batch
    // is marked, the rest stays owed, and the next run leaves the head office
    // holding exactly the station's rows, each once.
    void variosLotes_data() { FilasMotores(); }
    void variosLotes() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        const int porLote = SubidaTurnos::FilasPorLote(motor);
        // Tickets of two lines, two batches and a half of them.
        const int lineas = porLote * 5 / 2;
        t.AgregarLineas(lineas);
        const int aEnviar = 3 + lineas;
        const auto enviadas = [&] {
            return t.Local("SELECT COUNT(*) FROM Operacion WHERE cFlagSincronizacion = '1'").toInt();
        };

        int confirmaciones = 0;
        SubidaTurnos::UsarDetencion([&] { return ++confirmaciones == 2; });
        t.Correr();
        SubidaTurnos::UsarDetencion({});
        QVERIFY(!t.vista.bExito);
        const int primerLote = enviadas();
        QVERIFY2(primerLote >= porLote && primerLote <= porLote + 1, qPrintable(QString::number(primerLote)));
        const int enCentral = t.Central("SELECT COUNT(*) FROM Operacion").toInt();
        QVERIFY(enCentral > primerLote && enCentral < aEnviar);

        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(enviadas(), aEnviar);
        // The head office's rows are the station's, by till row and key.
        QCOMPARE(t.LineasEnCentral(), t.LineasMarcadas());
        QCOMPARE(t.Central("SELECT COUNT(DISTINCT cOperID) FROM Operacion").toInt(), aEnviar);

        // From the start, in one run: a line per batch, the rows counted.
        t.Reponer();
        t.Correr();
        QVERIFY(t.vista.bExito);
        int lotes = 0, filas = 0;
        const QRegularExpression lote("^Se insertaron en el Servidor (\\d+) Operaciones \\(");
        for (const QString& l : t.vista.Textos()) {
            const QRegularExpressionMatch m = lote.match(l);
            if (!m.hasMatch()) continue;
            ++lotes;
            filas += m.captured(1).toInt();
            QVERIFY(m.captured(1).toInt() <= porLote + 1);
        }
        QCOMPARE(lotes, 3);
        QCOMPARE(filas, aEnviar);
        // Seven lines of headings and the advance-sale operation.
        QCOMPARE(t.vista.lblEtiqueta,
                 QString("Se Sincronizaron %1 registros.\r\nHubieron 0 errores.").arg(aEnviar + 7));
    }

    // Texts reach the head office exactly as recorded, whatever they hold
    // (tab, backslash, line breaks, accents; empty numbers as Null), and two
    // rows under one delivery key are one delivery: the second is left out.
    void textosYClaveRepetida_data() { FilasMotores(); }
    void textosYClaveRepetida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // "\\N" is COPY's null: as text it must stay text.
        const QString texto = QString::fromUtf8("a\tb\\c\nd\r\t\\N ñandú");
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET cUserDesc = ?, nProdCant = NULL WHERE cOperID = 1", {texto});
        t.e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET sGlosa = ? WHERE cOperCode = 7", {texto});
        t.e.Ejecutar(cnnLocal,
                     "UPDATE Operacion SET nClaveEnvio = (SELECT nClaveEnvio FROM Operacion WHERE cOperID = 1) "
                     "WHERE cOperID = 2");
        t.Correr();
        QVERIFY(t.vista.bExito);
        QCOMPARE(t.Central("SELECT cUserDesc FROM Operacion WHERE cOperIdCaja = 1").toString(), texto);
        QVERIFY(t.Central("SELECT nProdCant FROM Operacion WHERE cOperIdCaja = 1").isNull());
        QCOMPARE(t.Central("SELECT sGlosa FROM OperacionParalela").toString(), texto);
        QCOMPARE(t.e.Columna(t.central, "SELECT cOperIdCaja FROM Operacion ORDER BY cOperIdCaja"),
                 (QStringList{"1", "4"}));
        QCOMPARE(t.Flags(), (QStringList{"1", "1", "0", "1", "0"}));
        t.Correr();
        QCOMPARE(t.Central("SELECT COUNT(*) FROM Operacion").toInt(), 2);
    }

    // Each local value reaches the head office in its column's form,
    // whatever the local database holds it as (a number, a real with more
    // decimals than the column keeps, text with blanks around it, a date
    // written with a 'T'), read straight from the database: a row of the
    // first ticket per case.
    void formasDeLosValores_data() { FilasMotores(); }
    void formasDeLosValores() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        const bool pg = motor == Motor::PostgreSQL;
        struct Caso {
            const char* columna;
            QVariant local;
            QVariant central;  // null: Null there
        };
        const Caso casos[] = {
            {"cUserDesc", "  ana maría \t", "ana maría"},
            {"cAlmaCode", " 01\r\n", "01"},
            {"cTurnoCodi", 7, "7"},
            {"cRuc", QVariant(), ""},                     // empty text, not Null
            {"nProdPrecUnit", 1.005, pg ? 1.01 : 1.005},  // the real's shortest digits, rounded there
            {"nProdCant", 0.1 + 0.2, pg ? 0.3 : 0.1 + 0.2},
            {"nDscto", "  ", QVariant()},  // blank number: Null
            {"nServicio", " ", 0},         // ... or 0 where it must be
            {"cDocCodigo", "0001234", 1234},
        };
        for (const Caso& c : casos)
            t.e.Ejecutar(cnnLocal, QString("UPDATE Operacion SET %1 = ? WHERE cOperID = 1").arg(c.columna), {c.local});
        t.e.Ejecutar(cnnLocal, "UPDATE Operacion SET dOperFech = '2026-12-12T09:15:07' WHERE cOperID = 1");
        t.Correr();
        QVERIFY(t.vista.bExito);
        for (const Caso& c : casos) {
            const QVariant v = t.Central(QString("SELECT %1 FROM Operacion WHERE cOperIdCaja = 1").arg(c.columna));
            if (c.central.isNull()) QVERIFY2(v.isNull(), c.columna);
            else if (c.central.typeId() == QMetaType::Double)
                QVERIFY2(qFuzzyCompare(v.toDouble(), c.central.toDouble()), c.columna);
            else QVERIFY2(ValidaNulo(v) == c.central.toString(), qPrintable(QString(c.columna) + ": " + v.toString()));
        }
        QCOMPARE(LeerFechaBD(t.Central("SELECT dOperFech FROM Operacion WHERE cOperIdCaja = 1")),
                 QDateTime(QDate(2026, 12, 12), QTime(9, 15, 7)));
    }

    // The run killed right after each of its writes (any table, either
    // database, commits included; on PostgreSQL the staging table, its COPY
    // and the statements that take its rows over too) and run again: every
    // row at the head office exactly once, every local mark right.
    void subidaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = "005";
        bSincronizarMaestros = false;
        bOmitirZ1Servidor = false;
        Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
        SincronizarDatos(false);
    }
    void matadaTrasCadaEscritura_data() { FilasMotores(); }
    void matadaTrasCadaEscritura() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Turno t;
        QVERIFY(t.Preparar(motor));
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "subidaHija", [&](int) { t.Reponer(); },
            [&](int, Caida::Fin) {
                t.Correr();
                QVERIFY(t.vista.bExito);
                t.VerificarUnaVez();
            },
            {}, &muertes));
        QVERIFY(muertes > 20);
    }

    // A shift of two batches (a batch is marked here while the next one goes
    // to the head office), killed after each write: whatever the child
    // marked is at the head office, and the next run leaves there exactly
    // the station's rows, each once, all of them marked. On the SQLite head
    // office, whose batches are small enough for a kill at every write; the
    // order of the marks and the next batch is the same on both engines.
    void variosLotesMatadaTrasCadaEscritura() {
        Turno t;
        QVERIFY(t.Preparar(Motor::SQLite));
        const int lineas = SubidaTurnos::FilasPorLote(Motor::SQLite) + 2;
        t.AgregarLineas(lineas);
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "subidaHija", [&](int) { t.Reponer(); },
            [&](int n, Caida::Fin) {
                const QStringList marcadas = t.LineasMarcadas();
                const QStringList central = t.LineasEnCentral();
                const QSet<QString> enCentral(central.cbegin(), central.cend());
                for (const QString& m : marcadas) QVERIFY2(enCentral.contains(m), qPrintable(QString::number(n)));
                t.Correr();
                QVERIFY(t.vista.bExito);
                QCOMPARE(t.LineasMarcadas().size(), 3 + lineas);
                QCOMPARE(t.LineasEnCentral(), t.LineasMarcadas());
            },
            {}, &muertes));
        QVERIFY(muertes > 10);
    }

    // What goes is chosen by each row's own "not yet delivered" mark, not by
    // a closing summary's ranges, and is known at the head office by the key
    // it got when it was recorded: a row per case, with what the head office
    // holds of it afterwards (rows with its key or, for the lines an older
    // version sent, its local number) and its local mark.
    void queSeEnviaYConQueClave_data() { FilasMotores(); }
    void queSeEnviaYConQueClave() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        Conexion central;
        QVERIFY(objDBAdmin.AbrirBD(central, sConnectStringLogistica));
        sCaja = "005";
        bSincronizarMaestros = false;
        bOmitirZ1Servidor = false;
        Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
        struct Caso {
            const char* que;
            int codigo, producto, abierta;
            const char* enviada;
            const char* centralPrevia;  // a row the head office holds already
            int enCentral;              // rows there afterwards
            const char* marca;          // local mark afterwards
        };
        const Caso casos[] = {
            {"cerrada, sin enviar", 10, 57, 0, "0", nullptr, 1, "1"},
            {"abierta", 11, 57, 1, "0", nullptr, 0, "0"},
            {"pago", 10, 0, 0, "0", nullptr, 0, "0"},
            {"ya enviada", 12, 57, 0, "1", nullptr, 0, "1"},
            {"sin clave (version anterior)", 13, 57, 0, "0", nullptr, 1, "1"},
            {"enviada por una version anterior sin marcar", 14, 57, 0, "0", "anterior", 1, "1"},
            {"enviada por una corrida detenida", 15, 57, 0, "0", "misma", 1, "1"},
            {"numero repetido por una base repuesta", 16, 57, 0, "0", "otra", 2, "1"},
        };
        const QString linea =
            "INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, "
            "cOperTipo, cOperFlagAbierto, cFlagSincronizacion, cCajaCodi, cDocTipo, cDocSerie, "
            "cDocCodigo) VALUES (?, ?, 1, 5, '2026-12-12 09:00:00', 1, ?, ?, '005', '02', 'B01', ?)";
        const QString previa =
            "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cOperIdCaja, nClaveEnvio) "
            "VALUES (?, ?, '005', ?, ?)";
        for (const Caso& c : casos) {
            e.Ejecutar(cnnLocal, linea, {c.codigo, c.producto, c.abierta, c.enviada, c.codigo});
            const qlonglong id = e.Valor(cnnLocal, "SELECT MAX(cOperID) FROM Operacion").toLongLong();
            if (QString(c.que).startsWith("sin clave"))
                e.Ejecutar(cnnLocal, "UPDATE Operacion SET nClaveEnvio = NULL WHERE cOperID = ?", {id});
            const QVariant clave = e.Valor(cnnLocal, "SELECT nClaveEnvio FROM Operacion WHERE cOperID = ?", {id});
            if (!c.centralPrevia) continue;
            const QString p = c.centralPrevia;
            e.Ejecutar(central, previa,
                       {1000 + id, c.codigo, id,
                        p == "anterior" ? QVariant(QMetaType(QMetaType::LongLong))
                        : p == "misma"  ? clave
                                        : QVariant(qlonglong(-5))});
        }
        // A summary already delivered whose ranges hold the first line.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO CabeceraZ (IdZ, Caja, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, "
                   "bFlagSincro) VALUES (1, '005', 0, 1, 0, 0, 1)");
        // Advance-sale operations: a valid one, one voided with its voiding
        // row, an open one, one whose code the head office holds for another.
        const QString op =
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, "
            "cOperCodeAnul, cOperFlagAbierto, cDocTipo) VALUES (?, 20, '2026-12-12 09:00:00', '1', "
            "'005', ?, ?, '10')";
        for (const auto& [codigo, anul, abierta] : {std::tuple{20, 0, 0}, std::tuple{21, 22, 0}, std::tuple{22, 0, 0},
                                                    std::tuple{23, 0, 1}, std::tuple{24, 0, 0}})
            e.Ejecutar(cnnLocal, op, {codigo, anul, abierta});
        e.Ejecutar(central, "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, nClaveEnvio) VALUES ('005', 24, -9)");

        SincronizarDatos(false);
        SincronizarDatos(false);  // a second run changes nothing

        for (const Caso& c : casos) {
            const QVariant id = e.Valor(cnnLocal, "SELECT cOperID FROM Operacion WHERE cOperCode = ? AND cProdCode = ?",
                                        {c.codigo, c.producto});
            const QVariant clave = e.Valor(cnnLocal, "SELECT nClaveEnvio FROM Operacion WHERE cOperID = ?", {id});
            const int n = e.Valor(central,
                                  "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '005' AND (nClaveEnvio = ? OR "
                                  "(cOperIdCaja = ? AND (nClaveEnvio IS NULL OR nClaveEnvio <> ?)))",
                                  {clave, id, clave})
                              .toInt();
            QVERIFY2(n == c.enCentral, c.que);
            QVERIFY2(
                e.Valor(cnnLocal, "SELECT cFlagSincronizacion FROM Operacion WHERE cOperID = ?", {id}).toString() ==
                    c.marca,
                c.que);
        }
        QCOMPARE(e.Columna(central, "SELECT cOperCode FROM OperacionParalela ORDER BY cOperCode, nClaveEnvio"),
                 (QStringList{"20", "24", "24"}));
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperCode FROM OperacionParalela WHERE cFlagSincronizacion = '1' "
                           "ORDER BY cOperCode"),
                 (QStringList{"20", "24"}));
        objDBAdmin.CerrarBD(central);
        Sincronizacion::UsarAlTerminar({});
    }

    // The window's own rules: the bar's steps stop at 100, partial progress
    // never reaches the next point, and the summary counts lines by their
    // first letter.
    void ventana() {
        frmUpdt w;
        QVERIFY(!w.cmdClose->isEnabled());
        QCOMPARE(w.lblEtiqueta->text(), QString("Por favor espere a que la sincronización termine..."));
        const int pasos[][2] = {{70, 70}, {15, 85}, {15, 100}, {5, 100}};
        for (const auto& p : pasos) {
            w.AumentaBarra(p[0]);
            QCOMPARE(w.prgBar->value(), p[1]);
        }
        frmUpdt v;
        v.AumentaBarra(70);
        v.AvanceParcial(1, 2, 15);
        QCOMPARE(v.prgBar->value(), 77);
        v.AvanceParcial(2, 2, 15);
        QCOMPARE(v.prgBar->value(), 84);
        v.AumentaBarra(15);
        QCOMPARE(v.prgBar->value(), 85);

        for (int i = 0; i < 12; ++i)
            v.InsertaLinea(i < 3    ? QString("No se pudo insertar %1").arg(i)
                           : i == 3 ? QString("no cuenta")
                                    : QString("Se %1").arg(i));
        v.Refrescar();
        QCOMPARE(v.lblEtiqueta->text(), QString("Se Sincronizaron 9 registros.\r\nHubieron 3 errores."));
        QVERIFY(v.cmdClose->isEnabled());
    }

    // A run that ends with errors keeps its window on screen, blocking the
    // station, until the cashier closes it.
    void errorEsperaAlCajero() {
        Turno t;
        QVERIFY(t.Preparar(Motor::SQLite));
        t.e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 2");
        Sincronizacion::UsarAlTerminar({});
        QString visto;
        bool modal = false;
        // The cashier clicks "&Cerrar" once it can be clicked.
        QTimer cajero;
        QObject::connect(&cajero, &QTimer::timeout, [&] {
            frmUpdt* w = frmUpdt::Actual();
            if (!w || !w->isVisible() || !w->cmdClose->isEnabled()) return;
            visto = w->lblEtiqueta->text();
            modal = w->isModal();
            cajero.stop();
            QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        });
        cajero.start(20);
        SincronizarDatos(false);
        QCOMPARE(visto, QString("Hubieron errores en la sincronización"));
        QVERIFY(modal);
        QVERIFY(!frmUpdt::Actual());
    }

    // The customer of each card is looked up on the kept customer
    // connection, which a server restart drops, before the run or between
    // its batches: it is opened again and every row goes with its customer.
    // A customer database that does not answer, from the start or from the
    // second batch on, fails the batch where it is met: nothing goes with a
    // guessed customer, nothing of it is marked, the cashier is told once;
    // the run after it answers sends the rest with its customers.
    void clientesDeLasTarjetas_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("caso");
        QTest::newRow("postgresql reiniciado") << int(Motor::PostgreSQL) << "reiniciado";
        for (Motor m : {Motor::SQLite, Motor::PostgreSQL}) {
            const char* n = m == Motor::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s caido", n) << int(m) << "caido";
            QTest::addRow("%s caido entre lotes", n) << int(m) << "entre lotes";
        }
    }
    void clientesDeLasTarjetas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(QString, caso);
        Turno t;
        QVERIFY(t.Preparar(motor));
        // Left open by a card look-up of the register, as a run finds it.
        QVERIFY(ClienteMantenida(false));
        auto clientesEnCentral = [&] {
            return t.e.Columna(t.central,
                               "SELECT 'T' || cCodiCLie || vDescClie FROM Operacion WHERE nTarjNumb <> '' UNION ALL "
                               "SELECT 'P' || cCodiCLie FROM OperacionParalela ORDER BY 1");
        };
        const QStringList todos{"P1", "T1PEREZ ANA", "T1PEREZ ANA"};

        if (caso == "reiniciado") {
            ServidorPrueba::Cortar(sConnectStringCliente, true);
            ServidorPrueba::Cortar(sConnectStringCliente, false);
            SubidaTurnos::UsarDetencion([] {
                ServidorPrueba::Cortar(sConnectStringCliente, true);
                ServidorPrueba::Cortar(sConnectStringCliente, false);
                return false;
            });
            t.Correr();
            QVERIFY(t.vista.bExito);
            t.VerificarUnaVez();
            QCOMPARE(clientesEnCentral(), todos);
            MostrarAvisosDebidos();
            QVERIFY2(t.e.mensajes.mostrados.isEmpty(), qPrintable(t.e.mensajes.Textos().join("\n")));
            return;
        }
        const bool entreLotes = caso == "entre lotes";
        if (entreLotes)
            SubidaTurnos::UsarDetencion([] {
                if (!ServidorCaido(BaseConexion::Clientes)) ServidorPrueba::Cortar(sConnectStringCliente, true);
                return false;
            });
        else ServidorPrueba::Cortar(sConnectStringCliente, true);
        t.Correr();
        SubidaTurnos::UsarDetencion({});
        QVERIFY(t.vista.terminada && !t.vista.bExito);
        QVERIFY(t.vista.Textos().contains(
            QString::fromUtf8("No se pudo leer los clientes de las tarjetas en la Base de Datos Cliente: las filas ") +
            (entreLotes ? "de Operación Paralela" : "de Operación") +
            QString::fromUtf8(" quedan pendientes de envío y se enviarán en la próxima sincronización.")));
        MostrarAvisosDebidos();
        // The run's last line names what stays owed and the server it waits
        // for: the customer database, not the head office, which answered.
        QVERIFY2(t.vista.Textos().last().startsWith(QString::fromUtf8("No se enviaron a la central: ")) &&
                     t.vista.Textos().last().endsWith(QString::fromUtf8(
                         "Se enviarán en la próxima sincronización o cierre de caja con la Base de Datos Cliente "
                         "disponible.")),
                 qPrintable(t.vista.Textos().last()));
        QCOMPARE(t.e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se "
                                               "guardaran temporalmente hasta que se restablesca la conexión.")});
        QCOMPARE(clientesEnCentral(), entreLotes ? (QStringList{"T1PEREZ ANA", "T1PEREZ ANA"}) : QStringList());
        QCOMPARE(t.Flags(), entreLotes ? (QStringList{"1", "1", "0", "1", "0"}) : QStringList(5, "0"));
        QCOMPARE(t.Local("SELECT COUNT(*) FROM OperacionParalela WHERE cFlagSincronizacion = '1'").toInt(), 0);

        ServidorPrueba::Cortar(sConnectStringCliente, false);
        UsarPausaReintento(0);
        t.e.mensajes.Limpiar();
        t.Correr();
        QVERIFY(t.vista.bExito);
        t.VerificarUnaVez();
        QCOMPARE(clientesEnCentral(), todos);
        MostrarAvisosDebidos();
        QCOMPARE(t.e.mensajes.Textos(), QStringList{QString::fromUtf8(kVueltaClientes)});
    }

    // Head office unreachable: its message only, naming its engine, no
    // window, nothing changed; the runs after it in the same outage say
    // nothing more (its mark in the main window stays).
    void centralInaccesible() {
        Turno t;
        QVERIFY(t.Preparar(Motor::SQLite));
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, t.e.carpeta());
        SincronizarDatos(false);
        QVERIFY(!t.vista.terminada);
        MostrarAvisosDebidos();
        QCOMPARE(t.e.mensajes.mostrados.size(), 1);
        QVERIFY(t.e.mensajes.Ultimo().startsWith("No se pudo conectar a la BD de Logistica en SQLITE."));
        QVERIFY(t.e.mensajes.Ultimo().contains(QString::fromUtf8("Quedan pendientes de envío a la central: ")));
        UsarPausaReintento(0);
        for (int vez = 0; vez < 3; ++vez) SincronizarDatos(false);
        MostrarAvisosDebidos();
        QCOMPARE(t.e.mensajes.mostrados.size(), 1);
        QVERIFY(ServidorCaido(BaseConexion::Central));
        QCOMPARE(t.Flags(), QStringList(5, "0"));
    }

    // The value forms of the head-office rows.
    void formas() {
        const std::pair<QVariant, QString> productos[] = {{57, "000057"}, {"123", "000123"}, {1234567, "234567"}};
        for (const auto& [v, esperado] : productos) QCOMPARE(SubidaTurnos::CodigoProducto(v), esperado);
        const std::pair<QVariant, QString> documentos[] = {{1234, "001234"},     {"0042", "000042"}, {999999, "999999"},
                                                           {1000000, "1000000"}, {QVariant(), ""},   {"", ""}};
        for (const auto& [v, esperado] : documentos) QCOMPARE(SubidaTurnos::NumeroDocumento(v), esperado);
        QCOMPARE(SubidaTurnos::Numero("", true), QVariant(0));
        QVERIFY(SubidaTurnos::Numero(QVariant()).isNull());
    }
};

QTEST_MAIN(TestSubida)
#include "test_subida.moc"
