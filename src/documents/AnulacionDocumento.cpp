/*
 * Voids one stored document in the station's database and then sends out what follows from it.
 * Anular checks and asks first, while no void is written; then one local transaction takes the new
 * operation code, writes through EscribirVenta or EscribirParalela, releases a linked liquidation
 * and records the points and payment reversals. LiberarLiquidacion has to come after those
 * writers, because for a sale it looks for rows they have just flagged. The ticket text is
 * composed inside the transaction but printed after the commit, and the pending deliveries run
 * last, so trouble there no longer changes the stored void.
 */
#include "documents/AnulacionDocumento.h"

#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "core/TopeNumeracion.h"
#include "documents/EntregasAnulacion.h"
#include "loyalty/ExtornoPuntos.h"
#include "loyalty/ServicioPuntos.h"

namespace {

const QString kNoGrabada = QString::fromUtf8("La anulación no se grabó. Vuelva a intentarlo.");

// A whole number read from a field, Null as 0.
qint64 Codigo(const QVariant& v) {
    qint64 n = 0;
    // The leading zero turns an empty field into "0", which reads as 0, and leaves other numbers
    // alone: "152" is read as "0152", still 152.
    ConsultaDocumentos::LeerCodigo("0" + ValidaNulo(v), n);
    return n;
}

}  // namespace

// Follows the link in two steps: the O/C's own row gives the linked code, then that code's row
// gives its kind. A link of 0 ends it early with true. Anular takes false as a refusal, so a link
// that cannot be read blocks the void.
bool ValidaOCSinLiquidacion(qint64 nCodigo) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT cOperCodeRela FROM OperacionParalela WHERE cOperCode = ?", {nCodigo}), rs))
        return false;
    const qint64 enlace = Codigo(rs["cOperCodeRela"]);
    if (enlace == 0) return true;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT cDocTipo FROM OperacionParalela WHERE cOperCode = ?", {enlace}), rs))
        return false;
    return !EsTipo(rs["cDocTipo"], TipoDocumento::LiquidacionPagos);
}

AnulacionDocumento::AnulacionDocumento(const DocumentoAnular& doc) : m_doc(doc) {}

