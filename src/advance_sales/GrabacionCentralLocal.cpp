#include "advance_sales/GrabacionCentralLocal.h"

#include <QHash>
#include <QJsonDocument>
#include <QSqlError>
#include <algorithm>
#include <optional>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"

namespace GrabacionCentralLocal {

namespace {

QHash<QString, EnvioCentral>& Envios() {
    static QHash<QString, EnvioCentral> e;
    return e;
}

// Begins the head office's transaction and locks the tables of the kind, so
// that the keys it numbers (highest plus one) are not read by another
// station at the same time.
bool IniciarCentral(Conexion& central, const EnvioCentral& envio) {
    if (central.motor() == Motor::SQLite)
        return objDBAdmin.EjecutarSentencia(central, Sentencia("BEGIN IMMEDIATE"), true);
    if (!central.IniciarTransaccion()) return false;  // noted: the recording tells it
    for (const QString& tabla : envio.tablasBloqueo) {
        if (!objDBAdmin.EjecutarSentencia(central, Sentencia("LOCK TABLE " + tabla + " IN SHARE ROW EXCLUSIVE MODE"),
                                          true)) {
            central.DeshacerTransaccion();
            return false;
        }
    }
    return true;
}

// One try of step 2 (see EnviarCentral).
bool EnviarCentralUnaVez(Conexion& central, const EnvioCentral& envio, const QString& sCaja, qint64 nCodigo,
                         const QJsonObject& contenido, QString* sClave, bool* bIncierto, QString* sRechazo,
                         bool* bRenumerar, bool bIniciada) {
    if (!bIniciada && !IniciarCentral(central, envio)) return false;
    bool existe = false;
    if (!envio.Buscar(central, sCaja, nCodigo, &existe, sClave)) {
        central.DeshacerTransaccion();
        return false;
    }
    if (existe) {
        central.DeshacerTransaccion();  // nothing was written
        return true;
    }
    if (envio.Admitir) {
        QString motivo;
        const EnvioCentral::Admision a = envio.Admitir(central, contenido, &motivo);
        if (a != EnvioCentral::Admision::Admitido) {
            central.DeshacerTransaccion();
            if (a == EnvioCentral::Admision::Renumerar && bRenumerar) *bRenumerar = true;
            else if (a != EnvioCentral::Admision::Fallo && sRechazo)
                *sRechazo = motivo.isEmpty() ? QString::fromUtf8("la central no lo admite") : motivo;
            return false;
        }
    }
    if (!envio.Insertar(central, sCaja, nCodigo, contenido, sClave)) {
        central.DeshacerTransaccion();
        return false;
    }
    if (!central.ConfirmarTransaccion()) {
        *bIncierto = true;
        return false;
    }
    return true;
}

int& ContadorReintentos() {
    static int n = 0;
    return n;
}

// Tries of a head-office transaction the server refused only because
// another till's ran at the same moment.
constexpr int kIntentosCentral = 5;
// Times a recording takes a new number when another station stored its own
// first; the last time a taken number is told as a refusal.
constexpr int kVueltasNumero = 5;

// Step 2. True when the head office holds the document (stored now or
// found by its key). *bIncierto: the commit failed, so whether it was
// stored is not known. *sRechazo: the head office refused it (why);
// *bRenumerar (when given): its number was taken by another station. A
// transaction the server refused for a serialization failure or a deadlock
// with another till's is run again, silently, a few times. bIniciada: the
// caller began the transaction (the first try goes on in it).
bool EnviarCentral(Conexion& central, const QString& sTipo, const QString& sCaja, qint64 nCodigo,
                   const QJsonObject& contenido, QString* sClave, bool* bIncierto, QString* sRechazo = nullptr,
                   bool* bRenumerar = nullptr, bool bIniciada = false) {
    *bIncierto = false;
    if (bRenumerar) *bRenumerar = false;
    auto it = Envios().constFind(sTipo);
    if (it == Envios().constEnd()) {
        MsgBox("No se reconoce el tipo de documento " + sTipo + ".", Icono::Informacion);
        return false;
    }
    for (int intento = 1;; ++intento) {
        AvisosBDRetenidos avisos(true);
        objDBAdmin.OlvidarReintentable();
        if (EnviarCentralUnaVez(central, *it, sCaja, nCodigo, contenido, sClave, bIncierto, sRechazo, bRenumerar,
                                bIniciada && intento == 1))
            return true;
        if (*bIncierto || intento == kIntentosCentral || !objDBAdmin.UltimoFalloReintentable() ||
            (sRechazo && !sRechazo->isEmpty()) || (bRenumerar && *bRenumerar)) {
            avisos.Entregar();
            return false;
        }
        ++ContadorReintentos();
        RegistrarError("Transaccion de la central repetida (intento " + QString::number(intento + 1) + ") - " +
                       objDBAdmin.UltimoError());
    }
}

// After an uncertain commit: asks the head office whether it holds the
// document. *bSabido false when it cannot tell.
bool ExisteEnCentral(const QString& sTipo, const QString& sCaja, qint64 nCodigo, QString* sClave, bool* bSabido) {
    *bSabido = false;
    auto it = Envios().constFind(sTipo);
    if (it == Envios().constEnd()) return false;
    // The kept connection answers again or is opened anew.
    Conexion* cnn = CentralMantenida(false);
    bool existe = false;
    if (cnn) *bSabido = it->Buscar(*cnn, sCaja, nCodigo, &existe, sClave);
    return *bSabido && existe;
}

// Step 3: the document is marked done (with the kind's own local writes,
// made once), then its ticket printed.
bool MarcarCompleto(const QString& sTipo, qint64 nCodigo, const QString& sClave, const QJsonObject& contenido,
                    const QString& sTicket, int nImpresora) {
    const auto it = Envios().constFind(sTipo);
    const bool conEnvio = it != Envios().constEnd();
    {
        TransaccionLocal t;
        if (!t.Abierta()) return false;
        int filas = 0;
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE GrabacionCentral SET cEstado = 'C', sClaveCentral = ? WHERE nCodigo = ? "
                          "AND cEstado = 'P'",
                          {sClave, nCodigo}),
                true, &filas))
            return false;
        if (filas == 0) return true;  // finished already: its paper was printed then
        if (conEnvio && it->CompletarLocal && !it->CompletarLocal(contenido)) return false;
        if (!t.Confirmar()) return false;
    }
    if (conEnvio && it->TrasCompletar) it->TrasCompletar();
    if (!sTicket.isEmpty()) {
        SeleccionarImpresora(nImpresora == 1 ? sImpresora : sImpresoraAlterna);
        ImprimirSegunRuta(sTicket, nImpresora, sClave.isEmpty() ? QString::number(nCodigo) : sClave);
    }
    return true;
}

