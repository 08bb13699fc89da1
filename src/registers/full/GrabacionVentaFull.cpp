#include "registers/full/GrabacionVentaFull.h"

#include <QSqlError>
#include <cmath>

#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/Version.h"
#include "core/cfgAdmin.h"
#include "loyalty/ServicioPuntos.h"
#include "motor/CalculoVuelto.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"

namespace {

using C = FilasVentaFull;

const QString kInsertParalela =
    "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
    "nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, "
    "cUserDesc, cOperCodeRela, nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?, '0', ?, ?, ?, ?, ?, ?, ?, ?)";

const QString kInsertProducto =
    "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, "
    "nServicio, cSupervisor) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

const QString kInsertLinea =
    "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
    "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nDscto, nServicio, cDocCodigo, cRuc, cDocSerie, "
    "cDocTipo, cEmisor, cOperCodeAnula, IdLocal, cSupervisor, nIGV) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

const QString kInsertPagoVenta =
    "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit, nMontoDolares, "
    "dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nMontoSoles, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo, "
    "cRuc, cEmisor, cOperCodeAnula, IdLocal) "
    "VALUES (?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

const QString kInsertPagoParalela =
    "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit, nMontoDolares, "
    "dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nMontoSoles, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo, "
    "cEmisor, cOperCodeAnula, IdLocal) "
    "VALUES (?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

bool Ejecutar(const Sentencia& s) { return objDBAdmin.EjecutarSentencia(cnnLocal, s, true); }

// A line's percentage and service as its row stores them.
double Dscto(const DetalleVenta& d) { return d.nDscto.Decimal(); }

}  // namespace

void PantallaVentaFull::TomarTotales(const TotalesVentaFull& t, const FilasVentaFull& filas) {
    tipo = t.tipo;
    lineas = filas.Lineas();
    nTotal = t.nSoles;
    nTotalDolares = t.nDolares;
    pago = t.PagoActual();
}

std::optional<Pago> LeerPagoAdelantado(const QString& sSoles, const QString& sDolares, QString* sMensaje,
                                       bool* bDolares) {
    *bDolares = false;
    const std::optional<Soles> soles =
        Dinero::LeerCaja<Dinero::MonedaSoles>(sSoles, QStringLiteral("Pago adelantado S/."), sMensaje);
    if (!soles) return std::nullopt;
    const std::optional<Dolares> dolares =
        Dinero::LeerCaja<Dinero::MonedaDolares>(sDolares, QStringLiteral("Pago adelantado US$"), sMensaje);
    if (!dolares) {
        *bDolares = true;
        return std::nullopt;
    }
    if (soles->EsCero() && dolares->EsCero()) {
        *sMensaje = QStringLiteral("Debe registar una cantidad mayor que cero.");
        return std::nullopt;
    }
    Pago p;
    p.nEfectivoSoles = *soles;
    p.nEfectivoDolares = *dolares;
    p.tipoCambio = Dinero::TipoCambio::DeDecimal(nTipoCambio);
    return p;
}

GrabacionVentaFull::GrabacionVentaFull(PantallaVentaFull& pantalla) : m_p(pantalla) {}

