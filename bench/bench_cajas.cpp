// Many tills against one head office and one customer database on the
// loopback PostgreSQL server: the load day (support/DiaCajas.h) run three
// times. Paced like a very busy cashier (each till's next step after a
// random pause, kPausaMs on average), with one till (three days of other
// scripts, so that its p95 stands on enough samples; its closing is the
// median of the three), with 16 station processes at once, three of them
// killed part-way and started again, with 32 (six killed) and with 64
// (twelve killed); then flat out (no pause) with 16 tills for the
// deliveries' rate; and 16 tills, paced, through a 30-second stop of the
// customer database and then one of the head office, each till's cashier
// told of each outage once as it starts and once as it ends (figures not
// held to a goal).
// Every till starts first (its kept connections opened, as the station's
// start-up leaves them) and the day begins for all of them together; the
// tills killed part-way start again while the others go on selling.
// Every day must end with the head office's books equal to the stations'.
// Figures: documents delivered per second (flat out), the p95 of a card
// sale and of a payment on account with 16, 32 and 64 tills against one,
// all paced alike (goal: within 2x), the closings of 16 and of 64 tills
// released at once (from the release to the end of the last one, as the
// tills note it, none of them ending its process before all have closed)
// against one till's times 16 (64) divided by the cores used (goal: within
// 2x), the samples of the server's locks that found a wait and which locks
// were awaited (type, table, advisory key, the statement waiting), what the
// server's busy sessions waited on, the deadlocks it found and the
// head-office transactions the tills ran again.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "CentralPg.h"
#include "DiaCajas.h"

