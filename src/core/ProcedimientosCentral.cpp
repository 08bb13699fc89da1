#include "core/ProcedimientosCentral.h"

#include <QDateTime>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Grabacion.h"

namespace ProcedimientosCentral {

// ---- spr_insertar_cabecera_z1 ------------------------------------------------

bool spr_insertar_cabecera_z1(Conexion& cnn, const QString& sCaja, int nNumero, QString& sIdZ1, bool flagMensaje) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, "SELECT COALESCE(MAX(nidZ1), 0) + 1 AS idZ1 FROM TCABECERAZ1", rs))
        return false;
    const qlonglong id = rs["idZ1"].toLongLong();
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia("INSERT INTO TCABECERAZ1 (nidZ1, cCajaCodi, dFecha, nidEstado) VALUES (?, ?, " +
                          Dialecto::AhoraSQL(cnn) + ", ?)",
                      {id, sCaja, nNumero}),
            flagMensaje))
        return false;
    sIdZ1 = QString::number(id);
    return true;
}

// ---- spr_agrupar_z1 ------------------------------------------------------------

bool spr_agrupar_z1(Conexion& cnn, const QString& sIdZ1, bool flagMensaje) {
    bool ok = false;
    const qlonglong id = sIdZ1.trimmed().toLongLong(&ok);
    if (!ok) return false;
    const QString dia = Dialecto::SoloFecha(cnn, "dOperFech");
    Recordset grupos;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT cCajaCodi, " + dia +
                          " AS dDia, cAlmaCode, cdocTipo, cProdCode, "
                          "SUM(nProdCant) AS nProdCant, SUM(nMonto) AS nMonto FROM TDETALLEZ1 WHERE nidZ1 = ? "
                          "GROUP BY cCajaCodi, " +
                          dia + ", cAlmaCode, cdocTipo, cProdCode",
                      {id}),
            grupos))
        return false;
    // The single lines and the grouped ones never stand side by side.
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return false;
    if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia("DELETE FROM TDETALLEZ1 WHERE nidZ1 = ?", {id}), flagMensaje))
        return false;
    for (grupos.MoveFirst(); !grupos.Eof(); grupos.MoveNext()) {
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode, "
                          "nProdCant, nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          {id, grupos["cCajaCodi"], grupos["dDia"], grupos["cAlmaCode"], grupos["cdocTipo"],
                           grupos["cProdCode"], grupos["nProdCant"], grupos["nMonto"]}),
                flagMensaje))
            return false;
    }
    return t.Confirmar();
}

// ---- spr_inserta_sincronizacion ----------------------------------------------------

bool spr_inserta_sincronizacion(Conexion& cnn, const QString& sCaja, bool flagMensaje) {
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("INSERT INTO TSINCRONIZACION (cCajaCodi, dFecha) VALUES (?, " + Dialecto::AhoraSQL(cnn) + ")",
                  {sCaja}),
        flagMensaje);
}

// ---- spr_limpiar_caja_dia ----------------------------------------------------------

bool spr_limpiar_caja_dia(Conexion& cnn, const QString& sCaja, const QDate& dia, bool flagMensaje) {
    const QVariantList valores{sCaja, QDateTime(dia, QTime(0, 0)), QDateTime(dia.addDays(1), QTime(0, 0))};
    const QString delDia = " WHERE cCajaCodi = ? AND dOperFech >= ? AND dOperFech < ?";
    return objDBAdmin.EjecutarSentencia(
               cnn,
               Sentencia("DELETE FROM OperacionParalelaProducto WHERE cCajaCodi = ? AND cOperCode IN "
                         "(SELECT cOperCode FROM OperacionParalela" +
                             delDia + ")",
                         QVariantList{sCaja} + valores),
               flagMensaje) &&
           objDBAdmin.EjecutarSentencia(cnn, Sentencia("DELETE FROM OperacionParalela" + delDia, valores),
                                        flagMensaje) &&
           objDBAdmin.EjecutarSentencia(cnn, Sentencia("DELETE FROM Operacion" + delDia, valores), flagMensaje);
}

// ---- QRDTXKMOVIVNTA_REPROCESA ------------------------------------------------------

bool QRDTXKMOVIVNTA_REPROCESA(Conexion& cnn, const QDate& dia, bool flagMensaje) {
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("INSERT INTO TREPROCESOVENTA (dFecha, dProceso) VALUES (?, " + Dialecto::AhoraSQL(cnn) + ")",
                  {QDateTime(dia, QTime(0, 0))}),
        flagMensaje);
}

}  // namespace ProcedimientosCentral
