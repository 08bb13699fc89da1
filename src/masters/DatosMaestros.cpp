/*
 * Builds the SQL for the master tables and runs the reads on the local connection, apart from the
 * warehouse lookup, which uses the connection it is given. Reads fill the caller's Recordset,
 * while changes are only built here, as a Sentencia that the caller then passes to GrabarMaestro.
 * The product reads and changes take the warehouse from the global sAlmacen at the moment they are
 * built, so it must be set by then. New keys are derived from the highest stored one. A typed date
 * becomes a QDate first, then the day text that the exchange-rate statements compare.
 */
#include "masters/DatosMaestros.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {
// The highest value of the query's first column plus one; 1 when empty.
int MaximoMasUno(const Sentencia& s) {
    Recordset rs;
    // The failure value 0 stays apart from any first key, because an empty table gives 1.
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, s, rs)) return 0;
    const QString maximo = rs.Eof() ? QString() : ValidaNulo(rs[0]);
    // MAX over no rows still returns one row, holding NULL, so an empty table shows up here as an
    // empty text and not through Eof.
    if (maximo.isEmpty()) return 1;
    // The text is read as a double and truncated: "41" gives 42, and a text that is no number
    // counts as 0 and gives 1.
    return int(maximo.toDouble()) + 1;
}
}  // namespace

bool GrabarMaestro(const Sentencia& s) { return objDBAdmin.EjecutarSentencia(cnnLocal, s, true); }

namespace {
bool Leer(const Sentencia& s, Recordset& rs) { return objDBAdmin.EjecutarConsulta(cnnLocal, s, rs); }
}  // namespace

// ---- products ----------------------------------------------------------------

bool LeerProductos(Recordset& rs) {
    // Text values have quotes around their $ and numbers have none; the same convention holds in
    // the other statements built with ReemplazarParametros.
    return Leer(ReemplazarParametros(" SELECT cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                                     "cProdFlagFicha, cProdFlagCanje, cProdFlagControl"
                                     " FROM Producto where cAlmaCode = '$'"
                                     " ORDER BY cProdCode",
                                     {sAlmacen}),
                rs);
}

bool LeerProducto(qlonglong nCodigo, Recordset& rs) {
    return Leer(ReemplazarParametros("SELECT * FROM Producto "
                                     "WHERE cProdCode = $ AND cAlmaCode ='$'",
                                     {nCodigo, sAlmacen}),
                rs);
}

Sentencia NuevoProducto(const ProductoMaestro& p) {
    // The $ marks are filled by position, so the value list must keep the order of the column
    // list. A new column needs its name, its mark and its value at the same place in all three.
    return ReemplazarParametros(
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
        "cProdFlagFicha, cProdFichaCant, cProdFlagCanje, cProdFlagControl) "
        "VALUES ('$', $, '$', '$', $, $, $, $, $, $)",
        {sAlmacen, p.nCodigo, p.sNombre, p.sCorta, p.nPrecio, p.nEstado, p.nFicha, p.nFichas, p.nCanje, p.nControl});
}

Sentencia CambioProducto(const ProductoMaestro& p) {
    // The order differs from the insert: the eight changed values come first, then the code and
    // the warehouse for the WHERE. The key columns are not changed, so a product keeps its code.
    return ReemplazarParametros(
        "UPDATE Producto SET sProdDesc = '$', "
        "sProdDescCrta = '$', nProdPrecUnit = $, cProdEstd = $, "
        "cProdFlagFicha = $, cProdFichaCant = $, cProdFlagCanje = $, "
        "cProdFlagControl = $ "
        "WHERE cProdCode = $ AND cAlmaCode = '$'",
        {p.sNombre, p.sCorta, p.nPrecio, p.nEstado, p.nFicha, p.nFichas, p.nCanje, p.nControl, p.nCodigo, sAlmacen});
}

Sentencia BorradoProducto(qlonglong nCodigo) {
    // The warehouse is part of the condition because the same product code may exist in another
    // warehouse, whose row must stay.
    return ReemplazarParametros("DELETE FROM Producto WHERE cProdCode = $ and cAlmaCode ='$'", {nCodigo, sAlmacen});
}

Sentencia ActivacionProducto(qlonglong nCodigo, int nEstado) {
    return ReemplazarParametros("UPDATE Producto SET cProdEstd = $ WHERE cProdCode = $ and cAlmaCode = '$'",
                                {nEstado, nCodigo, sAlmacen});
}

