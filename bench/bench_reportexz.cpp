// The X and Z reports over a shift of 20,000, 200,000 and 1,000,000
// operation rows, printed as files to a port that is a file, without the
// pause between blocks: each report must take at most twice its floor, and
// under 100 ms at 20,000 rows (a shift's usual size; the floor alone takes
// longer than that at the larger sizes).
// The floor is the report's whole work done bare on the sqlite3 C API with
// the same durability: every query, statement and transaction it made
// through the database object (its marker row, the print correlative and the
// closing's counters, each committed with synchronous FULL) replayed on
// connections open beforehand, its pass over the shift (the same statement
// over the same ranges of rows, on as many threads, every column of every
// row read) and its paper written to a file. Beside the wall time, the CPU
// time of all the threads; the pass alone bare on one thread is shown too
// (the floor of earlier runs), and the process's peak resident memory
// during the report and during its floor. Each size runs twice: without
// statistics in the database and after ANALYZE.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "Medicion.h"
#include "Recursos.h"
#include "RepeticionDesnuda.h"
#include "SinMensajes.h"
#include "SqliteDirecto.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "reports/shift/ReporteXZ.h"

namespace {

// Rows `desde`..`hasta` of the shift: tickets of three rows (two product
// lines and a payment), cash and card, boletas and facturas, one ticket in
// fifty voided, some dollars; all of shift 1 and still open.
bool Poblar(Medicion::SqliteDirecto& bd, int desde, int hasta) {
    if (!bd.Sql("BEGIN")) return false;
    if (desde == 1) {
        for (int p = 1; p <= 200; ++p) {
            const QByteArray sql = QString(
                                       "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, cCodCatalogo, "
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

// The bare pass over the same ranges as the report, each on a thread with a
// connection of its own opened beforehand (one range: on the calling thread).
bool PasadaDesnuda(std::vector<Medicion::SqliteDirecto>& conexiones, const Sentencia& pasada,
                   const QList<std::pair<qint64, qint64>>& partes) {
    const auto parte = [&](size_t i) {
        return conexiones[i].Ejecutar(
            Sentencia(pasada.sql, pasada.valores + QVariantList{partes[int(i)].first, partes[int(i)].second}));
    };
    if (partes.size() <= 1) return partes.isEmpty() || parte(0);
    std::vector<char> bien(size_t(partes.size()), 0);
    std::vector<std::thread> hilos;
    for (size_t i = 0; i < size_t(partes.size()); ++i) hilos.emplace_back([&, i] { bien[i] = parte(i); });
    for (std::thread& h : hilos) h.join();
    for (char b : bien)
        if (!b) return false;
    return true;
}

// The bytes the last report appended to the port.
QByteArray Papel(const QString& puerto, qint64 desde) {
    QFile f(puerto);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde)) return QByteArray();
    return f.readAll();
}

struct Tiempos {
    std::vector<double> pared, cpu;
    double memoria = 0;  // peak resident of its runs, MB
    void Agregar(double p, double c) {
        pared.push_back(p);
        cpu.push_back(c);
    }
};

// "X, 20000 filas": the report's line against the whole-job floor (the goal),
// its CPU time beside, and the pass alone for reference.
bool Informar(const QString& nombre, int filas, const Tiempos& reporte, const Tiempos& piso, const Tiempos& pasadaSola,
              const Tiempos& cifras) {
    const QByteArray n = nombre.toUtf8();
    bool bien = Medicion::Informar(n.constData(), Medicion::Resumir(reporte.pared), Medicion::Resumir(piso.pared), 2.0,
                                   filas <= 20000 ? 100 : 0);
    const Medicion::Medida rc = Medicion::Resumir(reporte.cpu), pc = Medicion::Resumir(piso.cpu);
    std::printf(
        "  CPU de todos sus hilos: mediana %.3f ms (piso %.3f ms) | %.2fx; memoria pico del proceso %.1f MB "
        "(piso %.1f MB)\n",
        rc.mediana, pc.mediana, pc.mediana > 0 ? rc.mediana / pc.mediana : 0, reporte.memoria, piso.memoria);
    Medicion::Informar("  vs su pasada sola desnuda (un hilo)", Medicion::Resumir(reporte.pared),
                       Medicion::Resumir(pasadaSola.pared), 0);
    Medicion::InformarReferencia("  sus cifras solas", Medicion::Resumir(cifras.pared));
    return bien;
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
    // The floor's own connections, opened beforehand: the replay's (the
    // station's settings) and one per thread of the pass.
    Medicion::RepeticionDesnuda repeticion;
    if (!repeticion.UsarSQLite(base, base) || !repeticion.UsarSQLite(central, central)) return 2;
    std::vector<Medicion::SqliteDirecto> lectores(4);
    for (Medicion::SqliteDirecto& l : lectores)
        if (!l.Abrir(base)) return 2;
    sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + central;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresora = "";
    nFlagCortaPapel = 1;
    const QString puerto = QDir(dir.path()).filePath("puerto.prn");
    const QString papelPiso = QDir(dir.path()).filePath("papel-piso.prn");
    objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto}));
    Impresoras::UsarPausa([](int) {});

