#include "registers/quick/GrabacionVentaRapida.h"

#include <QDateTime>
#include <QSqlError>

#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/TopeNumeracion.h"
#include "core/Version.h"
#include "core/cfgAdmin.h"
#include "loyalty/ServicioPuntos.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/Numeracion.h"
#include "registers/quick/TicketVentaRapida.h"

namespace {

const QString kPlantillaLinea =
    "INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
    "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nServicio, cDocCodigo, cRuc, cDocSerie, "
    "cDocTipo, IdLocal, cEmisor, nIGV) "
    "VALUES"
    "($, '$', '$', '$', $, $, $, $, '$', $, '$', '$', $, $, '$', '$', '$', $, '$', $)";

const QString kPlantillaPago =
    "INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
    "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nMontoSoles, nVueltoDolares, cDocCodigo, "
    "cRuc, cDocSerie, cDocTipo, IdLocal, cEmisor) "
    "VALUES"
    "($, '$', '$', '$', $, $, $, $, '$', $, '$', '$', $, $, $, '$', '$', '$', $, '$')";

// The sale was not stored; `motivo`, when given, says why and what to do
// (a reason told already stands: one failure, one notice).
Desenlace& AvisarVentaNoGrabada(Desenlace& d, const QString& motivo = QString()) {
    if (motivo.isEmpty())
        return d.NoGrabado(QStringLiteral("La venta no se grabó. Vuelva a intentarlo."), {}, Icono::Exclamacion);
    return d.NoGrabado(QStringLiteral("La venta no se grabó."), motivo, Icono::Exclamacion);
}

// The text of a ticket printed once more: the same lines with the next
// print correlative in place of the first one.
QString ConCorrelativo(const QString& sTexto, const QString& sCorrelativo) {
    static const QString kEtiqueta = QStringLiteral("         Correlativo: ");
    QStringList lineas = sTexto.split("\r\n");
    for (QString& l : lineas)
        if (l.startsWith(kEtiqueta)) l = kEtiqueta + sCorrelativo;
    return lineas.join("\r\n");
}

const QString kRegistroRapida = QStringLiteral("RAPIDA");

// A stored ticket's text with the mark of its void under its number line.
QString ConMarcaAnulado(const QString& sTexto) {
    QStringList lineas = sTexto.split("\r\n");
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas[i].startsWith(QStringLiteral(" TK NRO: "))) {
            lineas.insert(i + 1, LineaCentrada(kMarcaAnulado));
            break;
        }
    return lineas.join("\r\n");
}

QString Parametro(const QString& clave) { return LeerConfig("PARAMETROS", clave, sArchivoConfig); }

}  // namespace

GrabacionVentaRapida::GrabacionVentaRapida(VentaRapida& venta, const PantallaVentaRapida& pantalla, Pago& pago)
    : m_venta(venta), m_pantalla(pantalla), m_pago(pago) {}

bool GrabacionVentaRapida::TomarNumero(Desenlace& d) {
    bool bLecturaFallida = false;
    QString sMotivo;
    if (const auto tomado = TomarNumeroDocumento(tipoDoc, !sRuc.isEmpty(), &sMotivo, &bLecturaFallida)) {
        documento = *tomado;
        return true;
    }
    d.Rechazar(Icono::Informacion, sMotivo);
    // A database held by another program: told once, the sale stops.
    if (!bLecturaFallida || objDBAdmin.UltimoFalloOcupada()) return false;
    // The numbering row could not be read: series and last number from the
    // configuration.
    const bool factura = tipoDoc == TipoDocumento::Factura;
    bool ok = false;
    const QString ultimo = Parametro(factura ? "cOpeF" : "cOpeB");
    documento = Documento{tipoDoc, Parametro(factura ? "SerieFAC" : "SerieBOL"),
                          TopeNumeracion::SiguienteOTope(ultimo.toLongLong(&ok))};
    if (!ok) {
        d.Rechazar(Icono::Informacion, QString::fromUtf8("No se pudo leer la numeración de documentos ni su valor en "
                                                         "la configuración (") +
                                           (factura ? "cOpeF" : "cOpeB") + "). La venta no se grabó.");
        return false;
    }
    return true;
}

