/*
 * Reads the watermark from Configuracion, turns it into one SQL condition and counts the register
 * operations that meet it; any count from 1 up lets the closing go on.
 */
#include "reports/shift/VerificacionOperaciones.h"

#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/TipoOperacion.h"
#include "reports/shift/LineasReporte.h"

Desenlace VerificaOperaciones() {
    QString sMarca;
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT cOperId FROM Configuracion", rs) && !rs.Eof())
        sMarca = ValidaNulo(rs["cOperId"]);
    // An empty or non-numeric mark fails the conversion, as does one left empty by a failed read,
    // and the open-row flag decides instead. With "120", rows from cOperId 121 up count.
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
        return Desenlace::No();
    if (NumeroCampo(rsCuenta["TOTAL"]) < 1)
        return Desenlace::No().Avisar(Icono::Ninguno, "Debe registrar operaciones.");
    return Desenlace::Si();
}