namespace {

constexpr int kPasos = 160;
constexpr double kPausaMs = 200;
constexpr int kTarjetas = 2000;

bool Dia(const char* nombre, int cajas, double pausa, const QSet<int>& matar, Carga::Resultado& r, quint32 semilla = 45,
         double caidas = 0, int pasos = kPasos) {
    Medicion::CentralPg central(Esquema::kLogistica, "l"), clientes(Esquema::kCliente, "c");
    if (!central.Lista() || !clientes.Lista()) {
        std::fprintf(stderr, "preparación: %s %s\n", qPrintable(central.Error()), qPrintable(clientes.Error()));
        return false;
    }
    QTemporaryDir dir;
    Carga::Dia d;
    d.programa = QDir(QCoreApplication::applicationDirPath()).filePath("estacion_carga");
    d.carpeta = dir.path();
    d.central = central.CadenaConexion();
    d.clientes = clientes.CadenaConexion();
    d.cajas = cajas;
    d.pasos = pasos;
    d.facturas = 4 * cajas;
    d.tarjetas = kTarjetas;
    d.pausa = pausa;
    d.matar = matar;
    d.semilla = semilla;
    d.caidaClientes = caidas;
    d.caidaCentral = caidas;
    QString error;
    if (!Carga::Preparar(d, &error)) {
        std::fprintf(stderr, "preparación: %s\n", qPrintable(error));
        return false;
    }
    const bool corrio = Carga::Correr(d, r);
    if (corrio) Carga::Comparar(d, r);
    for (const QString& f : std::as_const(r.fallas)) std::fprintf(stderr, "  %d cajas: %s\n", cajas, qPrintable(f));
    for (auto it = r.mensajes.cbegin(); it != r.mensajes.cend(); ++it)
        std::printf("  %5d x %s\n", it.value(), qPrintable(it.key()));
    std::printf(
        "%s, %2d cajas: %.1f s, %lld documentos entregados (%.0f por segundo); p95 venta con tarjeta %.1f ms "
        "(%zu), pago a cuenta %.1f ms (%zu); último cierre de todas %.0f ms; esperas de bloqueo en %d de %d "
        "muestras, %lld interbloqueos, %d transacciones repetidas\n",
        nombre, cajas, r.segundos, r.entregas, r.entregas / r.segundos, Carga::Percentil(r.tarjeta, 95),
        r.tarjeta.size(), Carga::Percentil(r.pago, 95), r.pago.size(), r.cierreMs, r.muestrasEspera, r.muestras,
        r.bloqueos, r.reintentos);
    for (auto it = r.avisosCaida.cbegin(); it != r.avisosCaida.cend(); ++it)
        std::printf("    avisos de %s: a lo más %d por caja\n", qPrintable(it.key()), it.value());
    for (auto it = r.pasos.cbegin(); it != r.pasos.cend(); ++it)
        std::printf("    %-15s %5zu  p50 %7.1f ms  p95 %7.1f ms\n", qPrintable(it.key()), it.value().size(),
                    Carga::Percentil(it.value(), 50), Carga::Percentil(it.value(), 95));
    for (const auto& [que, esperas] :
         {std::pair{"el día", &r.esperas}, std::pair{"los últimos cierres", &r.esperasCierre}}) {
        int sesiones = 0;
        for (int n : std::as_const(*esperas)) sesiones += n;
        for (auto it = esperas->cbegin(); it != esperas->cend(); ++it)
            if (it.value() * 100 >= sesiones)
                std::printf("    %s: sesiones activas en %-40s %5.1f %%\n", que, qPrintable(it.key()),
                            100.0 * it.value() / sesiones);
    }
    // The locks awaited, the most often first: in how many of the samples
    // each was awaited (a sample may find several).
    for (const auto& [que, bloqueos] :
         {std::pair{"el día", &r.bloqueosEsperados}, std::pair{"los últimos cierres", &r.bloqueosEsperadosCierre}}) {
        QList<QPair<int, QString>> orden;
        for (auto it = bloqueos->cbegin(); it != bloqueos->cend(); ++it) orden.append({it.value(), it.key()});
        std::sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < orden.size() && i < 8; ++i)
            std::printf("    %s: bloqueo esperado en %5d muestras (%4.1f %%): %s\n", que, orden[i].first,
                        100.0 * orden[i].first / std::max(1, r.muestras), qPrintable(orden[i].second));
    }
    return corrio && r.fallas.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELQAPOS_PG_PORT")) {
        std::fprintf(stderr, "sin servidor PostgreSQL (VELQAPOS_PG_PORT)\n");
        return 2;
    }
    Carga::Resultado una, dieciseis, treintaidos, sesentaicuatro, seguido;
    std::printf("pausa media entre pasos de cada caja: %.0f ms (exponencial); %d tarjetas\n", kPausaMs, kTarjetas);
    bool bienUna = true;
    std::vector<double> cierresUna;
    for (quint32 semilla : {45u, 46u, 47u}) {
        Carga::Resultado r;
        bienUna = Dia("con pausa", 1, kPausaMs, {}, r, semilla) && bienUna;
        una.tarjeta.insert(una.tarjeta.end(), r.tarjeta.begin(), r.tarjeta.end());
        una.pago.insert(una.pago.end(), r.pago.begin(), r.pago.end());
        cierresUna.push_back(r.cierreMs);
    }
    una.cierreMs = Carga::Percentil(cierresUna, 50);
    std::printf(
        "una caja, tres días: p95 venta con tarjeta %.1f ms (%zu), pago a cuenta %.1f ms (%zu); cierre "
        "(mediana) %.0f ms\n",
        Carga::Percentil(una.tarjeta, 95), una.tarjeta.size(), Carga::Percentil(una.pago, 95), una.pago.size(),
        una.cierreMs);
    const bool bienDieciseis = Dia("con pausa", 16, kPausaMs, {3, 8, 13}, dieciseis);
    const bool bienTreintaidos = Dia("con pausa", 32, kPausaMs, {3, 8, 13, 19, 24, 29}, treintaidos);
    // 64 tills, twelve killed part-way, their closings released at once too.
    const bool bienSesentaicuatro =
        Dia("con pausa", 64, kPausaMs, {3, 8, 13, 19, 24, 29, 35, 40, 45, 51, 56, 61}, sesentaicuatro);
    const bool bienSeguido = Dia("sin pausa", 16, 0, {3, 8, 13}, seguido);
    Carga::Resultado caidas;
    // Long enough for each stop to fall within the tills' steps.
    const bool bienCaidas = Dia("con caídas de 30 s", 16, kPausaMs, {}, caidas, 45, 30, 3 * kPasos);
    if (!bienUna || !bienDieciseis || !bienTreintaidos || !bienSesentaicuatro || !bienSeguido || !bienCaidas) return 1;
    const int nucleos = std::min(16, QThread::idealThreadCount());
    const double rTarjeta = Carga::Percentil(dieciseis.tarjeta, 95) / Carga::Percentil(una.tarjeta, 95);
    const double rPago = Carga::Percentil(dieciseis.pago, 95) / Carga::Percentil(una.pago, 95);
    const double rTarjeta32 = Carga::Percentil(treintaidos.tarjeta, 95) / Carga::Percentil(una.tarjeta, 95);
    const double rPago32 = Carga::Percentil(treintaidos.pago, 95) / Carga::Percentil(una.pago, 95);
    const double rTarjeta64 = Carga::Percentil(sesentaicuatro.tarjeta, 95) / Carga::Percentil(una.tarjeta, 95);
    const double rPago64 = Carga::Percentil(sesentaicuatro.pago, 95) / Carga::Percentil(una.pago, 95);
    const double metaCierre = una.cierreMs * 16 / nucleos;
    const double rCierre = dieciseis.cierreMs / metaCierre;
    const double metaCierre64 = una.cierreMs * 64 / nucleos;
    const double rCierre64 = sesentaicuatro.cierreMs / metaCierre64;
    std::printf("entregas por segundo, 16 cajas sin pausa: %.0f\n", seguido.entregas / seguido.segundos);
    std::printf("p95 con 16 cajas / con una: venta con tarjeta %.2fx, pago a cuenta %.2fx (meta 2x)\n", rTarjeta,
                rPago);
    std::printf("p95 con 32 cajas / con una: venta con tarjeta %.2fx, pago a cuenta %.2fx (meta 2x)\n", rTarjeta32,
                rPago32);
    std::printf("p95 con 64 cajas / con una: venta con tarjeta %.2fx, pago a cuenta %.2fx (meta 2x)\n", rTarjeta64,
                rPago64);
    std::printf(
        "cierre de 16 cajas a la vez %.0f ms / (una caja %.0f ms x 16 / %d núcleos = %.0f ms): %.2fx (meta 2x)\n",
        dieciseis.cierreMs, una.cierreMs, nucleos, metaCierre, rCierre);
    std::printf(
        "cierre de 64 cajas a la vez %.0f ms / (una caja %.0f ms x 64 / %d núcleos = %.0f ms): %.2fx (meta 2x)\n",
        sesentaicuatro.cierreMs, una.cierreMs, nucleos, metaCierre64, rCierre64);
    return rTarjeta <= 2 && rPago <= 2 && rTarjeta32 <= 2 && rPago32 <= 2 && rTarjeta64 <= 2 && rPago64 <= 2 &&
                   rCierre <= 2 && rCierre64 <= 2
               ? 0
               : 1;
}
