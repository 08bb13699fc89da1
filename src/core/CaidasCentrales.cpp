// Outages of the central databases (the head office's and the customer
// database) and the connections to them kept between uses: one keeper of
// whether each server answers, whether its outage was told, and when to
// try it again.
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include "core/AvisosDebidos.h"
#include "core/BaseDatos.h"
#include "core/BaseDatosInterno.h"
#include "core/Entorno.h"
#include "core/NativoPg.h"

using namespace BaseDatosInterno;

// ---- outages of the central databases ---------------------------------------

const char* const kVueltaCentral = "Se restableció la conexión con la BD de Logistica.";
const char* const kVueltaClientes = "Se restableció la conexión con la Base de Datos Cliente.";

namespace {
// The engine's name as TXK.cfg writes it (empty for none).
QString NombreMotor(Motor motor) {
    switch (motor) {
    case Motor::SQLite: return QStringLiteral("SQLITE");
    case Motor::PostgreSQL: return QStringLiteral("POSTGRESQL");
    case Motor::Ninguno: break;
    }
    return QString();
}

// The engine a connection string names.
Motor MotorDeCadena(const QString& sConnectString) {
    const QString driver = PartesCadena(sConnectString).value("driver").toUpper();
    if (driver == "QSQLITE") return Motor::SQLite;
    if (driver == "QPSQL") return Motor::PostgreSQL;
    return Motor::Ninguno;
}
}  // namespace

QString TextoSinConexionCentral(Motor motor) {
    const QString nombre = NombreMotor(motor);
    return QString::fromUtf8("No se pudo conectar a la BD de Logistica") + (nombre.isEmpty() ? "" : " en " + nombre) +
           ". ";
}

QString TextoSinConexionCentral() { return TextoSinConexionCentral(MotorDeCadena(sConnectStringLogistica)); }

namespace {

EstadoServidor g_servidores[2];
constexpr int kPausaReintento = 5000;
int g_pausaReintento = kPausaReintento;
std::function<void()> g_alCambiarServidores;

void AvisarCambio() {
    if (g_alCambiarServidores) g_alCambiarServidores();
}

// What is kept while the head office is away, as its outage's notice says.
const char* const kLoGrabadoQueda =
    "Lo que se grabe en la caja queda guardado en ella y se enviará a la central cuando vuelva a responder.";
// The customer database's own notice (operations kept at the station).
const char* const kSinConexionClientes =
    "No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se guardaran temporalmente hasta que se "
    "restablesca la conexión.";

BaseConexion BaseDe(const EstadoServidor& e) {
    return &e == &g_servidores[0] ? BaseConexion::Central : BaseConexion::Clientes;
}

// The keys the outage's start and end are owed under (AvisosDebidos): each
// owed once, and worded anew or taken back until it is shown.
QString ClaveInicio(const EstadoServidor& e) {
    return BaseDe(e) == BaseConexion::Central ? QStringLiteral("central:caida") : QStringLiteral("clientes:caida");
}
QString ClaveVuelta(const EstadoServidor& e) {
    return BaseDe(e) == BaseConexion::Central ? QStringLiteral("central:vuelta") : QStringLiteral("clientes:vuelta");
}
// The customer database's notices have no icon, as its offline notice.
Icono IconoDe(BaseConexion base) { return base == BaseConexion::Clientes ? Icono::Ninguno : Icono::Informacion; }

// The server answered: an outage ends, or a connection lost under a
// statement is open again. Its end is owed when its start was told (or
// owed), a lost connection's when its loss was.
void Respondio(EstadoServidor& e) {
    e.claveFallida.clear();
    bool bVuelta = e.bPerdidaAvisada;
    e.bPerdidaAvisada = false;
    if (e.bCaido) {
        e.bCaido = false;
        bVuelta = e.bAvisado;
        e.bAvisado = false;
        AvisarCambio();
    }
    if (bVuelta)
        AvisosDebidos::Deber(ClaveVuelta(e), Icono::Informacion,
                             QString::fromUtf8(BaseDe(e) == BaseConexion::Central ? kVueltaCentral : kVueltaClientes));
}

// It did not: an outage starts (told already when a lost connection was, or
// when the end of the one before was not shown yet: for the cashier that
// one goes on, and its end is owed no more).
void NoRespondio(EstadoServidor& e, const QString& clave, const QString& error, const QString& aviso) {
    e.claveFallida = clave;
    e.desdeFallo.start();
    e.error = error;
    e.aviso = aviso;
    const bool bSigue = AvisosDebidos::Retirar(ClaveVuelta(e));
    if (e.bCaido) return;
    e.bCaido = true;
    e.desde = Ahora();
    e.bAvisado = e.bPerdidaAvisada || bSigue;
    AvisarCambio();
}

// The keeper's own words for an outage's start: the server away and why
// (`aviso`, the failed attempt's; empty: its connection lost under a
// statement), and what the station keeps meanwhile.
QString TextoInicio(BaseConexion base, const QString& aviso) {
    if (base == BaseConexion::Clientes) return QString::fromUtf8(kSinConexionClientes);
    const QString causa = !aviso.isEmpty() ? aviso
                                           : TextoSinConexionCentral() + "\n" +
                                                 QString::fromUtf8(
                                                     "Se perdió la conexión con la central (la red o su servidor). "
                                                     "Si no vuelve a responder en unos minutos, avise al encargado de "
                                                     "sistemas.");
    return causa + " " + QString::fromUtf8(kLoGrabadoQueda);
}

// The start of this outage is owed to the cashier, in `texto` (the keeper's
// own words when empty), and counts as told from now on.
void DeberInicio(EstadoServidor& e, const QString& texto = QString()) {
    e.bAvisado = true;
    AvisosDebidos::Deber(ClaveInicio(e), IconoDe(BaseDe(e)),
                         !texto.isEmpty() ? texto : TextoInicio(BaseDe(e), e.aviso));
}

}  // namespace

