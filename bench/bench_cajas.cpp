// Many tills against one head office and one customer database on the
// loopback PostgreSQL server: the load day (support/DiaCajas.h). Each till
// is paced like a very busy cashier (its next step after a random pause,
// exponential), and the tills together at a pace that leaves the machine's
// cores free: kPausaMs on average up to 16 tills, longer beyond so that 64
// tills step no faster in all than 16 (80 steps a second): the figures are
// the head office's and the tills' contention, not a machine out of cores
// (the load average before and after each day is printed). One till and 64
// station processes at once (twelve killed part-way and started again, their
// closings released at once), both at the 64's pace, run in turns, three
// rounds (each round's one till a day of another script), each round's 64
// against its own one till, and the three rounds pooled (the one till's p95
// over its three days, the closings' medians). Figures: the p95
// of a card sale and of a payment on account, 64 against one (goal: within
// 2x), the closings of 64 released at once (from the release to the end of
// the last one, as the tills note it, none of them ending its process before
// all have closed) against one till's times 64 divided by the cores used
// (goal: within 2x), the samples of the server's locks that found a wait and
// which locks were awaited (type, table, advisory key, the statement
// waiting), what the server's busy sessions waited on, the deadlocks it
// found and the head-office transactions the tills ran again.
// With the argument "cierres", only the closings, each day run flat out
// (same script, same rows to close): a figure of the closings alone taken
// in a few minutes. With "rondas=N", N rounds instead of three; with
// "espera=S", every till ready, the closings of both days are released S
// seconds later, idle as a paced day leaves its tills.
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
#include <vector>

#include "CentralPg.h"
#include "DiaCajas.h"

namespace {

constexpr int kPasos = 160;
constexpr double kPausaMs = 200;
constexpr int kTarjetas = 2000;

// "espera=S": every till ready, the last closings are released S seconds
// later (the closings alone; 0: at once).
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
// runs: it takes back the pages of tills left idle for a minute, which the
// 64 tills then pay for together at their closings (scripts/medir.sh
// pauses it while it measures).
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
        "bloqueo en %d de %d muestras, %lld interbloqueos, %d transacciones repetidas; carga después %s\n",
        nombre, cajas, pausa, r.segundos, r.entregas, r.entregas / r.segundos, Carga::Percentil(r.tarjeta, 95),
        r.tarjeta.size(), Carga::Percentil(r.pago, 95), r.pago.size(), r.cierreMs, r.muestrasEspera, r.muestras,
        r.bloqueos, r.reintentos, qPrintable(CargaMedia()));
    // How long the tills sat idle, ready, before their last closings were
    // released: a paced day's tills wait for the slowest one.
    std::printf("    listas para el último cierre antes de soltarlo: p50 %.1f s, máx %.1f s\n",
                Carga::Percentil(r.listas, 50), Carga::Percentil(r.listas, 100));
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

// One round: one till's day against one of 64 tills.
struct Ronda {
    Carga::Resultado una, muchas;
    double cierreUna = 0;
    bool bien = true;
};

bool UnaCaja(Carga::Resultado& una, double& cierre, double pausa, const std::vector<quint32>& semillas) {
    bool bien = true;
    std::vector<double> cierres;
    for (quint32 semilla : semillas) {
        Carga::Resultado r;
        bien = Dia("una caja", 1, pausa, {}, r, semilla) && bien;
        una.tarjeta.insert(una.tarjeta.end(), r.tarjeta.begin(), r.tarjeta.end());
        una.pago.insert(una.pago.end(), r.pago.begin(), r.pago.end());
        cierres.push_back(r.cierreMs);
    }
    cierre = Carga::Percentil(cierres, 50);
    std::printf(
        "una caja, %zu día(s): p95 venta con tarjeta %.1f ms (%zu), pago a cuenta %.1f ms (%zu); cierre "
        "(mediana) %.0f ms\n",
        semillas.size(), Carga::Percentil(una.tarjeta, 95), una.tarjeta.size(), Carga::Percentil(una.pago, 95),
        una.pago.size(), cierre);
    return bien;
}

