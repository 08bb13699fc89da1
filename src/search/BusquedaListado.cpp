/*
 * Turns a mode and a typed text into a statement with bound values, runs it, and turns each row of
 * the result into display texts. The text is expected to have gone through TextoBusqueda first,
 * and the same mode must be passed at each step, because columns, statement and row texts are
 * matched by mode and by position. The product condition and field list stand apart from the full
 * statement so that ListaProductosBusqueda can build its own counts, pages and index walks from
 * them.
 */
#include "search/BusquedaListado.h"

#include "core/Dialecto.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/TipoOperacion.h"
#include "ui/Controles.h"

namespace {

// These three modes share one column layout, one base statement and one row format; they differ in
// the operation kinds selected and in the label of the sale type.
bool EsAdelanto(const QString& pOpcion) {
    return pOpcion == "PagoAdelantado" || pOpcion == "Liquidacion0" || pOpcion == "Liquidacion1";
}

// The numeric value of a field's text; empty or no number counts as 0.
double Numero(const QVariant& valor) {
    bool ok = false;
    const double v = LeerImporte(ValidaNulo(valor), &ok);
    return ok ? v : 0.0;
}

QString DosDecimales(const QVariant& valor) {
    // A missing value stays blank in the list, whereas a text that is no number goes through
    // Numero and shows as zero.
    if (ValidaNulo(valor).isEmpty()) return QString();
    return FormatoNumero(Numero(valor), Formato::kDosDecimales);
}

QString Fecha(const QVariant& valor) {
    const QDateTime d = LeerFechaBD(valor);
    // A value that cannot be read as a date is shown as its own text instead of being dropped.
    return d.isValid() ? FormatoFecha(d, Formato::kFecha) : ValidaNulo(valor);
}

// Case-insensitive LIKE of the connection's engine, against a bound pattern.
QString Como(const Conexion& cnn) { return Dialecto::Como(cnn); }

}  // namespace

QVector<ColumnaBusqueda> ColumnasBusqueda(const QString& pOpcion) {
    // The order must match what FilaBusqueda appends for the mode, since cells are paired with
    // columns by index. The widths add up to 1.56, so the columns together are wider than the
    // list.
    if (pOpcion == "Producto")
        return {{"Cod.", 0.07, ColumnaIzquierda},
                {QString::fromUtf8("Cod. Catálogo"), 0.14, ColumnaIzquierda},
                {QString::fromUtf8("Descripción"), 0.40, ColumnaIzquierda},
                {QString::fromUtf8("Descripción Corta"), 0.10, ColumnaIzquierda},
                {"Precio Unitario", 0.10, ColumnaDerecha},
                {"Linea", 0.20, ColumnaIzquierda},
                {"Estado", 0, ColumnaIzquierda},
                {"Canje", 0.10, ColumnaCentro},
                {"Puntos", 0.10, ColumnaDerecha},
                {"(%)Serv", 0.10, ColumnaCentro},
                {"Proveedor", 0.25, ColumnaIzquierda}};
    if (pOpcion == "Cliente")
        return {{"Tarjeta", 0.13, ColumnaIzquierda},
                {"Id Local", 0.13, ColumnaIzquierda},
                {"Cliente", 0.40, ColumnaCentro},
                {"Fecha Nacimiento", 0.13, ColumnaDerecha},
                {"Puntos", 0.13, ColumnaDerecha},
                {"Tickets", 0.13, ColumnaCentro},
                {QString::fromUtf8("Ult.Transacción"), 0.13, ColumnaIzquierda}};
    // The last two columns have width 0: they carry the amount without its currency sign and the
    // currency number along with the row, out of sight.
    if (EsAdelanto(pOpcion))
        return {{"Operacion", 0.10, ColumnaIzquierda},
                {"Tipo Venta", 0.10, ColumnaIzquierda},
                {QString::fromUtf8("Nº Tarjeta"), 0.10, ColumnaCentro},
                {"Documento", 0.13, ColumnaIzquierda},
                {"Cliente - Glosa", 0.28, ColumnaIzquierda},
                {"Monto", 0.15, ColumnaDerecha},
                {"Fecha", 0.15, ColumnaCentro},
                {"MontoVal", 0, ColumnaCentro},
                {"Moneda", 0, ColumnaCentro}};
    return {};
}

