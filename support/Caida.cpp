#include "Caida.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/Globales.h"

namespace {
const char kHija[] = "VELQAPOS_CAIDA_HIJA";
const char kCarpeta[] = "VELQAPOS_CAIDA_CARPETA";
const char kLogistica[] = "VELQAPOS_CAIDA_LOGISTICA";
const char kCliente[] = "VELQAPOS_CAIDA_CLIENTE";
const QString kPrefijoParametro = QStringLiteral("VELQAPOS_CAIDA_P_");
const QByteArray kAviso = "VELQAPOS_FALLO_TRAS_ESCRITURA alcanzado";

void CerrarConexiones() {
    objDBAdmin.CerrarBD(cnnLocal);
    objDBAdmin.CerrarBD(cnnLogistica);
    objDBAdmin.CerrarBD(cnnCliente);
    bConectadoCliente = false;
}
}  // namespace

bool Caida::Ejecutar(const QString& funcion, int n, Fin* fin, const Parametros& parametros) {
    const QString carpeta = QFileInfo(sRutaBDLocal).absolutePath();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(kHija, "1");
    entorno.insert(kCarpeta, carpeta);
    entorno.insert(kLogistica, sConnectStringLogistica);
    entorno.insert(kCliente, sConnectStringCliente);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        entorno.insert(kPrefijoParametro + it.key(), it.value());
    if (n > 0) entorno.insert("VELQAPOS_FALLO_TRAS_ESCRITURA", QString::number(n));
    else entorno.remove("VELQAPOS_FALLO_TRAS_ESCRITURA");

    // The child finds the databases as a restarted station would: nothing of
    // the parent's is open meanwhile.
    CerrarConexiones();
    QProcess hija;
    hija.setProcessEnvironment(entorno);
    hija.start(QCoreApplication::applicationFilePath(), {funcion});
    const bool acabo = hija.waitForStarted(10000) && hija.waitForFinished(60000);
    if (!acabo) hija.kill(), hija.waitForFinished(5000);
    const QByteArray salida = hija.readAllStandardOutput() + hija.readAllStandardError();
    if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)))
        QTest::qFail("No se pudo reabrir la base local tras el proceso hijo", __FILE__, __LINE__);

    if (qEnvironmentVariableIsSet("VELQAPOS_CAIDA_SALIDA"))
        qInfo("---- %s, escritura %d:\n%s", qPrintable(funcion), n, salida.constData());
    auto fallar = [&](const char* que) {
        const QString texto =
            QString("%1 (%2, escritura %3):\n%4").arg(que, funcion).arg(n).arg(QString::fromLocal8Bit(salida));
        QTest::qFail(qPrintable(texto), __FILE__, __LINE__);
        return false;
    };
    if (!acabo) return fallar("El proceso hijo no terminó");
    if (hija.exitStatus() == QProcess::CrashExit) {
        if (!salida.contains(kAviso)) return fallar("El proceso hijo cayó por sí solo");
        if (fin) *fin = Fin::Muerta;
        return true;
    }
    if (hija.exitCode() != 0 || salida.contains("SKIP   :")) return fallar("El proceso hijo no completó la operación");
    if (fin) *fin = Fin::Terminada;
    return true;
}

bool Caida::Recorrer(const QString& funcion, const std::function<void(int)>& preparar,
                     const std::function<void(int, Fin)>& comprobar, const Parametros& parametros, int* muertes,
                     int maximo) {
    if (muertes) *muertes = 0;
    for (int n = 1; n <= maximo; ++n) {
        if (preparar) {
            preparar(n);
            if (QTest::currentTestFailed()) return false;
        }
        Fin fin = Fin::Muerta;
        if (!Ejecutar(funcion, n, &fin, parametros)) return false;
        if (comprobar) {
            comprobar(n, fin);
            if (QTest::currentTestFailed()) {
                qWarning("Tras la escritura %d de %s", n, qPrintable(funcion));
                return false;
            }
        }
        if (fin == Fin::Terminada) return true;
        if (muertes) ++*muertes;
    }
    QTest::qFail(qPrintable(QString("%1 no terminó en %2 escrituras").arg(funcion).arg(maximo)), __FILE__, __LINE__);
    return false;
}

bool Caida::EsHija() { return qEnvironmentVariable(kHija) == "1"; }

QString Caida::Parametro(const QString& nombre) { return qEnvironmentVariable(qPrintable(kPrefijoParametro + nombre)); }

Caida::EstacionHija::EstacionHija() : EstacionPrueba(qEnvironmentVariable(kCarpeta)) {
    sConnectStringLogistica = qEnvironmentVariable(kLogistica);
    sConnectStringCliente = qEnvironmentVariable(kCliente);
}
