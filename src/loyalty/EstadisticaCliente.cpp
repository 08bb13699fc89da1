/*
 * Builds two reports on one customer with SELECT queries: monthly totals and booked celebrations.
 * CalcularEstadistica first finds the month of the oldest card, then walks back from today's
 * month, running the six sums described in kSumas for each month and adding one row per month. An
 * entry's position in kSumas is also the position of its total in nSumas, so the two must keep the
 * same order. LeerCumpleanos is independent and copies the result of a single query into rows.
 * Both clear the caller's list first and return false as soon as a query fails.
 */
#include "loyalty/EstadisticaCliente.h"

#include "core/Dialecto.h"
#include "core/Formato.h"
#include "core/Funciones.h"

namespace {

struct Suma {
    const char* tabla;
    const char* columna;
    const char* fecha;
    const char* ajuste;  // condition on cAjusFlag; null for redemptions
};

// In the order of the list's columns.
const Suma kSumas[6] = {
    // A row without the flag is no adjustment.
    {"Acumulacion_Punto", "nPuntCant", "dAcumDate", "COALESCE(cAjusFlag, 0) <> 1"},
    {"Acumulacion_Ticket", "nTickCant", "dAcumDate", "COALESCE(cAjusFlag, 0) <> 1"},
    {"Acumulacion_Punto", "nPuntCant", "dAcumDate", "cAjusFlag = 1"},
    {"Acumulacion_Ticket", "nTickCant", "dAcumDate", "cAjusFlag = 1"},
    {"Canje_Punto", "nPuntCant", "dCanjDate", nullptr},
    {"Canje_Ticket", "nTickCant", "dCanjDate", nullptr},
};

}  // namespace

bool CalcularEstadistica(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, const QDate& hoy,
                         QList<FilaEstadistica>& filas) {
    filas.clear();
    const QVariant codigo = sCodigo.trimmed().toLongLong();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT MIN(dEmisDate) AS dFecha FROM Tarjeta WHERE cClieCode = ? AND IdLocal = ?",
                      {codigo, nIdLocal}),
            rs))
        return false;
    const QDateTime primera = LeerFechaBD(rs["dFecha"]);
    // MIN over no cards still yields one row, with a null date, so this is an empty history and
    // not a failure.
    if (!primera.isValid()) return true;
    const int primerMes = primera.date().year() * 100 + primera.date().month();

    int anio = hoy.year();
    int mes = hoy.month();
    // Year and month packed as yyyymm compare as one number: with the first card in 202311 and
    // today in 202402, the rows are 202402, 202401, 202312 and 202311, and 202310 ends the loop.
    for (int i = 0; i < 12 && primerMes <= anio * 100 + mes; ++i) {
        FilaEstadistica fila;
        fila.sMes = QString("%1/%2").arg(mes, 2, 10, QChar('0')).arg(anio);
        for (int s = 0; s < 6; ++s) {
            const Suma& suma = kSumas[s];
            QString sql = QString("SELECT SUM(%1) AS Suma FROM %2 WHERE cClieCode = ? AND IdLocal = ? AND ")
                              .arg(QString::fromLatin1(suma.columna), QString::fromLatin1(suma.tabla)) +
                          Dialecto::Mes(cnn, suma.fecha) + " = ? AND " + Dialecto::Anio(cnn, suma.fecha) +
                          " = ? AND dExtoDate IS NULL";
            if (suma.ajuste) sql += QString(" AND ") + suma.ajuste;
            if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, {codigo, nIdLocal, mes, anio}), rs)) return false;
            // SUM over no matching records is null, not zero, so a month without movement is set
            // to 0 here.
            fila.nSumas[s] = ValidaNulo(rs["Suma"]).isEmpty() ? 0 : qRound64(rs["Suma"].toDouble());
        }
        filas << fila;
        if (--mes == 0) {
            mes = 12;
            --anio;
        }
    }
    return true;
}

bool LeerCumpleanos(Conexion& cnn, const QString& sCodigo, const QVariant& nIdLocal, QList<FilaCumpleanos>& filas) {
    filas.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia(QString::fromUtf8("SELECT nIdcump, dCelebCump, cDescCump, nImportCump, nMoneda "
                                        "FROM Cumpleaños WHERE cClieCode = ? AND IdLocal = ?"),
                      {sCodigo.trimmed().toLongLong(), nIdLocal}),
            rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaCumpleanos f;
        f.sNumero = ValidaNulo(rs["nIdcump"]);
        f.dCelebracion = LeerFechaBD(rs["dCelebCump"]);
        f.sConcepto = ValidaNulo(rs["cDescCump"]);
        f.nImporte = ValidaNulo(rs["nImportCump"]).toDouble();
        const QString moneda = ValidaNulo(rs["nMoneda"]);
        // Compared as a number, so that 0 and 0.00 both mean not dollars; null does too.
        f.bDolares = !moneda.isEmpty() && moneda.toDouble() != 0;
        filas << f;
    }
    return true;
}