// FilaBusqueda reads these by name, so their order is free, but a name removed here must go there
// too. ListaProductosBusqueda puts rowid in front of them and finds it at index 0.
QString CamposProductoBusqueda() {
    return "cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, vDescProv,"
           " cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, sDescLinea";
}

// ListaProductosBusqueda also puts this condition in its INDEXED BY queries. SQLite refuses such a
// statement when the named index cannot serve it, so a change here has to be checked against those
// indexes.
QString CondicionProductoBusqueda() { return "cProdEstd = 1 AND nActivo = 1"; }

QString TituloBusqueda(const QString& pOpcion) {
    if (pOpcion == "Producto") return "Listado de Articulos";
    if (pOpcion == "Cliente") return "Listado de Clientes";
    if (pOpcion == "PagoAdelantado") return "Seleccione Pago Adelantado";
    if (pOpcion == "Liquidacion0" || pOpcion == "Liquidacion1") return QString::fromUtf8("Liquidación");
    return QString();
}

// The capitals matter beyond the SQL: the index search in ListaProductosBusqueda accepts a
// lower-case letter in a field only where the typed text has its capital.
QString TextoBusqueda(const QString& texto) { return texto.trimmed().toUpper(); }

bool TextoNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    bool digito = false;
    for (QChar c : t) {
        // The scan turns away anything but digits, points, commas and signs before the conversion
        // is tried: "AB1" stops at "A", and "-" passes the scan but has no digit. LeerImporte then
        // decides on forms such as "1-2".
        if (c.isDigit()) digito = true;
        else if (c != '.' && c != ',' && c != '-' && c != '+') return false;
    }
    if (!digito) return false;
    bool ok = false;
    LeerImporte(t, &ok);
    return ok;
}

Sentencia FiltroProductoBusqueda(const QString& T, int iBuscarInicio, const Conexion& cnn) {
    Sentencia s(CondicionProductoBusqueda());
    if (T.isEmpty()) return s;
    // What was typed is matched as typed: "%" and "_" are no wildcards.
    const QString literal = Dialecto::TextoLiteralComo(T);
    // With "PAN", 0 gives "%PAN%" and any other value gives "PAN%". The wildcards are added after
    // the typed text was made literal, so these are the ones that act.
    const QString patron = iBuscarInicio == 0 ? "%" + literal + "%" : literal + "%";
    // The bracket opened here closes after the supplier test. Without it the OR terms would escape
    // the AND and bring in products that are not listable.
    s.sql += " AND (sProdDesc" + Como(cnn);
    s.sql += " OR sProdDescCrta" + Como(cnn);
    s.valores << patron << patron;
    // The catalogue code is compared only for a numeric text, so "A12" does not search it. Its
    // pattern is added together with its term: three values are bound without it, four with it.
    if (TextoNumerico(T)) {
        s.sql += " OR cCodCatalogo" + Como(cnn);
        s.valores << patron;
    }
    s.sql += " OR vDescProv" + Como(cnn) + ")";
    s.valores << patron;
    return s;
}

