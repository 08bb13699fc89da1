// Many tills against one head office and one customer database on the
// loopback PostgreSQL server: the load day (support/DiaCajas.h). Each till
// is paced like a very busy cashier (its next step after a random pause,
// exponential), and the tills together at a pace that leaves the machine's
// cores free: kPausaMs on average up to 16 tills, longer beyond so that 64
// tills step no faster in all than 16 (80 steps a second): the figures are
// the head office's and the tills' contention, not a machine out of cores
// (the load average before and after each day is printed). A paced day's
// pauses are scaled so that every till, one alone as any of 64, reaches its
// last closing at the same moment of its day (Carga::Dia::alCompas): the
// tills of both sides then sit idle alike before their last closings are
// released (every till ready, after "espera=S" seconds more; 0 by default),
// and each day prints how long they sat.
// One till and 64 station processes at once (twelve killed part-way and
// started again, their closings released at once), both at the 64's pace,
// run in turns, three rounds: each round several days of one till
// ("unas=N", three by default: half before the 64's day, the rest after it)
// and one of 64, the one till's the same script as the 64's first till
// (another script each round); each round's 64 against its own one till,
// and the three rounds pooled (the one till's p95 over its days, the
// closings' medians). Figures: the p95 of a card sale and of a payment on
// account, 64 against one (goal: within 2x), the closings of 64 released at
// once (from the release to the end of the last one, as the tills note it,
// none of them ending its process before all have closed) against the
// median of the one till's closings (its spread beside) times 64 divided by
// the cores used (goal: within 2x), the samples of the server's locks that
// found a wait and in how many samples each lock was awaited (type, table,
// advisory key, the statement waiting), what the server's busy sessions
// waited on, the deadlocks it found and the head-office transactions the
// tills ran again. The state of the machine's proactive page-out (the
// kernel's DAMON monitors) is read, never changed, before and after each
// day: the goals are judged on the machine as it runs.
// With the argument "cierres", only the closings, each day run flat out
// (same script, same rows to close): a figure of the closings alone taken
// in a few minutes. With "rondas=N", N rounds instead of three; with
// "cajas=N", N tills instead of 64, paced as N (a short try of the harness).
// With the argument "completo", also 16 and 32 tills, 16 flat out (no
// pause) for the deliveries' rate, and 16 through a 30-second stop of the
// customer database and then one of the head office, each till's cashier
// told of each outage once as it starts and once as it ends (figures not
// held to a goal).
// Every till starts first (its kept connections opened, as the station's
// start-up leaves them) and the day begins for all of them together; the
// tills killed part-way start again while the others go on selling.
// Every day must end with the head office's books equal to the stations'.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "CentralPg.h"
#include "DiaCajas.h"

