/*
 * Builds the X-1 workbook, one detailed and one consolidated sheet, from the local database and
 * saves it as an .xlsx file. ExportaX1aExcel drives it: ConstruirLibroX1 fills the sheets' cells
 * in memory, EscribirLibroX1 turns them into a file through libxlsxwriter, and the file is then
 * opened. Exportacion holds what the sheet methods share: one recordset, the current row and the
 * period filters. Detallado must run before Consolidado, since it is the one that reads the
 * watermarks into those filters.
 */
#include "reports/other/ExportacionX1.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <tuple>

#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Documento.h"
#include "core/EfectivoCaja.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ImportesOperacion.h"
#include "core/Puntero.h"
#include "core/TipoOperacion.h"
#include "motor/FilaGuardada.h"
#include "reports/other/BibliotecaXlsx.h"

// ---- cells ------------------------------------------------------------------

void HojaX1::Texto(int fila, int columna, const QString& texto) { celdas[{fila, columna}] = texto; }

void HojaX1::Numero(int fila, int columna, double numero) { celdas[{fila, columna}] = numero; }

// A null value leaves no cell at all, not a 0. The type the value arrives with picks the kind of
// cell: integers and floating values become numbers, while other types, such as digits held in a
// string, stay text.
void HojaX1::Valor(int fila, int columna, const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: Numero(fila, columna, valor.toDouble()); break;
    default: Texto(fila, columna, valor.toString()); break;
    }
}

