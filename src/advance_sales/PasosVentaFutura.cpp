/*
 * Checks, stores and prints the parts that several advance-sale recordings share. The checks
 * report through a Desenlace and a bool, while the numbering undo is only built as a statement for
 * the caller to run. The ticket helpers work in pairs: LlenarAperturaCuenta gathers the data that
 * AbrirTicketCuenta prints, and LlenarPie gathers what LineasCierreTicketCuenta prints. Nothing is
 * remembered between calls, but the till, shift, user and printer serials are read from the
 * station's globals at the moment of each call.
 */
#include "advance_sales/PasosVentaFutura.h"

#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/NumeracionVentaFutura.h"
#include "core/CorrelativosImpresion.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/FilasMemoria.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Version.h"
#include "registers/quick/Numeracion.h"
#include "registers/quick/TicketVentaRapida.h"

namespace PasosVentaFutura {

bool AutorizarPorcentaje(bool bConPorcentaje, const std::function<bool(QString&)>& Autorizar, const QString& sRechazo,
                         bool* bAcceso, QString* sSupervisor, Desenlace& d) {
    *bAcceso = false;
    // Both outputs are reset before any exit, so a refusal or a sale without percentage never
    // leaves an earlier supervisor in the caller's variables.
    sSupervisor->clear();
    if (!bConPorcentaje) return true;
    QString supervisor;
    // An empty function counts as a refusal, so a caller that passes none cannot get a percentage
    // through.
    if (!Autorizar || !Autorizar(supervisor)) {
        d.Avisar(Icono::Informacion, sRechazo);
        return false;
    }
    *bAcceso = true;
    *sSupervisor = supervisor;
    return true;
}

Sentencia DeshacerNumeracion(const Documento& doc, const ContadorAnterior& anterior, TipoDocumento tipo,
                             bool bConOperacion) {
    // The row is found by its FilaNumeracion type, not by the document's own, because several
    // types can count on one row.
    const QVariant sFila = Valor(FilaNumeracion(tipo));
    // Each statement also asks that nDocCodigo still be the number taken. With the counter at 41
    // and 42 taken, the undo finds 42 and writes 41 back; if another document has since taken 43,
    // no row matches and the counter stays at 43.
    if (anterior.bFilaNueva)
        return Sentencia("DELETE FROM Config_Documento WHERE cTipoDoc = ? AND nDocCodigo = ?", {sFila, doc.nNumero});
    // Needed where the numbering also wrote the operation code and the user into the row; the
    // shorter update below would leave those two of the document that was put back.
    if (bConOperacion)
        return Sentencia(
            "UPDATE Config_Documento SET cSerieDoc = ?, cOperCode = ?, nDocCodigo = ?, cUserDesc = ? "
            "WHERE cTipoDoc = ? AND nDocCodigo = ?",
            {anterior.sSerie, anterior.nOperCode, anterior.nNumero, anterior.sUsuario, sFila, doc.nNumero});
    return Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ? AND nDocCodigo = ?",
                     {anterior.sSerie, anterior.nNumero, sFila, doc.nNumero});
}

// Stops at the first row that fails, with `lineas` still holding the rows before it, so the caller
// may use the list only after true.
bool LineasGrilla(const FilasMemoria* f, const QString& sRegla, QVector<DetalleVenta>& lineas, Desenlace& d) {
    lineas.clear();
    const QString sinArticulo = QString::fromUtf8("Debe registrar un artìculo.");
    // A null `f` skips the loop and ends in the same refusal as a grid without rows.
    for (int i = 0; f && i < f->RecordCount(); ++i) {
        const QVariant codigo = f->Celda(i, colCodigo);
        // One blank row refuses the whole grid, even when the other rows are complete.
        if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
            d.Avisar(Icono::Ninguno, sinArticulo);
            return false;
        }
        const DetalleVenta l = LineaDeFila(f, i).linea;
        if (l.nCantidad <= 0) {
            d.Avisar(Icono::Informacion,
                     "La cantidad de " +
                         (l.sProdDesc.trimmed().isEmpty() ? QString::fromUtf8("un artículo") : l.sProdDesc) + " " +
                         sRegla);
            return false;
        }
        lineas << l;
    }
    if (!lineas.isEmpty()) return true;
    d.Avisar(Icono::Ninguno, sinArticulo);
    return false;
}

bool InsertarOperacionParalela(const FilaOperacionParalela& f, QList<Sentencia>* deshacer) {
    // Empty texts are stored as empty texts, not NULL.
    auto texto = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // The values are bound by position: a column added to the list needs its placeholder and its
    // value at the same place.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, "
                      "nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cCajaCodi, "
                      "cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela, nEfectivoDolares, "
                      "nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {f.cOperCode,
                       Valor(f.cOperTipo),
                       f.dOperFech,
                       f.nTarjNumb,
                       f.nMoneda,
                       f.nMontoSoles,
                       f.nMontoDolares,
                       f.nEfectivoSoles,
                       f.nVueltoSoles,
                       texto(f.sGlosa),
                       texto(f.cEstado),
                       sCaja,
                       texto(f.cFlagSincronizacion),
                       sTurno,
                       sUsuario,
                       f.cOperCodeRela,
                       f.nEfectivoDolares,
                       f.nVueltoDolares,
                       f.cDocSerie,
                       f.cDocCodigo,
                       Valor(f.cDocTipo)}),
            true))
        return false;
    // Added only once the insert has succeeded, so the undo list never holds a delete for a row
    // this call did not write.
    if (deshacer) *deshacer << Sentencia("DELETE FROM OperacionParalela WHERE cOperCode = ?", {f.cOperCode});
    return true;
}

std::function<bool(Conexion& central, const QString& sCaja, qint64 nCodigo, bool* existe, QString* sClave,
                   QJsonObject* contenido)>