Desenlace GrabacionVentaFull::Grabar() {
    using T = TipoOperacion;
    bImpreso = false;
    m_sLog.clear();
    // Each setting is read once for the whole recording.
    const RetencionConfig unaLectura(ClavesImpresionVenta());
    const T venta = m_p.tipo;
    // The customer's texts reach the head office with the sale as typed,
    // or the sale is not recorded.
    if (const QString sTextos = RevisarTextosCajas({{m_p.txtRUC, "RUC"},
                                                    {m_p.txtTarjeta, "Tarjeta"},
                                                    {m_p.txtLocal, "Local"},
                                                    {m_p.txtNombres, "Nombres", true},
                                                    {m_p.txtGlosa, "Glosa", true}});
        !sTextos.isEmpty())
        return Desenlace::No().Avisar(Icono::Informacion, sTextos);

    ConectarBDCliente(true);
    sRuc = m_p.txtRUC.trimmed();
    const bool bRuc = !sRuc.isEmpty();
    QDateTime ahora = Ahora();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
    const QString sFecha = FechaBD(ahora);

    // Supervisor authorisation for any line with a percentage.
    for (const DetalleVenta& d : m_p.lineas)
        if (!d.nDscto.EsCero()) bAcceso = true;
    if (bAcceso) {
        bAcceso = false;
        if (!PedirAutorizacion || !PedirAutorizacion()) return Desenlace::Cancelar();
        bAcceso = true;
    }

    const Dinero::TipoCambio tasa = Dinero::TipoCambio::DeDecimal(nTipoCambio);
    pago = m_p.pago;
    pago.tipoCambio = tasa;
    if (m_p.nTotal > MotorVenta::MontoMaximo())
        return Desenlace::No().Avisar(Icono::Ninguno, MensajeMontoExcedido("Total"));
    // Nothing handed over in cash: the exact total.
    if ((venta == T::Efectivo || venta == T::OrdenConsumo) && pago.nEfectivoSoles.EsCero() &&
        pago.nEfectivoDolares.EsCero())
        pago.nEfectivoSoles = m_p.nTotal;

    // Operation type, document type and printer.
    tipo = venta;
    const bool adelanto = EsOperacionParalela(tipo);
    const int nImpresora = adelanto ? 2 : 1;
    SeleccionarImpresora(adelanto ? sImpresoraAlterna : sImpresora);
    // Every kind the register sells issues a document; one that issues
    // none is not recorded as some other's.
    const std::optional<TipoDocumento> emitido = DocumentoDe(tipo, bRuc);
    if (!emitido)
        return Desenlace::No().Avisar(Icono::Informacion,
                                      QString::fromUtf8("La forma de venta elegida no emite documento. No se grabó "
                                                        "la venta."));
    tipoDoc = *emitido;
    // A liquidation's follow-up paid by card voucher is paid as the
    // liquidation was.
    const bool liq = m_p.bVoucher && (tipo == T::LiquidacionPagos || m_p.bLiquidaNC);
    if (liq) {
        pago = m_p.pagoLiquidacion;
        pago.tipoCambio = tasa;
    }
    // The cash received keeps the one bound of an amount.
    if (const QString m = CalculoVuelto::MotivoRecibido(pago.nEfectivoSoles, pago.nEfectivoDolares, tasa); !m.isEmpty())
        return Desenlace::No().Avisar(Icono::Ninguno, m);
    // A database that failed has told its own message.
    if (QString motivo; !SiguienteCodigoOperacion(tipo, nCodigo, &motivo))
        return Desenlace::No().Rechazar(Icono::Informacion, motivo);
    if (!(tipo == T::Tarjeta || m_p.bVoucher)) {
        rsPagoTarjeta.reset();
        pago.tarjetas.clear();
    }

    // Without a card the rows hold the empty text, as the quick register
    // stores them (never Null).
    const QString sTarjeta = m_p.txtTarjeta.trimmed().isEmpty() ? QStringLiteral("") : NumeroTarjeta(m_p.txtTarjeta);
    // One premises decides the sale's customer: the rows, the points and the
    // ticket all take the one in the premises box now.
    const int nPremisa = PremisaVenta(m_p.txtLocal, m_p.nIdClienteLocal);
    const QVariant vLocal = nPremisa >= 0 ? QVariant(nPremisa) : QVariant();
    nProducto = EsPagoAdelantado(tipo) ? -1 : int(m_p.lineas.size()) - 1;

    // The amounts of the operation.
    m_moneda = 0;
    if (EsPagoAdelantado(tipo)) {
        // One currency carries the amount; the other is its conversion.
        m_moneda = pago.nEfectivoDolares > Dolares() ? 2 : 1;
        m_totalSoles = m_moneda == 1 ? pago.nEfectivoSoles : Dinero::EnSoles(pago.nEfectivoDolares, tasa);
        m_totalDolares = m_moneda == 1 ? Dinero::EnDolares(pago.nEfectivoSoles, tasa) : pago.nEfectivoDolares;
        pago.nVueltoSoles = Soles();
        pago.nVueltoDolares = Dolares();
    } else {
        m_totalSoles = m_p.nTotal;
        m_totalDolares = m_p.nTotalDolares;
        pago.nVueltoSoles = Dinero::Mayor(Soles(), pago.nVueltoSoles);
        pago.nVueltoDolares = Dinero::Mayor(Dolares(), pago.nVueltoDolares);
        if (adelanto) pago.nEfectivoDolares = Dinero::Mayor(Dolares(), pago.nEfectivoDolares);
    }
    pago.tipo = tipo;

    // The change check: cash less change is the total, to the cent.
    if (tipo != T::Tarjeta && (!adelanto || tipo == T::OrdenConsumo) && !MotorPago::Cuadra(pago, m_totalSoles))
        return Desenlace::No().Avisar(
            Icono::Ninguno,
            QString::fromUtf8("El efectivo recibido menos el vuelto (S/ %1) no es el total de la venta (S/ %2). "
                              "Revise el efectivo y el vuelto.")
                .arg(Dinero::Texto(pago.Neto()), Dinero::Texto(m_totalSoles)));

    // A PADV that repeats the one recorded just before it.
    if (tipo == T::PagoOtraForma) {
        PagoAdelantadoNuevo nuevo;
        nuevo.tipo = tipo;
        nuevo.dFecha = ahora;
        nuevo.sTarjeta = sTarjeta;
        nuevo.nMoneda = m_moneda;
        nuevo.nMontoSoles = m_totalSoles;
        nuevo.nMontoDolares = m_totalDolares;
        nuevo.nEfectivoSoles = pago.nEfectivoSoles;
        nuevo.sGlosa = m_p.txtGlosa;
        bool repite = false;
        if (!RepitePagoAnterior(nCodigo, nuevo, &repite)) return Desenlace::No();
        if (repite && !(ConfirmarRepetido && ConfirmarRepetido())) return Desenlace::Cancelar();
    }

    // The card's customer and balance for the ticket and the customer who
    // earns the points, looked up before anything is written.
    const Soles totalPuntos = EsPagoAdelantado(tipo) ? m_totalSoles : m_p.nTotal;
    // When the customer database cannot be asked, the points are queued with
    // the customer unknown: the delivery asks for it.
    // Each card asked once, in one query, whatever the sale needs of it.
    ConsultaTarjetaVenta tarjeta;
    qlonglong nCliente = 0;
    int nPuntosGanados = 0, nSaldoPuntos = -1;
    if (!sTarjeta.isEmpty()) {
        // An O/C's gloss names the same customer as its ticket.
        m_p.txtNombres = tarjeta.NombreCliente(sTarjeta, nPremisa, m_p.txtNombres, m_p.nLocalNombre);
        bool ok = false;
        const int ganados = m_p.nTotal > Soles() ? PuntosDeImporte(m_p.nTotal.Decimal(), &ok) : 0;
        nPuntosGanados = ok ? ganados : 0;
        if (nPuntosGanados > 0) {
            bool leido = false;
            const QString saldo = tarjeta.Saldo(sTarjeta, nPremisa, &leido);
            // Only a balance really read: a failed query's "0" prints nothing.
            nSaldoPuntos = leido ? int(LeerImporte(saldo)) : -1;
        }
    }
    const bool bConPuntos = !sTarjeta.isEmpty() && totalPuntos > Soles() &&
                            tarjeta.Cliente(sTarjeta, nPremisa, nCliente) != ClientePuntos::No;

    // From here every local write belongs to the recording.
    // One failure, one message: the database object's is held and told
    // with the operation's.
    const AvisosBDRetenidos avisos;
    TransaccionLocal transaccion;
    Desenlace d = Desenlace::No();
    // One failure, one notice: a reason told already stands.
    auto fallo = [&avisos, &d]() -> Desenlace {
        if (avisos.Aviso().isEmpty())
            return d.NoGrabado(QString::fromUtf8("La operación no se grabó. Vuelva a intentarlo."), {},
                               Icono::Exclamacion);
        return d.NoGrabado(QString::fromUtf8("La operación no se grabó."), avisos.Aviso(), Icono::Exclamacion);
    };
    if (!transaccion.Abierta()) return fallo();

    QString sMotivoNumero;
    const auto tomado = TomarNumeroDocumento(tipoDoc, bRuc, &sMotivoNumero);
    if (!tomado) {
        d.Rechazar(Icono::Informacion, sMotivoNumero);
        return fallo();
    }
    documento = *tomado;
    // Checked once, inside the transaction: paper and rows carry one number.
    if (!AvisarRevision(VerificarNumeroDocumento(documento, m_sLog, true), d)) return fallo();
    if (!RegistrarDocumento(documento, nCodigo)) return fallo();

    // The ticket.
    CargarCabeceraImpresion();
    DatosTicketFull t;
    t.tipo = tipo;
    t.bFactura = bRuc;
    t.sRuc = sRuc;
    t.sTarjeta = sTarjeta;
    t.sNombres = m_p.txtNombres;
    t.aCabecera = aCabeceraImpresion;
    t.documento = documento;
    t.sNroSerieImpresora = (bRuc || !adelanto) ? sNroSerieImpresora1 : sNroSerieImpresora2;
    t.tipoCambio = tasa;
    // The lines at the rates the screen worked them out at.
    if (!EsPagoAdelantado(tipo) && tipo != T::LiquidacionPagos) t.venta = TotalesVentaFull::Venta(m_p.lineas, tipo);
    if (tipo == T::LiquidacionPagos) {
        for (qint64 codigo : m_p.aOperaciones1) {
            NotaTicketFull n;
            n.nCodigo = codigo;
            Recordset rs;
            // Each stored line once, whatever keys its product sits on.
            if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                             Sentencia("SELECT l.nProdCant, l.nProdPrecUnit, p.sProdDescCrta, l.nDscto"
                                                       " FROM OperacionParalelaProducto l INNER JOIN Producto p"
                                                       " ON p.cProdCode = l.cProdCode AND p.cAlmaCode = l.cAlmaCode"
                                                       " WHERE l.cOperCode = ? ORDER BY l.rowid",
                                                       {codigo}),
                                             rs))
                return fallo();
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                DetalleVenta d;
                d.sProdDesc = ValidaNulo(rs["sProdDescCrta"]);
                d.nCantidad = int(RedondearBancario(LeerImporte(ValidaNulo(rs["nProdCant"])), 0));
                d.nPrecio = Soles::DeColumna(rs["nProdPrecUnit"]);
                d.nDscto = Dinero::Porcentaje::DeDecimal(LeerImporte(ValidaNulo(rs["nDscto"])));
                n.lineas << d;
            }
            t.notas << n;
        }
    }
    t.nTotal = m_p.nTotal;
    t.nTotalPA = m_p.nTotalPA;
    if (rsPagoTarjeta && pago.tarjetas.isEmpty())
        for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i)
            pago.tarjetas.append({rsPagoTarjeta->Valor(i, "cod_tar").toString().trimmed(),
                                  rsPagoTarjeta->Valor(i, "descrip").toString(),
                                  Soles::DeColumna(rsPagoTarjeta->Valor(i, "Pago"))});
    t.pago = pago;
    t.bLiquidaNC = m_p.bLiquidaNC;
    t.pagoLiquidacion = m_p.pagoLiquidacion;
    t.nPadeLiquidacion = m_p.nPadeLiquidacion;
    t.bVoucher = m_p.bVoucher;
    t.bAdelantoDolares = m_moneda == 2;
    t.nAdelantoSoles = m_totalSoles;
    t.nAdelantoDolares = m_totalDolares;
    t.sPorcServ = sPorcServ;
    t.nPuntosGanados = nPuntosGanados;
    t.nSaldoPuntos = nSaldoPuntos;
    t.dFecha = Ahora();
    t.bAcceso = bAcceso;
    t.sSupervisor = m_p.txtsupervisor;
    t.sUsuario = sUsuario;
    t.sCaja = sCaja;
    t.sTurno = sTurno;
    t.sVersion = NumeroVersion();
    t.sCorrelativo = GenerarCorrelativoImpresion(nImpresora);
    if (t.sCorrelativo.isEmpty()) return fallo();
    Soles nSubtotalLiq;
    sTexto = TextoTicketFull(t, &nSubtotalLiq);

    // The rows.
    const bool bien =
        adelanto ? EscribirParalela(sTarjeta, vLocal, sFecha, nSubtotalLiq) : EscribirVenta(sTarjeta, vLocal, sFecha);
    if (!bien) return fallo();
    qlonglong nFilaPuntos = 0;
    if (bConPuntos && !EncolarPuntos(nCliente, sTarjeta, documento, totalPuntos.Decimal(), nPremisa,
                                     tarjeta.UltimaFila(sTarjeta, nPremisa), &nFilaPuntos))
        return fallo();
    if (!GuardarUltimoTicket(QStringLiteral("FULL"), nCodigo, sTexto)) return fallo();
    NombreGrabacion nombre;
    nombre.clase = NombreGrabacion::Clase::Operacion;
    nombre.lugar = adelanto ? NombreGrabacion::Lugar::OperacionParalela : NombreGrabacion::Lugar::Operacion;
    nombre.nCodigo = nCodigo;
    nombre.documento = documento;
    nombre.sPapel = sTexto;
    transaccion.Nombrar(nombre);
    if (!transaccion.Confirmar()) return fallo();
    d.fin = Desenlace::Fin::Grabado;

    // A liquidation's payment for the sale document that follows it.
    if (tipo == T::LiquidacionPagos) {
        if (!m_p.bVoucher) m_p.pagoLiquidacion = m_p.pago;
        m_p.nPadeLiquidacion = m_p.nTotalPA;
        m_p.nLiquidacion = nCodigo;
    }

    // Paper only for what is stored; the drawer opens with it.
    QStringList papel;
    bImpreso = ImprimirVentaGrabada(sTexto, nImpresora, nImpresora == 1 ? QString::number(nCodigo) : QString(),
                                    QString::fromUtf8("La operación quedó grabada, pero el ticket no se imprimió. "
                                                      "Use \"Imprimir Tickets\" para imprimirlo de nuevo."),
                                    &papel);
    for (const QString& aviso : papel) d.Avisar(Icono::Exclamacion, aviso);

    // The points go to the customer database now when it answers; else they
    // stay queued for the next synchronisation or start-up.
    if (nFilaPuntos > 0) d.Avisar(Icono::Informacion, EntregarPuntosTrasGrabar(nFilaPuntos));
    return d;
}

