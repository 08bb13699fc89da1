#include "reports/shift/ReporteX1Z1.h"

#include <QSet>
#include <algorithm>
#include <optional>

#include "core/EfectivoCaja.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ImportesOperacion.h"
#include "core/Impresoras.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/NumeracionZ.h"
#include "reports/shift/PapelCierre.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteX1Z1Filas.h"
#include "reports/shift/ReporteXZ.h"

using namespace LineasReporte;

namespace {

// Products by code: a code held in several warehouse rows counts once.
const QString kProductos = ImportesOperacion::ProductoPorCodigo();

const QString kCabeceraLista = QStringLiteral("Glosa              Tarjeta     Importe ");
const QString kCabeceraProductos = "Producto" + QString(24, ' ') + "Cant.  ";

// Who recorded a payment: the user's name and surname, or the login when
// the user is no longer in Usuario.
const QString kGlosaUsuario =
    "CASE WHEN u.sUserDesc IS NULL THEN o.cUserDesc "
    "ELSE COALESCE(u.sUserName, '') || ' ' || COALESCE(u.sUserApel, '') END";

Recordset Consultar(const QString& base, const QVariantList& valores, std::initializer_list<Clausula> c,
                    const QString& fin = QString()) {
    Recordset rs;
    ConsultaReporte(ArmarConsulta(base, valores, c, fin), rs, cnnLocal);
    return rs;
}

double Campo(const Recordset& rs, const QString& campo) { return rs.Eof() ? 0.0 : NumeroCampo(rs[campo]); }
// A sum of amounts of the query, read to the cent once.
Soles CampoSoles(const Recordset& rs, const QString& campo) { return rs.Eof() ? Soles() : Soles::DeColumna(rs[campo]); }

// The product lines of the advance-sale operations that match (clauses on
// OperacionParalela o, the lines as p): their units, and their amount as
// the engine reads each stored line.
struct LineasParalelas {
    double nItems = 0;
    Soles nMonto;
};
LineasParalelas SumarLineasParalelas(const QString& donde, std::initializer_list<Clausula> c) {
    const Recordset rs = Consultar(
        "SELECT p.nProdCant, p.nProdPrecUnit, p.nDscto FROM OperacionParalelaProducto p, "
        "OperacionParalela o WHERE p.cOperCode = o.cOperCode " +
            donde,
        {}, c);
    LineasParalelas l;
    Recordset& r = const_cast<Recordset&>(rs);
    for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
        l.nItems += NumeroCampo(r[0]);
        l.nMonto += MotorVenta::ImporteFila(MotorVenta::FilaGuardada::DeColumnas(r[0], r[1], r[2], QVariant()));
    }
    return l;
}

// A field of the data cut or padded to its width, as a line holds it (no line
// break nor printer command: TextoImprimible).
QString Ajustar(const QString& t, int n) { return TextoImprimible(t.left(n)).leftJustified(n, ' '); }

QString LineaProducto(const QString& catalogo, const QString& descripcion, double cantidad) {
    return Ajustar(catalogo, 10) + " " + Ajustar(descripcion, 17) + " " +
           (QString(10, ' ') + Importe(RedondearComercial(cantidad, 0))).right(10);
}

QString LineaCuenta(double n) { return "TOTAL     " + CampoImporte(29, "*", n); }
QString LineaMonto(const QString& marcador, Soles n) { return QString(10, ' ') + CampoImporte(29, marcador, n); }

template <class M>
QString Continuacion(const QString& marcador, Dinero::Monto<M> n) {
    return QString(12, ' ') + CampoImporte(27, marcador, n);
}
template <class M>
QString ContinuacionParentesis(const QString& marcador, Dinero::Monto<M> n) {
    return QString(12, ' ') + (QString(27, ' ') + marcador + Importe(n) + ")").right(27);
}

// One payment's list line; its amount in the payment's currency.
struct LineaPago {
    QString texto;
    bool bDolares;
    Soles nSoles;      // its amount when in soles
    Dolares nDolares;  // or in dollars
};
LineaPago LineaDePago(const Recordset& rs) {
    const bool dolares = ValidaNulo(rs["nMoneda"]) == "2";
    const Soles soles = dolares ? Soles() : Soles::DeColumna(rs["nMontosoles"]);
    const Dolares usd = dolares ? Dolares::DeColumna(rs["nMontoDolares"]) : Dolares();
    QString glosa = ValidaNulo(rs["sGlosa"]);
    glosa.remove("\r\n");
    // An amount wider than its 8 columns keeps every digit: the gloss gives
    // way (10,000.00 printed "0,000.00").
    const QString importe = dolares ? Importe(usd) : Importe(soles);
    const int ancho = std::max(8, int(importe.size()));
    const QString texto = Ajustar(glosa, std::max(0, 18 - (ancho - 8))) + " " +
                          Ajustar(rs["nTarjNumb"].isNull() ? QString() : rs["nTarjNumb"].toString(), 8) +
                          (dolares ? " US$" : " S/.") + (QString(ancho, ' ') + importe).right(ancho);
    return {texto, dolares, soles, usd};
}

