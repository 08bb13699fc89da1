/*
 * Decides at start-up whether the station's database belongs to this till and is recent enough to
 * work with. RevisarCaja() only classifies the file; CompletarCaja() takes that result and records
 * or moves the ownership in cnnLocal; RevisarAntiguedad() then compares the file with the head
 * office and, if it lags behind, puts the next numbers to a supervisor. They run in that order,
 * and the last one relies on sCaja and a head office connection. A false result means the start-up
 * must stop, with the text for the cashier in *mensaje.
 */
#include "app/ArchivoDeLaCaja.h"

#include <QMap>
#include <algorithm>

#include "advance_sales/NumeracionVentaFutura.h"
#include "app/DiarioDudoso.h"
#include "core/ArchivoIni.h"
#include "core/BaseDatos.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/IdentidadCaja.h"
#include "core/LecturaDiario.h"
#include "core/RegistroErrores.h"
#include "core/TestigoCentral.h"
#include "core/TipoDocumento.h"
#include "core/cfgAdmin.h"
#include "masters/RecuperacionNumeracion.h"
#include "registers/quick/Numeracion.h"
#include "sync/Sincronizacion.h"

namespace ArchivoDeLaCaja {

namespace {

const char* const kSeccion = "PARAMETROS";
const char* const kAnterior = "CajaAnterior";

QString Configuracion() { return RutaEn(CarpetaEstacion(), QStringLiteral("TXK.cfg")); }

// Another till's file, in the cashier's words and then the technician's.
QString MensajeAjena(const QString& ajena, const QString& donde, const QString& caja) {
    // %1 is the till the file names, %2 where it is named, and %3 the till in TXK.cfg. One arg()
    // call fills the three at once, so a percent sign inside a value is not taken for another
    // marker.
    return QString::fromUtf8(
               "La caja no se inició: la base de datos de esta caja es de la caja %1, no de esta (la caja %3). No "
               "se modificó nada. Avise al encargado de sistemas.\n\nPara el encargado de sistemas: la base de "
               "datos de la carpeta de la caja (VelqaPos.db) es de la caja %1 (así consta en %2), y TXK.cfg (clave "
               "Caja "
               "de la sección PARAMETROS) dice %3. Ponga en la carpeta la base de datos de la caja %3, o la copia "
               "más reciente que tenga de ella, y devuelva esta a la caja %1. No cambie la clave Caja para que "
               "coincidan: la caja emitiría los números de la caja %1 y enviaría sus ventas a la central como de "
               "la caja %1.")
        .arg(ajena, donde, caja);
}

// Why the till the file is of cannot be moved now (empty: it can): open,
// a closing under way, or something owed to the head office.
QString NoSePuedeMover() {
    Recordset rs;
    // A state that cannot be read counts as a reason not to move, as does any check below that
    // fails; the first one found is the one reported. The texts complete a sentence in
    // CompletarCaja() that begins "la caja %1".
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT cCodiTurno, iCierreCaja FROM CONFIGURACION"), rs,
                                     false))
        return QString::fromUtf8("no se pudo leer su estado (") + objDBAdmin.UltimoAviso() + ")";
    if (!ValidaNulo(rs["cCodiTurno"]).isEmpty()) return QString::fromUtf8("está abierta");
    const int cierre = rs["iCierreCaja"].isNull() ? 0 : rs["iCierreCaja"].toInt();
    // Null has become 0 by now. Both 0 and 6 let the check go on, while 3, for example, is
    // reported as an unfinished closing.
    if (cierre != 0 && cierre != 6) return QString::fromUtf8("tiene un cierre sin terminar");
    const QString debido = Sincronizacion::PendientesCentral();
    if (!debido.isEmpty()) return QString::fromUtf8("tiene pendiente de envío a la central: ") + debido;
    return QString();
}

// Writing an empty value is how the key is taken out. A failure is logged without stopping the
// start-up, since the file's ownership is already settled when this is called.
void QuitarAnterior(const QString& anterior) {
    QString causa;
    if (!ArchivoIni::Escribir(Configuracion(), kSeccion, kAnterior, QString(), &causa))
        RegistrarError(
            QString::fromUtf8("No se pudo quitar la clave CajaAnterior=%1 de TXK.cfg: %2").arg(anterior, causa));
}

