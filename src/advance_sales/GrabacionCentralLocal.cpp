#include "advance_sales/GrabacionCentralLocal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <algorithm>
#include <optional>

#include "advance_sales/PasosVentaFutura.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/NumeracionCentral.h"
#include "core/TopeNumeracion.h"

namespace GrabacionCentralLocal {

namespace {

QHash<QString, EnvioCentral>& Envios() {
    static QHash<QString, EnvioCentral> e;
    return e;
}

// One try of step 2 (see EnviarCentral), its waits for other tills within
// the recording's bound (`paso`): the transaction begun, the look-up, the
// head office's checks, then the series' turn and the insert that numbers
// the document, each wait bounded by what is left.
bool EnviarCentralUnaVez(PasoNumeracion& paso, Conexion& central, const QString& sTipo, const EnvioCentral& envio,
                         const QString& sCaja, qint64 nCodigo, QJsonObject& contenido, QString* sClave, bool* bIncierto,
                         QString* sRechazo) {
    if (!paso.Iniciar()) return false;
    QJsonObject c = contenido;
    bool existe = false;
    if (!envio.Buscar(central, sCaja, nCodigo, &existe, sClave, &c)) {
        central.DeshacerTransaccion();
        return false;
    }
    if (existe) {
        central.DeshacerTransaccion();  // nothing was written
        contenido = c;
        return true;
    }
    // The head office's checks hold the rows their answer rests on.
    auto admitir = [&]() {
        QString motivo;
        const EnvioCentral::Admision a =
            paso.Acotar() ? envio.Admitir(central, c, &motivo) : EnvioCentral::Admision::Fallo;
        if (a == EnvioCentral::Admision::Admitido) return true;
        central.DeshacerTransaccion();
        if (a == EnvioCentral::Admision::Rechazado && sRechazo)
            *sRechazo = motivo.isEmpty() ? QString::fromUtf8("la central no lo admite") : motivo;
        return false;
    };
    // A till that must queue for its series' turn holds nothing another
    // till may need meanwhile (a payment of another series on the same
    // document waits for no queue it is not in): the checks' rows, taken
    // after a savepoint, are let go before the wait and taken and checked
    // again once the turn is its own. A till holding rows never waits for
    // a turn, so the two never wait for each other.
    const bool soltarFilas = envio.Admitir && envio.SerieNumeracion && central.motor() == Motor::PostgreSQL;
    if (soltarFilas && !objDBAdmin.EjecutarSentencia(central, Sentencia("SAVEPOINT admision"), true)) {
        central.DeshacerTransaccion();
        return false;
    }
    if (envio.Admitir && !admitir()) return false;
    // What the head office decides of the document (its number) is taken
    // only with its commit. The number's turn, in its series only: from
    // here to the commit.
    if (envio.SerieNumeracion) {
        const qint64 nTurno = ClaveTurnoSerie(sTipo, envio.SerieNumeracion(c));
        bool libre = false;
        if (!paso.TomarTurnoSiLibre(nTurno, &libre)) {
            central.DeshacerTransaccion();
            return false;
        }
        if (!libre) {
            if (soltarFilas &&
                !objDBAdmin.EjecutarSentencia(central, Sentencia("ROLLBACK TO SAVEPOINT admision"), true)) {
                central.DeshacerTransaccion();
                return false;
            }
            if (!paso.TomarTurno(nTurno)) {
                central.DeshacerTransaccion();
                return false;
            }
            if (soltarFilas && !admitir()) return false;
        }
    }
    sClave->clear();
    if (!paso.Acotar() || !envio.Insertar(central, sCaja, nCodigo, c, sClave)) {
        central.DeshacerTransaccion();
        return false;
    }
    if (!central.ConfirmarTransaccion()) {
        *bIncierto = true;
        return false;
    }
    // The number the head office gave, read once the turn is over; a
    // document stored but not read back is finished as one whose commit was
    // not answered.
    if (sClave->isEmpty() && (!envio.Buscar(central, sCaja, nCodigo, &existe, sClave, &c) || !existe)) {
        *bIncierto = true;
        return false;
    }
    contenido = c;
    return true;
}

int& ContadorReintentos() {
    static int n = 0;
    return n;
}

// Tries of a head-office transaction the server refused only because
// another till's ran at the same moment.
constexpr int kIntentosCentral = 5;

// Step 2. True when the head office holds the document (stored now or
// found by its key); `contenido` is then as the head office holds it.
// *bIncierto: the commit failed, so whether it was stored is not known.
// *sRechazo: the head office refused it (why). *sEspera: the wait for
// another till ran out (a series' turn or a row the step needs held beyond
// it, or a queue that went on past it), in the cashier's words. A
// transaction the server refused for a serialization failure or a deadlock
// with another till's is run again, silently, a few times, while the wait
// lasts.
bool EnviarCentral(Conexion& central, const QString& sTipo, const QString& sCaja, qint64 nCodigo,
                   QJsonObject& contenido, QString* sClave, bool* bIncierto, QString* sRechazo = nullptr,
                   QString* sEspera = nullptr) {
    *bIncierto = false;
    QString espera;
    if (!sEspera) sEspera = &espera;
    sEspera->clear();
    auto it = Envios().constFind(sTipo);
    if (it == Envios().constEnd()) {
        if (sRechazo) *sRechazo = "no se reconoce el tipo de documento " + sTipo + ".";
        return false;
    }
    PasoNumeracion paso(central);
    for (int intento = 1;; ++intento) {
        AvisosBDRetenidos avisos(true);
        objDBAdmin.OlvidarReintentable();
        if (EnviarCentralUnaVez(paso, central, sTipo, *it, sCaja, nCodigo, contenido, sClave, bIncierto, sRechazo))
            return true;
        if (!*bIncierto) *sEspera = paso.TextoEspera();
        if (*bIncierto || !sEspera->isEmpty() || intento == kIntentosCentral || !objDBAdmin.UltimoFalloReintentable() ||
            paso.Agotado() || (sRechazo && !sRechazo->isEmpty())) {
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
bool ExisteEnCentral(const QString& sTipo, const QString& sCaja, qint64 nCodigo, QString* sClave,
                     QJsonObject* contenido, bool* bSabido) {
    *bSabido = false;
    auto it = Envios().constFind(sTipo);
    if (it == Envios().constEnd()) return false;
    // The kept connection answers again or is opened anew.
    Conexion* cnn = CentralMantenida(false);
    bool existe = false;
    if (cnn) *bSabido = it->Buscar(*cnn, sCaja, nCodigo, &existe, sClave, contenido);
    return *bSabido && existe;
}

QString Json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// When a pending document is finished, as the cashier is told it.
const char* const kSeCompletara =
    "se completará cuando la central responda, en la próxima sincronización o cierre de caja, al abrir el "
    "módulo de Venta Futura o al iniciar el sistema.";

// The operations a pending document keeps from the upload, as stored with
// it: a JSON list of codes.
QString ListaOperaciones(const QList<qint64>& operaciones) {
    QJsonArray lista;
    for (const qint64 codigo : operaciones) lista.append(QJsonValue(codigo));
    return QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact));
}

// The document as a commit that the disk leaves unknown names it: found
// again at the next start by its local code.
NombreGrabacion NombreDocumento(qint64 nCodigo, const QString& sDescripcion, const QString& sTicket = QString()) {
    NombreGrabacion n;
    n.clase = NombreGrabacion::Clase::Documento;
    n.lugar = NombreGrabacion::Lugar::GrabacionCentral;
    n.nCodigo = nCodigo;
    n.sDescripcion = sDescripcion;
    n.sPapel = sTicket;
    return n;
}

// Step 3: the document is marked done, as the head office holds it (its
// content and its ticket with what the head office decided), with the
// kind's own local writes, made once; then its ticket printed. A paper
// that did not print is the notice added to `avisos`.
bool MarcarCompleto(const QString& sTipo, qint64 nCodigo, const QString& sDescripcion, const QString& sClave,
                    const QJsonObject& contenido, const QString& sTicket, int nImpresora, Desenlace& avisos) {
    const auto it = Envios().constFind(sTipo);
    const bool conEnvio = it != Envios().constEnd();
    const QString ticket = conEnvio && it->TicketFinal ? it->TicketFinal(contenido, sTicket) : sTicket;
    {
        TransaccionLocal t;
        if (!t.Abierta()) return false;
        int filas = 0;
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE GrabacionCentral SET cEstado = 'C', sClaveCentral = ?, sContenido = ?, sTicket = ?, "
                          "sDescripcion = ? WHERE nCodigo = ? AND cEstado = 'P'",
                          {sClave, Json(contenido), ticket, sDescripcion, nCodigo}),
                true, &filas))
            return false;
        if (filas == 0) return true;  // finished already: its paper was printed then
        if (conEnvio && it->CompletarLocal && !it->CompletarLocal(contenido)) return false;
        t.Nombrar(NombreDocumento(nCodigo, sDescripcion, ticket));
        if (!t.Confirmar()) return false;
    }
    if (conEnvio && it->TrasCompletar) avisos.Avisar(Icono::Informacion, it->TrasCompletar());
    if (!ticket.isEmpty()) {
        const Impresoras::AvisoRetenido fallo;
        SeleccionarImpresora(nImpresora == 1 ? sImpresora : sImpresoraAlterna);
        ImprimirSegunRuta(ticket, nImpresora, sClave.isEmpty() ? QString::number(nCodigo) : sClave);
        avisos.Avisar(Icono::Informacion, fallo.Texto());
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

// The put-back statements kept with a pending document: each statement's
// text and its values with their types, so that they are bound again as
// they were.
QString GuardarSentencias(const QList<Sentencia>& sentencias) {
    QJsonArray lista;
    for (const Sentencia& s : sentencias) {
        QJsonArray valores;
        for (const QVariant& v : s.valores)
            valores.append(QJsonArray{v.metaType().id(), v.isNull() ? QJsonValue() : QJsonValue(v.toString())});
        lista.append(QJsonObject{{"sql", s.sql}, {"valores", valores}});
    }
    return QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact));
}