    bool bien = true;
    int hechas = 0;
    for (const int filas : {20000, 200000, 1000000}) {
        if (!Poblar(piso, hechas + 1, filas)) {
            std::fprintf(stderr, "poblar: %s\n", qPrintable(piso.Error()));
            return 2;
        }
        hechas = filas;
        const int veces = filas > 500000 ? 5 : filas > 100000 ? 9 : 21;
        for (const bool bEstadisticas : {false, true}) {
            // The statistics ANALYZE gathers over the shift, or none.
            piso.Sql(bEstadisticas ? "ANALYZE" : "DROP TABLE IF EXISTS sqlite_stat1");
            for (Medicion::SqliteDirecto& l : lectores) l.Sql("ANALYZE sqlite_schema");
            objDBAdmin.EjecutarSentencia(cnnLocal, "ANALYZE sqlite_schema");
            for (const bool bZ : {false, true}) {
                // The X of the current shift; the Z of the closing, the whole
                // period. (A Z empties the shift code; each run sets it again.)
                sTurno = "1";
                const Clausula periodo = LeerPeriodoReporte().operacion;
                const Sentencia pasada = ConsultaPasadaXZ(periodo, ClausulaTurno(!bZ));
                Tiempos reporte, suPiso, pasadaSola, cifras;
                bool impreso = true, repetido = true;
                // The first run of each is not measured; the three are
                // measured in turn.
                for (int i = -1; i < veces; ++i) {
                    sTurno = "1";
                    EstadoReportes ctx;
                    ctx.nIntentoReporte = bZ ? 1 : 0;
                    QList<clsDBAdmin::SentenciaEjecutada> notas;
                    const qint64 antes = QFileInfo(puerto).size();
                    objDBAdmin.AnotarSentencias(&notas);
                    Medicion::ReiniciarPicoMemoria();
                    QElapsedTimer r;
                    double cpu = Medicion::CpuMs();
                    r.start();
                    impreso = ReportesEspeciales(ctx, bZ ? TipoOperacion::ReporteZ : TipoOperacion::ReporteX,
                                                 bZ ? "Z" : "X", !bZ, false) &&
                              impreso;
                    const double reporteMs = r.nsecsElapsed() / 1e6, reporteCpu = Medicion::CpuMs() - cpu;
                    reporte.memoria = std::max(reporte.memoria, Medicion::PicoMemoriaMb());
                    objDBAdmin.AnotarSentencias(nullptr);
                    const QByteArray papel = Papel(puerto, antes);
                    // Its floor: the same ranges (as the report found them),
                    // the same statements, the same paper.
                    sTurno = "1";
                    const QList<std::pair<qint64, qint64>> partes = PartesPasadaXZ(periodo);
                    Medicion::ReiniciarPicoMemoria();
                    cpu = Medicion::CpuMs();
                    r.restart();
                    repetido = repeticion.Repetir(notas) && PasadaDesnuda(lectores, pasada, partes) && repetido;
                    QFile f(papelPiso);
                    repetido = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(papel) == papel.size() &&
                               repetido;
                    f.close();
                    const double pisoMs = r.nsecsElapsed() / 1e6, pisoCpu = Medicion::CpuMs() - cpu;
                    suPiso.memoria = std::max(suPiso.memoria, Medicion::PicoMemoriaMb());
                    // The pass alone, bare, on one thread (the earlier floor).
                    const QList<std::pair<qint64, qint64>> todo =
                        partes.isEmpty()
                            ? partes
                            : QList<std::pair<qint64, qint64>>{{partes.first().first, partes.last().second}};
                    r.restart();
                    repetido = PasadaDesnuda(lectores, pasada, todo) && repetido;
                    const double solaMs = r.nsecsElapsed() / 1e6;
                    CifrasXZ c;
                    r.restart();
                    LeerCifrasXZ(periodo, ClausulaTurno(!bZ), c, bZ);
                    const double cifrasMs = r.nsecsElapsed() / 1e6;
                    if (i < 0) continue;
                    reporte.Agregar(reporteMs, reporteCpu);
                    suPiso.Agregar(pisoMs, pisoCpu);
                    pasadaSola.Agregar(solaMs, 0);
                    cifras.Agregar(cifrasMs, 0);
                }
                const QString nombre = QString("%1, %2 filas%3")
                                           .arg(bZ ? "Z" : "X")
                                           .arg(filas)
                                           .arg(bEstadisticas ? QString::fromUtf8(", con estadísticas") : QString());
                if (!impreso || !repetido) {
                    std::printf("%s: %s\n", qPrintable(nombre), impreso ? "piso sin hacer" : "SIN IMPRIMIR");
                    bien = false;
                }
                bien = Informar(nombre, filas, reporte, suPiso, pasadaSola, cifras) && bien;
            }
        }
    }
    return bien ? 0 : 1;
}
