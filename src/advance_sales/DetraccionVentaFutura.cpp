/*
 * Looks up what an advance-sale invoice needs to know about its detracción and decides whether it
 * carries one. Parameters and recorded detracciones are read from the head office through one
 * shared query helper, while a product's flag comes from the station's own database. No result is
 * cached, so each call queries again. The final rule touches no database: the caller passes it the
 * flag and minimum already read.
 */
#include "advance_sales/DetraccionVentaFutura.h"

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {

// Runs a query on the station's head-office connection. False (told by the
// database object) when the connection or the query failed.
bool ConsultarCentral(const Sentencia& s, Recordset& rs) {
    Conexion* cnn = CentralMantenida(true);
    return cnn && objDBAdmin.EjecutarConsulta(*cnn, s, rs);
}

// A parameter's number column: a missing row gives 0 (a null value); none
// when it could not be read, and a row whose value is Null or no number is
// told in *sMotivo.
std::optional<QVariant> Parametro(const QString& sCodigo, QString* sMotivo) {
    Recordset rs;
    if (!ConsultarCentral(Sentencia("select nmonto1 from parametro where cCodParam = ?", {sCodigo}), rs))
        return std::nullopt;
    if (rs.Eof()) return QVariant();
    bool bien = false;
    ValidaNulo(rs["nmonto1"]).toDouble(&bien);
    if (!bien) {
        if (sMotivo) *sMotivo = "El parámetro " + sCodigo + " de la central no tiene un valor válido.";
        return std::nullopt;
    }
    // The column goes back as read; the conversion to double above only checks it, and each caller
    // makes its own exact type from it.
    return rs["nmonto1"];
}

}  // namespace

std::optional<Dinero::Porcentaje> PorcentajeDetraccion(QString* sMotivo) {
    const std::optional<QVariant> v = Parametro("DETRP", sMotivo);
    if (!v) return std::nullopt;
    return Dinero::Porcentaje::DeColumna(*v);
}

std::optional<Soles> MontoMinimoDetraccion(QString* sMotivo) {
    const std::optional<QVariant> v = Parametro("DETRS", sMotivo);
    if (!v) return std::nullopt;
    return Soles::DeColumna(*v);
}

QString ObtenerCuentaDetraccion(bool* ok) {
    Recordset rs;
    // Set to false before the query, so the early return already reports failure; a missing row
    // later gives an empty text with *ok true.
    if (ok) *ok = false;
    if (!ConsultarCentral(Sentencia("select vtexto1 from parametro where cCodParam = 'CTABN'"), rs)) return QString();
    if (ok) *ok = true;
    return rs.Eof() ? QString() : ValidaNulo(rs["vtexto1"]);
}

double ObtenerMontoDetraccion(const QString& sSerie, const QString& sNumero, bool* ok) {
    Recordset rs;
    if (ok) *ok = false;
    if (!ConsultarCentral(
            Sentencia("SELECT MontoDetracc FROM Detraccion WHERE SerieDoc = ? AND NroDoc = ?", {sSerie, sNumero}), rs))
        return 0;
    if (ok) *ok = true;
    return rs.Eof() ? 0 : ValidaNulo(rs["MontoDetracc"]).toDouble();
}

bool ExisteDetraccionPendiente(const QString& sSerie, const QString& sNumero, bool* ok) {
    Recordset rs;
    if (ok) *ok = false;
    if (!ConsultarCentral(Sentencia("select MontoDetracc from Detraccion WHERE SerieDoc = ? AND NroDoc = ? "
                                    "AND Estado = 'P'",
                                    {sSerie, sNumero}),
                          rs))
        return false;
    if (ok) *ok = true;
    return !rs.Eof();
}

bool ProductoAfectoDetraccion(const QString& sProdCode, bool* ok) {
    if (ok) *ok = false;
    bool numerico = false;
    const qlonglong codigo = sProdCode.trimmed().toLongLong(&numerico);
    // A code that is empty or not a whole number, such as "A12", is answered without a query: not
    // subject, and *ok true because nothing failed.
    if (!numerico) {
        if (ok) *ok = true;
        return false;
    }
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT  cFlagDetracc FROM Producto WHERE cProdCode = ?", {codigo}), rs))
        return false;
    if (ok) *ok = true;
    return !rs.Eof() && ValidaNulo(rs["cFlagDetracc"]) == "1";
}

bool LlevaDetraccion(TipoDocumento tipo, bool bProductoAfecto, Soles nTotalSoles, Soles nMinimo) {
    // With a minimum of 700, a total of exactly 700 gives false and 700.01 gives true. A minimum
    // of 0, as a missing 'DETRS' row leaves it, lets every positive total through.
    return bProductoAfecto && tipo == TipoDocumento::Factura && nTotalSoles > nMinimo;
}
