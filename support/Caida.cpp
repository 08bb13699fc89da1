/*
 * Runs a test function of this same program in a child process, stops it at a chosen write or
 * power cut, and judges from its exit and output how it ended. Parent and child share no memory:
 * the station folder, connection strings, parameters and stopping point travel in environment
 * variables, and the child answers through its output. Correr does one such run, and Ejecutar,
 * EjecutarCorte and Recorrer are built on it; Iniciar just starts a child. On the child's side,
 * EstacionHija reads the environment back.
 */
#include "Caida.h"

#include <unistd.h>
#include <csignal>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>

#include "CorteLuz.h"
#include "core/Globales.h"
#include "core/NativoSqlite.h"
#include "core/PuntoFallo.h"

namespace {
const char kHija[] = "VELQAPOS_CAIDA_HIJA";
const char kCarpeta[] = "VELQAPOS_CAIDA_CARPETA";
const char kLogistica[] = "VELQAPOS_CAIDA_LOGISTICA";
const char kCliente[] = "VELQAPOS_CAIDA_CLIENTE";
const QString kPrefijoParametro = QStringLiteral("VELQAPOS_CAIDA_P_");
// Matar writes this before the kill, and Correr looks for it to tell an intended death from a
// crash of the child's own.
const QByteArray kAviso = "VELQAPOS_FALLO_TRAS_ESCRITURA alcanzado";
// The child's last line when it ends by itself: the writes it made.
const QByteArray kEscrituras = "VELQAPOS_ESCRITURAS ";

// Runs from atexit, so a child killed by SIGKILL never prints it.
void InformarEscrituras() {
    std::fprintf(stderr, "%s%d\n", kEscrituras.constData(), PuntoFallo::Escrituras());
    std::fflush(stderr);
}

bool g_sinReabrir = false;

void CerrarConexiones() {
    // Must come before CerrarBD: SQLite normally copies the log into the file when the last
    // connection closes, and the log would be gone before the child could find it.
    if (g_sinReabrir && cnnLocal.Abierta()) NativoSqlite::SinCopiaAlCerrar(cnnLocal.db());
    objDBAdmin.CerrarBD(cnnLocal);
    objDBAdmin.CerrarBD(cnnLogistica);
    objDBAdmin.CerrarBD(cnnCliente);
    bConectadoCliente = false;
}
}  // namespace

namespace {
// A child's environment: the station of `carpeta`, this process's central
// databases, the parameters and `extra`.
QProcessEnvironment EntornoHija(const QString& carpeta, const Caida::Parametros& parametros,
                                const QMap<QString, QString>& extra) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(kHija, "1");
    entorno.insert(kCarpeta, carpeta);
    entorno.insert(kLogistica, sConnectStringLogistica);
    entorno.insert(kCliente, sConnectStringCliente);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        entorno.insert(kPrefijoParametro + it.key(), it.value());
    // Stopping points inherited from the parent's own environment are dropped, so a run with none
    // in `extra` is not stopped by accident. `extra` goes in afterwards, or its own would be
    // removed as well.
    for (const QString& v : entorno.keys())
        if (v == "VELQAPOS_FALLO_TRAS_ESCRITURA" || v.startsWith("VELQAPOS_CORTE_")) entorno.remove(v);
    for (auto it = extra.begin(); it != extra.end(); ++it) entorno.insert(it.key(), it.value());
    return entorno;
}