QList<Sentencia> LeerSentencias(const QString& texto) {
    QList<Sentencia> sentencias;
    const QJsonArray lista = QJsonDocument::fromJson(texto.toUtf8()).array();
    for (const QJsonValue& e : lista) {
        const QJsonObject o = e.toObject();
        QVariantList valores;
        for (const QJsonValue& par : o["valores"].toArray()) {
            const QMetaType tipo(par.toArray().at(0).toInt());
            const QJsonValue valor = par.toArray().at(1);
            QVariant v = valor.isNull() ? QVariant(tipo, nullptr) : QVariant(valor.toString());
            if (!valor.isNull() && tipo.isValid()) v.convert(tipo);
            valores << v;
        }
        sentencias << Sentencia(o["sql"].toString(), valores);
    }
    return sentencias;
}

// Runs put-back statements, last first (inside the caller's transaction).
bool EjecutarDeshacer(const QList<Sentencia>& deshacer) {
    for (auto it = deshacer.crbegin(); it != deshacer.crend(); ++it)
        if (!objDBAdmin.EjecutarSentencia(cnnLocal, *it, true)) return false;
    return true;
}

// Puts the station's part back as it was before step 1.
bool Deshacer(const QList<Sentencia>& deshacer) {
    TransaccionLocal t;
    return t.Abierta() && EjecutarDeshacer(deshacer) && t.Confirmar();
}

