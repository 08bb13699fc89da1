#include "core/Inicio.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

#include "core/ArchivoIni.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Pantallas.h"
#include "core/Utilidades.h"
#include "core/cfgAdmin.h"
#include "core/frmPassword.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "loyalty/ServicioPuntos.h"
#include "masters/RecuperacionNumeracion.h"
#include "sync/Sincronizacion.h"

bool bProgramaTerminado = false;
int nCodigoSalida = 0;

namespace {

const char* const kArchivoBD = "VelqaPos.db";
const char* const kArchivoCandado = "velqapos.lock";

// The lock that marks this copy of the program as the running one; held
// until the program ends.
std::unique_ptr<QLockFile>& Candado() {
    static std::unique_ptr<QLockFile> c;
    return c;
}

bool g_enBucle = false;  // Main's event loop is running

// Keeps the application from quitting while the start-up's windows come and
// go with no other window shown.
class SinSalidaAutomatica {
public:
    SinSalidaAutomatica() : m_antes(QApplication::quitOnLastWindowClosed()) {
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~SinSalidaAutomatica() { QApplication::setQuitOnLastWindowClosed(m_antes); }

private:
    bool m_antes;
};

// Step 1: only one copy of the program runs on the computer. False with the
// message to show: another copy holds the lock, or the lock file cannot be
// made at all (a work folder that cannot be written is no second copy).
bool EsCopiaUnica(QString* mensaje) {
    if (Candado() && Candado()->isLocked()) return true;  // this very process
    auto candado = std::make_unique<QLockFile>(RutaEn(CarpetaTrabajo(), kArchivoCandado));
    candado->setStaleLockTime(0);  // only a lock whose process is gone is stale
    if (!candado->tryLock(0)) {
        *mensaje = candado->error() == QLockFile::LockFailedError
                       ? QString::fromUtf8("La aplicación ya se encuentra en uso")
                       : QString::fromUtf8("No se puede escribir en la carpeta de trabajo ") +
                             QDir::toNativeSeparators(CarpetaTrabajo()) +
                             QString::fromUtf8(": revise que exista y que el usuario pueda escribir en ella.");
        return false;
    }
    Candado() = std::move(candado);
    return true;
}

// The local database is readable and writable: a corrupt or truncated file,
// or a station folder where SQLite cannot write its journal, is found here
// rather than by the first statement of the start-up. The probe's write is
// rolled back.
bool ProbarBaseLocal(QString* error) {
    QSqlQuery q(cnnLocal.db());
    if (!q.exec("SELECT COUNT(*) FROM sqlite_master") || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    q.finish();
    if (!cnnLocal.db().transaction()) {
        *error = cnnLocal.db().lastError().text();
        return false;
    }
    const bool escrito = q.exec("CREATE TABLE velqapos_prueba_escritura (x INTEGER)");
    if (!escrito) *error = q.lastError().text();
    q.finish();
    cnnLocal.db().rollback();
    return escrito;
}

QString MensajeBaseLocal(const QString& detalle) {
    return QString::fromUtf8("La base de datos local ") + QDir::toNativeSeparators(sRutaBDLocal) +
           QString::fromUtf8(" no se puede abrir: ") + detalle;
}

void SoltarCandado() { Candado().reset(); }

}  // namespace

void TerminarPrograma(int codigo) {
    bProgramaTerminado = true;
    nCodigoSalida = codigo;
    if (g_enBucle) QCoreApplication::exit(codigo);
}

void InicializarVariables() {
    sArchivoConfig = RutaEn(CarpetaEstacion(), "TXK.cfg");
    bConectadoCliente = false;
    bModoFueraLinea = false;
}

void LeerIGV() {
    Conexion cnn;
    if (!objDBAdmin.AbrirBD(cnn, sConnectStringLogistica, true)) return;
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(cnn, Sentencia("SELECT nmonto1 FROM parametro WHERE cCodParam = 'IGV'"), rs)) {
        // No row, or a row without amount, reads as 0.
        const double porcentaje = rs.Eof() ? 0 : rs["nmonto1"].toDouble();
        nIGV = porcentaje / 100;
        GrabarConfig("PARAMETROS", "nIGV", sArchivoConfig, QString::number(nIGV));
    }
    objDBAdmin.CerrarBD(cnn);
}

void SincronizarPuntosInicio() {
    ConectarBDCliente(true);
    if (!bConectadoCliente) return;
    SincronizarPuntos();
    objDBAdmin.CerrarBD(cnnCliente);
    bConectadoCliente = false;
}

bool RepararEstadoCierre(QString* error) {
    int estado = 6;  // unreadable, missing or Null: treated as finished
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT iCierreCaja FROM CONFIGURACION"), rs) &&
        !rs.Eof() && !rs["iCierreCaja"].isNull()) {
        bool ok = false;
        estado = ValidaNulo(rs["iCierreCaja"]).toInt(&ok);
        if (!ok) {
            if (error) *error = "No coinciden los tipos";
            return false;
        }
    }
    if (estado != 6) return true;
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET iCierreCaja = 0"))) {
        if (error) *error = objDBAdmin.UltimoError();
        return false;
    }
    return true;
}