// The child started with `extra` in its environment (and the parent's
// station); `punto` names where it is stopped, for the messages; *fin how
// it ended, *salidaHija its output, *escrituras the writes it made when it
// ran to its end (-1: not told).
bool Correr(const QString& funcion, const QMap<QString, QString>& extra, const QString& punto, Caida::Fin* fin,
            const Caida::Parametros& parametros, QByteArray* salidaHija, int* escrituras = nullptr) {
    using Caida::Fin;
    const QProcessEnvironment entorno = EntornoHija(QFileInfo(sRutaBDLocal).absolutePath(), parametros, extra);

    // The child finds the databases as a restarted station would: nothing of
    // the parent's is open meanwhile.
    CerrarConexiones();
    QProcess hija;
    hija.setProcessEnvironment(entorno);
    hija.start(QCoreApplication::applicationFilePath(), {funcion});
    // A child takes a second or two; minutes only on a machine loaded many times over.
    const bool acabo = hija.waitForStarted(60000) && hija.waitForFinished(180000);
    // A child killed here also counts as a crash exit, so `acabo` has to be judged before
    // exitStatus() below.
    if (!acabo) hija.kill(), hija.waitForFinished(5000);
    const QByteArray salida = hija.readAllStandardOutput() + hija.readAllStandardError();
    if (salidaHija) *salidaHija = salida;
    // Reopened before the result is judged, so the parent has its local database back on the
    // failing paths too.
    if (!g_sinReabrir && !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)))
        QTest::qFail("No se pudo reabrir la base local tras el proceso hijo", __FILE__, __LINE__);

    if (qEnvironmentVariableIsSet("VELQAPOS_CAIDA_SALIDA"))
        qInfo("---- %s, %s:\n%s", qPrintable(funcion), qPrintable(punto), salida.constData());
    auto fallar = [&](const char* que) {
        const QString texto = QString("%1 (%2, %3):\n%4").arg(que, funcion, punto, QString::fromLocal8Bit(salida));
        QTest::qFail(qPrintable(texto), __FILE__, __LINE__);
        return false;
    };
    if (!acabo) return fallar("El proceso hijo no terminó");
    // Death by a signal counts as the planned kill only if the notice is in the output.
    if (hija.exitStatus() == QProcess::CrashExit) {
        if (!salida.contains(kAviso)) return fallar("El proceso hijo cayó por sí solo");
        if (fin) *fin = Fin::Muerta;
        return true;
    }
    // A power cut ends the child with an exit code of its own; the code and the notice must both
    // be there.
    if (hija.exitCode() == CorteLuz::kCodigoSalida && salida.contains(CorteLuz::kAvisoCorte)) {
        if (fin) *fin = Fin::Muerta;
        return true;
    }
    // A skipped test function also exits with 0, so the output is searched for the skip mark;
    // otherwise an operation that never ran would pass as finished.
    if (hija.exitCode() != 0 || salida.contains("SKIP   :")) return fallar("El proceso hijo no completó la operación");
    if (fin) *fin = Fin::Terminada;
    if (escrituras) {
        // Takes the last report and cuts it at the line's end: \"VELQAPOS_ESCRITURAS 12\" followed
        // by a newline gives 12. With no report the text is empty, toInt fails and the result is
        // -1.
        const qsizetype donde = salida.lastIndexOf(kEscrituras);
        QByteArray numero = donde < 0 ? QByteArray() : salida.mid(donde + kEscrituras.size());
        numero.truncate(numero.indexOf('\n') < 0 ? numero.size() : numero.indexOf('\n'));
        bool ok = false;
        const int n = numero.trimmed().toInt(&ok);
        *escrituras = ok ? n : -1;
    }
    return true;
}
}  // namespace

bool Caida::Ejecutar(const QString& funcion, int n, Fin* fin, const Parametros& parametros) {
    QMap<QString, QString> extra;
    if (n > 0) extra.insert("VELQAPOS_FALLO_TRAS_ESCRITURA", QString::number(n));
    return Correr(funcion, extra, QString("escritura %1").arg(n), fin, parametros, nullptr);
}

bool Caida::EjecutarCorte(const QString& funcion, const CorteLuz::Corte& corte, Fin* fin, const Parametros& parametros,
                          QByteArray* salida) {
    const QString punto = QString("corte %1, %2, carpeta %3, semilla %4")
                              .arg(corte.evento)
                              .arg(CorteLuz::NombreModo(corte.modo), CorteLuz::NombreCarpeta(corte.carpeta))
                              .arg(corte.semilla);
    return Correr(funcion, CorteLuz::Entorno(corte), punto, fin, parametros, salida);
}

// Unlike Correr, it neither closes the parent's connections nor waits. The caller owns the
// QProcess, whose destructor kills a child still running.
std::unique_ptr<QProcess> Caida::Iniciar(const QString& funcion, const QString& carpeta, const Parametros& parametros) {
    auto hija = std::make_unique<QProcess>();
    hija->setProcessEnvironment(EntornoHija(carpeta, parametros, {}));
    hija->setProcessChannelMode(QProcess::MergedChannels);
    hija->start(QCoreApplication::applicationFilePath(), {funcion});
    return hija;
}

