#include "advance_sales/GrabacionLiquidacion.h"

#include <cmath>

#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/NumeracionVentaFutura.h"
#include "advance_sales/PasosVentaFutura.h"
#include "advance_sales/TicketFacturaVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ImportesOperacion.h"
#include "core/Impresoras.h"
#include "core/ProcedimientosCentral.h"
#include "core/TopeNumeracion.h"
#include "core/Version.h"
#include "core/cfgAdmin.h"
#include "loyalty/ServicioPuntos.h"
#include "motor/FilaGuardada.h"
#include "motor/SaldoPago.h"

namespace {

const char* const kTipoLiquidacion = "LIQUIDACION";
const QString CRLF = QStringLiteral("\r\n");

template <class M>
QString Dos(Dinero::Monto<M> m) {
    return Dinero::Texto(m, Formato::kDosDecimales);
}
// A box of the tab, which the workspace fills with an amount (a figure it
// wrote, with its sign): anything else counts 0.
template <class M = Dinero::MonedaSoles>
Dinero::Monto<M> Caja(const QString& texto) {
    return Dinero::LeerMonto<M>(texto, true).value_or(Dinero::Monto<M>());
}
QString Izquierda(const QString& s, int n) { return (s + QString(n, ' ')).left(n); }
QString Derecha(const QString& s, int n) { return (QString(n, ' ') + s).right(n); }

// A code of a list row read as a whole number ("0012" is 12).
qint64 Codigo(const QString& texto) { return std::llround(NumeroInicial(texto)); }

// ---- the head office's side -------------------------------------------------

// The head office's check: the invoice must still be there, valid and not
// liquidated (another till's liquidation, or a void, came first): else the
// liquidation is refused and, pending, put back at the station.
EnvioCentral::Admision AdmitirLiquidacion(Conexion& central, const QJsonObject& c, QString* sMotivo) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(central,
                                     Sentencia("SELECT COUNT(*) AS n FROM Venta01 WHERE cCodVta = ? AND "
                                               "COALESCE(bLiquidado, 0) = 0 AND FechaAnulacion IS NULL",
                                               {c["cCodVta"].toVariant().toLongLong()}),
                                     rs))
        return EnvioCentral::Admision::Fallo;
    if (rs["n"].toInt() > 0) return EnvioCentral::Admision::Admitido;
    *sMotivo = "el documento " + c["sDocumento"].toString() + " ya fue liquidado o anulado en la central.";
    return EnvioCentral::Admision::Rechazado;
}

// Marks the invoice liquidated by this station's liquidation; an invoice
// another liquidation took first, or voided meanwhile, is left alone (a
// failure: the next try finds it refused).
bool MarcarLiquidada(Conexion& central, const QString& sCaja, qint64 nCodigo, const QJsonObject& c, QString* sClave) {
    const qint64 nCodVta = c["cCodVta"].toVariant().toLongLong();
    int filas = 0;
    if (!objDBAdmin.EjecutarSentencia(
            central,
            Sentencia("UPDATE Venta01 SET bLiquidado = 1, cCajaLiquidacion = ?, cCodLiquidacionLocal = ? "
                      "WHERE cCodVta = ? AND COALESCE(bLiquidado, 0) = 0 AND FechaAnulacion IS NULL",
                      {sCaja, nCodigo, nCodVta}),
            true, &filas))
        return false;
    if (filas == 0) {
        RegistrarError("La central no marcó liquidado el documento " + c["sDocumento"].toString());
        return false;
    }
    *sClave = QString::number(nCodVta);
    return true;
}

// Points of the liquidation, queued in the transaction that marks it done.
bool PuntosLiquidacion(const QJsonObject& c) {
    const QString sTarjeta = c["sTarjeta"].toString();
    const double nImporte = c["nImportePuntos"].toDouble();
    if (!sTarjeta.isEmpty() && nImporte > 0)
        AcumularPuntos(sTarjeta, "VNTA", TipoDocumento::LiquidacionPagos, c["cDocSerie"].toString(),
                       c["cDocCodigo"].toInt(), nImporte, 0, c["nIdLocal"].toInt());
    return true;
}

// Delivers the points queued after that commit, when the customer database
// is in use; else they wait for the next synchronisation or start-up.
QString EntregarPuntosLiquidacion() { return EntregarPuntosTrasGrabar(0); }

