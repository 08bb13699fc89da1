// One till of the load day (bench_cajas and the suite's sync_test_cajas): a
// station of its own folder, local database and till code against the
// shared head office and customer database, driving the recording classes
// the registers and the advance-sale workspace use, without windows.
//
//   estacion_carga CARPETA CAJA SEMILLA PASOS CENTRAL CLIENTES FACTURAS PAGOS
//                  TARJETAS PAUSA [reenvios] [congelar] [resincronizar] [compas]
//
// The day is a seeded script of PASOS steps: payments on account on the
// head office's FACTURAS shared invoices (PAGOS steps in a hundred; several
// tills pay the same ones); of the other steps, quick sales in cash (35 %)
// and with a loyalty card (25 %), full-register sales with a card (10 %),
// the void of the till's newest open sale (5 %), advance-sale invoices of
// the till (5 %), consumption notes against its newest open invoice (8 %),
// the liquidation of an invoice with its notes (5 %) and synchronisations
// (7 %; till 001's are the full copy of the masters, while the others
// upload; with "reenvios", 2 of those 7 are the supervisor's re-send of
// today, which also runs once during each outage the till meets); half-way
// and at the end, the closing (Z1 detail, the Z1 with its
// closing summary, the Z, open operations closed, the closed shift
// uploaded). The cards are drawn from the
// customer database's TARJETAS cards. A cashier is no machine: before each
// step the till waits a random pause of PAUSA ms on average (exponential;
// 0: flat out); with "compas", the pauses are scaled so that they come to
// PASOS x PAUSA in all, each step begun at its moment counted from the
// day's start (the number in "../empezar"), so that every till of the day
// is ready for its last closing at the same moment. Each step done is
// appended to "pasos" in the
// folder, so a station killed and started again goes on with the next one
// (the step cut off is done again or not at all: the books are compared
// from what was stored, not from the script). A started station first
// finishes what a kill left pending, as the program's start-up does; a
// document it could not finish then (the head office away) is finished by
// the next synchronisation or closing that reaches the head office, as the
// program's are: no step opens the Venta Futura screen for it.
//
// Before the last closing the station writes "lista" and waits for
// "../cerrar", so that the closings of every till run at the same moment;
// after it, it writes the moment it ended (CLOCK_MONOTONIC, ms) to
// "cerrada" and waits for "../salir", so that tills done early do not end
// their processes while others still close. With "resincronizar", a till
// that still owes the head office anything then synchronises once more, as
// its next synchronisation would. With "congelar", the till freezes inside a
// head-office write before its last closing: its transaction begun (on an
// embedded head office, the file's write lock taken) and a statement run, it
// writes "congelada" and stops itself (SIGSTOP) until the parent lets it go
// on (SIGCONT); then it undoes that write and closes as the others did. It
// freezes once every till is ready to close ("../congelar"), and the others
// are released to close while it is frozen.
// Every message the cashier would have seen is appended to "mensajes" (and
// at each start, how many it held, to "arranques"; at each closing's end,
// where its messages began and ended there, to "mensajes-cierre", and where
// among them its Z1 and Z papers came out, to "papeles");
// each timed step's kind and time (ms) to "tiempos"; each document a step
// printed, its number as printed and its amount and customer as the till
// commanded them, to "impresos" (Carga::Impreso); at the end "fin" holds the
// head-office transactions run again.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "ComoFormulario.h"
#include "DiaCajas.h"
#include "EstacionMedicion.h"
#include "ProcesoNuevo.h"
#include "VentaFullPrueba.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "app/frmPrincipal.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/ProcedimientosCentral.h"
#include "documents/AnulacionDocumento.h"
#include "loyalty/ServicioPuntos.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "sync/Sincronizacion.h"
#include "sync/SincronizarFecha.h"
#include "sync/frmUpdt.h"
#include "till/AperturaCaja.h"
#include "till/CierreCaja.h"
#include "ui/Avisos.h"
#include "ui/EntornoQt.h"

namespace {

QString g_carpeta;
// The lines "mensajes" holds now (counted as they are written).
int g_lineasMensajes = 0;

void Anexar(const QString& archivo, const QString& linea) {
    QFile f(QDir(g_carpeta).filePath(archivo));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        f.write((linea + "\n").toUtf8());
        f.flush();
        if (archivo == QLatin1String("mensajes")) g_lineasMensajes += int(linea.count('\n')) + 1;
    }
}

// Every message goes to the file "mensajes", one per line; questions are
// answered yes, an input box with `entrada` (once; then it is cancelled).
class MensajesArchivo : public InterfazMensajes {
public:
    QString entrada;
    Respuesta Mensaje(const QString& texto, Icono, Botones botones, const QString&, int) override {
        QString t = texto;
        Anexar("mensajes", t.replace('\n', ' ').replace('\r', ' '));
        return botones == Botones::SiNo ? Respuesta::Si : Respuesta::Aceptar;
    }
    QString Entrada(const QString&, const QString&, const QString&, bool* a) override {
        if (a) *a = !entrada.isEmpty();
        return std::exchange(entrada, QString());
    }
};
MensajesArchivo* g_mensajes = nullptr;