namespace {

// ---- field readings ---------------------------------------------------------

// The number a text begins with (a point is the decimal separator); 0 when it
// does not begin with one.
double NumeroInicial(const QString& texto) {
    // Anchored at the start, the match stops at the first character that does not fit: "12.5 kg"
    // gives 12.5, "1,250" gives 1 and "abc" gives 0.
    static const QRegularExpression kNumero("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)");
    const auto m = kNumero.match(texto);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// "0" followed by the field's text, read as a number: a Null or a negative
// value reads 0.
double ValorConCero(const QVariant& campo) {
    // The zero in front does the work: "12.50" becomes "012.50" and reads 12.5, while "-3" becomes
    // "0-3", where the match ends at the 0.
    return NumeroInicial("0" + (campo.isNull() ? QString() : campo.toString()));
}

// A field's number, 0 for Null (sums of nothing).
double Numero(const QVariant& campo) { return ValidaNulo(campo).isEmpty() ? 0.0 : campo.toDouble(); }

// A stored line as the engine reads it: its amount to the cent.
Soles ImporteLinea(const QVariant& cantidad, const QVariant& precio, const QVariant& dscto) {
    return MotorVenta::ImporteFila(MotorVenta::FilaGuardada::DeColumnas(cantidad, precio, dscto, QVariant()));
}

// A document number with seven places at least: zeros on the left, every
// digit it has.
QString NumeroDocumento(const QVariant& campo) { return NumeroDocumentoTexto(Documento::LeerNumero(campo), 7); }

// ---- watermark clauses ------------------------------------------------------

struct Filtro {
    QString sql;
    QVariantList valores;
};

// Kinds of operation or types of document in a query, bound by name: "?, ?"
// and their values.
Filtro Tipos(std::initializer_list<TipoOperacion> tipos) { return {Marcas(tipos), Valores(tipos)}; }
Filtro Tipos(std::initializer_list<TipoDocumento> tipos) { return {Marcas(tipos), Valores(tipos)}; }

// Query text and its bound values, joined piece by piece.
class Consulta {
public:
    Consulta& operator<<(const QString& texto) {
        m_sql += texto;
        return *this;
    }
    Consulta& operator<<(const char* texto) { return *this << QString::fromUtf8(texto); }
    // Text and values are added in the same step, so the "?" marks in m_sql keep the order of
    // m_valores. A mark written as plain text without its value would shift the ones after it.
    Consulta& operator<<(const Filtro& f) {
        m_sql += f.sql;
        m_valores += f.valores;
        return *this;
    }
    Sentencia Texto() const { return Sentencia(m_sql, m_valores); }

private:
    QString m_sql;
    QVariantList m_valores;
};

// One product row per product code, however many warehouses list it: the
// lines are then listed and summed once.
const QString kProductoUnico = ImportesOperacion::ProductoPorCodigo();

// Working state of one export. Both sheets advance through the same rs and nFila, so helpers such
// as FilaVenta or Agrupados depend on the query just run and on the row their caller left. libro
// is held by reference and must outlive this object.
struct Exportacion {
    LibroX1& libro;
    Filtro filtroOp, filtroOpP, filtroOpSinAlias;
    Recordset rs;
    // Counted from 1. Until Totales it is the next row to write; inside Totales it is the row last
    // written.
    int nFila = 1;
    QList<Sentencia>* consultas = nullptr;

    // The statement is recorded before it runs, so a failed one is listed too. The new result
    // replaces what rs held, so finish with one query's rows before running the next.
    bool Consultar(const Consulta& c) {
        if (consultas) consultas->append(c.Texto());
        return objDBAdmin.EjecutarConsulta(cnnLocal, c.Texto(), rs);
    }

    // Sets the period for the whole export. With both watermarks stored, sales are taken above
    // cOperId and parallel operations above cOperIdP. If either is empty, or the query fails,
    // neither limit applies and the open flag alone filters.
    void Filtros() {
        Recordset cfg;
        QString id, idP;
        if (objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT cOperId, cOperIdP FROM Configuracion", cfg)) {
            id = ValidaNulo(cfg["cOperId"]);
            idP = ValidaNulo(cfg["cOperIdP"]);
        }
        if (!id.isEmpty() && !idP.isEmpty()) {
            // As the shift reports count: the open rows above the watermarks.
            filtroOp = {"   and o.cOperId > ? and o.cOperflagabierto = 1 ", {id.toLongLong()}};
            filtroOpP = {"   and o.cOperCode > ? and o.cOperflagabierto = 1 ", {idP.toLongLong()}};
        } else {
            filtroOp = filtroOpP = {"   and o.cOperflagabierto = 1 ", {}};
        }
        filtroOpSinAlias = filtroOp;
        // The subquery in VentasAnuladas has its own alias, a, inside a query that uses o. Without
        // the prefix the conditions bind to the subquery's rows; with it they would test the outer
        // sale instead.
        filtroOpSinAlias.sql.replace("o.", "");
    }

    // The codes of the sales voided by void rows (of the period, when a
    // filter without alias is given), as a subquery.
    static Filtro VentasAnuladas(const Filtro& filtro = {}) {
        // Without a filter the subquery takes void rows of any period. A filter given here must
        // use bare column names, as filtroOpSinAlias does. Its values travel with the text, so the
        // piece can be appended to a Consulta like the others.
        return {"(SELECT a.cOperCodeAnula FROM Operacion a WHERE " + ImportesOperacion::CondicionFilaAnulacion("a") +
                    " " + filtro.sql + ")",
                filtro.valores};
    }

    // ---- detailed sheet -----------------------------------------------------

    void Cabecera(HojaX1& h, int fila, const QStringList& titulos, int desde = 1) {
        // Title i lands in column desde + i; a null title leaves its cell out while the next ones
        // keep their place.
        for (int i = 0; i < titulos.size(); ++i)
            if (!titulos[i].isNull()) h.Texto(fila, desde + i, titulos[i]);
    }

    static QStringList CabeceraDetalle() {
        return {"Tipo Doc.",    "Serie",     QString::fromUtf8("Número"),   "Articulo", "Cantidad",
                "Precio Unit.", "Sub-Total", QString::fromUtf8("Operación")};
    }

    // One query serves two listings: with anuladas false, the lines of sales that no void row
    // names; with true, those of sales that one does. Sharing it keeps columns and conditions in
    // step, as FilaVenta reads both. Lines with product code 0 are left out.
    Consulta ConsultaVentas(bool anuladas) {
        Consulta c;
        // The price and amount the line was sold at, its discount included.
        c << " SELECT  cOperTipo,  p.sProdDescCrta, o.nProdPrecUnit,"
          << " o.nProdCant, o.cDocSerie, o.cDocCodigo, o.cDocTipo, o.cOpercodeAnula, o.nDscto, cemisor "
          << " FROM operacion o "
          << " Left Outer Join " << kProductoUnico << " p "
          << "  on o.cprodcode= p.cprodcode "
          << " WHERE cdoctipo in (" << Tipos({TipoDocumento::Factura, TipoDocumento::Boleta})
          << ") and o.cprodcode <> 0 " << filtroOp << (anuladas ? " AND o.copercode in " : " AND not o.copercode in ")
          << VentasAnuladas();
        return c;
    }

    // Label of a sale line, of a sale or of a voided ticket.
    QString EtiquetaVenta(bool anulada) const {
        // The order of the tests matters. A row with cOpercodeAnula set is itself a void and reads
        // ANULACION, except a liquidation, which goes on to its own labels. anulada is the other
        // side: a sale that some void row cancels. An empty tipo equals none of the kinds and
        // falls through to OTROS.
        const bool anulacion = ValorConCero(rs["cOpercodeAnula"]) != 0;
        const std::optional<TipoOperacion> tipo = TipoOperacionDe(rs["cOperTipo"]);
        if (anulacion && tipo != TipoOperacion::Liquidacion) return "ANULACION";
        if (tipo == TipoOperacion::Efectivo) return anulada ? "VTA EN EFECTIVO Anulada" : "VTA EN EFECTIVO";
        if (tipo == TipoOperacion::Tarjeta) return anulada ? "VOUCHER Anulada " : "VOUCHER";
        if (tipo == TipoOperacion::Liquidacion) {
            const bool emisor = !ValidaNulo(rs["cEmisor"]).isEmpty();
            if (anulada) return emisor ? "LIQUIDACION con voucher Anulada" : "LIQUIDACION  Anulada";
            return emisor ? "LIQUIDACION con voucher " : "LIQUIDACION  ";
        }
        if (tipo == TipoOperacion::Retiro) return anulada ? "PAGO Anulado" : "PAGO";
        return anulada ? "OTROS Anulados" : "OTROS";
    }

    // Writes the current row of rs without moving it; the caller's loop advances both rs and
    // nFila. ConsultaVentas lets through facturas and boletas alone, so what is not FAC is BOL.
    // Column 6 is the price as stored while column 7 takes nDscto into account, so 5 times 6 need
    // not give 7.
    void FilaVenta(HojaX1& h, bool anulada) {
        h.Texto(nFila, 1, EsTipo(rs["cDocTipo"], TipoDocumento::Factura) ? "FAC" : "BOL");
        h.Texto(nFila, 2, ValidaNulo(rs["cDocSerie"]));
        h.Texto(nFila, 3, NumeroDocumento(rs["cDocCodigo"]));
        h.Texto(nFila, 4, ValidaNulo(rs["sProdDescCrta"]));
        h.Valor(nFila, 5, rs["nProdCant"]);
        h.Valor(nFila, 6, rs["nProdPrecUnit"]);
        h.Importe(nFila, 7, ImporteLinea(rs["nProdCant"], rs["nProdPrecUnit"], rs["nDscto"]));
        h.Texto(nFila, 8, EtiquetaVenta(anulada));
    }

    // Writes its blocks one under another, each from where nFila was left. A failed query for the
    // sales or the valid advances ends the export with false; in the other blocks a failure just
    // drops that block.
    bool Detallado() {
        HojaX1& h = libro.detallado;
        h.nombre = "Reporte X - Detallado ";
        h.anchos = {{1, 5}, {2, 5}, {3, 8}, {4, 25}, {5, 10}, {6, 10}, {7, 15}};
        h.Texto(1, 4, "Operaciones de Venta ");
        Cabecera(h, 2, CabeceraDetalle());
        nFila = 3;
        Filtros();
        if (!Consultar(ConsultaVentas(false))) return false;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++nFila) FilaVenta(h, false);
        // The loop ends on the first free row and this step keeps it blank. With two sales in rows
        // 3 and 4, the next title goes in row 6, its headings in row 7 and its first line in row
        // 8.
        ++nFila;

        // Product lines of O/C, N/C and liquidations.
        h.Texto(nFila, 4, "Operaciones Paralelas ");
        Cabecera(h, nFila + 1, CabeceraDetalle());
        nFila += 2;
        Consulta productos;
        // Gives one row per product line, repeating the data of its operation. The period is
        // tested in the subquery because filtroOpP is written for the alias o. Operations with
        // document number 0 are left out.
        productos << "SELECT a.cEstado, a.cOperTipo, a.cDocSerie, a.cDocCodigo, a.cDocTipo,a.cOperCodeAnul, "
                  << "d.nProdCant AS  sProdCant ,  d.nProdPrecUnit  AS Precio, d.nDscto, "
                  << "p.sproddesccrta as producto ,  p.cprodcode,  p.ccodcatalogo AS Codigo "
                  << "FROM  operacionparalelaproducto d, operacionparalela a , " << kProductoUnico << " p "
                  << "WHERE d.copercode in "
                  << "      (select o.copercode  FROM OperacionParalela o "
                  << "       WHERE 1=1 " << filtroOpP << " ) "
                  << "AND d.cOpercode=a.COperCode and   d.cProdCode=p.cProdCode and  a.cdoccodigo <> 0 "
                  << "AND a.cOpertipo in ("
                  << Tipos({TipoOperacion::OrdenConsumo, TipoOperacion::NotaConsumo, TipoOperacion::LiquidacionPagos})
                  << ") ";
        if (Consultar(productos)) {
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++nFila) FilaProductoParalelo(h);
            ++nFila;
        }

        // Valid advance payments.
        Consulta pagos;
        pagos << " SELECT o.cDocserie, o.cDoccodigo, o.cOperCodeAnul, o.cOperCode, o.cOperTipo, o.cestado, "
                 "o.nTarjNumb, o.sGlosa, o.nMontosoles FROM OperacionParalela o "
              << " WHERE o.cOperTipo in (" << Tipos({TipoOperacion::PagoEfectivo, TipoOperacion::PagoOtraForma})
              << ") and o.cEstado in ('1') " << filtroOpP;
        if (!Consultar(pagos)) return false;
        // Tested before the headings are written, so a period without valid advances shows no
        // headings either.
        if (!rs.Eof()) {
            Cabecera(h, nFila, {"Serie", QString::fromUtf8("Número"), "Glosa", "Tarjeta", "Importe"}, 2);
            ++nFila;
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++nFila) {
                QString etiqueta = EsTipo(rs["cOperTipo"], TipoOperacion::PagoEfectivo) ? "PADE " : "PADV ";
                if (ValorConCero(rs["cOperCodeAnul"]) != 0) etiqueta = "ANULACION";
                h.Texto(nFila, 2, ValidaNulo(rs["cDocserie"]));
                h.Texto(nFila, 3, NumeroDocumento(rs["cDoccodigo"]));
                h.Texto(nFila, 4, ValidaNulo(rs["sGlosa"]));
                h.Texto(nFila, 5, ValidaNulo(rs["nTarjNumb"]));
                h.Importe(nFila, 6, Soles::DeDecimal(ValorConCero(rs["nMontosoles"])));
                h.Texto(nFila, 8, etiqueta);
            }
        }

