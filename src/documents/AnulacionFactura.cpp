/*
 * Finds, loads and voids invoices of this till that are held in the head office's database; the
 * searches, the load and the void itself are limited to series ending in the till's number. Anular
 * refuses when live payments exist, asks for authorisation, takes a local operation code and marks
 * the invoice at the head office with one conditional UPDATE. Only then does it take a print
 * correlative in a local transaction and print the ticket. The two databases share no transaction,
 * so a failure after the UPDATE leaves the invoice voided without a ticket.
 */
#include "documents/AnulacionFactura.h"

#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/TopeNumeracion.h"

namespace {

// The pattern of this till's series: anything ending in its two digits.
QString PatronSerie() { return "%" + QString("%1").arg(FacturaCentral::NumeroCaja(), 2, 10, QChar('0')); }

// Starts with a space because it is appended straight after AND, and holds one placeholder, which
// takes PatronSerie(). RTRIM drops the padding a fixed-width column would leave after the digits,
// since that would defeat a pattern anchored at the end.
const QString kDeLaCaja = " RTRIM(cSerieDoc) LIKE ?";

}  // namespace

const QString kYaAnulado = QString::fromUtf8("El documento ya se encuentra anulado: no se anuló otra vez.");

namespace {

double Numero(const QVariant& v) {
    const QString t = ValidaNulo(v);
    return t.isEmpty() ? 0 : t.toDouble();
}

void LlenarHallado(const Recordset& rs, DocumentoHallado& doc) {
    doc.tipoDoc = TipoDocumentoDe(rs["TipoDoc"]);
    doc.cDocSerie = ValidaNulo(rs["cSerieDoc"]);
    doc.cDocCodigo = ValidaNulo(rs["NroDoc"]);
    ConsultaDocumentos::LeerCodigo("0" + ValidaNulo(rs["cCodVta"]), doc.cOperCode);
}

// Digits only; false otherwise.
bool Digitos(const QString& t, qlonglong& valor) {
    // The code limit keeps out digits of other scripts, which isDigit accepts. A sign or a space
    // fails here; empty text passes the loop but fails in toLongLong, as does a number too big for
    // 64 bits. "0012" gives 12.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return false;
    bool ok = false;
    valor = t.toLongLong(&ok);
    return ok;
}

}  // namespace

namespace FacturaCentral {

// An sCaja of "C12" gives 12; "07" gives 7, which PatronSerie pads back to "%07"; "A7" gives 0,
// because the scan stops at the first character that is not a digit.
int NumeroCaja() {
    // Val of the last two characters: leading digits, 0 when none.
    const QString dos = sCaja.right(2).trimmed();
    int n = 0;
    for (const QChar c : dos) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// Works in two queries: the first finds the highest code among the till's non-voided facturas and
// boletas, the second reads that row. doc is filled only when both succeed.
bool UltimaFactura(DocumentoHallado& doc) {
    Conexion* central = CentralMantenida(true);
    if (!central) return false;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            *central,
            Sentencia("SELECT MAX(cCodVta) AS maximo FROM Venta01 WHERE TipoDoc IN (?, ?) "
                      "AND FechaAnulacion IS NULL AND" +
                          kDeLaCaja,
                      {Valor(TipoDocumento::Boleta), Valor(TipoDocumento::Factura), PatronSerie()}),
            rs) ||
        rs.Eof())
        return false;
    // MAX over no rows still returns one row, holding Null, so the Eof test above does not catch
    // an empty result; the code read as 0 does.
    qint64 codigo = 0;
    if (!ConsultaDocumentos::LeerCodigo("0" + ValidaNulo(rs["maximo"]), codigo) || codigo == 0) return false;
    if (!objDBAdmin.EjecutarConsulta(
            *central, Sentencia("SELECT TipoDoc, cSerieDoc, NroDoc, cCodVta FROM Venta01 WHERE cCodVta = ?", {codigo}),
            rs) ||
        rs.Eof())
        return false;
    LlenarHallado(rs, doc);
    return true;
}