QString LineaTotal(const QString& etiqueta, const QString& monto) {
    return Izquierda(etiqueta, 23) + Derecha(monto, 15) + CRLF;
}

}  // namespace

void RegistrarEnvioLiquidacion() {
    EnvioCentral envio;
    envio.Buscar = PasosVentaFutura::BuscarPorClaveLocal(
        "SELECT cCodVta FROM Venta01 WHERE cCajaLiquidacion = ? AND cCodLiquidacionLocal = ?");
    envio.sMaximoCodigo = "SELECT MAX(cCodLiquidacionLocal) FROM Venta01 WHERE cCajaLiquidacion = ?";
    envio.Admitir = AdmitirLiquidacion;
    envio.Insertar = MarcarLiquidada;
    envio.CompletarLocal = PuntosLiquidacion;
    envio.TrasCompletar = EntregarPuntosLiquidacion;
    GrabacionCentralLocal::RegistrarEnvio(kTipoLiquidacion, envio);
}

QString ValidarLiquidacion(const PantallaLiquidacion& p) {
    if (p.sTipoDocTexto.isEmpty()) return "Ingrese el Tipo Documento";
    if (p.txtTXL.trimmed().isEmpty()) return "Ingrese correctamente el nro documento";
    if (p.facturas.isEmpty()) return "Debe ingresar 1 documento";
    if (p.facturas.size() > 1) return "Debe ingresar solo 1 documento";
    // The box must name the listed invoice: that is the one liquidated.
    if (Codigo(p.txtTXL) != Codigo(p.facturas.first()) || Codigo(p.facturas.first()) <= 0)
        return "Ingrese correctamente el nro documento";
    return QString();
}

TotalesLiquidacion CalcularTotalesLiquidacion(const QStringList& pagadoFactura, const QStringList& totalesOperaciones,
                                              Dinero::TipoCambio tipoCambio) {
    Soles a, b;
    for (const QString& t : pagadoFactura) a += Caja(t);
    for (const QString& t : totalesOperaciones) b += Caja(t);
    TotalesLiquidacion r;
    r.sTotalPA = Dos(a);
    r.sTotalNC = Dos(b);
    r.sSoles = Dos(b - a);
    r.sDolares = Dos(SaldoPago::Abono(b - a, tipoCambio));
    return r;
}

DetalleVenta LineaLiquidacion::Detalle() const {
    DetalleVenta d;
    d.sProdDesc = sDescripcion;
    d.nCantidad = nCantidad;
    d.nPrecio = nPrecio;
    d.nDscto = nPorcentaje;
    return d;
}

Soles LineaLiquidacion::Importe() const {
    return MotorVenta::ImporteFila({qint64(nCantidad) * 1000, nPrecio, nPorcentaje, {}});
}

Soles OperacionLiquidada::Subtotal() const {
    Soles s;
    for (const LineaLiquidacion& l : lineas) s += l.Importe();
    return s;
}

Soles TotalLiquidado(const QList<OperacionLiquidada>& operaciones) {
    Soles total;
    for (const OperacionLiquidada& op : operaciones) total += op.Subtotal();
    return total;
}

CifrasLiquidacion CalcularCifrasLiquidacion(Soles nConsumido, Soles nPagado, Soles nEfectivoSoles,
                                            Dolares nEfectivoDolares, Dinero::TipoCambio tipoCambio) {
    CifrasLiquidacion c;
    c.nConsumido = nConsumido;
    c.nPagado = nPagado;
    c.nAPagar = c.nConsumido - c.nPagado;
    c.nAPagarDolares = SaldoPago::Abono(c.nAPagar, tipoCambio);
    c.nEfectivoSoles = nEfectivoSoles;
    c.nEfectivoDolares = nEfectivoDolares;
    c.nDolaresEnSoles = SaldoPago::Abono(c.nEfectivoDolares, tipoCambio);
    c.nVuelto = Dinero::Mayor(Soles(), c.nEfectivoSoles + c.nDolaresEnSoles - c.nAPagar);
    return c;
}