Sentencia SentenciaBusqueda(const QString& pOpcion, const QString& T, int iBuscarInicio, const Conexion& cnn) {
    Sentencia s;
    const bool numerico = TextoNumerico(T);
    // What was typed is matched as typed: "%" and "_" are no wildcards.
    const QString literal = Dialecto::TextoLiteralComo(T);
    const QString anywhere = "%" + literal + "%";
    if (pOpcion == "Producto") {
        s = FiltroProductoBusqueda(T, iBuscarInicio, cnn);
        // The filter holds just the condition, so the SELECT is wrapped around it. The wrapping
        // adds no placeholder, and the values already bound keep their places.
        s.sql = " SELECT " + CamposProductoBusqueda() + " FROM Producto WHERE " + s.sql + " ORDER BY sProdDesc";
    } else if (pOpcion == "Cliente") {
        // An active card whose expiry day is today or later.
        s.sql =
            " SELECT nTarjNumb, a.cClieCode, sClieApel , sClieName , dNacmDate, c.IdLocal, "
            " nPuntCant , nTickCant, dUltTDate"
            " FROM Cliente a, Tarjeta c"
            " WHERE   (c.cTarjActi=1 and " +
            Dialecto::SoloFecha(cnn, "c.dCaduDate") + ">=?) and a.cClieCode = c.cClieCode and a.IdLocal=c.IdLocal ";
        // Values are bound by position: the date belongs to the expiry test, which comes before
        // the two name and card patterns in the text.
        s.valores << Hoy();
        if (!T.isEmpty()) {
            s.sql += " AND (sClieApel" + Como(cnn);
            s.sql += " OR nTarjNumb" + Como(cnn) + ")";
            s.valores << anywhere << anywhere;
        }
    } else if (EsAdelanto(pOpcion)) {
        const QString nombre = Dialecto::Concatenar({"sClieApel", "' '", "sClieName"});
        const QString numero = "CAST(b.cDocCodigo AS TEXT)";
        // The LEFT JOIN keeps operations whose card matches no customer; their sName is null and
        // they can still be found by document, note or code.
        s.sql =
            " SELECT b.cOperCode, b.nTarjNumb, C.cClieCode, c.sName, b.nMoneda, b.nMontoDolares,"
            " b.dOperFech, b.nMontoSoles, b.cOperTipo, b.sGlosa, b.cDocSerie, b.cDocCodigo"
            " FROM OperacionParalela b LEFT JOIN"
            " (SELECT Cliente.cClieCode, Tarjeta.nTarjNumb, " +
            nombre +
            " as sName"
            " FROM CLIENTE inner join Tarjeta"
            " ON Cliente.cClieCode = Tarjeta.cClieCode AND Cliente.IdLocal = Tarjeta.IdLocal) c"
            " ON b.nTarjNumb = c.nTarjNumb";
        // Advance payments (PADE, PADV) or consumption notes (N/C), their
        // kinds bound.
        if (pOpcion == "PagoAdelantado" || pOpcion == "Liquidacion0") {
            // "Liquidacion0" selects the same rows as "PagoAdelantado"; the branch below, for
            // "Liquidacion1", takes consumption notes instead.
            s.sql += " WHERE b.cEstado = '1' AND b.cOperTipo IN (?, ?)";
            s.valores << Valores({TipoOperacion::PagoEfectivo, TipoOperacion::PagoOtraForma});
        } else {
            s.sql += " WHERE b.cEstado = '1' AND b.cOperTipo = ?";
            s.valores << Valor(TipoOperacion::NotaConsumo);
        }
        if (!T.isEmpty()) {
            const QString como = Como(cnn);
            s.sql += " AND (sName" + como;
            s.sql += " OR c.nTarjNumb" + como;
            // Series and number are also compared joined by a hyphen, so a document typed as
            // "F001-25" is found although neither field holds that text alone.
            s.sql += " OR ((" + Dialecto::Concatenar({"b.cDocSerie", "'-'", numero}) + ")" + como;
            s.sql += " OR " + numero + como;
            s.sql += " OR (b.cDocSerie)" + como + ")";
            s.sql += " OR b.sglosa" + como;
            // One pattern for each of the six comparisons above: name, card, joined document,
            // number, series and note. A comparison added or removed there must change this count.
            for (int i = 0; i < 6; ++i) s.valores << anywhere;
            // Both branches close the bracket opened at the name test. A numeric text is also
            // looked for in the operation code, which takes a seventh pattern.
            if (numerico) {
                s.sql += " OR CAST(b.cOperCode AS TEXT)" + como + ")";
                s.valores << anywhere;
            } else {
                s.sql += " )";
            }
        }
    }
    return s;
}