bool GrabacionVentaRapida::VerificarNumero(Desenlace& d) {
    qint64 central = 0;
    // A head office out of reach is told.
    const bool conCentral = MaximoVentaCentral(documento.sSerie, central, true);
    qint64 local = 0;
    if (!MaximoDocumentoLocal(tipoDoc, documento.sSerie, local)) return false;
    if (conCentral)
        return AvisarRevision(
            CorregirNumeroDocumento(documento, std::max(central, local), m_sLog, QStringLiteral("Error_Full_1"), true),
            d);
    return AvisarRevision(CorregirNumeroDocumento(documento, local, m_sLog, QStringLiteral("Error_Rapida_1")), d);
}

bool GrabacionVentaRapida::InsertarFilas(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha,
                                         Soles nTotal) {
    m_pago.tipo = m_venta.iTipoVenta == VentaVoucher ? TipoOperacion::Tarjeta : TipoOperacion::Efectivo;
    // Each line with the service it carries and the IGV it was sold at.
    const MotorVenta::Tasas tasas = MotorVenta::TasasEstacion();
    const double nServicio = tasas.servicio.Decimal();
    for (const DetalleVenta& d : m_venta.aDetalle) {
        const Sentencia s = ReemplazarParametros(kPlantillaLinea, {nCodigo,
                                                                   sUsuario,
                                                                   sTarjeta,
                                                                   sAlmacen,
                                                                   d.nProdCode,
                                                                   d.nCantidad,
                                                                   d.nPrecio.Valor(),
                                                                   0,
                                                                   sFecha,
                                                                   Valor(m_pago.tipo),
                                                                   sCaja,
                                                                   sTurno,
                                                                   d.ConServicio() ? nServicio : 0.0,
                                                                   documento.nNumero,
                                                                   sRuc,
                                                                   documento.sSerie,
                                                                   Valor(tipoDoc),
                                                                   vLocal,
                                                                   QStringLiteral(""),
                                                                   tasas.igv.Decimal()});
        if (s.sql.isEmpty() || !objDBAdmin.EjecutarSentencia(cnnLocal, s, true)) return false;
    }
    if (m_venta.iTipoVenta == VentaVoucher) return true;
    // A cash sale is paid with its total.
    if (m_venta.iTipoVenta == VentaCash) m_pago.nEfectivoSoles = nTotal;
    const Sentencia s = ReemplazarParametros(kPlantillaPago, {nCodigo,
                                                              sUsuario,
                                                              sTarjeta,
                                                              sAlmacen,
                                                              0,
                                                              1,
                                                              (-m_pago.nVueltoSoles).Valor(),
                                                              m_pago.nEfectivoDolares.Valor(),
                                                              sFecha,
                                                              Valor(TipoOperacion::Efectivo),
                                                              sCaja,
                                                              sTurno,
                                                              m_pago.nEfectivoSoles.Valor(),
                                                              m_pago.nVueltoDolares.Valor(),
                                                              documento.nNumero,
                                                              sRuc,
                                                              documento.sSerie,
                                                              Valor(tipoDoc),
                                                              vLocal,
                                                              QStringLiteral("")});
    return !s.sql.isEmpty() && objDBAdmin.EjecutarSentencia(cnnLocal, s, true);
}