// Both printers print files of the station folder (print files, .prn: the
// station prints into no other file of its folder); what a step prints is
// also kept, for the book of what the cashier was handed.
// A closing's Z1 and Z papers are noted with their moment: how many lines
// "mensajes" held when each came out ("12 Z1"), written to "papeles" once
// the closing is over.
class ImpresorasDelDia : public Medicion::ImpresorasArchivo {
public:
    QByteArray impreso;
    QStringList papelesCierre;
    QString PuertoImpresora(const QString& impresora) override {
        return QDir(carpeta).filePath(impresora.toLower() + ".prn");
    }
    bool EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString* error) override {
        const bool ok = ImpresorasArchivo::EnviarAPuerto(puerto, datos, error);
        if (ok) impreso += datos;
        if (ok && datos.contains("Rep. Z1: ")) papelesCierre << QString::number(g_lineasMensajes) + " Z1";
        else if (ok && datos.contains("Rep. Z: ")) papelesCierre << QString::number(g_lineasMensajes) + " Z";
        return ok;
    }
};
ImpresorasDelDia g_impresoras;

// The step's document in the book: the number its ticket printed (none when
// it printed no ticket, or more than one), with the amount and the customer
// the till commanded.
void Anotar(const QString& tipo, double importe, const QString& cliente) {
    static const QRegularExpression numero("TK NRO: ([^ -]+)-([0-9]+)");
    Carga::Impreso i;
    i.tipo = tipo;
    i.importe = importe;
    i.cliente = cliente;
    auto hallados = numero.globalMatch(QString::fromLatin1(g_impresoras.impreso));
    int n = 0;
    while (hallados.hasNext()) {
        const auto m = hallados.next();
        i.serie = m.captured(1);
        i.numero = m.captured(2).toLongLong();
        ++n;
    }
    if (n != 1) i.serie = QString("%1 números impresos").arg(n);
    Anexar(Carga::kLibro, i.Linea());
}

double Centimos(double v) { return std::round(v * 100) / 100; }

// How long this process's threads have run on a core, and how long its
// main thread, the one that closes, has waited, ready to run, for one (ms;
// the scheduler's own figures). Read with one call and one small file: the
// reading sits inside the timed closing.
struct Planificado {
    double cpu = 0, espera = 0;
};
Planificado PlanificadoProceso() {
    Planificado p;
    timespec t{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0) p.cpu = double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    QFile f("/proc/thread-self/schedstat");
    if (f.open(QIODevice::ReadOnly)) p.espera = f.readAll().trimmed().split(' ').value(1).toDouble() / 1e6;
    return p;
}

bool Ejecutar(const Sentencia& s) {
    if (objDBAdmin.EjecutarSentencia(cnnLocal, s)) return true;
    std::fprintf(stderr, "preparación: %s\n", qPrintable(objDBAdmin.UltimoError()));
    return false;
}

using Carga::kProductos;

// A new station's rows: settings, header, the points rule (one point per
// 5.00), its own boleta series, products, its copy of the card customers.
bool Poblar(const QString& sCajaEstacion, int tarjetas) {
    TransaccionLocal t;
    bool ok = t.Abierta() &&
              Ejecutar(Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?, "
                                 "cCodiTurno = '01', cOperId = 0, cOperIdP = 0",
                                 {QDir(g_carpeta).filePath("principal.prn")})) &&
              Ejecutar("INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')") &&
              Ejecutar("UPDATE Regla_Punto SET nPuntImpo = 5, nPuntCant = 1") &&
              Ejecutar(Sentencia("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, "
                                 "cUserDesc, dUltAct, observacion) VALUES ('02', 0, 0, ?, '', '2026-12-01', '')",
                                 {"B" + sCajaEstacion}));
    for (int p = 1; ok && p <= kProductos; ++p)
        ok =
            Ejecutar(Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                               "nActivo, cFlagServicio) VALUES ('01', ?, ?, ?, 1, 1, 0)",
                               {10 + p, QString("PRODUCTO %1").arg(p), 1.5 * p}));
    for (int c = 1; ok && c <= tarjetas; ++c)
        ok =
            Ejecutar(Sentencia("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, "
                               "cSincroFlag) VALUES (?, 1, 'CLIENTE', ?, 0, 1)",
                               {c, QString::number(c)}));
    return ok && t.Confirmar();
}

int g_tarjetas = 1;

