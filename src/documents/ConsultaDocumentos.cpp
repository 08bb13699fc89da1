/*
 * Finds, checks and loads stored documents with local queries, on Operacion or, when bAlterno is
 * set, on OperacionParalela and its product lines. A caller first gets an operation code, either
 * by series and number or as the newest document, and passes it to Cargar, which turns the rows
 * into lines or answers with the reason for a refusal. Operation codes pass through LeerCodigo,
 * whether they come from a column or from a text box. The amount of a line is left to the engine,
 * which receives the line through Fila. Nothing is kept between calls: results travel in the
 * reference parameters.
 */
#include "documents/ConsultaDocumentos.h"

#include <cmath>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ImportesOperacion.h"
#include "core/TipoOperacion.h"

namespace {

// A numeric field as the lines keep it: empty text is 0.
double Numero(const QVariant& v) {
    const QString t = ValidaNulo(v);
    return t.isEmpty() ? 0 : t.toDouble();
}

// Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3. The value has to fit
// in 32 bits before the cast.
qint32 Entero(const QVariant& v) { return static_cast<qint32>(std::llround(Numero(v))); }

// Copies the current row of the recordset. The query behind it must select these four columns;
// IdLocal is left alone because only UltimaVenta selects it.
void LlenarHallado(const Recordset& rs, DocumentoHallado& doc) {
    doc.tipoDoc = TipoDocumentoDe(rs["cDocTipo"]);
    doc.cDocSerie = ValidaNulo(rs["cDocSerie"]);
    doc.cDocCodigo = ValidaNulo(rs["cDocCodigo"]);
    // The code stays 0 when the column cannot be read, since the result of LeerCodigo is ignored
    // here. The "0" in front lets an empty column read as 0 instead of failing.
    qint64 codigo = 0;
    ConsultaDocumentos::LeerCodigo("0" + ValidaNulo(rs["cOperCode"]), codigo);
    doc.cOperCode = codigo;
}

}  // namespace

// The rate for "SI" is looked up at each call, so such a line follows the station's current
// percentage, while a line with a stored number keeps the one it was sold at.
Dinero::Porcentaje LineaDocumento::Servicio() const {
    const QString s = nServicio.trimmed();
    if (s.compare("SI", Qt::CaseInsensitive) == 0) return MotorVenta::TasasEstacion().servicio;
    return Dinero::Porcentaje::DeColumna(s);
}

MotorVenta::FilaGuardada LineaDocumento::Fila() const {
    // The engine takes the quantity in thousandths: 3 units go in as 3000. The widening to qint64
    // comes before the product because 3,000,000 units times 1000 would overflow 32 bits. The
    // values are matched by position, so their order must follow the fields of FilaGuardada.
    return {qint64(nProdCant) * 1000, nProdPrecUnit, nDscto, Servicio(), nIGV};
}

Soles LineaDocumento::Importe() const { return MotorVenta::ImporteFila(Fila()); }