EstadoServidor* BaseDatosInterno::Estado(BaseConexion base) {
    if (base == BaseConexion::Central) return &g_servidores[0];
    if (base == BaseConexion::Clientes) return &g_servidores[1];
    return nullptr;
}

void BaseDatosInterno::CaidaContada(EstadoServidor& e) {
    if (e.bCaido) e.bAvisado = true;
    else e.bPerdidaAvisada = true;
}

void BaseDatosInterno::DeberPerdida(EstadoServidor& e, const QString& sTexto) {
    AvisosDebidos::Deber(ClaveInicio(e), Icono::Informacion, sTexto);
}

bool ServidorCaido(BaseConexion base, QDateTime* desde) {
    const EstadoServidor* e = Estado(base);
    if (desde) *desde = e && e->bCaido ? e->desde : QDateTime();
    return e && e->bCaido;
}

bool CaidaYaAvisada(BaseConexion base) {
    const EstadoServidor* e = Estado(base);
    return e && e->bCaido && e->bAvisado;
}

void CaidaAvisada(BaseConexion base) {
    EstadoServidor* e = Estado(base);
    if (!e) return;
    // Not known down yet (a step met it before any attempt to open it
    // again): the outage that follows starts told.
    CaidaContada(*e);
    // Told by the step in its own words: the keeper's is owed no more.
    AvisosDebidos::Retirar(ClaveInicio(*e));
}

bool AvisarCaida(BaseConexion base, const QString& texto) {
    EstadoServidor* e = Estado(base);
    if (!e) return false;
    // Owed but not shown yet: the step's words take the keeper's place.
    if (AvisosDebidos::Debido(ClaveInicio(*e))) {
        if (!texto.isEmpty()) AvisosDebidos::Deber(ClaveInicio(*e), IconoDe(base), texto);
        return true;
    }
    if (CaidaYaAvisada(base)) return false;
    if (e->bCaido) {
        DeberInicio(*e, texto);
        return true;
    }
    // Met under a statement before the keeper knew it down: owed as the
    // step's notice, and the outage that follows starts told.
    CaidaContada(*e);
    AvisosDebidos::Deber(ClaveInicio(*e), IconoDe(base), texto.isEmpty() ? TextoInicio(base, QString()) : texto);
    return true;
}