// The five summary lines of an advance-payment section.
void Resumen(BufferReporte& b, const QString& letra, const QString& titulo, double cuenta, Soles suma) {
    b.AgregarLineaBloque(letra + titulo);
    b.AgregarLineaBloque(ReglaDoble());
    b.AgregarLineaBloque(LineaCuenta(cuenta));
    b.AgregarLineaBloque(LineaMonto("S/. *", suma));
    b.AgregarLineaBloque(ReglaDoble());
}

// The list of a section; returns the soles and dollar sums. `alListar`
// runs before each row's line (the head-office void check).
void Lista(BufferReporte& b, Recordset& rs, Soles& soles, Dolares& dolares,
           const std::function<void(const Recordset&, const LineaPago&)>& alListar = {}) {
    if (rs.RecordCount() <= 0) return;
    b.AgregarLineaBloque(kCabeceraLista);
    b.AgregarLineaBloque(ReglaSimple());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const LineaPago l = LineaDePago(rs);
        if (alListar) alListar(rs, l);
        b.AgregarLineaBloque(l.texto);
        soles += l.nSoles;
        dolares += l.nDolares;
    }
    b.AgregarLineaBloque(ReglaDoble());
}

// The payment documents (series and number) voided at the head office among
// those listed; one query for all of them. A failing query (told by the
// database object) leaves every payment valid.
QSet<QString> PagosAnulados(Conexion& cnnCentral, Recordset& rs) {
    if (!cnnCentral.Abierta()) return {};
    QSet<QString> series;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) series << ValidaNulo(rs["cDocSerie"]);
    QSet<QString> anulados;
    if (series.isEmpty()) return anulados;
    QStringList marcas;
    QVariantList valores;
    for (const QString& s : series) {
        marcas << "?";
        valores << s;
    }
    Recordset p;
    if (objDBAdmin.EjecutarConsulta(cnnCentral,
                                    Sentencia("SELECT cSerieDocPago, NroDocPago FROM PAGOS WHERE FechaAnulacion IS NOT "
                                              "NULL AND cSerieDocPago IN (" +
                                                  marcas.join(", ") + ")",
                                              valores),
                                    p)) {
        for (p.MoveFirst(); !p.Eof(); p.MoveNext()) {
            bool ok = false;
            const qlonglong n = ValidaNulo(p["NroDocPago"]).toLongLong(&ok);
            if (ok) anulados << ValidaNulo(p["cSerieDocPago"]) + "|" + QString::number(n);
        }
    }
    return anulados;
}

bool EsAnulado(const QSet<QString>& anulados, const Recordset& rs) {
    bool ok = false;
    const qlonglong n = ValidaNulo(rs["cDocCodigo"]).toLongLong(&ok);
    return ok && anulados.contains(ValidaNulo(rs["cDocSerie"]) + "|" + QString::number(n));
}

// Sections 03/07 (liquidated in the period) and 04/08 (liquidated in the
// period, taken before it).
void SeccionLiquidada(BufferReporte& b, const QString& letra, const QString& titulo, TipoOperacion tipo, bool bAnterior,
                      const FiltroX1Z1& f, CifrasAdelantoX1Z1::Liquidado& l) {
    const Clausula t = ClausulaTurno(f.bParcial, bAnterior ? "cTurnoCodi" : "o.cTurnoCodi");
    Recordset rsResumen, rsLista;
    if (!bAnterior) {
        const QString donde = " WHERE o.cOperTipo = ? and o.cEstado in ('2') ";
        rsResumen =
            Consultar(" SELECT sum(o.nMontosoles) as padliq, Count(*) as item FROM OperacionParalela o " + donde,
                      {Valor(tipo)}, {f.paralela, {" AND o.cOpercodeAnul = 0 ", {}}, t});
        rsLista = Consultar(
            " SELECT o.cOperCode, o.cOperTipo, o.nTarjNumb, o.sGlosa, o.nMontosoles, o.nMontoDolares, "
            "o.nMoneda FROM OperacionParalela o " +
                donde,
            {Valor(tipo)}, {f.paralela, {" AND o.cOpercodeAnul = 0 ", {}}, t}, " ORDER BY o.cOperCode");
    } else {
        const QString donde =
            " WHERE cOperTipo = ? and cOperFlagAbierto=0 and cEstado in ('2') "
            " AND cOperCodeRela in (SELECT o.cOperCode from OperacionParalela o WHERE o.cOpercodeAnul = 0 ";
        rsResumen = Consultar(" SELECT sum(nMontosoles) as padliq, count(*) as item FROM OperacionParalela " + donde,
                              {Valor(tipo)}, {f.paralela, {") AND cOpercodeAnul = 0 ", {}}, t});
        rsLista = Consultar(
            " SELECT cOperCode, cOperTipo, nTarjNumb, sGlosa, nMontosoles, nMoneda, nMontoDolares "
            "FROM OperacionParalela " +
                donde,
            {Valor(tipo)}, {f.paralela, {") AND cOpercodeAnul = 0 ", {}}, t}, " ORDER BY cOperCode");
    }
    l.suma = CampoSoles(rsResumen, "padliq");
    l.cuenta = qint64(Campo(rsResumen, "item"));
    Resumen(b, letra, titulo, double(l.cuenta), l.suma);
    Lista(b, rsLista, l.soles, l.dolares);
}