namespace ConsultaDocumentos {

// Accepts whole values from 0 to 2147483647 and leaves nCodigo untouched on a refusal. "01,234"
// loses its comma and gives 1234; "12.5" is refused because it differs from its floor, and an
// empty text because it does not convert.
bool LeerCodigo(const QString& texto, qint64& nCodigo) {
    QString t = texto.trimmed();
    t.remove(',');
    bool ok = false;
    const double valor = t.toDouble(&ok);
    if (!ok || t.isEmpty() || valor < 0 || valor > 2147483647.0 || valor != std::floor(valor)) return false;
    nCodigo = static_cast<qint64>(valor);
    return true;
}

// Hallados only means that the query ran: the list may still be empty, and the caller has to check
// it. The list is emptied first, so a refused number or a failed query never leaves earlier hits
// in it.
Busqueda Buscar(PantallaDocumento pantalla, bool bAlterno, const QString& sSerie, const QString& sNumero,
                QVector<DocumentoHallado>& hallados) {
    hallados.clear();
    const bool anulacion = pantalla == PantallaDocumento::Anulacion;
    // DISTINCT folds the rows of one operation into a single hit, since Operacion holds a row for
    // each product line. Without it a sale of three products would look like three matches and the
    // form would not load it.
    QString sql = "SELECT DISTINCT cDocTipo, cDocSerie, cDocCodigo, cOperCode FROM ";
    if (!bAlterno)
        sql += anulacion ? "Operacion WHERE cOperFlagAnula = 0 AND cOperFlagAbierto = 1"
                         : "Operacion WHERE cOperFlagAnula = 0";
    else
        sql += anulacion ? "OperacionParalela WHERE (cOperFlagAbierto = 1 OR cEstado = '1')"
                         : "OperacionParalela WHERE cEstado = '1'";
    // Values are bound by position, so each one must be added in the same order as its condition:
    // series first, then number. The OR of the advance-sale condition stands in parentheses so
    // that these added ANDs apply to both of its sides.
    QVariantList valores;
    const QString serie = sSerie.trimmed();
    const QString numero = sNumero.trimmed();
    if (!serie.isEmpty()) {
        sql += " AND cDocSerie" + Dialecto::Como(cnnLocal);
        valores << Dialecto::TextoLiteralComo(serie);
    }
    if (!numero.isEmpty()) {
        // isDigit also accepts digits of other scripts, hence the limit to ASCII. A sign, a space
        // inside or a decimal point is refused here as well.
        for (const QChar c : numero)
            if (!c.isDigit() || c.unicode() > 127) return Busqueda::NumeroInvalido;
        // Digits alone can still exceed 64 bits, and that counts as an invalid number too. "007"
        // becomes 7 and so finds document 7.
        bool ok = false;
        const qlonglong valor = numero.toLongLong(&ok);
        if (!ok) return Busqueda::NumeroInvalido;
        sql += " AND cDocCodigo = ?";
        valores << valor;
    }
    sql += " ORDER BY cOperCode";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, valores), rs)) return Busqueda::Fallo;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        DocumentoHallado doc;
        LlenarHallado(rs, doc);
        hallados << doc;
    }
    return Busqueda::Hallados;
}

bool VentaAnulada(qint64 nCodigo, bool& bAnulada) {
    // The rows that void the sale, still open; the rows of a voided sale
    // issued for a liquidation name their liquidation's code, which may
    // equal this sale's: they are no void of it.
    Recordset rs;
    // bAnulada is written only when the query succeeds; callers must look at the returned value
    // before they use it.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT COUNT(*) AS nulo FROM Operacion a WHERE a.cOperCodeAnula = ? AND " +
                          ImportesOperacion::CondicionFilaAnulacion("a") + " AND a.cOperFlagAbierto = 1",
                      {nCodigo}),
            rs) ||
        rs.Eof())
        return false;
    bAnulada = ValidaNulo(rs["nulo"]) != "0";
    return true;
}

// Works in steps: the highest code among boletas and facturas, then for the void screen the check
// that it is not voided, then its first row. When the newest sale is voided the answer is false;
// no older sale is tried.
bool UltimaVenta(PantallaDocumento pantalla, DocumentoHallado& doc) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT MAX(cOperCode) AS maximo FROM Operacion WHERE cDocTipo IN (?, ?)",
                      Valores({TipoDocumento::Boleta, TipoDocumento::Factura})),
            rs) ||
        rs.Eof())
        return false;
    // MAX over no rows gives one row with a null, so an empty table does not show up as Eof. It
    // shows up as code 0, which is refused here.
    qint64 codigo = 0;
    if (!LeerCodigo("0" + ValidaNulo(rs["maximo"]), codigo) || codigo == 0) return false;
    if (pantalla == PantallaDocumento::Anulacion) {
        // Starts as true and a failed query also returns false, so a sale whose state is unknown
        // is not offered for voiding.
        bool anulada = true;
        if (!VentaAnulada(codigo, anulada) || anulada) return false;
    }
    // An operation can have several rows; the order by cOperID makes the first stored one supply
    // the document's data and its IdLocal.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cDocTipo, cDocSerie, cDocCodigo, cOperCode, IdLocal FROM Operacion "
                      "WHERE cOperCode = ? ORDER BY cOperID",
                      {codigo}),
            rs) ||
        rs.Eof())
        return false;
    LlenarHallado(rs, doc);
    doc.IdLocal = rs["IdLocal"];
    return true;
}

// Only rows in state '1' count, and those with a nonzero cOperCodeAnul are passed over unless they
// are of type Liquidacion.
bool UltimaOperacionParalela(DocumentoHallado& doc) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela "
                                               "WHERE (cOperCodeAnul = 0 OR cOperTipo = ?) AND cEstado = '1'",
                                               {Valor(TipoOperacion::Liquidacion)}),
                                     rs))
        return false;
    qint64 codigo = 0;
    // With no valid document the code is 0, and the false result then comes from the second query,
    // which finds no row for it.
    if (!LeerCodigo("0" + ValidaNulo(rs["maximo"]), codigo)) return false;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cOperCode, cDocTipo, cDocSerie, cDocCodigo FROM OperacionParalela "
                      "WHERE cOperCode = ?",
                      {codigo}),
            rs) ||
        rs.Eof())
        return false;
    LlenarHallado(rs, doc);
    return true;
}

