#include "reports/shift/VerificacionOperaciones.h"

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/TipoOperacion.h"
#include "reports/shift/LineasReporte.h"

bool VerificaOperaciones() {
    QString sMarca;
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT cOperId FROM Configuracion", rs) && !rs.Eof())
        sMarca = ValidaNulo(rs["cOperId"]);
    bool bNumero = false;
    const qlonglong nMarca = sMarca.toLongLong(&bNumero);
    const Clausula periodo =
        bNumero ? Clausula{"   and o.cOperId > ? ", {nMarca}} : Clausula{"   and o.cOperflagabierto = 1 ", {}};
    Recordset rsCuenta;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            ArmarConsulta(" SELECT count(*) AS TOTAL FROM Operacion o WHERE o.cOperTipo in (?, ?, ?, ?, ?)",
                          Valores({TipoOperacion::Efectivo, TipoOperacion::Tarjeta, TipoOperacion::Liquidacion,
                                   TipoOperacion::AnulaProducto, TipoOperacion::Retiro}),
                          {periodo}),
            rsCuenta))
        return false;
    if (NumeroCampo(rsCuenta["TOTAL"]) < 1) {
        MsgBox("Debe registrar operaciones.", Icono::Ninguno);
        return false;
    }
    return true;
}
