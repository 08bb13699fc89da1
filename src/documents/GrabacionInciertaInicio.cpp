#include "documents/GrabacionInciertaInicio.h"

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "documents/ConsultaDocumentos.h"
#include "documents/TicketDocumento.h"

namespace {

using Clase = NombreGrabacion::Clase;
using Lugar = NombreGrabacion::Lugar;

QString Mayuscula(const QString& t) { return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1); }

// What the station found of the recording the note names.
enum class Hallazgo {
    Fallo,      // a query failed (told by the database object): the note stays
    NoGrabada,  // not stored
    Otra,       // what is stored under its code is another document
    Grabada,    // stored, its ticket in `sTicket` when it can be rebuilt
    Pendiente,  // an advance-sale document pending at the station
};

void AvisarRevisar() {
    MsgBox(QString::fromUtf8("La caja se detuvo la última vez porque el disco no confirmó una grabación: revise la "
                             "última operación que hizo antes de continuar."),
           Icono::Informacion);
}

// The stored document's series and number are the ones named.
bool MismoDocumento(const NombreGrabacion& n, const QVariant& serie, const QVariant& numero) {
    const Documento guardado = Documento::DeFila(serie, numero);
    return guardado.sSerie.compare(n.documento.sSerie, Qt::CaseInsensitive) == 0 &&
           guardado.nNumero == n.documento.nNumero;
}

// The ticket of a stored sale or advance-sale document, rebuilt from its
// rows as the reprint rebuilds it. False when it cannot be.
bool TicketDeFilas(bool bAlterno, qint64 nCodigo, QString& sTicket) {
    DocumentoCargado doc;
    if (ConsultaDocumentos::Cargar(PantallaDocumento::Reimpresion, bAlterno, nCodigo, doc) !=
        ConsultaDocumentos::Carga::Cargado)
        return false;
    DatosReimpresion d;
    d.bAlterno = bAlterno;
    d.nCodigo = nCodigo;
    d.tipo = doc.tipo;
    d.aLineas = doc.aLineas;
    double nTipo = 0;
    if (ConsultaDocumentos::TipoCambioDelDia(doc.dFechaOper.date(), nTipo)) d.nTipoCambioDoc = nTipo;
    if (!bAlterno) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal, Sentencia("SELECT IdLocal FROM Operacion WHERE cOperCode = ? ORDER BY cOperID", {nCodigo}),
                rs))
            return false;
        d.idLocal = ValidaNulo(rs["IdLocal"]);
    }
    QString sTarjeta;
    return ArmarTicketReimpresion(d, sTicket, sTarjeta);
}

// A sale, a full-register operation or a void, by its operation code.
Hallazgo BuscarOperacion(const NombreGrabacion& n, QString& sTicket) {
    const bool bAlterno = n.lugar == Lugar::OperacionParalela;
    Recordset rs;
    qint64 nDocumento = n.nCodigo;  // the document whose ticket is offered
    if (n.clase == Clase::Anulacion) {
        // The void's rows, then the document they void.
        const Sentencia anulado =
            bAlterno ? Sentencia(
                           "SELECT cOperCode, cDocSerie, cDocCodigo FROM OperacionParalela WHERE cOperCodeAnul = "
                           "? AND EXISTS (SELECT 1 FROM OperacionParalela WHERE cOperCode = ? AND cEstado = '0')",
                           {n.nCodigo, n.nCodigo})
                     : Sentencia(
                           "SELECT d.cOperCode, d.cDocSerie, d.cDocCodigo FROM Operacion d WHERE d.cOperCode = "
                           "(SELECT a.cOperCodeAnula FROM Operacion a WHERE a.cOperCode = ? AND "
                           "a.cOperFlagAnula = 1 ORDER BY a.cOperID LIMIT 1) ORDER BY d.cOperID",
                           {n.nCodigo});
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, anulado, rs)) return Hallazgo::Fallo;
        if (rs.Eof()) {
            // No void under that code: another document may hold it.
            Recordset otro;
            const QString tabla = bAlterno ? "OperacionParalela" : "Operacion";
            if (!objDBAdmin.EjecutarConsulta(
                    cnnLocal, Sentencia("SELECT COUNT(*) AS n FROM " + tabla + " WHERE cOperCode = ?", {n.nCodigo}),
                    otro))
                return Hallazgo::Fallo;
            return otro["n"].toInt() > 0 ? Hallazgo::Otra : Hallazgo::NoGrabada;
        }
        nDocumento = rs["cOperCode"].toLongLong();
    } else {
        const Sentencia venta =
            bAlterno ? Sentencia("SELECT cDocSerie, cDocCodigo FROM OperacionParalela WHERE cOperCode = ?", {n.nCodigo})
                     : Sentencia(
                           "SELECT cDocSerie, cDocCodigo, cOperFlagAnula, cOperCodeAnula FROM Operacion WHERE "
                           "cOperCode = ? ORDER BY cOperID",
                           {n.nCodigo});
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, venta, rs)) return Hallazgo::Fallo;
        if (rs.Eof()) return Hallazgo::NoGrabada;
        // A void's rows name the document they void: not a sale of its own.
        if (!bAlterno && rs["cOperCodeAnula"].toLongLong() != 0) return Hallazgo::Otra;
    }
    if (!MismoDocumento(n, rs["cDocSerie"], rs["cDocCodigo"])) return Hallazgo::Otra;
    if (!TicketDeFilas(bAlterno, nDocumento, sTicket)) sTicket.clear();
    return Hallazgo::Grabada;
}