// A pending document the head office refused: marked cancelled and the
// station's part put back (the statements kept with it), in one local
// transaction.
bool Cancelar(qint64 nCodigo, const QString& sDeshacer) {
    TransaccionLocal t;
    if (!t.Abierta()) return false;
    int filas = 0;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE GrabacionCentral SET cEstado = 'X' WHERE nCodigo = ? AND cEstado = 'P'", {nCodigo}), true,
            &filas))
        return false;
    if (filas == 0) return true;
    return EjecutarDeshacer(LeerSentencias(sDeshacer)) && t.Confirmar();
}

// The document's description as the head office's answer leaves it.
QString DescripcionFinal(const QString& sTipo, const QJsonObject& contenido, const QString& sDescripcion) {
    const auto it = Envios().constFind(sTipo);
    return it != Envios().constEnd() && it->DescripcionFinal ? it->DescripcionFinal(contenido, sDescripcion)
                                                             : sDescripcion;
}

// What to do about a full disk, for a document the station keeps: nothing
// to try again.
QString SiDiscoLleno() {
    return objDBAdmin.UltimoFalloDiscoLleno()
               ? QString::fromUtf8(" Libere espacio en el disco o avise al encargado de sistemas.")
               : QString();
}

// One notice: the head office holds the document, and only the station's
// note of it (and its paper) waits, for the reason the database gave (a
// full disk named as such): nothing to record again.
Desenlace& AvisarSinAnotar(Desenlace& d, const QString& sDescripcion) {
    d.fin = Desenlace::Fin::Pendiente;
    const QString causa = objDBAdmin.UltimaCausa();
    return d.Avisar(
        Icono::Exclamacion,
        "El documento " + sDescripcion +
            QString::fromUtf8(" quedó grabado en la central, pero la caja no pudo anotarlo ni imprimir "
                              "su ticket") +
            (causa.isEmpty() ? QString() : ": " + causa) + "." + SiDiscoLleno() +
            QString::fromUtf8(" No lo vuelva a registrar: la caja lo anotará e imprimirá su ticket al iniciar el "
                              "sistema, al abrir el módulo de Venta Futura o en la próxima sincronización o cierre "
                              "de caja."));
}