namespace {

constexpr int kPasos = 160;
constexpr double kPausaMs = 200;
constexpr int kTarjetas = 2000;

// "espera=S": every till ready, the last closings are released S seconds
// later (0: at once), on both sides alike.
double g_esperaAntesDeCerrar = 0;

// Each till's mean pause: kPausaMs up to 16 tills, then as many steps a
// second in all as 16 tills make.
double Pausa(int cajas) { return kPausaMs * std::max(1, cajas) / std::min(16, std::max(1, cajas)); }

QString CargaMedia() {
    double l[3] = {0, 0, 0};
    if (getloadavg(l, 3) < 1) return QStringLiteral("?");
    return QString("%1 %2 %3").arg(l[0], 0, 'f', 2).arg(l[1], 0, 'f', 2).arg(l[2], 0, 'f', 2);
}

// Whether the machine's proactive page-out (the kernel's DAMON monitors)
// runs, as read (never changed): it takes back memory left untouched for a
// while, which a till pays for when it touches it again.
const char* ReclamoProactivo() {
    const QDir dir("/sys/kernel/mm/damon/admin/kdamonds");
    if (!dir.exists()) return "no hay";
    for (const QString& k : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(dir.filePath(k + "/state"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "on") return "encendido";
    }
    return "apagado";
}

bool Dia(const char* nombre, int cajas, double pausa, const QSet<int>& matar, Carga::Resultado& r, quint32 semilla = 45,
         double caidas = 0, int pasos = kPasos) {
    Medicion::CentralPg central(Esquema::kLogistica, "l"), clientes(Esquema::kCliente, "c");
    if (!central.Lista() || !clientes.Lista()) {
        std::fprintf(stderr, "preparación: %s %s\n", qPrintable(central.Error()), qPrintable(clientes.Error()));
        return false;
    }
    std::printf("%s, %d cajas: carga antes %s; reclamo proactivo de memoria de la máquina %s\n", nombre, cajas,
                qPrintable(CargaMedia()), ReclamoProactivo());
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
    d.esperaAntesDeCerrar = g_esperaAntesDeCerrar;
    // Both sides of a paced day reach their last closings together (the
    // outages' day keeps its plain pauses: its steps wait on the servers).
    d.alCompas = pausa > 0 && caidas == 0;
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
        "%s, %2d cajas (pausa media %.0f ms): %.1f s, %lld documentos entregados (%.0f por segundo); p95 venta "
        "con tarjeta %.1f ms (%zu), pago a cuenta %.1f ms (%zu); último cierre de todas %.0f ms; esperas de "
        "bloqueo en %d de %d muestras del día y %d de %d de los últimos cierres, %lld interbloqueos, %d "
        "transacciones repetidas; carga después %s; reclamo proactivo %s\n",
        nombre, cajas, pausa, r.segundos, r.entregas, r.entregas / r.segundos, Carga::Percentil(r.tarjeta, 95),
        r.tarjeta.size(), Carga::Percentil(r.pago, 95), r.pago.size(), r.cierreMs, r.muestrasEspera, r.muestras,
        r.muestrasEsperaCierre, r.muestrasCierre, r.bloqueos, r.reintentos, qPrintable(CargaMedia()),
        ReclamoProactivo());
    // How long the tills sat idle, ready, before their last closings were
    // released.
    std::printf("    listas para el último cierre antes de soltarlo: p50 %.1f s, mín %.1f s, máx %.1f s\n",
                Carga::Percentil(r.listas, 50), Carga::Percentil(r.listas, 0), Carga::Percentil(r.listas, 100));
    for (auto it = r.avisosCaida.cbegin(); it != r.avisosCaida.cend(); ++it)
        std::printf("    avisos de %s: a lo más %d por caja\n", qPrintable(it.key()), it.value());
    for (auto it = r.pasos.cbegin(); it != r.pasos.cend(); ++it)
        std::printf("    %-15s %5zu  p50 %7.1f ms  p95 %7.1f ms\n", qPrintable(it.key()), it.value().size(),
                    Carga::Percentil(it.value(), 50), Carga::Percentil(it.value(), 95));
    // The work of the last closings, whatever the machine's load: the CPU
    // the tills' processes and the server's took, and how long the tills
    // waited for a core.
    double cpuCajas = 0;
    for (double ms : r.cpuCierre) cpuCajas += ms;
    std::printf(
        "    últimos cierres: CPU de las cajas %.0f ms (por caja p50 %.1f ms, máx %.1f ms), del servidor %.0f ms; "
        "espera de un núcleo por caja p50 %.1f ms, máx %.1f ms\n",
        cpuCajas, Carga::Percentil(r.cpuCierre, 50), Carga::Percentil(r.cpuCierre, 100), r.cpuServidorCierreMs,
        Carga::Percentil(r.esperaCpuCierre, 50), Carga::Percentil(r.esperaCpuCierre, 100));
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
    // of the day (or of the last closings) each was awaited (a sample may
    // find several locks awaited, and counts each once however many
    // sessions waited on it).
    for (const auto& [que, bloqueos, muestras] :
         {std::tuple{"el día", &r.bloqueosEsperados, r.muestras},
          std::tuple{"los últimos cierres", &r.bloqueosEsperadosCierre, r.muestrasCierre}}) {
        QList<QPair<int, QString>> orden;
        for (auto it = bloqueos->cbegin(); it != bloqueos->cend(); ++it) orden.append({it.value(), it.key()});
        std::sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < orden.size() && i < 8; ++i)
            std::printf("    %s: bloqueo esperado en %5d muestras de %d (%4.1f %%): %s\n", que, orden[i].first,
                        muestras, 100.0 * orden[i].first / std::max(1, muestras), qPrintable(orden[i].second));
    }
    return corrio && r.fallas.isEmpty();
}

