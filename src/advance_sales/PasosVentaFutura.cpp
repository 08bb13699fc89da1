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
#include "registers/quick/TicketVentaRapida.h"

namespace PasosVentaFutura {

bool NoGrabado(const QString& sTexto, const AvisosBDRetenidos& avisos) {
    MsgBox(sTexto + (avisos.Aviso().isEmpty() ? QString() : " " + avisos.Aviso()), Icono::Informacion);
    return false;
}

Conexion* Central(const QString& sNoGrabado) {
    Conexion* central = CentralMantenida(true);
    if (!central) MsgBox(sNoGrabado, Icono::Informacion);
    return central;
}

bool AutorizarPorcentaje(bool bConPorcentaje, const std::function<bool(QString&)>& Autorizar, const QString& sRechazo,
                         bool* bAcceso, QString* sSupervisor) {
    *bAcceso = false;
    sSupervisor->clear();
    if (!bConPorcentaje) return true;
    QString supervisor;
    if (!Autorizar || !Autorizar(supervisor)) {
        MsgBox(sRechazo, Icono::Informacion);
        return false;
    }
    *bAcceso = true;
    *sSupervisor = supervisor;
    return true;
}

bool SiguienteOperacion(qint64* nOperCode) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela"), rs))
        return false;
    *nOperCode = rs["maximo"].isNull() ? 1 : ValidaNulo(rs["maximo"]).toLongLong() + 1;
    return true;
}

Sentencia DeshacerNumeracion(const NumeroDocumento& numero, const QString& sFila, bool bConOperacion) {
    if (numero.bFilaNueva)
        return Sentencia("DELETE FROM Config_Documento WHERE cTipoDoc = ? AND nDocCodigo = ?", {sFila, numero.nNumero});
    if (bConOperacion)
        return Sentencia(
            "UPDATE Config_Documento SET cSerieDoc = ?, cOperCode = ?, nDocCodigo = ?, cUserDesc = ? "
            "WHERE cTipoDoc = ? AND nDocCodigo = ?",
            {numero.sSerieAnterior, numero.nOperCodeAnterior, numero.nNumeroAnterior, numero.sUsuarioAnterior, sFila,
             numero.nNumero});
    return Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ? AND nDocCodigo = ?",
                     {numero.sSerieAnterior, numero.nNumeroAnterior, sFila, numero.nNumero});
}

void LeerLineaGrilla(const FilasMemoria* f, int fila, LineaGrilla& l) {
    auto celda = [&](int columna) {
        const QVariant v = f->Celda(fila, columna);
        return v.isNull() ? QString() : v.toString();
    };
    l.sAlmacen = sAlmacen;
    l.nProdCode = celda(colCodigo).trimmed().toLongLong();
    l.sDescripcion = celda(colDescripcion);
    l.nPrecio = NumeroInicial(celda(colPrecio));
    const double porcentaje = NumeroInicial(celda(colPorcentaje));
    l.nPorcentaje = celda(colSigno) == "+" ? porcentaje : -porcentaje;
    if (l.nPorcentaje == 0) l.nPorcentaje = 0;  // no "-0" on the ticket or at the head office
    l.sCanje = celda(colCanje);
    l.nPuntos = int(NumeroInicial(celda(colPuntos)));
    l.sServicio = celda(colMarcaServicio);
}

bool CantidadAdmitida(const LineaGrilla& l, double nCantidad, const QString& sRegla) {
    if (nCantidad > 0) return true;
    MsgBox("La cantidad de " + (l.sDescripcion.trimmed().isEmpty() ? QString("un artículo") : l.sDescripcion) + " " +
               sRegla,
           Icono::Informacion);
    return false;
}

bool ConLineas(int nLineas) {
    if (nLineas > 0) return true;
    MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
    return false;
}

