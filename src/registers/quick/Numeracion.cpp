#include "registers/quick/Numeracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "core/RegistroErrores.h"
#include "core/TopeNumeracion.h"

namespace {

// The numbering row made with a document's number, or that number and its
// series written into the row there is: `actualizar`, the columns the
// document changes in a row that is there.
bool EscribirFila(TipoDocumento fila, const Documento& doc, qint64 nCodigo, const QString& sUsuarioFila,
                  const QString& actualizar) {
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                  "observacion) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (cTipoDoc) DO UPDATE SET " +
                      actualizar,
                  {Valor(fila), nCodigo, doc.nNumero, doc.sSerie, sUsuarioFila, Hoy(), kPrimerRegistro}),
        true);
}

}  // namespace

bool SiguienteCodigoOperacion(TipoOperacion tipo, int& nCodigo, QString* sMotivo) {
    qint64 n = 0;
    if (!TopeNumeracion::SiguienteCodigoOperacion(EsOperacionParalela(tipo), &n, sMotivo)) return false;
    nCodigo = int(n);  // below the bound: an int holds it
    return true;
}

std::optional<Documento> TomarNumeroDocumento(TipoDocumento tipo, bool bRuc, QString* sMotivo, bool* bLecturaFallida) {
    const TipoDocumento fila = FilaNumeracion(tipo);
    Recordset rs;
    if (bLecturaFallida) *bLecturaFallida = false;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT nDocCodigo, cSerieDoc, observacion FROM Config_Documento WHERE cTipoDoc = ?",
                      {Valor(fila)}),
            rs)) {
        if (bLecturaFallida) *bLecturaFallida = true;
        return std::nullopt;
    }
    // The RUC decides first; otherwise every type but the advance documents
    // follows the boletas.
    const TipoDocumento reglas =
        bRuc ? TipoDocumento::Factura : (EsDocumentoAdelanto(tipo) ? tipo : TipoDocumento::Boleta);
    bool dejada = false;
    if (rs.RecordCount() > 0 &&
        !FilaDejada(fila, ValidaNulo(rs["cSerieDoc"]), rs["nDocCodigo"], ValidaNulo(rs["observacion"]), &dejada))
        return std::nullopt;
    // No row yet: the recording makes it with the document, the one the
    // numbering then reads and advances (a factura's first number makes the
    // boletas' row, which the next factura or boleta counts on).
    if (rs.RecordCount() == 0 || dejada) return Documento{tipo, SerieInicial(reglas, sCaja), 1};
    const QString ultimo = ValidaNulo(rs["nDocCodigo"]);
    bool ok = false;
    const qint64 n = ultimo.toLongLong(&ok);
    if (!ok) {
        *sMotivo =
            ultimo.isEmpty() ? QStringLiteral("Uso no válido de Null") : QStringLiteral("No coinciden los tipos");
        return std::nullopt;
    }
    const QString serie = ValidaNulo(rs["cSerieDoc"]);
    qint64 siguiente = 0;
    if (!TopeNumeracion::Siguiente(n, &siguiente)) {
        *sMotivo = TopeNumeracion::MotivoDocumento(serie);
        return std::nullopt;
    }
    return Documento{tipo, serie, siguiente};
}

bool FilaDejada(TipoDocumento fila, const QString& sSerie, const QVariant& nDocCodigo, const QString& sObservacion,
                bool* bDejada) {
    *bDejada = false;
    const QString numero = ValidaNulo(nDocCodigo);
    if (!ConSerieDeCreacion(fila, sSerie, sObservacion, sCaja) || !(numero.isEmpty() || numero == "0")) return true;
    qint64 maximo = 0;
    if (!MaximoDocumentoLocal(fila, sSerie.trimmed(), maximo)) return false;
    *bDejada = maximo == 0;
    return true;
}