// Takes the warehouse as an argument instead of reading sAlmacen, so the next code can be asked
// for a warehouse other than the station's.
int SiguienteCodigoProducto(const QString& sAlmacenCodigo) {
    return MaximoMasUno(
        ReemplazarParametros("SELECT MAX(cProdCode) AS CODIGO FROM Producto where cAlmaCode='$'", {sAlmacenCodigo}));
}

QString TextoTipoProducto(bool bCanje, bool bFicha) {
    // Canje is tested first, so a product with both flags set shows as "Canje".
    if (bCanje) return "Canje";
    if (bFicha) return "Ficha";
    return QString();
}

// Splits the text into three numbers, decides from the length of the first part whether the year
// leads, completes a short year and lets QDate check the calendar. Each refusal returns a null
// QDate, so callers need only test isValid().
QDate LeerFechaTecleada(const QString& sTexto) {
    static const QRegularExpression kSeparador("[/.\\-]");
    // Separators may be mixed, as in "5-3/2024". Two in a row leave an empty part, which is
    // refused below.
    const QStringList partes = sTexto.trimmed().split(kSeparador);
    if (partes.size() != 3) return QDate();
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = partes[i].trimmed();
        bool ok = false;
        n[i] = p.toInt(&ok);
        // toInt alone would accept a sign, as in "+5", so signs are refused by hand. The limit of
        // four characters also stops padded numbers such as "00005".
        if (!ok || p.isEmpty() || p.size() > 4 || p.startsWith('+') || p.startsWith('-')) return QDate();
    }
    int dia, mes, anio;
    // The length as typed decides, not the value: "2024-3-5" is read year first and "5/3/2024" day
    // first, both giving 5 March 2024.
    if (partes[0].trimmed().size() == 4) {
        anio = n[0];
        mes = n[1];
        dia = n[2];
    } else {
        dia = n[0];
        mes = n[1];
        anio = n[2];
        const int cifras = partes[2].trimmed().size();
        // The window applies to one or two typed digits: "29" becomes 2029, "30" becomes 1930 and
        // "5" becomes 2005. Three digits have no clear century and are refused.
        if (cifras <= 2) anio += anio < 30 ? 2000 : 1900;
        else if (cifras == 3) return QDate();
    }
    // A year typed with four digits skips the window, so "0024" arrives here as 24 and is refused.
    // isValid rejects days such as 31/2/2024, counting leap years.
    if (anio < 100 || !QDate::isValid(anio, mes, dia)) return QDate();
    return QDate(anio, mes, dia);
}

// This text must keep matching what date() yields in the queries below, since the day is compared
// as 'yyyy-MM-dd'.
QString DiaTipoCambio(const QDate& dFecha) { return dFecha.toString("yyyy-MM-dd"); }

bool LeerTiposCambio(Recordset& rs) {
    return Leer(Sentencia("SELECT dTipoCambFech, nTipoCambMont "
                          "FROM Tipo_Cambio ORDER BY dTipoCambFech"),
                rs);
}

bool LeerTipoCambio(const QString& sDia, Recordset& rs) {
    // date() drops any time of day from the stored value, so the row is found by its day alone.
    // The update, the deletion and the count use the same condition.
    return Leer(ReemplazarParametros(" SELECT dTipoCambFech, nTipoCambMont FROM Tipo_Cambio"
                                     " WHERE date(dTipoCambFech) = '$'",
                                     {sDia}),
                rs);
}

Sentencia NuevoTipoCambio(const QString& sDia, double nTasa) {
    return ReemplazarParametros("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('$', $)",
                                {sDia, nTasa});
}

Sentencia CambioTipoCambio(const QString& sDia, double nTasa) {
    // The rate comes before the day here, the reverse of the insert, because the marks are filled
    // in the order they appear.
    return ReemplazarParametros("UPDATE Tipo_Cambio SET nTipoCambMont = $ WHERE date(dTipoCambFech) = '$'",
                                {nTasa, sDia});
}

Sentencia BorradoTipoCambio(const QString& sDia) {
    return ReemplazarParametros("DELETE FROM Tipo_Cambio WHERE date(dTipoCambFech) = '$'", {sDia});
}

QString TextoTipoCambio(double nTasa, bool bMiles) {
    return FormatoNumero(nTasa, bMiles ? QStringLiteral("###,###,##0.00#") : QStringLiteral("0.00#"));
}

