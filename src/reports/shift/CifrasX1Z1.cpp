#include "reports/shift/CifrasX1Z1.h"

#include <cmath>

#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ImportesOperacion.h"
#include "core/NativoSqlite.h"
#include "reports/shift/PasadaOperacion.h"

namespace {

using namespace PasadaOperacion;

const QString kBruto = ImportesOperacion::Importe("o");
const QString kLineaVendida = QStringLiteral("o.cOperTipo in (1,2,3) AND o.cProdCode <> 0 AND o.cOperFlagAnula = 0");
const QString kTicket = QStringLiteral("o.cOperTipo in (1,2,3,4,5)");
// The boletas [0] and the facturas [1].
const QString kDocumentos[2] = {QStringLiteral("02"), QStringLiteral("01")};

double Primero(const Recordset& rs, const QString& campo) { return rs.Eof() ? 0.0 : NumeroCampo(rs[campo]); }

// The figures of ConsultaCifrasX1Z1, filter by filter, added up on the rows
// of the pass.
struct Acumulado {
    Suma items, ventas, voucher, voucherEfectivo, voucherLiquidacion, nulos, retiros, dolares, soles;
    Distintos tickets, vouchers, ticketsNulos;
    qint64 nRetiros = 0;
    Suma servicio[2], igv[2];  // facturas [0] and boletas [1], as SumasApendice
    Extremo primerTicket{false}, ultimoTicket{true};
    qint64 lineas[2] = {0, 0};
    Suma montos[2];
    Extremo rango[2][2] = {{Extremo(false), Extremo(true)}, {Extremo(false), Extremo(true)}};
    // What the Z1's closing summary counts, when asked for.
    ReporteX1Z1Filas::VentasContadas* contadas = nullptr;