bool ValidarFechaSistema() {
    bool resultado = true;
    const QDate hoy = Hoy();
    Conexion cnn;
    if (!objDBAdmin.AbrirBD(cnn, sConnectStringLogistica, false)) {
        objDBAdmin.CerrarBD(cnn);
        return true;  // the guard only works while the head office is reachable
    }
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT 1 AS Orden, MAX(dOperFech) AS FechaMaximaOperacion FROM Operacion "
                      "UNION SELECT 2 AS Orden, MAX(dOperFech) AS FechaMaximaOperacionPar FROM OperacionParalela "
                      "ORDER BY Orden"),
            rs)) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant valor = rs["FechaMaximaOperacion"];
            if (ValidaNulo(valor).isEmpty()) continue;
            const QDateTime fecha = LeerFechaBD(valor);
            // Calendar days only: a later clock time today still passes.
            if (fecha.isValid() && hoy < fecha.date()) resultado = false;
        }
    }
    objDBAdmin.CerrarBD(cnn);
    return resultado;
}

bool EjecutarInicio() {
    SinSalidaAutomatica sinSalida;

    // 1. One copy only (the lock lives in the work folder, created first).
    if (!CrearCarpetaTrabajo()) {
        MsgBox("No se pudo crear la carpeta de trabajo " + CarpetaTrabajo(), Icono::Critico);
        return false;
    }
    QString mensaje;
    if (!EsCopiaUnica(&mensaje)) {
        MsgBox(mensaje, Icono::Informacion);
        return false;
    }

    // 2-5. The local database.
    sRutaBDLocal = RutaEn(CarpetaEstacion(), kArchivoBD);
    if (!ExisteArchivo(sRutaBDLocal,
                       QString("Base de Datos %1 no existe en la ruta de la aplicación").arg(kArchivoBD), true))
        return false;
    // Told in Spanish first, the driver's own text after it.
    QString error;
    if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal), false)) {
        MsgBox(MensajeBaseLocal(objDBAdmin.UltimoError()), Icono::Critico);
        return false;
    }
    if (!ProbarBaseLocal(&error) ||
        !Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error)) {  // an older station gains new tables
        objDBAdmin.CerrarBD(cnnLocal);
        MsgBox(MensajeBaseLocal(error), Icono::Critico);
        return false;
    }

    // 6. Configuration, IGV rate, pending loyalty data.
    InicializarVariables();
    const ArchivoIni::Retencion unaLectura(sArchivoConfig);  // the file is read once
    if (!LeerConfiguracion()) return false;
    GrabarConfiguracion();
    LeerIGV();
    SincronizarPuntosInicio();

    // 7-8. Closing state and numbering; a failure here stops the start-up.
    if (!RepararEstadoCierre(&error) || !ReconciliarNumeracionOperacion(&error) ||
        !ReconciliarNumeracionParalela(&error)) {
        MsgBox(error, Icono::Informacion);
        return false;
    }
    LeerImpresoras();

    // 9. Printer serials.
    sNroSerieImpresora1 = ObtenerSerieImpresora(1);
    sNroSerieImpresora2 = ObtenerSerieImpresora(2);
    // Advance-sale documents left half way by the previous run.
    CompletarPendientesVentaFutura();

    // 10. Synchronisation with master data.
    sIdZ1.clear();
    bSincronizarMaestros = true;
    bOmitirZ1Servidor = false;
    SincronizarDatos(false);

    // 11. Splash, then the sign-in form, which drives the program from here.
    Pantallas::Abrir("frmSplash", nullptr);
    QCoreApplication::processEvents();
    frmPassword::Instancia()->show();
    QCoreApplication::processEvents();
    return true;
}

int Main(QApplication& app) {
    static bool pantallasRegistradas = false;
    if (!pantallasRegistradas) {
        Pantallas::RegistrarTodas();
        VentanasAnchasComoSuTitulo();
        pantallasRegistradas = true;
    }
    if (g_enBucle) {
        // Run again from the running program (shift change).
        if (EjecutarInicio()) return 0;
        TerminarPrograma(1);
        return 1;
    }
    bProgramaTerminado = false;
    nCodigoSalida = 0;
    if (!EjecutarInicio()) {
        SoltarCandado();
        return 1;
    }
    if (bProgramaTerminado) {
        // The sign-in form was already closed without a user (a key typed
        // during the splash).
        SoltarCandado();
        return nCodigoSalida;
    }
    g_enBucle = true;
    const int codigo = app.exec();
    g_enBucle = false;
    objDBAdmin.CerrarBD(cnnLocal);
    SoltarCandado();
    return codigo;
}