// The closings of one side: each till's (the one till's over its days) or
// the last of each 64 (one a day), and how long the tills sat ready before
// each release.
struct Cierres {
    std::vector<double> ms, listas;
    double Mediana() const { return Carga::Percentil(ms, 50); }
    void Juntar(const Cierres& otros) {
        ms.insert(ms.end(), otros.ms.begin(), otros.ms.end());
        listas.insert(listas.end(), otros.listas.begin(), otros.listas.end());
    }
    // The last closings of one day.
    static Cierres DelDia(const Carga::Resultado& r) { return {{r.cierreMs}, r.listas}; }
};

// One round: several days of one till against one of 64.
struct Ronda {
    Carga::Resultado una, muchas;
    Cierres cierresUna;
    bool bien = true;
};

// One till's days, one for each seed, pooled: its card sales and payments,
// its last closings and the idle before each.
bool UnaCaja(Carga::Resultado& una, Cierres& cierres, double pausa, const std::vector<quint32>& semillas) {
    bool bien = true;
    for (quint32 semilla : semillas) {
        Carga::Resultado r;
        bien = Dia("una caja", 1, pausa, {}, r, semilla) && bien;
        una.tarjeta.insert(una.tarjeta.end(), r.tarjeta.begin(), r.tarjeta.end());
        una.pago.insert(una.pago.end(), r.pago.begin(), r.pago.end());
        cierres.Juntar(Cierres::DelDia(r));
    }
    return bien;
}

// "N ms de K cierres (mín a, máx b)"
QString Dispersion(const Cierres& c) {
    return QString("%1 ms de %2 cierres (mín %3, máx %4)")
        .arg(c.Mediana(), 0, 'f', 0)
        .arg(c.ms.size())
        .arg(Carga::Percentil(c.ms, 0), 0, 'f', 0)
        .arg(Carga::Percentil(c.ms, 100), 0, 'f', 0);
}