// A customer of the pool, drawn for the step.
int Cliente(QRandomGenerator& azar) { return 1 + int(azar.bounded(quint32(g_tarjetas))); }

// The supervisor at hand grants every authorisation the day asks.
bool Supervisor(QString& s) {
    s = "SUPERVISOR";
    return true;
}

bool VentaRapidaDelDia(QRandomGenerator& azar, bool conTarjeta) {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = VentaCash;
    const int lineas = 1 + azar.bounded(4);
    for (int i = 0; i < lineas; ++i) {
        const int p = 1 + azar.bounded(kProductos);
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = 10 + p;
        d.sProdDesc = QString("PRODUCTO %1").arg(p);
        d.nCantidad = 1 + azar.bounded(3);
        d.nPrecio = Soles::DeDecimal(1.5 * p);
        d.servicio = Servicio::No;
        v.aDetalle << d;
    }
    v.TotalVenta();
    Soles total;
    for (const DetalleVenta& d : std::as_const(v.aDetalle)) total += d.Importe();
    Pago pago;
    const int cliente = Cliente(azar);
    // The last line's quantity is typed in the quantity box.
    PantallaVentaRapida pantalla{"",
                                 QString::number(v.aDetalle.last().nCantidad),
                                 conTarjeta ? Carga::Tarjeta(cliente) : QString(),
                                 conTarjeta ? "1" : "",
                                 "",
                                 conTarjeta ? 1 : -1,
                                 conTarjeta ? "CLIENTE " + QString::number(cliente) : QString()};
    GrabacionVentaRapida g(v, pantalla, pago);
    if (!GrabarComoFormulario(g)) return false;
    Anotar("venta", total.Decimal(), conTarjeta ? QString::number(cliente) : "0");
    return true;
}

// A full-register sale of one to six lines with a loyalty card, paid in cash
// with its exact total.
bool VentaFullDelDia(QRandomGenerator& azar) {
    FilasVentaFull f;
    PantallaVentaFull p;
    // Lines of one unit at 2.50, 5.00, ... (Medicion::LlenarVentaFull).
    const int lineas = 1 + azar.bounded(kProductos);
    Medicion::LlenarVentaFull(lineas, f, p);
    const int cliente = Cliente(azar);
    p.txtTarjeta = Carga::Tarjeta(cliente);
    p.txtLocal = "1";
    p.nIdClienteLocal = 1;
    p.txtNombres = "CLIENTE " + QString::number(cliente);
    GrabacionVentaFull g(p);
    g.PedirAutorizacion = [] { return true; };
    if (!GrabarComoFormulario(g)) return false;
    Anotar("full", 2.5 * lineas * (lineas + 1) / 2, QString::number(cliente));
    return true;
}

// The void screen on the till's newest open sale, as the cashier loads it
// and the supervisor authorises it. False when there is none to void.
bool AnulacionDelDia() {
    DocumentoHallado h;
    if (!ConsultaDocumentos::UltimaVenta(PantallaDocumento::Anulacion, h)) return false;
    DocumentoCargado c;
    if (ConsultaDocumentos::Cargar(PantallaDocumento::Anulacion, false, h.cOperCode, c) !=
        ConsultaDocumentos::Carga::Cargado)
        return false;
    DatosAnulacion d;
    d.nCodigo = h.cOperCode;
    d.tipo = c.tipo;
    d.dFechaOper = c.dFechaOper;
    d.aLineas = c.aLineas;
    d.sSerie = h.cDocSerie;
    d.sNumero = h.cDocCodigo;
    DocumentoAnular doc;
    doc.nCodigo = h.cOperCode;
    doc.tipo = c.tipo;
    doc.tipoDoc = h.tipoDoc;
    doc.cDocSerie = h.cDocSerie;
    doc.cDocCodigo = h.cDocCodigo;
    doc.aLineas = c.aLineas;
    if (!ArmarTicketAnulacion(d, doc.ticket)) return false;
    AnulacionDocumento a(doc);
    a.Autorizar = Supervisor;
    a.ConfirmarLiquidacion = [] { return true; };
    if (!AnularComoFormulario(a)) return false;
    // The document the cashier loaded and voided.
    Carga::Impreso i;
    i.tipo = "anulacion";
    i.serie = h.cDocSerie;
    i.numero = h.cDocCodigo.toLongLong();
    Anexar(Carga::kLibro, i.Linea());
    return true;
}