        // Liquidated payments of the range and of closed days.
        const struct {
            // Four passes with the same row layout, told apart by the kind of payment and by the
            // day it belongs to. Their order here is their order on the sheet.
            TipoOperacion tipo;
            bool diasAnteriores;
            const char* etiqueta;
        } liquidados[] = {{TipoOperacion::PagoEfectivo, false, "PADE LIQ Dia"},
                          {TipoOperacion::PagoEfectivo, true, "PADE LIQ Dias anteriores"},
                          {TipoOperacion::PagoOtraForma, false, "PADV LIQ Dia"},
                          {TipoOperacion::PagoOtraForma, true, "PADV LIQ Dias anteriores"}};
        // In the first form the payment itself is in the open period. In the second it is already
        // closed, so the period cannot be tested on it: it is found through cOperCodeRela, the
        // code of an operation that is in the period. Both forms take state '2' with cOpercodeAnul
        // 0.
        for (const auto& b : liquidados) {
            Consulta c;
            if (!b.diasAnteriores)
                c << " SELECT o.cDocserie, o.cDoccodigo, o.cOperCode, o.cOperTipo, o.nTarjNumb, o.sGlosa, "
                     "o.nMontosoles FROM OperacionParalela o "
                  << " WHERE o.cOperTipo = " << Tipos({b.tipo}) << " and o.cEstado in ('2') "
                  << " AND o.cOpercodeAnul = 0 " << filtroOpP;
            else
                c << " SELECT cDocserie, cDoccodigo, cOperCode, cOperTipo, nTarjNumb, sGlosa, nMontosoles FROM "
                     "OperacionParalela "
                  << " WHERE cOperTipo = " << Tipos({b.tipo}) << " and cOperFlagAbierto=0 and cEstado in ('2') "
                  << " AND cOperCodeRela in (SELECT o.cOperCode from OperacionParalela o WHERE 1 = 1 " << filtroOpP
                  << ")"
                  << " AND cOpercodeAnul = 0 ";
            if (!Consultar(c)) continue;
            // Runs for both PADE passes, even when they bring no rows, so a blank row comes before
            // each PADE and PADV pair and the PADV rows follow straight on.
            if (b.tipo == TipoOperacion::PagoEfectivo) ++nFila;
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++nFila) {
                h.Texto(nFila, 2, ValidaNulo(rs["cDocserie"]));
                h.Texto(nFila, 3, NumeroDocumento(rs["cDoccodigo"]));
                h.Texto(nFila, 4, ValidaNulo(rs["sGlosa"]));
                h.Texto(nFila, 5, ValidaNulo(rs["nTarjNumb"]));
                // Kept as text already formatted, so EscribirHoja writes a string cell for it.
                h.Texto(nFila, 6, Dinero::Texto(Soles::DeColumna(rs["nMontosoles"]), "###,###,##0.00"));
                h.Texto(nFila, 8, b.etiqueta);
            }
        }

        // Voided sales tickets.
        if (Consultar(ConsultaVentas(true)))
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++nFila) FilaVenta(h, true);

        // Voided advance operations but O/C, N/C and liquidations.
        Consulta anuladas;
        // The three kinds excluded here are those the product query above lists with their own
        // labels, so no operation shows up in both blocks.
        anuladas << " SELECT o.cEstado, o.cOperTipo, o.cDocSerie, o.cDocCodigo, o.cDocTipo,o.cOperCodeAnul, "
                    "o.sglosa, o.nmontosoles"
                 << "   FROM Operacionparalela o "
                 << " WHERE o.copercodeanul <>  0 AND not o.cOpertipo in ("
                 << Tipos({TipoOperacion::OrdenConsumo, TipoOperacion::NotaConsumo, TipoOperacion::LiquidacionPagos})
                 << ") " << filtroOpP;
        if (Consultar(anuladas)) {
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++nFila) {
                const std::optional<TipoOperacion> tipo = TipoOperacionDe(rs["cOperTipo"]);
                h.Texto(nFila, 2, ValidaNulo(rs["cDocSerie"]));
                h.Texto(nFila, 3, NumeroDocumento(rs["cDocCodigo"]));
                h.Texto(nFila, 4, ValidaNulo(rs["sglosa"]));
                h.Valor(nFila, 6, rs["nmontosoles"]);
                h.Texto(nFila, 8,
                        tipo == TipoOperacion::PagoEfectivo    ? "PADE ANULADO"
                        : tipo == TipoOperacion::PagoOtraForma ? "PADV   ANULADO"
                                                               : "OTROS");
            }
        }
        return true;
    }

    // Net unit price of an item: one unit with its percentage applied (a
    // discount is negative, an empty one is 0), as the engine reads it.
    Soles PrecioNeto() const {
        // Uses the line calculation with a quantity of 1, so the unit price follows the same
        // rounding as the amounts. A Precio that does not begin with a number counts as 0. The
        // query in rs must name its columns Precio and nDscto.
        return ImporteLinea(1, Soles::DeDecimal(NumeroInicial(ValidaNulo(rs["Precio"]))).Valor(), rs["nDscto"]);
    }

    void FilaProductoParalelo(HojaX1& h) {
        const std::optional<TipoOperacion> tipo = TipoOperacionDe(rs["cOperTipo"]);
        const QString estado = ValidaNulo(rs["cEstado"]);
        QString etiqueta;
        // cOperCodeAnul is looked at first and wins over cEstado. LiquidacionPagos rows also come
        // through the query but have no case of their own, so they read OTROS.
        if (ValorConCero(rs["cOperCodeAnul"]) != 0) etiqueta = "ANULACION";
        else if (tipo == TipoOperacion::OrdenConsumo) etiqueta = estado == "0" ? "O/C ANULADA" : "ORDEN DE CONSUMO";
        else if (tipo == TipoOperacion::NotaConsumo)
            etiqueta = estado == "0"   ? "NC ANULADA"
                       : estado == "1" ? "NC SIN LIQUIDAR "
                       : estado == "2" ? "NC LIQUIDADAS"
                                       : "NOTA CONSUMO";
        else etiqueta = "OTROS";
        h.Texto(nFila, 1, EsTipo(rs["cDocTipo"], TipoDocumento::NotaConsumo) ? "NC" : "");
        h.Texto(nFila, 2, ValidaNulo(rs["cDocSerie"]));
        h.Texto(nFila, 3, NumeroDocumento(rs["cDocCodigo"]));
        h.Texto(nFila, 4, ValidaNulo(rs["producto"]));
        // A document in state 0 keeps its line, with "0" as text for quantity, price and amount.
        if (estado == "0") {
            for (int c = 5; c <= 7; ++c) h.Texto(nFila, c, "0");
        } else {
            h.Valor(nFila, 5, rs["sProdCant"]);
            h.Importe(nFila, 6, PrecioNeto());
            h.Importe(nFila, 7,
                      ImporteLinea(rs["sProdCant"], Soles::DeDecimal(NumeroInicial(ValidaNulo(rs["Precio"]))).Valor(),
                                   rs["nDscto"]));
        }
        h.Texto(nFila, 8, etiqueta);
    }

    // ---- consolidated sheet ---------------------------------------------------

    // The lines read (product code, description, quantity, price,
    // percentage) summed by product and percentage, in the order of their
    // description: each group's units, its net unit price, and the sum of
    // what its lines came to.
    void Agrupados(HojaX1& h) {
        struct Grupo {
            QString producto;
            double cantidad = 0;
            Soles neto, monto;
        };
        // QMap keeps its keys sorted, so rows come out by description without an ORDER BY in the
        // queries. The product code keeps apart two products with the same description, and the
        // percentage gives a product sold with and without discount two rows. An integer key
        // avoids comparing floating values.
        QMap<std::tuple<QString, qint64, qint64>, Grupo> grupos;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const auto dscto = Dinero::Porcentaje::DeColumna(rs["nDscto"]);
            Grupo& g = grupos[{ValidaNulo(rs["producto"]), rs["cprodcode"].toLongLong(), dscto.centesimas()}];
            g.producto = ValidaNulo(rs["producto"]);
            g.cantidad += Numero(rs["sProdCant"]);
            // Units and amounts add up, but this value is replaced each time, so the group shows
            // the price of its last line read. The amount comes from the lines, not from units
            // times this price.
            g.neto = PrecioNeto();
            g.monto += ImporteLinea(rs["sProdCant"], rs["Precio"], rs["nDscto"]);
        }
        for (const Grupo& g : grupos) {
            h.Texto(nFila, 1, g.producto);
            h.Numero(nFila, 2, g.cantidad);
            h.Importe(nFila, 3, g.neto);
            h.Importe(nFila, 4, g.monto);
            ++nFila;
        }
    }

    // Relies on the filters Detallado has set; with empty ones the sums would also take rows
    // outside the period. Totales continues on the same nFila.
    bool Consolidado() {
        HojaX1& h = libro.consolidado;
        h.nombre = "Reporte X - Consolidado ";
        h.anchos = {{1, 30}, {2, 10}, {3, 10}, {4, 10}, {5, 13}, {6, 10}, {7, 15}};
        const QStringList cabecera{"Articulo", "Cantidad", "Precio Unit.", "Sub-Total"};
        h.Texto(1, 1, "Operaciones de Venta ");
        Cabecera(h, 2, cabecera);
        nFila = 3;
        // Sales by key and product: their units and what their lines came
        // to, summed here line by line.
        Consulta ventas;
        // The grouping below depends on this ORDER BY, which puts rows of equal key and product
        // next to each other. PrecioUnit is the product's own price, while O.nProdPrecUnit is the
        // price on the sale line.
        ventas << " SELECT  C.cTeclCode, C.sTeclDesc, P.sProdDescCrta, P.nProdPrecUnit AS PrecioUnit,"
               << " O.nProdCant, O.nProdPrecUnit, O.nDscto"
               << " FROM Operacion AS O INNER JOIN " << kProductoUnico << " AS P ON P.cProdCode = O.cProdCode "
               << " LEFT JOIN ConfiguracionTeclado AS C ON C.cProdCode = P.cProdCode"
               << " WHERE cOperTipo in ("
               << Tipos({TipoOperacion::Efectivo, TipoOperacion::Tarjeta, TipoOperacion::Liquidacion,
                         TipoOperacion::AnulaProducto, TipoOperacion::Retiro})
               << ")" << filtroOp << " ORDER BY C.sTeclDesc, C.cTeclCode, P.sProdDescCrta";
        if (!Consultar(ventas)) return false;
        // No MoveNext here, because the inner loop advances rs. Its condition holds for the row
        // that opened the group, so each pass consumes at least one row. Three adjacent rows of
        // one product with 2, 1 and 4 units give a single row with 7.
        for (rs.MoveFirst(); !rs.Eof(); ++nFila) {
            const QString tecla = ValidaNulo(rs["cTeclCode"]) + "|" + ValidaNulo(rs["sTeclDesc"]);
            const QString producto = ValidaNulo(rs["sProdDescCrta"]);
            double items = 0, precio = 0;
            Soles monto;
            for (; !rs.Eof() && ValidaNulo(rs["cTeclCode"]) + "|" + ValidaNulo(rs["sTeclDesc"]) == tecla &&
                   ValidaNulo(rs["sProdDescCrta"]) == producto;
                 rs.MoveNext()) {
                items += Numero(rs["nProdCant"]);
                // The column shows the highest product price met in the group; monto uses the
                // price of each line.
                precio = std::max(precio, Numero(rs["PrecioUnit"]));
                monto += ImporteLinea(rs["nProdCant"], rs["nProdPrecUnit"], rs["nDscto"]);
            }
            h.Texto(nFila, 1, producto);
            h.Numero(nFila, 2, items);
            h.Importe(nFila, 3, Soles::DeDecimal(precio));
            h.Importe(nFila, 4, monto);
        }

        Consulta ordenes;
        // The aliases sProdCant, Precio and producto are the names Agrupados and PrecioNeto read,
        // so renaming one here means changing it there and in the notes query.
        ordenes << "Select a.cprodcode, a.nProdCant as sProdCant, a.nProdPrecUnit as Precio, a.nDscto, "
                   "p.sproddesccrta as producto from operacionparalelaproducto a "
                << " left outer join " << kProductoUnico << " p on  a.cProdCode=p.cProdCode "
                << " where copercode in (select o.copercode  from operacionparalela o "
                << " where o.cestado='1' and o.cOperTipo = " << Tipos({TipoOperacion::OrdenConsumo}) << " " << filtroOpP
                << " )";
        if (!Consultar(ordenes)) return false;
        if (!rs.Eof()) {
            ++nFila;
            h.Texto(nFila++, 1, "Ordenes de Consumo ");
            Cabecera(h, nFila++, cabecera);
            Agrupados(h);
        }
        ++nFila;

        Consulta notas;
        // No period filter here: notes in state '1' are listed whenever they were made. The join
        // goes by product and warehouse, taking the product entry of the line's own warehouse
        // instead of kProductoUnico.
        notas << "Select o.cprodcode, o.nProdCant as sProdCant, o.nProdPrecUnit as Precio, o.nDscto, "
                 "p.sproddesccrta as producto from operacionparalelaproducto o "
              << " left outer join producto p on  o.cProdCode=p.cProdCode and  o.cAlmaCode=p.cAlmaCode "
              << " where copercode in (select copercode  from operacionparalela "
              << " where cestado='1' and cOperTipo = " << Tipos({TipoOperacion::NotaConsumo}) << " )";
        if (!Consultar(notas)) return false;
        if (!rs.Eof()) {
            h.Texto(nFila++, 1, "Articulos en N/C sin Liquidar ");
            Cabecera(h, nFila++, cabecera);
            Agrupados(h);
        }
        return Totales(h);
    }

    // One aggregate of amounts: its field TOTAL (any letter case), 0 for
    // Null or no row, read to the cent once.
    bool Suma(const Consulta& c, const char* campo, Soles& valor) {
        if (!Consultar(c)) return false;
        valor = Soles();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) valor += Soles::DeColumna(rs[campo]);
        return true;
    }
    // What the lines read (quantity, price, percentage) came to.
    bool SumaLineas(const Consulta& c, Soles& valor, double* items = nullptr) {
        // Columns are read by position, so the query must select quantity, price and percentage
        // first and in that order. valor restarts from zero, while items is added to what the
        // caller holds, so the caller sets it to 0 beforehand.
        if (!Consultar(c)) return false;
        valor = Soles();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            valor += ImporteLinea(rs[0], rs[1], rs[2]);
            if (items) *items += Numero(rs[0]);
        }
        return true;
    }

    // From here each step moves nFila before writing, which leaves a blank row above TOTALES and
    // lets a label and its figure share a row. The O/C amount is the exception, one row below its
    // label.
    bool Totales(HojaX1& h) {
        h.Texto(++nFila, 1, "TOTALES ");

        Consulta oc;
        oc << " Select d.nProdCant, d.nProdPrecUnit, d.nDscto "
           << " From operacionparalelaproducto d "
           << " where copercode in (select o.copercode  from operacionparalela o "
           << " where o.cestado='1' and o.cOperTipo = " << Tipos({TipoOperacion::OrdenConsumo}) << " " << filtroOpP
           << " ) ";
        double nItems = 0;
        Soles precio;
        if (!SumaLineas(oc, precio, &nItems)) return false;
        const qlonglong items = qRound64(nItems);
        h.Texto(++nFila, 2, "O/C");
        // Pads to seven places: 12 becomes "0000012". It counts units, not documents, and is
        // rounded first because quantities are summed as decimals.
        h.Texto(nFila, 3, ("0000000" + QString::number(items)).right(7));
        h.Importe(++nFila, 3, precio);

        // Extends a WHERE clause already begun, on a table with alias o. A sale drops out when it
        // carries its own void flag, and also when a void row of the period names its code.
        const auto SinAnuladas = [this](Consulta& c) {
            c << " AND NOT o.cOperFlagAnula = 1 "
              << " AND o.cOperCode Not In " << VentasAnuladas(filtroOpSinAlias);
        };
        Consulta vouchers;
        vouchers << " SELECT o.nProdCant, o.nProdPrecUnit, o.nDscto "
                 << " FROM Operacion o "
                 << " WHERE o.cOperTipo = " << Tipos({TipoOperacion::Tarjeta}) << " " << filtroOp;
        SinAnuladas(vouchers);
        Soles voucher, efectivo, liquidacion;
        if (!SumaLineas(vouchers, voucher)) return false;
        h.Texto(++nFila, 2, "Total en vouchers tickets");
        h.Importe(nFila, 3, voucher);

        Consulta enEfectivo;
        // Takes the cash rows that carry a non-blank cEmisor; their sum is subtracted from the
        // voucher total below.
        enEfectivo << " SELECT SUM(o.nMontosoles) AS TOTAL"
                   << " FROM Operacion o"
                   << " WHERE o.cOperTipo = " << Tipos({TipoOperacion::Efectivo}) << " AND TRIM(o.cEmisor) <> '' "
                   << filtroOp;
        SinAnuladas(enEfectivo);
        if (!Suma(enEfectivo, "TOTAL", efectivo)) return false;
        h.Texto(++nFila, 2, "Total en efectivo en vouchers");
        h.Importe(nFila, 3, efectivo);

        // voucher is a running figure from here on, so the order of these steps counts. With
        // 500.00 in card tickets, 120.00 in cash and 80.00 in liquidations, the rows show 500.00,
        // 120.00, 380.00 and 460.00.
        voucher -= efectivo;
        h.Texto(++nFila, 2, "Total solo voucher");
        h.Importe(nFila, 3, voucher);

        Consulta liq;
        liq << "SELECT SUM(o.nmontosoles + o.nprodprecunit ) as TOTAL"
            << "   FROM operacion o "
            << " WHERE o.cOperTipo = " << Tipos({TipoOperacion::Tarjeta})
            << " and o.cDocTipo=" << Tipos({TipoDocumento::LiquidacionPagos}) << " "
            << " AND NOT o.cOperFlagAnula = 1" << filtroOp;
        if (!Suma(liq, "TOTAL", liquidacion)) return false;
        voucher += liquidacion;
        h.Texto(++nFila, 2, "Total en voucher en liquidacion");
        h.Importe(nFila, 3, voucher);

        // The cash rows of the period in dollars and in soles, as the drawer
        // counts them.
        const PeriodoCaja periodo{{filtroOp.sql, filtroOp.valores}, {filtroOpP.sql, filtroOpP.valores}};
        // LeerEfectivoCaja does not go through Consultar, so the drawer's statements are added to
        // the list here.
        if (consultas) *consultas += ConsultasEfectivoCaja(periodo);
        EfectivoCaja caja;
        if (!LeerEfectivoCaja(periodo, &caja)) return false;
        h.Texto(++nFila, 2, "Total en dolares");
        h.Numero(nFila, 3, caja.nCobradoDolares.Decimal());
        h.Texto(++nFila, 2, "Total en soles");
        h.Importe(nFila, 3, caja.nCobradoSoles);
        return true;
    }
};