// Sections 05 and 09: the payments found voided at the head office.
void SeccionAnulados(BufferReporte& b, const QString& letra, const QString& titulo, qint64 cuenta, Soles suma,
                     const QString& lista) {
    Resumen(b, letra, titulo, double(cuenta), suma);
    if (cuenta <= 0) return;
    b.AgregarLineaBloque(kCabeceraLista);
    b.AgregarLineaBloque(ReglaSimple());
    b.AgregarLineaBloque(lista);
    b.AgregarLineaBloque(ReglaDoble());
}

// Valid payments of a kind (section 02 PADE, 06 PADV) with their summary,
// list and head-office void check.
void SeccionPagos(BufferReporte& b, const QString& letra, const QString& titulo, TipoOperacion tipo,
                  const FiltroX1Z1& f, Conexion& cnnCentral, CifrasAdelantoX1Z1& c) {
    const Clausula t = ClausulaTurno(f.bParcial, "o.cTurnoCodi");
    const Recordset rsResumen = Consultar(
        " SELECT Sum(o.nMontosoles) as Suma, count(*) as items FROM OperacionParalela o "
        " WHERE o.cOperTipo = ? and o.cEstado in ('1') AND o.cOpercodeAnul = 0 ",
        {Valor(tipo)}, {f.paralela, t});
    c.suma = CampoSoles(rsResumen, "Suma");
    c.cuenta = qint64(Campo(rsResumen, "items"));
    c.iAnulados = 0;
    c.nAnulados = Soles();
    Resumen(b, letra, titulo, double(c.cuenta), c.suma);
    Recordset rs = Consultar(" SELECT o.cOperCode, o.cOperTipo, o.nTarjNumb, " + kGlosaUsuario +
                                 " as sGlosa, o.nMontosoles, o.nMontoDolares, o.nMoneda, o.cDocCodigo, o.cDocSerie "
                                 "FROM OperacionParalela o LEFT JOIN Usuario u ON o.cUserDesc = u.sUserDesc "
                                 " WHERE o.cOperTipo = ? and o.cEstado in ('1') AND o.cOpercodeAnul = 0 ",
                             {Valor(tipo)}, {f.paralela, t}, " ORDER BY o.cOperCode");
    if (rs.RecordCount() <= 0) return;
    const QSet<QString> anulados = PagosAnulados(cnnCentral, rs);
    Lista(b, rs, c.soles, c.dolares, [&](const Recordset& fila, const LineaPago& l) {
        if (!EsAnulado(anulados, fila)) return;
        ++c.iAnulados;
        c.nAnulados += Soles::DeColumna(fila["nMontosoles"]);
        c.anuladosSoles += l.nSoles;
        c.anuladosDolares += l.nDolares;
        c.sAnulados += l.texto + "\r\n";
    });
}

}  // namespace

