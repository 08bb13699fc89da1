#pragma once
// Till 05's day for the tests that drive one: what the station and the
// central databases hold for it, the station's values in memory, and the
// advance-sale recordings as their tabs run them: an invoice (the head
// office writes it first), a payment on account in cash, a consumption note
// and a liquidation, on GASEOSA (product 101) at 5.00 for customer 12 of
// premises 1 ("PEREZ ANA", card 00000012); and the registers' sales and the
// void of a sale that day. Each recording tells what it told the cashier
// (Mostrar) and says whether it was stored.

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QStringList>

#include "ComoFormulario.h"
#include "Prueba.h"
#include "VentaFullPrueba.h"
#include "VentaRapidaPrueba.h"

#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/CorrelativosImpresion.h"
#include "core/Documento.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "documents/AnulacionDocumento.h"
#include "documents/ConsultaDocumentos.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "ui/Avisos.h"

namespace ventafutura {

// What the day needs at both ends: credit type '01'; customer 12 of
// premises 1 with card 00000012 and `puntos` points; the points rule (a
// point each 10 soles) in the customer database and the station's copy;
// the rate of 12/12/2026 (3.5); supervisor "super" (password "s1"); the
// main printer's port, a file of the work folder (principal.bin); GASEOSA
// (101) at 5.00 in warehouse 01. False when the customer database does not
// open.
inline bool PrepararDia(EstacionPrueba& e, int puntos) {
    EjecutarCentral(e, "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES ('01', 'COLEGIOS')");
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, "
               "nTickCant) VALUES (12, 1, 'PEREZ', 'ANA', 1, ?, 0)",
               {puntos});
    e.Ejecutar(cli, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (12, '00000012', 1, 1)");
    objDBAdmin.CerrarBD(cli);
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?",
               {QDir(e.carpetaTrabajo()).filePath("principal.bin")});
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.5)");
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
               {"super", ClaveGuardada("s1")});
    e.Ejecutar(cnnLocal, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cCodCatalogo) VALUES ('01', 101, 'GASEOSA', 'GASEOSA', 5, 1, 1, 'C101')");
    return true;
}

// The station's values in memory at `momento` (also set in a crash test's
// child): till 05 of warehouse 01, cashier, rates and points rule, both
// printers printing files (the alternate one to alterna.bin of the work
// folder) with no pause between blocks, a synchronisation that ends without
// waiting, and the shift the station holds.
inline void Valores(EstacionPrueba& e, const QDateTime& momento) {
    sCaja = "05";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.5;
    nPuntImpo = 10;
    nPuntCant = 1;
    sImpresora = "TICKETERA";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora1 = "MQ0001";
    e.reloj.ahora = momento;
    e.impresion.puertos["ALTERNA"] = QDir(e.carpetaTrabajo()).filePath("alterna.bin");
    Impresoras::UsarPausa([](int) {});
    Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
    sTurno = e.Valor(cnnLocal, "SELECT cCodiTurno FROM CONFIGURACION").toString();
}

// A tab's grid holding `cantidad` GASEOSA at 5.00.
inline void Gaseosas(ModeloGrillaVentaFutura& filas, int cantidad) {
    GrillaVentaFutura grilla{&filas};
    grilla.Reiniciar();
    const int f = filas.RecordCount() > 0 && grilla.Codigo(0).isEmpty() ? 0 : grilla.AgregarLinea();
    filas.FijarCelda(f, colCodigo, "000101");
    filas.FijarCelda(f, colDescripcion, "GASEOSA");
    filas.FijarCelda(f, colCantidad, QString::number(cantidad));
    filas.FijarCelda(f, colPrecio, "5.00");
    filas.FijarCelda(f, colSigno, "-");
    filas.FijarCelda(f, colPorcentaje, "0.00");
    filas.FijarCelda(f, colMarcaServicio, "NO");
    grilla.CalculaTotales();
}