// HojaX1 counts rows and columns from 1 and libxlsxwriter from 0, hence the subtractions: cell (3,
// 4) goes to row 2, column 3, which the user sees as D3.
void EscribirHoja(lxw_workbook* wb, const HojaX1& h, bool activa) {
    // libxlsxwriter gives null for a name it refuses, such as one over 31 characters or one
    // already used in the book.
    lxw_worksheet* ws = Xlsx::workbook_add_worksheet(wb, h.nombre.toUtf8().constData());
    if (!ws) return;
    Xlsx::worksheet_set_portrait(ws);
    Xlsx::worksheet_set_margins(ws, 0.3, 0.3, 0.5, 0.5);
    // Zero-filled, so the options not set here hold no stray values. Margins are in inches.
    lxw_header_footer_options margen{};
    margen.margin = 0.1;
    // In these texts &R means the right-hand section, &6 the type size and &P the page number.
    Xlsx::worksheet_set_header_opt(ws, "&R&6VelqaPos - Caja Registradora", &margen);
    Xlsx::worksheet_set_footer_opt(ws, QString::fromUtf8("&R&6página &P").toUtf8().constData(), &margen);
    // Rows 0 to 4 are the sheet's first five, printed again at the top of each page.
    Xlsx::worksheet_repeat_rows(ws, 0, 4);
    for (auto it = h.anchos.cbegin(); it != h.anchos.cend(); ++it)
        Xlsx::worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr);
    for (auto it = h.celdas.cbegin(); it != h.celdas.cend(); ++it) {
        const lxw_row_t fila = lxw_row_t(it.key().first - 1);
        const lxw_col_t col = lxw_col_t(it.key().second - 1);
        // A cell becomes a number when its QVariant holds a double; an integer stored straight
        // into celdas would come out as text.
        if (it.value().typeId() == QMetaType::Double)
            Xlsx::worksheet_write_number(ws, fila, col, it.value().toDouble(), nullptr);
        else Xlsx::worksheet_write_string(ws, fila, col, it.value().toString().toUtf8().constData(), nullptr);
    }
    if (activa) Xlsx::worksheet_activate(ws);
}

}  // namespace