Desenlace AnulacionDocumento::Anular() {
    sSupervisor.clear();
    // Only a document loaded with its kind is voided (the screens load no other).
    if (!m_doc.tipo) return Desenlace::Cancelar();
    const TipoOperacion tipo = *m_doc.tipo;
    // An unset callback counts as a refusal, and authorisation comes before the queries, so a
    // refusal leaves the database untouched.
    if (!Autorizar || !Autorizar(sSupervisor)) return Desenlace::Cancelar();

    Recordset rs;
    if (!m_doc.bAlterno) {
        bool anulada = false;
        // A query that failed has told its own message.
        if (!ConsultaDocumentos::VentaAnulada(m_doc.nCodigo, anulada)) return Desenlace::No();
        if (anulada)
            return Desenlace::No().Avisar(Icono::Ninguno, QString::fromUtf8("Esta transacción ya ha sido anulada"));
        // Printer 1 goes with sales and 2 with advance-sale documents. The number later picks the
        // print correlative and the route, so it must match the printer selected here.
        nImpresora = 1;
        SeleccionarImpresora(sImpresora);
    } else {
        // Either sign marks an O/C: its operation type, or a series that starts with OC once
        // trimmed and upper-cased, so " oc01" counts too.
        if ((tipo == TipoOperacion::OrdenConsumo || m_doc.cDocSerie.trimmed().left(2).toUpper() == "OC") &&
            !ValidaOCSinLiquidacion(m_doc.nCodigo))
            return Desenlace::Cancelar().Avisar(Icono::Informacion,
                                                "La OC tiene una Liquidacion asociada...No se puede eliminar!");
        nImpresora = 2;
        SeleccionarImpresora(sImpresoraAlterna);
    }
    if (tipo == TipoOperacion::Liquidacion && !(ConfirmarLiquidacion && ConfirmarLiquidacion()))
        return Desenlace::Cancelar();

    // A payment document is voided only while the head office can take the
    // void of its payment records: they must never stay valid there once
    // the document is voided here.
    bool bPagos = false;
    qint64 nNumero = 0;
    // (The payment documents' payment records live at the head office.)
    if (m_doc.bAlterno && EsPagoAdelantado(tipo)) {
        ConsultaDocumentos::LeerCodigo(m_doc.cDocCodigo, nNumero);
        Conexion* pCentral = CentralMantenida(true);
        // One notice: not stored, and the outage that kept it (told in it).
        if (!pCentral)
            return Desenlace::No().Avisar(Icono::Exclamacion,
                                          QString::fromUtf8("La anulación no se grabó: sin conexión con la central no "
                                                            "se pueden anular los pagos del documento.\n") +
                                              ReclamarCaida(BaseConexion::Central));
        const bool ok = objDBAdmin.EjecutarConsulta(
            *pCentral,
            Sentencia("SELECT COUNT(1) AS TOTAL FROM Pagos WHERE FechaAnulacion IS NULL AND cSerieDocPago = ? AND " +
                          Dialecto::NumeroEntero(*pCentral, "NroDocPago") + " = ?",
                      {m_doc.cDocSerie, nNumero}),
            rs);
        if (!ok) return Desenlace::No();
        // With no live payment the flag stays false and no payment void is recorded, though the
        // head office still had to answer.
        bPagos = ValidaNulo(rs["TOTAL"]).toDouble() > 0;
    }

    // One moment is taken for the whole void, so its rows, the points and payment reversals and
    // the ticket carry the same time.
    const QDateTime ahora = Ahora();
    const QString sFecha = FechaBD(ahora);
    {
        // One failure, one message: the database object's is told in it.
        const AvisosBDRetenidos avisos;
        m_sMotivo.clear();
        // One failure, one notice: its reason, or what was not stored and why.
        auto noGrabada = [&avisos, this] {
            // A stated reason wins over a held database message, and the general text is used only
            // when there is neither.
            if (!m_sMotivo.isEmpty()) return Desenlace::No().Rechazar(Icono::Ninguno, m_sMotivo);
            if (avisos.Aviso().isEmpty()) return Desenlace::No().NoGrabado(kNoGrabada, {}, Icono::Exclamacion);
            return Desenlace::No().NoGrabado(QString::fromUtf8("La anulación no se grabó."), avisos.Aviso(),
                                             Icono::Exclamacion);
        };
        // Everything from the new code to the correlative happens inside this transaction. The
        // steps after the code are chained through ok: once one fails, the later ones are skipped
        // and the single exit below undoes the lot.
        TransaccionLocal t;
        if (!t.Abierta()) return noGrabada();
        if (!TopeNumeracion::SiguienteCodigoOperacion(m_doc.bAlterno, &nCodigoNuevo, &m_sMotivo)) return noGrabada();

        bool ok = m_doc.bAlterno ? EscribirParalela(sFecha) : EscribirVenta(sFecha);
        if (ok && (tipo == TipoOperacion::Liquidacion || tipo == TipoOperacion::OrdenConsumo))
            ok = LiberarLiquidacion();
        const QString sTarjeta = m_doc.ticket.sTarjetaPuntos.trimmed();
        if (ok && !sTarjeta.isEmpty()) {
            qint64 nDoc = 0;
            ConsultaDocumentos::LeerCodigo(m_doc.cDocCodigo, nDoc);
            ok = RegistrarExtornoPuntos(sTarjeta, m_doc.bAlterno ? QString() : m_doc.ticket.sIdLocalPuntos,
                                        m_doc.tipoDoc ? Codigo(*m_doc.tipoDoc) : QString(), m_doc.cDocSerie, nDoc,
                                        nCodigoNuevo, ahora);
        }
        if (ok && bPagos) ok = RegistrarAnulacionPago(m_doc.cDocSerie, nNumero, nCodigoNuevo, ahora);
        QString sCorrelativo;
        if (ok) {
            // An empty correlative means failure, so no void is committed without a number for its
            // ticket.
            sCorrelativo = GenerarCorrelativoImpresion(nImpresora);
            ok = !sCorrelativo.isEmpty();
        }
        if (ok) {
            TicketAnulacion ticket = m_doc.ticket;
            // The text is needed before the commit because the transaction is named with it
            // through sPapel; the printing later uses the same sTexto.
            sTexto = TextoTicketAnulado(ticket, ahora, sSupervisor, sCorrelativo);
            qint64 nDoc = 0;
            ConsultaDocumentos::LeerCodigo(m_doc.cDocCodigo, nDoc);
            NombreGrabacion nombre;
            nombre.clase = NombreGrabacion::Clase::Anulacion;
            nombre.lugar =
                m_doc.bAlterno ? NombreGrabacion::Lugar::OperacionParalela : NombreGrabacion::Lugar::Operacion;
            nombre.nCodigo = nCodigoNuevo;
            nombre.documento = Documento{m_doc.tipoDoc, m_doc.cDocSerie, nDoc};
            nombre.sPapel = sTexto;
            t.Nombrar(nombre);
            ok = t.Confirmar();
        }
        if (!ok) {
            // The undo comes before the notice is built, and both stay inside this block because
            // noGrabada reads the held database message from avisos.
            t.Deshacer();
            return noGrabada();
        }
    }

    // From here the void is stored: a failed print or delivery only adds notices to d, and the
    // outcome stays Si.
    Desenlace d = Desenlace::Si();
    {
        // A printer's failure is handed back with the outcome.
        Impresoras::AvisoRetenido fallo;
        bImpreso = ImprimirSegunRuta(sTexto, nImpresora, nImpresora == 1 ? QString::number(nCodigoNuevo) : QString());
        if (!bImpreso) d.Avisar(Icono::Informacion, fallo.Texto());
    }
    // The points reversal goes with the points delivery, which tries the
    // customer database now; an outage is told once, whatever step meets it.
    d.Avisar(Icono::Informacion, AvisoEntregaPuntos(EntregarPuntosPendientes(), false));
    EntregarAnulacionesPagoPendientes(true);
    return d;
}