// The number each numbering row issues first once the start-up goes on
// with the file (its numbering recovered from the head office), as its
// numbering decides it: past the row, past what the file stored of the
// row's series (MaximoDocumentoLocal), past what the head office holds of
// it for this till (the recovery's reading), and a payment on account past
// the payments of its series at the head office, which every till numbers
// in. Every row the station numbers, made or not: a row the file lacks
// starts at the first number of its series (SerieInicial), unless the head
// office holds it. "Boleta y Factura desde 005-000008", "N/C desde
// NC1-000001". False with the reason in *error.
bool Siguientes(Conexion& central, QStringList* siguientes, QString* error) {
    const AvisosBDRetenidos unSoloAviso;
    QMap<QString, NumeracionRecuperada> filas;
    if (!LeerNumeracionRecuperada(&filas, error)) return false;
    using T = TipoDocumento;
    for (T tipo : {T::Factura, T::Boleta, T::OrdenConsumo, T::NotaConsumo, T::PagoEfectivo, T::PagoOtraForma,
                   T::LiquidacionPagos}) {
        // Types that share a row would otherwise list the same series twice.
        if (FilaNumeracion(tipo) != tipo) continue;  // numbered in another's row
        const auto fila = filas.constFind(Codigo(tipo));
        const bool recuperada = fila != filas.constEnd() && !fila->sSerie.isEmpty();
        const QString serie = recuperada ? fila->sSerie : SerieInicial(tipo, sCaja);
        // With the row at 7 and the head office at 9, mayor starts at 9; a local document numbered
        // 12 raises it to 12, and the line says 13. A missing row starts at 0, so with nothing
        // stored its first number is 1.
        qint64 mayor = recuperada ? std::max(fila->nNumero, fila->nCentral) : 0;
        qint64 local = 0;
        // A failed reading ends the whole list: a number offered without it could be lower than
        // one already used.
        if (!MaximoDocumentoLocal(tipo, serie, local)) {
            if (error)
                *error =
                    QString::fromUtf8("No se pudo leer la numeración de documentos de la caja. ") + unSoloAviso.Aviso();
            return false;
        }
        mayor = std::max(mayor, local);
        if (tipo == T::PagoEfectivo || tipo == T::PagoOtraForma) {
            qint64 pagos = 0;
            if (!MaximoPagoCentral(central, serie, &pagos)) {
                if (error)
                    *error = QString::fromUtf8("No se pudo leer la numeración de documentos de la central. ") +
                             unSoloAviso.Aviso();
                return false;
            }
            mayor = std::max(mayor, pagos);
        }
        const QString que = tipo == T::Boleta ? QString::fromUtf8("Boleta y Factura") : LecturaDiario::Nombre(tipo);
        *siguientes << que + " desde " + Documento{tipo, serie, mayor + 1}.Texto();
    }
    return true;
}

// total may exceed the lines given: 3 names with a total of 10 end in "y 7 más".
QString Lineas(const QStringList& l, qint64 total) {
    QString t;
    for (const QString& s : l) t += "\n    " + s;
    if (total > l.size()) t += QString::fromUtf8("\n    y %1 más").arg(total - l.size());
    return t;
}

}  // namespace

RevisionCaja RevisarCaja(Conexion& cnn) {
    RevisionCaja r;
    const QString f = Configuracion();
    r.sCaja = ArchivoIni::Leer(f, kSeccion, QStringLiteral("Caja")).trimmed();
    // The result keeps Paso::Propia here although the file was not examined, so the start-up
    // reaches the configuration's reading, which reports the bad code. The value alone is
    // therefore no proof of ownership.
    if (r.sCaja.isEmpty() || !MotivoCodigoEstacion(r.sCaja).isEmpty() ||
        ArchivoIni::Cortado(f, kSeccion, QStringLiteral("Caja")))
        return r;  // the configuration's reading names it
    r.sAnterior = ArchivoIni::Leer(f, kSeccion, kAnterior).trimmed();
    IdentidadCaja::Lectura l;
    QString error;
    if (!IdentidadCaja::Leer(cnn, r.sCaja, &l, &error)) {
        r.paso = RevisionCaja::Paso::Ajena;
        r.sMensaje = error + QString::fromUtf8(" La caja no se inició. Avise al encargado de sistemas.");
        return r;
    }
    if (l.sAjena.isEmpty()) {
        // Nothing names another till: bRegistrada tells a file already recorded from one
        // CompletarCaja() still has to record.
        r.paso = l.bRegistrada ? RevisionCaja::Paso::Propia : RevisionCaja::Paso::Registrar;
        return r;
    }
    // Moved on purpose: TXK.cfg names the till the file is of, and nothing
    // in the file names a third one.
    IdentidadCaja::Lectura deAnterior;
    // With Caja 005 and CajaAnterior 003, a file of 003 becomes Mover and one of 004 stays Ajena.
    // The second reading asks as 003, so a further name in the file shows up in deAnterior.sAjena.
    // If it fails, the file is also Ajena, with the message built from the first reading.
    if (!r.sAnterior.isEmpty() && r.sAnterior == l.sAjena &&
        IdentidadCaja::Leer(cnn, r.sAnterior, &deAnterior, &error) && deAnterior.sAjena.isEmpty()) {
        r.paso = RevisionCaja::Paso::Mover;
        return r;
    }
    r.paso = RevisionCaja::Paso::Ajena;
    r.sMensaje = MensajeAjena(l.sAjena, l.sDonde, r.sCaja);
    return r;
}

