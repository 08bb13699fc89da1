// The X and Z reports over a shift of 20,000 operation rows, printed as
// files to a port that is a file, without the pause between blocks: each
// report must take under 100 ms and at most twice the time of its queries
// run alone.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteXZ.h"
#include "support/SinMensajes.h"

namespace {

void Poblar(int filas) {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, cCodCatalogo, "
                                               "nProdPrecUnit) VALUES ('01', ?, ?, ?, ?)",
                                               {p, QString("PRODUCTO %1").arg(p), QString("C%1").arg(p), 1.5 * p}));
    for (int i = 1; i <= filas; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        const bool anulada = ticket % 50 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                      "nProdCant, nProdPrecUnit, nDscto, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, "
                      "cEmisor, cOperFlagAnula, cOperCodeAnula, cTurnoCodi, dOperFech) "
                      "VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, 10, ?, ?, 0, '', ?, 0, '1', '2026-12-12 09:00:00')",
                      {ticket, 1 + i % 2, i % 5 ? "02" : "01", ticket, pago ? 0 : 1 + i % 200, pago ? 1 : 1 + i % 4,
                       pago ? 0.0 : 2.5, pago ? 30.0 : 0.0, i % 7 == 0 ? 5.0 : 0.0, anulada ? 1 : 0}));
    }
    objDBAdmin.EjecutarSentencia(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
    t.Confirmar();
}

// The report's queries alone: the figures, the Z block and the appendix.
qint64 SoloConsultas(bool bZ) {
    QElapsedTimer r;
    r.start();
    const PeriodoReporte p = LeerPeriodoReporte();
    CifrasXZ c;
    TipoCambioPeriodo(p.operacion);
    LeerCifrasXZ(p.operacion, ClausulaTurno(!bZ), c);
    BufferReporte b;
    if (bZ) AgregarBloqueZ(b, p.operacion, ClausulaTurno(false), QDateTime::currentDateTime());
    ReportesConsolidado(b, !bZ, 1);
    return r.nsecsElapsed();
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
    Poblar(20000);

    bool bien = true;
    for (const bool bZ : {false, true}) {
        // Warm the cache once, then measure.
        SoloConsultas(bZ);
        const qint64 consultas = SoloConsultas(bZ);
        EstadoReportes ctx;
        ctx.nIntentoReporte = bZ ? 1 : 0;
        QElapsedTimer r;
        r.start();
        const bool impreso = ReportesEspeciales(ctx, bZ ? 11 : 10, bZ ? "Z" : "X", !bZ, false);
        const qint64 reporte = r.nsecsElapsed();
        const double ratio = double(reporte) / double(consultas);
        std::printf("%s: consultas solas %.1f ms, reporte %.1f ms (%.2fx)%s\n", bZ ? "Z" : "X", consultas / 1e6,
                    reporte / 1e6, ratio, impreso ? "" : " SIN IMPRIMIR");
        bien = bien && impreso && reporte < 100 * 1000000LL && ratio <= 2.0;
        sTurno = "1";
    }
    return bien ? 0 : 1;
}
