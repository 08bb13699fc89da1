#include "advance_sales/NumeracionVentaFutura.h"

#include <algorithm>
#include <limits>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "registers/quick/Numeracion.h"

namespace {

// Reads the counter row, creating it when missing; fills the series, the
// next number and what the row held. The columns are named, so the
// connection keeps the statement prepared.
bool LeerContador(const QString& sFila, const QString& sSerieNueva, NumeroDocumento& numero) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT cSerieDoc, nDocCodigo, cOperCode, cUserDesc FROM "
                                               "Config_Documento WHERE cTipoDoc = ?",
                                               {sFila}),
                                     rs))
        return false;
    if (rs.Eof()) {
        numero.bFilaNueva = true;
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, "
                          "dUltAct, observacion) VALUES (?, 0, 0, ?, '', ?, 'Primer Registro')",
                          {sFila, sFila == "02" ? QStringLiteral("B01") : sSerieNueva, Hoy()}),
                true))
            return false;
        numero.sSerie = sSerieNueva;
        numero.nNumero = 1;
        return true;
    }
    numero.bFilaNueva = false;
    numero.sSerieAnterior = ValidaNulo(rs["cSerieDoc"]);
    numero.nNumeroAnterior = ValidaNulo(rs["nDocCodigo"]).toInt();
    numero.nOperCodeAnterior = ValidaNulo(rs["cOperCode"]).toLongLong();
    numero.sUsuarioAnterior = ValidaNulo(rs["cUserDesc"]);
    numero.sSerie = numero.sSerieAnterior;
    numero.nNumero = numero.nNumeroAnterior + 1;
    return true;
}

bool EscribirContador(const QString& sFila, const NumeroDocumento& numero) {
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ?",
                  {numero.sSerie, numero.nNumero, sFila}),
        true);
}

}  // namespace

QString FilaContadorVentaFutura(const QString& sTipoDoc) { return sTipoDoc == "01" ? QStringLiteral("02") : sTipoDoc; }

bool VerificarNumeracion(const QString& sTipoDoc, int& nNumero, qint64 nMaximo, const QString& sPrefijo,
                         QString& sLog) {
    return AvisarRevision(CorregirNumeroDocumento(sTipoDoc, nNumero, nMaximo, sLog, sPrefijo));
}

bool NumerarFacturaVentaFutura(const QString& sTipoDoc, Conexion& central, NumeroDocumento& numero, QString& sLog) {
    const QString fila = FilaContadorVentaFutura(sTipoDoc);
    const QString serieCaja = ("00" + sCaja.right(2)).right(3);
    if (!LeerContador(fila, serieCaja, numero)) return false;
    if (numero.bFilaNueva) numero.sSerie = serieCaja;

    // Both kinds count on the one counter, so both kinds are looked at: the
    // till's own, in its own series (another till's invoices are numbered
    // in theirs, and move nothing here).
    qint64 a = 0;
    if (!MaximoFacturasCentral(central, sCaja, a)) return false;
    qint64 b = 0;
    if (!MaximoDocumentoLocal("01", b)) return false;
    if (!VerificarNumeracion(sTipoDoc, numero.nNumero, std::max(a, b), "Error_Full_1", sLog)) return false;
    return EscribirContador(fila, numero);
}

bool NumerarNotaConsumo(NumeroDocumento& numero, QString& sLog, bool bEscribir) {
    if (!LeerContador("11", "NC1", numero)) return false;
    qint64 m = 0;
    if (!MaximoDocumentoLocal("11", m)) return false;
    if (!VerificarNumeracion("11", numero.nNumero, m, "Error_Full_1", sLog)) return false;
    return !bEscribir || EscribirContador("11", numero);
}

bool NumerarPagoAdelantado(const QString& sTipoDoc, Conexion& central, NumeroDocumento& numero, QString& sLog) {
    if (!LeerContador(sTipoDoc, sTipoDoc == "12" ? "PA1" : "PV1", numero)) return false;
    // The station's own payments: a counter that disagrees with what it
    // issued is a numbering error, corrected, logged and told.
    qint64 propio = 0;
    if (!MaximoDocumentoLocal(sTipoDoc, propio)) return false;
    if (!VerificarNumeracion(sTipoDoc, numero.nNumero, propio, "Error_Full_1", sLog)) return false;
    // The series is every till's: the numbers other tills took meanwhile
    // move this one on, which is no error (nothing told; the head office
    // gives the next free one again at its commit, and the ticket, printed
    // after it, and the notice of the payment stored carry the number it
    // took). The counter is advanced after it: the station's own count
    // reads it as issued.
    qint64 serie = 0;
    if (!MaximoPagoCentral(central, numero.sSerie, &serie)) return false;
    if (serie >= numero.nNumero) {
        if (serie >= std::numeric_limits<int>::max()) {
            MsgBox(QString::fromUtf8("La numeración de documentos llegó a su límite (") + QString::number(serie) +
                       QString::fromUtf8("): cambie la serie antes de seguir."),
                   Icono::Informacion);
            return false;
        }
        numero.nNumero = int(serie + 1);
    }
    return EscribirContador(sTipoDoc, numero);
}

bool MaximoPagoCentral(Conexion& central, const QString& sSerie, qint64* nMaximo) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(central,
                                     Sentencia("SELECT COALESCE(MAX(" + Dialecto::NumeroEntero(central, "NroDocPago") +
                                                   "), 0) AS maximo FROM Pagos WHERE cSerieDocPago = ?",
                                               {sSerie}),
                                     rs))
        return false;
    *nMaximo = rs.Eof() ? 0 : ValidaNulo(rs["maximo"]).toLongLong();
    return true;
}

bool NumerarLiquidacion(qint64 nOperCode, NumeroDocumento& numero, QString& sLog) {
    if (!LeerContador("14", "LQ1", numero)) return false;
    qint64 m = 0;
    if (!MaximoDocumentoLocal("14", m)) return false;
    if (!VerificarNumeracion("14", numero.nNumero, m, "Error_Full_1", sLog)) return false;
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, cOperCode = ?, nDocCodigo = ?, cUserDesc = ? "
                  "WHERE cTipoDoc = '14'",
                  {numero.sSerie, nOperCode, numero.nNumero, sUsuario}),
        true);
}
