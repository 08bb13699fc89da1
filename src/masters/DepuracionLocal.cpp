/*
 * Deletes a range of days from the local sales tables in one transaction and reports the outcome
 * as a Desenlace. It first counts the operations that must stay, then runs the deletions and the
 * optional resets as a chain that stops at the first failure. The counting condition and the
 * deleting condition are opposites and have to be changed together. Database notices are held back
 * during the run and joined into a single one.
 */
#include "masters/DepuracionLocal.h"

#include <QDateTime>
#include <QSqlError>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

namespace {
// Rows of the range: from the start day at 00:00 to before the day after
// the end day.
QString EnRango(const QString& columna) { return " WHERE " + columna + " >= ? AND " + columna + " < ?"; }

// Operations that may go: already at the head office and closed.
const char* const kEnviadaYCerrada = " AND cFlagSincronizacion = '1' AND cOperFlagAbierto = 0";

bool Ejecutar(const QString& sql, const QVariantList& valores) {
    return objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia(sql, valores), true);
}

int Contar(const QString& sql, const QVariantList& valores) {
    Recordset rs;
    // -1 marks a failed query, since 0 is a valid count. COUNT returns one row even when nothing
    // matches, so the first column can be read directly.
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, valores), rs)) return -1;
    return ValidaNulo(rs[0]).toInt();
}
}  // namespace

Desenlace DepurarDatosLocales(const QDate& dInicial, const QDate& dFinal, bool bTeclado, bool bProducto) {
    // The end is exclusive: 1 to 31 March becomes from 1 March 00:00 to before 1 April 00:00,
    // which keeps sales made late on the last day. The two values fill the two marks of EnRango in
    // each statement.
    const QVariantList rango = {QDateTime(dInicial, QTime(0, 0)), QDateTime(dFinal.addDays(1), QTime(0, 0))};
    // One failure, one notice: the database object's is told in the purge's.
    const AvisosBDRetenidos avisos;
    auto nada = [&avisos] {
        return Desenlace::No().Avisar(Icono::Informacion, QString::fromUtf8("No se depuró nada. ") + avisos.Aviso());
    };

    // Counted before anything is deleted. COALESCE treats a missing flag as unsent or open, in
    // line with the deletion, where a NULL flag fails the comparison and the row stays. DISTINCT
    // counts an operation once even if several rows share its code.
    const int nOperaciones = Contar("SELECT COUNT(DISTINCT cOperCode) FROM Operacion" + EnRango("dOperFech") +
                                        " AND NOT (COALESCE(cFlagSincronizacion, '0') = '1'"
                                        " AND COALESCE(cOperFlagAbierto, 1) = 0)",
                                    rango);
    const int nParalelas = Contar("SELECT COUNT(*) FROM OperacionParalela" + EnRango("dOperFech") +
                                      " AND NOT (COALESCE(cFlagSincronizacion, '0') = '1'"
                                      " AND COALESCE(cOperFlagAbierto, 1) = 0)",
                                  rango);
    if (nOperaciones < 0 || nParalelas < 0) return nada();

    TransaccionLocal transaccion;
    if (!transaccion.Abierta()) return nada();
    // The product lines are found through their headers, so deleting the headers first would leave
    // this subquery empty and the lines orphaned.
    const QString sParalelas = "SELECT cOperCode FROM OperacionParalela" + EnRango("dOperFech") + kEnviadaYCerrada;
    const bool bOk =
        // the lines of the advance-sale operations before their headers
        Ejecutar("DELETE FROM OperacionParalelaProducto WHERE cOperCode IN (" + sParalelas + ")", rango) &&
        Ejecutar("DELETE FROM OperacionParalela" + EnRango("dOperFech") + kEnviadaYCerrada, rango) &&
        Ejecutar("DELETE FROM Operacion" + EnRango("dOperFech") + kEnviadaYCerrada, rango) &&
        Ejecutar("DELETE FROM cuadre_caja" + EnRango("dCuadreFecha"), rango) &&
        Ejecutar("DELETE FROM canje_punto" + EnRango("dCanjDate"), rango) &&
        Ejecutar("DELETE FROM canje_ticket" + EnRango("dCanjDate"), rango) &&
        (!bTeclado || Ejecutar("UPDATE configuracionTeclado SET cProdCode = 0", {})) &&
        (!bProducto || Ejecutar("DELETE FROM producto", {})) &&
        Ejecutar("UPDATE Sincronizacion SET dFechSincro = ?", {QDate(1900, 1, 1)});
    // Confirmar runs only when every step succeeded; a failed commit is reported like a failed
    // step.
    if (!bOk || !transaccion.Confirmar()) return nada();  // rolled back

    Desenlace d = Desenlace::Si();
    if (const int nConservadas = nOperaciones + nParalelas; nConservadas > 0)
        d.Avisar(Icono::Informacion,
                 QString::fromUtf8("Se conservaron %1 operaciones del rango que aún no se enviaron a la central o no "
                                   "se cerraron con el Reporte Z.")
                     .arg(nConservadas),
                 "Mensaje");
    return d.Avisar(Icono::Informacion, QString::fromUtf8("La Operación se realizó con éxito"), "Mensaje");
}