// *aviso is written for a move alone. In the cases that go on, the ownership is written to the
// file before CajaAnterior is removed; the other order could lose the instruction to move if the
// till stopped in between.
bool CompletarCaja(const RevisionCaja& r, QString* mensaje, QString* aviso) {
    QString error;
    switch (r.paso) {
    case RevisionCaja::Paso::Ajena: *mensaje = r.sMensaje; return false;
    case RevisionCaja::Paso::Registrar:
        if (!IdentidadCaja::Registrar(cnnLocal, r.sCaja, &error)) {
            *mensaje = error;
            return false;
        }
        // RegistrarError() serves here as the station's log; this is a record of the change, not a
        // failure.
        RegistrarError(
            QString::fromUtf8("La base de datos de la caja quedó anotada como de la caja %1 (TXK.cfg)").arg(r.sCaja));
        break;
    case RevisionCaja::Paso::Mover: {
        // Checked before Mover() touches the file, so a refusal leaves the old till able to finish
        // its closing and its deliveries.
        if (const QString motivo = NoSePuedeMover(); !motivo.isEmpty()) {
            *mensaje = QString::fromUtf8(
                           "La caja no se inició: TXK.cfg pide que la base de datos de la caja %1 pase a ser de la "
                           "caja %2 (clave CajaAnterior), pero la caja %1 %3. Vuelva a poner en TXK.cfg Caja=%1, "
                           "quite CajaAnterior, cierre la caja y sincronice hasta que no quede nada pendiente; luego "
                           "vuelva a intentarlo. La base de datos sigue siendo de la caja %1.")
                           .arg(r.sAnterior, r.sCaja, motivo);
            return false;
        }
        if (!IdentidadCaja::Mover(cnnLocal, r.sAnterior, r.sCaja, &error)) {
            *mensaje = error;
            return false;
        }
        RegistrarError(QString::fromUtf8("La base de datos de la caja %1 pasó a ser de la caja %2 (clave "
                                         "CajaAnterior de TXK.cfg)")
                           .arg(r.sAnterior, r.sCaja));
        *aviso = QString::fromUtf8(
                     "La base de datos de esta caja era de la caja %1: desde ahora es de la caja %2, como indica "
                     "TXK.cfg. Lo que registró como caja %1 queda como de esa caja; sus boletas y facturas siguen "
                     "en la serie de la caja %2.")
                     .arg(r.sAnterior, r.sCaja);
        break;
    }
    case RevisionCaja::Paso::Propia: break;
    }
    // A CajaAnterior that has done its work (or names no till the file was)
    // is not left to move a later file.
    if (!r.sAnterior.isEmpty()) QuitarAnterior(r.sAnterior);
    return true;
}

