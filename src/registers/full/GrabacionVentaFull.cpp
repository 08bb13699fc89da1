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
    "cDocTipo, cEmisor, cOperCodeAnula, IdLocal, cSupervisor) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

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

double Monto(const QString& t) { return TotalesVentaFull::Monto(t); }
qint64 Centavos(double v) { return std::llround(v * 100); }
bool Ejecutar(const Sentencia& s) { return objDBAdmin.EjecutarSentencia(cnnLocal, s, true); }
// A typed amount: "," removed, empty "0.00"; false when it is not a number.
bool NumeroTecleado(const QString& texto, double* v) {
    QString t = texto.trimmed();
    if (t.isEmpty()) t = "0.00";
    bool ok = false;
    *v = LeerImporte(t, &ok);
    return ok;
}

}  // namespace

void PantallaVentaFull::TomarTotales(const TotalesVentaFull& t) {
    iTipoVenta = t.iTipoVenta;
    txtSoles = t.txtSoles;
    txtDolares = t.txtDolares;
    txtEfectivoSoles = t.txtEfectivoSoles;
    txtEfectivoDolares = t.txtEfectivoDolares;
    txtVueltoSoles = t.txtVueltoSoles;
    txtVueltoDolares = t.txtVueltoDolares;
}

GrabacionVentaFull::GrabacionVentaFull(PantallaVentaFull& pantalla, FilasVentaFull& filas)
    : m_p(pantalla), m_filas(filas) {}

// The amounts of the operation, as the change check reads them.
bool GrabacionVentaFull::LeerImportes() {
    const bool liq = m_p.piEmitevoucher == 1 && (iTipoOper == 24 || m_p.bLiquidaNC);
    auto pago = [&](double* es, double* ed, double* vs, double* vd) {
        if (liq) {
            *ed = Monto(m_p.txtliqefectivodolares);
            *es = Monto(m_p.txtliqefectivosoles);
            *vs = Monto(m_p.txtliqvueltosoles);
            *vd = Monto(m_p.ttxliqvueltodolares);
        } else {
            *ed = Monto(m_p.txtEfectivoDolares);
            *es = Monto(m_p.txtEfectivoSoles);
            *vs = Monto(m_p.txtVueltoSoles);
            *vd = Monto(m_p.txtVueltoDolares);
        }
    };
    double es = 0, ed = 0, vs = 0, vd = 0;
    if (iTipoOper == 22 || iTipoOper == 23) {
        double soles = 0, dolares = 0;
        NumeroTecleado(m_p.txtPagoAdelantado, &soles);
        NumeroTecleado(m_p.txtPADEDolares, &dolares);
        m_moneda = dolares > 0 ? 2 : 1;
        if (m_moneda == 1) {
            m_totalSoles = soles;
            m_totalDolares = nTipoCambio != 0 ? RedondearComercial(soles / nTipoCambio, 2) : 0;
        } else {
            m_totalDolares = dolares;
            m_totalSoles = RedondearComercial(nTipoCambio * dolares, 2);
        }
        m_efectivoDolares = dolares;
        iEfectivo = soles;
        iVuelto = 0;
        iVueltoDolares = 0;
        return true;
    }
    pago(&es, &ed, &vs, &vd);
    m_totalSoles = Monto(m_p.txtSoles);
    m_totalDolares = Monto(m_p.txtDolares);
    m_efectivoDolares = ed;
    iEfectivo = es;
    iVuelto = qMax(0.0, vs);
    iVueltoDolares = qMax(0.0, vd);
    if (iTipoOper >= 20) m_efectivoDolares = qMax(0.0, ed);
    m_moneda = 0;
    return true;
}

