// The X-1 and Z1 reports over a shift of 20,000 operation rows (sales, their
// payments, consumption orders and notes, advance payments of both kinds),
// with the head office on the loopback PostgreSQL, printed as files to a port
// that is a file, without the pause between blocks: each report must take
// under 100 ms and at most twice its floor.
// The floor is the same report written bare by hand (support/X1Z1Desnudo.h:
// the sqlite3 C API and libpq, the station's durability, every figure in
// whole céntimos and plain integers). The first run of each compares the
// floor's paper (the moment's lines aside) and rows with the report's.
// Before each, the shift's pages are read into its connection's cache
// (untimed).
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PisoEscrito.h"
#include "PlanesConsulta.h"
#include "X1Z1Desnudo.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoSqlite.h"
#include "reports/shift/ReporteX1Z1.h"

namespace {

constexpr int kFilasVenta = 18000;
constexpr int kFilasAdelantadas = 2000;

void Poblar() {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        for (const char* almacen : {"01", "02"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, "
                                    "cCodCatalogo, nProdPrecUnit) VALUES (?, ?, ?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), QString("PROD %1").arg(p),
                                     QString("C%1").arg(p, 4, 10, QChar('0')), 1.5 * p}));
    for (int i = 1; i <= kFilasVenta; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        const bool anulada = ticket % 50 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                      "nProdCant, nProdPrecUnit, nDscto, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, "
                      "cEmisor, cOperFlagAnula, cOperCodeAnula, cTurnoCodi, cCajaCodi, dOperFech) "
                      "VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, 10, ?, ?, 0, ?, ?, 0, '1', '05', '2026-12-12 09:00:00')",
                      {ticket, i % 97 == 0 ? 5 : 1 + i % 2, i % 5 ? "02" : "01", ticket, pago ? 0 : 1 + i % 200,
                       pago ? 1 : 1 + i % 4, pago ? 0.0 : 2.5, pago ? 30.0 : 0.0, i % 7 == 0 ? 5.0 : 0.0,
                       i % 11 == 0 ? "VI" : "", anulada ? 1 : 0}));
    }
    // Consumption orders (20) and notes (21) with their products, advance
    // payments (22 PADE, 23 PADV), some liquidated, some voided.
    for (int i = 1; i <= kFilasAdelantadas; ++i) {
        const int tipo = 20 + i % 4;
        const bool liquidada = i % 5 == 0;
        const bool anulada = i % 37 == 0;
        const int moneda = i % 6 == 0 ? 2 : 1;
        const char* docTipo = tipo == 20 ? "10" : tipo == 21 ? "11" : tipo == 22 ? "12" : "13";
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cDocSerie, cDocCodigo, "
                      "nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nEfectivoDolares, sGlosa, nTarjNumb, "
                      "cUserDesc, cTurnoCodi, cCajaCodi, cOperCodeRela, cOperCodeAnul, cOperFlagAbierto, dOperFech) "
                      "VALUES (?, ?, ?, ?, 'P001', ?, ?, ?, ?, 50, 5, 'GLOSA', '', 'cajero', '1', '05', ?, ?, ?, "
                      "'2026-12-12 10:00:00')",
                      {i, tipo, liquidada ? "2" : "1", docTipo, i, moneda, 50.0, moneda == 2 ? 15.0 : 0.0,
                       liquidada ? i - 4 : 0, anulada ? i + 1 : 0, liquidada ? 0 : 1}));
        if (tipo == 20 || tipo == 21)
            for (int l = 0; l < 3; ++l)
                objDBAdmin.EjecutarSentencia(
                    cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, "
                                        "nProdCant, nProdPrecUnit, nDscto) VALUES (?, '01', ?, 2, 10, 5)",
                                        {i, 1 + (i + l) % 200}));
    }
    objDBAdmin.EjecutarSentencia(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
    objDBAdmin.EjecutarSentencia(cnnLocal,
                                 "UPDATE CONFIGURACION SET cOperId = 0, cOperIdP = 0, nImporApertSol = 100, "
                                 "nImporApertDol = 10");
    t.Confirmar();
}