// Checks the fixed range first, without touching the database, and then compares with the latest
// rate of another day. The result is the question itself, so an empty text means the rate can be
// stored without asking.
QString PreguntaTipoCambio(double nTasa, const QDate& dFecha) {
    const QString tasa = TextoTipoCambio(nTasa);
    if (nTasa < 1 || nTasa > 10)
        return QString::fromUtf8(
                   "El tipo de cambio %1 está fuera del rango habitual (de 1.00 a 10.00 soles por "
                   "dólar). ¿Desea grabarlo?")
            .arg(tasa);
    Recordset rs;
    // The day being edited is left out, so a correction is not compared with the value it
    // replaces. Rates of zero are skipped because 10 % of zero would leave no tolerance at all.
    // With no earlier row to compare, or when the query fails, no question is asked. "Latest" goes
    // by the date of the rate, not by when it was entered.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT dTipoCambFech, nTipoCambMont FROM Tipo_Cambio WHERE date(dTipoCambFech) <> ? "
                      "AND nTipoCambMont > 0 ORDER BY dTipoCambFech DESC LIMIT 1",
                      {DiaTipoCambio(dFecha)}),
            rs, false) ||
        rs.Eof())
        return QString();
    const double anterior = ValidaNulo(rs["nTipoCambMont"]).toDouble();
    // The margin is 10 % of the stored rate, not of the new one: after 3.75 it is 0.375, so 4.10
    // passes and 4.20 brings the question.
    if (std::fabs(nTasa - anterior) <= anterior * 0.10) return QString();
    const QDateTime dia = LeerFechaBD(rs["dTipoCambFech"]);
    return QString::fromUtf8(
               "El tipo de cambio %1 se aparta más de 10 % del último registrado (%2 del %3). ¿Desea "
               "grabarlo?")
        .arg(tasa, TextoTipoCambio(anterior), FormatoFecha(dia.date(), "dd/mm/yyyy"));
}

int ContarTiposCambio(const QDate& dFecha) {
    Recordset rs;
    // A failed query gives -1 and not 0, so that callers do not take it for a day without a rate.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            ReemplazarParametros("SELECT COUNT(*) AS nFilas FROM Tipo_Cambio WHERE date(dTipoCambFech) = '$'",
                                 {DiaTipoCambio(dFecha)}),
            rs))
        return -1;
    return rs.Eof() ? 0 : ValidaNulo(rs[0]).toInt();
}

int SiguienteLineaCabecera() { return MaximoMasUno("SELECT MAX(cCabeLinea) AS Linea FROM Cabecera_Impresion"); }

bool LeerLineasCabecera(Recordset& rs) {
    return Leer(Sentencia("SELECT cCabeLinea, sCabeDescripcion "
                          "FROM Cabecera_Impresion ORDER BY cCabeLinea"),
                rs);
}

bool LeerLineaCabecera(qlonglong nLinea, Recordset& rs) {
    return Leer(ReemplazarParametros("SELECT * FROM Cabecera_Impresion "
                                     "WHERE cCabeLinea = $",
                                     {nLinea}),
                rs);
}

Sentencia NuevaLineaCabecera(qlonglong nLinea, const QString& sTexto) {
    return ReemplazarParametros("INSERT INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES ($, '$')",
                                {nLinea, sTexto});
}

Sentencia CambioLineaCabecera(qlonglong nLinea, const QString& sTexto) {
    return ReemplazarParametros("UPDATE Cabecera_Impresion SET sCabeDescripcion = '$' WHERE cCabeLinea = $",
                                {sTexto, nLinea});
}

Sentencia BorradoLineaCabecera(qlonglong nLinea) {
    return ReemplazarParametros("DELETE FROM cabecera_impresion WHERE cCabeLinea = $", {nLinea});
}

// ---- users -----------------------------------------------------------------------

bool LeerUsuarios(Recordset& rs) {
    // The join leaves out users whose cPerfCode has no row in Perfil, so this list can be shorter
    // than the Usuario table.
    return Leer(Sentencia("SELECT sUserDesc, sPerfDesc, sUserApel, sUserName, cUserActi "
                          "FROM Usuario a, Perfil b WHERE a.cPerfCode = b.cPerfCode "
                          "ORDER BY sUserName, sPerfDesc"),
                rs);
}

bool LeerPerfiles(Recordset& rs) { return Leer(Sentencia("SELECT cPerfCode, sPerfDesc FROM Perfil"), rs); }

bool LeerUsuario(const QString& sUsuario, Recordset& rs) {
    // Both sides are trimmed, so padding in the stored or the typed name does not hide the user.
    // The update, deletion and activation must use the same comparison to reach the same row.
    return Leer(ReemplazarParametros("SELECT * FROM Usuario WHERE TRIM(sUserDesc) = TRIM('$')", {sUsuario}), rs);
}