bool AnulacionDocumento::EscribirParalela(const QString& sFecha) {
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi, "
                      "cTurnoCodi, cUserDesc) VALUES (?, ?, ?, 'ANULACION', '0', ?, ?, ?)",
                      {nCodigoNuevo, Valor(*m_doc.tipo), sFecha, sCaja, sTurno, sUsuario}),
            true))
        return false;
    int nFilas = 0;
    // State and open flag are tested inside the UPDATE itself, so a document voided or closed
    // since it was loaded gives 0 rows instead of being voided twice. That is why exactly 1 is
    // required.
    if (!objDBAdmin.EjecutarSentencia(cnnLocal,
                                      Sentencia("UPDATE OperacionParalela SET cEstado = '0', cOperCodeAnul = ? "
                                                "WHERE cOperCode = ? AND cEstado = '1' AND cOperFlagAbierto = 1",
                                                {nCodigoNuevo, m_doc.nCodigo}),
                                      true, &nFilas))
        return false;
    if (nFilas != 1) {
        // Voided or closed meanwhile: nothing of this void is kept.
        m_sMotivo = QString::fromUtf8("El número de transacción no existe o ya ha sido cerrada.");
        return false;
    }
    // The kind filter matters because a register sale in Operacion may carry the same code number;
    // without it that sale's open rows would be deleted too.
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("DELETE FROM Operacion WHERE cOperCode = ? AND cOperFlagAbierto = 1 AND cDocTipo IN (?, ?)",
                  {m_doc.nCodigo, Valor(TipoDocumento::OrdenConsumo), Valor(TipoDocumento::LiquidacionPagos)}),
        true);
}

