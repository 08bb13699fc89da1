#include "documents/TicketDocumento.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Documento.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/TipoOperacion.h"
#include "core/Version.h"
#include "loyalty/ServicioPuntos.h"
#include "motor/FilaGuardada.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString kImporte = QStringLiteral("###,###,##0.00");
const QString kCantidad = QStringLiteral("###,##0.00");
const QString kRaya = QString(39, '-');

QString F(Soles v) { return Dinero::Texto(v, kImporte); }

// A text centred in 40 columns; a longer one prints whole.
QString Centrado(const QString& s) { return CentradaRecibo(s); }

// A header line of a head-office invoice's void ticket: after two blanks,
// not centred; a line longer than 42 characters prints whole.
constexpr ReglaCentrado kCabeceraFacturaCentral{46, 2};

// Left part of a text padded with blanks to its width (a description's
// control characters, blanks).
QString Izquierda(const QString& s, int ancho) { return (TextoImprimible(s) + QString(ancho, ' ')).left(ancho); }

// A stored text as a ticket line holds it (TextoImprimible).
QString Dato(const QVariant& v) { return TextoImprimible(ValidaNulo(v)); }

// "*" and the amount right-aligned in a field of the given width.
template <class M>
QString Campo(int ancho, Dinero::Monto<M> v) {
    return AlinearDerecha("*" + Dinero::Texto(v, kImporte), ancho);
}

double Numero(const QVariant& v) {
    const QString t = ValidaNulo(v);
    return t.isEmpty() ? 0 : t.toDouble();
}

// An item line as the registers print it (LineaItem), from the money type.
QString Item(const QString& sDescripcion, const QString& sCantidad, Soles nPrecio, Soles nImporte) {
    return LineaItem(sDescripcion, sCantidad, nPrecio.Decimal(), nImporte.Decimal());
}

// A reprint total line: the label in 23 columns and the amount in 15.
QString LineaTotal(const QString& sEtiqueta, const QString& sImporte) {
    return Izquierda(sEtiqueta, 23) + AlinearDerecha(sImporte, 15);
}

// A paper's labels by the document's kind: each paper keeps its own table.
using TablaEtiquetas = std::initializer_list<std::pair<TipoOperacion, QString>>;
QString Etiqueta(TablaEtiquetas tabla, std::optional<TipoOperacion> tipo) {
    for (const auto& [t, etiqueta] : tabla)
        if (tipo == t) return etiqueta;
    return QString();
}

}  // namespace