Desenlace GrabacionVentaRapida::Grabar() {
    m_sLog.clear();
    bImpreso = false;
    // Each setting is read once for the whole sale.
    const RetencionConfig unaLectura(ClavesImpresionVenta());
    // The customer's texts reach the head office with the sale as typed,
    // or the sale is not recorded.
    if (const QString sTextos = RevisarTextosCajas(
            {{m_pantalla.txtRUC, "RUC"}, {m_pantalla.txtTarjeta, "Tarjeta"}, {m_pantalla.txtLocal, "Local"}});
        !sTextos.isEmpty())
        return Desenlace::No().Avisar(Icono::Informacion, sTextos);

    // Document type: a RUC makes a factura. An empty RUC and an empty card
    // are stored as empty text, never as Null.
    sRuc = m_pantalla.txtRUC.trimmed();
    if (sRuc.isNull()) sRuc = QStringLiteral("");
    tipoDoc = sRuc.isEmpty() ? TipoDocumento::Boleta : TipoDocumento::Factura;
    Desenlace d = Desenlace::No();
    // Read only: the numbering row (made on a till's first sale) is written
    // with the sale, in its transaction below, or not at all.
    if (!TomarNumero(d)) return d;

    // The quantity box belongs to the last line.
    int nCantidad = 0;
    if (const QString m = VentaRapida::MotivoCantidad(m_pantalla.txtCantidad, &nCantidad); !m.isEmpty())
        return d.Avisar(Icono::Informacion, m);
    if (const QString m = m_venta.MotivoTotal(nCantidad); !m.isEmpty()) return d.Avisar(Icono::Informacion, m);
    if (!m_venta.aDetalle.isEmpty()) m_venta.aDetalle.last().nCantidad = nCantidad;

    const QString sTarjeta =
        m_pantalla.txtTarjeta.trimmed().isEmpty() ? QStringLiteral("") : NumeroTarjeta(m_pantalla.txtTarjeta);
    // One premises decides the sale's customer: the rows, the points and the
    // ticket all take the one in the premises box now.
    const int nPremisa = PremisaVenta(m_pantalla.txtLocal, m_pantalla.nIdLocal);
    const QVariant vLocal = nPremisa >= 0 ? QVariant(nPremisa) : QVariant(QStringLiteral("NULL"));

    m_venta.TotalVenta();
    if (MostrarTotal) MostrarTotal(VentaRapida::TextoTotal(m_venta.iTotalVenta));

    // The change dialog: leaving it without accepting records nothing.
    if (m_venta.iTipoVenta == VentaConVuelto) {
        if (!PedirVuelto || !PedirVuelto(m_pago)) {
            d.fin = Desenlace::Fin::Cancelado;
            return d;
        }
    }

    if (QString motivo; !SiguienteCodigoOperacion(TipoOperacion::Efectivo, nCodigo, &motivo))
        return d.Rechazar(Icono::Informacion, motivo);
    QDateTime ahora = Ahora();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
    const QString sFecha = FechaBD(ahora);

    CargarCabeceraImpresion();
    DatosTicketRapida t;
    t.aCabecera = aCabeceraImpresion;
    t.sRuc = sRuc;
    t.sTarjeta = sTarjeta;
    t.sCliente = m_pantalla.txtCliente;

    // What the lines come to, worked out once by the sale engine: the total
    // the cash row and the points take, and the ticket's figures.
    const MotorVenta::ImportesVenta importes = ImportesVentaRapida(m_venta.aDetalle, MotorVenta::TasasEstacion());
    const Soles nImportePuntos = importes.nVenta;

    // The card's customer and balance for the ticket and the customer who
    // earns the points are asked before the sale's writes: the customer
    // database may be slow or away, and the sale does not wait on it with its
    // writes open. A balance that was not really read prints no points lines.
    // Each asked once, in one query, whatever the sale needs of it.
    ConsultaTarjetaVenta tarjeta;
    qlonglong nCliente = 0;
    bool bConPuntos = false;
    if (!sTarjeta.isEmpty()) {
        t.sNombreCliente =
            tarjeta.NombreCliente(sTarjeta, nPremisa, m_pantalla.sNombreCliente, m_pantalla.nLocalNombre);
        bool leido = false;
        const QString saldo = tarjeta.Saldo(sTarjeta, nPremisa, &leido).trimmed();
        bool ok = false;
        t.nSaldoPuntos = saldo.toInt(&ok);
        if (!ok || !leido) t.nSaldoPuntos = -1;
        // A points rule without an amount per step earns nothing here.
        const int puntos = PuntosDeImporte(importes.nVenta.Decimal(), &ok);
        t.nPuntosGanados = ok ? puntos : 0;
        // Queued with the customer unknown when it cannot be asked now.
        bConPuntos = nImportePuntos > Soles() && tarjeta.Cliente(sTarjeta, nPremisa, nCliente) != ClientePuntos::No;
    }

    // One local transaction: the numbering row, the print correlative, the
    // operation code, the line and payment rows, the points entry and the
    // ticket kept for a reprint. Nothing is printed before it commits.
    // One failure, one message: the database object's is held and told
    // with the sale's.
    AvisosBDRetenidos avisos;
    TransaccionLocal transaccion;
    auto fallo = [&avisos, &d]() -> Desenlace { return AvisarVentaNoGrabada(d, avisos.Aviso()); };
    if (!transaccion.Abierta()) return fallo();
    // The number checked against the till's highest here and at the head
    // office once, inside the transaction: the paper, the rows, the points
    // and the numbering row carry that one number.
    if (!VerificarNumero(d) || !RegistrarDocumento(documento, nCodigo)) return fallo();
    const QString sCorrelativo = GenerarCorrelativoImpresion(1);
    if (sCorrelativo.isEmpty()) return fallo();

    t.documento = documento;
    t.sNroSerieImpresora = sNroSerieImpresora1;
    t.iTipoVenta = m_venta.iTipoVenta;
    t.aDetalle = m_venta.aDetalle;
    t.importes = importes;
    t.sPorcServ = sPorcServ;
    t.nTipoCambio = nTipoCambio;
    t.pago = m_pago;
    t.dFecha = Ahora();
    t.sUsuario = sUsuario;
    t.sCaja = sCaja;
    t.sTurno = sTurno;
    t.sVersion = NumeroVersion();
    t.sCorrelativo = sCorrelativo;
    sTexto = TextoTicketRapida(t);

    if (!InsertarFilas(sTarjeta, vLocal, sFecha, nImportePuntos)) return fallo();
    qlonglong nFilaPuntos = 0;
    if (bConPuntos && !EncolarPuntos(nCliente, sTarjeta, documento, nImportePuntos.Decimal(), nPremisa,
                                     tarjeta.UltimaFila(sTarjeta, nPremisa), &nFilaPuntos))
        return fallo();
    if (!GuardarUltimoTicket(kRegistroRapida, nCodigo, sTexto)) return fallo();
    NombreGrabacion nombre;
    nombre.nCodigo = nCodigo;
    nombre.documento = documento;
    nombre.sPapel = sTexto;
    transaccion.Nombrar(nombre);
    if (!transaccion.Confirmar()) return fallo();
    d.fin = Desenlace::Fin::Grabado;
    // A failure held that did not stop the sale is told with it (a head
    // office out of reach at the number's check is its outage, owed by the
    // outage keeper and shown by the form after the paper).
    d.Avisar(Icono::Informacion, avisos.Aviso());

    // The sale is stored: the drawer opens, then the ticket prints. A ticket
    // that does not print leaves the sale stored; the cashier is told how to
    // print it again.
    QStringList papel;
    bImpreso = ImprimirVentaGrabada(sTexto, 1, QString::number(nCodigo),
                                    QString::fromUtf8("La venta quedó grabada, pero el ticket no se imprimió. "
                                                      "Pulse \"Impr. Tickt\" para imprimirlo de nuevo."),
                                    &papel);
    for (const QString& aviso : papel) d.Avisar(Icono::Exclamacion, aviso);

    // The points go to the customer database now when it answers; else
    // they stay queued for the next synchronisation or start-up.
    if (nFilaPuntos > 0) d.Avisar(Icono::Informacion, EntregarPuntosTrasGrabar(nFilaPuntos));
    return d;
}

