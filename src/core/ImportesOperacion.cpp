/*
 * Builds SQL text for callers to run or embed; nothing is queried here.
 */
#include "core/ImportesOperacion.h"

namespace ImportesOperacion {

QString ProductoPorCodigo() {
    return QStringLiteral(
        "(SELECT cProdCode, MAX(sProdDesc) AS sProdDesc, MAX(sProdDescCrta) AS sProdDescCrta, "
        "MAX(nProdPrecUnit) AS nProdPrecUnit, MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY cProdCode)");
}

QString ProductoDeCodigo() {
    // The GROUP BY matters: without it, an unknown code would give one row of NULLs instead of
    // none.
    return QStringLiteral(
        "SELECT MAX(sProdDescCrta), MAX(cCodCatalogo) FROM Producto WHERE cProdCode = ? "
        "GROUP BY cProdCode");
}

QString CondicionFilaAnulacion(const QString& a) {
    // A flagged row of operation 12 that names 9 passes, unless a flagged row of a later
    // operation, say 15, names 12.
    return "(" + a + ".cOperFlagAnula = 1 AND " + a + ".cProdCode <> 0 AND " + a + ".cOperCodeAnula <> 0 AND " + a +
           ".cOperCodeAnula < " + a +
           ".cOperCode AND NOT EXISTS (SELECT 1 FROM Operacion v INDEXED BY "
           "ix_Operacion_cOperCodeAnula WHERE v.cOperCodeAnula = " +
           a + ".cOperCode AND v.cOperFlagAnula = 1 AND v.cOperCode > " + a + ".cOperCode))";
}

}  // namespace ImportesOperacion