bool ArmarTicketReimpresion(const DatosReimpresion& d, QString& sTexto, QString& sTarjetaPuntos) {
    CargarCabeceraImpresion();
    Recordset rs;
    const QString sql = d.bAlterno ? "SELECT * FROM OperacionParalela WHERE cOperCode = ?"
                                   : "SELECT * FROM Operacion WHERE cOperCode = ? ORDER BY cOperID";
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, {d.nCodigo}), rs)) return false;
    sTarjetaPuntos = rs.Eof() ? QString() : ValidaNulo(rs["nTarjNumb"]);
    const QString cRuc = d.bAlterno ? QString() : Dato(rs["cRuc"]);
    const QDateTime dOperFech = LeerFechaBD(rs["dOperFech"]);
    const bool bFactura = !d.bAlterno && !cRuc.isEmpty();
    // A voided document says so on its paper, and earns no points any more.
    const bool bAnulado = !rs.Eof() && (d.bAlterno ? Dato(rs["cEstado"]) == "0" : Dato(rs["cOperFlagAnula"]) == "1");

    // B1: heading.
    QString b1;
    if (!d.bAlterno)
        for (const QString& linea : aCabeceraImpresion)
            if (!linea.trimmed().isEmpty()) b1 += Centrado(linea) + CRLF;
    if (bFactura) {
        const QString guiones(28, '-');
        b1 += CRLF + " NOMBRE: " + guiones + CRLF + QString(9, ' ') + guiones + CRLF + " RUC Cliente: " + cRuc + CRLF;
    }
    b1 += CRLF + " TICKET NRO: " + TextoDocumento(Dato(rs["cDocSerie"]), rs["cDocCodigo"].toLongLong()) +
          " NS:" + TextoImprimible(sNroSerieImpresora1);

    // B2: operation label.
    const QString tc = "U$(TC: " + FormatoNumero(d.nTipoCambioDoc, kCantidad) + ")";
    using T = TipoOperacion;
    // A liquidation's sale shows the rate it was settled at.
    QString etiqueta = Etiqueta({{T::Tarjeta, QStringLiteral("VOUCHER")},
                                 {T::Liquidacion, tc},
                                 {T::OrdenConsumo, QStringLiteral("O/C")},
                                 {T::NotaConsumo, QStringLiteral("N/C")},
                                 {T::PagoEfectivo, QStringLiteral("PADE")},
                                 {T::PagoOtraForma, QStringLiteral("PADV")}},
                                d.tipo);
    if (Dolares::DeColumna(rs["nMontoDolares"]) > Dolares()) etiqueta = tc;
    QString b2 = etiqueta.isEmpty() ? QString() : Centrado(etiqueta) + CRLF;
    if (bAnulado) b2 = Centrado(kMarcaAnulado) + CRLF + b2;

    // B3: items, with the amounts: each line as the engine worked it out
    // when it was sold (its amount, its IGV and service to the cent, at the
    // service it carries and the IGV it was sold at), so a factura's figures
    // add up to its total as on its first paper. A line stored before the
    // station kept its IGV is worked out at today's, and the paper says so.
    const MotorVenta::Tasas tasas = MotorVenta::TasasEstacion();
    Soles G, igvTotal, S;
    double Q = 0;
    bool igvDeHoy = false;
    std::optional<Dinero::Porcentaje> servicioVendido;
    // Item lines as the registers print them: a figure wider than its column
    // keeps every digit (a price of 1,234.50 printed "234.50"), the
    // description gives way.
    QString b3 = "Producto           Cant. Precio SubTot." + CRLF + kRaya + CRLF;
    for (const LineaDocumento& l : d.aLineas) {
        const MotorVenta::ImportesLinea a = MotorVenta::ImportesFila(l.Fila(), tasas);
        igvDeHoy = igvDeHoy || !l.nIGV;
        if (!servicioVendido && !l.Servicio().EsCero()) servicioVendido = l.Servicio();
        G += a.nImporte;
        igvTotal += a.nIGV;
        S += a.nServicio;
        Q += l.nProdCant;
        b3 += Item(l.sProdDescCrta, QString::number(l.nProdCant), l.nProdPrecUnit, a.nImporte) + CRLF;
    }
    b3 += kRaya;

    // B4: totals.
    QString b4;
    if (!d.bAlterno && bFactura && (d.tipo == T::Efectivo || d.tipo == T::Tarjeta)) {
        // A factura breaks its total into value, IGV and service.
        b4 += LineaTotal(" VALOR VTA", F(G - igvTotal - S)) + CRLF;
        b4 += LineaTotal(" IGV", F(igvTotal)) + CRLF;
        if (igvDeHoy) b4 += " IGV CALCULADO AL " + Dinero::Texto(tasas.igv) + " % (TASA ACTUAL)" + CRLF;
        // The service as the sale carried it, whatever the station's now.
        if (S > Soles() && servicioVendido)
            b4 += LineaTotal(" SERVICIO" + Dinero::Texto(*servicioVendido) + " %", F(S)) + CRLF;
        b4 += LineaTotal(" TOTAL", F(G)) + CRLF;
    } else if (!d.bAlterno && d.tipo == T::Efectivo) {
        // Any other document shows what was charged, tax and service
        // included.
        b4 = LineaTotal(" VALOR VTA.", F(G));
    } else if (!d.bAlterno && d.tipo == T::Tarjeta) {
        b4 = LineaTotal(" VOUCHER", F(G));
    }

    // B5: item count.
    const QString b5 = LineaTotal(" ITEM", FormatoNumero(Q, kCantidad));

    // B6: points, date, staff and slogan.
    QString b6;
    if (!sTarjetaPuntos.isEmpty() && !bAnulado) {
        const int saldo = ConsultarPuntos(sTarjetaPuntos, d.idLocal).toDouble();
        const double paso = nPuntImpo == 0 ? 1 : nPuntImpo;
        const long long ganados = static_cast<long long>(std::floor(G.Decimal() / paso) * nPuntCant);
        if (saldo >= 0 && ganados >= 1)
            b6 += " UD. ACUMULO: " + QString::number(ganados) + " PUNTOS" + CRLF +
                  " TIENE ACUMULADO: " + QString::number(saldo) + " PUNTOS" + CRLF + CRLF;
    }
    b6 += QString(9, ' ') + FormatoFecha(dOperFech, "(ddd) dd/mm/yyyy ") + FormatoFecha(dOperFech, "hh:nn") + CRLF;
    b6 += "   " + Dato(rs["cUserDesc"]).left(10) + "  Cj:" + Dato(rs["cCajaCodi"]) + "  T:" + Dato(rs["cTurnoCodi"]) +
          " v" + NumeroVersion();
    b6 += CRLF + CRLF + "   ...LA FINCA MARELA ES EL LUGAR!!!";

    sTexto = TextoRecibo(CRLF + b1 + CRLF + b2 + CRLF + b3 + CRLF + b4 + CRLF + b5 + CRLF + CRLF + b6 + CRLF);
    return true;
}