// Product lines of an advance-sale grid, with its totals; the amount they
// come to.
double LineasVentaFutura(QRandomGenerator& azar, GrillaVentaFutura& grilla, ModeloGrillaVentaFutura& filas, int lineas,
                         int cantidadMaxima) {
    double total = 0;
    for (int i = 0; i < lineas; ++i) {
        const int p = 1 + azar.bounded(kProductos);
        const int cantidad = 1 + azar.bounded(cantidadMaxima);
        total += cantidad * 1.5 * p;
        int f = filas.RecordCount() - 1;
        if (f < 0 || !grilla.Codigo(f).isEmpty()) f = grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(10 + p, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, QString("PRODUCTO %1").arg(p));
        filas.FijarCelda(f, colCantidad, QString::number(cantidad));
        filas.FijarCelda(f, colPrecio, QString::number(1.5 * p, 'f', 2));
        filas.FijarCelda(f, colSigno, "-");
        filas.FijarCelda(f, colPorcentaje, "0.00");
        filas.FijarCelda(f, colMarcaServicio, "NO");
        grilla.CalculaTotales();
    }
    return Centimos(total);
}

// An advance-sale factura of the till for a card customer, in soles.
bool FacturaDelDia(QRandomGenerator& azar) {
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla{&filas};
    const double total = LineasVentaFutura(azar, grilla, filas, 1 + azar.bounded(3), 20);
    const int cliente = Cliente(azar);
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = 0;
    p.iMoneda = 0;
    p.txtTarjeta = Carga::Tarjeta(cliente);
    p.txtLocal = "1";
    p.txtNombres = "CLIENTE " + QString::number(cliente);
    p.txtRUC = "20123456786";
    p.sTipoCredito = "01";
    p.dFechaEmision = Ahora().date();
    p.gfax = &filas;
    GrabacionFacturaVentaFutura g(p);
    g.Autorizar = Supervisor;
    const Desenlace d = g.Grabar();
    Mostrar(d);
    if (d.fin != Desenlace::Fin::Grabado && d.fin != Desenlace::Fin::Pendiente) return false;
    // The head office knows the invoice's customer by the card typed.
    Anotar("factura", total, QString::number(cliente));
    return true;
}

// The till's newest advance-sale invoice the head office holds open (not
// liquidated, not voided); false when there is none.
bool FacturaAbierta(Conexion& central, Recordset& rs) {
    return objDBAdmin.EjecutarConsulta(
               central,
               Sentencia("SELECT cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, TotVta "
                         "FROM Venta01 WHERE cCodCaja = ? AND COALESCE(bLiquidado, 0) = 0 AND FechaAnulacion IS NULL "
                         "ORDER BY cCodVta DESC",
                         {sCaja}),
               rs) &&
           !rs.Eof();
}

// A consumption note of one or two lines against the till's newest open
// invoice.
bool NotaDelDia(QRandomGenerator& azar) {
    Conexion* central = CentralMantenida(true);
    Recordset rs;
    if (!central || !FacturaAbierta(*central, rs)) return false;
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla{&filas};
    grilla.Reiniciar();
    const double total = LineasVentaFutura(azar, grilla, filas, 1 + azar.bounded(2), 3);
    PantallaNotaConsumo p;
    p.gfax2 = &filas;
    p.NC_cCodVta = ValidaNulo(rs["cCodVta"]).trimmed();
    p.NC_DscCliente = ValidaNulo(rs["DscCliente"]);
    p.NC_cClienteCode = ValidaNulo(rs["cClienteCode"]);
    p.NC_IdLocal = ValidaNulo(rs["IdLocal"]);
    p.NC_TotVta = Soles::DeDecimal(rs["TotVta"].toDouble());
    p.txtNombres = p.NC_DscCliente;
    GrabacionNotaConsumo g(p);
    g.Autorizar = Supervisor;
    const Desenlace d = g.Grabar();
    Mostrar(d);
    if (!d.Grabado()) return false;
    Anotar("nota", total, p.NC_cClienteCode.trimmed());
    return true;
}