// Adds one negative row per product line under the new code and flags the original rows, which are
// kept. A line of 3 units at 10.00 gets a row of -3 at 10.00, so the two add up to zero.
bool AnulacionDocumento::EscribirVenta(const QString& sFecha) {
    const QString sIdLocal = m_doc.ticket.sIdLocalPuntos.trimmed();
    for (const LineaDocumento& l : m_doc.aLineas) {
        // The negated line keeps the line's percentage, service and IGV, so
        // the void takes back what the sale took.
        QString sql =
            "INSERT INTO Operacion (cOperCode, cUserDesc, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
            "dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cCajaCodi, cTurnoCodi, nDscto, nServicio, "
            "nTarjNumb, cEmisor, nIGV";
        // The values follow the column order, 17 of them. The quantity is widened to 64 bits
        // before its sign changes, so even the lowest 32-bit value cannot overflow, and a line
        // without IGV stores a typed Null rather than 0.
        QVariantList valores{nCodigoNuevo,
                             sUsuario,
                             l.cAlmaCode,
                             l.cProdCode,
                             -static_cast<qint64>(l.nProdCant),
                             l.nProdPrecUnit.Valor(),
                             sFecha,
                             Valor(*m_doc.tipo),
                             1,
                             m_doc.nCodigo,
                             sCaja,
                             sTurno,
                             l.nDscto.Decimal(),
                             l.Servicio().Decimal(),
                             QStringLiteral(""),
                             QStringLiteral(""),
                             l.nIGV ? QVariant(l.nIGV->Decimal()) : QVariant(QMetaType::fromType<double>())};
        // IdLocal is named only when the ticket has one. Column, placeholder and value are added
        // together, making 18 instead of 17, because a mismatch would make the statement fail.
        if (!sIdLocal.isEmpty()) {
            sql += ", IdLocal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
            valores << sIdLocal.toLongLong();
        } else {
            sql += ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        }
        if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia(sql, valores), true)) return false;
    }
    // Only the sale's own rows: an O/C or a liquidation keeps its cash rows in
    // Operacion under a code of OperacionParalela's numbering, which may equal
    // this sale's; register tickets are facturas and boletas.
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("UPDATE Operacion SET cOperFlagAnula = 1 WHERE cOperCode = ? AND cDocTipo IN (?, ?)",
                  {m_doc.nCodigo, Valor(TipoDocumento::Factura), Valor(TipoDocumento::Boleta)}),
        true);
}

// Finds the code linked to the voided document, checks that it names a liquidation and then
// removes that liquidation. An advance-sale document keeps the link in cOperCodeRela, a sale in
// cOperCodeAnula, the column that on a negated row holds the code being voided. No link, or a link
// to something else, is success with nothing to do.
bool AnulacionDocumento::LiberarLiquidacion() {
    Recordset rs;
    const Sentencia enlace = m_doc.bAlterno
                                 ? Sentencia(
                                       "SELECT cOperCodeRela AS CodRela FROM OperacionParalela WHERE cOperCode = ? "
                                       "AND cOperFlagAbierto = 1",
                                       {m_doc.nCodigo})
                                 : Sentencia(
                                       "SELECT cOperCodeAnula AS CodRela FROM Operacion WHERE cOperCode = ? "
                                       "AND cOperFlagAbierto = 1 AND cOperFlagAnula = 1 ORDER BY cOperID",
                                       {m_doc.nCodigo});
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, enlace, rs)) return false;
    const qint64 nEnlace = Codigo(rs["CodRela"]);
    if (nEnlace == 0) return true;
    // Only a liquidation is released: any other linked row stays as it is.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT cOperTipo, cDocTipo FROM OperacionParalela WHERE cOperCode = ?", {nEnlace}),
            rs))
        return false;
    if (rs.Eof() || (!EsTipo(rs["cOperTipo"], TipoOperacion::LiquidacionPagos) &&
                     !EsTipo(rs["cDocTipo"], TipoDocumento::LiquidacionPagos)))
        return true;
    // Documents are freed before the liquidation they point to is deleted: those of a type other
    // than O/C go back to state '1' with link 0. O/C rows are left out, so one just voided does
    // not become valid again. The && stops at the first failure, and the false makes Anular undo
    // all of it.
    return objDBAdmin.EjecutarSentencia(cnnLocal,
                                        Sentencia("UPDATE OperacionParalela SET cEstado = '1', cOperCodeRela = 0 "
                                                  "WHERE cOperTipo <> ? AND cOperCodeRela = ?",
                                                  {Valor(TipoOperacion::OrdenConsumo), nEnlace}),
                                        true) &&
           objDBAdmin.EjecutarSentencia(
               cnnLocal,
               Sentencia("DELETE FROM OperacionParalela WHERE cOperCode = ? AND cOperFlagAbierto = 1", {nEnlace}),
               true) &&
           objDBAdmin.EjecutarSentencia(
               cnnLocal,
               Sentencia("DELETE FROM Operacion WHERE cOperCode = ? AND cOperFlagAbierto = 1 "
                         "AND cDocTipo IN (?, ?)",
                         {nEnlace, Valor(TipoDocumento::OrdenConsumo), Valor(TipoDocumento::LiquidacionPagos)}),
               true);
}