QString ReclamarCaida(BaseConexion base) {
    EstadoServidor* e = Estado(base);
    if (!e) return QString();
    // Told already (shown, not merely owed): the step's notice only recalls
    // it, never repeats the outage's words.
    if ((e->bCaido ? e->bAvisado : e->bPerdidaAvisada) && !AvisosDebidos::Debido(ClaveInicio(*e)))
        return base == BaseConexion::Central ? QString::fromUtf8("La central sigue sin responder.")
                                             : QString::fromUtf8("La base de datos de clientes sigue sin responder.");
    const QString aviso = e->bCaido && !e->aviso.isEmpty() ? e->aviso : objDBAdmin.UltimoAviso();
    CaidaAvisada(base);
    return aviso;
}

void AlCambiarServidores(std::function<void()> aviso) { g_alCambiarServidores = std::move(aviso); }

void OlvidarServidores() {
    const bool bCambia = g_servidores[0].bCaido || g_servidores[1].bCaido;
    AvisosDebidos::Olvidar();
    for (EstadoServidor& e : g_servidores) e = EstadoServidor();
    g_pausaReintento = kPausaReintento;
    if (bCambia) AvisarCambio();
}

int PausaReintento() { return g_pausaReintento; }
void UsarPausaReintento(int milisegundos) { g_pausaReintento = milisegundos; }

namespace {
int g_pasosPedidos = 0;  // the steps asked for under way, one inside another
}  // namespace

PasoPedido::PasoPedido() {
    // A new step: it has tried no server yet.
    if (g_pasosPedidos++ == 0)
        for (EstadoServidor& e : g_servidores) e.bIntentadoEnPaso = false;
}

PasoPedido::~PasoPedido() { --g_pasosPedidos; }

namespace {
// A kept connection is still usable: open, and the server answers on it (a
// server that was restarted, or a network that dropped the link, leaves an
// open connection that fails at the first statement). A PostgreSQL server
// that has said nothing on it since its last answer, nor closed it (as a
// restart or a stop does), is not asked again.
bool Responde(const Conexion& cnn) {
    if (!cnn.Abierta()) return false;
    if (NativoPg::SinNovedades(cnn.db())) return true;
    QSqlQuery q(cnn.db());
    return q.exec(QStringLiteral("SELECT 1"));
}

// The customer connection kept between uses, and the string it was opened with.
Conexion g_clienteMantenida;
QString g_cadenaCliente;
}  // namespace

bool clsDBAdmin::AbrirMantenida(Conexion& Cnn, BaseConexion base, const QString& sConnectString, const QString& sClave,
                                bool flagMensaje) {
    CerrarBD(Cnn);
    EstadoServidor& e = *Estado(base);
    // A step someone asked for tries the server itself, once; the pause
    // spares the uses nobody asked for.
    const bool bPedido = g_pasosPedidos > 0 && !e.bIntentadoEnPaso;
    // Not tried again yet: the failure that keeps it closed stays the last
    // one, owed now when this outage was not told yet.
    if (!bPedido && e.bCaido && e.claveFallida == sClave && e.desdeFallo.isValid() &&
        e.desdeFallo.elapsed() < g_pausaReintento) {
        m_ultimoError = e.error;
        m_ultimoAviso = e.aviso;
        m_reintentable = false;
        m_ocupada = false;
        m_basePerdida = BaseConexion::Otra;
        if (flagMensaje && !e.bAvisado) DeberInicio(e);
        return false;
    }
    if (g_pasosPedidos > 0) e.bIntentadoEnPaso = true;
    // Told already: this outage, or the connection lost that starts it.
    const bool bAvisar = flagMensaje && !(e.bCaido ? e.bAvisado : e.bPerdidaAvisada);
    // The outage's start is the keeper's to tell, never a step's failure
    // held with its own (a step that could not do its work for it says so
    // with ReclamarCaida).
    if (AbrirBD(Cnn, sConnectString, false)) {
        Respondio(e);
        return true;
    }
    NoRespondio(e, sClave, m_ultimoError, m_ultimoAviso);
    if (bAvisar) DeberInicio(e);
    return false;
}