// Detallado goes first because it loads the filters Consolidado uses, and its failure stops the
// export there. After false, libro may be partly filled. Passing consultas also returns the
// statements in the order they were issued.
bool ConstruirLibroX1(LibroX1& libro, QList<Sentencia>* consultas) {
    Exportacion e{libro, {}, {}, {}, {}, 1, consultas};
    return e.Detallado() && e.Consolidado();
}

bool EscribirLibroX1(const LibroX1& libro, const QString& ruta, QString* error) {
    // Has to come before any other Xlsx:: use: the function pointers are null until the library is
    // loaded, and calling one would crash.
    if (!Xlsx::Cargada()) {
        if (error) *error = QString::fromUtf8("falta en este equipo el componente que escribe libros de Excel");
        return false;
    }
    // The file is made first as the station's own (owner-only, no link
    // followed); the library then writes into it by its name.
    QString causa;
    if (!ArchivosPropios::Preparar(ruta, &causa)) {
        if (error)
            *error =
                QString::fromUtf8("no se pudo crear el archivo ") + QDir::toNativeSeparators(ruta) + " (" + causa + ")";
        return false;
    }
    // encodeName turns the path into the bytes the file system expects, as the C function takes no
    // QString.
    lxw_workbook* wb = Xlsx::workbook_new(QFile::encodeName(ruta).constData());
    if (!wb) {
        if (error) *error = QString::fromUtf8("no se pudo crear el archivo ") + QDir::toNativeSeparators(ruta);
        return false;
    }
    // Sheets appear in the order they are added, so the consolidated one comes first; it is also
    // the one shown on opening.
    EscribirHoja(wb, libro.consolidado, true);
    EscribirHoja(wb, libro.detallado, false);
    // The file's contents are put together and written here, so a full disk shows up at this
    // point. The call also frees wb, even on failure, so it must not be used afterwards.
    const lxw_error r = Xlsx::workbook_close(wb);
    if (r != LXW_NO_ERROR) {
        // The library's own words go to the error log.
        RegistrarError("Libro X-1 " + ruta + ": " + QString::fromUtf8(Xlsx::lxw_strerror(r)));
        if (error)
            *error = QString::fromUtf8("no se pudo terminar de escribir el archivo ") + QDir::toNativeSeparators(ruta) +
                     QString::fromUtf8(" (revise el espacio libre en el disco)");
        // Removes the unfinished book, so that it is not later taken for a complete report.
        QFile::remove(ruta);
        return false;
    }
    return true;
}

