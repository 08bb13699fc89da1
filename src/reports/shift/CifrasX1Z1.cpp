/*
 * Works out the X-1 and Z1 figures by reading the period's Operacion rows once, straight on the
 * SQLite handle of the local connection. LeerCifrasX1Z1 clears the result and gets the handle,
 * LeerPorPasada runs one prepared statement for each part of the period, and Fila adds each row to
 * every figure it belongs to. The totals gather in one Acumulado and are copied to the result only
 * after the last part was read, so a failed read leaves the result cleared.
 */
#include "reports/shift/CifrasX1Z1.h"

#include <cmath>

#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NativoSqlite.h"
#include "reports/shift/PasadaOperacion.h"

namespace {

using namespace PasadaOperacion;

// The figures, filter by filter, added up on the rows of the pass.
struct Acumulado {
    SumaCantidad items;
    Soles ventas, voucher, voucherEfectivo, voucherLiquidacion, nulos, retiros, soles;
    Dolares dolares;
    // These take operation codes, not rows: an operation of three lines brings its code three
    // times and counts as one ticket.
    Distintos tickets, vouchers, ticketsNulos;
    qint64 nRetiros = 0;
    SumasApendice apendice;
    // The flag tells which end is kept: false the first number, true the last. In the arrays
    // below, the first index is 0 for boletas and 1 for facturas, and the second index of rango is
    // 0 for the first number and 1 for the last.
    Extremo primerTicket{false}, ultimoTicket{true};
    qint64 lineas[2] = {0, 0};
    Soles montos[2];
    Extremo rango[2][2] = {{Extremo(false), Extremo(true)}, {Extremo(false), Extremo(true)}};
    // What the Z1's closing summary counts, when asked for.
    ReporteX1Z1Filas::VentasContadas* contadas = nullptr;