    void Fila(const Consulta& q, bool bParcial, bool bZ, double r);
};

void Acumulado::Fila(const Consulta& q, bool bParcial, bool bZ, double r) {
    using namespace ImportesOperacion;
    const FilaOperacion fila(q);
    const QByteArrayView docTipo = fila.docTipo;
    const bool boleta = fila.boleta, factura = fila.factura, boletaOFactura = boleta || factura;
    const double tipo = fila.tipo;
    const bool ticket = tipo >= 1 && tipo <= 5 && tipo == std::floor(tipo);
    const bool noAnulada = fila.noAnulada;
    const bool sinAnular = Comparable(q.Columna(kCodigoAnula)) == 0;
    const double nProducto = fila.nProducto;
    const bool conProducto = fila.conProducto;
    const bool lineaVendida = fila.lineaVendida;
    const double nCantidad = fila.nCantidad;
    const double nPrecio = fila.nPrecio;
    const double nSoles = Numero(q.Columna(kSoles));
    const double bruto = fila.bruto;
    const bool enTurnoActual = fila.enTurno;

    if (!bParcial || enTurnoActual) {
        if (lineaVendida) {
            items.Agregar(nCantidad);
            ventas.Agregar(bruto);
        }
        if (noAnulada) {
            const QByteArrayView emisor = q.Columna(kEmisor).Bytes();
            if (tipo == 2 && sinAnular) voucher.Agregar(bruto);
            if (tipo == 1 && ConTexto(emisor)) voucherEfectivo.Agregar(nSoles);
            if (tipo == 2 && docTipo == "14") voucherLiquidacion.Agregar(nSoles + nPrecio);
            if (boletaOFactura) tickets.Agregar(q.Columna(kCodigo));
            if (!emisor.isEmpty() || tipo == 2) vouchers.Agregar(q.Columna(kCodigo));
        }
        if (q.Columna(kAnulacion).Entero() != 0) {
            nulos.Agregar(bruto);
            ticketsNulos.Agregar(q.Columna(kCodigo));
        }
        if (bZ && boletaOFactura) {
            if (ticket) {
                primerTicket.Agregar(q.Columna(kDocCodigo));
                ultimoTicket.Agregar(q.Columna(kDocCodigo));
            }
            if (lineaVendida) {
                const int i = boleta ? 0 : 1;
                ++lineas[i];
                montos[i].Agregar(bruto);
            }
        }
    }
    if ((!bParcial || enTurnoActual) && conProducto && boletaOFactura && noAnulada) {
        const int i = factura ? 0 : 1;
        const double nServicio = NumeroOCero(q.Columna(kServicio));
        servicio[i].Agregar(Servicio(bruto, nServicio, r));
        igv[i].Agregar(Igv(bruto, nServicio, r));
    }
    // Every shift of the period.
    if (tipo == 5 && noAnulada && sinAnular) {
        retiros.Agregar(bruto);
        ++nRetiros;
    }
    if (contadas)
        contadas->Fila(q.Columna(kCodigo), q.Columna(kClave), q.Columna(kProducto), conProducto && noAnulada, nCantidad,
                       tipo == 1 || tipo == 2 || tipo == 3, bruto);
    if (tipo == 1 && noAnulada && (boletaOFactura || docTipo == "14" || docTipo == "10")) {
        dolares.Agregar(Numero(q.Columna(kDolares)) - Numero(q.Columna(kVueltoDolares)));
        if (nProducto == 0) soles.Agregar(nSoles + nPrecio);
    }
    if (bZ && boletaOFactura && ticket)
        for (Extremo& e : rango[boleta ? 0 : 1]) e.Agregar(q.Columna(kDocCodigo));
}

void LeerPorPasada(sqlite3* db, const Clausula& periodo, bool bParcial, CifrasX1Z1& c, bool bZ,
                   ReporteX1Z1Filas::VentasContadas* contadas) {
    // The columns of the X and Z pass: its shift column tells the current
    // shift's rows.
    const Sentencia s = ConsultaPasadaXZ(periodo, ClausulaTurno(true));
    const double r = nIGV;
    Acumulado a;
    a.contadas = contadas;
    Consulta q(db, s.sql);
    if (!q.Valida()) FalloPasada(q.ErrorSql(), s.sql);
    for (const auto& [desde, hasta] : PartesPasadaXZ(periodo)) {
        q.Reiniciar();
        int n = 0;
        for (const QVariant& v : s.valores) q.Enlazar(++n, v);
        q.EnlazarEntero(++n, desde);
        q.EnlazarEntero(++n, hasta);
        while (q.Paso()) a.Fila(q, bParcial, bZ, r);
        if (q.Fallo()) FalloPasada(q.ErrorSql(), s.sql);
    }
    if (contadas) contadas->Terminar();
    c.nItems = a.items.Valor();
    c.nMontoVentas = a.ventas.Valor();
    c.nVoucher = a.voucher.Valor();
    c.nVoucherEfectivo = a.voucherEfectivo.Valor();
    c.nVoucherLiquidacion = a.voucherLiquidacion.Valor();
    c.nTickets = a.tickets.Cuenta();
    c.nVouchers = a.vouchers.Cuenta();
    c.nMontoNulos = a.nulos.Valor();
    c.nNulos = a.ticketsNulos.Cuenta();
    c.nMontoRetiros = a.retiros.Valor();
    c.nRetiros = a.nRetiros;
    c.nDolaresCaja = a.dolares.Valor();
    c.nSolesCaja = a.soles.Valor();
    for (int i = 0; i < 2; ++i) {
        c.apendice.servicio[i] = a.servicio[i].Valor();
        c.apendice.igv[i] = a.igv[i].Valor();
    }
    if (bZ) {
        c.primerTicket = a.primerTicket.Resultado();
        c.ultimoTicket = a.ultimoTicket.Resultado();
        for (int i = 0; i < 2; ++i) {
            c.nLineasDocumento[i] = a.lineas[i];
            c.nMontoDocumento[i] = a.montos[i].Valor();
            for (int j = 0; j < 2; ++j) c.rangoDocumento[i][j] = a.rango[i][j].Resultado();
        }
    }
}

void LeerPorConsulta(const Clausula& periodo, bool bParcial, CifrasX1Z1& c, bool bZ) {
    Recordset rs;
    ConsultaReporte(ConsultaCifrasX1Z1(periodo, bParcial, bZ), rs, cnnLocal);
    c.nItems = Primero(rs, "TotItem");
    c.nMontoVentas = Primero(rs, "TotMonto");
    c.nVoucher = Primero(rs, "Voucher");
    c.nVoucherEfectivo = Primero(rs, "VoucherEfectivo");
    c.nVoucherLiquidacion = Primero(rs, "VoucherLiquidacion");
    c.nTickets = qint64(Primero(rs, "Tickets"));
    c.nVouchers = qint64(Primero(rs, "Vouchers"));
    c.nMontoNulos = Primero(rs, "Nulos");
    c.nNulos = qint64(Primero(rs, "TicketsNulos"));
    c.nMontoRetiros = Primero(rs, "Retiros");
    c.nRetiros = qint64(Primero(rs, "NRetiros"));
    c.nDolaresCaja = Primero(rs, "DolaresCaja");
    c.nSolesCaja = Primero(rs, "SolesCaja");
    c.apendice = LeerSumasApendice(rs);
    if (bZ && !rs.Eof()) {
        c.primerTicket = rs["PrimerTicket"];
        c.ultimoTicket = rs["UltimoTicket"];
        for (int i = 0; i < 2; ++i) {
            c.nLineasDocumento[i] = qint64(Primero(rs, "Lineas" + kDocumentos[i]));
            c.nMontoDocumento[i] = Primero(rs, "Monto" + kDocumentos[i]);
            c.rangoDocumento[i][0] = rs["Desde" + kDocumentos[i]];
            c.rangoDocumento[i][1] = rs["Hasta" + kDocumentos[i]];
        }
    }
}

}  // namespace

