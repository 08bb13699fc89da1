/*
 * Reads and writes which product each register key carries. The key readers join the key table to
 * Producto and filter on the station's warehouse, so a key whose product is not there yields no
 * row. Assigning a product does not check the warehouse: LeerProductoAlmacen tells whether it is
 * there and TraerProductoAlAlmacen brings it over. The database functions return false for a
 * failed call, while a read that finds nothing still returns true.
 */
#include "registers/quick/TeclasProducto.h"

#include "core/Funciones.h"
#include "core/Globales.h"

QString NombreBotonTecla(int nTecla) { return "DEP " + QString::number(nTecla); }

QString NombreTeclaTeclado(int nTecla) {
    return nTecla <= 12 ? "F" + QString::number(nTecla) : "SHFT+F" + QString::number(nTecla - 12);
}

// The dots are added after the cut, so a text of 26 characters comes out with 27.
QString CaptionTeclaConfiguracion(const QString& sDescCorta) {
    return sDescCorta.size() > 25 ? sDescCorta.left(25) + ".." : sDescCorta;
}

// The warehouse condition also drops the rows for which the LEFT JOIN found no product, so a key
// without one is absent from the map, not present with an empty text. The map is emptied first and
// stays empty when the query fails.
bool LeerTeclasConProducto(QMap<int, QString>& aDescCorta) {
    aDescCorta.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            ReemplazarParametros(
                "SELECT C.cTeclCode, C.sTeclDesc, C.sTeclRapd, C.cTeclFlagAsig, C.cProdCode, P.sProdDescCrta"
                " FROM ConfiguracionTeclado AS C LEFT JOIN Producto AS P ON C.cProdCode = P.cProdCode"
                " WHERE C.cTeclCode BETWEEN 1 AND 24 AND P.cAlmaCode = '$'"
                " ORDER BY C.cTeclCode",
                {sAlmacen}),
            rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int n = ValidaNulo(rs["cTeclCode"]).toInt();
        // A key code that is not a number reads as 0 and is dropped by the range test.
        if (n >= 1 && n <= TOTAL_TECLAS) aDescCorta[n] = ValidaNulo(rs["sProdDescCrta"]);
    }
    return true;
}

bool LeerTeclasRegistro(QMap<int, TeclaRegistro>& teclas) {
    teclas.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(" SELECT C.cTeclCode, C.sTeclDesc, C.sTeclRapd, C.cTeclFlagAsig, C.cProdCode,"
                      " P.sProdDescCrta"
                      " FROM ConfiguracionTeclado AS C LEFT JOIN Producto AS P ON C.cProdCode = P.cProdCode"
                      " where P.cAlmaCode = ?",
                      {sAlmacen}),
            rs))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int n = ValidaNulo(rs["cTeclCode"]).toInt();
        if (n < 1 || n > TOTAL_TECLAS) continue;
        const QString producto = ValidaNulo(rs["cProdCode"]);
        // toInt gives 0 for a code that is not a number, and 0 stands for no product.
        teclas[n] = producto.isEmpty() ? TeclaRegistro{ValidaNulo(rs["sTeclDesc"]), 0}
                                       : TeclaRegistro{ValidaNulo(rs["sProdDescCrta"]), producto.toInt()};
    }
    return true;
}

bool LeerProductoDeTecla(int nTecla, QString& sCodigo, QString& sDescripcion) {
    sCodigo.clear();
    sDescripcion.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            ReemplazarParametros("SELECT C.cProdCode, P.sProdDesc"
                                 " FROM ConfiguracionTeclado AS C INNER JOIN Producto AS P ON C.cProdCode = P.cProdCode"
                                 " WHERE C.cTeclCode = $ AND P.cAlmaCode = '$'",
                                 {nTecla, sAlmacen}),
            rs))
        return false;
    // Returning true with both texts empty is how a key without a product is told apart from a
    // failed query.
    if (rs.Eof() || ValidaNulo(rs["cProdCode"]).isEmpty()) return true;
    sCodigo = ValidaNulo(rs["cProdCode"]);
    sDescripcion = ValidaNulo(rs["sProdDesc"]);
    return true;
}

// The values follow the $ marks, product first and key second, which is the reverse of the
// parameters; swapping them would change another key's row.
bool AsignarProductoTecla(int nTecla, int nProducto) {
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        ReemplazarParametros("UPDATE ConfiguracionTeclado SET cProdCode = $, cTeclFlagAsig = '1' "
                             "WHERE cTeclCode = $ ",
                             {nProducto, nTecla}),
        true);
}

// Read bExiste only after a true return: it is also false when the query failed.
bool LeerProductoAlmacen(int nProducto, bool& bExiste, QString& sDescCorta) {
    bExiste = false;
    sDescCorta.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            ReemplazarParametros(
                "SELECT cProdCode, sProdDescCrta FROM Producto WHERE cProdCode = $ AND cAlmaCode = '$'",
                {nProducto, sAlmacen}),
            rs))
        return false;
    if (rs.Eof()) return true;
    bExiste = true;
    sDescCorta = ValidaNulo(rs["sProdDescCrta"]);
    return true;
}

// Call it only when LeerProductoAlmacen has found no such product. If warehouses 01 and 02 both
// had the code and the station were 02, MIN would pick 01 and the update would try to make a
// second row in 02.
bool TraerProductoAlAlmacen(int nProducto) {
    // A product is keyed by warehouse and code: when several warehouses
    // have the code, one row (the first warehouse's) comes over, since two
    // rows of one code cannot live in one warehouse.
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        ReemplazarParametros("UPDATE PRODUCTO set cAlmaCode = '$' WHERE cProdCode = $ AND cAlmaCode = "
                             "(SELECT MIN(cAlmaCode) FROM Producto WHERE cProdCode = $)",
                             {sAlmacen, nProducto, nProducto}),
        true);
}
