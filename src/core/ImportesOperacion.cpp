#include "core/ImportesOperacion.h"

namespace ImportesOperacion {

QString Importe(const QString& a) {
    const QString base = "(" + a + ".nProdCant * " + a + ".nProdPrecUnit)";
    return "(" + base + " + " + base + " * COALESCE(" + a + ".nDscto, 0) / 100.0)";
}

namespace {
QString Porcentaje(const QString& a) { return "COALESCE(" + a + ".nServicio, 0)"; }
QString Base(const QString& a) { return "(" + Importe(a) + " / (1 + ? + " + Porcentaje(a) + " / 100.0))"; }
}  // namespace

QString Servicio(const QString& a) { return "(" + Base(a) + " * " + Porcentaje(a) + " / 100.0)"; }

QString Igv(const QString& a) { return "(" + Base(a) + " * ?)"; }

double Importe(double nCantidad, double nPrecio, double nDscto) {
    const double base = nCantidad * nPrecio;
    return base + base * nDscto / 100.0;
}

namespace {
double Base(double nImporte, double nServicio, double nIgv) { return nImporte / (1 + nIgv + nServicio / 100.0); }
}  // namespace

double Servicio(double nImporte, double nServicio, double nIgv) {
    return Base(nImporte, nServicio, nIgv) * nServicio / 100.0;
}

double Igv(double nImporte, double nServicio, double nIgv) { return Base(nImporte, nServicio, nIgv) * nIgv; }

QString ProductoPorCodigo() {
    return QStringLiteral(
        "(SELECT cProdCode, MAX(sProdDesc) AS sProdDesc, MAX(sProdDescCrta) AS sProdDescCrta, "
        "MAX(nProdPrecUnit) AS nProdPrecUnit, MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY cProdCode)");
}

QString ProductoDeCodigo() {
    return QStringLiteral(
        "SELECT MAX(sProdDescCrta), MAX(cCodCatalogo) FROM Producto WHERE cProdCode = ? "
        "GROUP BY cProdCode");
}

QString CondicionFilaAnulacion(const QString& a) {
    return "(" + a + ".cOperFlagAnula = 1 AND " + a + ".cProdCode <> 0 AND " + a + ".cOperCodeAnula <> 0 AND " + a +
           ".cOperCodeAnula < " + a +
           ".cOperCode AND NOT EXISTS (SELECT 1 FROM Operacion v INDEXED BY "
           "ix_Operacion_cOperCodeAnula WHERE v.cOperCodeAnula = " +
           a + ".cOperCode AND v.cOperFlagAnula = 1 AND v.cOperCode > " + a + ".cOperCode))";
}

}  // namespace ImportesOperacion