// The head office's payments: the advance payments of the shift among those
// of other tills and days, one in nine voided.
bool PoblarCentral(const QString& cadena) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, cadena) || !c.IniciarTransaccion()) return false;
    bool ok = true;
    for (int i = 1; ok && i <= 20000; i += 500) {
        QStringList filas;
        QVariantList valores;
        for (int j = i; j < i + 500; ++j) {
            filas << "(?, ?, '02', 'B001', ?, 1, '01', '20261212', 50, 'N', ?, ?, ?)";
            valores << (j % 4 ? "P001" : "P002") << QString("%1").arg(j / 2 + 1, 8, 10, QChar('0')) << j
                    << (j % 9 == 0 ? QVariant(QDateTime(QDate(2026, 12, 12), QTime(11, 0))) : QVariant())
                    << QString("C%1").arg(j % 7) << j;
        }
        ok = objDBAdmin.EjecutarSentencia(
            c, Sentencia("INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                         "FormaPago, FechaPago, Monto, Moneda, FechaAnulacion, cCodCaja, cCodOperLocal) VALUES " +
                             filas.join(", "),
                         valores));
    }
    ok = ok && c.ConfirmarTransaccion();
    objDBAdmin.CerrarBD(c);
    return ok;
}

// The closing summary and counters of the previous Z1, undone so that each
// measured Z1 stores its own.
void DeshacerZ1() {
    TransaccionLocal t;
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM CabeceraZContada");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM DetalleZ");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM CabeceraZ");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM _Tmp WHERE prn = 2");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE _Tmp1 SET idz = 0, Imac = 0 WHERE prn = 2");
    t.Confirmar();
}

using Medicion::PisoEscrito;

// The shift's pages read into a connection's cache (untimed), so the report
// and its floor each start from a warm cache, whatever the other wrote.
void Calentar(sqlite3* db) {
    Medicion::Calentar(
        db, {"SELECT SUM(length(cEmisor)) FROM Operacion", "SELECT SUM(length(sGlosa)) FROM OperacionParalela"});
}

// A paper with its lines of the moment masked: the date and user lines, the
// Z1 block's dates, the correlative.
QByteArray SinMomento(const QByteArray& papel) {
    QList<QByteArray> lineas = papel.split('\n');
    for (QByteArray& l : lineas)
        if (l.contains(" NS:") || l.startsWith(" cajero ") || l.startsWith("Correlativo:") ||
            (l.startsWith("      ") && l.contains(" (")))
            l = "-";
    return lineas.join('\n');
}