// The highest local code the head office holds for this till, of any kind;
// false when it cannot be read.
bool MaximoCentral(Conexion& central, qint64& nMaximo) {
    nMaximo = 0;
    QStringList partes;
    QVariantList valores;
    for (const EnvioCentral& e : std::as_const(Envios()))
        if (!e.sMaximoCodigo.isEmpty()) {
            partes << "SELECT (" + e.sMaximoCodigo + ") AS n";
            valores << sCaja;
        }
    if (partes.isEmpty()) return true;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            central, Sentencia("SELECT MAX(n) AS maximo FROM (" + partes.join(" UNION ALL ") + ") x", valores), rs,
            false)) {
        RegistrarError("No se pudo leer el mayor código de la caja en la central - " + objDBAdmin.UltimoError());
        return false;
    }
    nMaximo = rs["maximo"].toLongLong();
    return true;
}

// Puts the station's part back as it was before step 1.
bool Deshacer(const QList<Sentencia>& deshacer) {
    TransaccionLocal t;
    if (!t.Abierta()) return false;
    for (auto it = deshacer.crbegin(); it != deshacer.crend(); ++it)
        if (!objDBAdmin.EjecutarSentencia(cnnLocal, *it, true)) return false;
    return t.Confirmar();
}

// A pending document the head office refused: marked cancelled and the
// station's part put back, in one local transaction.
bool Cancelar(const QString& sTipo, qint64 nCodigo, const QJsonObject& contenido) {
    const auto it = Envios().constFind(sTipo);
    TransaccionLocal t;
    if (!t.Abierta()) return false;
    int filas = 0;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE GrabacionCentral SET cEstado = 'X' WHERE nCodigo = ? AND cEstado = 'P'", {nCodigo}), true,
            &filas))
        return false;
    if (filas == 0) return true;
    if (it != Envios().constEnd() && it->DeshacerLocal && !it->DeshacerLocal(contenido)) return false;
    return t.Confirmar();
}