bool LeerLineasOperacion(qint64 nOperCode, QList<LineaLiquidacion>& lineas) {
    lineas.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT O.nProdCant, O.nProdPrecUnit, O.nDscto, "
                                               "COALESCE(P.sProdDescCrta, CAST(O.cProdCode AS TEXT)) AS sProdDescCrta "
                                               "FROM OperacionParalelaProducto O LEFT JOIN Producto P "
                                               "ON O.cProdCode = P.cProdCode AND O.cAlmaCode = P.cAlmaCode "
                                               "WHERE O.cOperCode = ? ORDER BY O.rowid",
                                               {nOperCode}),
                                     rs))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        LineaLiquidacion l;
        l.nCantidad = static_cast<int>(std::lrint(ValidaNulo(rs["nProdCant"]).toDouble()));
        l.nPrecio = Soles::DeColumna(rs["nProdPrecUnit"]);
        l.nPorcentaje = Dinero::Porcentaje::DeColumna(rs["nDscto"]);
        l.sDescripcion = ValidaNulo(rs["sProdDescCrta"]);
        lineas << l;
    }
    return true;
}

QString TextoTicketLiquidacion(const DatosTicketLiquidacion& t, Soles* nTotal, double* nItems) {
    QString texto, bloque;
    auto flush = [&] {
        texto += CRLF + bloque;
        bloque.clear();
    };
    PasosVentaFutura::AperturaTicketCuenta a = t;
    a.sNombre = t.txtNombres;
    a.sEtiqueta = "LIQPAD";
    PasosVentaFutura::AbrirTicketCuenta(texto, bloque, a);

    // The listing: each operation, its products and its subtotal.
    bloque += "Producto         Cant Precio  SubTotal " + CRLF + QString(39, '-') + CRLF;
    double items = 0;
    for (const OperacionLiquidada& op : t.operaciones) {
        bloque += "TX" + QString::number(op.nOperCode) + CRLF;
        // Each line as its note printed it: a surcharge inside the price, a
        // discount on a line of its own (the line's amount less quantity x
        // price), so the lines add to the note's total.
        for (const LineaLiquidacion& l : op.lineas) {
            bloque += LineaProductoTicket(l.Detalle(), l.Importe());
            items += l.nCantidad;
        }
        bloque += "\r" + Izquierda(" AV./ITEM", 23) + Derecha(Dos(op.Subtotal()), 15) + CRLF;
    }
    const Soles total = TotalLiquidado(t.operaciones);
    bloque += QString(39, '-');
    flush();

    // The totals section.
    bloque += LineaTotal(" SUB/TOTL", Dos(total));
    bloque += LineaTotal(" FADE/BADE", t.txtTotalPA);
    bloque += LineaTotal(" TOT-PAGAR", t.txtSolesLQ);
    if (t.nEfectivoSoles > Soles()) bloque += LineaTotal(" EFECTIVO(S/)", Dos(t.nEfectivoSoles));
    if (t.nEfectivoDolares > Dolares()) bloque += LineaTotal(" EFECTIVO(U$)", Dos(t.nEfectivoDolares));
    if (!t.nVueltoSoles.EsCero()) bloque += LineaTotal(" VUELTO(S/)", Dos(t.nVueltoSoles));

    // Closing lines.
    flush();
    if (items > 0) bloque = Izquierda(" ITEM", 23) + Derecha(FormatoNumero(items, Formato::kDosDecimales), 15);
    texto += CRLF + bloque + CRLF;
    bloque.clear();
    bloque += PasosVentaFutura::LineasCierreTicketCuenta(t);
    flush();
    if (nTotal) *nTotal = total;
    if (nItems) *nItems = items;
    return TextoRecibo(texto);
}

GrabacionLiquidacion::GrabacionLiquidacion(const PantallaLiquidacion& pantalla) : m_p(pantalla) {}

bool GrabacionLiquidacion::Grabar() {
    // Every failure the database object meets is held and told among the
    // recording's notices.
    const AvisosBDRetenidos todo;
    desenlace = GrabacionCentralLocal::ConFalloRetenido(Recorrer(), todo);
    return desenlace.fin != Desenlace::Fin::NoGrabado;
}