bool MaximoVentaCentral(const QString& sSerie, qint64& nMaximo, bool bMensajeConexion) {
    nMaximo = 0;
    Conexion* central = CentralMantenida(bMensajeConexion);
    Documento mayor;
    if (!central) return false;
    bool ok = false;
    {
        // The look-up's failure is its own: the sale goes on with the
        // station's numbers, and a head office that went away under it is
        // its outage, told by the outage keeper after the sale's paper.
        const AvisosBDRetenidos propio(true);
        ok = MaximoFacturasCentral(*central, sCaja, sSerie, mayor, false);
    }
    if (!ok) {
        if (bMensajeConexion && objDBAdmin.UltimaConexionPerdida() == BaseConexion::Central)
            AvisarCaida(BaseConexion::Central, QString());
        return false;
    }
    nMaximo = mayor.nNumero;
    return nMaximo != 0;
}

bool MaximoDocumentoLocal(TipoDocumento tipo, const QString& sSerie, qint64& nMaximo) {
    nMaximo = 0;
    Recordset rs;
    // The numbering row counts with the stored documents: what it holds was
    // issued, whatever the tables hold now (an advance-sale invoice is
    // stored at the head office only, a document moved to history is no
    // longer in its table). Facturas and boletas also count the advance-sale
    // invoices the station recorded, not those the head office refused.
    // Each in the series alone, a type at a time (the index of the series'
    // numbers answers each from its top).
    using D = TipoDocumento;
    const Sentencia s =
        EsDocumentoAdelanto(tipo)
            ? Sentencia(
                  "SELECT MAX(n) AS maximo FROM (SELECT MAX(cDocCodigo) AS n FROM OperacionParalela WHERE "
                  "cDocTipo = ? AND cDocSerie = ? UNION ALL SELECT nDocCodigo FROM Config_Documento WHERE "
                  "cTipoDoc = ? AND TRIM(cSerieDoc) = ?) x",
                  {Valor(tipo), sSerie, Valor(FilaNumeracion(tipo)), sSerie})
            : Sentencia(
                  "SELECT MAX(n) AS maximo FROM (SELECT MAX(cDocCodigo) AS n FROM Operacion WHERE cDocTipo = ? AND "
                  "cDocSerie = ? UNION ALL SELECT MAX(cDocCodigo) FROM Operacion WHERE cDocTipo = ? AND "
                  "cDocSerie = ? UNION ALL SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = ? AND "
                  "TRIM(cSerieDoc) = ? UNION ALL SELECT MAX(CAST(json_extract(sContenido, '$.NroDoc') AS INTEGER)) "
                  "FROM "
                  "GrabacionCentral WHERE cTipo = 'FACTURA' AND cEstado <> 'X' AND json_extract(sContenido, "
                  "'$.TipoDoc') IN (?, ?) AND json_extract(sContenido, '$.cSerieDoc') = ?) x",
                  {Valor(D::Factura), sSerie, Valor(D::Boleta), sSerie, Valor(FilaNumeracion(D::Factura)), sSerie,
                   Valor(D::Factura), Valor(D::Boleta), sSerie});
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, s, rs)) return false;
    nMaximo = rs["maximo"].toLongLong();  // Null: 0
    return true;
}

bool AvisarRevision(const RevisionNumero& r, Desenlace& d) {
    d.AvisarSiGraba(Icono::Ninguno, r.sAviso);
    if (!r.bBien) d.Rechazar(Icono::Informacion, r.sMotivo);
    return r.bBien;
}