bool GuardarUltimoTicket(const QString& sRegistro, int nCodigo, const QString& sTexto) {
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("INSERT INTO UltimoTicket (cRegistro, cOperCode, sTexto) VALUES (?, ?, ?) "
                  "ON CONFLICT (cRegistro) DO UPDATE SET cOperCode = excluded.cOperCode, sTexto = excluded.sTexto",
                  {sRegistro, nCodigo, sTexto}),
        true);
}

Desenlace ReimprimirUltimoTicket(const QString& sRegistro) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT cOperCode, sTexto FROM UltimoTicket WHERE cRegistro = ?", {sRegistro}), rs))
        return Desenlace::No();
    if (rs.Eof()) return Desenlace::No().Avisar(Icono::Informacion, "No hay un ticket grabado para volver a imprimir.");
    const QString sCodigo = ValidaNulo(rs["cOperCode"]);
    QString sTexto = rs["sTexto"].toString();
    // A sale of the quick register is a ticket of Operacion: voided since,
    // its paper says so.
    if (sRegistro == kRegistroRapida) {
        Recordset anulada;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT COUNT(*) AS n FROM Operacion WHERE cOperCode = ? AND "
                          "cDocTipo IN (?, ?) AND cOperFlagAnula = 1",
                          {rs["cOperCode"], Valor(TipoDocumento::Factura), Valor(TipoDocumento::Boleta)}),
                anulada))
            return Desenlace::No();
        if (anulada["n"].toInt() > 0) sTexto = ConMarcaAnulado(sTexto);
    }
    // The reprint takes the printer's next correlative, stored before it prints.
    QString sCorrelativo;
    {
        TransaccionLocal transaccion;
        if (!transaccion.Abierta()) return Desenlace::No();
        sCorrelativo = GenerarCorrelativoImpresion(1);
        if (sCorrelativo.isEmpty() || !transaccion.Confirmar()) return Desenlace::No();
    }
    // A printer's failure is handed back with the outcome, told by the form.
    Impresoras::AvisoRetenido fallo;
    if (ImprimirSegunRuta(ConCorrelativo(sTexto, sCorrelativo), 1, sCodigo)) return Desenlace::Si();
    return Desenlace::No().Avisar(Icono::Informacion, fallo.Texto());
}