Desenlace GrabacionLiquidacion::Recorrer() {
    RegistrarEnvioLiquidacion();
    if (!Empezar(ValidarLiquidacion(m_p))) return desenlace;
    // The listed invoice is the one liquidated.
    nCodVta = Codigo(m_p.facturas.first());
    QList<qint64> operaciones;
    for (const QString& o : m_p.operaciones) operaciones << Codigo(o);

    // Without a card the rows hold the empty text (not Null).
    const QString sTarjeta =
        m_p.txtTarjeta.trimmed().isEmpty() ? QStringLiteral("") : ("00000000" + m_p.txtTarjeta.trimmed()).right(8);
    const QString sLocal = m_p.txtLocal.trimmed();
    nEfectivoDolares = Dinero::Mayor(Dolares(), Caja<Dinero::MonedaDolares>(m_p.txtEfectivoDolaresLQ));
    nEfectivoSoles = Caja(m_p.txtEfectivoSolesLQ);

    const QString sNoGrabado = QString::fromUtf8("No se grabó la liquidación.");
    Desenlace motivo;
    Conexion* pCentral = GrabacionCentralLocal::Central(sNoGrabado, motivo);
    if (!pCentral) return motivo;
    Conexion& central = *pCentral;

    // What was consumed (the listing) and what the customer paid: the
    // invoice's valid payments on account and the cash taken now.
    QList<OperacionLiquidada> liquidadas;
    double nPagado = 0;
    {
        // One failure, one message: the database object's is told in it.
        const AvisosBDRetenidos avisos;
        for (qint64 codigo : operaciones) {
            OperacionLiquidada op;
            op.nOperCode = codigo;
            if (!LeerLineasOperacion(codigo, op.lineas)) return Desenlace::No().NoGrabado(sNoGrabado, avisos.Aviso());
            liquidadas << op;
        }
        if (!ProcedimientosCentral::PagadoDocumento(central, nCodVta, nPagado))
            return Desenlace::No().NoGrabado(
                QString::fromUtf8("No se pudo leer lo pagado del documento en la central. No se grabó la liquidación."),
                avisos.Aviso());
    }
    // The figures the head office holds now, not those the tab read, as the
    // paper prints them: the change follows them.
    const CifrasLiquidacion cifras =
        CalcularCifrasLiquidacion(TotalLiquidado(liquidadas), Soles::DeDecimal(nPagado), nEfectivoSoles,
                                  nEfectivoDolares, Dinero::TipoCambio::DeDecimal(nTipoCambio));
    nEfectivoSoles = cifras.nEfectivoSoles;
    nEfectivoDolares = cifras.nEfectivoDolares;
    nVueltoSoles = cifras.nVuelto;
    // Cash taken or change handed out: the drawer moves, and a cash row
    // records it.
    const bool conEfectivo = nEfectivoSoles > Soles() || nEfectivoDolares > Dolares() || nVueltoSoles > Soles();

    const QDateTime ahora = Ahora();
    const QString sFechaOper = FechaBD(ahora);
    auto parteLocal = [&](DocumentoCentral& doc, QList<Sentencia>& deshacer, Desenlace& motivo) {
        // One failure, one message: the database object's is told in it.
        const AvisosBDRetenidos avisos;
        auto noGrabado = [&] {
            motivo.NoGrabado(sNoGrabado, avisos.Aviso());
            return false;
        };
        if (QString tope; !TopeNumeracion::SiguienteCodigoOperacion(true, &nOperCode, &tope)) {
            motivo.Rechazar(Icono::Informacion, tope);
            return noGrabado();
        }

        ContadorAnterior anterior;
        QString sLog;
        const auto numerado = NumerarLiquidacion(nOperCode, sLog, motivo, &anterior);
        if (!numerado) return noGrabado();
        documento = *numerado;
        deshacer << PasosVentaFutura::DeshacerNumeracion(documento, anterior, TipoDocumento::LiquidacionPagos, true);

        // A correlative once taken stays taken, stored or not.
        const QString sCorrelativo = GenerarCorrelativoImpresion(2);

        DatosTicketLiquidacion t;
        t.operaciones = liquidadas;
        PasosVentaFutura::LlenarAperturaCuenta(t, sTarjeta, m_p.txtRUC, m_p.txtNombres, m_p.txtNombres, documento);
        t.txtTotalPA = Dos(cifras.nPagado);
        t.txtSolesLQ = Dos(cifras.nAPagar);
        t.nEfectivoSoles = nEfectivoSoles;
        t.nEfectivoDolares = nEfectivoDolares;
        t.nVueltoSoles = nVueltoSoles;
        PasosVentaFutura::LlenarPie(t, ahora, false, QString(), sCorrelativo);
        sTexto = TextoTicketLiquidacion(t);
        nTotalListado = cifras.nConsumido;

        // The LIQPAD row, liquidated and linked to the invoice.
        PasosVentaFutura::FilaOperacionParalela fila(nOperCode, TipoOperacion::LiquidacionPagos, sFechaOper, sTarjeta,
                                                     documento);
        fila.Montos(nTotalListado, cifras.nAPagarDolares);
        fila.Caja(nEfectivoSoles, nEfectivoDolares, nVueltoSoles);
        fila.cEstado = "2";
        fila.cOperCodeRela = nCodVta;
        if (!PasosVentaFutura::InsertarOperacionParalela(fila, &deshacer)) return noGrabado();

        // The cash row, only when cash was taken.
        if (conEfectivo) {
            if (!objDBAdmin.EjecutarSentencia(
                    cnnLocal,
                    Sentencia("INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, "
                              "nProdPrecUnit, nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, "
                              "nMontoSoles, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo, cOperCodeAnula, IdLocal, "
                              "cEmisor) "
                              "VALUES (?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, ?, '')",
                              {nOperCode, sUsuario, sTarjeta, (-nVueltoSoles).Valor(), nEfectivoDolares.Valor(),
                               sFechaOper, Valor(TipoOperacion::Efectivo), sCaja, sTurno, nEfectivoSoles.Valor(),
                               documento.sSerie, documento.nNumero, Valor(TipoDocumento::LiquidacionPagos),
                               sLocal.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(sLocal)}),
                    true))
                return noGrabado();
            deshacer << Sentencia("DELETE FROM Operacion WHERE cOperCode = ? AND cDocTipo = ?",
                                  {nOperCode, Valor(TipoDocumento::LiquidacionPagos)});
        }

        // The listed notes, liquidated; one no longer valid for this invoice
        // (voided or liquidated meanwhile) stops the liquidation.
        for (qint64 codigo : operaciones) {
            int filas = 0;
            if (!objDBAdmin.EjecutarSentencia(
                    cnnLocal,
                    Sentencia("UPDATE OperacionParalela SET cEstado = '2' WHERE cOperCode = ? "
                              "AND cEstado = '1' AND cOperCodeRela = ?",
                              {codigo, nCodVta}),
                    true, &filas))
                return noGrabado();
            if (filas == 0) {
                motivo.Rechazar(Icono::Informacion,
                                QString::fromUtf8("La operación ") + QString::number(codigo) +
                                    QString::fromUtf8(" ya no está vigente para el documento. No se grabó la "
                                                      "liquidación."));
                return false;
            }
            deshacer << Sentencia("UPDATE OperacionParalela SET cEstado = '1' WHERE cOperCode = ?", {codigo});
        }

        QJsonObject c;
        c["cCodVta"] = QString::number(nCodVta);
        c["sDocumento"] =
            m_p.sTipoDocTexto + " " + (m_p.sDocFactura.isEmpty() ? QString::number(nCodVta) : m_p.sDocFactura);
        c["sTarjeta"] = sTarjeta;
        // The points of what was consumed, for the customer of the card's
        // own premises.
        c["nImportePuntos"] = nTotalListado.Decimal();
        c["nIdLocal"] = sLocal.toInt();
        c["cDocSerie"] = documento.sSerie;
        c["cDocCodigo"] = documento.nNumero;
        doc.contenido = c;
        doc.sTicket = sTexto;
        doc.nImpresora = 2;
        doc.sDescripcion = PasosVentaFutura::Descripcion("LIQPAD", documento);
        doc.sClase = "LIQPAD";
        // Its own operation and the notes it liquidates.
        doc.operaciones = QList<qint64>{nOperCode} + operaciones;
        return true;
    };

    QString clave;
    Desenlace d = GrabacionCentralLocal::Grabar(kTipoLiquidacion, central, parteLocal, &clave);
    // Stored (its cash row with it): the drawer opens.
    if (d.fin != Desenlace::Fin::NoGrabado && conEfectivo) AbrirGavetaConfigurada();
    return d;
}