void AgregarSeccionesX1Z1(BufferReporte& b, const QString& letra, const FiltroX1Z1& f, Conexion& cnnCentral,
                          TotalesX1Z1& t) {
    const QString R2 = ReglaDoble();
    const Clausula turnoP = ClausulaTurno(f.bParcial, "o.cTurnoCodi");
    // The period's Operacion figures, in one pass.
    const CifrasX1Z1& c = t.cifras;
    LeerCifrasX1Z1(f.oper, f.bParcial, t.cifras, letra == "Z", letra == "Z" ? &t.contadas : nullptr);

    // ---- section 01: sales and O/C, product listing
    t.nItems = RedondearBancario(c.nItems, 0);
    t.nMonto = c.nMontoVentas;
    t.nMontoVentas = t.nMonto;
    const LineasParalelas oc =
        SumarLineasParalelas("AND o.cOperCodeAnul = 0 AND o.cEstado = '1' ",
                             {{" AND o.cOperTipo = ? ", {Valor(TipoOperacion::OrdenConsumo)}}, f.paralela, turnoP});
    t.iItemsOC = oc.nItems;
    t.nItems += RedondearBancario(t.iItemsOC, 0);
    t.nMontoOC = oc.nMonto;
    t.nMonto += t.nMontoOC;
    t.nCantidadTotal = t.nItems;
    t.nMontoTotal = t.nMonto;

    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque(letra + "1 CHECK                             01");
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque(LineaCuenta(t.nItems));
    b.AgregarLineaBloque(LineaMonto("*", t.nMonto));
    b.AgregarLineaBloque(R2);

    Sentencia sLista;
    // Each part is summed per product code first, then joined to the
    // products (a join of every sale row to the per-code view of Producto
    // costs a scan of the view per row).
    sLista.sql =
        "SELECT t.cProdCode AS cProdCode, SUM(t.Cant) AS Cant, MAX(p.cCodCatalogo) AS Catal, "
        "MAX(p.sProdDesc) AS Descrip FROM ("
        " SELECT o.cProdCode AS cProdCode, SUM(o.nProdCant) AS Cant FROM Operacion o "
        "WHERE o.cProdCode <> 0 AND o.cOperFlagAnula = 0 " +
        f.oper.sql +
        " GROUP BY o.cProdCode UNION ALL"
        " SELECT d.cProdCode, SUM(d.nProdCant) FROM OperacionParalelaProducto d, OperacionParalela o "
        "WHERE d.cOperCode = o.cOperCode AND d.cProdCode <> 0 AND o.cOperCodeAnul = 0 AND o.cEstado = '1' "
        "AND o.cOperTipo in (?, ?) " +
        f.paralela.sql + " GROUP BY d.cProdCode) t, " + kProductos +
        " p WHERE t.cProdCode = p.cProdCode GROUP BY t.cProdCode ORDER BY 3, 1";
    sLista.valores =
        f.oper.valores + Valores({TipoOperacion::OrdenConsumo, TipoOperacion::NotaConsumo}) + f.paralela.valores;
    Recordset lista;
    ConsultaReporte(sLista, lista, cnnLocal);
    t.aDetalleZ.clear();
    if (lista.RecordCount() > 0) {
        b.AgregarLineaBloque(kCabeceraProductos);
        b.AgregarLineaBloque(ReglaSimple());
        for (lista.MoveFirst(); !lista.Eof(); lista.MoveNext()) {
            const double cant = NumeroCampo(lista["Cant"]);
            b.AgregarLineaBloque(LineaProducto(ValidaNulo(lista["Catal"]), ValidaNulo(lista["Descrip"]), cant));
            t.aDetalleZ << DetalleCierre{lista["cProdCode"].toLongLong(), ValidaNulo(lista["Descrip"]), cant};
        }
        b.AgregarLineaBloque(R2);
    }

    // ---- consumption notes not yet liquidated (the whole period)
    const LineasParalelas nc = SumarLineasParalelas(
        "AND o.cOperCodeAnul = 0 ",
        {f.paralela, {" AND o.cEstado = '1' AND o.cOperTipo = ? ", {Valor(TipoOperacion::NotaConsumo)}}});
    t.nItems = nc.nItems;
    t.nMonto = nc.nMonto;
    if (t.nItems > 0) {
        b.AgregarLineaBloque(letra + "1 CHECK NC S/LIQUIDAR                ");
        b.AgregarLineaBloque(R2);
        b.AgregarLineaBloque(LineaCuenta(t.nItems));
        b.AgregarLineaBloque(LineaMonto("*", t.nMonto));
        b.AgregarLineaBloque(R2);
        // Summed per product code first, then joined to the products.
        Recordset rs = Consultar(
            "SELECT t.cProdCode AS cProdCode, t.Cantidad AS Cantidad, p.cCodCatalogo AS Catalogo, p.sProdDesc AS "
            "Descripcion FROM (SELECT d.cProdCode AS cProdCode, SUM(d.nProdCant) AS Cantidad "
            "FROM OperacionParalelaProducto d, OperacionParalela o WHERE d.cOperCode = o.cOperCode "
            "AND d.cProdCode <> 0 ",
            {},
            {f.paralela,
             {" AND o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo = ? ",
              {Valor(TipoOperacion::NotaConsumo)}}},
            " GROUP BY d.cProdCode) t, " + kProductos + " p WHERE t.cProdCode = p.cProdCode ORDER BY 4, 1");
        if (rs.RecordCount() > 0) {
            b.AgregarLineaBloque(kCabeceraProductos);
            b.AgregarLineaBloque(ReglaSimple());
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                b.AgregarLineaBloque(LineaProducto(ValidaNulo(rs["Catalogo"]), ValidaNulo(rs["Descripcion"]),
                                                   NumeroCampo(rs["Cantidad"])));
            b.AgregarLineaBloque(R2);
        }
    }

    // ---- 02 to 09: advance payments, PADE then PADV
    struct Secciones {
        TipoOperacion tipo;
        CifrasAdelantoX1Z1& c;
        const char* titulos[4];
    };
    for (const Secciones& sec :
         {Secciones{TipoOperacion::PagoEfectivo,
                    t.pade,
                    {"1 CHECK PADE                        02", "1 CHECK PADE LIQ  Dia               03",
                     "1 CHECK PADE LIQ                    04", "1 CHECK PADE ANULADOS               05"}},
          Secciones{TipoOperacion::PagoOtraForma,
                    t.padv,
                    {"1 CHECK PADV                        06", "1 CHECK PADV LIQ Dia                07",
                     "1 CHECK PADV LIQ                    08", "1 CHECK PADV ANULADOS               09"}}}) {
        SeccionPagos(b, letra, sec.titulos[0], sec.tipo, f, cnnCentral, sec.c);
        SeccionLiquidada(b, letra, sec.titulos[1], sec.tipo, false, f, sec.c.liqDia);
        SeccionLiquidada(b, letra, sec.titulos[2], sec.tipo, true, f, sec.c.liq);
        SeccionAnulados(b, letra, sec.titulos[3], sec.c.iAnulados, sec.c.nAnulados, sec.c.sAnulados);
    }

    // ---- 10: transactions
    Soles nMontoVoucher = c.nVoucher;
    nMontoVoucher -= c.nVoucherEfectivo;
    nMontoVoucher += c.nVoucherLiquidacion;
    const qint64 iTickets = c.nTickets;
    const qint64 iVouchers = c.nVouchers;

    // A document type's count, then its soles and its dollars (in brackets:
    // what was liquidated).
    auto SolesDolares = [&b](const QString& titulo, qint64 n, Soles soles, Dolares dolares, bool parentesis = false) {
        b.AgregarLineaBloque(titulo + CampoCuenta(n));
        b.AgregarLineaBloque(parentesis ? ContinuacionParentesis("S/. *(", soles) : Continuacion("S/. *", soles));
        b.AgregarLineaBloque(parentesis ? ContinuacionParentesis("US$ *(", dolares) : Continuacion("US$ *", dolares));
    };
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque(letra + "1 CHECK  TOTAL TRANSACCIONES       10");
    b.AgregarLineaBloque(R2);
    if (iTickets != 0) {
        b.AgregarLineaBloque("TICKET      " + CampoCuenta(iTickets));
        b.AgregarLineaBloque(Continuacion("*", t.nMontoVentas));
    }
    if (t.pade.cuenta != 0)
        SolesDolares("PADE        ", t.pade.cuenta, t.pade.soles - t.pade.anuladosSoles,
                     t.pade.dolares - t.pade.anuladosDolares);
    if (!t.pade.liq.suma.EsCero())
        SolesDolares("PADE LIQ    ", t.pade.liq.cuenta, t.pade.liq.soles, t.pade.liq.dolares, true);
    if (t.padv.cuenta != 0)
        SolesDolares("PADV        ", t.padv.cuenta, t.padv.soles - t.padv.anuladosSoles,
                     t.padv.dolares - t.padv.anuladosDolares);
    if (!t.padv.liq.suma.EsCero())
        SolesDolares("PADV LIQ    ", t.padv.liq.cuenta, t.padv.liq.soles, t.padv.liq.dolares, true);
    if (t.iItemsOC != 0) {
        b.AgregarLineaBloque("O/C         " + CampoCuenta(qint64(RedondearBancario(t.iItemsOC, 0))));
        b.AgregarLineaBloque(Continuacion("*", t.nMontoOC) + "\r\n");
    }
    b.AgregarLineaBloque(ReglaSimple());
    if (iVouchers != 0) {
        b.AgregarLineaBloque("VOUCHER VTA " + CampoCuenta(iVouchers));
        b.AgregarLineaBloque(Continuacion("*", nMontoVoucher));
    }
    if (!t.pade.liqDia.suma.EsCero())
        SolesDolares(QStringLiteral("PADE LQ Día "), t.pade.liqDia.cuenta, t.pade.liqDia.soles, t.pade.liqDia.dolares);
    if (!t.padv.liqDia.suma.EsCero())
        SolesDolares(QStringLiteral("PADV LQ Día "), t.padv.liqDia.cuenta, t.padv.liqDia.soles, t.padv.liqDia.dolares);

    const Soles nMontoNulosTK = c.nMontoNulos;
    const qint64 iNulosTK = c.nNulos;
    // The drawer of the whole period (every shift: a shift change leaves the
    // cash where it is), as the reconciliation tells it: the withdrawals as
    // they were made, the cash below zero when a liquidation handed change
    // back after them.
    EfectivoCaja caja;
    if (!LeerEfectivoCaja({{f.oper.sql, f.oper.valores}, {f.paralela.sql, f.paralela.valores}}, &caja))
        throw ErrorReporte(QString());
    if (caja.nRetiros > Soles()) {
        b.AgregarLineaBloque("RECAUDACION " +
                             (QString(29, ' ') + "000000" + QString::number(caja.nCuentaRetiros) + "   ").right(29) +
                             "   ");
        b.AgregarLineaBloque(QString(10, ' ') + (QString(28, ' ') + "(" + Importe(caja.nRetiros) + ")").right(29));
    }

    // ---- 11: totals
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque(letra + "1 CHECK  TOTALES                    11");
    b.AgregarLineaBloque(R2);
    const Soles cajaSoles = caja.CajaSoles();
    const Dolares cajaDolares = caja.CajaDolares();
    if (caja.nAperturaSoles > Soles())
        b.AgregarLineaBloque("APERT.  S/  " + CampoImporte(27, "*", caja.nAperturaSoles));
    if (caja.nAperturaDolares > Dolares())
        b.AgregarLineaBloque("APERT. US$  " + CampoImporte(27, "*", caja.nAperturaDolares));
    if (!cajaSoles.EsCero()) {
        b.AgregarLineaBloque(ReglaSimple());
        b.AgregarLineaBloque("CASH-DRW S/." + CampoImporte(27, "*", cajaSoles - t.pade.anuladosSoles));
    }
    if (!cajaDolares.EsCero())
        b.AgregarLineaBloque("CASH-DRW$(TC S/." +
                             (QString(5, ' ') + QString::number(t.nTipoCambioRep, 'g', 15)).right(5) + ")" +
                             (QString(17, ' ') + "*" + Importe(cajaDolares - t.pade.anuladosDolares)).right(17));
    if (iVouchers != 0) b.AgregarLineaBloque("VOUCHER     " + CampoImporte(27, "*", nMontoVoucher));
    if (!(t.padv.soles + t.padv.liqDia.soles).EsCero())
        b.AgregarLineaBloque("PADEV S/.   " +
                             CampoImporte(27, "*", t.padv.soles - t.padv.anuladosSoles + t.padv.liqDia.soles));
    if (!(t.padv.dolares + t.padv.liqDia.dolares).EsCero())
        b.AgregarLineaBloque("PADEV US$   " +
                             CampoImporte(27, "*", t.padv.dolares - t.padv.anuladosDolares + t.padv.liqDia.dolares));
    const Recordset n3 = Consultar(
        " SELECT sum(o.nmontoSoles) as nulooc, count(*) as item FROM operacionparalela o "
        "WHERE o.copercodeanul <> 0 AND o.cdoctipo = ? ",
        {Valor(TipoDocumento::OrdenConsumo)}, {f.paralela});
    const qint64 iNulosOC = qint64(Campo(n3, "item"));
    if (iNulosOC != 0) {
        b.AgregarLineaBloque("NULOS  OC   " + CampoCuenta(iNulosOC) + "   ");
        b.AgregarLineaBloque(Continuacion("*-", CampoSoles(n3, "nulooc")));
    }
    if (iNulosTK != 0) {
        b.AgregarLineaBloque("NULOS  TK   " + CampoCuenta(iNulosTK) + "   ");
        b.AgregarLineaBloque(Continuacion("*", nMontoNulosTK));
    }
    b.AgregarLineaBloque(QString());
}

