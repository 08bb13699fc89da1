// The database object's notices: a failure held for the step that tells it
// (AvisosBDRetenidos), owed to the cashier when no step holds it, or, where
// the station's own file cannot go on, the one box before the station
// stops (see BaseDatos.h).
#include <QList>
#include <QString>

#include "core/AvisosDebidos.h"
#include "core/BaseDatos.h"
#include "core/BaseDatosInterno.h"
#include "core/Entorno.h"
#include "core/FinPrograma.h"
#include "core/Grabacion.h"
#include "core/NativoSqlite.h"
#include "core/RegistroErrores.h"
#include "core/VerificacionBase.h"

using namespace BaseDatosInterno;

void clsDBAdmin::DetenerPorDanio(const Conexion& Cnn) {
    m_baseLocalDanada = true;
    Detener(Cnn,
            QString::fromUtf8("La base de datos local (VelqaPos.db) está dañada: la caja se detiene y no grabará nada "
                              "más en ella. Restáurela "
                              "desde una copia de seguridad o avise al encargado de sistemas (el detalle "
                              "quedó en el archivo ") +
                ArchivoLog() + ").",
            QString::fromUtf8("La base de datos local está dañada: la caja se detiene sin grabar nada más en ella."));
}

void clsDBAdmin::DetenerPorIncierta(const Conexion& Cnn) {
    m_incierta = true;
    m_inciertaLocal = Cnn.EsLocal();
    // The note for the next start, beside the file, before anything else
    // can fail.
    GrabacionIncierta::Anotar();
    Detener(Cnn, GrabacionIncierta::Aviso(ArchivoLog(), Cnn.Base()),
            "El disco no confirmó una grabación de " + NombreBase(Cnn.Base()) +
                QString::fromUtf8(": la caja se detiene sin grabar nada más; al iniciarla se sabrá si quedó grabada."));
}

void clsDBAdmin::Detener(const Conexion& Cnn, const QString& aviso, const QString& sRegistro) {
    // Nothing more is written to the file: the transaction under way is
    // dropped with the connection (the write-ahead log, if any, left as it
    // is rather than copied into the file, so the next start finds all the
    // disk kept), the station tells why it stops, once, and ends; whatever
    // fails meanwhile is not told again. A central file's stop closes the
    // station's own database too: nothing of the recording under way is
    // undone or finished here, the next start does it.
    const QString archivo = Cnn.db().databaseName();
    NativoSqlite::SinCopiaAlCerrar(Cnn.db());
    m_avisoDetenida = aviso;
    m_ultimoAviso = m_avisoDetenida;
    RegistrarError(sRegistro);
    m_verificada.clear();
    const bool bLocal = Cnn.EsLocal();
    Conexion copia = Cnn;
    CerrarBD(copia);
    if (bLocal) VerificacionBase::Olvidar(archivo);
    else CerrarBD(cnnLocal);
    // The one box of the database object: the station stops here, in the
    // middle of whatever step met it, and says nothing more (no form's
    // notice after it could be true: what it was doing is settled at the
    // next start), so nothing is left owed for a form to show.
    AvisosDebidos::Olvidar();
    MsgBox(m_avisoDetenida, Icono::Critico);
    Entorno::Silenciar();
    TerminarPrograma(1);
}

QString clsDBAdmin::AnotarFallo(const Conexion& Cnn, const QSqlError& error, const QString& sql, bool escritura) {
    Anotar(Cnn, error, sql, escritura);
    const QList<AvisosBDRetenidos*> retenedores = Retenedores();
    for (AvisosBDRetenidos* r : retenedores)
        if (r->m_aviso.isEmpty()) r->m_aviso = m_ultimoAviso;
    // Held, it is told with the step's message, as Avisar's are.
    if (EstadoServidor* e = Estado(m_basePerdida); e && !retenedores.isEmpty()) CaidaContada(*e);
    return m_ultimoAviso;
}

void clsDBAdmin::AvisarFallo(const Conexion& Cnn, const QSqlError& error, const QString& sql, bool escritura) {
    AnotarFallo(Cnn, error, sql, escritura);
    if (m_retenidos.isEmpty()) Avisar(true);
}

void clsDBAdmin::Avisar(bool mostrar) {
    if (!mostrar) return;
    EstadoServidor* e = Estado(m_basePerdida);
    // A connection lost again before its server was asked again (more
    // statements of the step on it): the cashier was told already.
    const bool bYaAvisada = e && (e->bCaido ? e->bAvisado : e->bPerdidaAvisada);
    if (e) CaidaContada(*e);
    // No step holds it: owed to the cashier, shown by the window that made
    // the call once its step is over.
    if (m_retenidos.isEmpty()) {
        if (bYaAvisada) return;
        if (e) DeberPerdida(*e, m_ultimoAviso);
        else AvisosDebidos::Deber(Icono::Informacion, m_ultimoAviso);
        return;
    }
    for (AvisosBDRetenidos* r : Retenedores())
        if (r->m_aviso.isEmpty()) r->m_aviso = m_ultimoAviso;
}

QList<AvisosBDRetenidos*> clsDBAdmin::Retenedores() const {
    for (qsizetype i = m_retenidos.size() - 1; i >= 0; --i)
        if (m_retenidos[i]->m_soloEste) return m_retenidos.mid(i);
    return m_retenidos;
}

AvisosBDRetenidos::AvisosBDRetenidos(bool bSoloEste) : m_soloEste(bSoloEste) { objDBAdmin.m_retenidos.append(this); }
AvisosBDRetenidos::~AvisosBDRetenidos() { objDBAdmin.m_retenidos.removeOne(this); }

bool AvisosBDRetenidos::Rodeado() const {
    const qsizetype i = objDBAdmin.m_retenidos.indexOf(this);
    return i < 0 ? !objDBAdmin.m_retenidos.isEmpty() : i > 0;
}

void AvisosBDRetenidos::Entregar() {
    if (m_aviso.isEmpty()) return;
    const qsizetype i = objDBAdmin.m_retenidos.indexOf(this);
    const QList<AvisosBDRetenidos*> fuera = i < 0 ? objDBAdmin.m_retenidos : objDBAdmin.m_retenidos.mid(0, i);
    // The holders around this one, up to the next that keeps its own.
    bool alguno = false;
    for (qsizetype j = fuera.size() - 1; j >= 0; --j) {
        alguno = true;
        if (fuera[j]->m_aviso.isEmpty()) fuera[j]->m_aviso = m_aviso;
        if (fuera[j]->m_soloEste) break;
    }
    if (!alguno) AvisosDebidos::Deber(Icono::Informacion, m_aviso);
}