bool RevisarAntiguedad(QString* mensaje) {
    // Without the head office there is nothing to compare with, and the start-up stops rather than
    // assume the file is current.
    Conexion* central = CentralMantenida(false);
    if (!central) {
        *mensaje = QString::fromUtf8("No se pudo leer lo que la central tiene de esta caja.");
        return false;
    }
    TestigoCentral::Lectura l;
    QString error;
    if (!TestigoCentral::Leer(*central, cnnLocal, sCaja, &l, &error)) {
        *mensaje = error;
        return false;
    }
    // Accepted with an empty supervisor: the move was already decided through TXK.cfg, so nobody
    // is asked.
    if (l.bTomar) {
        // The file became this till's on purpose: it had nothing of it.
        if (!TestigoCentral::Aceptar(cnnLocal, sCaja, l.central, QString(), &error)) {
            *mensaje = error;
            return false;
        }
        return true;
    }
    if (!l.Anterior()) return true;

    const QString ultima = l.dUltimaArchivo.isValid()
                               ? QString::fromUtf8("Su última operación es del %1. ")
                                     .arg(FormatoFecha(l.dUltimaArchivo, QStringLiteral("dd/mm/yyyy hh:nn")))
                               : QString();
    QStringList siguientes;
    // Worked out before the question, which quotes these numbers; if they cannot be read, no one
    // is asked to decide without them.
    if (!Siguientes(*central, &siguientes, &error)) {
        *mensaje = error;
        return false;
    }
    // Each arg() belongs to its own piece, so the %1 of the last piece is the list of numbers, not
    // the till. The names from Lineas() are joined outside any arg(), and a percent sign in them
    // stays as it is.
    const QString pregunta =
        QString::fromUtf8(
            "La base de datos de la caja (VelqaPos.db) es anterior al último trabajo de la caja %1: la central "
            "tiene de esta caja %2 que ella no tiene:")
            .arg(sCaja, l.nFaltantes == 1 ? QString::fromUtf8("1 documento u operación")
                                          : QString::fromUtf8("%1 documentos u operaciones").arg(l.nFaltantes)) +
        Lineas(l.faltantes, l.nFaltantes) + "\n" + ultima +
        QString::fromUtf8(
            "Es una copia anterior puesta en su lugar, o una base de datos que no es la última de esta caja.\n\n"
            "Lo que se imprimió después de esa copia y aún no llegó a la central no está en ninguna base de datos: "
            "sus números pueden estar ya en papel, y la caja los volvería a emitir. Con esta base de datos, la caja "
            "emitirá desde ahora estos números, que pueden estar ya en papel: %1. Los que tiene la central no se "
            "repiten.\n\n"
            "Qué hacer: si existe la base de datos más reciente de esta caja (la que estaba en la carpeta de la caja "
            "antes de reponer esta), responda No y pida al encargado de sistemas que la ponga en su lugar. Si esta es "
            "la más reciente que hay, reúna los comprobantes impresos desde esa fecha que la central no tiene, para "
            "anularlos o registrarlos de nuevo, y responda Sí.\n\n"
            "¿Seguir con esta base de datos?\nSí: la caja sigue con ella y emite esos números aunque ya estén en "
            "papel.\nNo: la caja no se inicia y no se modifica nada.\n\nLo debe autorizar un supervisor.")
            .arg(Enumeracion(siguientes));
    // Only Sí returns a reason, and PreguntarAlSupervisor() asks for a sign-in just when there is
    // one. Refusing needs no supervisor.
    const DiarioDudoso::Decision decision =
        DiarioDudoso::PreguntarAlSupervisor(pregunta, Botones::SiNo, [](Respuesta respuesta) {
            return respuesta == Respuesta::Si
                       ? QString::fromUtf8("Seguir con una base de datos anterior al último trabajo de la caja")
                       : QString();
        });
    if (decision.respuesta != Respuesta::Si) {
        *mensaje = QString::fromUtf8(
            "La caja no se inició: su base de datos es anterior al último trabajo de la caja y no se modificó. "
            "Avise al encargado de sistemas.");
        return false;
    }
    // Sí without a completed sign-in stops the start-up too, before Aceptar() writes anything.
    if (!decision.bAutorizada) {
        *mensaje = QString::fromUtf8(
            "La caja no se inició: seguir con una base de datos anterior al último trabajo de la caja necesita la "
            "autorización de un supervisor. La base de datos no se modificó.");
        return false;
    }
    // l.central comes from the reading the supervisor was asked about, not a new one, so what is
    // accepted is what was decided on.
    if (!TestigoCentral::Aceptar(cnnLocal, sCaja, l.central, decision.sSupervisor, &error)) {
        *mensaje = error;
        return false;
    }
    RegistrarError(QString::fromUtf8("El supervisor %1 autorizó seguir con una base de datos anterior al último "
                                     "trabajo de la caja %2 (la central tenía %3 documentos u operaciones que ella no "
                                     "tenía)")
                       .arg(decision.sSupervisor, sCaja)
                       .arg(l.nFaltantes));
    return true;
}

}  // namespace ArchivoDeLaCaja