RevisionNumero CorregirNumeroDocumento(Documento& doc, qint64 nMaximo, QString& sLog, const QString& sPrefijoLog,
                                       bool bNumeroNuevo) {
    RevisionNumero r;
    const bool corregir = nMaximo > 0 && nMaximo != doc.nNumero - 1;
    const qint64 nuevo = corregir ? TopeNumeracion::SiguienteOTope(nMaximo) : doc.nNumero;
    if (!TopeNumeracion::Cabe(nuevo)) {
        r.bBien = false;
        r.sMotivo = TopeNumeracion::MotivoDocumento(doc.sSerie);
        return r;
    }
    if (!corregir) return r;
    const qint64 nEnLog = bNumeroNuevo ? nuevo : doc.nNumero;
    sLog += "Codigo generado " + QString::number(nEnLog) + '\r';
    QString causa;
    if (!CrearCarpetaTrabajo(&causa)) {
        r.bBien = false;
        r.sMotivo = causa + QString::fromUtf8(" El documento no se grabó.");
        return r;
    }
    const QString archivo = RutaEn(
        CarpetaTrabajo(), sPrefijoLog + (doc.tipo ? Codigo(*doc.tipo) : QString()) + QString::number(nEnLog) + ".log");
    sLog += "Nuevo Codigo " + QString::number(nuevo) + '\r' + FormatoFecha(Ahora(), "dd/mm/yyyy hh:nn:ss");
    const QByteArray linea = (sLog + "\r\n").toUtf8();
    if (!ArchivosPropios::Escribir(archivo, linea, ArchivosPropios::Modo::Reemplazar, &causa)) {
        // The path goes to the error log; the cashier is told the file's name.
        RegistrarError("No se pudo escribir " + archivo + ": " + causa);
        r.bBien = false;
        r.sMotivo = QString::fromUtf8("No se pudo escribir el archivo ") + QFileInfo(archivo).fileName() +
                    QString::fromUtf8(" de la carpeta de trabajo (") + causa +
                    QString::fromUtf8("): el documento no se grabó.");
        return r;
    }
    doc.nNumero = nuevo;
    r.sAviso = "Ocurrio un error en la numeración, se asignará el " + QString::number(doc.nNumero) + " al documento ";
    return r;
}

RevisionNumero VerificarNumeroDocumento(Documento& doc, QString& sLog, bool bConParalela) {
    qint64 maximo = 0;
    if (!doc.tipo) return CorregirNumeroDocumento(doc, maximo, sLog);
    if (EsDocumentoVenta(*doc.tipo)) {
        qint64 central = 0;
        // A head office out of reach is the outage's keeper's to tell.
        const bool conCentral = MaximoVentaCentral(doc.sSerie, central, true);
        qint64 local = 0;
        if (!MaximoDocumentoLocal(*doc.tipo, doc.sSerie, local)) return {false, {}, {}};
        // A station with no sale of its own yet counts 0 beside the head
        // office's numbers, so its first document is numbered after them.
        maximo = conCentral ? std::max(central, local) : local;
    } else if (bConParalela) {
        if (!MaximoDocumentoLocal(*doc.tipo, doc.sSerie, maximo)) return {false, {}, {}};
    }
    return CorregirNumeroDocumento(doc, maximo, sLog);
}

bool RegistrarNumeroDocumento(const Documento& doc) {
    // A document without a type has no numbering row.
    if (!doc.tipo) return true;
    return EscribirFila(FilaNumeracion(*doc.tipo), doc, 0, QStringLiteral(""),
                        QStringLiteral("cSerieDoc = excluded.cSerieDoc, nDocCodigo = excluded.nDocCodigo"));
}

bool RegistrarOperacionDocumento(TipoDocumento tipo, qint64 nCodigo, std::optional<qint64> nNumero) {
    const Sentencia s = nNumero
                            ? Sentencia(
                                  "UPDATE Config_Documento SET cOperCode = ?, nDocCodigo = ?, cUserDesc = ? "
                                  "WHERE cTipoDoc = ?",
                                  {nCodigo, *nNumero, sUsuario, Valor(tipo)})
                            : Sentencia("UPDATE Config_Documento SET cOperCode = ?, cUserDesc = ? WHERE cTipoDoc = ?",
                                        {nCodigo, sUsuario, Valor(tipo)});
    return objDBAdmin.EjecutarSentencia(cnnLocal, s, true);
}

bool RegistrarDocumento(const Documento& doc, qint64 nCodigo) {
    if (!doc.tipo) return true;
    const TipoDocumento tipo = *doc.tipo;
    if (FilaNumeracion(tipo) != tipo)
        return RegistrarNumeroDocumento(doc) && RegistrarOperacionDocumento(tipo, nCodigo);
    return EscribirFila(tipo, doc, nCodigo, sUsuario,
                        QStringLiteral("cSerieDoc = excluded.cSerieDoc, nDocCodigo = excluded.nDocCodigo, "
                                       "cOperCode = excluded.cOperCode, cUserDesc = excluded.cUserDesc"));
}
