// The X and Z reports over a shift of 20,000 and of 200,000 operation rows,
// printed as files to a port that is a file, without the pause between
// blocks: each report must take under 100 ms and at most twice the time of
// its pass over the shift run bare (the same statement on the sqlite3 C API,
// on a connection of their own to the same file, every column of every row
// read). The report's figures are added up on that pass.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "reports/shift/ReporteXZ.h"
#include "Medicion.h"
#include "SinMensajes.h"
#include "SqliteDirecto.h"

namespace {

// Rows `desde`..`hasta` of the shift: tickets of three rows (two product
// lines and a payment), cash and card, boletas and facturas, one ticket in
// fifty voided, some dollars; all of shift 1 and still open.
bool Poblar(Medicion::SqliteDirecto& bd, int desde, int hasta) {
    if (!bd.Sql("BEGIN")) return false;
    if (desde == 1) {
        for (int p = 1; p <= 200; ++p) {
            const QByteArray sql = QString("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, cCodCatalogo, "
                                           "nProdPrecUnit) VALUES ('01', %1, 'PRODUCTO %1', 'C%1', %2)")
                                       .arg(p)
                                       .arg(1.5 * p)
                                       .toUtf8();
            if (!bd.Sql(sql.constData())) return false;
        }
        if (!bd.Sql("INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)")) return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(bd.db(),
                           "INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                           "nProdCant, nProdPrecUnit, nDscto, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, "
                           "cEmisor, cOperFlagAnula, cOperCodeAnula, cTurnoCodi, dOperFech) "
                           "VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, 10, ?, ?, 0, '', ?, 0, '1', '2026-12-12 09:00:00')",
                           -1, &st, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (int i = desde; ok && i <= hasta; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        sqlite3_bind_int(st, 1, ticket);
        sqlite3_bind_int(st, 2, 1 + i % 2);
        sqlite3_bind_text(st, 3, i % 5 ? "02" : "01", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, ticket);
        sqlite3_bind_int(st, 5, pago ? 0 : 1 + i % 200);
        sqlite3_bind_int(st, 6, pago ? 1 : 1 + i % 4);
        sqlite3_bind_double(st, 7, pago ? 0.0 : 2.5);
        sqlite3_bind_double(st, 8, pago ? 30.0 : 0.0);
        sqlite3_bind_double(st, 9, i % 7 == 0 ? 5.0 : 0.0);
        sqlite3_bind_int(st, 10, ticket % 50 == 0 ? 1 : 0);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
    }
    sqlite3_finalize(st);
    return ok && bd.Sql("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    const QString central = QDir(dir.path()).filePath("Logistica.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !Esquema::CrearBaseSQLite(central, Esquema::kLogistica, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "bases: %s\n", qPrintable(error));
        return 2;
    }
    Medicion::SqliteDirecto piso;
    if (!piso.Abrir(base)) {
        std::fprintf(stderr, "piso: %s\n", qPrintable(piso.Error()));
        return 2;
    }
    sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + central;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresora = "";
    nFlagCortaPapel = 1;
    objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET PuertoPrinter = ?",
                                                     {QDir(dir.path()).filePath("puerto.bin")}));
    Impresoras::UsarPausa([](int) {});

    bool bien = true;
    int hechas = 0;
    for (const int filas : {20000, 200000}) {
        if (!Poblar(piso, hechas + 1, filas)) {
            std::fprintf(stderr, "poblar: %s\n", qPrintable(piso.Error()));
            return 2;
        }
        hechas = filas;
        const int veces = filas > 100000 ? 9 : 21;
        for (const bool bZ : {false, true}) {
            // The X of the current shift; the Z of the closing, the whole
            // period. (A Z empties the shift code; each run sets it again.)
            sTurno = "1";
            const Sentencia pasada = ConsultaPasadaXZ(LeerPeriodoReporte().operacion, ClausulaTurno(!bZ));
            std::vector<double> reporte, pasadaSola, cifras;
            bool impreso = true, leido = true;
            // The first run of each is not measured; the two are measured in turn.
            for (int i = -1; i < veces; ++i) {
                QElapsedTimer r;
                r.start();
                leido = piso.Ejecutar(pasada) && leido;
                const double piso_ms = r.nsecsElapsed() / 1e6;
                sTurno = "1";
                EstadoReportes ctx;
                ctx.nIntentoReporte = bZ ? 1 : 0;
                r.restart();
                impreso = ReportesEspeciales(ctx, bZ ? 11 : 10, bZ ? "Z" : "X", !bZ, false) && impreso;
                const double reporte_ms = r.nsecsElapsed() / 1e6;
                CifrasXZ c;
                r.restart();
                LeerCifrasXZ(LeerPeriodoReporte().operacion, ClausulaTurno(!bZ), c, bZ);
                const double cifras_ms = r.nsecsElapsed() / 1e6;
                if (i < 0) continue;
                cifras.push_back(cifras_ms);
                pasadaSola.push_back(piso_ms);
                reporte.push_back(reporte_ms);
            }
            const QByteArray nombre = QString("%1, %2 filas").arg(bZ ? "Z" : "X").arg(filas).toUtf8();
            if (!impreso || !leido) {
                std::printf("%s: %s\n", nombre.constData(), impreso ? "piso sin leer" : "SIN IMPRIMIR");
                bien = false;
            }
            bien = Medicion::Informar(nombre.constData(), Medicion::Resumir(reporte), Medicion::Resumir(pasadaSola),
                                      2.0, 100) &&
                   bien;
            Medicion::InformarReferencia("  sus cifras solas", Medicion::Resumir(cifras));
        }
    }
    return bien ? 0 : 1;
}