// An advance-sale document written head office first, by its local code.
Hallazgo BuscarDocumento(const NombreGrabacion& n, QString& sTicket, int& nImpresora) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cEstado, sDescripcion, sTicket, nImpresora FROM GrabacionCentral WHERE nCodigo = ?",
                      {n.nCodigo}),
            rs))
        return Hallazgo::Fallo;
    if (rs.Eof()) return Hallazgo::NoGrabada;
    if (ValidaNulo(rs["sDescripcion"]).trimmed() != n.sDescripcion) return Hallazgo::Otra;
    const QString estado = ValidaNulo(rs["cEstado"]);
    if (estado == "P") return Hallazgo::Pendiente;
    if (estado != "C") return Hallazgo::NoGrabada;  // cancelled: stored nowhere
    // Marked done at the station: the ticket stored with that mark, which
    // carries what the head office decided.
    sTicket = ValidaNulo(rs["sTicket"]);
    nImpresora = rs["nImpresora"].toInt() == 1 ? 1 : 2;
    return Hallazgo::Grabada;
}

}  // namespace

bool GrabacionIncierta::AvisarAlIniciar() {
    const Nota nota = LeerNota();
    if (!nota.bHay) return false;
    if (!nota.bNombrada) {
        AvisarRevisar();
        BorrarNota();
        return true;
    }
    const NombreGrabacion& n = nota.nombre;
    QString sTicket;
    int nImpresora = n.lugar == Lugar::Operacion ? 1 : 2;
    const Hallazgo h =
        n.lugar == Lugar::GrabacionCentral ? BuscarDocumento(n, sTicket, nImpresora) : BuscarOperacion(n, sTicket);
    const QString que = Mayuscula(n.Texto());
    switch (h) {
    case Hallazgo::Fallo: return true;
    case Hallazgo::Otra: AvisarRevisar(); break;
    case Hallazgo::NoGrabada:
        MsgBox(que + QString::fromUtf8(" no quedó ") + n.Grabada() +
                   (n.clase == Clase::Documento ? QString::fromUtf8(": vuelva a registrarlo.")
                                                : QString::fromUtf8(": vuelva a registrarla.")),
               Icono::Informacion);
        break;
    case Hallazgo::Pendiente: break;  // told by the completion of the pending documents
    case Hallazgo::Grabada:
        if (sTicket.isEmpty()) {
            MsgBox(que + QString::fromUtf8(" quedó ") + n.Grabada() + ".", Icono::Informacion);
        } else if (MsgBox(que + QString::fromUtf8(" quedó ") + n.Grabada() +
                              QString::fromUtf8(", pero su ticket no se imprimió. ¿Desea imprimirlo ahora?"),
                          Icono::Pregunta, Botones::SiNo) == Respuesta::Si) {
            // The commit was not confirmed, so nothing was sent to the
            // printer: this is its first paper.
            SeleccionarImpresora(nImpresora == 1 ? sImpresora : sImpresoraAlterna);
            ImprimirSegunRuta(sTicket, nImpresora, nImpresora == 1 ? QString::number(n.nCodigo) : QString());
        }
        break;
    }
    BorrarNota();
    return true;
}
