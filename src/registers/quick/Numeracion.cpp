#include "registers/quick/Numeracion.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "core/TopeNumeracion.h"

namespace {

// Series printed on the first document of a row that does not exist yet.
QString SeriePrimerUso(const QString& sReglas) {
    if (sReglas == "01") return ("000" + sCaja.right(2)).right(3);
    if (sReglas == "02") return ("00" + sCaja.right(2)).right(3);
    if (sReglas == "10") return "OC1";
    if (sReglas == "11") return "NC1";
    if (sReglas == "12") return "PA1";
    if (sReglas == "13") return "PV1";
    return "LQ1";
}

// Series written into a numbering row created on first use (the sale's
// own series replaces the boletas' B01 when its number is recorded).
QString SerieFilaNueva(const QString& sFila) { return sFila == "02" ? QStringLiteral("B01") : SeriePrimerUso(sFila); }

bool EsDocumentoVenta(const QString& sTipoDoc) { return sTipoDoc == "01" || sTipoDoc == "02"; }

}  // namespace

bool EsDocumentoAdelanto(const QString& sTipoDoc) {
    static const QStringList tipos{"10", "11", "12", "13", "14"};
    return tipos.contains(sTipoDoc);
}

bool SiguienteCodigoOperacion(TipoOperacion tipo, int& nCodigo, QString* sMotivo) {
    qint64 n = 0;
    if (!TopeNumeracion::SiguienteCodigoOperacion(EsOperacionParalela(tipo), &n, sMotivo)) return false;
    nCodigo = int(n);  // below the bound: an int holds it
    return true;
}

std::optional<Documento> TomarNumeroDocumento(const QString& sTipoDoc, bool bRuc, QString* sMotivo,
                                              bool* bLecturaFallida) {
    const QString fila = FilaNumeracion(sTipoDoc);
    Recordset rs;
    if (bLecturaFallida) *bLecturaFallida = false;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT nDocCodigo, cSerieDoc FROM Config_Documento WHERE cTipoDoc = ?", {fila}), rs)) {
        if (bLecturaFallida) *bLecturaFallida = true;
        return std::nullopt;
    }
    // The RUC decides first; otherwise every type but the advance documents
    // follows the boletas.
    const QString reglas =
        bRuc ? QStringLiteral("01") : (EsDocumentoAdelanto(sTipoDoc) ? sTipoDoc : QStringLiteral("02"));
    if (rs.RecordCount() == 0) {
        // The row created is the one the numbering reads and advances: a
        // factura's first number creates the boletas' row '02', which the
        // next factura or boleta then counts on.
        if (!objDBAdmin.EjecutarSentencia(cnnLocal,
                                          Sentencia("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, "
                                                    "cSerieDoc, cUserDesc, dUltAct, observacion) "
                                                    "VALUES (?, 0, 0, ?, '', ?, 'Primer Registro')",
                                                    {fila, SerieFilaNueva(fila), Hoy()}),
                                          true))
            return std::nullopt;
        return Documento{sTipoDoc, SeriePrimerUso(reglas), 1};
    }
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
    return Documento{sTipoDoc, serie, siguiente};
}

bool MaximoVentaCentral(qint64& nMaximo, bool bMensajeConexion) {
    nMaximo = 0;
    Conexion* central = CentralMantenida(bMensajeConexion);
    Documento mayor;
    if (!central || !MaximoFacturasCentral(*central, sCaja, mayor)) return false;
    nMaximo = mayor.nNumero;
    return nMaximo != 0;
}

bool MaximoDocumentoLocal(const QString& sTipoDoc, qint64& nMaximo) {
    nMaximo = 0;
    Recordset rs;
    // The numbering row counts with the stored documents: what it holds was
    // issued, whatever the tables hold now (an advance-sale invoice is
    // stored at the head office only, a document moved to history is no
    // longer in its table). Facturas and boletas also count the advance-sale
    // invoices the station recorded, not those the head office refused.
    const Sentencia s =
        EsDocumentoAdelanto(sTipoDoc)
            ? Sentencia(
                  "SELECT MAX(n) AS maximo FROM (SELECT MAX(cDocCodigo) AS n FROM OperacionParalela WHERE "
                  "cDocTipo = ? UNION ALL SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = ?) x",
                  {sTipoDoc, FilaNumeracion(sTipoDoc)})
            : Sentencia(
                  "SELECT MAX(n) AS maximo FROM (SELECT MAX(cDocCodigo) AS n FROM Operacion WHERE cDocTipo IN "
                  "('01','02') UNION ALL SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02' UNION ALL "
                  "SELECT MAX(CAST(json_extract(sContenido, '$.NroDoc') AS INTEGER)) FROM GrabacionCentral WHERE "
                  "cTipo = 'FACTURA' AND cEstado <> 'X' AND json_extract(sContenido, '$.TipoDoc') IN ('01','02')) x");
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, s, rs)) return false;
    nMaximo = rs["maximo"].toLongLong();  // Null: 0
    return true;
}