bool GrabacionVentaFull::Grabar() {
    bImpreso = false;
    m_sLog.clear();
    bFocoPagoAdelantado = false;
    bFocoPADEDolares = false;
    // Each setting is read once for the whole recording.
    const RetencionConfig unaLectura(ClavesImpresionVenta());
    const int tipo = m_p.iTipoVenta;
    // The customer's texts reach the head office with the sale as typed,
    // or the sale is not recorded.
    if (const QString sTextos = RevisarTextosCajas({{m_p.txtRUC, "RUC"},
                                                    {m_p.txtTarjeta, "Tarjeta"},
                                                    {m_p.txtLocal, "Local"},
                                                    {m_p.txtNombres, "Nombres", true},
                                                    {m_p.txtGlosa, "Glosa", true}});
        !sTextos.isEmpty()) {
        MsgBox(sTextos, Icono::Informacion);
        return false;
    }

    ConectarBDCliente(true);
    sRuc = m_p.txtRUC.trimmed();
    const bool bRuc = !sRuc.isEmpty();
    sTipoDoc = bRuc ? "01" : "02";
    QDateTime ahora = Ahora();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
    const QString sFecha = FechaBD(ahora);
    m_tipoLinea = (tipo == 1 || tipo == 4 || tipo == 5) ? 1 : tipo;

    // Supervisor authorisation for any line with a percentage.
    for (int i = 0; i < m_filas.Filas() && !bAcceso; ++i) {
        QString t = m_filas.Texto(i, C::ColPorcentaje).remove(',');
        if (t.trimmed().isEmpty()) t = "0";
        if (LeerImporte(t) != 0) bAcceso = true;
    }
    if (bAcceso) {
        bAcceso = false;
        if (!PedirAutorizacion || !PedirAutorizacion()) return false;
        bAcceso = true;
    }

    // Amounts typed.
    if (tipo == 6 || tipo == 7) {
        double soles = 0, dolares = 0;
        // Each an amount: neither below 0 nor past the bound of a payment,
        // in whole cents; an empty box is 0.
        for (const bool bDolares : {false, true}) {
            QString texto = (bDolares ? m_p.txtPADEDolares : m_p.txtPagoAdelantado).trimmed();
            if (texto.isEmpty()) texto = "0.00";
            QString sMensaje;
            if (LeerMontoCaja(texto,
                              bDolares ? QStringLiteral("Pago adelantado US$") : QStringLiteral("Pago adelantado S/."),
                              bDolares ? &dolares : &soles, &sMensaje))
                continue;
            MsgBox(sMensaje, Icono::Ninguno);
            (bDolares ? bFocoPADEDolares : bFocoPagoAdelantado) = true;
            return false;
        }
        if (soles == 0 && dolares == 0) {
            MsgBox("Debe registar una cantidad mayor que cero.", Icono::Ninguno);
            bFocoPagoAdelantado = true;
            return false;
        }
    }
    if (Monto(m_p.txtSoles) > Formato::kMontoMaximo) {
        MsgBox(MensajeMontoExcedido("Total"), Icono::Ninguno);
        return false;
    }
    if (tipo == 1 || tipo == 4) {
        if (m_p.txtEfectivoDolares.trimmed().isEmpty()) m_p.txtEfectivoDolares = "0.00";
        if (m_p.txtEfectivoSoles.trimmed().isEmpty()) m_p.txtEfectivoSoles = "0.00";
        if (Monto(m_p.txtEfectivoSoles) == 0 && Monto(m_p.txtEfectivoDolares) == 0) m_p.txtEfectivoSoles = m_p.txtSoles;
    }

    // Operation type, document type and printer.
    iTipoOper = (tipo >= 4 && tipo <= 8) ? tipo + 16 : tipo;
    if (iTipoOper == 1 && (Monto(m_p.txtVueltoSoles) != 0 || Monto(m_p.txtVueltoDolares) != 0)) iTipoOper = 5;
    const bool adelanto = iTipoOper >= 20;
    const int nImpresora = adelanto ? 2 : 1;
    SeleccionarImpresora(adelanto ? sImpresoraAlterna : sImpresora);
    if (adelanto) sTipoDoc = QString::number(iTipoOper - 10);
    // The cash received keeps the one bound of an amount: each box read
    // strictly, and soles plus dollars at the rate.
    {
        const bool liq = m_p.piEmitevoucher == 1 && (iTipoOper == 24 || m_p.bLiquidaNC);
        const QString& es = liq ? m_p.txtliqefectivosoles : m_p.txtEfectivoSoles;
        const QString& ed = liq ? m_p.txtliqefectivodolares : m_p.txtEfectivoDolares;
        const QString& vd = liq ? m_p.ttxliqvueltodolares : m_p.txtVueltoDolares;
        // A sign passes here: the screen has told a negative figure already.
        if (!CalculoVuelto::CajaValida(es, QString::fromUtf8("Efectivo (S/.)"), true) ||
            !CalculoVuelto::CajaValida(ed, QString::fromUtf8("Efectivo (U$)"), true) ||
            !CalculoVuelto::CajaValida(vd, QString::fromUtf8("Vuelto (U$)"), true) ||
            !CalculoVuelto::RecibidoValido(Soles::DeDecimal(Monto(es)), Dolares::DeDecimal(Monto(ed)),
                                           Dinero::TipoCambio::DeDecimal(nTipoCambio)))
            return false;
    }
    if (!SiguienteCodigoOperacion(TipoOperacion(iTipoOper), nCodigo)) return false;
    if (!(iTipoOper == 2 || m_p.piEmitevoucher == 1)) rsPagoTarjeta.reset();

    // Without a card the rows hold the empty text, as the quick register
    // stores them (never Null).
    const QString sTarjeta = m_p.txtTarjeta.trimmed().isEmpty() ? QStringLiteral("") : NumeroTarjeta(m_p.txtTarjeta);
    // One premises decides the sale's customer: the rows, the points and the
    // ticket all take the one in the premises box now.
    const int nPremisa = PremisaVenta(m_p.txtLocal, m_p.nIdClienteLocal);
    const QVariant vLocal = nPremisa >= 0 ? QVariant(nPremisa) : QVariant();
    nProducto = (iTipoOper >= 22) ? -1 : m_filas.UltimaFila();

    // The change check: cash less change must be the total, to the cent.
    // The dollars kept are worth their soles once, rounded once: at a rate
    // of three decimals a dollar given back is worth a fraction of a cent,
    // which the change in soles already rounded.
    LeerImportes();
    if (iTipoOper != 2 && iTipoOper < 21) {
        const double neto =
            RedondearComercial(nTipoCambio * (m_efectivoDolares - iVueltoDolares) + iEfectivo - iVuelto, 2);
        if (Centavos(neto) != Centavos(m_totalSoles)) {
            MsgBox(QString::fromUtf8("Ocurrio un error de Cálculo"), Icono::Ninguno);
            return false;
        }
    }

    // A PADV that repeats the one recorded just before it.
    if (iTipoOper == 23) {
        PagoAdelantadoNuevo nuevo;
        nuevo.nOperTipo = iTipoOper;
        nuevo.dFecha = ahora;
        nuevo.sTarjeta = sTarjeta;
        nuevo.nMoneda = m_moneda;
        nuevo.nMontoSoles = m_totalSoles;
        nuevo.nMontoDolares = m_totalDolares;
        nuevo.nEfectivoSoles = iEfectivo;
        nuevo.sGlosa = m_p.txtGlosa;
        bool repite = false;
        if (!RepitePagoAnterior(nCodigo, nuevo, &repite)) return false;
        if (repite && MsgBox(QString::fromUtf8("Este pago adelantado es igual al registrado en la operación anterior.\n"
                                               "¿Desea registrarlo otra vez?"),
                             Icono::Pregunta, Botones::SiNo) != Respuesta::Si)
            return false;
    }

    // The card's customer and balance for the ticket and the customer who
    // earns the points, looked up before anything is written.
    const double totalPuntos = (iTipoOper == 22 || iTipoOper == 23) ? m_totalSoles : Monto(m_p.txtSoles);
    // When the customer database cannot be asked, the points are queued with
    // the customer unknown: the delivery asks for it.
    // Each card asked once, in one query, whatever the sale needs of it.
    ConsultaTarjetaVenta tarjeta;
    qlonglong nCliente = 0;
    int nPuntosGanados = 0, nSaldoPuntos = -1;
    if (!sTarjeta.isEmpty()) {
        // An O/C's gloss names the same customer as its ticket.
        m_p.txtNombres = tarjeta.NombreCliente(sTarjeta, nPremisa, m_p.txtNombres, m_p.nLocalNombre);
        const double total = m_p.txtSoles.trimmed().toDouble();
        bool ok = false;
        const int ganados = total > 0 ? PuntosDeImporte(total, &ok) : 0;
        nPuntosGanados = ok ? ganados : 0;
        if (nPuntosGanados > 0) {
            bool leido = false;
            const QString saldo = tarjeta.Saldo(sTarjeta, nPremisa, &leido);
            // Only a balance really read: a failed query's "0" prints nothing.
            nSaldoPuntos = leido ? int(LeerImporte(saldo)) : -1;
        }
    }
    const bool bConPuntos =
        !sTarjeta.isEmpty() && totalPuntos > 0 && tarjeta.Cliente(sTarjeta, nPremisa, nCliente) != ClientePuntos::No;

    // From here every local write belongs to the recording.
    // One failure, one message: the database object's is held and told
    // with the operation's.
    const AvisosBDRetenidos avisos;
    TransaccionLocal transaccion;
    auto fallo = [&avisos] {
        MsgBox(QString::fromUtf8("La operación no se grabó. ") +
                   (avisos.Aviso().isEmpty() ? QString::fromUtf8("Vuelva a intentarlo.") : avisos.Aviso()),
               Icono::Exclamacion);
        return false;
    };
    if (!transaccion.Abierta()) return fallo();

    if (!TomarNumeroDocumento(sTipoDoc, bRuc, sSerie, nNumero)) return fallo();
    // Checked once, inside the transaction: paper and rows carry one number.
    if (!AvisarRevision(VerificarNumeroDocumento(sTipoDoc, nNumero, m_sLog, true))) return fallo();
    if (!RegistrarDocumento(sTipoDoc, sSerie, nNumero, nCodigo)) return fallo();

    // The ticket.
    CargarCabeceraImpresion();
    DatosTicketFull t;
    t.iTipoOper = iTipoOper;
    t.bFactura = bRuc;
    t.sRuc = sRuc;
    t.sTarjeta = sTarjeta;
    t.sNombres = m_p.txtNombres;
    t.aCabecera = aCabeceraImpresion;
    t.sSerie = sSerie;
    t.nNumero = nNumero;
    t.sNroSerieImpresora = (bRuc || !adelanto) ? sNroSerieImpresora1 : sNroSerieImpresora2;
    t.nTipoCambio = nTipoCambio;
    if (iTipoOper < 22) {
        for (int i = 0; i < m_filas.Filas(); ++i) {
            ItemTicketFull it;
            it.sDescripcion = m_filas.Texto(i, C::ColDescripcion);
            it.q = Monto(m_filas.Texto(i, C::ColCantidad));
            it.p = Monto(m_filas.Texto(i, C::ColPrecio));
            const double d = Monto(m_filas.Texto(i, C::ColPorcentaje));
            it.d = m_filas.Texto(i, C::ColSigno) == "+" ? d : -d;
            it.sServicio = m_filas.Texto(i, C::ColServicio);
            it.nServ = Monto(m_filas.Texto(i, C::ColServ));
            it.nIgv = Monto(m_filas.Texto(i, C::ColIgv));
            t.items << it;
        }
    }
    if (iTipoOper == 24) {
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
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                n.lineas.append({ValidaNulo(rs["sProdDescCrta"]), LeerImporte(ValidaNulo(rs["nProdCant"])),
                                 LeerImporte(ValidaNulo(rs["nProdPrecUnit"])), LeerImporte(ValidaNulo(rs["nDscto"]))});
            t.notas << n;
        }
    }
    t.txtSoles = m_p.txtSoles;
    t.txtTotalPA = m_p.txtTotalPA;
    t.txtEfectivoSoles = m_p.txtEfectivoSoles;
    t.txtEfectivoDolares = m_p.txtEfectivoDolares;
    t.iEfectivo = iEfectivo;
    t.iEfectivoDolares = m_efectivoDolares;
    t.iVuelto = iVuelto;
    t.iVueltoDolares = iVueltoDolares;
    t.bLiquidaNC = m_p.bLiquidaNC;
    t.txtliqefectivosoles = m_p.txtliqefectivosoles;
    t.txtliqefectivodolares = m_p.txtliqefectivodolares;
    t.txtliqpade = m_p.txtliqpade;
    t.txtliqvueltosoles = m_p.txtliqvueltosoles;
    t.ttxliqvueltodolares = m_p.ttxliqvueltodolares;
    if (rsPagoTarjeta)
        for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i)
            t.tarjetas.append(
                {rsPagoTarjeta->Valor(i, "descrip").toString(), rsPagoTarjeta->Valor(i, "Pago").toString()});
    t.bVoucher = m_p.piEmitevoucher == 1;
    t.bAdelantoDolares = m_moneda == 2;
    t.nMontoAdelanto = m_moneda == 2 ? m_totalDolares : m_totalSoles;
    t.sPorcServ = sPorcServ;
    t.nIGV = nIGV;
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
    double nSubtotalLiq = 0;
    sTexto = TextoTicketFull(t, &nSubtotalLiq);

    // The rows.
    const bool bien =
        adelanto ? EscribirParalela(sTarjeta, vLocal, sFecha, nSubtotalLiq) : EscribirVenta(sTarjeta, vLocal, sFecha);
    if (!bien) return fallo();
    qlonglong nFilaPuntos = 0;
    if (bConPuntos && !EncolarPuntos(nCliente, sTarjeta, sTipoDoc, sSerie, nNumero, totalPuntos, nPremisa,
                                     tarjeta.UltimaFila(sTarjeta, nPremisa), &nFilaPuntos))
        return fallo();
    if (!GuardarUltimoTicket(QStringLiteral("FULL"), nCodigo, sTexto)) return fallo();
    NombreGrabacion nombre;
    nombre.clase = NombreGrabacion::Clase::Operacion;
    nombre.lugar = adelanto ? NombreGrabacion::Lugar::OperacionParalela : NombreGrabacion::Lugar::Operacion;
    nombre.nCodigo = nCodigo;
    nombre.sSerie = sSerie;
    nombre.nNumero = nNumero;
    nombre.sPapel = sTexto;
    transaccion.Nombrar(nombre);
    if (!transaccion.Confirmar()) return fallo();

    // A liquidation's payment for the sale document that follows it.
    if (iTipoOper == 24) {
        auto caja = [](const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("0.00") : v; };
        if (m_p.piEmitevoucher != 1) {
            m_p.txtliqefectivodolares = caja(m_p.txtEfectivoDolares);
            m_p.txtliqefectivosoles = caja(m_p.txtEfectivoSoles);
            m_p.txtliqvueltosoles = caja(m_p.txtVueltoSoles);
            m_p.ttxliqvueltodolares = caja(m_p.txtVueltoDolares);
        }
        m_p.txtliqpade = caja(m_p.txtTotalPA);
        m_p.txtLiq = QString::number(nCodigo);
    }

    // Paper only for what is stored; the drawer opens with it.
    bImpreso = ImprimirVentaGrabada(sTexto, nImpresora, nImpresora == 1 ? QString::number(nCodigo) : QString(),
                                    QString::fromUtf8("La operación quedó grabada, pero el ticket no se imprimió. "
                                                      "Use \"Imprimir Tickets\" para imprimirlo de nuevo."));

    // The points go to the customer database now when it answers; else they
    // stay queued for the next synchronisation or start-up.
    if (nFilaPuntos > 0) EntregarPuntosTrasGrabar(nFilaPuntos);
    return true;
}