bool GrabacionVentaFull::EscribirParalela(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha,
                                          Soles nSubtotalLiq) {
    using T = TipoOperacion;
    // The rows carry the document as the numbering gave it.
    const QString& sSerie = documento.sSerie;
    const qint64 nNumero = documento.nNumero;
    qint64 rela = 0;
    if (tipo == T::NotaConsumo) rela = m_p.nPagoNota;
    else if (tipo == T::OrdenConsumo) rela = m_p.nLiquidacion;
    if (tipo == T::OrdenConsumo) m_p.txtGlosa = m_p.txtNombres;
    const Soles montoSoles = tipo == T::LiquidacionPagos ? nSubtotalLiq : m_totalSoles;
    if (!Ejecutar(Sentencia(
            kInsertParalela,
            {nCodigo, Valor(tipo), sFecha, sTarjeta, m_moneda, montoSoles.Valor(), m_totalDolares.Valor(),
             pago.nEfectivoSoles.Valor(), pago.nVueltoSoles.Valor(), m_p.txtGlosa, sCaja, sTurno, sUsuario, rela,
             pago.nEfectivoDolares.Valor(), pago.nVueltoDolares.Valor(), sSerie, nNumero, Valor(tipoDoc)})))
        return false;
    if (tipo == T::OrdenConsumo || tipo == T::NotaConsumo) {
        const double servicio = MotorVenta::TasasEstacion().servicio.Decimal();
        for (const DetalleVenta& d : m_p.lineas) {
            if (!Ejecutar(Sentencia(kInsertProducto, {sAlmacen, nCodigo, d.nProdCode, double(qAbs(d.nCantidad)),
                                                      d.nPrecio.Valor(), Dscto(d), d.ConServicio() ? servicio : 0.0,
                                                      d.nDscto.EsCero() ? QString("") : m_p.txtsupervisor})))
                return false;
        }
    }
    qint64 anula = 0;
    if ((tipo == T::OrdenConsumo || tipo == T::LiquidacionPagos) && pago.ConEfectivo()) {
        T tipoPago = T::Efectivo;
        if (m_p.bLiquidaNC) {
            tipoPago = T::Liquidacion;
            anula = m_p.nLiquidacion;
        } else if (pago.nEfectivoSoles <= Soles() && m_p.bVoucher) {
            tipoPago = T::Tarjeta;
        }
        if (!Ejecutar(Sentencia(kInsertPagoParalela, {nCodigo, sUsuario, sTarjeta, (-pago.nVueltoSoles).Valor(),
                                                      pago.nEfectivoDolares.Valor(), sFecha, Valor(tipoPago), sCaja,
                                                      sTurno, pago.nEfectivoSoles.Valor(), pago.nVueltoDolares.Valor(),
                                                      sSerie, nNumero, Valor(tipoDoc), QString(""), anula, vLocal})))
            return false;
    }
    if (m_p.bVoucher) {
        // A PADV's card row carries its own amount; the others what the
        // cards paid of the total.
        const Soles tarjeta =
            tipo == T::PagoOtraForma ? m_totalSoles : m_p.nTotal - pago.nEfectivoSoles + pago.nVueltoSoles;
        if (!Ejecutar(Sentencia(kInsertPagoParalela,
                                {nCodigo, sUsuario, sTarjeta, 0.0, 0.0, sFecha, Valor(T::Tarjeta), sCaja, sTurno,
                                 tarjeta.Valor(), 0.0, sSerie, nNumero, Valor(tipoDoc), QString(""), anula, vLocal})))
            return false;
    }
    if (tipo == T::LiquidacionPagos) {
        if (!Ejecutar(Sentencia("UPDATE OperacionParalela SET cEstado = '2' WHERE cOperCode = ?", {nCodigo})))
            return false;
        for (const QList<qint64>& lista : {m_p.aOperaciones0, m_p.aOperaciones1})
            for (qint64 codigo : lista)
                if (!Ejecutar(Sentencia("UPDATE OperacionParalela SET cOperCodeRela = ?, cEstado = '2' "
                                        "WHERE cOperCode = ?",
                                        {nCodigo, codigo})))
                    return false;
    }
    return true;
}