// Gathers the data first and touches the disk once both sheets are built. The wait pointer has to
// be undone on each way out, so a new early return needs its own PunteroNormal. ruta is emptied at
// the start and gets the path only after the book is written.
Desenlace ExportaX1aExcel(QString* ruta) {
    if (ruta) ruta->clear();
    PunteroEspera();
    LibroX1 libro;
    if (!ConstruirLibroX1(libro)) {
        PunteroNormal();
        return Desenlace::No();  // told by the database object
    }
    QString mensaje;
    if (!CrearCarpetaTrabajo(&mensaje)) {
        PunteroNormal();
        return Desenlace::No().Avisar(Icono::Informacion, mensaje);
    }
    const QString archivo =
        QDir(CarpetaTrabajo()).filePath("ReporteX1_" + Ahora().toString("yyyyMMdd_HHmmss") + ".xlsx");
    QString error;
    if (!EscribirLibroX1(libro, archivo, &error)) {
        PunteroNormal();
        return Desenlace::No().Avisar(Icono::Informacion, "No se pudo escribir el libro del Reporte X-1: " + error);
    }
    PunteroNormal();
    if (ruta) *ruta = archivo;
    // From here the export counts as done: if no program opens the file the result stays Si, with
    // a notice of where it was saved.
    Desenlace d = Desenlace::Si();
    if (!Entorno::Procesos().AbrirUrl(QUrl::fromLocalFile(archivo).toString()))
        d.Avisar(Icono::Informacion,
                 QString::fromUtf8("No se encontró un programa para abrir el libro. Quedó guardado en ") +
                     QDir::toNativeSeparators(archivo));
    return d;
}