// The liquidation tab on the invoice of the till's oldest open consumption
// note: the invoice listed with what was paid on it, its open operations
// listed, the balance taken in cash when the customer owes it.
bool LiquidacionDelDia() {
    Recordset nota;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT cOperCodeRela FROM OperacionParalela WHERE cOperTipo = 21 AND "
                                     "cEstado = '1' ORDER BY cOperCode",
                                     nota, false) ||
        nota.Eof())
        return false;
    const qint64 codigo = nota[0].toLongLong();
    Conexion* central = CentralMantenida(true);
    if (!central) return false;
    Recordset v;
    double pagado = 0;
    if (!objDBAdmin.EjecutarConsulta(*central,
                                     Sentencia("SELECT TipoDoc, cSerieDoc, NroDoc, cClienteCode, DscCliente, TotVta "
                                               "FROM Venta01 WHERE cCodVta = ? AND COALESCE(bLiquidado, 0) = 0",
                                               {codigo}),
                                     v) ||
        v.Eof() || !ProcedimientosCentral::PagadoDocumento(*central, codigo, pagado))
        return false;
    Recordset ops;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT cOperCode, nMontoSoles FROM OperacionParalela WHERE "
                                               "cOperCodeRela = ? AND cEstado = '1' ORDER BY cOperCode",
                                               {codigo}),
                                     ops))
        return false;
    PantallaLiquidacion p;
    QStringList montos;
    for (; !ops.Eof(); ops.MoveNext()) {
        p.operaciones << ops[0].toString();
        montos << QString::number(ops[1].toDouble(), 'f', 2);
    }
    const TotalesLiquidacion t = CalcularTotalesLiquidacion({QString::number(pagado, 'f', 2)}, montos,
                                                            Dinero::TipoCambio::DeDecimal(nTipoCambio));
    p.sTipoDocTexto = EsTipo(v["TipoDoc"], TipoDocumento::Factura) ? "FADE" : "BADE";
    p.txtTXL = QString::number(codigo);
    p.facturas = {p.txtTXL};
    p.sDocFactura = ValidaNulo(v["cSerieDoc"]) + "-" + ValidaNulo(v["NroDoc"]);
    p.txtTotalPA = t.sTotalPA;
    p.txtSolesLQ = t.sSoles;
    p.txtDolaresLQ = t.sDolares;
    p.txtEfectivoSolesLQ = QString::number(std::max(0.0, t.sSoles.toDouble()), 'f', 2);
    p.txtEfectivoDolaresLQ = "0.00";
    p.txtTarjeta = Carga::Tarjeta(ValidaNulo(v["cClienteCode"]).toInt());
    p.txtLocal = "1";
    p.txtNombres = ValidaNulo(v["DscCliente"]);
    if (!ValidarLiquidacion(p).isEmpty()) return false;
    GrabacionLiquidacion g(p);
    if (!g.Grabar()) return false;
    Anotar("liquidacion", -1, ValidaNulo(v["cClienteCode"]).trimmed());
    return true;
}

// A payment in cash on one of the shared invoices: the balance read at the
// head office as the payments tab shows it, an amount up to it. False when
// the invoice was paid up (the cashier picks another: nothing recorded).
bool PagoDelDia(QRandomGenerator& azar, int facturas) {
    const int n = 1 + azar.bounded(facturas);
    const QString nro = QString("%1").arg(n, 6, 10, QChar('0'));
    Conexion* central = CentralMantenida(true);
    if (!central) return true;
    bool vigente = false;
    double saldo = 0, saldoUSD = 0;
    if (!ProcedimientosCentral::SaldoDocumento(*central, TipoDocumento::Factura, "900", n, &vigente, &saldo, &saldoUSD))
        return true;
    if (!vigente || saldo < 0.01) return false;
    const double monto = std::min(saldo, 5.0 + azar.bounded(60));
    PantallaPago p;
    p.sFormaPago = "01";
    p.sDscFormaPago = "Efectivo";
    p.dFechaPago = Ahora().date();
    p.P_TipoDoc = TipoDocumento::Factura;
    p.P_cSerieDoc = "900";
    p.P_NroDoc = nro;
    p.P_cClienteCode = "123";
    p.P_IdLocal = "1";
    p.P_DscCliente = "COLEGIO SAN JOSE";
    p.nSaldoSoles = Soles::DeDecimal(saldo);
    p.nSaldoDolares = Dolares::DeDecimal(saldoUSD);
    p.cboMoneda1 = "SOLES";
    p.txtMontoSoles = QString::number(monto, 'f', 2);
    GrabacionPagoAdelantado g(p);
    if (g.Grabar() && g.resultado() == GrabacionCentralLocal::Resultado::Grabado)
        Anotar("pago", Centimos(monto), p.P_cClienteCode);
    return true;
}

// The closing, as "Reporte Z" runs it from its stored state (a station
// killed part-way resumes it): the Z1 detail (delivered when the head office
// answers), the Z1 with its closing summary, the Z, then, the drawer
// counted by no one here, the open operations closed and the closed shift
// uploaded. The time (ms) up to the count goes to *reportes, the rest to
// *resto.
bool Cierre(frmPrincipal& w, double* reportes, double* resto) {
    QElapsedTimer reloj;
    reloj.start();
    *reportes = 0;
    // The day's exchange rate, which the reports ask for.
    const QDate hoy = Ahora().date();
    Ejecutar(
        Sentencia("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) SELECT ?, 3.5 WHERE NOT EXISTS "
                  "(SELECT 1 FROM Tipo_Cambio WHERE date(dTipoCambFech) = ?)",
                  {hoy, hoy}));
    const bool ok = ContinuarCierre(w, [&] {
        *reportes = reloj.nsecsElapsed() / 1e6;
        reloj.restart();
        return Ejecutar(Sentencia("UPDATE CONFIGURACION SET iCierreCaja = 5"));
    });
    *resto = reloj.nsecsElapsed() / 1e6;
    return ok;
}

