#include "core/CorrelativosImpresion.h"

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

QString sNroSerieImpresora1;
QString sNroSerieImpresora2;

namespace {

// The rows _Tmp1 is delivered with: the main and the alternate printer.
bool EsImpresoraDeLaBase(int nImpresora) { return nImpresora == 1 || nImpresora == 2; }

}  // namespace

QString GenerarCorrelativoImpresion(int nImpresora) {
    // The database's failure is the one notice (held by the recording, or
    // owed by the database object): what failed and why.
    auto fallo = [nImpresora]() {
        RegistrarError("Error al generar numeracion correlativa en impresora Cod " + QString::number(nImpresora));
        return QString();
    };
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT idct + 1 as cod, maxid FROM _tmp1 WHERE prn=?", {nImpresora}), rs))
        return fallo();
    qlonglong nCorrelativo = 1;
    const bool bHayFila = !rs.Eof();
    if (bHayFila) {
        // A counter never set counts from 0; a limit never set does not wrap.
        nCorrelativo = rs["cod"].isNull() ? 1 : rs["cod"].toLongLong();
        if (!rs["maxid"].isNull() && nCorrelativo > rs["maxid"].toLongLong()) nCorrelativo = 1;
    }
    int nFilas = 0;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("UPDATE _tmp1 set idct=? WHERE prn=?", {nCorrelativo, nImpresora}), true, &nFilas))
        return fallo();
    if (!bHayFila && nFilas == 0 && EsImpresoraDeLaBase(nImpresora)) {
        // The printer's row is gone: it is put back as the database delivers
        // it, so that the count goes on from this correlative instead of
        // giving 000001 for ever.
        RegistrarError(" No se ha encontrado el codigo de impresora " + QString::number(nImpresora) +
                       ": se vuelve a crear su correlativo");
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO _Tmp1 (prn, nsmr, idct, maxid, idz, Imac) VALUES (?, '', ?, 999999, 0, 0)",
                          {nImpresora, nCorrelativo}),
                true))
            return fallo();
    }
    return QString("000000" + QString::number(nCorrelativo)).right(6);
}

QString ObtenerSerieImpresora(int nImpresora) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(" SELECT nsmr    FROM _Tmp1   WHERE prn= ?", {nImpresora}),
                                     rs) ||
        rs.Eof()) {
        RegistrarError(" No se ha encontrado el codigo de impresora");
        return QString();
    }
    return ValidaNulo(rs["nsmr"]);
}

void CargarCabeceraImpresion() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea",
                                     rs))
        return;
    if (rs.RecordCount() == 0) return;  // an empty table leaves the lines loaded before
    QStringList aLineas;
    // Each line prints as one line of paper, without printer commands.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) aLineas << TextoImprimible(ValidaNulo(rs["sCabeDescripcion"]));
    aLineas << QString();
    aCabeceraImpresion = aLineas;
}