QString TicketAnulacion::Texto() const {
    return TextoRecibo(sTextoCabecera + CRLF + sTextoCuerpo + CRLF + sTextoTotales + CRLF + sTextoDocumento);
}

bool ArmarTicketAnulacion(const DatosAnulacion& d, TicketAnulacion& salida) {
    TicketAnulacion t = salida;
    t.sTextoCabecera.clear();
    t.sTextoCuerpo.clear();
    t.sTextoTotales.clear();
    t.sTextoDocumento.clear();
    CargarCabeceraImpresion();
    for (const QString& linea : aCabeceraImpresion)
        if (!linea.trimmed().isEmpty())
            t.sTextoCabecera +=
                CentradaRecibo(linea, d.bFacturaCentral ? kCabeceraFacturaCentral : kCentradoTicket) + CRLF;

    Recordset rs;
    const QString sql = d.bAlterno ? "SELECT nTarjNumb, dOperFech FROM OperacionParalela WHERE cOperCode = ?"
                                   : "SELECT * FROM Operacion WHERE cOperCode = ? ORDER BY cOperID";
    if (d.bFacturaCentral) {
        t.sTarjetaPuntos.clear();
    } else if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, {d.nCodigo}), rs)) {
        return false;
    } else if (!rs.Eof()) {
        t.sTarjetaPuntos = ValidaNulo(rs["nTarjNumb"]);
        t.dFechaPuntos = LeerFechaBD(rs["dOperFech"]);
        if (!d.bAlterno) t.sIdLocalPuntos = ValidaNulo(rs["IdLocal"]);
    } else {
        t.sTarjetaPuntos.clear();
    }

    t.sTextoCuerpo = QString(12, ' ') + FormatoFecha(d.dFechaOper, "dd/mm/yyyy (ddd)") + CRLF;
    using T = TipoOperacion;
    const QString etiqueta = Etiqueta({{T::Tarjeta, QStringLiteral("VOUCHER")},
                                       {T::OrdenConsumo, QStringLiteral("O/C")},
                                       {T::NotaConsumo, QStringLiteral("N/C")},
                                       {T::PagoEfectivo, QStringLiteral("PADE")},
                                       {T::PagoOtraForma, QStringLiteral("PADV")},
                                       {T::LiquidacionPagos, QStringLiteral("LIQPAD")}},
                                      d.tipo);
    if (!etiqueta.isEmpty()) {
        t.sTextoCuerpo += Centrada(etiqueta, kCentradoReporte);
        if (etiqueta == "VOUCHER") t.sTextoCuerpo += CRLF;
    }
    t.sTextoCuerpo += CRLF;

    const QString cabeceraLineas = "Producto         Cant. Precio  SubTotal" + CRLF;
    Soles total, neto, servicio, adelantado;
    double items = 0;
    QString moneda;
    std::optional<Dolares> totalDolares;
    QString bloque;
    const std::optional<T> tipo = d.tipo;
    const MotorVenta::Tasas tasas = MotorVenta::TasasEstacion();
    const bool pago = tipo == T::PagoEfectivo || tipo == T::PagoOtraForma;
    if (!pago && tipo != T::LiquidacionPagos) {
        bloque += cabeceraLineas + kRaya + CRLF;
        for (const LineaDocumento& l : d.aLineas) {
            // An O/C prints its percentage on a line of its own; a sale line
            // shows what it was sold at.
            const Soles monto = tipo == T::OrdenConsumo ? l.nProdPrecUnit * l.nProdCant : l.Importe();
            bloque += Item(l.sProdDescCrta, QString::number(l.nProdCant), l.nProdPrecUnit, monto) + CRLF;
            total += monto;
            items += l.nProdCant;
            if (tipo == T::OrdenConsumo) {
                neto += l.Importe();
                if (!l.nDscto.EsCero())
                    bloque += QString(4, ' ') + QString("%Dscto          ").left(10) + " " +
                              AlinearDerecha("*" + FormatoNumero(l.nDscto.Decimal(), kCantidad), 11) + CRLF;
            } else {
                // The service charge held in the amount, as the sale's ticket
                // shows it: the engine's, line by line.
                servicio += MotorVenta::ImportesFila(l.Fila(), tasas).nServicio;
            }
        }
    }
    if (pago) {
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT nMontoSoles, nMontoDolares, nMoneda FROM OperacionParalela WHERE cOperCode = ?",
                          {d.nCodigo}),
                rs))
            return false;
        moneda = ValidaNulo(rs["nMoneda"]);
        // A payment in dollars prints its dollars, under its own sign.
        if (moneda == "2") totalDolares = Dolares::DeColumna(rs["nMontoDolares"]);
        else total = Soles::DeColumna(rs["nMontoSoles"]);
    }
    if (tipo == T::LiquidacionPagos) {
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT SUM(nMontoSoles) AS Adelantado FROM OperacionParalela WHERE cOperCodeRela = ?",
                          {d.nCodigo}),
                rs))
            return false;
        adelantado = Soles::DeColumna(rs["Adelantado"]);
        Recordset notas;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT cOperCode FROM OperacionParalela WHERE cOperCodeRela = ? AND cEstado <> '0' "
                          "AND cOperTipo = ? "
                          "UNION SELECT cOperCode FROM OperacionParalela WHERE cEstado <> '0' AND cOperTipo = ? "
                          "AND cOperCodeRela IN (SELECT cOperCode FROM OperacionParalela WHERE cOperCodeRela = ? "
                          "AND cEstado <> '0' AND cOperTipo IN (?, ?)) ORDER BY 1",
                          {d.nCodigo, Valor(TipoOperacion::NotaConsumo), Valor(TipoOperacion::NotaConsumo), d.nCodigo,
                           Valor(TipoOperacion::PagoEfectivo), Valor(TipoOperacion::PagoOtraForma)}),
                notas))
            return false;
        for (notas.MoveFirst(); !notas.Eof(); notas.MoveNext()) {
            const QString codigoNota = ValidaNulo(notas["cOperCode"]);
            Recordset lineas;
            if (!objDBAdmin.EjecutarConsulta(
                    cnnLocal,
                    Sentencia("SELECT O.cOperCode, O.cProdCode, O.nProdCant, O.nProdPrecUnit, O.nDscto, "
                              "P.sProdDescCrta "
                              "FROM OperacionParalelaProducto O INNER JOIN Producto P "
                              "ON O.cProdCode = P.cProdCode AND O.cAlmaCode = P.cAlmaCode "
                              "WHERE O.cOperCode = ? ORDER BY O.rowid",
                              {codigoNota.toLongLong()}),
                    lineas))
                return false;
            bloque += kRaya + CRLF + "TX" + codigoNota + CRLF + cabeceraLineas + kRaya + CRLF;
            Soles subtotal;
            for (lineas.MoveFirst(); !lineas.Eof(); lineas.MoveNext()) {
                const MotorVenta::FilaGuardada f = MotorVenta::FilaGuardada::DeColumnas(
                    lineas["nProdCant"], lineas["nProdPrecUnit"], lineas["nDscto"], QVariant());
                const Soles monto = MotorVenta::ImporteFila(f);
                bloque +=
                    Item(ValidaNulo(lineas["sProdDescCrta"]), ValidaNulo(lineas["nProdCant"]), f.nPrecio, monto) + CRLF;
                subtotal += monto;
                items += Numero(lineas["nProdCant"]);
            }
            bloque += "  AV./ITEM" + AlinearDerecha("*" + F(subtotal), 17) + CRLF;
            total += subtotal;
        }
    }
    if (!servicio.EsCero()) bloque += "  %SERVICIO" + Campo(15, servicio) + CRLF;
    bloque += kRaya + CRLF;
    t.sTextoCuerpo += bloque;

    QStringList totales;
    // No total line for a kind without one (or none).
    if (tipo) {
        switch (*tipo) {
        case T::Efectivo:
        case T::Tarjeta:
        case T::Liquidacion:
        case T::AnulaProducto:
        case T::NotaConsumo: totales << (d.bFacturaCentral ? "TOTAL :  " : "CASH/TL  ") + Campo(29, total); break;
        case T::OrdenConsumo:
            if (d.nVueltoDoc.EsCero()) {
                totales << "CASH/TL  " + Campo(29, neto);
            } else {
                totales << "SUB/TOTL " + Campo(29, neto) << "EFECTIVO " + Campo(29, d.nEfectivoDoc)
                        << "VUELTO   " + Campo(29, d.nVueltoDoc);
            }
            break;
        case T::PagoEfectivo:
        case T::PagoOtraForma:
            totales << "CASH/TL  " + QString(totalDolares ? "$  " : "S/.") +
                           (totalDolares ? Campo(26, *totalDolares) : Campo(26, total));
            break;
        case T::LiquidacionPagos:
            totales << "SUB/TOTL " + Campo(29, total) << "PADE/PADV " + Campo(28, adelantado)
                    << "TOT-PAGAR " + Campo(28, adelantado - total) << "EFECTIVO " + Campo(29, d.nEfectivoDoc)
                    << "VUELTO   " + Campo(29, d.nVueltoDoc);
            break;
        case T::Retiro:
        case T::ReporteX:
        case T::ReporteZ:
        case T::Numeracion: break;
        }
    }
    t.sTextoTotales =
        totales.join(CRLF) + CRLF + "   ITEM  " + AlinearDerecha("*" + FormatoNumero(items, kCantidad), 29) + CRLF;
    t.sTextoDocumento = CRLF + QString(10, ' ') +
                        "Documento:" + TextoDocumento(TextoImprimible(d.sSerie), d.sNumero.trimmed().toLongLong(), 7) +
                        CRLF;
    t.nTotalPuntos = total;
    salida = t;
    return true;
}

QString TextoTicketAnulado(const TicketAnulacion& t, const QDateTime& ahora, const QString& sSupervisor,
                           const QString& sCorrelativo) {
    const QString titulo = AlinearDerecha("TRANSACCION ANULADA", 19 / 2 + 20);
    QString s = t.sTextoCabecera + CRLF;
    s += QString(13, ' ') + FormatoFecha(ahora, "dd/mm/yyyy (ddd)") + CRLF;
    s += titulo + CRLF;
    s += t.sTextoCuerpo + CRLF;
    s += t.sTextoTotales + CRLF;
    s += t.sTextoDocumento;
    s += CRLF + titulo + CRLF + CRLF;
    s += " " + TextoImprimible(sUsuario.left(10)) + " " + FormatoFecha(ahora, "hh:nn") + " ";
    s += CRLF + "Supervisor: " + TextoImprimible(sSupervisor.left(10)) + " " + CRLF;
    s += CRLF + "CAJA: " + TextoImprimible(sCaja) + "   TURNO: " + TextoImprimible(sTurno);
    s += CRLF + "Correlativo: " + sCorrelativo;
    return TextoRecibo(s);
}