Sentencia ConsultaCifrasX1Z1(const Clausula& periodo, bool bParcial, bool bZ) {
    const Clausula turno = ClausulaTurno(bParcial, "o.cTurnoCodi");
    ColumnasAgregadas q;
    // 01: lines sold.
    q.Agregar("TotItem", "SUM(o.nProdCant)", Condicion(kLineaVendida, {turno}));
    q.Agregar("TotMonto", "SUM(" + kBruto + ")", Condicion(kLineaVendida, {turno}));
    // 10: vouchers: card rows, less the card part of cash sales, plus card
    // liquidations; tickets and card documents; voids.
    q.Agregar("Voucher", "SUM(" + kBruto + ")",
              Condicion("o.cOperTipo = 2 AND o.cOperFlagAnula = 0 AND o.cOpercodeAnula = 0", {turno}));
    q.Agregar("VoucherEfectivo", "SUM(o.nMontosoles)",
              Condicion("o.cOperTipo = 1 AND TRIM(o.cEmisor) <> '' AND o.cOperFlagAnula = 0", {turno}));
    q.Agregar("VoucherLiquidacion", "SUM(o.nmontosoles + o.nprodprecunit)",
              Condicion("o.cOperTipo = 2 and o.cDocTipo = '14' AND o.cOperFlagAnula = 0", {turno}));
    q.Agregar("Tickets", "COUNT(DISTINCT o.cOpercode)",
              Condicion("(o.cdoctipo = '02' or o.cdoctipo = '01') AND o.cOperFlaganula = 0", {turno}));
    q.Agregar("Vouchers", "COUNT(DISTINCT o.cOpercode)",
              Condicion("(o.cemisor <> '' or o.cOperTipo = 2) AND o.cOperFlaganula = 0", {turno}));
    const Clausula anulacion = Condicion(ImportesOperacion::CondicionFilaAnulacion("o"), {turno});
    q.Agregar("Nulos", "SUM(" + kBruto + ")", anulacion);
    q.Agregar("TicketsNulos", "COUNT(DISTINCT o.cOperCode)", anulacion);
    // 10 and 11, every shift of the period: withdrawals and the sales' cash.
    const Clausula retiro = Condicion("o.cOperflaganula = 0 AND o.cOpercodeanula = 0 AND o.cOpertipo = 5");
    q.Agregar("Retiros", "SUM(" + kBruto + ")", retiro);
    q.Agregar("NRetiros", "COUNT(*)", retiro);
    q.Agregar("DolaresCaja", "SUM(o.nMontoDolares - o.nVueltoDolares)",
              Condicion("o.cOperTipo in (1) AND o.cDoctipo in ('01','02','14','10') AND o.cOperFlaganula = 0"));
    q.Agregar("SolesCaja", "SUM(o.nMontoSoles + o.nProdPrecUnit)",
              Condicion("(o.cOperTipo in (1)) AND o.cDoctipo in ('01','02','10','14') AND o.cProdCode = 0 AND "
                        "o.cOperFlaganula = 0"));
    if (bZ) {
        // The Z1 block: the ticket range and the lines of each document.
        const Clausula rango = Condicion(kTicket + " and o.cdoctipo IN ('01','02')", {turno});
        q.Agregar("PrimerTicket", "min(o.cdoccodigo)", rango);
        q.Agregar("UltimoTicket", "max(o.cdoccodigo)", rango);
        for (const QString& tipo : kDocumentos) {
            const Clausula documento{kLineaVendida + " AND o.cDocTipo = ?" + turno.sql,
                                     QVariantList{tipo} + turno.valores};
            q.Agregar("Lineas" + tipo, "COUNT(*)", documento);
            q.Agregar("Monto" + tipo, "SUM(" + kBruto + ")", documento);
            // The closing summary's range of the document, every shift.
            const Clausula todos{kTicket + " and o.cDocTipo = ?", {tipo}};
            q.Agregar("Desde" + tipo, "min(o.cDocCodigo)", todos);
            q.Agregar("Hasta" + tipo, "max(o.cDocCodigo)", todos);
        }
    }
    // The appendix covers the report's shift, as its other figures do.
    ColumnasApendice(q, turno);
    return q.Consulta("FROM Operacion o WHERE 1 = 1", {periodo});
}

void LeerCifrasX1Z1(const Clausula& periodo, bool bParcial, CifrasX1Z1& c, bool bZ, LecturaCifras lectura,
                    ReporteX1Z1Filas::VentasContadas* contadas) {
    c = CifrasX1Z1{};
    sqlite3* db = lectura != LecturaCifras::Consultas ? NativoSqlite::Manejador(cnnLocal.db()) : nullptr;
    if (db) LeerPorPasada(db, periodo, bParcial, c, bZ, contadas);
    else LeerPorConsulta(periodo, bParcial, c, bZ);
}
