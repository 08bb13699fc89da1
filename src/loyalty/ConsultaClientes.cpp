/*
 * Reads premises, places, customers and cards from the customer database. The functions build a
 * statement with its bound values and pass it to Consultar, which runs it on cnnCliente and fills
 * the caller's recordset. The three place lists share kLugarFuera as their ending.
 */
#include "loyalty/ConsultaClientes.h"

#include "core/Dialecto.h"
#include "core/Globales.h"

namespace ConsultaClientes {

namespace {

// The place "outside" closes every list, and the list goes by name.
const QString kLugarFuera =
    " UNION SELECT * FROM Localidad WHERE cDepaCode = 999 AND cProvCode = 999 "
    "AND cDistCode = 999 ORDER BY sLocaName";

bool Consultar(const Sentencia& s, Recordset& rs) { return objDBAdmin.EjecutarConsulta(cnnCliente, s, rs); }

}  // namespace

bool Locales(Recordset& rs) { return Consultar(Sentencia("SELECT idlocal, dsclocal FROM local ORDER BY idlocal"), rs); }

bool LocalesActivos(Recordset& rs) {
    return Consultar(Sentencia("SELECT IdLocal FROM local WHERE Activo = 1 ORDER BY IdLocal"), rs);
}

bool Departamentos(Recordset& rs) {
    // A department is a row with province and district 0. The shared ending carries the ORDER BY,
    // which sorts the whole union, so nothing may be appended after it.
    return Consultar(Sentencia("SELECT * FROM Localidad WHERE cProvCode = 0 AND cDistCode = 0" + kLugarFuera), rs);
}

bool Provincias(const QString& sDepartamento, Recordset& rs) {
    // Column and parameter are both trimmed, so padding on either side does not prevent a match.
    return Consultar(
        Sentencia("SELECT * FROM Localidad WHERE " + Dialecto::TextoRecortado("cDepaCode") + " = " +
                      Dialecto::TextoRecortado("?") + " AND cProvCode <> 0 AND cDistCode = 0" + kLugarFuera,
                  {sDepartamento}),
        rs);
}

bool Distritos(const QString& sDepartamento, const QString& sProvincia, Recordset& rs) {
    // The values are bound by position: department first, then province. For 999 and 999 both
    // halves find the "outside" row, and UNION keeps it once.
    return Consultar(Sentencia("SELECT * FROM Localidad WHERE " + Dialecto::TextoRecortado("cDepaCode") + " = " +
                                   Dialecto::TextoRecortado("?") + " AND " + Dialecto::TextoRecortado("cProvCode") +
                                   " = " + Dialecto::TextoRecortado("?") + " AND cDistCode <> 0" + kLugarFuera,
                               {sDepartamento, sProvincia}),
                     rs);
}

bool Cliente(const QVariant& nCodigo, const QVariant& nIdLocal, Recordset& rs) {
    // The code is matched together with the premises, so the caller needs both.
    return Consultar(Sentencia("SELECT * FROM Cliente WHERE cClieCode = ? AND IdLocal = ?", {nCodigo, nIdLocal}), rs);
}

bool ClienteDeTarjeta(const QString& sTarjeta, const QVariant& nIdLocal, Recordset& rs) {
    return Consultar(
        Sentencia("SELECT cClieCode FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?", {sTarjeta, nIdLocal}), rs);
}

}  // namespace ConsultaClientes