void AgregarBloqueZ1(BufferReporte& b, const FiltroX1Z1& f, const QDateTime& ahora, const TotalesX1Z1& t) {
    const QString R2 = ReglaDoble();
    const QString fecha = QString(6, ' ') + FormatoFecha(ahora, "dd/mm/yyyy (ddd)");
    const CifrasX1Z1& c = t.cifras;
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque("TICKETS ");
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque(fecha);
    b.AgregarLineaBloque("RANGO [ " + TextoImprimible(ValidaNulo(c.primerTicket)) + "  ---  " +
                         TextoImprimible(ValidaNulo(c.ultimoTicket)) + " ]");
    const char* const titulos[2] = {"TICKETS -- BOLETA TOTAL TRANSACC.", "TICKETS -- FACTURA TOTAL TRANSACC."};
    for (int i = 0; i < 2; ++i) {
        b.AgregarLineaBloque(R2);
        b.AgregarLineaBloque(R2);
        b.AgregarLineaBloque(titulos[i]);
        b.AgregarLineaBloque(R2);
        b.AgregarLineaBloque(fecha);
        b.AgregarLineaBloque("TICKET      " + CampoCuenta(c.nLineasDocumento[i]));
        b.AgregarLineaBloque(Continuacion("*", c.nMontoDocumento[i]));
    }
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque("NOTAS DE CONSUMO X VENTA FUTURA ");
    b.AgregarLineaBloque(R2);
    b.AgregarLineaBloque(fecha);
    // Summed per product code first, then joined to the products.
    Recordset n = Consultar(
        "SELECT p.cCodCatalogo as Catal, p.sProdDescCrta as Descrip, Sum(t.Cant) AS Cant "
        "FROM (SELECT d.cProdCode AS cProdCode, SUM(d.nProdCant) AS Cant "
        "FROM OperacionParalela o INNER JOIN OperacionParalelaProducto d ON o.cOperCode = d.cOperCode "
        "WHERE o.cDocTipo = ? And o.cOperCodeAnul = 0 ",
        {Valor(TipoDocumento::NotaConsumo)}, {f.paralela},
        " GROUP BY d.cProdCode) t INNER JOIN " + kProductos +
            " p ON t.cProdCode = p.cProdCode GROUP BY p.cCodCatalogo, p.sProdDescCrta ORDER BY 1, 2");
    if (n.RecordCount() > 0) {
        b.AgregarLineaBloque(kCabeceraProductos);
        b.AgregarLineaBloque(ReglaSimple());
        for (n.MoveFirst(); !n.Eof(); n.MoveNext())
            b.AgregarLineaBloque(
                LineaProducto(ValidaNulo(n["Catal"]), ValidaNulo(n["Descrip"]), NumeroCampo(n["Cant"])));
        b.AgregarLineaBloque(R2);
    }
}

