#include "sync/SellosCentral.h"

#include "core/BaseDatos.h"
#include "core/Formato.h"
#include "core/Globales.h"

namespace SellosCentral {

namespace {

const char* const kColumnas[] = {"dFechCrea", "dFechModi"};

// How many copies' clocks are kept: the copy's own, the last run that ended
// well and the last activation of the products.
constexpr int kRelojesGuardados = 3;

// A stamp as the key of its count: the column and the value as read.
QString Clave(const QString& columna, const QVariant& sello) {
    const QDateTime d = LeerFechaBD(sello);
    return columna + "|" + (d.isValid() ? d.toString("yyyy-MM-dd HH:mm:ss.zzz") : sello.toString());
}

// The head office's stamps of `tabla` in [desde, hasta), each with its rows
// and its value (for the copy to start from).
bool LeerCentral(const QString& tabla, const QDateTime& desde, const QDateTime& hasta,
                 QHash<QString, std::pair<qlonglong, QDateTime>>& cuentas) {
    for (const char* columna : kColumnas) {
        Recordset rs;
        const QString c = QString::fromLatin1(columna);
        if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                         Sentencia("SELECT " + c + ", COUNT(*) FROM " + tabla + " WHERE " + c +
                                                       " >= ? AND " + c + " < ? GROUP BY " + c,
                                                   {desde, hasta}),
                                         rs, false))
            return false;
        for (const auto& fila : rs.Filas()) {
            auto& cuenta = cuentas[Clave(c, fila.value(0))];
            cuenta.first += fila.value(1).toLongLong();
            cuenta.second = LeerFechaBD(fila.value(0));
        }
    }
    return true;
}

}  // namespace

bool Sellos::Cargar() {
    m_registrados.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT sTabla, dCentral, sSello, nFilas FROM SellosCentral", rs, false))
        return false;
    for (const auto& fila : rs.Filas()) {
        Cuentas& c = m_registrados[fila.value(0).toString()][fila.value(1).toString()];
        if (!fila.value(2).isNull()) c[fila.value(2).toString()] += fila.value(3).toLongLong();
    }
    return true;
}

bool Sellos::Registrar(const QString& tabla, const QDateTime& reloj) {
    const QString sReloj = FechaBD(reloj);
    QHash<QString, std::pair<qlonglong, QDateTime>> cuentas;
    if (!LeerCentral(tabla, reloj.addSecs(-kSolapeSegundos), reloj, cuentas)) return false;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("DELETE FROM SellosCentral WHERE sTabla = ? AND dCentral = ?", {tabla, sReloj}), true))
        return false;
    // One row without a stamp says the clock was recorded, stamps or not.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO SellosCentral (sTabla, dCentral) VALUES (?, ?)", {tabla, sReloj}), true))
        return false;
    for (auto it = cuentas.cbegin(); it != cuentas.cend(); ++it)
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO SellosCentral (sTabla, dCentral, sSello, nFilas) VALUES (?, ?, ?, ?)",
                          {tabla, sReloj, it.key(), it.value().first}),
                true))
            return false;
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("DELETE FROM SellosCentral WHERE sTabla = ? AND dCentral NOT IN (SELECT DISTINCT dCentral FROM "
                  "SellosCentral WHERE sTabla = ? ORDER BY dCentral DESC LIMIT " +
                      QString::number(kRelojesGuardados) + ")",
                  {tabla, tabla}),
        true);
}

bool Sellos::Desde(const QString& tabla, const QDateTime& base, QDateTime& desde) {
    desde = QDateTime();
    if (!base.isValid()) return true;
    const QHash<QString, Cuentas>& porReloj = m_registrados[tabla];
    const auto registro = porReloj.constFind(FechaBD(base));
    if (registro == porReloj.constEnd()) {
        // Nothing recorded at that clock (a copy of an earlier version): the
        // whole window again.
        desde = base.addSecs(-kSolapeSegundos);
        return true;
    }
    QHash<QString, std::pair<qlonglong, QDateTime>> ahora;
    if (!LeerCentral(tabla, base.addSecs(-kSolapeSegundos), base, ahora)) return false;
    // A stamp with more rows than the last copy saw (a value this station
    // cannot read as a date: the whole window).
    desde = base;
    for (auto it = ahora.cbegin(); it != ahora.cend(); ++it) {
        if (it.value().first <= registro->value(it.key())) continue;
        const QDateTime sello = it.value().second.isValid() ? it.value().second : base.addSecs(-kSolapeSegundos);
        if (sello < desde) desde = sello;
    }
    return true;
}

}  // namespace SellosCentral
