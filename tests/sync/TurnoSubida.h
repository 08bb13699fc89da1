/*
 * Builds one closed shift in the till's local database, runs the real synchronisation on it and
 * lets a test compare both ends. Preparar must succeed first, since it fills the rows and installs
 * the callback that records how a run ended. Correr then makes a run and leaves what the window
 * showed in vista, while the query helpers read the head office through central and the till
 * through cnnLocal. Reponer clears what a run delivered and marked so that the same shift can be
 * sent again. The till code, the connections and the callbacks are globals, so one Turno at a time
 * can be in use.
 */
#pragma once
// A closed shift of till "005" for the upload's tests (test_subida,
// test_subidacaidas), and what the run's window showed.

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

namespace subida {

// What the run's window showed: each line with the bar as it stood, and the
// captions at the end.
struct Vista {
    QList<std::pair<QString, int>> lineas;
    bool terminada = false;
    bool bExito = false;
    QString Label1, lblEtiqueta;
    // Stays -1 until the end callback runs, so a run that never reported its end can be told from
    // one that ended with the bar at 0.
    int barra = -1;
    QStringList Textos() const {
        QStringList t;
        for (const auto& l : lineas) t << l.first;
        return t;
    }
    // Matches the whole text of the line and gives the bar at its first appearance; a later repeat
    // is ignored, and -1 means the line was never shown.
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
    // Declared first so that it is destroyed last: the destructor's body and the other members
    // still have the station behind them.
    EstacionPrueba e;
    Conexion central;
    Vista vista;

    // Returns false as soon as a database cannot be created or opened, before the end callback is
    // installed. It opens central and cliente itself but expects cnnLocal to be open already.
    bool Preparar(Motor motor) {
        if (!e.CrearCentrales(motor)) return false;
        if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
        sCaja = "005";
        // These globals outlive a test, so they are set again here lest an earlier test's values
        // change the run.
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

        // The rows carry '099' in cCajaCodi while sCaja is "005", so the two codes can be told
        // apart in whatever arrives.
        const QString linea =
            "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, "
            "nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAbierto, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, "
            "cTurnoCodi, nServicio) VALUES (?, ?, ?, 1, '01', ?, ?, ?, ?, 1, ?, '02', 'B01', ?, '099', '1', ?)";
        e.Ejecutar(cnnLocal, linea, {1203, "ana", "00000001", 57, 2, 5.5, "2026-12-12 09:15:00", 0, 1234, 0.5});
        e.Ejecutar(cnnLocal, linea, {1203, "ana", "00000001", 58, 1, 3.0, "2026-12-12 09:15:00", 0, 1234, QVariant()});
        // Product 0 marks the payment line: 2 x 5.50 + 1 x 3.00 = 14.00. It is closed like its
        // ticket, yet VerificarUnaVez expects it neither sent nor marked.
        e.Ejecutar(cnnLocal, linea, {1203, "ana", "00000001", 0, 1, 14.0, "2026-12-12 09:15:00", 0, 1234, 0});
        // The quote sits in cUserDesc, so SQL made by pasting values into its text would break on
        // this row.
        e.Ejecutar(cnnLocal, linea, {1204, "o'brien", "", 57, 1, 5.5, "2026-12-12 10:00:00", 0, 1235, 0});
        e.Ejecutar(cnnLocal, linea, {1205, "ana", "", 57, 1, 5.5, "2026-12-12 11:00:00", 1, 1236, 0});

        const QString op =
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, sGlosa, "
            "cEstado, cCajaCodi, cUserDesc, cOperCodeRela, cOperCodeAnul, cOperFlagAbierto, cDocTipo, cDocSerie, "
            "cDocCodigo) VALUES (?, 22, '2026-12-12 09:30:00', '00000001', 1, ?, ?, '1', '099', 'ana', 0, ?, 0, '12', "
            "'P01', ?)";
        // cOperCodeAnul is NULL here and 0 in operation 9; neither value names a voiding
        // operation, whereas operation 8 points at 9.
        e.Ejecutar(cnnLocal, op, {7, 40.0, "PAGO 'A CUENTA'", QVariant(), 55});
        e.Ejecutar(cnnLocal, op, {8, 10.0, "", 9, 56});
        e.Ejecutar(cnnLocal, op, {9, -10.0, "", 0, 57});
        const QString prod =
            "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
            "nProdPrecUnit, nDscto, nServicio, nItem) VALUES (?, '01', ?, ?, 10, 0, ?, ?)";
        // Between them the two lines leave nServicio and nItem NULL once each, so the upload meets
        // both a missing and a present value in each column.
        e.Ejecutar(cnnLocal, prod, {7, 60, 3, QVariant(), 1});
        e.Ejecutar(cnnLocal, prod, {7, 61, 1, 0, QVariant()});
        e.Ejecutar(cnnLocal, prod, {8, 60, 1, 0, 1});

        // The totals add up from the rows above: units 2 + 1 + 1 of the tickets plus 3 + 1 of
        // operation 7 make 8, and 11.00 + 3.00 + 5.50 + 40.00 make 59.50.
        e.Ejecutar(cnnLocal,
                   "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, "
                   "RangoTKFAC, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) VALUES "
                   "(1, '005', 8, 59.5, '2026-12-12', 'B01-1234/B01-1235', '', "
                   "'Código Rep. Z1: 000001', 0, 4, 0, 9)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) VALUES "
                   "(1, '005', 1, 57, 'GASEOSA', 3), (1, '005', 2, 58, 'AGUA', 1)");

        // The callback keeps this pointer, so a Turno must not be copied or moved once prepared,
        // and the destructor has to remove it.
        Sincronizacion::UsarAlTerminar([this](frmUpdt& w, bool bExito) {
            vista.terminada = true;
            vista.bExito = bExito;
            // Captions and bar are copied out because Correr deletes the window before the test
            // looks at them.
            vista.Label1 = w.Label1->text();
            vista.lblEtiqueta = w.lblEtiqueta->text();
            vista.barra = w.prgBar->value();
        });
        return true;
    }
    ~Turno() {
        Sincronizacion::UsarAlTerminar({});
        // Nothing in this struct sets the stop hook; it is cleared here so that one installed by a
        // test does not reach the next.
        SubidaTurnos::UsarDetencion({});
        objDBAdmin.CerrarBD(central);
    }