Sentencia NuevoUsuario(const UsuarioMaestro& u) {
    return ReemplazarParametros(
        "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, "
        "cUserActi) VALUES ('$', '$', '$', '$', '$', $)",
        {u.sUsuario, u.sHash, u.sPerfil, u.sApellidos, u.sNombres, u.nActivo});
}

Sentencia CambioUsuario(const UsuarioMaestro& u) {
    // Without a new hash the statement leaves sUserPass out altogether; writing the empty text
    // would wipe the stored password. The two branches list their values separately, so a new
    // column has to be added to both.
    if (u.sHash.isEmpty())
        return ReemplazarParametros(
            "UPDATE Usuario SET cPerfCode = '$', sUserApel = '$', sUserName = '$', "
            "cUserActi = $ WHERE TRIM(sUserDesc) = TRIM('$')",
            {u.sPerfil, u.sApellidos, u.sNombres, u.nActivo, u.sUsuario});
    return ReemplazarParametros(
        "UPDATE Usuario SET sUserPass = '$', cPerfCode = '$', sUserApel = '$', "
        "sUserName = '$', cUserActi = $ WHERE TRIM(sUserDesc) = TRIM('$')",
        {u.sHash, u.sPerfil, u.sApellidos, u.sNombres, u.nActivo, u.sUsuario});
}

Sentencia BorradoUsuario(const QString& sUsuario) {
    return ReemplazarParametros("DELETE FROM Usuario WHERE TRIM(sUserDesc) = TRIM('$')", {sUsuario});
}

Sentencia ActivacionUsuario(const QString& sUsuario, int nEstado) {
    return ReemplazarParametros("UPDATE Usuario SET cUserActi = $ WHERE TRIM(sUserDesc) = TRIM('$')",
                                {nEstado, sUsuario});
}

// ---- card types -------------------------------------------------------------

QString CodigoTarjetaPropuesto(const QString& sMaximo) {
    // The leading digits, as a number is read from a text.
    const QString t = sMaximo.trimmed();
    // Stops at the first character that is not a digit: "12A" counts as 12 and gives "013", while
    // "A12" counts as 0 and gives "001".
    int n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    const qint64 nMaximo = n > 0 ? t.left(n).toLongLong() : 0;
    const QString s = "000" + QString::number(nMaximo + 1);
    // The three zeros in front guarantee at least three characters to cut from. A longer number
    // loses its leading digits: 1234 gives "235".
    return s.right(3);
}

QString SiguienteCodigoTarjeta() {
    Recordset rs;
    // The empty text marks a failed query, as an empty table already gives "001".
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "select max(cod_TAR) as cod from tipo_tarjeta", rs)) return QString();
    return CodigoTarjetaPropuesto(ValidaNulo(rs["cod"]));
}

bool LeerTiposTarjeta(Recordset& rs) {
    return Leer(Sentencia("SELECT cod_tar,descrip From tipo_tarjeta ORDER BY cod_tar"), rs);
}

bool LeerTipoTarjeta(const QString& sCodigo, Recordset& rs) {
    return Leer(Sentencia("select cod_tar from tipo_tarjeta Where cod_tar = ?", {sCodigo}), rs);
}

Sentencia ConsultaTipoTarjeta(const QString& sCodigo) {
    // Returns the query unrun, unlike LeerTipoTarjeta, so that the caller chooses the connection.
    return Sentencia("select * from tipo_tarjeta Where cod_tar = ?", {sCodigo});
}

Sentencia NuevoTipoTarjeta(const QString& sCodigo, const QString& sDescripcion) {
    return ReemplazarParametros("INSERT INTO tipo_tarjeta (cod_tar, Descrip) VALUES('$','$')", {sCodigo, sDescripcion});
}

Sentencia CambioTipoTarjeta(const QString& sCodigo, const QString& sDescripcion) {
    return ReemplazarParametros("UPDATE tipo_tarjeta SET  Descrip = '$'  WHERE cod_tar = '$'", {sDescripcion, sCodigo});
}

// ---- warehouses ------------------------------------------------------------

bool DescripcionAlmacen(Conexion& central, const QString& sCodigo, QString* sDescripcion, bool* bExiste) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(central, Sentencia("SELECT vDscAlmac FROM Almacen WHERE cCodAlmac = ?", {sCodigo}),
                                     rs))
        return false;
    // The flag separates a missing warehouse from one whose description is empty, as both leave an
    // empty text. bExiste may be null, but sDescripcion must point to a string. When the query
    // fails neither is written.
    if (bExiste) *bExiste = !rs.Eof();
    *sDescripcion = rs.Eof() ? QString() : ValidaNulo(rs["vDscAlmac"]);
    return true;
}