// Prints one comparison and says whether it held its goals.
bool Razones(const char* que, int cajas, const Carga::Resultado& una, double cierreUna,
             const Carga::Resultado& muchas) {
    const int nucleos = std::min(16, QThread::idealThreadCount());
    const double rTarjeta = Carga::Percentil(muchas.tarjeta, 95) / Carga::Percentil(una.tarjeta, 95);
    const double rPago = Carga::Percentil(muchas.pago, 95) / Carga::Percentil(una.pago, 95);
    const double meta = cierreUna * cajas / nucleos;
    const double rCierre = muchas.cierreMs / meta;
    std::printf(
        "%s: p95 con %d cajas / con una: venta con tarjeta %.2fx (%.1f / %.1f ms), pago a cuenta %.2fx "
        "(%.1f / %.1f ms) (meta 2x); cierre de %d a la vez %.0f ms / (una caja %.0f ms x %d / %d núcleos = "
        "%.0f ms): %.2fx (meta 2x)\n",
        que, cajas, rTarjeta, Carga::Percentil(muchas.tarjeta, 95), Carga::Percentil(una.tarjeta, 95), rPago,
        Carga::Percentil(muchas.pago, 95), Carga::Percentil(una.pago, 95), cajas, muchas.cierreMs, cierreUna, cajas,
        nucleos, meta, rCierre);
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
    const QSet<int> doceMuertas{3, 8, 13, 19, 24, 29, 35, 40, 45, 51, 56, 61};
    std::printf(
        "pausa media entre pasos de cada caja: %.0f ms hasta 16 cajas, %.0f ms con 64 (exponencial); %d "
        "tarjetas; %d núcleos\n",
        kPausaMs, Pausa(64), kTarjetas, QThread::idealThreadCount());
    // "rondas=N": N rounds instead of three; "espera=S" (the closings alone).
    int nRondas = 3;
    for (const QString& a : app.arguments()) {
        if (a.startsWith("rondas=")) nRondas = std::max(1, a.mid(7).toInt());
        else if (a.startsWith("espera=") && app.arguments().contains("cierres"))
            g_esperaAntesDeCerrar = std::max(0.0, a.mid(7).toDouble());
    }
    if (app.arguments().contains("cierres")) {
        // The closings alone, in a few minutes: each day of one till and of
        // 64 run flat out (the same script, so the same rows to close), only
        // its last closings measured, one till's against 64's at once.
        bool bien = true;
        const int nucleos = std::min(16, QThread::idealThreadCount());
        std::vector<double> una, muchas;
        for (int k = 0; k < nRondas; ++k) {
            Carga::Resultado r1, r64;
            bien = Dia("cierres, una caja", 1, 0, {}, r1, 45 + quint32(k)) && bien;
            bien = Dia("cierres, 64 cajas", 64, 0, doceMuertas, r64, 45 + quint32(k)) && bien;
            una.push_back(r1.cierreMs);
            muchas.push_back(r64.cierreMs);
            std::printf(
                "cierres, ronda %d: 64 a la vez %.0f ms / (una caja %.0f ms x 64 / %d núcleos = %.0f ms): %.2fx\n",
                k + 1, r64.cierreMs, r1.cierreMs, nucleos, r1.cierreMs * 64 / nucleos,
                r64.cierreMs / (r1.cierreMs * 64 / nucleos));
        }
        const double meta = Carga::Percentil(una, 50) * 64 / nucleos;
        std::printf("cierres, %d rondas (medianas): %.0f ms / %.0f ms = %.2fx (meta 2x)\n", nRondas,
                    Carga::Percentil(muchas, 50), meta, Carga::Percentil(muchas, 50) / meta);
        return bien && Carga::Percentil(muchas, 50) <= 2 * meta ? 0 : 1;
    }
    // One till and 64 in turns, three rounds, both at the 64's pace.
    std::vector<Ronda> rondas(nRondas);
    bool bien = true;
    Carga::Resultado unaTodas, muchasTodas;
    std::vector<double> cierresUna;
    for (size_t k = 0; k < rondas.size(); ++k) {
        Ronda& r = rondas[k];
        std::printf("--- ronda %zu\n", k + 1);
        r.bien = UnaCaja(r.una, r.cierreUna, Pausa(64), {45 + quint32(k)}) && r.bien;
        r.bien = Dia("64 cajas", 64, Pausa(64), doceMuertas, r.muchas, 45 + quint32(k)) && r.bien;
        bien = r.bien && bien;
        if (!r.bien) continue;
        Razones(qPrintable(QString("ronda %1").arg(k + 1)), 64, r.una, r.cierreUna, r.muchas);
        for (std::vector<double> Carga::Resultado::*v : {&Carga::Resultado::tarjeta, &Carga::Resultado::pago}) {
            (unaTodas.*v).insert((unaTodas.*v).end(), (r.una.*v).begin(), (r.una.*v).end());
            (muchasTodas.*v).insert((muchasTodas.*v).end(), (r.muchas.*v).begin(), (r.muchas.*v).end());
        }
        cierresUna.push_back(r.cierreUna);
    }
    if (!bien) return 1;
    std::vector<double> cierresMuchas;
    for (const Ronda& r : rondas) cierresMuchas.push_back(r.muchas.cierreMs);
    muchasTodas.cierreMs = Carga::Percentil(cierresMuchas, 50);
    const bool metas =
        Razones("tres rondas juntas (cierres: medianas)", 64, unaTodas, Carga::Percentil(cierresUna, 50), muchasTodas);
    if (!completo) return metas ? 0 : 1;

    // The other days: 16 and 32 tills at the same pace per till as one, 16
    // flat out, 16 through the outages.
    Carga::Resultado una, dieciseis, treintaidos, seguido, caidas;
    double cierreUna = 0;
    bool otros = UnaCaja(una, cierreUna, kPausaMs, {45, 46, 47});
    otros = Dia("con pausa", 16, kPausaMs, {3, 8, 13}, dieciseis) && otros;
    otros = Dia("con pausa", 32, Pausa(32), {3, 8, 13, 19, 24, 29}, treintaidos) && otros;
    otros = Dia("sin pausa", 16, 0, {3, 8, 13}, seguido) && otros;
    // Long enough for each stop to fall within the tills' steps.
    otros = Dia("con caídas de 30 s", 16, kPausaMs, {}, caidas, 45, 30, 3 * kPasos) && otros;
    if (!otros) return 1;
    std::printf("entregas por segundo, 16 cajas sin pausa: %.0f\n", seguido.entregas / seguido.segundos);
    const bool r16 = Razones("16 cajas", 16, una, cierreUna, dieciseis);
    const bool r32 = Razones("32 cajas (pausa de 32)", 32, una, cierreUna, treintaidos);
    return metas && r16 && r32 ? 0 : 1;
}
