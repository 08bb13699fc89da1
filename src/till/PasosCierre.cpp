/*
 * Writes the closing's progress and results to the station's local database. The stored step lets
 * a closing resume: CerrarOperaciones moves it to 6 together with the rows it closes. Failures
 * come back as a Desenlace carrying the notice, except in the two functions that return bool.
 */
#include "till/PasosCierre.h"

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

namespace PasosCierre {

bool LeerEstado(int& nEstado) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION", rs)) return false;
    // A missing row is a successful read of 0; only a failed query returns false.
    nEstado = rs.Eof() ? 0 : ValidaNulo(rs["iCierreCaja"]).toInt();
    return true;
}

Desenlace GuardarEstado(int nEstado) {
    if (objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET iCierreCaja = ?", {nEstado}), false))
        return Desenlace::Si();
    return Desenlace::No().Avisar(Icono::Informacion, objDBAdmin.UltimoAviso());
}

// Opens no transaction of its own, so the state is undone with the Z when the caller's is rolled
// back.
bool GuardarEstadoDeLaZ() {
    return objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = 4", true);
}

Desenlace CerrarOperaciones() {
    // One failure, one message: the database object's is told with the
    // closing's.
    const AvisosBDRetenidos avisos;
    TransaccionLocal t;
    // The order matters: the watermarks take the highest row already flagged closed, so both flag
    // updates come first. If 120 was the last closed and 121 to 125 are open, the result is 125;
    // computed earlier it would stay at 120. A table with no closed rows gives 0. Confirmar ends
    // the chain, so it is reached only when every statement succeeded.
    const bool ok =
        t.Abierta() &&
        objDBAdmin.EjecutarSentencia(cnnLocal, " UPDATE OPERACION SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1",
                                     true) &&
        objDBAdmin.EjecutarSentencia(
            cnnLocal, " UPDATE OPERACIONPARALELA SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1", true) &&
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            "UPDATE Configuracion SET "
            "cOperId = (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion WHERE cOperFlagAbierto = 0), "
            "cOperIdP = (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela WHERE cOperFlagAbierto = 0), "
            "iCierreCaja = 6",
            true) &&
        t.Confirmar();
    if (ok) return Desenlace::Si();
    return Desenlace::No().Avisar(
        Icono::Informacion,
        QString::fromUtf8("No se pudieron cerrar las operaciones del turno en la base de datos local. ") +
            (avisos.Aviso().isEmpty() ? QString::fromUtf8("Vuelva a elegir \"Reporte Z\" para terminar el cierre.")
                                      : avisos.Aviso()));
}

// sAnterior is only quoted in the notice; it is not compared with the stored shift.
Desenlace GuardarTurno(const QString& sNuevo, const QString& sAnterior) {
    // One failure, one message: the database object's goes in this one.
    const AvisosBDRetenidos avisos;
    if (objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Configuracion SET cCodiTurno = ?", {sNuevo}), true))
        return Desenlace::Si();
    const QString sMotivo = avisos.Aviso();
    return Desenlace::No().Avisar(
        Icono::Informacion, QString::fromUtf8("No se pudo grabar el nuevo turno. Se mantiene el turno ") + sAnterior +
                                "." + (sMotivo.isEmpty() ? QString() : " " + sMotivo));
}

}  // namespace PasosCierre