namespace {

// The closing summary already stored for this till and period (a retry, or
// a closing resumed at this step): its code line, or an empty text.
QString ResumenExistente(qlonglong nIni, qlonglong nIniP) {
    Recordset rs;
    ConsultaReporte(Sentencia("SELECT CodigoRep FROM CabeceraZ WHERE Caja = ? AND cOperIdIni = ? AND cOperIdPIni = ? "
                              "ORDER BY IdZ DESC",
                              {sCaja, nIni, nIniP}),
                    rs, cnnLocal);
    return rs.Eof() ? QString() : ValidaNulo(rs["CodigoRep"]);
}

qlonglong Maximo(const QString& sql) {
    Recordset rs;
    ConsultaReporte(sql, rs, cnnLocal);
    return rs.Eof() ? 0 : qlonglong(NumeroCampo(rs[0]));
}

// The ticket range of one document type (boletas [0], facturas [1]), as the
// range line prints it.
QString RangoDocumento(const TotalesX1Z1& t, int i) {
    const QVariant* rango = t.cifras.rangoDocumento[i];
    if (rango[0].isNull()) return QStringLiteral("");  // stored as an empty text
    return "RANGO [ " + TextoImprimible(ValidaNulo(rango[0])) + "  ---  " + TextoImprimible(ValidaNulo(rango[1])) +
           " ]";
}

}  // namespace