// The supervisor re-sends today from the main window's "SFecha" (as
// "admin"); what it told, and how many messages that took, go to
// "reenvios" (Carga::kReenvios).
void ReenvioDelDia(frmPrincipal& w) {
    const QString usuario = sUsuario, perfil = sPerfilUsuario;
    sUsuario = "admin";
    sPerfilUsuario = "1";
    g_mensajes->entrada = Ahora().toString("dd/MM/yyyy");
    const QString archivo = QDir(g_carpeta).filePath("mensajes");
    const int antes = Carga::Lineas(archivo);
    w.SincronizarFecha();
    const QStringList dichos = Carga::LeerLineas(archivo).mid(antes);
    Anexar(Carga::kReenvios, QString::number(dichos.size()) + "|" + dichos.join(" | "));
    sUsuario = usuario;
    sPerfilUsuario = perfil;
}

// A till frozen inside a head-office write (a hung machine): its
// transaction begun and a write made, it stops until it is let go on, then
// undoes what it began.
void CongelarEnEscritura() {
    Conexion* central = CentralMantenida(true);
    if (!central || !central->IniciarTransaccion()) return;
    objDBAdmin.EjecutarSentencia(*central, Sentencia("UPDATE parametro SET nmonto1 = nmonto1 WHERE cCodParam = 'IGV'"),
                                 true);
    Anexar("congelada", QString::number(Medicion::RelojMonotono(), 'f', 3));
    ::raise(SIGSTOP);
    central->DeshacerTransaccion();
}