    void Fila(const Consulta& q, bool bParcial, bool bZ, const MotorVenta::Tasas& r);
};

// The tests are independent, not alternatives, so one row may feed several figures. Some figures
// keep to the report's shift and others take every shift: with bParcial in shift 2, a sale of
// shift 1 is left out of ventas, yet a withdrawal of shift 1 still enters retiros.
void Acumulado::Fila(const Consulta& q, bool bParcial, bool bZ, const MotorVenta::Tasas& r) {
    const FilaOperacion fila(q);
    const QByteArrayView docTipo = fila.docTipo;
    const bool boleta = fila.boleta, factura = fila.factura, boletaOFactura = boleta || factura;
    const double tipo = fila.tipo;
    const bool ticket = EsTicket(tipo);
    const bool noAnulada = fila.noAnulada;
    const bool sinAnular = Comparable(q.Columna(kCodigoAnula)) == 0;
    const double nProducto = fila.nProducto;
    const bool conProducto = fila.conProducto;
    const bool lineaVendida = fila.lineaVendida;
    const double nCantidad = fila.nCantidad;
    const Soles nSoles = SolesDe(q.Columna(kSoles));
    const Soles bruto = fila.importe;
    const bool enTurnoActual = fila.enTurno;

    if (!bParcial || enTurnoActual) {
        if (lineaVendida) {
            items.Agregar(nCantidad);
            ventas += bruto;
        }
        if (noAnulada) {
            const QByteArrayView emisor = q.Columna(kEmisor).Bytes();
            if (Es(tipo, TipoOperacion::Tarjeta) && sinAnular) voucher += bruto;
            if (Es(tipo, TipoOperacion::Efectivo) && ConTexto(emisor)) voucherEfectivo += nSoles;
            // Such a row may also have entered voucher above: the liquidations are a part shown
            // separately, not an amount to add to it.
            if (Es(tipo, TipoOperacion::Tarjeta) && EsTipo(docTipo, TipoDocumento::LiquidacionPagos))
                voucherLiquidacion += SolesMas(q.Columna(kSoles), q.Columna(kPrecio));
            if (boletaOFactura) tickets.Agregar(q.Columna(kCodigo));
            if (!emisor.isEmpty() || Es(tipo, TipoOperacion::Tarjeta)) vouchers.Agregar(q.Columna(kCodigo));
        }
        // Outside the noAnulada test on purpose of the figure: these are the void rows themselves,
        // whose amounts are negative, so a void of 12.50 adds -12.50.
        if (q.Columna(kAnulacion).Entero() != 0) {
            nulos += bruto;
            ticketsNulos.Agregar(q.Columna(kCodigo));
        }
        if (bZ && boletaOFactura) {
            // The ticket range needs a ticket type of operation, while the line counts below need
            // a sold line; neither test implies the other here.
            if (ticket) {
                primerTicket.Agregar(q.Columna(kDocCodigo));
                ultimoTicket.Agregar(q.Columna(kDocCodigo));
            }
            if (lineaVendida) {
                const int i = boleta ? 0 : 1;
                ++lineas[i];
                montos[i] += bruto;
            }
        }
    }
    if ((!bParcial || enTurnoActual) && conProducto && boletaOFactura && noAnulada)
        apendice.Agregar(factura, fila.Importes(r));
    // Every shift of the period.
    if (Es(tipo, TipoOperacion::Retiro) && noAnulada && sinAnular) {
        retiros += bruto;
        ++nRetiros;
    }
    // Gets each row whatever its shift or document; the flags passed along let the counter choose.
    if (contadas)
        contadas->Fila(q.Columna(kCodigo), q.Columna(kClave), q.Columna(kProducto), conProducto && noAnulada, nCantidad,
                       EsVenta(tipo), bruto);
    if (Es(tipo, TipoOperacion::Efectivo) && noAnulada &&
        (boletaOFactura || EsTipo(docTipo, TipoDocumento::LiquidacionPagos) ||
         EsTipo(docTipo, TipoDocumento::OrdenConsumo))) {
        // Dollars are net of the change given in dollars: 20.00 received with 5.00 returned adds
        // 15.00. They are added on each row that gets here, but soles only on rows whose product
        // is 0, so product lines add no soles to the cash.
        dolares += DolaresMenos(q.Columna(kDolares), q.Columna(kVueltoDolares));
        if (nProducto == 0) soles += SolesMas(q.Columna(kSoles), q.Columna(kPrecio));
    }
    // Not limited to the shift, unlike primerTicket and ultimoTicket: a partial report whose shift
    // starts at ticket 120 can still show a range from 101. Both ends receive each number and keep
    // their own.
    if (bZ && boletaOFactura && ticket)
        for (Extremo& e : rango[boleta ? 0 : 1]) e.Agregar(q.Columna(kDocCodigo));
}

void LeerPorPasada(sqlite3* db, const Clausula& periodo, bool bParcial, CifrasX1Z1& c, bool bZ,
                   ReporteX1Z1Filas::VentasContadas* contadas) {
    // The columns of the X and Z pass: its shift column tells the current
    // shift's rows.
    const Sentencia s = ConsultaPasadaXZ(periodo, ClausulaTurno(true));
    const MotorVenta::Tasas r = MotorVenta::TasasEstacion();
    // Declared outside the loop over the parts, so sums, extremes and distinct codes run on from
    // one part to the next.
    Acumulado a;
    a.contadas = contadas;
    Consulta q(db, s.sql);
    if (!q.Valida()) FalloPasada(q.ErrorSql(), s.sql);
    for (const auto& [desde, hasta] : PartesPasadaXZ(periodo)) {
        // The statement is prepared once and bound again for each part. Placeholders count from 1:
        // first the values of the query, then the part's two limits, an order that must match the
        // SQL text.
        q.Reiniciar();
        int n = 0;
        for (const QVariant& v : s.valores) q.Enlazar(++n, v);
        q.EnlazarEntero(++n, desde);
        q.EnlazarEntero(++n, hasta);
        while (q.Paso()) a.Fila(q, bParcial, bZ, r);
        // The row loop ends in the same way at the last row and on an error; without this check, a
        // broken read would pass as smaller totals.
        if (q.Fallo()) FalloPasada(q.ErrorSql(), s.sql);
    }
    if (contadas) contadas->Terminar();
    c.nItems = a.items.Valor();
    c.nMontoVentas = a.ventas;
    c.nVoucher = a.voucher;
    c.nVoucherEfectivo = a.voucherEfectivo;
    c.nVoucherLiquidacion = a.voucherLiquidacion;
    c.nTickets = a.tickets.Cuenta();
    c.nVouchers = a.vouchers.Cuenta();
    c.nMontoNulos = a.nulos;
    c.nNulos = a.ticketsNulos.Cuenta();
    c.nMontoRetiros = a.retiros;
    c.nRetiros = a.nRetiros;
    c.nDolaresCaja = a.dolares;
    c.nSolesCaja = a.soles;
    c.apendice = a.apendice;
    // Without bZ these fields keep the cleared values, Null and zero.
    if (bZ) {
        c.primerTicket = a.primerTicket.Resultado();
        c.ultimoTicket = a.ultimoTicket.Resultado();
        for (int i = 0; i < 2; ++i) {
            c.nLineasDocumento[i] = a.lineas[i];
            c.nMontoDocumento[i] = a.montos[i];
            for (int j = 0; j < 2; ++j) c.rangoDocumento[i][j] = a.rango[i][j].Resultado();
        }
    }
}

}  // namespace

void LeerCifrasX1Z1(const Clausula& periodo, bool bParcial, CifrasX1Z1& c, bool bZ,
                    ReporteX1Z1Filas::VentasContadas* contadas) {
    c = CifrasX1Z1{};
    sqlite3* db = NativoSqlite::Manejador(cnnLocal.db());
    if (!db) FalloPasada(QSqlError(), QStringLiteral("(sin conexión SQLite)"));
    LeerPorPasada(db, periodo, bParcial, c, bZ, contadas);
}