// A boleta ("BADE") or, with a RUC, a factura ("FADE") of `cantidad`
// GASEOSA on credit type '01', issued `fecha`: stored, or pending.
inline bool Factura(const QDate& fecha, int cantidad = 2, const QString& sRuc = QString()) {
    ModeloGrillaVentaFutura filas;
    Gaseosas(filas, cantidad);
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = sRuc.isEmpty() ? 1 : 0;
    p.iMoneda = 0;
    p.txtTarjeta = "00000012";
    p.txtLocal = "1";
    p.txtNombres = "PEREZ ANA";
    p.txtRUC = sRuc;
    p.sTipoCredito = "01";
    p.dFechaEmision = fecha;
    p.gfax = &filas;
    GrabacionFacturaVentaFutura g(p);
    const Desenlace d = g.Grabar();
    Mostrar(d);
    return d.fin == Desenlace::Fin::Grabado || d.fin == Desenlace::Fin::Pendiente;
}

// The payments tab holding a payment in cash of `monto` soles, paid
// `fecha`, on the head office's invoice `doc` of customer 12, whose balance
// it shows as `saldo`.
inline PantallaPago PantallaPagoEnEfectivo(const Documento& doc, const QDate& fecha, const QString& monto,
                                           Soles saldo = Soles::Centimos(200000),
                                           Dolares saldoDolares = Dolares::Centimos(57143)) {
    PantallaPago p;
    p.sFormaPago = "01";
    p.sDscFormaPago = "Efectivo";
    p.dFechaPago = fecha;
    p.P_TipoDoc = doc.tipo;
    p.P_cSerieDoc = doc.sSerie;
    p.P_NroDoc = doc.NumeroTexto();
    p.P_cClienteCode = "12";
    p.P_IdLocal = "1";
    p.P_DscCliente = "PEREZ ANA";
    p.nSaldoSoles = saldo;
    p.nSaldoDolares = saldoDolares;
    p.cboMoneda1 = "SOLES";
    p.txtMontoSoles = monto;
    return p;
}
// That payment recorded; true when stored.
inline bool PagoEnEfectivo(const Documento& doc, const QDate& fecha, const QString& monto,
                           Soles saldo = Soles::Centimos(200000), Dolares saldoDolares = Dolares::Centimos(57143)) {
    GrabacionPagoAdelantado g(PantallaPagoEnEfectivo(doc, fecha, monto, saldo, saldoDolares));
    return g.Grabar();
}

// A consumption note of `cantidad` GASEOSA on the invoice of head-office
// key nCodVta, whose total is `total`; *nOperCode, when given, gets its
// local operation code.
inline bool NotaConsumo(qint64 nCodVta, Soles total, int cantidad, qint64* nOperCode = nullptr) {
    ModeloGrillaVentaFutura filas;
    Gaseosas(filas, cantidad);
    PantallaNotaConsumo p;
    p.gfax2 = &filas;
    p.NC_cCodVta = QString::number(nCodVta);
    p.NC_DscCliente = "PEREZ ANA";
    p.NC_cClienteCode = "12";
    p.NC_IdLocal = "1";
    p.NC_TotVta = total;
    p.txtNombres = "PEREZ ANA";
    GrabacionNotaConsumo g(p);
    const Desenlace d = g.Grabar();
    Mostrar(d);
    if (nOperCode) *nOperCode = g.nOperCode;
    return d.Grabado();
}

// The liquidation of the invoice of head-office key nCodVta against its
// notes (their local operation codes), nothing taken in cash.
inline bool Liquidacion(const Documento& factura, qint64 nCodVta, const QList<qint64>& notas) {
    PantallaLiquidacion p;
    p.sTipoDocTexto = factura.tipo == TipoDocumento::Factura ? "FADE" : "BADE";
    p.txtTXL = QString::number(nCodVta);
    p.facturas = {p.txtTXL};
    for (const qint64 n : notas) p.operaciones << QString::number(n);
    p.txtTotalPA = p.txtSolesLQ = p.txtDolaresLQ = "0.00";
    p.txtEfectivoSolesLQ = p.txtEfectivoDolaresLQ = "0.00";
    p.txtTarjeta = "12";
    p.txtLocal = "1";
    p.txtNombres = "PEREZ ANA";
    GrabacionLiquidacion g(p);
    const bool grabada = g.Grabar();
    Mostrar(g.desenlace);
    return grabada;
}