// One notice: the document pending, and the failure that left it so (the
// database's notice, when there is one). A full disk is named with what to
// do about it: the document is kept, nothing is tried or recorded again.
Desenlace& AvisarPendiente(Desenlace& d, const QString& sDescripcion, const QString& sCausa = QString()) {
    d.fin = Desenlace::Fin::Pendiente;
    const bool lleno = !sCausa.isEmpty() && objDBAdmin.UltimoFalloDiscoLleno();
    const QString causa = lleno ? QString::fromUtf8(" La caja no pudo seguir: ") + objDBAdmin.UltimaCausa() + "." +
                                      SiDiscoLleno() + QString::fromUtf8(" No lo vuelva a registrar.")
                          : sCausa.isEmpty() ? QString()
                                             : " " + sCausa;
    return d.Avisar(Icono::Exclamacion, "El documento " + sDescripcion +
                                            QString::fromUtf8(" quedó pendiente de grabar en la central: ") +
                                            QString::fromUtf8(kSeCompletara) + causa);
}

}  // namespace

void RegistrarEnvio(const QString& sTipo, EnvioCentral envio) { Envios().insert(sTipo, std::move(envio)); }

Desenlace ConFalloRetenido(Desenlace d, const AvisosBDRetenidos& todo) {
    if (objDBAdmin.Detenida()) return d;
    return d.ConFallo(todo.Aviso());
}

Conexion* Central(const QString& sNoGrabado, Desenlace& motivo) {
    Conexion* central = CentralMantenida(true);
    // One notice: what was not stored, and the outage that kept it from
    // the head office (told in it, not again on its own).
    if (!central) {
        const QString causa = ReclamarCaida(BaseConexion::Central);
        motivo = Desenlace::No().Rechazar(Icono::Informacion, sNoGrabado.isEmpty() ? causa
                                                              : causa.isEmpty()    ? sNoGrabado
                                                                                   : sNoGrabado + "\n" + causa);
    }
    return central;
}