bool InsertarOperacionParalela(const FilaOperacionParalela& f, QList<Sentencia>* deshacer) {
    // Empty texts are stored as empty texts, not NULL.
    auto texto = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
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
                       texto(f.cDocTipo)}),
            true))
        return false;
    if (deshacer) *deshacer << Sentencia("DELETE FROM OperacionParalela WHERE cOperCode = ?", {f.cOperCode});
    return true;
}

std::function<bool(Conexion& central, const QString& sCaja, qint64 nCodigo, bool* existe, QString* sClave,
                   QJsonObject* contenido)>
BuscarPorClaveLocal(const QString& sql) {
    return [sql](Conexion& central, const QString& sCajaDoc, qint64 nCodigo, bool* existe, QString* sClave,
                 QJsonObject* contenido) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(central, Sentencia(sql, {sCajaDoc, nCodigo}), rs)) return false;
        *existe = !rs.Eof();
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
    HacerImprimibles(
        {&a.sTarjeta, &a.sRuc, &a.sNombre, &a.txtNombres, &a.sSerie, &a.sSerieImpresora1, &a.sSerieImpresora2});
    if (!a.sTarjeta.isEmpty()) bloque += CRLF + " COD.TARJ.: " + a.sTarjeta + " ";
    if (!a.bFactura) {
        if (!a.sTarjeta.isEmpty()) bloque += CRLF + " NOMBRE: " + a.sNombre + CRLF;
        else if (!a.txtNombres.trimmed().isEmpty()) bloque += CRLF + " NOMBRE: " + a.sNombre.trimmed().toUpper() + CRLF;
    } else {
        const QString raya(28, '_');
        bloque += CRLF + " NOMBRE: " + raya;
        bloque += CRLF + CRLF + QString(9, ' ') + raya + CRLF;
        bloque += CRLF + " RUC Cliente: " + a.sRuc.trimmed() + CRLF;
    }
    bloque += CRLF + LineaNumeroTicketCuenta(a.sSerie, a.nNumero) +
              " NS:" + (a.bFactura ? a.sSerieImpresora1 : a.sSerieImpresora2);
    texto += CRLF + bloque;
    bloque = CentradaRecibo(a.sEtiqueta) + CRLF;
    texto += CRLF + bloque + CRLF;
    bloque.clear();
}

QString LineaNumeroTicketCuenta(const QString& sSerie, int nNumero) {
    return " TK NRO: " + TextoDocumento(sSerie, nNumero);
}

void LlenarAperturaCuenta(AperturaTicketCuenta& a, const QString& sTarjeta, const QString& sRuc, const QString& sNombre,
                          const QString& txtNombres, const QString& sSerie, int nNumero) {
    a.sTarjeta = sTarjeta;
    a.bFactura = !sRuc.trimmed().isEmpty();
    a.sRuc = sRuc;
    a.sNombre = sNombre;
    a.txtNombres = txtNombres;
    a.sSerie = sSerie;
    a.nNumero = nNumero;
    a.sSerieImpresora1 = sNroSerieImpresora1;
    a.sSerieImpresora2 = sNroSerieImpresora2;
}

QString LineasCierreTicketCuenta(const PieTicket& datos) {
    const QString CRLF = "\r\n";
    PieTicket pie = datos;
    HacerImprimibles({&pie.sSupervisor, &pie.sUsuario, &pie.sCaja, &pie.sTurno, &pie.sVersion, &pie.sCorrelativo});
    QString bloque = QString(9, ' ') + FechaTicket(pie.dFecha) + CRLF;
    if (pie.bAcceso) bloque += "       SUPERVISOR: " + pie.sSupervisor + CRLF;
    bloque += "   " + pie.sUsuario.left(10) + " " + " Cj:" + pie.sCaja + " T:" + pie.sTurno + " v" + pie.sVersion;
    bloque += CRLF + "         Correlativo: " + pie.sCorrelativo;
    return bloque;
}

QString Descripcion(const QString& sEtiqueta, const QString& sSerie, int nNumero) {
    return sEtiqueta + " " + TextoDocumento(sSerie, nNumero);
}

}  // namespace PasosVentaFutura