BuscarPorClaveLocal(const QString& sql) {
    // The text of the query is captured by value, since the returned function may run after the
    // caller's string is gone.
    return [sql](Conexion& central, const QString& sCajaDoc, qint64 nCodigo, bool* existe, QString* sClave,
                 QJsonObject* contenido) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(central, Sentencia(sql, {sCajaDoc, nCodigo}), rs)) return false;
        *existe = !rs.Eof();
        // Not found is a successful answer: true with *existe false, and the key and content
        // untouched. False is kept for a query that failed, so the caller must not read it as an
        // absent document.
        if (!*existe) return true;
        *sClave = ValidaNulo(rs[0]);
        // The engines name the columns in their own case.
        for (int i = 1; contenido && i < rs.FieldCount(); ++i)
            for (const QString& campo : contenido->keys())
                if (campo.compare(rs.NombreCampo(i), Qt::CaseInsensitive) == 0)
                    contenido->insert(campo, ValidaNulo(rs[i]));
        return true;
    };
}

void LlenarPie(PieTicket& p, const QDateTime& dFecha, bool bAcceso, const QString& sSupervisor,
               const QString& sCorrelativo) {
    p.dFecha = dFecha;
    p.bAcceso = bAcceso;
    p.sSupervisor = sSupervisor;
    p.sUsuario = sUsuario;
    p.sCaja = sCaja;
    p.sTurno = sTurno;
    p.sVersion = NumeroVersion();
    p.sCorrelativo = sCorrelativo;
}

void AbrirTicketCuenta(QString& texto, QString& bloque, const AperturaTicketCuenta& apertura) {
    const QString CRLF = "\r\n";
    // The data as a line holds it (no line break nor printer command).
    AperturaTicketCuenta a = apertura;
    // The cleaning works on the local copy, so the caller's data keeps its original text. It has
    // to come before the first line is built.
    HacerImprimibles({&a.sTarjeta, &a.sRuc, &a.sNombre, &a.txtNombres, &a.documento.sSerie, &a.sSerieImpresora1,
                      &a.sSerieImpresora2});
    if (!a.sTarjeta.isEmpty()) bloque += CRLF + " COD.TARJ.: " + a.sTarjeta + " ";
    if (!a.bFactura) {
        if (!a.sTarjeta.isEmpty()) bloque += CRLF + " NOMBRE: " + a.sNombre + CRLF;
        else if (!a.txtNombres.trimmed().isEmpty()) bloque += CRLF + " NOMBRE: " + a.sNombre.trimmed().toUpper() + CRLF;
    } else {
        // A factura prints two rules of 28 underscores in place of the name; sNombre is not used
        // on this branch, only the RUC.
        const QString raya(28, '_');
        bloque += CRLF + " NOMBRE: " + raya;
        bloque += CRLF + CRLF + QString(9, ' ') + raya + CRLF;
        bloque += CRLF + " RUC Cliente: " + a.sRuc.trimmed() + CRLF;
    }
    bloque +=
        CRLF + LineaNumeroTicketCuenta(a.documento) + " NS:" + (a.bFactura ? a.sSerieImpresora1 : a.sSerieImpresora2);
    // Whatever the caller had pending in `bloque` goes out here together with the opening lines.
    // The block is then reused for the label alone and emptied, so that later lines do not print
    // the opening twice.
    texto += CRLF + bloque;
    bloque = CentradaRecibo(a.sEtiqueta) + CRLF;
    texto += CRLF + bloque + CRLF;
    bloque.clear();
}

QString LineaNumeroTicketCuenta(const Documento& doc) { return " TK NRO: " + doc.Texto(); }

void LlenarAperturaCuenta(AperturaTicketCuenta& a, const QString& sTarjeta, const QString& sRuc, const QString& sNombre,
                          const QString& txtNombres, const Documento& doc) {
    a.sTarjeta = sTarjeta;
    // The RUC alone decides the kind of opening: one of only spaces counts as none, and the ticket
    // then takes the name lines and the second printer serial.
    a.bFactura = !sRuc.trimmed().isEmpty();
    a.sRuc = sRuc;
    a.sNombre = sNombre;
    a.txtNombres = txtNombres;
    // sEtiqueta is not filled here; the caller sets it itself before AbrirTicketCuenta, which
    // prints it centred.
    a.documento = doc;
    a.sSerieImpresora1 = sNroSerieImpresora1;
    a.sSerieImpresora2 = sNroSerieImpresora2;
}

QString LineasCierreTicketCuenta(const PieTicket& datos) {
    const QString CRLF = "\r\n";
    PieTicket pie = datos;
    // Cleaned on a copy, as in the opening, and before the user is cut to length below.
    HacerImprimibles({&pie.sSupervisor, &pie.sUsuario, &pie.sCaja, &pie.sTurno, &pie.sVersion, &pie.sCorrelativo});
    QString bloque = QString(9, ' ') + FechaTicket(pie.dFecha) + CRLF;
    if (pie.bAcceso) bloque += "       SUPERVISOR: " + pie.sSupervisor + CRLF;
    // The user is cut to ten characters to limit the line's width: a name of twelve loses its last
    // two.
    bloque += "   " + pie.sUsuario.left(10) + " " + " Cj:" + pie.sCaja + " T:" + pie.sTurno + " v" + pie.sVersion;
    // An empty correlative still prints its label. The text ends without a line break, so the
    // caller adds one if more is to follow.
    bloque += CRLF + "         Correlativo: " + pie.sCorrelativo;
    return bloque;
}

QString Descripcion(const QString& sEtiqueta, const Documento& doc) { return sEtiqueta + " " + doc.Texto(); }

}  // namespace PasosVentaFutura