// ---- the registers' recordings and the void, on the same day --------------

// A quick cash or voucher sale of (product, quantity, price) lines (101
// GASEOSA, else PAN), paid exactly, with a RUC or not, as the register
// records it.
inline bool VentaRapidaDe(int tipo, const QString& ruc, const QList<std::tuple<int, int, double>>& lineas) {
    QList<LineaVentaRapida> l;
    for (const auto& [codigo, cantidad, precio] : lineas)
        l.append({codigo, codigo == 101 ? "GASEOSA" : "PAN", cantidad, precio});
    VentaRapida v = VentaRapidaEnMemoria(tipo, l);
    Pago pago;
    pago.nEfectivoSoles = v.iTotalVenta;
    GrabacionVentaRapida g(v, PantallaVentaRapida{ruc, "1", "", "", ""}, pago);
    return GrabarComoFormulario(g);
}

// The full register's grid f holding one product, sold at its price.
inline void UnProductoFull(FilasVentaFull& f, const QString& codigo, const QString& descripcion,
                           const QString& cantidad, const QString& precio) {
    f.Dimensionar(1);
    f.Fijar(0, FilasVentaFull::ColCodigo, codigo);
    f.Fijar(0, FilasVentaFull::ColDescripcion, descripcion);
    f.Fijar(0, FilasVentaFull::ColCantidad, cantidad);
    f.Fijar(0, FilasVentaFull::ColPrecio, precio);
    f.Fijar(0, FilasVentaFull::ColSigno, "-");
    f.Fijar(0, FilasVentaFull::ColPorcentaje, "0.00");
    f.Fijar(0, FilasVentaFull::ColServicio, "NO");
}

// A full-register cash sale of four GASEOSA on card 00000012 (premises 1).
inline bool VentaFullConTarjeta() {
    FilasVentaFull f;
    UnProductoFull(f, "000101", "GASEOSA", "4", "5.00");
    PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo);
    p.txtTarjeta = "12";
    p.txtLocal = "1";
    p.nIdClienteLocal = 1;
    GrabacionVentaFull g(p);
    return GrabarComoFormulario(g);
}

// The void of a stored quick sale, as the void screen runs it once
// authorised.
inline bool Anular(qint64 nCodigo) {
    DocumentoCargado c;
    if (ConsultaDocumentos::Cargar(PantallaDocumento::Anulacion, false, nCodigo, c) !=
        ConsultaDocumentos::Carga::Cargado)
        return false;
    Recordset rs;
    objDBAdmin.EjecutarConsulta(
        cnnLocal, Sentencia("SELECT cDocTipo, cDocSerie, cDocCodigo FROM Operacion WHERE cOperCode = ?", {nCodigo}),
        rs);
    DatosAnulacion d;
    d.nCodigo = nCodigo;
    d.tipo = c.tipo;
    d.dFechaOper = c.dFechaOper;
    d.aLineas = c.aLineas;
    d.sSerie = ValidaNulo(rs["cDocSerie"]);
    d.sNumero = ValidaNulo(rs["cDocCodigo"]);
    DocumentoAnular doc;
    doc.nCodigo = nCodigo;
    doc.tipo = c.tipo;
    doc.tipoDoc = TipoDocumentoDe(rs["cDocTipo"]);
    doc.cDocSerie = d.sSerie;
    doc.cDocCodigo = d.sNumero;
    doc.aLineas = c.aLineas;
    if (!ArmarTicketAnulacion(d, doc.ticket)) return false;
    AnulacionDocumento a(doc);
    a.Autorizar = [](QString& s) {
        s = "super";
        return true;
    };
    return AnularComoFormulario(a);
}

}  // namespace ventafutura
