#include "advance_sales/NumeracionVentaFutura.h"

#include "core/Desenlace.h"

#include <algorithm>
#include <limits>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "core/TopeNumeracion.h"
#include "registers/quick/Numeracion.h"

namespace {

// Reads the counter row: the document it gives next (of that type, its
// series and number) and what the row held. A row not made yet, or one a
// first document that was not stored left behind (FilaDejada), gives number
// 1 in `sSerieNueva`: the recording writes the row with the document
// (RegistrarNumeroDocumento, RegistrarDocumento), in its transaction, and
// removes it when it puts the document back. The columns are named, so the
// connection keeps the statement prepared.
std::optional<Documento> LeerContador(TipoDocumento tipo, const QString& sSerieNueva, ContadorAnterior& anterior) {
    const TipoDocumento fila = FilaNumeracion(tipo);
    anterior = ContadorAnterior();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT cSerieDoc, nDocCodigo, cOperCode, cUserDesc, observacion FROM "
                                               "Config_Documento WHERE cTipoDoc = ?",
                                               {Valor(fila)}),
                                     rs))
        return std::nullopt;
    bool dejada = false;
    if (!rs.Eof() &&
        !FilaDejada(fila, ValidaNulo(rs["cSerieDoc"]), rs["nDocCodigo"], ValidaNulo(rs["observacion"]), &dejada))
        return std::nullopt;
    if (rs.Eof() || dejada) {
        anterior.bFilaNueva = true;
        return Documento{tipo, sSerieNueva, 1};
    }
    anterior.sSerie = ValidaNulo(rs["cSerieDoc"]);
    anterior.nNumero = ValidaNulo(rs["nDocCodigo"]).toLongLong();
    anterior.nOperCode = ValidaNulo(rs["cOperCode"]).toLongLong();
    anterior.sUsuario = ValidaNulo(rs["cUserDesc"]);
    return Documento{tipo, anterior.sSerie, TopeNumeracion::SiguienteOTope(anterior.nNumero)};
}

// The caller's place for the row as it was, or one of its own.
ContadorAnterior& Anterior(ContadorAnterior* anterior, ContadorAnterior& propio) {
    return anterior ? *anterior : propio;
}

}  // namespace

bool VerificarNumeracion(Documento& doc, qint64 nMaximo, const QString& sPrefijo, QString& sLog, Desenlace& avisos) {
    return AvisarRevision(CorregirNumeroDocumento(doc, nMaximo, sLog, sPrefijo), avisos);
}

std::optional<Documento> NumerarFacturaVentaFutura(TipoDocumento tipo, Conexion& central, QString& sLog,
                                                   Desenlace& avisos, ContadorAnterior* anterior) {
    ContadorAnterior propio;
    ContadorAnterior& a = Anterior(anterior, propio);
    const QString serieCaja = SerieInicial(tipo, sCaja);
    auto doc = LeerContador(tipo, serieCaja, a);
    if (!doc) return std::nullopt;

    // Both kinds count on the one counter, so both kinds are looked at: the
    // till's own, in its own series (another till's invoices are numbered
    // in theirs, and move nothing here).
    Documento maximo;
    if (!MaximoFacturasCentral(central, sCaja, doc->sSerie, maximo)) return std::nullopt;
    const qint64 m = maximo.nNumero;
    qint64 b = 0;
    if (!MaximoDocumentoLocal(TipoDocumento::Factura, doc->sSerie, b)) return std::nullopt;
    if (!VerificarNumeracion(*doc, std::max(m, b), "Error_Full_1", sLog, avisos)) return std::nullopt;
    if (!RegistrarNumeroDocumento(*doc)) return std::nullopt;
    return doc;
}

std::optional<Documento> NumerarNotaConsumo(QString& sLog, Desenlace& avisos, bool bEscribir,
                                            ContadorAnterior* anterior) {
    ContadorAnterior propio;
    auto doc = LeerContador(TipoDocumento::NotaConsumo, SerieInicial(TipoDocumento::NotaConsumo, sCaja),
                            Anterior(anterior, propio));
    if (!doc) return std::nullopt;
    qint64 m = 0;
    if (!MaximoDocumentoLocal(TipoDocumento::NotaConsumo, doc->sSerie, m)) return std::nullopt;
    if (!VerificarNumeracion(*doc, m, "Error_Full_1", sLog, avisos)) return std::nullopt;
    if (bEscribir && !RegistrarNumeroDocumento(*doc)) return std::nullopt;
    return doc;
}

std::optional<Documento> NumerarPagoAdelantado(TipoDocumento tipo, Conexion& central, QString& sLog, Desenlace& avisos,
                                               ContadorAnterior* anterior) {
    ContadorAnterior propio;
    auto doc = LeerContador(tipo, SerieInicial(tipo, sCaja), Anterior(anterior, propio));
    if (!doc) return std::nullopt;
    // The station's own payments: a counter that disagrees with what it
    // issued is a numbering error, corrected, logged and told.
    qint64 nPropio = 0;
    if (!MaximoDocumentoLocal(tipo, doc->sSerie, nPropio)) return std::nullopt;
    if (!VerificarNumeracion(*doc, nPropio, "Error_Full_1", sLog, avisos)) return std::nullopt;
    // The series is every till's: the numbers other tills took meanwhile
    // move this one on, which is no error (nothing told; the head office
    // gives the next free one again at its commit, and the ticket, printed
    // after it, and the notice of the payment stored carry the number it
    // took). The counter is advanced after it: the station's own count
    // reads it as issued.
    qint64 serie = 0;
    if (!MaximoPagoCentral(central, doc->sSerie, &serie)) return std::nullopt;
    if (serie >= doc->nNumero && !TopeNumeracion::Siguiente(serie, &doc->nNumero)) {
        avisos.Rechazar(Icono::Informacion, TopeNumeracion::MotivoDocumento(doc->sSerie));
        return std::nullopt;
    }
    if (!RegistrarNumeroDocumento(*doc)) return std::nullopt;
    return doc;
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

std::optional<Documento> NumerarLiquidacion(qint64 nOperCode, QString& sLog, Desenlace& avisos,
                                            ContadorAnterior* anterior) {
    ContadorAnterior propio;
    auto doc = LeerContador(TipoDocumento::LiquidacionPagos, SerieInicial(TipoDocumento::LiquidacionPagos, sCaja),
                            Anterior(anterior, propio));
    if (!doc) return std::nullopt;
    qint64 m = 0;
    if (!MaximoDocumentoLocal(TipoDocumento::LiquidacionPagos, doc->sSerie, m)) return std::nullopt;
    if (!VerificarNumeracion(*doc, m, "Error_Full_1", sLog, avisos)) return std::nullopt;
    if (!RegistrarDocumento(*doc, nOperCode)) return std::nullopt;
    return doc;
}