Caida::Barrido::Barrido(const QString& que) {
    // Leaves m_paso at 1, which is what marks the full sweep.
    if (qEnvironmentVariableIntValue("VELQAPOS_BARRIDO_COMPLETO") == 1) return;
    m_paso = kPaso;
    bool elegido = false;
    const int desde = qEnvironmentVariableIntValue("VELQAPOS_BARRIDO_DESDE", &elegido);
    // Brings any chosen number into 0 to kPaso - 1, negatives included: -1 gives (-1 + 3) % 3 = 2.
    m_desde = elegido ? ((desde % kPaso) + kPaso) % kPaso : int(QRandomGenerator::global()->bounded(kPaso));
    qInfo(
        "%s: muestra de las escrituras 1 a %d y una de cada %d desde la %d (VELQAPOS_BARRIDO_DESDE=%d la repite; "
        "VELQAPOS_BARRIDO_COMPLETO=1 las recorre todas)",
        qPrintable(que), kPrimeras, kPaso, kPrimeras + 1 + m_desde, m_desde);
}

// With m_desde = 1 the sample runs 1 to 6, then 8, 11, 14: after 6 it jumps to primera = 6 + 1 + 1
// = 8, and from 8 the division gives 0, so 8 + 3 = 11. An n between two points goes on to the next
// one.
int Caida::Barrido::Siguiente(int n) const {
    if (m_paso == 1 || n < kPrimeras) return n + 1;
    // The points after the first ones: kPrimeras + 1 + m_desde + k * m_paso.
    const int primera = kPrimeras + 1 + m_desde;
    if (n < primera) return primera;
    return primera + ((n - primera) / m_paso + 1) * m_paso;
}

bool Caida::Recorrer(const QString& funcion, const std::function<void(int)>& preparar,
                     const std::function<void(int, Fin)>& comprobar, const Parametros& parametros, int* muertes,
                     int maximo) {
    if (muertes) *muertes = 0;
    const Barrido barrido(funcion);
    for (int n = 1; n <= maximo; n = barrido.Siguiente(n)) {
        if (preparar) {
            preparar(n);
            // A failed QVERIFY returns only from the callback it stands in, so the failure has to
            // be asked for here.
            if (QTest::currentTestFailed()) return false;
        }
        Fin fin = Fin::Muerta;
        int escrituras = -1;
        if (!Correr(funcion, {{"VELQAPOS_FALLO_TRAS_ESCRITURA", QString::number(n)}}, QString("escritura %1").arg(n),
                    &fin, parametros, nullptr, &escrituras))
            return false;
        if (comprobar) {
            comprobar(n, fin);
            if (QTest::currentTestFailed()) {
                qWarning("Tras la escritura %d de %s", n, qPrintable(funcion));
                return false;
            }
        }
        // The child's own count fills what a sample jumps over: killed at 8 and finished at 11
        // after 9 writes, *muertes rises from 8 to 9. An unknown count (-1) leaves the last kill
        // in place.
        if (fin == Fin::Terminada) {
            // Each of its writes is a place the sweep may kill it at.
            if (muertes && escrituras >= *muertes) *muertes = escrituras;
            return true;
        }
        if (muertes) *muertes = n;
    }
    // Reached when n passes `maximo` with each child so far killed; an operation that does not end
    // is a failure, not a pass.
    QTest::qFail(qPrintable(QString("%1 no terminó en %2 escrituras").arg(funcion).arg(maximo)), __FILE__, __LINE__);
    return false;
}

bool Caida::EsHija() { return qEnvironmentVariable(kHija) == "1"; }

void Caida::SinReabrir(bool bSin) { g_sinReabrir = bSin; }

void Caida::Matar() {
    const QByteArray aviso = kAviso + "\n";
    // Written straight to descriptor 2, since SIGKILL gives no chance to flush a buffer or run
    // exit handlers.
    [[maybe_unused]] const ssize_t escrito = ::write(2, aviso.constData(), size_t(aviso.size()));
    ::kill(::getpid(), SIGKILL);
    // Keeps the promise of [[noreturn]] should the signal not have taken effect yet.
    for (;;) ::pause();
}

QString Caida::Parametro(const QString& nombre) { return qEnvironmentVariable(qPrintable(kPrefijoParametro + nombre)); }

// The power-cut layer, when the parent asked for one, is set before the
// station's database is opened.
Caida::EstacionHija::EstacionHija(bool bAbrir)
    : EstacionPrueba((CorteLuz::Instalar(), qEnvironmentVariable(kCarpeta)), bAbrir) {
    // Being static, the exit report is registered once per process, however many stations the
    // child opens.
    static const bool informar = [] { return std::atexit(InformarEscrituras) == 0; }();
    Q_UNUSED(informar);
    sConnectStringLogistica = qEnvironmentVariable(kLogistica);
    sConnectStringCliente = qEnvironmentVariable(kCliente);
}