bool GrabacionVentaFull::EscribirVenta(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha) {
    using T = TipoOperacion;
    // The rows carry the document as the numbering gave it.
    const QString& sSerie = documento.sSerie;
    const qint64 nNumero = documento.nNumero;
    // No card voucher: the empty text, as the quick register stores it.
    QString sEmisor = QStringLiteral("");
    for (const PagoTarjeta& c : pago.tarjetas) sEmisor += "," + c.sCodigo;
    const T tipoLinea = m_p.bLiquidaNC ? T::Liquidacion : (tipo == T::Tarjeta ? T::Tarjeta : T::Efectivo);
    const qint64 anula = tipoLinea == T::Liquidacion ? m_p.nLiquidacion : 0;
    // Each line with the service it carries and the IGV it was sold at.
    const MotorVenta::Tasas tasas = MotorVenta::TasasEstacion();
    const double servicio = tasas.servicio.Decimal();
    for (const DetalleVenta& d : m_p.lineas) {
        if (!Ejecutar(Sentencia(kInsertLinea, {nCodigo,
                                               sUsuario,
                                               sTarjeta,
                                               sAlmacen,
                                               d.nProdCode,
                                               double(d.nCantidad),
                                               d.nPrecio.Valor(),
                                               sFecha,
                                               Valor(tipoLinea),
                                               sCaja,
                                               sTurno,
                                               Dscto(d),
                                               d.ConServicio() ? servicio : 0.0,
                                               nNumero,
                                               sRuc,
                                               sSerie,
                                               Valor(tipoDoc),
                                               sEmisor,
                                               anula,
                                               vLocal,
                                               d.nDscto.EsCero() ? QString("") : m_p.txtsupervisor,
                                               tasas.igv.Decimal()})))
            return false;
    }
    if (pago.ConEfectivo()) {
        if (!Ejecutar(Sentencia(
                kInsertPagoVenta,
                {nCodigo, sUsuario, sTarjeta, (-pago.nVueltoSoles).Valor(), pago.nEfectivoDolares.Valor(), sFecha,
                 Valor(m_p.bLiquidaNC ? T::Liquidacion : T::Efectivo), sCaja, sTurno, pago.nEfectivoSoles.Valor(),
                 pago.nVueltoDolares.Valor(), sSerie, nNumero, Valor(tipoDoc), sRuc, sEmisor, anula, vLocal})))
            return false;
    }
    return true;
}