Desenlace ReportesEspeciales1(ContextoReporte& ctx, TipoOperacion tipoReporte, const QString& sLetraReporte,
                              bool bParcial, bool bOC) {
    (void)bOC;
    const bool bZ = sLetraReporte == "Z";
    const bool bZCierre = bZ && ctx.IntentoReporte() == 1;

    return EjecutarConReintentos(ctx, sLetraReporte, false, [&](Desenlace& avisos) -> FinIntento {
        BufferReporte& b = ctx.BufferLineas();
        SeleccionarImpresora(sImpresoraAlterna);
        b.Reiniciar();

        // The marker row, before anything is read or printed.
        const QString sMomento = MarcarReporte(tipoReporte);
        const qlonglong nIdZ = Maximo("SELECT MAX(IdZ) as MAXIMO FROM CabeceraZ") + 1;

        // Without the head office the X-1 report ends here, without a retry.
        // The closing's Z1 goes on without it (the closing never waits for
        // the head office): payments count as not voided there and the
        // appendix, which needs the head office's invoices, is left out.
        // The reports' head-office connection serves the payment checks and
        // the appendix.
        static Conexion sinCentral;
        Conexion* cnnCentral = CentralMantenida(!bZ);
        if (!cnnCentral && !bZ) return SinCentral(avisos, "X-1");

        const PeriodoReporte periodo = LeerPeriodoReporte();
        FiltroX1Z1 f{periodo.operacion, periodo.paralela, bParcial};
        TotalesX1Z1 t;
        t.nTipoCambioRep = TipoCambioPeriodo(periodo.operacion, avisos);
        const QDateTime dFechaRep = Ahora();
        const QString sCajaRep = sCaja;

        AgregarCabeceraReporte(b, dFechaRep);
        AgregarSeccionesX1Z1(b, sLetraReporte, f, cnnCentral ? *cnnCentral : sinCentral, t);
        if (bZ) AgregarBloqueZ1(b, f, Ahora(), t);
        if (cnnCentral)
            avisos.avisos += AgregarApendice(b, t.cifras.apendice, 2, periodo.paralela,
                                             ClausulaTurno(bParcial, "o.cTurnoCodi"), cnnCentral)
                                 .avisos;
        b.AgregarLineaBloque(QString());
        b.AgregarLineaBloque(LineaUsuario(sUsuario, Ahora()));

        // The period this report covers.
        qlonglong nIni = 0, nIniP = 0;
        if (periodo.bPorMarcas) {
            nIni = periodo.operacion.valores.value(0).toLongLong();
            nIniP = periodo.paralela.valores.value(0).toLongLong();
        }

        QString sCodigoRep;
        qlonglong nNumeroZ1 = 1;
        QString sExistente;
        // The closing Z1's _Tmp row, which keeps where its paper stands.
        QVariant filaZ1;
        PapelCierre::Estado papel = PapelCierre::Estado::SinEnviar;
        if (bZ) {
            const NumeroReporteZ n = SiguienteNumeroZ(2);
            sExistente = ResumenExistente(nIni, nIniP);
            Soles nAcumulado = n.nAcumulado;
            if (!sExistente.isEmpty()) {
                // Printed again with the number and total it was stored
                // with: once as the original, then only as a copy.
                sCodigoRep = sExistente;
                nNumeroZ1 = NumeroDeCodigo(sExistente);
                if (bZCierre && !PapelCierre::BuscarFila(2, nNumeroZ1, &filaZ1, &papel)) throw ErrorReporte(QString());
            } else {
                nNumeroZ1 = n.nNumero;
                sCodigoRep = CodigoReporteZ(2, nNumeroZ1);
                nAcumulado += t.nMontoTotal;
            }
            b.AgregarLineaBloque(sCodigoRep);
            b.AgregarLineaBloque("Total acumulado: *" + Importe(nAcumulado));
        }
        b.AgregarLineaBloque(LineaEstacion(sCaja, sTurno));
        b.AgregarLineaBloque(LineaVersion());
        // A Z1 that stores its summary draws its print correlative in the
        // summary's own local transaction: one recording, one commit.
        const bool bResumen = bZ && sExistente.isEmpty();
        const QString sErrorResumen = QStringLiteral("No se pudo grabar el resumen de cierre del reporte Z1.");
        std::optional<TransaccionLocal> tr;
        if (bResumen) {
            tr.emplace();
            if (!tr->Abierta()) throw ErrorReporte(sErrorResumen);
        }
        b.AgregarLineaBloque(LineaCorrelativo(2));

        const qlonglong nFin = Maximo("select max(coperid) from operacion");
        const qlonglong nFinP = Maximo("select max(copercode) from operacionParalela");

        // The closing summary and the Z1 counters, once, before the paper.
        if (bResumen) {
            bool ok = objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, "
                          "RangoTKFAC, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {nIdZ, sCajaRep, t.nCantidadTotal, t.nMontoTotal.Valor(), dFechaRep.date(),
                           RangoDocumento(t, 0), RangoDocumento(t, 1), sCodigoRep, nIni, nFin, nIniP, nFinP}),
                true);
            for (int i = 0; ok && i < t.aDetalleZ.size(); ++i) {
                const DetalleCierre& d = t.aDetalleZ[i];
                ok = objDBAdmin.EjecutarSentencia(
                    cnnLocal,
                    Sentencia("INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) "
                              "VALUES (?, ?, ?, ?, ?, ?)",
                              {nIdZ, sCajaRep, i + 1, d.CodProd, d.DscProd, d.Cantidad}),
                    true);
            }
            ok = ok && ReporteX1Z1Filas::Grabar(f.oper, f.paralela, nIdZ, sCajaRep, &t.contadas);
            if (ok && bZCierre)
                ok = objDBAdmin.EjecutarSentencia(
                         cnnLocal,
                         Sentencia(" UPDATE _Tmp1 SET idz = ?, Imac = COALESCE(Imac, 0) + ? WHERE prn = 2 ",
                                   {nNumeroZ1, t.nMontoTotal.Valor()}),
                         true) &&
                     objDBAdmin.EjecutarSentencia(
                         cnnLocal,
                         Sentencia("INSERT INTO _Tmp (idz, tvd, fec, prn, bImpreso) VALUES (?, ?, ?, 2, 0)",
                                   {nNumeroZ1, t.nMontoTotal.Valor(), sMomento}),
                         true) &&
                     PapelCierre::FilaInsertada(&filaZ1);
            if (!ok || !tr->Confirmar()) throw ErrorReporte(sErrorResumen);
        }

        const bool impreso = filaZ1.isNull() ? ImprimirBufferReporte(b, 2, "RptX1OZ1")
                                             : PapelCierre::Imprimir(b, 2, "RptX1OZ1", filaZ1, papel);
        if (!impreso) throw ErrorReporte(QString());
        ctx.CerrarHabilitado() = true;
        return FinIntento::Impreso;
    });
}

Desenlace ReporteZ1Cierre(ContextoReporte& ctx) {
    ctx.IntentoReporte() = 1;
    return ReportesEspeciales1(ctx, TipoOperacion::ReporteZ, "Z", false, false);
}