ConsultaDocumentos::Busqueda Buscar(const QString& sSerie, const QString& sNumero,
                                    QVector<DocumentoHallado>& hallados) {
    using ConsultaDocumentos::Busqueda;
    // Cleared before the checks, so an early return leaves an empty list rather than the previous
    // search's results.
    hallados.clear();
    const QString serie = sSerie.trimmed();
    const QString numero = sNumero.trimmed();
    qlonglong valor = 0;
    // A bad number is refused before the head office is asked, so it is reported even during an
    // outage; an empty one just means no filter.
    if (!numero.isEmpty() && !Digitos(numero, valor)) return Busqueda::NumeroInvalido;
    Conexion* central = CentralMantenida(true);
    if (!central) return Busqueda::Fallo;
    QString sql =
        "SELECT TipoDoc, cSerieDoc, NroDoc, cCodVta FROM Venta01 WHERE FechaAnulacion IS NULL AND" + kDeLaCaja;
    // valores must grow in step with sql, as the placeholders are bound by position: till pattern,
    // then series, then number. With both fields empty only the till pattern remains, and all its
    // non-voided invoices are listed.
    QVariantList valores{PatronSerie()};
    if (!serie.isEmpty()) {
        sql += " AND cSerieDoc" + Dialecto::Como(*central);
        valores << Dialecto::TextoLiteralComo(serie);
    }
    if (!numero.isEmpty()) {
        sql += " AND " + Dialecto::NumeroEntero(*central, "NroDoc") + " = ?";
        valores << valor;
    }
    sql += " ORDER BY cCodVta";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(*central, Sentencia(sql, valores), rs)) return Busqueda::Fallo;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        DocumentoHallado doc;
        LlenarHallado(rs, doc);
        hallados << doc;
    }
    return Busqueda::Hallados;
}

ConsultaDocumentos::Carga Cargar(qint64 nCodigo, DocumentoCargado& doc) {
    using ConsultaDocumentos::Carga;
    Conexion* central = CentralMantenida(true);
    if (!central) return Carga::Fallo;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            *central,
            Sentencia("SELECT C.cCodVta, C.cClienteCode AS CLIENTE, C.IdLocal, D.cCodArtic, D.nQtdVendida, "
                      "D.nPrecioOrig, C.fechaemision AS FECHA, D.sProdDscCrta, 0 AS nDscto, D.nServicio, "
                      "C.FechaAnulacion "
                      "FROM Venta01 C INNER JOIN Venta02 D ON C.cCodVta = D.cCodVta "
                      "WHERE RTRIM(C.cSerieDoc) LIKE ? AND C.cCodVta = ? ORDER BY D.NroItem",
                      {PatronSerie(), nCodigo}),
            rs))
        return Carga::Fallo;
    // No rows can mean an unknown code, another till's series or an invoice without lines, since
    // the join is an inner one.
    if (rs.Eof()) return Carga::SinFilas;
    // A voided invoice is shown by no search; loaded by its code, it is
    // still not one to void again.
    if (!rs["FechaAnulacion"].isNull()) return Carga::YaAnulado;
    // Shown as a sale in cash.
    doc.tipo = TipoOperacion::Efectivo;
    doc.dFechaOper = LeerFechaBD(rs["FECHA"]);
    doc.aLineas.clear();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        LineaDocumento l;
        l.cAlmaCode = sAlmacen;
        l.cProdCode = static_cast<qint32>(Numero(rs["cCodArtic"]));
        l.sProdDescCrta = ValidaNulo(rs["sProdDscCrta"]);
        l.nProdCant = static_cast<qint32>(Numero(rs["nQtdVendida"]));
        l.nProdPrecUnit = Soles::DeColumna(rs["nPrecioOrig"]);
        l.nServicio = ValidaNulo(rs["nServicio"]);
        if (l.nServicio.isEmpty()) l.nServicio = "0";
        doc.aLineas << l;
    }
    return Carga::Cargado;
}

bool LeerFactura(qint64 nCodigo) {
    Conexion* central = CentralMantenida(true);
    if (!central) return false;
    Recordset rs;
    return objDBAdmin.EjecutarConsulta(*central, Sentencia("SELECT * FROM Venta01 WHERE cCodVta = ?", {nCodigo}), rs);
}

// A failed count has its own value, apart from Ninguno, so Anular can stop instead of taking an
// unanswered question for an invoice without payments.
Pagos DocumentoTienePagos(const QString& sSerie, const QString& sNumero) {
    Conexion* central = CentralMantenida(true);
    if (!central) return Pagos::Fallo;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(*central,
                                     Sentencia("SELECT COUNT(*) AS TOTAL FROM Pagos WHERE FechaAnulacion IS NULL "
                                               "AND cSerieDoc = ? AND NroDoc = ?",
                                               {sSerie, sNumero}),
                                     rs))
        return Pagos::Fallo;
    return Numero(rs["TOTAL"]) > 0 ? Pagos::Vigentes : Pagos::Ninguno;
}

}  // namespace FacturaCentral