// What a report left in the station's file, the moment's values aside: its
// marker row and, for the Z1, its closing summary, detail, what the summary
// counts (the lines' parts in any order; the keys, which hold every marker
// row's, by their number to `claves`), the counters and its stored paper's
// state.
QStringList Rastro(sqlite3* db, bool bZ, qint64* claves) {
    QStringList r;
    const auto leer = [&](const char* sql) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        while (q && sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(q); ++c) r << PisoEscrito::Texto(q, c);
        sqlite3_finalize(q);
    };
    leer(
        "SELECT cOperTipo, cUserDesc, cCajaCodi, cTurnoCodi, cProdCode IS NULL FROM Operacion ORDER BY cOperID DESC "
        "LIMIT 1");
    if (!bZ) return r;
    leer(
        "SELECT IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, cOperIdIni, "
        "cOperIdPIni, cOperIdPFin, nClaveEnvio IS NOT NULL FROM CabeceraZ");
    leer("SELECT IdZ, Caja, nItem, CodProd, DscProd, Cantidad FROM DetalleZ ORDER BY nItem");
    leer("SELECT idz, Imac FROM _Tmp1 WHERE prn = 2");
    leer("SELECT idz, tvd, prn, bImpreso FROM _Tmp WHERE prn = 2");
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT bAportes, length(bClaves) FROM CabeceraZContada", -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW) {
        const QByteArray b(static_cast<const char*>(sqlite3_column_blob(q, 0)), sqlite3_column_bytes(q, 0));
        QList<QByteArray> partes;
        for (int i = 0; i + 41 <= b.size(); i += 41) partes << b.mid(i, 41);
        std::sort(partes.begin(), partes.end());
        r << QString::fromLatin1(partes.join().toHex());
        *claves = sqlite3_column_int64(q, 1) / 8;
    }
    sqlite3_finalize(q);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    if (!Medicion::UsarCentral(estacion, central)) return 2;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    Poblar();
    if (!PoblarCentral(sConnectStringLogistica)) {
        std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }

    // The floor's own connections, opened beforehand: the station's file
    // (its settings) and the head office's database.
    const QString carpeta = estacion.Carpeta();
    Medicion::X1Z1Desnudo desnudo;
    if (!desnudo.Abrir(QDir(carpeta).filePath("VelqaPos.db"),
                       sConnectStringLogistica.section("Initial Catalog=", 1).section(';', 0, 0),
                       qEnvironmentVariable("VELQAPOS_PG_PORT"), carpeta,
                       {sCaja, sTurno, sUsuario, sNroSerieImpresora1}))
        return 2;
    sqlite3* propia = NativoSqlite::Manejador(cnnLocal.db());
    const QString puerto = estacion.impresoras.PuertoImpresora("ALTERNA");
    bool bien = true;
    for (const bool bZ : {false, true}) {
        bool impreso = true, repetido = true, igual = true;
        EstadoReportes ctx;
        QByteArray papel;
        auto Reporte = [&]() {
            const qint64 antes = QFileInfo(puerto).size();
            impreso = (bZ ? ReporteZ1Cierre(ctx) : ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", true, false))
                          .Grabado() &&
                      impreso;
            QFile f(puerto);
            if (f.open(QIODevice::ReadOnly) && f.seek(antes)) papel = f.readAll();
        };
        // Before each run: the previous Z1's summary and counters undone,
        // the cache of the connection about to run warmed.
        auto AntesReporte = [&](int) {
            if (bZ) DeshacerZ1();
            Calentar(propia);
        };
        auto AntesPiso = [&](int) {
            if (bZ) DeshacerZ1();
            Calentar(desnudo.Local().db());
        };
        // The same effect, checked once: the same paper and the same rows;
        // and the statements of that run read with their indexes.
        AntesReporte(0);
        QStringList sentencias;
        {
            const PlanesConsulta::Registro registro;
            Reporte();
            sentencias = registro.Sentencias();
        }
        qint64 claves = 0, clavesPiso = 0;
        const QStringList rastro = Rastro(desnudo.Local().db(), bZ, &claves);
        AntesPiso(0);
        QByteArray papelPiso;
        repetido = desnudo.Hacer(bZ, &papelPiso);
        const QStringList rastroPiso = Rastro(desnudo.Local().db(), bZ, &clavesPiso);
        // The floor's summary also holds the key of the report's marker row.
        if (SinMomento(papel) != SinMomento(papelPiso) || rastro != rastroPiso || (bZ && clavesPiso != claves + 1)) {
            igual = false;
            // Kept where VELQAPOS_COMPARAR names, the station's folder going.
            const QString donde = qEnvironmentVariable("VELQAPOS_COMPARAR", carpeta);
            QFile a(QDir(donde).filePath(bZ ? "z1-reporte.prn" : "x1-reporte.prn")),
                b(QDir(donde).filePath(bZ ? "z1-piso.prn" : "x1-piso.prn"));
            if (a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly)) {
                a.write(SinMomento(papel) + "\n" + rastro.join("\n").toUtf8());
                b.write(SinMomento(papelPiso) + "\n" + rastroPiso.join("\n").toUtf8());
            }
            std::printf("  el piso no hizo lo mismo; papeles y filas en %s\n", qPrintable(donde));
        }
        const Medicion::Medida suPiso = Medicion::Medir(
            15, [&](int) { repetido = desnudo.Hacer(bZ, nullptr) && repetido; }, 1, AntesPiso);
        const Medicion::Medida reporte = Medicion::Medir(
            15, [&](int) { Reporte(); }, 1, AntesReporte);
        bien =
            Medicion::Informar(bZ ? "Z1 (20.000 filas, central PostgreSQL)" : "X-1 (20.000 filas, central PostgreSQL)",
                               reporte, suPiso, 2.0, 100) &&
            bien;
        if (!impreso) {
            std::printf("  el reporte no se imprimió\n");
            bien = false;
        }
        if (!repetido) {
            std::printf("  el piso no se hizo entero\n");
            bien = false;
        }
        bien = bien && igual;
        if (PlanesConsulta::Informar(bZ ? "Z1" : "X-1", sentencias) > 0) bien = false;
    }
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COUNT(*) FROM DetalleZ", rs);
    std::printf("filas del resumen Z1: %s\n", qPrintable(rs[0].toString()));
    return bien ? 0 : 1;
}