namespace {

// A document not stored, as it is named (DocumentoCentral::sClase).
QString NoGrabadoDocumento(const DocumentoCentral& doc) {
    return QString::fromUtf8("No se grabó el documento ") + (doc.sClase.isEmpty() ? doc.sDescripcion : doc.sClase);
}

Desenlace GrabarTresPasos(const QString& sTipo, Conexion& central, const ParteLocal& parteLocal, QString* sClave,
                          QJsonObject* pContenido) {
    DocumentoCentral doc;
    doc.sTipo = sTipo;
    QList<Sentencia> deshacer;

    // 1. The station's part, pending.
    {
        TransaccionLocal t;
        if (!t.Abierta())
            return Desenlace::No().NoGrabado(QString::fromUtf8("No se grabó el documento."), objDBAdmin.UltimoAviso());
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT MAX(nCodigo) AS maximo FROM GrabacionCentral"),
                                         rs))
            return Desenlace::No();
        qint64 nCentral = 0;
        if (!MaximoCentral(central, nCentral))
            return Desenlace::No().Rechazar(Icono::Informacion,
                                            QString::fromUtf8("No se grabó el documento: no se pudo consultar la "
                                                              "central. Vuelva a intentarlo."));
        // The local code is kept at the head office beside the document:
        // within the one bound of the station's numbers.
        if (!TopeNumeracion::Siguiente(std::max<qint64>(rs["maximo"].toLongLong(), nCentral), &doc.nCodigo))
            return Desenlace::No().Rechazar(Icono::Informacion, TopeNumeracion::MotivoOperacion());
        Desenlace motivo = Desenlace::No();
        if (!parteLocal(doc, deshacer, motivo)) return motivo.NoGrabado(QString::fromUtf8("No se grabó el documento."));
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia(
                    "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, sTicket, nImpresora, "
                    "sDescripcion, cEstado, dFecha, sDeshacer, sOperaciones) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 'P', ?, ?, ?)",
                    {doc.nCodigo, sCaja, sTipo, Json(doc.contenido), doc.sTicket, doc.nImpresora, doc.sDescripcion,
                     FechaBD(Ahora()), GuardarSentencias(deshacer), ListaOperaciones(doc.operaciones)}),
                true))
            return Desenlace::No().NoGrabado(NoGrabadoDocumento(doc) + ".");
        deshacer << Sentencia("DELETE FROM GrabacionCentral WHERE nCodigo = ?", {doc.nCodigo});
        t.Nombrar(NombreDocumento(doc.nCodigo, doc.sDescripcion));
        if (!t.Confirmar()) return Desenlace::No().NoGrabado(NoGrabadoDocumento(doc) + ".", objDBAdmin.UltimoAviso());
    }

    // 2. The head office. One failure, one message: the database object's
    // is held and told in the document's.
    QString clave;
    bool incierto = false;
    QString rechazo;
    QString avisoCentral;
    bool enviado = false;
    QString espera;
    {
        const AvisosBDRetenidos avisos(true);
        const GrabacionIncierta::Confirmando nombrado(NombreDocumento(doc.nCodigo, doc.sDescripcion));
        enviado =
            EnviarCentral(central, sTipo, sCaja, doc.nCodigo, doc.contenido, &clave, &incierto, &rechazo, &espera);
        avisoCentral = avisos.Aviso();
    }
    Desenlace d;
    // A commit the head office's disk left unknown stopped the station (the
    // database object told it): the document stays pending as it is,
    // neither asked for (this process may not see what the disk kept) nor
    // put back; the next start finishes it.
    if (!enviado && objDBAdmin.Detenida()) {
        d.fin = Desenlace::Fin::Pendiente;
        return d;
    }
    if (!enviado) {
        bool enCentral = false;
        if (incierto) {
            bool sabido = false;
            {
                // The question is part of the write that failed: its own
                // failure (a head office that failed the write may fail the
                // reading that follows it) is logged, and the write's is
                // what the cashier is told.
                const AvisosBDRetenidos pregunta(true);
                enCentral = ExisteEnCentral(sTipo, sCaja, doc.nCodigo, &clave, &doc.contenido, &sabido);
            }
            if (!sabido) return AvisarPendiente(d, doc.sDescripcion, avisoCentral);
        }
        if (!enCentral) {
            const AvisosBDRetenidos avisos(true);
            if (!Deshacer(deshacer)) return AvisarPendiente(d, doc.sDescripcion, avisos.Aviso());
            return Desenlace::No().Rechazar(
                Icono::Informacion,
                NoGrabadoDocumento(doc) + ": " +
                    (!rechazo.isEmpty()       ? rechazo
                     : !espera.isEmpty()      ? espera
                     : avisoCentral.isEmpty() ? QString::fromUtf8("la central no lo pudo guardar.")
                                              : QString::fromUtf8("la central no lo pudo guardar. ") + avisoCentral));
        }
    }

    // 3. Done at the station, then the paper. The head office holds the
    // document from here on: a failure leaves only the station's note of it
    // waiting, told as such.
    if (sClave) *sClave = clave;
    if (pContenido) *pContenido = doc.contenido;
    const QString descripcion = DescripcionFinal(sTipo, doc.contenido, doc.sDescripcion);
    const AvisosBDRetenidos avisos(true);
    if (!MarcarCompleto(sTipo, doc.nCodigo, descripcion, clave, doc.contenido, doc.sTicket, doc.nImpresora, d))
        return AvisarSinAnotar(d, descripcion);
    // A failure held in this step that did not stop it is told on its own,
    // after the paper's.
    d.fin = Desenlace::Fin::Grabado;
    return d.Avisar(Icono::Informacion, avisos.Aviso());
}

}  // namespace