// The order of the checks decides the answer: query failure, no rows, then the refusals by type,
// and only then are the lines read. A failure of the last query returns Fallo when doc already
// holds lines, so callers must go by the result and not by the contents of doc.
Carga Cargar(PantallaDocumento pantalla, bool bAlterno, qint64 nCodigo, DocumentoCargado& doc) {
    const bool anulacion = pantalla == PantallaDocumento::Anulacion;
    QString sql;
    // The inner join drops a row whose product code is not in the catalogue; if no row is left,
    // the answer is SinFilas.
    if (!bAlterno) {
        // One product row per code: a code held in two warehouses is still
        // one line. The line keeps its percentage: what it was sold at.
        sql =
            "SELECT O.cOperCode, O.cUserDesc, O.nTarjNumb, O.cProdCode, O.cAlmaCode, O.nProdCant, "
            "O.nProdPrecUnit, O.dOperFech, O.cOperTipo, O.cOperFlagAnula, P.sProdDesc, P.sProdDescCrta, "
            "O.nDscto, O.nServicio, O.nIGV "
            "FROM Operacion AS O INNER JOIN " +
            ImportesOperacion::ProductoPorCodigo() +
            " AS P ON O.cProdCode = P.cProdCode "
            "WHERE O.cOperCode = ?";
        if (anulacion) sql += " AND O.cOperFlagAbierto = 1";
        sql += " ORDER BY O.cOperID";
    } else {
        // The left join keeps the document's own row even when it has no product lines, so its
        // type, cash and change can still be read. The rowid is carried out of the subquery as
        // nFila because the lines are sorted by it.
        sql =
            "SELECT O.cOperCode, O.cUserDesc, O.nTarjNumb, O.dOperFech, O.cOperTipo, O.cOperCodeRela, "
            "O.nVueltoSoles, O.nEfectivoSoles, B.cAlmaCode, B.cProdCode, B.nProdCant, B.nProdPrecUnit, "
            "B.nDscto, B.sProdDescCrta, B.nServicio "
            "FROM OperacionParalela AS O LEFT JOIN "
            "(SELECT A.rowid AS nFila, A.cOperCode, A.cProdCode, A.nProdCant, A.nProdPrecUnit, A.nDscto, "
            "P.sProdDescCrta, A.cAlmaCode, A.nServicio FROM OperacionParalelaProducto AS A "
            "INNER JOIN " +
            ImportesOperacion::ProductoPorCodigo() +
            " AS P ON A.cProdCode = P.cProdCode) AS B ON O.cOperCode = B.cOperCode "
            "WHERE O.cOperCode = ? AND O.cEstado IN ('1')";
        if (anulacion) sql += " AND O.cOperFlagAbierto = 1";
        sql += " ORDER BY B.nFila";
    }
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, {nCodigo}), rs)) return Carga::Fallo;
    if (rs.Eof()) return Carga::SinFilas;
    using T = TipoOperacion;
    // The type, the date and the cash are taken from the first row; the rows of one operation are
    // taken to agree on them.
    const std::optional<T> tipo = TipoOperacionDe(rs["cOperTipo"]);
    if (!bAlterno) {
        if (anulacion && ValidaNulo(rs["cOperFlagAnula"]) != "0") return Carga::EsAnulacion;
        // A sale: in cash, by card, or the settling of a liquidation.
        if (tipo != T::Efectivo && tipo != T::Tarjeta && tipo != T::Liquidacion) return Carga::NoEsVenta;
    } else {
        // Read before the refusal below because the form takes the cash and change of a
        // liquidation as well.
        doc.nVueltoDoc = Soles::DeColumna(rs["nVueltoSoles"]);
        doc.nEfectivoDoc = Soles::DeColumna(rs["nEfectivoSoles"]);
        if (tipo == T::LiquidacionPagos) return Carga::EsLiquidacion;
    }
    doc.tipo = tipo;
    doc.dFechaOper = LeerFechaBD(rs["dOperFech"]);
    doc.aLineas.clear();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        LineaDocumento l;
        l.cAlmaCode = ValidaNulo(rs["cAlmaCode"]);
        l.cProdCode = Entero(rs["cProdCode"]);
        l.sProdDescCrta = ValidaNulo(rs["sProdDescCrta"]);
        l.nProdPrecUnit = Soles::DeColumna(rs["nProdPrecUnit"]);
        l.nProdCant = Entero(rs["nProdCant"]);
        l.nDscto = Dinero::Porcentaje::DeColumna(rs["nDscto"]);
        l.nServicio = ValidaNulo(rs["nServicio"]);
        // The void screen gets an explicit zero percentage where none is stored; the reprint keeps
        // the empty text.
        if (anulacion && l.nServicio.isEmpty()) l.nServicio = "0";
        // Only the query on Operacion selects nIGV, so bAlterno is tested before the column is
        // touched. A null leaves the field without value, which is not the same as 0 %.
        if (!bAlterno && !rs["nIGV"].isNull()) l.nIGV = Dinero::Porcentaje::DeColumna(rs["nIGV"]);
        doc.aLineas << l;
    }
    // As the ticket shows it: the label carries the rate for a change sale
    // (type 3) or when the document's first row holds dollars.
    Recordset rd;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(bAlterno ? "SELECT nMontoDolares FROM OperacionParalela WHERE cOperCode = ?"
                               : "SELECT nMontoDolares FROM Operacion WHERE cOperCode = ? ORDER BY cOperID",
                      {nCodigo}),
            rd))
        return Carga::Fallo;
    doc.bConDolares = doc.tipo == T::Liquidacion || Numero(rd["nMontoDolares"]) > 0;
    return Carga::Cargado;
}