bool BuscarFilas(const QString& pOpcion, const QString& T, int iBuscarInicio, bool bConectadoCliente, Recordset& rs) {
    bool bien = false;
    // The flag and the open connection are both required. The statement is built anew for the
    // local attempt below, because its dialect follows the connection it runs on.
    if (pOpcion == "Cliente" && bConectadoCliente && cnnCliente.Abierta())
        bien = objDBAdmin.EjecutarConsulta(cnnCliente, SentenciaBusqueda(pOpcion, T, iBuscarInicio, cnnCliente), rs);
    if (!bien) bien = objDBAdmin.EjecutarConsulta(cnnLocal, SentenciaBusqueda(pOpcion, T, iBuscarInicio, cnnLocal), rs);
    return bien;
}

QStringList FilaBusqueda(const QString& pOpcion, const Recordset& rs) {
    QStringList f;
    if (pOpcion == "Producto") {
        // A null or unreadable flag counts as 0 and shows "NO"; 1 shows "VNTA" and any other
        // number "PTOS".
        const int canje = int(Numero(rs["cFlagCanje"]));
        f << ValidaNulo(rs["cProdCode"]) << ValidaNulo(rs["cCodCatalogo"]) << ValidaNulo(rs["sProdDesc"])
          << ValidaNulo(rs["sProdDescCrta"]) << DosDecimales(rs["nProdPrecUnit"]) << ValidaNulo(rs["sDescLinea"])
          << (Numero(rs["cProdEstd"]) == 1 ? "Activo" : "Inactivo")
          << (canje == 0   ? "NO"
              : canje == 1 ? "VNTA"
                           : "PTOS")
          << ValidaNulo(rs["nPuntos"]) << (Numero(rs["cFlagServicio"]) == 1 ? "SI" : "NO")
          << ValidaNulo(rs["vDescProv"]);
    } else if (pOpcion == "Cliente") {
        f << ValidaNulo(rs["nTarjNumb"]) << ValidaNulo(rs["IdLocal"])
          << ValidaNulo(rs["sClieApel"]) + " " + ValidaNulo(rs["sClieName"]) << Fecha(rs["dNacmDate"])
          << DosDecimales(rs["nPuntCant"]) << DosDecimales(rs["nTickCant"]) << Fecha(rs["dUltTDate"]);
    } else if (EsAdelanto(pOpcion)) {
        const std::optional<TipoOperacion> tipo = TipoOperacionDe(rs["cOperTipo"]);
        QString tipoVenta;
        // The statement of this mode selects two kinds only, so whatever is not PagoEfectivo is
        // the other one. In the settlement modes a kind that is unknown or no advance payment is
        // labelled "N/C".
        if (pOpcion == "PagoAdelantado")
            tipoVenta = tipo == TipoOperacion::PagoEfectivo ? QStringLiteral("PADE") : QStringLiteral("PADV");
        else tipoVenta = tipo && EsPagoAdelantado(*tipo) ? EtiquetaOperacion(*tipo) : QStringLiteral("N/C");
        const int moneda = int(Numero(rs["nMoneda"]));
        // Currency 2 takes the dollar amount and the "US$ " sign; any other value, a null
        // included, takes soles. The visible cell gets the sign and the hidden one the same figure
        // without it.
        const double monto = moneda == 2 ? Numero(rs["nMontoDolares"]) : Numero(rs["nMontoSoles"]);
        const QString montoTexto = FormatoNumero(monto, Formato::kDosDecimales);
        f << ValidaNulo(rs["cOperCode"]) << tipoVenta << ValidaNulo(rs["nTarjNumb"])
          << Documento::DeFila(rs["cDocSerie"], rs["cDocCodigo"]).Texto(Documento::kSinCeros)
          << ValidaNulo(rs["sName"]) + " " + ValidaNulo(rs["sGlosa"]) << (moneda == 2 ? "US$ " : "S/. ") + montoTexto
          << Fecha(rs["dOperFech"]) << montoTexto << QString::number(moneda);
    }
    return f;
}

// Rounds up in whole numbers: 34 rows give (34 + 16) / 17 = 2 pages, and 35 give 51 / 17 = 3. Zero
// or a negative count, such as the -1 of a failed search, gives no pages.
int PaginasBusqueda(int filas) { return filas <= 0 ? 0 : (filas + kFilasPorPagina - 1) / kFilasPorPagina; }
