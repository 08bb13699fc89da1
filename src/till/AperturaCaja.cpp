#include "till/AperturaCaja.h"

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

const char* const kMensajeOperacionesAnteriores =
    "NO se cerraron operaciones anteriores. \r\n"
    "Recuerde que debe procesar el menu SINCRONIZAR DATOS (DIA ANTERIOR) antes del mediodia!!! ";

namespace {

const QString kTurnoInicial = QStringLiteral("01");

bool LeerNumero(const Sentencia& sql, const QString& campo, qlonglong& valor) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, sql, rs)) return false;
    valor = ValidaNulo(rs[campo]).toLongLong();
    return true;
}

// Closes the rows of a table dated before the last Z report that are still
// open, one or many: a row that period's Z already counted stays out of the
// next one. False when a statement failed.
bool CerrarAnteriores(const QString& tabla, bool& cerradas) {
    qlonglong abiertas = 0;
    if (!LeerNumero("SELECT COUNT(*) AS nCount FROM " + tabla +
                        " WHERE cOperFlagAbierto = 1 AND dOperFech < (SELECT MAX(fec) FROM _Tmp)",
                    "nCount", abiertas))
        return false;
    cerradas = abiertas > 0;
    if (!cerradas) return true;
    return objDBAdmin.EjecutarSentencia(
        cnnLocal, "UPDATE " + tabla + " SET cOperFlagAbierto = 0 WHERE dOperFech < (SELECT MAX(fec) FROM _Tmp)", true);
}

}  // namespace

ResultadoApertura AperturarCaja(Soles aperturaSoles, Dolares aperturaDolares) {
    ResultadoApertura r;
    // One failure, one message: the screen tells the database object's.
    const AvisosBDRetenidos avisos;
    TransaccionLocal transaccion;
    if (!transaccion.Abierta()) {
        r.sAviso = avisos.Aviso();
        return r;
    }
    auto fallar = [&r, &transaccion, &avisos](ResultadoApertura::Estado estado) {
        transaccion.Deshacer();
        r.estado = estado;
        r.sAviso = avisos.Aviso();
        r.bCerroOperaciones = r.bCerroParalelas = false;
        return r;
    };

    // A closing that was interrupted would close the new shift's sales
    // without a Z when it resumes: it has to be finished first.
    qlonglong cierre = 0;
    if (!LeerNumero("SELECT iCierreCaja FROM CONFIGURACION", "iCierreCaja", cierre))
        return fallar(ResultadoApertura::Fallida);
    if (cierre >= 1 && cierre <= 5) return fallar(ResultadoApertura::CierrePendiente);

    // Rows still open from before the last Z report are closed first, and
    // the watermarks read after: the new period starts above them, so no
    // report of it (by watermark or by open flag) counts them again.
    if (!CerrarAnteriores("Operacion", r.bCerroOperaciones) ||
        !CerrarAnteriores("OperacionParalela", r.bCerroParalelas))
        return fallar(ResultadoApertura::Fallida);

    qlonglong cOperId = 0, cOperIdP = 0;
    if (!LeerNumero("SELECT COALESCE(MAX(cOperID), 0) AS cOperIDx FROM Operacion WHERE cOperFlagAbierto = 0",
                    "cOperIDx", cOperId) ||
        !LeerNumero("SELECT COALESCE(MAX(cOperCode), 0) AS cOperCodex FROM OperacionParalela "
                    "WHERE cOperFlagAbierto = 0",
                    "cOperCodex", cOperIdP))
        return fallar(ResultadoApertura::Fallida);

    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE CONFIGURACION SET cCodiTurno = ?, nImporApertSol = ?, nImporApertDol = ?, "
                      "cOperId = ?, cOperIdP = ?",
                      {kTurnoInicial, aperturaSoles.Valor(), aperturaDolares.Valor(), cOperId, cOperIdP}),
            true))
        return fallar(ResultadoApertura::Fallida);

    if (!transaccion.Confirmar()) return fallar(ResultadoApertura::Fallida);
    sTurno = kTurnoInicial;
    r.estado = ResultadoApertura::Aperturada;
    if (r.bCerroOperaciones) RegistrarError("frmApertura.cmdGrabar_Click - No se cerraron operaciones");
    if (r.bCerroParalelas) RegistrarError("frmApertura.cmdGrabar_Click - No se cerraron operaciones");
    return r;
}