    // One run, watched through a window loaded beforehand.
    void Correr() {
        // Starts from an empty record, otherwise a second run would add its lines to the first
        // one's and could inherit its terminada.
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
        // Only the head office's rows are deleted. Local rows stay, including those AgregarLineas
        // added, and just lose their sent marks below.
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
        // Integer division pairs the lines: i = 1 and 2 both give ticket 5001, with products 58
        // and 57, and i = 3 starts 5002. Ask for at least 1, as the first row of the recursion
        // exists whatever the limit. After this the fixed counts in VerificarUnaVez no longer
        // apply.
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
        // Has the same "row:key" form as LineasMarcadas, so equal lists mean that each line marked
        // here arrived under the same key, and the reverse.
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
        // A log that cannot be opened reads as empty text, so a test cannot tell a missing file
        // from an empty one.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Every closed row at the head office exactly once.
    void VerificarUnaVez() {
        QCOMPARE(Central("SELECT COUNT(*) FROM Operacion").toInt(), 3);
        // The plain count alone would accept one row sent twice while another was lost; three
        // distinct till rows rule that out.
        QCOMPARE(Central("SELECT COUNT(DISTINCT cOperIdCaja) FROM Operacion").toInt(), 3);
        QCOMPARE(Central("SELECT COUNT(*) FROM OperacionParalela").toInt(), 1);
        QCOMPARE(Central("SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 2);
        QCOMPARE(Central("SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
        QCOMPARE(Central("SELECT COUNT(*) FROM DetalleZ").toInt(), 2);
        // In cOperID order: the two products of ticket 1203, its payment line, ticket 1204 and the
        // open 1205. Only the product lines of closed tickets are marked.
        QCOMPARE(Flags(), (QStringList{"1", "1", "0", "1", "0"}));
        QCOMPARE(Local("SELECT cFlagSincronizacion FROM OperacionParalela WHERE cOperCode = 7").toString(),
                 QString("1"));
        QCOMPARE(Local("SELECT bFlagSincro FROM CabeceraZ").toInt(), 1);
        // The minimum is 1 only if no summary line was left at 0.
        QCOMPARE(Local("SELECT MIN(bFlagSincro) FROM DetalleZ").toInt(), 1);
    }
};

}  // namespace subida