// While the head office's tables are held for a shared series, the notices
// of step 1 (a numbering correction) wait until they are released: a box
// left open at one till must not hold every other till's recordings. A
// question cannot wait and is asked at once.
class AvisosEnEspera : public InterfazMensajes {
public:
    AvisosEnEspera() : m_previo(&Entorno::Mensajes()) { Entorno::UsarMensajes(this); }
    ~AvisosEnEspera() override { Soltar(); }
    AvisosEnEspera(const AvisosEnEspera&) = delete;
    AvisosEnEspera& operator=(const AvisosEnEspera&) = delete;
    // Shows what waited, in its order; later messages are shown at once.
    void Soltar() {
        if (!m_previo) return;
        InterfazMensajes* previo = m_previo;
        m_previo = nullptr;
        Entorno::UsarMensajes(previo);
        for (const Aviso& a : std::as_const(m_avisos)) previo->Mensaje(a.texto, a.icono, Botones::Aceptar, a.titulo, 1);
    }
    Respuesta Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo,
                      int botonPorDefecto) override {
        if (botones != Botones::Aceptar) return m_previo->Mensaje(texto, icono, botones, titulo, botonPorDefecto);
        m_avisos.append({texto, icono, titulo});
        return Respuesta::Aceptar;
    }
    QString Entrada(const QString& pregunta, const QString& titulo, const QString& defecto, bool* aceptado) override {
        return m_previo->Entrada(pregunta, titulo, defecto, aceptado);
    }

private:
    struct Aviso {
        QString texto;
        Icono icono;
        QString titulo;
    };
    InterfazMensajes* m_previo;
    QList<Aviso> m_avisos;
};

void AvisarPendiente(const QString& sDescripcion) {
    MsgBox("El documento " + sDescripcion +
               " quedó pendiente de grabar en la central: se completará al abrir de nuevo el módulo de "
               "Venta Futura o al iniciar el sistema.",
           Icono::Exclamacion);
}

}  // namespace

void RegistrarEnvio(const QString& sTipo, EnvioCentral envio) { Envios().insert(sTipo, std::move(envio)); }

Resultado Grabar(const QString& sTipo, Conexion& central, const ParteLocal& parteLocal, QString* sClave) {
    DocumentoCentral doc;
    QString clave;
    // A number another station stored meanwhile: the station's part is put
    // back and taken again (a few times at most).
    const auto envio = Envios().constFind(sTipo);
    const bool compartido = envio != Envios().constEnd() && envio->bNumeroCompartido;
    for (int vuelta = 1;; ++vuelta) {
        doc = DocumentoCentral();
        doc.sTipo = sTipo;
        QList<Sentencia> deshacer;

        std::optional<AvisosEnEspera> enEspera;
        // A shared series: the head office's tables are held from before
        // the number is read (rolled back at any stop before step 2), so no
        // other till takes it meanwhile. (Reading it unheld and taking the
        // next one when another till stored it first makes tills paying at
        // once take turns again and again.)
        struct Abierta {
            Conexion* cnn = nullptr;
            ~Abierta() {
                if (cnn) cnn->DeshacerTransaccion();
            }
        } abierta;
        const bool retenida = compartido;
        if (retenida) {
            enEspera.emplace();
            const AvisosBDRetenidos avisos;
            if (!IniciarCentral(central, *envio)) {
                MsgBox(QString::fromUtf8("No se grabó el documento: no se pudo consultar la central. Vuelva a "
                                         "intentarlo.") +
                           (avisos.Aviso().isEmpty() ? QString() : " " + avisos.Aviso()),
                       Icono::Informacion);
                return Resultado::NoGrabado;
            }
            abierta.cnn = &central;
        }

        // 1. The station's part, pending.
        {
            TransaccionLocal t;
            if (!t.Abierta()) {
                MsgBox("No se grabó el documento. " + objDBAdmin.UltimoAviso(), Icono::Informacion);
                return Resultado::NoGrabado;
            }
            Recordset rs;
            if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                             Sentencia("SELECT MAX(nCodigo) AS maximo FROM GrabacionCentral"), rs))
                return Resultado::NoGrabado;
            qint64 nCentral = 0;
            if (!MaximoCentral(central, nCentral)) {
                MsgBox(QString::fromUtf8("No se grabó el documento: no se pudo consultar la central. Vuelva a "
                                         "intentarlo."),
                       Icono::Informacion);
                return Resultado::NoGrabado;
            }
            doc.nCodigo = std::max<qint64>(rs["maximo"].toLongLong(), nCentral) + 1;
            if (!parteLocal(doc, deshacer)) return Resultado::NoGrabado;
            const QString contenido =
                QString::fromUtf8(QJsonDocument(doc.contenido).toJson(QJsonDocument::Compact));
            if (!objDBAdmin.EjecutarSentencia(
                    cnnLocal,
                    Sentencia("INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, sTicket, "
                              "nImpresora, sDescripcion, cEstado, dFecha) VALUES (?, ?, ?, ?, ?, ?, ?, 'P', ?)",
                              {doc.nCodigo, sCaja, sTipo, contenido, doc.sTicket, doc.nImpresora, doc.sDescripcion,
                               FechaBD(Ahora())}),
                    true)) {
                MsgBox("No se grabó el documento " + doc.sDescripcion + ".", Icono::Informacion);
                return Resultado::NoGrabado;
            }
            deshacer << Sentencia("DELETE FROM GrabacionCentral WHERE nCodigo = ?", {doc.nCodigo});
            if (!t.Confirmar()) {
                MsgBox("No se grabó el documento " + doc.sDescripcion + ". " + objDBAdmin.UltimoAviso(),
                       Icono::Informacion);
                return Resultado::NoGrabado;
            }
        }

        // 2. The head office. One failure, one message: the database
        // object's is held and told in the document's.
        clave.clear();
        bool incierto = false;
        QString rechazo;
        QString avisoCentral;
        bool enviado = false;
        bool renumerar = false;
        {
            const AvisosBDRetenidos avisos;
            abierta.cnn = nullptr;  // step 2 ends it
            enviado = EnviarCentral(central, sTipo, sCaja, doc.nCodigo, doc.contenido, &clave, &incierto, &rechazo,
                                    vuelta < kVueltasNumero ? &renumerar : nullptr, retenida);
            avisoCentral = avisos.Aviso();
        }
        enEspera.reset();  // the tables are released: what waited is told
        if (enviado) break;
        bool enCentral = false;
        if (incierto) {
            bool sabido = false;
            enCentral = ExisteEnCentral(sTipo, sCaja, doc.nCodigo, &clave, &sabido);
            if (!sabido) {
                AvisarPendiente(doc.sDescripcion);
                return Resultado::Pendiente;
            }
        }
        if (enCentral) break;
        if (!Deshacer(deshacer)) {
            AvisarPendiente(doc.sDescripcion);
            return Resultado::Pendiente;
        }
        if (renumerar) continue;
        MsgBox("No se grabó el documento " + doc.sDescripcion + ": " +
                   (!rechazo.isEmpty()       ? rechazo
                    : avisoCentral.isEmpty() ? QString::fromUtf8("la central no lo pudo guardar.")
                                             : QString::fromUtf8("la central no lo pudo guardar. ") + avisoCentral),
               Icono::Informacion);
        return Resultado::NoGrabado;
    }

    // 3. Done at the station, then the paper.
    if (sClave) *sClave = clave;
    if (!MarcarCompleto(sTipo, doc.nCodigo, clave, doc.contenido, doc.sTicket, doc.nImpresora)) {
        AvisarPendiente(doc.sDescripcion);
        return Resultado::Pendiente;
    }
    return Resultado::Grabado;
}