Desenlace AnulacionFactura::Anular() {
    using FacturaCentral::Pagos;
    switch (FacturaCentral::DocumentoTienePagos(m_f.sSerie, m_f.sNumero)) {
    case Pagos::Vigentes:
        return Desenlace::Cancelar().Avisar(Icono::Informacion, "El documento registra pagos y no puede ser anulado!",
                                            "Mensaje");
    case Pagos::Fallo:
        // One notice: the head office away is told in it, not again.
        return Desenlace::Cancelar().Avisar(
            Icono::Exclamacion,
            QString::fromUtf8("No se pudo comprobar los pagos del documento en la central: el documento no se anuló.") +
                (ServidorCaido(BaseConexion::Central) ? "\n" + ReclamarCaida(BaseConexion::Central) : QString()));
    case Pagos::Ninguno: break;
    }
    sSupervisor.clear();
    if (!Autorizar || !Autorizar(sSupervisor)) return Desenlace::Cancelar();
    SeleccionarImpresora(sImpresora);

    // A query that failed has told its own message.
    if (QString motivo; !TopeNumeracion::SiguienteCodigoOperacion(false, &nCodigoNuevo, &motivo))
        return Desenlace::No().Avisar(Icono::Informacion, motivo);

    // The head office first: only an invoice it voided gets a void ticket.
    const QString kSigueVigente = QString::fromUtf8("El documento no se anuló en la central: sigue vigente.");
    int nFilas = 0;
    {
        Conexion* pCentral = CentralMantenida(true);
        if (!pCentral)
            return Desenlace::No().Avisar(Icono::Exclamacion,
                                          kSigueVigente + "\n" + ReclamarCaida(BaseConexion::Central));
        Conexion& cnn = *pCentral;
        qlonglong numero = 0;
        Digitos(m_f.sNumero.trimmed(), numero);
        // The invoice has to match on code, series, number and till, and still be valid at the
        // moment of writing. With that test inside the UPDATE, two stations voiding it at once
        // cannot both count 1 row, so only one goes on to a void ticket.
        const bool ok = objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia("UPDATE Venta01 SET FechaAnulacion = " + Dialecto::AhoraSQL(cnn) +
                          " WHERE cCodVta = ? AND cSerieDoc = ? AND " + Dialecto::NumeroEntero(cnn, "NroDoc") +
                          " = ? "
                          "AND FechaAnulacion IS NULL AND" +
                          kDeLaCaja,
                      {m_f.nCodigo, m_f.sSerie, numero, PatronSerie()}),
            true, &nFilas);
        // 0 rows has two meanings: voided by someone else, or not matched by the other conditions.
        // The second query tells them apart; if it fails, yaAnulado stays false and the general
        // notice is given.
        bool yaAnulado = false;
        if (ok && nFilas == 0) {
            Recordset ra;
            yaAnulado =
                objDBAdmin.EjecutarConsulta(
                    cnn,
                    Sentencia("SELECT COUNT(*) AS n FROM Venta01 WHERE cCodVta = ? AND FechaAnulacion IS NOT NULL",
                              {m_f.nCodigo}),
                    ra) &&
                ra["n"].toInt() > 0;
        }
        // Voided meanwhile (another till, the advance-sale workspace).
        if (yaAnulado) return Desenlace::No().Avisar(Icono::Informacion, kYaAnulado);
        if (!ok || nFilas != 1) return Desenlace::No().Avisar(Icono::Exclamacion, kSigueVigente);
    }
    // The void is now in force at the head office, so what follows only adds notices to d: neither
    // a missing correlative nor a failed print changes the outcome.
    Desenlace d = Desenlace::Si();
    d.Avisar(Icono::Informacion, "Se anuló el documento!", "Mensaje");

    QString sCorrelativo;
    {
        // Covers just the correlative, which is committed before the ticket is printed, so a
        // number on paper is one that was stored. An empty correlative means it could not be
        // taken.
        TransaccionLocal t;
        sCorrelativo = t.Abierta() ? GenerarCorrelativoImpresion(1) : QString();
        if (sCorrelativo.isEmpty() || !t.Confirmar())
            return d.Avisar(Icono::Exclamacion,
                            QString::fromUtf8("El documento quedó anulado en la central, pero no se pudo tomar el "
                                              "correlativo de impresión: el ticket de anulación no se imprimió."));
    }
    sTexto = TextoTicketAnulado(m_f.ticket, Ahora(), sSupervisor, sCorrelativo);
    // A printer's failure is handed back with the outcome.
    Impresoras::AvisoRetenido fallo;
    bImpreso = ImprimirSegunRuta(sTexto, 1, QString::number(nCodigoNuevo));
    if (!bImpreso) d.Avisar(Icono::Informacion, fallo.Texto());
    return d;
}
