#include "core/ProcedimientosCentral.h"

#include <QDate>
#include <QVariant>

#include "core/Entorno.h"

namespace ProcedimientosCentral {

// ---- usp_Log_Saldos ----------------------------------------------------------

bool usp_Log_Saldos(Conexion& cnn, const QString& sFechaInicio, const QString& sFechaFin,
                    const QString& sArticulo, const QString& sLinea, int nFlag1, int nFlag2,
                    const QString& sAlmacen, Recordset& rs) {
    Q_UNUSED(nFlag1);
    Q_UNUSED(nFlag2);
    const QDate inicio = QDate::fromString(sFechaInicio.trimmed(), "yyyyMMdd");
    const QDate fin = QDate::fromString(sFechaFin.trimmed(), "yyyyMMdd");
    if (!inicio.isValid() || !fin.isValid()) {
        MsgBox("usp_Log_Saldos: fecha no válida - " + sFechaInicio + " " + sFechaFin, Icono::Informacion);
        return false;
    }
    // Movements before the start day make the opening balance; those from
    // the start day to the end day (whole days) make the period's exits.
    const QDateTime desde(inicio, QTime(0, 0));
    const QDateTime hasta(fin.addDays(1), QTime(0, 0));
    QString sql =
        "SELECT m.cCodArtic AS ccodidart, MAX(a.vDscartic) AS descarticulo, MAX(u.vDscCrta) AS unidmed, "
        "SUM(CASE WHEN m.dFecha < ? THEN COALESCE(m.nIngreso, 0) - COALESCE(m.nSalida, 0) ELSE 0 END) "
        "AS saldoanterior, "
        "SUM(CASE WHEN m.dFecha >= ? THEN COALESCE(m.nSalida, 0) - COALESCE(m.nIngreso, 0) ELSE 0 END) AS saldos "
        "FROM MovimientoAlmacen m "
        "LEFT JOIN Articulo a ON a.cCodArtic = m.cCodArtic "
        "LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida "
        "WHERE m.cCodAlmac = ? AND m.dFecha < ?";
    QVariantList valores{desde, desde, sAlmacen.trimmed(), hasta};
    const QString articulo = sArticulo.trimmed();
    if (!articulo.isEmpty() && articulo != "*") {
        sql += " AND m.cCodArtic = ?";
        valores << articulo;
    }
    if (!sLinea.trimmed().isEmpty()) {
        sql += " AND a.CCODLINEA = ?";
        valores << sLinea.trimmed();
    }
    sql += " GROUP BY m.cCodArtic ORDER BY m.cCodArtic";
    return objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, valores), rs);
}

}  // namespace ProcedimientosCentral