int CompletarPendientes(bool bAvisar) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT nCodigo, cCajaCodi, cTipo, sContenido, sTicket, nImpresora, "
                                               "sDescripcion FROM GrabacionCentral WHERE cEstado = 'P' "
                                               "ORDER BY nCodigo"),
                                     rs) ||
        rs.RecordCount() == 0)
        return 0;
    Conexion* pCentral = CentralMantenida(bAvisar);
    if (!pCentral) return 0;
    Conexion& central = *pCentral;
    int completos = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const qint64 nCodigo = rs["nCodigo"].toLongLong();
        const QString sTipo = ValidaNulo(rs["cTipo"]);
        const QString sDescripcion = ValidaNulo(rs["sDescripcion"]);
        const QJsonObject contenido = QJsonDocument::fromJson(rs["sContenido"].toString().toUtf8()).object();
        QString clave;
        bool incierto = false;
        QString rechazo;
        if (!EnviarCentral(central, sTipo, ValidaNulo(rs["cCajaCodi"]), nCodigo, contenido, &clave, &incierto,
                           &rechazo)) {
            if (rechazo.isEmpty()) break;  // the next opening tries again
            // Refused by the head office: cancelled and the station's part
            // put back, together, so it is stored nowhere; told once.
            if (!Cancelar(sTipo, nCodigo, contenido)) break;
            MsgBox("No se grabó el documento pendiente " + sDescripcion + ": " + rechazo +
                       QString::fromUtf8(" Se anuló en esta caja."),
                   Icono::Informacion);
            continue;
        }
        if (!MarcarCompleto(sTipo, nCodigo, clave, contenido, rs["sTicket"].toString(), rs["nImpresora"].toInt()))
            break;
        ++completos;
        if (bAvisar)
            MsgBox("Se completó la grabación del documento pendiente " + sDescripcion + ".", Icono::Informacion);
    }
    return completos;
}

int Reintentos() { return ContadorReintentos(); }

int Pendientes() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT COUNT(*) AS n FROM GrabacionCentral WHERE cEstado = 'P'"), rs))
        return 0;
    return rs["n"].toInt();
}

}  // namespace GrabacionCentralLocal