Desenlace Grabar(const QString& sTipo, Conexion& central, const ParteLocal& parteLocal, QString* sClave,
                 QJsonObject* pContenido) {
    // Every failure the database object meets while the recording runs is
    // held and becomes one of its notices.
    const AvisosBDRetenidos todo;
    // The station's part's own notices (a number corrected) come first,
    // however it ends.
    Desenlace parte;
    const ParteLocal conAvisos = [&](DocumentoCentral& doc, QList<Sentencia>& deshacer, Desenlace& motivo) {
        if (!parteLocal(doc, deshacer, motivo)) return false;
        parte = motivo;
        return true;
    };
    Desenlace d = GrabarTresPasos(sTipo, central, conAvisos, sClave, pContenido);
    d.avisos = parte.avisos + d.avisos;
    // Stored nowhere: what was true only of the stored document goes.
    if (d.fin == Desenlace::Fin::NoGrabado) d.NoGrabado(QString());
    return ConFalloRetenido(std::move(d), todo);
}

namespace {

// The completion: `linea` (may be empty) hears of each document finished
// and, with bRetener, why it stopped, the head office's failures held
// rather than told; bAvisar tells an outage met on connecting. What the
// cashier is told goes to `avisos`.
int Completar(bool bAvisar, const LineaCompletado& linea, bool bRetener, Desenlace& avisos) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT nCodigo, cCajaCodi, cTipo, sContenido, sTicket, nImpresora, "
                                               "sDescripcion, sDeshacer FROM GrabacionCentral WHERE cEstado = 'P' "
                                               "ORDER BY nCodigo"),
                                     rs) ||
        rs.RecordCount() == 0)
        return 0;
    auto detenida = [&](const QString& sDescripcion, const QString& sCausa) {
        if (!bRetener || !linea) return;
        linea(QString::fromUtf8("No se pudo completar en la central el documento pendiente ") + sDescripcion + ": " +
                  (sCausa.isEmpty() ? QString::fromUtf8("la central no lo pudo guardar.") : sCausa) + " " +
                  QString::fromUtf8("Se completará en la próxima sincronización o cierre de caja con la central "
                                    "disponible."),
              false);
    };
    Conexion* pCentral = CentralMantenida(bAvisar);
    if (!pCentral) {
        detenida(ValidaNulo(rs["sDescripcion"]), QString::fromUtf8("la central no responde."));
        return 0;
    }
    Conexion& central = *pCentral;
    int completos = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const qint64 nCodigo = rs["nCodigo"].toLongLong();
        const QString sTipo = ValidaNulo(rs["cTipo"]);
        const QString sDescripcion = ValidaNulo(rs["sDescripcion"]);
        QJsonObject contenido = QJsonDocument::fromJson(rs["sContenido"].toString().toUtf8()).object();
        QString clave;
        bool incierto = false;
        QString rechazo;
        bool enviado = false;
        std::optional<AvisosBDRetenidos> retenidos;
        if (bRetener) retenidos.emplace(true);
        {
            const GrabacionIncierta::Confirmando nombrado(NombreDocumento(nCodigo, sDescripcion));
            enviado = EnviarCentral(central, sTipo, ValidaNulo(rs["cCajaCodi"]), nCodigo, contenido, &clave, &incierto,
                                    &rechazo);
        }
        if (!enviado) {
            if (rechazo.isEmpty()) {  // the next completion tries again
                detenida(sDescripcion, retenidos ? retenidos->Aviso() : QString());
                break;
            }
            // Refused by the head office: cancelled and the station's part
            // put back, together, so it is stored nowhere; told once.
            if (!Cancelar(nCodigo, ValidaNulo(rs["sDeshacer"]))) {
                detenida(sDescripcion, retenidos ? retenidos->Aviso() : QString());
                break;
            }
            avisos.Avisar(Icono::Informacion, "No se grabó el documento pendiente " + sDescripcion + ": " + rechazo +
                                                  QString::fromUtf8(" Se anuló en esta caja."));
            continue;
        }
        // Told by the number the head office gave, the one its paper carries.
        const QString descripcion = DescripcionFinal(sTipo, contenido, sDescripcion);
        if (!MarcarCompleto(sTipo, nCodigo, descripcion, clave, contenido, rs["sTicket"].toString(),
                            rs["nImpresora"].toInt(), avisos)) {
            detenida(descripcion, retenidos ? retenidos->Aviso() : QString());
            break;
        }
        ++completos;
        if (linea) linea("Se completó la grabación del documento pendiente " + descripcion + ".", true);
    }
    return completos;
}

}  // namespace