bool AvisarRevision(const RevisionNumero& r, Desenlace& d) {
    d.Avisar(Icono::Ninguno, r.sAviso);
    if (!r.bBien) d.Avisar(Icono::Informacion, r.sMotivo);
    return r.bBien;
}

bool AvisarRevision(const RevisionNumero& r) {
    Desenlace d;
    const bool bien = AvisarRevision(r, d);
    Mostrar(d);
    return bien;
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
        r.sMotivo = causa;
        return r;
    }
    const QString archivo = RutaEn(CarpetaTrabajo(), sPrefijoLog + doc.sTipo + QString::number(nEnLog) + ".log");
    sLog += "Nuevo Codigo " + QString::number(nuevo) + '\r' + FormatoFecha(Ahora(), "dd/mm/yyyy hh:nn:ss");
    const QByteArray linea = (sLog + "\r\n").toUtf8();
    if (!ArchivosPropios::Escribir(archivo, linea, ArchivosPropios::Modo::Reemplazar, &causa)) {
        r.bBien = false;
        r.sMotivo = QString::fromUtf8("No se pudo escribir el archivo ") + QDir::toNativeSeparators(archivo) + " (" +
                    causa + ").";
        return r;
    }
    doc.nNumero = nuevo;
    r.sAviso = "Ocurrio un error en la numeración, se asignará el " + QString::number(doc.nNumero) + " al documento ";
    return r;
}

RevisionNumero VerificarNumeroDocumento(Documento& doc, QString& sLog, bool bConParalela) {
    const QString& sTipoDoc = doc.sTipo;
    qint64 maximo = 0;
    if (EsDocumentoVenta(sTipoDoc)) {
        qint64 central = 0;
        const bool conCentral = MaximoVentaCentral(central, false);
        qint64 local = 0;
        if (!MaximoDocumentoLocal(sTipoDoc, local)) return {false, {}, {}};
        // A station with no sale of its own yet counts 0 beside the head
        // office's numbers, so its first document is numbered after them.
        maximo = conCentral ? std::max(central, local) : local;
    } else if (EsDocumentoAdelanto(sTipoDoc) && bConParalela) {
        if (!MaximoDocumentoLocal(sTipoDoc, maximo)) return {false, {}, {}};
    }
    return CorregirNumeroDocumento(doc, maximo, sLog);
}

bool RegistrarNumeroDocumento(const Documento& doc) {
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ?",
                  {doc.sSerie, doc.nNumero, FilaNumeracion(doc.sTipo)}),
        true);
}

bool RegistrarOperacionDocumento(const QString& sTipoDoc, int nCodigo, std::optional<qint64> nNumero) {
    const Sentencia s = nNumero
                            ? Sentencia(
                                  "UPDATE Config_Documento SET cOperCode = ?, nDocCodigo = ?, cUserDesc = ? "
                                  "WHERE cTipoDoc = ?",
                                  {nCodigo, *nNumero, sUsuario, sTipoDoc})
                            : Sentencia("UPDATE Config_Documento SET cOperCode = ?, cUserDesc = ? WHERE cTipoDoc = ?",
                                        {nCodigo, sUsuario, sTipoDoc});
    return objDBAdmin.EjecutarSentencia(cnnLocal, s, true);
}

bool RegistrarDocumento(const Documento& doc, int nCodigo) {
    if (FilaNumeracion(doc.sTipo) != doc.sTipo)
        return RegistrarNumeroDocumento(doc) && RegistrarOperacionDocumento(doc.sTipo, nCodigo);
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ?, cOperCode = ?, cUserDesc = ? "
                  "WHERE cTipoDoc = ?",
                  {doc.sSerie, doc.nNumero, nCodigo, sUsuario, doc.sTipo}),
        true);
}