// Prints one comparison and says whether it held its goals: the p95s, and
// the closings of `cajas` released at once (the median of `muchas`'
// closings) against the median of the one till's times cajas / cores; the
// idle before the releases on both sides beside.
bool Razones(const char* que, int cajas, const Carga::Resultado& una, const Cierres& cierresUna,
             const Carga::Resultado& muchas, const Cierres& cierresMuchas) {
    const int nucleos = std::min(16, QThread::idealThreadCount());
    const double rTarjeta = Carga::Percentil(muchas.tarjeta, 95) / Carga::Percentil(una.tarjeta, 95);
    const double rPago = Carga::Percentil(muchas.pago, 95) / Carga::Percentil(una.pago, 95);
    const double meta = cierresUna.Mediana() * cajas / nucleos;
    const double rCierre = cierresMuchas.Mediana() / meta;
    std::printf(
        "%s: p95 con %d cajas / con una: venta con tarjeta %.2fx (%.1f / %.1f ms), pago a cuenta %.2fx "
        "(%.1f / %.1f ms) (meta 2x); cierre de %d a la vez %s / (una caja %s x %d / %d núcleos = %.0f ms): "
        "%.2fx (meta 2x); listas antes de soltar el último cierre: una caja p50 %.1f s (máx %.1f), %d cajas "
        "p50 %.1f s (mín %.1f, máx %.1f)\n",
        que, cajas, rTarjeta, Carga::Percentil(muchas.tarjeta, 95), Carga::Percentil(una.tarjeta, 95), rPago,
        Carga::Percentil(muchas.pago, 95), Carga::Percentil(una.pago, 95), cajas,
        qPrintable(cierresMuchas.ms.size() == 1 ? QString("%1 ms").arg(cierresMuchas.Mediana(), 0, 'f', 0)
                                                : Dispersion(cierresMuchas)),
        qPrintable(Dispersion(cierresUna)), cajas, nucleos, meta, rCierre, Carga::Percentil(cierresUna.listas, 50),
        Carga::Percentil(cierresUna.listas, 100), cajas, Carga::Percentil(cierresMuchas.listas, 50),
        Carga::Percentil(cierresMuchas.listas, 0), Carga::Percentil(cierresMuchas.listas, 100));
    return rTarjeta <= 2 && rPago <= 2 && rCierre <= 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELQAPOS_PG_PORT")) {
        std::fprintf(stderr, "sin servidor PostgreSQL (VELQAPOS_PG_PORT)\n");
        return 2;
    }
    const bool completo = app.arguments().contains("completo");
    // "rondas=N": N rounds instead of three; "unas=N": the one till's days
    // a round; "espera=S": the idle before the last closings' release;
    // "cajas=N": N tills (paced as N) instead of 64, a few days to try the
    // harness in.
    int nRondas = 3, nUnas = 3, nCajas = 64;
    for (const QString& a : app.arguments()) {
        if (a.startsWith("rondas=")) nRondas = std::max(1, a.mid(7).toInt());
        else if (a.startsWith("unas=")) nUnas = std::max(1, a.mid(5).toInt());
        else if (a.startsWith("espera=")) g_esperaAntesDeCerrar = std::max(0.0, a.mid(7).toDouble());
        else if (a.startsWith("cajas=")) nCajas = std::max(1, a.mid(6).toInt());
    }
    // One till in five killed part-way and started again.
    QSet<int> muertas;
    for (int i : {3, 8, 13, 19, 24, 29, 35, 40, 45, 51, 56, 61})
        if (i <= nCajas) muertas << i;
    const QString muchas = QString("%1 cajas").arg(nCajas);
    std::printf(
        "pausa media entre pasos de cada caja: %.0f ms hasta 16 cajas, %.0f ms con %d (exponencial); %d "
        "tarjetas; %d núcleos; últimos cierres soltados %.0f s después de lista la última caja; reclamo "
        "proactivo de memoria de la máquina %s (leído, no cambiado); carga %s\n",
        kPausaMs, Pausa(nCajas), nCajas, kTarjetas, QThread::idealThreadCount(), g_esperaAntesDeCerrar,
        ReclamoProactivo(), qPrintable(CargaMedia()));
    const int nucleos = std::min(16, QThread::idealThreadCount());
    if (app.arguments().contains("cierres")) {
        // The closings alone, in a few minutes: days of one till and of 64
        // run flat out (the same script, so the same rows to close), only
        // their last closings measured, one till's against 64's at once.
        bool bien = true;
        Cierres una, todas;
        for (int k = 0; k < nRondas; ++k) {
            Carga::Resultado rN, ventas;
            Cierres estaUna;
            bien = UnaCaja(ventas, estaUna, 0, std::vector<quint32>(size_t(nUnas), 45 + quint32(k))) && bien;
            bien = Dia(qPrintable("cierres, " + muchas), nCajas, 0, muertas, rN, 45 + quint32(k)) && bien;
            const double meta = estaUna.Mediana() * nCajas / nucleos;
            std::printf("cierres, ronda %d: %d a la vez %.0f ms / (una caja %s x %d / %d núcleos = %.0f ms): %.2fx\n",
                        k + 1, nCajas, rN.cierreMs, qPrintable(Dispersion(estaUna)), nCajas, nucleos, meta,
                        rN.cierreMs / meta);
            una.Juntar(estaUna);
            todas.Juntar(Cierres::DelDia(rN));
        }
        const double meta = una.Mediana() * nCajas / nucleos;
        std::printf(
            "cierres, %d rondas (medianas): %.0f ms / (una caja %s x %d / %d núcleos = %.0f ms) = %.2fx (meta "
            "2x)\n",
            nRondas, todas.Mediana(), qPrintable(Dispersion(una)), nCajas, nucleos, meta, todas.Mediana() / meta);
        return bien && todas.Mediana() <= 2 * meta ? 0 : 1;
    }
    // One till and 64 in turns, three rounds, both at the 64's pace.
    const double pausa = Pausa(nCajas);
    std::vector<Ronda> rondas(static_cast<size_t>(nRondas));
    bool bien = true;
    Carga::Resultado unaTodas, muchasTodas;
    Cierres cierresUna, cierresMuchas;
    for (size_t k = 0; k < rondas.size(); ++k) {
        Ronda& r = rondas[k];
        const quint32 semilla = 45 + quint32(k);
        std::printf("--- ronda %zu\n", k + 1);
        r.bien = UnaCaja(r.una, r.cierresUna, pausa, std::vector<quint32>(size_t(nUnas + 1) / 2, semilla)) && r.bien;
        r.bien = Dia(qPrintable(muchas), nCajas, pausa, muertas, r.muchas, semilla) && r.bien;
        r.bien = UnaCaja(r.una, r.cierresUna, pausa, std::vector<quint32>(size_t(nUnas) / 2, semilla)) && r.bien;
        bien = r.bien && bien;
        if (!r.bien) continue;
        const Cierres cierresN = Cierres::DelDia(r.muchas);
        Razones(qPrintable(QString("ronda %1").arg(k + 1)), nCajas, r.una, r.cierresUna, r.muchas, cierresN);
        for (std::vector<double> Carga::Resultado::*v : {&Carga::Resultado::tarjeta, &Carga::Resultado::pago}) {
            (unaTodas.*v).insert((unaTodas.*v).end(), (r.una.*v).begin(), (r.una.*v).end());
            (muchasTodas.*v).insert((muchasTodas.*v).end(), (r.muchas.*v).begin(), (r.muchas.*v).end());
        }
        cierresUna.Juntar(r.cierresUna);
        cierresMuchas.Juntar(cierresN);
    }
    if (!bien) return 1;
    const bool metas =
        Razones("rondas juntas (cierres: medianas)", nCajas, unaTodas, cierresUna, muchasTodas, cierresMuchas);
    if (!completo) return metas ? 0 : 1;

    // The other days: 16 and 32 tills at the same pace per till as one, 16
    // flat out, 16 through the outages.
    Carga::Resultado una, dieciseis, treintaidos, seguido, caidas;
    Cierres cierreUna;
    bool otros = UnaCaja(una, cierreUna, kPausaMs, {45, 46, 47});
    otros = Dia("con pausa", 16, kPausaMs, {3, 8, 13}, dieciseis) && otros;
    otros = Dia("con pausa", 32, Pausa(32), {3, 8, 13, 19, 24, 29}, treintaidos) && otros;
    otros = Dia("sin pausa", 16, 0, {3, 8, 13}, seguido) && otros;
    // Long enough for each stop to fall within the tills' steps.
    otros = Dia("con caídas de 30 s", 16, kPausaMs, {}, caidas, 45, 30, 3 * kPasos) && otros;
    if (!otros) return 1;
    std::printf("entregas por segundo, 16 cajas sin pausa: %.0f\n", seguido.entregas / seguido.segundos);
    const bool r16 = Razones("16 cajas", 16, una, cierreUna, dieciseis, Cierres::DelDia(dieciseis));
    const bool r32 = Razones("32 cajas (pausa de 32)", 32, una, cierreUna, treintaidos, Cierres::DelDia(treintaidos));
    return metas && r16 && r32 ? 0 : 1;
}