bool OperacionesParalelas(std::optional<TipoOperacion> tipo, const std::optional<QString>& sEstado, const QDate& desde,
                          const QDate& hasta, Recordset& rs) {
    // The condition that is always true lets each filter be added with AND, whether or not another
    // one came before it.
    QString sql = "SELECT * FROM OperacionParalela WHERE 1 = 1";
    QVariantList valores;
    if (tipo) {
        sql += " AND cOperTipo = ?";
        valores << Valor(*tipo);
    }
    if (sEstado) {
        sql += " AND cEstado = ?";
        valores << *sEstado;
    }
    // Whole days: the first and the last day are both included.
    const QString dia = Dialecto::SoloFecha(cnnLocal, "dOperFech");
    // Comparing the day without its time keeps an operation of 18:30 on the last day within the
    // range. The two dates are bound last, after the optional type and state.
    sql += " AND " + dia + " >= ? AND " + dia + " <= ? ORDER BY cOperCode";
    valores << desde << hasta;
    return objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, valores), rs);
}

// The product is matched by code and warehouse, unlike in Cargar, so the columns are those of the
// line's own warehouse. The left joins keep a line whose product or unit is not found, with nulls
// in those columns.
bool ProductosOperacionParalela(qint64 nCodigo, Recordset& rs) {
    return objDBAdmin.EjecutarConsulta(
        cnnLocal,
        Sentencia("SELECT OPP.cAlmaCode, OPP.cProdCode, OPP.nProdCant, OPP.nProdPrecUnit, OPP.nDscto, "
                  "OPP.nServicio, P.cCodCatalogo, P.sProdDesc, P.sProdDescCrta, P.cProdEstd, P.cFlagCanje, "
                  "P.nPuntos, P.cFlagServicio, UM.vDscUndMd "
                  "FROM OperacionParalelaProducto OPP "
                  "LEFT JOIN Producto P ON OPP.cProdCode = P.cProdCode AND OPP.cAlmaCode = P.cAlmaCode "
                  "LEFT JOIN UnidadMedida UM ON P.cUndSalida = UM.cUndMedid "
                  "WHERE OPP.cOperCode = ? ORDER BY OPP.rowid",
                  {nCodigo}),
        rs);
}

// Only the first ten characters of the stored date are compared, so a rate saved with a time of
// day still matches its day.
bool TipoCambioDelDia(const QDate& dia, double& nTipoCambio) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT nTipoCambMont FROM Tipo_Cambio WHERE substr(dTipoCambFech, 1, 10) = ?",
                      {dia.toString("yyyy-MM-dd")}),
            rs))
        return false;
    // Two rates for one day are refused like none at all, since nothing tells which applies.
    // nTipoCambio then keeps the caller's value.
    if (rs.RecordCount() != 1) return false;
    nTipoCambio = Numero(rs["nTipoCambMont"]);
    return true;
}

}  // namespace ConsultaDocumentos