bool GrabacionVentaFull::EscribirParalela(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha,
                                          double nSubtotalLiq) {
    qint64 rela = 0;
    if (iTipoOper == 21) rela = qint64(Monto(m_p.txtTX));
    else if (iTipoOper == 20 && !m_p.txtLiq.trimmed().isEmpty()) rela = qint64(Monto(m_p.txtLiq));
    if (iTipoOper == 20) m_p.txtGlosa = m_p.txtNombres;
    const double montoSoles = iTipoOper == 24 ? nSubtotalLiq : m_totalSoles;
    if (!Ejecutar(Sentencia(kInsertParalela, {nCodigo, iTipoOper, sFecha, sTarjeta, m_moneda, montoSoles,
                                              m_totalDolares, iEfectivo, iVuelto, m_p.txtGlosa, sCaja, sTurno, sUsuario,
                                              rela, m_efectivoDolares, iVueltoDolares, sSerie, nNumero, sTipoDoc})))
        return false;
    if (iTipoOper == 20 || iTipoOper == 21) {
        const double servicio = LeerPorcentaje(sPorcServ);
        for (int i = 0; i < m_filas.Filas(); ++i) {
            const double d = Monto(m_filas.Texto(i, C::ColPorcentaje));
            const double dscto = m_filas.Texto(i, C::ColSigno) == "+" ? d : -d;
            if (!Ejecutar(Sentencia(kInsertProducto, {sAlmacen, nCodigo, qint64(Monto(m_filas.Texto(i, C::ColCodigo))),
                                                      std::fabs(Monto(m_filas.Texto(i, C::ColCantidad))),
                                                      Monto(m_filas.Texto(i, C::ColPrecio)), dscto,
                                                      m_filas.Texto(i, C::ColServicio) == "SI" ? servicio : 0.0,
                                                      dscto != 0 ? m_p.txtsupervisor : QString("")})))
                return false;
        }
    }
    qint64 anula = 0;
    if ((iTipoOper == 20 || iTipoOper == 24) && (iEfectivo > 0 || m_efectivoDolares > 0)) {
        int tipoPago = 1;
        if (m_p.bLiquidaNC) {
            tipoPago = 3;
            anula = qint64(Monto(m_p.txtLiq));
        } else if (iEfectivo <= 0 && m_p.piEmitevoucher == 1) {
            tipoPago = 2;
        }
        if (!Ejecutar(Sentencia(kInsertPagoParalela, {nCodigo, sUsuario, sTarjeta, -iVuelto, m_efectivoDolares, sFecha,
                                                      tipoPago, sCaja, sTurno, iEfectivo, iVueltoDolares, sSerie,
                                                      nNumero, sTipoDoc, QString(""), anula, vLocal})))
            return false;
    }
    if (m_p.piEmitevoucher == 1) {
        // A PADV's card row carries its own amount; the others what the
        // cards paid of the total.
        const double tarjeta = iTipoOper == 23 ? m_totalSoles : Monto(m_p.txtSoles) - iEfectivo + iVuelto;
        if (!Ejecutar(
                Sentencia(kInsertPagoParalela, {nCodigo, sUsuario, sTarjeta, 0.0, 0.0, sFecha, 2, sCaja, sTurno,
                                                tarjeta, 0.0, sSerie, nNumero, sTipoDoc, QString(""), anula, vLocal})))
            return false;
    }
    if (iTipoOper == 24) {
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
    // No card voucher: the empty text, as the quick register stores it.
    QString sEmisor = QStringLiteral("");
    if (rsPagoTarjeta)
        for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i)
            sEmisor += "," + rsPagoTarjeta->Valor(i, "cod_tar").toString().trimmed();
    const int tipoLinea = m_p.bLiquidaNC ? 3 : (m_tipoLinea == 1 ? 1 : 2);
    const qint64 anula = tipoLinea == 3 ? qint64(Monto(m_p.txtLiq)) : 0;
    const double servicio = LeerPorcentaje(sPorcServ);
    for (int i = 0; i < m_filas.Filas(); ++i) {
        const double d = Monto(m_filas.Texto(i, C::ColPorcentaje));
        const double dscto = m_filas.Texto(i, C::ColSigno) == "+" ? d : -d;
        if (!Ejecutar(Sentencia(kInsertLinea, {nCodigo,
                                               sUsuario,
                                               sTarjeta,
                                               sAlmacen,
                                               qint64(Monto(m_filas.Texto(i, C::ColCodigo))),
                                               Monto(m_filas.Texto(i, C::ColCantidad)),
                                               Monto(m_filas.Texto(i, C::ColPrecio)),
                                               sFecha,
                                               tipoLinea,
                                               sCaja,
                                               sTurno,
                                               dscto,
                                               m_filas.Texto(i, C::ColServicio) == "SI" ? servicio : 0.0,
                                               nNumero,
                                               sRuc,
                                               sSerie,
                                               sTipoDoc,
                                               sEmisor,
                                               anula,
                                               vLocal,
                                               dscto != 0 ? m_p.txtsupervisor : QString("")})))
            return false;
    }
    if (iEfectivo > 0 || m_efectivoDolares > 0) {
        if (!Ejecutar(Sentencia(kInsertPagoVenta, {nCodigo, sUsuario, sTarjeta, -iVuelto, m_efectivoDolares, sFecha,
                                                   m_p.bLiquidaNC ? 3 : 1, sCaja, sTurno, iEfectivo, iVueltoDolares,
                                                   sSerie, nNumero, sTipoDoc, sRuc, sEmisor, anula, vLocal})))
            return false;
    }
    return true;
}