int CompletarPendientes(bool bAvisar, Desenlace& avisos) {
    // The database's failures (a write refused) are told with the notices.
    const AvisosBDRetenidos retenidos;
    const qsizetype antes = avisos.avisos.size();
    const int n = Completar(
        bAvisar,
        bAvisar ? [&avisos](const QString& t, bool) { avisos.Avisar(Icono::Informacion, t); } : LineaCompletado(),
        false, avisos);
    {
        Desenlace fallo;
        fallo.avisos = avisos.avisos.mid(antes);
        fallo = ConFalloRetenido(std::move(fallo), retenidos);
        avisos.avisos = avisos.avisos.mid(0, antes) + fallo.avisos;
    }
    return n;
}

int CompletarPendientes(const LineaCompletado& linea, Desenlace& avisos) {
    return Completar(false, linea, true, avisos);
}

int Reintentos() { return ContadorReintentos(); }

qint64 ClaveTurnoSerie(const QString& sTipo, const QString& sSerie) {
    // 64-bit FNV-1a of "kind|series".
    quint64 clave = 14695981039346656037ULL;
    for (const char b : (sTipo + '|' + sSerie.trimmed()).toUtf8()) {
        clave ^= quint8(b);
        clave *= 1099511628211ULL;
    }
    return qint64(clave);
}

bool TurnoSerie(PasoNumeracion& paso, const QString& sTipo, const QString& sSerie) {
    return paso.TomarTurno(ClaveTurnoSerie(sTipo, sSerie));
}

bool DocumentoGrabado::Empezar(const QString& sError) {
    desenlace = Desenlace::No();
    desenlace.Avisar(Icono::Informacion, sError);
    return sError.isEmpty();
}

bool DocumentoGrabado::AutorizarPorcentaje(bool bConPorcentaje, const QString& sRechazo) {
    Desenlace d = Desenlace::No();
    if (PasosVentaFutura::AutorizarPorcentaje(bConPorcentaje, Autorizar, sRechazo, &bAcceso, &sSupervisor, d))
        return true;
    desenlace = d;
    return false;
}

int Pendientes() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT COUNT(*) AS n FROM GrabacionCentral WHERE cEstado = 'P'"), rs))
        return 0;
    return rs["n"].toInt();
}

}  // namespace GrabacionCentralLocal