Conexion* CentralMantenida(bool flagMensaje) {
    Conexion& cnn = cnnLogistica;
    static QString sCadena;
    EstadoServidor& estado = *Estado(BaseConexion::Central);
    // A relative database file is the station folder's: the folder is part
    // of what the connection was opened for.
    const QString sClave = sConnectStringLogistica + "|" + CarpetaEstacion();
    bool bAbierta = false;
    if (cnn.Abierta() && sCadena == sClave) {
        // Whether the server still answers, and a PostgreSQL session kept on
        // the station's clock: one round trip, unless the session is on it
        // and the server has said nothing since its last answer.
        bAbierta =
            cnn.motor() == Motor::PostgreSQL ? SesionAlDia(cnn.db()) || AjustarZonaHoraria(cnn.db()) : Responde(cnn);
        if (bAbierta) Respondio(estado);
    }
    if (!bAbierta) {
        sCadena.clear();
        if (!objDBAdmin.AbrirMantenida(cnn, BaseConexion::Central, sConnectStringLogistica, sClave, flagMensaje))
            return nullptr;
        sCadena = sClave;
    }
    return &cnn;
}

QString PlantillaConexionCentral(const QString& motor) {
    const QString m = motor.trimmed().toUpper();
    const QString driver = (m == "POSTGRESQL" || m == "POSTGRES" || m == "PGSQL") ? "QPSQL" : "QSQLITE";
    return "Driver=" + driver + ";User ID=$;Password=$;Initial Catalog=$;Data Source=$";
}

Conexion* ClienteMantenida(bool avisar) {
    EstadoServidor& estado = *Estado(BaseConexion::Clientes);
    if (!g_cadenaCliente.isEmpty() && g_cadenaCliente == sConnectStringCliente && Responde(g_clienteMantenida)) {
        Respondio(estado);
    } else {
        g_cadenaCliente.clear();
        // The connection held before is released.
        if (objDBAdmin.AbrirMantenida(g_clienteMantenida, BaseConexion::Clientes, sConnectStringCliente,
                                      sConnectStringCliente, false))
            g_cadenaCliente = sConnectStringCliente;
    }
    // cnnCliente names the kept connection (a failed one too, whose error the
    // callers' statements then report, as they always did).
    if (cnnCliente.Nombre() != g_clienteMantenida.Nombre()) objDBAdmin.CerrarBD(cnnCliente);
    cnnCliente = g_clienteMantenida;
    if (!g_cadenaCliente.isEmpty()) {
        bConectadoCliente = true;
        bModoFueraLinea = false;
        return &g_clienteMantenida;
    }
    bConectadoCliente = false;
    bModoFueraLinea = true;
    // Owed once per outage.
    if (avisar && !estado.bAvisado) DeberInicio(estado);
    return nullptr;
}

void ConectarBDCliente(bool avisar) { ClienteMantenida(avisar); }

void SoltarBDCliente() {
    // A connection of cnnCliente's own (opened by other means) is closed as before.
    if (!cnnCliente.Nombre().isEmpty() && cnnCliente.Nombre() != g_clienteMantenida.Nombre())
        objDBAdmin.CerrarBD(cnnCliente);
    cnnCliente = Conexion();
    bConectadoCliente = false;
}

void CerrarBDCliente() {
    SoltarBDCliente();
    objDBAdmin.CerrarBD(g_clienteMantenida);
    g_cadenaCliente.clear();
}