// The closed shifts uploaded; with bMaestros, first the full copy of the
// masters (every article, customer and card, as on a new station).
void Sincronizar(bool bMaestros) {
    if (bMaestros) Ejecutar("UPDATE Sincronizacion SET dFechSincro = NULL");
    bSincronizarMaestros = bMaestros;
    SincronizarDatos(false);
    bSincronizarMaestros = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes (window sizes, runtime folder) say
    // nothing of the day.
    static const QtMessageHandler previo = qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext& contexto,
                                                                     const QString& texto) {
        if (!texto.contains(QLatin1String("propagateSizeHints")) && !texto.contains(QLatin1String("XDG_RUNTIME_DIR")))
            previo(tipo, contexto, texto);
    });
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QStringList opciones = a.mid(11);
    const QStringList conocidas{"reenvios", "congelar", "resincronizar", "compas"};
    if (a.size() < 11 ||
        std::any_of(opciones.begin(), opciones.end(), [&](const QString& o) { return !conocidas.contains(o); })) {
        std::fprintf(stderr,
                     "uso: estacion_carga CARPETA CAJA SEMILLA PASOS CENTRAL CLIENTES FACTURAS PAGOS "
                     "TARJETAS PAUSA [reenvios] [congelar] [resincronizar] [compas]\n");
        return 2;
    }
    const bool conReenvios = opciones.contains("reenvios");
    const bool congelar = opciones.contains("congelar");
    const bool resincronizar = opciones.contains("resincronizar");
    const int pagos = qBound(0, a[8].toInt(), 90);
    g_tarjetas = std::max(1, a[9].toInt());
    const double pausaMedia = std::max(0.0, a[10].toDouble());
    const bool alCompas = opciones.contains("compas") && pausaMedia > 0;
    g_carpeta = QDir(a[1]).absolutePath();
    const QString caja = a[2];
    const quint32 semilla = a[3].toUInt();
    const int pasos = a[4].toInt();
    const int facturas = a[7].toInt();
    QDir().mkpath(QDir(g_carpeta).filePath("trabajo"));
    // Where this run's messages begin: each run of the station tells an
    // outage anew (Carga::ContarAvisosCaidas).
    g_lineasMensajes = Carga::Lineas(QDir(g_carpeta).filePath("mensajes"));
    Anexar(Carga::kArranques, QString::number(g_lineasMensajes));
    qputenv("VELQAPOS_HOME", g_carpeta.toLocal8Bit());
    qputenv("VELQAPOS_TEMP", QDir(g_carpeta).filePath("trabajo").toLocal8Bit());
    MensajesArchivo mensajes;
    g_mensajes = &mensajes;
    g_impresoras.carpeta = g_carpeta;
    Entorno::UsarMensajes(&mensajes);
    Entorno::UsarImpresion(&g_impresoras);
    // The harness's own recorders stand for the windows EntornoQt installs;
    // the drawing is held to one thread as the program holds it.
    EntornoQt::DibujoEnUnHilo();
    Impresoras::UsarPausa([](int) {});
    // The synchronisation and the closing finish the documents left pending,
    // as the program sets them.
    Sincronizacion::UsarDocumentosPendientes(
        [](const Sincronizacion::LineaDocumento& linea) { return CompletarPendientesVentaFutura(linea); });
    // The synchronisation window's lines are what the cashier reads of it
    // (written at once: the harness's own files are no part of the run).
    Sincronizacion::UsarAlTerminar([](frmUpdt& w, bool) {
        QStringList lineas;
        for (int i = 0; i < w.lstLog->count(); ++i) lineas << Carga::kLineaVentana + w.lstLog->item(i)->text();
        if (!lineas.isEmpty()) Anexar("mensajes", lineas.join('\n'));
    });

    const QString base = QDir(g_carpeta).filePath("VelqaPos.db");
    QString error;
    if (!QFileInfo::exists(base)) {
        // Made under another name and moved into place once whole, so a
        // station killed while it is made starts it again.
        const QString temporal = base + ".nueva";
        QFile::remove(temporal);
        if (!Esquema::CrearBaseSQLite(temporal, Esquema::kLocal, &error) ||
            !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(temporal)) || !Poblar(caja, g_tarjetas)) {
            std::fprintf(stderr, "preparación: %s\n", qPrintable(error));
            return 3;
        }
        objDBAdmin.CerrarBD(cnnLocal);
        if (!QFile::rename(temporal, base)) return 3;
    }
    if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "no abre la base local: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 3;
    }
    sCaja = caja;
    sTurno = "01";
    sAlmacen = "01";
    sUsuario = "cajero" + caja;
    nTipoCambio = 3.5;
    nIGV = 0.18;
    sPorcServ = "0";
    sImpresora = "PRINCIPAL";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    sConnectStringLogistica = a[5];
    sConnectStringCliente = a[6];

    // What a kill left: pending advance-sale documents, points owed.
    CompletarPendientesVentaFutura();
    EntregarPuntosPendientes();

    // Steps already done.
    int hechos = 0;
    {
        QFile f(QDir(g_carpeta).filePath("pasos"));
        if (f.open(QIODevice::ReadOnly)) hechos = f.readAll().count('\n');
    }
    frmPrincipal w;
    // The kept connections opened, as the station's start-up leaves them.
    CentralMantenida(false);
    ConectarBDCliente(false);
    // The day begins once every till has started: a till's start-up is not
    // a cashier's step, and 32 of them at once are no venue's morning. A
    // till started again after a kill goes on at once.
    Anexar("iniciada", "1");
    // The day's start, as the parent wrote it (CLOCK_MONOTONIC, ms).
    double inicioDia = 0;
    for (;;) {
        QFile f(QDir(g_carpeta).filePath("../empezar"));
        if (f.open(QIODevice::ReadOnly) && (inicioDia = f.readAll().toDouble()) > 0) break;
        QThread::msleep(5);
    }
    // The script: each step's own seed, its kind and pause drawn from it.
    QRandomGenerator azar(semilla);
    std::vector<quint32> semillas(size_t(std::max(0, pasos)));
    std::vector<double> pausas(semillas.size());
    double pausasTodas = 0;
    for (size_t k = 0; k < semillas.size(); ++k) {
        semillas[k] = azar.generate();
        QRandomGenerator propio(semillas[k]);
        propio.bounded(100);
        pausas[k] = -std::log(1.0 - propio.generateDouble()) * pausaMedia;
        pausasTodas += pausas[k];
    }
    // With "compas", step k begins at its moment of the day: the pauses up
    // to it, scaled so that those of the whole day come to pasos x
    // pausaMedia; so every till of the day reaches its last closing at the
    // same moment (a till behind it, started again after a kill, catches up).
    double momento = inicioDia;
    const double escala = pausasTodas > 0 ? pasos * pausaMedia / pausasTodas : 0;
    const int mitad = pasos / 2;
    // Whether the supervisor re-sent today during the outage of each server
    // under way (Clientes, Central).
    bool reenvioEnCaida[2] = {false, false};
    for (int paso = 0; paso < pasos; ++paso) {
        // The step's kind and its own seed, drawn whether it is done now or
        // was done before a restart: the script is the same either way.
        momento += pausas[size_t(paso)] * escala;
        if (paso < hechos) continue;
        QRandomGenerator propio(semillas[size_t(paso)]);
        const int tipo = propio.bounded(100);
        propio.generateDouble();
        // The cashier's pause before the step (not part of its time).
        if (alCompas) {
            if (const double falta = momento - Medicion::RelojMonotono(); falta > 0)
                QThread::usleep(quint64(falta * 1000));
        } else if (pausaMedia > 0) {
            QThread::usleep(quint64(pausas[size_t(paso)] * 1000));
        }
        g_impresoras.impreso.clear();
        QElapsedTimer reloj;
        reloj.start();
        auto tiempo = [&](const char* que) {
            Anexar("tiempos", QString("%1 %2").arg(que).arg(reloj.nsecsElapsed() / 1e6, 0, 'f', 3));
        };
        // An outage the till met: the supervisor re-sends today while it
        // lasts, once.
        for (int k = 0; k < 2 && conReenvios; ++k) {
            const BaseConexion base = k == 0 ? BaseConexion::Clientes : BaseConexion::Central;
            if (!ServidorCaido(base)) reenvioEnCaida[k] = false;
            else if (!reenvioEnCaida[k] && paso != mitad && paso != pasos - 1) {
                reenvioEnCaida[k] = true;
                reloj.restart();
                ReenvioDelDia(w);
                tiempo(k == 0 ? "reenvio-caida-clientes" : "reenvio-caida-central");
                reloj.restart();
            }
        }
        if (paso == mitad || paso == pasos - 1) {
            // Which of the messages the closing showed (first, end): counted
            // before the release, as the harness's own files are no part of
            // the timed closing.
            const int antes = g_lineasMensajes;
            if (paso == pasos - 1) {
                // Every till closes at the same moment; the one to freeze
                // freezes once every till is ready, before the others close.
                Anexar("lista", QString::number(Medicion::RelojMonotono(), 'f', 3));
                if (congelar && !QFileInfo::exists(QDir(g_carpeta).filePath("congelada"))) {
                    while (!QFileInfo::exists(QDir(g_carpeta).filePath("../congelar")) &&
                           !QFileInfo::exists(QDir(g_carpeta).filePath("../cerrar")))
                        QThread::msleep(5);
                    CongelarEnEscritura();
                }
                while (!QFileInfo::exists(QDir(g_carpeta).filePath("../cerrar"))) QThread::msleep(5);
                reloj.restart();
            }
            double reportes = 0, resto = 0;
            const Planificado antesDelCierre = PlanificadoProceso();
            Cierre(w, &reportes, &resto);
            // The closing ends here: what follows is the harness's writing.
            const double fin = Medicion::RelojMonotono();
            tiempo("cierre");
            // The CPU the closing took in this process (all its threads: its
            // own work, whatever else the machine runs meanwhile), and how
            // long the thread that closes waited for a core.
            const Planificado cierre = PlanificadoProceso();
            Anexar("tiempos", QString("cierre-cpu %1").arg(cierre.cpu - antesDelCierre.cpu, 0, 'f', 3));
            Anexar("tiempos", QString("cierre-espera-cpu %1").arg(cierre.espera - antesDelCierre.espera, 0, 'f', 3));
            Anexar("mensajes-cierre", QString("%1 %2").arg(antes).arg(g_lineasMensajes));
            for (const QString& papel : std::as_const(g_impresoras.papelesCierre)) Anexar(Carga::kPapeles, papel);
            g_impresoras.papelesCierre.clear();
            Anexar("tiempos", QString("cierre-reportes %1").arg(reportes, 0, 'f', 3));
            Anexar("tiempos", QString("cierre-subida %1").arg(resto, 0, 'f', 3));
            if (paso == pasos - 1) {
                Anexar("cerrada", QString::number(fin, 'f', 3));
                // Closed and timed: the wait for the others takes no turn
                // of the cores they close on.
                while (!QFileInfo::exists(QDir(g_carpeta).filePath("../salir"))) QThread::msleep(100);
                if (resincronizar && !Sincronizacion::PendientesCentral().isEmpty()) {
                    Anexar("resincronizada", "1");
                    Sincronizar(false);
                }
            } else {
                // The till opened again for the rest of the day (the Z ended
                // its shift).
                AperturarCaja(Soles(), Dolares());
            }
        } else if (tipo < pagos) {
            if (PagoDelDia(propio, facturas)) tiempo("pago");
        } else if (const int resto = (tipo - pagos) * 100 / (100 - pagos); resto < 35) {
            VentaRapidaDelDia(propio, false);
        } else if (resto < 60) {
            VentaRapidaDelDia(propio, true);
            tiempo("tarjeta");
        } else if (resto < 70) {
            if (VentaFullDelDia(propio)) tiempo("full");
        } else if (resto < 75) {
            if (AnulacionDelDia()) tiempo("anulacion");
        } else if (resto < 80) {
            if (FacturaDelDia(propio)) tiempo("factura");
        } else if (resto < 88) {
            if (NotaDelDia(propio)) tiempo("nota");
        } else if (resto < 93) {
            if (LiquidacionDelDia()) tiempo("liquidacion");
        } else if (resto < 95 && conReenvios) {
            ReenvioDelDia(w);
            tiempo("reenvio");
        } else {
            Sincronizar(caja == Carga::Caja(1));
            tiempo(caja == Carga::Caja(1) ? "maestros" : "sincronizacion");
        }
        Anexar("pasos", QString::number(paso));
    }
    Anexar("fin", QString::number(GrabacionCentralLocal::Reintentos()));
    objDBAdmin.CerrarBD(cnnLocal);
    return 0;
}
